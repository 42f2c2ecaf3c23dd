// The time-sheet preference (1011): switching it on asks payroll to be
// ready and the user to agree (alert 701); switching it off first takes the
// payroll links off every activity slip and timesheet entry, each slip in
// an update of its own after one question (alert 414). The preference is
// stored only once that walk has finished: a walk that was cancelled or
// stopped part way stores nothing, and switching off again finishes it.
// Either way every user's preference 1022 is cleared and the time-billing
// windows of every user check themselves.
#pragma once

#include <cstdint>

constexpr std::int16_t kPrefTimesheets = 1011;

// Stores the option; nonzero when it was stored.
std::int32_t SetTimesheetsOption(bool on);
// Takes the payroll links off the slips; false (with the failure flag) when
// the user cancelled or an update failed, what was done staying done.
bool ClearTimesheetLinks();
// Clears preference 1022 in every user settings record, each in an update
// of its own.
void ClearPreference1022ForAllUsers();
