// Program time and the wide-range time conversions.
#include "core/program_time.h"

#include "sys/localtime.h"

namespace {

// Converts between program time and calendar fields for dates before 1970 as well as after, using
// the C runtime's own conversions. Earlier times are handled as if they began in 1970, and the
// date is then moved by a fixed number of whole days through day numbers, which leaves the time of
// day alone. WideRangeBreakdown moves dates back after the runtime call, and WideRangeMkTime moves
// them forward before it, so both must use the same shifts.
constexpr std::int32_t kDaysFrom1950To1970 = 7305;
// Twenty years with five leap days make 20 * 365 + 5 = 7305. From 1 January 1900 it would be 70 *
// 365 + 17 = 25567, so 25568 reaches back to 31 December 1899, the day on which program time 0
// falls.
constexpr std::int32_t kDaysFrom1899To1970 = 25568;

using Breakdown = std::tm* (*)(const std::time_t*, std::tm*);

// Recomputes weekday and day of the year along with the date, so a move of 0 days still brings
// those two fields into line. Hours, minutes, seconds and the summer time flag stay as they are.
void MoveDate(std::tm* rec, std::int32_t days) {
  const DayNumber moved = DateToDayNumber(rec->tm_mon, rec->tm_mday, rec->tm_year) + days;
  DayNumberToDate(moved, &rec->tm_mon, &rec->tm_mday, &rec->tm_year);
  rec->tm_wday = WeekdayOfDayNumber(moved);
  rec->tm_yday = YearDayOfDayNumber(moved);
}

std::int32_t WideRangeBreakdown(ProgramTime t, std::tm* out, Breakdown breakdown) {
  // Times before 1950 go to the runtime unchanged: 0 breaks down as 1 January 1970 and moves back
  // 25568 days. For local time, the summer time rules applied are those of the unshifted
  // 1970-based date.
  std::time_t runtime = static_cast<std::time_t>(t);
  std::int32_t shift = kDaysFrom1899To1970;
  if (t >= kProgramTimeOf1970) {
    runtime = static_cast<std::time_t>(t - kProgramTimeOf1970);
    shift = 0;
  } else if (t >= kProgramTimeOf1950) {
    runtime = static_cast<std::time_t>(t - kProgramTimeOf1950);
    shift = kDaysFrom1950To1970;
  }
  if (!breakdown(&runtime, out)) return 0;
  if (shift) MoveDate(out, -shift);
  return 1;
}

// mktime answers -1 both on failure and for the last second of 1969, so a
// failure is told by the weekday, which a successful call always sets.
bool MakeTime(std::tm* rec, std::time_t* result) {
  rec->tm_wday = -1;
  *result = std::mktime(rec);
  return rec->tm_wday != -1;
}

}  // namespace

void GetProgramTime(ProgramTime* seconds) { *seconds = sys::GetUnixTime() + kProgramTimeOf1970; }

std::int32_t WideRangeGmTime(ProgramTime t, std::tm* out) {
  return WideRangeBreakdown(t, out, gmtime_r);
}

std::int32_t SecondsSinceMidnight() {
  ProgramTime now = 0;
  GetProgramTime(&now);
  std::int64_t seconds = (now - TodayMidnightTime) % 86400;
  // The remainder drops whole days if the stored midnight is an old one. It takes the sign of the
  // difference, so a clock 10 seconds before that midnight gives -10, which becomes 86390.
  return static_cast<std::int32_t>(seconds < 0 ? seconds + 86400 : seconds);
}

std::int32_t WideRangeLocalTime(ProgramTime t, std::tm* out) {
  return WideRangeBreakdown(t, out, localtime_r);
}

ProgramTime WideRangeMkTime(std::tm* rec) {
  std::tm copy = *rec;
  std::int32_t carry = 0;
  // Days 1 to 28 exist in every month, so the day is clamped to that range and the rest is added
  // as a day count. 31 February becomes 28 February plus 3, which is 3 March in a common year; day
  // 0 becomes the day before the 1st.
  if (copy.tm_mday < 1) {
    carry = copy.tm_mday - 1;
    copy.tm_mday = 1;
  } else if (copy.tm_mday > 28) {
    carry = copy.tm_mday - 28;
    copy.tm_mday = 28;
  }
  MoveDate(&copy, carry);
  std::time_t r = 0;
  if (copy.tm_year + 1900 >= 1970) {
    // From 1970 on, mktime gets the caller's record and normalises it itself; the copy only served
    // to find the year.
    return MakeTime(rec, &r) ? static_cast<ProgramTime>(r) + kProgramTimeOf1970 : -1;
  }
  // The date is handed back before the shift, because the copy is about to move to 1970 or later
  // for mktime.
  rec->tm_mon = copy.tm_mon;
  rec->tm_mday = copy.tm_mday;
  rec->tm_year = copy.tm_year;
  rec->tm_wday = copy.tm_wday;
  rec->tm_yday = copy.tm_yday;
  const bool before1950 = copy.tm_year + 1900 < 1950;
  MoveDate(&copy, before1950 ? kDaysFrom1899To1970 : kDaysFrom1950To1970);
  const bool made = MakeTime(&copy, &r);
  rec->tm_hour = copy.tm_hour;
  rec->tm_min = copy.tm_min;
  rec->tm_sec = copy.tm_sec;
  if (!made) return -1;
  // Before 1950 the shifted result already counts from program time 0, so nothing is added;
  // otherwise it counts from 1950. This mirrors the branches in WideRangeBreakdown.
  return before1950 ? static_cast<ProgramTime>(r) : static_cast<ProgramTime>(r) + kProgramTimeOf1950;
}

DayNumber DateToDayNumber(std::int32_t month, std::int32_t day, std::int32_t yearsSince1900) {
  // Takes months from 0 and years since 1900, as std::tm holds them: (0, 1, 70) becomes year 1970,
  // month 1, day 1.
  return DayNumberOf(yearsSince1900 + 1900, month + 1, day);
}

void DayNumberToDate(DayNumber dayNumber, std::int32_t* month, std::int32_t* day,
                     std::int32_t* yearsSince1900) {
  DateRec rec;
  DayNumberToDateRec(dayNumber, &rec);
  *month = rec.month - 1;
  *day = rec.day;
  *yearsSince1900 = rec.year - 1900;
}

std::int32_t WeekdayOfDayNumber(DayNumber dayNumber) {
  // Day number 0 has no weekday and answers -1. Otherwise 0 is Sunday, as in tm_wday: day number 6
  // gives 0 and 7 gives 1, a Monday.
  if (dayNumber == 0) return -1;
  return static_cast<std::int32_t>((dayNumber + 1) % 7);
}

std::int32_t YearDayOfDayNumber(DayNumber dayNumber) {
  DateRec rec;
  DayNumberToDateRec(dayNumber, &rec);
  return DayOfYearIndex(rec.month, rec.day, rec.year);
}

sys::CString ProgramTimeText(ProgramTime t) {
  std::tm rec;
  char buffer[64];
  // The text is in UTC, not local time, and ends with the newline asctime_r adds. Either call
  // failing gives an empty string.
  if (!WideRangeGmTime(t, &rec) || !asctime_r(&rec, buffer)) return sys::CString();
  return sys::CString(buffer);
}

double ProgramTimeDifference(ProgramTime a, ProgramTime b) { return static_cast<double>(a - b); }
