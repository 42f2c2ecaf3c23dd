// The stock shortage window (see stock_shortage_window.h).
#include "trade/stock_shortage_window.h"

#include <algorithm>
#include <cmath>

#include "core/failure.h"
#include "core/field_text.h"
#include "core/number_format.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "data/record_access.h"
#include "inventory/item_recipe.h"
#include "objects/display_names.h"
#include "objects/item_record.h"
#include "objects/record_fields.h"
#include "objects/record_texts.h"
#include "win/controls.h"
#include "win/painting.h"
#include "windows/event_queues.h"
#include "windows/field_state.h"
#include "windows/focus_navigation.h"
#include "windows/grid_cells.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

constexpr std::int32_t kGrid = 9;
constexpr std::int32_t kHeadingField = 500;
constexpr std::int32_t kTitlesField = 501;
constexpr std::int32_t kAlignField = 502;
constexpr std::int32_t kBackorderButton = 0;
constexpr std::int32_t kCancelButton = 2;
constexpr std::int32_t kOrderButton = 10;
constexpr std::int32_t kBuildButton = 20;
constexpr std::int32_t kSalesKind = 26;
constexpr std::int32_t kPurchasesKind = 27;

// The window's texts.
constexpr std::int16_t kTexts = 9110;
constexpr std::int16_t kHeading = 1;
constexpr std::int16_t kHeadingWithOrder = 2;
constexpr std::int16_t kColumnTitleFirst = 3;  // + column
constexpr std::int16_t kChosenMark = 16;

double R3(double x) { return RoundToDecimals(3, x); }

StockShortageWindow* Controller() {
  WindowController** slot = KindControllerSlot(kStockShortageKind);
  if (*slot == nullptr) *slot = new StockShortageWindow();
  return static_cast<StockShortageWindow*>(*slot);
}

struct ItemFacts {
  bool found = false;
  std::int32_t perSellingUnit = 1;
  double perBuyingUnit = 1;
  double minimumOrder = 0;
  std::int32_t supplier = 0;
};

ItemFacts ReadItem(std::int32_t itemId) {
  ItemFacts f;
  const std::uint8_t* r = itemId != 0 ? UseRecordAtLeast(kRecordTypeItem, itemId, item::kSize) : nullptr;
  if (r == nullptr) return f;
  f.found = true;
  f.perSellingUnit = std::max<std::int32_t>(1, GetField<std::int16_t>(r, item::kItemsPerSellingUnit));
  f.perBuyingUnit = GetField<std::int16_t>(r, item::kItemsPerBuyingUnit);
  f.minimumOrder = GetField<double>(r, item::kReorderQuantity);
  f.supplier = GetField<std::int32_t>(r, item::kPrimarySupplier);
  ReleaseRecord(kRecordTypeItem, itemId);
  return f;
}

bool IsChoice(std::int32_t column) {
  return column == kShortageBuild || column == kShortageOrder || column == kShortageLeave;
}

}  // namespace

double StockShortage_OrderQuantity(double itemsShort, double perBuyingUnit, double minimum) {
  if (!(itemsShort > 0)) return 0;
  const double unit = perBuyingUnit > 0 ? perBuyingUnit : 1;
  const double least = minimum > 0 ? minimum : 1;
  double units = R3(itemsShort / unit);
  while (R3(units * unit) < itemsShort) units = R3(units + 0.001);
  double orders = std::floor(units / least);
  while (R3(orders * least) < units) orders += 1;
  return R3(orders * least);
}

std::vector<ShortItemRow> StockShortage_Rows(const std::vector<StockShortfall>& shortfalls) {
  std::vector<ShortItemRow> rows;
  for (const StockShortfall& s : shortfalls) {
    ShortItemRow row;
    row.quantityShort = s.quantity;
    row.item = s.item;
    row.location = s.location;
    const ItemFacts f = ReadItem(s.item);
    if (f.found) {
      row.unitCount = f.perSellingUnit;
      row.buildable = ItemRecipe_FindHeading(s.item) != 0;
      row.hasSupplier = f.supplier > 0;
    }
    row.choice = row.buildable ? kShortageBuild : row.hasSupplier ? kShortageOrder : kShortageLeave;
    rows.push_back(row);
  }
  return rows;
}

std::int32_t StockShortage_ActionButton(const std::vector<ShortItemRow>& rows) {
  const auto chosen = [&rows](std::int32_t choice) {
    return std::any_of(rows.begin(), rows.end(), [choice](const ShortItemRow& r) { return r.choice == choice; });
  };
  if (chosen(kShortageBuild)) return kBuildButton;
  return chosen(kShortageOrder) ? kOrderButton : kBackorderButton;
}

