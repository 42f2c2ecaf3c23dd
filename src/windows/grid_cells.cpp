// Grid cells, child controls and list layout (grid_cells.h).
#include "windows/grid_cells.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/failure.h"
#include "core/memory.h"
#include "core/resource_files.h"
#include "core/resource_layouts.h"
#include "core/toolbox_windows.h"
#include "core/drawing_primitives.h"
#include "win/controls.h"
#include "win/input.h"
#include "win/message_queue.h"
#include "win/messages.h"
#include "win/rects.h"
#include "win/painting.h"
#include "win/scrollbars.h"
#include "windows/field_link_index.h"
#include "windows/field_state.h"
#include "windows/focus_navigation.h"
#include "windows/list_scrolling.h"
#include "windows/posted_commands.h"
#include "windows/window_accessors.h"
#include "windows/window_opening.h"

// Fits a window's lists to its client area, tracks mouse drags over list cells, and keeps scroll
// bars, focus order and child controls in step with the result. LayoutListsToWindow drives the
// layout: vertical lists gain or lose rows, horizontal ones columns, then what lies below or to
// the right is moved or stretched. Most functions work on the slot of CurrentWindow and find a
// list through its control id. CurrentListControl, an index into that slot's controls, is shared
// by the scrolling, tracking, grid and limit functions, so one call can change the list the next
// one works on. Scroll bars are refreshed from a list's rectangle and row count, so those must be
// set first.
std::int32_t CurrentListControl = 0;

namespace {

// The highest thumb position used. RefreshScrollBar lets one thumb step stand for several rows
// when a list has more rows than this.
constexpr std::int32_t kMaxScrollRange = 32767;
constexpr std::int32_t kMaxCellsPerList = 4000;
constexpr std::int32_t kScrollBarBreadth = 16;
constexpr std::int32_t kScrollAreaBand = 15;
// These two ids without the base are 1 and 2, so the tests on the id modulo 8 take the first as
// vertical and the second as horizontal.
constexpr std::int32_t kWindowVerticalArea = kControlIdBase + 1;
constexpr std::int32_t kWindowHorizontalArea = kControlIdBase + 2;
constexpr std::int32_t kGridKinds[] = {228, 236};
constexpr std::int32_t kGridListControl = kControlIdBase + 10;
constexpr std::int32_t kGridListRows = 12;
constexpr std::int32_t kDefaultButtonMargin = 2;
constexpr std::int32_t kCheckBoxTextGap = 10;

// Control ids come in groups of eight, and the place within the group gives the direction: base +
// 2 and base + 10 are horizontal, since 10 % 8 = 2, while base + 1 and base + 9 are vertical.
bool IsVerticalList(const ControlEntry& control) { return ((control.id & ~kControlIdBase) % 8) != 2; }

bool IsLaidOut(const ControlEntry& control) { return (control.flags & kControlLaidOutToWindow) != 0; }

// The cell-id range of the list a control shows: [first, last].
void CellRangeOfControl(const ControlEntry& control, std::int32_t* first, std::int32_t* last) {
  // Ids 1 to 8 above the base belong to list 0, 9 to 16 to list 1. For base + 9, (9 - 1) / 8 = 1
  // gives the cell ids 4001 to 8001; base + 10 gives the same range.
  const std::int32_t list = ((control.id & ~kControlIdBase) - 1) / 8;
  *first = list * 4001;
  *last = list * 4001 + 4000;
}

// The lower bound kGridFirstCellId matters for list 0, whose range starts at 0 and would otherwise
// take in the ids of plain fields.
bool IsCellOf(const ControlEntry& control, std::int32_t fieldId) {
  std::int32_t first = 0, last = 0;
  CellRangeOfControl(control, &first, &last);
  return fieldId >= kGridFirstCellId && fieldId >= first && fieldId <= last;
}

win::HWND ChildById(std::int32_t id) {
  return FindChildWindowById(id & kChildIdMask, CurrentWindow);
}

// MapWindowPoints is told to convert two points, which are the rectangle's two corners, from
// screen to parent coordinates.
win::RECT ChildRectInParent(win::HWND child) {
  win::RECT rect{};
  win::GetWindowRect(child, &rect);
  win::MapWindowPoints(nullptr, win::GetParent(child), reinterpret_cast<win::POINT*>(&rect), 2);
  return rect;
}

void InvalidateInWindow(const win::RECT& rect) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot != nullptr) win::InvalidateRect(slot->hwnd, &rect, 0);
}

// Callers start with an all-zero rectangle and pass both the old and the new place of whatever
// they move, so that one invalidation at the end covers both.
void Union(win::RECT* change, const win::RECT& rect) {
  if (win::IsRectEmpty(change) != 0) {
    *change = rect;
  } else {
    win::UnionRect(change, change, &rect);
  }
}

// Re-enters every field of the current window in the field link index: a
// layout change moves fields to other indexes.
void RelinkFields() {
  AppWindowSlot* slot = CurrentSlot();
  // The old entries must go first: they hold field indexes from before the layout change and would
  // otherwise stay beside the new ones.
  RemoveKindFromLinkIndex(slot->kind);
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    if (slot->fields[i].linkKey != 0) AddFieldLinkEntry(kWindowLinks, slot->fields[i].linkKey, slot->kind, i);
  }
}

