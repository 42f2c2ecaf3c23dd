// The Count Inventory window (see count_inventory_window.h).
#include "inventory/count_inventory_window.h"

#include <algorithm>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/field_text.h"
#include "core/number_format.h"
#include "core/port_text_style.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "data/preferences.h"
#include "inventory/item_costs.h"
#include "objects/display_names.h"
#include "objects/item_record.h"
#include "objects/lookup_fields.h"
#include "objects/lookup_list_window.h"
#include "objects/record_list_build.h"
#include "objects/record_list_selections.h"
#include "objects/record_lists.h"
#include "objects/record_texts.h"
#include "objects/report_print_order.h"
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

// Shows quantities on hand in a grid grouped by item or by location, takes the counts typed beside
// them and turns these into adjustment lines for the next window. The grouping, the zero option
// and the chosen records live in CountSelection(), outside the window, and outlast it. Typed
// counts sit in counted_ under item and location, not under a row number, so rows can be filtered
// or regrouped without losing them. After a change of choice or option the rows are rebuilt first
// and the cells refreshed after, since cells take their keys and enabled state from the rows.
constexpr std::int32_t kGrid = 9;
// The field whose place in the window the grid is aligned to; it is never painted itself.
constexpr std::int32_t kAlignField = 101;
constexpr std::int32_t kAdjustmentStepKind = 105;
constexpr std::int16_t kItemsList = 4;
constexpr std::int16_t kLocationsList = 302;
constexpr std::int16_t kRowsList = 312;
constexpr std::int16_t kCountTexts = 1640;
// The inventory reports printed from the window: the count sheet over the
// inventoried items, and with several locations the item quantities by
// location over the item-location pairs.
constexpr std::int32_t kInventoryReports = 5;
constexpr std::int32_t kCountSheetReport = 61;
constexpr std::int32_t kInventoriedItemsReportList = 421;
constexpr std::int32_t kItemsByLocationReport = 140;
constexpr std::int32_t kItemLocationPairsReportList = 469;
constexpr std::int32_t kItemSlot = 0;
constexpr std::int32_t kLocationSlot = 10;
constexpr std::int16_t kSeveralChosenItem = 8;
constexpr std::int16_t kAllItem = 9;
constexpr std::int16_t kNothingCountedItem = 10;
constexpr std::int16_t kColumnLinesOneLocation = 1641;
constexpr std::int16_t kColumnLinesSeveral = 1640;
constexpr std::int32_t kQuantityKeys = 11;
constexpr std::int32_t kNumberColumn = 7;
constexpr std::int32_t kNameColumn = 8;
// Display items: the column headings of each grouping.
constexpr std::int32_t kByItemItems[] = {2, 3, 6, 7};
constexpr std::int32_t kByLocationItems[] = {4, 5, 8, 9};
constexpr std::int32_t kOneLocationItems[] = {13, 14};

const std::vector<ItemQuantityRow>& Rows() { return CountQuantityTable(); }

// Gives null for a row outside the table, negative ones included. The pointer leads into the
// table, so it must not be kept across Rebuild.
const ItemQuantityRow* Row(std::int32_t row) {
  return row >= 0 && row < static_cast<std::int32_t>(Rows().size()) ? &Rows()[row] : nullptr;
}

// Painted cells and the edit text both come from here, so a number looks the same before and
// during an edit.
sys::CString Quantity(double x) { return FormatGroupedNumberTrimmed(RoundToDecimals(3, x), 3); }

CountInventoryWindow* Controller() {
  WindowController** slot = KindControllerSlot(kCountInventoryWindowKind);
  if (*slot == nullptr) *slot = new CountInventoryWindow();
  return static_cast<CountInventoryWindow*>(*slot);
}

// Keeps only the chosen ids still in the list they were chosen from.
void Prune(std::vector<std::int32_t>* ids, std::int16_t list) {
  // Membership is asked of the built list, so the list has to exist before the ids are tested.
  if (!IsRecordListBuilt(list)) BuildRecordList(list);
  std::erase_if(*ids, [list](std::int32_t id) { return !IsInRecordList(id, list); });
}

