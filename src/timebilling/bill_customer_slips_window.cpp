// The bill customer slips window; see bill_customer_slips_window.h.
#include "timebilling/bill_customer_slips_window.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "cards/card_window.h"
#include "core/alerts.h"
#include "core/drawing_primitives.h"
#include "core/failure.h"
#include "core/field_text.h"
#include "core/intl_settings.h"
#include "core/number_format.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "core/string_utils.h"
#include "data/keys.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/updates.h"
#include "ledger/job_field.h"
#include "ledger/jobs_list_window.h"
#include "objects/date_text_fields.h"
#include "objects/display_names.h"
#include "objects/list_window_controller.h"
#include "objects/lookup_fields.h"
#include "objects/lookup_list_window.h"
#include "objects/report_print_order.h"
#include "objects/record_fields.h"
#include "objects/window_messages.h"
#include "timebilling/activity_record.h"
#include "timebilling/activity_slip_record.h"
#include "timebilling/activity_slip_window.h"
#include "timebilling/time_billing_windows.h"
#include "windows/event_queues.h"
#include "windows/field_key_filters.h"
#include "windows/field_state.h"
#include "windows/field_validation.h"
#include "windows/focus_navigation.h"
#include "windows/grid_cells.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_decorations.h"
#include "windows/window_opening.h"
#include "windows/window_table.h"
#include "win/painting.h"

namespace {

using namespace bill_slips_cell;

constexpr std::int16_t kTexts = 11400;
constexpr std::int16_t kTitleItem = 1;
constexpr std::int16_t kOtherCustomerItem = 15;
constexpr std::int16_t kOpenColumnLines = 11400;
constexpr std::int16_t kBilledColumnLines = 11401;
constexpr std::int16_t kOpenForValueTable = 1;
constexpr std::int32_t kSalesKind = 26;
constexpr std::int32_t kGrid = 9;
constexpr std::int32_t kAmountKeys = 11;
constexpr std::int16_t kEmployeeLookup = 184;
constexpr std::int16_t kJobsLookup = 80;
// List 11400: the open slips' headings from item 2, the totals' caption
// 11; the billed slips' headings from 16, their captions 25 and 26.
constexpr std::int16_t kOpenHeadingsItem = 2;
constexpr std::int16_t kBilledHeadingsItem = 16;
constexpr std::int16_t kUnitsHeadingsItem = 27;
constexpr std::int16_t kTotalsItem = 11;
constexpr std::int16_t kHourlyTotalsItem = 25;
constexpr std::int16_t kOtherTotalsItem = 26;
constexpr std::int32_t kHeadingCount = 9;
// The Bill Customer Slips report, its catalogue group and record list; its
// second choice takes the slips to bill (1) or the billed (2).
constexpr std::int32_t kBillSlipsReport = 125;
constexpr std::int32_t kTimeBillingReports = 8;
constexpr std::int32_t kSlipsByCustomerList = 394;

HandedSlipBilling& Handed() {
  static HandedSlipBilling handed;
  return handed;
}

DayNumber SlipDate(std::int32_t slip) {
  const std::uint8_t* s = UseRecordAtLeast(kRecordTypeActivitySlip, slip, activity_slip::kSize);
  if (s == nullptr) return TodayDayNumber;
  const DayNumber date = GetField<DayNumber>(s, activity_slip::kDate);
  ReleaseRecord(kRecordTypeActivitySlip, slip);
  return date;
}

sys::CString SlipText(std::int32_t slip, std::int32_t cell) {
  const std::uint8_t* s = UseRecordAtLeast(kRecordTypeActivitySlip, slip, activity_slip::kSize);
  if (s == nullptr) return {};
  const DayNumber date = GetField<DayNumber>(s, activity_slip::kDate);
  const std::int32_t activityId = GetField<std::int32_t>(s, activity_slip::kActivity);
  const std::int32_t employee = GetField<std::int32_t>(s, activity_slip::kEmployee);
  const std::int32_t job = GetField<std::int32_t>(s, activity_slip::kJob);
  ReleaseRecord(kRecordTypeActivitySlip, slip);
  switch (cell) {
    case kDate: return FormatDate(date, 0);
    case kActivity: return ActivityRecordText(activityId, activity::kName).c_str();
    case kEmployee: return employee != 0 ? Card_GetDisplayName(employee) : sys::CString();
    case kJob: return job != 0 ? Job_GetText(job) : sys::CString();
    default: return {};
  }
}

std::int32_t CellOf(std::int32_t fieldId) { return (fieldId - kGridFirstCellId) % kBillSlipsCellsPerRow; }

bool RightAligned(std::int32_t fieldId) {
  if (fieldId >= kFirstHeading && fieldId < kFirstHeading + kHeadingCount) return fieldId - kFirstHeading + 1 >= kLeft;
  if (fieldId == kBillSlipsEmployeeField || fieldId == kBillSlipsJobField) return false;
  if (fieldId == kTotalsCaption || fieldId == kOtherTotalsCaption) return true;
  if (fieldId < kGridFirstCellId) return true;
  return CellOf(fieldId) >= kLeft;
}

// The totals of one tab only: the open slips' (true), the billed slips'
// (false), or both (-1).
int TabOfField(std::int32_t id) {
  if (id == kLeftTotal || (id >= kBillTotal && id <= kStaysTotal) || id == kTaxTotal) return 1;
  if ((id >= kBilledHourlyTotal && id < kBilledOtherTotal + 3) || id == kOtherTotalsCaption) return 0;
  return -1;
}

void SetCheck(std::int32_t id, bool on) {
  if (win::HWND control = FindChildWindowById(id, CurrentWindow)) {
    win::SendMessage(control, win::BM_SETCHECK, on ? win::BST_CHECKED : win::BST_UNCHECKED, 0);
  }
}

}  // namespace

