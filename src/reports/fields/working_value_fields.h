// The comparison fields of the ledger reports: differences of working
// values, percentages of change, shares and ratios between them, as money
// values, flags or percentage texts. They read only the working values the
// row's earlier fields stored.
#pragma once

#include <cstdint>
#include <cstring>

#include "sys/cstring.h"

// The value as a percentage text with the given decimals: the number in the
// percent item of the formatting texts, wrapped in the negative item when
// it is below 0.
sys::CString PercentText(double value, std::int32_t decimals);
// a against base: the change (a - base over |base|) or the share (a over
// base) as a percentage, or with ratioMode the plain quotient as money with
// three decimals; the no-base text when base is 0. Stores the quotient as
// the last percentage.
sys::CString CompareText(double a, double base, bool changeMode, bool ratioMode);
// |working value k| as money (in whole units when the report asks for
// them), marked as a credit when it is below 0 (which also becomes the last
// credit flag).
sys::CString SignedAmountText(std::int32_t k);
// ((value 3 / value 0) - (value 8 / value 5)) x 100 when values 0 and 5 are
// not 0.
sys::CString ShareChangeText();

double WorkingValue(std::int32_t k);
void WriteDouble(double value, char* out);
void WriteText(const sys::CString& text, char* out);

// Working value I minus working value J.
template <std::int32_t I, std::int32_t J>
void DifferenceField(std::int32_t /*recordId*/, char* out) {
  WriteDouble(WorkingValue(I) - WorkingValue(J), out);
}

template <std::int32_t I, std::int32_t J>
void AbsoluteDifferenceField(std::int32_t /*recordId*/, char* out) {
  const double d = WorkingValue(I) - WorkingValue(J);
  WriteDouble(d < 0 ? -d : d, out);
}

// Change of working value A against B (Change) or A as a share of B.
template <std::int32_t A, std::int32_t B, bool Change>
void PercentField(std::int32_t /*recordId*/, char* out) {
  WriteText(CompareText(WorkingValue(A), WorkingValue(B), Change, false), out);
}

template <std::int32_t A, std::int32_t B>
void RatioTextField(std::int32_t /*recordId*/, char* out) {
  WriteText(CompareText(WorkingValue(A), WorkingValue(B), false, true), out);
}

template <std::int32_t K>
void SignedAmountField(std::int32_t /*recordId*/, char* out) {
  WriteText(SignedAmountText(K), out);
}

// Working value K itself, for rows that show a figure an earlier field of
// the row stored.
template <std::int32_t K>
void WorkingValueField(std::int32_t /*recordId*/, char* out) {
  WriteDouble(WorkingValue(K), out);
}

// Working value 0 minus working value 1 when that is 0 or more, else 0
// (27049); value 1 minus value 0 when that is above 0, else 0 (27073). A
// difference given empties values 0 and 1, so the next pair starts afresh.
void WorkingValueSurplusField(std::int32_t recordId, char* out);
void WorkingValueShortfallField(std::int32_t recordId, char* out);

void ShareChangeField(std::int32_t recordId, char* out);
// Working value 1 / working value 2 as a double; 0 when value 2 is 0.
void WorkingRatioField(std::int32_t recordId, char* out);
// 1 when working value 0 is below 0.
void NegativeValueFlagField(std::int32_t recordId, char* out);
