// The payroll set-up page; see payroll_setup_page.h.
#include "setup/payroll_setup_page.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "cards/card_window.h"
#include "core/alerts.h"
#include "core/dates.h"
#include "core/drawing_port.h"
#include "core/drawing_primitives.h"
#include "core/failure.h"
#include "core/pictures.h"
#include "core/string_lists.h"
#include "core/string_utils.h"
#include "data/company_record.h"
#include "data/preferences.h"
#include "data/updates.h"
#include "gfx/gdi.h"
#include "objects/display_names.h"
#include "objects/field_arrows.h"
#include "objects/linked_accounts.h"
#include "objects/list_window_controller.h"
#include "objects/lookup_fields.h"
#include "objects/lookup_list_window.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "objects/shared_operations.h"
#include "objects/payroll_taxes.h"
#include "objects/window_kinds.h"
#include "payroll/payroll_category_tabs.h"
#include "payroll/payroll_information.h"
#include "payroll/payroll_tax_fields.h"
#include "payroll/payroll_tax_records.h"
#include "payroll/payroll_readiness.h"
#include "payroll/tax_table_loading.h"
#include "setup/layout_pages.h"
#include "setup/payroll_setup_steps.h"
#include "setup/positions_view.h"
#include "setup/timesheet_option.h"
#include "setup/typed_accounts.h"
#include "win/focus.h"
#include "win/input.h"
#include "win/painting.h"
#include "win/sysmetrics.h"
#include "windows/event_queues.h"
#include "windows/field_key_filters.h"
#include "windows/field_state.h"
#include "windows/field_validation.h"
#include "windows/focus_navigation.h"
#include "windows/grid_cells.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_closing.h"
#include "windows/window_decorations.h"
#include "windows/window_opening.h"
#include "windows/window_table.h"

