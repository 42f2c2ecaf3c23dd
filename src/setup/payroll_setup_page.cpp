// The payroll set-up page; see payroll_setup_page.h.
#include "setup/payroll_setup_page.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "cards/card_window.h"
#include "core/alerts.h"
#include "core/dates.h"
#include "core/failure.h"
#include "core/string_lists.h"
#include "core/string_utils.h"
#include "data/company_record.h"
#include "data/preferences.h"
#include "data/updates.h"
#include "objects/display_names.h"
#include "objects/linked_accounts.h"
#include "objects/payroll_categories.h"
#include "objects/payroll_taxes.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "objects/window_kinds.h"
#include "payroll/payroll_readiness.h"
#include "payroll/tax_table_loading.h"
#include "setup/payroll_setup_steps.h"
#include "setup/setup_windows.h"
#include "setup/step_pages.h"
#include "setup/timesheet_option.h"
#include "setup/typed_accounts.h"
#include "win/controls.h"
#include "win/focus.h"
#include "win/messagebox.h"
#include "win/messages.h"

namespace {

constexpr const char* kPayrollSetupClass = "ZORVPayrollSetupClass";
constexpr std::int16_t kPageTexts = 1840;
constexpr std::int16_t kFirstLabel = 10;
constexpr std::int16_t kFirstDescription = 40;
constexpr std::int16_t kTablesDateItem = 27;
constexpr std::int16_t kConfirmYearItem = 35;
constexpr std::int16_t kFieldLabels = 60;  // year, hours, company text; the load button 69
constexpr std::int16_t kTabNames = 1841;
constexpr std::int16_t kButtonTexts = 1842;
constexpr std::int16_t kPageLabels = 2191;
constexpr std::int16_t kTimesheetsItem = 96;  // 97 without time billing
constexpr int kDescriptionId = 40;
constexpr int kTablesDateId = 25;
constexpr int kConfirmId = 27;
constexpr int kNewCategory = 5;
constexpr int kEditCategory = 6;
constexpr int kDeleteCategory = 7;
constexpr int kNewEmployee = 101;
constexpr int kEditEmployee = 102;
constexpr int kDeleteEmployee = 103;
constexpr std::int16_t kSavedElsewhereItem = 91;
constexpr int kPayrollInUse = 792;
constexpr int kFirstLabelId = 300;
constexpr int kAccountNameOffset = 2;
constexpr int kRowStride = 7;
constexpr int kTopOfFields = 96;
constexpr int kLabelWidth = 220;
constexpr std::int32_t kCardKind = 40;
constexpr std::int16_t kEmployeeList = 19;
constexpr std::int16_t kCompanyText3 = 3;
constexpr std::int32_t kFieldCompanyText3 = 720;

struct CategoryTab {
  int tab;
  std::int16_t list;
  std::int32_t kind;
  bool taxes;
};
constexpr CategoryTab kTabs[] = {{0, 52, 104, false}, {1, 88, 127, false}, {2, 54, 106, false},
                                 {3, 55, 108, false}, {4, 57, 116, true},  {99, 137, 195, false}};

win::HWND window = nullptr;
PayrollSetupPage page;
StepList steps;
int tabRow = 0;
std::vector<std::int32_t> rows;

win::HWND Item(int id) { return win::GetDlgItem(window, id); }

void Show(int id, bool shown) {
  win::ShowWindow(Item(id), shown ? win::SW_SHOW : win::SW_HIDE);
  win::EnableWindow(Item(id), shown ? 1 : 0);
}

std::string ControlText(int id) {
  char text[256] = {};
  win::GetWindowText(Item(id), text, sizeof text);
  return text;
}

void SetText(int id, const std::string& text) { win::SetWindowText(Item(id), text.c_str()); }

int AccountField(int row) { return kPayrollSetupFirstAccount + kRowStride * row; }

std::int32_t TodaysYear() {
  DateRec today{};
  DayNumberToDateRec(TodayDayNumber, &today);
  return today.year;
}

std::string HoursText(double hours) {
  std::string text = std::to_string(hours);
  text.erase(text.find_last_not_of('0') + 1);
  if (!text.empty() && text.back() == '.') text.pop_back();
  return text;
}

std::string YearText() { return std::to_string(page.saved ? GetCurrentPayrollYear() : page.working.year); }

void FillAccounts() {
  for (int row = 0; row < 6; ++row) {
    const std::int32_t account = GetCompanyRecordRef(kPayrollLinkedRoles[row]);
    SetText(AccountField(row), AccountFieldText(account, false));
    SetText(AccountField(row) + kAccountNameOffset, AccountFieldText(account, true));
  }
}

void FillValues() {
  SetText(kPayrollSetupYear, YearText());
  win::EnableWindow(Item(kPayrollSetupYear), page.step == kPayrollYearStep && !page.saved && !page.secondHalf ? 1 : 0);
  ParamText(YearText().c_str(), "", "", "");
  sys::CString confirm;
  LoadListStringParams(confirm, kPageTexts, kConfirmYearItem, YearText().c_str(), "", "", "");
  SetText(kConfirmId, confirm.c_str());
  SetText(kPayrollSetupHours, HoursText(page.saved ? GetDefaultHoursPerWeek() : page.working.hours));
  SetText(kPayrollSetupCompanyText,
          page.saved ? GetCompanyText(kCompanyText3).c_str() : page.working.companyText);
  sys::CString date;
  if (GetPayrollTaxTablesDate() != 0) {
    LoadListStringParams(date, kPageTexts, kTablesDateItem, FormatTaxTableDate().c_str(), "", "", "");
  }
  SetText(kTablesDateId, date.c_str());
  FillAccounts();
}

const CategoryTab& CurrentTab() { return kTabs[tabRow]; }

std::string RowName(std::int32_t record) {
  if (page.step == kPayrollEmployeesStep) return Card_GetDisplayName(record).c_str();
  return CurrentTab().taxes ? PayrollTax_GetName(record).c_str() : PayrollCategory_GetName(record).c_str();
}

void FillRows() {
  const bool employees = page.step == kPayrollEmployeesStep;
  const std::int16_t list = employees ? kEmployeeList : CurrentTab().list;
  win::HWND box = Item(employees ? kPayrollSetupEmployees : kPayrollSetupCategories);
  FreeRecordList(list);
  BuildRecordList(list);
  const std::int32_t* block = RecordListBlock(list);
  rows.assign(block, block + RecordListCount(list));
  win::SendMessage(box, win::LB_RESETCONTENT, 0, 0);
  for (std::int32_t record : rows) {
    win::SendMessage(box, win::LB_ADDSTRING, 0, reinterpret_cast<win::LPARAM>(RowName(record).c_str()));
  }
  win::SendMessage(box, win::LB_SETCURSEL, rows.empty() ? static_cast<win::WPARAM>(-1) : 0, 0);
  win::EnableWindow(Item(employees ? kEditEmployee : kEditCategory), rows.empty() ? 0 : 1);
  const bool deletable = !rows.empty() && (employees || !CurrentTab().taxes);
  win::EnableWindow(Item(employees ? kDeleteEmployee : kDeleteCategory), deletable ? 1 : 0);
  win::EnableWindow(Item(kNewCategory), CurrentTab().taxes ? 0 : 1);
}

std::int32_t ChosenRow(int listId) {
  const auto row = win::SendMessage(Item(listId), win::LB_GETCURSEL, 0, 0);
  return row >= 0 && static_cast<std::size_t>(row) < rows.size() ? rows[static_cast<std::size_t>(row)] : 0;
}

void SetDefaultButton() {
  const int chosen = page.step < kPayrollLastStep ? kPayrollSetupNext : kPayrollSetupClose;
  for (int id : {kPayrollSetupNext, kPayrollSetupClose}) {
    win::SendMessage(Item(id), win::BM_SETSTYLE, id == chosen ? win::BS_DEFPUSHBUTTON : win::BS_PUSHBUTTON, 1);
  }
}

void ShowControls() {
  const int step = page.step;
  Show(kPayrollSetupLoadTables, step == kPayrollTablesStep);
  win::ShowWindow(Item(kTablesDateId), step == kPayrollTablesStep ? win::SW_SHOW : win::SW_HIDE);
  const bool yearEntry = step == kPayrollYearStep && !page.secondHalf;
  Show(kPayrollSetupYear, yearEntry);
  Show(kFirstLabelId, yearEntry);
  win::ShowWindow(Item(kConfirmId), step == kPayrollYearStep && page.secondHalf ? win::SW_SHOW : win::SW_HIDE);
  for (int id : {kPayrollSetupHours, kPayrollSetupCompanyText}) Show(id, step == kPayrollInfoStep);
  for (int id : {kFirstLabelId + 1, kFirstLabelId + 2}) Show(id, step == kPayrollInfoStep);
  for (int row = 0; row < 6; ++row) {
    Show(AccountField(row), step == kPayrollLinkedStep);
    Show(AccountField(row) + kAccountNameOffset, step == kPayrollLinkedStep);
    Show(kFirstLabelId + 3 + row, step == kPayrollLinkedStep);
  }
  for (int id : {kPayrollSetupTab, kPayrollSetupCategories, kNewCategory, kEditCategory, kDeleteCategory}) {
    Show(id, step == kPayrollCategoriesStep);
  }
  for (int id : {kPayrollSetupEmployees, kNewEmployee, kEditEmployee, kDeleteEmployee}) {
    Show(id, step == kPayrollEmployeesStep);
  }
  Show(kPayrollSetupTimesheets, step == kPayrollTimesheetsStep);
  win::SendMessage(Item(kPayrollSetupTimesheets), win::BM_SETCHECK,
                   GetPreferenceFlag(kPrefTimesheets) != 0 ? win::BST_CHECKED : win::BST_UNCHECKED, 0);
  win::EnableWindow(Item(kPayrollSetupNext), step < kPayrollLastStep ? 1 : 0);
  win::EnableWindow(Item(kPayrollSetupBack), step > 0 ? 1 : 0);
}

// Shows what the page record holds: the step, its controls and values.
void ShowPage() {
  if (window == nullptr || page.step < 0) return;
  win::SetFocus(nullptr);
  steps.current = page.step;
  for (int step = 0; step < kPayrollSetupSteps; ++step) {
    steps.visited[step] = page.states[step] != StepState::NotVisited;
  }
  StepList_Enter(steps, window, page.step);
  const std::int16_t description = static_cast<std::int16_t>(
      kFirstDescription + page.step + (page.step > kPayrollYearStep || page.secondHalf ? 1 : 0));
  SetText(kDescriptionId, GetIndString(kPageTexts, description).c_str());
  ShowControls();
  FillValues();
  SetDefaultButton();
  int focus = page.step < kPayrollLastStep ? kPayrollSetupNext : kPayrollSetupClose;
  if (page.step == kPayrollYearStep && win::IsWindowEnabled(Item(kPayrollSetupYear))) focus = kPayrollSetupYear;
  if (page.step == kPayrollInfoStep) focus = kPayrollSetupHours;
  if (page.step == kPayrollLinkedStep) focus = AccountField(0);
  for (int row = 0; row < 6; ++row) {
    if (page.step == kPayrollLinkedStep && kPayrollLinkedRoles[row] == page.missingRole) focus = AccountField(row);
  }
  if (page.step == kPayrollCategoriesStep || page.step == kPayrollEmployeesStep) {
    FillRows();
    focus = page.step == kPayrollEmployeesStep ? kPayrollSetupEmployees : kPayrollSetupCategories;
  }
  page.missingRole = -1;
  win::SetFocus(Item(focus));
  win::SendMessage(Item(focus), win::EM_SETSEL, 0, -1);
}

bool CommitAccount(int row) {
  const std::int32_t role = kPayrollLinkedRoles[row];
  const std::int32_t old = GetCompanyRecordRef(role);
  const std::string typed = ControlText(AccountField(row));
  if (typed == AccountFieldText(old, false)) return true;
  const std::int32_t account = TypedAccount(typed, false);
  if (PayrollSetupPage_SetLinkedAccount(role, account > 0 ? account : 0)) return true;
  FillAccounts();
  return false;
}

void CommitCompanyText(const std::string& text) {
  if (!page.saved) {
    page.working.companyText = text;
  } else if (BeginUpdate()) {
    CompareCompanyText(kCompanyText3, kFieldCompanyText3, text.c_str());
    EndUpdate();
  }
}

// Takes the values typed on the step; false (the field keeping the
// focus) when one is refused.
bool CommitStep() {
  ProgramFailureFlag = 0;
  int refused = 0;
  if (page.step == kPayrollYearStep && win::IsWindowEnabled(Item(kPayrollSetupYear)) &&
      ControlText(kPayrollSetupYear) != YearText() &&
      !PayrollSetupPage_TakeYear(page, std::atoi(ControlText(kPayrollSetupYear).c_str()), TodaysYear())) {
    refused = kPayrollSetupYear;
  }
  if (page.step == kPayrollInfoStep) {
    CommitCompanyText(ControlText(kPayrollSetupCompanyText).substr(0, 19));
    if (!PayrollSetupPage_TakeHours(page, ParseDouble(ControlText(kPayrollSetupHours).c_str(), 2))) {
      refused = kPayrollSetupHours;
    }
  }
  for (int row = 0; page.step == kPayrollLinkedStep && row < 6 && refused == 0; ++row) {
    if (!CommitAccount(row)) refused = AccountField(row);
  }
  if (refused == 0) return true;
  win::SetFocus(Item(refused));
  win::SendMessage(Item(refused), win::EM_SETSEL, 0, -1);
  return false;
}

void Move(void (*move)(PayrollSetupPage&)) {
  if (!CommitStep()) return;
  move(page);
  ProgramFailureFlag = 0;
  ShowPage();
}

void StepClicked(int step) {
  if (step < 0 || step == page.step || !CommitStep()) return;
  PayrollSetupPage_StepChosen(page, step);
  ProgramFailureFlag = 0;
  ShowPage();
}

void TabChosen() {
  const auto row = win::SendMessage(Item(kPayrollSetupTab), win::CB_GETCURSEL, 0, 0);
  if (row < 0 || row >= static_cast<win::LRESULT>(std::size(kTabs))) return;
  tabRow = static_cast<int>(row);
  page.tab = CurrentTab().tab;
  SetText(kNewCategory, GetIndString(kButtonTexts, static_cast<std::int16_t>(tabRow * 3 + 1)).c_str());
  SetText(kEditCategory, GetIndString(kButtonTexts, static_cast<std::int16_t>(tabRow * 3 + 2)).c_str());
  SetText(kDeleteCategory, GetIndString(kButtonTexts, static_cast<std::int16_t>(tabRow * 3 + 3)).c_str());
  FillRows();
}

// The chosen row is deleted as its own window deletes it; a row kept stays
// chosen.
void DeleteChosenRow(int listId) {
  const std::int32_t record = ChosenRow(listId);
  if (record == 0) return;
  const bool employees = listId == kPayrollSetupEmployees;
  if (!employees && CurrentTab().taxes) return;
  const std::int32_t kept = employees ? (PayrollSetupPage_DeleteEmployee(record) ? 0 : record)
                                      : PayrollSetupPage_DeleteCategory(CurrentTab().kind, record);
  ProgramFailureFlag = 0;
  FillRows();
  const auto at = std::find(rows.begin(), rows.end(), kept);
  if (kept != 0 && at != rows.end()) {
    win::SendMessage(Item(listId), win::LB_SETCURSEL, static_cast<win::WPARAM>(at - rows.begin()), 0);
  }
}

void OpenRow(int listId, std::int32_t kind) {
  const std::int32_t record = ChosenRow(listId);
  if (record != 0) OpenKindBesideSetupWindow(window, kind, record);
}

void ToggleTimesheets() {
  SetTimesheetsOption(GetPreferenceFlag(kPrefTimesheets) == 0);
  ProgramFailureFlag = 0;
  win::SendMessage(Item(kPayrollSetupTimesheets), win::BM_SETCHECK,
                   GetPreferenceFlag(kPrefTimesheets) != 0 ? win::BST_CHECKED : win::BST_UNCHECKED, 0);
}

void ControlClicked(int id, int notice) {
  switch (id) {
    case kPayrollSetupLoadTables:
      LoadPayrollTaxTables();
      ProgramFailureFlag = 0;
      FillValues();
      break;
    case kPayrollSetupTab:
      if (notice == win::CBN_SELCHANGE) TabChosen();
      break;
    case kPayrollSetupCategories:
      if (notice == win::LBN_DBLCLK) OpenRow(kPayrollSetupCategories, CurrentTab().kind);
      break;
    case kPayrollSetupEmployees:
      if (notice == win::LBN_DBLCLK) OpenRow(kPayrollSetupEmployees, kCardKind);
      break;
    case kNewCategory:
      if (!CurrentTab().taxes) OpenKindBesideSetupWindow(window, CurrentTab().kind, -1);
      break;
    case kEditCategory: OpenRow(kPayrollSetupCategories, CurrentTab().kind); break;
    case kDeleteCategory: DeleteChosenRow(kPayrollSetupCategories); break;
    case kDeleteEmployee: DeleteChosenRow(kPayrollSetupEmployees); break;
    case kNewEmployee:
      OpenNewEmployeeCard();
      break;
    case kEditEmployee: OpenRow(kPayrollSetupEmployees, kCardKind); break;
    case kPayrollSetupTimesheets: ToggleTimesheets(); break;
    case win::IDOK:
    case kPayrollSetupNext:
      if (page.step < kPayrollLastStep) Move(PayrollSetupPage_Next);
      else ClosePayrollSetupPage();
      break;
    case kPayrollSetupBack: Move(PayrollSetupPage_Back); break;
    case kPayrollSetupClose:
    case win::IDCANCEL: ClosePayrollSetupPage(); break;
    default: break;
  }
}

win::LRESULT PayrollSetupProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  if (MoveFocusOnTab(hwnd, message, wParam)) return 0;
  switch (message) {
    case win::WM_COMMAND: ControlClicked(win::LOWORD(wParam), win::HIWORD(wParam)); return 0;
    case win::WM_PAINT: StepList_Paint(steps, hwnd); return 0;
    case win::WM_LBUTTONDOWN:
      StepClicked(
          StepList_StepAt(steps, static_cast<short>(win::LOWORD(lParam)), static_cast<short>(win::HIWORD(lParam))));
      return 0;
    case win::WM_CLOSE: ClosePayrollSetupPage(); return 0;
    default: return win::DefWindowProc(hwnd, message, wParam, lParam);
  }
}