void BillSlips_HandToSale(HandedSlipBilling handed) { Handed() = std::move(handed); }

bool BillSlips_HasHanded() { return !Handed().rows.empty(); }

bool BillSlips_TakeHanded(HandedSlipBilling* handed) {
  if (Handed().rows.empty()) return false;
  *handed = std::move(Handed());
  Handed() = HandedSlipBilling{};
  return true;
}

BillCustomerSlipsWindow::BillCustomerSlipsWindow()
    : WindowController(kBillCustomerSlipsKind, kGridFirstCellId + kBill, kGridFirstCellId + kAdjust) {}

// Every employee and job, in money, nothing summarised, by date.
std::int32_t BillCustomerSlipsWindow::OnOpen() {
  if (ControllerWindowIndex() != -1) return 1;
  OpenControllerWindow(kBillCustomerSlipsKind);
  if (ProgramFailureFlag != 0 || CurrentSlot() == nullptr) return 0;
  rows_.clear();
  filter_ = SlipBillFilter{};
  units_ = false;
  options_ = SlipLineTextOptions{};
  return 1;
}

std::int32_t BillCustomerSlipsWindow::OnOpenWithRecord(std::int32_t customer, std::int32_t doOpen) {
  if (doOpen == 0) return 0;
  if (ControllerWindowIndex() != -1 && customer != customer_) {
    AlertFromStringList(kTexts, kOtherCustomerItem);
    return 1;
  }
  if (OnOpen() == 0) return 0;
  CurrentWindow = ControllerWindowIndex();
  if (customer != 0) customer_ = customer;
  filter_.customer = customer_;
  const std::string title = std::string(GetIndString(kTexts, kTitleItem).c_str()) + Card_GetDisplayName(customer_).c_str();
  SetWindowTitleForKind(kBillCustomerSlipsKind, title.c_str());
  ShowSettings();
  Rebuild();
  FocusFirstBill();
  return 1;
}

std::int32_t BillCustomerSlipsWindow::OnClose() {
  rows_.clear();
  customer_ = 0;
  return WindowController::OnClose();
}

// The window's own move to the first bill cell fills no row; only a
// person starting on a cell does.
void BillCustomerSlipsWindow::FocusFirstBill() {
  if (rows_.empty() || filter_.status != activity_slip::kStatusToBill) return;
  focusing_ = true;
  BeginEditField(kGridFirstCellId + kBill);
  focusing_ = false;
}

std::int32_t BillCustomerSlipsWindow::RowOfCell(std::int32_t fieldId) const {
  return ListRowOfCell(kGrid, kBillSlipsCellsPerRow, fieldId);
}

