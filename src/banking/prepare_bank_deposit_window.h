// The Prepare Bank Deposit window (kind 185): the receipts waiting in the
// undeposited-funds account up to the deposit date (list 208: a focus
// marker, ID number, date, memo, payment method, amount, a tick cell and a
// zoom arrow), the deposit account (field 102, by number with its name in
// 10, or by name when accounts are shown so; its balance in 117), the
// deposit's ID number (112, the next deposit number when empty), date
// (113) and memo (114), and the total (8) and count (9) of the ticked
// receipts. The list shows every waiting receipt or those of one payment
// method (pop-up 107, string list 1561, with the method typed or chosen in
// 109), of every kind or only card charges or only the others (pop-up
// 111, string list 1562). A click on a tick cell ticks or unticks its
// receipt at once, dragging over further rows does the same to them;
// Select All (button 5) ticks or unticks every listed receipt, Tick/Untick
// (7) the receipt of the current row; Record (10)
// records the deposit of the ticked receipts; Cancel (20) closes. The
// Recap shows the journal the deposit would post.
//
// Opened with a journal line of a recorded deposit the window shows its
// lines: one that may still be changed can be erased from the Edit menu,
// one that may not has its reversal prepared there and recorded with
// Record; Record on a shown deposit only ends the showing. A deposit that
// may still be changed but has a reconciled line says so when shown.
//
// Journal (button 1) opens the Transaction Journal on its receipts tab,
// Find Transactions (2) the deposit account's transactions, Open Receipt
// (4) and a row's zoom arrow the transaction of the receipt (the arrow is
// grey when that transaction can no longer be changed), Bank Charges
// (6) the bank charges window for the undeposited-funds account and the
// deposit date. Picture 650 (field 121) shows while the signed-on user
// may not see some kinds of receipt. After changes by this or another
// user the window takes a new undeposited-funds account, and closes with
// a message when its accounts or the deposit shown can no longer be used.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "banking/bank_deposit.h"
#include "core/dates.h"
#include "objects/list_window_controller.h"
#include "objects/report_print_order.h"

constexpr std::int32_t kDepositAccountField = 102;
constexpr std::int32_t kDepositSourceField = 107;
constexpr std::int32_t kDepositMethodField = 109;
constexpr std::int32_t kDepositMethodArrow = 110;
constexpr std::int32_t kDepositSelectorField = 111;
constexpr std::int32_t kDepositIdField = 112;
constexpr std::int32_t kDepositDateField = 113;
constexpr std::int32_t kDepositMemoField = 114;
constexpr std::int32_t kDepositJournalButton = 1;
constexpr std::int32_t kDepositFindButton = 2;
constexpr std::int32_t kDepositOpenReceiptButton = 4;
constexpr std::int32_t kDepositSelectAllButton = 5;
constexpr std::int32_t kDepositBankChargesButton = 6;
constexpr std::int32_t kDepositTickButton = 7;
constexpr std::int32_t kDepositHiddenReceiptsField = 121;
constexpr std::int32_t kDepositRecordButton = 10;
constexpr std::int32_t kDepositCancelButton = 20;

// What the window is doing: preparing a new deposit, showing a recorded
// one that may still be changed or one that may not, or preparing the
// reversal of the one shown.
constexpr std::int32_t kDepositNew = 0;
constexpr std::int32_t kDepositChangeable = 2;
constexpr std::int32_t kDepositFixed = 3;
constexpr std::int32_t kDepositReversal = 4;

class PrepareBankDepositWindow : public ListWindowController {
 public:
  PrepareBankDepositWindow();

