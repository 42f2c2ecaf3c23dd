// The Set Item Prices window (see set_item_prices_window.h).
#include "inventory/set_item_prices_window.h"

#include <algorithm>
#include <cstring>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/field_text.h"
#include "core/number_format.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "core/string_utils.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "objects/display_names.h"
#include "objects/item_record.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "objects/report_print_order.h"
#include "win/controls.h"
#include "win/input.h"
#include "win/painting.h"
#include "windows/event_queues.h"
#include "windows/field_editing.h"
#include "windows/field_key_filters.h"
#include "windows/field_state.h"
#include "windows/field_validation.h"
#include "windows/focus_navigation.h"
#include "windows/grid_cells.h"
#include "windows/list_navigation.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_decorations.h"
#include "windows/window_table.h"

namespace {

constexpr std::int32_t kGrid = 9;
constexpr std::int32_t kAlignField = 101;
constexpr std::int16_t kSoldItemsList = 2;
constexpr std::int16_t kPricesTexts = 1610;
constexpr std::int16_t kNothingSelectedItem = 7;
constexpr std::int16_t kSelectAllItem = 8;
constexpr std::int16_t kSelectNoneItem = 9;
// Print is the File menu's Print (menu 202, item 8), which prints the item
// prices report at the window's cost basis.
constexpr std::int32_t kFileMenu = 202;
constexpr std::int32_t kFilePrintItem = 8;
constexpr std::int32_t kItemPricesReport = 37;
constexpr std::int32_t kInventoryReports = 5;
constexpr std::int32_t kPricedItemsReportList = 354;
constexpr std::int32_t kAverageCostChoice = 0;
constexpr std::int32_t kLastCostChoice = 1;
constexpr std::int32_t kCalculationDialogKind = 15;
constexpr std::int32_t kPriceKeys = 11;
// The list type under which a drag over the rows marks or clears them.
constexpr std::int32_t kPriceMarkListType = 1;

SetItemPricesWindow* Controller() {
  WindowController** slot = KindControllerSlot(kSetItemPricesWindowKind);
  if (*slot == nullptr) *slot = new SetItemPricesWindow();
  return static_cast<SetItemPricesWindow*>(*slot);
}

sys::CString Money(double x) { return FormatCurrency(x, 4, 1); }

bool IsRowItemSelected(std::int32_t item, std::int32_t) { return Controller()->IsSelected(item); }

void MarkRowOfCell(std::int32_t cellId, bool mark) {
  SetItemPricesWindow* w = Controller();
  w->SetSelected(w->ItemOfRow(ListRowOfCell(kGrid, kPriceColumns, cellId)), mark);
}

}  // namespace

PriceCalculation& CurrentPriceCalculation() {
  static PriceCalculation calculation;
  return calculation;
}

PriceCalculationChoice& CurrentPriceChoice() {
  static PriceCalculationChoice choice;
  return choice;
}

SetItemPricesWindow::SetItemPricesWindow() : WindowController(kSetItemPricesWindowKind, kAlignField, 4999) {}

std::int32_t SetItemPricesWindow::OnOpen() {
  const bool wasOpen = IsKindOpen(kSetItemPricesWindowKind);
  OpenControllerWindow(kSetItemPricesWindowKind);
  if (ProgramFailureFlag != 0 || CurrentSlot() == nullptr || wasOpen) return CurrentSlot() != nullptr ? 1 : 0;
  if (!IsRecordListBuilt(kSoldItemsList)) BuildRecordList(kSoldItemsList);
  selection_.clear();
  currentItem_ = 0;
  // Keys that move the focus onto another row make its item the current one.
  RegisterListRecordSync(kSetItemPricesWindowKind, ListRecordSync{&currentItem_, nullptr, 0});
  SetCellMarkHandlers(kPriceMarkListType, IsRowItemSelected, MarkRowOfCell);
  averageCost_ = CurrentPriceChoice().averageCost;
  SetItemCheck(kPricesAverageRadio, averageCost_ ? 1 : 0);
  SetItemCheck(kPricesPurchaseRadio, averageCost_ ? 0 : 1);
  if (win::HWND button = FindChildWindowById(kPricesSelectAllButton, CurrentWindow)) {
    win::SetWindowText(button, GetIndString(kPricesTexts, kSelectAllItem).c_str());
  }
  AlignControlToField(kGrid, kAlignField);
  if (AppWindowSlot* slot = CurrentSlot()) slot->focusListIndex = FindListControlIndex(kGrid, CurrentWindow) + 1;
  RefreshRows();
  EditPrice(0);
  return 1;
}

