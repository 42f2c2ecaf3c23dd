// The Move Items window (kind 236): a grid of the items (rows, by name or
// by number as the company shows items) against the locations (columns,
// twelve at a time from the first shown). Each location cell shows the
// item's quantity there once the pending moves are applied; typing into it
// keeps the difference as a move. The last column shows what of the item
// is still to be placed, in red while not 0. Field 3 goes to the item
// whose text begins with what is typed; Record (button 30) writes the
// moves. Tab walks the location cells row by row. Closing the window drops moves not recorded.
// Print records pending moves when the user agrees, then prints the
// quantities of the items at their locations.
//
// Cells from 4001 over list control 9, 28 a row: 0 the item, 1 on hand,
// 2 to 13 the visible location columns, 14 to 25 unused (they keep the
// numbering of the location cells), 26 what is left to place, 27 the row
// mark. Header fields 10 to 21 show the codes of the visible locations;
// list control 10 holds one column per location, and its scroll bar under
// the grid scrolls the location columns.
#pragma once

#include <cstdint>

#include "inventory/move_items.h"
#include "windows/window_controller.h"

constexpr std::int32_t kMoveItemsKind = 236;

class MoveItemsWindow : public WindowController {
 public:
  static constexpr std::int32_t kColumns = 28;
  static constexpr std::int32_t kItemColumn = 0;
  static constexpr std::int32_t kOnHandColumn = 1;
  static constexpr std::int32_t kFirstLocationColumn = 2;
  static constexpr std::int32_t kVisibleLocations = 12;
  static constexpr std::int32_t kToPlaceColumn = 26;
  static constexpr std::int32_t kMarkColumn = 27;
  static constexpr std::int32_t kGoToField = 3;
  static constexpr std::int32_t kCountField = 4;
  static constexpr std::int32_t kFirstHeaderField = 10;
  static constexpr std::int32_t kLocationColumnsList = 10;
  static constexpr std::int32_t kRecordButton = 30;
  static constexpr std::int32_t kCloseButton = 0x4000;

  MoveItemsWindow();

  std::int32_t OnOpen() override;
  std::int32_t OnOpenWithRecord(std::int32_t item, std::int32_t doOpen) override;
  std::int32_t OnClose() override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnPrint() override;
  std::int32_t OnFieldHit(std::int32_t fieldIndex) override;
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnFieldEditEnd(std::int32_t failed) override;
  std::int32_t OnFocusMoved(std::int32_t fieldId) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  std::int32_t LoadList(std::int32_t rows) override;
  // The rows or the locations changed: moves of vanished items and
  // locations go, with their messages; too few locations or no items
  // close the window.
  std::int32_t RefreshList(std::int32_t flag) override;

  // What a field or visible cell shows.
  sys::CString ShownText(std::int32_t fieldId) const;
  // Goes to the first item whose text begins with the text; false when
  // none does.
  bool GoToItem(const sys::CString& text);
  // Starts editing the cell of a row and location column (an index of the
  // locations list), scrolling both into view.
  bool EditCell(std::int32_t row, std::int32_t locationIndex);
  // The Record button; false when nothing was recorded for a refusal.
  bool RecordMoves();
  bool MayCloseWithMoves();
  // Shows the location columns from that index on (clamped).
  void ScrollLocations(std::int32_t first);

  PendingMoves& Moves() { return moves_; }
  std::int32_t CurrentItem() const { return currentItem_; }
  std::int32_t CurrentLocation() const { return currentLocation_; }
  std::int32_t FirstShownLocation() const { return firstLocation_; }

 private:
  std::int32_t RowCount() const;
  std::int32_t LocationCount() const;
  std::int32_t ItemAtRow(std::int32_t row) const;
  std::int32_t LocationAtIndex(std::int32_t index) const;
  std::int32_t ShownLocations() const;
  // The first visible location column, kept in list control 10 too so
  // that its scroll bar shows it.
  void SetFirstLocation(std::int32_t first);
  // Follows list control 10 after its scroll bar moved it; an edited cell
  // follows its location, or editing goes back to field 3 when the
  // location scrolled out of view.
  void FollowLocationScroll();
  // The location index of a visible location cell's column, -1 for other
  // columns or one past the locations.
  std::int32_t LocationIndexOfColumn(std::int32_t column) const;
  void RefreshRows(bool redraw = true);
  bool CheckLists();
  void DrawGridLines() const;

  PendingMoves moves_;
  std::int16_t itemsList_ = 4;
  bool byName_ = false;
  sys::CString goToText_;
  std::int32_t firstLocation_ = 0;
  std::int32_t currentItem_ = 0;
  std::int32_t currentLocation_ = 0;
  bool closing_ = false;
};

void RegisterMoveItemsClass();