namespace {

constexpr std::int16_t kPageTexts = 1840;
constexpr std::int16_t kFirstLabel = 10;
constexpr std::int16_t kFirstDescription = 40;
constexpr std::int16_t kTablesDateItem = 27;
constexpr std::int16_t kConfirmYearItem = 35;
constexpr std::int16_t kFieldLabels = 60;  // year, hours, company text
constexpr std::int16_t kTabNames = 1841;
constexpr std::int16_t kButtonTexts = 1842;
constexpr std::int16_t kSavedElsewhereItem = 91;
constexpr std::int16_t kTimesheetsItem = 96;  // 97 without time billing
constexpr std::int16_t kTimesheetUseLabel = 98, kWeekStartLabel = 99;
constexpr std::int16_t kTimesheetUses = 2183, kWeekdays = 2184, kWeekdayCount = 7;
constexpr std::int16_t kPrefPayrollOnlyTimesheets = 1012;
constexpr int kFirstWeekdayOffset = 422;
constexpr std::int32_t kFieldFirstWeekday = 1013;
// The windows that show timesheets by week: the timesheet and the pay run.
constexpr std::int32_t kTimesheetKinds[] = {221, 208};
constexpr std::int16_t kCheckKindQueue = 7;
constexpr std::int16_t kPrefByName = 903;
constexpr std::int16_t kEmployeeList = 19;
constexpr std::int16_t kCompanyText3 = 3;
constexpr std::int16_t kImportMenu = 224, kImportEmployees = 3;
// The web links menu's item of the page about newer tax tables.
constexpr std::int16_t kWebLinksMenu = 257, kTaxTablesLink = 2;
constexpr std::int32_t kFieldCompanyText3 = 720;
constexpr std::int32_t kCardKind = 40;
constexpr std::int32_t kPayrollInUse = 792;
constexpr std::int32_t kAccountLookup = 6;
constexpr std::int32_t kBackgroundPicture = 398, kPanelGap = 8;
constexpr std::int32_t kFirstEmployeeCell = 4001, kFirstCategoryCell = 8002;
// Fields drawn by the window.
constexpr std::int32_t kStepText = 201, kTablesDate = 25, kConfirmYear = 27;
constexpr std::int32_t kYearLabel = 300, kHoursLabel = 301, kCompanyTextLabel = 302;
constexpr std::int32_t kTimesheetUseLabelField = 303, kWeekStartLabelField = 304;
// Step 3's payroll taxes: the federal unemployment rate, the state of the
// company's unemployment tax (its code typed, its list arrow and name),
// the state's two texts and its rate; their labels from 305.
constexpr std::int32_t kFederalRate = 72, kState = 74, kStateArrow = 75, kStateName = 76;
constexpr std::int32_t kStateText1 = 77, kStateText2 = 78, kStateRate = 79;
constexpr std::int32_t kFirstTaxLabel = 305;
constexpr std::int32_t kTaxFields[] = {kFederalRate, kState, kStateText1, kStateText2, kStateRate};
constexpr std::int32_t kRowStride = 7;
// Offsets in a linked account row from its label (28 + 7k).
constexpr std::int32_t kNumberOffset = 1, kNumberArrowOffset = 2, kNameOffset = 3;
constexpr std::int32_t kByNameOffset = 5, kByNameArrowOffset = 6;
constexpr std::size_t kYearLength = 4, kHoursLength = 8, kCompanyTextLength = 19, kAccountLength = 30;
constexpr std::size_t kRateLength = 10, kStateCodeLength = 2, kStateTextLength = 19;
constexpr int kRateDecimals = 5;

// The category tabs in the order of their pop-up (list 1841).
struct CategoryTab {
  int tab;
  std::int16_t list;
  std::int32_t kind;
};
constexpr CategoryTab kTabs[] = {{kWagesTab, 52, 104},    {kAccrualsTab, 88, 127}, {kDeductionsTab, 54, 106},
                                 {kExpensesTab, 55, 108}, {kTaxesTab, 57, 116},    {kContributionsTab, 137, 195}};

PayrollSetupPage page;
int tabRow = 0;

const CategoryTab& CurrentTab() { return kTabs[tabRow]; }
bool TaxesTab() { return CurrentTab().tab == kTaxesTab; }
bool ByName() { return GetPreferenceFlag(kPrefByName) != 0; }
std::int32_t OwnWindow() { return FindWindowSlot(kPayrollSetupKind); }

std::int32_t RowLabel(int row) { return 28 + kRowStride * row; }
std::int32_t AccountField(int row) { return RowLabel(row) + (ByName() ? kByNameOffset : kNumberOffset); }
// The linked account row of a field of step 4; -1 for another field.
int RowOfField(std::int32_t field) {
  if (field < RowLabel(0) || field >= RowLabel(6)) return -1;
  return (field - RowLabel(0)) / kRowStride;
}

std::int32_t HotArea(int step) { return PayrollSetupStepLabel(step) + 2; }

int StepOfField(std::int32_t field) {
  for (int step = 0; step < kPayrollSetupSteps; ++step) {
    const std::int32_t label = PayrollSetupStepLabel(step);
    if (field >= label && field <= label + 2) return step;
  }
  return -1;
}

std::int32_t TodaysYear() {
  DateRec today{};
  DayNumberToDateRec(TodayDayNumber, &today);
  return today.year;
}

std::string HoursText(double hours) {
  char text[32] = {};
  std::snprintf(text, sizeof text, "%.2f", hours);
  std::string shown = text;
  shown.erase(shown.find_last_not_of('0') + 1);
  if (!shown.empty() && shown.back() == '.') shown.pop_back();
  return shown;
}

// A rate with up to five decimals, trailing zeros cut, and its sign.
std::string RateText(double rate) {
  char text[32] = {};
  std::snprintf(text, sizeof text, "%.*f", kRateDecimals, rate);
  std::string shown = text;
  shown.erase(shown.find_last_not_of('0') + 1);
  if (!shown.empty() && shown.back() == '.') shown.pop_back();
  return shown + "%";
}

double TypedRate(std::string typed) {
  std::erase(typed, '%');
  return ParseDouble(typed.c_str(), kRateDecimals);
}

bool IsTaxField(std::int32_t field) { return std::find(std::begin(kTaxFields), std::end(kTaxFields), field) != std::end(kTaxFields); }

// The payroll information the page shows: its working copy until payroll is
// saved, the company file's afterwards.
PayrollInformation ShownInformation() { return page.saved ? LoadPayrollInformation() : page.working; }

std::string YearText() { return std::to_string(page.saved ? GetCurrentPayrollYear() : page.working.year); }

std::string RowName(std::int32_t record) {
  if (page.step == kPayrollEmployeesStep) return Card_GetDisplayName(record).c_str();
  return PayrollTabEntryName(CurrentTab().tab, record).c_str();
}

class PayrollSetupWindow;
PayrollSetupWindow* Controller();

// The employees of step 6 or the categories of step 5's tab; the record
// lists hold their ids. Column 0 of a row is its zoom arrow.
class StepRowsView : public ZoomRowsView {
 public:
  StepRowsView(int step, std::int32_t control, std::int32_t firstCell, std::int16_t list)
      : ZoomRowsView(control, firstCell, list), step_(step) {}
  // The chosen row shows by its name.
  std::int32_t MarkColumn() override { return 1; }
  std::int32_t OpenSelected() override;
  void DrawRows(std::int32_t first, std::int32_t last) override {
    // The two lists share their place: only the shown step's draws.
    if (page.step != step_) return;
    Paint([this](gdi::HDC dc, std::int32_t v, std::size_t row) {
      const std::int32_t id = static_cast<std::int32_t>(row) + 1;
      const win::RECT arrow = GetFieldRectById(CellOf(v, 0), CurrentWindow);
      DrawZoomArrow(dc, (arrow.left + arrow.right) / 2 - 2, (arrow.top + arrow.bottom) / 2);
      gdi::SetTextColor(dc, 0x000000);
      const win::RECT name = GetFieldRectById(CellOf(v, 1), CurrentWindow);
      DrawCellText(dc, name, RowName(id).c_str(), 0, gdi::DT_LEFT, false);
      if (step_ == kPayrollCategoriesStep && Columns() > 2) {
        const win::RECT kind = GetFieldRectById(CellOf(v, 2), CurrentWindow);
        DrawCellText(dc, kind, PayrollTabKindText(CurrentTab().tab, id).c_str(), 0, gdi::DT_LEFT, false);
      }
    });
    ListView::DrawRows(first, last);
  }
  // The categories' list follows the tab chosen; nothing stays selected.
  void UseList(std::int16_t list) {
    listNumber_ = list;
    selectedRecord_ = 0;
    currentRow_ = -1;
  }

 private:
  int step_;
};

class PayrollSetupWindow : public LayoutAssistant {
 public:
  PayrollSetupWindow() : LayoutAssistant(kPayrollSetupKind) {
    AddListView(new StepRowsView(kPayrollEmployeesStep, kPayrollSetupEmployees, kFirstEmployeeCell, kEmployeeList));
    AddListView(new StepRowsView(kPayrollCategoriesStep, kPayrollSetupCategories, kFirstCategoryCell, kTabs[0].list));
  }
  std::int32_t OnOpen() override;
  std::int32_t OnClose() override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnFieldHit(std::int32_t fieldIndex) override;
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnFieldEditEnd(std::int32_t failed) override;
  std::int32_t AcceptHandedRecord(sys::CString& text, std::int32_t value, std::int32_t queryOnly) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  std::int32_t OnRefresh() override;
  std::int32_t OnFocusMoved(std::int32_t fieldId) override;
  void HotFieldStyle(std::int32_t fieldId, std::int32_t* fieldIdOut, sys::CString* text, gdi::COLORREF* colour,
                     gdi::COLORREF* hoverColour) override;
  // Coming to the front after a category or card window changed a row, the
  // page shows its list afresh.
  std::int32_t WantsActivateNotice() override { return 1; }
  void OnActivateNotice() override { ReloadShownList(); }
  sys::CString FieldText(std::int32_t fieldId) override;

  void TypeText(std::int32_t field, const char* text);
  std::string Typed(std::int32_t field) const;
  std::int32_t Selection();
  void OpenSelected();

