// The Move Items window (see move_items_window.h).
#include "inventory/move_items_window.h"

#include <algorithm>

#include "core/alerts.h"
#include "core/drawing_port.h"
#include "core/drawing_primitives.h"
#include "core/failure.h"
#include "core/field_text.h"
#include "core/number_format.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "core/string_utils.h"
#include "data/preferences.h"
#include "inventory/item_costs.h"
#include "objects/display_names.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "objects/record_lookup.h"
#include "objects/record_texts.h"
#include "objects/report_print_order.h"
#include "objects/window_messages.h"
#include "win/painting.h"
#include "windows/class_factory.h"
#include "windows/event_queues.h"
#include "windows/field_key_filters.h"
#include "windows/field_state.h"
#include "windows/field_validation.h"
#include "windows/focus_navigation.h"
#include "windows/grid_cells.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

constexpr std::int32_t kGrid = 9;
constexpr std::int16_t kLocationsList = 302;
constexpr std::int16_t kOneLocationAlert = 9633;
constexpr std::int16_t kNoItemsAlert = 9634;
constexpr std::int16_t kPrintWithMovesAlert = 9637;
// The item location quantities report, over the quantities not zero.
constexpr std::int32_t kQuantitiesReport = 214;
constexpr std::int32_t kInventoryReports = 5;
constexpr std::int32_t kQuantitiesReportSubKey = 5;
constexpr std::int32_t kQuantitiesReportList = 464;
constexpr std::int32_t kLocationsListKind = 233;
constexpr std::int32_t kItemWindowKind = 34;
constexpr std::int32_t kQuantityKeys = 11;
constexpr std::int32_t kGoToKeys = 30;
// Display items heading the first column: by number and by name.
constexpr std::int32_t kNumberHeading = 3;
constexpr std::int32_t kNameHeading = 11;

using W = MoveItemsWindow;

sys::CString Quantity(double x) { return FormatGroupedNumberTrimmed(RoundToDecimals(3, x), 3); }

// Cell ids run along each row, kColumns to a row, so the remainder is the column: kGridFirstCellId
// + kColumns + 2 is column 2 of the second row. The id must be a grid cell's, as a lower one would
// give a negative column.
std::int32_t ColumnOfCell(std::int32_t id) { return (id - kGridFirstCellId) % W::kColumns; }

void EnsureBuilt(std::int16_t list) {
  if (!IsRecordListBuilt(list)) BuildRecordList(list);
}

}  // namespace

MoveItemsWindow::MoveItemsWindow() : WindowController(kMoveItemsKind, kGoToField, 4999) {}

// --- Lists -----------------------------------------------------------------------------------

std::int32_t MoveItemsWindow::RowCount() const { return IsRecordListBuilt(itemsList_) ? RecordListCount(itemsList_) : 0; }

// A list not built yet counts as empty, so loops and range tests over it find nothing.
std::int32_t MoveItemsWindow::LocationCount() const {
  return IsRecordListBuilt(kLocationsList) ? RecordListCount(kLocationsList) : 0;
}

std::int32_t MoveItemsWindow::ItemAtRow(std::int32_t row) const {
  return row >= 0 && row < RowCount() ? RecordListBlock(itemsList_)[row] : 0;
}

// Gives 0 for an index outside the list, including the -1 of LocationIndexOfColumn. Callers can
// therefore chain the two and test for 0 once.
std::int32_t MoveItemsWindow::LocationAtIndex(std::int32_t index) const {
  return index >= 0 && index < LocationCount() ? RecordListBlock(kLocationsList)[index] : 0;
}

// Near the end of the list fewer columns are filled: with 10 locations and firstLocation_ at 8, no
// more than 2 are shown.
std::int32_t MoveItemsWindow::ShownLocations() const {
  return std::clamp(LocationCount() - firstLocation_, 0, kVisibleLocations);
}

// The first location is held twice, here and as the scroll position of the location columns list.
// Both are set together, because FollowLocationScroll takes a difference between them as a scroll
// by the user.
void MoveItemsWindow::SetFirstLocation(std::int32_t first) {
  firstLocation_ = first;
  AppWindowSlot* slot = CurrentSlot();
  const std::int32_t list = FindListControlIndex(kLocationColumnsList, CurrentWindow);
  if (slot == nullptr || list < 0) return;
  slot->controls[list].rowCount = LocationCount();
  slot->controls[list].firstRow = first;
  RefreshListScrollBars();
}