void AddField(int id, int label, const sys::CString& text, int top, int width) {
  AddSetupControl(window, "static", text.c_str(), 0, kStepContentLeft, top + 3, kLabelWidth, 18, kFirstLabelId + label);
  AddSetupControl(window, "edit", "", win::WS_BORDER | win::WS_TABSTOP | win::ES_AUTOHSCROLL,
                  kStepContentLeft + kLabelWidth + 10, top, width, 22, id);
}

sys::CString FieldLabel(int index) { return GetIndString(kPageTexts, static_cast<std::int16_t>(kFieldLabels + index)); }

void AddLists(int left) {
  win::HWND tabs = AddSetupControl(window, "combobox", "", win::WS_TABSTOP | win::CBS_DROPDOWNLIST | win::WS_VSCROLL,
                                   left, kTopOfFields, 220, 200, kPayrollSetupTab);
  for (std::size_t row = 0; row < std::size(kTabs); ++row) {
    const sys::CString name = GetIndString(kTabNames, static_cast<std::int16_t>(row + 1));
    win::SendMessage(tabs, win::CB_ADDSTRING, 0, reinterpret_cast<win::LPARAM>(name.c_str()));
  }
  win::SendMessage(tabs, win::CB_SETCURSEL, 0, 0);
  const win::DWORD listStyle = win::WS_BORDER | win::WS_TABSTOP | win::WS_VSCROLL | win::LBS_NOTIFY;
  AddSetupControl(window, "listbox", "", listStyle, left, kTopOfFields + 30, 540, 230, kPayrollSetupCategories);
  AddSetupControl(window, "listbox", "", listStyle, left, kTopOfFields, 540, 260, kPayrollSetupEmployees);
  const int buttonTop = kTopOfFields + 270;
  AddSetupControl(window, "button", GetIndString(kButtonTexts, 1).c_str(), win::WS_TABSTOP, left, buttonTop, 120, 26,
                  kNewCategory);
  AddSetupControl(window, "button", GetIndString(kButtonTexts, 2).c_str(), win::WS_TABSTOP, left + 130, buttonTop, 120,
                  26, kEditCategory);
  AddSetupControl(window, "button", GetIndString(kButtonTexts, 3).c_str(), win::WS_TABSTOP, left + 260, buttonTop, 120,
                  26, kDeleteCategory);
  AddSetupControl(window, "button", GetIndString(kPageLabels, 10).c_str(), win::WS_TABSTOP, left, buttonTop, 90, 26,
                  kNewEmployee);
  AddSetupControl(window, "button", GetIndString(kPageLabels, 11).c_str(), win::WS_TABSTOP, left + 100, buttonTop, 90,
                  26, kEditEmployee);
  AddSetupControl(window, "button", GetIndString(kPageLabels, 12).c_str(), win::WS_TABSTOP, left + 200, buttonTop, 90,
                  26, kDeleteEmployee);
}

