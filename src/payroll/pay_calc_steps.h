// The payroll tax engine's steps and the helpers they share, for the
// engine's own files (pay_calc_*.cpp). Callers use pay_calc_record.h.
#pragma once

#include <cstddef>

#include "payroll/pay_calc_record.h"

namespace pay_calc {

// A maximum or upper bound above this (the most cents 32 bits hold) means no limit.
constexpr double kNoLimit = 21474836.47;
constexpr int kHistorySlot = 1;
constexpr int kFormulaSlot = 3;
constexpr int kBracketSlot = 4;
// Allowances of 99 withhold only the extra amount.
constexpr int kOnlyExtra = 99;

// Copies at most N - 1 characters of the text into the field and ends it.
template <std::size_t N>
void CopyText(char (&field)[N], const char* text) {
  std::size_t n = 0;
  for (; n + 1 < N && text[n] != '\0'; ++n) field[n] = text[n];
  field[n] = '\0';
}
// The field as a code: its first four characters, blanks for the missing.
void SetCode(char (&field)[5], const char* text);
// A key: a code padded to four, then the letters given (a NUL letter ends it).
template <std::size_t N>
void SetKey(char (&field)[N], const char* code, char period, char status) {
  static_assert(N == 7);
  char four[5];
  SetCode(four, code);
  for (int k = 0; k < 4; ++k) field[k] = four[k];
  field[4] = period;
  field[5] = period == '\0' ? '\0' : status;
  field[6] = '\0';
}
// The first two characters of the code are the letters.
bool HasPrefix(const char* code, const char* letters);
// Characters 3 and 4 of the code are two blanks (or missing).
bool IsStateCodeAlone(const char* code);
bool SameState(const char* code, const char* otherCodeAtThird);

// Pay periods a year of a frequency letter; 1 for any other letter.
int PeriodsOfFrequency(char frequency);
// A tax record's annual and by-status flags as 'Y' or 'N' ('N' when none).
char AnnualFlagOf(const char* code);
char ByStatusFlagOf(const char* code);

// Net-pay chain: after = before - tax; a tax that would leave less than
// nothing is cut to what was left. A negative tax (of negative wages) is
// the caller's to drop and leaves the pay for the later taxes as it was.
void Chain(double& tax, double before, double& after);

// The formula row of the key into the row fields; false when there is none.
bool ReadFormulaRow(PayCalcRecord& r, const char* key);
// Divides a row read from annual rows into one pay period's.
void FormulaRowPerPeriod(PayCalcRecord& r, int periods);

// The bracket search over the rows of the key for the amount. Accepted
// rows have the code and period letter; with byStatus the status letter
// equals status, or is a blank too when blankStatusToo. perPeriod > 0
// divides each row read from annual rows by it first. The tax of the
// bracket holding the amount, unrounded; hasRows is false when the key
// has no rows at all.
struct BracketQuery {
  const char* key;
  const char* code;
  char period;
  bool byStatus;
  char status;
  bool blankStatusToo;
  int perPeriod;
};
struct BracketResult {
  bool hasRows = false;
  bool found = false;
  double tax = 0;
};
BracketResult BracketTax(PayCalcRecord& r, const BracketQuery& q, double amount);

// Year-to-date of the employee's history of a tax code: the tax (selector
// 0) or the wages subject to it; found is false when the employee has none.
double YearToDate(const PayCalcRecord& r, const char* code, bool wages, bool* found);

// Steps, in their order (pay_calc_engine.cpp runs them).
void Setup(PayCalcRecord& r);
void EarnedIncomeCredit(PayCalcRecord& r);
void SocialSecurity(PayCalcRecord& r);
void FederalAllowance(PayCalcRecord& r);
void FederalWithholding(PayCalcRecord& r);
void PeriodsPerYear(PayCalcRecord& r);
void StateCodes(PayCalcRecord& r);
void StateKeys(PayCalcRecord& r);
void StateAllowance(PayCalcRecord& r);
void StateTax(PayCalcRecord& r);
void SupplementaryAllowance(PayCalcRecord& r);
void SupplementaryStateTax(PayCalcRecord& r);
void LocalSetup(PayCalcRecord& r);
void LocalAllowance(PayCalcRecord& r);
void LocalTax(PayCalcRecord& r);
void StateUnemployment(PayCalcRecord& r);

}  // namespace pay_calc