sys::CString ItemText(std::int32_t item) {
  return GetPreferenceFlag(kPrefItemsByName) != 0 ? Item_GetName(item) : Item_GetNumber(item);
}

}  // namespace

CountInventoryWindow::CountInventoryWindow() : WindowController(kCountInventoryWindowKind, kCountItemsField, 4999) {}

// --- Opening and the rows --------------------------------------------------------------------

std::int32_t CountInventoryWindow::OnOpen() {
  const bool wasOpen = IsKindOpen(kCountInventoryWindowKind);
  OpenControllerWindow(kCountInventoryWindowKind);
  // A window already open keeps its counts and its current line. The result tells whether there is
  // a window, not whether it was set up just now.
  if (ProgramFailureFlag != 0 || CurrentSlot() == nullptr || wasOpen) return CurrentSlot() != nullptr ? 1 : 0;
  severalLocations_ = HasSeveralLocations();
  counted_.clear();
  CountInventorySelection& selection = CountSelection();
  // The selection comes from an earlier opening, and records may have gone since. They are dropped
  // before the rows are built from it.
  Prune(&selection.items, kItemsList);
  Prune(&selection.locations, kLocationsList);
  AlignControlToField(kGrid, kAlignField);
  // This index counts from one: the grid's table index 0 is stored as 1.
  if (AppWindowSlot* slot = CurrentSlot()) slot->focusListIndex = FindListControlIndex(kGrid, CurrentWindow) + 1;
  Rebuild();
  SetOptionStates();
  // Enables the counted cells, which FocusFirstRow needs before it can start an edit in one.
  RefreshRows();
  FocusFirstRow();
  return 1;
}

void CountInventoryWindow::Rebuild() {
  // The reset makes the list be built anew for the present selection.
  ResetRecordList(kRowsList);
  BuildRecordList(kRowsList);
  if (AppWindowSlot* slot = CurrentSlot()) {
    const std::int32_t list = FindListControlIndex(kGrid, CurrentWindow);
    // A shorter table can leave the scroll position past its end: with firstRow at 40 and 12 rows
    // left it goes back to 0. Equality counts too, as the last row is RowCount() - 1.
    if (list >= 0 && slot->controls[list].firstRow >= RowCount()) slot->controls[list].firstRow = 0;
  }
}

std::int32_t CountInventoryWindow::RowCount() const { return static_cast<std::int32_t>(Rows().size()); }

// False for group headings, rows without an item and rows out of range. Callers rely on this to
// use Row(row) without a null test once it has said true.
bool CountInventoryWindow::IsCountedLine(std::int32_t row) const {
  const ItemQuantityRow* r = Row(row);
  return r != nullptr && r->groupRow == 0 && r->item != 0;
}

// Gives -1 when the table holds no line that can be counted.
std::int32_t CountInventoryWindow::FirstCountedRow() const {
  for (std::int32_t row = 0; row < RowCount(); ++row) {
    if (IsCountedLine(row)) return row;
  }
  return -1;
}

double CountInventoryWindow::OnHand(std::int32_t row) const {
  const ItemQuantityRow* r = Row(row);
  // Rounded to three decimals like the typed counts, so that the two can be compared and
  // subtracted.
  return r != nullptr ? RoundToDecimals(3, CountInventory_OnHand(r->item, r->location, severalLocations_)) : 0;
}

double CountInventoryWindow::CountOf(std::int32_t row) const {
  const ItemQuantityRow* r = Row(row);
  if (r == nullptr) return 0;
  const CountedEntry* entry = FindCountedEntry(counted_, r->item, r->location);
  // An uncounted line shows its quantity on hand, hence a difference of 0. A count of 0 has an
  // entry of its own and is shown as 0.
  return entry != nullptr ? entry->counted : OnHand(row);
}

