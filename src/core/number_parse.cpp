// Reading typed numbers and fractions.
#include "core/number_parse.h"

#include <cstdio>

#include "core/number_format.h"
#include "core/rounding.h"
#include "core/string_utils.h"

double ParsedNumberValue = 0.0;

namespace {

constexpr double kLargestTypedNumber = 1e13;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int CountOf(const sys::CString& text, char c) {
  int count = 0;
  for (int i = 0; i < text.GetLength(); ++i) count += text[i] == c ? 1 : 0;
  return count;
}

void ReplaceUntilGone(sys::CString& text, const char* find, const char* replacement) {
  while (text.Replace(find, replacement) > 0) {
  }
}

// Keeps digits, slashes, blanks and the decimal point of the typed text.
sys::CString CleanNumberText(const sys::CString& text, const NumberFormat& format) {
  sys::CString w = text;
  sys::CString currency = format.currencyText;
  currency.Trim();
  if (!currency.IsEmpty()) w.Replace(currency.c_str(), "");
  if (!format.thousandsSeparator.IsEmpty()) w.Replace(format.thousandsSeparator.c_str(), "");
  const int point = format.decimalSeparator.IsEmpty() ? -1 : w.Find(format.decimalSeparator.c_str());
  if (point >= 0) {
    w.Delete(point, format.decimalSeparator.GetLength());
    w.Insert(point, '.');
  }
  sys::CString kept;
  for (int i = 0; i < w.GetLength(); ++i) {
    const char c = w[i];
    if (IsDigit(c) || c == '/' || c == ' ' || c == '.') kept += c;
  }
  kept.Trim();
  if (kept.Find('/') >= 0 && kept.Find(' ') >= 0) {
    ReplaceUntilGone(kept, " /", "/");
    ReplaceUntilGone(kept, "/ ", "/");
    ReplaceUntilGone(kept, "  ", " ");
  }
  return kept;
}

bool IsWellFormed(const sys::CString& w) {
  if (w.IsEmpty()) return false;
  const int slash = w.Find('/');
  const int point = w.Find('.');
  const int blank = w.Find(' ');
  if (CountOf(w, '/') > 1 || CountOf(w, '.') > 1) return false;
  if (w.GetLength() == 1 && !IsDigit(w[0])) return false;
  if (slash < 0) return true;
  if (point >= 0) return false;
  if (blank > slash || CountOf(w, ' ') > 1) return false;
  return slash != 0 && slash != w.GetLength() - 1;
}

double FractionValue(const sys::CString& w, std::int32_t decimals) {
  const int slash = w.Find('/');
  if (slash < 0) {
    sys::CString digits = w;
    digits.Remove(' ');
    return ParseDouble(digits.c_str(), decimals);
  }
  const int blank = w.Find(' ');
  const double whole = blank >= 0 ? ParseDouble(w.Left(blank).c_str(), 0) : 0.0;
  const int numeratorStart = blank >= 0 ? blank + 1 : 0;
  const double numerator = ParseDouble(w.Mid(numeratorStart, slash - numeratorStart).c_str(), 0);
  const double denominator = ParseDouble(w.Mid(slash + 1).c_str(), 0);
  if (denominator == 0) return whole;
  return whole + numerator / denominator;
}

std::int32_t ParseWithFormat(sys::CString& text, std::int32_t decimals, const NumberFormat& format) {
  if (text.IsEmpty()) {
    ParsedNumberValue = 0.0;
    return 1;
  }
  const bool negative = text.FindOneOf(NegativeSignCharacters.c_str()) >= 0;
  sys::CString w = text;
  if (!IsAllDigits(w.c_str())) {
    w = CleanNumberText(w, format);
    if (!IsWellFormed(w)) return 0;
  }
  const double v = FractionValue(w, decimals);
  if (v >= kLargestTypedNumber) return 0;
  const double result = RoundToDecimals(decimals, negative ? -v : v);
  ParsedNumberValue = result;
  text = FormatNumberString(decimals, result);
  TrimTrailingZeros(text);
  return 1;
}

}  // namespace

double ScanDouble(const char* text) {
  double value = 0.0;
  if (std::sscanf(text, " %lf", &value) != 1) return 0.0;
  return value;
}

std::int32_t ParseFractionNumber(sys::CString& text, std::int32_t decimals) {
  return ParseWithFormat(text, decimals, LocalNumberFormat);
}

std::int32_t ParseFractionNumberForCurrency(sys::CString& text, std::int32_t decimals,
                                            std::int32_t currencyId) {
  return ParseWithFormat(text, decimals, GetCurrencyNumberFormat(currencyId));
}
