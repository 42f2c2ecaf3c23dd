// The set-up assistant's entry window (window kind 72), Setup > Setup
// Assistant: one button for each set-up page (general, accounts, sales,
// purchases, payroll) and Close. A page whose window this program does not
// have yet, and payroll without its resource file, keep their buttons
// disabled.
#pragma once

#include <cstdint>

#include "win/window.h"

constexpr std::int32_t kSetupAssistantKind = 72;
// Buttons 102 to 106 open the pages, 107 closes; ids kept clear of those
// that Return and Escape send.
constexpr int kSetupAssistantFirstPage = 102;
constexpr int kSetupAssistantClose = 107;

void OpenSetupAssistant(std::int32_t unused);
void CloseSetupAssistant();
win::HWND SetupAssistantHandle();
// The window kind a page button opens (general 141 to payroll 145).
std::int32_t SetupPageKindOfButton(int button);