// The headings, choice fields and options that fit the company and the
// grouping.
void CountInventoryWindow::SetOptionStates() {
  const bool byLocation = CountSelection().byLocation;
  SetItemCheck(kCountByItemRadio, !byLocation ? 1 : 0);
  SetItemCheck(kCountByLocationRadio, byLocation ? 1 : 0);
  SetItemCheck(kCountIncludeZeroBox, CountSelection().includeZeroQuantities ? 1 : 0);
  // With a single location there is nothing to group, so these options are hidden whatever the
  // selection holds.
  for (const std::int32_t id : {kCountByItemRadio, kCountByLocationRadio, kCountIncludeZeroBox}) {
    SetItemVisible(id, severalLocations_ ? 1 : 0);
  }
  SetItemVisible(kCountItemsListButton, severalLocations_ && !byLocation ? 1 : 0);
  SetItemVisible(kCountLocationsListButton, severalLocations_ && byLocation ? 1 : 0);
  // Display items are set by index, so each id is looked up first and one the window lacks is
  // skipped.
  auto show = [](const auto& ids, bool shown) {
    for (const std::int32_t id : ids) {
      const std::int32_t i = FindItemIndexById(id, CurrentWindow);
      if (i >= 0) SetItemState(i, shown ? 1 : 0, 0, 1);
    }
  };
  show(kByItemItems, severalLocations_ && !byLocation);
  show(kByLocationItems, severalLocations_ && byLocation);
  show(kOneLocationItems, !severalLocations_);
  // The two choice fields share their place: the grouping's is shown.
  for (const std::int32_t id : {kCountItemsField, kCountItemsField + 1, kCountLocationsField, kCountLocationsField + 1}) {
    // The comparison is true for the items pair and false for the locations pair, so just the pair
    // of the current grouping passes: by location, a locations field gives false != true and is
    // shown. This needs the location field ids to lie above the items arrow's.
    const bool shown = severalLocations_ && (id <= kCountItemsField + 1) != byLocation;
    SetFieldHiddenById(id, shown ? 0 : 1, 1, CurrentWindow);
    const std::int32_t i = FindFieldIndexById(id, CurrentWindow);
    // A hidden field is disabled as well, so that no edit can land in it.
    if (i >= 0) SetFieldState(i, 1, shown ? 1 : 0, 1, CurrentWindow);
  }
}

// Every visible cell carries its row's key on a counted line; only the
// counted column takes typing.
void CountInventoryWindow::RefreshRows(bool redraw) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return;
  SetControlData(kGrid, RowCount());
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    const std::int32_t id = slot->fields[i].id;
    if (id < kGridFirstCellId) continue;
    // Which row a cell shows depends on the scroll position, so the states have to be set again
    // after each scroll, as EditCount does.
    const std::int32_t row = ListRowOfCell(kGrid, kCountColumns, id);
    const bool counted = IsCountedLine(row);
    const std::int32_t column = (id - kGridFirstCellId) % kCountColumns;
    // Row(row) is used only where counted is true, which proves it is not null. Cells of headings
    // and cells past the last row get key 0 and stay disabled.
    SetFieldState(i, counted ? Row(row)->rowKey : 0, counted && column == kCountColumnCounted ? 1 : 0, 0,
                  CurrentWindow);
  }
  if (redraw) win::InvalidateRect(slot->contentHwnd, nullptr, 1);
}

// The current (item, location) again when it is still listed, else the
// first counted line; without one the choice field of the grouping.
void CountInventoryWindow::FocusFirstRow() {
  std::int32_t target = -1;
  // With no current item the loop ends at once, and the first counted line is taken instead.
  for (std::int32_t row = 0; row < RowCount() && currentItem_ != 0; ++row) {
    if (IsCountedLine(row) && Row(row)->item == currentItem_ && Row(row)->location == currentLocation_) target = row;
  }
  if (target < 0) target = FirstCountedRow();
  if (target >= 0 && EditCount(target)) return;
  // No line could be edited, so the remembered pair is dropped. With one location there is no
  // choice field either, and nothing is being edited then.
  currentItem_ = currentLocation_ = 0;
  if (severalLocations_) {
    BeginEditField(CountSelection().byLocation ? kCountLocationsField : kCountItemsField);
  }
}

