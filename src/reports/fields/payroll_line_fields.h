// The fields of posted payroll journal lines in the payroll reports: the
// line's category, its name and type name, its hours and signed amount, and
// the dates of the paycheck it was paid by. Each row is listed once, so a
// row is its own first occurrence in every column.
#pragma once

#include <cstdint>

// The line's amount with the payroll sign: negated by the credit flag, the
// other way round for employer expenses.
double JournalLine_SignedPayrollAmount(std::int32_t line);

// The payroll liabilities the account holds at the report's from date: the
// pay runs' liability lines of taxes, deductions, expenses and
// contributions posted to it up to that day, to cents.
double Account_PayrollLiabilityTotal(std::int32_t account);
void PayrollLiabilityTotalField(std::int32_t account, char* out);

// Stored pay lines (record type 8, the lines of one chain sharing a key):
// the employee of the line or, when it names none, of the first line of
// its chain that does.
std::int32_t PayLine_GetEmployee(std::int32_t payLine);
void PayLineEmployeeField(std::int32_t payLine, char* out);
void PayLineCategoryField(std::int32_t payLine, char* out);
void PayLineValueField(std::int32_t payLine, char* out);
// The job of the first pay line of the pay line's set (27058).
void PayLineSetJobField(std::int32_t payLine, char* out);

void LineCategoryKindField(std::int32_t line, char* out);
void LineCategoryNameField(std::int32_t line, char* out);
void LineHoursField(std::int32_t line, char* out);
void LineSignedAmountField(std::int32_t line, char* out);
void LineCategoryTypeNameField(std::int32_t line, char* out);
// A line of the payroll totals window's last paycheck as the window shows
// it: an accrual's hours, else the amount with the window's sign (27698 as
// money, 27699 as hours).
void PaycheckRowAmountField(std::int32_t line, char* out);
// The id is a payroll category.
void CategoryGroupNumberField(std::int32_t category, char* out);
// The third and second dates of the paycheck line the line is linked to.
void PaycheckThirdDateField(std::int32_t line, char* out);
void PaycheckSecondDateField(std::int32_t line, char* out);
