// The comparison fields over the working values (working_value_fields.h).
#include "reports/fields/working_value_fields.h"

#include "core/number_format.h"
#include "core/small_utils.h"
#include "core/string_lists.h"
#include "reports/fields/report_request.h"
#include "reports/fields/report_run_values.h"

namespace {

constexpr std::int16_t kFormattingTexts = 20056;
constexpr std::int16_t kNoBaseItem = 3;
constexpr std::int16_t kPercentItem = 5;
constexpr std::int16_t kNegativePercentItem = 6;
constexpr std::int16_t kCreditMarkItem = 7;
constexpr std::int32_t kPercentDecimals = 1;
constexpr std::int32_t kBalanceSheetRows = 339;
constexpr std::int32_t kProfitAndLossRows = 340;

sys::CString NoBaseText() { return GetIndString(kFormattingTexts, kNoBaseItem); }

}  // namespace

double WorkingValue(std::int32_t k) { return ReportWorkingValues[k]; }

void WriteDouble(double value, char* out) { std::memcpy(out, &value, sizeof value); }

void WriteText(const sys::CString& text, char* out) { CopyToBuffer256(text.c_str(), out); }

sys::CString PercentText(double value, std::int32_t decimals) {
  sys::CString number = FormatGroupedNumber(value, decimals, 1);
  const bool negative = number.GetLength() > 0 && number[0] == '-';
  if (negative) number = number.Mid(1);
  sys::CString text;
  LoadListStringParams(text, kFormattingTexts, kPercentItem, number.c_str(), "", "", "");
  if (!negative) return text;
  sys::CString wrapped;
  LoadListStringParams(wrapped, kFormattingTexts, kNegativePercentItem, text.c_str(), "", "", "");
  return wrapped;
}

sys::CString CompareText(double a, double base, bool changeMode, bool ratioMode) {
  LastPercentage = 0;
  if (base == 0) return NoBaseText();
  double numerator = changeMode ? a - base : a;
  const double divisor = changeMode && base < 0 ? -base : base;
  if (!ratioMode) numerator *= 100;
  const double quotient = numerator / divisor;
  LastPercentage = quotient;
  if (ratioMode) return FormatCurrencyMinDecimals(quotient, 3);
  return PercentText(quotient, kPercentDecimals);
}

sys::CString SignedAmountText(std::int32_t k) {
  const double value = WorkingValue(k);
  LastCreditFlag = value < 0 ? 1 : 0;
  // The profit and loss and the balance sheet keep their amounts on each
  // row's own side, so a value below zero there is a loss, a deficit or an
  // amount against its side, and reads as a negative amount. Elsewhere
  // amounts are kept debits positive and a credit carries the credit mark.
  const std::int32_t list = CurrentReportRequest.listNumber;
  const bool creditMark = value < 0 && list != kProfitAndLossRows && list != kBalanceSheetRows;
  const double shown = creditMark ? -value : value;
  // The report's whole-dollars option rounds the amount as the money cells do.
  sys::CString text =
      CurrentReportRequest.checkOption506 != 0 ? FormatAmount(shown, 1) : FormatCurrencyMinDecimals(shown, 2);
  if (creditMark) text += GetIndString(kFormattingTexts, kCreditMarkItem);
  return text;
}

sys::CString ShareChangeText() {
  if (WorkingValue(0) == 0 || WorkingValue(5) == 0) return NoBaseText();
  LastPercentage = (WorkingValue(3) / WorkingValue(0) - WorkingValue(8) / WorkingValue(5)) * 100;
  return PercentText(LastPercentage, kPercentDecimals);
}

void ShareChangeField(std::int32_t /*recordId*/, char* out) { WriteText(ShareChangeText(), out); }

void WorkingRatioField(std::int32_t /*recordId*/, char* out) {
  WriteDouble(WorkingValue(2) == 0 ? 0 : WorkingValue(1) / WorkingValue(2), out);
}

namespace {

// Writes the difference when the test lets it through, emptying the pair
// it came from; else 0.
void WriteGivenDifference(double difference, bool given, char* out) {
  WriteDouble(given ? difference : 0, out);
  if (!given) return;
  ReportWorkingValues[0] = 0;
  ReportWorkingValues[1] = 0;
}

}  // namespace

void WorkingValueSurplusField(std::int32_t /*recordId*/, char* out) {
  const double difference = WorkingValue(0) - WorkingValue(1);
  WriteGivenDifference(difference, difference >= 0, out);
}

void WorkingValueShortfallField(std::int32_t /*recordId*/, char* out) {
  const double difference = WorkingValue(1) - WorkingValue(0);
  WriteGivenDifference(difference, difference > 0, out);
}

void NegativeValueFlagField(std::int32_t /*recordId*/, char* out) { out[0] = WorkingValue(0) < 0 ? 1 : 0; }
