// The timesheet window; see timesheet_window.h.
#include "timebilling/timesheet_window.h"

#include <algorithm>
#include <vector>

#include "cards/card_window.h"
#include "core/alerts.h"
#include "core/drawing_port.h"
#include "core/failure.h"
#include "core/field_text.h"
#include "core/resource_files.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "core/string_utils.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/updates.h"
#include "ledger/job_field.h"
#include "objects/display_names.h"
#include "objects/list_window_controller.h"
#include "objects/lookup_fields.h"
#include "objects/lookup_list_window.h"
#include "objects/payroll_run.h"
#include "objects/payroll_categories.h"
#include "objects/payroll_category_field.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "objects/report_print_order.h"
#include "objects/shared_operations.h"
#include "objects/window_messages.h"
#include "timebilling/activity_record.h"
#include "timebilling/activity_slip_record.h"
#include "timebilling/record_list_slips.h"
#include "timebilling/slip_payroll_category.h"
#include "timebilling/time_billing_windows.h"
#include "timebilling/timesheet_entries.h"
#include "timebilling/timesheet_week.h"
#include "win/painting.h"
#include "windows/event_queues.h"
#include "windows/field_key_filters.h"
#include "windows/field_state.h"
#include "windows/field_validation.h"
#include "windows/control_drawing.h"
#include "windows/grid_cells.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_decorations.h"
#include "windows/window_table.h"

