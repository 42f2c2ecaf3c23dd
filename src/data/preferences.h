// Numbered preferences of the company file.
//
// This is the small first form: the values are held in the program only,
// 0 until set; reading them from the company record and the signed-on
// user's record comes with the company settings.
#pragma once

#include <cstdint>

// Refresh the windows for other users' changes.
constexpr std::int16_t kPrefRefreshForOthers = 757;

std::int32_t GetPreferenceValue(std::int16_t number);
void SetPreferenceValue(std::int16_t number, std::int32_t value);
