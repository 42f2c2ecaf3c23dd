// The Auto-Build window (see auto_build_window.h).
#include "inventory/auto_build_window.h"

#include <algorithm>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/field_text.h"
#include "core/number_format.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "data/record_access.h"
#include "inventory/transfer_inventory_window.h"
#include "objects/display_names.h"
#include "objects/item_record.h"
#include "inventory/item_recipe.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "win/controls.h"
#include "win/painting.h"
#include "windows/event_queues.h"
#include "windows/field_key_filters.h"
#include "windows/field_state.h"
#include "windows/field_validation.h"
#include "windows/focus_navigation.h"
#include "windows/grid_cells.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_decorations.h"
#include "windows/window_table.h"

namespace {

// Keeps a list of quantities to build per item, lets the user type over them in a grid, and turns
// them into transfer lines. Opening builds record list 46 and fills entries_ from each row's need;
// with parameter 1, handed-over quantities then take their place. Typed text passes through
// OnFieldEditBegin and OnFieldEditEnd, which share currentItem_ to know whose quantity is open.
// Changes to entries_ therefore start by committing the open cell, since that commit can itself
// write an entry. An item without an entry counts as 0 to build.
constexpr std::int32_t kGrid = 9;
constexpr std::int32_t kAlignField = 102;
constexpr std::int16_t kBuiltItemsList = 46;
constexpr std::int16_t kBuildTexts = 1690;
constexpr std::int16_t kNothingToBuildItem = 11;
constexpr std::int16_t kRoundedUpItem = 12;
constexpr std::int16_t kRoundedUpNote = 13;
constexpr std::int16_t kColumnLines = 1690;
constexpr std::int32_t kTransferInventoryKind = 36;
constexpr std::int32_t kQuantityKeys = 11;

double R3(double x) { return RoundToDecimals(3, x); }

// The controller is made on first use and kept in the slot for its kind; the cast relies on
// nothing but an AutoBuildWindow being stored there.
AutoBuildWindow* Controller() {
  WindowController** slot = KindControllerSlot(kAutoBuildWindowKind);
  if (*slot == nullptr) *slot = new AutoBuildWindow();
  return static_cast<AutoBuildWindow*>(*slot);
}

// The first recipe line carries the batch size, so the item passed must have a recipe with at
// least one line.
double BatchSize(std::int32_t item) {
  std::int32_t heading = 0;
  return ItemRecipe_Read(item, &heading).front().quantity;
}

struct RowFigures {
  bool readable = false;
  double onHand = 0;
  double pending = 0;  // on order less committed, in items
};

// A result with readable false means there is no item in the row or its record could not be had.
// An item that is not inventoried is readable but keeps zero figures.
RowFigures Figures(std::int32_t item) {
  RowFigures f;
  const std::uint8_t* r = item != 0 ? UseRecordAtLeast(kRecordTypeItem, item, item::kSize) : nullptr;
  if (r == nullptr) return f;
  f.readable = true;
  if (GetField<std::int16_t>(r, item::kInventoried) != 0) {
    f.onHand = GetField<double>(r, item::kOnHand);
    // Each quantity is turned into items by its own unit factor and rounded before the two are
    // added. With 12 items to the buying unit, 2.5 units on order count as 30 items.
    f.pending = R3(R3(GetField<std::int16_t>(r, item::kItemsPerBuyingUnit) * GetField<double>(r, item::kOnOrderQuantity)) +
                   R3(GetField<std::int16_t>(r, item::kItemsPerSellingUnit) * GetField<double>(r, item::kCommittedQuantity)));
  }
  ReleaseRecord(kRecordTypeItem, item);
  return f;
}

sys::CString Quantity(double x) { return FormatGroupedNumberTrimmed(R3(x), 3); }

// Holds the quantities between AutoBuild_HandEntries and the open with parameter 1 that takes them
// and empties the list.
std::vector<BuildListEntry> handedEntries;

}  // namespace

