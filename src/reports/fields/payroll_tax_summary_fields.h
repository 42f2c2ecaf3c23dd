// The quarterly federal payroll tax summary (rows 1 to 14, the line
// numbers) and the wage-limit report (one row per payroll history record of
// the company's wage-limited category): the line labels, wage bases, rates
// and amounts, and each employee's wages split at the yearly limit. The
// period is the request's selection: 0 to 3 a quarter, 4 the year.
#pragma once

#include <cstdint>

// A payroll category's history of one selector over the period, every
// employee together.
double SumPayrollHistory(std::int32_t category, std::int32_t period, std::int16_t selector);
// The period's social security wages under the tax's yearly limit, or with
// part set the separately reported part of them.
double SumTaxableUnderWageLimit(std::int32_t period, bool part);
double GetWageLimitCategoryRate();

void WageLimitCaptionField(std::int32_t id, char* out);
void WageLimitRateField(std::int32_t id, char* out);
// The history row's period wages; adds the part over the limit to working
// value 0 and the taxable part to working value 1.
void WageLimitRowField(std::int32_t history, char* out);
void WorkingValueProductField(std::int32_t id, char* out);
void TaxSummaryRateLabelField(std::int32_t line, char* out);
void TaxSummaryWagesField(std::int32_t line, char* out);
void TaxSummaryTimesField(std::int32_t line, char* out);
void TaxSummaryRateField(std::int32_t line, char* out);
void TaxSummaryLabelField(std::int32_t line, char* out);
void TaxSummaryAmountField(std::int32_t line, char* out);
void TaxSummaryShownField(std::int32_t line, char* out);
void TaxSummaryRateLineField(std::int32_t line, char* out);