namespace {

constexpr std::int16_t kTexts = 8060;
constexpr std::int16_t kPrefTimesheets = 1011;
constexpr std::int16_t kPrefPayrollOnly = 1012;
constexpr std::int16_t kTimesheetQuestionAlert = 152;
constexpr std::int16_t kPaidChangeAlert = 647;
constexpr std::int16_t kNotInUseItem = 51;
constexpr std::int16_t kSettingsChangedItem = 52;
constexpr std::int16_t kEraseSlipsItem = 56;
constexpr std::int16_t kNoLongerEmployeeItem = 58;
constexpr std::int16_t kEntryGoneItem = 59;
constexpr std::int16_t kNotCustomerItem = 60;
constexpr std::int16_t kActivityGoneItem = 61;
constexpr std::int16_t kNotHourlyActivityItem = 62;
constexpr std::int16_t kJobGoneItem = 63;
constexpr std::int16_t kJobRefusedItem = 64;
constexpr std::int16_t kNotLinkedItem = 65;
constexpr std::int16_t kPaidChangeFirstItem = 66;
constexpr std::int16_t kPaidChangeSecondItem = 67;
constexpr std::int16_t kNoCategoryItem = 68;
constexpr std::int16_t kNoCustomerItem = 69;
constexpr std::int16_t kNoHoursItem = 70;
constexpr std::int16_t kNoJobItem = 71;
constexpr std::int16_t kJobQuestionKind = 2;
constexpr std::int16_t kCategoryGoneItem = 72;
constexpr std::int16_t kNotHoursCategoryItem = 73;
constexpr std::int16_t kEraseMenuItem = 78;
constexpr std::int16_t kPaidRowItem = 81;
constexpr std::int16_t kBilledActivityItem = 91;
constexpr std::int16_t kEmployeeLookup = 175;
constexpr std::int16_t kCustomerLookup = 173;
constexpr std::int16_t kActivityLookup = 136;
constexpr std::int16_t kPreferencesMenu = 206;
constexpr std::int16_t kPreferencesItem = 4;
constexpr std::int16_t kOpenTable = 16;
constexpr std::int16_t kOpenForValueTable = 1;
constexpr std::int16_t kWeekCalendarKind = 229;
constexpr std::int32_t kCalendarDate = -1;
constexpr std::int32_t kGrid = 9;
constexpr std::int32_t kNotesLength = 255;
constexpr std::int32_t kHoursKeys = 11;
constexpr std::int32_t kTotalsArea = 22;
constexpr std::int16_t kColumnLines = 8060;  // layout 1: 8061
// Display items (their index is one less): the weekday names of days 1 to
// 7 from 5, the days of the month from 21; the headings of each layout.
constexpr std::int32_t kFirstWeekdayItem = 5;
constexpr std::int32_t kFirstDayNumberItem = 21;
constexpr std::int32_t kLayoutZeroItems[] = {3, 13, 15, 16, 18, 19};
constexpr std::int32_t kLayoutOneItems[] = {4, 14, 17, 20};
constexpr std::uint32_t kStatusPaid = 3;

TimesheetState state;

using namespace timesheet_cell;

// The cell of a column in the layout: layout 1 has category 1, job 4 and
// notes 7 where layout 0 has 0, 3 and 6.
std::int32_t CellOfLayout(std::int32_t cell, std::int32_t layout) {
  if (layout == 0) return cell;
  switch (cell) {
    case kCategory: return 1;
    case kJob: return 4;
    case kNotes: return 7;
    default: return cell;
  }
}

// The layout-0 column of a cell; -1 for a cell of no column of the layout.
std::int32_t ColumnOfCell(std::int32_t cell, std::int32_t layout) {
  if (cell >= kFirstDay && cell < kFirstDay + kTimesheetDays) return cell;
  if (cell == kRowTotal) return cell;
  for (const std::int32_t column : {kCategory, kActivity, kJob, kCustomer, kNotes}) {
    if (CellOfLayout(column, layout) == cell) return layout == 1 && (column == kActivity || column == kCustomer) ? -1 : column;
  }
  return -1;
}

// The arrow that ends a column's cell in the layout; -1 for a column
// without one. And the column of an arrow cell, -1 for none of the layout.
std::int32_t ArrowOfColumn(std::int32_t column, std::int32_t layout) {
  switch (column) {
    case kCategory: return layout == 0 ? kCategoryArrow : kCategoryArrow + 1;
    case kActivity: return layout == 0 ? kActivityArrow : -1;
    case kJob: return layout == 0 ? kJobArrow : kJobArrow + 1;
    case kCustomer: return layout == 0 ? kCustomerArrow : -1;
    default: return -1;
  }
}

std::int32_t ColumnOfArrow(std::int32_t cell, std::int32_t layout) {
  for (const std::int32_t column : {kCategory, kActivity, kJob, kCustomer}) {
    if (ArrowOfColumn(column, layout) == cell) return column;
  }
  return -1;
}

// The column of a look-up button in the layout, -1 for none of it.
std::int32_t ColumnOfListButton(std::int32_t button, std::int32_t layout) {
  if (button < kTimesheetFirstListButton || button > kTimesheetLastListButton) return -1;
  return ColumnOfArrow(button - kTimesheetFirstListButton + kCategoryArrow, layout);
}

std::int32_t GroupCount() { return RecordListCount(kTimesheetGroupsList) / kSlipGroupSlots; }

// Slot 0 is the row's first entry, 1 to 7 the days; 0 past the lines.
std::int32_t EntryAt(std::int32_t row, std::int32_t slot) {
  if (row < 0 || row >= GroupCount()) return 0;
  return RecordListBlock(kTimesheetGroupsList)[row * kSlipGroupSlots + slot];
}

std::vector<std::int32_t> DayEntries(std::int32_t row) {
  std::vector<std::int32_t> entries;
  for (std::int32_t day = 1; day <= kTimesheetDays; ++day) {
    if (const std::int32_t entry = EntryAt(row, day); entry != 0) entries.push_back(entry);
  }
  return entries;
}

TimesheetRowValues ValuesOfRow(std::int32_t row) {
  return row < GroupCount() ? Timesheet_RowValuesOf(EntryAt(row, 0)) : state.pending;
}

double Units(std::int32_t entry) {
  const std::uint8_t* s = entry != 0 ? UseRecordAtLeast(kRecordTypeActivitySlip, entry, activity_slip::kSize) : nullptr;
  if (s == nullptr) return 0;
  const double units = GetField<double>(s, activity_slip::kUnits);
  ReleaseRecord(kRecordTypeActivitySlip, entry);
  return units;
}

sys::CString Hours(double hours) { return FixedDecimals(RoundToDecimals(2, hours), 2).c_str(); }

bool IsActiveEmployee(std::int32_t card) {
  const std::uint8_t* c = card != 0 ? UseRecordAtLeast(kRecordTypeCard, card, card::kSize) : nullptr;
  if (c == nullptr) return false;
  const bool active = GetField<std::int16_t>(c, card::kType) == kKindEmployeeCard && GetField<std::int16_t>(c, card::kInactive) == 0;
  ReleaseRecord(kRecordTypeCard, card);
  return active;
}

bool IsCustomerCard(std::int32_t card) {
  const std::uint8_t* c = card != 0 ? UseRecordAtLeast(kRecordTypeCard, card, card::kSize) : nullptr;
  if (c == nullptr) return false;
  const bool customer = GetField<std::int16_t>(c, card::kType) == kKindCustomerCard;
  ReleaseRecord(kRecordTypeCard, card);
  return customer;
}

bool AnyEntryPaid(const std::vector<std::int32_t>& entries) {
  return std::any_of(entries.begin(), entries.end(),
                     [](std::int32_t e) { return static_cast<std::uint32_t>(GetSlipPayrollStatus(e)) >= kStatusPaid; });
}

bool Refuse(std::int16_t item) {
  AlertFromStringList(kTexts, item);
  ProgramFailureFlag = 1;
  return false;
}

// The category must be one of the employee's hours categories.
bool CheckCategory(std::int32_t category) {
  if (category == 0) return Refuse(kNoCategoryItem);
  if (!IsSlipPayrollCategoryValid(state.employee, category)) {
    return Refuse(IsHoursPayrollCategory(category) ? kNotLinkedItem : kNotHoursCategoryItem);
  }
  return true;
}

// A row's values before its first hours: a category, a job where the job
// option asks for one unless the user goes on without, and a customer for
// a chargeable activity.
bool IsRowComplete(const TimesheetRowValues& row) {
  if (row.category == 0) return Refuse(kNoCategoryItem);
  if (Timesheet_JobMissing(row) && !AskQuestionFromList(kTexts, kNoJobItem, kJobQuestionKind, 1)) {
    ProgramFailureFlag = 1;
    return false;
  }
  if (IsChargeableActivity(row.activity) && row.customer == 0) return Refuse(kNoCustomerItem);
  return true;
}

bool AnyEntryBilled(const std::vector<std::int32_t>& entries) {
  return std::any_of(entries.begin(), entries.end(), [](std::int32_t e) {
    const std::uint8_t* s = UseRecordAtLeast(kRecordTypeActivitySlip, e, activity_slip::kSize);
    if (s == nullptr) return false;
    const bool billed = GetField<double>(s, activity_slip::kUnitsBilled) != 0;
    ReleaseRecord(kRecordTypeActivitySlip, e);
    return billed;
  });
}

void WarnPaidChange() {
  ParamText(GetIndString(kTexts, kPaidChangeFirstItem).c_str(), GetIndString(kTexts, kPaidChangeSecondItem).c_str(), "", "");
  AlertKind0(kPaidChangeAlert);
}
// The employee must have an hourly wage category to pay the hours under.
bool EmployeeMayEnterHours(std::int32_t employee) {
  SlipPayCategoriesEmployee(true) = employee;
  FreeRecordList(kTimesheetPayCategoriesList);
  const bool may = ChooseSlipPayrollCategory(true) != 0;
  ProgramFailureFlag = 0;
  return may;
}

// The message of a value of a row being started that no longer holds; 0
// while it does.
std::int16_t CategoryFault(std::int32_t category) {
  if (category == 0) return 0;
  if (GetKey(kRecordTypePayrollCategory, category) == 0) return kCategoryGoneItem;
  if (IsSlipPayrollCategoryValid(state.employee, category)) return 0;
  return IsHoursPayrollCategory(category) ? kNotLinkedItem : kNotHoursCategoryItem;
}

std::int16_t ActivityFault(std::int32_t activity) {
  if (activity == 0) return 0;
  if (GetKey(kRecordTypeItem, activity) == 0) return kActivityGoneItem;
  return IsHourlyActivity(activity) ? 0 : kNotHourlyActivityItem;
}

std::int16_t JobFault(std::int32_t job) {
  if (job == 0) return 0;
  if (GetKey(kRecordTypeJob, job) == 0) return kJobGoneItem;
  return IsDetailJob(job) ? 0 : kJobRefusedItem;
}

std::int16_t CustomerFault(std::int32_t customer) {
  return customer == 0 || IsCustomerCard(customer) ? 0 : kNotCustomerItem;
}

// The wage category of a row being started, which the card file and the
// wage category windows may not change meanwhile; the rows' entries name
// theirs in the file.
std::int32_t HeldCategory() { return state.rowPending ? state.pending.category : 0; }

}  // namespace

