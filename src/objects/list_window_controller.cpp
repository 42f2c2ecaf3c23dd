// Rows, selection, the row mark, clicks, keys and scrolling of the record
// list windows (list_window_controller.h).
#include "objects/list_window_controller.h"

#include "core/drawing_port.h"
#include "core/drawing_primitives.h"
#include "core/failure.h"
#include "core/port_text_style.h"
#include "gfx/gdi.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "win/controls.h"
#include "win/painting.h"
#include "windows/event_queues.h"
#include "windows/field_state.h"
#include "windows/focus_navigation.h"
#include "windows/grid_cells.h"
#include "windows/posted_commands.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

constexpr gdi::COLORREF kGridLineColour = 0xC8C8C8;
constexpr std::int32_t kPolygonButtonType = 6;
constexpr std::int32_t kOutOfViewFocusField = 198;

ControlEntry* ListControl() {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return nullptr;
  const std::int32_t index = FindControlIndex(kListControl, CurrentWindow);
  return index < 0 ? nullptr : &slot->controls[index];
}

void MakeListCurrent() {
  const std::int32_t index = FindControlIndex(kListControl, CurrentWindow);
  if (index >= 0) CurrentListControl = index;
}

bool IsCell(std::int32_t fieldId) { return fieldId > kListCellIdBase; }

// A list whose rows were never laid out to the window has no cells-per-row
// count yet: its layout holds the cells of all its visible rows.
void CountCellsPerRow() {
  const AppWindowSlot* slot = CurrentSlot();
  ControlEntry* control = ListControl();
  if (slot == nullptr || control == nullptr || control->cellsPerRow != 0 || control->rows <= 0) return;
  std::int32_t cells = 0;
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    if (IsCell(slot->fields[i].id) && slot->fields[i].containerId == kListControl) ++cells;
  }
  control->cellsPerRow = static_cast<std::int16_t>(cells / control->rows);
}

std::int32_t CellIndex(std::int32_t cellId) { return FindFieldIndexById(cellId, CurrentWindow); }

// Invalidates a cell of the current window; a row beyond the window's cells
// has none.
void InvalidateCell(std::int32_t cellId) {
  const std::int32_t index = CellIndex(cellId);
  if (index >= 0) InvalidateField(index, 0, CurrentWindow);
}

}  // namespace

ListWindowController::ListWindowController(std::int32_t kind, std::int32_t listNumber, std::int32_t detailKind,
                                           std::int32_t firstFieldId, std::int32_t lastFieldId,
                                           std::int16_t recordType)
    : WindowController(kind, firstFieldId, lastFieldId, recordType), listNumber_(listNumber), detailKind_(detailKind) {}

// --- Rows and the list control -------------------------------------------------------

std::int32_t ListWindowController::TopRow() const {
  const ControlEntry* control = ListControl();
  return control == nullptr ? 0 : control->firstRow;
}

std::int32_t ListWindowController::RowCount() const {
  const ControlEntry* control = ListControl();
  return control == nullptr ? 0 : control->rowCount;
}

std::int32_t ListWindowController::VisibleRows() const {
  const ControlEntry* control = ListControl();
  return control == nullptr ? 0 : control->rows;
}

std::int32_t ListWindowController::ListRecordCount() const {
  return RecordListCount(static_cast<std::int16_t>(listNumber_));
}

std::int32_t ListWindowController::MaxTopRow() const {
  const std::int32_t most = RowCount() - VisibleRows();
  return most > 0 ? most : 0;
}

bool ListWindowController::SetTopRow(std::int32_t top) {
  ControlEntry* control = ListControl();
  if (control == nullptr) return false;
  if (top > MaxTopRow()) top = MaxTopRow();
  if (top < 0) top = 0;
  if (top == control->firstRow) return false;
  control->firstRow = top;
  RefreshListScrollBars();
  return true;
}

std::int32_t ListWindowController::RecordIdAtVisibleRow(std::int32_t visibleRow) const {
  const std::int32_t row = TopRow() + visibleRow;
  if (row < 0 || row >= ListRecordCount()) return 0;
  return RecordListBlock(static_cast<std::int16_t>(listNumber_))[row];
}

std::int32_t ListWindowController::CurrentVisibleRow() const {
  return currentRow_ == -1 ? -1 : currentRow_ - TopRow();
}

