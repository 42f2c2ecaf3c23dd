// The date object of date fields.
#include "core/date_value.h"

#include "core/intl_settings.h"
#include "core/local_time.h"
#include "core/string_lists.h"

namespace {

constexpr std::int32_t kMonthNamesList = 513;

}  // namespace

DateValue::DateValue(DayNumber day) { SetDayNumber(day); }

DateValue::DateValue(std::int32_t day, std::int32_t month, std::int32_t year)
    : year_(year), day_(day), month_(month) {
  ComputeWeekday();
}

DateValue::DateValue(const DateRec& rec) : DateValue(rec.day, rec.month, rec.year) {}

void DateValue::SetDayNumber(DayNumber day) {
  if (day == 0) {
    *this = DateValue();
    return;
  }
  DateRec rec;
  DayNumberToDateRec(day, &rec);
  year_ = rec.year;
  month_ = rec.month;
  day_ = rec.day;
  weekday_ = rec.weekday;
}

DayNumber DateValue::ToDayNumber() const { return DayNumberOf(year_, month_, day_); }

void DateValue::ToDateRec(DateRec* rec) const { DayNumberToDateRec(ToDayNumber(), rec); }

bool DateValue::IsEmpty() const { return year_ == 0 || month_ == 0 || day_ == 0; }

bool DateValue::DayValid(bool checkLength) const {
  if (day_ < 1 || day_ > 31) return false;
  if (!checkLength || day_ <= 28) return true;
  DateRec rec;
  ToDateRec(&rec);
  return rec.year == year_ && rec.month == month_ && rec.day == day_;
}

bool DateValue::IsValid() const {
  if (year_ <= 0 || !HasValidMonth()) return false;
  return DayValid(true);
}

void DateValue::Today() {
  ProgramTime now = 0;
  GetDateTime(&now);
  DateRec rec;
  TimeToDateRec(now, &rec);
  *this = DateValue(rec.day, rec.month, rec.year);
}

sys::CString DateValue::Text() const {
  if (IsEmpty()) return sys::CString();
  return FormatDate(ToDayNumber(), 0);
}

sys::CString DateValue::MonthName() const {
  if (IsEmpty()) return sys::CString();
  return GetIndString(kMonthNamesList, month_);
}

void DateValue::SetDay(std::int32_t day) {
  if (day == day_) return;
  day_ = day;
  Repair();
}

bool DateValue::SetMonth(std::int32_t month) {
  if (month != month_) {
    month_ = month;
    Repair();
  }
  return month_ == month;
}

bool DateValue::SetYear(std::int32_t year) {
  if (year != year_) {
    year_ = year;
    Repair();
  }
  return year_ == year;
}

bool DateValue::SetDMY(std::int32_t day, std::int32_t month, std::int32_t year) {
  SetYear(year);
  SetMonth(month);
  SetDay(day);
  return day_ == day && month_ == month && year_ == year;
}

void DateValue::AddDays(std::int32_t days) {
  if (!IsValid()) return;
  SetDayNumber(ToDayNumber() + static_cast<DayNumber>(days));
}

void DateValue::PreviousMonth() {
  if (IsEmpty()) return;
  std::int32_t month = month_ - 1;
  std::int32_t year = year_;
  if (month < 1 && year_ > 0) {
    month = 12;
    --year;
  }
  SetDMY(day_, month, year);
}

void DateValue::NextMonth() {
  if (IsEmpty()) return;
  std::int32_t month = month_ + 1;
  std::int32_t year = year_;
  if (month > 12) {
    month = 1;
    ++year;
  }
  SetDMY(day_, month, year);
}

void DateValue::Repair() {
  if (!IsValid()) {
    if (year_ <= 0) {
      DateValue today;
      today.Today();
      year_ = today.year_;
    }
    if (month_ < 1) month_ = 1;
    if (month_ > 12) month_ = 12;
    if (day_ < 1) day_ = 1;
    if (day_ > 31) day_ = 31;
    const std::int32_t length = DaysInMonth(month_, year_);
    if (day_ > length) day_ = length;
  }
  ComputeWeekday();
}

void DateValue::ComputeWeekday() {
  weekday_ = IsEmpty() ? 0 : static_cast<std::int32_t>((ToDayNumber() + 1) % 7 + 1);
}