TimesheetState& TimesheetNow() { return state; }

void Timesheet_ResetForCompanyFile() {
  state = TimesheetState{};
  state.weekStart = TodayDayNumber;
}

std::int32_t Timesheet_LayoutMode() {
  const bool timeBilling = (InstalledFilesCode() & kInstalledTimeBillingFile) != 0;
  return GetPreferenceFlag(kPrefPayrollOnly) != 0 || !timeBilling ? 1 : 0;
}

TimesheetWindow::TimesheetWindow() : WindowController(kTimesheetWindowKind, kTimesheetEmployeeField, kTimesheetEmployeeField) {}

std::int32_t TimesheetWindow::OnOpen() {
  if (ControllerWindowIndex() != -1) return 1;
  OpenControllerWindow(kTimesheetWindowKind);
  AppWindowSlot* slot = CurrentSlot();
  if (ProgramFailureFlag != 0 || slot == nullptr) return 0;
  state.layoutMode = Timesheet_LayoutMode();
  state.firstWeekday = GetFirstWeekday();
  if (state.weekStart == 0) state.weekStart = TodayDayNumber;
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    FieldEntry& field = slot->fields[i];
    if (field.id >= kGridFirstCellId && ColumnOfCell((field.id - kGridFirstCellId) % kTimesheetCellsPerRow, state.layoutMode) < 0) {
      field.flags |= kFieldHidden;
    }
  }
  state.employee = 0;
  state.pending = {};
  state.rowPending = false;
  SetTimesheetHeldCategory(HeldCategory);
  ShowWeek(state.weekStart);
  BeginEditField(kTimesheetEmployeeField);
  return 1;
}

std::int32_t TimesheetWindow::OnOpenWithRecord(std::int32_t parameter, std::int32_t doOpen) {
  if (doOpen == 0) return 0;
  if (ControllerWindowIndex() == -1 && OnOpen() == 0) return 0;
  CurrentWindow = ControllerWindowIndex();
  if (parameter == kCalendarDate) {
    const auto date = static_cast<DayNumber>(AppWindows[ControllerWindowIndex()].dateValue);
    if (date == 0 || !LeavePendingRow() || CommitCurrentField(1) == 0) return 1;
    ShowWeek(date);
    return 1;
  }
  const std::uint8_t* s = parameter > 0 ? UseRecordAtLeast(kRecordTypeActivitySlip, parameter, activity_slip::kSize) : nullptr;
  if (s == nullptr) return 1;
  const std::int32_t employee = GetField<std::int32_t>(s, activity_slip::kEmployee);
  const DayNumber date = GetField<DayNumber>(s, activity_slip::kDate);
  ReleaseRecord(kRecordTypeActivitySlip, parameter);
  if (!LeavePendingRow() || CommitCurrentField(1) == 0) return 1;
  state.weekStart = GetWeekStart(date, state.firstWeekday);
  SetHeadings();
  SetEmployee(employee);
  BeginEditField(kTimesheetEmployeeField);
  return 1;
}

std::int32_t TimesheetWindow::OnClose() {
  SetTimesheetHeldCategory(nullptr);
  state.employee = 0;
  state.pending = {};
  state.rowPending = false;
  FreeRecordList(kTimesheetGroupsList);
  return WindowController::OnClose();
}

std::int32_t TimesheetWindow::RowCount() const { return GroupCount() + (state.employee != 0 ? 1 : 0); }

std::int32_t TimesheetWindow::RowOfCell(std::int32_t fieldId) const {
  return ListRowOfCell(kGrid, kTimesheetCellsPerRow, fieldId);
}

std::int32_t TimesheetWindow::CurrentRow() const {
  const AppWindowSlot* slot = CurrentSlot();
  return slot != nullptr && slot->editFieldId >= kGridFirstCellId ? RowOfCell(slot->editFieldId) : -1;
}

// --- The week and its rows -------------------------------------------------------------------

void TimesheetWindow::ShowWeek(DayNumber date) {
  state.weekStart = GetWeekStart(date, state.firstWeekday);
  SetHeadings();
  Rebuild();
}

void TimesheetWindow::StepWeek(bool next) {
  if (!LeavePendingRow() || CommitCurrentField(1) == 0) return;
  ShowWeek(next ? state.weekStart + kTimesheetDays : state.weekStart - kTimesheetDays);
}

void TimesheetWindow::SetHeadings() {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return;
  for (std::int32_t day = 1; day <= kTimesheetDays; ++day) {
    const std::int32_t weekday = kFirstWeekdayItem + day - 2;
    const std::int32_t number = kFirstDayNumberItem + day - 2;
    if (number >= slot->itemCount) break;
    slot->items[weekday].id = Timesheet_WeekdayTextItem(state.firstWeekday, day);
    slot->items[number].id = Timesheet_DayNumberTextItem(state.weekStart, day);
  }
  for (const std::int32_t item : kLayoutZeroItems) SetItemState(item - 1, state.layoutMode == 0 ? 1 : 0, 0, 0);
  for (const std::int32_t item : kLayoutOneItems) SetItemState(item - 1, state.layoutMode == 1 ? 1 : 0, 0, 0);
  for (std::int32_t button = kTimesheetFirstListButton; button <= kTimesheetLastListButton; ++button) {
    if (win::HWND h = FindChildWindowById(button, ControllerWindowIndex())) {
      win::ShowWindow(h, ColumnOfListButton(button, state.layoutMode) >= 0 ? win::SW_SHOW : win::SW_HIDE);
    }
  }
  InvalidateWindowClient(ControllerWindowIndex());
}