std::vector<ReorderEntry> StockShortage_OrderEntries(const std::vector<ShortItemRow>& rows, std::int32_t* supplier) {
  std::vector<ReorderEntry> entries;
  *supplier = 0;
  for (const ShortItemRow& row : rows) {
    if (row.choice != kShortageOrder) continue;
    const ItemFacts f = ReadItem(row.item);
    if (!f.found) continue;
    if (*supplier == 0) *supplier = f.supplier;
    if (f.supplier != *supplier) continue;
    entries.push_back({StockShortage_OrderQuantity(row.quantityShort, f.perBuyingUnit, f.minimumOrder), row.item,
                       row.location});
  }
  return entries;
}

std::vector<BuildListEntry> StockShortage_BuildEntries(const std::vector<ShortItemRow>& rows) {
  std::vector<BuildListEntry> entries;
  for (const ShortItemRow& row : rows) {
    if (row.choice == kShortageBuild) entries.push_back(BuildListEntry{row.quantityShort, row.item, row.location});
  }
  return entries;
}

std::vector<BackorderEntry> StockShortage_Backorders(const std::vector<ShortItemRow>& rows) {
  std::vector<BackorderEntry> entries;
  for (const ShortItemRow& row : rows) entries.push_back({row.quantityShort, row.item, row.location, row.unitCount});
  return entries;
}

StockShortageWindow::StockShortageWindow() : WindowController(kStockShortageKind, kAlignField, 4999) {}

std::int32_t StockShortageWindow::OnOpen() {
  const std::vector<StockShortfall>& shortfalls = StockShortfalls();
  if (shortfalls.empty()) return 0;
  const bool wasOpen = IsKindOpen(kStockShortageKind);
  ProgramFailureFlag = 0;  // the refused recording that asks for the window has set it
  OpenControllerWindow(kStockShortageKind);
  if (ProgramFailureFlag != 0 || CurrentSlot() == nullptr) return 0;
  if (!wasOpen) {
    AlignControlToField(kGrid, kAlignField);
    if (AppWindowSlot* slot = CurrentSlot()) slot->focusListIndex = FindListControlIndex(kGrid, CurrentWindow) + 1;
  }
  severalLocations_ = HasSeveralLocations();
  rows_ = StockShortage_Rows(shortfalls);
  currentRow_ = 0;
  RefreshRows();
  RefreshButtons();
  return 1;
}

std::int32_t StockShortageWindow::OnClose() {
  rows_.clear();
  currentRow_ = -1;
  return WindowController::OnClose();
}

bool StockShortageWindow::ChoiceEnabled(const ShortItemRow& row, std::int32_t choice) const {
  if (choice == kShortageBuild) return row.buildable;
  if (choice == kShortageOrder) return row.hasSupplier;
  return choice == kShortageLeave;
}

// One location shows the name in its own column; several show a shorter
// name with the location beside it.
bool StockShortageWindow::ColumnShown(std::int32_t column) const {
  if (column == kShortageName) return !severalLocations_;
  if (column == kShortageNameBeside || column == kShortageLocation) return severalLocations_;
  return column >= 0 && column < kShortageColumns;
}

void StockShortageWindow::RefreshRows() {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return;
  SetControlData(kGrid, static_cast<std::int32_t>(rows_.size()));
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    const std::int32_t id = slot->fields[i].id;
    if (id < kGridFirstCellId) continue;
    const std::int32_t column = (id - kGridFirstCellId) % kShortageColumns;
    const std::int32_t row = ListRowOfCell(kGrid, kShortageColumns, id);
    const bool inTable = row >= 0 && row < static_cast<std::int32_t>(rows_.size());
    const bool shown = inTable && ColumnShown(column);
    const bool enabled = shown && IsChoice(column) && ChoiceEnabled(rows_[static_cast<std::size_t>(row)], column);
    SetFieldState(i, shown ? 1 : 0, enabled ? 1 : 0, 0, CurrentWindow);
  }
  win::InvalidateRect(slot->contentHwnd, nullptr, 1);
}

void StockShortageWindow::RefreshButtons() {
  const std::int32_t action = StockShortage_ActionButton(rows_);
  for (const std::int32_t id : {kBackorderButton, kOrderButton, kBuildButton}) {
    win::HWND h = FindChildWindowById(id, CurrentWindow);
    if (h == nullptr) continue;
    win::ShowWindow(h, id == action ? win::SW_SHOW : win::SW_HIDE);
    if (id == action) SetDefaultButton(h);
  }
}

void StockShortageWindow::Choose(std::int32_t row, std::int32_t choice) {
  if (row < 0 || row >= static_cast<std::int32_t>(rows_.size()) || !IsChoice(choice)) return;
  ShortItemRow& r = rows_[static_cast<std::size_t>(row)];
  currentRow_ = row;
  if (r.choice == choice || !ChoiceEnabled(r, choice)) return;
  r.choice = choice;
  RefreshRows();
  RefreshButtons();
}

