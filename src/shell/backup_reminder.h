// The reminder to back up that closing the company file shows while the
// user asks for it: how long ago the file was last backed up, Back Up or
// go on without, Help, and a box that stops the reminder from then on.
#pragma once

#include <cstdint>

#include "core/dates.h"
#include "sys/cstring.h"

constexpr std::int16_t kRecentBackupReminder = 617;
constexpr std::int16_t kLongAgoBackupReminder = 618;
// The user preference that asks for the reminder.
constexpr std::int16_t kPrefBackupReminder = 747;

struct BackupReminder {
  std::int16_t dialog = 0;
  sys::CString params[4];
};

// The reminder for the last backup's day number (0 for never, -1 when the
// company information cannot be read) on the day today: 617 for a backup
// within the last five days, 618 otherwise.
BackupReminder ChooseBackupReminder(std::int64_t lastBackup, DayNumber today);
// Shows the reminder when the preference asks for it, nothing failed and
// the company file has a path; true when the user chose to back up. A
// changed stop box is stored in the preference. A quiet run, which no one
// watches, is not reminded.
bool RemindToBackUp();
