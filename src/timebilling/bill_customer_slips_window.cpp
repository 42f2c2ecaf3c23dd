// The bill customer slips window; see bill_customer_slips_window.h.
#include "timebilling/bill_customer_slips_window.h"

#include <cstring>
#include <string>
#include <utility>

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
#include "objects/date_text_fields.h"
#include "objects/display_names.h"
#include "objects/record_fields.h"
#include "objects/window_messages.h"
#include "timebilling/activity_record.h"
#include "timebilling/activity_slip_record.h"
#include "timebilling/time_billing_windows.h"
#include "windows/event_queues.h"
#include "windows/field_key_filters.h"
#include "windows/field_state.h"
#include "windows/field_validation.h"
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
constexpr std::int16_t kColumnLines = 11400;
constexpr std::int16_t kOpenForValueTable = 1;
constexpr std::int32_t kSalesKind = 26;
constexpr std::int32_t kGrid = 9;
constexpr std::int32_t kAmountKeys = 11;

HandedSlipBilling& Handed() {
  static HandedSlipBilling handed;
  return handed;
}

// The customer's slips still to bill, in the index's order.
std::vector<std::int32_t> OpenSlipsOf(std::int32_t customer) {
  std::uint8_t key[6] = {};
  const std::int16_t open = activity_slip::kStatusToBill;
  std::memcpy(key, &open, 2);
  std::memcpy(key + 2, &customer, 4);
  std::vector<std::int32_t> slips;
  std::int32_t id = FindRecordId(kRecordTypeActivitySlip, activity_slip::kIndexStatusCustomer, key, 6, kRelationEqual);
  while (id != 0) {
    slips.push_back(id);
    id = NextMatchingRecordId(kRecordTypeActivitySlip, activity_slip::kIndexStatusCustomer, key, 6, kRelationEqual);
  }
  return slips;
}

