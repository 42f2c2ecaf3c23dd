// The payroll year-end forms' fields: the texts, codes, dates and amounts of
// the year-end form records (record type 38), a bank-details account kind,
// and the texts of the current payroll year. The payroll year is the
// calendar year, so a form's date belongs to it from January 1 through
// December 31.
#pragma once

#include <cstdint>

#include "core/dates.h"

constexpr std::int16_t kRecordTypeYearEndForm = 38;

// True when the day lies in the current payroll year.
bool IsInPayrollYearWindow(DayNumber day);

// Record fields (the id is a year-end form record).
template <int N>
void FormAddressLineField(std::int32_t id, char* out);
void FormStatusCaptionField(std::int32_t id, char* out);
void FormNameField(std::int32_t id, char* out);
template <int N>
void FormDetailsLineField(std::int32_t id, char* out);
template <int N>
void FormDetailsTextField(std::int32_t id, char* out);
void FormFirstAmountsField(std::int32_t id, char* out);
void FormSecondAmountsField(std::int32_t id, char* out);
void RelatedFormNumbersField(std::int32_t id, char* out);
void RelatedFormTextField(std::int32_t id, char* out);
void RelatedFormDateField(std::int32_t id, char* out);
template <int Offset>
void FormDateInYearField(std::int32_t id, char* out);
template <int Offset>
void FormCodeField(std::int32_t id, char* out);
template <int Offset>
void FormCodePresentField(std::int32_t id, char* out);
// The bank-details record's account kind (id through the journal line).
void BankAccountKindField(std::int32_t id, char* out);
// The payroll year's caption, whether it is before 2007, and a blank line.
void PayrollYearCaptionField(std::int32_t id, char* out);
void PayrollYearBefore2007Field(std::int32_t id, char* out);
void BlankLineField(std::int32_t id, char* out);