void BillCustomerSlipsWindow::Rebuild() {
  rows_ = BillSlips_RebuildRows(BillSlips_ListSlips(filter_), rows_, customer_);
  BillSlips_ComputeTaxes(&rows_);
  SetControlData(kGrid, static_cast<std::int32_t>(rows_.size()));
  RefreshCells();
}

// The tabs, radio buttons and boxes show the window's settings.
void BillCustomerSlipsWindow::ShowSettings() {
  const bool open = filter_.status == activity_slip::kStatusToBill;
  SetCheck(kBillSlipsOpenTab, open);
  SetCheck(kBillSlipsBilledTab, !open);
  SetCheck(kBillSlipsEveryEmployee, !filter_.oneEmployee);
  SetCheck(kBillSlipsOneEmployee, filter_.oneEmployee);
  SetCheck(kBillSlipsEveryJob, !filter_.oneJob);
  SetCheck(kBillSlipsOneJob, filter_.oneJob);
  SetCheck(kBillSlipsAmounts, !units_);
  SetCheck(kBillSlipsUnits, units_);
  SetCheck(kBillSlipsSummarise, options_.summarise);
  SetCheck(kBillSlipsDescribeByNotes, options_.describeByNotes);
  SetCheck(kBillSlipsOrderByJob, filter_.byJob);
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return;
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    FieldEntry& field = slot->fields[i];
    const int tab = TabOfField(field.id);
    if (tab == -1 || tab == (open ? 1 : 0)) field.flags &= ~kFieldHidden;
    else field.flags |= kFieldHidden;
  }
  RebuildFieldRegions();
}

void BillCustomerSlipsWindow::ShowView(std::int32_t view) {
  if (CommitCurrentField(1) == 0) return;
  filter_.status = view == kBillSlipsOpenTab ? activity_slip::kStatusToBill : activity_slip::kStatusBilled;
  ShowSettings();
  Rebuild();
  FocusFirstBill();
}

// The filters drop the edit and list the slips again; choosing one
// employee or job goes to its field. Money or units keeps the edit.
void BillCustomerSlipsWindow::ChooseRadio(std::int32_t id) {
  if (id == kBillSlipsAmounts || id == kBillSlipsUnits) {
    if (CommitCurrentField(1) != 0) units_ = id == kBillSlipsUnits;
    ShowSettings();
    Redraw();
    return;
  }
  CommitCurrentField(0);
  ProgramFailureFlag = 0;
  switch (id) {
    case kBillSlipsEveryEmployee: filter_.oneEmployee = false, filter_.employee = 0; break;
    case kBillSlipsOneEmployee: filter_.oneEmployee = true; break;
    case kBillSlipsEveryJob: filter_.oneJob = false, filter_.job = 0; break;
    case kBillSlipsOneJob: filter_.oneJob = true; break;
    case kBillSlipsOrderByJob: filter_.byJob = !filter_.byJob; break;
    default: break;
  }
  ShowSettings();
  Rebuild();
  if (id == kBillSlipsOneEmployee) BeginEditField(kBillSlipsEmployeeField);
  if (id == kBillSlipsOneJob) BeginEditField(kBillSlipsJobField);
}

// An employee or job chosen in its field selects its radio button and
// lists that one's slips.
bool BillCustomerSlipsWindow::ChooseFilterRecord(std::int32_t fieldId, std::int32_t chosen) {
  const bool employee = fieldId == kBillSlipsEmployeeField;
  bool& one = employee ? filter_.oneEmployee : filter_.oneJob;
  std::int32_t& id = employee ? filter_.employee : filter_.job;
  if (one && id == chosen) return false;
  one = true;
  id = chosen;
  ShowSettings();
  Rebuild();
  return true;
}

bool BillCustomerSlipsWindow::CommitFilterField(std::int32_t fieldId) {
  std::int32_t out = 0;
  if (fieldId == kBillSlipsEmployeeField) {
    CardField_HandleNoNew(0, filter_.employee, kEmployeeLookup, &out);
  } else {
    JobField_Handle(0, filter_.job, kJobsLookup, &out);
  }
  if (ProgramFailureFlag != 0) return false;
  ChooseFilterRecord(fieldId, out);
  return true;
}