void MoveItemsWindow::FollowLocationScroll() {
  const AppWindowSlot* slot = CurrentSlot();
  const std::int32_t list = FindListControlIndex(kLocationColumnsList, CurrentWindow);
  if (slot == nullptr || list < 0 || slot->controls[list].firstRow == firstLocation_) return;
  // Kept before the commit, which ends the edit this id belongs to.
  const std::int32_t editCell = slot->editFieldId;
  const bool editingCell = editCell >= kGridFirstCellId;
  // The cell is committed while firstLocation_ still has its old value, so its column still stands
  // for the location typed into. When the value is refused, the scroll bar is put back and the
  // failure cleared, leaving the columns as they were.
  if (editingCell && CommitCurrentField(0) == 0) {
    ProgramFailureFlag = 0;
    SetFirstLocation(firstLocation_);
    return;
  }
  firstLocation_ = slot->controls[list].firstRow;
  RefreshRows();
  if (!editingCell) return;
  std::int32_t index = -1;
  for (std::int32_t i = 0; i < LocationCount(); ++i) {
    if (LocationAtIndex(i) == currentLocation_) index = i;
  }
  // The same location is edited again if it is still in view, now in another column. Scrolling
  // from 0 to 2 puts the location of index 3 in the second location column. Once it is out of
  // view, the go-to field takes the focus.
  const std::int32_t cell = index >= firstLocation_ && index < firstLocation_ + kVisibleLocations
                               ? ListCellOfRow(kGrid, kColumns, ListRowOfCell(kGrid, kColumns, editCell),
                                               kFirstLocationColumn + index - firstLocation_)
                               : 0;
  if (cell != 0) {
    BeginEditField(cell);
  } else {
    BeginEditField(kGoToField);
  }
}

// Turns a grid column into an index in the locations list: with firstLocation_ at 4, the second
// location column gives 5. Other columns, and location columns beyond the last location, give -1.
std::int32_t MoveItemsWindow::LocationIndexOfColumn(std::int32_t column) const {
  const std::int32_t shown = column - kFirstLocationColumn;
  return shown >= 0 && shown < ShownLocations() ? firstLocation_ + shown : -1;
}

// --- Opening ---------------------------------------------------------------------------------

std::int32_t MoveItemsWindow::OnOpen() {
  // Must be asked before the window is opened, since afterwards the answer would be yes in either
  // case.
  const bool wasOpen = IsKindOpen(kMoveItemsKind);
  OpenControllerWindow(kMoveItemsKind);
  if (ProgramFailureFlag != 0 || CurrentSlot() == nullptr) return 0;
  // A window already open keeps its moves and its place; the setting up below is for a new one.
  if (wasOpen) return 1;
  byName_ = GetPreferenceFlag(kPrefItemsByName) != 0;
  itemsList_ = MoveItems_ItemsList();
  moves_.Clear();
  goToText_ = "";
  firstLocation_ = 0;
  currentItem_ = currentLocation_ = 0;
  closing_ = false;
  EnsureBuilt(kLocationsList);
  EnsureBuilt(itemsList_);
  for (const std::int32_t id : {kNumberHeading, kNameHeading}) {
    const std::int32_t i = FindItemIndexById(id, CurrentWindow);
    // Of the two headings the one that fits is shown: by name, the name heading gets 1 and the
    // number heading 0, and the other way round by number.
    if (i >= 0) SetItemState(i, (id == kNameHeading) == byName_ ? 1 : 0, 0, 1);
  }
  // The stored index counts from 1, so a grid that is not found (-1) gives 0.
  if (AppWindowSlot* slot = CurrentSlot()) slot->focusListIndex = FindListControlIndex(kGrid, CurrentWindow) + 1;
  if (!HasSeveralLocations() || LocationCount() < 2) {
    if (AlertKind1(kOneLocationAlert) == 1) PostAppEvent(kOpenKindQueue, kLocationsListKind);
    // Set before the close is posted, so that OnClose does not ask about moves and a refresh
    // arriving in between does nothing.
    closing_ = true;
    PostAppEvent(kCloseKindQueue, kMoveItemsKind);
    return 0;
  }
  if (RowCount() == 0) {
    if (AlertKind1(kNoItemsAlert) == 1) PostAppEvent(kOpenKindForValueQueue, kItemWindowKind, 0);
    closing_ = true;
    PostAppEvent(kCloseKindQueue, kMoveItemsKind);
    return 0;
  }
  SetFirstLocation(0);
  RefreshRows();
  // Comes last because a cell takes typing only after RefreshRows has given it its item and state.
  EditCell(0, 0);
  return 1;
}

