// The Start a New Fiscal Year assistant; see new_fiscal_year_window.h.
#include "setup/new_fiscal_year_window.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/alerts.h"
#include "core/dates.h"
#include "core/failure.h"
#include "core/string_lists.h"
#include "core/company_links.h"
#include "data/company_file.h"
#include "data/company_record.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/updates.h"
#include "objects/cost_layer_record.h"
#include "objects/period_rollover.h"
#include "objects/record_fields.h"
#include "setup/new_fiscal_year.h"
#include "setup/purge_window.h"
#include "setup/selection_list.h"
#include "setup/setup_windows.h"
#include "win/controls.h"
#include "win/focus.h"
#include "win/messagebox.h"
#include "win/messages.h"
#include "win/painting.h"
#include "windows/event_queues.h"
#include "windows/progress_window.h"

namespace {

constexpr const char* kWindowClass = "ZORVNewFiscalYearClass";
constexpr std::int16_t kTexts = 1382;
constexpr std::int16_t kMonthNames = 513;
constexpr std::int16_t kPeriodNames = 519;
constexpr std::int16_t kMaintenanceMark = 3;
constexpr std::int16_t kCostLayersAlert = 695;
constexpr std::int16_t kCostTexts = 20203;
constexpr std::int16_t kCostFirstItem = 13;
constexpr std::int16_t kFileMenu = 202;
constexpr std::int16_t kBackUpItem = 10;
// Items of the texts: heading and text of each shown page, labels, buttons.
constexpr std::int16_t kIntroTexts = 1, kBackUpTexts = 3, kChoiceTexts = 5, kConfirmTexts = 11;
constexpr std::int16_t kCurrentYearLabel = 7, kNewYearLabel = 8, kLastMonthLabel = 9, kPeriodsLabel = 10;
constexpr std::int16_t kNextLabel = 13, kCancelLabel = 14, kStartLabel = 15, kBackUpLabel = 16;
constexpr std::int16_t kProgressTitle = 17, kStartedItem = 18, kPeriodsFixedItem = 19;
constexpr std::int16_t kProtectTexts = 20, kAuditTexts = 22, kHistoryTexts = 24, kAccountTexts = 26;
constexpr std::int16_t kProtect4Label = 28, kProtect3Label = 29, kProtectPayrollLabel = 30, kAuditLabel = 31;
constexpr std::int16_t kKeepHistoryLabel = 32, kKeepPayrollLabel = 33, kRemovedBeforeItem = 34;
constexpr std::int16_t kMarkLabel = 35, kSelectAllLabel = 36;
constexpr std::int16_t kYearNames = 623;
constexpr int kYearChoices = 7;
constexpr int kHeading = 200, kPageText = 201, kPeriodsFixedNote = 433, kRemovedBeforeText = 462;
// Journal lines of an account in a year and period, on journal index 5.
constexpr std::int16_t kJournalByAccountPeriod = 5;
constexpr int kAccountPeriod13[] = {144, 248};  // last year's and this year's
// Geometry (pixels).
constexpr int kWidth = 520, kHeight = 340, kLeft = 20, kTextWidth = 480, kLabelWidth = 200, kFieldLeft = 230;
constexpr int kButtonTop = 290, kButtonWidth = 96, kButtonHeight = 26;

struct PageControl {
  win::HWND hwnd;
  int page;  // -1 on every page
};

win::HWND window = nullptr;
int page = kNewYearIntroPage;
bool period13History = false;
std::vector<PageControl> controls;
SelectionList accounts;

std::string Text(std::int16_t item) { return GetIndString(kTexts, item).c_str(); }

win::HWND Control(int id) { return win::GetDlgItem(window, id); }

win::HWND Add(int onPage, const char* cls, const std::string& text, win::DWORD style, int x, int y, int w, int h,
              int id) {
  win::HWND hwnd = AddSetupControl(window, cls, text.c_str(), style, x, y, w, h, id);
  controls.push_back({hwnd, onPage});
  return hwnd;
}

void AddLabelled(int y, std::int16_t label, const char* cls, win::DWORD style, int height, int id) {
  Add(kNewYearChoicePage, "static", Text(label), 0, kLeft, y + 3, kLabelWidth, 18, 0);
  Add(kNewYearChoicePage, cls, "", style, kFieldLeft, y, 200, height, id);
}

void FillCombo(int id, std::int16_t list, int count, int selected) {
  for (int item = 1; item <= count; ++item) {
    win::SendMessage(Control(id), win::CB_ADDSTRING, 0, reinterpret_cast<win::LPARAM>(GetIndString(list, item).c_str()));
  }
  win::SendMessage(Control(id), win::CB_SETCURSEL, selected, 0);
}

int Selection(int id) { return static_cast<int>(win::SendMessage(Control(id), win::CB_GETCURSEL, 0, 0)); }

void AddCheck(int onPage, int y, std::int16_t label, int id) {
  Add(onPage, "button", Text(label), win::BS_AUTOCHECKBOX | win::WS_TABSTOP, kLeft, y, kTextWidth, 20, id);
}

bool Checked(int id) { return win::SendMessage(Control(id), win::BM_GETCHECK, 0, 0) == win::BST_CHECKED; }
void Check(int id, bool on) {
  win::SendMessage(Control(id), win::BM_SETCHECK, on ? win::BST_CHECKED : win::BST_UNCHECKED, 0);
}

void BuildControls() {
  const win::DWORD tab = win::WS_TABSTOP;
  const win::DWORD combo = win::CBS_DROPDOWNLIST | win::WS_VSCROLL | tab;
  Add(-1, "static", "", 0, kLeft, 16, kTextWidth, 22, kHeading);
  Add(-1, "static", "", 0, kLeft, 46, kTextWidth, 90, kPageText);
  Add(kNewYearBackUpPage, "button", Text(kBackUpLabel), tab, kLeft, 150, 120, kButtonHeight, kNewYearBackUp);
  AddLabelled(150, kCurrentYearLabel, "static", 0, 20, kNewYearCurrentYear);
  AddLabelled(180, kNewYearLabel, "edit", win::WS_BORDER | tab, 22, kNewYearYearField);
  win::SendMessage(Control(kNewYearYearField), win::EM_LIMITTEXT, 4, 0);
  AddLabelled(212, kLastMonthLabel, "combobox", combo, 220, kNewYearLastMonth);
  AddLabelled(244, kPeriodsLabel, "combobox", combo, 80, kNewYearPeriods);
  Add(kNewYearChoicePage, "static", Text(kPeriodsFixedItem), 0, kFieldLeft, 268, 280, 18, kPeriodsFixedNote);
  AddCheck(kNewYearProtectPage, 150, kProtect4Label, kNewYearProtect4);
  AddCheck(kNewYearProtectPage, 176, kProtect3Label, kNewYearProtect3);
  if (PayrollAvailable) AddCheck(kNewYearProtectPage, 202, kProtectPayrollLabel, kNewYearProtectPayroll);
  AddCheck(kNewYearAuditPage, 150, kAuditLabel, kNewYearPurgeAudit);
  AddCheck(kNewYearHistoryPage, 150, kKeepHistoryLabel, kNewYearKeepHistory);
  Add(kNewYearHistoryPage, "combobox", "", combo, kFieldLeft, 176, 200, 200, kNewYearHistoryYears);
  if (PayrollAvailable) {
    AddCheck(kNewYearHistoryPage, 210, kKeepPayrollLabel, kNewYearKeepPayroll);
    Add(kNewYearHistoryPage, "combobox", "", combo, kFieldLeft, 236, 200, 200, kNewYearPayrollYears);
  }
  Add(kNewYearHistoryPage, "static", "", 0, kLeft, 268, kTextWidth, 18, kRemovedBeforeText);
  accounts.Attach(Add(kNewYearAccountPage, "listbox", "", win::LBS_NOTIFY | win::WS_VSCROLL | win::WS_BORDER | tab,
                      kLeft, 140, kTextWidth, 108, kNewYearAccountList));
  Add(kNewYearAccountPage, "button", Text(kMarkLabel), tab, kLeft, kButtonTop - 36, kButtonWidth, kButtonHeight,
      kNewYearMark);
  Add(kNewYearAccountPage, "button", Text(kSelectAllLabel), tab, kLeft + kButtonWidth + 10, kButtonTop - 36,
      kButtonWidth, kButtonHeight, kNewYearSelectAll);
  Add(-1, "button", Text(kCancelLabel), tab, kWidth - 3 * kButtonWidth - 40, kButtonTop, kButtonWidth, kButtonHeight,
      kNewYearCancel);
  Add(-1, "button", Text(kNextLabel), tab | win::BS_DEFPUSHBUTTON, kWidth - 2 * kButtonWidth - 30, kButtonTop,
      kButtonWidth, kButtonHeight, kNewYearNext);
  Add(kNewYearConfirmPage, "button", Text(kStartLabel), tab | win::BS_DEFPUSHBUTTON, kWidth - kButtonWidth - 20,
      kButtonTop, kButtonWidth, kButtonHeight, kNewYearStart);
}

void FillDefaults() {
  win::SetWindowText(Control(kNewYearCurrentYear), std::to_string(GetCurrentFiscalYear()).c_str());
  win::SetWindowText(Control(kNewYearYearField), std::to_string(GetCurrentFiscalYear() + 1).c_str());
  FillCombo(kNewYearLastMonth, kMonthNames, 12, GetLastFiscalMonth() - 1);
  FillCombo(kNewYearPeriods, kPeriodNames, 2, CompanyFiscal.periodCount == 13 ? 1 : 0);
  win::EnableWindow(Control(kNewYearPeriods), period13History ? 0 : 1);
  for (int id : {kNewYearProtect4, kNewYearProtect3, kNewYearProtectPayroll, kNewYearPurgeAudit}) Check(id, true);
  Check(kNewYearKeepPayroll, PayrollAvailable);
  for (int id : {kNewYearHistoryYears, kNewYearPayrollYears}) {
    for (int i = 0; i < kYearChoices; ++i) {
      const std::string year = std::to_string(GetCurrentFiscalYear() - i);
      win::SendMessage(Control(id), win::CB_ADDSTRING, 0,
                       reinterpret_cast<win::LPARAM>(NewListStringParams2(kYearNames, 1, year.c_str(), "", "", "").c_str()));
    }
    win::SendMessage(Control(id), win::CB_SETCURSEL, 0, 0);
  }
  std::vector<SelectionRow> rows = AccountSelectionRows();
  for (SelectionRow& row : rows) row.marked = AccountKeptUntilReconciled(row.id);
  accounts.SetRows(std::move(rows));
}

std::int16_t ChosenLastMonth() { return static_cast<std::int16_t>(Selection(kNewYearLastMonth) + 1); }
std::int16_t ChosenPeriods() { return static_cast<std::int16_t>(Selection(kNewYearPeriods) == 1 ? 13 : 12); }

// The typed year: digits only; below 1000 it takes 1900 more; 0 when it is
// outside the program's years.
std::int16_t TypedYear() {
  char text[16] = {};
  win::GetWindowText(Control(kNewYearYearField), text, sizeof text);
  if (text[0] == '\0' || std::strspn(text, "0123456789") != std::strlen(text)) return 0;
  int year = std::atoi(text);
  if (year < 1000) year += 1900;
  if (year < EarliestDate.year || year > LatestDate.year) return 0;
  return static_cast<std::int16_t>(year);
}

NewYearPurges ChosenPurges() {
  NewYearPurges purges;
  purges.protectAccount4 = Checked(kNewYearProtect4);
  purges.protectAccount3 = Checked(kNewYearProtect3);
  purges.protectPayroll = PayrollAvailable && Checked(kNewYearProtectPayroll);
  purges.purgeAudit = Checked(kNewYearPurgeAudit);
  purges.keepHistory = Checked(kNewYearKeepHistory);
  purges.historyYears = static_cast<std::int16_t>(Selection(kNewYearHistoryYears));
  purges.keepPayrollHistory = PayrollAvailable && Checked(kNewYearKeepPayroll);
  purges.payrollYears = static_cast<std::int16_t>(PayrollAvailable ? Selection(kNewYearPayrollYears) : 0);
  purges.reconciledOnly = accounts.MarkedIds();
  return purges;
}

// The history choices: the years pop-ups follow their boxes, and the text
// below says from which day records are removed.
void ShowHistoryChoices() {
  win::EnableWindow(Control(kNewYearHistoryYears), Checked(kNewYearKeepHistory) ? 1 : 0);
  if (PayrollAvailable) win::EnableWindow(Control(kNewYearPayrollYears), Checked(kNewYearKeepPayroll) ? 1 : 0);
  const DayNumber cutoff = NewYearGeneralCutoff(TypedYear(), ChosenLastMonth(), ChosenPurges()).day;
  DateRec date;
  DayNumberToDateRec(cutoff, &date);
  win::SetWindowText(Control(kRemovedBeforeText),
                     NewListStringParams2(kTexts, kRemovedBeforeItem, GetIndString(kMonthNames, date.month).c_str(),
                                          std::to_string(date.day).c_str(), std::to_string(date.year).c_str(), "")
                         .c_str());
}

std::string ConfirmationText() {
  const std::int16_t month = ChosenLastMonth();
  return NewListStringParams2(kTexts, kConfirmTexts + 1, std::to_string(TypedYear()).c_str(),
                              GetIndString(kMonthNames, month).c_str(), std::to_string(ChosenPeriods()).c_str(), "")
      .c_str();
}

void ShowPage(int shown) {
  page = shown;
  for (const PageControl& c : controls) {
    win::ShowWindow(c.hwnd, c.page == -1 || c.page == page ? win::SW_SHOW : win::SW_HIDE);
  }
  static constexpr std::int16_t kPageTexts[] = {kIntroTexts,   kBackUpTexts,  kChoiceTexts,  kProtectTexts,
                                                 kAuditTexts,   kHistoryTexts, kAccountTexts, kConfirmTexts};
  const std::int16_t texts = kPageTexts[page];
  win::SetWindowText(Control(kHeading), Text(texts).c_str());
  win::SetWindowText(Control(kPageText), page == kNewYearConfirmPage ? ConfirmationText().c_str() : Text(texts + 1).c_str());
  if (!period13History) win::ShowWindow(Control(kPeriodsFixedNote), win::SW_HIDE);
  win::ShowWindow(Control(kNewYearNext), page == kNewYearConfirmPage ? win::SW_HIDE : win::SW_SHOW);
  if (page == kNewYearHistoryPage) ShowHistoryChoices();
  const int focus = page == kNewYearChoicePage ? kNewYearYearField : page == kNewYearConfirmPage ? kNewYearStart : kNewYearNext;
  win::SetFocus(Control(focus));
  if (page == kNewYearChoicePage) win::SendMessage(Control(kNewYearYearField), win::EM_SETSEL, 0, -1);
  win::InvalidateRect(window, nullptr, 1);
}

void Refuse(std::int16_t item) {
  AlertFromStringList(kNewYearTexts, item);
  ProgramFailureFlag = 1;
  win::SetFocus(Control(kNewYearYearField));
}

// Leaving the year page: the typed year must be one of the program's, its
// end after the conversion date and within reach of the current year.
bool ChoiceAccepted() {
  const std::int16_t year = TypedYear();
  if (year == 0) {
    Refuse(kNewYearBadYearItem);
    return false;
  }
  const std::int16_t refusal = NewFiscalYearRefusal(year, ChosenLastMonth());
  if (refusal != 0) {
    Refuse(refusal);
    return false;
  }
  return true;
}

void Next() {
  if (page == kNewYearChoicePage && !ChoiceAccepted()) return;
  if (page < kNewYearConfirmPage) ShowPage(page + 1);
}

// Cost records of items sold before they were in stock are corrected only
// when the items come in; the user confirms going on with them left.
bool ConfirmCostLayers() {
  if (GetRecordCount(kRecordTypeCostLayer) == 0) return true;
  ParamText(GetIndString(kCostTexts, kCostFirstItem).c_str(), GetIndString(kCostTexts, kCostFirstItem + 1).c_str(),
            GetIndString(kCostTexts, kCostFirstItem + 2).c_str(), GetIndString(kCostTexts, kCostFirstItem + 3).c_str());
  return AlertKind3(kCostLayersAlert) == 1;
}

void Start() {
  if (!ConfirmCostLayers()) return;
  OpenProgressWindow(nullptr);
  SetProgressTitle(Text(kProgressTitle).c_str(), 0, false, Text(kProgressTitle).c_str());
  const std::int16_t year = TypedYear();
  const bool started = NewFiscalYear_Run(year, ChosenLastMonth(), ChosenPeriods(), ChosenPurges());
  CloseProgressWindow();
  ProgramFailureFlag = 0;
  if (started) AlertListStringParams(kTexts, kStartedItem, std::to_string(year).c_str(), "", "", "");
  CloseNewFiscalYearWindow();
}

void Command(int id, int code) {
  if (id == kNewYearAccountList) {
    if (code == win::LBN_DBLCLK) accounts.ToggleCurrent();
    return;
  }
  if (code != 0) return;
  switch (id) {
    case kNewYearNext:
    case win::IDOK:
      if (page == kNewYearConfirmPage) Start();
      else Next();
      break;
    case kNewYearStart: Start(); break;
    case kNewYearCancel: CloseNewFiscalYearWindow(); break;
    case kNewYearBackUp:
      AskToReopenAfterBackUp(kNewFiscalYearKind);
      PostAppEvent(kMenuCommandQueue, kFileMenu, kBackUpItem);
      break;
    case kNewYearMark: accounts.ToggleCurrent(); break;
    case kNewYearSelectAll: accounts.SetAll(!accounts.AllMarked()); break;
    case kNewYearKeepHistory:
    case kNewYearKeepPayroll: ShowHistoryChoices(); break;
    default: break;
  }
}

win::LRESULT WindowProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  if (MoveFocusOnTab(hwnd, message, wParam)) return 0;
  if (message == win::WM_COMMAND) {
    const int code = win::HIWORD(wParam);
    if (win::LOWORD(wParam) == kNewYearHistoryYears || win::LOWORD(wParam) == kNewYearPayrollYears) {
      ShowHistoryChoices();
      return 0;
    }
    Command(win::LOWORD(wParam), code);
    return 0;
  }
  if (message == win::WM_CLOSE) {
    CloseNewFiscalYearWindow();
    return 0;
  }
  return win::DefWindowProc(hwnd, message, wParam, lParam);
}