// Grows or shrinks the cell rows of a vertical list from oldRows to newRows
// rows; the focus order follows.
void ResizeListCells(ControlEntry& control, std::int32_t oldRows, std::int32_t newRows) {
  AppWindowSlot* slot = CurrentSlot();
  std::int32_t firstIndex = -1, cellCount = 0;
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    if (!IsCellOf(control, slot->fields[i].id)) continue;
    if (firstIndex < 0) firstIndex = i;
    ++cellCount;
  }
  // Without cells or an old row count the width of a row cannot be worked out, so the list's
  // fields are left as they are.
  if (firstIndex < 0 || oldRows <= 0 || newRows == oldRows) return;
  // 30 cells in 10 rows give 3 per row. The caller must pass the row count from before the change,
  // since control.rows already holds the new one.
  const std::int32_t perRow = cellCount / oldRows;
  if (perRow <= 0) return;
  control.cellsPerRow = static_cast<std::int16_t>(perRow);
  const std::int32_t keptCells = perRow * (newRows < oldRows ? newRows : oldRows);
  std::vector<FieldEntry> fields(slot->fields, slot->fields + slot->fieldCount);
  // The list's cells are taken to stand side by side in the field array, so the block is described
  // by its first index and its count alone.
  const auto listEnd = fields.begin() + firstIndex + cellCount;
  if (newRows > oldRows) {
    std::vector<FieldEntry> added;
    for (std::int32_t k = 0; k < perRow * (newRows - oldRows); ++k) {
      // The first added row is modelled on the last existing row, later ones on the added row
      // before. With 3 cells per row, k = 0 to 2 copy from fields and k = 3 copies added[0], so
      // the offsets build up row by row.
      const FieldEntry& above = k < perRow ? fields[static_cast<std::size_t>(firstIndex + cellCount - perRow + k)]
                                           : added[static_cast<std::size_t>(k - perRow)];
      // The cell must be a copy: above can refer into added, and push_back may move that vector's
      // storage.
      FieldEntry cell = above;
      win::OffsetRect(&cell.rect, 0, control.rowHeight);
      // Ids run on row by row, so the cell below is perRow further; FieldMouseTrack and the grid
      // functions count on this.
      cell.id = static_cast<std::int16_t>(above.id + perRow);
      // The copied value belongs to the row above, so the new cell starts at 0 and is flagged as
      // changed.
      cell.value = 0;
      cell.flags |= kFieldChanged;
      added.push_back(cell);
    }
    fields.insert(listEnd, added.begin(), added.end());
    // Scaled apart, a cell can come out a line taller than the row height:
    // each row keeps to its own band, so one row's mark stays off the next.
    for (std::int32_t k = 0; k < perRow * newRows; ++k) {
      win::RECT& r = fields[static_cast<std::size_t>(firstIndex + k)].rect;
      if (r.bottom - r.top > control.rowHeight) r.bottom = r.top + control.rowHeight;
    }
  } else {
    // Going from 10 to 8 rows of 3 cells keeps 24 and removes the last 6. Fields after the list
    // move up to lower indexes, which is why the caller relinks the fields afterwards.
    fields.erase(fields.begin() + firstIndex + keptCells, listEnd);
  }
  const auto count = static_cast<std::int32_t>(fields.size());
  // The block is resized through the address of the pointer, so pointers into slot->fields taken
  // earlier must not be used after this.
  SetHandleSize(&slot->fields, count * static_cast<std::int32_t>(sizeof(FieldEntry)));
  std::memcpy(slot->fields, fields.data(), fields.size() * sizeof(FieldEntry));
  slot->fieldCount = count;

  // The focus pairs of the rows gone go with them, whether they name the
  // list's control or stand as plain fields.
  if (newRows < oldRows) {
    for (std::int32_t k = keptCells; k < cellCount; ++k) {
      // The ids of the lost rows are counted on from the first cell's id, which is still at
      // firstIndex because only the tail of the list was erased.
      RemoveFocusOrderEntry(CurrentWindow, -1, fields[static_cast<std::size_t>(firstIndex)].id + k);
    }
    return;
  }
  // Each new row takes the focus pairs of the row above, its ids moved on
  // by a row, after the list's existing pairs.
  const std::int32_t lastRowFirst = fields[static_cast<std::size_t>(firstIndex)].id + cellCount - perRow;
  std::int32_t last = -1;
  std::vector<FocusOrderEntry> rowAbove;
  for (std::int32_t i = 0; i < slot->focusOrderCount; ++i) {
    // The pairs are copied out because InsertFocusOrderEntry resizes and shifts slot->focusOrder
    // while the new rows are being added.
    const FocusOrderEntry entry = slot->focusOrder[i];
    if (!IsCellOf(control, entry.fieldId)) continue;
    last = i;
    if (entry.fieldId >= lastRowFirst && entry.fieldId < lastRowFirst + perRow) rowAbove.push_back(entry);
  }
  // A list with no pair in the focus order stays out of it when it grows.
  if (last < 0) return;
  std::int32_t position = last + 1;
  for (std::int32_t row = 1; row <= newRows - oldRows; ++row) {
    for (const FocusOrderEntry& entry : rowAbove) {
      InsertFocusOrderEntry(CurrentWindow, entry.controlId, entry.fieldId + row * perRow, position++);
    }
  }
}

// Moves fields, items and laid-out controls that lie below the lists down
// by dy; those straddling the old bottom are stretched.
void MoveBelowLists(std::int32_t left, std::int32_t right, std::int32_t oldBottom, std::int32_t dy,
                    win::RECT* change) {
  AppWindowSlot* slot = CurrentSlot();
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    FieldEntry& f = slot->fields[i];
    // Cells are left out because ResizeListCells has already placed them. Only fields that overlap
    // or touch the lists' width are considered.
    if (f.id >= kGridFirstCellId || f.rect.right < left || f.rect.left > right) continue;
    // With oldBottom 200 and dy 34, a field from 210 to 226 moves to 244 to 260, while one from
    // 180 to 240 keeps its top and ends at 274. A field ending at or above 200 is untouched.
    if (f.rect.top > oldBottom) {
      MoveFieldTo(i, f.rect.top + dy, f.rect.left, change);
    } else if (f.rect.bottom > oldBottom) {
      SetFieldBottom(i, f.rect.bottom + dy, f.rect.right, change);
    }
  }
  for (std::int32_t i = 0; i < slot->itemCount; ++i) {
    DisplayItemEntry& item = slot->items[i];
    if (item.rect.right < left || item.rect.left > right) continue;
    if (item.rect.top > oldBottom) {
      MoveItemTo(i, item.rect.top + dy, item.rect.left, change);
    } else if (item.rect.bottom > oldBottom) {
      // The item is stretched in place, so its rectangle is added both before and after the change
      // to have both areas redrawn.
      Union(change, item.rect);
      item.rect.bottom += dy;
      Union(change, item.rect);
    }
  }
  for (win::HWND child = FirstChildWindow(slot->hwnd); child != nullptr;
       child = win::GetWindow(child, win::GW_HWNDNEXT)) {
    // The edit control is no part of the layout, and the scroll bars are placed with their lists.
    // The edit test is needed here because FirstChildWindow filters only the first child, not the
    // siblings after it.
    if (child == slot->editHwnd || IsControlWindow(child)) continue;
    const win::RECT r = ChildRectInParent(child);
    // Child controls are only moved, not stretched, so one that straddles the old bottom stays
    // where it is.
    if (r.right < left || r.left > right || r.top <= oldBottom) continue;
    MoveChildControl(win::GetDlgCtrlID(child) & kChildIdMask, r.top + dy, r.left);
  }
}

// The number of entries follows from the block's size in bytes: 2 per entry for field and item
// lists, 4 for child ids. A list that is absent counts as empty.
std::int32_t MoveListLength(void* const* lists, MoveList list, std::int32_t size) {
  void* block = lists[list];
  return block == nullptr ? 0 : GetHandleSize(block) / size;
}

// The field ids a move-right list names for id: a cell id stands for the
// cells of its column in every visible row of its list.
std::vector<std::int32_t> ColumnCells(std::int32_t id, bool wholeColumn) {
  if (!wholeColumn || id < kGridFirstCellId) return {id};
  const std::int32_t list = FindListControlIndex(ListControlOfCell(id), CurrentWindow);
  if (list < 0) return {id};
  const ControlEntry& control = CurrentSlot()->controls[list];
  const std::int32_t perRow = control.cellsPerRow > 0 ? control.cellsPerRow : 1;
  std::vector<std::int32_t> ids;
  // With 3 cells per row and 4 rows, id stands for id, id + 3, id + 6 and id + 9. At least one row
  // is taken, so the named cell itself is always included.
  for (std::int32_t r = 0; r < std::max<std::int32_t>(control.rows, 1); ++r) ids.push_back(id + r * perRow);
  return ids;
}

