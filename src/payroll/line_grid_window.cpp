// The line grid of the W-2 windows; see line_grid_window.h.
#include "payroll/line_grid_window.h"

#include "core/field_text.h"
#include "core/port_text_style.h"
#include "win/painting.h"
#include "windows/field_editing.h"
#include "windows/field_state.h"
#include "windows/grid_cells.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

constexpr std::int32_t kGrid = 9;

}  // namespace

LineGridWindow::LineGridWindow(std::int32_t kind, std::int32_t firstFieldId, std::int16_t listNumber,
                               std::int32_t columns)
    : WindowController(kind, firstFieldId, 4999), listNumber_(listNumber), columns_(columns) {}

std::int32_t LineGridWindow::LineOfCell(std::int32_t cellId) const {
  return cellId > kListCellIdBase ? ListRowOfCell(kGrid, columns_, cellId) : -1;
}

std::int32_t LineGridWindow::ColumnOfCell(std::int32_t cellId) const {
  return cellId > kListCellIdBase ? (cellId - kListCellIdBase - 1) % columns_ : -1;
}

void LineGridWindow::RefreshLines() {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return;
  AttachRecordListToControl(kGrid, listNumber_);
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    const std::int32_t id = slot->fields[i].id;
    if (id <= kListCellIdBase) continue;
    const std::int32_t line = LineOfCell(id);
    SetFieldState(i, IsLineFilled(line) ? line + 1 : 0, IsCellEnabled(line, ColumnOfCell(id)) ? 1 : 0, 0,
                  CurrentWindow);
  }
  if (editLine_ >= 0 && slot->editFieldId > kListCellIdBase) {
    const std::int32_t cell = ListCellOfRow(kGrid, columns_, editLine_, editColumn_);
    if (cell != 0 && cell != slot->editFieldId) {
      slot->editFieldId = cell;
      MoveFieldEditor(cell, 1);
    }
  }
  win::InvalidateRect(slot->contentHwnd, nullptr, 1);
}

bool LineGridWindow::EditCell(std::int32_t line, std::int32_t column) {
  if (!IsCellEditable(line, column)) return false;
  if (ScrollListToRow(kGrid, line)) RefreshLines();
  const std::int32_t cell = ListCellOfRow(kGrid, columns_, line, column);
  if (cell == 0) return false;
  editLine_ = line;
  editColumn_ = column;
  return BeginEditField(cell) != 0;
}

bool LineGridWindow::TakeCellEdit(std::int32_t cellId) {
  editLine_ = LineOfCell(cellId);
  editColumn_ = ColumnOfCell(cellId);
  return IsCellEditable(editLine_, editColumn_);
}

void LineGridWindow::ForgetEdit() {
  editLine_ = -1;
  editColumn_ = -1;
}

std::int32_t LineGridWindow::OnFieldHit(std::int32_t fieldIndex) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || fieldIndex < 0 || fieldIndex >= slot->fieldCount) return 0;
  const std::int32_t id = slot->fields[fieldIndex].id;
  if (id <= kListCellIdBase) return WindowController::OnFieldHit(fieldIndex);
  const std::int32_t line = LineOfCell(id);
  const std::int32_t column = ColumnOfCell(id);
  if (IsCellEditable(line, column) && CommitCurrentField(1) != 0) EditCell(line, column);
  return 1;
}

std::int32_t LineGridWindow::OnFocusOutOfView() {
  if (editLine_ >= 0 && ScrollListToRow(kGrid, editLine_)) RefreshLines();
  return 1;
}

std::int32_t LineGridWindow::LoadList(std::int32_t) {
  RefreshLines();
  return 1;
}

void LineGridWindow::PaintCells() {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return;
  SetTextStyle(DataFont.fontNumber, 0, DataFont.pointSize);
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    const FieldEntry& field = slot->fields[i];
    if (field.id <= kListCellIdBase || (field.flags & kFieldHidden) != 0 || field.id == slot->editFieldId) continue;
    gdi::RECT rect = field.rect;
    rect.left += 3;
    rect.right -= 3;
    const std::int32_t column = ColumnOfCell(field.id);
    DrawTextJustified(CellText(LineOfCell(field.id), column).c_str(), CellJustification(column), &rect);
  }
}
