// The Spend Money window (kind 22): a payment out of a bank account typed
// as a bookkeeper writes a check. Above, the paying account (field 131 by
// number with its name in 112, or 132 by name), the check number (133),
// date (134), amount (135), payee card (136), pay-to address (137) and
// memo (142), with the paying account's balance (114) and the box that
// marks the check already printed (92); below, the
// allocation rows over list control 9, ten cells a row from 4001 (account
// by number, account name, amount, job, row number, account arrow, job
// arrow, currency, account by name, its arrow), then the total allocated
// (20) and the amount still to allocate (22).
//
// Buttons come in rows of ten, row r shown while the entry state is r - 1:
// the last digit 0 records, 3 cancels. Opened plainly it takes a new
// payment from the first bank account; opened with a journal line it
// shows that recorded payment, and Edit item 7 deletes a changeable one or
// turns an unchangeable one into its reversal.
#pragma once

#include <cstdint>

#include "banking/spend_money_payment.h"
#include "windows/window_controller.h"

constexpr std::int32_t kSpendColumns = 10;

enum SpendColumn : std::int32_t {
  kSpendColumnAccount = 0,
  kSpendColumnAccountName = 1,
  kSpendColumnAmount = 2,
  kSpendColumnJob = 3,
  kSpendColumnRow = 4,
  kSpendColumnAccountArrow = 5,
  kSpendColumnJobArrow = 6,
  kSpendColumnCurrency = 7,
  kSpendColumnAccountByName = 8,
  kSpendColumnByNameArrow = 9,
};

constexpr std::int32_t kSpendAccountField = 131;
constexpr std::int32_t kSpendAccountByNameField = 132;
constexpr std::int32_t kSpendNumberField = 133;
constexpr std::int32_t kSpendDateField = 134;
constexpr std::int32_t kSpendAmountField = 135;
constexpr std::int32_t kSpendCardField = 136;
constexpr std::int32_t kSpendAddressField = 137;
constexpr std::int32_t kSpendMemoField = 142;
constexpr std::int32_t kSpendUseRecurringButton = 2;
constexpr std::int32_t kSpendSaveRecurringButton = 4;

class SpendMoneyWindow : public WindowController {
 public:
  SpendMoneyWindow();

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
  std::int32_t AcceptHandedRecord(sys::CString& text, std::int32_t value, std::int32_t queryOnly) override;
  std::int32_t OnRefresh() override;
  std::int32_t OnRecap(std::int32_t query) override;

  // What a header field or a visible row cell shows.
  sys::CString ShownText(std::int32_t fieldId) const;
  // Starts editing a row's cell, scrolling it into view.
  bool EditCell(std::int32_t row, std::int32_t column);
  // Record and Cancel as their buttons do; Edit item 7 for the state.
  bool Record();
  void Cancel();
  bool EditCommand();
  // File > Print: the payment is recorded first when needed (a changed one
  // after asking), then its check is printed. Gives the recorded payment's
  // first journal line, 0 when it is refused or cancelled: a user barred
  // from printing checks, a blank payment, a payment that is no check or a
  // reversal being entered.
  std::int32_t RecordForPrinting();
  void PrintCheque();
  // Use Recurring opens the templates of Spend Money (for a window without
  // changes); Save as Recurring hands a balanced payment's lines to the
  // Save as Recurring window.
  bool UseRecurring();
  bool SaveAsRecurring();
  // The payee card chosen: its address and memo come with it, and a
  // vendor with bills to pay is asked about paying them in Pay Bills.
  void ChooseCard(std::int32_t card);

 private:
  void ShowNewPayment();
  void ShowRecorded(std::int32_t firstLine);
  // A payment made from a statement line, or handed over by another
  // window, becomes the window's new entry.
  std::int32_t TakePrefill(SpendMoneyPayment& prefill, bool fromStatement);
  // A template used (a new payment made from it) or edited (Record writes
  // the lines back over it and closes the window).
  std::int32_t ShowTemplate(std::int32_t templateId);
  bool SaveEditedTemplate(std::int32_t editField);
  void RefreshAll();
  void TakePaymentCurrency();
  void RefreshButtons();
  void RefreshRows(bool redraw = true);
  void ScrollToRow(std::int32_t row);
  std::int32_t RowOfCell(std::int32_t cellId) const;
  std::int32_t CellOf(std::int32_t row, std::int32_t column) const;
  sys::CString HeaderText(std::int32_t fieldId) const;
  sys::CString CellText(std::int32_t row, std::int32_t column) const;
  void CommitHeader(std::int32_t fieldId);
  void CommitCell(std::int32_t row, std::int32_t column);
  void MarkChanged();
  bool OfferPayBills();
  bool ConfirmRowsWithoutJob();
  bool ElectronicAllowed() const;
  void ShowCategoryFields();
  void TakeCategoryOfField();
  void ChoosePayFrom(bool electronic);
  void ChooseRemittance(std::int32_t fieldIndex);
  // The Already Printed box: a check marked printed is left out of the
  // batch of checks.
  void TogglePrinted();
  bool CategoryAccepted() const;
  void ChooseAddress(std::int32_t fieldIndex);

  bool accountsByName_ = false;
  bool electronicChoice_ = false;  // the payment is grouped with the electronic payments
  bool changed_ = false;
  std::int32_t lastRecorded_ = 0;  // the first journal line Record last wrote
  bool closeAfterRecording_ = false;
  bool fromStatement_ = false;  // made from a statement line, removed when recorded
  bool handingOver_ = false;    // the payment goes to Pay Bills as the card's edit ends
  bool templateEditing_ = false;  // a template shown to be changed, not used
  std::int32_t addressChoice_ = 0;  // which of the card's addresses is the pay-to block, from 0
  std::int32_t currentRow_ = 1;
  DayNumber savedDate_ = 0;
};

// The payment the window shows.
SpendMoneyPayment& ShownSpendMoneyPayment();

// A payment another window hands over (the bank register's entry): the
// next plain opening of the window takes it as a new, changed payment.
SpendMoneyPayment& SpendMoneyHandOver();

void RegisterSpendMoneyClass();