std::int32_t ListWindowController::VisibleRowOfCell(std::int32_t cellId) const {
  const std::int32_t columns = GridColumnCount(CurrentWindow);
  if (!IsCell(cellId) || columns <= 0) return -1;
  return (cellId - kGridFirstCellId) / columns;
}

std::int32_t ListWindowController::CurrentRecordId() {
  if (currentRow_ < 0 || currentRow_ >= ListRecordCount()) return 0;
  return RecordListBlock(static_cast<std::int16_t>(listNumber_))[currentRow_];
}

std::int32_t ListWindowController::FindRowOfRecord(std::int32_t id) const {
  return FindFirstInRecordList(id, static_cast<std::int16_t>(listNumber_));
}

bool ListWindowController::IsListRowVisible(std::int32_t row) const {
  return row >= TopRow() && row < TopRow() + VisibleRows();
}

std::int32_t ListWindowController::LastColumn() { return GridColumnCount(CurrentWindow) - 1; }

std::int32_t ListWindowController::MarkCellOfRow(std::int32_t visibleRow) {
  return GridRowFirstCellId(visibleRow, CurrentWindow) + MarkColumn();
}

std::int32_t ListWindowController::FocusCellOfRow(std::int32_t visibleRow) {
  if (focusColumn_ == -1) return MarkCellOfRow(visibleRow);
  return GridRowFirstCellId(visibleRow, CurrentWindow) + focusColumn_;
}

// --- Opening and closing -------------------------------------------------------------

std::int32_t ListWindowController::OpenList(std::int32_t listNumber) {
  if (const AppWindowSlot* slot = CurrentSlot()) openerKind_ = slot->kind;
  if (listNumber == -1) {
    WindowController::OnOpen();
  } else {
    listNumber_ = listNumber;
    WindowController::OnOpenWithRecord(listNumber, 1);
  }
  if (CanCommitFields()) {
    if (withEditState_) editState_ = std::make_unique<EditCommandState>(kEditToggleButtonId, 1);
    CountCellsPerRow();
    const auto n = static_cast<std::int16_t>(listNumber_);
    if (!IsRecordListBuilt(n)) BuildRecordList(n);
    Reload(0);
    const std::int32_t button = selectedRecord_ != 0 ? kOpenButtonId : kRecordButtonId;
    if (win::HWND child = FindChildWindowById(button, CurrentWindow)) FocusChildWindow(child, 1, CurrentWindow);
  }
  return ProgramFailureFlag == 0 ? 1 : 0;
}

std::int32_t ListWindowController::OnClose() {
  const std::int32_t closing = WindowController::OnClose();
  if (closing != 0) editState_.reset();
  return closing;
}

// The toggle button, or the Edit menu's item 15 that names its next step:
// ticks every row from state 1, clears them from state 2.
void ListWindowController::ToggleEditState(win::HWND toggle) {
  if (!editState_) return;
  const std::int32_t state = editState_->IsState1() ? 1 : 0;
  if (toggle != nullptr) {
    SetControlDisplayValue(toggle, state);
    // A plain check box shows the state by its own mark.
    win::SendMessage(toggle, win::BM_SETCHECK, static_cast<win::WPARAM>(state), 0);
    win::InvalidateRect(toggle, nullptr, 1);
  }
  ApplyEditState(state);
}

std::int32_t ListWindowController::OnSelectAll(std::int32_t flag) {
  if (!editState_) return 0;
  if (flag != 0) {
    editState_->Refresh();
  } else {
    ToggleEditState(FindChildWindowById(kEditToggleButtonId, CurrentWindow));
  }
  return 1;
}

void ListWindowController::ApplyEditState(std::int32_t state) {
  if (!editState_) return;
  OnEditStateChanged(state);
  editState_->Set(state != 0 ? 2 : 1);
}

std::int32_t ListWindowController::Revert() {
  if (AppWindowSlot* slot = CurrentSlot()) slot->windowFlags &= ~kWindowContentsChanged;
  CommitCurrentField(0);
  return 1;
}

std::int32_t ListWindowController::LoadFieldText(std::int32_t fieldIndex, const sys::CString& text) {
  if (IsCell(GetFieldIdAt(fieldIndex, CurrentWindow))) return 0;
  WindowController::LoadFieldText(fieldIndex, text);
  return 1;
}

