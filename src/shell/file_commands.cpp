// File, edit and print commands.
#include "shell/file_commands.h"

#include <cstring>
#include <string>

#include "core/alerts.h"
#include "core/dates.h"
#include "core/failure.h"
#include "core/file_dialogs.h"
#include "core/intl_settings.h"
#include "core/local_time.h"
#include "core/quit_flag.h"
#include "core/string_lists.h"
#include "core/toolbox_windows.h"
#include "data/company_file.h"
#include "data/company_file_state.h"
#include "data/file_spec.h"
#include "data/preferences.h"
#include "data/record_navigation.h"
#include "data/updates.h"
#include "forms/batch_filter_window.h"
#include "inventory/item_editing.h"
#include "inventory/items_list_window.h"
#include "inventory/items_register.h"
#include "inventory/locations_windows.h"
#include "objects/batch_selection.h"
#include "objects/saved_batch_selection.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "objects/window_kinds.h"
#include "payroll/payroll_start_window.h"
#include "reports/customise/report_option_setup.h"
#include "reports/list/report_list_window.h"
#include "services/backup_command.h"
#include "services/restore_command.h"
#include "services/spell_engine.h"
#include "sys/paths.h"
#include "shell/backup_options.h"
#include "shell/menu_commands.h"
#include "shell/command_centre.h"
#include "shell/program_entry.h"
#include "shell/sign_on.h"
#include "shell/sign_on_window.h"
#include "timebilling/timesheet_window.h"
#include "win/messages.h"
#include "win/program_resources.h"
#include "windows/event_queues.h"
#include "windows/class_factory.h"
#include "windows/procedure_registry.h"
#include "windows/field_editing.h"
#include "windows/posted_commands.h"
#include "windows/window_closing.h"
#include "windows/window_table.h"

std::int32_t ImportExportMode = 0;

namespace {

constexpr std::int32_t kNewCompanyKind = 59;
// The procedure table of the windows that print themselves.
constexpr std::int32_t kPrintTable = 19;
constexpr std::int16_t kOpenTitle = 299;
constexpr std::int16_t kProgramTitleString = 261;
constexpr std::int16_t kCompanyFileFilter = 144;
constexpr std::int16_t kRestoreTitle = 368;
constexpr std::int16_t kArchiveFilter = 156;
constexpr std::int16_t kOtherFormTypeItem = 1;
constexpr std::int16_t kImportRunningItem = 25;
constexpr std::int16_t kBangPathItem = 38;
constexpr std::int16_t kNoEmployeesItem = 46;
constexpr std::int16_t kNoPayableEmployeesItem = 48;
constexpr std::int16_t kEmployeesList = 124;
constexpr std::int16_t kCardIndexByKind = 4;  // card kind, then the name
constexpr std::int16_t kCheckSourceOption = 804;
constexpr std::int16_t kNotificationSourceOption = 806;
constexpr std::int16_t kTimesheetPreference = 1024;
constexpr std::int32_t kPayrollSetupKind = 241;
constexpr std::int32_t kLastEditTextMode = 6;
constexpr std::int32_t kInputWithoutEditControl = 8;

// The folder the Open dialog starts in: that of the company file last
// open, else the user's data folder (where the sample company file is).
std::string OpenDialogFolder() {
  static std::string lastCompanyFolder;
  const std::string path = CompanyFileSpec.GetPath().c_str();
  const std::size_t slash = path.find_last_of('/');
  if (slash != std::string::npos) lastCompanyFolder = path.substr(0, slash == 0 ? 1 : slash);
  if (!lastCompanyFolder.empty()) return lastCompanyFolder;
  const std::string sample = SampleCompanyPath();
  return sample.substr(0, sample.find_last_of('/'));
}

// With no company file open, neither the title nor the status bar names one.
void ShowNoCompanyFile() {
  ShowCompanyFileName("");
  char title[256] = {};
  win::LoadString(nullptr, kProgramTitleString, title, sizeof title);
  if (FrameWindow != nullptr) win::SetWindowText(FrameWindow, title);
}

// After a cancelled or failed open: no file chosen, the welcome window.
void EndOpenWithoutFile() {
  QuitFlag = 0;
  CompanyFileSpec.SetPath("");
  ProgramFailureFlag = 0;
  PostAppEvent(kCloseKindQueue, kSignOnWindowKind);
  PostAppEvent(kOpenKindQueue, kWelcomeWindowKind);
}

}  // namespace

void CloseEveryWindow() {
  while (WindowCount > 1 && ProgramFailureFlag == 0) CloseAppWindow(AppWindows[WindowCount - 1].hwnd);
  if (ProgramFailureFlag == 0) ApplyPendingMenuChanges();
  while (WindowCount > 0 && ProgramFailureFlag == 0) CloseAppWindow(AppWindows[WindowCount - 1].hwnd);
}

