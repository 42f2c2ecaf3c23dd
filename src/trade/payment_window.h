// The Receive Payments window (kind 30) and the Pay Bills window (kind 31):
// one module, one controller per side (0 customers, 1 vendors). Above, the
// card (211 / 224), the account (233 by number with its name in 253, or
// 274 by name), the number (212 / 221), date (213 / 222), amount (214 /
// 223), memo (216 / 226) and, for bills, the payee (225); on the sales side
// two radio buttons send the money to the account (73) or to undeposited
// funds (74). Below, the card's open invoices or bills and orders over list
// control 9, ten cells a row from 4001 (number, -, -, status, date, amount
// due, discount, owed after the discount, amount applied, -): the discount
// and the amount applied are typed. Then the total applied (240), the
// finance charge (219), the payment amount (241) and what is out of balance
// (242); with a card in a foreign currency the exchange difference (220,
// its caption 244) and the currency the amounts are in (243), the
// payment's account then kept in that currency or the local one.
//
// Buttons come in rows of ten by mode, row r shown in mode r - 1: the last
// digit 0 records, 3 cancels; 12 pays every open document in full. Opened
// plainly it takes a new payment; opened with -card a new payment for the
// card; opened with a journal line the recorded payment, which Edit item 7
// deletes while it may be changed or turns into its reversal once it may
// not.
#pragma once

#include <cstdint>
#include <string>

#include "trade/payment_recording.h"
#include "windows/window_controller.h"

constexpr std::int32_t kPaymentColumns = 10;

enum PaymentColumn : std::int32_t {
  kPaymentColumnNumber = 0,
  kPaymentColumnStatus = 3,
  kPaymentColumnDate = 4,
  kPaymentColumnBalance = 5,
  kPaymentColumnDiscount = 6,
  kPaymentColumnOwed = 7,
  kPaymentColumnApplied = 8,
};

// Field ids of one side.
struct PaymentFieldIds {
  std::int32_t card;
  std::int32_t number;
  std::int32_t date;
  std::int32_t amount;
  std::int32_t memo;
};
const PaymentFieldIds& PaymentFields(std::int32_t side);

constexpr std::int32_t kPaymentAccountField = 233;
constexpr std::int32_t kPaymentAccountNameField = 253;
constexpr std::int32_t kPaymentAccountByNameField = 274;
constexpr std::int32_t kPaymentPayeeField = 225;
constexpr std::int32_t kPaymentFinanceChargeField = 219;
constexpr std::int32_t kPaymentTotalAppliedField = 240;
constexpr std::int32_t kPaymentTotalField = 241;
constexpr std::int32_t kPaymentOutOfBalanceField = 242;
// With a card in a foreign currency: the exchange difference (typed while
// the payment may be changed) with its caption, and the currency the
// amounts are in.
constexpr std::int32_t kPaymentExchangeField = 220;
constexpr std::int32_t kPaymentCurrencyCodeField = 243;
constexpr std::int32_t kPaymentExchangeCaptionField = 244;
constexpr std::int32_t kPaymentPayAllButton = 12;
constexpr std::int32_t kPaymentToAccountRadio = 73;
constexpr std::int32_t kPaymentUndepositedRadio = 74;
// Sales side: opens the payment details window (kind 181) on the payment.
constexpr std::int32_t kPaymentWindowDetailsButton = 76;
// With multiple currencies: "Total (EUR)" and "Amounts in EUR", each opening
// the window's currency and rate.
constexpr std::int32_t kCurrencyTotalButton = 16391;
constexpr std::int32_t kCurrencyAmountsButton = 16392;

class PaymentWindow : public WindowController {
 public:
  explicit PaymentWindow(std::int32_t side);