// A second call before the window takes the entries replaces the first list rather than adding to
// it.
void AutoBuild_HandEntries(std::vector<BuildListEntry> entries) { handedEntries = std::move(entries); }

AutoBuildWindow::AutoBuildWindow() : WindowController(kAutoBuildWindowKind, kAlignField, 4999) {}

std::int32_t AutoBuildWindow::OnOpen() {
  // This must be read before the window is opened, when the answer would no longer tell a new
  // window from an old one. A window already open keeps its quantities: the list is not rebuilt
  // and nothing is proposed again.
  const bool wasOpen = IsKindOpen(kAutoBuildWindowKind);
  OpenControllerWindow(kAutoBuildWindowKind);
  if (ProgramFailureFlag != 0 || CurrentSlot() == nullptr || wasOpen) return CurrentSlot() != nullptr ? 1 : 0;
  AlignControlToField(kGrid, kAlignField);
  if (AppWindowSlot* slot = CurrentSlot()) slot->focusListIndex = FindListControlIndex(kGrid, CurrentWindow) + 1;
  // The list has to be built before Propose, which walks its rows, and the rows are refreshed
  // after it so that the cells pick up the proposed quantities.
  ResetRecordList(kBuiltItemsList);
  BuildRecordList(kBuiltItemsList);
  Propose();
  RefreshRows();
  if (RowCount() > 0) EditRow(0);
  return 1;
}

// OnOpen also succeeds for a window that was already open, so handed entries replace whatever
// quantities it holds at that moment. With doOpen 0 nothing opens and the handed entries stay
// waiting.
std::int32_t AutoBuildWindow::OnOpenWithRecord(std::int32_t parameter, std::int32_t doOpen) {
  if (doOpen == 0 || OnOpen() == 0) return 0;
  if (parameter == 1) TakeHandedEntries();
  return 1;
}

// The handed items replace the quantities shown, each item's quantities
// summed over its locations and built in whole batches; an item the window
// does not list is left out.
void AutoBuildWindow::TakeHandedEntries() {
  // OnOpen may have left a cell open for typing. It is committed before the entries are cleared,
  // so its text cannot land among the handed quantities later.
  CommitCurrentField(0);
  entries_.clear();
  for (const BuildListEntry& e : handedEntries) {
    // Quantities are summed unrounded and rounded once below. With batches of 4, 1 and 2 units at
    // two locations make 3 and build 4, where rounding each would build 8. The location is not
    // carried over.
    if (RowOf(e.item) >= 0 && e.quantity > 0) SetToBuild(e.item, R3(ToBuild(e.item) + e.quantity));
  }
  handedEntries.clear();
  for (BuildListEntry& e : entries_) e.quantity = AutoBuild_RoundToBatches(e.quantity, BatchSize(e.item));
  RefreshRows();
  // The first entry's item has a row, because items without one were passed over above.
  if (!entries_.empty()) EditRow(RowOf(entries_.front().item));
}

// Each built item below its restocking level gets the units that bring it
// back, in whole batches.
void AutoBuildWindow::Propose() {
  entries_.clear();
  currentItem_ = 0;
  for (std::int32_t row = 0; row < RowCount(); ++row) {
    const std::int32_t item = ItemOfRow(row);
    const double need = AutoBuild_Need(item);
    // An item that needs nothing gets no entry, which reads as 0 to build.
    if (need > 0) entries_.push_back(BuildListEntry{AutoBuild_RoundToBatches(need, BatchSize(item)), item, 0});
  }
}

std::int32_t AutoBuildWindow::RowCount() const { return RecordListCount(kBuiltItemsList); }

// Returns 0 for a row outside the list or when there is no list block; callers take 0 to mean an
// empty row.
std::int32_t AutoBuildWindow::ItemOfRow(std::int32_t row) const {
  const std::int32_t* block = RecordListBlock(kBuiltItemsList);
  return block != nullptr && row >= 0 && row < RowCount() ? block[row] : 0;
}