void SetTodayAndCalendarDate() {
  ProgramTime now = 0;
  GetDateTime(&now);
  TimeToDateRec(now, &TodayDateRec);
  TodayDateRec.hour = TodayDateRec.minute = TodayDateRec.second = 0;
  DateRecToDayNumber(TodayDateRec, &TodayDayNumber);
  ProgramTime midnight = 0;
  DateRecToTime(TodayDateRec, &midnight);
  TodayMidnightTime = midnight;
  SetCalendarDate(TodayDayNumber, 0);
}

void ResetSessionGlobals() {
  DestroyIntlSettings();
  GetIntlSettings();
  SetTodayAndCalendarDate();
  // The session's first report that takes the last one's dates takes the
  // month to date.
  ResetPreviousRequest();
  CompanyFile.userId = 0;
  // A new session starts without entries; reopening the file for exclusive
  // access inside a session keeps them for the session report.
  SessionEntriesFlag = false;
  ItemWindow_ResetState();
  ItemsRegister_ResetSession(TodayDayNumber);
  ItemsList_ResetSearch();
  LocationsList_ResetSearch();
  Timesheet_ResetForCompanyFile();
  CurrentBatchSelection() = SessionBatchSelection();
  ForgetSavedBatchSelections();
}

void CloseCompanyFileCommand() {
  BackupChoices backup;
  const bool backingUp = ChooseBackupBeforeClosing(&backup);
  CloseEveryWindow();
  if (ProgramFailureFlag == 0 && backingUp) {
    BackUpCompanyFile(BackupArchiveChoices{backup.withSharedFiles, backup.stored});
  }
  if (ProgramFailureFlag == 0) {
    CloseCompanyFile();
    // The lists hold the closed file's record ids: the next file builds its
    // own; the next file's spelling starts a session of its own too.
    FreeAllRecordLists();
    EndSpellingSession();
    ShowNoCompanyFile();
  }
  QuitFlag = ProgramFailureFlag == 0 ? 1 : 0;
  if (ProgramFailureFlag != 0 && FindWindowSlot(kCommandCentreKind) < 0) {
    PostAppEvent(kOpenKindQueue, kCommandCentreKind);
  }
}

void NewCompanyFileCommand() {
  CloseCompanyFileCommand();
  if (ProgramFailureFlag != 0) return;
  QuitFlag = 0;
  ResetSessionGlobals();
  CompanyFileSpec.SetPath("");
  PostAppEvent(kOpenKindQueue, kNewCompanyKind);
}

bool SignOnToNewCompanyFile(const std::string& path, const std::string& userName) {
  CompanyFileSpec.SetPath(path.c_str());
  SignOnUserName = userName;
  SignOnPassword.clear();
  ProgramFailureFlag = 0;
  QuitFlag = 0;
  OpenCompanyFileAndSignOn();
  return IsCompanyFileOpen() && CompanyFile.userId != 0;
}

void OpenNewCompanyFile(const std::string& path, const std::string& userName) {
  if (SignOnToNewCompanyFile(path, userName)) ShowCommandCentre(0);
}

// Closes the open company file and readies the session for the one the
// user is about to choose; false when the file could not be closed.
static bool CloseForAnotherFile() {
  CloseCompanyFileCommand();
  if (ProgramFailureFlag != 0) return false;
  QuitFlag = 0;
  ResetSessionGlobals();
  SignOnUserName = GetLastSignOnUserName();
  CompanyFileSpec.SetPath("");
  return true;
}

void OpenCompanyFileCommand() {
  const std::string folder = OpenDialogFolder();
  if (!CloseForAnotherFile()) return;
  const std::int32_t newFile = ShowOpenFileDialog(kOpenTitle, &CompanyFileSpec, kCompanyFileFilter, 1, folder.c_str());
  if (ProgramFailureFlag != 0) {
    EndOpenWithoutFile();
    return;
  }
  if (newFile != 0) {
    PostAppEvent(kOpenKindQueue, kNewCompanyKind);
    return;
  }
  if (IsBackupArchivePath(sys::NativePath(CompanyFileSpec.GetPathText())) &&
      PlaceRestoredFiles(&CompanyFileSpec) != 0) {
    EndOpenWithoutFile();
    return;
  }
  if (IsPathWithoutBang(CompanyFileSpec.GetPathText()) == 0) {
    AlertFromStringList(kCommandMessageList, kBangPathItem);
    EndOpenWithoutFile();
    return;
  }
  OpenSignOnWindow(0);
}

void RestoreCompanyFileCommand() {
  const std::string folder = OpenDialogFolder();
  if (!CloseForAnotherFile()) return;
  ShowOpenFileDialog(kRestoreTitle, &CompanyFileSpec, kArchiveFilter, 0, folder.c_str());
  if (ProgramFailureFlag != 0 || PlaceRestoredFiles(&CompanyFileSpec) != 0) {
    EndOpenWithoutFile();
    return;
  }
  OpenSignOnWindow(0);
}

