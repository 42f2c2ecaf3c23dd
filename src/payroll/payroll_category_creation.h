// Creating payroll categories of each kind (record type 24) and changing
// their accounts and calculation bases. A creator stores the kind's flag
// bits (keeping the bits the kind does not own), numbers and words, then
// sets the accounts and bases through the setters, and tells the record
// lists of the kind, last the category list of the kind's tab. Creators
// give the new id, 0 when no record could be made. Inside an update.
#pragma once

#include <cstdint>

// How a deduction, accrual, expense or contribution is worked out: the
// basis (0 an amount entered, 1 a percentage of the basis category, 2 a
// fixed amount per period: 0 pay period, 1 month, else year) and the limit
// (0 none, 1 a percentage of the limit category, 2 an amount per period).
struct CategoryCalculation {
  std::uint32_t basis = 0;
  double percentage = 0.0;
  std::int32_t basisCategory = 0;
  double amount = 0.0;
  std::int16_t amountPeriod = 0;
  std::uint32_t limit = 0;
  double limitPercentage = 0.0;
  std::int32_t limitCategory = 0;
  double limitAmount = 0.0;
  std::int16_t limitPeriod = 0;
};

// A wage (type code 38): hourly or salary, the option of bit 2, the
// three-way choice of bits 3-4 and the rate multiplier.
std::int32_t CreateWageCategory(const char* name, bool hourly, bool option, std::uint32_t choice, double multiplier);
// A basis record: a wage record that only serves as the basis of others.
// Option 4 puts it in list 77 instead of 53.
std::int32_t CreateBasisRecord(const char* name, bool option4, bool option1, bool option2, bool option3);
// A deduction (type code 39); its liability account is linked account 23.
std::int32_t CreateDeductionCategory(const char* name, const CategoryCalculation& calculation);
// An accrual of hours (type code 50), with no limit. A linked wage feeds
// it: the wage's list 76 takes the accrual and the accrual's list 224 the
// wage.
struct NewAccrual {
  CategoryCalculation calculation;
  bool firstOption = false;   // bit 22
  bool secondOption = false;  // bit 15
  std::int32_t linkedWage = 0;
};
std::int32_t CreateAccrualCategory(const char* name, const NewAccrual& accrual);
// An employer expense (type code 41) in its mode, with the liability (23)
// and expense (21) linked accounts.
std::int32_t CreatePayrollCategory(const char* name, std::uint32_t mode, const CategoryCalculation& calculation);
// A contribution (type code 205): paid by the employer in a counted mode
// (which takes the expense account), else deducted from the employee.
struct NewContribution {
  std::uint32_t mode = 0;
  CategoryCalculation calculation;
  double furtherAmount116 = 0.0;
  double furtherAmount124 = 0.0;
  std::uint32_t code = 0;  // bits 29-30
};
std::int32_t CreateContributionCategory(const char* name, const NewContribution& contribution);

// A payroll tax's own category (type code 40), named and coded as the tax,
// with linked account 23 as its liability account; the tax names it back.
// 0 when the tax cannot be used.
std::int32_t CreateTaxCategory(std::int32_t tax);

// The accounts; each stored and marked only when it differs.
void PayrollCategory_SetWageAccount(std::int32_t category, std::int32_t account);
void PayrollCategory_SetExpenseAccount(std::int32_t category, std::int32_t account);
void PayrollCategory_SetPayableAccount(std::int32_t category, std::int32_t account);
// The calculation and limit bases: when the basis changes, one use moves
// from the old basis category to the new one (a basis of 0 counts none).
void PayrollCategory_SetBasisCategory(std::int32_t category, std::int32_t basis);
void PayrollCategory_SetLimitCategory(std::int32_t category, std::int32_t basis);
