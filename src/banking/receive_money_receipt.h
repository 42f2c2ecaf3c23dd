// Money received that pays no invoice, as the Receive Money window enters
// it: the deposit line (line 0: the bank account, or the undeposited-funds
// account when the receipt waits for a bank deposit, with the amount
// received as a debit) and allocation lines that credit income or other
// accounts, balanced before recording. The receipt is entered, checked,
// posted, read back and reversed here; the window shows it.
//
// Modes: 0 a blank new receipt; 1 a new receipt made from a recurring
// template, whose schedule steps on when it is recorded; 2 a recorded receipt that may still be
// changed; 3 one that may not (it can only be reversed); 4 the reversal
// being entered.
//
// The payment details (payment method, card or cheque texts, notes) come
// from the payer card and may be changed in the payment details window;
// they go with the receipt, the card number only ever masked, and no
// security code or track text is kept.
//
// Amounts may be entered with their tax (the tax-inclusive box). Receive
// Money's lines carry no tax code, so an amount's tax base is the amount
// itself: both amount pairs of a line hold it, the plain one posted as the
// amount and the other as the tax-inclusive amount, and the flag goes with
// every line.
#pragma once

#include <cstdint>
#include <string>

#include "banking/cash_services.h"
#include "core/dates.h"
#include "objects/transaction_currency.h"
#include "objects/transaction_lines.h"
#include "trade/card_payment.h"

constexpr std::int32_t kReceiveMoneyWindowKind = 23;
constexpr std::int16_t kReceiveMoneyTexts = 1410;
constexpr std::int16_t kReceiveOutOfBalanceItem = 28;
// The linked account the receipts wait in until they are deposited.
constexpr std::int32_t kRoleUndepositedFunds = 4;

struct ReceiveMoneyReceipt {
  std::int32_t mode = 0;
  std::int32_t recordId = 0;  // mode 1: the template; modes 2 and 3: the first journal line
  bool toUndeposited = false;  // grouped with undeposited funds
  std::int32_t depositAccount = 0;
  std::int32_t undepositedAccount = 0;
  std::int32_t card = 0;
  std::string idNumber;     // the to-be-assigned marker until a number is given
  std::string memo;
  DayNumber date = 0;
  bool dateFlag = false;
  double amountReceived = 0;
  double outOfBalance = 0;  // amount received less the allocated total, to cents
  bool taxInclusive = false;
  // The category the receipt is recorded under (0 none), while categories
  // are tracked.
  std::int32_t category = 0;
  PaymentDetailsBlock details;  // the payment method is details.method
  // The currency of the account in use at its rate; the receipt is posted
  // in it, with the exchange lines of a foreign one.
  TransactionCurrency currency;
  TransactionLine* lines = nullptr;
};

// A blank new receipt: line 0 into the account in use and one blank
// allocation line.
void ReceiveMoney_NewReceipt(ReceiveMoneyReceipt* receipt, std::int32_t depositAccount, bool toUndeposited,
                             DayNumber date);
void ReceiveMoney_FreeReceipt(ReceiveMoneyReceipt* receipt);

// The account line 0 posts to: the deposit account, or undeposited funds.
std::int32_t ReceiveMoney_AccountInUse(const ReceiveMoneyReceipt& receipt);
// Deposit to the account (false) or group with undeposited funds (true);
// a receipt into an account kept in a foreign currency is deposited.
void ReceiveMoney_SetDepositChoice(ReceiveMoneyReceipt* receipt, bool toUndeposited);
// The deposit account: the receipt takes its currency at the currency's
// present rate (the local one while multiple currencies are off), and a
// line whose account cannot be used in it loses its account.
void ReceiveMoney_SetDepositAccount(ReceiveMoneyReceipt* receipt, std::int32_t account);
// Whether every line's account still exists, is no header and fits the
// receipt's currency, line 0's being a bank account unless the receipt
// waits in undeposited funds.
bool ReceiveMoney_LinesUsable(const ReceiveMoneyReceipt& receipt);
// After changes elsewhere: a receipt shown that is gone or changed its
// changeability closes the window (1410/41, 1410/40); a gone card is
// cleared (42); a currency gone closes it (47); a deposit account gone,
// no longer a bank account or out of the receipt's currency gives way to
// the first bank account of the currency (45), the window closing when
// there is none (27); one kept in a currency that cannot be converted is
// named at once (48); a changed undeposited-funds account is taken; lines
// lose gone, header or other-currency accounts and gone or inactive jobs;
// then, unless 45 or 48 was said, one of 44 (accounts), 43 (jobs) or 49
// naming a line account that cannot be converted.
CashRecheck ReceiveMoney_Recheck(ReceiveMoneyReceipt* receipt);

