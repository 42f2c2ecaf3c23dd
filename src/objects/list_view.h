// List views: the row handling of the list windows once per list control,
// for the class windows that show several record lists at once. A ListView
// drives one list control (its rows, current row, selected record, cells
// and buttons); a ListViewController owns up to ten of them in a
// ListViewSet and routes each event to the view that owns the cell or the
// control concerned, falling back to the WindowController behaviour.
//
// The cells of a view's list are row-major from its first cell id, with
// the list's cells-per-row count; a view owns the ids from its first cell
// to first cell + 4000 while it is active. An inactive view takes no clicks,
// draws nothing and disables its cells.
#pragma once

#include <cstdint>

#include "windows/window_controller.h"
#include "windows/window_table.h"

class EditCommandState;

class ListView {
 public:
  ListView(std::int32_t controlId, std::int32_t firstCellId, std::int32_t firstEditColumn,
           std::int32_t lastEditColumn, std::int32_t listNumber);
  virtual ~ListView() = default;

  virtual std::int32_t RefreshRows(std::int32_t flag);
  virtual std::int32_t OnEditText(sys::CString& /*text*/) { return 1; }
  virtual std::int32_t OnEditEnd(std::int32_t failed) { return failed; }
  virtual void SetCellState(std::int32_t fieldIndex, std::int32_t enable, std::int32_t force, std::int32_t value);
  virtual void DrawRows(std::int32_t first, std::int32_t last);
  virtual std::int32_t OpenSelected();
  // 1 when the view handled the click on cell i.
  virtual std::int32_t OnCellHit(std::int32_t fieldIndex, std::int32_t state, std::int32_t secondClick);
  virtual std::int32_t UpdateControlState(win::HWND control, std::int32_t flag);
  virtual std::int32_t OnAction(std::int32_t /*a*/, std::int32_t /*b*/) { return 1; }
  virtual void BuildList(std::int32_t force);
  virtual std::int32_t IsCellChecked(std::int32_t /*record*/, std::int32_t /*cell*/) { return 0; }
  virtual std::int32_t SetCellChecked(std::int32_t /*record*/, std::int32_t /*cell*/, std::int32_t /*checked*/) {
    return 0;
  }
  virtual void OnEditStateChanged(std::int32_t /*state*/) {}
  virtual std::int32_t IsColumnHighlighted(std::int32_t /*column*/) { return 0; }
  virtual std::int32_t IsButtonOn(std::int32_t /*record*/) { return 0; }
  virtual std::int32_t IsColumnEnabled(std::int32_t column);
  virtual std::int32_t OnFocusMoved(std::int32_t cell) { return ClickRow(cell, 0); }
  virtual std::int32_t ClickRow(std::int32_t cell, std::int32_t extend);
  virtual std::int32_t TogglesMark() { return 0; }
  virtual std::int32_t SelectRow(std::int32_t row, bool scroll);
  virtual std::int32_t SelectVisibleRow(std::int32_t visibleRow) { return SelectRow(TopRow() + visibleRow, false); }
  virtual std::int32_t IsCheckColumn(std::int32_t /*column*/) { return 0; }
  virtual std::int32_t OnButtonHit(std::int32_t id);
  virtual void RefreshRowsDefault(std::int32_t flag);
  virtual std::int32_t RecordCount();
  virtual std::int32_t MarkColumn() { return Columns() - 1; }
  virtual std::int32_t CurrentRecordId();
  virtual std::int32_t ShowsColumnLine(std::int32_t /*column*/) { return 1; }
  virtual std::int32_t AcceptHandedRecord(sys::CString& /*text*/, std::int32_t /*record*/, std::int32_t /*query*/) {
    return 1;
  }
  // Moves the field edit to the next editable cell after the window's edit
  // field, in the row of its edit host cell.
  virtual std::int32_t FollowEditCell();
  // The logical edit column of a cell (row of the list, column of the row):
  // -1 for a cell that is not edited, 0 for the cell itself.
  virtual std::int32_t CellId(std::int32_t row, std::int32_t column) = 0;
  // The column within a row of the logical edit column; -1 when it has no cell.
  virtual std::int32_t ColumnOffset(std::int32_t value) = 0;
  virtual void AfterDraw() {}

  // Moves the field edit from the logical edit column of the row to the
  // next enabled and clickable cell (backwards after Shift+Tab), through
  // the rows; 0 when the walk leaves the list.
  std::int32_t StepEditCell(std::int32_t editColumn, std::int32_t row);
  bool HasEditableCells() const { return firstEditColumn_ != 0 && lastEditColumn_ != 0; }
  std::int32_t ToggleState() const { return toggleState_; }
  void SetToggleState(std::int32_t state) { toggleState_ = state; }

  // 1 for the list keys (Page Up/Down, End, Home, Up, Down).
  std::int32_t OnKey(std::int32_t code);
  bool OwnsCell(std::int32_t fieldId) const;
  std::int32_t ControlId() const { return controlId_; }
  bool Active() const { return active_ != 0; }
  void SetActive(bool active) { active_ = active ? 1 : 0; }
  std::int32_t CurrentRow() const { return currentRow_; }
  std::int32_t SelectedRecord() const { return selectedRecord_; }
  std::int32_t TopRow() const;
  std::int32_t VisibleRows() const;
  std::int32_t RecordIdAtVisibleRow(std::int32_t visibleRow) const;
  std::int32_t VisibleRowOfCell(std::int32_t cell) const;
  std::int32_t CellOf(std::int32_t visibleRow, std::int32_t column) const;