 protected:
  std::size_t TypedLength(std::int32_t field) const override;
  std::string TypedText(std::int32_t field) const override { return Typed(field); }
  void SetTypedText(std::int32_t field, const char* text) override { TypeText(field, text); }

 private:
  std::vector<PageItem> PageItems() const;
  void LoadTypedTexts();
  void ShowStep();
  void FocusStep();
  void Move(void (*move)(PayrollSetupPage&));
  void ClickStep(int step);
  bool StoreTyped(std::int32_t field);
  bool StoreAccount(int row);
  bool StoreTaxField(std::int32_t field, const std::string& typed);
  void ChooseTab();
  void SetTabButtons();
  void ToggleTimesheets();
  void ChooseTimesheetUse();
  void ChooseWeekStart();
  void FollowTimesheetChange();
  void LoadTables();
  void ReloadShownList();
  void RunListButton(int id);
  void PaintSteps();
  StepRowsView* ShownList();
  StepRowsView* CategoriesView() { return static_cast<StepRowsView*>(ListViewAt(1)); }

  TypedTexts typed_;
  LayoutPages pages_;
};

PayrollSetupWindow* Controller() { return static_cast<PayrollSetupWindow*>(GetKindController(kPayrollSetupKind)); }

std::int32_t StepRowsView::OpenSelected() {
  if (PayrollSetupWindow* window = Controller()) window->OpenSelected();
  return 1;
}

std::vector<PageItem> PayrollSetupWindow::PageItems() const {
  using K = PageItemKind;
  const bool entry = !page.secondHalf;
  std::vector<PageItem> items{
      {kStepText, kOnEveryPage, K::kField},
      {kTablesDate, kPayrollTablesStep, K::kField},
      {kYearLabel, entry ? kPayrollYearStep : kNeverShown, K::kField},
      {kPayrollSetupYear, entry ? kPayrollYearStep : kNeverShown, K::kField},
      {kConfirmYear, entry ? kNeverShown : kPayrollYearStep, K::kField},
      {kHoursLabel, kPayrollInfoStep, K::kField},
      {kPayrollSetupHours, kPayrollInfoStep, K::kField},
      {kCompanyTextLabel, kPayrollInfoStep, K::kField},
      {kPayrollSetupCompanyText, kPayrollInfoStep, K::kField},
      {kStateArrow, kPayrollInfoStep, K::kField},
      {kStateName, kPayrollInfoStep, K::kField},
      {kPayrollSetupTab, kPayrollCategoriesStep, K::kPopup},
      {kPayrollSetupCategories, kPayrollCategoriesStep, K::kList},
      {kPayrollSetupEmployees, kPayrollEmployeesStep, K::kList},
      {kPayrollSetupWebLink, kPayrollTablesStep, K::kControl},
      {kPayrollSetupLoadTables, kPayrollTablesStep, K::kControl},
      {kPayrollSetupTimesheets, kPayrollTimesheetsStep, K::kControl},
      {kTimesheetUseLabelField, kPayrollTimesheetsStep, K::kField},
      {kPayrollSetupTimesheetUse, kPayrollTimesheetsStep, K::kPopup},
      {kWeekStartLabelField, kPayrollTimesheetsStep, K::kField},
      {kPayrollSetupWeekStart, kPayrollTimesheetsStep, K::kPopup},
  };
  for (std::int32_t field : kTaxFields) items.push_back({field, kPayrollInfoStep, K::kField});
  for (std::int32_t k = 0; k < 5; ++k) items.push_back({kFirstTaxLabel + k, kPayrollInfoStep, K::kField});
  const int byNumber = ByName() ? kNeverShown : kPayrollLinkedStep;
  const int byName = ByName() ? kPayrollLinkedStep : kNeverShown;
  for (int row = 0; row < 6; ++row) {
    items.push_back({RowLabel(row), kPayrollLinkedStep, K::kField});
    for (std::int32_t offset : {kNumberOffset, kNumberArrowOffset, kNameOffset}) {
      items.push_back({RowLabel(row) + offset, byNumber, K::kField});
    }
    for (std::int32_t offset : {kByNameOffset, kByNameArrowOffset}) {
      items.push_back({RowLabel(row) + offset, byName, K::kField});
    }
  }
  for (int id = kPayrollSetupNewEmployee; id <= kPayrollSetupImport; ++id) {
    items.push_back({id, kPayrollEmployeesStep, K::kControl});
  }
  for (int id = kPayrollSetupNewCategory; id <= kPayrollSetupDeleteCategory; ++id) {
    items.push_back({id, kPayrollCategoriesStep, K::kControl});
  }
  return items;
}

std::size_t PayrollSetupWindow::TypedLength(std::int32_t field) const {
  if (field == kPayrollSetupYear) return page.saved ? 0 : kYearLength;
  if (field == kFederalRate) return kRateLength;
  if (field == kState) return kStateCodeLength;
  // A state's texts and rate are typed once a state is chosen.
  const bool stateChosen = ShownInformation().state != 0;
  if (field == kStateText1 || field == kStateText2) return stateChosen ? kStateTextLength : 0;
  if (field == kStateRate) return stateChosen ? kRateLength : 0;
  if (field == kPayrollSetupHours) return kHoursLength;
  if (field == kPayrollSetupCompanyText) return kCompanyTextLength;
  const int row = RowOfField(field);
  return row >= 0 && field == AccountField(row) ? kAccountLength : 0;
}

std::string PayrollSetupWindow::Typed(std::int32_t field) const { return typed_.Get(field); }

void PayrollSetupWindow::TypeText(std::int32_t field, const char* text) {
  typed_.Type(ControllerWindowIndex(), field, text, TypedLength(field));
}

// The edit fields show what the page or the company file holds.
void PayrollSetupWindow::LoadTypedTexts() {
  typed_[kPayrollSetupYear] = YearText();
  typed_[kPayrollSetupHours] = HoursText(page.saved ? GetDefaultHoursPerWeek() : page.working.hours);
  typed_[kPayrollSetupCompanyText] = page.saved ? GetCompanyText(kCompanyText3).c_str() : page.working.companyText;
  const PayrollInformation info = ShownInformation();
  typed_[kFederalRate] = RateText(info.federalRate);
  typed_[kState] = info.state != 0 ? PayrollTax_GetName(info.state).c_str() : "";
  typed_[kStateText1] = info.stateText1;
  typed_[kStateText2] = info.stateText2;
  typed_[kStateRate] = info.state != 0 ? RateText(info.stateRate) : "";
  for (int row = 0; row < 6; ++row) {
    typed_[AccountField(row)] = AccountFieldText(GetCompanyRecordRef(kPayrollLinkedRoles[row]), ByName());
  }
}

std::int32_t PayrollSetupWindow::OnOpen() {
  SetRecordListKeep(kEmployeeList, true);
  if (WindowController::OnOpen() == 0 || ControllerWindowIndex() == -1) return 0;
  const std::int32_t own = ControllerWindowIndex();
  CurrentWindow = own;
  SetListActive(kPayrollSetupEmployees, true);
  SetListActive(kPayrollSetupCategories, true);
  SetHoverMode(kHoverTracks | kHoverDraws);
  for (int step = 0; step < kPayrollSetupSteps; ++step) AddHotField(HotArea(step));
  // Each step's area spans its bullet and its label as the label's text is
  // long.
  SelectWindowPort(own);
  DrawTitledFieldBox(kPageTexts, kFirstLabel);
  tabRow = 0;
  SetTabButtons();
  LoadTypedTexts();
  ProgramFailureFlag = 0;
  ShowStep();
  return 1;
}

std::int32_t PayrollSetupWindow::OnClose() {
  CurrentWindow = ControllerWindowIndex();
  if (CommitCurrentField(1) == 0 || !PayrollSetupPage_MayClose(page)) {
    // A missing linked account brings its step back with its field.
    if (page.step == kPayrollLinkedStep && page.missingRole >= 0) ShowStep();
    ProgramFailureFlag = 1;
    return 0;
  }
  page = PayrollSetupPage{};
  SetRecordListKeep(kEmployeeList, false);
  return 1;
}

StepRowsView* PayrollSetupWindow::ShownList() {
  if (page.step == kPayrollEmployeesStep) return static_cast<StepRowsView*>(ListViewAt(0));
  if (page.step == kPayrollCategoriesStep) return CategoriesView();
  return nullptr;
}

// Shows what the page record holds: the step's items, its list and values,
// its status-text base, and the focus where the step starts.
void PayrollSetupWindow::ShowStep() {
  const std::int32_t own = ControllerWindowIndex();
  CurrentWindow = own;
  CommitCurrentField(0);
  ProgramFailureFlag = 0;
  AppWindows[own].helpSubContext = PayrollSetupPage_StatusBase(page);
  LoadTypedTexts();
  pages_.Show(own, PageItems(), page.step);
  if (win::HWND next = FindChildWindowById(kPayrollSetupNext, own)) {
    win::EnableWindow(next, page.step < kPayrollLastStep ? 1 : 0);
  }
  if (win::HWND back = FindChildWindowById(kPayrollSetupBack, own)) win::EnableWindow(back, page.step > 0 ? 1 : 0);
  if (page.step == kPayrollTimesheetsStep) {
    if (win::HWND box = FindChildWindowById(kPayrollSetupTimesheets, own)) {
      const std::int16_t item = TimeBillingAvailable ? kTimesheetsItem : kTimesheetsItem + 1;
      win::SetWindowText(box, GetIndString(kPageTexts, item).c_str());
    }
    CheckLayoutBox(own, kPayrollSetupTimesheets, GetPreferenceFlag(kPrefTimesheets) != 0);
    // What timesheets are used for is chosen only where time billing is.
    SetFieldEnabledById(kPayrollSetupTimesheetUse + 1, TimeBillingAvailable ? 1 : 0, 1, own);
  }
  ReloadShownList();
  InvalidateWindowClient(own);
  FocusStep();
}

void PayrollSetupWindow::FocusStep() {
  const std::int32_t own = ControllerWindowIndex();
  std::int32_t field = 0;
  if (page.step == kPayrollYearStep && !page.secondHalf && !page.saved) field = kPayrollSetupYear;
  if (page.step == kPayrollInfoStep) field = kPayrollSetupHours;
  for (int row = 0; page.step == kPayrollLinkedStep && row < 6; ++row) {
    if (field == 0 || kPayrollLinkedRoles[row] == page.missingRole) field = AccountField(row);
  }
  page.missingRole = -1;
  if (field != 0) {
    BeginEditField(field);
    return;
  }
  const int button = page.step < kPayrollLastStep ? kPayrollSetupNext : kPayrollSetupClose;
  if (win::HWND control = FindChildWindowById(button, own)) FocusChildWindow(control, 1, own);
}

// The shown step's employees or categories read afresh, the first selected
// when none is, and the buttons that need a selection enabled with it.
void PayrollSetupWindow::ReloadShownList() {
  StepRowsView* list = ShownList();
  if (list != nullptr) {
    CurrentWindow = ControllerWindowIndex();
    const std::int16_t n = page.step == kPayrollEmployeesStep ? kEmployeeList : CurrentTab().list;
    FreeRecordList(n);
    BuildLists(1);
    RefreshList(1);
    RefreshListScrollBars();
    if (list->SelectedRecord() == 0 && RecordListCount(n) > 0) list->SelectRow(0, false);
  }
  RunListButton(0);
}

void PayrollSetupWindow::Move(void (*move)(PayrollSetupPage&)) {
  if (CommitCurrentField(1) == 0) return;
  move(page);
  ProgramFailureFlag = 0;
  ShowStep();
}

void PayrollSetupWindow::ClickStep(int step) {
  if (step < 0 || step == page.step || CommitCurrentField(1) == 0) return;
  PayrollSetupPage_StepChosen(page, step);
  ProgramFailureFlag = 0;
  ShowStep();
}

bool PayrollSetupWindow::StoreAccount(int row) {
  const std::int32_t role = kPayrollLinkedRoles[row];
  const std::string typed = Typed(AccountField(row));
  const std::int32_t handed = TakeHandedLookupRecord();
  if (typed == AccountFieldText(GetCompanyRecordRef(role), ByName())) return true;
  const std::int32_t account =
      handed != 0 && AccountFieldText(handed, ByName()) == typed ? handed : TypedAccount(typed, ByName());
  if (account < 0) {
    // Text that names no account opens the accounts list on it.
    ShowLookupListInstead();
    return false;
  }
  if (PayrollSetupPage_SetLinkedAccount(role, account)) return true;
  typed_[AccountField(row)] = AccountFieldText(GetCompanyRecordRef(role), ByName());
  return false;
}

// Stores what was typed into an edit field; a refused text stays in edit.
bool PayrollSetupWindow::StoreTyped(std::int32_t field) {
  const std::string typed = Typed(field);
  switch (field) {
    case kPayrollSetupYear:
      return typed == YearText() || PayrollSetupPage_TakeYear(page, std::atoi(typed.c_str()), TodaysYear());
    case kPayrollSetupHours: return PayrollSetupPage_TakeHours(page, ParseDouble(typed.c_str(), 2));
    case kPayrollSetupCompanyText:
      if (!page.saved) {
        page.working.companyText = typed;
      } else if (typed != GetCompanyText(kCompanyText3).c_str() && BeginUpdate()) {
        CompareCompanyText(kCompanyText3, kFieldCompanyText3, typed.c_str());
        EndUpdate();
      }
      return true;
    default: break;
  }
  if (IsTaxField(field)) return StoreTaxField(field, typed);
  const int row = RowOfField(field);
  return row < 0 || StoreAccount(row);
}

// A payroll tax value typed on step 3 goes into the working copy, or, once
// payroll is saved, into the company file at once (rates under exclusive
// access); a new state brings its own texts and rate.
bool PayrollSetupWindow::StoreTaxField(std::int32_t field, const std::string& typed) {
  const PayrollInformation opened = ShownInformation();
  PayrollInformation edited = opened;
  switch (field) {
    case kFederalRate:
    case kStateRate: {
      const double rate = TypedRate(typed);
      double& kept = field == kFederalRate ? edited.federalRate : edited.stateRate;
      if (rate == kept) return true;
      if (!TakeRate(rate)) return false;
      kept = rate;
      break;
    }
    case kState: {
      EditString = typed.c_str();
      EditStateField(false, &edited.state);
      if (ProgramFailureFlag != 0) return false;
      if (edited.state != opened.state) LoadStateDetails(edited.state, &edited);
      break;
    }
    case kStateText1: edited.stateText1 = typed; break;
    default: edited.stateText2 = typed; break;
  }
  if (!page.saved) {
    page.working = edited;
    return true;
  }
  const bool exclusive = field == kFederalRate || field == kStateRate;
  if (exclusive && BeginExclusiveAccess() == 0) return false;
  const bool stored = StorePayrollInformation(edited, opened);
  if (exclusive) EndExclusiveAccess();
  return stored;
}

// An account field opens the accounts list on the Display List command
// and its arrow.
std::int32_t PayrollSetupWindow::OnFieldEditBegin(sys::CString& text) {
  const std::int32_t r = LayoutAssistant::OnFieldEditBegin(text);
  AppWindowSlot* slot = CurrentSlot();
  if (r == 0 || slot == nullptr) return r;
  if (RowOfField(slot->editFieldId) >= 0) {
    slot->editKind = kLookupEditKind;
    slot->lookupListKind = kAccountLookup;
  }
  if (slot->editFieldId == kState) {
    std::int32_t state = ShownInformation().state;
    EditStateField(true, &state);
    EditString = Typed(kState).c_str();
  }
  if (slot->editFieldId == kFederalRate || slot->editFieldId == kStateRate) {
    AllowPercentKeys(static_cast<std::int32_t>(kRateLength), kRateDecimals, false);
  }
  return r;
}

std::int32_t PayrollSetupWindow::OnFieldEditEnd(std::int32_t failed) {
  const AppWindowSlot* slot = CurrentSlot();
  const std::int32_t field = slot != nullptr ? slot->editFieldId : 0;
  if (LayoutAssistant::OnFieldEditEnd(failed) == 0) return 0;
  if (TypedLength(field) == 0) return 1;
  if (StoreTyped(field)) {
    LoadTypedTexts();
    InvalidateWindowClient(ControllerWindowIndex());
    return 1;
  }
  ShowTypedText(ControllerWindowIndex(), field, Typed(field).c_str());
  ProgramFailureFlag = 1;
  return 0;
}

// An account chosen in the accounts list goes into the account field in
// edit, which stores it as a typed one would be.
std::int32_t PayrollSetupWindow::AcceptHandedRecord(sys::CString& text, std::int32_t value, std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 0;
  const std::int32_t field = slot->editFieldId;
  if (value == 0 || RowOfField(field) < 0 || TypedLength(field) == 0) {
    ProgramFailureFlag = 1;
    return 1;
  }
  TakeLookupChoice(&text, value);
  text = AccountFieldText(value, ByName()).c_str();
  const std::int32_t taken = WindowController::AcceptHandedRecord(text, value, queryOnly);
  if (ProgramFailureFlag != 0) ShowTypedText(ControllerWindowIndex(), field, Typed(field).c_str());
  return taken;
}

void PayrollSetupWindow::SetTabButtons() {
  const std::int32_t own = ControllerWindowIndex();
  for (int k = 0; k < 3; ++k) {
    if (win::HWND button = FindChildWindowById(kPayrollSetupNewCategory + k, own)) {
      win::SetWindowText(button, GetIndString(kButtonTexts, static_cast<std::int16_t>(tabRow * 3 + k + 1)).c_str());
    }
  }
}

// A tab chosen from the pop-up lists its categories, the first selected.
void PayrollSetupWindow::ChooseTab() {
  if (CommitCurrentField(1) == 0) return;
  std::vector<std::string> names;
  for (std::size_t k = 0; k < std::size(kTabs); ++k) {
    names.push_back(GetIndString(kTabNames, static_cast<std::int16_t>(k + 1)).c_str());
  }
  const int chosen = ChooseFromPopup(ControllerWindowIndex(), kPayrollSetupTab, names, tabRow);
  ProgramFailureFlag = 0;
  if (chosen == tabRow) return;
  tabRow = chosen;
  page.tab = CurrentTab().tab;
  AppWindows[ControllerWindowIndex()].helpSubContext = PayrollSetupPage_StatusBase(page);
  CategoriesView()->UseList(CurrentTab().list);
  SetTabButtons();
  ReloadShownList();
  InvalidateWindowClient(ControllerWindowIndex());
}

// The box's mark changes at once; a refused change puts it back.
void PayrollSetupWindow::ToggleTimesheets() {
  const std::int32_t own = ControllerWindowIndex();
  const bool on = GetPreferenceFlag(kPrefTimesheets) == 0;
  CheckLayoutBox(own, kPayrollSetupTimesheets, on);
  SetTimesheetsOption(on);
  ProgramFailureFlag = 0;
  CheckLayoutBox(own, kPayrollSetupTimesheets, GetPreferenceFlag(kPrefTimesheets) != 0);
}

void PayrollSetupWindow::LoadTables() {
  LoadPayrollTaxTables();
  ProgramFailureFlag = 0;
  InvalidateFieldInWindow(kTablesDate, ControllerWindowIndex());
}

// After a timesheet setting changed: with timesheets in use the windows
// that show them by week check themselves, else timesheets are switched on.
void PayrollSetupWindow::FollowTimesheetChange() {
  if (GetPreferenceFlag(kPrefTimesheets) != 0) {
    for (std::int32_t kind : kTimesheetKinds) PostAppEvent(kCheckKindQueue, kind);
  } else {
    SetTimesheetsOption(true);
  }
  ProgramFailureFlag = 0;
  CheckLayoutBox(ControllerWindowIndex(), kPayrollSetupTimesheets, GetPreferenceFlag(kPrefTimesheets) != 0);
  InvalidateWindowClient(ControllerWindowIndex());
}

// Timesheets used for payroll only take the payroll links off the slips
// first (in their own updates, after their question); a refusal there
// keeps the setting.
void PayrollSetupWindow::ChooseTimesheetUse() {
  if (CommitCurrentField(1) == 0) return;
  const int current = GetPreferenceFlag(kPrefPayrollOnlyTimesheets) != 0 ? 1 : 0;
  const int chosen = ChooseFromPopup(ControllerWindowIndex(), kPayrollSetupTimesheetUse, StringListItems(kTimesheetUses, 2), current);
  ProgramFailureFlag = 0;
  if (chosen == current) return;
  if (chosen == 1 && GetPreferenceFlag(kPrefTimesheets) != 0 && !ClearTimesheetLinks()) {
    ProgramFailureFlag = 0;
    return;
  }
  if (!BeginUpdate()) return;
  SetPreferenceFlag(kPrefPayrollOnlyTimesheets, chosen);
  EndUpdate();
  FollowTimesheetChange();
}

void PayrollSetupWindow::ChooseWeekStart() {
  if (CommitCurrentField(1) == 0) return;
  const int current = GetFirstWeekday();
  const int chosen = ChooseFromPopup(ControllerWindowIndex(), kPayrollSetupWeekStart, StringListItems(kWeekdays, kWeekdayCount), current);
  ProgramFailureFlag = 0;
  if (chosen == current || !BeginUpdate()) return;
  SetCompanyShort(kFirstWeekdayOffset, kFieldFirstWeekday, static_cast<std::int16_t>(chosen));
  EndUpdate();
  FollowTimesheetChange();
}

std::int32_t PayrollSetupWindow::Selection() {
  StepRowsView* list = ShownList();
  return list != nullptr ? list->SelectedRecord() : 0;
}

void PayrollSetupWindow::OpenSelected() {
  const std::int32_t selected = Selection();
  if (selected == 0) return;
  const std::int32_t kind = page.step == kPayrollEmployeesStep ? kCardKind : CurrentTab().kind;
  PostAppEvent(kOpenKindForValueQueue, kind, selected);
}

// The buttons of the lists; 0 only sets which of them may be used.
void PayrollSetupWindow::RunListButton(int id) {
  const std::int32_t selected = Selection();
  switch (id) {
    case kPayrollSetupNewEmployee: OpenNewEmployeeCard(); break;
    case kPayrollSetupEditEmployee:
    case kPayrollSetupEditCategory: OpenSelected(); break;
    case kPayrollSetupDeleteEmployee:
      if (selected != 0 && PayrollSetupPage_DeleteEmployee(selected)) ReloadShownList();
      break;
    case kPayrollSetupImport: PostAppEvent(kMenuCommandQueue, kImportMenu, kImportEmployees); break;
    case kPayrollSetupNewCategory:
      if (!TaxesTab()) PostAppEvent(kOpenKindForValueQueue, CurrentTab().kind, PayrollTabNewParameter(CurrentTab().tab));
      break;
    case kPayrollSetupDeleteCategory:
      if (selected != 0 && !TaxesTab() && PayrollSetupPage_DeleteCategory(CurrentTab().kind, selected) == 0) {
        CategoriesView()->UseList(CurrentTab().list);
        ReloadShownList();
      }
      break;
    default: break;
  }
  ProgramFailureFlag = 0;
  const std::int32_t own = ControllerWindowIndex();
  const bool chosen = Selection() != 0;
  const std::pair<int, bool> states[] = {{kPayrollSetupEditEmployee, chosen},
                                         {kPayrollSetupDeleteEmployee, chosen},
                                         {kPayrollSetupEditCategory, chosen},
                                         {kPayrollSetupDeleteCategory, chosen && !TaxesTab()},
                                         {kPayrollSetupNewCategory, !TaxesTab()}};
  for (const auto& [button, enabled] : states) {
    if (win::HWND control = FindChildWindowById(button, own)) win::EnableWindow(control, enabled ? 1 : 0);
  }
}

std::int32_t PayrollSetupWindow::OnItemHit(win::HWND control) {
  const std::int32_t id = GetControlId(control);
  switch (id) {
    case kPayrollSetupNext: Move(PayrollSetupPage_Next); return 1;
    case kPayrollSetupBack: Move(PayrollSetupPage_Back); return 1;
    case kPayrollSetupClose: PostClose(); return 1;
    case kPayrollSetupWebLink: PostAppEvent(kMenuCommandQueue, kWebLinksMenu, kTaxTablesLink); return 1;
    case kPayrollSetupLoadTables: LoadTables(); return 1;
    case kPayrollSetupTimesheets: ToggleTimesheets(); return 1;
    case kPayrollSetupNewEmployee:
    case kPayrollSetupEditEmployee:
    case kPayrollSetupDeleteEmployee:
    case kPayrollSetupImport:
    case kPayrollSetupNewCategory:
    case kPayrollSetupEditCategory:
    case kPayrollSetupDeleteCategory:
      if (CommitCurrentField(1) != 0) RunListButton(id);
      return 1;
    default: return LayoutAssistant::OnItemHit(control);
  }
}

std::int32_t PayrollSetupWindow::OnFieldHit(std::int32_t fieldIndex) {
  const std::int32_t own = ControllerWindowIndex();
  const std::int32_t id = GetFieldIdAt(fieldIndex, own);
  const int step = StepOfField(id);
  if (step >= 0) {
    ClickStep(step);
    return 1;
  }
  if (id >= kPayrollSetupTab && id <= kPayrollSetupTab + 2) {
    ChooseTab();
    return 1;
  }
  if (id >= kPayrollSetupTimesheetUse && id <= kPayrollSetupTimesheetUse + 2) {
    ChooseTimesheetUse();
    return 1;
  }
  if (id >= kPayrollSetupWeekStart && id <= kPayrollSetupWeekStart + 2) {
    ChooseWeekStart();
    return 1;
  }
  const int row = RowOfField(id);
  if (row >= 0 && id - RowLabel(row) == (ByName() ? kByNameArrowOffset : kNumberArrowOffset)) {
    if (IsFieldUsable(fieldIndex, own)) ClickFieldArrow(FindFieldIndexById(AccountField(row), own), nullptr);
    return 1;
  }
  if (id == kStateArrow) {
    if (IsFieldUsable(fieldIndex, own)) ClickFieldArrow(FindFieldIndexById(kState, own), nullptr);
    return 1;
  }
  if (id == kPayrollSetupYear && page.saved) return 1;
  const std::int32_t r = LayoutAssistant::OnFieldHit(fieldIndex);
  RunListButton(0);
  return r;
}

// A list row that takes the keyboard selects its record.
std::int32_t PayrollSetupWindow::OnFocusMoved(std::int32_t fieldId) {
  const std::int32_t moved = LayoutAssistant::OnFocusMoved(fieldId);
  if (StepRowsView* list = ShownList()) InvalidateControl(kControlIdBase + list->ControlId());
  RunListButton(0);
  return moved;
}

// Changes made elsewhere: payroll saved by another user before the page
// saved it stops the page with its message; otherwise the page shows what
// the company file holds now (before the save the hours of a work week in
// whole hours) and reads its list again.
std::int32_t PayrollSetupWindow::OnRefresh() {
  const std::int32_t own = ControllerWindowIndex();
  if (own < 0 || page.step < 0) return 0;
  if (!page.saved && PayrollSetUpFlag(kPayrollInUse)) {
    AlertFromStringList(kPageTexts, kSavedElsewhereItem);
    return 1;
  }
  const double hours = GetDefaultHoursPerWeek();
  if (!page.saved && std::trunc(page.working.hours) != std::trunc(hours)) page.working.hours = std::trunc(hours);
  // A state chosen elsewhere comes with its texts and rate.
  const std::int32_t state = GetCompanyRecordIdA();
  const bool stateChanged = !page.saved && state != page.working.state;
  if (stateChanged) {
    page.working.state = state;
    LoadStateDetails(state, &page.working);
  }
  // The field in edit keeps what is being typed, unless the state it
  // belongs to changed.
  const std::int32_t editing = AppWindows[own].editFieldId;
  const std::string typing = Typed(editing);
  LoadTypedTexts();
  if (TypedLength(editing) != 0 && !(stateChanged && IsTaxField(editing))) typed_[editing] = typing;
  if (editing != 0) ShowTypedText(own, editing, Typed(editing).c_str());
  if (page.step == kPayrollTimesheetsStep) {
    CheckLayoutBox(own, kPayrollSetupTimesheets, GetPreferenceFlag(kPrefTimesheets) != 0);
  }
  ReloadShownList();
  InvalidateWindowClient(own);
  return 1;
}

sys::CString PayrollSetupWindow::FieldText(std::int32_t fieldId) {
  const int row = RowOfField(fieldId);
  if (TypedLength(fieldId) != 0) return Typed(fieldId).c_str();
  if (row >= 0) {
    const std::int32_t role = kPayrollLinkedRoles[row];
    const std::int32_t offset = fieldId - RowLabel(row);
    if (offset == 0) return GetLinkedAccountName(role);
    if (offset == kNameOffset) return AccountFieldText(GetCompanyRecordRef(role), true).c_str();
    return sys::CString();
  }
  if (fieldId >= kFirstTaxLabel && fieldId < kFirstTaxLabel + 5) {
    return GetIndString(kPageTexts, static_cast<std::int16_t>(kFieldLabels + 3 + fieldId - kFirstTaxLabel));
  }
  switch (fieldId) {
    case kStepText: {
      const int step = page.step < 0 ? 0 : page.step;
      const int after = step > kPayrollYearStep || (step == kPayrollYearStep && page.secondHalf) ? 1 : 0;
      return GetIndString(kPageTexts, static_cast<std::int16_t>(kFirstDescription + step + after));
    }
    case kTablesDate:
      if (GetPayrollTaxTablesDate() == 0) return sys::CString();
      return NewListStringParams2(kPageTexts, kTablesDateItem, FormatTaxTableDate().c_str(), "", "", "");
    case kConfirmYear: return NewListStringParams2(kPageTexts, kConfirmYearItem, YearText().c_str(), "", "", "");
    case kPayrollSetupYear: return YearText().c_str();
    case kYearLabel: return GetIndString(kPageTexts, kFieldLabels);
    case kHoursLabel: return GetIndString(kPageTexts, kFieldLabels + 1);
    case kCompanyTextLabel: return GetIndString(kPageTexts, kFieldLabels + 2);
    case kPayrollSetupTab + 1: return GetIndString(kTabNames, static_cast<std::int16_t>(tabRow + 1));
    case kStateName: return PayrollTax_GetText(ShownInformation().state);
    case kTimesheetUseLabelField: return GetIndString(kPageTexts, kTimesheetUseLabel);
    case kWeekStartLabelField: return GetIndString(kPageTexts, kWeekStartLabel);
    case kPayrollSetupTimesheetUse + 1:
      return GetIndString(kTimesheetUses, GetPreferenceFlag(kPrefPayrollOnlyTimesheets) != 0 ? 2 : 1);
    case kPayrollSetupWeekStart + 1:
      return PopupChoiceText(StringListItems(kWeekdays, kWeekdayCount), GetFirstWeekday());
    default: return sys::CString();
  }
}

// The step list down the left over the background picture, each bullet
// right of its label, nearer the step's own fields.
void PayrollSetupWindow::PaintSteps() {
  std::vector<SetupStep> steps;
  for (int step = 0; step < kPayrollSetupSteps; ++step) {
    const std::int32_t label = PayrollSetupStepLabel(step);
    steps.push_back({label, label + 1, HotArea(step), static_cast<int>(page.states[step]),
                     GetIndString(kPageTexts, static_cast<std::int16_t>(kFirstLabel + step)).c_str()});
  }
  PaintSetupSteps(ControllerWindowIndex(), kBackgroundPicture, kStepText, kPanelGap, steps, gdi::DT_RIGHT);
}

// The step the mouse entered or left is drawn again with the others.
void PayrollSetupWindow::HotFieldStyle(std::int32_t fieldId, std::int32_t* fieldIdOut, sys::CString* /*text*/,
                                       gdi::COLORREF* /*colour*/, gdi::COLORREF* /*hoverColour*/) {
  *fieldIdOut = -1;
  RedrawSetupStepArea(ControllerWindowIndex(), fieldId);
}

std::int32_t PayrollSetupWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const std::int32_t own = ControllerWindowIndex();
  if (own == -1) return 0;
  std::vector<std::int32_t> texts{kStepText,          kTablesDate,        kConfirmYear,         kYearLabel,
                                  kPayrollSetupYear,  kHoursLabel,        kPayrollSetupHours,   kCompanyTextLabel,
                                  kPayrollSetupCompanyText, kTimesheetUseLabelField, kWeekStartLabelField, kStateName};
  std::vector<std::int32_t> boxed{kPayrollSetupYear, kPayrollSetupHours, kPayrollSetupCompanyText};
  for (std::int32_t field : kTaxFields) {
    texts.push_back(field);
    boxed.push_back(field);
  }
  for (std::int32_t k = 0; k < 5; ++k) texts.push_back(kFirstTaxLabel + k);
  for (int row = 0; row < 6; ++row) {
    for (std::int32_t offset : {0, kNumberOffset, kNameOffset, kByNameOffset}) texts.push_back(RowLabel(row) + offset);
    boxed.push_back(AccountField(row));
  }
  PaintLayoutTexts(*this, own, texts, boxed, {kPayrollSetupTab, kPayrollSetupTimesheetUse, kPayrollSetupWeekStart});
  PaintSteps();
  if (ShownList() != nullptr) {
    const std::int32_t current = CurrentWindow;
    CurrentWindow = own;
    LoadList(-1);
    CurrentWindow = current;
    FrameLayoutList(own, page.step == kPayrollEmployeesStep ? kPayrollSetupEmployees : kPayrollSetupCategories);
  }
  return 1;
}

}  // namespace