// The amount received: line 0 takes it (a negative amount as a credit); a
// single allocation line with an account takes the whole amount, otherwise
// the difference goes out of balance.
void ReceiveMoney_SetAmountReceived(ReceiveMoneyReceipt* receipt, double amount);
// An allocation line's account; clearing it gives its amount back to the
// out-of-balance amount, and the last line given an account gets a blank
// line after it.
void ReceiveMoney_SetRowAccount(ReceiveMoneyReceipt* receipt, std::int32_t row, std::int32_t account);
// An allocation line's amount: 0 or more a credit, below 0 a debit.
void ReceiveMoney_SetRowAmount(ReceiveMoneyReceipt* receipt, std::int32_t row, double amount);
// A line's amount as the window shows it: credit less debit.
double ReceiveMoney_RowAmount(const TransactionLine& line);
// The payer card, with its payment method and payment details; card 0
// clears them. An employee's card keeps the method chosen.
void ReceiveMoney_SetCard(ReceiveMoneyReceipt* receipt, std::int32_t card);
// Another payment method: details of another kind of method are emptied,
// but for the notes.
void ReceiveMoney_SetPaymentMethod(ReceiveMoneyReceipt* receipt, std::int32_t method);
// Whether the amounts are entered with their tax; every line takes it.
void ReceiveMoney_SetTaxInclusive(ReceiveMoneyReceipt* receipt, bool taxInclusive);
// A recorded receipt that may not change keeps its lines; only whether its
// amounts were entered with their tax is written to every journal line of
// it. Inside the caller's update; false when it is gone.
bool ReceiveMoney_RecordTaxInclusiveOnly(const ReceiveMoneyReceipt& receipt);

// Records the receipt inside the caller's update: refuses an unbalanced
// receipt (alert 1410/28, nothing written), a grouped one without an
// undeposited-funds account and one whose lines are no longer usable
// (nothing said: the window re-checks itself), assigns the number still to be assigned from
// the receipts' document counter, drops empty lines and posts in the
// receipt's currency. Gives the
// first journal line, 0 when nothing was written (the update then marked
// for abort, so no number is taken either).
std::int32_t ReceiveMoney_Record(ReceiveMoneyReceipt* receipt);

// Loads the recorded receipt whose first journal line is given; the mode
// is 2 or 3 by whether it may still be changed.
bool ReceiveMoney_Load(ReceiveMoneyReceipt* receipt, std::int32_t firstLine);
// A new receipt from a recurring template (mode 1), dated as given: the
// template's deposit line (its undeposited-funds account groups the
// receipt), payer, allocation lines with their jobs and memo, and a
// number still to be assigned. False when the template is gone.
bool ReceiveMoney_LoadTemplate(ReceiveMoneyReceipt* receipt, std::int32_t templateId, DayNumber date);
// The receipt's lines as a template keeps them: line 0 into the account in
// use, then the allocation lines that have an account, each with the payer,
// its job and memo. The caller frees them.
TransactionLine* ReceiveMoney_CopyForRecurring(const ReceiveMoneyReceipt& receipt);

// Hands the journal the receipt would post to the recap window's table:
// line 0 into the account in use and every line with an amount.
void ReceiveMoney_BuildRecap(const ReceiveMoneyReceipt& receipt);

// Turns an unchangeable receipt (mode 3) into its reversal (mode 4): every
// line swaps debit and credit, the memo names the reversed receipt and the
// number is to be assigned.
bool ReceiveMoney_PrepareReversal(ReceiveMoneyReceipt* receipt);