// Moves by (dx, dy) the fields, items and child controls a window names in
// its move lists (lists), and stretches the fields and items named there by
// the same amount; a move-right list (dx) names cells by column.
void ApplyMoveLists(void* const* lists, std::int32_t dx, std::int32_t dy, win::RECT* change) {
  AppWindowSlot* slot = CurrentSlot();
  const auto* moveFields = static_cast<const std::int16_t*>(lists[kMoveFields]);
  for (std::int32_t k = 0; k < MoveListLength(lists, kMoveFields, 2); ++k) {
    for (std::int32_t id : ColumnCells(moveFields[k], dx != 0)) {
      const std::int32_t i = FindFieldIndexById(id, CurrentWindow);
      // The field is looked up by id each time, and ids the window does not have are passed over.
      if (i >= 0) MoveFieldTo(i, slot->fields[i].rect.top + dy, slot->fields[i].rect.left + dx, change);
    }
  }
  const auto* stretchFields = static_cast<const std::int16_t*>(lists[kStretchFields]);
  for (std::int32_t k = 0; k < MoveListLength(lists, kStretchFields, 2); ++k) {
    for (std::int32_t id : ColumnCells(stretchFields[k], dx != 0)) {
      const std::int32_t i = FindFieldIndexById(id, CurrentWindow);
      if (i >= 0) SetFieldBottom(i, slot->fields[i].rect.bottom + dy, slot->fields[i].rect.right + dx, change);
    }
  }
  const auto* moveItems = static_cast<const std::int16_t*>(lists[kMoveItems]);
  for (std::int32_t k = 0; k < MoveListLength(lists, kMoveItems, 2); ++k) {
    const std::int32_t i = moveItems[k];
    // Items are named by index rather than by id, so an entry outside the window's items is
    // skipped.
    if (i >= 0 && i < slot->itemCount) {
      MoveItemTo(i, slot->items[i].rect.top + dy, slot->items[i].rect.left + dx, change);
    }
  }
  const auto* stretchItems = static_cast<const std::int16_t*>(lists[kStretchItems]);
  for (std::int32_t k = 0; k < MoveListLength(lists, kStretchItems, 2); ++k) {
    const std::int32_t i = stretchItems[k];
    if (i < 0 || i >= slot->itemCount) continue;
    Union(change, slot->items[i].rect);
    slot->items[i].rect.bottom += dy;
    slot->items[i].rect.right += dx;
    Union(change, slot->items[i].rect);
  }
  const auto* children = static_cast<const std::int32_t*>(lists[kMoveChildren]);
  for (std::int32_t k = 0; k < MoveListLength(lists, kMoveChildren, 4); ++k) {
    win::HWND child = ChildById(children[k]);
    if (child == nullptr) continue;
    const win::RECT r = ChildRectInParent(child);
    MoveChildControl(children[k], r.top + dy, r.left + dx);
  }
}

// Both ends count, so a rectangle that merely touches the span is within it.
bool WithinSpan(const win::RECT& r, std::int32_t top, std::int32_t bottom) {
  return r.bottom >= top && r.top <= bottom;
}

// Moves a list's area, and its scroll bar with it, to a new rectangle.
void SetControlRect(std::int32_t c, const win::RECT& rect, win::RECT* change) {
  ControlEntry& control = CurrentSlot()->controls[c];
  Union(change, control.rect);
  control.rect = rect;
  Union(change, control.rect);
  // The bar is placed from control.rect, so the new rectangle has to be stored before this.
  if (win::HWND bar = ChildById(control.id)) PlaceScrollBar(control.rect, bar);
}

// Without move-right lists: what lies right of the lists' old right edge
// within their vertical span moves right by dx (fields before the first
// cell, items, child controls and other laid-out lists); what straddles
// the old edge is stretched.
void MoveRightOfLists(std::int32_t top, std::int32_t bottom, std::int32_t oldRight, std::int32_t dx,
                      win::RECT* change) {
  AppWindowSlot* slot = CurrentSlot();
  // The loop stops at the first cell id, so it reaches only fields that stand before the list
  // cells in the array.
  for (std::int32_t i = 0; i < slot->fieldCount && slot->fields[i].id < kGridFirstCellId; ++i) {
    const win::RECT r = slot->fields[i].rect;
    if (!WithinSpan(r, top, bottom)) continue;
    if (r.left > oldRight) {
      MoveFieldTo(i, r.top, r.left + dx, change);
    } else if (r.right > oldRight) {
      SetFieldBottom(i, r.bottom, r.right + dx, change);
    }
  }
  for (std::int32_t i = 0; i < slot->itemCount; ++i) {
    DisplayItemEntry& item = slot->items[i];
    if (!WithinSpan(item.rect, top, bottom)) continue;
    if (item.rect.left > oldRight) {
      MoveItemTo(i, item.rect.top, item.rect.left + dx, change);
    } else if (item.rect.right > oldRight) {
      Union(change, item.rect);
      item.rect.right += dx;
      Union(change, item.rect);
    }
  }
  for (win::HWND child = FirstChildWindow(slot->hwnd); child != nullptr;
       child = win::GetWindow(child, win::GW_HWNDNEXT)) {
    if (child == slot->editHwnd || IsControlWindow(child)) continue;
    const win::RECT r = ChildRectInParent(child);
    if (WithinSpan(r, top, bottom) && r.left > oldRight) {
      MoveChildControl(win::GetDlgCtrlID(child) & kChildIdMask, r.top, r.left + dx);
    }
  }
  for (std::int32_t c = 0; c < slot->controlCount; ++c) {
    const ControlEntry& control = slot->controls[c];
    // Horizontal lists are left out because LayoutHorizontalLists has just sized them. The
    // vertical ones beside them are shifted or widened here.
    if (!IsLaidOut(control) || !IsVerticalList(control) || !WithinSpan(control.rect, top, bottom)) continue;
    win::RECT r = control.rect;
    if (r.left > oldRight) {
      win::OffsetRect(&r, dx, 0);
    } else if (r.right > oldRight) {
      r.right += dx;
    } else {
      // A list that ends at or before the old edge keeps its place, and so does its scroll bar.
      continue;
    }
    SetControlRect(c, r, change);
  }
}

// The right edge of what a vertical list takes across: its scroll bar
// stands beside it, and a button under the bar belongs under the list.
std::int32_t SpanRight(const ControlEntry& control) {
  win::HWND bar = ChildById(control.id);
  return bar != nullptr ? std::max<std::int32_t>(control.rect.right, ChildRectInParent(bar).right) : control.rect.right;
}

