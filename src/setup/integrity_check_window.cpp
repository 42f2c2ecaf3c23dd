// The integrity check window; see integrity_check_window.h.
#include "setup/integrity_check_window.h"

#include <sys/stat.h>

#include <cstdio>

#include <string>
#include <vector>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/intl_settings.h"
#include "core/number_format.h"
#include "core/string_lists.h"
#include "data/company_record.h"
#include "data/file_spec.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "objects/display_names.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "setup/preferences_window.h"
#include "setup/purge_window.h"
#include "setup/setup_windows.h"
#include "win/controls.h"
#include "win/focus.h"
#include "win/messages.h"
#include "win/painting.h"
#include "windows/event_queues.h"

namespace {

constexpr const char* kWindowClass = "ZORVIntegrityCheckClass";
constexpr std::int16_t kTexts = 1850;
constexpr std::int16_t kPrefJobs = 953;
constexpr std::int16_t kReconciledAccounts = 12;
constexpr std::int16_t kFileMenu = 202, kSetupMenu = 206;
constexpr std::int16_t kBackUpItem = 10, kVerifyItem = 12, kPreferencesItem = 4;
constexpr int kPreferencesTab = 8;
// Items of the texts.
constexpr std::int16_t kFileLabels = 1;        // + row, rows 0 to 9 (2 unused)
constexpr std::int16_t kPageIntros = 11;       // + page
constexpr std::int16_t kNotRunItem = 15, kProblemItem = 16, kRunningItem = 17;
constexpr std::int16_t kStartLabel = 18, kEndLabel = 19;
constexpr std::int16_t kNextLabel = 20, kBackLabel = 21, kStopLabel = 22, kRunLabel = 23, kCloseLabel = 24;
constexpr std::int16_t kBackUpLabel = 25, kVerifyLabel = 26, kPreferencesLabel = 27, kAccountHeader = 28;
constexpr std::int16_t kKilobytes = 37, kMegabytes = 38, kNotSet = 39, kNeverBackedUp = 40, kNeverVerified = 41;
constexpr std::int16_t kNeverReconciled = 42, kEndBeforeStart = 43, kPageTitles = 44, kProgramName = 48;
constexpr std::int16_t kCleanItem = 52, kCheckNames = 63;  // + check - 34
constexpr std::int16_t kMonthNames = 513;
constexpr std::int16_t kPrefLockPeriods = 754;
constexpr int kLastVerifiedOffset = 452;
constexpr int kFileRows = 10;
constexpr int kTitle = 200, kIntro = 201, kFileValues = 210;  // + row
constexpr int kRunStatus = 64;
// Geometry (pixels).
constexpr int kWidth = 600, kHeight = 500, kLeft = 20, kTextWidth = 560, kLabelWidth = 170, kValueLeft = 200;
constexpr int kButtonTop = 452, kButtonWidth = 96, kButtonHeight = 26;
constexpr int kPages = 4;

struct PageControl {
  win::HWND hwnd;
  int page;  // -1 on every page
};

win::HWND window = nullptr;
int page = 0;
CheckResult results[kIntegrityLastCheck - kIntegrityFirstCheck + 1] = {};
IntegrityRange range;
std::vector<PageControl> controls;

std::string Text(std::int16_t item) { return GetIndString(kTexts, item).c_str(); }
win::HWND Control(int id) { return win::GetDlgItem(window, id); }

win::HWND Add(int onPage, const char* cls, const std::string& text, win::DWORD style, int x, int y, int w, int h,
              int id) {
  win::HWND hwnd = AddSetupControl(window, cls, text.c_str(), style, x, y, w, h, id);
  controls.push_back({hwnd, onPage});
  return hwnd;
}

int PageOfCheck(int check) { return check <= 43 ? 2 : 3; }
bool JobsKept() { return GetPreferenceFlag(kPrefJobs) != 0; }

// The result mark a check shows: only checks whose feature is on.
bool CheckShown(int check) {
  if (check == 41 || check == 42) return JobsKept();
  if (check == 43) return PayrollAvailable;
  return true;
}

int ResultField(int check) { return check - kIntegrityFirstCheck + kIntegrityFirstResult; }

std::string DateText(const FiscalDate& date) { return FormatDate(date.day, 0).c_str(); }

void ShowResult(int check) {
  const CheckResult result = results[check - kIntegrityFirstCheck];
  const std::int16_t item = result == CheckResult::kProblem ? kProblemItem
                            : result == CheckResult::kClean ? kCleanItem
                                                            : kNotRunItem;
  win::SetWindowText(Control(ResultField(check)), Text(item).c_str());
}

std::string FileSize() {
  struct stat info {};
  if (stat(CompanyFileSpec.GetPathText(), &info) != 0) return "";
  double size = static_cast<double>((static_cast<std::uint32_t>(info.st_size) + 1023u) / 1024u);
  std::int16_t item = kKilobytes;
  if (size > 1024) {
    size /= 1024;
    item = kMegabytes;
  }
  char number[32];
  std::snprintf(number, sizeof number, "%.2f", size);
  return NewListStringParams2(kTexts, item, number, "", "", "").c_str();
}

std::string DateOr(DayNumber day, std::int16_t none) {
  return day == 0 ? Text(none) : std::string(FormatDate(day, 0).c_str());
}

// The facts of page 0, one per label (the third unused; the tenth only
// with payroll).
std::string FileFact(int row) {
  const std::int16_t month = GetLastFiscalMonth();
  const std::int16_t year = GetCurrentFiscalYear();
  switch (row) {
    case 0: return CompanyFileSpec.GetFileName().c_str();
    case 1: return Text(kProgramName);
    case 3: return CompanyFileSpec.GetPathText();
    case 4: return FileSize();
    case 5: return DateOr(static_cast<DayNumber>(GetCompanyLong(kCompanyLastBackupOffset)), kNeverBackedUp);
    case 6: return DateOr(static_cast<DayNumber>(GetCompanyLong(kLastVerifiedOffset)), kNeverVerified);
    case 7:
      if (month < 1 || month > 12 || year == 0) return Text(kNotSet);
      return std::string(GetIndString(kMonthNames, month).c_str()) + " " + std::to_string(year);
    case 8:
      return GetPreferenceFlag(kPrefLockPeriods) != 0 ? DateOr(static_cast<DayNumber>(GetLockPeriodDate()), kNotSet)
                                                      : Text(kNotSet);
    case 9: return FormatTaxTableDate().c_str();
    default: return "";
  }
}

bool FileRowShown(int row) { return row != 2 && (row != 9 || PayrollAvailable); }

void FillFileFacts() {
  for (int row = 0; row < kFileRows; ++row) {
    if (FileRowShown(row)) win::SetWindowText(Control(kFileValues + row), FileFact(row).c_str());
  }
}

std::string AccountRow(std::int32_t id) {
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, id, account::kSize);
  if (r == nullptr) return "";
  double balance = GetField<double>(r, account::kBalance);
  if ((GetField<std::uint32_t>(r, account::kFlags) & 1u) != 0) balance = -balance;
  const DayNumber reconciled = GetField<DayNumber>(r, account::kReconciledDate);
  ReleaseRecord(kRecordTypeAccount, id);
  return std::string(Account_GetNumberText(id, true).c_str()) + "   " + Account_GetName(id).c_str() + "   " +
         FormatAmount(balance, 0).c_str() + "   " +
         (reconciled == 0 ? Text(kNeverReconciled) : std::string(FormatDate(reconciled, 0).c_str()));
}

