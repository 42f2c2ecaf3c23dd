// A list of a window laid out by its resources whose rows are positions
// (from 1) in a list the window keeps itself, drawn by the view: the users
// and their bars of the users window, the marked rows of the purge windows
// and the new-year assistant.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "core/drawing_port.h"
#include "core/port_text_style.h"
#include "gfx/gdi.h"
#include "objects/list_view.h"
#include "setup/selection_list.h"
#include "windows/window_accessors.h"

// Record list n holds the positions 1 to count.
void FillPositions(std::int16_t n, std::size_t count);

// Its cells are never edited.
class PositionsView : public ListView {
 public:
  PositionsView(std::int32_t controlId, std::int32_t firstCell, std::int16_t list)
      : ListView(controlId, firstCell, 0, 0, list) {}
  std::int32_t CellId(std::int32_t /*row*/, std::int32_t /*column*/) override { return -1; }
  std::int32_t ColumnOffset(std::int32_t /*value*/) override { return -1; }
  std::int32_t ShowsColumnLine(std::int32_t /*column*/) override { return 0; }

 protected:
  // Clears each visible row's cells and draws the rows that hold a
  // position (from 0), in the data font.
  template <typename DrawRow>
  void Paint(DrawRow drawRow) {
    bool release = false;
    gdi::HDC dc = GetPortDC(&release);
    if (dc == nullptr) return;
    gdi::HGDIOBJ old = gdi::SelectObject(dc, DataFont.font != nullptr ? static_cast<gdi::HGDIOBJ>(DataFont.font)
                                                                      : gdi::GetStockObject(gdi::SYSTEM_FONT));
    gdi::HBRUSH white = gdi::CreateSolidBrush(0xFFFFFF);
    gdi::SetBkMode(dc, gdi::TRANSPARENT);
    for (std::int32_t v = 0; v < VisibleRows(); ++v) {
      for (std::int32_t k = 0; k < Columns(); ++k) {
        const win::RECT cell = GetFieldRectById(CellOf(v, k), CurrentWindow);
        gdi::FillRect(dc, &cell, white);
      }
      const std::int32_t position = RecordIdAtVisibleRow(v);
      if (position != 0) drawRow(dc, v, static_cast<std::size_t>(position) - 1);
    }
    gdi::DeleteObject(white);
    gdi::SelectObject(dc, old);
    if (release) ReleasePortDC(dc);
  }
};

// Rows whose first column is a zoom arrow: a press on it selects the row
// and opens its record (OpenSelected); every column may take the keyboard.
class ZoomRowsView : public PositionsView {
 public:
  using PositionsView::PositionsView;
  std::int32_t IsColumnEnabled(std::int32_t column) override { return column >= 0 ? 1 : 0; }
  std::int32_t OnCellHit(std::int32_t fieldIndex, std::int32_t state, std::int32_t secondClick) override {
    const std::int32_t cell = GetFieldIdAt(fieldIndex, CurrentWindow);
    if (state == 0 && Columns() > 0 && (cell - firstCellId_) % Columns() == 0) {
      ClickRow(cell, 0);
      if (SelectedRecord() != 0) OpenSelected();
      return 1;
    }
    return ListView::OnCellHit(fieldIndex, state, secondClick);
  }
};

// Marked rows: the mark and the text of a row a line, two cells; a double
// click toggles the current row's mark.
class MarkedRowsView : public PositionsView {
 public:
  // The rows come from rows; toggle changes the current row's mark.
  MarkedRowsView(std::int32_t controlId, std::int32_t firstCell, std::int16_t list,
                 std::function<const std::vector<SelectionRow>*()> rows, std::function<void()> toggle)
      : PositionsView(controlId, firstCell, list), rows_(std::move(rows)), toggle_(std::move(toggle)) {}
  std::int32_t IsColumnEnabled(std::int32_t column) override { return column >= 0 ? 1 : 0; }
  std::int32_t OpenSelected() override;
  void DrawRows(std::int32_t first, std::int32_t last) override;

 private:
  std::function<const std::vector<SelectionRow>*()> rows_;
  std::function<void()> toggle_;
};