std::int32_t MoveItemsWindow::OnOpenWithRecord(std::int32_t item, std::int32_t doOpen) {
  if (doOpen != 0 && OnOpen() == 0) return 0;
  if (item <= 0 || closing_) return 1;
  // A refused value keeps the user in the cell being typed, and the item asked for is not shown.
  if (CommitCurrentField(0) == 0) return 1;
  GoToItem(MoveItems_ItemText(item));
  return 1;
}

std::int32_t MoveItemsWindow::OnClose() {
  // Returning 0 keeps the window open. A window that closes itself has set closing_ and is not
  // held up by the question.
  if (!closing_ && !MayCloseWithMoves()) return 0;
  moves_.Clear();
  currentItem_ = currentLocation_ = 0;
  return WindowController::OnClose();
}

// Moves typed and not yet recorded would be lost: the user is asked first,
// as the entry windows ask, once the cell being typed is taken.
bool MoveItemsWindow::MayCloseWithMoves() {
  if (CommitCurrentField(1) == 0) return false;
  const bool pending = !moves_.Entries().empty();
  return MayCloseEntryWindow(*this, pending, false);
}

// --- Rows and cells --------------------------------------------------------------------------

// The cells of rows with an item carry it; location cells take typing
// while their column shows a location.
void MoveItemsWindow::RefreshRows(bool redraw) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return;
  // The grid is told its row count before the cells are matched to rows, so the loop below works
  // with the list as it now stands.
  SetControlData(kGrid, RowCount());
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    const std::int32_t id = slot->fields[i].id;
    if (id < kGridFirstCellId) continue;
    const std::int32_t item = ItemAtRow(ListRowOfCell(kGrid, kColumns, id));
    const std::int32_t column = ColumnOfCell(id);
    const bool editable = item != 0 && LocationIndexOfColumn(column) >= 0;
    SetFieldState(i, item, editable ? 1 : 0, 0, CurrentWindow);
  }
  if (redraw) win::InvalidateRect(slot->contentHwnd, nullptr, 1);
}

std::int32_t MoveItemsWindow::LoadList(std::int32_t) {
  RefreshRows(false);
  return 1;
}

void MoveItemsWindow::ScrollLocations(std::int32_t first) {
  // The furthest start leaves the last page full: with two locations more than fit, first may be 0
  // to 2. With fewer than fit it is 0.
  const std::int32_t clamped = std::clamp(first, 0, std::max(0, LocationCount() - kVisibleLocations));
  if (clamped == firstLocation_) return;
  SetFirstLocation(clamped);
  RefreshRows();
}

// Brings the cell into view and starts editing it; false when the row or index has nothing behind
// it. The index is a position in the whole locations list, not a column on screen.
bool MoveItemsWindow::EditCell(std::int32_t row, std::int32_t locationIndex) {
  const std::int32_t item = ItemAtRow(row);
  const std::int32_t location = LocationAtIndex(locationIndex);
  if (item == 0 || location == 0) return false;
  bool moved = ScrollListToRow(kGrid, row);
  // Scrolls sideways no further than needed. A location off to the left becomes the first column,
  // one off to the right the last: from a start of 0, index kVisibleLocations moves the start to
  // 1.
  if (locationIndex < firstLocation_) {
    SetFirstLocation(locationIndex);
    moved = true;
  } else if (locationIndex >= firstLocation_ + kVisibleLocations) {
    SetFirstLocation(locationIndex - kVisibleLocations + 1);
    moved = true;
  }
  // After a scroll the cells stand for other items and locations, so their states are renewed
  // before one of them is edited.
  if (moved) RefreshRows();
  // The row mark follows currentItem_, so a change of item needs a repaint even when nothing
  // scrolled.
  if (currentItem_ != item) win::InvalidateRect(CurrentSlot()->contentHwnd, nullptr, 1);
  // OnFieldEditEnd stores the typed quantity under these two members. An earlier cell must
  // therefore be committed before this point, or its figure would go to the new item and location.
  currentItem_ = item;
  currentLocation_ = location;
  const std::int32_t cell = ListCellOfRow(kGrid, kColumns, row, kFirstLocationColumn + locationIndex - firstLocation_);
  return cell != 0 && BeginEditField(cell) != 0;
}

