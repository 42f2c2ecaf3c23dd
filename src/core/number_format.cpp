// Numbers and amounts as text.
#include "core/number_format.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "core/company_links.h"
#include "core/rounding.h"
#include "core/settings_list.h"
#include "core/string_utils.h"

NumberFormat LocalNumberFormat = {2, 3, 1, ".", ",", "$", 0, 0, 1};
std::int32_t OmitCurrencyText = 0;

sys::CString MinusSignText = "-";
sys::CString SecondNegativeMark;
sys::CString NegativeSignCharacters = "-";
sys::CString NumberSuffixText;

namespace {

constexpr int kNumberBufferSize = 255;

enum : std::int16_t {
  kSecondNegativeMarkItem = 8,
  kMinusSignItem = 9,
  kNegativeTemplateItem = 10,
  kNumberSuffixItem = 11,
};

NumberFormat gForeignFormatCache;
sys::CString gNegativeTemplate;
bool gNegativeTemplateLoaded = false;

const sys::CString& NegativeTemplate() {
  if (!gNegativeTemplateLoaded) {
    gNegativeTemplate = SettingsListText(kNegativeTemplateItem);
    gNegativeTemplateLoaded = true;
  }
  return gNegativeTemplate;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Position of the last occurrence of a text, -1 when none.
int FindLast(const sys::CString& text, const sys::CString& find) {
  if (find.IsEmpty()) return -1;
  int found = -1;
  for (int at = text.Find(find.c_str()); at >= 0; at = text.Find(find.c_str(), at + 1)) found = at;
  return found;
}

sys::CString WithoutFirstMinus(const sys::CString& text) {
  sys::CString s = text;
  const int minus = s.Find('-');
  if (minus >= 0) s.Delete(minus);
  return s;
}

// A template with no place for the number (missing or mistyped) falls back
// to the minus sign, so the number is never lost.
sys::CString PutIntoTemplate(const sys::CString& text) {
  sys::CString s = NegativeTemplate();
  const int at = s.Find('-');
  if (at < 0) return MinusSignText + text;
  s.Delete(at);
  s.Insert(at, text.c_str());
  return s;
}

sys::CString FormatWithFormat(double x, std::int32_t decimals, const NumberFormat& format,
                              std::int32_t omitCurrencyText) {
  sys::CString s = FormatNumberCore(x, decimals, format.decimalSeparator, format.leadingZero,
                                    format.groupSize, format.thousandsSeparator);
  const bool negative = s.GetLength() > 0 && s[0] == '-';
  if (negative) s.Delete(0);
  if (!omitCurrencyText) {
    const std::int32_t after = negative ? format.negativeCurrencyAfter : format.currencyAfter;
    s = after == 1 ? s + format.currencyText : format.currencyText + s;
  }
  if (negative) s = ApplyNegativeStyle(s, format.currencyText, format.negativeStyle);
  return s;
}

sys::CString FormatMinDecimals(double x, std::int32_t decimals, std::int32_t omitCurrencyText) {
  sys::CString s = FormatCurrency(x, decimals, omitCurrencyText);
  if (LocalNumberFormat.decimals < decimals) s = TrimDecimalZeros(s, LocalNumberFormat.decimals);
  return s;
}

constexpr std::int32_t kMostQuickDecimals = 9;
constexpr double kQuickLimit = 1e15;  // far inside the doubles' exact integers
constexpr double kPowersOfTen[kMostQuickDecimals + 1] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};

}  // namespace

bool FormatFixedFromInteger(double v, std::int32_t decimals, char* buffer) {
  if (decimals < 0 || decimals > kMostQuickDecimals) return false;
  const double scaled = v * kPowersOfTen[decimals];
  if (!(scaled > -kQuickLimit && scaled < kQuickLimit)) return false;  // NaN too
  const double nearest = std::nearbyint(scaled);
  if (std::fabs(scaled - nearest) > 0.25) return false;  // near a half: the library decides
  auto units = static_cast<std::uint64_t>(std::fabs(nearest));
  char digits[24];
  int count = 0;
  for (; count < decimals; ++count, units /= 10) digits[count] = static_cast<char>('0' + units % 10);
  do {
    digits[count++] = static_cast<char>('0' + units % 10);
    units /= 10;
  } while (units != 0);
  char* out = buffer;
  if (std::signbit(v)) *out++ = '-';
  for (int at = count - 1; at >= 0; --at) {
    *out++ = digits[at];
    if (at == decimals && decimals > 0) *out++ = '.';
  }
  *out = '\0';
  return true;
}

void LoadNumberTexts() {
  NumberSuffixText = SettingsListText(kNumberSuffixItem);
  MinusSignText = SettingsListText(kMinusSignItem);
  SecondNegativeMark = SettingsListText(kSecondNegativeMarkItem);
  NegativeSignCharacters = MinusSignText + SecondNegativeMark;
  gNegativeTemplateLoaded = false;
}

