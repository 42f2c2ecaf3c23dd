// The sales and purchases registers (see register_window.h).
#include "trade/register_window.h"

#include "core/alerts.h"
#include "core/failure.h"
#include "core/field_text.h"
#include "core/intl_settings.h"
#include "core/number_format.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "objects/display_names.h"
#include "objects/document_numbers.h"
#include "objects/record_list_build.h"
#include "objects/record_list_documents.h"
#include "objects/record_lists.h"
#include "objects/sale_purchase_records.h"
#include "trade/credit_settlement_window.h"
#include "trade/payment_application.h"
#include "trade/payment_window.h"
#include "win/controls.h"
#include "win/painting.h"
#include "windows/event_queues.h"
#include "windows/field_state.h"
#include "windows/grid_cells.h"
#include "windows/menu_command_list.h"
#include "windows/posted_commands.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

constexpr std::int32_t kGrid = 9;
constexpr std::int32_t kAlignField = 11;
constexpr std::int32_t kTabCount = 6;
constexpr std::int32_t kOpenTab = 3;
constexpr std::int32_t kCreditsTab = 4;
constexpr std::int16_t kStatusTexts = 534;  // + side
constexpr std::int16_t kRegisterTexts[2] = {2800, 2900};
constexpr std::int16_t kItemNothingSelected = 40;

enum RegisterCell : std::int32_t {
  kCellMark = 0,
  kCellDate = 1,
  kCellNumber = 2,
  kCellCard = 4,
  kCellTotal = 5,
  kCellDue = 6,
  kCellStatus = 7,
  kCellRow = 33,
};

std::int16_t ListOf(std::int32_t side) { return static_cast<std::int16_t>(kSalesRegisterList + side); }

RegisterWindow* Controller(std::int32_t side) {
  WindowController** slot = KindControllerSlot(kSalesRegisterKind + side);
  if (*slot == nullptr) *slot = new RegisterWindow(side);
  return static_cast<RegisterWindow*>(*slot);
}

sys::CString Money(double x) { return FormatCurrency(x, 2, 1); }

}  // namespace

std::int32_t& RegisterTab(std::int32_t side) {
  static std::int32_t tabs[2] = {kOpenTab, kOpenTab};
  return tabs[side];
}

RegisterWindow::RegisterWindow(std::int32_t side) : WindowController(kSalesRegisterKind + side, 0, 0), side_(side) {}

std::int32_t RegisterWindow::OnOpen() {
  const std::int32_t kind = kSalesRegisterKind + side_;
  const bool wasOpen = IsKindOpen(kind);
  OpenControllerWindow(kind);
  if (ProgramFailureFlag != 0 || CurrentSlot() == nullptr) return 0;
  if (wasOpen) return 1;
  AlignControlToField(kGrid, kAlignField);
  if (AppWindowSlot* slot = CurrentSlot()) slot->focusListIndex = FindListControlIndex(kGrid, CurrentWindow) + 1;
  SelectTab(RegisterTab(side_));
  return 1;
}

// A tab number 0 to 5 opens the register on that tab.
std::int32_t RegisterWindow::OnOpenWithRecord(std::int32_t tab, std::int32_t doOpen) {
  if (doOpen == 0 || OnOpen() == 0) return 0;
  if (tab >= 0 && tab < kTabCount) SelectTab(tab);
  return 1;
}

std::int32_t RegisterWindow::RowCount() const { return RecordListCount(ListOf(side_)); }

void RegisterWindow::Rebuild() {
  DocumentListSettings& settings = DocumentListSettingsNow();
  settings.registerTab[side_] = RegisterTab(side_);
  settings.registerCard[side_] = 0;
  settings.registerFrom[side_] = 0;
  settings.registerTo[side_] = 0;
  FreeRecordList(ListOf(side_));
  BuildRecordList(ListOf(side_));
}

void RegisterWindow::SelectTab(std::int32_t tab) {
  RegisterTab(side_) = tab;
  selected_ = 0;
  for (std::int32_t t = 0; t < kTabCount; ++t) SetItemCheck(kDocumentRegisterFirstTab + t, t == tab ? 1 : 0);
  SetItemVisible(kDocumentRegisterPay, tab == kOpenTab ? 1 : 0);
  SetItemVisible(kDocumentRegisterRefund, tab == kCreditsTab ? 1 : 0);
  SetItemVisible(kDocumentRegisterApply, tab == kCreditsTab ? 1 : 0);
  Rebuild();
  RefreshCells(true);
}

void RegisterWindow::RefreshCells(bool redraw) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return;
  const std::int32_t count = RowCount();
  SetControlData(kGrid, count);
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    const std::int32_t id = slot->fields[i].id;
    if (id < kGridFirstCellId) continue;
    const std::int32_t row = ListRowOfCell(kGrid, kDocumentRegisterColumns, id);
    const bool listed = row >= 0 && row < count;
    const bool clickable = (id - kGridFirstCellId) % kDocumentRegisterColumns == kCellRow;
    SetFieldState(i, listed ? 1 : 0, listed && clickable ? 1 : 0, 0, CurrentWindow);
  }
  if (redraw) win::InvalidateRect(slot->contentHwnd, nullptr, 1);
}

