// The controller base of the windows that show one numbered record list in
// their list control 9: one row per record id of the list, a current row and
// a selected record that move together, the row mark, selection by clicks
// and keys, scrolling, opening the selected record in the kind's detail
// window and handing it back to the window that opened the list.
//
// Cells are the fields 4001 and up, row-major with the window's column
// count per row; each cell's value word holds its row's record id, 0 for an
// empty row. The mark column (by default the last) carries the row mark.
//
// A list with an edit state has a toggle button (0x400F) that ticks or
// clears every row at once; its state also names the Edit menu's item 15.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "gfx/gdi.h"
#include "objects/window_messages.h"
#include "windows/window_controller.h"

constexpr std::int32_t kListControl = 9;
constexpr std::int32_t kKeyPageUp = 0x121;
constexpr std::int32_t kKeyPageDown = 0x122;
constexpr std::int32_t kKeyEnd = 0x123;
constexpr std::int32_t kKeyHome = 0x124;
constexpr std::int32_t kKeyUp = 0x126;
constexpr std::int32_t kKeyDown = 0x128;

class ListWindowController : public WindowController {
 public:
  ListWindowController(std::int32_t kind, std::int32_t listNumber, std::int32_t detailKind,
                       std::int32_t firstFieldId = 0, std::int32_t lastFieldId = 0, std::int16_t recordType = 0);

  std::int32_t OnOpen() override { return OpenList(-1); }
  std::int32_t OnClose() override;
  std::int32_t OnOpenWithRecord(std::int32_t listNumber, std::int32_t /*doOpen*/) override {
    return OpenList(listNumber);
  }
  std::int32_t LoadFieldText(std::int32_t fieldIndex, const sys::CString& text) override;
  std::int32_t LoadList(std::int32_t rows) override;
  std::int32_t OnFieldHit(std::int32_t fieldIndex) override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t Revert() override;
  std::int32_t OnFocusOutOfView() override;
  std::int32_t RefreshList(std::int32_t flag) override;
  std::int32_t OnPolygonButtonHit(std::int32_t fieldIndex) override;
  std::int32_t OnButtonHit(std::int32_t id) override;
  std::int32_t UpdateFieldEnable(std::int32_t fieldIndex, std::int32_t force, std::int32_t recordId) override;
  std::int32_t UpdateControlState(win::HWND control, std::int32_t flag) override;
  std::int32_t CurrentRecordId() override;
  // The keyboard reaching a list cell makes its row current; a field
  // outside the list leaves the list as it is.
  std::int32_t OnFocusMoved(std::int32_t fieldId) override;
  std::int32_t AcceptsKeys(std::int32_t /*ask*/) override { return 1; }
  std::int32_t OnKey(KeyEvent key) override { return OnKey(key.character); }
  std::int32_t ListFilterValue() override { return filterShown_; }
  // With an edit state: 1 names the Edit menu's item 15 again, 0 runs it
  // as the toggle button does.
  std::int32_t OnSelectAll(std::int32_t flag) override;

  // 1 for the keys handled (Page Up/Down, End, Home, Up, Down), else 0.
  virtual std::int32_t OnKey(std::int32_t code);
  // Whether id is now the selected record.
  virtual bool SelectRecord(std::int32_t id);
  virtual std::int32_t MarkCellOfRow(std::int32_t visibleRow);
  virtual std::int32_t FocusCellOfRow(std::int32_t visibleRow);
  virtual std::int32_t SelectRow(std::int32_t row, bool scroll);
  virtual std::int32_t SelectVisibleRow(std::int32_t visibleRow);
  virtual std::int32_t MarkColumn() { return LastColumn(); }
  // The columns highlighted with the mark of the current row, first to last:
  // the mark cell alone, or a window's whole row band.
  struct ColumnRange {
    std::int32_t first;
    std::int32_t last;
  };
  virtual ColumnRange SelectionBand() { return {MarkColumn(), MarkColumn()}; }
  // Whether the current row shows the mark; a list whose rows are only
  // read (a report's lines) keeps its current row unmarked.
  virtual bool ShowsMark() { return true; }
  virtual std::int32_t LastColumn();
  virtual std::int32_t ClickRow(std::int32_t cellId, std::int32_t extend);
  virtual std::int32_t TogglesMark() { return 0; }
  virtual void SetCellState(std::int32_t fieldIndex, std::int32_t enable, std::int32_t force, std::int32_t recordId);
  virtual std::int32_t IsColumnEnabled(std::int32_t column);
  virtual std::int32_t IsCellChecked(std::int32_t /*recordId*/, std::int32_t /*cellId*/) { return 0; }
  virtual std::int32_t SetCellChecked(std::int32_t /*recordId*/, std::int32_t /*cellId*/, std::int32_t /*checked*/) {
    return 0;
  }
  virtual std::int32_t IgnoresDoubleClick(std::int32_t /*column*/) { return 0; }
  virtual void OnEditStateChanged(std::int32_t /*state*/) {}
  virtual std::int32_t IsColumnHighlighted(std::int32_t /*column*/) { return 0; }
  virtual std::int32_t IsCheckColumn(std::int32_t /*column*/) { return 0; }
  // The column of the rows' zoom arrows, which open the row's record; -1
  // for none.
  virtual std::int32_t ZoomColumn() { return -1; }
  // Draws the rows first to last (visible-row indexes); the default draws
  // the column lines and the mark of the current row.
  virtual void DrawRows(std::int32_t first, std::int32_t last);
  // What a row's cells are painted with: the port in the data font, a white
  // brush to clear a cell, the row's record (0 for none) and its first cell.
  struct RowPaint {
    gdi::HDC dc;
    gdi::HBRUSH white;
    std::int32_t id;
    std::int32_t firstCell;
  };
  // Paints the visible rows first to last with paintRow, then what every
  // list draws over them (DrawRows of this class).
  void PaintRows(std::int32_t first, std::int32_t last, const std::function<void(const RowPaint&)>& paintRow);
  virtual std::int32_t OpenSelected();