void TimesheetWindow::Rebuild() {
  SlipListSettings& s = SlipListSettingsNow();
  s.groupEmployee = state.employee;
  s.groupStart = state.weekStart;
  s.groupEnd = state.weekStart + kTimesheetDays - 1;
  FreeRecordList(kTimesheetGroupsList);
  if (state.employee != 0) BuildRecordList(kTimesheetGroupsList);
  SetControlData(kGrid, RowCount());
  UpdateTotals();
  RefreshCells();
}

void TimesheetWindow::UpdateTotals() {
  state.totals = Timesheet_SumTotals(RecordListBlock(kTimesheetGroupsList), RecordListCount(kTimesheetGroupsList));
  InvalidateFieldById(kTotalsArea, 0);
}

// A line's cells are enabled (its job only with no activity or a
// chargeable one); on the entry row only the category until a row is
// started; rows past it are empty.
void TimesheetWindow::RefreshCells() {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return;
  const std::int32_t lines = GroupCount();
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    const std::int32_t id = slot->fields[i].id;
    if (id == kTimesheetEmployeeField || id == kTimesheetEmployeeArrow) {
      SetFieldState(i, state.employee, 1, 0, CurrentWindow);
    }
    if (id < kGridFirstCellId || (slot->fields[i].flags & kFieldHidden) != 0) continue;
    const std::int32_t cell = (id - kGridFirstCellId) % kTimesheetCellsPerRow;
    if (cell >= kCategoryArrow) continue;  // the arrows follow the edit
    const std::int32_t row = RowOfCell(id);
    const std::int32_t column = ColumnOfCell(cell, state.layoutMode);
    const bool entryRow = row == lines && state.employee != 0;
    bool enabled = (row < lines || entryRow) && column != kRowTotal;
    if (entryRow && column != kCategory) enabled = state.rowPending;
    if (enabled && column == kJob) {
      const std::int32_t activity = ValuesOfRow(row).activity;
      enabled = activity == 0 || IsChargeableActivity(activity);
    }
    SetFieldState(i, row < lines ? EntryAt(row, 0) : 0, enabled ? 1 : 0, 0, CurrentWindow);
  }
  for (const std::int32_t id : {kTimesheetClearEmployee, kTimesheetCopyWeek, kTimesheetStandardHours, kTimesheetErase}) {
    SetItemEnabled(id, state.employee != 0 ? 1 : 0);
  }
  win::InvalidateRect(slot->contentHwnd, nullptr, 1);
}

std::int32_t TimesheetWindow::LoadList(std::int32_t) {
  RefreshCells();
  return 1;
}

std::int32_t TimesheetWindow::RefreshList(std::int32_t) {
  Rebuild();
  return 1;
}

// The settings read at opening must hold and the employee must still be an
// active employee card.
std::int32_t TimesheetWindow::OnRefresh() {
  if (GetPreferenceFlag(kPrefTimesheets) == 0 || state.layoutMode != Timesheet_LayoutMode() ||
      state.firstWeekday != GetFirstWeekday()) {
    AlertFromStringList(kTexts, kSettingsChangedItem);
    PostAppEvent(kCloseKindQueue, kTimesheetWindowKind);
    return 1;
  }
  if (state.employee != 0 && !IsActiveEmployee(state.employee)) {
    state.employee = 0;
    AlertFromStringList(kTexts, kNoLongerEmployeeItem);
  } else if (state.employee != 0 && !EmployeeMayEnterHours(state.employee)) {
    state.employee = 0;
  }
  if (const std::int32_t entry = CurrentEntry(); entry != 0 && GetKey(kRecordTypeActivitySlip, entry) == 0) {
    CommitCurrentField(0);
    ProgramFailureFlag = 0;
    AlertFromStringList(kTexts, kEntryGoneItem);
    BeginEditField(kTimesheetEmployeeField);
  }
  if (state.rowPending) RecheckPendingRow();
  Rebuild();
  return 1;
}

std::int32_t TimesheetWindow::AcceptHandedRecord(sys::CString& text, std::int32_t value, std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 0;
  const std::int32_t id = slot->editFieldId;
  const std::int32_t cell = id >= kGridFirstCellId ? (id - kGridFirstCellId) % kTimesheetCellsPerRow : -1;
  const std::int32_t column = cell >= 0 ? ColumnOfCell(cell, state.layoutMode) : -1;
  const bool listed = column == kCategory || column == kActivity || column == kJob || column == kCustomer;
  if (id != kTimesheetEmployeeField && !listed) return 0;
  TakeLookupChoice(&text, value);
  return WindowController::AcceptHandedRecord(text, value, queryOnly);
}

void TimesheetWindow::SetArrowStates() {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return;
  const std::int32_t edited = slot->editFieldId;
  const std::int32_t editedCell = edited >= kGridFirstCellId ? (edited - kGridFirstCellId) % kTimesheetCellsPerRow : -1;
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    const std::int32_t id = slot->fields[i].id;
    if (id < kGridFirstCellId) continue;
    const std::int32_t cell = (id - kGridFirstCellId) % kTimesheetCellsPerRow;
    if (cell < kCategoryArrow || cell > kCustomerArrow) continue;
    const std::int32_t column = ColumnOfArrow(cell, state.layoutMode);
    const bool sameRow = editedCell >= 0 && RowOfCell(id) == RowOfCell(edited);
    const bool shown = column >= 0 && sameRow && CellOfLayout(column, state.layoutMode) == editedCell;
    SetFieldHidden(i, shown ? 0 : 1, 1, CurrentWindow);
    SetFieldEnabledById(id, shown ? 1 : 0, 1, CurrentWindow);
  }
}

// On a button no cell is in edit, so no arrow shows.
std::int32_t TimesheetWindow::OnFocusMoved(std::int32_t fieldId) {
  SetArrowStates();
  return WindowController::OnFocusMoved(fieldId);
}

