// Report cell text by format code (report_cell_text.h). Field values and
// totals share the number forms; the codes that have no total form (choices,
// bytes, texts, pictures) print nothing for a total, and the whole numbers
// of codes 5 and 7 print an empty total.
#include "reports/engine/report_cell_text.h"

#include <cstdio>
#include <cstring>

#include "core/dates.h"
#include "core/failure.h"
#include "core/intl_settings.h"
#include "core/number_format.h"
#include "core/string_lists.h"
#include "objects/field_dictionary.h"
#include "reports/engine/report_values.h"
#include "reports/fields/report_request.h"
#include "reports/fields/report_run_values.h"

namespace {

constexpr std::int16_t kFieldTextList = 20056;
constexpr std::int16_t kPercentItem = 5;
constexpr std::int16_t kNegativePercentItem = 6;
constexpr std::int16_t kChoiceItemBase = 11;
constexpr std::int16_t kPictureLabelItem = 101;
constexpr std::int32_t kLastColumnLetters = 701;
constexpr std::int32_t kFormatPercent = 11;
constexpr std::int32_t kFormatTrimmed = 12;
constexpr std::int32_t kFormatMinDecimals = 13;
constexpr std::int32_t kFormatNumber = 9;
constexpr std::int32_t kFormatByteText = 16;
constexpr std::int32_t kFormatInteger6 = 6;
constexpr std::int32_t kFormatPictureNumber = 31;
constexpr std::int32_t kFormatPictureFile = 32;
constexpr std::int32_t kFormatPictureMemory = 33;

bool IsIndex(std::int32_t value, std::size_t count) {
  return value >= 0 && static_cast<std::size_t>(value) < count;
}

bool IsDevice(std::int32_t sinkKind) { return sinkKind == kSinkDevice || sinkKind == kSinkPreview; }

sys::CString Digits(long long value) {
  char text[24];
  std::snprintf(text, sizeof text, "%lld", value);
  return sys::CString(text);
}

// Tab and comma files are read by spreadsheets, which take an amount as a
// number only without currency symbol or grouping.
bool WritesPlainNumbers(std::int32_t sinkKind) { return sinkKind == kSinkTabs || sinkKind == kSinkCommas; }

bool IsAmountCode(std::int32_t code) {
  return code >= kFormatNumber && code <= kFormatCurrencyMoneyDecimals && code != kFormatPercent;
}

// The amount in digits with a leading minus and a decimal point.
sys::CString PlainNumber(std::int32_t code, double value, const ReportFieldEntry& entry) {
  const bool money = code == kFormatMoney || code == kFormatCurrencyMoney;
  const int decimals = money ? (CurrentReportRequest.checkOption506 != 0 ? 0 : 2) : entry.decimals;
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  // A value that rounds to zero is written without a sign.
  if (text[0] == '-' && std::strspn(text + 1, "0.") == std::strlen(text + 1)) return sys::CString(text + 1);
  return sys::CString(text);
}

// The text of a number by format code; totals and field values alike.
sys::CString NumberText(std::int32_t code, double value, const ReportFieldEntry& entry, bool total,
                        std::int32_t sinkKind) {
  const std::int32_t whole = CurrentReportRequest.checkOption506;
  if (WritesPlainNumbers(sinkKind) && IsAmountCode(code)) return PlainNumber(code, value, entry);
  switch (code) {
    case kFormatShort:
    case kFormatInteger6:
      return total ? FormatGroupedNumber(value, 0, 1) : Digits(static_cast<long long>(value));
    case kFormatByte:
      return Digits(static_cast<long long>(value));
    case kFormatLong:
    case kFormatDate:
      if (total) return sys::CString();
      if (code == kFormatLong) return Digits(static_cast<long long>(value));
      // Day number 0 is "no date" (a closed document's due date, say).
      return value == 0 ? sys::CString() : FormatDate(static_cast<DayNumber>(value), 0);
    case kFormatMinutes: return FormatHoursText(static_cast<std::uint32_t>(value));
    case kFormatNumber: return FormatGroupedNumber(value, entry.decimals, 1);
    case kFormatMoney: return FormatAmount(value, whole);
    case kFormatPercent: return FormatPercentText(value, entry.decimals);
    case kFormatTrimmed: return FormatGroupedNumberTrimmed(value, entry.decimals);
    case kFormatMinDecimals: return FormatCurrencyMinDecimals(value, entry.decimals);
    case kFormatCurrencyMoney: return FormatValueByFormat(value, 0, whole);
    case kFormatCurrencyMoneyDecimals: return FormatCurrencyAmountMinDecimals(value, entry.decimals, 0);
    default: return sys::CString();
  }
}

// The stored value of a numeric field as a double.
double NumberValue(std::int32_t code, const std::uint8_t* value) {
  if (code == kFormatByte) return value[0];
  if (code == kFormatShort) {
    std::int16_t v;
    std::memcpy(&v, value, 2);
    return v;
  }
  if (code <= kFormatMinutes) {
    std::int32_t v;
    std::memcpy(&v, value, 4);
    return code == kFormatMinutes ? static_cast<std::uint32_t>(v) : v;
  }
  double v;
  std::memcpy(&v, value, 8);
  return v;
}

bool HasTotalForm(std::int32_t code) {
  return code >= kFormatShort && code <= kFormatCurrencyMoneyDecimals;
}

sys::CString TotalText(const ReportItem& item, const ReportFieldEntry& entry, std::int32_t sinkKind) {
  const ReportFormat& format = LoadedReportFormat;
  if (item.totalIndex < 0 || static_cast<std::size_t>(item.totalIndex) >= format.totals.size()) return sys::CString();
  const double value = format.totals[static_cast<std::size_t>(item.totalIndex)].value;
  if (value == 0 && (item.itemFlags & kItemSuppressZero)) return sys::CString();
  if (!HasTotalForm(entry.format)) return sys::CString();
  return NumberText(entry.format, value, entry, true, sinkKind);
}

sys::CString FieldText(const std::uint8_t* value) {
  const char* text = reinterpret_cast<const char*>(value);
  return sys::CString(text, static_cast<int>(strnlen(text, kReportValueSize - 1)));
}

void StoreRunningValue(const ReportItem& item, double value) {
  if ((item.itemFlags & kItemRunningValue) && item.runningValueSlot >= 0 && item.runningValueSlot < kWorkingValueCount)
    ReportWorkingValues[item.runningValueSlot] = value;
}

}  // namespace