void FillAccounts() {
  win::HWND list = Control(kIntegrityAccountList);
  win::SendMessage(list, win::LB_RESETCONTENT, 0, 0);
  if (!IsRecordListBuilt(kReconciledAccounts)) BuildRecordList(kReconciledAccounts);
  const std::int32_t* ids = RecordListBlock(kReconciledAccounts);
  for (std::int32_t i = 0; i < RecordListCount(kReconciledAccounts); ++i) {
    const std::string row = AccountRow(ids[i]);
    if (!row.empty()) win::SendMessage(list, win::LB_ADDSTRING, 0, reinterpret_cast<win::LPARAM>(row.c_str()));
  }
}

void BuildControls() {
  const win::DWORD tab = win::WS_TABSTOP;
  Add(-1, "static", "", 0, kLeft, 14, kTextWidth, 24, kTitle);
  Add(-1, "static", "", 0, kLeft, 42, kTextWidth, 40, kIntro);
  int y = 96;
  for (int row = 0; row < kFileRows; ++row) {
    if (!FileRowShown(row)) continue;
    Add(0, "static", Text(static_cast<std::int16_t>(kFileLabels + row)), 0, kLeft, y, kLabelWidth, 20, 0);
    Add(0, "static", "", 0, kValueLeft, y, kTextWidth - kValueLeft, 20, kFileValues + row);
    y += 24;
  }
  Add(0, "button", Text(kBackUpLabel), tab, kLeft, y + 16, 130, kButtonHeight, kIntegrityBackUp);
  Add(0, "button", Text(kVerifyLabel), tab, kLeft + 140, y + 16, 130, kButtonHeight, kIntegrityVerify);
  Add(0, "button", Text(kPreferencesLabel), tab, kLeft + 280, y + 16, 130, kButtonHeight, kIntegrityPreferences);
  Add(1, "static", Text(kAccountHeader), 0, kLeft, 96, kTextWidth, 20, 0);
  Add(1, "listbox", "", win::WS_VSCROLL | win::WS_BORDER | tab, kLeft, 118, kTextWidth, 300, kIntegrityAccountList);
  for (int p = 2; p <= 3; ++p) {
    Add(p, "static", Text(kStartLabel), 0, kLeft, 99, 90, 20, 0);
    Add(p, "static", Text(kEndLabel), 0, kLeft + 230, 99, 90, 20, 0);
  }
  Add(-2, "edit", "", win::WS_BORDER | tab, kLeft + 95, 96, 120, 22, kIntegrityStart);
  Add(-2, "edit", "", win::WS_BORDER | tab, kLeft + 325, 96, 120, 22, kIntegrityEnd);
  for (int check = kIntegrityFirstCheck; check <= kIntegrityLastCheck; ++check) {
    const int row = PageOfCheck(check) == 2 ? check - 34 : check - 44;
    const int y = 134 + 28 * row;
    Add(PageOfCheck(check), "static", Text(static_cast<std::int16_t>(kCheckNames + check - 34)), 0, kLeft, y,
        kTextWidth - 170, 20, check);
    Add(PageOfCheck(check), "static", "", 0, kTextWidth - 140, y, 160, 20, ResultField(check));
  }
  Add(-2, "static", "", 0, kLeft, 420, kTextWidth, 20, kRunStatus);
  Add(-2, "button", Text(kRunLabel), tab, kLeft, kButtonTop, kButtonWidth, kButtonHeight, kIntegrityRun);
  Add(-2, "button", Text(kStopLabel), tab, kLeft + kButtonWidth + 10, kButtonTop, kButtonWidth, kButtonHeight,
      kIntegrityStop);
  Add(-1, "button", Text(kCloseLabel), tab, kWidth - 3 * kButtonWidth - 40, kButtonTop, kButtonWidth, kButtonHeight,
      kIntegrityClose);
  Add(-1, "button", Text(kBackLabel), tab, kWidth - 2 * kButtonWidth - 30, kButtonTop, kButtonWidth, kButtonHeight,
      kIntegrityBack);
  Add(-1, "button", Text(kNextLabel), tab | win::BS_DEFPUSHBUTTON, kWidth - kButtonWidth - 20, kButtonTop,
      kButtonWidth, kButtonHeight, kIntegrityNext);
}