// Makes two passes in effect: the loop sizes each laid-out vertical list and notes the lowest
// bottom before and after, then everything else is shifted once by the difference between the two.
void LayoutVerticalLists() {
  AppWindowSlot* slot = CurrentSlot();
  win::RECT client{};
  win::GetClientRect(slot->hwnd, &client);
  std::int32_t left = 0, right = -1, oldBottom = 0, newBottom = 0;
  bool any = false;
  win::RECT change{};
  for (std::int32_t c = 0; c < slot->controlCount; ++c) {
    ControlEntry& control = slot->controls[c];
    // A row height of 0 would be divided by below, so such a list is not laid out.
    if (!IsLaidOut(control) || !IsVerticalList(control) || control.rowHeight <= 0) continue;
    if (!any || control.rect.left < left) left = control.rect.left;
    if (!any || SpanRight(control) > right) right = SpanRight(control);
    if (!any || control.rect.bottom > oldBottom) oldBottom = control.rect.bottom;
    // With a client bottom of 500, margin 20, top 81 and row height 20, (500 - 20 - 81 + 1) / 20 =
    // 20 rows fit.
    std::int32_t rows = (client.bottom - control.margin - control.rect.top + 1) / control.rowHeight;
    // A maxRows of 0 means no upper limit. The minimum is applied last and so wins, even when the
    // rows then reach past the window.
    if (control.maxRows != 0 && rows > control.maxRows) rows = control.maxRows;
    if (rows < control.minRows) rows = control.minRows;
    const std::int32_t oldRows = control.rows;
    control.rows = static_cast<std::int16_t>(rows);
    Union(&change, control.rect);
    // The bottom is the last line inside the list: top 81 with 20 rows of 20 ends at 480.
    control.rect.bottom = control.rect.top + control.rowHeight * rows - 1;
    Union(&change, control.rect);
    if (win::HWND bar = ChildById(control.id)) {
      // RefreshScrollBar works out the visible rows from the rectangle, so it must come after the
      // new bottom is set.
      PlaceScrollBar(control.rect, bar);
      RefreshScrollBar(bar, c);
    }
    if (rows != oldRows) ResizeListCells(slot->controls[c], oldRows, rows);
    if (!any || slot->controls[c].rect.bottom > newBottom) newBottom = slot->controls[c].rect.bottom;
    any = true;
  }
  if (!any) return;
  if (newBottom != oldBottom) {
    // A window with its own move-down lists names what moves; otherwise whatever overlaps the
    // lists' width and reaches below them moves.
    if (slot->moveDown != 0) {
      ApplyMoveLists(slot->moveDownLists, 0, newBottom - oldBottom, &change);
    } else {
      MoveBelowLists(left, right, oldBottom, newBottom - oldBottom, &change);
    }
  }
  // Adding or removing cells shifts the indexes of the fields behind them, and the link index
  // stores indexes.
  RelinkFields();
  if (win::IsRectEmpty(&change) == 0) InvalidateInWindow(change);
}

// Works like the vertical layout turned on its side: rowHeight is the width of a column, and rows,
// minRows and maxRows count columns. No cells are added or removed, so field indexes stay valid
// and no relinking is needed.
void LayoutHorizontalLists() {
  AppWindowSlot* slot = CurrentSlot();
  win::RECT client{};
  win::GetClientRect(slot->hwnd, &client);
  std::int32_t top = 0, bottom = -1, oldRight = 0, newRight = 0;
  bool any = false;
  win::RECT change{};
  for (std::int32_t c = 0; c < slot->controlCount; ++c) {
    ControlEntry& control = slot->controls[c];
    if (!IsLaidOut(control) || IsVerticalList(control) || control.rowHeight <= 0) continue;
    if (!any || control.rect.top < top) top = control.rect.top;
    if (!any || control.rect.bottom > bottom) bottom = control.rect.bottom;
    if (!any || control.rect.right > oldRight) oldRight = control.rect.right;
    // With a client right of 640, margin 20, left 21 and column width 50, (640 - 20 - 21 + 1) / 50
    // = 12 columns fit.
    std::int32_t columns = (client.right - control.margin - control.rect.left + 1) / control.rowHeight;
    if (control.maxRows != 0 && columns > control.maxRows) columns = control.maxRows;
    if (columns < control.minRows) columns = control.minRows;
    Union(&change, control.rect);
    control.rows = static_cast<std::int16_t>(columns);
    control.rect.right = control.rect.left + control.rowHeight * columns - 1;
    Union(&change, control.rect);
    if (win::HWND bar = ChildById(control.id)) {
      PlaceScrollBar(control.rect, bar);
      RefreshScrollBar(bar, c);
    }
    if (!any || control.rect.right > newRight) newRight = control.rect.right;
    any = true;
  }
  if (!any) return;
  if (newRight != oldRight) {
    if (slot->moveRight != 0) {
      ApplyMoveLists(slot->moveRightLists, newRight - oldRight, 0, &change);
    } else {
      MoveRightOfLists(top, bottom, oldRight, newRight - oldRight, &change);
    }
  }
  if (win::IsRectEmpty(&change) == 0) InvalidateInWindow(change);
}

constexpr std::int32_t kListTypeCount = 16;

// The pair a list type registers: query tells whether a cell's record is marked, handler sets or
// clears the mark. Either may be null, and then that part of the tracking does nothing.
struct CellMarking {
  CellMarkQuery query;
  CellMarkHandler handler;
};
CellMarking cellMarkings[kListTypeCount] = {};

const CellMarking* MarkingOf(std::int32_t listType) {
  return listType >= 0 && listType < kListTypeCount ? &cellMarkings[listType] : nullptr;
}

void ApplyCellMark(const CellMarking* marking, std::int32_t cellId, bool mark) {
  if (marking != nullptr && marking->handler != nullptr) marking->handler(cellId, mark);
}

}  // namespace

// Drains mouse messages, dispatches pending paints so the window keeps redrawing during a drag,
// and sleeps only if there was no mouse message and the button is still down. The two ranges leave
// out WM_LBUTTONUP, so the release stays in the queue.
void WaitForMouseChange() {
  win::MSG msg;
  bool taken = false;
  while (win::PeekMessage(&msg, nullptr, win::WM_MOUSEMOVE, win::WM_LBUTTONDOWN, win::PM_REMOVE)) taken = true;
  while (win::PeekMessage(&msg, nullptr, win::WM_LBUTTONDBLCLK, win::WM_MOUSEWHEEL, win::PM_REMOVE)) taken = true;
  while (win::PeekMessage(&msg, nullptr, win::WM_PAINT, win::WM_PAINT, win::PM_REMOVE)) win::DispatchMessage(&msg);
  if (!taken && StillDown()) win::WaitMessage();
}

// For an invalid window number, or a slot without a window, the position stays in screen
// coordinates.
gdi::POINT MouseInWindow(std::int32_t n) {
  win::POINT mouse{};
  win::GetCursorPos(&mouse);
  if (IsValidWindowNumber(n) && AppWindows[n].hwnd != nullptr) win::ScreenToClient(AppWindows[n].hwnd, &mouse);
  return mouse;
}

void SetCellMarkHandlers(std::int32_t listType, CellMarkQuery query, CellMarkHandler handler) {
  if (listType >= 0 && listType < kListTypeCount) cellMarkings[listType] = {query, handler};
}

