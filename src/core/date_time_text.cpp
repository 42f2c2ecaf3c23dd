// Dates, times and lengths as text, in the international settings' forms.
#include <algorithm>
#include <cmath>

#include "core/company_links.h"
#include "core/intl_settings.h"
#include "core/local_time.h"
#include "core/string_utils.h"

namespace {

// Larger typed numbers are out of every range tested below.
constexpr std::int64_t kLargestTypedPart = 1000000;
// A typed year before this one is a slip of the keys (0261 for 2026), not
// a date anybody keeps books for: it is refused, however the date
// arithmetic reaches further back.
constexpr std::int64_t kEarliestTypedYear = 1900;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::int64_t DigitsValue(const sys::CString& digits) {
  const double value = ParseLong(digits.c_str());
  return value > static_cast<double>(kLargestTypedPart) ? kLargestTypedPart : static_cast<std::int64_t>(value);
}

sys::CString TwoDigits(std::int32_t value, std::int32_t leadingZero) {
  sys::CString text;
  text.Format(leadingZero ? "%02d" : "%d", static_cast<int>(value));
  return text;
}

// Splits the text into the runs of digits between runs of other characters;
// false for more than three numbers.
bool SplitDateNumbers(sys::CString text, std::int64_t* numbers, int* count) {
  *count = 0;
  while (!text.IsEmpty()) {
    if (*count == 3) return false;
    int end = 0;
    while (end < text.GetLength() && IsDigit(text[end])) ++end;
    numbers[(*count)++] = DigitsValue(text.Left(end));
    while (end < text.GetLength() && !IsDigit(text[end])) ++end;
    text = text.Mid(end);
  }
  return true;
}

// Removes every occurrence of the trimmed, upper-cased mark; true when found.
bool RemoveMark(sys::CString& text, sys::CString mark) {
  mark.Trim();
  mark.MakeUpper();
  if (mark.IsEmpty()) return false;
  return text.Replace(mark.c_str(), "") > 0;
}

}  // namespace

std::int32_t IntlSettings::DatePartPosition(std::int32_t part) const {
  static const std::int32_t kPositions[6][3] = {
      {1, 0, 2}, {0, 1, 2}, {2, 1, 0}, {2, 0, 1}, {0, 2, 1}, {1, 2, 0},
  };
  const std::int32_t order = dateOrder_ >= 1 && dateOrder_ <= 5 ? dateOrder_ : 0;
  return part >= 0 && part <= 2 ? kPositions[order][part] : 0;
}

sys::CString IntlSettings::FormatDate(DayNumber day, std::int32_t marker) const {
  DateRec rec;
  DayNumberToDateRec(day, &rec);
  sys::CString parts[3];
  parts[DatePartPosition(0)] = TwoDigits(rec.day, dayLeadingZero_);
  parts[DatePartPosition(1)] = TwoDigits(rec.month, monthLeadingZero_);
  const std::int32_t base = TwoDigitYearBase.year;
  sys::CString year;
  if (showCentury_ || rec.year < base || rec.year >= base + 100) {
    year.Format("%04d", static_cast<int>(rec.year));
  } else {
    year.Format("%02d", static_cast<int>(rec.year % 100));
  }
  parts[DatePartPosition(2)] = year;
  sys::CString text = parts[0] + dateSeparator_ + parts[1] + dateSeparator_ + parts[2];
  return marker ? adjustmentMarker_ + text : text;
}