std::int32_t ListWindowController::LoadList(std::int32_t rows) {
  const std::int32_t visible = VisibleRows();
  const std::int32_t first = rows >= 0 ? 0 : visible + rows;
  const std::int32_t last = rows >= 0 ? rows - 1 : visible - 1;
  DrawRows(first, last);
  return 1;
}

// --- Refreshing, selecting and marking -----------------------------------------------

std::int32_t ListWindowController::RefreshListKeepingEdit(std::int32_t flag) {
  const AppWindowSlot* slot = CurrentSlot();
  const std::int32_t editing = slot != nullptr && slot->editFieldId < kGridFirstCellId ? slot->editFieldId : 0;
  const std::int32_t result = ListWindowController::RefreshList(flag);
  slot = CurrentSlot();
  if (editing != 0 && slot != nullptr && slot->editFieldId != editing) BeginEditField(editing);
  if (ControllerWindowIndex() >= 0) InvalidateWindowClient(ControllerWindowIndex());
  return result;
}

std::int32_t ListWindowController::RefreshList(std::int32_t flag) {
  ControlEntry* control = ListControl();
  if (control == nullptr) return 1;
  MakeListCurrent();
  const std::int32_t oldCount = control->rowCount;
  const std::int32_t count = ListRecordCount();
  if (oldCount != count) SetControlData(kControlIdBase + kListControl, count);
  control->rowCount = count;
  SetTopRow(control->firstRow);
  const std::int32_t columns = GridColumnCount(CurrentWindow);
  for (std::int32_t r = 0; r < VisibleRows(); ++r) {
    const std::int32_t id = RecordIdAtVisibleRow(r);
    const std::int32_t firstCell = GridRowFirstCellId(r, CurrentWindow);
    for (std::int32_t k = 0; k < columns; ++k) {
      const std::int32_t index = CellIndex(firstCell + k);
      if (index < 0 || UpdateFieldEnable(index, flag, id) == 0) break;
    }
  }
  if (!IsInRecordList(recordId_, static_cast<std::int16_t>(listNumber_))) {
    SelectRecord(CurrentRecordId());
  } else if (CurrentRecordId() != selectedRecord_) {
    SelectRow(FindRowOfRecord(selectedRecord_), true);
  }
  if (!IsInRecordList(CurrentRecordId(), static_cast<std::int16_t>(listNumber_))) {
    SelectVisibleRow(0);
    InvalidateCell(MarkCellOfRow(0));
  }
  if (oldCount == 0 || count == 0) {
    if (win::HWND open = FindChildWindowById(kOpenButtonId, CurrentWindow)) UpdateControlState(open, flag);
  }
  AppWindowSlot* slot = CurrentSlot();
  if (slot != nullptr && slot->focusKind == kFocusKindListCell) {
    if (currentRow_ == -1) {
      if (slot->defaultButton != nullptr) SetCurrentField(CurrentWindow, kFocusKindControl, slot->defaultButton, -1, 1);
      SelectRow(TopRow(), false);
    } else if (HasChildWindowWithId(kCellControlId, CurrentWindow)) {
      const std::int32_t cell = IsListRowVisible(currentRow_) ? FocusCellOfRow(CurrentVisibleRow()) : kOutOfViewFocusField;
      SetFocusToFieldId(CurrentWindow, kFocusKindListCell, kCellControlId, cell, 1);
    }
  }
  return 1;
}

std::int32_t ListWindowController::SelectRow(std::int32_t row, bool scroll) {
  const std::int32_t previous = currentRow_;
  bool acceptable = row >= 0 && row < ListRecordCount();
  if (acceptable && IsListRowVisible(row)) {
    const std::int32_t mark = CellIndex(MarkCellOfRow(row - TopRow()));
    const std::int32_t value =
        mark >= 0 ? GetWindowFieldValue(mark, CurrentWindow) : RecordIdAtVisibleRow(row - TopRow());
    acceptable = value != 0;
  }
  if (acceptable) {
    currentRow_ = row;
    if (scroll && IsListRowVisible(row)) {
      if (previous >= 0 && IsListRowVisible(previous)) UnmarkCell(MarkCellOfRow(previous - TopRow()));
      MarkCell(MarkCellOfRow(row - TopRow()));
    } else if (scroll) {
      const std::int32_t top = TopRow();
      const std::int32_t visible = VisibleRows();
      std::int32_t newTop = row;
      if (row == top - 1) {
        newTop = top - 1;
      } else if (row == top + visible) {
        newTop = top + 1;
      } else if (previous >= 0 && (row - previous == visible || previous - row == visible)) {
        newTop = top + (row - previous);
      }
      if (SetTopRow(newTop)) RefreshList(CanCommitFields() ? 0 : 1);
      InvalidateControl(kControlIdBase + kListControl);
    }
  } else if (currentRow_ >= ListRecordCount()) {
    currentRow_ = -1;
  }
  if (currentRow_ != previous) SelectRecord(CurrentRecordId());
  return 1;
}

