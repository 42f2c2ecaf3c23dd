// Up a Level and Down a Level of the account analyses, which list the
// chart to a level from 1 (the classifications) to 4.
#pragma once

#include <cstdint>

constexpr std::int32_t kChartLevelUpButton = 0x400B;
constexpr std::int32_t kChartLevelDownButton = 0x400C;

// Moves the level one up or down; false, and the level unchanged, past
// level 1 or 4.
bool StepChartLevel(std::int32_t* level, bool up);
// Enables each of the window's two buttons while its level exists.
void ShowChartLevelButtons(std::int32_t window, std::int32_t level);
