// The record lists of the payroll reports over the payroll history records,
// built from the current report request (report_list_filters.h says which
// request words the lists read). The company's reserved payroll category
// (the one at 304 of the company record, which the category lists leave
// out; not the employer's social security expense at 284) is left out
// where said.
// - list 373: the employees slot 0 takes (every employee by name when it is
//   empty) that carry the request's identifiers and match its custom lists.
// - list 366: for each employee of list 373, its history records of
//   accruals, and its amount records (selector 0) of other categories but
//   the reserved one.
// - list 367: every history record but the reserved category's that is an
//   amount record of a category other than an accrual, or an accrual's
//   hours record; a second choice of 1 to 5 keeps those of wages, deductions,
//   taxes, expenses or accruals alone, 99 those of contributions.
// - list 370: the amount records of taxes and of employer expenses of a
//   mode below 4, of the categories slot 0 takes.
// - list 372: the companion records (selector 2) of the company's category
//   at 292; empty when it names none.
// - lists 470 and 471: the payroll register's rows: the records list 367
//   takes of wages, deductions, expenses and contributions with an amount
//   over the report's dates (471 also those without); a contribution of
//   mode 4 whose category the company's register list holds comes twice,
//   its negated id first; one of another mode comes in 471 only when its
//   mode is counted.
#pragma once

#include <cstdint>

constexpr std::int16_t kPayrollEmployeeHistoryList = 366;
constexpr std::int16_t kPayrollHistoryByCategoryKindList = 367;
constexpr std::int16_t kPayrollTaxHistoryList = 370;
constexpr std::int16_t kPayrollCompanionHistoryList = 372;
constexpr std::int16_t kPayrollReportEmployeesList = 373;
constexpr std::int16_t kPayrollRegisterHistoryList = 470;
constexpr std::int16_t kPayrollRegisterAllHistoryList = 471;

// Installs the builders of the lists above.
void RegisterReportPayrollLists();
