// The batch editor (batch_editor_window.h).
#include "reports/list/batch_editor_window.h"

#include "core/alerts.h"
#include "core/drawing_primitives.h"
#include "core/failure.h"
#include "core/field_text.h"
#include "core/port_text_style.h"
#include "core/string_lists.h"
#include "data/updates.h"
#include "gfx/gdi.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "objects/window_messages.h"
#include "reports/engine/report_catalog.h"
#include "reports/list/report_batches_window.h"
#include "windows/field_key_filters.h"
#include "windows/field_validation.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

constexpr std::int16_t kNewBatchNameItem = 6;
constexpr std::int16_t kEmptyNameItem = 5;
constexpr std::int16_t kDeleteEditedItem = 8;
constexpr std::int16_t kDeleteNewItem = 9;
constexpr std::int32_t kNameLength = 255;
constexpr std::int32_t kNameColumn = 1;
constexpr std::int32_t kHeadingIndent = 0;
constexpr std::int32_t kReportIndent = 12;

BatchEditorWindow* Controller() {
  WindowController** slot = KindControllerSlot(kBatchEditorKind);
  if (*slot == nullptr) *slot = new BatchEditorWindow();
  return static_cast<BatchEditorWindow*>(*slot);
}

// Every listed catalogue entry, headings and reports, as catalogue index + 1.
void BuildCatalogueRows(std::int16_t n) {
  for (std::int32_t i = 0; i < CountListedReports(); ++i) AppendToRecordList(n, i + 1);
}

}  // namespace

std::int32_t EditedBatchIndex() { return IsBatchEditorOpen() ? Controller()->Draft().batchIndex : -1; }

void NoteBatchDeleted(std::int32_t batchIndex) {
  if (IsBatchEditorOpen()) Controller()->BatchDeleted(batchIndex);
}

void BatchEditorWindow::BatchDeleted(std::int32_t batchIndex) {
  if (draft_.batchIndex > batchIndex) --draft_.batchIndex;
}

bool IsBatchEditorOpen() { return FindWindowSlot(kBatchEditorKind) >= 0; }

BatchEditorWindow::BatchEditorWindow() : ListWindowController(kBatchEditorKind, kBatchEditorRows, -1) {}

std::int32_t BatchEditorWindow::OnOpen() { return Open(-1); }

std::int32_t BatchEditorWindow::OnOpenWithRecord(std::int32_t batchIndex, std::int32_t /*doOpen*/) {
  return Open(batchIndex);
}

std::int32_t BatchEditorWindow::Open(std::int32_t batchIndex) {
  // Opening the list's window comes back here through the plain open.
  if (opening_ || IsBatchEditorOpen()) return OpenBuiltList();
  ProgramFailureFlag = 0;
  if (!HasReportCatalog() || !LoadReportBatches()) {
    ProgramFailureFlag = 1;
    return 0;
  }
  if (batchIndex >= static_cast<std::int32_t>(ReportBatches->size())) return 0;
  if (!BeginExclusiveAccess()) {
    ProgramFailureFlag = 1;
    return 0;
  }
  exclusive_ = true;
  draft_ = BatchDraft{};
  draft_.batchIndex = batchIndex;
  if (batchIndex < 0) {
    draft_.name = GetIndString(kBatchEditorTexts, kNewBatchNameItem).c_str();
    draft_.reportSet = NewReportSet();
  } else {
    const ReportBatch& batch = (*ReportBatches)[static_cast<std::size_t>(batchIndex)];
    draft_.name = BatchName(batch.nameTextId);
    draft_.reportSet = batch.reportSet;
    draft_.chosenCount = batch.reportCount;
  }
  SetRecordListCase(kBatchEditorRows, BuildCatalogueRows);
  opening_ = true;
  const std::int32_t opened = OpenBuiltList();
  opening_ = false;
  if (!IsBatchEditorOpen()) {
    EndExclusiveAccess();
    exclusive_ = false;
    return opened;
  }
  ScrollToFirstTicked();
  BeginEditField(kBatchNameField);
  return opened;
}

void BatchEditorWindow::ScrollToFirstTicked() {
  const std::vector<std::int32_t> ticked = BatchReports({0, 0, draft_.reportSet});
  if (ticked.empty() || ticked.front() < VisibleRows()) return;
  ScrollRowIntoView(std::min(ticked.front() + VisibleRows() / 2, CountListedReports() - 1));
}

std::int32_t BatchEditorWindow::IsCellChecked(std::int32_t row, std::int32_t /*cellId*/) {
  return IsInReportSet(draft_.reportSet, row - 1) ? 1 : 0;
}

std::int32_t BatchEditorWindow::SetCellChecked(std::int32_t row, std::int32_t cellId, std::int32_t checked) {
  TickBatchReport(&draft_, row - 1, checked != 0);
  return IsCellChecked(row, cellId);
}

std::int32_t BatchEditorWindow::OnKey(std::int32_t code) {
  const AppWindowSlot* slot = CurrentSlot();
  const bool editing = slot != nullptr && slot->editFieldId != 0;
  if (editing) return 0;  // the name's own keys: End and Home move in the text, not the list
  if (code != ' ' || SelectedRecord() <= 0) return ListWindowController::OnKey(code);
  SetCellChecked(SelectedRecord(), 0, IsCellChecked(SelectedRecord(), 0) == 0 ? 1 : 0);
  DrawRows(0, VisibleRows() - 1);
  return 1;
}

