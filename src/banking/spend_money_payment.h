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

#include "core/dates.h"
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
  std::int16_t remittanceChoice = 0;
  TransactionLine* lines = nullptr;
};

// The marker text of a number still to be assigned.
std::string SpendMoney_ToBeAssignedMarker();

// A blank new payment from the account: the cheque line and one blank
// allocation line.
void SpendMoney_NewPayment(SpendMoneyPayment* payment, std::int32_t bankAccount, DayNumber date);
void SpendMoney_FreePayment(SpendMoneyPayment* payment);

// The cheque amount typed: line 0 takes it, the amount out of balance
// follows, and a single allocated row takes the whole amount.
void SpendMoney_SetChequeAmount(SpendMoneyPayment* payment, double amount);
// An allocation row's account; the last row given an account gets a blank
// row after it, and a row that loses its account loses its amount.
void SpendMoney_SetRowAccount(SpendMoneyPayment* payment, std::int32_t row, std::int32_t account);
// An allocation row's amount: 0 or more a debit, below 0 a credit.
void SpendMoney_SetRowAmount(SpendMoneyPayment* payment, std::int32_t row, double amount);

// Records the payment inside the caller's update: refuses an unbalanced
// payment (alert 1400/36, nothing written), assigns the number still to be
// assigned (the account's next free cheque number, or the document counter
// for a payment that is not a cheque), drops empty rows and posts. Gives
// the first journal line, 0 when nothing was written.
std::int32_t SpendMoney_Record(SpendMoneyPayment* payment);

// Loads the recorded payment whose first journal line is given; the entry
// state is 2 or 3 by whether it may still be changed.
bool SpendMoney_Load(SpendMoneyPayment* payment, std::int32_t firstLine);
// Turns an unchangeable payment (state 3) into its reversal (state 4):
// every line swaps debit and credit, the memo names the reversed payment,
// the number is to be assigned and line 0 is no longer a cheque.
bool SpendMoney_PrepareReversal(SpendMoneyPayment* payment);