bool MoveItemsWindow::GoToItem(const sys::CString& text) {
  if (text.IsEmpty() || RowCount() == 0) return false;
  std::int32_t position = -1;
  std::int32_t count = 0;
  bool exact = false;
  // Whether the match was exact is not looked at; the position found is used as long as count is
  // not 0.
  SearchRecordList(false, text.c_str(), itemsList_, &position, &count, &exact);
  if (count == 0) return false;
  // Keeps the position inside the list, so the row handed to EditCell has an item.
  const std::int32_t row = std::clamp(position, 0, RowCount() - 1);
  SetFirstLocation(0);
  RefreshRows();
  return EditCell(row, 0);
}

// --- Refreshes -------------------------------------------------------------------------------

// Drops the moves of locations and items no longer listed, saying why;
// false when the window must close.
bool MoveItemsWindow::CheckLists() {
  // Found out before the drop below, since afterwards the moves that show the loss are gone.
  const bool locationGone = std::any_of(moves_.Entries().begin(), moves_.Entries().end(), [](const PendingMove& m) {
    return !IsInRecordList(m.location, kLocationsList);
  });
  // Moving needs two locations, so this test comes first and its message stands in place of the
  // one about vanished locations.
  if (LocationCount() < 2) {
    AlertFromStringList(kMoveItemsTexts, kMoveTooFewLocationsItem);
    return false;
  }
  if (locationGone) AlertFromStringList(kMoveItemsTexts, kMoveLocationGoneItem);
  const std::int16_t items = itemsList_;
  const bool itemGone = std::any_of(moves_.Entries().begin(), moves_.Entries().end(),
                                    [items](const PendingMove& m) { return !IsInRecordList(m.item, items); });
  if (RowCount() == 0) {
    AlertFromStringList(kMoveItemsTexts, kMoveNoItemsItem);
    return false;
  }
  if (itemGone) AlertFromStringList(kMoveItemsTexts, kMoveItemGoneItem);
  // Dropping one side of a move can leave the item unbalanced. If 5 went from one location to
  // another that is now gone, the -5 stays and 5 are again left to place, which Check refuses
  // until the user settles it.
  moves_.DropWhere([items](const PendingMove& m) {
    return IsInRecordList(m.location, kLocationsList) && IsInRecordList(m.item, items);
  });
  return true;
}

std::int32_t MoveItemsWindow::RefreshList(std::int32_t) {
  // Once the window is on its way out, a further refresh must not show the messages again.
  if (closing_ || CurrentSlot() == nullptr) return 1;
  EnsureBuilt(kLocationsList);
  EnsureBuilt(itemsList_);
  if (!CheckLists()) {
    closing_ = true;
    moves_.Clear();
    PostAppEvent(kCloseKindQueue, kMoveItemsKind);
    return 1;
  }
  // Takes up a scroll by the user first, because SetFirstLocation below overwrites the scroll
  // position it is read from.
  FollowLocationScroll();
  // The list may have become shorter, so the start is brought back to where the last page is full.
  SetFirstLocation(std::clamp(firstLocation_, 0, std::max(0, LocationCount() - kVisibleLocations)));
  const bool itemListed = IsInRecordList(currentItem_, itemsList_);
  const bool locationListed = IsInRecordList(currentLocation_, kLocationsList);
  RefreshRows();
  const AppWindowSlot* slot = CurrentSlot();
  // The cell being edited has lost its item or its location. The failure flag is cleared so that a
  // refused value does not stand in the way of moving to the go-to field.
  if (slot->editFieldId >= kGridFirstCellId && (!itemListed || !locationListed)) {
    CommitCurrentField(0);
    ProgramFailureFlag = 0;
    currentItem_ = currentLocation_ = 0;
    BeginEditField(kGoToField);
  }
  return 1;
}

// --- Editing ---------------------------------------------------------------------------------

