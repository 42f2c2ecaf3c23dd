// The Receive Money window (kind 23): money received that pays no invoice.
// Above, two radio buttons send it to a bank account (70) or group it with
// undeposited funds (71); the deposit account by number (field 131 with its
// name in 114) or by name (132) with its balance (115), or the
// undeposited-funds account shown (125 by number, 128 by name); the payer
// card (135), payment method (137), ID number (133), date (134), amount
// received (136) and memo (138). Below, the allocation rows over list
// control 9, ten cells a row from 4001 (account by number, account name,
// amount, job, memo, account arrow, job arrow, currency, account by name,
// its arrow), then the total allocated (8), the amount received (9) and
// the amount out of balance (10). Payment Details (72) and the
// tax-inclusive box (77) sit under the rows.
//
// Buttons come in rows of ten, row r shown in mode r - 1: the last digit 0
// records, 3 cancels; Use Recurring (2) and Save as Recurring (4) stand
// apart. Opened plainly it takes a new receipt into the first
// bank account; opened with a journal line it shows that recorded receipt,
// and Edit item 7 deletes a changeable one or turns an unchangeable one
// into its reversal. Choosing a customer with open invoices offers to
// enter the money in Receive Payments instead.
#pragma once

#include <cstdint>

#include "banking/receive_money_receipt.h"
#include "windows/window_controller.h"

constexpr std::int32_t kReceiveColumns = 10;

enum ReceiveColumn : std::int32_t {
  kReceiveColumnAccount = 0,
  kReceiveColumnAccountName = 1,
  kReceiveColumnAmount = 2,
  kReceiveColumnJob = 3,
  kReceiveColumnMemo = 4,
  kReceiveColumnAccountArrow = 5,
  kReceiveColumnJobArrow = 6,
  kReceiveColumnAccountByName = 8,
  kReceiveColumnByNameArrow = 9,
};

constexpr std::int32_t kReceiveAccountField = 131;
constexpr std::int32_t kReceiveAccountByNameField = 132;
constexpr std::int32_t kReceiveIdField = 133;
constexpr std::int32_t kReceiveDateField = 134;
constexpr std::int32_t kReceiveCardField = 135;
constexpr std::int32_t kReceiveAmountField = 136;
constexpr std::int32_t kReceiveMethodField = 137;
constexpr std::int32_t kReceiveMemoField = 138;
constexpr std::int32_t kReceiveUseRecurringButton = 2;
constexpr std::int32_t kReceiveSaveRecurringButton = 4;
constexpr std::int32_t kReceiveToAccountRadio = 70;
constexpr std::int32_t kReceiveUndepositedRadio = 71;
constexpr std::int32_t kReceiveDetailsButton = 72;
constexpr std::int32_t kReceiveTaxInclusiveBox = 77;

class ReceiveMoneyWindow : public WindowController {
 public:
  ReceiveMoneyWindow();

  std::int32_t OnOpen() override;
  std::int32_t OnOpenWithRecord(std::int32_t firstLine, std::int32_t doOpen) override;
  std::int32_t OnClose() override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnFieldHit(std::int32_t fieldIndex) override;
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnFieldEditEnd(std::int32_t failed) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  std::int32_t OnFocusMoved(std::int32_t fieldId) override;
  std::int32_t LoadList(std::int32_t rows) override;
  std::int32_t RefreshList(std::int32_t flag) override;
  std::int32_t SetEraseItemText(sys::CString& text) override;
  std::int32_t Revert() override;
  std::int32_t OnRecap(std::int32_t query) override;
  std::int32_t AcceptHandedRecord(sys::CString& text, std::int32_t value, std::int32_t queryOnly) override;
  std::int32_t OnRefresh() override;

  // What a header field or a visible row cell shows.
  sys::CString ShownText(std::int32_t fieldId) const;
  // Starts editing a row's cell, scrolling it into view.
  bool EditCell(std::int32_t row, std::int32_t column);
  // Record and Cancel as their buttons do; Edit item 7 for the mode; the
  // deposit choice as its radio buttons set it.
  bool Record();
  void Cancel();
  bool EditCommand();
  void SetDepositChoice(bool toUndeposited);
  // Save as Recurring (button 4) hands the balanced receipt to the Save as
  // Recurring window; Use Recurring (button 2) lists the receipt
  // templates, one of which comes back as a new receipt (mode 1). A
  // template opened to be edited is written back by Record instead.
  bool SaveAsRecurring();
  bool UseRecurring();
  // Payment Details (button 72) opens the payment details window on the
  // receipt's details; what it stores back comes in through
  // TakePaymentDetails. The tax-inclusive box (77) says whether the
  // amounts are typed with their tax; on a receipt that may not change,
  // Record writes only that.
  bool OpenPaymentDetails();
  void TakePaymentDetails();
  void ToggleTaxInclusive();

 private:
  void ShowNewReceipt();
  void ShowRecorded(std::int32_t firstLine);
  std::int32_t ShowTemplate(std::int32_t templateId);
  bool SaveEditedTemplate(std::int32_t editField);
  bool RecordTaxInclusiveOnly();
  // A receipt made from a statement line, or handed over by another
  // window, becomes the window's new entry.
  std::int32_t TakePrefill(ReceiveMoneyReceipt& prefill, bool fromStatement);
  void RefreshAll();
  void TakeReceiptCurrency();
  void RefreshButtons();
  void RefreshRows(bool redraw = true);
  void ScrollToRow(std::int32_t row);
  std::int32_t RowOfCell(std::int32_t cellId) const;
  std::int32_t CellOf(std::int32_t row, std::int32_t column) const;
  sys::CString HeaderText(std::int32_t fieldId) const;
  sys::CString CellText(std::int32_t row, std::int32_t column) const;
  void CommitHeader(std::int32_t fieldId);
  void CommitCell(std::int32_t row, std::int32_t column);
  void ChooseCard(std::int32_t card);
  bool OfferReceivePayments();
  void MarkChanged();
  void ShowCategoryFields();
  void TakeCategoryOfField();
  bool CategoryAccepted() const;

  bool accountsByName_ = false;
  bool changed_ = false;
  bool closeAfterRecording_ = false;
  bool fromStatement_ = false;  // made from a statement line, removed when recorded
  bool handingOver_ = false;
  bool templateEditing_ = false;  // a template shown to be changed, not used
  std::int32_t currentRow_ = 1;
  DayNumber savedDate_ = 0;
  bool savedChoice_ = false;
};

// The receipt the window shows.
ReceiveMoneyReceipt& ShownReceiveMoneyReceipt();

// A receipt another window hands over (the bank register's entry): the
// next plain opening of the window takes it as a new, changed receipt.
ReceiveMoneyReceipt& ReceiveMoneyHandOver();

void RegisterReceiveMoneyClass();
