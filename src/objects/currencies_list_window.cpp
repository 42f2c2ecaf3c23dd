// The currencies list window (see currencies_list_window.h).
#include "objects/currencies_list_window.h"

#include "core/drawing_port.h"
#include "core/failure.h"
#include "core/number_format.h"
#include "core/port_text_style.h"
#include "core/string_lists.h"
#include "data/updates.h"
#include "gfx/gdi.h"
#include "objects/currency_cache.h"
#include "objects/currency_records.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "objects/report_print_order.h"
#include "objects/window_messages.h"
#include "windows/class_factory.h"
#include "windows/field_state.h"
#include "windows/grid_cells.h"
#include "windows/menu_bar.h"
#include "windows/posted_commands.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

constexpr std::int32_t kColumns = 5;
constexpr std::int32_t kRateColumn = 4;
constexpr std::int32_t kRateDecimals = 6;
constexpr std::int16_t kTexts = 5200;
constexpr std::int16_t kDeleteItem = 30;
// The currency list report, over every currency by name.
constexpr std::int32_t kCurrencyListReport = 131;
constexpr std::int32_t kAccountReports = 1;
constexpr std::int32_t kCurrenciesReportList = 399;

}  // namespace

CurrencyRowTexts CurrencyRow(std::int32_t currency) {
  CurrencyRowTexts row;
  CurrencyObject* object = currency != 0 ? GetCurrencyObject(currency) : nullptr;
  if (object == nullptr || object->GetId() != currency) return row;
  row.found = true;
  row.texts[0] = object->GetName(false);
  row.texts[1] = object->GetCode();
  row.texts[2] = object->GetSymbol();
  char rate[64] = {};
  FormatNumber(kRateDecimals, object->GetRate(), rate);
  row.texts[3] = rate;
  return row;
}

CurrenciesListWindow::CurrenciesListWindow()
    : ListWindowController(kCurrenciesListKind, kCurrenciesListRecords, kCurrencyWindowKind) {}

std::int32_t CurrenciesListWindow::OnOpen() { return OpenBuiltList(); }

std::int32_t CurrenciesListWindow::OnPrint() {
  ReportPrintOrder order;
  order.reportId = kCurrencyListReport;
  order.group = kAccountReports;
  order.listNumber = kCurrenciesReportList;
  RunReportPrintOrder(order);
  return 1;
}

void CurrenciesListWindow::Rebuild() { RebuildShownList(true); }

bool CurrenciesListWindow::DeleteSelected() {
  const std::int32_t currency = SelectedRecord();
  if (currency == 0) return false;
  ProgramFailureFlag = 0;
  if (BeginExclusiveAccess() == 0) return false;
  CurrencyObject* object = GetCurrencyObject(currency);
  const bool deleted = object != nullptr && object->GetId() == currency && object->Delete();
  if (!deleted && object != nullptr) object->ReportRecordError(0);
  EndExclusiveAccess();
  if (deleted) FlushCurrencyCache();
  Rebuild();
  return deleted;
}

// Names the Edit menu's erase item and enables it only while a currency is
// selected.
std::int32_t CurrenciesListWindow::SetEraseItemText(sys::CString& text) {
  return NameEraseMenuItem(SelectedRecord() != 0, kTexts, kDeleteItem, text);
}

std::int32_t CurrenciesListWindow::Revert() {
  DeleteSelected();
  return 1;
}

std::int32_t CurrenciesListWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly == 0) DrawRows(0, VisibleRows() - 1);
  return 1;
}

void CurrenciesListWindow::DrawRows(std::int32_t first, std::int32_t last) {
  PaintRows(first, last, [](const RowPaint& p) {
    const CurrencyRowTexts row = p.id != 0 ? CurrencyRow(p.id) : CurrencyRowTexts{};
    for (std::int32_t k = 1; k < kColumns; ++k) {
      win::RECT cell = GetFieldRectById(p.firstCell + k, CurrentWindow);
      gdi::FillRect(p.dc, &cell, p.white);
      if (row.found) DrawCellText(p.dc, cell, row.texts[k - 1].c_str(), 0, k == kRateColumn ? gdi::DT_RIGHT : gdi::DT_LEFT, false);
    }
  });
}

void RegisterCurrenciesListClass() {
  RegisterControllerClass(kCurrenciesListKind,
                          [](std::int32_t) -> WindowController* { return new CurrenciesListWindow(); });
}