bool CountInventoryWindow::EditCount(std::int32_t row) {
  if (!IsCountedLine(row)) return false;
  // The pair is remembered rather than the row, so FocusFirstRow finds the same line again after a
  // rebuild has moved it.
  currentItem_ = Row(row)->item;
  currentLocation_ = Row(row)->location;
  // Scrolling gives the cells other rows, so their states are renewed before the cell of this row
  // is looked up and edited.
  if (ScrollListToRow(kGrid, row)) RefreshRows();
  const std::int32_t cell = ListCellOfRow(kGrid, kCountColumns, row, kCountColumnCounted);
  return cell != 0 && BeginEditField(cell) != 0;
}

// Sets only the keys and states of the cells; RefreshList also has the window repainted.
std::int32_t CountInventoryWindow::LoadList(std::int32_t) {
  RefreshRows(false);
  return 1;
}

std::int32_t CountInventoryWindow::RefreshList(std::int32_t) {
  RefreshRows();
  return 1;
}

// Items or locations changed elsewhere: counts of vanished records go, the
// rows are built again and the edit stays where it may.
std::int32_t CountInventoryWindow::OnRefresh() {
  const AppWindowSlot* slot = CurrentSlot();
  // Noted before the rebuild, as the field may no longer be usable once the rows and options have
  // changed.
  const std::int32_t editField = slot != nullptr ? slot->editFieldId : 0;
  severalLocations_ = HasSeveralLocations();
  // Dropped before the rows are built, so no count is left for an item or location that has gone.
  CountInventory_DropVanished(&counted_);
  Rebuild();
  SetOptionStates();
  RefreshRows();
  const std::int32_t index = editField != 0 ? FindFieldIndexById(editField, CurrentWindow) : -1;
  // The enabled flags were renewed just above, so a cell that now falls on a heading or past the
  // last row fails here, and the edit is ended and moved to another line.
  if (index >= 0 && (CurrentSlot()->fields[index].flags & kFieldEnabled) != 0) {
    if (editField >= kGridFirstCellId) EditCount(ListRowOfCell(kGrid, kCountColumns, editField));
    return 1;
  }
  CommitCurrentField(0);
  ProgramFailureFlag = 0;
  FocusFirstRow();
  return 1;
}

// --- Drawing -------------------------------------------------------------------------------

sys::CString CountInventoryWindow::ChoiceText(std::int32_t fieldId) const {
  const CountInventorySelection& selection = CountSelection();
  const std::vector<std::int32_t>& ids = fieldId == kCountItemsField ? selection.items : selection.locations;
  // More than one id gives the "several" text, none gives the "all" text, and exactly one gives
  // the record's own. CommitChoice compares with these same texts to tell an untouched field from
  // a typed one.
  if (ids.size() > 1) return GetIndString(kCountTexts, kSeveralChosenItem);
  if (ids.empty()) return GetIndString(kCountTexts, kAllItem);
  return fieldId == kCountItemsField ? ItemText(ids.front()) : Location_GetCode(ids.front());
}

sys::CString CountInventoryWindow::CellText(std::int32_t row, std::int32_t column) const {
  const ItemQuantityRow* r = Row(row);
  if (r == nullptr || r->item == 0) return {};
  const bool byLocation = CountSelection().byLocation;
  if (r->groupRow != 0) {
    // Headings fill columns 0 and 1 and the lines under them columns 2 and 3, with the roles
    // swapped by the grouping: by location, the heading has the location's code and name and the
    // lines the item's number and name.
    if (column == 0) return byLocation ? Location_GetCode(r->location) : Item_GetNumber(r->item);
    if (column == 1) return byLocation ? Location_GetName(r->location) : Item_GetName(r->item);
    return {};
  }
  switch (column) {
    case 2:
      if (!severalLocations_) return {};
      return byLocation ? Item_GetNumber(r->item) : Location_GetCode(r->location);
    case 3:
      if (!severalLocations_) return {};
      return byLocation ? Item_GetName(r->item) : Location_GetName(r->location);
    case kCountColumnOnHand: return Quantity(OnHand(row));
    case kCountColumnCounted: return Quantity(CountOf(row));
    // Negative when units are missing: 7 counted with 10 on hand gives -3.
    case kCountColumnDifference: return Quantity(CountOf(row) - OnHand(row));
    // With one location there are no headings, so the item moves to columns 7 and 8 while 2 and 3
    // stay empty.
    case kNumberColumn: return severalLocations_ ? sys::CString() : Item_GetNumber(r->item);
    case kNameColumn: return severalLocations_ ? sys::CString() : Item_GetName(r->item);
    default: return {};
  }
}

