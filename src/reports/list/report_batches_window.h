// The report batches window (kind 126), Reports > Report Batches: the
// company's batches by name (record list 75 over list control 9), the
// period they print for (pop-up field 10: the months, the quarters and the
// year of the fiscal year), Print (prints the selected batch, then closes;
// a double click on a row does the same), Edit and New (the batch editor),
// and Close. Edit > Delete Batch deletes the selected batch unless the
// editor has it open.
#pragma once

#include <cstdint>

#include "objects/list_window_controller.h"

constexpr std::int32_t kReportBatchesKind = 126;
constexpr std::int32_t kBatchPeriodField = 10;
constexpr std::int32_t kBatchPrintButton = 0x4010;
constexpr std::int32_t kBatchEditButton = 0x4030;
constexpr std::int32_t kBatchNewButton = 0x4031;

class ReportBatchesWindow : public ListWindowController {
 public:
  ReportBatchesWindow();
  std::int32_t OnOpen() override;
  std::int32_t OnOpenWithRecord(std::int32_t /*parameter*/, std::int32_t /*doOpen*/) override { return OnOpen(); }
  std::int32_t OnClose() override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnFieldHit(std::int32_t fieldIndex) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  std::int32_t OnPrint() override;
  sys::CString FieldText(std::int32_t fieldId) override;
  void DrawRows(std::int32_t first, std::int32_t last) override;
  // A double click prints the selected batch.
  std::int32_t OpenSelected() override;
  std::int32_t IsColumnEnabled(std::int32_t column) override { return column >= 0 ? 1 : 0; }

  // The period pop-up's choice.
  std::int32_t PeriodChoice() const { return periodChoice_; }
  void SetPeriodChoice(std::int32_t choice) { periodChoice_ = choice; }
  // Edit: the editor on the selected batch.
  void EditSelected();
  // Edit > Delete: the selected batch, unless the editor has it open.
  void DeleteSelected();

 private:
  std::int32_t periodChoice_ = 0;
};

// The batch index of the row selected in the window; -1 for none.
std::int32_t SelectedBatchIndex();
// The period choices' string list for the company's periods.
std::int16_t BatchPeriodList();
void RegisterReportBatchesWindow();
