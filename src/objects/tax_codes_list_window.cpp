// The tax codes list window (see tax_codes_list_window.h).
#include "objects/tax_codes_list_window.h"

#include <cstdlib>

#include "core/alerts.h"
#include "core/drawing_port.h"
#include "core/failure.h"
#include "core/number_format.h"
#include "core/port_text_style.h"
#include "core/string_lists.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "gfx/gdi.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "objects/report_print_order.h"
#include "objects/tax_code_edits.h"
#include "objects/tax_codes.h"
#include "objects/window_messages.h"
#include "windows/class_factory.h"
#include "windows/field_state.h"
#include "windows/grid_cells.h"
#include "windows/menu_bar.h"
#include "windows/posted_commands.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_opening.h"
#include "windows/window_table.h"

namespace {

// A row has six cells: the zoom arrow in 0, the selection mark in 1 and the four texts of
// TaxCodeRowTexts in 2 to 5, the rate last. A change here must agree with MarkColumn, ZoomColumn
// and SelectionBand in the header.
constexpr std::int32_t kColumns = 6;
constexpr std::int32_t kZoomColumn = 0;
constexpr std::int32_t kFirstTextColumn = 2;
constexpr std::int32_t kRateColumn = 5;
constexpr std::int16_t kTypeNumbers = 1700;
constexpr std::int16_t kTypeCountList = 1701;
constexpr std::int16_t kTypeNames = 1706;
constexpr std::int16_t kSelectFirstItem = 5;
// The tax code list report over every tax code.
constexpr std::int32_t kTaxCodeListReport = 138;
constexpr std::int32_t kAccountReports = 1;
constexpr std::int32_t kTaxCodesReportList = 405;
constexpr std::int16_t kDeleteItem = 6;

}  // namespace

sys::CString TaxCodeTypeName(std::int16_t type) {
  // The number of types to search comes from item 2 of its own string list. Items count from 1,
  // and the first one whose number equals the type wins.
  const std::int32_t count = std::atoi(GetIndString(kTypeCountList, 2).c_str());
  std::int32_t position = 1;
  for (std::int32_t p = 1; p <= count; ++p) {
    if (std::atoi(GetIndString(kTypeNumbers, p).c_str()) == type) {
      position = p;
      break;
    }
  }
  return GetIndString(kTypeNames, position);
}

TaxCodeRowTexts TaxCodeRow(std::int32_t code) {
  TaxCodeRowTexts row;
  const std::int16_t type = GetTaxCodeType(code);
  // A code deleted since the list was built leaves found false and the texts empty, which DrawRows
  // shows as a blank row.
  if (type < 0) return row;
  row.found = true;
  row.consolidated = type == tax_code::kConsolidated;
  row.texts[0] = GetTaxCodeName(code).c_str();
  row.texts[1] = GetTaxCodeDescription(code).c_str();
  row.texts[2] = TaxCodeTypeName(type);
  row.texts[3] = FormatNumberWithSuffix(row.consolidated ? SumComponentRates(code) : GetTaxCodeRate(code), 4);
  return row;
}

TaxCodesListWindow::TaxCodesListWindow()
    : ListWindowController(kTaxCodesListKind, kTaxCodesListRecords, kTaxCodeWindowKind) {}

std::int32_t TaxCodesListWindow::OnOpen() { return OpenBuiltList(); }

void TaxCodesListWindow::Rebuild() { RebuildShownList(true); }

bool TaxCodesListWindow::DeleteSelected() {
  const std::int32_t code = SelectedRecord();
  if (code == 0) return false;
  // Cleared first so that a failure left over from earlier work is not carried into the deletion.
  ProgramFailureFlag = 0;
  const bool deleted = TaxCode_Delete(code);
  // The list is built again even when the deletion was refused, so the rows show the records as
  // they now stand.
  Rebuild();
  return deleted;
}

