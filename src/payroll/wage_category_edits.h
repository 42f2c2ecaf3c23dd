// The edits particular to a wage category: its rate multiplier and its
// fixed hourly rate, whether it pays hourly and which of the two rates an
// hourly wage pays by, each written in its own update that is ended on
// every path. The company's base wages keep their rates and type, and the
// open pay run locks them. While employees have the wage, a change of its
// rate or type asks first. A refusal shows an item of the wage texts, sets
// the failure flag and writes nothing; a declined question does the same
// without a message, and the stored value typed again writes nothing.
#pragma once

#include <cstdint>

#include "payroll/payroll_category_frame.h"

constexpr std::int16_t kWageTexts = 6060;
constexpr double kLargestWageMultiplier = 999.9999;
// The questions asked before a change of the wage's type, or of its rate,
// reaches the employees who have it.
constexpr std::int16_t kWageTypeQuestion = 684;
constexpr std::int16_t kWageRateQuestion = 688;

// Items of the wage texts.
constexpr std::int16_t kWageMultiplierNotPositive = 9;
constexpr std::int16_t kWageMultiplierTooLarge = 10;
constexpr std::int16_t kWageChangeInPayRun = 14;
constexpr std::int16_t kWageBaseCategoryKept = 18;
constexpr std::int16_t kWageFeedsAccruals = 23;
constexpr std::int16_t kWageTypeQuestionFirst = 37;
constexpr std::int16_t kWageRateQuestionFirst = 39;
constexpr std::int16_t kWageHasActivitySlips = 43;
constexpr std::int16_t kWageDeleteBaseSalary = 15;
constexpr std::int16_t kWageDeleteBaseHourly = 16;
constexpr std::int16_t kWageDeleteFeedsAccruals = 24;
constexpr std::int16_t kWageDeleteLeftOut = 21;
constexpr std::int16_t kWageDeleteHasActivitySlips = 41;
constexpr std::int16_t kWageDeleteHeld = 42;

// Stores the multiplier of the employee's base rate; a multiplier not above
// 0 or above 999.9999 is refused. A wage paid at a fixed rate goes back to
// the multiplier.
bool WageCategory_StoreMultiplier(std::int32_t category, double multiplier);
// Stores the fixed hourly rate; a rate other than 0 makes the wage pay at
// its fixed rate.
bool WageCategory_StoreFixedRate(std::int32_t category, double rate);

// True when no employee has the wage both ways, or when the question about
// a type change (typeChange) or a rate change is answered with its first
// button.
bool ConfirmChangeForLinkedEmployees(std::int32_t category, bool typeChange);
// True when an activity slip or timesheet entry names the wage category
// and, unless employee is 0, the employee.
bool CategoryHasActivitySlips(std::int32_t category, std::int32_t employee);

// Makes the wage hourly or a salary. A wage whose hours feed accruals, or
// that activity slips name, stays hourly. A salary has neither rate, and an
// hourly wage without a multiplier gets 1. This and the rate form are kept
// while an open activity slip or timesheet row holds the wage.
bool WageCategory_SetHourly(std::int32_t category, bool hourly);
// Makes an hourly wage pay at its fixed rate or by the multiplier.
bool WageCategory_SetFixedRateForm(std::int32_t category, bool fixedRate);
// Gives the wage an expense account of its own, the wages' linked account
// to begin with, in place of each employee's wage account; or takes it
// away. Kept as the type is for the base wages, in the pay run and while
// an open slip or timesheet holds the wage.
bool WageCategory_SetOwnAccount(std::int32_t category, bool own);
bool WageCategory_HasOwnAccount(std::int32_t category);

// A wage paid outside the paycheck, such as tips the employee keeps,
// counts in the gross wages and its taxes but not in net pay. Clearing
// it leaves it no kind of tips. Kept as the type is.
bool WageCategory_SetPaidOutside(std::int32_t category, bool outside);
bool WageCategory_IsPaidOutside(std::int32_t category);
// What a wage paid outside the paycheck is: kWageNotTips, kWageReportedTips
// (taxed as social security tips) or kWageAllocatedTips (reported apart on
// the year-end form). Kept only for the base wages.
constexpr int kWageNotTips = 0;
constexpr int kWageReportedTips = 1;
constexpr int kWageAllocatedTips = 2;
bool WageCategory_SetTipKind(std::int32_t category, int kind);
int WageCategory_TipKind(std::int32_t category);
// An hourly wage whose hours come off a salaried employee's base salary in
// the pay run. A wage that becomes a salary loses it. Kept as the type is.
bool WageCategory_SetReducesSalary(std::int32_t category, bool reduces);
bool WageCategory_ReducesSalary(std::int32_t category);

// Deletes the wage as the frame does (0 when it went, else its id); the
// base wages, the company's left-out category, a wage feeding accruals and
// one that activity slips name or an open slip or timesheet holds stay.
std::int32_t WageCategory_Delete(const PayrollCategoryMember& member, std::int32_t category);

bool WageCategory_IsHourly(std::int32_t category);
double WageCategory_Multiplier(std::int32_t category);
double WageCategory_FixedRate(std::int32_t category);
bool WageCategory_PaysFixedRate(std::int32_t category);
