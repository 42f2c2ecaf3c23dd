// Numbers typed by the user: plain numbers, numbers with currency text and
// separators, and fractions (a whole number, a blank, numerator, slash,
// denominator, as in 1 1/2).
//
// Policy: the parsers answer 1 for valid text and 0 for invalid text. On
// success the value goes to ParsedNumberValue and the text is rewritten as
// the plain number ("." as decimal point, no grouping, no currency text, no
// trailing decimal zeros); on failure both stay as they were.
#pragma once

#include <cstdint>

#include "sys/cstring.h"

// The value of the last valid parse.
extern double ParsedNumberValue;

// The text read with the scan format " %lf"; 0 when nothing can be read.
double ScanDouble(const char* text);

std::int32_t ParseFractionNumber(sys::CString& text, std::int32_t decimals);
std::int32_t ParseFractionNumberForCurrency(sys::CString& text, std::int32_t decimals,
                                            std::int32_t currencyId);
