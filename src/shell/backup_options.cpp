// The backup options dialog and the Back Up command (backup_options.h).
#include "shell/backup_options.h"

#include "core/alerts.h"
#include "core/drawing_port.h"
#include "core/failure.h"
#include "core/string_lists.h"
#include "data/preferences.h"
#include "data/updates.h"
#include "gfx/gdi.h"
#include "objects/user_restrictions.h"
#include "services/backup_command.h"
#include "setup/purge_window.h"
#include "setup/verification_pass.h"
#include "shell/backup_reminder.h"
#include "shell/file_commands.h"
#include "shell/help.h"
#include "shell/program_entry.h"
#include "win/controls.h"
#include "win/painting.h"
#include "win/sysmetrics.h"
#include "windows/dialog_loop.h"
#include "windows/dialog_manager.h"
#include "windows/event_queues.h"
#include "windows/window_table.h"

namespace {

// Items of dialog 11000.
enum BackupOptionsItem : std::int16_t {
  kContinueItem = 1,
  kCancelItem = 2,
  kStoreItem = 3,
  kCompressItem = 4,
  kVerifyItem = 5,
  kNoVerifyItem = 6,
  kHeadingItem = 10,
  kHelpItem = 16,
  kCompanyFileOnlyItem = 14,
  kWithSharedFilesItem = 15,
};
constexpr std::int16_t kFirstFramedItem = 9;
constexpr std::int16_t kLastFramedItem = 12;
constexpr std::int32_t kBackupHelpTopic = 44;
constexpr std::int16_t kCommandMessages = 20044;
constexpr std::int16_t kHeadingText = 39;
constexpr std::int16_t kVerifyBarredItem = 43;
constexpr std::int32_t kVerifyArea = 1;
constexpr std::int32_t kVerifyCommandItem = 12;

// Each radio button: the choice it makes and the partner it unchecks.
struct RadioChoice {
  // Both buttons of a pair must name each other here, since checking one is what unchecks the
  // other.
  std::int16_t item, partner;
  // A pointer to member lets the same code set any of the three flags of BackupChoices, so a
  // further yes/no choice needs only two more rows in the table.
  bool BackupChoices::*choice;
  bool value;
};
// The rows come in pairs: same flag, opposite values, item and partner swapped. For any state of
// the choices exactly one row of a pair therefore matches. With stored false, the kCompressItem
// row matches, so item 4 is checked and item 3 unchecked.
constexpr RadioChoice kRadios[] = {
    {kStoreItem, kCompressItem, &BackupChoices::stored, true},
    {kCompressItem, kStoreItem, &BackupChoices::stored, false},
    {kVerifyItem, kNoVerifyItem, &BackupChoices::verifyFirst, true},
    {kNoVerifyItem, kVerifyItem, &BackupChoices::verifyFirst, false},
    {kCompanyFileOnlyItem, kWithSharedFilesItem, &BackupChoices::withSharedFiles, false},
    {kWithSharedFilesItem, kCompanyFileOnlyItem, &BackupChoices::withSharedFiles, true},
};

// Changes only the buttons on the screen; the choices themselves are set by TakeRadioHit. Both
// buttons are sent their state, so the result does not depend on how they stood before.
void Check(win::HWND dialog, const RadioChoice& radio) {
  win::SendMessage(win::GetDlgItem(dialog, radio.item), win::BM_SETCHECK, win::BST_CHECKED, 0);
  win::SendMessage(win::GetDlgItem(dialog, radio.partner), win::BM_SETCHECK, win::BST_UNCHECKED, 0);
}

// Checks the radio button of each choice as it stands.
void ShowChoices(win::HWND dialog, const BackupChoices& choices) {
  for (const RadioChoice& radio : kRadios) {
    if (choices.*radio.choice == radio.value) Check(dialog, radio);
  }
}

// The choice a radio button hit makes; false for any other item.
bool TakeRadioHit(win::HWND dialog, std::int16_t item, BackupChoices* choices) {
  for (const RadioChoice& radio : kRadios) {
    if (radio.item != item) continue;
    // The row's value is assigned, not toggled, so a second click on the same button changes
    // nothing.
    choices->*radio.choice = radio.value;
    Check(dialog, radio);
    return true;
  }
  // Item 0, Continue, Cancel and Help all end here, which leaves them to the dialog's own loop.
  return false;
}

// Items 9 to 12 are drawn by the program: the heading band in the
// highlight colours with its text, the others as frames around the
// choices.
void DrawFramedItem(win::HWND dialog, std::int32_t item) {
  win::HWND control = win::GetDlgItem(dialog, item);
  if (control == nullptr) return;
  win::RECT r{};
  win::GetClientRect(control, &r);
  win::HDC dc = win::GetDC(control);
  // A device context from GetDC starts with the system font, so the dialog's font has to be
  // selected for the heading to match the other controls. The answer is null when the dialog uses
  // the system font, and then nothing is selected or put back. The font is the dialog's and is not
  // deleted here.
  const auto font = reinterpret_cast<gdi::HFONT>(win::SendMessage(dialog, win::WM_GETFONT, 0, 0));
  const gdi::HGDIOBJ saved = font != nullptr ? gdi::SelectObject(dc, font) : nullptr;
  if (item == kHeadingItem) {
    gdi::HBRUSH band = gdi::CreateSolidBrush(win::GetSysColor(win::COLOR_HIGHLIGHT));
    gdi::FillRect(dc, &r, band);
    gdi::DeleteObject(band);
    // Without this the text would be drawn on a box of the background colour instead of on the
    // band.
    gdi::SetBkMode(dc, gdi::TRANSPARENT);
    gdi::SetTextColor(dc, win::GetSysColor(win::COLOR_HIGHLIGHTTEXT));
    // Two pixels are kept free on each side: a control of 200 by 20 gives a text area from 2, 2 to
    // 198, 18.
    win::RECT text{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
    gdi::DrawText(dc, GetIndString(kCommandMessages, kHeadingText).c_str(), -1, &text,
                  gdi::DT_LEFT | gdi::DT_VCENTER | gdi::DT_SINGLELINE | gdi::DT_NOPREFIX);
  } else {
    gdi::HBRUSH frame = gdi::CreateSolidBrush(win::GetSysColor(win::COLOR_BTNSHADOW));
    gdi::FrameRect(dc, &r, frame);
    gdi::DeleteObject(frame);
  }
  if (saved != nullptr) gdi::SelectObject(dc, saved);
  win::ReleaseDC(control, dc);
}

// Verifies the company file when the choices ask for it; false when the
// backup must not go on (the user may not verify, or the file is damaged).
bool VerifiedWhenAsked(const BackupChoices& choices) {
  // No check asked for counts as passed.
  if (!choices.verifyFirst) return true;
  if (IsCommandRestricted(kVerifyArea, kVerifyCommandItem)) {
    ShowMessage(GetIndString(kCommandMessages, kVerifyBarredItem));
    ProgramFailureFlag = 1;
    return false;
  }
  if (BeginExclusiveAccess() == 0) return false;
  // The result is kept first so that exclusive access ends whether or not the file is sound.
  const bool sound = VerifyCompanyFile() != 0;
  EndExclusiveAccess();
  return sound;
}

}  // namespace

// Whatever the caller passes in choices is overwritten. Only the compression choice is written
// back to the preferences; the check-first choice starts from its preference each time, and the
// shared files always start as left out.
bool BackupOptionsDialog(BackupChoices* choices) {
  choices->verifyFirst = GetPreferenceValue(kPrefBackupVerifyFirst) != 0;
  choices->stored = GetPreferenceFlag(kPrefBackupStored) != 0;
  choices->withSharedFiles = false;
  const bool wasStored = choices->stored;
  PortKey port = nullptr;
  GetPort(&port);
  win::HWND dialog = OpenDialogWindow(kBackupOptionsDialog, 1, false);
  if (dialog == nullptr) {
    ProgramFailureFlag = 1;
    return false;
  }
  SetPort(dialog);
  // The handlers and the radio buttons are set before ShowWindow, so the first painting already
  // shows the frames, the heading and the right choices.
  for (std::int16_t item = kFirstFramedItem; item <= kLastFramedItem; ++item) {
    SetDialogItemHandler(dialog, item, DrawFramedItem);
  }
  ShowChoices(dialog, *choices);
  win::ShowWindow(dialog, win::SW_SHOW);
  std::int16_t item = 0;
  while (item != kContinueItem && item != kCancelItem) {
    // Cleared on each turn so that an item hit earlier cannot be taken for a new one.
    item = 0;
    RunDialogLoop(true, &item);
    if (!TakeRadioHit(dialog, item, choices) && item == kHelpItem) DoHelpMenuCommand(kBackupHelpTopic);
  }
  CloseModelessDialog(dialog);
  SetPort(port);
  // Only verifyFirst is reset. The other two flags keep what was clicked, so callers must go by
  // the result and not by choices.
  if (item == kCancelItem) {
    choices->verifyFirst = false;
    ProgramFailureFlag = 1;
    return false;
  }
  // Compared with the value at opening, so clicking to and fro and ending where it began writes
  // nothing. If the update cannot begin, the preference stays as it was but this backup still uses
  // the choice made.
  if (choices->stored != wasStored && BeginUpdate() != 0) {
    SetPreferenceFlag(kPrefBackupStored, choices->stored ? 1 : 0);
    EndUpdate();
  }
  ProgramFailureFlag = 0;
  return true;
}

void BackUpCommand() {
  // A purge window or the new-year assistant that asked for the backup is
  // closed already and opens again afterwards at its first page.
  const std::int32_t reopen = TakeBackUpReopenKind();
  // When this fails the backup is skipped, but the windows below are still asked for.
  if (RequireSingleUser() != 0) {
    BackupChoices choices;
    if (BackupOptionsDialog(&choices) && VerifiedWhenAsked(choices)) {
      CloseEveryWindow();
      // The flag is tested after the windows close, so a failure raised while closing them keeps
      // the backup from starting.
      if (ProgramFailureFlag == 0) BackUpCompanyFile(BackupArchiveChoices{choices.withSharedFiles, choices.stored});
    }
  }
  // Reached after a cancel, a failure or a finished backup alike, so none of them leaves the flag
  // set for later commands.
  ProgramFailureFlag = 0;
  // A negative slot means no such window is open. After a cancel the command centre may still be
  // there, and then no event is posted.
  if (FindWindowSlot(kCommandCentreKind) < 0) PostAppEvent(kOpenKindQueue, kCommandCentreKind);
  if (reopen != 0 && FindWindowSlot(reopen) < 0) PostAppEvent(kOpenKindQueue, reopen);
}

// False has two meanings that the caller tells apart by the failure flag: no backup wanted, or the
// closing must stop. The windows are still open on return.
bool ChooseBackupBeforeClosing(BackupChoices* choices) {
  if (!RemindToBackUp()) return false;
  return BackupOptionsDialog(choices) && VerifiedWhenAsked(*choices) && ProgramFailureFlag == 0;
}
