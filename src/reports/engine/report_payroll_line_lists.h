// The record lists of the payroll reports over payroll journal lines (journal
// kind 3) dated in the request's range, latest first. A paycheck line comes
// from Pay Employee (kind 113), carries the category-line flag and names an
// employee; a liability line comes from Pay Liabilities (kind 232) or a
// payroll liability adjustment (kind 98).
// - list 429: the paycheck lines of contributions whose employee's value at
//   232 slot 0 takes.
// - lists 435 and 436: the paycheck lines of contributions whose employee
//   (435) or category (436) slot 0 takes.
// - list 430: the liability lines: an adjustment naming a card, a payment of
//   a contribution, of a kind the user may open; with slot 0 set, those
//   whose card it takes.
// - list 434: the liability lines as list 430 takes them, whose
//   transaction's card (the line's own, else the first its transaction's
//   lines carry) slot 0 takes.
// - list 456: the paycheck lines of the category type the second choice
//   word picks (0 deductions, 1 expenses, 2 and 4 taxes, 3 contributions)
//   in the status group the option picks (0 any, 1 group 2, 2 groups 0 and
//   1) whose category slot 0 takes; empty while Pay Liabilities is
//   restricted.
// - list 463: the payments of liabilities naming an employee of the
//   category types the second choice word picks (1 deductions, 2 expenses,
//   3 and 4 taxes, else all four payable types), sorted; empty while Pay
//   Liabilities is restricted.
// - list 466: for each employee (slot 0's in order, else every employee)
//   matching the custom lists, the lines of its paychecks dated in the
//   range whose categories join the groups (wages off the category line,
//   deductions, taxes, and accruals, contributions and expenses that keep a
//   balance), in date order, each line whose category the employee keeps;
//   the employee keeps one line a category, the first met from the earlier
//   of the from date and 1 January of the payroll year, a line of the year
//   taking the place of one before it. The last line of a paycheck of the
//   year then carries, in the side table of accrual_line_groups.h, each
//   kept category the paycheck lacks whose line lies before the next
//   paycheck. Empty while Pay Employee is restricted.
#pragma once

#include <cstdint>

constexpr std::int16_t kContributionLinesByValueList = 429;
constexpr std::int16_t kPayrollLiabilityLinesList = 430;
constexpr std::int16_t kLiabilityLinesByTransactionCardList = 434;
constexpr std::int16_t kContributionLinesByEmployeeList = 435;
constexpr std::int16_t kContributionLinesByCategoryList = 436;
constexpr std::int16_t kPayLinesOfCategoryTypeList = 456;
constexpr std::int16_t kLiabilityPaymentLinesList = 463;
constexpr std::int16_t kAccrualLineGroupsList = 466;

// Installs the builders of the lists above.
void RegisterReportPayrollLineLists();
// The category type code list 456 takes for the second choice word; 0 for
// none.
std::int16_t PayLineTypeOfChoice(std::int32_t choice);