// The arrows of rows that hold a slip take clicks; only the bill and
// adjust cells of the open slips' rows take typing.
void BillCustomerSlipsWindow::RefreshCells() {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return;
  const bool open = filter_.status == activity_slip::kStatusToBill;
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    const std::int32_t id = slot->fields[i].id;
    if (id < kGridFirstCellId) continue;
    const std::int32_t row = RowOfCell(id);
    const std::int32_t cell = CellOf(id);
    const bool held = row >= 0 && row < static_cast<std::int32_t>(rows_.size());
    const bool active = held && (cell == kArrow || (open && (cell == kBill || cell == kAdjust)));
    SetFieldState(i, held ? rows_[row].slip : 0, active ? 1 : 0, 0, CurrentWindow);
  }
  Redraw();
}

// The rows and totals are drawn afresh over an erased window.
void BillCustomerSlipsWindow::Redraw() {
  if (const AppWindowSlot* slot = CurrentSlot()) win::InvalidateRect(slot->contentHwnd, nullptr, 1);
}

std::int32_t BillCustomerSlipsWindow::LoadList(std::int32_t) {
  RefreshCells();
  return 1;
}

std::int32_t BillCustomerSlipsWindow::RefreshList(std::int32_t) {
  Rebuild();
  return 1;
}

std::int32_t BillCustomerSlipsWindow::OnRefresh() {
  Rebuild();
  return 1;
}

// Units with two decimals; money, whose bill and adjust values of 0 show
// empty.
sys::CString BillCustomerSlipsWindow::Value(double value, bool blankZero) const {
  const double rounded = RoundToDecimals(2, value);
  if (units_) return FormatGroupedNumber(rounded, 2, 1);
  return blankZero && rounded == 0 ? sys::CString() : FormatAmount(rounded, 0);
}

sys::CString BillCustomerSlipsWindow::HeadingText(std::int32_t fieldId) const {
  const std::int32_t column = fieldId - kFirstHeading;
  const bool open = filter_.status == activity_slip::kStatusToBill;
  if (!open && column + 1 > kAdjust) return {};
  if (units_ && open && column == kTax - 1) return {};
  const std::int16_t first = open ? kOpenHeadingsItem : kBilledHeadingsItem;
  if (units_ && !open && column == kLeft - 1) return GetIndString(kTexts, kUnitsHeadingsItem);
  return GetIndString(kTexts, static_cast<std::int16_t>(first + column));
}

sys::CString BillCustomerSlipsWindow::TotalText(std::int32_t fieldId) const {
  const bool open = filter_.status == activity_slip::kStatusToBill;
  if (open) {
    const SlipBillTotals totals = BillSlips_OpenTotals(rows_, units_);
    switch (fieldId) {
      case kTotalsCaption: return GetIndString(kTexts, kTotalsItem);
      case kLeftTotal: return Value(totals.left, false);
      case kBillTotal: return Value(totals.bill, false);
      case kAdjustTotal: return Value(totals.adjust, false);
      case kStaysTotal: return Value(totals.stays, false);
      case kTaxTotal: return units_ ? sys::CString() : Value(totals.tax, false);
      default: return {};
    }
  }
  std::vector<std::int32_t> slips;
  for (const SlipBillRow& row : rows_) slips.push_back(row.slip);
  const BilledSlipTotals totals = BillSlips_BilledTotals(slips, units_);
  if (fieldId == kTotalsCaption) return GetIndString(kTexts, kHourlyTotalsItem);
  if (fieldId == kOtherTotalsCaption) return units_ ? sys::CString() : GetIndString(kTexts, kOtherTotalsItem);
  if (fieldId >= kBilledHourlyTotal && fieldId < kBilledHourlyTotal + 3) {
    return Value(totals.hourly[fieldId - kBilledHourlyTotal], false);
  }
  if (fieldId >= kBilledOtherTotal && fieldId < kBilledOtherTotal + 3 && !units_) {
    return Value(totals.other[fieldId - kBilledOtherTotal], false);
  }
  return {};
}

sys::CString BillCustomerSlipsWindow::OpenRowText(const SlipBillRow& r, std::int32_t cell) const {
  const SlipBillFacts facts = BillSlips_Facts(r.slip);
  const double left = units_ ? facts.unitsLeft : facts.amountLeft;
  const double bill = units_ ? r.billUnits : r.billAmount;
  const double adjust = units_ ? r.adjustUnits : r.adjustAmount;
  switch (cell) {
    case kLeft: return Value(left, false);
    case kBill: return Value(bill, true);
    case kAdjust: return Value(adjust, true);
    case kStays: return Value(left - bill + adjust, false);
    case kTax: return units_ ? sys::CString() : Value(r.tax, false);
    default: return SlipText(r.slip, cell);
  }
}