  std::int32_t checkColumn = -1;
  std::int32_t focusColumn = -1;
  std::int32_t detailKind = -1;
  std::int32_t editStateButton = -1;
  std::int32_t openButton = -1;
  std::int32_t cellButton = -1;
  std::int32_t cellsEditable = 0;

 protected:
  ControlEntry* Control() const;
  std::int32_t Columns() const;
  bool SetTopRow(std::int32_t top);
  // Scrolls the list so that the row is shown.
  void ScrollRowIntoView(std::int32_t row);
  // Ticks (or clears) the check cells from the pressed one up or down the
  // column while the mouse button stays down, scrolling past the list's edge.
  void TrackCheckColumn(std::int32_t cell);

  std::int32_t controlId_;
  std::int32_t firstCellId_;
  std::int32_t currentRow_ = -1;
  std::int32_t listNumber_;
  std::int32_t selectedRecord_ = 0;
  std::int32_t toggleState_ = 0;
  std::int32_t firstEditColumn_;
  std::int32_t lastEditColumn_;
  std::int32_t active_ = 0;
};

// Up to ten list views and the window's edit state; deleting the set
// deletes them.
class ListViewSet {
 public:
  static constexpr std::int32_t kCapacity = 10;
  ListViewSet() = default;
  ListViewSet(const ListViewSet&) = delete;
  ListViewSet& operator=(const ListViewSet&) = delete;
  ~ListViewSet();
  // The count afterwards; an eleventh view is refused (and not taken).
  std::int32_t Add(ListView* view);
  ListView* At(std::int32_t i) const { return i >= 0 && i < count_ ? views_[i] : nullptr; }
  std::int32_t Count() const { return count_; }
  // The active view owning the cell, or null.
  ListView* Owner(std::int32_t fieldId) const;

  // The state of the window's edit state button and Edit-menu item 15.
  EditCommandState* editState = nullptr;

 private:
  ListView* views_[kCapacity] = {};
  std::int32_t count_ = 0;
};

class ListViewController : public WindowController {
 public:
  ListViewController(std::int32_t kind, std::int32_t firstFieldId, std::int32_t lastFieldId,
                     std::int32_t firstCellFieldId, std::int32_t lastCellFieldId, std::int16_t recordType);
  ~ListViewController() override;

  std::int32_t OnClose() override;
  std::int32_t LoadList(std::int32_t rows) override;
  std::int32_t OnFieldHit(std::int32_t fieldIndex) override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnTabKey() override;
  std::int32_t RefreshList(std::int32_t flag) override;
  std::int32_t AcceptHandedRecord(sys::CString& text, std::int32_t record, std::int32_t queryOnly) override;
  std::int32_t OnFocusMoved(std::int32_t fieldId) override;
  std::int32_t AcceptsKeys(std::int32_t /*ask*/) override { return set_ != nullptr ? 1 : 0; }
  std::int32_t OnKey(KeyEvent key) override;
  // 1: re-applies the edit state; 0: toggles the edit state of every active
  // view with an edit state button.
  std::int32_t OnSelectAll(std::int32_t flag) override;
  virtual std::int32_t ListViewEditBegin(std::int32_t flag, sys::CString& text);
  virtual std::int32_t ListViewEditEnd(std::int32_t flag, std::int32_t failed);
  virtual std::int32_t ListViewAction(std::int32_t a, std::int32_t b);

  ListView* ListViewAt(std::int32_t i) const { return set_ != nullptr ? set_->At(i) : nullptr; }
  std::int32_t AddListView(ListView* view);
  void SetListActive(std::int32_t controlId, bool active);
  void BuildLists(std::int32_t force);
  std::int32_t UpdateViewControls(win::HWND control, std::int32_t flag);
  // Replaces the edit state; with show set, makes one in state 1 for the
  // first active view with an edit state button.
  void CreateEditState(bool show);
  // Gives every active view with an edit state button the set's state.
  void ApplyEditStateToViews();
  // Puts the edit state in 2 (checked) or 1, or 0 when no active view has
  // an edit state button, and marks the buttons.
  void SetEditStateFromViews(bool checked);
  void InitEditStateFromViews();
  EditCommandState* EditState() const { return set_ != nullptr ? set_->editState : nullptr; }
  static void ApplyButtonState(win::HWND control, bool visible, bool checked, bool enabled, bool redraw);

 private:
  // The view owning the window's edit host field, or null.
  ListView* EditOwner() const;
  // The first active view with an edit state button, or null.
  ListView* EditStateView() const;
  void SetEditState(std::int16_t state);
  // 1 when a view took the click on the control.
  std::int32_t RouteButton(std::int32_t controlId);

  ListViewSet* set_ = nullptr;
  std::int32_t firstCellFieldId_;
};