// Opened again by the calculation dialog: the basis it chose, then the
// prices.
std::int32_t SetItemPricesWindow::OnOpenWithRecord(std::int32_t, std::int32_t doOpen) {
  if (doOpen == 0) return 0;
  OnOpen();
  if (CurrentSlot() == nullptr) return 0;
  ChooseBasis(CurrentPriceChoice().averageCost);
  CommitCurrentField(0);
  ProgramFailureFlag = 0;
  ApplyCalculation();
  const std::int32_t row = RowOfItem(currentItem_);
  EditPrice(row >= 0 ? row : 0);
  return 1;
}

std::int32_t SetItemPricesWindow::RowCount() const { return RecordListCount(kSoldItemsList); }

std::int32_t SetItemPricesWindow::ItemOfRow(std::int32_t row) const {
  const std::int32_t* block = RecordListBlock(kSoldItemsList);
  return block != nullptr && row >= 0 && row < RowCount() ? block[row] : 0;
}

void SetItemPricesWindow::RefreshRows(bool redraw) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return;
  AttachRecordListToControl(kGrid, kSoldItemsList);
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    const std::int32_t id = slot->fields[i].id;
    if (id < kGridFirstCellId) continue;
    const std::int32_t item = ItemOfRow(ListRowOfCell(kGrid, kPriceColumns, id));
    const std::int32_t column = (id - kGridFirstCellId) % kPriceColumns;
    const bool enabled = item != 0 && (column == kPriceColumnPrice || column == kPriceColumnMark);
    SetFieldState(i, item, enabled ? 1 : 0, 0, CurrentWindow);
  }
  PlacePriceEdit();
  if (redraw) win::InvalidateRect(slot->contentHwnd, nullptr, 1);
}

std::int32_t SetItemPricesWindow::RowOfItem(std::int32_t item) const {
  const std::int32_t* block = RecordListBlock(kSoldItemsList);
  if (block == nullptr || item == 0) return -1;
  const std::int32_t* found = std::find(block, block + RowCount(), item);
  return found != block + RowCount() ? static_cast<std::int32_t>(found - block) : -1;
}

bool SetItemPricesWindow::IsPriceEditOpen() const {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || slot->editHwnd == nullptr || win::IsWindowVisible(slot->editHwnd) == 0) return false;
  const std::int32_t id = slot->editFieldId;
  const bool priceCell = id >= kGridFirstCellId && (id - kGridFirstCellId) % kPriceColumns == kPriceColumnPrice;
  return id == kOutOfViewPriceField || priceCell;
}

void SetItemPricesWindow::PlacePriceEdit() {
  AppWindowSlot* slot = CurrentSlot();
  if (!IsPriceEditOpen()) return;
  const std::int32_t cell = ListCellOfRow(kGrid, kPriceColumns, RowOfItem(currentItem_), kPriceColumnPrice);
  const std::int32_t target = cell != 0 ? cell : kOutOfViewPriceField;
  if (target == slot->editFieldId) return;
  slot->editFieldId = target;
  MoveFieldEditor(target, 1);
}

// Typing or moving while the price edit waits out of view first brings its
// row back into view.
std::int32_t SetItemPricesWindow::OnKey(KeyEvent key) {
  const bool modifier = key.key == win::VK_SHIFT || key.key == win::VK_CONTROL || key.key == win::VK_MENU;
  if (!modifier && IsPriceEditOpen()) RecheckFocusVisible();
  return 0;
}

std::int32_t SetItemPricesWindow::OnFocusOutOfView() {
  const std::int32_t row = RowOfItem(currentItem_);
  if (row >= 0 && ScrollListToRow(kGrid, row)) RefreshRows();
  return 1;
}

bool SetItemPricesWindow::EditPrice(std::int32_t row) {
  const std::int32_t item = ItemOfRow(row);
  if (item == 0) return false;
  currentItem_ = item;
  if (ScrollListToRow(kGrid, row)) RefreshRows();
  const std::int32_t cell = ListCellOfRow(kGrid, kPriceColumns, row, kPriceColumnPrice);
  return cell != 0 && BeginEditField(cell) != 0;
}

std::int32_t SetItemPricesWindow::LoadList(std::int32_t) {
  RefreshRows(false);
  return 1;
}

std::int32_t SetItemPricesWindow::RefreshList(std::int32_t) {
  std::erase_if(selection_, [](std::int32_t item) { return !IsInRecordList(item, kSoldItemsList); });
  RefreshRows();
  return 1;
}

// --- Drawing -------------------------------------------------------------------------------

