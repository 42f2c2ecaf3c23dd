// List scrolling and list records for keyboard navigation (list_navigation.h).
#include "windows/list_navigation.h"

#include <algorithm>
#include <map>

#include "win/scrollbars.h"
#include "windows/field_editing.h"
#include "windows/focus_navigation.h"
#include "windows/grid_cells.h"
#include "windows/list_scrolling.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_controller.h"
#include "windows/window_table.h"

namespace {

// Dividing a cell id by this gives its list number: 8001 / 4001 is 1 and 8002 / 4001 is 2.
constexpr std::int32_t kCellsPerList = 4001;
// Rows of this kind count as current without a look at their record.
constexpr std::int32_t kAlwaysCurrentKind = 198;
// Kinds whose Tab, Shift-Tab and Enter moves never scroll a list.
constexpr std::int32_t kTabMoveKinds[] = {1,   12,  21,  34,  41,  43,  46,  60,  61,  63,  71,  89,
                                          90,  103, 107, 115, 126, 143, 144, 145, 149, 151, 154, 155,
                                          160, 182, 183, 184, 194, 198, 211, 214, 216, 217};
// Kinds that follow the plain rule on every move. Adjust and Transfer
// Inventory (35, 36) are procedure windows, whose lists follow it although
// a controller carries them here.
constexpr std::int32_t kPlainRuleKinds[] = {19, 22, 23, 35, 36, 142, 236};
// List 1 of this kind refuses Tab and Enter scrolling; its other lists follow the plain rule.
constexpr std::int32_t kCardListKind = 40;
constexpr std::int32_t kKeepRowKinds[] = {228, 236};

// Keyed by window kind, so windows of one kind share a sync and, through its pointer, one current
// record.
std::map<std::int32_t, ListRecordSync> syncs;

bool Contains(const std::int32_t* first, const std::int32_t* last, std::int32_t kind) {
  return std::find(first, last, kind) != last;
}

// The pointer leads into the map and holds until ForgetListRecordSyncs; registering the kind again
// overwrites the entry in place.
const ListRecordSync* SyncOf(std::int32_t kind) {
  const auto it = syncs.find(kind);
  return it == syncs.end() ? nullptr : &it->second;
}

// List 1 gives control id 9, list 2 gives 17. Null when the window has no such list, which callers
// must check.
const ControlEntry* ListControl(std::int32_t n, std::int32_t list) {
  const std::int32_t index = FindListControlIndex(list * 8 + 1, n);
  return index < 0 ? nullptr : &AppWindows[n].controls[index];
}

// The record the row of the cell stands for.
std::int32_t RowRecordId(std::int32_t n, std::int32_t cellId) {
  const std::int32_t list = cellId / kCellsPerList;
  const ControlEntry* control = ListControl(n, list);
  // A missing control or a zero width falls back to 1, so the division below is defined and the
  // cell is its own row.
  const std::int32_t perRow = control != nullptr && control->cellsPerRow > 0 ? control->cellsPerRow : 1;
  // Integer division rounds down to the first cell of the row: with 5 cells per row, cell 4013
  // gives 12 / 5 * 5 = 10, so the row starts at 4011.
  const std::int32_t rowFirst = list * kCellsPerList + (cellId - list * kCellsPerList) / perRow * perRow;
  // The first cell from the left with a nonzero linkKey supplies the record, whichever cell was
  // asked about.
  for (std::int32_t id = rowFirst; id < rowFirst + perRow; ++id) {
    const std::int32_t index = FindFieldIndexById(id, n);
    if (index >= 0 && AppWindows[n].fields[index].linkKey != 0) return AppWindows[n].fields[index].value;
  }
  // In a row without a linked cell, the cell's own value stands in, or 0 when the field does not
  // exist.
  const std::int32_t index = FindFieldIndexById(cellId, n);
  return index < 0 ? 0 : AppWindows[n].fields[index].value;
}

bool IsTabOrEnterMove() {
  return NavigationState == kNavigationEnter || NavigationState == kNavigationTab ||
         NavigationState == kNavigationShiftTab;
}

}  // namespace

void RegisterListRecordSync(std::int32_t kind, const ListRecordSync& sync) { syncs[kind] = sync; }
void ForgetListRecordSyncs() { syncs.clear(); }

void SyncCurrentListRecord(std::int32_t n) {
  if (!IsValidWindowNumber(n)) return;
  const AppWindowSlot& slot = AppWindows[n];
  const ListRecordSync* sync = SyncOf(slot.kind);
  // Ids below 4001 are not cells, so moving the focus to an ordinary field keeps the last record.
  if (sync == nullptr || sync->currentRecord == nullptr || slot.focusFieldId < kGridFirstCellId) return;
  const std::int32_t record = RowRecordId(n, slot.focusFieldId);
  // Moves between cells of the same row end here, so onRowChange runs just when the record
  // differs.
  if (record == *sync->currentRecord) return;
  *sync->currentRecord = record;
  if (sync->recordField != 0) {
    const std::int32_t index = FindFieldIndexById(sync->recordField, n);
    if (index >= 0) AppWindows[n].fields[index].value = record;
  }
  // Called last, so the handler finds the record and its field already updated.
  if (sync->onRowChange != nullptr) sync->onRowChange(record);
}