sys::CString BatchEditorWindow::FieldText(std::int32_t fieldId) {
  if (fieldId == kBatchNameField) return draft_.name.c_str();
  return ListWindowController::FieldText(fieldId);
}

std::int32_t BatchEditorWindow::OnFieldEditBegin(sys::CString& text) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot != nullptr && slot->editFieldId == kBatchNameField) {
    AllowTextKeys(kNameLength);
    EditString = draft_.name.c_str();
    text = EditString;
  }
  return ListWindowController::OnFieldEditBegin(text);
}

std::int32_t BatchEditorWindow::OnFieldEditEnd(std::int32_t failed) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot != nullptr && slot->editFieldId == kBatchNameField && failed == 0 && ProgramFailureFlag == 0) {
    sys::CString typed = EditString;
    typed.TrimLeft();
    typed.TrimRight();
    if (typed.IsEmpty()) {
      AlertFromStringList(kBatchEditorTexts, kEmptyNameItem);
      EditString = draft_.name.c_str();
      ProgramFailureFlag = 1;
    } else if (draft_.name != typed.c_str()) {
      draft_.name = typed.c_str();
      draft_.changed = true;
    }
  }
  return ListWindowController::OnFieldEditEnd(failed);
}

bool BatchEditorWindow::Record() {
  if (CommitCurrentField(1) == 0) return false;
  if (!RecordBatchDraft(&draft_)) {
    BeginEditField(kBatchNameField);
    return false;
  }
  draft_.changed = false;
  PostClose();
  return true;
}

void BatchEditorWindow::DeleteBatch() {
  CommitCurrentField(0);
  ProgramFailureFlag = 0;
  if (draft_.batchIndex >= 0 && DeleteReportBatch(draft_.batchIndex)) draft_.batchIndex = -1;
  draft_.changed = false;
  PostClose();
}

std::int32_t BatchEditorWindow::OnItemHit(win::HWND control) {
  switch (GetControlId(control)) {
    case kRecordButtonId: Record(); return 1;
    case kBatchCancelButton:
      CommitCurrentField(0);
      ProgramFailureFlag = 0;
      draft_.changed = false;
      PostClose();
      return 1;
    default: return ListWindowController::OnItemHit(control);
  }
}

std::int32_t BatchEditorWindow::OnClose() {
  if (!MayCloseEntryWindow(*this, draft_.changed, draft_.batchIndex >= 0)) {
    BeginEditField(kBatchNameField);
    return 0;
  }
  const std::int32_t result = ListWindowController::OnClose();
  draft_ = BatchDraft{};
  if (FindWindowSlot(kReportBatchesKind) < 0) DisposeReportBatches();
  if (exclusive_) EndExclusiveAccess();
  exclusive_ = false;
  return result;
}

std::int32_t BatchEditorWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const AppWindowSlot* slot = CurrentSlot();
  const std::int32_t name = FindFieldIndexById(kBatchNameField, CurrentWindow);
  if (slot != nullptr && name >= 0 && slot->editFieldId != kBatchNameField) {
    gdi::RECT rect = slot->fields[name].rect;
    EraseRect(&rect);
    rect.left += 3;
    DrawTextJustified(draft_.name.c_str(), 0, &rect);
  }
  DrawRows(0, VisibleRows() - 1);
  return 1;
}

void BatchEditorWindow::DrawRows(std::int32_t first, std::int32_t last) {
  PaintRows(first, last, [this](const RowPaint& p) {
    win::RECT tick = GetFieldRectById(p.firstCell + kTickColumn, CurrentWindow);
    win::RECT name = GetFieldRectById(p.firstCell + kNameColumn, CurrentWindow);
    gdi::FillRect(p.dc, &tick, p.white);
    gdi::FillRect(p.dc, &name, p.white);
    if (p.id <= 0) return;
    const std::int32_t entry = p.id - 1;
    const bool report = GetReportDescriptionFlag(entry) == 1;
    if (report && IsCellChecked(p.id, p.firstCell) != 0) DrawCellCheck(p.firstCell + kTickColumn, 1);
    DrawCellText(p.dc, name, GetReportCatalogName(entry).c_str(), report ? kReportIndent : kHeadingIndent,
                 gdi::DT_LEFT, !report);
  });
}

void RegisterBatchEditorWindow() {
  RegisterKindProc(16, kBatchEditorKind, [](std::int32_t) { Controller()->OnOpen(); });
  RegisterKindProc(1, kBatchEditorKind, [](std::int32_t batch) { Controller()->OnOpenWithRecord(batch, 1); });
  RegisterKindProc(11, kBatchEditorKind, [](std::int32_t setUp) {
    if (setUp != 0) {
      SetEditMenuItemText(kBatchEditorTexts, Controller()->Draft().batchIndex >= 0 ? kDeleteEditedItem : kDeleteNewItem);
    } else {
      Controller()->DeleteBatch();
    }
  });
}