// Names the Edit menu's erase item after the selection, and enables it
// only while a code is selected.
std::int32_t TaxCodesListWindow::SetEraseItemText(sys::CString& text) {
  return NameEraseMenuItem(SelectedRecord() != 0, kTaxCodesListTexts, kDeleteItem, text);
}

std::int32_t TaxCodesListWindow::Revert() {
  // The result is dropped: the command counts as handled even when nothing was selected or the
  // checks refused.
  DeleteSelected();
  return 1;
}

std::int32_t TaxCodesListWindow::OnPrint() {
  ReportPrintOrder order;
  order.reportId = kTaxCodeListReport;
  order.group = kAccountReports;
  order.listNumber = kTaxCodesReportList;
  RunReportPrintOrder(order);
  return 1;
}

std::int32_t TaxCodesListWindow::OnItemHit(win::HWND control) {
  // Without a selection the open button only shows the alert, and returning here keeps the base
  // class from acting on it. Every other control goes to the base class.
  if (GetControlId(control) == kOpenButtonId && SelectedRecord() == 0) {
    AlertFromStringList(kTaxCodesListTexts, kSelectFirstItem);
    return 1;
  }
  return ListWindowController::OnItemHit(control);
}

// Edit, a double click and the zoom arrow open the selected code; a code
// deleted meanwhile is not opened: the list is built again.
std::int32_t TaxCodesListWindow::OpenSelected() {
  // A negative type is how a deleted code shows itself. No selection at all is left to the base
  // class.
  if (SelectedRecord() != 0 && GetTaxCodeType(SelectedRecord()) < 0) {
    Rebuild();
    return 1;
  }
  return ListWindowController::OpenSelected();
}

std::int32_t TaxCodesListWindow::OnPaintExtra(std::int32_t queryOnly) {
  // A query gets the same answer of 1 but draws nothing.
  if (queryOnly == 0) DrawRows(0, VisibleRows() - 1);
  return 1;
}

void TaxCodesListWindow::DrawRows(std::int32_t first, std::int32_t last) {
  PaintRows(first, last, [this](const RowPaint& p) {
    // A row without an id gets empty texts, so it passes through the same loop and has its cells
    // cleared.
    const TaxCodeRowTexts row = p.id != 0 ? TaxCodeRow(p.id) : TaxCodeRowTexts{};
    for (std::int32_t k = 0; k < kColumns; ++k) {
      // The mark column is left alone here. Skipping it also matters for the text index below,
      // which would be -1 for column 1.
      if (k == MarkColumn()) continue;
      win::RECT cell = GetFieldRectById(p.firstCell + k, CurrentWindow);
      // Each cell is whitened before the test for a found code, so texts of an earlier row do not
      // stay behind on a row that is now empty.
      gdi::FillRect(p.dc, &cell, p.white);
      if (!row.found) continue;
      // The arrow is centred on the cell's height, and the loop moves on because column 0 has no
      // text. From column 2 on, the text index is the column less 2, so column 5 takes texts[3],
      // the rate.
      if (k == kZoomColumn) {
        DrawZoomArrow(p.dc, cell.left + 5, (cell.top + cell.bottom) / 2);
        continue;
      }
      // A consolidated code's text is bold.
      DrawCellText(p.dc, cell, row.texts[k - kFirstTextColumn].c_str(), 0,
                   k == kRateColumn ? gdi::DT_RIGHT : gdi::DT_LEFT, row.consolidated && k == kFirstTextColumn);
    }
  });
}

namespace {

WindowController* TaxCodesListController() {
  // One controller serves the window kind: it is made on first use and kept in the kind's slot, so
  // later calls get the same object with its state.
  WindowController** slot = KindControllerSlot(kTaxCodesListKind);
  if (*slot == nullptr) *slot = new TaxCodesListWindow();
  return *slot;
}

}  // namespace

void RegisterTaxCodesListProcedures() {
  // The controller is fetched when the procedure runs, not at registration, so registering alone
  // creates no window object.
  RegisterKindProc(16, kTaxCodesListKind, [](std::int32_t) { TaxCodesListController()->OnOpen(); });
}
