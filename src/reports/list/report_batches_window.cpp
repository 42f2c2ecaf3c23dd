// The report batches window (report_batches_window.h).
#include "reports/list/report_batches_window.h"

#include "core/alerts.h"
#include "core/company_links.h"
#include "core/failure.h"
#include "core/field_text.h"
#include "core/string_lists.h"
#include "data/updates.h"
#include "gfx/gdi.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "objects/window_messages.h"
#include "reports/list/batch_editor_window.h"
#include "reports/list/report_batches.h"
#include "win/painting.h"
#include "windows/control_drawing.h"
#include "windows/event_queues.h"
#include "windows/field_drawing.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

constexpr std::int16_t kOpenWithParameterQueue = 13;
constexpr std::int16_t kDeleteBatchItem = 11;

ReportBatchesWindow* Controller() {
  WindowController** slot = KindControllerSlot(kReportBatchesKind);
  if (*slot == nullptr) *slot = new ReportBatchesWindow();
  return static_cast<ReportBatchesWindow*>(*slot);
}

}  // namespace

std::int16_t BatchPeriodList() { return CompanyFiscal.periodCount == 13 ? kBatchPeriods13 : kBatchPeriods12; }

std::int32_t SelectedBatchIndex() {
  if (FindWindowSlot(kReportBatchesKind) < 0) return -1;
  return Controller()->SelectedRecord() - 1;
}

ReportBatchesWindow::ReportBatchesWindow() : ListWindowController(kReportBatchesKind, kBatchRows, -1) {}

std::int32_t ReportBatchesWindow::OnOpen() {
  ProgramFailureFlag = 0;
  if (FindWindowSlot(kReportBatchesKind) < 0) {
    if (!LoadReportBatches()) return 0;
    periodChoice_ = 0;
  }
  SetRecordListCase(kBatchRows, BuildBatchRows);
  return OpenBuiltList();
}

std::int32_t ReportBatchesWindow::OnClose() {
  const std::int32_t result = ListWindowController::OnClose();
  if (!IsBatchEditorOpen()) DisposeReportBatches();
  return result;
}

std::int32_t ReportBatchesWindow::OnPrint() {
  const std::int32_t batch = SelectedRecord() - 1;
  if (batch < 0) {
    AlertFromStringList(kBatchTexts, kNoBatchToPrintItem);
    ProgramFailureFlag = 1;
    return 1;
  }
  const BatchPrintResult result = PrintReportBatch(batch, periodChoice_);
  if (result.printed > 0 && result.failed == 0) PostClose();
  return 1;
}

std::int32_t ReportBatchesWindow::OpenSelected() { return OnPrint(); }

void ReportBatchesWindow::EditSelected() {
  const std::int32_t batch = SelectedRecord() - 1;
  if (batch < 0) {
    AlertFromStringList(kBatchTexts, kNoBatchToEditItem);
    ProgramFailureFlag = 1;
    return;
  }
  PostAppEvent(kOpenWithParameterQueue, kBatchEditorKind, batch);
}

void ReportBatchesWindow::DeleteSelected() {
  const std::int32_t batch = SelectedRecord() - 1;
  if (batch < 0) return;
  if (IsBatchEditorOpen() && batch == EditedBatchIndex()) {
    AlertFromStringList(kBatchTexts, kEditedBatchDeleteItem);
    return;
  }
  if (!IsBatchEditorOpen() && !BeginExclusiveAccess()) return;
  if (DeleteReportBatch(batch)) NoteBatchDeleted(batch);
  if (!IsBatchEditorOpen()) EndExclusiveAccess();
  RebuildShownList(true);
}

std::int32_t ReportBatchesWindow::OnItemHit(win::HWND control) {
  switch (GetControlId(control)) {
    case kBatchPrintButton: return OnPrint();
    case kBatchEditButton: EditSelected(); return 1;
    case kBatchNewButton: PostAppEvent(kOpenKindQueue, kBatchEditorKind, 0); return 1;
    default: return ListWindowController::OnItemHit(control);
  }
}

std::int32_t ReportBatchesWindow::OnFieldHit(std::int32_t fieldIndex) {
  if (GetFieldIdAt(fieldIndex, CurrentWindow) != kBatchPeriodField) return ListWindowController::OnFieldHit(fieldIndex);
  periodChoice_ = PopupFieldSelectAt(fieldIndex, BatchPeriodList(), periodChoice_);
  InvalidateFieldAt(fieldIndex, CurrentWindow);
  return 1;
}

sys::CString ReportBatchesWindow::FieldText(std::int32_t fieldId) {
  if (fieldId == kBatchPeriodField) return GetIndString(BatchPeriodList(), periodChoice_ + 1);
  return ListWindowController::FieldText(fieldId);
}

std::int32_t ReportBatchesWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const std::int32_t popup = FindFieldIndexById(kBatchPeriodField, CurrentWindow);
  if (popup >= 0) FieldSetText(popup, FieldText(kBatchPeriodField).c_str());
  DrawRows(0, VisibleRows() - 1);
  return 1;
}

void ReportBatchesWindow::DrawRows(std::int32_t first, std::int32_t last) {
  PaintRows(first, last, [](const RowPaint& p) {
    win::RECT cell = GetFieldRectById(p.firstCell, CurrentWindow);
    gdi::FillRect(p.dc, &cell, p.white);
    if (p.id <= 0 || !ReportBatches.has_value() || p.id > static_cast<std::int32_t>(ReportBatches->size())) return;
    const ReportBatch& batch = (*ReportBatches)[static_cast<std::size_t>(p.id - 1)];
    DrawCellText(p.dc, cell, BatchName(batch.nameTextId).c_str(), 0, gdi::DT_LEFT, false);
  });
}

void RegisterReportBatchesWindow() {
  RegisterKindProc(16, kReportBatchesKind, [](std::int32_t) { Controller()->OnOpen(); });
  RegisterKindProc(1, kReportBatchesKind, [](std::int32_t) { Controller()->OnOpen(); });
  RegisterKindProc(11, kReportBatchesKind, [](std::int32_t setUp) {
    if (setUp != 0) {
      if (SelectedBatchIndex() >= 0) {
        SetEditMenuItemText(kBatchTexts, kDeleteBatchItem);
      } else {
        SetEditMenuItemTextDefault();
      }
    } else {
      Controller()->DeleteSelected();
    }
  });
}