// The edit's entry: a day cell's entry, else its row's first entry.
std::int32_t TimesheetWindow::CurrentEntry() const {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || slot->editFieldId < kGridFirstCellId) return 0;
  const std::int32_t cell = (slot->editFieldId - kGridFirstCellId) % kTimesheetCellsPerRow;
  const std::int32_t column = ColumnOfCell(cell, state.layoutMode);
  const bool day = column >= kFirstDay && column < kFirstDay + kTimesheetDays;
  return EntryAt(RowOfCell(slot->editFieldId), day ? column - kFirstDay + 1 : 0);
}

// Each value of the row being started that no longer holds is emptied
// with its message; an edit in its cell starts again on the empty cell.
void TimesheetWindow::RecheckPendingRow() {
  TimesheetRowValues& row = state.pending;
  const AppWindowSlot* slot = CurrentSlot();
  const std::int32_t edited = slot != nullptr ? slot->editFieldId : 0;
  const bool onRow = edited >= kGridFirstCellId && RowOfCell(edited) == GroupCount();
  const std::int32_t editedColumn =
      onRow ? ColumnOfCell((edited - kGridFirstCellId) % kTimesheetCellsPerRow, state.layoutMode) : -1;
  bool restart = false;
  const struct {
    std::int32_t* value;
    std::int16_t (*fault)(std::int32_t);
    std::int32_t column;
  } checks[] = {{&row.category, CategoryFault, kCategory},
                {&row.activity, ActivityFault, kActivity},
                {&row.job, JobFault, kJob},
                {&row.customer, CustomerFault, kCustomer}};
  for (const auto& c : checks) {
    const std::int16_t item = c.fault(*c.value);
    if (item == 0) continue;
    *c.value = 0;
    AlertFromStringList(kTexts, item);
    restart = restart || c.column == editedColumn;
  }
  if (!restart) return;
  CommitCurrentField(0);
  ProgramFailureFlag = 0;
  BeginEditField(edited);
}

// --- Texts and drawing -----------------------------------------------------------------------

sys::CString TimesheetWindow::FieldText(std::int32_t fieldId) {
  switch (fieldId) {
    case kTimesheetEmployeeField: return state.employee != 0 ? Card_GetDisplayName(state.employee) : sys::CString();
    case kTimesheetTitleField: return Timesheet_FormatWeekTitle(state.weekStart, state.weekStart + kTimesheetDays - 1);
    case kTimesheetWeekTotalField: return state.totals.week != 0 ? Hours(state.totals.week) : sys::CString();
    default: break;
  }
  if (fieldId >= kTimesheetFirstTotalField && fieldId < kTimesheetFirstTotalField + kTimesheetDays) {
    const double total = state.totals.days[fieldId - kTimesheetFirstTotalField];
    return total != 0 ? Hours(total) : sys::CString();
  }
  if (fieldId < kGridFirstCellId) return {};
  const std::int32_t row = RowOfCell(fieldId);
  const bool line = row < GroupCount();
  if (!line && !(row == GroupCount() && state.employee != 0)) return {};
  const std::int32_t column = ColumnOfCell((fieldId - kGridFirstCellId) % kTimesheetCellsPerRow, state.layoutMode);
  if (column >= kFirstDay && column < kFirstDay + kTimesheetDays) {
    const std::int32_t entry = EntryAt(row, column - kFirstDay + 1);
    return entry != 0 ? Hours(Units(entry)) : sys::CString();
  }
  if (column == kRowTotal) {
    if (!line) return {};
    double total = 0;
    for (const std::int32_t entry : DayEntries(row)) total += Units(entry);
    return Hours(total);
  }
  if (!line && !state.rowPending) return {};
  const TimesheetRowValues values = ValuesOfRow(row);
  switch (column) {
    case kCategory: return values.category != 0 ? PayrollCategory_GetName(values.category) : sys::CString();
    case kActivity: return ActivityRecordText(values.activity, activity::kIdentifier).c_str();
    case kJob: return values.job != 0 ? Job_GetText(values.job) : sys::CString();
    case kCustomer: return values.customer != 0 ? Card_GetDisplayName(values.customer) : sys::CString();
    case kNotes: return LineBreaksToSpaces(sys::CString(values.first.c_str()));
    default: return {};
  }
}

std::int32_t TimesheetWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 1;
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    const FieldEntry& field = slot->fields[i];
    if ((field.flags & kFieldHidden) != 0 || field.id == slot->editFieldId || field.id == kTotalsArea) continue;
    std::int32_t justification = field.id == kTimesheetTitleField ? 1 : 0;
    bool paid = false;
    std::int32_t right = field.rect.right;
    if (field.id >= kTimesheetFirstTotalField && field.id <= kTimesheetWeekTotalField) justification = 2;
    if (field.id >= kGridFirstCellId) {
      const std::int32_t cell = (field.id - kGridFirstCellId) % kTimesheetCellsPerRow;
      const std::int32_t column = ColumnOfCell(cell, state.layoutMode);
      // A cell's text takes the room of its arrow while the arrow is hidden.
      const std::int32_t arrow = field.id - cell + ArrowOfColumn(column, state.layoutMode);
      if (ArrowOfColumn(column, state.layoutMode) >= 0 && IsFieldHiddenById(arrow, CurrentWindow)) {
        right = GetFieldRectById(arrow, CurrentWindow).right;
      }
      if (column >= kFirstDay) justification = 2;
      if (column >= kFirstDay && column < kFirstDay + kTimesheetDays) {
        const std::int32_t entry = EntryAt(RowOfCell(field.id), column - kFirstDay + 1);
        paid = entry != 0 && static_cast<std::uint32_t>(GetSlipPayrollStatus(entry)) >= kStatusPaid;
      }
    }
    // Numbers keep the narrow day columns' room.
    const std::int32_t inset = justification == 2 ? 1 : 3;
    const gdi::RECT rect{field.rect.left + inset, field.rect.top, right - inset, field.rect.bottom};
    DrawTextJustifiedInColours(FieldText(field.id).c_str(), justification, &rect, paid);
  }
  DrawListColumnLines(kColumnLines + state.layoutMode, kGrid);
  // The window painter leaves the arrows of list cells to the window.
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    const FieldEntry& field = slot->fields[i];
    const bool arrow = field.id >= kGridFirstCellId && (field.id - kGridFirstCellId) % kTimesheetCellsPerRow >= kCategoryArrow;
    if (arrow && (field.flags & kFieldHidden) == 0) DrawPopupArrowButton(false, &field.rect);
  }
  if (state.employee != 0) {
    const gdi::RECT zoom = GetFieldRectById(kTimesheetEmployeeZoom, CurrentWindow);
    DrawZoomArrow(CurrentPortDC(), zoom.left + 4, (zoom.top + zoom.bottom) / 2);
  }
  return 1;
}

