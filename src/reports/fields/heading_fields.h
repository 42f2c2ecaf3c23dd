// Report heading and option fields: the period a report covers in month
// names and years of the company's fiscal calendar, its dates, and the
// request's options as numbers or flags for layouts that show or hide parts.
// They read the report request and the company's fiscal settings only.
#pragma once

#include <cstdint>

#include "sys/cstring.h"

// The heading of the request's period range: "month year", continued to the
// last month (and its year) when the range spans more than one month.
// The month range the report's dates or periods cover ("March 2024 to May
// 2024"), or the dates themselves when they leave part of a month out.
sys::CString PeriodHeadingText();
sys::CString PeriodRangeHeading();
// The first period's month and year.
sys::CString SinglePeriodHeading();
// From the fiscal year's first month a year back to the conversion month.
sys::CString ConversionHeading();
// The calendar month of the company's conversion period: the company
// record keeps the conversion month itself (the first month, for a value
// outside 1 to 12).
std::int16_t ConversionPeriodMonth();
// The running report's style asks for today's date in its heading.
bool ReportPrintsDate();

void PeriodHeadingTextField(std::int32_t recordId, char* out);    // 25260
void PeriodHeadingAsOfField(std::int32_t recordId, char* out);    // 26441
void PeriodRangeHeadingField(std::int32_t recordId, char* out);   // 26249
void SinglePeriodHeadingField(std::int32_t recordId, char* out);  // 25222
void ConversionHeadingField(std::int32_t recordId, char* out);    // 25557
// Today's date when the report's style prints it, else empty.
void TodayDateField(std::int32_t recordId, char* out);            // 25231
// "Page n" for the page the running report is making.
void PageNumberHeadingField(std::int32_t recordId, char* out);    // 25232
// The name of the report being run, as the report list names it.
void ReportTitleField(std::int32_t recordId, char* out);          // 25454
// The filing status named by the row id (string list 565).
void FilingStatusItemField(std::int32_t recordId, char* out);     // 26909
// The id a row groups by: the job of an allocation row (1 with job detail
// off), else the journal line's account, card, item or document by the
// row source.
void RowGroupingIdField(std::int32_t recordId, char* out);        // 25233
void FromDateTextField(std::int32_t recordId, char* out);         // 25214
void ToDateTextField(std::int32_t recordId, char* out);           // 25215
// The from and to dates in a heading (the integrity summary's own words
// for catalogue index 225).
void DateRangeHeadingField(std::int32_t recordId, char* out);     // 25973
void AsOfDateHeadingField(std::int32_t recordId, char* out);      // 26110
void RowSourceByteField(std::int32_t recordId, char* out);        // 25234
void SelectionShownField(std::int32_t recordId, char* out);       // 26020
void SelectionAbove6Field(std::int32_t recordId, char* out);      // 25245
// The name of the request's report mode (a quarter), from string list 561.
void ReportModeNameField(std::int32_t recordId, char* out);       // 25914
// 1 when `reportMode` is S and, for V of 1 or 2, `variant` is V.
template <std::int32_t S, std::int32_t V>
void SelectionVariantFlagField(std::int32_t recordId, char* out);  // 26853 to 26858
void VariantNumberField(std::int32_t recordId, char* out);         // 25251
void SecondSelectionNumberField(std::int32_t recordId, char* out);  // 25964
void SelectionNumberField(std::int32_t recordId, char* out);       // 26137
void SelectionOrReportSixField(std::int32_t recordId, char* out);  // 25810
void ZeroFlagField(std::int32_t recordId, char* out);              // 25971, 25997