std::int32_t MoveItemsWindow::OnFieldHit(std::int32_t fieldIndex) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || fieldIndex < 0 || fieldIndex >= slot->fieldCount) return 0;
  const std::int32_t id = slot->fields[fieldIndex].id;
  if (id < kGridFirstCellId) return WindowController::OnFieldHit(fieldIndex);
  const std::int32_t row = ListRowOfCell(kGrid, kColumns, id);
  const std::int32_t column = ColumnOfCell(id);
  std::int32_t index = LocationIndexOfColumn(column);
  // A click on the item or on-hand column, or on a location column with no location, counts as
  // handled but changes nothing.
  if (index < 0 && column != kToPlaceColumn && column != kMarkColumn) return 1;
  // A click on the row mark or the units left to place edits that row at the first location shown.
  if (index < 0) index = firstLocation_;
  // The open cell is committed before EditCell changes the current item and location. If it is
  // refused, the click goes no further.
  if (CommitCurrentField(1) == 0) return 1;
  EditCell(row, index);
  return 1;
}

// Sends focus that lands on a location cell through EditCell, so that the current item and
// location and the row mark follow it. For other fields 0 is returned.
std::int32_t MoveItemsWindow::OnFocusMoved(std::int32_t fieldId) {
  if (fieldId < kGridFirstCellId) return 0;
  const std::int32_t index = LocationIndexOfColumn(ColumnOfCell(fieldId));
  if (index < 0) return 0;
  return EditCell(ListRowOfCell(kGrid, kColumns, fieldId), index) ? 1 : 0;
}

std::int32_t MoveItemsWindow::OnFieldEditBegin(sys::CString& text) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 0;
  const std::int32_t id = slot->editFieldId;
  if (id == kGoToField) {
    AllowTextKeys(kGoToKeys);
    EditString = goToText_;
  } else if (id >= kGridFirstCellId) {
    const std::int32_t item = ItemAtRow(ListRowOfCell(kGrid, kColumns, id));
    const std::int32_t location = LocationAtIndex(LocationIndexOfColumn(ColumnOfCell(id)));
    // A cell without an item or a location has nothing to store into, so the edit is refused.
    if (item == 0 || location == 0) return 0;
    // Set here as well as in EditCell, because FollowLocationScroll begins editing a cell
    // directly.
    currentItem_ = item;
    currentLocation_ = location;
    // A minus sign can be typed only where negative stock is allowed, the same preference that
    // lets Check skip its test for quantities below zero.
    AllowNumberKeys(kQuantityKeys, 3, GetPreferenceFlag(kPrefNegativeStock) != 0);
    // The edit starts from the quantity with its pending change, so coming back to a cell shows
    // what was typed before. A quantity of 0 is shown here, though the cell is blank when not
    // edited.
    EditString = Quantity(moves_.NewQuantity(item, location));
  } else {
    return 0;
  }
  text = EditString;
  return WindowController::OnFieldEditBegin(text);
}

std::int32_t MoveItemsWindow::OnFieldEditEnd(std::int32_t failed) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 0;
  const std::int32_t id = slot->editFieldId;
  bool goTo = false;
  if (failed == 0 && ProgramFailureFlag == 0) {
    sys::CString typed = EditString;
    typed.Trim();
    if (id == kGoToField) {
      goToText_ = typed;
      // Only noted here; the jump has to wait until this edit is closed.
      goTo = !typed.IsEmpty();
    } else if (id >= kGridFirstCellId && currentItem_ != 0 && currentLocation_ != 0) {
      const double quantity = RoundToDecimals(3, ParseDouble(typed.c_str(), 3));
      // Leaving a cell as it was stores no move and needs no repaint. A real change repaints the
      // whole window, since the units left to place change as well.
      if (quantity != moves_.NewQuantity(currentItem_, currentLocation_)) {
        moves_.SetNewQuantity(currentItem_, currentLocation_, quantity);
        win::InvalidateRect(slot->contentHwnd, nullptr, 1);
      }
    }
  }
  // Folds both signs of failure into one flag of 0 or 1. On failure the edit stays open, as
  // editing_ is not cleared.
  ProgramFailureFlag = ProgramFailureFlag != 0 || failed != 0 ? 1 : 0;
  if (ProgramFailureFlag != 0) return 0;
  // Must come before GoToItem and OnTabKey, which go on to another field.
  editing_ = 0;
  if (goTo) {
    GoToItem(goToText_);
  } else if (NavigationState >= kNavigationForwardArrow) {
    WindowController::OnTabKey();
  }
  return ProgramFailureFlag == 0 ? 1 : 0;
}

// --- Recording -------------------------------------------------------------------------------