// Follows a drag from the pressed cell, marking each row it reaches and scrolling at the list's
// edges, and answers the id of the last cell. Out-of-range indexes give 0; a field that belongs to
// no list is answered at once without tracking.
std::int32_t FieldMouseTrack(std::int32_t cellIndex, std::int32_t listType) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || cellIndex < 0 || cellIndex >= slot->fieldCount) return 0;
  const std::int32_t list = FindListControlIndex(ListControlOfCell(slot->fields[cellIndex].id), CurrentWindow);
  if (list < 0) return slot->fields[cellIndex].id;
  CurrentListControl = list;
  const std::int32_t perRow = slot->controls[list].cellsPerRow > 0 ? slot->controls[list].cellsPerRow : 1;
  const CellMarking* marking = MarkingOf(listType);
  const std::int32_t record = slot->fields[cellIndex].value;
  // The first cell decides for the whole drag: if its record is unmarked, the cells passed over
  // are marked, otherwise they are cleared. Without a query the drag clears.
  const bool mark = marking != nullptr && marking->query != nullptr &&
                    !marking->query(record, slot->fields[cellIndex].id);
  ApplyCellMark(marking, slot->fields[cellIndex].id, mark);
  while (StillDown() && ProgramFailureFlag == 0) {
    // The slot and the references into it are fetched anew on each turn, because marking and
    // scrolling run other code in between.
    slot = CurrentSlot();
    const ControlEntry& control = slot->controls[list];
    const FieldEntry& cell = slot->fields[cellIndex];
    const gdi::POINT mouse = MouseInWindow(CurrentWindow);
    std::int32_t next = cellIndex;
    bool scrolled = false;
    const std::int32_t below = cellIndex + perRow;
    const std::int32_t above = cellIndex - perRow;
    // The mouse must be more than one line past the cell before the next row is taken, which keeps
    // the drag steady on a border. The index below may already belong to another field or list,
    // hence the control id test.
    if (mouse.y > cell.rect.bottom + 1 && mouse.y < control.rect.bottom && below < slot->fieldCount &&
        ListControlOfCell(slot->fields[below].id) == control.id && (slot->fields[below].flags & kFieldEnabled) != 0) {
      next = below;
    } else if (mouse.y < cell.rect.top - 1 && mouse.y > control.rect.top && above >= 0 &&
               ListControlOfCell(slot->fields[above].id) == control.id) {
      next = above;
    } else if (mouse.y >= control.rect.bottom && control.rows + control.firstRow < control.rowCount) {
      ScrollListOfCell(1, cell.id);
      scrolled = true;
    } else if (mouse.y <= control.rect.top && control.firstRow > 0) {
      ScrollListOfCell(0, cell.id);
      scrolled = true;
    }
    // After a scroll the same cell shows another record, so it is marked again even though its
    // index is unchanged.
    if (next != cellIndex || scrolled) {
      cellIndex = next;
      ApplyCellMark(marking, CurrentSlot()->fields[cellIndex].id, mark);
    } else {
      // Waiting only when nothing moved lets a fast drag catch up row by row, and lets the list go
      // on scrolling while the mouse is held still past its edge.
      WaitForMouseChange();
    }
  }
  return CurrentSlot() != nullptr ? CurrentSlot()->fields[cellIndex].id : 0;
}

std::int32_t FindListControlIndex(std::int32_t controlId, std::int32_t n) {
  if (!IsValidWindowNumber(n)) return -1;
  // Callers may pass the id with or without the base; the stored ids carry it.
  if (controlId < kControlIdBase) controlId += kControlIdBase;
  const AppWindowSlot& slot = AppWindows[n];
  for (std::int32_t i = 0; i < slot.controlCount; ++i) {
    if (slot.controls[i].id == controlId) return i;
  }
  return -1;
}

std::int32_t GridFirstCellId() { return kGridFirstCellId; }

bool IsGridCellId(std::int32_t id, std::int32_t n) {
  return id >= kGridFirstCellId && IsValidWindowNumber(n) && AppWindows[n].controlCount > 0;
}

// Counts from 0 at the first grid cell; -1 stands for an id that is no cell or a window without
// controls.
std::int32_t GridCellIndex(std::int32_t id, std::int32_t n) {
  return IsGridCellId(id, n) ? id - kGridFirstCellId : -1;
}

namespace {

// The current list control is one index for the whole program; a window
// made current after another set it may have no list at that index (the
// journal's grid index, say, once the journal has closed over a list window).
bool IsListControlOf(std::int32_t index, std::int32_t n) {
  if (index < 0 || index >= AppWindows[n].controlCount) return false;
  const std::int32_t id = AppWindows[n].controls[index].id - kControlIdBase;
  // List controls lie eight ids apart, so this accepts the first list's control and those at steps
  // of 8 from it, but not the horizontal ones or the window's own areas.
  return id >= kFirstListControlId && (id - kFirstListControlId) % 8 == 0;
}

}  // namespace

// Also sets CurrentListControl. A window other than the current one always gets its first list;
// the current one does so only when the shared index does not fit it. If no list is found the old
// index is returned, so callers must check its range.
std::int32_t GridControlIndex(std::int32_t n) {
  if (n != CurrentWindow || (IsValidWindowNumber(n) && !IsListControlOf(CurrentListControl, n))) {
    const std::int32_t index = FindListControlIndex(kFirstListControlId, n);
    if (index >= 0) CurrentListControl = index;
  }
  return CurrentListControl;
}

std::int32_t GridColumnCount(std::int32_t n) {
  if (!IsValidWindowNumber(n) || AppWindows[n].controlCount == 0) return 0;
  const std::int32_t index = GridControlIndex(n);
  if (index < 0 || index >= AppWindows[n].controlCount) return 0;
  return AppWindows[n].controls[index].cellsPerRow;
}

std::int32_t GridCellColumn(std::int32_t id, std::int32_t n) {
  const std::int32_t index = GridCellIndex(id, n);
  const std::int32_t columns = GridColumnCount(n);
  if (index < 0 || columns <= 0) return -1;
  // In a grid of 3 columns the cell with index 7 is in column 1.
  return index % columns;
}

// The row counts shown rows from 0, not records. When the column count is 0 the answer is the
// first cell's id.
std::int32_t GridRowFirstCellId(std::int32_t row, std::int32_t n) {
  return row * GridColumnCount(n) + kGridFirstCellId;
}

std::int32_t ListTopRow(std::int32_t controlId) {
  const std::int32_t list = FindListControlIndex(controlId, CurrentWindow);
  const AppWindowSlot* slot = CurrentSlot();
  return list >= 0 && slot != nullptr ? slot->controls[list].firstRow : 0;
}

std::int32_t ListShownRows(std::int32_t controlId) {
  const std::int32_t list = FindListControlIndex(controlId, CurrentWindow);
  const AppWindowSlot* slot = CurrentSlot();
  return list >= 0 && slot != nullptr ? slot->controls[list].rows : 0;
}

// Turns a row of the whole list into a cell on screen: with top row 40 and 3 columns, row 43
// column 1 is kGridFirstCellId + 10. Rows scrolled out of view give 0. The numbering starts at
// kGridFirstCellId whatever controlId is.
std::int32_t ListCellOfRow(std::int32_t controlId, std::int32_t columns, std::int32_t row, std::int32_t column) {
  const std::int32_t shown = row - ListTopRow(controlId);
  if (shown < 0 || shown >= ListShownRows(controlId)) return 0;
  return kGridFirstCellId + shown * columns + column;
}

// The reverse of ListCellOfRow: kGridFirstCellId + 10 with 3 columns and top row 40 gives 40 + 10
// / 3 = 43. The column count must not be 0.
std::int32_t ListRowOfCell(std::int32_t controlId, std::int32_t columns, std::int32_t cellId) {
  if (cellId < kGridFirstCellId) return -1;
  return ListTopRow(controlId) + (cellId - kGridFirstCellId) / columns;
}

// Scrolls by the least needed and tells whether the top row had to change. A row above the view
// becomes the first shown, one below it the last: with 10 rows shown from row 5, asking for row 20
// makes the top 11.
bool ScrollListToRow(std::int32_t controlId, std::int32_t row) {
  const std::int32_t list = FindListControlIndex(controlId, CurrentWindow);
  AppWindowSlot* slot = CurrentSlot();
  if (list < 0 || slot == nullptr) return false;
  ControlEntry& control = slot->controls[list];
  std::int32_t top = control.firstRow;
  if (row < top) top = row;
  if (row >= top + control.rows) top = row - control.rows + 1;
  if (top == control.firstRow) return false;
  control.firstRow = std::max(0, top);
  // RefreshScrollBar derives the thumb from firstRow and then writes firstRow back, so in a very
  // long list the top row can end up rounded to a whole thumb step.
  RefreshListScrollBars();
  return true;
}