  std::int32_t OnOpen() override;
  std::int32_t OnOpenWithRecord(std::int32_t n, std::int32_t doOpen) override;
  std::int32_t OnClose() override;
  std::int32_t OnRefresh() override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnFieldEditEnd(std::int32_t failed) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  std::int32_t OnFocusMoved(std::int32_t fieldId) override;
  std::int32_t LoadList(std::int32_t rows) override;
  std::int32_t RefreshList(std::int32_t flag) override;
  std::int32_t SetEraseItemText(sys::CString& text) override;
  std::int32_t Revert() override;
  std::int32_t AcceptHandedRecord(sys::CString& text, std::int32_t value, std::int32_t queryOnly) override;
  // Back in front after the currency window: takes the rate confirmed there.
  std::int32_t WantsActivateNotice() override { return 1; }
  void OnActivateNotice() override;

  // What a header field or a visible row cell shows.
  sys::CString ShownText(std::int32_t fieldId) const;
  // Starts editing a row's cell, scrolling it into view.
  bool EditCell(std::int32_t row, std::int32_t column);
  bool Record();
  // File > Print on Pay Bills: the payment is recorded first when needed
  // (a changed one after saying so), then its check is printed. Gives the
  // recorded payment's first journal line, 0 when refused: a user barred
  // from printing checks, nothing entered, or an account without checks.
  std::int32_t RecordForPrinting();
  void PrintCheque();
  void Cancel();
  void PayAll();
  // Sales side: the money goes to the account (1) or to undeposited funds (0).
  void SetChoice(std::int32_t choice);
  bool EditCommand();
  // The shown payment's card charge voided (its reversal recorded once the
  // service approves), or its reversal refunded to the card; then a new
  // payment is shown.
  bool VoidCard();
  bool RefundCard();

 private:
  void ShowNewPayment(std::int32_t card);
  void ShowRecorded(std::int32_t line);
  void PayDocumentLeft();
  void TakeReceiptHandedOver();
  // The card's credits offered as it is chosen; applied, the list shows
  // the documents as they now stand.
  void OfferCardCredits();
  void TakeCardCurrency();
  void TakeWindowRate();
  std::int32_t AccountInUse() const;
  void RefreshAll();
  void RefreshButtons();
  void RefreshRows(bool redraw = true);
  std::int32_t RowOfCell(std::int32_t cellId) const;
  sys::CString HeaderText(std::int32_t fieldId) const;
  sys::CString CellText(std::int32_t row, std::int32_t column) const;
  void CommitHeader(std::int32_t fieldId);
  void CommitCell(std::int32_t row, std::int32_t column);
  bool PassesDiscountCell(std::int32_t fieldId) const;
  bool DiscountAccepted(std::int32_t row, double shown);

  std::int32_t side_;
  bool accountsByName_ = false;
  bool changed_ = false;
  bool closeAfterRecording_ = false;
  std::int32_t lastRecorded_ = 0;  // the first journal line Record last wrote or kept
  std::int32_t choice_ = 1;
  std::int32_t choiceAccount_ = 0;
  DayNumber savedDate_ = 0;
};

// A document another window leaves to be paid: the next opening of the
// side's window for its card pays it in full.
void Payments_SetDocumentToPay(std::int32_t side, std::int32_t document);

// Money received that Receive Money hands on to Receive Payments, or paid
// out that Spend Money hands on to Pay Bills: the next new payment for its
// card takes its account (when set), date, number, memo and amount, and
// recording a customer payment deletes the recorded receipt it replaces (0
// for none) in the same update.
struct ReceiptHandOver {
  std::int32_t card = 0;
  std::int32_t account = 0;
  DayNumber date = 0;
  bool dateFlag = false;
  std::string number;  // empty: the next number
  std::string memo;
  double amount = 0;
  std::int32_t replacesReceipt = 0;
};
void Payments_SetReceiptHandOver(const ReceiptHandOver& handOver);

// The payment the window of the side shows.
PaymentEntry& ShownPayment(std::int32_t side);

void RegisterPaymentWindowClasses();
