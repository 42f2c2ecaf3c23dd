// The batch editor (kind 125): a batch's name (field 3) over the listed
// catalogue entries, one row each (record list 473 over list control 9:
// ids are catalogue index + 1), headings in bold and reports with a tick
// cell. A click on a report's tick cell ticks or unticks it, and dragging
// over further rows does the same to them; Space ticks the row that has the
// focus. Record (the default) records the batch and closes; Cancel closes
// without recording; closing a changed batch otherwise asks first. Edit >
// Delete Batch deletes the batch being edited. The editor holds exclusive
// access to the company file while it is open.
#pragma once

#include <cstdint>

#include "objects/list_window_controller.h"
#include "reports/list/report_batches.h"

constexpr std::int32_t kBatchEditorKind = 125;
constexpr std::int16_t kBatchEditorRows = 473;
constexpr std::int32_t kBatchNameField = 3;
constexpr std::int32_t kBatchCancelButton = 0x4032;

class BatchEditorWindow : public ListWindowController {
 public:
  BatchEditorWindow();
  // A new batch.
  std::int32_t OnOpen() override;
  // The batch of the list index.
  std::int32_t OnOpenWithRecord(std::int32_t batchIndex, std::int32_t doOpen) override;
  std::int32_t OnClose() override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  sys::CString FieldText(std::int32_t fieldId) override;
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnFieldEditEnd(std::int32_t failed) override;
  std::int32_t IsCheckColumn(std::int32_t column) override { return column == kTickColumn ? 1 : 0; }
  std::int32_t MarkColumn() override { return kTickColumn; }
  std::int32_t IsCellChecked(std::int32_t row, std::int32_t cellId) override;
  std::int32_t SetCellChecked(std::int32_t row, std::int32_t cellId, std::int32_t checked) override;
  std::int32_t OpenSelected() override { return 0; }
  std::int32_t IsColumnEnabled(std::int32_t column) override { return column >= 0 ? 1 : 0; }
  void DrawRows(std::int32_t first, std::int32_t last) override;
  using ListWindowController::OnKey;
  // Space ticks or unticks the current row.
  std::int32_t OnKey(std::int32_t code) override;

  // Record: false (the window stays) when nothing could be recorded.
  bool Record();
  // Edit > Delete: the batch being edited (nothing to delete for a new one);
  // the window closes.
  void DeleteBatch();
  const BatchDraft& Draft() const { return draft_; }
  // A batch before the one edited was deleted: the edited one moved up.
  void BatchDeleted(std::int32_t batchIndex);

  static constexpr std::int32_t kTickColumn = 0;

 private:
  std::int32_t Open(std::int32_t batchIndex);
  void ScrollToFirstTicked();

  BatchDraft draft_;
  bool exclusive_ = false;
  bool opening_ = false;
};

// The batch open in the editor; -1 for none or a new batch.
std::int32_t EditedBatchIndex();
// The editor's batch moves up a place when a batch before it is deleted.
void NoteBatchDeleted(std::int32_t batchIndex);
bool IsBatchEditorOpen();
void RegisterBatchEditorWindow();
