#include "forms/form_field_text.h"

#include <cstring>

#include "core/intl_settings.h"
#include "core/number_format.h"
#include "forms/form_rects.h"
#include "objects/field_dictionary.h"

namespace {

template <typename T>
T ValueAt(const std::uint8_t* value) {
  T v;
  std::memcpy(&v, value, sizeof v);
  return v;
}

// Form types whose grouped numbers go without the currency symbol (the
// payroll year-end forms).
bool IsPayrollYearForm(std::int32_t formType) { return (formType >= 18 && formType <= 21) || formType == 32; }

double NumericValue(const std::uint8_t* value, std::int32_t format) {
  switch (format) {
    case 1: return value[0];
    case 4: return ValueAt<std::int16_t>(value);
    case 5:
    case 6:
    case 7:
    case 8: return ValueAt<std::int32_t>(value);
    default: return ValueAt<double>(value);
  }
}

std::string NumberText(double x, std::int32_t format, std::int32_t decimals, std::int32_t formType,
                       std::int32_t currency) {
  switch (format) {
    case 1:
    case 4:
    case 5:
    case 6: return std::to_string(static_cast<std::int64_t>(x));
    case 7:
    case 8: return FormatDate(static_cast<DayNumber>(x), 0).c_str();
    case 9: {
      const std::string text = FormatGroupedNumber(x, decimals, 1).c_str();
      return IsPayrollYearForm(formType) ? text : std::string(FormatCurrencyAmount(x, decimals, currency).c_str());
    }
    case 10:
    case 14: return FormatValueByFormat(x, currency, 0).c_str();
    case 11: return FormatNumberWithSuffix(x, decimals).c_str();
    case 12: return FormatGroupedNumberTrimmed(x, decimals).c_str();
    default: return FormatNumberForWindow(x, CurrencyDecimals(currency)).c_str();
  }
}

}  // namespace

bool IsTextFieldFormat(std::int32_t format) { return format >= 16 && format <= 30; }

std::string FormatFormFieldValue(const std::uint8_t* value, std::int32_t format, std::int32_t decimals,
                                 std::int32_t formType, std::int32_t currency, bool printZero) {
  // A stored byte flag and a computed flag both print as a mark.
  if (format == kFormatBit || format == kFormatFlag) return value[0] != 0 ? "X" : "";
  if (IsTextFieldFormat(format)) {
    const char* text = reinterpret_cast<const char*>(value);
    return std::string(text, strnlen(text, 255));
  }
  if (format < 1 || format > 15 || format == 2) return "";
  const double x = NumericValue(value, format);
  if (x == 0 && !printZero) return "";
  return NumberText(x, format, decimals, formType, currency);
}

std::string FormFieldText(std::int32_t record, std::int32_t fieldId, std::int32_t formType, std::int32_t currency,
                          bool printZero) {
  const ReportFieldEntry* entry = LookupReportField(fieldId);
  if (entry == nullptr) return "";
  std::uint8_t value[256];
  GetRecordFieldValue(record, fieldId, value);
  return FormatFormFieldValue(value, entry->format, entry->decimals, formType, currency, printZero);
}