void CloseFrontWindowCommand() {
  const std::int32_t index = FindWindowByHwnd(FrontWindow());
  if (index >= 0 && AppWindows[index].kind != kCommandCentreKind) {
    PostAppEvent(kCloseKindQueue, AppWindows[index].kind);
  }
}

void PrintFrontWindowCommand() {
  // A window that prints itself prints, a class window when its controller
  // prints; otherwise the report index opens at the reports of the command
  // centre shown.
  const bool window = CurrentWindow >= 0 && CurrentWindow < WindowCount;
  const std::int32_t kind = window ? AppWindows[CurrentWindow].kind : -1;
  if (window && KindHasTableEntry(kPrintTable, kind)) {
    DispatchKindTable19(kind);
    return;
  }
  if (window && KindHasClass(kind) && DispatchKindTable19(kind) != 0) return;
  OpenReportListForCentre(GetCurrentCentre());
}

void DoEditCommand(std::int32_t command) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || slot->editFieldId == 0) return;
  // A window editing without an edit control takes the command itself,
  // through its field-edit procedure (Undo as 2, the others as their item).
  if (slot->editInputKind == kInputWithoutEditControl) {
    if (command >= 1 && command <= 6) DispatchKindTable9(command == 1 ? 2 : command, slot->kind);
    return;
  }
  if (slot->editHwnd == nullptr) return;
  if (slot->editInputKind <= kLastEditTextMode) {
    static constexpr win::UINT kMessages[7] = {0, win::WM_UNDO, 0, win::WM_CUT, win::WM_COPY, win::WM_PASTE,
                                               win::WM_CLEAR};
    if (command >= 1 && command <= 6 && kMessages[command] != 0) {
      win::SendMessage(slot->editHwnd, kMessages[command], 0, 0);
    }
    return;
  }
  if (CommitFieldEdit(0) == 0 && ProgramFailureFlag == 0) CommitFieldEdit(1);
}

void OpenPrintFormsWindow(std::int32_t formType) {
  const std::int32_t open = FindWindowSlot(kPrintFormsKind);
  if (open >= 0) {
    if (formType != CurrentBatchSelection().formGroup) AlertFromStringList(kCommandMessageList, kOtherFormTypeItem);
    win::BringWindowToTop(AppWindows[open].hwnd);
    return;
  }
  ChangeBatchGroup(&CurrentBatchSelection(), formType);
  PostAppEvent(kOpenKindQueue, kPrintFormsKind);
  if (GetPreferenceFlag(kPrefFilterWithBatch) != 0) OpenBatchFilterWithBatch();
}

void SetCheckPrintSource(std::int32_t source) {
  if (FindWindowSlot(kPrintFormsKind) >= 0) return;
  SetChequeSource(&CurrentBatchSelection(), static_cast<std::uint32_t>(source));
  if (BeginUpdate() == 0) return;
  SetUserDisplayOption(kCheckSourceOption, source, false);
  EndUpdate();
}

void SetPaymentNotificationSource(std::int32_t source) {
  if (FindWindowSlot(kPrintFormsKind) >= 0 || BeginUpdate() == 0) return;
  SetUserDisplayOption(kNotificationSourceOption, source, true);
  SetUserDisplayOption(kNotificationSourceOption, source, false);
  EndUpdate();
}

bool CheckEmployeesExist(bool warn) {
  std::uint8_t employeeKind[2];
  PutField<std::int16_t>(employeeKind, 0, card::kEmployee);
  if (FindRecordId(kRecordTypeCard, kCardIndexByKind, employeeKind, 2, kRelationEqual) == 0) {
    if (warn) AlertFromStringList(kCommandMessageList, kNoEmployeesItem);
    return false;
  }
  BuildRecordList(kEmployeesList);
  if (RecordListCount(kEmployeesList) > 0) return true;
  if (warn) AlertFromStringList(kCommandMessageList, kNoPayableEmployeesItem);
  return false;
}

void TimesheetCommand() {
  if (!CheckEmployeesExist(true)) return;
  if (GetPreferenceFlag(kTimesheetPreference) != 0 || FindWindowSlot(208) >= 0 || FindWindowSlot(kTimesheetWindowKind) >= 0) {
    OpenKindWindow(kTimesheetWindowKind);
  } else {
    PayrollStart_SetNextKind(kTimesheetWindowKind);
    PostAppEvent(kOpenKindQueue, kPayrollSetupKind);
  }
}

bool CanStartImport() {
  if (ImportExportMode >= 1 && ImportExportMode <= 3) {
    AlertListStringParams(kCommandMessageList, kImportRunningItem,
                          GetIndString(kCommandMessageList, static_cast<std::int16_t>(ImportExportMode + 22)).c_str(),
                          "", "", "");
    return false;
  }
  return RequireSingleUser() != 0;
}
