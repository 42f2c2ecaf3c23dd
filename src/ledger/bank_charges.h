// Bank charges and interest: for one bank account and one date, a charge
// (an expense paid out of the bank account) and interest (income paid into
// it), each recorded as its own posted transaction: spend money or receive
// money on a bank or credit-card account, else a general journal entry.
// Each side may carry a job (one job allocation of its account's line)
// and, while categories are tracked, a category spread over both lines.
//
// Design notes
//  The two sides live in BankCharges() while the window is open. Recording
//  checks each side that has an amount for completeness before the file is
//  locked, then in one update checks again what it reads (the bank account
//  and each side's account must exist and be detail accounts) and posts
//  both sides; a refusal aborts the update, so nothing is half-recorded.
//  The category checks and the question about a side without a job come
//  before the lock.
#pragma once

#include <cstdint>

#include "core/dates.h"
#include "sys/cstring.h"

constexpr std::int32_t kBankChargesKind = 165;
constexpr std::int16_t kBankChargesTexts = 11420;
// The fields of the charge; the interest's are kBankChargesSideStep
// higher, but for the category (the charge the second set's field 993,
// the interest the main set's 997).
constexpr std::int32_t kBankChargesSideStep = 40;
constexpr std::int32_t kBankChargesJobField = 27;
constexpr std::int32_t kBankChargesCategoryFields[2] = {993, 997};

enum BankChargesSideIndex : std::int32_t { kChargeSide = 0, kInterestSide = 1 };

struct BankChargesSide {
  double amount = 0;
  sys::CString reference;
  DayNumber date = 0;
  std::int32_t yearEnd = 0;
  std::int32_t account = 0;
  sys::CString memo;
  std::int32_t job = 0;
  std::int32_t category = 0;
};

struct BankChargesState {
  std::int32_t bankAccount = 0;
  // The window's currency: the bank account's, 0 while it is the local
  // one or multiple currencies are off.
  std::int32_t currency = 0;
  std::int32_t sourceKind = 0;  // 24 reconcile, 185 bank deposit
  BankChargesSide sides[2];
};

BankChargesState& BankCharges();

// The six date digits of a default reference, in the order of the
// international date format.
sys::CString BankCharges_IdFromDate(DayNumber date);
// Whether the date may be used for new transactions.
bool BankCharges_DateAllowed(DayNumber date);
// The inputs an opening window sets before it opens kind 165: the bank
// account, the date and its own kind. Without them the window takes the
// linked bank account for paying bills and today.
void BankCharges_SetOpener(std::int32_t bankAccount, DayNumber date, std::int32_t sourceKind);
// Starts both sides for the bank account and date: the remembered
// accounts, and the date with default references when it is allowed.
void BankCharges_Start();
// Stores the account of one side and warns when its classification does
// not fit the side; the account stays chosen.
void BankCharges_SetAccount(std::int32_t account, std::int32_t side);

enum class BankChargesResult {
  kRecorded,    // posted (or nothing to record): the window closes
  kIncomplete,  // a side lacks a field; *field is where the edit goes
  kRefused,     // a check refused it; nothing was posted
};

// Whether the account is kept in the window's currency or the local one.
bool BankCharges_AccountFitsCurrency(std::int32_t account);

// Record: checks both sides and posts them in one update.
BankChargesResult BankCharges_Record(std::int32_t* field);