// A billed slip's units (or amount), adjustment and billed.
sys::CString BillCustomerSlipsWindow::BilledRowText(const SlipBillRow& r, std::int32_t cell) const {
  if (cell < kLeft) return SlipText(r.slip, cell);
  const std::uint8_t* s = UseRecordAtLeast(kRecordTypeActivitySlip, r.slip, activity_slip::kSize);
  if (s == nullptr) return {};
  const double units = GetField<double>(s, activity_slip::kUnits);
  const double values[3] = {
      units_ ? units : units * GetField<double>(s, activity_slip::kRate),
      GetField<double>(s, units_ ? activity_slip::kAdjustmentUnits : activity_slip::kAdjustmentAmount),
      GetField<double>(s, units_ ? activity_slip::kUnitsBilled : activity_slip::kAmountBilled)};
  ReleaseRecord(kRecordTypeActivitySlip, r.slip);
  return cell - kLeft < 3 ? Value(values[cell - kLeft], false) : sys::CString();
}

sys::CString BillCustomerSlipsWindow::FieldText(std::int32_t fieldId) {
  if (fieldId == kBillSlipsEmployeeField) return filter_.employee != 0 ? Card_GetDisplayName(filter_.employee) : sys::CString();
  if (fieldId == kBillSlipsJobField) return filter_.job != 0 ? Job_GetText(filter_.job) : sys::CString();
  if (fieldId >= kFirstHeading && fieldId < kFirstHeading + kHeadingCount) return HeadingText(fieldId);
  if (fieldId < kGridFirstCellId) return TotalText(fieldId);
  const std::int32_t row = RowOfCell(fieldId);
  if (row < 0 || row >= static_cast<std::int32_t>(rows_.size())) return {};
  if (filter_.status == activity_slip::kStatusToBill) return OpenRowText(rows_[row], CellOf(fieldId));
  return BilledRowText(rows_[row], CellOf(fieldId));
}

// An arrow on each row that holds a slip, and beside the employee and the
// job chosen.
void BillCustomerSlipsWindow::DrawArrows() {
  const AppWindowSlot* slot = CurrentSlot();
  for (std::int32_t i = 0; slot != nullptr && i < slot->fieldCount; ++i) {
    const FieldEntry& field = slot->fields[i];
    const std::int32_t midY = (field.rect.top + field.rect.bottom) / 2;
    if ((field.id == kBillSlipsEmployeeZoom && filter_.employee != 0) || (field.id == kBillSlipsJobZoom && filter_.job != 0)) {
      DrawZoomArrow(CurrentPortDC(), field.rect.left + 4, midY);
    }
    if (field.id < kGridFirstCellId || CellOf(field.id) != kArrow) continue;
    const std::int32_t row = RowOfCell(field.id);
    if (row < 0 || row >= static_cast<std::int32_t>(rows_.size())) continue;
    DrawZoomArrow(CurrentPortDC(), field.rect.left + 4, midY);
  }
}

std::int32_t BillCustomerSlipsWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  // The totals change without their area being erased.
  if (const AppWindowSlot* slot = CurrentSlot()) {
    for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
      const std::int32_t id = slot->fields[i].id;
      if (id < kGridFirstCellId && id != kBillSlipsEmployeeField && id != kBillSlipsJobField &&
          (slot->fields[i].flags & kFieldHidden) == 0) {
        EraseRect(&slot->fields[i].rect);
      }
    }
  }
  DrawShownFieldTexts(*this, RightAligned);
  DrawArrows();
  DrawListColumnLines(filter_.status == activity_slip::kStatusToBill ? kOpenColumnLines : kBilledColumnLines, kGrid);
  return 1;
}