sys::CString CountInventoryWindow::ShownText(std::int32_t fieldId) const {
  if (fieldId == kCountItemsField || fieldId == kCountLocationsField) {
    return severalLocations_ ? ChoiceText(fieldId) : sys::CString();
  }
  if (fieldId < kGridFirstCellId) return {};
  // Cell ids run on row by row from kGridFirstCellId, so the remainder is the column: the id
  // kGridFirstCellId + kCountColumns + 2 is column 2 of the second visible row.
  return CellText(ListRowOfCell(kGrid, kCountColumns, fieldId), (fieldId - kGridFirstCellId) % kCountColumns);
}

std::int32_t CountInventoryWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 1;
  DrawListColumnLines(severalLocations_ ? kColumnLinesSeveral : kColumnLinesOneLocation, kGrid);
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    const FieldEntry& field = slot->fields[i];
    // The edited field is skipped so the stored value is not drawn over the text being typed.
    if ((field.flags & kFieldHidden) != 0 || field.id == slot->editFieldId || field.id == kAlignField) continue;
    if (field.id != kCountItemsField && field.id != kCountLocationsField && field.id < kGridFirstCellId) continue;
    gdi::RECT rect = field.rect;
    rect.left += 3;
    rect.right -= 3;
    // Choice fields get -1, so they are neither looked up as rows nor aligned to the right.
    const std::int32_t column = field.id >= kGridFirstCellId ? (field.id - kGridFirstCellId) % kCountColumns : -1;
    const ItemQuantityRow* r = column >= 0 ? Row(ListRowOfCell(kGrid, kCountColumns, field.id)) : nullptr;
    const bool heading = r != nullptr && r->groupRow != 0;
    // A range test, which relies on the on-hand, counted and difference columns standing side by
    // side in this order.
    const bool right = column >= kCountColumnOnHand && column <= kCountColumnDifference;
    // Headings are drawn bold, and the face is set back below so that the next field comes out
    // plain.
    if (heading) TextFace(1);
    DrawTextJustified(ShownText(field.id).c_str(), right ? 2 : 0, &rect);
    if (heading) TextFace(0);
  }
  return 1;
}

// --- Counting and choosing ------------------------------------------------------------------

std::int32_t CountInventoryWindow::OnFieldHit(std::int32_t fieldIndex) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || fieldIndex < 0 || fieldIndex >= slot->fieldCount) return 0;
  const std::int32_t id = slot->fields[fieldIndex].id;
  if (id == kCountItemsField + 1 || id == kCountLocationsField + 1) {
    // An arrow's id is one above that of its choice field. A disabled arrow counts as handled but
    // opens nothing.
    if ((slot->fields[fieldIndex].flags & kFieldEnabled) != 0) OpenChoiceList(id - 1);
    return 1;
  }
  if (id >= kGridFirstCellId) {
    const std::int32_t row = ListRowOfCell(kGrid, kCountColumns, id);
    if (!IsCountedLine(row)) return 1;
    // A refused entry keeps its edit. EditCount tests the row again, since committing a choice
    // field can rebuild the rows.
    if (CommitCurrentField(1) == 0) return 1;
    EditCount(row);
    return 1;
  }
  return WindowController::OnFieldHit(fieldIndex);
}