std::int32_t ListWindowController::SelectVisibleRow(std::int32_t visibleRow) {
  return SelectRow(TopRow() + visibleRow, false);
}

bool ListWindowController::SelectRecord(std::int32_t id) {
  if (listNumber_ == -1) return id == selectedRecord_;
  const std::int32_t row = FindRowOfRecord(id);
  if ((row == -1 || row == currentRow_ || SelectRow(row, false) != 0) && id != selectedRecord_) {
    selectedRecord_ = id;
    Reload(1);
  }
  // The Edit menu's erase item follows the selection in windows that name it.
  sys::CString eraseText;
  SetEraseItemText(eraseText);
  return id == selectedRecord_;
}

void ListWindowController::InvalidateBand(std::int32_t markCellId) {
  const ColumnRange band = SelectionBand();
  const std::int32_t rowFirstCell = markCellId - MarkColumn();
  for (std::int32_t k = band.first; k <= band.last; ++k) InvalidateCell(rowFirstCell + k);
}

void ListWindowController::MarkCell(std::int32_t cellId) {
  // The highlight itself is drawn with the rows (DrawMark), so that a
  // repaint never inverts it twice.
  InvalidateBand(cellId);
  if (win::HWND cells = FindChildWindowById(kCellControlId, CurrentWindow)) {
    win::SendMessage(cells, win::BM_SETCHECK, 1, 0);
  }
}

void ListWindowController::UnmarkCell(std::int32_t cellId) {
  InvalidateBand(cellId);
  if (win::HWND cells = FindChildWindowById(kCellControlId, CurrentWindow)) {
    win::SendMessage(cells, win::BM_SETCHECK, 0, 0);
  }
}

std::int32_t ListWindowController::OnFocusMoved(std::int32_t fieldId) {
  return IsCell(fieldId) ? ClickRow(fieldId, 0) : 0;
}

std::int32_t ListWindowController::ClickRow(std::int32_t cellId, std::int32_t extend) {
  const std::int32_t v = VisibleRowOfCell(cellId);
  const std::int32_t current = CurrentVisibleRow();
  const std::int32_t mark = MarkCellOfRow(v);
  if (v != current) {
    if (extend == 0 && current != -1) UnmarkCell(MarkCellOfRow(current));
    MarkCell(mark);
  } else if (TogglesMark() != 0) {
    UnmarkCell(mark);
  }
  const AppWindowSlot* slot = CurrentSlot();
  const std::int32_t focus = FocusCellOfRow(v);
  if (slot != nullptr && focus != slot->focusFieldId && HasChildWindowWithId(kCellControlId, CurrentWindow)) {
    SetFocusToFieldId(CurrentWindow, kFocusKindListCell, kCellControlId, focus, 1);
  }
  SelectVisibleRow(v);
  return 1;
}

void ListWindowController::ScrollRowIntoView(std::int32_t row) {
  if (IsListRowVisible(row)) return;
  if (SetTopRow(row)) RefreshList(CanCommitFields() ? 0 : 1);
}

std::int32_t ListWindowController::OnFocusOutOfView() {
  if (currentRow_ >= 0 && !IsListRowVisible(currentRow_)) ScrollRowIntoView(currentRow_);
  return 1;
}

// --- Cells ------------------------------------------------------------------------------

std::int32_t ListWindowController::UpdateFieldEnable(std::int32_t fieldIndex, std::int32_t force,
                                                     std::int32_t recordId) {
  if (fieldIndex == -1) return 0;
  const std::int32_t id = GetFieldIdAt(fieldIndex, CurrentWindow);
  if (!IsCell(id)) return WindowController::UpdateFieldEnable(fieldIndex, force, recordId);
  if (recordId == -1) recordId = RecordIdAtVisibleRow(VisibleRowOfCell(id));
  SetCellState(fieldIndex, recordId != 0 ? 1 : 0, force, recordId);
  return 1;
}

