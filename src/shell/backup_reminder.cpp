// The backup reminder of closing the company file (see backup_reminder.h).
#include "shell/backup_reminder.h"

#include "core/alerts.h"
#include "core/failure.h"
#include "core/string_lists.h"
#include "core/string_utils.h"
#include "data/company_record.h"
#include "data/file_spec.h"
#include "data/preferences.h"
#include "data/updates.h"
#include "setup/record_file_checks.h"
#include "setup/verification_pass.h"
#include "shell/help.h"
#include "win/controls.h"
#include "windows/dialog_loop.h"
#include "windows/dialog_manager.h"

namespace {

// The texts are shared with the reminder to verify at open.
constexpr std::int16_t kReminderTexts = kVerifyReminderList;
constexpr std::int16_t kBackUpItem = 1;
constexpr std::int16_t kGoOnItem = 2;
constexpr std::int16_t kHelpItem = 3;
constexpr std::int16_t kStopBox = 4;
constexpr std::int32_t kReminderHelpTopic = 41;
constexpr std::int16_t kRecentDialogKind = 6;
constexpr std::int16_t kLongAgoDialogKind = 9;

sys::CString Text(std::int32_t item) { return GetIndString(kReminderTexts, item); }

// A preference that cannot be stored is given up quietly. RemindToBackUp calls this only while the
// flag is clear, so the reset below drops nothing but a failure from BeginUpdate.
void StoreReminderWanted(bool wanted) {
  if (BeginUpdate() == 0) {
    ProgramFailureFlag = 0;
    return;
  }
  SetPreferenceFlag(kPrefBackupReminder, wanted ? 1 : 0);
  EndUpdate();
}

}  // namespace

// Reads the texts but shows nothing. The long-ago dialog is assumed from the start and replaced
// only once the backup proves recent.
BackupReminder ChooseBackupReminder(std::int64_t lastBackup, DayNumber today) {
  BackupReminder r;
  r.dialog = kLongAgoBackupReminder;
  // Tested before the conversion to unsigned below, which would turn -1 into a huge day number.
  if (lastBackup < 0) {
    r.params[0] = Text(5), r.params[1] = Text(7), r.params[2] = Text(3), r.params[3] = Text(11);
    return r;
  }
  // Without this case the whole day number of today would be shown as the count of days.
  if (lastBackup == 0) {
    r.params[0] = Text(4);
    return r;
  }
  // Compared unsigned, so a last backup after today counts as long ago.
  const std::uint32_t days = today - static_cast<std::uint32_t>(lastBackup);
  const sys::CString count = ULongToString(days);
  // A backup on day 100 seen on day 105 gives 5 and goes on to the recent dialog; on day 106 it
  // gives 6 and stays with the long-ago one.
  if (days > 5) {
    r.params[0] = Text(5), r.params[1] = count, r.params[2] = Text(3), r.params[3] = Text(6);
    return r;
  }
  r.dialog = kRecentBackupReminder;
  if (days == 0) {
    r.params[0] = Text(1), r.params[1] = Text(2);
  } else {
    // One day has its own text, 12; two to five days share text 3.
    r.params[0] = count, r.params[1] = Text(days == 1 ? 12 : 3);
  }
  return r;
}

bool RemindToBackUp() {
  if (ProgramFailureFlag != 0 || IsQuietRun() || GetPreferenceFlag(kPrefBackupReminder) == 0 ||
      CompanyFileSpec.GetPath().IsEmpty()) {
    return false;
  }
  const BackupReminder reminder = ChooseBackupReminder(CompanyDayStamp(kCompanyLastBackupOffset), TodayDayNumber);
  ParamText(reminder.params[0], reminder.params[1], reminder.params[2], reminder.params[3]);
  const std::int16_t kind = reminder.dialog == kRecentBackupReminder ? kRecentDialogKind : kLongAgoDialogKind;
  win::HWND dialog = OpenDialogWindow(reminder.dialog, kind, false);
  // With no dialog to ask in, the answer is the same as going on without a backup.
  if (dialog == nullptr) return false;
  win::HWND box = win::GetDlgItem(dialog, kStopBox);
  win::SendMessage(box, win::BM_SETCHECK, win::BST_UNCHECKED, 0);
  win::ShowWindow(dialog, win::SW_SHOW);
  bool stop = false, changed = false;
  std::int16_t item = 0;
  while (item != kBackUpItem && item != kGoOnItem) {
    item = 0;
    RunDialogLoop(true, &item);
    if (item == kHelpItem) DoHelpMenuCommand(kReminderHelpTopic);
    if (item == kStopBox) {
      // The program keeps the box's state itself and sends it to the control. Two clicks leave
      // stop false but changed true, so the preference is stored again as wanted, the value it
      // already had.
      stop = !stop;
      changed = true;
      win::SendMessage(box, win::BM_SETCHECK, stop ? win::BST_CHECKED : win::BST_UNCHECKED, 0);
    }
  }
  CloseModelessDialog(dialog);
  // Stored whichever button ended the dialog, so going on without a backup can also stop the
  // reminder. The preference says "remind", the box says "stop", hence the negation.
  if (changed && ProgramFailureFlag == 0) StoreReminderWanted(!stop);
  return item == kBackUpItem && ProgramFailureFlag == 0;
}