std::int32_t IntlSettings::ParseDate(sys::CString& text, std::int32_t fixedOrder) const {
  sys::CString w = text.Left(255);
  w.Trim();
  const bool adjustmentPeriod = CompanyHasAdjustmentPeriod();
  std::int32_t marker = 0;
  if (adjustmentPeriod && !adjustmentMarker_.IsEmpty() && w.Find(adjustmentMarker_.c_str()) == 0) {
    w = w.Mid(adjustmentMarker_.GetLength());
    marker = 1;
  }
  std::int64_t numbers[3];
  int count = 0;
  if (!SplitDateNumbers(w, numbers, &count) || count == 0) return 0;

  const std::int32_t dayAt = fixedOrder ? 1 : DatePartPosition(0);
  const std::int32_t monthAt = fixedOrder ? 0 : DatePartPosition(1);
  const std::int32_t yearAt = fixedOrder ? 2 : DatePartPosition(2);
  std::int64_t day = numbers[0];
  std::int64_t month = CalendarDateRec.month;
  std::int64_t year = CalendarDateRec.year;
  if (count == 1) {
    marker = adjustmentPeriod ? CalendarMarker : 0;
  } else if (count == 2) {
    day = dayAt < monthAt ? numbers[0] : numbers[1];
    month = dayAt < monthAt ? numbers[1] : numbers[0];
  } else {
    day = numbers[dayAt];
    month = numbers[monthAt];
    year = numbers[yearAt];
  }
  if (year < 100) year += year < TwoDigitYearBase.year % 100 ? 2000 : 1900;

  if (month < 1 || month > 12) return 0;
  if (year < std::max<std::int64_t>(EarliestDate.year, kEarliestTypedYear) || year > LatestDate.year) return 0;
  if (day < 1 || day > DaysInMonth(static_cast<std::int32_t>(month), static_cast<std::int32_t>(year))) {
    return 0;
  }
  DateRec rec = CalendarDateRec;
  rec.year = static_cast<std::int16_t>(year);
  rec.month = static_cast<std::int16_t>(month);
  rec.day = static_cast<std::int16_t>(day);
  DateRecToDayNumber(rec, &ParsedDayNumber);
  ParsedDateMarker = marker;
  text = FormatDate(ParsedDayNumber, marker);
  return 1;
}

std::int32_t IntlSettings::ParseTimeText(sys::CString& text) const {
  ParsedTimeOfDay = 0;
  sys::CString w = text;
  w.Remove(' ');
  if (w.IsEmpty()) return 1;
  w.MakeUpper();
  const bool am = RemoveMark(w, amText_);
  const bool pm = RemoveMark(w, pmText_);
  if (!clock24_ && am && pm) return 0;

  std::int64_t parts[3] = {0, 0, 0};
  for (int i = 0; i < 3 && !w.IsEmpty(); ++i) {
    const int at = timeSeparator_.IsEmpty() ? -1 : w.Find(timeSeparator_.c_str());
    const sys::CString digits = i < 2 && at >= 0 ? w.Left(at) : w;
    if (!IsAllDigits(digits.c_str())) return 0;
    parts[i] = DigitsValue(digits);
    w = i < 2 && at >= 0 ? w.Mid(at + timeSeparator_.GetLength()) : sys::CString();
  }
  std::int64_t hour = parts[0];
  if (!clock24_) {
    if (hour == 12) hour = 0;
    if (pm) hour += 12;
  }
  if (hour > 23 || parts[1] > 59 || parts[2] > 59) return 0;
  ParsedTimeOfDay = static_cast<std::int32_t>(hour * 3600 + parts[1] * 60 + parts[2]);
  FormatTime(text, ParsedTimeOfDay, 1);
  return 1;
}

sys::CString IntlSettings::FormatMeasurement(double thousandths, std::int32_t decimals) const {
  double units = thousandths / 1000;
  if (metric_) units *= 2.54;
  return FormatGroupedNumber(units, decimals, 1);
}

std::int32_t IntlSettings::ParseMeasurement(double typed) const {
  const double inches = metric_ ? typed / 2.54 : typed;
  const double y = inches * 1000;
  const double rounded = std::trunc(y + (y < 0 ? -0.5 : y > 0 ? 0.5 : 0.0));
  if (rounded >= 2147483647.0) return 2147483647;
  if (rounded <= -2147483648.0) return -2147483647 - 1;
  return static_cast<std::int32_t>(rounded);
}

sys::CString FormatDate(DayNumber day, std::int32_t marker) {
  return GetIntlSettings().FormatDate(day, marker);
}

std::int32_t ParseDate(sys::CString& text, std::int32_t fixedOrder) {
  return GetIntlSettings().ParseDate(text, fixedOrder);
}

std::int32_t ParseDateMDY(sys::CString& text) { return ParseDate(text, 1); }

std::int32_t ParseTimeText(sys::CString& text) { return GetIntlSettings().ParseTimeText(text); }

std::int32_t UsesMetric() { return GetIntlSettings().IsMetric(); }

sys::CString FormatMeasurement(double thousandths, std::int32_t decimals) {
  return GetIntlSettings().FormatMeasurement(thousandths, decimals);
}

std::int32_t ParseMeasurement(double typed) { return GetIntlSettings().ParseMeasurement(typed); }