// Does for a cell reached by the keyboard what EditCount does for a row, without scrolling. Fields
// outside the grid and cells without a counted line give 0.
std::int32_t CountInventoryWindow::OnFocusMoved(std::int32_t fieldId) {
  if (fieldId < kGridFirstCellId) return 0;
  const std::int32_t row = ListRowOfCell(kGrid, kCountColumns, fieldId);
  if (!IsCountedLine(row)) return 0;
  currentItem_ = Row(row)->item;
  currentLocation_ = Row(row)->location;
  return BeginEditField(fieldId);
}

std::int32_t CountInventoryWindow::OnFieldEditBegin(sys::CString& text) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 0;
  const std::int32_t id = slot->editFieldId;
  if (id == kCountItemsField || id == kCountLocationsField) {
    // The lookup handlers make the field open its list; the text is the
    // choice as shown, empty for all.
    const CountInventorySelection& selection = CountSelection();
    std::int32_t out = 0;
    if (id == kCountItemsField) {
      // The handler can take just one record, so it gets 0 when several or none are chosen.
      ItemField_Handle(1, selection.items.size() == 1 ? selection.items.front() : 0, kInventoriedItemsLookupList, &out);
    } else {
      LocationField_Handle(1, selection.locations.size() == 1 ? selection.locations.front() : 0, kLocationsList, &out, 0);
    }
    const bool all = (id == kCountItemsField ? selection.items : selection.locations).empty();
    // Set after the handlers have run, so that this text is the one that stays in the field.
    EditString = all ? sys::CString() : ChoiceText(id);
  } else if (id >= kGridFirstCellId) {
    const std::int32_t row = ListRowOfCell(kGrid, kCountColumns, id);
    if (!IsCountedLine(row)) return 0;
    currentItem_ = Row(row)->item;
    currentLocation_ = Row(row)->location;
    AllowNumberKeys(kQuantityKeys, 3, GetPreferenceFlag(kPrefNegativeStock) != 0);
    // The edit starts from the value shown, so leaving the cell untouched commits that same value
    // and OnFieldEditEnd records nothing.
    EditString = Quantity(CountOf(row));
  } else {
    return 0;
  }
  text = EditString;
  return WindowController::OnFieldEditBegin(text);
}

// A text typed into a choice field: one matching record becomes the
// choice, an empty field means all, the "several" and "all" texts leave
// the choice as it was.
void CountInventoryWindow::CommitChoice(std::int32_t fieldId) {
  // Only the copy is trimmed; EditString stays as typed for the lookup handlers.
  sys::CString typed = EditString;
  typed.TrimRight();
  // Caught before the lookup, which would otherwise search for a record called by one of these
  // texts. A field left empty while all are chosen passes this test, as ChoiceText gives the "all"
  // text, and simply takes the empty choice again.
  if (typed == ChoiceText(fieldId) || typed == GetIndString(kCountTexts, kSeveralChosenItem) ||
      typed == GetIndString(kCountTexts, kAllItem)) {
    return;
  }
  if (typed.IsEmpty()) {
    TakeChoices(fieldId, {});
    return;
  }
  std::int32_t out = 0;
  if (fieldId == kCountItemsField) ItemField_Handle(0, 0, kInventoriedItemsLookupList, &out);
  else LocationField_Handle(0, 0, kLocationsList, &out, 0);
  // Without a match the former choice stays in force and the rows are not rebuilt.
  if (ProgramFailureFlag != 0 || out == 0) return;
  TakeChoices(fieldId, {out});
}

void CountInventoryWindow::TakeChoices(std::int32_t fieldId, const std::vector<std::int32_t>& ids) {
  CountInventorySelection& selection = CountSelection();
  (fieldId == kCountItemsField ? selection.items : selection.locations) = ids;
  // The rows depend on the choice just stored, and the cells on the rows, so the order matters.
  // The options need no update because the grouping is the same.
  Rebuild();
  RefreshRows();
  InvalidateFieldById(fieldId, 0);
}