  // The refresh of a list under typed criteria: the list takes the focus as
  // it is shown again, so the field being typed into gets it back; the
  // whole window is drawn again, as its summaries follow the rows.
  std::int32_t RefreshListKeepingEdit(std::int32_t flag);
  std::int32_t OpenList(std::int32_t listNumber);
  // The open of a list window over its own list: builds the list and opens
  // the window over it; the open that OpenList makes again through OnOpen
  // only opens the window.
  std::int32_t OpenBuiltList();
  // Builds the open window's list afresh (emptied first when reset) and
  // redraws its rows; nothing while the window is closed.
  void RebuildShownList(bool reset);
  std::int32_t RecordIdAtVisibleRow(std::int32_t visibleRow) const;
  std::int32_t CurrentVisibleRow() const;
  std::int32_t VisibleRowOfCell(std::int32_t cellId) const;
  std::int32_t FindRowOfRecord(std::int32_t id) const;
  bool IsListRowVisible(std::int32_t row) const;
  void MarkCell(std::int32_t cellId);
  void UnmarkCell(std::int32_t cellId);
  // Invalidates the selection band of the row of a mark cell.
  void InvalidateBand(std::int32_t markCellId);
  void ScrollRowIntoView(std::int32_t row);
  std::int32_t MaxTopRow() const;
  bool HandSelectedToOpener();
  // A line at the right of each cell of the first row; a window whose views
  // share the row's width draws its own.
  virtual void DrawColumnLines();
  // The check polygons of the focus column, on for the rows whose record
  // IsButtonOn.
  void RedrawFocusColumn();
  void TrackCheckColumn(std::int32_t cellId);
  void DrawCellCheck(std::int32_t cellId, std::int32_t checked);

  std::int32_t SelectedRecord() const { return selectedRecord_; }
  std::int32_t CurrentRow() const { return currentRow_; }
  std::int32_t ListNumber() const { return listNumber_; }
  std::int32_t TopRow() const;
  std::int32_t VisibleRows() const;
  std::int32_t ExtraEnabledColumn() const { return extraEnabledColumn_; }
  void SetExtraEnabledColumn(std::int32_t column) { extraEnabledColumn_ = column; }

  // Set before opening by the lists that have the toggle button.
  void SetWithEditState(bool on) { withEditState_ = on; }
  // Calls OnEditStateChanged(state) and moves the edit state to 2 (state
  // set) or 1; nothing without an edit state.
  void ApplyEditState(std::int32_t state);
  // What the toggle button does; toggle may be null.
  void ToggleEditState(win::HWND toggle);
  // The state of the toggle, from opening to closing; null otherwise.
  EditCommandState* EditState() const { return editState_.get(); }

 private:
  std::int32_t RowCount() const;
  std::int32_t ListRecordCount() const;
  // Sets the top row, clamped to the list; true when it changed.
  bool SetTopRow(std::int32_t top);
  // Draws the highlight of the current row's mark cell when it is visible.
  void DrawMark();

  std::int32_t selectedRecord_ = 0;
  std::int32_t currentRow_ = -1;
  std::int32_t listNumber_;
  bool openingList_ = false;
  std::int32_t detailKind_;
  std::int32_t openerKind_ = -1;
  std::int32_t focusColumn_ = 0;
  std::int32_t extraEnabledColumn_ = -1;
  std::int32_t filterShown_ = 0;
  bool withEditState_ = false;
  std::unique_ptr<EditCommandState> editState_;
};

// Text in a list cell: inset 4 points (and the indent), centred
// vertically; bold is the text drawn again one pixel over.
void DrawCellText(gdi::HDC dc, const win::RECT& cell, const char* text, std::int32_t indent, std::uint32_t align,
                  bool bold);
// The zoom arrow of a row or field, which opens the record it names: a small
// filled triangle pointing right, its left edge at left, centred on midY.
void DrawZoomArrow(gdi::HDC dc, std::int32_t left, std::int32_t midY);
// The zoom arrow of a row's transaction: black, or grey for one that may no
// longer be changed.
void DrawTransactionZoomArrow(gdi::HDC dc, std::int32_t left, std::int32_t midY, bool changeable);
