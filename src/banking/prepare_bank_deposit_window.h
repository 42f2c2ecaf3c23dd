// The Prepare Bank Deposit window (kind 185): the receipts waiting in the
// undeposited-funds account up to the deposit date (list 208: a focus
// marker, ID number, date, memo, payment method, amount and a tick cell),
// the deposit account (field 102, its name in 10 and balance in 117), the
// deposit's ID number (112, the next deposit number when empty), date
// (113) and memo (114), and the total (8) and count (9) of the ticked
// receipts. A click on a tick cell ticks or unticks its receipt at once,
// dragging over further rows does the same to them; Select All (button 5)
// ticks or unticks every listed receipt; Record (10) records the deposit
// of the ticked receipts; Cancel (20) closes.
#pragma once

#include <cstdint>
#include <string>

#include "core/dates.h"
#include "objects/list_window_controller.h"

constexpr std::int32_t kDepositAccountField = 102;
constexpr std::int32_t kDepositIdField = 112;
constexpr std::int32_t kDepositDateField = 113;
constexpr std::int32_t kDepositMemoField = 114;
constexpr std::int32_t kDepositSelectAllButton = 5;
constexpr std::int32_t kDepositRecordButton = 10;
constexpr std::int32_t kDepositCancelButton = 20;

class PrepareBankDepositWindow : public ListWindowController {
 public:
  PrepareBankDepositWindow();

  std::int32_t OnOpen() override;
  std::int32_t OnOpenWithRecord(std::int32_t parameter, std::int32_t doOpen) override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnFieldEditEnd(std::int32_t failed) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  std::int32_t OnButtonHit(std::int32_t id) override;
  std::int32_t IsCheckColumn(std::int32_t column) override { return column == kTickColumn ? 1 : 0; }
  // The current row is marked in the focus marker column, so its tick is
  // never drawn inverted.
  std::int32_t MarkColumn() override { return 0; }
  std::int32_t IsCellChecked(std::int32_t receipt, std::int32_t cellId) override;
  std::int32_t SetCellChecked(std::int32_t receipt, std::int32_t cellId, std::int32_t checked) override;
  void DrawRows(std::int32_t first, std::int32_t last) override;

  // What a field above or below the list shows.
  sys::CString ShownText(std::int32_t fieldId);
  // Select All and Deselect All as the button does.
  void SelectAll();
  // Records the deposit of the ticked receipts; true when one was recorded.
  bool Record();

  static constexpr std::int32_t kTickColumn = 6;

 private:
  void Rebuild();
  void RedrawWindow();

  bool opening_ = false;
  std::int32_t depositAccount_ = 0;
  std::int32_t undepositedAccount_ = 0;
  DayNumber date_ = 0;
  std::int32_t yearEnd_ = 0;
  std::string idNumber_;
  std::string memo_;
  bool selectAll_ = true;
};

void RegisterPrepareBankDepositClass();