void BuildWindow() {
  window = CreateSetupWindow(kPayrollSetupKind, kPayrollSetupClass, PayrollSetupProc, 790, 500);
  if (window == nullptr) return;
  const int left = kStepContentLeft;
  AddSetupControl(window, "static", "", win::WS_VISIBLE, left, 16, 560, 70, kDescriptionId);
  AddSetupControl(window, "static", "", 0, left, kTopOfFields, 560, 20, kTablesDateId);
  AddSetupControl(window, "button", FieldLabel(9).c_str(), win::WS_TABSTOP, left,
                  kTopOfFields + 30, 170, 26, kPayrollSetupLoadTables);
  AddField(kPayrollSetupYear, 0, FieldLabel(0), kTopOfFields, 60);
  AddSetupControl(window, "static", "", 0, left, kTopOfFields, 560, 40, kConfirmId);
  AddField(kPayrollSetupHours, 1, FieldLabel(1), kTopOfFields, 80);
  AddField(kPayrollSetupCompanyText, 2, FieldLabel(2), kTopOfFields + 30, 200);
  for (int row = 0; row < 6; ++row) {
    const int top = kTopOfFields + 30 * row;
    AddField(AccountField(row), 3 + row, GetLinkedAccountName(kPayrollLinkedRoles[row]), top, 90);
    AddSetupControl(window, "static", "", 0, left + kLabelWidth + 110, top + 3, 220, 18,
                    AccountField(row) + kAccountNameOffset);
  }
  AddLists(left);
  const std::int16_t timesheets = TimeBillingAvailable ? kTimesheetsItem : kTimesheetsItem + 1;
  AddSetupControl(window, "button", GetIndString(kPageTexts, timesheets).c_str(),
                  win::WS_TABSTOP | win::BS_AUTOCHECKBOX, left, kTopOfFields, 540, 22, kPayrollSetupTimesheets);
  const int buttonTop = 430;
  AddSetupControl(window, "button", GetIndString(kPageLabels, 6).c_str(), win::WS_VISIBLE | win::WS_TABSTOP, 490,
                  buttonTop, 86, 26, kPayrollSetupBack);
  AddSetupControl(window, "button", GetIndString(kPageLabels, 5).c_str(), win::WS_VISIBLE | win::WS_TABSTOP, 586,
                  buttonTop, 86, 26, kPayrollSetupNext);
  AddSetupControl(window, "button", GetIndString(kPageLabels, 7).c_str(), win::WS_VISIBLE | win::WS_TABSTOP, 682,
                  buttonTop, 86, 26, kPayrollSetupClose);
}

}  // namespace

