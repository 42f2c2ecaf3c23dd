// An employee card's pay set-up and payroll links: the pay basis, rate,
// pay frequency and hours of a pay period, the filing status, allowances
// and extra withholding of each withholding level, the two payroll tax
// references, the wage expense account, the links to payroll categories
// (kept twice: in the employee's list and in each category's list), and
// the card's yearly history amounts. Each store runs in its own update and
// writes an audit entry for a card already in the file; a refused value
// sets the failure flag, with its message where it has one.
#pragma once

#include <cstdint>
#include <vector>

#include "objects/pay_rates.h"
#include "payroll/payroll_tax_links.h"
#include "objects/payroll_taxes.h"
#include "sys/cstring.h"

constexpr std::int16_t kPayBasisNames = 548;       // Salary, Hourly
constexpr std::int16_t kPayFrequencyNames = 564;   // Weekly ... Monthly
constexpr std::int16_t kPayHistoryPeriods = 607;   // the months, the quarters, the year
constexpr std::int32_t kWithholdingLevels = 3;     // federal, state, local
constexpr std::int32_t kPayHistoryYear = 16;       // the period selector of the whole year

// What the payroll pages show of an employee card.
struct EmployeePay {
  bool hourly = false;
  std::int16_t frequency = 0;
  double amount = 0.0;  // annual salary or hourly rate, by the basis
  double periodHours = 0.0;
  std::int32_t account = 0;
  std::int32_t residentTax = 0;  // the tax at 312: the state income tax
  std::int32_t workTax = 0;      // the tax at 308: the work state's or local tax
  std::int16_t filingStatus[kWithholdingLevels] = {};
  double allowances[kWithholdingLevels] = {};
  double extra[kWithholdingLevels] = {};
};
// False when the card cannot be used or is no employee.
bool LoadEmployeePay(std::int32_t card, EmployeePay* pay);

// The annual salary of an hourly employee by its weekly hours (the hourly
// rate and the conversions are in objects/pay_rates.h).
double Employee_GetAnnualSalary(std::int32_t card);
// The most hours a pay period of the frequency can hold; 0 for no limit.
double PayPeriodHoursLimit(std::int16_t frequency);

enum class PayValue { kSalary, kHourlyRate, kPeriodHours, kAllowances, kExtraWithholding, kPercentage };
// Stores one typed pay value (allowances and extra withholding of the
// level); hours of 0 are refused silently, hours over the frequency's
// limit and a percentage over 100 with a message.
bool Employee_StorePayValue(std::int32_t card, PayValue what, std::int32_t level, double value);
// The pay basis: the amount is converted between rate and salary, and the
// employee moves from the old basis's base wage category to the new one.
bool Employee_SetPayBasis(std::int32_t card, bool hourly);
// The pay frequency (1 to 4): the hours of a pay period follow it.
bool Employee_SetPayFrequency(std::int32_t card, std::int16_t frequency);
// The filing status of a withholding level as the pop-up of its tax's
// filing-status list numbers it (payroll/filing_status.h); under list 3 a
// chosen 2 is stored as 3 (and shown back as 2). Refused when the level's
// tax has no list.
bool Employee_SetFilingStatus(std::int32_t card, std::int32_t level, std::int16_t status);
std::int16_t ShownFilingStatus(std::int16_t stored, std::int32_t listKind);
// The filing-status list of the level's tax; 0 when none.
std::int32_t Employee_FilingStatusList(std::int32_t card, std::int32_t level);
bool Employee_SetWageAccount(std::int32_t card, std::int32_t account);

// The payroll set-up of a card made or turned an employee: the company's
// wage expense account when it has none, and the base wage category of its
// pay basis. Inside the caller's update.
void Employee_SetTaxDefaults(std::int32_t card);

// The payroll tax records and their names; the employee's tax of a
// withholding level (0 federal by the code "FED ", 1 state by the two
// letters of the tax at 312, 2 local by the companion code of the tax at
// 312).
// The tax of the record list (48 or 49) that the typed text names: the one
// whose name it is, else the only one whose name begins with it (case
// ignored); 0 when none or several.
std::int32_t PayrollTax_FindByName(std::int16_t list, const char* text);
std::int32_t Card_GetEmployeeTaxRecord(std::int32_t card, std::int32_t level);
// The tax at 312 (resident = true) or at 308: neither may be cleared while
// the other is set (refused without a message). With tell, a state category
// made for the state tax is told of after the update (the caller holds no
// update of its own then).
bool Employee_SetTaxReference(std::int32_t card, bool resident, std::int32_t tax, bool tell = false);

// The employee's payroll categories (its list 77) and whether one is linked.
std::vector<std::int32_t> Employee_GetCategories(std::int32_t card);
bool Employee_HasCategory(std::int32_t card, std::int32_t category);
// Links (link = true) or unlinks a payroll category and the employee, in
// both lists; the base wage category of the employee's pay basis cannot
// be unlinked, nor an hourly wage that slips use; the employer Medicare and
// social security expenses follow their taxes. An employee with standard
// pay has it built again from the categories it now has. True when the
// link changed.
bool CardInfo_CheckPayrollCategory(std::int32_t card, std::int32_t category, bool link);
// Links or unlinks a category and the employee in both lists, with the
// lists' refreshes; nothing when already so. Inside the caller's update.
void AddCategoryToEmployee(std::int32_t card, std::int32_t category);
void RemoveCategoryFromEmployee(std::int32_t card, std::int32_t category);
// Drops the employee from every category's list and empties its own; run
// when an employee card is deleted or changes type (the card's type is
// not asked, as the change may already be written).
void Employee_RemoveFromCategoryLists77(std::int32_t card);

// A card's history amount of a year and month (0 to 11); storing creates
// the year's record on its first amount and deletes it when every amount
// is back to 0.
double CardHistoryAmount(std::int32_t card, std::int16_t year, std::int32_t month);
bool SetCardHistoryAmount(std::int32_t card, std::int16_t year, std::int32_t month, double amount);
void DeleteCardHistoryIfEmpty(std::int32_t history);
// The sum of a payroll history record's months over a period selector
// (0-11 a month, 12-15 a quarter, 16 the year); 0 for no record.
double PayHistoryAmount(std::int32_t history, std::int32_t period);