win::HWND FirstChildWindow(win::HWND window) {
  const AppWindowSlot* slot = CurrentSlot();
  for (win::HWND child = win::GetWindow(window, win::GW_CHILD); child != nullptr;
       child = win::GetWindow(child, win::GW_HWNDNEXT)) {
    // The field edit control is recognised both by its id and by the slot's handle. Callers that
    // walk on from here with GetWindow get the later siblings unfiltered.
    if ((win::GetDlgCtrlID(child) & kChildIdMask) == kFieldEditControlId) continue;
    if (slot != nullptr && child == slot->editHwnd) continue;
    return child;
  }
  return nullptr;
}

bool IsControlWindow(win::HWND child) {
  return child != nullptr && (win::GetDlgCtrlID(child) & kControlIdBase) != 0 &&
         (win::GetDlgCtrlID(child) & kChildIdMask) != kFieldEditControlId;
}

std::int32_t SetItemCheck(std::int32_t id, std::int32_t state) {
  win::HWND child = ChildById(id);
  if (child == nullptr) return 0;
  // The message is sent only on a difference, so repeating a state does not redraw the button. The
  // answer is the requested state, or 0 when the window has no such child.
  if (win::SendMessage(child, win::BM_GETCHECK, 0, 0) != state) {
    win::SendMessage(child, win::BM_SETCHECK, static_cast<win::WPARAM>(state), 0);
  }
  return state;
}

std::int32_t SetItemEnabled(std::int32_t id, std::int32_t enabled) {
  win::HWND child = ChildById(id);
  if (child == nullptr) return 0;
  // Both sides are compared as truth values, since the API may answer any non-zero number for
  // true.
  if ((win::IsWindowEnabled(child) != 0) != (enabled != 0)) win::EnableWindow(child, enabled != 0 ? 1 : 0);
  return enabled;
}

std::int32_t SetItemVisible(std::int32_t id, std::int32_t visible) {
  win::HWND child = ChildById(id);
  if (child == nullptr) return 0;
  if ((win::IsWindowVisible(child) != 0) != (visible != 0)) ShowChildWindow(child, visible != 0);
  return visible;
}

void SetDefaultButton(win::HWND button) {
  if (AppWindowSlot* slot = CurrentSlot()) slot->defaultButton = button;
}

void ShowModeButtonRow(std::int32_t mode, std::int32_t rows) {
  for (std::int32_t r = 1; r <= rows; ++r) {
    for (std::int32_t k = 0; k < 10; ++k) {
      // Button ids are the row times ten plus the place in it, with rows from 1 and modes from 0:
      // mode 2 shows ids 30 to 39 and hides the other rows. The first button of the shown row
      // becomes the default one.
      win::HWND h = FindChildWindowById(r * 10 + k, CurrentWindow);
      if (h == nullptr) continue;
      const bool shown = r - 1 == mode;
      win::ShowWindow(h, shown ? win::SW_SHOW : win::SW_HIDE);
      if (shown && k == 0) SetDefaultButton(h);
    }
  }
}

void MoveChildControl(std::int32_t id, std::int32_t top, std::int32_t left) {
  win::HWND child = ChildById(id);
  if (child == nullptr) return;
  const win::RECT old = ChildRectInParent(child);
  if (old.left == left && old.top == top) return;
  // A hidden child is only moved; going through the hide and show below would make it visible.
  if (win::IsWindowVisible(child) == 0) {
    win::SetWindowPos(child, nullptr, left, top, 0, 0, win::SWP_NOSIZE | win::SWP_NOZORDER);
    return;
  }
  // Hiding first makes the parent redraw the place the child leaves, and the child then appears at
  // its new place in one piece.
  win::ShowWindow(child, win::SW_HIDE);
  win::SetWindowPos(child, nullptr, left, top, 0, 0, win::SWP_NOSIZE | win::SWP_NOZORDER);
  win::ShowWindow(child, win::SW_SHOW);
  win::RECT moved = ChildRectInParent(child);
  const AppWindowSlot* slot = CurrentSlot();
  if (slot != nullptr && child == slot->defaultButton) {
    win::RECT before = old;
    // The default button has a margin of 2 around it outside its own window, which hiding the
    // button does not redraw. The old and the new place are therefore both invalidated with that
    // margin.
    win::InflateRect(&before, kDefaultButtonMargin, kDefaultButtonMargin);
    InvalidateInWindow(before);
    win::InflateRect(&moved, kDefaultButtonMargin, kDefaultButtonMargin);
  }
  InvalidateInWindow(moved);
}

std::int32_t AlignControlToField(std::int32_t controlId, std::int32_t fieldId) {
  AppWindowSlot* slot = CurrentSlot();
  const std::int32_t c = FindListControlIndex(controlId, CurrentWindow);
  const std::int32_t f = FindFieldIndexById(fieldId, CurrentWindow);
  if (slot == nullptr || c < 0 || f < 0) return 0;
  // Only the stored left edge changes: the right edge stays, so the list's width changes with it,
  // and neither the scroll bar nor the screen is updated here.
  slot->controls[c].rect.left = slot->fields[f].rect.left + 1;
  return slot->controls[c].rect.left;
}

std::int32_t GetCheckBoxSpacing() { return CheckBoxCellWidth + kCheckBoxTextGap; }

// Brings the bar in line with the list's row count, size and top row, then sets the top row from
// the resulting thumb position. A list that has become shorter is thereby pulled back to its last
// full view.
void RefreshScrollBar(win::HWND scrollBar, std::int32_t controlIndex) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || scrollBar == nullptr || controlIndex < 0 || controlIndex >= slot->controlCount) return;
  ControlEntry& list = slot->controls[controlIndex];
  const std::int32_t oldPosition = win::GetScrollPos(scrollBar, win::SB_CTL);
  int minimum = 0, oldMaximum = 0;
  win::GetScrollRange(scrollBar, win::SB_CTL, &minimum, &oldMaximum);
  // The rectangle's edges are both inside the list, hence the + 1: 81 to 480 is 400, or 20 rows of
  // 20.
  const std::int32_t extent = IsVerticalList(list) ? list.rect.bottom - list.rect.top + 1
                                                   : list.rect.right - list.rect.left + 1;
  std::int32_t visible = list.rowHeight > 0 ? extent / list.rowHeight : 1;
  if (visible < 1) visible = 1;
  // 100000 rows with 20 visible give 99980 / 32767 + 1 = 4 rows per thumb step, which keeps the
  // maximum within the scroll range.
  const std::int32_t step = list.rowCount <= kMaxScrollRange ? 1 : (list.rowCount - visible) / kMaxScrollRange + 1;
  if (step != list.scrollStep) list.scrollStep = static_cast<std::int16_t>(step);
  // Rounds up so that the last rows can be reached: (4 + 100000 - 20 - 1) / 4 = 24995.
  std::int32_t maximum = (step + list.rowCount - visible - 1) / step;
  // Also rounded up: top row 10 with a step of 4 gives position 3, and the top row then becomes
  // 12.
  std::int32_t position = (list.firstRow + step - 1) / step;
  // The range is set before the position because Windows holds a position within the current
  // range.
  win::SetScrollRange(scrollBar, win::SB_CTL, minimum, maximum, 0);
  win::SetScrollPos(scrollBar, win::SB_CTL, position, 0);
  // Happens when the rows more than fit: 5 rows with 20 visible give 1 + 5 - 20 - 1 = -15. The
  // range is then closed to a single position.
  if (maximum < minimum) {
    win::SetScrollRange(scrollBar, win::SB_CTL, minimum, minimum, 0);
    maximum = minimum;
  }
  // Only the front window's bars can be enabled, and only when there is something to scroll; in
  // other windows they are switched off.
  if (win::GetParent(scrollBar) == FrontWindow()) {
    win::EnableWindow(scrollBar, minimum < maximum ? 1 : 0);
    win::InvalidateRect(scrollBar, nullptr, 1);
  } else if (win::IsWindowEnabled(scrollBar) != 0) {
    win::EnableWindow(scrollBar, 0);
  }
  const std::int32_t clamped = position < minimum ? minimum : (position > maximum ? maximum : position);
  if (clamped != position) win::SetScrollPos(scrollBar, win::SB_CTL, clamped, 1);
  list.firstRow = step * clamped;
  // oldPosition was read before anything was set, so the list itself is redrawn only when the
  // thumb really moved.
  if (clamped != oldPosition) {
    InvalidateInWindow(list.rect);
  } else if (maximum != oldMaximum) {
    win::InvalidateRect(scrollBar, nullptr, 1);
  }
}