// A bill or adjust value of 0 shows empty.
sys::CString Money(double value, bool blankZero) {
  return blankZero && value == 0 ? sys::CString() : FormatAmount(RoundToDecimals(2, value), 0);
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

bool RightAligned(std::int32_t fieldId) {
  if (fieldId < kGridFirstCellId) return true;
  return (fieldId - kGridFirstCellId) % kBillSlipsCellsPerRow >= kLeft;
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

std::int32_t BillCustomerSlipsWindow::OnOpen() {
  if (ControllerWindowIndex() != -1) return 1;
  OpenControllerWindow(kBillCustomerSlipsKind);
  if (ProgramFailureFlag != 0 || CurrentSlot() == nullptr) return 0;
  rows_.clear();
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
  const std::string title = std::string(GetIndString(kTexts, kTitleItem).c_str()) + Card_GetDisplayName(customer_).c_str();
  SetWindowTitleForKind(kBillCustomerSlipsKind, title.c_str());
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
  if (rows_.empty()) return;
  focusing_ = true;
  BeginEditField(kGridFirstCellId + kBill);
  focusing_ = false;
}

std::int32_t BillCustomerSlipsWindow::RowOfCell(std::int32_t fieldId) const {
  return ListRowOfCell(kGrid, kBillSlipsCellsPerRow, fieldId);
}

void BillCustomerSlipsWindow::Rebuild() {
  rows_ = BillSlips_RebuildRows(OpenSlipsOf(customer_), rows_, customer_);
  BillSlips_ComputeTaxes(&rows_);
  SetControlData(kGrid, static_cast<std::int32_t>(rows_.size()));
  RefreshCells();
}

// Only the bill and adjust cells of rows that hold a slip take typing.
void BillCustomerSlipsWindow::RefreshCells() {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return;
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    const std::int32_t id = slot->fields[i].id;
    if (id < kGridFirstCellId) continue;
    const std::int32_t row = RowOfCell(id);
    const std::int32_t cell = (id - kGridFirstCellId) % kBillSlipsCellsPerRow;
    const bool held = row >= 0 && row < static_cast<std::int32_t>(rows_.size());
    SetFieldState(i, held ? rows_[row].slip : 0, held && (cell == kBill || cell == kAdjust) ? 1 : 0, 0, CurrentWindow);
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

sys::CString BillCustomerSlipsWindow::FieldText(std::int32_t fieldId) {
  const SlipBillTotals totals = BillSlips_OpenTotals(rows_, false);
  switch (fieldId) {
    case kLeftTotal: return Money(totals.left, false);
    case kBillTotal: return Money(totals.bill, false);
    case kAdjustTotal: return Money(totals.adjust, false);
    case kStaysTotal: return Money(totals.stays, false);
    case kTaxTotal: return Money(totals.tax, false);
    default: break;
  }
  if (fieldId < kGridFirstCellId) return {};
  const std::int32_t row = RowOfCell(fieldId);
  if (row < 0 || row >= static_cast<std::int32_t>(rows_.size())) return {};
  const SlipBillRow& r = rows_[row];
  const SlipBillFacts facts = BillSlips_Facts(r.slip);
  switch ((fieldId - kGridFirstCellId) % kBillSlipsCellsPerRow) {
    case kLeft: return Money(facts.amountLeft, false);
    case kBill: return Money(r.billAmount, true);
    case kAdjust: return Money(r.adjustAmount, true);
    case kStays: return Money(facts.amountLeft - r.billAmount + r.adjustAmount, false);
    case kTax: return Money(r.tax, false);
    default: return SlipText(r.slip, (fieldId - kGridFirstCellId) % kBillSlipsCellsPerRow);
  }
}

std::int32_t BillCustomerSlipsWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  // The totals change without their area being erased.
  if (const AppWindowSlot* slot = CurrentSlot()) {
    for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
      if (slot->fields[i].id < kGridFirstCellId) EraseRect(&slot->fields[i].rect);
    }
  }
  DrawShownFieldTexts(*this, RightAligned);
  DrawListColumnLines(kColumnLines, kGrid);
  return 1;
}

// Starting on a bill cell that bills nothing fills the row.
std::int32_t BillCustomerSlipsWindow::OnFieldEditBegin(sys::CString& text) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || ProgramFailureFlag != 0) return 0;
  const std::int32_t id = slot->editFieldId;
  const std::int32_t row = id >= kGridFirstCellId ? RowOfCell(id) : -1;
  if (row < 0 || row >= static_cast<std::int32_t>(rows_.size())) return 0;
  if (!focusing_ && (id - kGridFirstCellId) % kBillSlipsCellsPerRow == kBill) {
    BillSlips_BeginBill(&rows_[row], BillSlips_Facts(rows_[row].slip), false);
    BillSlips_ComputeTaxes(&rows_);
    Redraw();
  }
  EditString = FieldText(id);
  AllowAmountKeys(kAmountKeys, 2, true);
  text = EditString;
  return WindowController::OnFieldEditBegin(text);
}

std::int32_t BillCustomerSlipsWindow::OnFieldEditEnd(std::int32_t failed) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 0;
  if (failed == 0 && ProgramFailureFlag == 0 && !CommitCell(slot->editFieldId)) ProgramFailureFlag = 1;
  if (failed != 0 || ProgramFailureFlag != 0) return 0;
  editing_ = 0;
  Redraw();
  return 1;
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
  if ((fieldId - kGridFirstCellId) % kBillSlipsCellsPerRow == kBill) {
    BillSlips_CommitBill(&rows_[row], facts, typed, false);
  } else {
    BillSlips_CommitAdjust(&rows_[row], facts, typed, false);
  }
  BillSlips_ComputeTaxes(&rows_);
  return true;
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
  if (BeginUpdate()) {
    BillSlips_ApplyAdjustOnlyRows(&rows_);
    EndUpdate();
  }
  std::vector<SlipBillRow> billing;
  for (const SlipBillRow& row : rows_) {
    if (row.billUnits != 0 || row.billAmount != 0) billing.push_back(row);
  }
  if (!billing.empty()) {
    BillSlips_HandToSale(HandedSlipBilling{customer_, std::move(billing), {}});
    PostAppEvent(kOpenKindForValueQueue, kSalesKind, 0);
  }
  PostAppEvent(kCloseKindQueue, kBillCustomerSlipsKind);
  return true;
}

std::int32_t BillCustomerSlipsWindow::OnItemHit(win::HWND control) {
  const std::int32_t id = GetControlId(control);
  switch (id) {
    case kBillSlipsOkButton: Bill(); return 1;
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