// Each action hands its items to the window that takes them and closes
// this one.
bool StockShortageWindow::Act() {
  if (rows_.empty()) return false;
  switch (StockShortage_ActionButton(rows_)) {
    case kBuildButton:
      AutoBuild_HandEntries(StockShortage_BuildEntries(rows_));
      PostAppEvent(kOpenKindForValueQueue, kAutoBuildWindowKind, 1);
      break;
    case kOrderButton: {
      std::int32_t supplier = 0;
      PurchasesWindow_HandOrder(StockShortage_OrderEntries(rows_, &supplier));
      PostAppEvent(kOpenKindForValueQueue, kPurchasesKind, 0);
      break;
    }
    default:
      SalesWindow_HandBackorders(StockShortage_Backorders(rows_));
      PostAppEvent(kOpenKindForValueQueue, kSalesKind, 0);
      break;
  }
  PostAppEvent(kCloseKindQueue, kStockShortageKind);
  return true;
}

std::int32_t StockShortageWindow::OnItemHit(win::HWND control) {
  const std::int32_t id = GetControlId(control);
  switch (id) {
    case kCancelButton: PostAppEvent(kCloseKindQueue, kStockShortageKind); return 1;
    case kShortageBuild:
    case kShortageOrder:
    case kShortageLeave: Choose(currentRow_, id); return 1;
    case kBackorderButton:
    case kOrderButton:
    case kBuildButton: Act(); return 1;
    default: return WindowController::OnItemHit(control);
  }
}

std::int32_t StockShortageWindow::OnFieldHit(std::int32_t fieldIndex) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || fieldIndex < 0 || fieldIndex >= slot->fieldCount) return 0;
  const FieldEntry& field = slot->fields[fieldIndex];
  if (field.id < kGridFirstCellId) return WindowController::OnFieldHit(fieldIndex);
  const std::int32_t row = ListRowOfCell(kGrid, kShortageColumns, field.id);
  if (row < 0 || row >= static_cast<std::int32_t>(rows_.size())) return 1;
  currentRow_ = row;
  const std::int32_t column = (field.id - kGridFirstCellId) % kShortageColumns;
  if (IsChoice(column)) Choose(row, column);
  return 1;
}

std::int32_t StockShortageWindow::LoadList(std::int32_t) {
  RefreshRows();
  return 1;
}

std::int32_t StockShortageWindow::RefreshList(std::int32_t) {
  RefreshRows();
  return 1;
}

// --- Drawing -------------------------------------------------------------------------------

sys::CString StockShortageWindow::CellText(std::int32_t row, std::int32_t column) const {
  if (row < 0 || row >= static_cast<std::int32_t>(rows_.size()) || !ColumnShown(column)) return {};
  const ShortItemRow& r = rows_[static_cast<std::size_t>(row)];
  switch (column) {
    case kShortageNumber: return Item_GetNumber(r.item);
    case kShortageName:
    case kShortageNameBeside: return Item_GetName(r.item);
    case kShortageQuantity: return FormatGroupedNumberTrimmed(R3(r.quantityShort / r.unitCount), 3);
    case kShortageLocation: return r.location != 0 ? Location_GetCode(r.location) : sys::CString();
    default: return r.choice == column ? GetIndString(kTexts, kChosenMark) : sys::CString();
  }
}

sys::CString StockShortageWindow::ShownText(std::int32_t fieldId) const {
  if (fieldId == kHeadingField) {
    return GetIndString(kTexts, ShortfallsHaveOtherDocument() ? kHeadingWithOrder : kHeading);
  }
  if (fieldId < kGridFirstCellId) return {};
  return CellText(ListRowOfCell(kGrid, kShortageColumns, fieldId), (fieldId - kGridFirstCellId) % kShortageColumns);
}

std::int32_t StockShortageWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 1;
  const std::int32_t titles = FindFieldIndexById(kTitlesField, CurrentWindow);
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    const FieldEntry& field = slot->fields[i];
    if ((field.flags & kFieldHidden) != 0 || field.id == kTitlesField || field.id == kAlignField) continue;
    gdi::RECT rect = field.rect;
    rect.left += 3;
    rect.right -= 3;
    const std::int32_t column = field.id >= kGridFirstCellId ? (field.id - kGridFirstCellId) % kShortageColumns : -1;
    const std::int32_t justify = column == kShortageQuantity ? 2 : IsChoice(column) ? 1 : 0;
    DrawTextJustified(ShownText(field.id).c_str(), justify, &rect);
    const bool titleRow = titles >= 0 && field.id >= kGridFirstCellId &&
                          field.id < kGridFirstCellId + kShortageColumns && ColumnShown(column);
    if (titleRow) {
      gdi::RECT title = rect;
      title.top = slot->fields[titles].rect.top;
      title.bottom = slot->fields[titles].rect.bottom;
      DrawTextJustified(GetIndString(kTexts, static_cast<std::int16_t>(kColumnTitleFirst + column)).c_str(), justify,
                        &title);
    }
  }
  return 1;
}

void RegisterStockShortageClass() {
  RegisterKindProc(16, kStockShortageKind, [](std::int32_t) { Controller()->OnOpen(); });
}