sys::CString SetItemPricesWindow::ShownText(std::int32_t fieldId) const {
  if (fieldId < kGridFirstCellId) return {};
  const std::int32_t item = ItemOfRow(ListRowOfCell(kGrid, kPriceColumns, fieldId));
  const std::uint8_t* r = item != 0 ? UseRecordAtLeast(kRecordTypeItem, item, item::kSize) : nullptr;
  if (r == nullptr) return {};
  const bool sold = GetField<std::int16_t>(r, item::kSold) != 0;
  const double cost = sold ? GetItemSellingUnitCost(r, averageCost_) : -1;
  const double price = sold ? GetField<double>(r, item::kBasePrice) : 0;
  ReleaseRecord(kRecordTypeItem, item);
  switch ((fieldId - kGridFirstCellId) % kPriceColumns) {
    case kPriceColumnMark:
      return IsSelected(item) ? "X" : "";
    case 1: return Item_GetNumber(item);
    case 2: return Item_GetName(item);
    case kPriceColumnCost: return cost >= 0 ? Money(cost) : sys::CString();
    case kPriceColumnPrice: return Money(price);
    default: return {};
  }
}

std::int32_t SetItemPricesWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 1;
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    const FieldEntry& field = slot->fields[i];
    if ((field.flags & kFieldHidden) != 0 || field.id == slot->editFieldId || field.id < kGridFirstCellId) continue;
    gdi::RECT rect = field.rect;
    rect.left += 3;
    rect.right -= 3;
    const std::int32_t column = (field.id - kGridFirstCellId) % kPriceColumns;
    DrawTextJustified(ShownText(field.id).c_str(), column >= kPriceColumnCost ? 2 : (column == kPriceColumnMark ? 1 : 0), &rect);
  }
  return 1;
}

// --- Selecting and typing prices -------------------------------------------------------------

bool SetItemPricesWindow::IsSelected(std::int32_t item) const {
  return std::find(selection_.begin(), selection_.end(), item) != selection_.end();
}

void SetItemPricesWindow::SetSelected(std::int32_t item, bool selected) {
  if (item == 0 || IsSelected(item) == selected) return;
  if (selected) selection_.push_back(item);
  else std::erase(selection_, item);
  RefreshRows();
}

void SetItemPricesWindow::ToggleSelected(std::int32_t item) { SetSelected(item, !IsSelected(item)); }

void SetItemPricesWindow::SelectAllOrNone() {
  const bool all = selection_.size() < static_cast<std::size_t>(RowCount());
  selection_.clear();
  for (std::int32_t row = 0; all && row < RowCount(); ++row) selection_.push_back(ItemOfRow(row));
  if (win::HWND button = FindChildWindowById(kPricesSelectAllButton, CurrentWindow)) {
    win::SetWindowText(button, GetIndString(kPricesTexts, all ? kSelectNoneItem : kSelectAllItem).c_str());
  }
  RefreshRows();
}

void SetItemPricesWindow::ChooseBasis(bool averageCost) {
  averageCost_ = averageCost;
  CurrentPriceChoice().averageCost = averageCost;
  SetItemCheck(kPricesAverageRadio, averageCost ? 1 : 0);
  SetItemCheck(kPricesPurchaseRadio, averageCost ? 0 : 1);
  RefreshRows();
}

std::int32_t SetItemPricesWindow::OnFieldHit(std::int32_t fieldIndex) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || fieldIndex < 0 || fieldIndex >= slot->fieldCount) return 0;
  const std::int32_t id = slot->fields[fieldIndex].id;
  if (id < kGridFirstCellId) return WindowController::OnFieldHit(fieldIndex);
  if (ItemOfRow(ListRowOfCell(kGrid, kPriceColumns, id)) == 0 || CommitCurrentField(1) == 0) return 1;
  // A press outside the price toggles the row and, held, gives every row
  // the pointer crosses the same state; the row it ends on becomes current.
  const std::int32_t reached =
      (id - kGridFirstCellId) % kPriceColumns != kPriceColumnPrice ? FieldMouseTrack(fieldIndex, kPriceMarkListType) : id;
  EditPrice(ListRowOfCell(kGrid, kPriceColumns, reached));
  return 1;
}

std::int32_t SetItemPricesWindow::OnFocusMoved(std::int32_t fieldId) {
  if (fieldId < kGridFirstCellId || (fieldId - kGridFirstCellId) % kPriceColumns != kPriceColumnPrice) return 0;
  const std::int32_t item = ItemOfRow(ListRowOfCell(kGrid, kPriceColumns, fieldId));
  if (item == 0) return 0;
  currentItem_ = item;
  return BeginEditField(fieldId);
}

