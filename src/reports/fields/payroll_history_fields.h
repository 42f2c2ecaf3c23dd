// The payroll history fields: per employee and payroll category, the amounts
// and hours of the report's month, of the three months of its quarter or of
// the four quarters of its year, each in a column with its heading; the
// period's title; the category's texts; and the report's period code.
//
// A history record (record type 26) keeps the twelve months of the current
// payroll year (year slot 1); the previous year (slot 0) is not kept and
// reads as 0. Amounts over dates that do not cover whole months are
// corrected from the category's posted payroll lines.
#pragma once

#include <cstdint>

#include "sys/cstring.h"

// The period the running report covers: 1 to 12 a month, 13 to 16 a
// quarter, 17 the year, 0 none (report lists that take their period from
// their dates); the request's period choice otherwise.
std::int32_t GetReportPeriodCode();
// True when the report's list takes its period from the report's dates.
bool ReportDerivesPeriodFromDates();
// The history record's months first to last (month indexes, or with byDates
// day numbers whose months are taken and whose part months are corrected by
// the posted lines), rounded after each month to 3 decimals for hours and
// 2 for amounts.
double PayrollHistorySum(std::int32_t history, std::int32_t first, std::int32_t last, bool byDates,
                         std::int32_t yearSlot);
// The category's type name (list 20056 by type code); with the mode, a
// contribution is told apart by whether its mode counts.
sys::CString PayrollCategory_GetTypeName(std::int32_t category, bool withMode);

// Column fields (the row is a payroll history record).
template <int Column>
void HistoryAmountColumnField(std::int32_t history, char* out);
template <int Column>
void HistoryHoursColumnField(std::int32_t history, char* out);
template <int Column>
void HistoryColumnHeadingField(std::int32_t history, char* out);
void PayrollPeriodTitleField(std::int32_t id, char* out);
void PayrollPeriodYearTitleField(std::int32_t id, char* out);
void HistoryPeriodKindField(std::int32_t history, char* out);
template <int Filter>
void HistoryBySelectionField(std::int32_t history, char* out);
void EmployeeWagesTotalField(std::int32_t employee, char* out);
// Category fields (the id is a payroll category).
void CategoryKindNumberField(std::int32_t category, char* out);
void CategoryTypeNameWithModeField(std::int32_t category, char* out);
void CategoryTypeNameField(std::int32_t category, char* out);
void CategoryNameField(std::int32_t category, char* out);
// A journal line (positive id) or a history record (negative id).
void LineOrHistoryCategoryNameField(std::int32_t id, char* out);
void LineOrHistoryCategoryTypeField(std::int32_t id, char* out);
// Journal-line amounts of expenses and of deductions.
void LineExpenseAmountField(std::int32_t line, char* out);
void LineDeductionAmountField(std::int32_t line, char* out);