std::int32_t CountInventoryWindow::OnFieldEditEnd(std::int32_t failed) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 0;
  const std::int32_t id = slot->editFieldId;
  if (failed == 0 && ProgramFailureFlag == 0) {
    if (id == kCountItemsField || id == kCountLocationsField) {
      CommitChoice(id);
    } else if (id >= kGridFirstCellId) {
      const std::int32_t row = ListRowOfCell(kGrid, kCountColumns, id);
      if (IsCountedLine(row)) {
        const double typed = RoundToDecimals(3, ParseDouble(EditString.c_str(), 3));
        // Both sides are rounded, so passing through a cell makes no count. With 10 on hand,
        // leaving 10 stores nothing, while typing 8 stores 8 along with the 10 on hand.
        if (typed != RoundToDecimals(3, CountOf(row))) {
          CountInventory_SetCounted(&counted_, Row(row)->item, Row(row)->location, typed, OnHand(row));
        }
      }
    }
  }
  // Makes one flag of both kinds of failure. On failure the method leaves before the refresh and
  // before editing_ is cleared.
  ProgramFailureFlag = ProgramFailureFlag != 0 || failed != 0 ? 1 : 0;
  if (ProgramFailureFlag != 0) return 0;
  // Repaints the grid, since a new count changes the difference beside it as well.
  RefreshRows();
  editing_ = 0;
  // Moves on when a navigation key ended the edit, but only after editing_ is cleared. The move
  // can fail in turn, so the flag is read again for the result.
  if (NavigationState >= kNavigationForwardArrow) OnTabKey();
  return ProgramFailureFlag == 0 ? 1 : 0;
}

// The lookup list of a choice field takes several records at once.
void CountInventoryWindow::OpenChoiceList(std::int32_t fieldId) {
  if (CommitCurrentField(1) == 0) return;
  const CountInventorySelection& selection = CountSelection();
  LookupChoices choices;
  choices.ids = fieldId == kCountItemsField ? selection.items : selection.locations;
  // The present choice is stored for this window before the list is asked for; OnClose clears it
  // again.
  if (AppWindowSlot* slot = CurrentSlot()) SetLookupChoices(slot->hwnd, choices);
  // The lookup command works on the field being edited, so it is posted only once that edit has
  // begun.
  if (BeginEditField(fieldId) != 0) PostAppEvent(kMenuCommandQueue, 203, 16);
}

std::int32_t CountInventoryWindow::AcceptHandedRecord(sys::CString& text, std::int32_t value, std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 0;
  const std::int32_t id = slot->editFieldId;
  if (id != kCountItemsField && id != kCountLocationsField) return 0;
  std::vector<std::int32_t> ids;
  // A value of -1 stands for several records, whose ids are read from the lookup selection. A
  // positive value is a single record, and with 0 the ids stay empty, which means all.
  if (value == -1) ids = CurrentLookupSelection();
  else if (value > 0) ids = {value};
  // Ends the edit before the new choice is stored, so whatever the old text leads to is replaced
  // by the record handed over. The field id was read beforehand because the edit field changes
  // here.
  CommitCurrentField(0);
  ProgramFailureFlag = 0;
  TakeChoices(id, ids);
  text = ChoiceText(id);
  // Starts the edit again so that the field goes on with the new choice.
  BeginEditField(id);
  return 1;
}

// --- Options and buttons ---------------------------------------------------------------------

void CountInventoryWindow::GroupByLocation(bool byLocation) {
  if (CountSelection().byLocation == byLocation) return;
  const AppWindowSlot* slot = CurrentSlot();
  // Noted before the commit below ends the edit, to decide where the focus goes afterwards.
  const bool inChoice = slot != nullptr && (slot->editFieldId == kCountItemsField || slot->editFieldId == kCountLocationsField);
  CommitCurrentField(0);
  ProgramFailureFlag = 0;
  CountSelection().byLocation = byLocation;
  Rebuild();
  // The other choice field is hidden and disabled until this has run, so it must come before the
  // edit that starts in it.
  SetOptionStates();
  RefreshRows();
  if (inChoice) BeginEditField(byLocation ? kCountLocationsField : kCountItemsField);
  else FocusFirstRow();
}

