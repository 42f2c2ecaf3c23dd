// The account budgets window (kind 228): the budgets of the profit-and-loss
// or the balance-sheet accounts as a grid of accounts (indented by level,
// headers in bold) against the twelve months of the current or the next
// fiscal year, with each account's year total. A budget typed into a detail
// account's month is stored at once (its headers follow); Copy Forward
// repeats a month's budget in the later months, Copy Actuals takes the
// amounts of the year before, and Spread opens the spread window (kind 18)
// for the selected account; Print prints the budgets of the accounts on
// show for the budget year. The grid shows a band of rows that moves with
// the selection.
#pragma once

#include <cstdint>
#include <vector>

#include "windows/window_controller.h"

constexpr std::int32_t kAccountBudgetsKind = 228;

// The account and budget year the budgets window has chosen; the spread
// window works on them.
struct BudgetSelection {
  std::int32_t account = 0;
  std::int32_t year = 0;  // 0 the current fiscal year, 1 the next one
};
extern BudgetSelection SelectedBudget;

// The account set (1 the balance-sheet accounts) and budget year the window
// takes at its next opening, once; a report row drilling into it sets them.
void AccountBudgets_PresetNextOpening(std::int32_t set, std::int32_t year);

class AccountBudgetsWindow : public WindowController {
 public:
  static constexpr std::int32_t kYearPopup = 13;
  static constexpr std::int32_t kSetPopup = 14;
  static constexpr std::int32_t kSpreadButton = 3;
  static constexpr std::int32_t kCopyForwardButton = 4;
  static constexpr std::int32_t kCopyActualsButton = 5;
  static constexpr std::int32_t kRowsUpButton = 6;
  static constexpr std::int32_t kRowsDownButton = 7;
  static constexpr std::int32_t kVisibleRows = 14;

  AccountBudgetsWindow() : WindowController(kAccountBudgetsKind, 1006, 1277, 0) {}

  std::int32_t OnOpen() override;
  // Above 0 the account to select (its set is shown).
  std::int32_t OnOpenWithRecord(std::int32_t parameter, std::int32_t doOpen) override;
  std::int32_t OnRefresh() override;
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnFieldEditEnd(std::int32_t failed) override;
  std::int32_t OnFieldHit(std::int32_t fieldIndex) override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnTabKey() override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  std::int32_t OnClose() override;
  // Prints the balance sheet or the profit and loss budgets report of the
  // budget year, as the account set on show.
  std::int32_t OnPrint() override;
  sys::CString FieldText(std::int32_t fieldId) override;

  // The grid cell of a row of the account list (0-based) and a column: 0
  // the account, 4 the total, 5 + m month m (1 to 12); 0 when not visible.
  std::int32_t CellOf(std::int32_t row, std::int32_t column) const;
  // Selects an account's row and month and starts its edit.
  bool SelectCell(std::int32_t account, std::int32_t month);
  bool ChooseYear(std::int32_t year);
  bool ChooseSet(std::int32_t set);
  bool CopyForward();
  bool CopyActuals();
  const std::vector<std::int32_t>& Accounts() const { return accounts_; }
  std::int32_t Set() const { return set_; }
  std::int32_t Month() const { return month_; }

 private:
  void BuildAccounts();
  void Load(bool selectFirst);
  void ApplyStates();
  std::int32_t RowOf(std::int32_t account) const;
  std::int32_t FirstDetailRow() const;
  void ScrollIntoView();
  void StartEdit();

  std::vector<std::int32_t> accounts_;
  std::int32_t set_ = 0;
  std::int32_t firstRow_ = 0;
  std::int32_t month_ = 1;
};

void RegisterAccountBudgetsProcedures();
