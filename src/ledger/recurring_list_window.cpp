// The recurring transactions list (kind 214) and the registration of the
// recurring windows (see recurring_windows.h).
#include <cstdlib>

#include "core/alerts.h"
#include "core/drawing_port.h"
#include "core/port_text_style.h"
#include "core/string_lists.h"
#include "gfx/gdi.h"
#include "core/failure.h"
#include "data/updates.h"
#include "ledger/recurring_cards_window.h"
#include "ledger/recurring_save_window.h"
#include "ledger/recurring_schedule.h"
#include "ledger/recurring_templates.h"
#include "ledger/recurring_windows.h"
#include "objects/record_lists.h"
#include "objects/report_print_order.h"
#include "objects/stored_chains.h"
#include "windows/grid_cells.h"
#include "windows/posted_commands.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

constexpr std::int16_t kDeleteQuestion = 16;
constexpr std::int16_t kEmptyListItem = 17;
constexpr std::int32_t kUsableKinds[] = {19, 22, 23, 26, 27, 206};

bool IsUsableKind(std::int32_t kind) {
  for (const std::int32_t k : kUsableKinds) {
    if (k == kind) return true;
  }
  return false;
}

// The windows are procedure windows: their open procedures make their
// controller, which then answers the kind's other tables.
template <typename Window, std::int32_t Kind>
void OpenKind(std::int32_t) {
  WindowController** slot = KindControllerSlot(Kind);
  if (*slot == nullptr) *slot = new Window();
  (*slot)->OnOpen();
}

template <typename Window, std::int32_t Kind>
void RegisterListKind() {
  RegisterKindProc(16, Kind, OpenKind<Window, Kind>);
  RegisterKindProc(1, Kind, OpenKind<Window, Kind>);
}

}  // namespace

std::vector<std::string> RecurringListWindow::CellTexts(std::int32_t id) {
  const RecurringRow row = RecurringRowTexts(id);
  if (!row.found) return {};
  return {row.name, row.kind, row.frequency, row.lastUse, row.nextDate, row.amount};
}

bool RecurringListWindow::UseSelected() {
  const std::int32_t id = SelectedRecord();
  if (id == 0) return false;
  const std::int32_t kind = RecurringTemplateWindowKind(id);
  if (!IsUsableKind(kind)) return false;
  SetRecurringUseFlag(kind, true);
  PostRegistryCommand(kind, -std::abs(id));
  return true;
}

std::int32_t RecurringListWindow::OpenSelected() {
  const std::int32_t id = SelectedRecord();
  if (id == 0) return 0;
  PostRegistryCommand(RecurringTemplateWindowKind(id), -std::abs(id));
  return 1;
}

bool RecurringListWindow::DeleteSelected() {
  const std::int32_t id = SelectedRecord();
  if (id == 0) return false;
  const std::string name = RecurringRowTexts(id).name;
  if (!AskQuestion(name.c_str(), "", "", "", kRecurringListTexts, kDeleteQuestion, 2, 1, false)) return false;
  if (BeginUpdate() == 0) return false;
  if (IsSaleTemplateEntry(id)) {
    DeleteSaleTemplate(-id);
  } else {
    DeleteRecordChain8(id);
  }
  EndUpdate();
  RebuildShownList(true);
  return true;
}

std::int32_t RecurringListWindow::OnPrint() {
  ReportPrintOrder order;
  order.reportId = kRecurringReport;
  order.group = kRecurringReportGroup;
  order.listNumber = kRecurringReportList;
  order.filterSlot = 0;
  const std::int32_t* listed = RecordListBlock(kRecurringListRecords);
  for (std::int32_t i = 0; listed != nullptr && i < RecordListCount(kRecurringListRecords); ++i) {
    order.filterRecords.push_back(-listed[i]);
  }
  return RunReportPrintOrder(order) ? 1 : 0;
}

std::int32_t RecurringListWindow::RefreshList(std::int32_t flag) {
  const std::int32_t r = RecurringRowsWindow::RefreshList(flag);
  const bool any = RecordListCount(kRecurringListRecords) > 0;
  for (const std::int32_t id :
       {kRecurringEditButton, kRecurringScheduleButton, kRecurringDeleteButton, kRecurringCopyButton}) {
    if (win::HWND button = FindChildWindowById(id, ControllerWindowIndex())) win::EnableWindow(button, any ? 1 : 0);
  }
  return r;
}

std::int32_t RecurringListWindow::OnPaintExtra(std::int32_t queryOnly) {
  const std::int32_t r = RecurringRowsWindow::OnPaintExtra(queryOnly);
  if (queryOnly != 0 || RecordListCount(kRecurringListRecords) > 0 || VisibleRows() == 0) return r;
  const win::RECT first = GetFieldRectById(GridRowFirstCellId(0, CurrentWindow), CurrentWindow);
  const win::RECT last =
      GetFieldRectById(GridRowFirstCellId(VisibleRows() - 1, CurrentWindow) + columns_ - 1, CurrentWindow);
  bool release = false;
  gdi::HDC dc = GetPortDC(&release);
  if (dc == nullptr) return r;
  gdi::HGDIOBJ old = gdi::SelectObject(dc, DataFont.font != nullptr ? static_cast<gdi::HGDIOBJ>(DataFont.font)
                                                                   : gdi::GetStockObject(gdi::SYSTEM_FONT));
  gdi::SetBkMode(dc, gdi::TRANSPARENT);
  win::RECT box{first.left, first.top, last.right, last.bottom};
  gdi::DrawText(dc, GetIndString(kRecurringListTexts, kEmptyListItem).c_str(), -1, &box,
                gdi::DT_SINGLELINE | gdi::DT_VCENTER | gdi::DT_CENTER);
  gdi::SelectObject(dc, old);
  if (release) ReleasePortDC(dc);
  return r;
}

std::int32_t RecurringListWindow::OnItemHit(win::HWND control) {
  switch (GetControlId(control)) {
    case kRecurringCloseButton: PostClose(); return 1;
    case kRecurringUseButton: UseSelected(); return 1;
    case kRecurringEditButton: OpenSelected(); return 1;
    case kRecurringScheduleButton:
      if (SelectedRecord() != 0) PostRegistryCommand(kSaveRecurringKind, SelectedRecord());
      return 1;
    case kRecurringDeleteButton: DeleteSelected(); return 1;
    case kRecurringPrintButton: OnPrint(); return 1;
    case kRecurringCopyButton:
      if (SelectedRecord() != 0) OpenRecurringCards(SelectedRecord());
      return 1;
    default: return RecurringRowsWindow::OnItemHit(control);
  }
}

void RegisterRecurringWindowProcedures() {
  RegisterListKind<RecurringListWindow, kRecurringListKind>();
  RegisterListKind<RecurringRemindersWindow, kRecurringRemindersKind>();
  RegisterListKind<RecurringRecordedWindow, kRecurringRecordedKind>();
  RegisterListKind<UseRecurringWindow, kUseRecurringKind>();
  RegisterSaveRecurringProcedures();
  RegisterRecurringCardsProcedures();
}