// --- Editing ---------------------------------------------------------------------------------

std::int32_t TimesheetWindow::OnFieldEditBegin(sys::CString& text) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || ProgramFailureFlag != 0) return 0;
  const std::int32_t id = slot->editFieldId;
  SetArrowStates();
  EditString = FieldText(id);
  std::int32_t out = 0;
  if (id == kTimesheetEmployeeField) {
    CardField_HandleNoNew(1, state.employee, kEmployeeLookup, &out);
  } else if (id >= kGridFirstCellId) {
    const std::int32_t row = RowOfCell(id);
    const TimesheetRowValues values = ValuesOfRow(row);
    const std::int32_t column = ColumnOfCell((id - kGridFirstCellId) % kTimesheetCellsPerRow, state.layoutMode);
    switch (column) {
      case kCategory:
        SlipPayCategoriesEmployee(true) = state.employee;
        EditPayrollCategoryField(true, values.category, kTimesheetPayCategoriesList, &out);
        break;
      case kActivity: ItemField_Handle(1, values.activity, kActivityLookup, &out); break;
      case kJob: JobField_Lookup(false, true, values.job, &out, kJobFieldDetail); break;
      case kCustomer: CardField_HandleNoNew(1, values.customer, kCustomerLookup, &out); break;
      case kNotes:
        EditString = values.first.c_str();
        AllowTextKeys(kNotesLength);
        break;
      default:
        if (column < kFirstDay || column >= kFirstDay + kTimesheetDays) return 0;
        AllowAmountKeys(kHoursKeys, 2, false);
        break;
    }
  } else {
    return 0;
  }
  text = EditString;
  return WindowController::OnFieldEditBegin(text);
}

std::int32_t TimesheetWindow::OnFieldEditEnd(std::int32_t failed) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 0;
  if (failed == 0 && ProgramFailureFlag == 0 && !CommitCell(slot->editFieldId)) ProgramFailureFlag = 1;
  if (failed != 0 || ProgramFailureFlag != 0) return 0;
  editing_ = 0;
  InvalidateWindowClient(ControllerWindowIndex());
  return 1;
}

bool TimesheetWindow::CommitCell(std::int32_t fieldId) {
  std::int32_t out = 0;
  if (fieldId == kTimesheetEmployeeField) {
    CardField_HandleNoNew(0, state.employee, kEmployeeLookup, &out);
    if (ProgramFailureFlag != 0) return false;
    if (out != state.employee && LeavePendingRow()) SetEmployee(out);
    return ProgramFailureFlag == 0;
  }
  if (fieldId < kGridFirstCellId) return true;
  const std::int32_t row = RowOfCell(fieldId);
  const std::int32_t column = ColumnOfCell((fieldId - kGridFirstCellId) % kTimesheetCellsPerRow, state.layoutMode);
  if (column >= kFirstDay && column < kFirstDay + kTimesheetDays) return CommitDay(row, column - kFirstDay + 1);
  const TimesheetRowValues values = ValuesOfRow(row);
  switch (column) {
    case kCategory:
      EditPayrollCategoryField(false, values.category, kTimesheetPayCategoriesList, &out);
      if (ProgramFailureFlag != 0 || out == values.category) return ProgramFailureFlag == 0;
      return CommitRowValue(row, column, out, nullptr);
    case kActivity:
      ItemField_Handle(0, values.activity, kActivityLookup, &out);
      if (ProgramFailureFlag != 0 || out == values.activity) return ProgramFailureFlag == 0;
      return CommitRowValue(row, column, out, nullptr);
    case kJob:
      JobField_Lookup(false, false, values.job, &out, kJobFieldDetail);
      if (ProgramFailureFlag != 0 || out == values.job) return ProgramFailureFlag == 0;
      return CommitRowValue(row, column, out, nullptr);
    case kCustomer:
      CardField_HandleNoNew(0, values.customer, kCustomerLookup, &out);
      if (ProgramFailureFlag != 0 || out == values.customer) return ProgramFailureFlag == 0;
      return CommitRowValue(row, column, out, nullptr);
    case kNotes:
      if (values.first == EditString.c_str()) return true;
      return CommitRowValue(row, column, 0, EditString.c_str());
    default: return true;
  }
}