// The range's first use: the first day of the fiscal year to the session
// date (or the end of the start's month when that comes first).
void DefaultRange() {
  if (range.start.day != 0 && range.end.day != 0) return;
  range.start = {static_cast<DayNumber>(CompanyReloaded.fiscalYearStart), false};
  range.end = {TodayDayNumber, false};
  if (range.end.day < range.start.day) {
    DateRec date;
    DayNumberToDateRec(range.start.day, &date);
    range.end = {DayNumberOf(date.year, date.month, DaysInMonth(date.month, date.year)), false};
  }
}

void ClearPageResults(int shown) {
  for (int check = kIntegrityFirstCheck; check <= kIntegrityLastCheck; ++check) {
    if (PageOfCheck(check) == shown) results[check - kIntegrityFirstCheck] = CheckResult::kNotRun;
  }
}

void ShowPage(int shown) {
  page = shown;
  const bool checks = page >= 2;
  for (const PageControl& c : controls) {
    const bool visible = c.page == -1 || c.page == page || (c.page == -2 && checks);
    win::ShowWindow(c.hwnd, visible ? win::SW_SHOW : win::SW_HIDE);
  }
  for (int check = kIntegrityFirstCheck; check <= kIntegrityLastCheck; ++check) {
    if (!CheckShown(check)) {
      win::ShowWindow(Control(check), win::SW_HIDE);
      win::ShowWindow(Control(ResultField(check)), win::SW_HIDE);
    }
    ShowResult(check);
  }
  win::SetWindowText(Control(kTitle), Text(static_cast<std::int16_t>(kPageTitles + page)).c_str());
  win::SetWindowText(Control(kIntro), Text(static_cast<std::int16_t>(kPageIntros + page)).c_str());
  win::EnableWindow(Control(kIntegrityBack), page > 0 ? 1 : 0);
  win::ShowWindow(Control(kIntegrityNext), page < kPages - 1 ? win::SW_SHOW : win::SW_HIDE);
  win::EnableWindow(Control(kIntegrityStop), 0);
  if (page == 0) FillFileFacts();
  if (page == 1) FillAccounts();
  if (checks) {
    DefaultRange();
    win::SetWindowText(Control(kIntegrityStart), DateText(range.start).c_str());
    win::SetWindowText(Control(kIntegrityEnd), DateText(range.end).c_str());
    win::SetWindowText(Control(kRunStatus), "");
  }
  win::SetFocus(Control(checks ? kIntegrityRun : page < kPages - 1 ? kIntegrityNext : kIntegrityClose));
  win::InvalidateRect(window, nullptr, 1);
}