void OpenPayrollSetupPage(std::int32_t) {
  if (window != nullptr) {
    BringSetupWindowToFront(window);
    return;
  }
  if (IsWindowKindRestricted(kPayrollSetupKind, true)) return;
  PayrollSetupPage opening;
  if (!PayrollSetupPage_Begin(opening)) return;
  page = opening;
  BuildWindow();
  if (window == nullptr) return;
  StepList_Reset(steps, kPageTexts, kPayrollSetupSteps);
  steps.firstLabel = kFirstLabel;
  tabRow = 0;
  win::SetActiveWindow(window);
  ShowPage();
  win::BringWindowToTop(window);
}

bool ClosePayrollSetupPage() {
  if (window == nullptr) return true;
  if (!CommitStep() || !PayrollSetupPage_MayClose(page)) {
    ProgramFailureFlag = 0;
    return false;
  }
  win::HWND closing = window;
  window = nullptr;
  page = PayrollSetupPage{};
  rows.clear();
  DestroySetupWindow(closing);
  return true;
}

// Changes made elsewhere: payroll saved by another user meanwhile stops the
// page with its message; otherwise the hours (before the save), the linked
// accounts and the timesheets box show what the company file holds now.
void PayrollSetupPage_Refresh(std::int32_t) {
  if (window == nullptr) return;
  if (!page.saved && PayrollSetUpFlag(kPayrollInUse)) {
    AlertFromStringList(kPageTexts, kSavedElsewhereItem);
    return;
  }
  const double hours = GetDefaultHoursPerWeek();
  if (!page.saved && std::trunc(page.working.hours) != std::trunc(hours)) page.working.hours = std::trunc(hours);
  if (page.step == kPayrollInfoStep) SetText(kPayrollSetupHours, HoursText(page.saved ? hours : page.working.hours));
  if (page.step == kPayrollLinkedStep) FillAccounts();
  win::SendMessage(Item(kPayrollSetupTimesheets), win::BM_SETCHECK,
                   GetPreferenceFlag(kPrefTimesheets) != 0 ? win::BST_CHECKED : win::BST_UNCHECKED, 0);
}

win::HWND PayrollSetupPageHandle() { return window; }

int PayrollSetupStep() { return page.step; }