// A value typed on the entry row starts or fills the row being started; on
// a line it is checked and written into each of the line's entries.
bool TimesheetWindow::CommitRowValue(std::int32_t row, std::int32_t column, std::int32_t value, const char* text) {
  if (column == kCategory && value != 0 && !CheckCategory(value)) return false;
  if (column == kActivity && value != 0 && !IsHourlyActivity(value)) return Refuse(kNotHourlyActivityItem);
  if (column == kCustomer && value != 0 && !IsCustomerCard(value)) return Refuse(kNotCustomerItem);
  if (row >= GroupCount()) {
    TimesheetRowValues& p = state.pending;
    if (column == kCategory && value == 0) {
      if (p.activity == 0 && p.job == 0 && p.customer == 0) {
        p = {};
        state.rowPending = false;
      }
    } else if (column == kCategory) {
      if (!state.rowPending) p = {};
      p.category = value;
      state.rowPending = true;
    } else if (column == kActivity) {
      p.activity = value;
      if (!IsChargeableActivity(value)) p.job = 0;
    } else if (column == kJob) {
      p.job = value;
    } else if (column == kCustomer) {
      p.customer = value;
    } else {
      p.first = text;
    }
    RefreshCells();
    return true;
  }
  const std::vector<std::int32_t> entries = DayEntries(row);
  const TimesheetRowValues values = ValuesOfRow(row);
  if (column == kCategory && AnyEntryPaid(entries)) {
    AlertFromStringList(kTexts, kPaidRowItem);
    return true;
  }
  if (column == kCategory && value == 0) return Refuse(kNoCategoryItem);
  if (column == kActivity && value == 0 && AnyEntryBilled(entries)) {
    AlertFromStringList(kTexts, kBilledActivityItem);
    return true;
  }
  const bool chargeable = IsChargeableActivity(column == kActivity ? value : values.activity);
  if (chargeable && (column == kActivity ? values.customer : value) == 0 && (column == kActivity || column == kCustomer)) {
    return Refuse(kNoCustomerItem);
  }
  static constexpr TimesheetRowValue kWhat[] = {TimesheetRowValue::kCategory, TimesheetRowValue::kCategory,
                                                TimesheetRowValue::kActivity, TimesheetRowValue::kJob,
                                                TimesheetRowValue::kJob,      TimesheetRowValue::kCustomer,
                                                TimesheetRowValue::kFirstText};
  if (!BeginUpdate()) return false;
  Timesheet_ChangeRowValue(entries.data(), static_cast<std::int32_t>(entries.size()), kWhat[column], value, text);
  EndUpdate();
  if (column == kJob && std::any_of(entries.begin(), entries.end(), [](std::int32_t e) { return GetSlipPayrollStatus(e) > 1; })) {
    WarnPaidChange();
  }
  Rebuild();
  return true;
}

// Hours typed into a day: a new entry in an empty cell (the entry row's
// values complete first), new hours or, for 0, the entry's deletion.
bool TimesheetWindow::CommitDay(std::int32_t row, std::int32_t day) {
  const double typed = RoundToDecimals(2, ParseDouble(EditString.c_str(), -1));
  const std::int32_t entry = EntryAt(row, day);
  if (entry != 0 && typed == RoundToDecimals(2, Units(entry))) return true;
  if (entry == 0 && typed == 0) return true;
  const TimesheetRowValues values = ValuesOfRow(row);
  if (entry == 0 && row >= GroupCount() && !IsRowComplete(values)) return false;
  if (!BeginUpdate()) return false;
  const bool locked = entry != 0 && GetSlipPayrollStatus(entry) > 1;
  if (entry != 0) {
    Timesheet_ChangeHours(entry, typed);
  } else {
    Timesheet_CreateSlip(values, state.employee, state.weekStart + day - 1, typed);
  }
  EndUpdate();
  if (entry == 0 && row >= GroupCount()) {
    state.pending = {};
    state.rowPending = false;
  }
  if (locked && typed != 0) WarnPaidChange();
  Rebuild();
  return true;
}

// A row being started may be left only once it has hours.
bool TimesheetWindow::LeavePendingRow() {
  if (!state.rowPending) return true;
  if (!IsRowComplete(state.pending)) return false;
  return Refuse(kNoHoursItem);
}

// --- The employee and the buttons ------------------------------------------------------------

void TimesheetWindow::SetEmployee(std::int32_t employee) {
  state.employee = employee;
  state.pending = {};
  state.rowPending = false;
  if (employee != 0 && !EmployeeMayEnterHours(employee)) state.employee = 0;
  Rebuild();
}

void TimesheetWindow::CopyPreviousWeek() {
  if (state.employee == 0 || !BeginUpdate()) return;
  Timesheet_CopyPreviousWeek(state.employee, state.weekStart, state.firstWeekday);
  EndUpdate();
  Rebuild();
}

void TimesheetWindow::LoadStandardHours() {
  if (state.employee == 0 || !BeginUpdate()) return;
  SlipPayCategoriesEmployee(true) = state.employee;
  FreeRecordList(kTimesheetPayCategoriesList);
  Timesheet_LoadStandardHours(state.employee, state.weekStart);
  EndUpdate();
  Rebuild();
}

// With activities shown, erasing activity slips is asked first.
void TimesheetWindow::Erase() {
  if (state.employee == 0) return;
  const std::int32_t* groups = RecordListBlock(kTimesheetGroupsList);
  const std::int32_t count = RecordListCount(kTimesheetGroupsList);
  bool slips = false;
  for (std::int32_t row = 0; row < GroupCount(); ++row) {
    for (const std::int32_t entry : DayEntries(row)) {
      if (Timesheet_RowValuesOf(entry).activity != 0) slips = true;
    }
  }
  if (state.layoutMode == 0 && slips) {
    ParamText(GetIndString(kTexts, kEraseSlipsItem).c_str(), "", "", "");
    if (AlertKind0(kTimesheetQuestionAlert) != 1) return;
  }
  state.pending = {};
  state.rowPending = false;
  if (!BeginUpdate()) return;
  const std::vector<std::int32_t> rows(groups, groups + count);
  Timesheet_EraseRows(rows.data(), count);
  EndUpdate();
  Rebuild();
  BeginEditField(kTimesheetEmployeeField);
}

std::int32_t TimesheetWindow::OnItemHit(win::HWND control) {
  const std::int32_t id = GetControlId(control);
  switch (id) {
    case kCloseButtonId:
      if (LeavePendingRow() && CommitCurrentField(1) != 0) PostAppEvent(kCloseKindQueue, kTimesheetWindowKind);
      return 1;
    case kTimesheetPreviousWeek:
    case kTimesheetNextWeek: StepWeek(id == kTimesheetNextWeek); return 1;
    default:
      if (id >= kTimesheetFirstListButton && id <= kTimesheetLastListButton) {
        ShowColumnList(id);
        return 1;
      }
      break;
  }
  if (CommitCurrentField(1) == 0) return 1;
  switch (id) {
    case kTimesheetClearEmployee:
      if (LeavePendingRow()) SetEmployee(0);
      BeginEditField(kTimesheetEmployeeField);
      return 1;
    case kTimesheetCopyWeek: CopyPreviousWeek(); return 1;
    case kTimesheetStandardHours: LoadStandardHours(); return 1;
    case kTimesheetErase: Erase(); return 1;
    case kTimesheetPrint: OnPrint(); return 1;
    case kTimesheetChooseWeek:
      if (!LeavePendingRow()) return 1;
      AppWindows[ControllerWindowIndex()].dateValue = static_cast<std::int32_t>(state.weekStart);
      PostAppEvent(kOpenKindForValueQueue, kWeekCalendarKind, ControllerWindowIndex() << 16);
      return 1;
    default: return WindowController::OnItemHit(control);
  }
}