// A date typed into a range field; a changed date clears the page's
// results. False for a date that cannot be read.
bool ReadDate(int id, FiscalDate* date) {
  char text[64] = {};
  win::GetWindowText(Control(id), text, sizeof text);
  sys::CString typed(text);
  if (ParseDate(typed, 0) == 0) return false;
  const DayNumber day = ParsedDayNumber;
  if (day != date->day) {
    date->day = day;
    date->adjustment = false;
    ClearPageResults(page);
  }
  return true;
}

// The range as typed; refused with a message when the end comes first.
bool RangeAccepted() {
  if (page < 2) return true;
  const bool read = ReadDate(kIntegrityStart, &range.start) && ReadDate(kIntegrityEnd, &range.end);
  if (read && FiscalDateBefore(range.end.day, range.end.adjustment, range.start.day, range.start.adjustment) == 0) {
    return true;
  }
  AlertFromStringList(kTexts, kEndBeforeStart);
  ProgramFailureFlag = 1;
  win::SetFocus(Control(kIntegrityStart));
  return false;
}

void ShowRunning(int check) {
  win::SetWindowText(Control(kRunStatus), check == 0 ? "" : NewListStringParams2(kTexts, kRunningItem,
                         Text(static_cast<std::int16_t>(kCheckNames + check - 34)).c_str(), "", "", "").c_str());
  win::UpdateWindow(window);
}

// While a check runs, a click on Stop is seen at each progress step.
void PumpStopClicks(double) {
  win::MSG msg;
  while (win::PeekMessage(&msg, Control(kIntegrityStop), win::WM_MOUSEFIRST, win::WM_MOUSELAST, win::PM_REMOVE)) {
    win::DispatchMessage(&msg);
  }
}

