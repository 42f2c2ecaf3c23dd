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
  // The field id of a cell (row of the list, logical column).
  virtual std::int32_t CellId(std::int32_t row, std::int32_t column) = 0;
  virtual std::int32_t ColumnOffset(std::int32_t value) = 0;
  virtual void AfterDraw() {}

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

// Up to ten list views; deleting the set deletes them.
class ListViewSet {
 public:
  static constexpr std::int32_t kCapacity = 10;
  ~ListViewSet();
  // The count afterwards; an eleventh view is refused (and not taken).
  std::int32_t Add(ListView* view);
  ListView* At(std::int32_t i) const { return i >= 0 && i < count_ ? views_[i] : nullptr; }
  std::int32_t Count() const { return count_; }
  // The active view owning the cell, or null.
  ListView* Owner(std::int32_t fieldId) const;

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
  virtual std::int32_t ListViewEditBegin(std::int32_t flag, sys::CString& text);
  virtual std::int32_t ListViewEditEnd(std::int32_t flag, std::int32_t failed);
  virtual std::int32_t ListViewAction(std::int32_t a, std::int32_t b);

  ListView* ListViewAt(std::int32_t i) const { return set_ != nullptr ? set_->At(i) : nullptr; }
  std::int32_t AddListView(ListView* view);
  void SetListActive(std::int32_t controlId, bool active);
  void BuildLists(std::int32_t force);
  std::int32_t UpdateViewControls(win::HWND control, std::int32_t flag);

 private:
  // The view owning the window's edit host field, or null.
  ListView* EditOwner() const;
  // 1 when a view took the click on the control.
  std::int32_t RouteButton(std::int32_t controlId);

  ListViewSet* set_ = nullptr;
  std::int32_t firstCellFieldId_;
  std::int32_t lastCellFieldId_;
};