// The payroll group's timesheet report over the timesheet rows' list, its
// dates both the week's first day.
std::int32_t TimesheetWindow::OnPrint() {
  constexpr std::int32_t kTimesheetReport = 211;
  constexpr std::int32_t kPayrollReports = 7;
  constexpr std::int32_t kTimesheetRowsList = 460;
  if (CommitCurrentField(1) == 0) return 0;
  ReportPrintOrder order;
  order.reportId = kTimesheetReport;
  order.group = kPayrollReports;
  order.listNumber = kTimesheetRowsList;
  order.filterSlot = 0;
  order.filterRecord = state.employee;
  order.datesSet = true;
  order.fromDate = order.toDate = state.weekStart;
  RunReportPrintOrder(order);
  return 1;
}

std::int32_t TimesheetWindow::OnFieldHit(std::int32_t fieldIndex) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || fieldIndex < 0 || fieldIndex >= slot->fieldCount) return 0;
  const std::int32_t id = slot->fields[fieldIndex].id;
  const bool onStartedRow = id >= kGridFirstCellId && RowOfCell(id) == GroupCount();
  if (state.rowPending && !onStartedRow && !LeavePendingRow()) {
    ProgramFailureFlag = 0;
    return 1;
  }
  // The employee's look-up arrow and a cell's pop-up arrow show the list
  // of their field.
  std::int32_t listed = id == kTimesheetEmployeeArrow ? kTimesheetEmployeeField : 0;
  if (id >= kGridFirstCellId) {
    const std::int32_t cell = (id - kGridFirstCellId) % kTimesheetCellsPerRow;
    const std::int32_t column = ColumnOfArrow(cell, state.layoutMode);
    if (column >= 0) listed = id - cell + CellOfLayout(column, state.layoutMode);
  }
  if (listed != 0) {
    ShowListOf(listed);
    return 1;
  }
  return WindowController::OnFieldHit(fieldIndex);
}

void TimesheetWindow::ShowListOf(std::int32_t field) {
  if (CommitCurrentField(1) != 0 && BeginEditField(field) != 0) PostShowListCommand();
}

void TimesheetWindow::ShowColumnList(std::int32_t button) {
  const AppWindowSlot* slot = CurrentSlot();
  const std::int32_t column = ColumnOfListButton(button, state.layoutMode);
  const std::int32_t edited = slot != nullptr ? slot->editFieldId : 0;
  if (column < 0 || edited < kGridFirstCellId) return;
  const std::int32_t cell = (edited - kGridFirstCellId) % kTimesheetCellsPerRow;
  ShowListOf(edited - cell + CellOfLayout(column, state.layoutMode));
}

std::int32_t TimesheetWindow::OnButtonHit(std::int32_t id) {
  if (id == kTimesheetEmployeeZoom && state.employee != 0) {
    PostAppEvent(kOpenKindForValueQueue, kCardWindowKind, state.employee);
  }
  return 1;
}

std::int32_t TimesheetWindow::OnLineCommand(std::int32_t item) {
  const std::int32_t row = CurrentRow();
  if (item != kTimesheetLineDeleteItem || row < 0) return 0;
  CommitCurrentField(0);
  ProgramFailureFlag = 0;
  DeleteLine(row);
  return 1;
}

// The entry row only forgets the row being started.
void TimesheetWindow::DeleteLine(std::int32_t row) {
  if (row >= GroupCount()) {
    state.pending = {};
    state.rowPending = false;
  } else if (BeginUpdate()) {
    std::vector<std::int32_t> group(kSlipGroupSlots);
    for (std::int32_t slot = 0; slot < kSlipGroupSlots; ++slot) group[slot] = EntryAt(row, slot);
    Timesheet_EraseRows(group.data(), kSlipGroupSlots);
    EndUpdate();
  }
  Rebuild();
  BeginEditField(kTimesheetEmployeeField);
}

std::int32_t TimesheetWindow::SetEraseItemText(sys::CString& text) {
  return NameEraseMenuItem(true, kTexts, kEraseMenuItem, text);
}

std::int32_t TimesheetWindow::Revert() {
  Erase();
  return 1;
}

namespace {

WindowController* MakeTimesheetWindow() { return new TimesheetWindow(); }

// Timesheets must be in use; OK on the message opens the Preferences.
void OpenTimesheetWindow(std::int32_t) {
  if (GetPreferenceFlag(kPrefTimesheets) == 0) {
    ParamText(GetIndString(kTexts, kNotInUseItem).c_str(), "", "", "");
    if (AlertKind0(kTimesheetQuestionAlert) == 1) PostAppEvent(kMenuCommandQueue, kPreferencesMenu, kPreferencesItem);
    return;
  }
  OpenTimeBillingWindowFresh(kTimesheetWindowKind, MakeTimesheetWindow);
}

// The same, then the entry's week or the week calendar's day.
void ShowTimesheetWindow(std::int32_t parameter) {
  if (GetPreferenceFlag(kPrefTimesheets) == 0) {
    OpenTimesheetWindow(0);
    return;
  }
  OpenTimeBillingWindow(kTimesheetWindowKind, MakeTimesheetWindow, parameter);
}

}  // namespace

void RegisterTimesheetWindow() {
  RegisterKindProc(kOpenTable, kTimesheetWindowKind, OpenTimesheetWindow);
  RegisterKindProc(kOpenForValueTable, kTimesheetWindowKind, ShowTimesheetWindow);
}
