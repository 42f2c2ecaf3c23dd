// The set-up assistant's entry window (window kind 72), Setup > Setup
// Assistant: one button for each set-up page (general, accounts, sales,
// purchases, payroll) and Close. A page whose window this program does not
// have yet, and payroll without its resource file, keep their buttons
// disabled.
#pragma once

#include <cstdint>

#include "win/window.h"

constexpr std::int32_t kSetupAssistantKind = 72;
constexpr int kSetupAssistantFirstPage = 2;  // buttons 2 to 6
constexpr int kSetupAssistantClose = 7;

void OpenSetupAssistant(std::int32_t unused);
void CloseSetupAssistant();
win::HWND SetupAssistantHandle();
// The window kind a page button opens.
std::int32_t SetupPageKindOfButton(int button);