std::int32_t AutoBuildWindow::RowOf(std::int32_t item) const {
  for (std::int32_t row = 0; row < RowCount(); ++row) {
    if (ItemOfRow(row) == item) return row;
  }
  return -1;
}

double AutoBuildWindow::ToBuild(std::int32_t item) const {
  const auto it = std::find_if(entries_.begin(), entries_.end(), [item](const BuildListEntry& e) { return e.item == item; });
  return it != entries_.end() ? it->quantity : 0;
}

// Keeps at most one entry per item and removes the entry when the quantity is 0, so that an empty
// entries_ can stand for nothing to build. Negative quantities are stored like others.
void AutoBuildWindow::SetToBuild(std::int32_t item, double quantity) {
  const auto it = std::find_if(entries_.begin(), entries_.end(), [item](const BuildListEntry& e) { return e.item == item; });
  if (quantity == 0) {
    if (it != entries_.end()) entries_.erase(it);
  } else if (it != entries_.end()) {
    it->quantity = quantity;
  } else {
    entries_.push_back(BuildListEntry{quantity, item, 0});
  }
}

void AutoBuildWindow::RefreshRows(bool redraw) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return;
  // The list is attached before the cells are walked, since ListRowOfCell is then asked which row
  // each cell shows.
  AttachRecordListToControl(kGrid, kBuiltItemsList);
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    const std::int32_t id = slot->fields[i].id;
    if (id < kGridFirstCellId) continue;
    const std::int32_t item = ItemOfRow(ListRowOfCell(kGrid, kAutoBuildColumns, id));
    // Cells are numbered row by row, six to a row from 4001, so 4006 and 4012 both leave remainder
    // 5 and are cells to type in.
    const bool last = (id - kGridFirstCellId) % kAutoBuildColumns == kAutoBuildColumnToBuild;
    SetFieldState(i, item, item != 0 && last ? 1 : 0, 0, CurrentWindow);
  }
  if (redraw) win::InvalidateRect(slot->contentHwnd, nullptr, 1);
}

// Returns false when the row is empty, has no cell on screen or the edit does not begin.
bool AutoBuildWindow::EditRow(std::int32_t row) {
  const std::int32_t item = ItemOfRow(row);
  if (item == 0) return false;
  currentItem_ = item;
  // Scrolling puts other items into the same cells, so their states are set again, and the cell is
  // looked up only after the scroll.
  if (ScrollListToRow(kGrid, row)) RefreshRows();
  const std::int32_t cell = ListCellOfRow(kGrid, kAutoBuildColumns, row, kAutoBuildColumnToBuild);
  return cell != 0 && BeginEditField(cell) != 0;
}

std::int32_t AutoBuildWindow::LoadList(std::int32_t) {
  // Only the cell states are brought up to date here; no repaint is requested.
  RefreshRows(false);
  return 1;
}

std::int32_t AutoBuildWindow::RefreshList(std::int32_t) {
  RefreshRows();
  return 1;
}

// Items that left the list lose their quantities.
std::int32_t AutoBuildWindow::OnRefresh() {
  CommitCurrentField(0);
  // A failure left by the commit must not stop the list from being rebuilt.
  ProgramFailureFlag = 0;
  ResetRecordList(kBuiltItemsList);
  BuildRecordList(kBuiltItemsList);
  std::erase_if(entries_, [](const BuildListEntry& e) { return !IsInRecordList(e.item, kBuiltItemsList); });
  RefreshRows();
  // The current item may now stand in another row, so it is looked up again. If it is gone the
  // first row is edited instead, and if that fails no item is current.
  const std::int32_t row = RowOf(currentItem_);
  if (!EditRow(row >= 0 ? row : 0)) currentItem_ = 0;
  return 1;
}

// --- Drawing -------------------------------------------------------------------------------