bool AccountHasPeriod13Lines(std::int32_t account) {
  std::uint8_t key[8];
  const std::int16_t yearIndex = 1;
  const std::int16_t period = 13;
  std::memcpy(key, &account, 4);
  std::memcpy(key + 4, &yearIndex, 2);
  std::memcpy(key + 6, &period, 2);
  return FindRecordId(kRecordTypeJournal, kJournalByAccountPeriod, key, 8, kRelationEqual) != 0;
}

}  // namespace

bool HasPeriod13History() {
  for (std::int32_t id : RecordIdsOnIndex(kRecordTypeAccount, account::kIndexByNumber)) {
    const std::uint8_t* record = UseRecordAtLeast(kRecordTypeAccount, id, account::kSize);
    if (record == nullptr) continue;
    bool found = false;
    for (int offset : kAccountPeriod13) found = found || GetField<double>(record, offset) != 0;
    ReleaseRecord(kRecordTypeAccount, id);
    if (found || AccountHasPeriod13Lines(id)) return true;
  }
  return false;
}

void OpenNewFiscalYearWindow(std::int32_t) {
  if (window != nullptr) {
    BringSetupWindowToFront(window);
    return;
  }
  if (BeginSingleUserMode() == 0) {
    ProgramFailureFlag = 1;
    return;
  }
  window = CreateSetupWindow(kNewFiscalYearKind, kWindowClass, WindowProc, kWidth, kHeight);
  if (window == nullptr) {
    EndSingleUserMode();
    return;
  }
  SetVersionBlockField(kMaintenanceMark);
  period13History = HasPeriod13History();
  controls.clear();
  BuildControls();
  FillDefaults();
  ShowPage(kNewYearIntroPage);
  win::SetActiveWindow(window);
}

void CloseNewFiscalYearWindow() {
  if (window == nullptr) return;
  CloseProgressWindow();
  SetVersionBlockField(0);
  EndSingleUserMode();
  controls.clear();
  accounts = SelectionList{};
  win::HWND closing = window;
  window = nullptr;
  DestroySetupWindow(closing);
}

win::HWND NewFiscalYearWindowHandle() { return window; }

int NewFiscalYearPage() { return page; }
