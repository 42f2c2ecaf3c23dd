// The general set-up page (window kind 141), reached from the set-up
// assistant's entry: eight steps. Steps 1, 2, 4 and 6 show check boxes
// for options of the preferences window (stored as that window stores
// them), step 3 switches multiple currencies, step 5 sets the aging of
// receivables and payables, step 6 also the window shown at sign-on; step 0
// introduces the page and step 7 closes it. Every change is kept at once
// in its own update; questions are asked before it.
#pragma once

#include <cstdint>

#include "sys/cstring.h"
#include "win/window.h"

constexpr std::int32_t kGeneralSetupKind = 141;
constexpr int kGeneralSteps = 8;
constexpr int kGeneralFirstBox = 101;  // check boxes 101 to 106, clear of Return and Escape
constexpr int kGeneralPeriodsRadio = 7;
constexpr int kGeneralChoiceRadio = 8;
constexpr int kGeneralNext = 10;
constexpr int kGeneralBack = 11;
constexpr int kGeneralClose = 12;
constexpr int kGeneralFirstPeriod = 29;  // 29 to 31
constexpr int kGeneralAgingChoice = 32;
constexpr std::int16_t kStartupToDoKind = 62;

void OpenGeneralSetupPage(std::int32_t unused);
void CloseGeneralSetupPage();
win::HWND GeneralSetupPageHandle();
int GeneralSetupStep();
// Shows a step (0 to 7).
void GoToGeneralStep(int step);
// The text of a step's check box (empty when the step has none there).
sys::CString GeneralCheckBoxText(int step, int box);
// Stores a box's option; true when the box is to change.
bool StoreGeneralOption(int step, int box, bool ticked);

// The window the signed-on user sees at sign-on: the To Do List (62) or
// none (0), kept in the user's settings record.
std::int16_t GetStartupWindowKind();
bool SetStartupWindowKind(std::int16_t kind);
