// The edits particular to an employer expense category (type code 41): its
// mode (bits 10-12), the state a mode-2 or mode-3 expense is tied to and
// that state's identification text, and the rate and wage base of the
// tax-like modes 0 to 3, whose maximum (the limit amount) is always
// round2(rate × wage base / 100). Modes 0 and 1 are the company's own
// employer taxes: they are never chosen here and never deleted. Each change
// runs in one update that is ended on every path; a refusal shows an item
// of the expense texts, sets the failure flag and writes nothing, and a
// refused update writes nothing either.
#pragma once

#include <cstdint>

#include "payroll/payroll_category_frame.h"
#include "sys/cstring.h"

constexpr std::int16_t kExpenseTexts = 7000;
constexpr std::int16_t kExpenseModeNames = 556;
constexpr std::int16_t kExpenseModeChoices = 559;  // item n is mode n + 1
constexpr std::int32_t kFirstChosenExpenseMode = 2;
constexpr std::int32_t kFirstCalculatedExpenseMode = 4;
constexpr double kLargestExpenseRate = 100.0;
constexpr std::uint32_t kExpenseOptionBit = 1u << 15;

// Items of the expense texts.
constexpr std::int16_t kExpenseRateTooLarge = 38;
constexpr std::int16_t kExpenseFirstSlotTaken = 39;
constexpr std::int16_t kExpenseSecondSlotTaken = 40;
constexpr std::int16_t kExpenseMode2WithoutState = 41;
constexpr std::int16_t kExpenseMode3WithoutState = 42;
constexpr std::int16_t kExpenseChangeInPayRun = 43;

// The mode; -1 when the expense cannot be read.
std::int32_t ExpenseCategory_Mode(std::int32_t expense);
bool ExpenseModeIsCalculated(std::int32_t mode);
bool ExpenseModeTakesState(std::int32_t mode);
bool ExpenseModeIsCompanyTax(std::int32_t mode);

std::int32_t ExpenseCategory_State(std::int32_t expense);
double ExpenseCategory_Rate(std::int32_t expense);
double ExpenseCategory_WageBase(std::int32_t expense);
double ExpenseCategory_Maximum(std::int32_t expense);
// Whether the basis is a percent of a basis record of the wages, whose
// left-out wages the expense keeps in its list 72.
bool ExpenseCategory_HasAggregateBasis(std::int32_t expense);

// An expense that no longer has an aggregate basis lets go of the wages
// left out of it, in its own update; one without any writes nothing.
void ExpenseCategory_ForgetLeftOutWithoutAggregateBasis(std::int32_t expense);

// Stores the rate; refused above 100 and in the open pay run.
bool ExpenseCategory_StoreRate(const PayrollCategoryMember& member, std::int32_t expense, double rate);
// Stores the wage base; refused in the open pay run.
bool ExpenseCategory_StoreWageBase(const PayrollCategoryMember& member, std::int32_t expense, double wageBase);

// Changes the mode to one of 2 to 7. Refused in the open pay run and when
// the linked state's slot of the new mode names another expense. A tax-like
// mode (below 4) takes a percent basis and a limit of an amount per year of
// the gross wages, the wage base following from the maximum and the rate;
// modes 2 and 3 take the taxable wages as basis. The state stays linked
// (into the slot of the new mode) except in modes 4 and 5.
bool ExpenseCategory_ChooseMode(const PayrollCategoryMember& member, std::int32_t expense, std::int32_t mode);

// Ties the expense to another state record; refused in the open pay run
// and when the new state's slot of the mode names another expense. The
// new state takes over the identification text of the old one (which
// keeps its copy), and the rate, wage base and maximum are refreshed from
// the tax table.
bool ExpenseCategory_LinkState(const PayrollCategoryMember& member, std::int32_t expense, std::int32_t state);

// The linked state's identification text of the expense's mode: its second
// text in mode 2, else its first.
sys::CString ExpenseCategory_StateText(std::int32_t expense);
bool ExpenseCategory_StoreStateText(std::int32_t expense, const char* text);

// False, with the alert and the failure flag, when the window may not
// leave the expense: mode 2 or 3 without a state.
bool ExpenseCategory_MayLeave(const PayrollCategoryMember& member, std::int32_t expense);

// Deletes an expense of mode 2 to 7 as the frame does (0 when it went,
// else its id); one of mode 0 or 1 stays without a message.
std::int32_t ExpenseCategory_Delete(const PayrollCategoryMember& member, std::int32_t expense);