void RefreshListScrollBars() {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return;
  for (win::HWND child = FirstChildWindow(slot->hwnd); child != nullptr;
       child = win::GetWindow(child, win::GW_HWNDNEXT)) {
    if (!IsControlWindow(child)) continue;
    const std::int32_t index = FindListControlIndex(win::GetDlgCtrlID(child) & kChildIdMask, CurrentWindow);
    if (index >= 0) RefreshScrollBar(child, index);
  }
}

void SetControlData(std::int32_t controlId, std::int32_t count) {
  AppWindowSlot* slot = CurrentSlot();
  const std::int32_t index = FindListControlIndex(controlId, CurrentWindow);
  if (slot == nullptr || index < 0) return;
  slot->controls[index].rowCount = count;
  RefreshListScrollBars();
}

namespace {
// Supplies the row count of a numbered record list. Until one is set, attached lists count as
// empty.
std::int32_t (*recordListCounter)(std::int16_t) = nullptr;
}  // namespace

void SetRecordListCounter(std::int32_t (*count)(std::int16_t listNumber)) { recordListCounter = count; }

void AttachRecordListToControl(std::int32_t controlId, std::int16_t listNumber) {
  SetControlData(controlId, recordListCounter != nullptr ? recordListCounter(listNumber) : 0);
}

void DisableWindowScrollBars() {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return;
  for (win::HWND child = FirstChildWindow(slot->hwnd); child != nullptr;
       child = win::GetWindow(child, win::GW_HWNDNEXT)) {
    if (!IsControlWindow(child) || win::IsWindowEnabled(child) == 0) continue;
    win::EnableWindow(child, 0);
    win::InvalidateRect(child, nullptr, 1);
  }
}

void EnableWindowScrollBars() {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return;
  for (win::HWND child = FirstChildWindow(slot->hwnd); child != nullptr;
       child = win::GetWindow(child, win::GW_HWNDNEXT)) {
    if (!IsControlWindow(child)) continue;
    int minimum = 0, maximum = 0;
    win::GetScrollRange(child, win::SB_CTL, &minimum, &maximum);
    // Enabled by the range alone, so a list that fits its window stays disabled.
    win::EnableWindow(child, minimum < maximum ? 1 : 0);
    win::InvalidateRect(child, nullptr, 1);
  }
}

void PlaceScrollBar(const win::RECT& listRect, win::HWND scrollBar) {
  if (scrollBar == nullptr) return;
  win::RECT r{};
  // A vertical bar stands at the right of the list and a horizontal one below it, each a line
  // longer at both ends. Unscaled, a list at 10, 20, 200, 219 gets its bar at 200, 19, 216, 220.
  if ((win::GetDlgCtrlID(scrollBar) & ~kControlIdBase) % 8 == 1) {
    r = {listRect.right, listRect.top - 1, listRect.right + ScaleHorizontal(kScrollBarBreadth), listRect.bottom + 1};
  } else {
    r = {listRect.left - 1, listRect.bottom, listRect.right + 1, listRect.bottom + ScaleVertical(kScrollBarBreadth)};
  }
  win::MoveWindow(scrollBar, r.left, r.top, r.right - r.left, r.bottom - r.top, 1);
  InvalidateInWindow(r);
}

void ResizeWindowScrollAreas() {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return;
  win::RECT client{};
  win::GetClientRect(slot->hwnd, &client);
  for (std::int32_t id : {kWindowVerticalArea, kWindowHorizontalArea}) {
    const std::int32_t index = FindListControlIndex(id, CurrentWindow);
    if (index < 0) continue;
    ControlEntry& area = slot->controls[index];
    // The band left free is 15 and the bar 16 broad, so unscaled the bar's outer edge falls one
    // pixel outside the client area.
    area.rect.right = client.right - ScaleHorizontal(kScrollAreaBand);
    area.rect.bottom = client.bottom - ScaleVertical(kScrollAreaBand);
    win::HWND bar = ChildById(id);
    PlaceScrollBar(area.rect, bar);
    RefreshScrollBar(bar, index);
  }
}

void BeginScrollTracking(std::int32_t part) {
  AppWindowSlot* slot = CurrentSlot();
  const std::int32_t index = FindListControlIndex(kFirstListControlId, CurrentWindow);
  if (slot == nullptr || index < 0) return;
  CurrentListControl = index;
  win::HWND bar = ChildById(kControlIdBase + kFirstListControlId);
  if (bar == nullptr) return;
  // The thumb position times the rows per step gives the row the scroll starts from.
  // BeginListScroll has to set this up before ScrollListControl runs.
  BeginListScroll(bar, index, part, win::GetScrollPos(bar, win::SB_CTL) * slot->controls[index].scrollStep);
  ScrollListControl(bar, part);
}

void ScrollListOfCell(std::int32_t direction, std::int32_t cellId) {
  AppWindowSlot* slot = CurrentSlot();
  // Each list owns 4001 cell ids and each list control lies 8 ids after the one before: cell
  // kGridFirstCellId + 5000 gives 5000 / 4001 = 1, so the control is kFirstListControlId + 8.
  const std::int32_t controlId = (cellId - kGridFirstCellId) / 4001 * 8 + kFirstListControlId;
  const std::int32_t index = FindListControlIndex(controlId, CurrentWindow);
  if (slot == nullptr || index < 0) return;
  CurrentListControl = index;
  win::HWND bar = ChildById(kControlIdBase + controlId);
  if (bar == nullptr) return;
  BeginListScroll(bar, index, direction, slot->controls[index].firstRow);
  ScrollListControl(bar, direction);
}

void ScrollWithoutEditing(std::int32_t part) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return;
  const std::int32_t editing = slot->editFieldId;
  // With the id at 0 the scroll code sees no field in edit. The slot is fetched again before the
  // id is put back, because it may no longer exist after the scroll.
  slot->editFieldId = 0;
  BeginScrollTracking(part);
  if (AppWindowSlot* after = CurrentSlot()) after->editFieldId = editing;
}