// Starting on a bill cell that bills nothing fills the row; starting on
// the employee or job field chooses one employee or job.
std::int32_t BillCustomerSlipsWindow::OnFieldEditBegin(sys::CString& text) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || ProgramFailureFlag != 0) return 0;
  const std::int32_t id = slot->editFieldId;
  if (id == kBillSlipsEmployeeField || id == kBillSlipsJobField) {
    EditString = FieldText(id);
    std::int32_t out = 0;
    if (id == kBillSlipsEmployeeField) CardField_HandleNoNew(1, filter_.employee, kEmployeeLookup, &out);
    else JobField_Handle(1, filter_.job, kJobsLookup, &out);
    text = EditString;
    return WindowController::OnFieldEditBegin(text);
  }
  const std::int32_t row = id >= kGridFirstCellId ? RowOfCell(id) : -1;
  if (row < 0 || row >= static_cast<std::int32_t>(rows_.size())) return 0;
  if (!focusing_ && CellOf(id) == kBill) {
    BillSlips_BeginBill(&rows_[row], BillSlips_Facts(rows_[row].slip), units_);
    BillSlips_ComputeTaxes(&rows_);
    Redraw();
  }
  EditString = FieldText(id);
  if (units_) AllowNumberKeys(kAmountKeys, 2, true);
  else AllowAmountKeys(kAmountKeys, 2, true);
  text = EditString;
  return WindowController::OnFieldEditBegin(text);
}

std::int32_t BillCustomerSlipsWindow::OnFieldEditEnd(std::int32_t failed) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 0;
  const std::int32_t id = slot->editFieldId;
  const bool filterField = id == kBillSlipsEmployeeField || id == kBillSlipsJobField;
  if (failed == 0 && ProgramFailureFlag == 0 && !(filterField ? CommitFilterField(id) : CommitCell(id))) {
    ProgramFailureFlag = 1;
  }
  if (failed != 0 || ProgramFailureFlag != 0) return 0;
  editing_ = 0;
  Redraw();
  if (NavigationState >= kNavigationForwardArrow) OnTabKey();
  return 1;
}

std::int32_t BillCustomerSlipsWindow::AcceptHandedRecord(sys::CString& text, std::int32_t value, std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 0;
  if (slot->editFieldId != kBillSlipsEmployeeField && slot->editFieldId != kBillSlipsJobField) return 0;
  TakeLookupChoice(&text, value);
  return WindowController::AcceptHandedRecord(text, value, queryOnly);
}

// A slip that can no longer be read rebuilds the rows.
bool BillCustomerSlipsWindow::CommitCell(std::int32_t fieldId) {
  const std::int32_t row = fieldId >= kGridFirstCellId ? RowOfCell(fieldId) : -1;
  if (row < 0 || row >= static_cast<std::int32_t>(rows_.size())) return true;
  const SlipBillFacts facts = BillSlips_Facts(rows_[row].slip);
  if (!facts.readable) {
    Rebuild();
    return true;
  }
  const double typed = RoundToDecimals(2, ParseDouble(EditString.c_str(), -1));
  if (CellOf(fieldId) == kBill) {
    BillSlips_CommitBill(&rows_[row], facts, typed, units_);
  } else {
    BillSlips_CommitAdjust(&rows_[row], facts, typed, units_);
  }
  BillSlips_ComputeTaxes(&rows_);
  return true;
}

// A row's arrow opens its slip; the arrows beside the employee and job
// open the employee's card and the job.
std::int32_t BillCustomerSlipsWindow::OnFieldHit(std::int32_t fieldIndex) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || fieldIndex < 0 || fieldIndex >= slot->fieldCount) return 0;
  const std::int32_t id = slot->fields[fieldIndex].id;
  if (id == kBillSlipsEmployeeZoom || id == kBillSlipsJobZoom) {
    const bool employee = id == kBillSlipsEmployeeZoom;
    const std::int32_t record = employee ? filter_.employee : filter_.job;
    if (record != 0) PostAppEvent(kOpenKindForValueQueue, employee ? kCardWindowKind : kJobWindowKind, record);
    return 1;
  }
  if (id >= kGridFirstCellId && CellOf(id) == kArrow) {
    const std::int32_t row = RowOfCell(id);
    if (row >= 0 && row < static_cast<std::int32_t>(rows_.size())) {
      PostAppEvent(kOpenKindForValueQueue, kActivitySlipKind, rows_[row].slip);
      return 1;
    }
  }
  return WindowController::OnFieldHit(fieldIndex);
}