void CountInventoryWindow::ToggleIncludeZero() {
  CommitCurrentField(0);
  ProgramFailureFlag = 0;
  // Only the selection is flipped here; SetOptionStates makes the check box follow it.
  CountSelection().includeZeroQuantities = !CountSelection().includeZeroQuantities;
  Rebuild();
  SetOptionStates();
  RefreshRows();
  FocusFirstRow();
}

bool CountInventoryWindow::HandOverCounts() {
  // Brings the count still being typed into counted_, so the hand-over includes it; a refused
  // entry stops the hand-over.
  if (CommitCurrentField(1) == 0) return false;
  // With nothing counted the user is told so and the window closes, and the adjustment step is not
  // opened.
  if (counted_.empty()) {
    AlertFromStringList(kCountTexts, kNothingCountedItem);
    PostAppEvent(kCloseKindQueue, kCountInventoryWindowKind);
    return false;
  }
  // Replaces whatever lines the shared list still held. The counts stay in counted_, and this
  // window stays open.
  CountAdjustmentHandOff() = CountInventory_BuildLines(counted_, severalLocations_);
  PostAppEvent(kOpenKindQueue, kAdjustmentStepKind);
  return true;
}

std::int32_t CountInventoryWindow::OnPrint() {
  const CountInventorySelection& chosen = CountSelection();
  ReportPrintOrder order;
  order.group = kInventoryReports;
  if (!severalLocations_) {
    order.reportId = kCountSheetReport;
    order.listNumber = kInventoriedItemsReportList;
    // The box for zero quantities is hidden with one location, so the count sheet takes in every
    // item whatever the selection says.
    order.includeZeroRows = 1;
  } else {
    order.reportId = kItemsByLocationReport;
    order.listNumber = kItemLocationPairsReportList;
    order.includeZeroRows = chosen.includeZeroQuantities ? 1 : 0;
  }
  // The selection may still say by location while there is one location only; it is then ignored.
  const bool byLocation = severalLocations_ && chosen.byLocation;
  const std::vector<std::int32_t>& filter = byLocation ? chosen.locations : chosen.items;
  // Without chosen records no filter is set and the report covers all. With two locations chosen
  // in the grouping by location, slot 10 gets those two ids.
  if (!filter.empty()) {
    order.filterSlot = byLocation ? kLocationSlot : kItemSlot;
    order.filterRecords = filter;
  }
  RunReportPrintOrder(order);
  return 1;
}

std::int32_t CountInventoryWindow::OnItemHit(win::HWND control) {
  switch (GetControlId(control)) {
    case kCountCloseButton: PostAppEvent(kCloseKindQueue, kCountInventoryWindowKind); return 1;
    case kCountAdjustButton: HandOverCounts(); return 1;
    case kCountPrintButton: return OnPrint();
    case kCountItemsListButton: OpenChoiceList(kCountItemsField); return 1;
    case kCountLocationsListButton: OpenChoiceList(kCountLocationsField); return 1;
    case kCountByItemRadio: GroupByLocation(false); return 1;
    case kCountByLocationRadio: GroupByLocation(true); return 1;
    case kCountIncludeZeroBox: ToggleIncludeZero(); return 1;
    default: return WindowController::OnItemHit(control);
  }
}

std::int32_t CountInventoryWindow::OnClose() {
  CommitCurrentField(0);
  ProgramFailureFlag = 0;
  // The stored choices belong to the window handle, so they are cleared while the slot still has
  // it.
  if (AppWindowSlot* slot = CurrentSlot()) ClearLookupChoices(slot->hwnd);
  // Counts do not outlast the window, whereas the chosen records and options in CountSelection()
  // remain for the next opening.
  counted_.clear();
  currentItem_ = currentLocation_ = 0;
  return WindowController::OnClose();
}

void RegisterCountInventoryClass() {
  RegisterKindProc(16, kCountInventoryWindowKind, [](std::int32_t) { Controller()->OnOpen(); });
}
