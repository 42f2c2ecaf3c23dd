// The bill customer slips window (kind 157): the activity slips of one
// customer. The open slips' tab shows a row each with what is left to bill,
// the amounts to bill now and to adjust by (typed), what stays after
// billing and the tax, with the columns' totals under the list; the billed
// slips' tab shows each slip's units or amount, adjustment and billed, with
// totals of the hourly slips and of the others. Every employee or one, every
// job or one, ordered by date or by job; in money or in units. Select All
// bills every row wholly, Clear All nothing. OK writes the rows that only
// adjust to their slips and hands the rows that bill to the sales window,
// which adds their lines to the customer's time-billing sale, summarised
// and described by notes as the boxes say. A row's arrow opens its slip.
// Print prints the Bill Customer Slips report of the tab's slips.
// Texts are list 11400.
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
constexpr std::int32_t kBillSlipsPrintButton = 3;
constexpr std::int32_t kBillSlipsOpenTab = 102;
constexpr std::int32_t kBillSlipsBilledTab = 103;
constexpr std::int32_t kBillSlipsEveryEmployee = 6;
constexpr std::int32_t kBillSlipsOneEmployee = 7;
constexpr std::int32_t kBillSlipsEveryJob = 8;
constexpr std::int32_t kBillSlipsOneJob = 9;
constexpr std::int32_t kBillSlipsAmounts = 10;
constexpr std::int32_t kBillSlipsUnits = 11;
constexpr std::int32_t kBillSlipsSummarise = 12;
constexpr std::int32_t kBillSlipsDescribeByNotes = 13;
constexpr std::int32_t kBillSlipsOrderByJob = 14;
constexpr std::int32_t kBillSlipsEmployeeField = 110;
constexpr std::int32_t kBillSlipsJobField = 113;
constexpr std::int32_t kBillSlipsEmployeeZoom = 121;
constexpr std::int32_t kBillSlipsJobZoom = 123;

// Cells of a row and the totals' fields.
namespace bill_slips_cell {
constexpr std::int32_t kArrow = 0;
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
// The billed slips': units or amount, adjustment and billed, of the
// hourly slips (154-156) and of the others (157-159).
constexpr std::int32_t kBilledHourlyTotal = 154;
constexpr std::int32_t kBilledOtherTotal = 157;
// Column headings from 31, the totals' captions 41 and 42.
constexpr std::int32_t kFirstHeading = 31;
constexpr std::int32_t kTotalsCaption = 41;
constexpr std::int32_t kOtherTotalsCaption = 42;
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
  // The Bill Customer Slips report of the customer's slips of the tab shown.
  std::int32_t OnPrint() override;
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnFieldEditEnd(std::int32_t failed) override;
  std::int32_t OnFieldHit(std::int32_t fieldIndex) override;
  std::int32_t AcceptHandedRecord(sys::CString& text, std::int32_t value, std::int32_t queryOnly) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  std::int32_t LoadList(std::int32_t rows) override;
  std::int32_t RefreshList(std::int32_t flag) override;
  std::int32_t OnRefresh() override;
  std::int32_t UpdateFieldEnable(std::int32_t, std::int32_t, std::int32_t) override { return 1; }
  sys::CString FieldText(std::int32_t fieldId) override;

  std::int32_t Customer() const { return customer_; }
  const std::vector<SlipBillRow>& Rows() const { return rows_; }
  const SlipBillFilter& Filter() const { return filter_; }
  bool InUnits() const { return units_; }
  void SelectAll();
  void ClearAll();
  // Writes the adjustments and hands the billing rows on; false when an
  // edit was refused.
  bool Bill();

 private:
  void Rebuild();
  void ShowSettings();
  void ShowView(std::int32_t view);
  void ChooseRadio(std::int32_t id);
  bool ChooseFilterRecord(std::int32_t fieldId, std::int32_t chosen);
  bool CommitFilterField(std::int32_t fieldId);
  sys::CString OpenRowText(const SlipBillRow& row, std::int32_t cell) const;
  sys::CString BilledRowText(const SlipBillRow& row, std::int32_t cell) const;
  sys::CString HeadingText(std::int32_t fieldId) const;
  sys::CString TotalText(std::int32_t fieldId) const;
  sys::CString Value(double value, bool blankZero) const;
  void DrawArrows();
  void RefreshCells();
  void FocusFirstBill();
  void Redraw();
  bool CommitCell(std::int32_t fieldId);
  std::int32_t RowOfCell(std::int32_t fieldId) const;

  std::int32_t customer_ = 0;
  SlipBillFilter filter_;
  bool units_ = false;
  SlipLineTextOptions options_;
  std::vector<SlipBillRow> rows_;
  bool focusing_ = false;
};

void RegisterBillCustomerSlipsWindow();