bool MoveItemsWindow::RecordMoves() {
  // Takes the cell still being typed, so that its quantity is part of what is recorded.
  if (CommitCurrentField(1) == 0) return false;
  MoveCheckResult result;
  const bool recorded = moves_.Record(&result);
  // Only a failed check has a message here. A refused lock or update shows up in the result alone,
  // and the moves not written stay pending.
  if (result.Failed()) MoveItems_ReportFailure(result, itemsList_);
  if (CurrentSlot() != nullptr) {
    // Moves that were written now show as stock on hand, so the rows are drawn again. Clearing the
    // current item takes the row mark away, and the go-to field is ready for the next item.
    RefreshRows();
    currentItem_ = currentLocation_ = 0;
    BeginEditField(kGoToField);
  }
  return recorded;
}

std::int32_t MoveItemsWindow::OnPrint() {
  if (CommitCurrentField(1) == 0) return 1;
  BeginEditField(kGoToField);
  if (!moves_.Entries().empty()) {
    // With moves pending, printing goes on only if the user agrees and all of them are recorded.
    // Otherwise nothing is printed and the window stays as it is.
    if (AlertKind1(kPrintWithMovesAlert) != 1 || !RecordMoves()) return 1;
  }
  ReportPrintOrder order;
  order.reportId = kQuantitiesReport;
  order.group = kInventoryReports;
  order.subKey = kQuantitiesReportSubKey;
  order.listNumber = kQuantitiesReportList;
  // In this order yearChoice carries how the window lists its items: 1 by name, 0 by number.
  order.yearChoice = byName_ ? 1 : 0;
  RunReportPrintOrder(order);
  return 1;
}

std::int32_t MoveItemsWindow::OnItemHit(win::HWND control) {
  switch (GetControlId(control)) {
    case kRecordButton: RecordMoves(); return 1;
    // The close goes through the queue rather than being done inside the button's own handler.
    case kCloseButton: PostAppEvent(kCloseKindQueue, kMoveItemsKind); return 1;
    default: return WindowController::OnItemHit(control);
  }
}

// --- Drawing ---------------------------------------------------------------------------------

sys::CString MoveItemsWindow::ShownText(std::int32_t fieldId) const {
  if (fieldId == kGoToField) return goToText_;
  if (fieldId == kCountField) return FormatGroupedNumberTrimmed(RowCount(), 0);
  if (fieldId >= kFirstHeaderField && fieldId < kFirstHeaderField + kVisibleLocations) {
    // Header fields are numbered in step with the location columns, so the second header gives the
    // code of the location in the second column.
    return Location_GetCode(LocationAtIndex(LocationIndexOfColumn(fieldId - kFirstHeaderField + kFirstLocationColumn)));
  }
  if (fieldId < kGridFirstCellId) return {};
  const std::int32_t item = ItemAtRow(ListRowOfCell(kGrid, kColumns, fieldId));
  if (item == 0) return {};
  const std::int32_t column = ColumnOfCell(fieldId);
  if (column == kItemColumn) return byName_ ? Item_GetName(item) : Item_GetNumber(item);
  if (column == kOnHandColumn) return Quantity(GetItemOnHandRounded(item));
  // Blank means the item has no moves, while a shown 0 means that its moves balance.
  if (column == kToPlaceColumn) return moves_.HasMoves(item) ? Quantity(moves_.ToPlace(item)) : sys::CString();
  const std::int32_t location = LocationAtIndex(LocationIndexOfColumn(column));
  if (location == 0) return {};
  const double quantity = moves_.NewQuantity(item, location);
  // Locations holding nothing are left blank, which makes those with stock stand out. This is the
  // quantity after the pending change, so a location emptied by a move goes blank at once.
  return quantity != 0 ? Quantity(quantity) : sys::CString();
}

