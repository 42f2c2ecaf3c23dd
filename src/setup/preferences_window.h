// The preferences window (window kind 10), Setup > Preferences: eight
// tabs, each a column of up to twelve check boxes. A click applies the
// change at once in its own update (ApplyPreferenceChange) and ticks the
// box only when the change was made. Tab 1 also keeps the user's time
// unit and the rounding of timed slips; choosing a unit or a mode also
// ticks its box. Tab 3 also keeps the report cut-off year and the aging
// periods, tab 8 the lock date and, for an administrator, the button to
// the users and access window. Close checks the aging periods before the
// window goes.
#pragma once

#include <cstdint>

#include "win/window.h"

constexpr std::int32_t kPreferencesKind = 10;
constexpr int kFirstTabButton = 201;  // 201 to 208
constexpr int kFirstItemCheckBox = 131;
constexpr int kAgingPeriodsRadio = 68;
constexpr int kAgingChoiceRadio = 69;
constexpr int kAgingPeriodField = 300;  // 300 to 302
constexpr int kAgingChoiceField = 303;
constexpr int kCutoffYearField = 304;
constexpr int kLockDateField = 307;
// Tab 1's time billing: the user's time unit (item 9), the rounding mode
// and increment of timed slips (item 10) with the increment's two labels,
// minutes while the unit does not set the increment, else the unit.
constexpr int kTimeUnitField = 13;
constexpr int kRoundingModeField = 14;
constexpr int kRoundingIncrementField = 15;
constexpr int kIncrementMinutesLabel = 16;
constexpr int kIncrementUnitLabel = 17;
constexpr int kUsersButton = 124;
constexpr int kPreferencesCloseButton = 16385;

// The tab the next open shows (1 to 8).
void SetPreferencesStartTab(int tab);
void OpenPreferencesWindow(std::int32_t unused);
// Closes unless the aging check keeps the window open; true when closed.
bool ClosePreferencesWindow();
win::HWND PreferencesWindowHandle();
int CurrentPreferencesTab();
// Switches tabs; false when the aging check keeps the current one.
bool SwitchPreferencesTab(int tab);
