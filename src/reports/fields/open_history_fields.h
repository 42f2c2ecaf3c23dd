// The report's dates against the company's lock date, the date its books
// start and the current fiscal year: the tests that steer a report's
// drill-down and that the customise window asks, and their fields.
#pragma once

#include <cstdint>

// 1 when the request's from date (with its year-end flag) is not before the
// lock date in fiscal order (always, without a lock date).
std::int32_t IsFromDateOnOrAfterLockDate();
// 1 when the from date (the as-of date) is neither before the date the
// books start, nor before the lock date, nor before the current fiscal
// year's start.
std::int32_t IsFromDateInOpenHistory();
std::int32_t IsAsOfDateInOpenHistory();
// 1 when the books start in an earlier fiscal year than the request's, or
// in the first period of that year.
std::int32_t IsConversionBeforeSelectedYear();

void FromDateOnOrAfterLockDateField(std::int32_t id, char* out);   // 26863
void FromDateInOpenHistoryField(std::int32_t id, char* out);       // 25359
void ConversionBeforeSelectedYearField(std::int32_t id, char* out);  // 25358
// 1 for a row (id not 0) of the choice 6 with the from date in open
// history, unless job details are off or the auxiliary flag is set.
void OpenHistoryRowField(std::int32_t id, char* out);  // 25734
// 1 for the years whose figures the records keep (the fiscal year 1 or
// less) and for the job balances; otherwise whether the allocation row
// exists and is dated in the report's range.
void AllocationInRangeField(std::int32_t id, char* out);  // 25357
