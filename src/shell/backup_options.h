// File > Back Up: the backup options dialog (stored or compressed, check the
// file first or not, the company file alone or with the shared folders'
// files), an optional verification of the company file, then the backup
// with every window closed; the command centre (and a window that asked
// for the backup) opens again afterwards.
//
// Failure policy: Cancel in the dialog sets the failure flag and nothing is
// backed up; a user barred from verifying is told so and nothing is backed
// up; a verification that finds the file damaged stops the backup.
#pragma once

#include <cstdint>

constexpr std::int32_t kBackupOptionsDialog = 11000;
// The company preference that keeps the compression choice (on: the files
// stored as they are), and the one that starts the check-first choice.
constexpr std::int16_t kPrefBackupStored = 919;
constexpr std::int16_t kPrefBackupVerifyFirst = 767;

struct BackupChoices {
  bool stored = false;
  bool verifyFirst = false;
  bool withSharedFiles = false;
};

// Runs the dialog from the preferences' choices; true on Continue (the
// compression choice stored when it changed), false with the failure flag
// set on Cancel.
bool BackupOptionsDialog(BackupChoices* choices);
// The Back Up command of the File menu.
void BackUpCommand();
// Before the company file closes: the backup reminder and, when backing up
// was chosen there, the options dialog and the check asked for first; true
// when the file is to be backed up once its windows are closed. Cancel in
// the options, a user barred from the check or a damaged file leaves the
// failure flag set, so that the file stays open.
bool ChooseBackupBeforeClosing(BackupChoices* choices);