std::int32_t SetItemPricesWindow::OnFieldEditBegin(sys::CString& text) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || slot->editFieldId < kGridFirstCellId) return 0;
  const std::int32_t item = ItemOfRow(ListRowOfCell(kGrid, kPriceColumns, slot->editFieldId));
  if (item == 0) return 0;
  currentItem_ = item;
  AllowAmountKeys(kPriceKeys, 4, false);
  EditString = ShownText(ListCellOfRow(kGrid, kPriceColumns, ListRowOfCell(kGrid, kPriceColumns, slot->editFieldId),
                                       kPriceColumnPrice));
  text = EditString;
  return WindowController::OnFieldEditBegin(text);
}

// A typed price of an item that is sold goes into its base price and
// levels at once; an edit left as it began stores nothing (the list may
// have scrolled another item under it).
std::int32_t SetItemPricesWindow::OnFieldEditEnd(std::int32_t failed) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 0;
  const bool changed = std::strcmp(EditString.c_str(), slot->savedEditText) != 0;
  if (failed == 0 && ProgramFailureFlag == 0 && changed && currentItem_ != 0 &&
      (slot->editFieldId >= kGridFirstCellId || slot->editFieldId == kOutOfViewPriceField)) {
    const double typed = RoundToDecimals(4, ParseDouble(EditString.c_str(), 4));
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypeItem, currentItem_, item::kSize);
    const bool change = r != nullptr && GetField<std::int16_t>(r, item::kSold) != 0 &&
                        GetField<double>(r, item::kBasePrice) != typed;
    if (r != nullptr) ReleaseRecord(kRecordTypeItem, currentItem_);
    if (change && BeginUpdate()) {
      SetItemPriceLevels(currentItem_, typed);
      EndUpdate();
    }
  }
  ProgramFailureFlag = ProgramFailureFlag != 0 || failed != 0 ? 1 : 0;
  if (ProgramFailureFlag != 0) return 0;
  RefreshRows();
  editing_ = 0;
  if (NavigationState >= kNavigationForwardArrow) OnTabKey();
  return ProgramFailureFlag == 0 ? 1 : 0;
}

// --- Applying the calculation ----------------------------------------------------------------

bool SetItemPricesWindow::ApplyCalculation() {
  std::vector<std::int32_t> items = selection_;
  if (CurrentPriceChoice().applyToAll) {
    items.clear();
    for (std::int32_t row = 0; row < RowCount(); ++row) items.push_back(ItemOfRow(row));
  } else if (items.empty()) {
    AlertFromStringList(kPricesTexts, kNothingSelectedItem);
    return false;
  }
  if (items.empty() || !BeginUpdate()) return false;
  ApplyPriceCalculation(items.data(), static_cast<std::int32_t>(items.size()), CurrentPriceCalculation(),
                        averageCost_);
  EndUpdate();
  RefreshRows();
  return true;
}

std::int32_t SetItemPricesWindow::OnItemHit(win::HWND control) {
  switch (GetControlId(control)) {
    case kPricesCalculateButton:
      if (CommitCurrentField(1) != 0) PostAppEvent(kOpenKindQueue, kCalculationDialogKind);
      return 1;
    case kPricesCloseButton:
      if (CommitCurrentField(1) != 0) PostAppEvent(kCloseKindQueue, kSetItemPricesWindowKind);
      return 1;
    case kPricesAverageRadio: ChooseBasis(true); return 1;
    case kPricesPurchaseRadio: ChooseBasis(false); return 1;
    case kPricesPrintButton:
      if (CommitCurrentField(1) != 0) PostAppEvent(kMenuCommandQueue, kFileMenu, kFilePrintItem);
      return 1;
    case kPricesSelectAllButton: SelectAllOrNone(); return 1;
    case kPricesToggleButton: ToggleSelected(currentItem_); return 1;
    default: return WindowController::OnItemHit(control);
  }
}

std::int32_t SetItemPricesWindow::OnPrint() {
  ReportPrintOrder order;
  order.reportId = kItemPricesReport;
  order.group = kInventoryReports;
  order.listNumber = kPricedItemsReportList;
  order.costChoice = averageCost_ ? kAverageCostChoice : kLastCostChoice;
  RunReportPrintOrder(order);
  return 1;
}

std::int32_t SetItemPricesWindow::OnClose() {
  CommitCurrentField(1);
  ProgramFailureFlag = 0;
  selection_.clear();
  currentItem_ = 0;
  SetCellMarkHandlers(kPriceMarkListType, nullptr, nullptr);
  RegisterListRecordSync(kSetItemPricesWindowKind, ListRecordSync{});
  return WindowController::OnClose();
}

void RegisterSetItemPricesClass() {
  RegisterKindProc(16, kSetItemPricesWindowKind, [](std::int32_t) { Controller()->OnOpen(); });
  RegisterKindProc(1, kSetItemPricesWindowKind, [](std::int32_t p) { Controller()->OnOpenWithRecord(p, 1); });
}
