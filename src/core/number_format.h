// Numbers as text: the number-format settings, the program's local format,
// the formatters of plain numbers, grouped numbers and amounts in the local
// or a foreign currency, and the trimming and sign helpers they share.
//
// Policy: no formatter fails. Every formatter returns a new string; a missing
// setting is an empty text and simply adds nothing. The decimal point of
// FormatNumber is always "."; the local and currency formats change it only
// in the grouped and currency forms.
#pragma once

#include <cstdint>

#include "sys/cstring.h"

struct NumberFormat {
  std::int32_t decimals;
  std::int32_t groupSize;  // 0 or less: no grouping
  std::int32_t leadingZero;  // 1: 0.5, 0: .5
  sys::CString decimalSeparator;
  sys::CString thousandsSeparator;
  sys::CString currencyText;
  std::int32_t currencyAfter;  // currency text after a positive amount
  std::int32_t negativeCurrencyAfter;  // the same for a negative amount
  std::int32_t negativeStyle;  // 0 to 4, see ApplyNegativeStyle
};

// The program's local format: filled from the international settings, or
// from the local currency when the company has one.
extern NumberFormat LocalNumberFormat;

// Set, the amount formatters leave the currency text out.
extern std::int32_t OmitCurrencyText;

// Texts loaded when the resource files open and with the international
// settings: the minus sign, a second negative mark, the characters that make
// typed text negative (the two together) and the percent suffix of
// FormatNumberWithSuffix.
extern sys::CString MinusSignText;
extern sys::CString SecondNegativeMark;
extern sys::CString NegativeSignCharacters;
extern sys::CString NumberSuffixText;
void LoadNumberTexts();

// x rounded to n decimals into a buffer of at least 255 bytes; beyond 1e30 in
// magnitude the exponent form with 6 digits.
void FormatNumber(std::int32_t decimals, double x, char* buffer);
// The fixed form of FormatNumber written from the value's whole number of
// decimal units, as the C library would write it but without its long
// double arithmetic; false (nothing written) for more than 9 decimals, a
// magnitude of 1e15 units or more, or a value near half a unit.
bool FormatFixedFromInteger(double v, std::int32_t decimals, char* buffer);
sys::CString FormatNumberString(std::int32_t decimals, double x);

sys::CString FormatNumberCore(double x, std::int32_t decimals, const sys::CString& decimalSeparator,
                              std::int32_t leadingZero, std::int32_t groupSize,
                              const sys::CString& thousandsSeparator);
sys::CString FormatGroupedNumber(double x, std::int32_t decimals, std::int32_t grouped);
sys::CString FormatGroupedNumberTrimmed(double x, std::int32_t decimals);
sys::CString FormatNumberWithSuffix(double x, std::int32_t decimals);

sys::CString PadDecimalDigits(const sys::CString& text, std::int32_t decimals,
                              const sys::CString& separator);
sys::CString TrimDecimalZeros(const sys::CString& text, std::int32_t minimum);
sys::CString TrimDecimalZerosAt(const sys::CString& text, std::int32_t minimum,
                                const sys::CString& separator, std::int32_t searchFromStart);

// Negative styles: 0 puts the number into the negative template (a text whose
// first hyphen-minus stands for the number, e.g. parentheses); 1 to 4 insert
// the minus-sign text before the currency text, after a leading currency
// text, after the currency text, or at the end (before a trailing currency
// text).
// The negative template: its first hyphen-minus stands for the number.
const sys::CString& NegativeTemplateText();
sys::CString NegativeSignText(std::int32_t style);
sys::CString ApplyNegativeSign(const sys::CString& text, std::int32_t style);
sys::CString ApplyNegativeStyle(const sys::CString& text, const sys::CString& currencyText,
                                std::int32_t style);

sys::CString FormatCurrency(double x, std::int32_t decimals, std::int32_t omitCurrencyText);
sys::CString FormatAmount(double x, std::int32_t wholeUnits);
sys::CString FormatAmountMulti(double x, std::int32_t wholeUnits);
sys::CString FormatCurrencyMinDecimals(double x, std::int32_t decimals);
sys::CString FormatCurrencyMinDecimalsMulti(double x, std::int32_t decimals);

// The local format for the local currency; otherwise a shared cache refilled
// by every call for a foreign currency (copy it to keep two at once).
const NumberFormat& GetCurrencyNumberFormat(std::int32_t currencyId);
sys::CString FormatCurrencyAmount(double x, std::int32_t decimals, std::int32_t currencyId);
sys::CString FormatCurrencyAmountMinDecimals(double x, std::int32_t decimals,
                                             std::int32_t currencyId);
sys::CString FormatValueByFormat(double x, std::int32_t currencyId, std::int32_t wholeUnits);
sys::CString FormatValueForWindow(double x, std::int32_t wholeUnits);
sys::CString FormatNumberForWindow(double x, std::int32_t decimals);

std::int32_t DefaultDecimals();
std::int32_t CurrencyDecimals(std::int32_t currencyId);
std::int32_t IsCurrencyTextAfter(std::int32_t currencyId);
sys::CString CurrencyDecimalSeparator(std::int32_t currencyId);
sys::CString DecimalSeparatorText();
sys::CString NegativeSignChars();
sys::CString SecondNegativeMarkText();