sys::CString Report_FormatCell(std::int32_t recordId, const ReportItem& item, std::int32_t sinkKind) {
  const ReportFieldEntry* entry = LookupReportField(item.fieldId);
  if (recordId == 0 || entry == nullptr) return sys::CString();
  ReportColumnBeingFormatted = item.column;
  const ReportFormat& format = LoadedReportFormat;
  const bool total = (item.itemFlags & kItemAccumulated) != 0;
  const bool gated = ((item.itemFlags & kItemHasCriterion) && !total) || (item.itemFlags & kItemGatedAlways);
  if (gated) {
    if (!IsIndex(item.criterionIndex, format.criteria.size())) return sys::CString();
    if (!EvalCriteria(recordId, 1, &format.criteria[static_cast<std::size_t>(item.criterionIndex)])) return sys::CString();
  }
  if (total) return TotalText(item, *entry, sinkKind);
  const std::int32_t code = entry->format;
  std::uint8_t value[kReportValueSize] = {};
  FetchRowValue(recordId, item.fieldId, value);
  if (ProgramFailureFlag) return sys::CString();
  if (code == kFormatBit || code == kFormatFlag) return GetIndString(kFieldTextList, value[0] + kChoiceItemBase);
  if (code == kFormatByte || (code >= kFormatShort && code <= kFormatCurrencyMoneyDecimals)) {
    const double number = NumberValue(code, value);
    if (code >= kFormatNumber) {
      StoreRunningValue(item, number);
      if ((item.itemFlags & kItemRunningValue) && (!(item.itemFlags & kItemShown) || (item.itemFlags & kItemNoColumns)))
        return sys::CString();
    }
    if (number == 0 && (item.itemFlags & kItemSuppressZero)) return sys::CString();
    return NumberText(code, number, *entry, false, sinkKind);
  }
  if (code == kFormatChar || code == kFormatPictureFile) return FieldText(value);
  if (code >= kFormatByteText && code <= kFormatLastTextRecord) return FieldText(value);
  if (code == kFormatPictureNumber || code == kFormatPictureMemory) {
    std::int32_t number;
    std::memcpy(&number, value, 4);
    if (IsDevice(sinkKind)) return code == kFormatPictureNumber ? Digits(number) : sys::CString();
    sys::CString label = GetIndString(kFieldTextList, kPictureLabelItem);
    if (code == kFormatPictureNumber) label += Digits(number);
    return label;
  }
  return sys::CString();
}

sys::CString SpreadsheetColumnLetters(std::int32_t column) {
  if (column < 0 || column > kLastColumnLetters) return sys::CString();
  char letters[3] = {};
  int at = 0;
  if (column / 26 >= 1) letters[at++] = static_cast<char>('A' + column / 26 - 1);
  letters[at] = static_cast<char>('A' + column % 26);
  return sys::CString(letters);
}

sys::CString FormatHoursText(std::uint32_t minutes) {
  sys::CString text = FormatMinutesAsHoursText(minutes);
  const char* s = text;
  while (*s == '0') ++s;
  return sys::CString(s);
}

sys::CString FormatPercentText(double value, std::int32_t decimals) {
  sys::CString number = FormatGroupedNumber(value, decimals, 1);
  const char* digits = number;
  const bool negative = digits[0] == '-';
  if (negative) ++digits;
  sys::CString text;
  LoadListStringParams(text, kFieldTextList, kPercentItem, digits, "", "", "");
  if (!negative) return text;
  sys::CString wrapped;
  LoadListStringParams(wrapped, kFieldTextList, kNegativePercentItem, text, "", "", "");
  return wrapped;
}