void ListWindowController::SetCellState(std::int32_t fieldIndex, std::int32_t enable, std::int32_t force,
                                        std::int32_t recordId) {
  const std::int32_t id = GetFieldIdAt(fieldIndex, CurrentWindow);
  if (enable != 0 && IsCell(id)) enable = IsColumnEnabled(GridCellColumn(id, CurrentWindow));
  SetFieldState(fieldIndex, recordId, enable, force, CurrentWindow);
}

std::int32_t ListWindowController::IsColumnEnabled(std::int32_t column) {
  if (column == -1) return 0;
  return column == focusColumn_ || column == MarkColumn() || column == extraEnabledColumn_ ||
                 IsCheckColumn(column) != 0
             ? 1
             : 0;
}

std::int32_t ListWindowController::UpdateControlState(win::HWND control, std::int32_t /*flag*/) {
  if (control == nullptr) return 1;
  // Visibility stays as it is; only the Open button's enabled state follows
  // the current row.
  const bool enabled = GetControlId(control) == kOpenButtonId ? CurrentVisibleRow() != -1
                                                               : win::IsWindowEnabled(control) != 0;
  SetChildShownAndEnabled(control, win::IsWindowVisible(control) != 0, enabled, false);
  return 1;
}

// --- Clicks ----------------------------------------------------------------------------

std::int32_t ListWindowController::OnFieldHit(std::int32_t fieldIndex) {
  MakeListCurrent();
  const std::int32_t r = WindowController::OnFieldHit(fieldIndex);
  const std::int32_t id = GetFieldIdAt(fieldIndex, CurrentWindow);
  if (!IsCell(id)) return r;
  if (r == 0) {
    const std::int32_t column = GridCellColumn(id, CurrentWindow);
    if (IgnoresDoubleClick(column) == 0 && IsSecondClickOnField(id) != 0) return OnButtonHit(id);
    if (IsCheckColumn(column) != 0) {
      TrackCheckColumn(id);
      return 1;
    }
    ClickRow(id, TogglesMark());
    // A row's zoom arrow opens what the row shows.
    if (column == ZoomColumn() && RecordIdAtVisibleRow(VisibleRowOfCell(id)) != 0) return OpenSelected();
    return r;
  }
  if (GetFieldType(fieldIndex, CurrentWindow) == kPolygonButtonType) ClickRow(id, TogglesMark());
  return r;
}

std::int32_t ListWindowController::OnPolygonButtonHit(std::int32_t fieldIndex) {
  const std::int32_t id = GetFieldIdAt(fieldIndex, CurrentWindow);
  if (!IsCell(id)) return WindowController::OnPolygonButtonHit(fieldIndex);
  const std::int32_t v = VisibleRowOfCell(id);
  ClickRow(MarkCellOfRow(v), 0);
  const std::int32_t focusIndex = CellIndex(FocusCellOfRow(v));
  return WindowController::OnPolygonButtonHit(focusIndex >= 0 ? focusIndex : fieldIndex);
}

std::int32_t ListWindowController::OnButtonHit(std::int32_t id) {
  if (id == kCellControlId) {
    const AppWindowSlot* slot = CurrentSlot();
    id = slot != nullptr ? slot->focusFieldId : 0;
  }
  return ClickRow(id, 0) != 0 ? OpenSelected() : 0;
}

std::int32_t ListWindowController::OnItemHit(win::HWND control) {
  switch (GetControlId(control)) {
    case kNewButtonId: PostRegistryCommand(detailKind_, 0); return 1;
    case kOpenButtonId: OpenSelected(); return 1;
    case kUseButtonId:
      if (HandSelectedToOpener()) PostClose();
      return 1;
    case kEditToggleButtonId: ToggleEditState(control); return 1;
    default: return WindowController::OnItemHit(control);
  }
}

