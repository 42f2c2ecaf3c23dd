// The payroll category and payroll history row fields of the payroll
// reports: whether a category is paid by the hour, a tax's scope, its
// yearly wage limit, a history row's amount over the report's period and
// the part of it above the limit, and the row's names.
#pragma once

#include <cstdint>

// A tax category's scope bits, 1 for a state-linked expense; else 0.
std::int32_t PayrollCategory_GetScopeCode(std::int32_t category);
// The category's yearly wage limit; 0 for none (or one of 999,999,999.99 or
// more).
double PayrollCategory_GetWageLimit(std::int32_t category);
// The history record's amount over the report's period (current payroll
// year).
double GetHistoryAmountForReportPeriod(std::int32_t history);
// Which 0: the category is paid by the employer (an expense, or a
// contribution of a counted mode); which 1: it is withheld from the pay (a
// deduction, or a contribution of another mode).
bool PayrollCategory_MatchesKind(std::int32_t category, std::int32_t which);
// The paycheck column of a payroll register row (a history record id,
// negative for a contribution's second listing): 0 the pay, 1 what the
// employer pays, 2 the rest (also a category outside the company's
// register list, or no record).
std::int32_t PaycheckLine_GetColumn(std::int32_t row);
// The row's amount over the report's dates, signed as the pay shows it;
// which -1 always, 0 only in the pay column (or for a negative row), 1 only
// in the employer's column.
double PaycheckLine_GetAmount(std::int32_t row, std::int32_t which);

// Category fields (the id is a payroll category).
void CategoryPaidByHourField(std::int32_t category, char* out);
void CategoryTaxScopeBitsField(std::int32_t category, char* out);
void CategoryScopeCodeField(std::int32_t category, char* out);
template <int Item>
void CategoryScopeTextField(std::int32_t category, char* out);
void CategoryWageLimitField(std::int32_t category, char* out);
void CategoryHoursKindField(std::int32_t category, char* out);
template <int Which>
void CategoryMatchesKindField(std::int32_t category, char* out);  // 27026, 27027
// Payroll register rows (the id is a history record, see above).
void PaycheckColumnField(std::int32_t row, char* out);         // 27674
void PaycheckColumnCaptionField(std::int32_t row, char* out);  // 27675
template <int Which>
void PaycheckAmountField(std::int32_t row, char* out);  // 27676, 27684, 27685
// History row fields (the id is a payroll history record; the names also
// read a register's negated row).
void RowWagesForPeriodField(std::int32_t history, char* out);
void RowAmountForPeriodField(std::int32_t history, char* out);
void RowSelectionMonthsField(std::int32_t history, char* out);
void RowOverLimitField(std::int32_t history, char* out);
void RowCategoryNameField(std::int32_t history, char* out);
void RowEmployeeNameField(std::int32_t history, char* out);