// The report's dates take in today and every slip the window lists.
std::int32_t BillCustomerSlipsWindow::OnPrint() {
  if (CommitCurrentField(1) == 0) return 0;
  ReportPrintOrder order;
  order.reportId = kBillSlipsReport;
  order.group = kTimeBillingReports;
  order.listNumber = kSlipsByCustomerList;
  order.yearChoice = filter_.status == activity_slip::kStatusToBill ? 1 : 2;
  order.filterSlot = 0;
  order.filterRecord = customer_;
  order.datesSet = true;
  order.fromDate = order.toDate = TodayDayNumber;
  for (const SlipBillRow& row : rows_) {
    const DayNumber date = SlipDate(row.slip);
    order.fromDate = std::min(order.fromDate, date);
    order.toDate = std::max(order.toDate, date);
  }
  RunReportPrintOrder(order);
  return 1;
}

void BillCustomerSlipsWindow::SelectAll() {
  BillSlips_SelectAll(&rows_);
  BillSlips_ComputeTaxes(&rows_);
  Redraw();
}

void BillCustomerSlipsWindow::ClearAll() {
  BillSlips_ClearAll(&rows_);
  BillSlips_ComputeTaxes(&rows_);
  Redraw();
}

bool BillCustomerSlipsWindow::Bill() {
  if (CommitCurrentField(1) == 0) return false;
  if (filter_.status == activity_slip::kStatusToBill && BeginUpdate()) {
    BillSlips_ApplyAdjustOnlyRows(&rows_);
    EndUpdate();
  }
  std::vector<SlipBillRow> billing;
  for (const SlipBillRow& row : rows_) {
    if (row.billUnits != 0 || row.billAmount != 0) billing.push_back(row);
  }
  if (!billing.empty()) {
    BillSlips_HandToSale(HandedSlipBilling{customer_, std::move(billing), options_});
    PostAppEvent(kOpenKindForValueQueue, kSalesKind, 0);
  }
  PostAppEvent(kCloseKindQueue, kBillCustomerSlipsKind);
  return true;
}

std::int32_t BillCustomerSlipsWindow::OnItemHit(win::HWND control) {
  const std::int32_t id = GetControlId(control);
  switch (id) {
    case kBillSlipsOkButton: Bill(); return 1;
    case kBillSlipsPrintButton: OnPrint(); return 1;
    case kBillSlipsCancelButton:
      CommitCurrentField(0);
      ProgramFailureFlag = 0;
      PostAppEvent(kCloseKindQueue, kBillCustomerSlipsKind);
      return 1;
    case kBillSlipsSelectAllButton:
    case kBillSlipsClearAllButton:
      if (CommitCurrentField(1) == 0) return 1;
      if (id == kBillSlipsSelectAllButton) SelectAll();
      else ClearAll();
      FocusFirstBill();
      return 1;
    case kBillSlipsOpenTab:
    case kBillSlipsBilledTab:
      if ((id == kBillSlipsOpenTab) != (filter_.status == activity_slip::kStatusToBill)) ShowView(id);
      else ShowSettings();
      return 1;
    case kBillSlipsEveryEmployee:
    case kBillSlipsOneEmployee:
    case kBillSlipsEveryJob:
    case kBillSlipsOneJob: {
      const bool chosen = id == kBillSlipsEveryEmployee   ? !filter_.oneEmployee
                          : id == kBillSlipsOneEmployee ? filter_.oneEmployee
                          : id == kBillSlipsEveryJob    ? !filter_.oneJob
                                                        : filter_.oneJob;
      if (chosen) ShowSettings();
      else ChooseRadio(id);
      return 1;
    }
    case kBillSlipsAmounts:
    case kBillSlipsUnits:
    case kBillSlipsOrderByJob: ChooseRadio(id); return 1;
    case kBillSlipsSummarise:
      options_.summarise = !options_.summarise;
      ShowSettings();
      return 1;
    case kBillSlipsDescribeByNotes:
      options_.describeByNotes = !options_.describeByNotes;
      ShowSettings();
      return 1;
    default: return WindowController::OnItemHit(control);
  }
}

namespace {

WindowController* MakeBillSlipsWindow() { return new BillCustomerSlipsWindow(); }

}  // namespace

void RegisterBillCustomerSlipsWindow() {
  RegisterKindProc(kOpenForValueTable, kBillCustomerSlipsKind, [](std::int32_t customer) {
    OpenTimeBillingWindow(kBillCustomerSlipsKind, MakeBillSlipsWindow, customer);
  });
}