// Ticks (or clears) the cells of a check column from the pressed cell down
// or up while the mouse button stays down.
void ListWindowController::TrackCheckColumn(std::int32_t cellId) {
  OnFocusMoved(cellId);
  const std::int32_t state = IsCellChecked(selectedRecord_, cellId) == 0 ? 1 : 0;
  DrawCellCheck(cellId, SetCellChecked(selectedRecord_, cellId, state));
  RedrawNow();
  const std::int32_t columns = GridColumnCount(CurrentWindow);
  const ControlEntry* control = ListControl();
  while (control != nullptr && StillDown()) {
    const gdi::POINT mouse = MouseInWindow(CurrentWindow);
    const win::RECT cell = GetFieldRectById(cellId, CurrentWindow);
    std::int32_t next = cellId;
    if (mouse.y >= cell.bottom && mouse.y < control->rect.bottom) next = cellId + columns;
    if (mouse.y < cell.top && mouse.y >= control->rect.top) next = cellId - columns;
    const std::int32_t nextIndex = CellIndex(next);
    if (next == cellId || nextIndex < 0 || !IsFieldUsable(nextIndex, CurrentWindow)) continue;
    cellId = next;
    OnFocusMoved(cellId);
    DrawCellCheck(cellId, SetCellChecked(selectedRecord_, cellId, state));
    RedrawNow();
  }
}

void ListWindowController::DrawCellCheck(std::int32_t cellId, std::int32_t checked) {
  DrawCheck(GetFieldRectById(cellId, CurrentWindow), checked, 6, 1);
}

// --- Keys ------------------------------------------------------------------------------

std::int32_t ListWindowController::OnKey(std::int32_t code) {
  std::int32_t top = TopRow();
  switch (code) {
    case kKeyPageUp: top -= VisibleRows(); break;
    case kKeyPageDown: top += VisibleRows(); break;
    case kKeyEnd: top = RowCount(); break;
    case kKeyHome: top = 0; break;
    case kKeyUp: return SelectRow(currentRow_ - 1, true);
    case kKeyDown: return SelectRow(currentRow_ + 1, true);
    default: return 0;
  }
  // The top row stays within the list, so a short list never scrolls past
  // its last row.
  if (SetTopRow(top)) {
    RefreshList(1);
    InvalidateControl(kControlIdBase + kListControl);
  }
  return 1;
}

// --- Drawing ---------------------------------------------------------------------------

void ListWindowController::DrawRows(std::int32_t /*first*/, std::int32_t /*last*/) {
  DrawColumnLines();
  RedrawFocusColumn();
  if (CurrentVisibleRow() != -1) DrawMark();
}

void ListWindowController::PaintRows(std::int32_t first, std::int32_t last,
                                     const std::function<void(const RowPaint&)>& paintRow) {
  bool release = false;
  gdi::HDC dc = GetPortDC(&release);
  if (dc != nullptr) {
    gdi::HFONT plain = DataFont.font;
    gdi::HGDIOBJ old = gdi::SelectObject(dc, plain != nullptr ? static_cast<gdi::HGDIOBJ>(plain)
                                                              : gdi::GetStockObject(gdi::SYSTEM_FONT));
    gdi::HBRUSH white = gdi::CreateSolidBrush(0xFFFFFF);
    gdi::SetBkMode(dc, gdi::TRANSPARENT);
    for (std::int32_t v = first < 0 ? 0 : first; v <= last && v < VisibleRows(); ++v) {
      paintRow(RowPaint{dc, white, RecordIdAtVisibleRow(v), GridRowFirstCellId(v, CurrentWindow)});
    }
    gdi::DeleteObject(white);
    gdi::SelectObject(dc, old);
    if (release) ReleasePortDC(dc);
  }
  ListWindowController::DrawRows(first, last);
}

void DrawZoomArrow(gdi::HDC dc, std::int32_t left, std::int32_t midY) {
  if (dc == nullptr) return;
  for (std::int32_t i = 0; i < 5; ++i) {
    gdi::MoveToEx(dc, left + i, midY - 4 + i, nullptr);
    gdi::LineTo(dc, left + i, midY + 5 - i);
  }
}

void DrawTransactionZoomArrow(gdi::HDC dc, std::int32_t left, std::int32_t midY, bool changeable) {
  if (dc == nullptr) return;
  gdi::HPEN pen = gdi::CreatePen(gdi::PS_SOLID, 1, changeable ? win::RGB(0, 0, 0) : win::RGB(128, 128, 128));
  gdi::HGDIOBJ old = gdi::SelectObject(dc, pen);
  DrawZoomArrow(dc, left, midY);
  gdi::SelectObject(dc, old);
  gdi::DeleteObject(pen);
}

