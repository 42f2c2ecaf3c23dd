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

bool CurrenciesListWindow::SelectRecord(std::int32_t id) {
  const bool selected = ListWindowController::SelectRecord(id);
  sys::CString text;
  SetEraseItemText(text);
  return selected;
}

std::int32_t CurrenciesListWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly == 0) DrawRows(0, VisibleRows() - 1);
  return 1;
}

void CurrenciesListWindow::DrawRows(std::int32_t first, std::int32_t last) {
  bool release = false;
  gdi::HDC dc = GetPortDC(&release);
  if (dc != nullptr) {
    gdi::HFONT plain = DataFont.font;
    gdi::HGDIOBJ old = gdi::SelectObject(dc, plain != nullptr ? static_cast<gdi::HGDIOBJ>(plain)
                                                              : gdi::GetStockObject(gdi::SYSTEM_FONT));
    gdi::HBRUSH white = gdi::CreateSolidBrush(0xFFFFFF);
    gdi::SetBkMode(dc, gdi::TRANSPARENT);
    for (std::int32_t v = first < 0 ? 0 : first; v <= last && v < VisibleRows(); ++v) {
      const std::int32_t id = RecordIdAtVisibleRow(v);
      const std::int32_t firstCell = GridRowFirstCellId(v, CurrentWindow);
      const CurrencyRowTexts row = id != 0 ? CurrencyRow(id) : CurrencyRowTexts{};
      for (std::int32_t k = 1; k < kColumns; ++k) {
        win::RECT cell = GetFieldRectById(firstCell + k, CurrentWindow);
        gdi::FillRect(dc, &cell, white);
        if (!row.found) continue;
        win::RECT box{cell.left + 4, cell.top, cell.right - 4, cell.bottom};
        const std::uint32_t align = k == kRateColumn ? gdi::DT_RIGHT : gdi::DT_LEFT;
        gdi::DrawText(dc, row.texts[k - 1].c_str(), -1, &box, gdi::DT_SINGLELINE | gdi::DT_VCENTER | align);
      }
    }
    gdi::DeleteObject(white);
    gdi::SelectObject(dc, old);
    if (release) ReleasePortDC(dc);
  }
  ListWindowController::DrawRows(first, last);
}

void RegisterCurrenciesListClass() {
  RegisterControllerClass(kCurrenciesListKind,
                          [](std::int32_t) -> WindowController* { return new CurrenciesListWindow(); });
}
