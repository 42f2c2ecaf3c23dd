// Lists of positions; see positions_view.h.
#include "setup/positions_view.h"

#include "objects/list_window_controller.h"
#include "objects/record_lists.h"

void FillPositions(std::int16_t n, std::size_t count) {
  for (std::size_t k = 1; k <= count; ++k) AppendToRecordList(n, static_cast<std::int32_t>(k));
}

std::int32_t MarkedRowsView::OpenSelected() {
  toggle_();
  return 1;
}

void MarkedRowsView::DrawRows(std::int32_t first, std::int32_t last) {
  const std::vector<SelectionRow>* rows = rows_();
  if (rows == nullptr) return;
  Paint([this, rows](gdi::HDC dc, std::int32_t v, std::size_t row) {
    if (row >= rows->size()) return;
    const SelectionRow& shown = (*rows)[row];
    gdi::SetTextColor(dc, 0x000000);
    if (shown.marked) DrawCellText(dc, GetFieldRectById(CellOf(v, 0), CurrentWindow), "X", 0, gdi::DT_CENTER, true);
    DrawCellText(dc, GetFieldRectById(CellOf(v, 1), CurrentWindow), shown.text.c_str(), 0, gdi::DT_LEFT, false);
  });
  ListView::DrawRows(first, last);
}
