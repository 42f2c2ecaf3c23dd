// Recurring schedules: frequency codes and date steps (see recurring_schedule.h).
#include "ledger/recurring_schedule.h"

#include "data/record_access.h"
#include "objects/record_fields.h"

namespace {

constexpr std::int32_t kEarliestYear = 100;
constexpr std::int32_t kLatestYear = 9999;
// Window codes of the four frequencies card-source templates offer.
constexpr std::int32_t kCardFrequencies[4] = {2, 3, 4, 7};

DateRec DateOf(DayNumber date) {
  DateRec rec{};
  DayNumberToDateRec(date, &rec);
  return rec;
}

// Works in 64 bits because DayNumber is unsigned: day 3 less 7 would wrap to a huge date. A result
// outside the range returns the date unmoved.
DayNumber StepDays(DayNumber date, std::int64_t days) {
  const std::int64_t moved = static_cast<std::int64_t>(date) + days;
  if (moved < 0 || moved > static_cast<std::int64_t>(kLargestDayNumber)) return date;
  return static_cast<DayNumber>(moved);
}

// 0 tells NextRecurringDate that the code is not a step of weeks, and it goes on to the months.
// Code 1, a day, is dealt with before this is asked.
std::int32_t DaysOfStep(std::int32_t frequency) {
  switch (frequency) {
    case 2: return 7;
    case 3: return 14;
    case 5: return 21;
    case 6: return 28;
    default: return 0;
  }
}

std::int32_t MonthsOfStep(std::int32_t frequency) {
  switch (frequency) {
    case 7: return 1;
    case 8: return 2;
    case 9: return 3;
    case 10: return 4;
    case 11: return 6;
    default: return 0;
  }
}

// The given day in the month of the date, clamped to the month's length.
DayNumber DayInMonthOf(DayNumber date, std::int32_t day) {
  const DateRec rec = DateOf(date);
  const std::int32_t last = DaysInMonth(rec.month, rec.year);
  return DayNumberOf(rec.year, rec.month, day > last ? last : day);
}

// The returned date takes the place of the second date, which moves past it. From 5 January with
// 20 January and n = 1, the result is 20 January and the second date 5 February; the next step
// gives 5 February and 20 February.
DayNumber StepTwiceMonthly(DayNumber date, std::int32_t n, DayNumber* second) {
  if (second == nullptr) return date;
  const DayNumber s = *second;
  // Both days are read before either date moves, since each date takes over the other's day.
  const std::int32_t dDay = DayOfMonth(date);
  const std::int32_t sDay = DayOfMonth(s);
  const bool sameMonth = !IsOtherMonth(date, s);
  DayNumber d = date;
  if (n >= 0 && sameMonth) {
    d = DayInMonthOf(date, sDay);
    AddMonthsToDate(second, false, dDay, n);
  } else if (n >= 0) {
    AddMonthsToDate(&d, false, sDay, n);
    *second = DayInMonthOf(s, dDay);
  } else if (sameMonth) {
    AddMonthsToDate(&d, true, sDay, n);
    *second = DayInMonthOf(s, dDay);
  } else {
    AddMonthsToDate(second, true, dDay, n);
    d = DayInMonthOf(date, sDay);
  }
  return d;
}

DayNumber StepYears(DayNumber date, std::int32_t n) {
  const DateRec rec = DateOf(date);
  std::int32_t year = rec.year + n;
  // At the limit the year stops: stepping 9999 by one year stays in 9999.
  if (year < kEarliestYear) year = kEarliestYear;
  if (year > kLatestYear) year = kLatestYear;
  return DayNumberOf(year, rec.month, rec.day);
}

// Reads one field of a template record. T must have the width of the stored field, as the offset
// alone does not tell its size.
template <typename T>
T TemplateField(std::int32_t id, std::int16_t recordType, int offset) {
  if (recordType != kRecurringTemplateType) return T{};
  const std::uint8_t* r = UseRecordAtLeast(recordType, id, rtpl::kSize);
  if (r == nullptr) return T{};
  // Copied out before the release, after which the record pointer must not be used.
  const T value = GetField<T>(r, offset);
  ReleaseRecord(recordType, id);
  return value;
}

}  // namespace

std::int32_t MapFrequencyForSource(std::int32_t windowCode, std::int32_t sourceKind) {
  if (sourceKind != kCardSourceKind) return windowCode;
  // The position in kCardFrequencies is the stored code, so 7 is stored as 3. Reordering the table
  // would change the meaning of templates already stored.
  for (std::int32_t i = 0; i < 4; ++i) {
    if (kCardFrequencies[i] == windowCode) return i;
  }
  return windowCode;
}

