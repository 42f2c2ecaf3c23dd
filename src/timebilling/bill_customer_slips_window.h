// The bill customer slips window (kind 157): the open activity slips of one
// customer, a row each with what is left to bill, the amounts to bill now
// and to adjust by (typed), what stays after billing and the tax, with the
// columns' totals under the list. Select All bills every row wholly, Clear
// All nothing. OK writes the rows that only adjust to their slips and hands
// the rows that bill to the sales window, which adds their lines to the
// customer's time-billing sale. Texts are list 11400.
#pragma once

#include <cstdint>
#include <vector>

#include "timebilling/bill_customer_slips.h"
#include "windows/window_controller.h"

constexpr std::int32_t kBillSlipsCellsPerRow = 10;
constexpr std::int32_t kBillSlipsOkButton = 16385;
constexpr std::int32_t kBillSlipsCancelButton = 16384;
constexpr std::int32_t kBillSlipsSelectAllButton = 16386;
constexpr std::int32_t kBillSlipsClearAllButton = 16387;

// Cells of a row and the totals' fields.
namespace bill_slips_cell {
constexpr std::int32_t kDate = 1;
constexpr std::int32_t kActivity = 2;
constexpr std::int32_t kEmployee = 3;
constexpr std::int32_t kJob = 4;
constexpr std::int32_t kLeft = 5;
constexpr std::int32_t kBill = 6;
constexpr std::int32_t kAdjust = 7;
constexpr std::int32_t kStays = 8;
constexpr std::int32_t kTax = 9;
constexpr std::int32_t kLeftTotal = 160;
constexpr std::int32_t kBillTotal = 151;
constexpr std::int32_t kAdjustTotal = 152;
constexpr std::int32_t kStaysTotal = 153;
constexpr std::int32_t kTaxTotal = 161;
}  // namespace bill_slips_cell

// The rows billed at OK, handed once to the sales window.
struct HandedSlipBilling {
  std::int32_t customer = 0;
  std::vector<SlipBillRow> rows;
  SlipLineTextOptions options;
};
void BillSlips_HandToSale(HandedSlipBilling handed);
bool BillSlips_HasHanded();
bool BillSlips_TakeHanded(HandedSlipBilling* handed);

class BillCustomerSlipsWindow : public WindowController {
 public:
  BillCustomerSlipsWindow();
  std::int32_t OnOpen() override;
  // The customer's slips; a window open for another customer stays as it
  // is and says so.
  std::int32_t OnOpenWithRecord(std::int32_t customer, std::int32_t doOpen) override;
  std::int32_t OnClose() override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnFieldEditEnd(std::int32_t failed) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  std::int32_t LoadList(std::int32_t rows) override;
  std::int32_t RefreshList(std::int32_t flag) override;
  std::int32_t OnRefresh() override;
  std::int32_t UpdateFieldEnable(std::int32_t, std::int32_t, std::int32_t) override { return 1; }
  sys::CString FieldText(std::int32_t fieldId) override;

  std::int32_t Customer() const { return customer_; }
  const std::vector<SlipBillRow>& Rows() const { return rows_; }
  void SelectAll();
  void ClearAll();
  // Writes the adjustments and hands the billing rows on; false when an
  // edit was refused.
  bool Bill();

 private:
  void Rebuild();
  void RefreshCells();
  void FocusFirstBill();
  void Redraw();
  bool CommitCell(std::int32_t fieldId);
  std::int32_t RowOfCell(std::int32_t fieldId) const;

  std::int32_t customer_ = 0;
  std::vector<SlipBillRow> rows_;
  bool focusing_ = false;
};

void RegisterBillCustomerSlipsWindow();
