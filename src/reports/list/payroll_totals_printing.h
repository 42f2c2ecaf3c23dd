// The payroll totals window's Print (kind 114): the payroll totals report
// over the window's rows (record list 63) for the employee shown, limited
// to that employee in filter slot 0, over the period chosen; for the last
// paycheck the unlisted report of the same rows read as journal lines.
#pragma once

#include <cstdint>

constexpr std::int32_t kPayrollTotalsReport = 70;
constexpr std::int32_t kPayrollTotalsReportGroup = 7;
constexpr std::int32_t kLastPaycheckTotalsReport = 253;

// The report period of a window period: months 0 to 11 count from 1, the
// quarters keep their codes 13 to 16, the year is 17.
std::int32_t PayrollTotalsReportPeriod(std::int32_t windowPeriod);
// Requests the report and, once its width is accepted, opens the report
// printing window; false when it was refused.
bool PayrollTotals_Print();
// Registers the print procedure of kind 114.
void RegisterPayrollTotalsPrinting();