// A registered sync takes precedence over the kind's controller; with neither, every row counts as
// current.
std::int32_t IsRowCurrentRecord(std::int32_t n, std::int32_t cellId) {
  if (!IsValidWindowNumber(n)) return 0;
  const std::int32_t kind = AppWindows[n].kind;
  if (kind == kAlwaysCurrentKind) return 1;
  const std::int32_t record = RowRecordId(n, cellId);
  if (const ListRecordSync* sync = SyncOf(kind); sync != nullptr && sync->currentRecord != nullptr) {
    return record == *sync->currentRecord ? 1 : 0;
  }
  WindowController* controller = GetKindController(kind);
  if (controller == nullptr) return 1;
  return record == controller->CurrentRecordId() ? 1 : 0;
}

std::int32_t CanScrollList(std::int32_t n, std::int32_t list, std::int32_t direction) {
  const ControlEntry* control = ListControl(n, list);
  if (control == nullptr) return 0;
  const std::int32_t kind = AppWindows[n].kind;
  // The plain rule is settled first because it exempts a list from the Tab and Enter refusal
  // below, even when its kind has a controller.
  const bool plain = Contains(std::begin(kPlainRuleKinds), std::end(kPlainRuleKinds), kind) ||
                     (kind == kCardListKind && list != 1);
  if (!plain && IsTabOrEnterMove() &&
      (Contains(std::begin(kTabMoveKinds), std::end(kTabMoveKinds), kind) || kind == kCardListKind ||
       GetKindController(kind) != nullptr)) {
    return 0;
  }
  // With 13 rows and 10 shown, a first row of 3 gives 13 < 13, so the list is at its end.
  if (direction == kScrollDown) return control->firstRow + control->rows < control->rowCount ? 1 : 0;
  if (direction == kScrollUp) return control->firstRow > 0 ? 1 : 0;
  // Any other direction asks only whether a data row follows the first one shown.
  return control->firstRow < control->rowCount - 1 ? 1 : 0;
}

bool ListsFollowPlainRule(std::int32_t n) {
  return IsValidWindowNumber(n) &&
         Contains(std::begin(kPlainRuleKinds), std::end(kPlainRuleKinds), AppWindows[n].kind);
}

// Any direction but kScrollDown scrolls up. The window's edit field id is 0 during the scroll, and
// it and CurrentWindow are put back afterwards.
void ScrollListOneRow(std::int32_t n, std::int32_t direction, std::int32_t controlId) {
  if (!IsValidWindowNumber(n)) return;
  const std::int32_t saved = CurrentWindow;
  CurrentWindow = n;
  AppWindowSlot& slot = AppWindows[n];
  const std::int32_t editing = slot.editFieldId;
  slot.editFieldId = 0;
  // The control bit is masked off before dividing, so control id 9, with or without it, becomes
  // 4001, the list's first cell.
  ScrollListOfCell(direction == kScrollDown ? kScrollDown : kScrollUp,
                   (controlId & ~kControlIdBase) / 8 * kCellsPerList);
  slot.editFieldId = editing;
  CurrentWindow = saved;
}

// Answers 1 only when the list was scrolled by one row; the thumb move at the end still answers 0.
std::int32_t KeepRowVisible(std::int32_t n, std::int32_t position, std::int32_t step) {
  if (!IsValidWindowNumber(n) || !Contains(std::begin(kKeepRowKinds), std::end(kKeepRowKinds), AppWindows[n].kind)) {
    return 0;
  }
  const AppWindowSlot& slot = AppWindows[n];
  if (slot.focusFieldId < kGridFirstCellId) return 0;
  const std::int32_t list = slot.focusFieldId / kCellsPerList;
  const ControlEntry* control = ListControl(n, list);
  if (control == nullptr || slot.focusOrderCount == 0) return 0;
  const std::int32_t count = slot.focusOrderCount;
  // Adding count before the second remainder keeps a backward step in range: position 0, step -1
  // and 5 entries give index 4.
  const std::int32_t next = slot.focusOrder[((position + step) % count + count) % count].fieldId;
  const std::int32_t perRow = control->cellsPerRow > 0 ? control->cellsPerRow : 1;
  const bool inList = next >= list * kCellsPerList && next < (list + 1) * kCellsPerList;
  const std::int32_t shownRow = inList ? (next - list * kCellsPerList) / perRow : -1;
  // The next field is a cell in a shown row, so the focus can move there without scrolling.
  if (inList && shownRow >= 0 && shownRow < control->rows) return 0;
  const std::int32_t controlId = list * 8 + 1;
  if (step < 0 && control->firstRow > 0) {
    ScrollListOneRow(n, kScrollUp, controlId);
    return 1;
  }
  if (step > 0 && control->firstRow + control->rows < control->rowCount) {
    ScrollListOneRow(n, kScrollDown, controlId);
    return 1;
  }
  // No row is left to scroll in the direction of the step, so the scroll bar is set to that end
  // instead.
  win::HWND bar = FocusOrderChild(controlId, n);
  if (bar == nullptr) return 0;
  const std::int32_t saved = CurrentWindow;
  CurrentWindow = n;
  // With 20 rows and 8 shown the last first row is 12; the max keeps it at 0 when the rows all
  // fit.
  const std::int32_t last = std::max(0, control->rowCount - control->rows);
  HandleListScrollBar(bar, win::SB_THUMBPOSITION, step < 0 ? 0 : last);
  CurrentWindow = saved;
  return 0;
}
