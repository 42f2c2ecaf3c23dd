// The international settings: number, currency, date, time and measurement
// conventions read from the system profile's international section (whose
// name, key names and defaults come from the settings' string list), and the
// conversions between stored values and text that follow them.
//
// Policy: a missing profile key keeps its default. The parsers answer 1 for
// text they take and 0 for text they cannot; on success they store their
// result in the program-wide parse results and rewrite the text in the
// program's own form; on failure the text and the results stay as they were.
#pragma once

#include <cstdint>

#include "core/dates.h"
#include "core/number_format.h"
#include "sys/cstring.h"

class IntlSettings {
 public:
  // Copies the one object when it exists, else reads the profile and seeds
  // the local number format.
  IntlSettings();

  sys::CString DecimalSeparator() const { return numberFormat_.decimalSeparator; }
  sys::CString ThousandsSeparator() const { return numberFormat_.thousandsSeparator; }
  sys::CString CurrencyText() const { return numberFormat_.currencyText; }
  sys::CString TimeSeparator() const { return timeSeparator_; }
  sys::CString AmText() const { return amText_; }
  sys::CString PmText() const { return pmText_; }
  sys::CString ListSeparator() const { return listSeparator_; }
  sys::CString DateSeparator() const { return dateSeparator_; }
  sys::CString AdjustmentMarker() const { return adjustmentMarker_; }
  std::int32_t IsCurrencyAfter(std::int32_t negative) const;
  std::int32_t IsMetric() const { return metric_; }
  std::int32_t IsClock24() const { return clock24_; }
  std::int32_t DateOrder() const { return dateOrder_; }
  std::int32_t DayLeadingZero() const { return dayLeadingZero_; }
  std::int32_t MonthLeadingZero() const { return monthLeadingZero_; }
  std::int32_t ShowCentury() const { return showCentury_; }
  const NumberFormat& Numbers() const { return numberFormat_; }

  // Position 0 to 2 of a part (0 day, 1 month, 2 year) in a date text.
  std::int32_t DatePartPosition(std::int32_t part) const;
  sys::CString FormatDate(DayNumber day, std::int32_t marker) const;
  std::int32_t ParseDate(sys::CString& text, std::int32_t fixedOrder) const;
  std::int32_t ParseTimeText(sys::CString& text) const;
  sys::CString FormatMeasurement(double thousandths, std::int32_t decimals) const;
  std::int32_t ParseMeasurement(double typed) const;

 private:
  void SetDefaults();
  void ReadProfile();
  void ReadDateKeys(const char* section);
  void ReadTimeKeys(const char* section);
  void ReadNumberKeys(const char* section);
  void ReadListSeparator(const char* section);

  NumberFormat numberFormat_;
  std::int32_t metric_ = 0;
  std::int32_t dateOrder_ = 0;
  std::int32_t dayLeadingZero_ = 0;
  std::int32_t monthLeadingZero_ = 0;
  std::int32_t showCentury_ = 0;
  sys::CString dateSeparator_;
  sys::CString adjustmentMarker_;
  sys::CString timeSeparator_;
  sys::CString amText_;
  sys::CString pmText_;
  std::int32_t clock24_ = 0;
  sys::CString listSeparator_;
};

// The one object, created and loaded on first use; DestroyIntlSettings
// deletes it (at shut-down, or before a reload).
IntlSettings& GetIntlSettings();
void DestroyIntlSettings();

// Results of the last successful parse.
extern DayNumber ParsedDayNumber;
extern std::int32_t ParsedDateMarker;
extern std::int32_t ParsedTimeOfDay;  // seconds since midnight

sys::CString FormatDate(DayNumber day, std::int32_t marker);
std::int32_t ParseDate(sys::CString& text, std::int32_t fixedOrder);
// Month, day, year, whatever the settings' order.
std::int32_t ParseDateMDY(sys::CString& text);
std::int32_t ParseTimeText(sys::CString& text);
std::int32_t UsesMetric();
// Thousandths of an inch shown in inches, or centimetres when metric.
sys::CString FormatMeasurement(double thousandths, std::int32_t decimals);
// A typed length back to thousandths of an inch, half away from zero.
std::int32_t ParseMeasurement(double typed);