sys::CString AutoBuildWindow::CellText(std::int32_t row, std::int32_t column) const {
  const std::int32_t item = ItemOfRow(row);
  // The record is read afresh for each cell, so the figures follow the item's record at the time
  // of painting. An unreadable item leaves its whole row blank.
  const RowFigures f = Figures(item);
  if (!f.readable) return {};
  switch (column) {
    case 0: return Item_GetNumber(item);
    case 1: return Item_GetName(item);
    case 2: return Quantity(f.onHand);
    case 3: return Quantity(f.pending);
    case 4: return Quantity(R3(f.onHand + f.pending));
    case kAutoBuildColumnToBuild: return Quantity(ToBuild(item));
    default: return {};
  }
}

sys::CString AutoBuildWindow::ShownText(std::int32_t fieldId) const {
  if (fieldId < kGridFirstCellId) return {};
  return CellText(ListRowOfCell(kGrid, kAutoBuildColumns, fieldId), (fieldId - kGridFirstCellId) % kAutoBuildColumns);
}

std::int32_t AutoBuildWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 1;
  DrawListColumnLines(kColumnLines, kGrid);
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    const FieldEntry& field = slot->fields[i];
    // The cell being edited is skipped because its edit field shows the text; drawing here as well
    // would put the stored quantity under the typed one.
    if ((field.flags & kFieldHidden) != 0 || field.id == slot->editFieldId || field.id < kGridFirstCellId) continue;
    gdi::RECT rect = field.rect;
    rect.left += 3;
    rect.right -= 3;
    const std::int32_t column = (field.id - kGridFirstCellId) % kAutoBuildColumns;
    DrawTextJustified(ShownText(field.id).c_str(), column >= 2 ? 2 : 0, &rect);
  }
  return 1;
}

// --- Typing quantities -----------------------------------------------------------------------

std::int32_t AutoBuildWindow::OnFieldHit(std::int32_t fieldIndex) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || fieldIndex < 0 || fieldIndex >= slot->fieldCount) return 0;
  const std::int32_t id = slot->fields[fieldIndex].id;
  if (id < kGridFirstCellId) return WindowController::OnFieldHit(fieldIndex);
  const std::int32_t row = ListRowOfCell(kGrid, kAutoBuildColumns, id);
  // A click on an empty row, or one made while the open quantity cannot be committed, is used up
  // here, and the edit stays where it was.
  if (ItemOfRow(row) == 0 || CommitCurrentField(1) == 0) return 1;
  // Whichever column was clicked, the row's quantity to build is the cell that opens.
  EditRow(row);
  return 1;
}

std::int32_t AutoBuildWindow::OnFocusMoved(std::int32_t fieldId) {
  if (fieldId < kGridFirstCellId) return 0;
  const std::int32_t item = ItemOfRow(ListRowOfCell(kGrid, kAutoBuildColumns, fieldId));
  if (item == 0) return 0;
  currentItem_ = item;
  return BeginEditField(fieldId);
}

std::int32_t AutoBuildWindow::OnFieldEditBegin(sys::CString& text) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || slot->editFieldId < kGridFirstCellId) return 0;
  const std::int32_t item = ItemOfRow(ListRowOfCell(kGrid, kAutoBuildColumns, slot->editFieldId));
  if (item == 0) return 0;
  // Remembered here so that OnFieldEditEnd stores the text under this item.
  currentItem_ = item;
  AllowNumberKeys(kQuantityKeys, 3, true);
  EditString = Quantity(ToBuild(item));
  text = EditString;
  return WindowController::OnFieldEditBegin(text);
}

