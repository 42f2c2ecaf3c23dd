// The payroll category list; see payroll_category_list_window.h.
#include "payroll/payroll_category_list_window.h"

#include "core/alerts.h"
#include "core/string_lists.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "payroll/payroll_category_tabs.h"
#include "payroll/payroll_readiness.h"
#include "windows/field_state.h"
#include "windows/grid_cells.h"
#include "windows/posted_commands.h"
#include "windows/window_closing.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

constexpr int kPayrollInUse = 792;
constexpr std::int16_t kItemSelectFirst = 9;
constexpr std::int16_t kItemPayrollNotInUse = 10;
constexpr int kExplainToPayrollInformation = 2;
constexpr std::int32_t kNameColumn = 1;
constexpr std::int32_t kKindColumn = 2;

bool IsKnownTab(std::int32_t tab) { return PayrollTabButton(tab) != -1; }

WindowController* PayrollCategoryListController() {
  WindowController** slot = KindControllerSlot(kPayrollCategoryListKind);
  if (*slot == nullptr) *slot = new PayrollCategoryListWindow();
  return *slot;
}

}  // namespace

PayrollCategoryListWindow::PayrollCategoryListWindow()
    : ListWindowController(kPayrollCategoryListKind, kPayrollCategoryTabList, -1) {}

std::int32_t PayrollCategoryListWindow::OnOpenWithRecord(std::int32_t position, std::int32_t /*doOpen*/) {
  return ShowPosition(position);
}

std::int32_t PayrollCategoryListWindow::ShowPosition(std::int32_t position) {
  if (!PayrollSetUpFlag(kPayrollInUse)) {
    ExplainPayrollNotReady(GetIndString(kPayrollCategoryListTexts, kItemPayrollNotInUse).c_str(),
                           kExplainToPayrollInformation);
    return 0;
  }
  std::int32_t tab = PayrollTabOfPosition(position);
  if (!IsKnownTab(tab)) tab = kWagesTab;
  if (ControllerWindowIndex() != -1) {
    ActivateAppWindow(AppWindows[ControllerWindowIndex()].hwnd, 1);
    if (tab != PayrollCategoryListTab()) SwitchTab(tab);
    return 1;
  }
  SetRecordListCase(kPayrollCategoryTabList, BuildPayrollCategoryTabList);
  SetPayrollCategoryListTab(tab);
  SelectRecord(0);
  FreeRecordList(kPayrollCategoryTabList);
  const std::int32_t opened = OpenBuiltList();
  if (opened != 0) ShowTabControls();
  return opened;
}

void PayrollCategoryListWindow::SwitchTab(std::int32_t tab) {
  if (!IsKnownTab(tab)) return;
  SetPayrollCategoryListTab(tab);
  SelectRecord(0);
  RebuildShownList(true);
  // The rows change what they show, and on the taxes tab their record type.
  InvalidateControl(kControlIdBase + kListControl);
  ShowTabControls();
}

void PayrollCategoryListWindow::ShowTabControls() {
  const std::int32_t tab = PayrollCategoryListTab();
  SelectRadio(PayrollTabButton(tab));
  if (win::HWND button = FindChildWindowById(kNewButtonId, ControllerWindowIndex())) {
    win::EnableWindow(button, tab != kTaxesTab ? 1 : 0);
  }
}

std::int32_t PayrollCategoryListWindow::OnClose() {
  SelectRecord(0);
  SetPayrollCategoryListTab(PayrollPositionOfTab(PayrollCategoryListTab()));
  return ListWindowController::OnClose();
}

std::int32_t PayrollCategoryListWindow::OnItemHit(win::HWND control) {
  const std::int32_t id = GetControlId(control);
  const std::int32_t tab = PayrollTabOfButton(id);
  if (tab != -1) {
    if (tab != PayrollCategoryListTab()) SwitchTab(tab);
    return 1;
  }
  switch (id) {
    case kNewButtonId:
      if (PayrollCategoryListTab() == kTaxesTab) return 1;
      SelectRecord(0);
      PostRegistryCommand(PayrollTabDetailKind(PayrollCategoryListTab()),
                          PayrollTabNewParameter(PayrollCategoryListTab()));
      return 1;
    case kOpenButtonId:
      if (SelectedRecord() == 0) {
        AlertFromStringList(kPayrollCategoryListTexts, kItemSelectFirst);
        return 1;
      }
      OpenSelected();
      return 1;
    default: return ListWindowController::OnItemHit(control);
  }
}

std::int32_t PayrollCategoryListWindow::OpenSelected() {
  if (SelectedRecord() == 0) return 0;
  PostRegistryCommand(PayrollTabDetailKind(PayrollCategoryListTab()), SelectedRecord());
  return 1;
}

std::int32_t PayrollCategoryListWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly == 0) DrawRows(0, VisibleRows() - 1);
  return 1;
}

void PayrollCategoryListWindow::DrawRows(std::int32_t first, std::int32_t last) {
  PaintRows(first, last, [this](const RowPaint& p) {
    for (std::int32_t k = 0; k < MarkColumn(); ++k) {
      win::RECT cell = GetFieldRectById(p.firstCell + k, CurrentWindow);
      gdi::FillRect(p.dc, &cell, p.white);
      if (p.id == 0) continue;
      if (k == ZoomColumn()) {
        DrawZoomArrow(p.dc, cell.left + 5, (cell.top + cell.bottom) / 2);
        continue;
      }
      DrawCellText(p.dc, cell, FieldText(p.firstCell + k).c_str(), 0, gdi::DT_LEFT, false);
    }
  });
}

sys::CString PayrollCategoryListWindow::FieldText(std::int32_t fieldId) {
  const std::int32_t own = ControllerWindowIndex();
  const std::int32_t columns = own >= 0 ? GridColumnCount(own) : 0;
  if (columns <= 0 || fieldId < kGridFirstCellId) return WindowController::FieldText(fieldId);
  const std::int32_t column = (fieldId - kGridFirstCellId) % columns;
  const std::int32_t id = RecordIdAtVisibleRow((fieldId - kGridFirstCellId) / columns);
  if (id == 0) return sys::CString();
  if (column == kNameColumn) return PayrollTabEntryName(PayrollCategoryListTab(), id);
  if (column == kKindColumn) return PayrollTabKindText(PayrollCategoryListTab(), id);
  return sys::CString();
}

void ShowPayrollCategoryList(std::int32_t position) {
  auto* list = static_cast<PayrollCategoryListWindow*>(PayrollCategoryListController());
  if (list->ShowPosition(position) == 0 && list->ControllerWindowIndex() == -1) {
    DestroyKindControllers(kPayrollCategoryListKind);
  }
}

std::int32_t PayrollMenuCategoryPosition() {
  if (FindWindowNumberOfKind(kPayrollCategoryListKind) == -1) return PayrollCategoryListTab();
  return PayrollPositionOfTab(PayrollCategoryListTab());
}

void RegisterPayrollCategoryListProcedures() {
  RegisterKindProc(16, kPayrollCategoryListKind,
                   [](std::int32_t) { ShowPayrollCategoryList(PayrollMenuCategoryPosition()); });
  RegisterKindProc(1, kPayrollCategoryListKind, [](std::int32_t position) { ShowPayrollCategoryList(position); });
}