void RunPage() {
  if (!RangeAccepted()) return;
  IntegrityProgress = PumpStopClicks;
  ClearPageResults(page);
  win::EnableWindow(Control(kIntegrityRun), 0);
  win::EnableWindow(Control(kIntegrityBack), 0);
  win::EnableWindow(Control(kIntegrityStop), 1);
  for (int check = kIntegrityFirstCheck; check <= kIntegrityLastCheck && ProgramFailureFlag == 0; ++check) {
    if (PageOfCheck(check) != page) continue;
    ShowRunning(check);
    const bool problem = RunIntegrityCheck(check, range);
    if (ProgramFailureFlag != 0) break;
    results[check - kIntegrityFirstCheck] = problem ? CheckResult::kProblem : CheckResult::kClean;
    ShowResult(check);
  }
  IntegrityProgress = nullptr;
  ProgramFailureFlag = 0;
  ShowRunning(0);
  win::EnableWindow(Control(kIntegrityRun), 1);
  win::EnableWindow(Control(kIntegrityBack), 1);
  win::EnableWindow(Control(kIntegrityStop), 0);
}

void Command(int id) {
  switch (id) {
    case kIntegrityNext:
      if (page < kPages - 1 && RangeAccepted()) ShowPage(page + 1);
      break;
    case kIntegrityBack:
      if (page > 0 && RangeAccepted()) ShowPage(page - 1);
      break;
    case kIntegrityRun: RunPage(); break;
    case kIntegrityStop: ProgramFailureFlag = 1; break;
    case kIntegrityClose: CloseIntegrityCheck(); break;
    case kIntegrityBackUp:
      AskToReopenAfterBackUp(kIntegrityCheckKind);
      PostAppEvent(kMenuCommandQueue, kFileMenu, kBackUpItem);
      break;
    case kIntegrityVerify: PostAppEvent(kMenuCommandQueue, kFileMenu, kVerifyItem); break;
    case kIntegrityPreferences:
      SetPreferencesStartTab(kPreferencesTab);
      PostAppEvent(kMenuCommandQueue, kSetupMenu, kPreferencesItem);
      break;
    default: break;
  }
}

win::LRESULT WindowProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  if (MoveFocusOnTab(hwnd, message, wParam)) return 0;
  if (message == win::WM_COMMAND) {
    if (win::HIWORD(wParam) == 0) Command(win::LOWORD(wParam));
    return 0;
  }
  if (message == win::WM_CLOSE) {
    CloseIntegrityCheck();
    return 0;
  }
  return win::DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace

bool RunIntegrityCheck(int check, const IntegrityRange& checked) {
  switch (check) {
    case 34: return IntegrityCheck_TradeTotals(TradeSide::kCustomers, checked);
    case 35: return IntegrityCheck_TradeTotals(TradeSide::kVendors, checked);
    case 37: return IntegrityCheck_FutureDated(checked);
    case 38: return IntegrityCheck_PaymentsBeforeDocuments(checked);
    case 39: return IntegrityCheck_OrderDeposits(checked);
    case 40: return IntegrityCheck_AuditEntries(checked);
    case 41: return JobsKept() && IntegrityCheck_JobsOnJournalLines(checked);
    case 42: return JobsKept() && IntegrityCheck_JobsOnDocumentLines(checked);
    case 44: return IntegrityCheck_TaxAmounts(TaxSide::kCollected, checked);
    case 45: return IntegrityCheck_TaxAmounts(TaxSide::kPaid, checked);
    default: return false;
  }
}

void OpenIntegrityCheck(std::int32_t) {
  if (window != nullptr) {
    BringSetupWindowToFront(window);
    return;
  }
  window = CreateSetupWindow(kIntegrityCheckKind, kWindowClass, WindowProc, kWidth, kHeight);
  if (window == nullptr) return;
  for (CheckResult& r : results) r = CheckResult::kNotRun;
  controls.clear();
  BuildControls();
  ShowPage(0);
  win::SetActiveWindow(window);
}

void CloseIntegrityCheck() {
  if (window == nullptr) return;
  controls.clear();
  win::HWND closing = window;
  window = nullptr;
  DestroySetupWindow(closing);
}

win::HWND IntegrityCheckHandle() { return window; }
int IntegrityCheckPage() { return page; }
CheckResult IntegrityCheckResult(int check) { return results[check - kIntegrityFirstCheck]; }
const IntegrityRange& IntegrityCheckRange() { return range; }