// A quantity that is not whole batches is rounded up, with a notice; the
// sign is kept, 0 removes the item from the build.
std::int32_t AutoBuildWindow::OnFieldEditEnd(std::int32_t failed) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 0;
  if (failed == 0 && ProgramFailureFlag == 0 && slot->editFieldId >= kGridFirstCellId && currentItem_ != 0) {
    const double typed = R3(ParseDouble(EditString.c_str(), 3));
    // Leaving a cell unchanged skips the recipe read and the notice.
    if (typed != ToBuild(currentItem_)) {
      const double batch = BatchSize(currentItem_);
      // With batches of 12, a typed 30 becomes 36 and the notice appears; a typed 24 is kept
      // silently.
      const double rounded = AutoBuild_RoundToBatches(typed, batch);
      if (rounded != typed) {
        AlertListStringParams(kBuildTexts, kRoundedUpItem, Item_GetNumber(currentItem_).c_str(),
                              Item_GetName(currentItem_).c_str(), Quantity(batch).c_str(),
                              GetIndString(kBuildTexts, kRoundedUpNote).c_str());
      }
      SetToBuild(currentItem_, rounded);
    }
  }
  // A failure from either source ends as 1 and refuses the commit, before the rows are refreshed
  // or the focus moves on.
  ProgramFailureFlag = ProgramFailureFlag != 0 || failed != 0 ? 1 : 0;
  if (ProgramFailureFlag != 0) return 0;
  RefreshRows();
  editing_ = 0;
  // Moving on waits until the quantity is stored and the edit marked as ended. OnTabKey may open
  // another cell and fail, so the flag is read again for the result.
  if (NavigationState >= kNavigationForwardArrow) OnTabKey();
  return ProgramFailureFlag == 0 ? 1 : 0;
}

// --- Buttons -----------------------------------------------------------------------------------

bool AutoBuildWindow::Build() {
  if (CommitCurrentField(1) == 0) return false;
  // The commit closed the cell, so it is opened again whether or not there is something to build.
  if (const std::int32_t row = RowOf(currentItem_); row >= 0) EditRow(row);
  if (entries_.empty()) {
    AlertFromStringList(kBuildTexts, kNothingToBuildItem);
    return false;
  }
  std::vector<TransferLine>& handOff = AutoBuildHandOff();
  // The hand-off list is shared and outlives this call; lines of an earlier build would otherwise
  // be handed over again.
  handOff.clear();
  for (const BuildListEntry& e : entries_) {
    if (e.quantity == 0) continue;
    const std::vector<TransferLine> lines = AutoBuild_TransferLines(e.item, e.quantity, e.location);
    handOff.insert(handOff.end(), lines.begin(), lines.end());
  }
  // Transfer Inventory takes the lines it is handed when it opens with 0.
  TransferInventory_HandOverLines(handOff);
  // The window is opened through the event queue, after the lines are in place.
  PostAppEvent(kOpenKindForValueQueue, kTransferInventoryKind, 0);
  return true;
}

void AutoBuildWindow::Clear() {
  if (entries_.empty()) return;
  // Committing after the clear could put the typed quantity back into the emptied list.
  CommitCurrentField(0);
  ProgramFailureFlag = 0;
  entries_.clear();
  RefreshRows();
  const std::int32_t row = RowOf(currentItem_);
  EditRow(row >= 0 ? row : 0);
}

std::int32_t AutoBuildWindow::OnItemHit(win::HWND control) {
  switch (GetControlId(control)) {
    // Closing is queued rather than done here, so the click is finished while the window still
    // exists.
    case kAutoBuildCloseButton: PostAppEvent(kCloseKindQueue, kAutoBuildWindowKind); return 1;
    case kAutoBuildBuildButton: Build(); return 1;
    case kAutoBuildClearButton: Clear(); return 1;
    default: return WindowController::OnItemHit(control);
  }
}

std::int32_t AutoBuildWindow::OnClose() {
  CommitCurrentField(0);
  ProgramFailureFlag = 0;
  // Quantities last only as long as the window; the next opening starts from a new proposal.
  entries_.clear();
  currentItem_ = 0;
  return WindowController::OnClose();
}

void RegisterAutoBuildClass() {
  // This procedure ignores its parameter and opens with the proposal, while the next one passes it
  // on, so that a 1 takes the handed entries.
  RegisterKindProc(16, kAutoBuildWindowKind, [](std::int32_t) { Controller()->OnOpen(); });
  RegisterKindProc(1, kAutoBuildWindowKind, [](std::int32_t parameter) { Controller()->OnOpenWithRecord(parameter, 1); });
}
