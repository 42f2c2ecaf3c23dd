// Computed form fields of a check's amount and date: the amount line with
// the cents as a fraction, the amount framed by asterisks, the date in six
// spaced boxes or as day, month text and year, and the amount in words of a
// check's journal line or of a sale or purchase.
#pragma once

#include <cstdint>
#include <string>

void ChequeAmountLineField(std::int32_t id, char* out);     // 26479
void ChequeAsteriskAmountField(std::int32_t id, char* out); // 25463
void ChequeDateBoxesField(std::int32_t id, char* out);      // 26883
void ChequeDayMonthYearField(std::int32_t id, char* out);   // 25464
void ChequeAmountInWordsField(std::int32_t id, char* out);  // 25371
void DocumentAmountInWordsField(std::int32_t id, char* out);  // 25400

// The amount line of a check: whole units in figures, then the cents as a
// fraction, the negative mark, and with multiple currencies the currency's
// name and number format. Rounded to cents first.
std::string ChequeAmountLine(double amount, std::int32_t currencyId);
// "*1234-50*": the amount to two decimals, its point a hyphen.
std::string AsteriskAmount(double amount);
// The date as day, month and two-digit year, six spaces between the digits.
std::string DateBoxes(std::uint32_t dayNumber);