void FormatNumber(std::int32_t decimals, double x, char* buffer) {
  const double v = RoundToDecimals(decimals, x);
  if (FormatFixedFromInteger(v, decimals, buffer)) return;
  const long double wide = v;
  if (v > 1e30 || v < -1e30) {
    std::snprintf(buffer, kNumberBufferSize, "%-1.*LE", 6, wide);
  } else {
    std::snprintf(buffer, kNumberBufferSize, "%-1.*Lf", static_cast<int>(decimals), wide);
  }
}

sys::CString FormatNumberString(std::int32_t decimals, double x) {
  char buffer[kNumberBufferSize + 1];
  FormatNumber(decimals, x, buffer);
  return sys::CString(buffer);
}

sys::CString PadDecimalDigits(const sys::CString& text, std::int32_t decimals,
                              const sys::CString& separator) {
  sys::CString s = text;
  if (separator.IsEmpty()) return s;
  int at = s.Find(separator.c_str());
  if (at < 0) {
    if (decimals <= 0) return s;
    at = s.GetLength();
    s += separator;
  }
  const int digitsStart = at + separator.GetLength();
  while (s.GetLength() - digitsStart < decimals) s += '0';
  return s;
}

sys::CString FormatNumberCore(double x, std::int32_t decimals, const sys::CString& decimalSeparator,
                              std::int32_t leadingZero, std::int32_t groupSize,
                              const sys::CString& thousandsSeparator) {
  sys::CString s = FormatNumberString(decimals, x);
  TrimTrailingZeros(s);
  s = PadDecimalDigits(s, decimals, ".");
  const int minus = s.Find('-');
  const bool negative = minus >= 0;
  if (negative) s.Delete(minus);

  int point = s.Find('.');
  if (point >= 0 && point < s.GetLength() - 1) {
    s.Delete(point);
    s.Insert(point, decimalSeparator.c_str());
  }
  int zeros = 0;
  while (zeros < s.GetLength() && s[zeros] == '0') ++zeros;
  if (leadingZero && zeros > 0) --zeros;
  s.Delete(0, zeros);
  point -= zeros;
  if (leadingZero && point == 0) {
    s.Insert(0, '0');
    point = 1;
  }

  if (groupSize > 0) {
    const int integerDigits = point >= 0 ? point : s.GetLength();
    for (int at = integerDigits - groupSize; at > 0; at -= groupSize) {
      s.Insert(at, thousandsSeparator.c_str());
    }
  }
  if (negative) s.Insert(0, '-');
  return s;
}

sys::CString FormatGroupedNumber(double x, std::int32_t decimals, std::int32_t grouped) {
  const NumberFormat& local = LocalNumberFormat;
  return FormatNumberCore(x, decimals, local.decimalSeparator, local.leadingZero,
                          grouped ? local.groupSize : 0,
                          grouped ? local.thousandsSeparator : sys::CString());
}

sys::CString FormatGroupedNumberTrimmed(double x, std::int32_t decimals) {
  return TrimDecimalZeros(FormatGroupedNumber(x, decimals, 1), 0);
}

sys::CString FormatNumberWithSuffix(double x, std::int32_t decimals) {
  sys::CString s = FormatGroupedNumberTrimmed(x, decimals) + NumberSuffixText;
  if (x < 0) s = ApplyNegativeSign(s, LocalNumberFormat.negativeStyle);
  return s;
}

sys::CString TrimDecimalZerosAt(const sys::CString& text, std::int32_t minimum,
                                const sys::CString& separator, std::int32_t searchFromStart) {
  sys::CString s = text;
  const int at = searchFromStart == 1 ? (separator.IsEmpty() ? -1 : s.Find(separator.c_str()))
                                      : FindLast(s, separator);
  if (at < 0) return s;
  const int digitsStart = at + separator.GetLength();
  const int keepFrom = digitsStart + (minimum > 0 ? minimum : 0);
  int i = s.GetLength() - 1;
  for (; i >= keepFrom; --i) {
    const char c = s[i];
    if (IsDigit(c) && c != '0') break;
    if (c == '0') s.Delete(i);
  }
  if (i < digitsStart) s.Delete(at, separator.GetLength());
  return s;
}

sys::CString TrimDecimalZeros(const sys::CString& text, std::int32_t minimum) {
  return TrimDecimalZerosAt(text, minimum, LocalNumberFormat.decimalSeparator,
                            LocalNumberFormat.currencyAfter == 1 ? 1 : 0);
}

sys::CString NegativeSignText(std::int32_t style) {
  return style == 0 ? NegativeTemplate() : MinusSignText;
}

sys::CString ApplyNegativeSign(const sys::CString& text, std::int32_t style) {
  const sys::CString s = WithoutFirstMinus(text);
  if (style == 0) return PutIntoTemplate(s);
  return MinusSignText + s;
}

