// Payroll history: per employee, payroll category and selector (0 amounts,
// 1 hours, 2 the companion amounts of taxes and employer expenses) a record
// of type 26 holding the opening amount and the twelve monthly amounts of
// the payroll year. Posting a paycheck line adds its amount and hours to
// the month of the employee's records for the line's category; reversal
// takes them out again, and a record that comes back to nothing is removed.
#pragma once

#include <cstdint>

#include "core/dates.h"
#include "objects/payroll_categories.h"
#include "sys/cstring.h"

constexpr std::int16_t kRecordTypePayrollHistory = 26;

// Payroll history record (type 26).
namespace payroll_history {
constexpr std::int16_t kKind = 42;  // the yearly record, the only kind the file holds
constexpr int kCategory = 16;
constexpr int kEmployee = 20;
constexpr int kSelector = 28;
constexpr int kText = 40;  // the record's own text record (type 2), 0 for none
constexpr int kAmount = 48;
constexpr int kOpening = 56;
constexpr int kMonthly = 160;  // twelve doubles, the first month of the payroll year first
constexpr int kSize = 256;
constexpr std::int32_t kFieldWhole = 13650;
constexpr std::int32_t kFieldMonthlyBase = 13654;  // + month index
constexpr std::int16_t kIndexCategoryEmployee = 2;
}  // namespace payroll_history

// The history record of an employee, category and selector; 0 when none.
std::int32_t FindPayrollHistoryRecord(std::int32_t employeeId, std::int32_t categoryId, std::int16_t selector);
// Adds one amount to one month (0 to 11) or, for month -1, to the opening
// amount of an employee's history record, with an audit entry; an accrual
// always keeps selector 1. Taxes and expenses of modes 0 to 3 keep the
// companion of selector 0 or 2 beside it; a record that comes back to
// nothing goes with its companion. Any other month changes nothing.
void AddToPayrollHistory(std::int32_t employeeId, std::int32_t categoryId, std::int16_t selector, double amount,
                         std::int32_t month);
// Whether a withheld line (flag I) of the category posts its amount, negated,
// to the history: a deduction's, a tax's, or a contribution's that the
// employee pays; the employer's contribution posts only through its own
// line, as an expense does.
bool PayrollLine_WithheldPostsHistory(std::int32_t category);
// Posts one paycheck amount and its hours of an employee and category, and
// carries a wage or deduction on into the wage bases (payroll_wage_bases.h).
void PostPayrollHistoryAmount(std::int32_t employeeId, std::int32_t categoryId, double amount, double hours,
                              std::int32_t month);

// How the audit log names a history record: string 1 of its own text
// record when it has one, else the category's name.
sys::CString PayrollHistory_Label(std::int32_t text, std::int32_t categoryId);
// Deletes a history record with its own text record and tells the
// employee's history lists.
void DeletePayrollHistoryRecord(std::int32_t id);
// After a wage's hours were posted for a day of the current payroll year:
// each accrual the wage feeds (its list 76) that the employee also has (the
// employee's list 77) takes the hours off, in that month.
void PostWageHistoryOffsets(std::int32_t wageId, std::int32_t employeeId, DayNumber day, double amount);
// Record list 41 is told of a payroll line of the category, year index and
// period.
void JournalLine_NotifyPayroll(std::int32_t categoryId, std::int64_t yearIndex, std::int64_t period);

// The payroll history updater of a journal line and its reverse form.
void JournalLine_PostPayrollHistory(std::int32_t lineId);
void JournalLine_ReversePayrollHistory(bool apply, std::int32_t lineId);
