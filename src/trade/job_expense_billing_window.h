// The job expense billing window (kind 131): the reimbursable expenses of
// one customer's jobs, opened from the sales window for the sale's
// customer. Tab 0 (radio 11) lists the unbilled expenses (record list 82),
// tab 1 (radio 12) those already billed (list 83). Rows of seven cells from
// 4001 over list control 9: the selection mark (clicked), the card of the
// expense, its text, date, job, amount and, on tab 0, the billing amount
// (typed, or computed by the markup options). Field 15 shows the customer,
// 21 the account the sale lines post to in the service layout, 22 the item
// or activity in the item and time-billing layouts; 44 and 45 total the
// selected expenses and their billing amounts, 46 every billed expense.
//
// Buttons: 1 (OK) marks the selected expenses billed and hands them to the
// sales window as lines; 2 cancels; 4 selects or deselects every row; 6
// opens the markup options (kind 133), whose apply buttons come back as
// the value -1 (every row) or another negative value (the selected rows).
// The card, the targets, the tab and the rows with their selections live
// while the program runs; closing the window drops the rows.
#pragma once

#include <cstdint>

#include "objects/report_print_order.h"
#include "trade/job_expense_billing.h"
#include "windows/window_controller.h"

constexpr std::int32_t kJobExpenseBillingKind = 131;
constexpr std::int32_t kExpenseColumns = 7;

enum ExpenseColumn : std::int32_t {
  kExpenseSelect = 0,
  kExpenseCard = 1,
  kExpenseText = 2,
  kExpenseDate = 3,
  kExpenseJob = 4,
  kExpenseAmount = 5,
  kExpenseBilling = 6,
};

constexpr std::int32_t kExpenseCustomerField = 15;
constexpr std::int32_t kExpenseAccountField = 21;
constexpr std::int32_t kExpenseItemField = 22;
constexpr std::int32_t kExpenseSelectedTotalField = 44;
constexpr std::int32_t kExpenseBillingTotalField = 45;
constexpr std::int32_t kExpenseBilledTotalField = 46;

class JobExpenseBillingWindow : public WindowController {
 public:
  JobExpenseBillingWindow();

  std::int32_t OnOpen() override;
  std::int32_t OnOpenWithRecord(std::int32_t value, std::int32_t doOpen) override;
  std::int32_t OnClose() override;
  std::int32_t OnRefresh() override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnFieldHit(std::int32_t fieldIndex) override;
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnFieldEditEnd(std::int32_t failed) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  std::int32_t LoadList(std::int32_t rows) override;
  std::int32_t RefreshList(std::int32_t flag) override;
  std::int32_t AcceptHandedRecord(sys::CString& text, std::int32_t value, std::int32_t queryOnly) override;
  std::int32_t OnPrint() override;

  sys::CString ShownText(std::int32_t fieldId) const;
  JobExpenseRows& Rows() { return rows_; }
  const std::vector<std::int32_t>& Billed() const { return billed_; }
  std::int32_t Tab() const { return tab_; }
  ExpenseBillingTarget& Target() { return target_; }
  // The File menu's print: the customer's job expenses of the tab, unbilled
  // or billed (report 96).
  ReportPrintOrder PrintOrder() const;
  void ChooseTab(std::int32_t tab);
  void ToggleRow(std::int32_t row);
  void SelectAll();
  // Applies the markup options: to every row, or to the selected rows
  // (none selected: a message, nothing changes).
  void ApplyMarkup(bool allRows);
  // OK: false when nothing was billed (a message says why).
  bool Bill();

 private:
  void LoadCard(std::int32_t card);
  void ReloadLists();
  void RefreshRows();
  void RefreshStates();
  std::int32_t RowCount() const;
  std::int32_t AllocationOfRow(std::int32_t row) const;
  sys::CString CellText(std::int32_t row, std::int32_t column) const;

  std::int32_t card_ = 0;
  std::int32_t tab_ = 0;
  std::int32_t currentRow_ = -1;
  JobExpenseRows rows_;
  std::vector<std::int32_t> billed_;
  ExpenseBillingTarget target_;
};

JobExpenseBillingWindow* JobExpenseBillingController();
void RegisterJobExpenseBillingClass();
