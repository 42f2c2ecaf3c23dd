// DateValue: the date of a date field, kept as year, day, month and weekday.
// All zero is the empty date. Every change repairs the date into a real one
// (a day past the month's end becomes its last day) unless it is valid.
#pragma once

#include <cstdint>

#include "core/dates.h"
#include "sys/cstring.h"

class DateValue {
 public:
  DateValue() = default;
  explicit DateValue(DayNumber day);
  DateValue(std::int32_t day, std::int32_t month, std::int32_t year);
  explicit DateValue(const DateRec& rec);

  void SetDayNumber(DayNumber day);
  DayNumber ToDayNumber() const;
  void ToDateRec(DateRec* rec) const;

  std::int32_t Year() const { return year_; }
  std::int32_t Month() const { return month_; }
  std::int32_t Day() const { return day_; }
  std::int32_t Weekday() const { return weekday_; }

  bool IsEmpty() const;
  bool HasYear() const { return year_ > 0; }
  bool HasValidMonth() const { return month_ >= 1 && month_ <= 12; }
  bool DayValid(bool checkLength) const;
  bool IsValid() const;

  // Sets today's local date.
  void Today();
  sys::CString Text() const;
  sys::CString MonthName() const;

  void SetDay(std::int32_t day);
  bool SetMonth(std::int32_t month);
  bool SetYear(std::int32_t year);
  bool SetDMY(std::int32_t day, std::int32_t month, std::int32_t year);
  void AddDays(std::int32_t days);
  void PreviousMonth();
  void NextMonth();

 private:
  void Repair();
  void ComputeWeekday();

  std::int32_t year_ = 0;
  std::int32_t day_ = 0;
  std::int32_t month_ = 0;
  std::int32_t weekday_ = 0;
};