void DrawCellText(gdi::HDC dc, const win::RECT& cell, const char* text, std::int32_t indent, std::uint32_t align,
                  bool bold) {
  win::RECT box{cell.left + 4 + indent, cell.top, cell.right - 4, cell.bottom};
  gdi::DrawText(dc, text, -1, &box, gdi::DT_SINGLELINE | gdi::DT_VCENTER | gdi::DT_NOPREFIX | align);
  if (!bold) return;
  win::RECT over{box.left + 1, box.top, box.right + 1, box.bottom};
  gdi::DrawText(dc, text, -1, &over, gdi::DT_SINGLELINE | gdi::DT_VCENTER | gdi::DT_NOPREFIX | align);
}

void ListWindowController::RedrawFocusColumn() {
  if (focusColumn_ < 0) return;
  for (std::int32_t r = 0; r < VisibleRows(); ++r) {
    const std::int32_t cell = FocusCellOfRow(r);
    const std::int32_t record = GetWindowFieldValueById(cell, CurrentWindow);
    if (record != 0) DrawFieldHighlight(FindFieldIndexById(cell, CurrentWindow), IsButtonOn(record) != 0);
  }
}

void ListWindowController::DrawColumnLines() {
  const ControlEntry* control = ListControl();
  if (control == nullptr) return;
  bool release = false;
  gdi::HDC dc = GetPortDC(&release);
  if (dc == nullptr) return;
  gdi::HPEN pen = gdi::CreatePen(gdi::PS_SOLID, 1, kGridLineColour);
  gdi::HGDIOBJ old = gdi::SelectObject(dc, pen);
  const std::int32_t first = GridRowFirstCellId(0, CurrentWindow);
  for (std::int32_t k = 0; k < GridColumnCount(CurrentWindow); ++k) {
    const win::RECT cell = GetFieldRectById(first + k, CurrentWindow);
    if (cell.left < control->rect.left || cell.right > control->rect.right) continue;
    gdi::MoveToEx(dc, cell.right, control->rect.top, nullptr);
    gdi::LineTo(dc, cell.right, control->rect.bottom);
  }
  gdi::SelectObject(dc, old);
  gdi::DeleteObject(pen);
  if (release) ReleasePortDC(dc);
}

void ListWindowController::DrawMark() {
  if (!ShowsMark() || !IsListRowVisible(currentRow_)) return;
  bool release = false;
  gdi::HDC dc = GetPortDC(&release);
  if (dc == nullptr) return;
  const ColumnRange band = SelectionBand();
  const std::int32_t rowFirstCell = GridRowFirstCellId(CurrentVisibleRow(), CurrentWindow);
  win::RECT cell = GetFieldRectById(rowFirstCell + band.first, CurrentWindow);
  cell.right = GetFieldRectById(rowFirstCell + band.last, CurrentWindow).right;
  gdi::InvertRect(dc, &cell);
  if (release) ReleasePortDC(dc);
}

// --- Opening records -----------------------------------------------------------------

std::int32_t ListWindowController::OpenSelected() {
  if (detailKind_ == -1 || selectedRecord_ == 0) return 0;
  PostRegistryCommand(detailKind_, selectedRecord_);
  return 1;
}

bool ListWindowController::HandSelectedToOpener() {
  if (detailKind_ == -1 || selectedRecord_ == 0) return false;
  PostRecordToKind(openerKind_, selectedRecord_);
  return true;
}

std::int32_t ListWindowController::OpenBuiltList() {
  if (openingList_) return WindowController::OnOpen();
  BuildRecordList(static_cast<std::int16_t>(listNumber_));
  openingList_ = true;
  const std::int32_t opened = OpenList(listNumber_);
  openingList_ = false;
  return opened;
}

void ListWindowController::RebuildShownList(bool reset) {
  if (ControllerWindowIndex() < 0) return;
  const std::int32_t saved = CurrentWindow;
  CurrentWindow = ControllerWindowIndex();
  if (reset) ResetRecordList(static_cast<std::int16_t>(listNumber_));
  BuildRecordList(static_cast<std::int16_t>(listNumber_));
  RefreshList(1);
  InvalidateControl(kControlIdBase + kListControl);
  CurrentWindow = saved;
}