std::int32_t StoredToWindowFrequency(std::int32_t storedCode, std::int32_t sourceKind) {
  if (sourceKind != kCardSourceKind || storedCode < 0 || storedCode > 3) return storedCode;
  return kCardFrequencies[storedCode];
}

std::int32_t DayOfMonth(DayNumber date) { return DateOf(date).day; }

bool IsOtherMonth(DayNumber a, DayNumber b) {
  const DateRec x = DateOf(a);
  const DateRec y = DateOf(b);
  return x.month != y.month || x.year != y.year;
}

// The wanted day is passed in and not taken from the date, so a short month does not shift later
// ones: with day 31, 31 January goes to the end of February and then to 31 March.
void AddMonthsToDate(DayNumber* date, bool monthEnd, std::int32_t dayOfMonth, std::int32_t n) {
  const DateRec rec = DateOf(*date);
  std::int32_t year = rec.year;
  std::int32_t month = rec.month + n;
  // November plus 3 gives month 14, which becomes February of the next year.
  while (month > 12) {
    month -= 12;
    if (year < kLatestYear) ++year;
  }
  // Month 0 is included: January less 1 gives 0, which becomes December of the year before.
  while (month <= 0) {
    month += 12;
    if (year > kEarliestYear) --year;
  }
  // Needs the final year, as February's length depends on it.
  const std::int32_t last = DaysInMonth(month, year);
  std::int32_t day = monthEnd ? last : dayOfMonth;
  if (day > last) day = last;
  if (day < 1) day = 1;
  *date = DayNumberOf(year, month, day);
}

DayNumber NextRecurringDate(DayNumber date, std::int32_t frequency, bool monthEnd, std::int32_t dayOfMonth,
                            DayNumber limit, std::int32_t n, DayNumber* secondDate) {
  if (limit != 0 && date > limit) return date;
  // Steps of days and weeks use only the sign of n: a weekly schedule with n = 3 moves 7 days, not
  // 21, and n = 0 counts as forward.
  if (frequency == 1) return StepDays(date, n >= 0 ? 1 : -1);
  if (const std::int32_t days = DaysOfStep(frequency); days != 0) return StepDays(date, n >= 0 ? days : -days);
  if (const std::int32_t months = MonthsOfStep(frequency); months != 0) {
    DayNumber moved = date;
    // Months are multiplied by n: three months with n = -2 goes back 6.
    AddMonthsToDate(&moved, monthEnd, dayOfMonth, n * months);
    return moved;
  }
  if (frequency == kFrequencyYearly) return StepYears(date, n);
  if (frequency == kFrequencyTwiceMonthly) return StepTwiceMonthly(date, n, secondDate);
  return date;
}

DayNumber EndDateForCount(DayNumber start, std::int32_t frequency, bool monthEnd, std::int32_t count,
                          DayNumber secondDate) {
  DayNumber date = start;
  DayNumber second = secondDate;
  // The start's own day is used for every step, so 31 January run monthly 3 times ends on 31 March
  // despite February.
  const std::int32_t day = DayOfMonth(start);
  // The start is the first use, so a count of 1 or less returns it, and a weekly count of 3 ends
  // 14 days later. Limit 0 means no limit, and the copy in second takes the moves.
  for (std::int32_t i = 1; i < count; ++i) date = NextRecurringDate(date, frequency, monthEnd, day, 0, 1, &second);
  return date;
}

// The flags must be those of a type-8 record; the rtpl bits differ from the stpl ones. A count
// that has run out does not end the test: the end date is still looked at, and a next date equal
// to it still runs.
bool IsScheduleRunning(std::uint32_t flags, std::int32_t remaining, DayNumber next, DayNumber end) {
  if ((flags & rtpl::kIndefinitely) != 0) return true;
  if ((flags & rtpl::kNumberOfTimes) != 0 && remaining > 0) return true;
  return (flags & rtpl::kUntilEndDate) != 0 && next <= end;
}

DayNumber GetRecurringFirstDate(std::int32_t id, std::int16_t recordType) {
  return TemplateField<DayNumber>(id, recordType, rtpl::kFirstDate);
}

std::int32_t GetRecurringMonthEndFlag(std::int32_t id, std::int16_t recordType) {
  // A missing record gives a flag word of 0, which reads as no month-end rule.
  return (TemplateField<std::uint32_t>(id, recordType, rtpl::kFlags) & rtpl::kMonthEnd) != 0 ? 1 : 0;
}

std::int32_t GetRecurringSourceKind(std::int32_t id, std::int16_t recordType) {
  return TemplateField<std::int16_t>(id, recordType, rtpl::kSourceKind);
}