sys::CString ApplyNegativeStyle(const sys::CString& text, const sys::CString& currencyText,
                                std::int32_t style) {
  sys::CString s = WithoutFirstMinus(text);
  if (style == 0) return PutIntoTemplate(s);
  const int k = currencyText.IsEmpty() ? -1 : s.Find(currencyText.c_str());
  const int afterCurrency = k + currencyText.GetLength();
  int p = 0;
  switch (style) {
    case 2: p = k == 0 ? afterCurrency : 0; break;
    case 3: p = k >= 0 ? afterCurrency : 0; break;
    case 4: p = k > 0 ? k : s.GetLength(); break;
    default: p = k >= 0 ? k : 0; break;
  }
  s.Insert(p, MinusSignText.c_str());
  return s;
}

sys::CString FormatCurrency(double x, std::int32_t decimals, std::int32_t omitCurrencyText) {
  return FormatWithFormat(x, decimals, LocalNumberFormat, omitCurrencyText);
}

sys::CString FormatAmount(double x, std::int32_t wholeUnits) {
  if (wholeUnits) return FormatCurrency(RoundToDecimals(0, x), 0, OmitCurrencyText);
  return FormatCurrency(x, LocalNumberFormat.decimals, OmitCurrencyText);
}

sys::CString FormatAmountMulti(double x, std::int32_t wholeUnits) {
  const std::int32_t omit = OmitCurrencyText || CompanyMultiCurrency();
  if (wholeUnits) return FormatCurrency(RoundToDecimals(0, x), 0, omit);
  return FormatCurrency(x, LocalNumberFormat.decimals, omit);
}

sys::CString FormatCurrencyMinDecimals(double x, std::int32_t decimals) {
  return FormatMinDecimals(x, decimals, OmitCurrencyText);
}

sys::CString FormatCurrencyMinDecimalsMulti(double x, std::int32_t decimals) {
  return FormatMinDecimals(x, decimals, OmitCurrencyText || CompanyMultiCurrency());
}

const NumberFormat& GetCurrencyNumberFormat(std::int32_t currencyId) {
  if (CompanyIsLocalCurrency(currencyId) || !CurrencyNumberFormatHook) return LocalNumberFormat;
  gForeignFormatCache = LocalNumberFormat;
  CurrencyNumberFormatHook(currencyId, &gForeignFormatCache);
  gForeignFormatCache.negativeCurrencyAfter = gForeignFormatCache.currencyAfter;
  return gForeignFormatCache;
}

sys::CString FormatCurrencyAmount(double x, std::int32_t decimals, std::int32_t currencyId) {
  return FormatWithFormat(x, decimals, GetCurrencyNumberFormat(currencyId), OmitCurrencyText);
}

sys::CString FormatCurrencyAmountMinDecimals(double x, std::int32_t decimals,
                                             std::int32_t currencyId) {
  const sys::CString s = FormatCurrencyAmount(x, decimals, currencyId);
  const NumberFormat& format = GetCurrencyNumberFormat(currencyId);
  if (format.decimals >= decimals) return s;
  return TrimDecimalZerosAt(s, format.decimals, format.decimalSeparator, format.currencyAfter);
}

sys::CString FormatValueByFormat(double x, std::int32_t currencyId, std::int32_t wholeUnits) {
  if (CompanyIsLocalCurrency(currencyId)) return FormatAmount(x, wholeUnits);
  if (wholeUnits) return FormatCurrencyAmount(RoundToDecimals(0, x), 0, currencyId);
  return FormatCurrencyAmount(x, CurrencyDecimals(currencyId), currencyId);
}

sys::CString FormatValueForWindow(double x, std::int32_t wholeUnits) {
  return FormatValueByFormat(x, CompanyWindowCurrency(), wholeUnits);
}

sys::CString FormatNumberForWindow(double x, std::int32_t decimals) {
  return FormatCurrencyAmountMinDecimals(x, decimals, CompanyWindowCurrency());
}

std::int32_t DefaultDecimals() { return LocalNumberFormat.decimals; }

std::int32_t CurrencyDecimals(std::int32_t currencyId) {
  return GetCurrencyNumberFormat(currencyId).decimals;
}

std::int32_t IsCurrencyTextAfter(std::int32_t currencyId) {
  return GetCurrencyNumberFormat(currencyId).currencyAfter;
}

sys::CString CurrencyDecimalSeparator(std::int32_t currencyId) {
  return GetCurrencyNumberFormat(currencyId).decimalSeparator;
}

sys::CString DecimalSeparatorText() { return LocalNumberFormat.decimalSeparator; }
sys::CString NegativeSignChars() { return NegativeSignCharacters; }
sys::CString SecondNegativeMarkText() { return SecondNegativeMark; }

const sys::CString& NegativeTemplateText() { return NegativeTemplate(); }
