// The Settle Customer Credit window (kind 32) and the Settle Vendor Debit
// window (kind 33): one module, one controller per side. The registers open
// them on a credit (a positive id applies it to the card's open documents,
// a negative one refunds it); any other opener passes a journal line of a
// recorded settlement, which Edit item 7 deletes while it may be changed or
// turns into its reversal once it may not.
//
// Applying shows the card, the credit amount, number, date and memo, the
// card's open documents over list control 9 (ten cells a row from 4001:
// number, -, -, status, date, amount due, discount, owed, applied, -) with
// the discount and amount applied typed, then the total applied, finance
// charge, credit amount and what is out of balance. Refunding shows the
// card, the account, number, date, memo, the amount and, for a customer,
// the payee; a vendor refund deposits to the account or groups with
// undeposited funds.
#pragma once

#include <cstdint>

#include "trade/credit_settlement.h"
#include "windows/window_controller.h"

constexpr std::int32_t kSettleCardField = 211;
constexpr std::int32_t kSettleNumberField = 212;
constexpr std::int32_t kSettleDateField = 213;
constexpr std::int32_t kSettleCreditField = 214;
constexpr std::int32_t kSettleMemoField = 216;
constexpr std::int32_t kSettleFinanceChargeField = 219;
constexpr std::int32_t kSettleTotalAppliedField = 240;
constexpr std::int32_t kSettleTotalField = 241;
constexpr std::int32_t kSettleOutOfBalanceField = 242;
constexpr std::int32_t kRefundCardField = 311;
constexpr std::int32_t kRefundNumberField = 321;
constexpr std::int32_t kRefundDateField = 322;
constexpr std::int32_t kRefundPayeeField = 325;
constexpr std::int32_t kRefundMemoField = 326;
constexpr std::int32_t kRefundAccountField = 333;
constexpr std::int32_t kRefundAccountNameField = 353;
constexpr std::int32_t kRefundAmountField = 335;
// With a card in a foreign currency: the exchange difference, its caption
// and the currency the amounts are in, for applying and refunding.
constexpr std::int32_t kSettleExchangeField = 220;
constexpr std::int32_t kSettleExchangeCaptionField = 244;
constexpr std::int32_t kSettleCurrencyCodeField = 243;
constexpr std::int32_t kRefundExchangeField = 320;
constexpr std::int32_t kRefundExchangeCaptionField = 337;
constexpr std::int32_t kRefundCurrencyCodeField = 339;
constexpr std::int32_t kRefundToAccountRadio = 73;
constexpr std::int32_t kRefundUndepositedRadio = 74;
// Customer refunds: opens the payment details window (kind 181) on the refund.
constexpr std::int32_t kRefundDetailsButton = 76;

class CreditSettlementWindow : public WindowController {
 public:
  explicit CreditSettlementWindow(std::int32_t side);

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

  // What a field or a visible row cell shows.
  sys::CString ShownText(std::int32_t fieldId) const;
  // Starts editing a row's cell, scrolling it into view.
  bool EditCell(std::int32_t row, std::int32_t column);
  bool Record();
  // File > Print on a customer credit: a refund is recorded first when
  // needed (a changed one after asking), then its check is printed. Gives
  // the recorded refund's first journal line, 0 when refused: a user barred
  // from printing checks, or a settlement that is no refund.
  std::int32_t RecordForPrinting();
  void PrintRefundCheque();
  void Cancel();
  // Vendor refunds: deposit to the account (1) or group with undeposited funds (0).
  void SetDepositChoice(std::int32_t choice);
  bool EditCommand();

 private:
  void ShowCredit(std::int32_t signedCredit);
  void ShowRecorded(std::int32_t line);
  void ApplyLayout();
  void TakeWindowRate();
  void RefreshButtons();
  void RefreshRows(bool redraw = true);
  sys::CString HeaderText(std::int32_t fieldId) const;
  sys::CString CellText(std::int32_t row, std::int32_t column) const;
  void CommitHeader(std::int32_t fieldId);
  void CommitCell(std::int32_t row, std::int32_t column);

  std::int32_t side_;
  bool changed_ = false;
  std::int32_t lastRecorded_ = 0;  // the first journal line Record last wrote
};

// The settlement the window of the side shows.
CreditSettlement& ShownSettlement(std::int32_t side);
// Set by a register just before it opens the side's window on a credit.
bool& SettlementOpenedFromRegister(std::int32_t side);

void RegisterCreditSettlementWindowClasses();
