// The Reconcile Accounts window (kind 24): the account (typed by number in
// field 101, its name in 111, or by name in 117 with its number in 112
// while accounts are shown by name; the arrow beside it lists the
// accounts), the statement date (103) and the closing balance of the
// statement (102) above the account's unreconciled lines up to that date
// (list 28: a check column, ID, date, memo, deposit, withdrawal and the
// zoom arrow opening the line's transaction); below them the cleared
// deposits (109) and withdrawals (110), the calculated balance (106) and
// what it is out of balance by (108), all in the account's currency, whose
// code shows beside them while multiple currencies are on. A credit-card
// account calls its sides payments and charges.
// Clicking the check column clears or unclears a line at once, dragging
// over further rows gives them the same state; Mark/Unmark (button 8) does
// it for the selected line and Mark All (button 4) for every listed line.
// Record (button 1) records the reconciliation when the difference is 0;
// Open Transaction (10) opens the selected line's transaction; Bank
// Charges (6) opens the bank charges window on the account and statement
// date; Undo (button 7) opens Undo Reconciliation for the account; Import
// Statement (button 12) reads a bank statement file, clears every line a
// statement line names without doubt and says how many are left to match;
// Close (16384).
#pragma once

#include <cstdint>

#include "banking/reconciliation.h"
#include "core/dates.h"
#include "objects/list_window_controller.h"

constexpr std::int32_t kReconcileAccountsKind = 24;

class ReconcileAccountsWindow : public ListWindowController {
 public:
  ReconcileAccountsWindow();

  std::int32_t OnOpen() override;
  std::int32_t OnOpenWithRecord(std::int32_t account, std::int32_t doOpen) override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnRefresh() override;
  // Prints the reconciliation report of the account up to the statement
  // date, its lines cleared or outstanding as marked now.
  std::int32_t OnPrint() override;
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnFieldEditEnd(std::int32_t failed) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  std::int32_t OnButtonHit(std::int32_t id) override;
  std::int32_t IsCheckColumn(std::int32_t column) override { return column == 0 ? 1 : 0; }
  std::int32_t MarkColumn() override { return 1; }
  std::int32_t ZoomColumn() override { return kZoomColumn; }
  std::int32_t OnFieldHit(std::int32_t fieldIndex) override;
  std::int32_t OnFocusMoved(std::int32_t fieldId) override;
  std::int32_t AcceptHandedRecord(sys::CString& text, std::int32_t value, std::int32_t queryOnly) override;
  std::int32_t IsCellChecked(std::int32_t line, std::int32_t cellId) override;
  std::int32_t SetCellChecked(std::int32_t line, std::int32_t cellId, std::int32_t checked) override;
  void DrawRows(std::int32_t first, std::int32_t last) override;
  // The list shown again: its totals are summed afresh with it.
  std::int32_t RefreshList(std::int32_t flag) override;
  std::int32_t ShownAccount() const { return account_; }
  DayNumber StatementDate() const { return statementDate_; }
  // The cleared deposits and withdrawals the window shows.
  const ReconcileTotals& ShownTotals() const { return totals_; }

  // Records the reconciliation when it balances, after the question; true
  // when it was recorded.
  bool Record();
  // Opens Undo Reconciliation for the account when it has a
  // reconciliation to take back.
  bool Undo();
  // Reads a statement file chosen in the open dialog and matches it.
  bool ImportStatement();
  // Lists the lines by ID number (radio 3) or by date (radio 2).
  void SetListOrder(bool byNumber);
  bool ListOrder() const { return listOrder_; }
  // Clears or unclears the selected line (Mark/Unmark).
  void ToggleSelectedLine();
  // Opens the transaction of a listed line.
  void OpenLineTransaction(std::int32_t line);
  // Opens the bank charges window on the account and statement date.
  bool OpenBankCharges();
  // Edits the account field and lists the accounts to choose from.
  void ListAccounts();
  // The currency the amounts are shown in: the account's while multiple
  // currencies are on, else 0 (the local one).
  std::int32_t ShownCurrency() const { return currency_; }
  sys::CString ShownText(std::int32_t fieldId);
  // What a line's cell shows (columns 1 to 5).
  sys::CString CellText(std::int32_t line, std::int32_t column) const;

  static constexpr std::int32_t kZoomColumn = 6;

 private:
  // Opens the window, or sets up the open one, on the account (or the
  // first bank account).
  std::int32_t OpenOnAccount();
  void SetAccount(std::int32_t account);
  void Rebuild();
  void RedrawWindow();
  sys::CString Amount(double amount) const;
  sys::CString LineAmount(std::int32_t line, double amount, bool carriesCurrency, bool paid) const;
  std::int32_t AccountField() const;
  void ShowAccountFields();
  void ShowAccountKind();
  void EnableButtons();
  void ComputeTotals();
  void ShowMarkAllChoice();
  void ShowListOrder();

  bool opening_ = false;
  std::int32_t account_ = 0;
  DayNumber statementDate_ = 0;
  std::int32_t dateFlag_ = 0;
  double statementBalance_ = 0;
  bool markAll_ = true;
  bool listOrder_ = false;
  bool accountsByName_ = false;
  std::int32_t currency_ = 0;
  // Summed when the list is shown again and kept by difference as lines
  // are marked, so that a mark does not walk every line.
  ReconcileTotals totals_;
};

void RegisterReconcileAccountsClass();
