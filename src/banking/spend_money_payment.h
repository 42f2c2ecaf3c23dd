// One payment out of a bank account as the Spend Money window enters it: a
// cheque line (line 0: the paying account, the cheque amount on its credit
// side) and allocation lines (account, amount), balanced before recording.
// The payment is entered, checked and posted here; the window shows it.
//
// Entry states: 0 a blank new payment; 1 one filled from a recurring
// template; 2 a recorded payment that may still be changed; 3 one that may
// not (it can only be reversed); 4 the reversal being entered.
#pragma once

#include <cstdint>
#include <string>

#include "banking/cash_services.h"
#include "core/dates.h"
#include "objects/transaction_currency.h"
#include "objects/transaction_lines.h"

constexpr std::int32_t kSpendMoneyWindowKind = 22;
constexpr std::int16_t kSpendMoneyTexts = 1400;
constexpr std::int16_t kOutOfBalanceItem = 36;

struct SpendMoneyPayment {
  std::int32_t entryState = 0;
  std::int32_t recordId = 0;  // states 2 and 3: the first journal line
  std::int32_t bankAccount = 0;
  std::int32_t card = 0;
  bool cheque = true;  // line 0 is a cheque numbered from the account
  std::string chequeNumber;  // the to-be-assigned marker until a number is given
  std::string address;
  std::string memo;
  DayNumber date = 0;
  bool dateFlag = false;
  double chequeAmount = 0;
  double outOfBalance = 0;  // debits less credits over all lines, to cents
  // How the payee is told of the payment: an index into list 1728, taken
  // from the card and written back to it when the payment is recorded.
  std::int16_t remittanceChoice = 0;
  // The check is marked printed when it is recorded (a check written by
  // hand), so it does not wait in the batch of checks; a new payment takes
  // the user's default.
  bool printed = false;
  // False: the payment waits in the electronic payments' clearing account
  // (line 0 is that account) to be paid with the others later.
  bool payFromAccount = true;
  // Which amount pair of a line is the entered and shown one: false the
  // first, true the tax-inclusive pair. Every line carries it as its side
  // flag; a new payment takes the last one recorded.
  bool amountSide = false;
  // The category the payment is recorded under (0 none), while categories
  // are tracked.
  std::int32_t category = 0;
  // The paying account's currency at its rate; the payment is posted in
  // it, with the exchange lines of a foreign one.
  TransactionCurrency currency;
  TransactionLine* lines = nullptr;
};


// The marker text of a number still to be assigned.
std::string SpendMoney_ToBeAssignedMarker();

// A blank new payment from the account: the cheque line and one blank
// allocation line.
void SpendMoney_NewPayment(SpendMoneyPayment* payment, std::int32_t bankAccount, DayNumber date);
void SpendMoney_FreePayment(SpendMoneyPayment* payment);

// The paying account: line 0 takes it and the payment its currency at
// that currency's present rate (the local one while multiple currencies
// are off); a row whose account cannot be used in that currency loses it.
void SpendMoney_SetBankAccount(SpendMoneyPayment* payment, std::int32_t account);
// The electronic choice: a clearing account groups the payment with the
// electronic payments (line 0 takes it), 0 pays from the bank account.
void SpendMoney_SetClearingAccount(SpendMoneyPayment* payment, std::int32_t clearing);
// Before recording a grouped payment: the clearing account looked up again
// (line 0 follows a changed one) and the payee checked, with its alert.
enum class ElectronicCheck { kPasses, kNoClearingAccount, kPayeeRefused };
ElectronicCheck SpendMoney_CheckElectronic(SpendMoneyPayment* payment);

// Whether every line's account still exists, is no header and fits the
// payment's currency, the paying account being a bank account.
bool SpendMoney_LinesUsable(const SpendMoneyPayment& payment);
// After changes elsewhere: a payment shown that is gone or changed its
// changeability closes the window (1400/57, 1400/56); a gone card is
// cleared (58); a paying account gone, no longer a bank account or out of
// the payment's currency gives way to the first bank account of the
// currency (61), the window closing when there is none (63); a currency
// gone closes it (64); a paying account kept in a currency that cannot be
// converted is named (65); rows lose gone, header or other-currency
// accounts and gone or inactive jobs; then, unless 61 or 65 was said, one
// of 60 (accounts), 59 (jobs) or 66 naming a row account that cannot be
// converted.
CashRecheck SpendMoney_Recheck(SpendMoneyPayment* payment);

// The cheque amount typed: line 0 takes it, the amount out of balance
// follows, and a single allocated row takes the whole amount.
void SpendMoney_SetChequeAmount(SpendMoneyPayment* payment, double amount);
// An allocation row's account; the last row given an account gets a blank
// row after it, and a row that loses its account loses its amount.
void SpendMoney_SetRowAccount(SpendMoneyPayment* payment, std::int32_t row, std::int32_t account);
// An allocation row's amount: 0 or more a debit, below 0 a credit.
void SpendMoney_SetRowAmount(SpendMoneyPayment* payment, std::int32_t row, double amount);
// A line's entered amount, debit less credit of the pair the payment's
// amount side selects. A payment's lines carry no tax code, so both pairs
// hold the same amount.
double SpendMoney_LineAmount(const SpendMoneyPayment& payment, const TransactionLine& line);

// The remittance choice the card keeps, and the choice written to it.
std::int16_t SpendMoney_CardRemittance(std::int32_t card);
void SpendMoney_StoreCardRemittance(std::int32_t card, std::int16_t choice);

// A recorded payment that is shown without changes, or cannot be changed,
// still takes a new remittance choice, written over the stored one (and to
// the card), a new printed mark and a new amount side, written to every
// line of it; inside the caller's update. False when the payment is gone.
bool SpendMoney_StoreSettingsInPlace(const SpendMoneyPayment& payment);

// Records the payment inside the caller's update: refuses an unbalanced
// payment (alert 1400/36, nothing written) and one whose lines are no
// longer usable (nothing said: the window re-checks itself), assigns the
// number still to be assigned (the account's next free cheque number, or
// the document counter for a payment that is not a cheque), drops empty
// rows and posts in the payment's currency; a payment made from a template
// steps the template's schedule on. Gives the first journal line, 0 when
// nothing was written.
std::int32_t SpendMoney_Record(SpendMoneyPayment* payment);

// A new payment from a recurring template (state 1), dated as given: the
// template's paying account (and its currency), payee, allocation rows with
// their jobs and memo, a check numbered when recorded. False when the
// template is gone.
bool SpendMoney_LoadTemplate(SpendMoneyPayment* payment, std::int32_t templateId, DayNumber date);
// The payment's lines as a template keeps them: the check line, then the
// rows that have an account, each with the payee, its job and memo. The
// caller frees them.
TransactionLine* SpendMoney_CopyForRecurring(const SpendMoneyPayment& payment);

// Hands the journal the payment would post to the recap window's table:
// every line with an amount.
void SpendMoney_BuildRecap(const SpendMoneyPayment& payment);

// Loads the recorded payment whose first journal line is given; the entry
// state is 2 or 3 by whether it may still be changed.
bool SpendMoney_Load(SpendMoneyPayment* payment, std::int32_t firstLine);
// Turns an unchangeable payment (state 3) into its reversal (state 4):
// every line swaps debit and credit, the memo names the reversed payment,
// the number is to be assigned and line 0 is no longer a cheque.
bool SpendMoney_PrepareReversal(SpendMoneyPayment* payment);
