// The set-up assistant's entry window (window kind 72), Setup > Setup
// Assistant, laid out by its window resource: one button for each set-up
// page (general, accounts, sales, purchases, payroll) and Close, the
// default button. A page whose window this program does not have yet, and
// payroll without its resource file, keep their buttons disabled.
#pragma once

#include <cstdint>

#include "win/window.h"

constexpr std::int32_t kSetupAssistantKind = 72;
// Buttons 102 to 106 open the pages, 107 closes.
constexpr int kSetupAssistantFirstPage = 102;
constexpr int kSetupAssistantClose = 107;

// The kind's open procedure: opens the window (or brings it forward) with
// the keyboard on Close.
void OpenSetupAssistant(std::int32_t unused);
void CloseSetupAssistant();
win::HWND SetupAssistantHandle();
// The window kind a page button opens (general 141 to payroll 145).
std::int32_t SetupPageKindOfButton(int button);
// The kind's button and Tab procedures.
void RegisterSetupAssistant();
