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

// Category fields (the id is a payroll category).
void CategoryPaidByHourField(std::int32_t category, char* out);
void CategoryTaxScopeBitsField(std::int32_t category, char* out);
void CategoryScopeCodeField(std::int32_t category, char* out);
template <int Item>
void CategoryScopeTextField(std::int32_t category, char* out);
void CategoryWageLimitField(std::int32_t category, char* out);
void CategoryHoursKindField(std::int32_t category, char* out);
// History row fields (the id is a payroll history record).
void RowWagesForPeriodField(std::int32_t history, char* out);
void RowAmountForPeriodField(std::int32_t history, char* out);
void RowSelectionMonthsField(std::int32_t history, char* out);
void RowOverLimitField(std::int32_t history, char* out);
void RowCategoryNameField(std::int32_t history, char* out);
void RowEmployeeNameField(std::int32_t history, char* out);