std::int32_t PayrollSetupStepLabel(int step) {
  if (step == kPayrollTimesheetsStep) return 122;
  if (step == kPayrollLastStep) return 22;
  return 1 + 3 * step;
}

void OpenPayrollSetupPage(std::int32_t) {
  if (OwnWindow() >= 0) {
    OpenWindowOfKind(kPayrollSetupKind);
    return;
  }
  if (IsWindowKindRestricted(kPayrollSetupKind, true)) return;
  PayrollSetupPage opening;
  if (!PayrollSetupPage_Begin(opening)) return;
  page = opening;
  if (!OpenWithController(kPayrollSetupKind, new PayrollSetupWindow())) page = PayrollSetupPage{};
}

bool ClosePayrollSetupPage() {
  const std::int32_t own = OwnWindow();
  if (own < 0) return true;
  CloseAppWindow(AppWindows[own].hwnd);
  return OwnWindow() < 0;
}

win::HWND PayrollSetupPageHandle() {
  const std::int32_t own = OwnWindow();
  return own >= 0 ? AppWindows[own].hwnd : nullptr;
}

int PayrollSetupStep() { return OwnWindow() >= 0 ? page.step : -1; }

int PayrollSetupTab() { return kTabs[tabRow].tab; }

void TypePayrollSetupText(std::int32_t field, const char* text) {
  if (PayrollSetupWindow* window = OwnWindow() >= 0 ? Controller() : nullptr) window->TypeText(field, text);
}

std::string PayrollSetupText(std::int32_t field) {
  PayrollSetupWindow* window = OwnWindow() >= 0 ? Controller() : nullptr;
  return window != nullptr ? window->Typed(field) : std::string();
}

std::int32_t PayrollSetupSelection() {
  PayrollSetupWindow* window = OwnWindow() >= 0 ? Controller() : nullptr;
  return window != nullptr ? window->Selection() : 0;
}

int PayrollSetupHoverStep() {
  const std::int32_t own = OwnWindow();
  if (own < 0) return -1;
  const std::int32_t hovered = AppWindows[own].hoverField;
  for (int step = 0; step < kPayrollSetupSteps; ++step) {
    if (hovered == HotArea(step)) return step;
  }
  return -1;
}