// Works out rows and cells per row of the current list from the cells the window holds. The
// distinct top edges give the rows; a list laid out to the window keeps its own row count.
void FitListRowsToCells() {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || CurrentListControl < 0 || CurrentListControl >= slot->controlCount) return;
  ControlEntry& control = slot->controls[CurrentListControl];
  if (!IsVerticalList(control)) return;
  std::int32_t first = 0, last = 0, highest = 0;
  CellRangeOfControl(control, &first, &last);
  std::vector<std::int32_t> tops;
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    const FieldEntry& field = slot->fields[i];
    if (!IsCellOf(control, field.id)) continue;
    highest = std::max<std::int32_t>(highest, field.id);
    if (std::find(tops.begin(), tops.end(), field.rect.top) == tops.end()) tops.push_back(field.rect.top);
  }
  const auto cellRows = static_cast<std::int32_t>(tops.size());
  if (cellRows >= 2 && !IsLaidOut(control)) control.rows = static_cast<std::int16_t>(cellRows);
  // A column may have no cell (ids still count it), so a row's width is
  // measured by the span of the ids, not by the number of cells.
  const std::int32_t span = highest == 0 ? 0 : highest - first + 1;
  // For the list starting at 4001, a highest id of 4036 gives a span of 36, and with 12 rows 3
  // cells per row. A span that does not divide evenly leaves the old value.
  if (control.rows > 0 && span > 0 && span % control.rows == 0) {
    control.cellsPerRow = static_cast<std::int16_t>(span / control.rows);
  }
}

void ComputeListLimits() {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || CurrentListControl < 0 || CurrentListControl >= slot->controlCount) return;
  ControlEntry& control = slot->controls[CurrentListControl];
  if (!IsLaidOut(control) || !IsVerticalList(control)) return;
  std::int32_t cells = 0;
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) cells += IsCellOf(control, slot->fields[i].id) ? 1 : 0;
  // Gives a row limit when the cells present make up one row: 3 cells allow 4000 / 3 = 1333 rows,
  // which keeps the ids within the list's own range.
  if (cells > 0) control.maxRows = static_cast<std::int16_t>(kMaxCellsPerList / cells);
}

void ComputeGridLimits() {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || CurrentListControl < 0 || CurrentListControl >= slot->controlCount) return;
  ControlEntry& control = slot->controls[CurrentListControl];
  if (!IsLaidOut(control) || IsVerticalList(control) || control.id != kGridListControl) return;
  for (std::int32_t kind : kGridKinds) {
    // The control is horizontal, so this limits its columns, and LayoutHorizontalLists applies it.
    if (slot->kind == kind) control.maxRows = kGridListRows;
  }
}

void LayoutListsToWindow() {
  if (CurrentSlot() == nullptr) return;
  // Vertical lists come first because the move-right lists name cells by column over the visible
  // rows, which must already have their final number. The field regions are rebuilt last, from the
  // final places.
  LayoutVerticalLists();
  LayoutHorizontalLists();
  RebuildFieldRegions();
}

void RemoveFocusOrderEntry(std::int32_t n, std::int32_t controlId, std::int32_t fieldId) {
  if (!IsValidWindowNumber(n) || AppWindows[n].focusOrderCount == 0) return;
  AppWindowSlot& slot = AppWindows[n];
  const std::int32_t position = FindFocusOrderEntry(n, controlId, fieldId);
  if (position == 0) return;
  // FindFocusOrderEntry answers a place counted from 1, with 0 for none. Removing place 2 of 5
  // moves the 3 entries behind it down by one. The block keeps its size; focusOrderCount alone
  // tells how much is in use.
  std::memmove(&slot.focusOrder[position - 1], &slot.focusOrder[position],
               static_cast<std::size_t>(slot.focusOrderCount - position) * sizeof(FocusOrderEntry));
  --slot.focusOrderCount;
  // An entry removed before the focused one shifts that one down by a place, and focusPosition
  // follows so that it still names the same entry.
  if (position < slot.focusPosition) --slot.focusPosition;
}

// Here position counts from 0, unlike focusPosition. A window without a focus order does not get
// one, a pair already present is not added twice, and a position outside the list is brought to
// its nearer end.
void InsertFocusOrderEntry(std::int32_t n, std::int32_t controlId, std::int32_t fieldId, std::int32_t position) {
  if (!IsValidWindowNumber(n) || AppWindows[n].focusOrderCount == 0) return;
  AppWindowSlot& slot = AppWindows[n];
  if (FindFocusOrderEntry(n, controlId, fieldId) != 0) return;
  if (position < 0) position = 0;
  if (position > slot.focusOrderCount) position = slot.focusOrderCount;
  // The block must grow before the entries are shifted, or the last one would be moved past its
  // end.
  SetHandleSize(&slot.focusOrder, (slot.focusOrderCount + 1) * static_cast<std::int32_t>(sizeof(FocusOrderEntry)));
  std::memmove(&slot.focusOrder[position + 1], &slot.focusOrder[position],
               static_cast<std::size_t>(slot.focusOrderCount - position) * sizeof(FocusOrderEntry));
  slot.focusOrder[position] = {static_cast<std::int16_t>(controlId), static_cast<std::int16_t>(fieldId)};
  ++slot.focusOrderCount;
  // With the focus at place 3, counted from 1, inserting at index 2 pushes it to 4, while
  // inserting at index 3 lands behind it and changes nothing.
  if (position < slot.focusPosition) ++slot.focusPosition;
}

// Moves the edit to the next enabled clickable field with an id in the range, wrapping at both
// ends: in 10 to 12, forward from 12 goes to 10. It does nothing unless a navigation key is
// pending.
void MoveFocusInRange(std::int32_t lowId, std::int32_t highId) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || ProgramFailureFlag != 0 || NavigationState < kNavigationForwardArrow) return;
  const std::int32_t step = NavigationState < kNavigationBackArrow ? 1 : -1;
  const std::int32_t start = slot->editFieldId;
  std::int32_t id = start;
  std::int32_t found = 0;
  // The bound on the turns is needed because a start outside the range is never met again, so the
  // test for coming full circle would not end the search.
  for (std::int32_t turns = 0; turns <= highId - lowId + 1; ++turns) {
    id += step;
    if (id < lowId) id = highId;
    if (id > highId) id = lowId;
    if (id == start) break;
    const std::int32_t index = FindFieldIndexById(id, CurrentWindow);
    if (index < 0) continue;
    const std::uint32_t flags = slot->fields[index].flags;
    if ((flags & kFieldClickable) != 0 && (flags & kFieldEnabled) != 0) {
      found = id;
      break;
    }
  }
  // If no other field can take the edit, found is still 0 and both ids are cleared.
  slot->editFieldId = found;
  slot->editHostFieldId = found;
}

// Sets bit 0 for A up to bit 25 for Z, so "AC" gives 5. Only capitals count; other characters are
// passed over.
void TypeAheadLetters(const char* text, std::uint32_t* mask) {
  *mask = 0;
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p >= 'A' && *p <= 'Z') *mask |= 1u << (*p - 'A');
  }
}

// Writes the letters in alphabetical order without repeats, so a mask made from "CAB" gives "ABC".
// The 27 places hold 26 letters and the closing zero.
void LettersOfMask(std::uint32_t mask, char out[27]) {
  std::int32_t n = 0;
  for (std::int32_t bit = 0; bit < 26; ++bit) {
    if ((mask & (1u << bit)) != 0) out[n++] = static_cast<char>('A' + bit);
  }
  out[n] = '\0';
}
