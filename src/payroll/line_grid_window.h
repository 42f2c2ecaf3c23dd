// The base of the W-2 form and W-3 totals windows: their lines in list
// control 9, one list row a line, `columns` cells a row from field 4001.
// A line's cells take the line's place (from 1) as their value while it is
// filled, and are enabled where they take clicks; the cell being
// edited moves with its line when the list scrolls.
#pragma once

#include <cstdint>

#include "gfx/gdi.h"
#include "windows/window_controller.h"

class LineGridWindow : public WindowController {
 public:
  LineGridWindow(std::int32_t kind, std::int32_t firstFieldId, std::int16_t listNumber, std::int32_t columns);
  std::int32_t OnFieldHit(std::int32_t fieldIndex) override;
  std::int32_t OnFocusOutOfView() override;
  std::int32_t LoadList(std::int32_t rows) override;

  // Begins the edit of a line's cell, scrolling the line into view; false
  // for a cell that is not typed into.
  bool EditCell(std::int32_t line, std::int32_t column);
  virtual bool IsCellEditable(std::int32_t line, std::int32_t column) const = 0;
  // Whether a cell takes clicks: by default the cells typed into.
  virtual bool IsCellEnabled(std::int32_t line, std::int32_t column) const { return IsCellEditable(line, column); }
  virtual sys::CString CellText(std::int32_t line, std::int32_t column) const = 0;

 protected:
  virtual bool IsLineFilled(std::int32_t line) const = 0;
  // 0 left, 1 centred, 2 right.
  virtual std::int32_t CellJustification(std::int32_t column) const = 0;
  // The line and column of a cell field, -1 for a field that is no cell.
  std::int32_t LineOfCell(std::int32_t cellId) const;
  std::int32_t ColumnOfCell(std::int32_t cellId) const;
  void RefreshLines();
  // Draws the cells not being edited in the data font.
  void PaintCells();
  void ForgetEdit();
  std::int32_t EditLine() const { return editLine_; }
  std::int32_t EditColumn() const { return editColumn_; }
  // Takes the line and column of the cell whose edit begins; false for a
  // cell that is not typed into.
  bool TakeCellEdit(std::int32_t cellId);

 private:
  std::int16_t listNumber_;
  std::int32_t columns_;
  std::int32_t editLine_ = -1;
  std::int32_t editColumn_ = -1;
};