// Grey lines at the right of the item, on-hand and location columns,
// doubled after the on-hand column and the last location shown.
void MoveItemsWindow::DrawGridLines() const {
  const AppWindowSlot* slot = CurrentSlot();
  const std::int32_t list = FindListControlIndex(kGrid, CurrentWindow);
  if (slot == nullptr || list < 0) return;
  const win::RECT area = slot->controls[list].rect;
  bool release = false;
  gdi::HDC dc = GetPortDC(&release);
  gdi::HPEN thin = gdi::CreatePen(0, 1, MakeColour(128, 128, 128));
  gdi::HPEN thick = gdi::CreatePen(0, 2, MakeColour(128, 128, 128));
  gdi::HGDIOBJ old = gdi::SelectObject(dc, thin);
  // With no locations shown this is the column just before the first location, so the loop stops
  // there.
  const std::int32_t lastColumn = kFirstLocationColumn + ShownLocations() - 1;
  for (std::int32_t column = kItemColumn; column <= lastColumn; ++column) {
    // The cells of the first row give the right edge for each column; the lines themselves run the
    // full height of the grid.
    const std::int32_t i = FindFieldIndexById(kGridFirstCellId + column, CurrentWindow);
    if (i < 0) continue;
    gdi::SelectObject(dc, column == kOnHandColumn || column == lastColumn ? thick : thin);
    const std::int32_t x = slot->fields[i].rect.right;
    gdi::MoveToEx(dc, x, area.top, nullptr);
    gdi::LineTo(dc, x, area.bottom);
  }
  // The old pen goes back first, because a pen must not be deleted while it is selected into a
  // device context.
  gdi::SelectObject(dc, old);
  gdi::DeleteObject(thin);
  gdi::DeleteObject(thick);
  // The device context is given back only when GetPortDC says that it has to be.
  if (release) ReleasePortDC(dc);
}

std::int32_t MoveItemsWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 1;
  // With no locations shown the first header is used, so the index does not fall below the header
  // fields.
  const std::int32_t lastHeader = FindFieldIndexById(kFirstHeaderField + std::max(0, ShownLocations() - 1), CurrentWindow);
  const std::int32_t toPlaceLeft = lastHeader >= 0 ? slot->fields[lastHeader].rect.right + 2 : 0;
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    const FieldEntry& field = slot->fields[i];
    // The field being edited is left out, as its text is still changing and ShownText gives the
    // stored one.
    if ((field.flags & kFieldHidden) != 0 || field.id == slot->editFieldId) continue;
    const bool cell = field.id >= kGridFirstCellId;
    const std::int32_t column = cell ? ColumnOfCell(field.id) : -1;
    // Leaves out cells in columns that are neither item, on-hand, location, units left to place
    // nor row mark.
    if (cell && column > kFirstLocationColumn + kVisibleLocations - 1 && column != kToPlaceColumn &&
        column != kMarkColumn) {
      continue;
    }
    if (!cell && field.id != kGoToField && field.id != kCountField &&
        (field.id < kFirstHeaderField || field.id >= kFirstHeaderField + kVisibleLocations)) {
      continue;
    }
    gdi::RECT rect = field.rect;
    const std::int32_t item = cell ? ItemAtRow(ListRowOfCell(kGrid, kColumns, field.id)) : 0;
    // The cell left to place reaches from just right of the last location
    // shown to its own right edge, so its right-justified figure stays
    // under its heading however few locations there are.
    if (column == kToPlaceColumn) rect.left = toPlaceLeft;
    // Only the row mark is highlighted: the red units left to place stay
    // on the window's own background where they can be read.
    if (column == kMarkColumn && item != 0 && item == currentItem_) {
      gdi::RECT band = rect;
      HiliteRect(&band, true);
    }
    rect.left += 3;
    rect.right -= 3;
    const bool right = cell && column != kItemColumn;
    // Red marks an item that cannot be recorded yet. With 3 taken from one location and 2 put in
    // another, 1 is shown in red until it is placed.
    const bool red = column == kToPlaceColumn && item != 0 && moves_.ToPlace(item) != 0;
    bool release = false;
    gdi::HDC dc = red ? GetPortDC(&release) : nullptr;
    gdi::COLORREF old = 0;
    if (red) old = gdi::SetTextColor(dc, MakeColour(255, 0, 0));
    DrawTextJustified(ShownText(field.id).c_str(), right ? 2 : 0, &rect);
    if (red) {
      // The colour is put back before the next field, which may be drawn on the same device
      // context.
      gdi::SetTextColor(dc, old);
      if (release) ReleasePortDC(dc);
    }
  }
  // Drawn after the cells, so that the highlight of the row mark does not cover the lines.
  DrawGridLines();
  return 1;
}

void RegisterMoveItemsClass() {
  // Each call of the creator makes a new window object, so moves are not shared between one
  // opening of the window and another object.
  RegisterControllerClass(kMoveItemsKind, [](std::int32_t) -> WindowController* { return new MoveItemsWindow(); });
}