  std::int32_t OnOpen() override;
  std::int32_t OnOpenWithRecord(std::int32_t parameter, std::int32_t doOpen) override;
  std::int32_t OnClose() override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnFieldHit(std::int32_t fieldIndex) override;
  std::int32_t OnFocusMoved(std::int32_t fieldId) override;
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnFieldEditEnd(std::int32_t failed) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  std::int32_t OnButtonHit(std::int32_t id) override;
  std::int32_t OnRefresh() override;
  std::int32_t SetEraseItemText(sys::CString& text) override;
  std::int32_t Revert() override { return EditCommand() ? 1 : 0; }
  std::int32_t OnRecap(std::int32_t query) override;
  // Print: a deposit still to be recorded is recorded first when the user
  // agrees (no cancels the print); then the deposit report of the deposit
  // account on the deposit's date under its ID number.
  std::int32_t OnPrint() override;
  std::int32_t IsCheckColumn(std::int32_t column) override { return column == kTickColumn ? 1 : 0; }
  // The current row is marked in the focus marker column, so its tick is
  // never drawn inverted.
  std::int32_t MarkColumn() override { return 0; }
  std::int32_t IsCellChecked(std::int32_t receipt, std::int32_t cellId) override;
  std::int32_t SetCellChecked(std::int32_t receipt, std::int32_t cellId, std::int32_t checked) override;
  void DrawRows(std::int32_t first, std::int32_t last) override;

  // What a field above or below the list shows.
  sys::CString ShownText(std::int32_t fieldId);
  // What a row's cell shows (columns 1 to 5).
  sys::CString CellText(std::int32_t line, std::int32_t column);
  // Select All and Deselect All as the button does.
  void SelectAll();
  // Ticks the current row's receipt, or unticks it, as a click on its tick
  // cell does.
  void TickCurrentReceipt();
  // Record as the button does: records the deposit of the ticked receipts
  // or the reversal prepared, or ends the showing of a recorded deposit;
  // true when something was recorded.
  bool Record();
  // The Edit menu's command: erases a shown deposit that may still be
  // changed, prepares the reversal of one that may not, or discards the
  // reversal prepared.
  bool EditCommand();
  // The list's source (0 all, 1 one payment method) and receipt kind
  // selector (0 all, 1 card charges, 2 the others), as the pop-ups choose.
  void ChooseSource(std::int32_t source);
  void ChooseSelector(std::int32_t selector);
  // The payment methods the list of source 1 keeps, as the method field's
  // list hands them back.
  void TakeMethods(const std::vector<std::int32_t>& methods);
  std::int32_t AcceptHandedRecord(sys::CString& text, std::int32_t value, std::int32_t queryOnly) override;

  // Opens the transaction a row stands for: its receipt's, else its own.
  void OpenRowTransaction(std::int32_t line);
  // Whether receipts of some kinds are hidden from the signed-on user.
  bool HidesRestrictedReceipts() const;

  std::int32_t Mode() const { return mode_; }
  // The deposit report of the deposit given.
  static ReportPrintOrder PrintOrder(const DepositRequest& deposit);
  // The deposit Record wrote last, with the number it took.
  const DepositRequest& LastRecorded() const { return recorded_; }

  static constexpr std::int32_t kTickColumn = 6;
  static constexpr std::int32_t kZoomColumn = 7;

 private:
  bool LoadAccounts();
  void Rebuild();
  void RedrawWindow();
  void ResetEntry();
  void BackToNew();
  void ShowMode();
  void PrepareReversal();
  bool RecordReversal();
  DepositRequest Request() const;
  void OpenBankCharges();
  // The method field: one method by its name, several by the "several"
  // text, none empty; a typed name replaces the choice, an empty text
  // clears it.
  sys::CString MethodsText() const;
  void CommitMethods(const sys::CString& typed);
  void OpenMethodList();
  // The refresh's checks: false when the window was closed.
  bool RecheckShownDeposit();
  bool RecheckAccounts();
  bool HasSomethingToRecord() const;

  bool opening_ = false;
  // Opened for a recorded deposit: the window closes when the showing ends.
  bool openedForRecorded_ = false;
  std::int32_t mode_ = kDepositNew;
  std::int32_t shownLine_ = 0;
  std::int32_t depositAccount_ = 0;
  std::int32_t undepositedAccount_ = 0;
  DayNumber date_ = 0;
  std::int32_t yearEnd_ = 0;
  DayNumber savedDate_ = 0;
  std::int32_t savedYearEnd_ = 0;
  DepositListChoice choice_;
  std::string idNumber_;
  std::string memo_;
  bool selectAll_ = true;
  DepositRequest recorded_;
};

void RegisterPrepareBankDepositClass();
