// The local clock and short time and date texts.
#include "core/local_time.h"

#include <ctime>

#include "core/intl_settings.h"

namespace {

constexpr ProgramTime kSecondsPerHour = 3600;
constexpr ProgramTime kSecondsPerMinute = 60;

// The zone's standard bias in seconds west of UTC.
ProgramTime ZoneBiasSeconds() {
  sys::TIME_ZONE_INFORMATION zone{};
  sys::GetTimeZoneInformation(&zone);
  // Bias comes in minutes: a zone five hours west has 300, which gives 18000.
  return static_cast<ProgramTime>(zone.Bias) * kSecondsPerMinute;
}

bool BreakDown(ProgramTime t, std::tm* parts) { return WideRangeGmTime(t, parts) != 0; }

sys::CString Number(std::int32_t value, bool twoDigits) {
  sys::CString text;
  text.Format(twoDigits ? "%02d" : "%d", value);
  return text;
}

}  // namespace

void GetDateTime(ProgramTime* t) {
  ProgramTime now = 0;
  GetProgramTime(&now);
  std::tm local{};
  // The round trip leads back to UTC seconds, and the shift below takes off the bias and adds the
  // daylight hour: at 12:00 UTC in summer, a bias of 300 minutes gives 12:00 - 5:00 + 1:00 =
  // 08:00. A value of -1 marks the failure of either step.
  ProgramTime back = WideRangeLocalTime(now, &local) ? WideRangeMkTime(&local) : -1;
  if (back == -1) {
    *t = 0;
    return;
  }
  *t = back - ZoneBiasSeconds() + (local.tm_isdst > 0 ? kSecondsPerHour : 0);
}

void TimeToDateRec(ProgramTime t, DateRec* rec) {
  std::tm parts{};
  if (!BreakDown(t, &parts)) {
    *rec = DateRec{1970, 1, 1, 0, 0, 0, 0};
    return;
  }
  rec->year = static_cast<std::int16_t>(parts.tm_year + 1900);
  rec->month = static_cast<std::int16_t>(parts.tm_mon + 1);
  rec->day = static_cast<std::int16_t>(parts.tm_mday);
  rec->hour = static_cast<std::int16_t>(parts.tm_hour);
  rec->minute = static_cast<std::int16_t>(parts.tm_min);
  rec->second = static_cast<std::int16_t>(parts.tm_sec);
  // A successful breakdown gives 1 for Sunday to 7 for Saturday, so the weekday 0 stored above
  // cannot come from a real date.
  rec->weekday = static_cast<std::int16_t>(parts.tm_wday + 1);
}

void DateRecToTime(const DateRec& rec, ProgramTime* t) {
  std::tm parts{};
  parts.tm_year = rec.year - 1900;
  parts.tm_mon = rec.month - 1;
  parts.tm_mday = rec.day;
  parts.tm_hour = rec.hour;
  parts.tm_min = rec.minute;
  parts.tm_sec = rec.second;
  // Zero makes the conversion read the fields as standard time, so taking off the standard bias
  // alone restores the same wall-clock figures; with daylight time applied they would be an hour
  // off.
  parts.tm_isdst = 0;
  ProgramTime converted = WideRangeMkTime(&parts);
  *t = converted == -1 ? 0 : converted - ZoneBiasSeconds();
}

ProgramTime SystemTimeToProgramTime(const sys::SYSTEMTIME& time) {
  // wDayOfWeek counts from 0 while TimeToDateRec counts from 1, but DateRecToTime does not read
  // the weekday, so the difference has no effect here.
  DateRec rec{static_cast<std::int16_t>(time.wYear),   static_cast<std::int16_t>(time.wMonth),
              static_cast<std::int16_t>(time.wDay),    static_cast<std::int16_t>(time.wHour),
              static_cast<std::int16_t>(time.wMinute), static_cast<std::int16_t>(time.wSecond),
              static_cast<std::int16_t>(time.wDayOfWeek)};
  ProgramTime t = 0;
  DateRecToTime(rec, &t);
  return t;
}

void FormatTime(sys::CString& text, ProgramTime t, std::int32_t seconds) {
  text.Empty();
  std::tm parts{};
  if (!BreakDown(t, &parts)) return;
  const IntlSettings& settings = GetIntlSettings();
  std::int32_t hour = parts.tm_hour;
  // Hour 0 shows as 12, 12 stays and 13 becomes 1; parts.tm_hour keeps the 24-hour value because
  // the AM or PM choice at the end needs it.
  if (!settings.IsClock24()) {
    if (hour > 12) hour -= 12;
    if (hour == 0) hour = 12;
  }
  text = Number(hour, false) + settings.TimeSeparator() + Number(parts.tm_min, true);
  if (seconds) text += settings.TimeSeparator() + Number(parts.tm_sec, true);
  if (!settings.IsClock24()) text += " " + (parts.tm_hour < 12 ? settings.AmText() : settings.PmText());
}

void FormatShortDate(sys::CString& text, ProgramTime t) {
  std::tm parts{};
  BreakDown(t, &parts);
  const IntlSettings& settings = GetIntlSettings();
  sys::CString month = Number(parts.tm_mon + 1, settings.MonthLeadingZero() != 0);
  sys::CString day = Number(parts.tm_mday, settings.DayLeadingZero() != 0);
  sys::CString year = Number(parts.tm_year + 1900, false);
  // Drops the first two of four digits, 2024 becoming 24.
  if (!settings.ShowCentury()) year = year.Mid(2);
  // DateSeparator returns by value; binding the temporary to a const reference keeps it alive to
  // the end of the function.
  const sys::CString& s = settings.DateSeparator();
  switch (settings.DateOrder()) {
    case 0: text = month + s + day + s + year; break;
    case 1: text = day + s + month + s + year; break;
    case 2: text = year + s + month + s + day; break;
    case 3: text = month + s + year + s + day; break;
    case 4: text = day + s + year + s + month; break;
    case 5: text = year + s + day + s + month; break;
    default: text = s + s; break;
  }
}