sys::CString RegisterWindow::CellText(std::int32_t cellId) const {
  const std::int32_t row = ListRowOfCell(kGrid, kDocumentRegisterColumns, cellId);
  if (row < 0 || row >= RowCount()) return {};
  const std::int32_t id = RecordListBlock(ListOf(side_))[row];
  const PaymentDocument d = PaymentDocument_Read(id);
  if (!d.found) return {};
  switch ((cellId - kGridFirstCellId) % kDocumentRegisterColumns) {
    case kCellMark: return id == selected_ ? sys::CString("*") : sys::CString();
    case kCellDate: return FormatDate(d.date, 0);
    case kCellNumber: return Document_GetNumber(id).c_str();
    case kCellCard: return Card_GetName(d.card);
    case kCellTotal: return Money(NegateIf(side_, d.total));
    case kCellDue: return Money(NegateIf(side_, d.balance));
    case kCellStatus: return GetIndString(static_cast<std::int16_t>(kStatusTexts + side_), d.status + 1);
    default: return {};
  }
}

std::int32_t RegisterWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 1;
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    const FieldEntry& field = slot->fields[i];
    if (field.id < kGridFirstCellId || (field.flags & kFieldHidden) != 0) continue;
    const std::int32_t column = (field.id - kGridFirstCellId) % kDocumentRegisterColumns;
    if (column == kCellRow) continue;
    gdi::RECT rect = field.rect;
    rect.left += 3;
    rect.right -= 3;
    const bool right = column == kCellTotal || column == kCellDue;
    DrawTextJustified(CellText(field.id).c_str(), right ? 2 : 0, &rect);
  }
  return 1;
}

std::int32_t RegisterWindow::LoadList(std::int32_t) {
  RefreshCells(false);
  return 1;
}

// Another window changed the side's documents: the list is built again.
std::int32_t RegisterWindow::RefreshList(std::int32_t) {
  Rebuild();
  RefreshCells(true);
  return 1;
}

bool RegisterWindow::SelectRow(std::int32_t row) {
  if (row < 0 || row >= RowCount()) return false;
  selected_ = RecordListBlock(ListOf(side_))[row];
  RefreshCells(true);
  return true;
}

std::int32_t RegisterWindow::OnFieldHit(std::int32_t fieldIndex) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || fieldIndex < 0 || fieldIndex >= slot->fieldCount) return 0;
  const std::int32_t id = slot->fields[fieldIndex].id;
  if (id < kGridFirstCellId) return WindowController::OnFieldHit(fieldIndex);
  SelectRow(ListRowOfCell(kGrid, kDocumentRegisterColumns, id));
  return 1;
}

bool RegisterWindow::PaySelected() {
  const PaymentDocument d = PaymentDocument_Read(selected_);
  if (!d.found || d.status != kStatusOpen) {
    AlertFromStringList(kRegisterTexts[side_], kItemNothingSelected);
    return false;
  }
  Payments_SetDocumentToPay(side_, selected_);
  PostRegistryCommand(kReceivePaymentsKind + side_, -d.card);
  return true;
}

bool RegisterWindow::SettleSelected(bool refund) {
  const PaymentDocument d = PaymentDocument_Read(selected_);
  if (!d.found || d.status != kStatusCredit) {
    AlertFromStringList(kRegisterTexts[side_], kItemNothingSelected);
    return false;
  }
  SettlementOpenedFromRegister(side_) = true;
  PostRegistryCommand(kSettleCreditKind + side_, refund ? -selected_ : selected_);
  return true;
}

std::int32_t RegisterWindow::OnItemHit(win::HWND control) {
  const std::int32_t id = GetControlId(control);
  if (id >= kDocumentRegisterFirstTab && id < kDocumentRegisterFirstTab + kTabCount) {
    SelectTab(id - kDocumentRegisterFirstTab);
    return 1;
  }
  if (id == kDocumentRegisterPay) {
    PaySelected();
    return 1;
  }
  if (id == kDocumentRegisterRefund || id == kDocumentRegisterApply) {
    SettleSelected(id == kDocumentRegisterRefund);
    return 1;
  }
  if (id == kDocumentRegisterClose) {
    PostAppEvent(kCloseKindQueue, kSalesRegisterKind + side_);
    return 1;
  }
  return WindowController::OnItemHit(control);
}

std::int32_t RegisterWindow::OnClose() {
  selected_ = 0;
  FreeRecordList(ListOf(side_));
  return WindowController::OnClose();
}

void RegisterRegisterWindowClasses() {
  RegisterKindProc(16, kSalesRegisterKind, [](std::int32_t) { Controller(0)->OnOpen(); });
  RegisterKindProc(16, kSalesRegisterKind + 1, [](std::int32_t) { Controller(1)->OnOpen(); });
  RegisterKindProc(1, kSalesRegisterKind, [](std::int32_t n) { Controller(0)->OnOpenWithRecord(n, 1); });
  RegisterKindProc(1, kSalesRegisterKind + 1, [](std::int32_t n) { Controller(1)->OnOpenWithRecord(n, 1); });
}
