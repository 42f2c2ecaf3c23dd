// Fiscal periods and date checks.
#include "objects/fiscal_periods.h"

#include <cstring>

#include "core/alerts.h"
#include "core/company_links.h"
#include "core/failure.h"
#include "core/string_lists.h"
#include "data/company_record.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "windows/posted_commands.h"

namespace {

// Converts between day numbers and fiscal periods, and tests dates against the start of the fiscal
// year, the earliest entry date and the lock date. Everything rests on the current year and last
// month in CompanyFiscal; a year index of 1 means the current fiscal year, 2 the next and 0 the
// previous. ClassifyDate only returns a result, which the AlertDateClass functions turn into a
// message, while the Check functions do both steps. Refusals are passed on through
// ProgramFailureFlag. The last part derives the default periods and the number of months shown
// from today's date.
constexpr std::int16_t kRestrictionList = 20069;
constexpr std::int16_t kDateMessagesList = 20071;
constexpr std::int16_t kItemAfterToday = 9;
constexpr std::int16_t kItemBeforeFiscalYear = 10;
constexpr std::int16_t kItemBeforeEarliest = 11;
constexpr std::int16_t kItemConfirmAfterToday = 177;
constexpr std::int16_t kItemChangeBeforeFiscalYear = 179;
constexpr std::int16_t kItemChangeBeforeEarliest = 180;
constexpr std::int16_t kItemDeleteBeforeFiscalYear = 186;
constexpr std::int16_t kItemDeleteBeforeEarliest = 187;
constexpr std::int16_t kConfirmAlert = 132;
constexpr std::int16_t kPayrollYearAlert = 7050;
// Without this bit the lock date is not applied at all; the bit below is passed as the year-end
// argument that goes with the lock date.
constexpr std::uint32_t kLockPeriodsBit = 1u << 29;
constexpr std::uint32_t kLockYearEndBit = 1u << 9;

std::int32_t FiscalYear() { return CompanyFiscal.currentYear; }
std::int32_t LastMonth() { return CompanyFiscal.lastMonth; }

// A fiscal year bears the number of the calendar year it ends in. With last month 6 and year 2024
// it starts on July 1, 2023; with last month 12 it starts on January 1, 2024.
DayNumber StartOfFiscalYear() {
  if (LastMonth() >= 12) return DayNumberOf(FiscalYear(), 1, 1);
  return DayNumberOf(FiscalYear() - 1, LastMonth() + 1, 1);
}

DayNumber LockPeriodDate() {
  // With no company record, the start of the fiscal year serves as the lock date.
  if (GetCompanyInfoRecord() == 0) return StartOfFiscalYear();
  return static_cast<DayNumber>(GetLockPeriodDate());
}

void Fail(std::int16_t list, std::int16_t item) {
  AlertFromStringList(list, item);
  ProgramFailureFlag = 1;
}

bool AfterToday(DayNumber day) { return FiscalDateAfter(day, 0, TodayDayNumber, 0) != 0; }

std::int16_t PayrollYear() { return GetCurrentPayrollYear(); }

}  // namespace

// With last month 6, period 1 becomes 7 (July) and period 7 becomes 13, wrapped to 1 (January).
// Period 13 is treated as 12 and so falls in the last month. Only the upper end is limited, so
// periods are expected to start at 1.
void FiscalPeriodToMonth(std::int16_t* period) {
  std::int32_t p = *period > 12 ? 12 : *period;
  std::int32_t month = p + LastMonth();
  if (month > 12) month -= 12;
  *period = static_cast<std::int16_t>(month);
}

DayNumber GetFiscalYearStartDate(std::int16_t yearIndex) {
  const DayNumber start = StartOfFiscalYear();
  if (yearIndex == 1) return start;
  DateRec rec;
  DayNumberToDateRec(start, &rec);
  // Only the year is shifted; the start is the first of a month, so the day exists in every year.
  return DayNumberOf(rec.year + yearIndex - 1, rec.month, rec.day);
}

// Period 13 has no month of its own: its first day is the start of the fiscal year, its last day
// the end of the last month.
void FiscalPeriodToDate(std::int16_t period, std::int16_t yearIndex, bool firstDay, DayNumber* day,
                        std::int32_t* isPeriod13) {
  std::int32_t year = FiscalYear() + yearIndex - 1;
  *isPeriod13 = period >= 13 ? 1 : 0;
  if (firstDay && period >= 13) {
    *day = GetFiscalYearStartDate(yearIndex);
    return;
  }
  std::int16_t month = period;
  FiscalPeriodToMonth(&month);
  // Months after the last month fall in the earlier calendar year: with last month 6 and fiscal
  // year 2024, period 1 is July 2023.
  if (month > LastMonth()) --year;
  // Needs the year already corrected above, so that February gets the right length.
  const std::int32_t dayOfMonth = firstDay ? 1 : DaysInMonth(month, year);
  *day = DayNumberOf(year, month, dayOfMonth);
}

// With last month 6 and current year 2024, September 2023 gives 9 + 6 = 15, which wraps to period
// 3 of 2024, index 1. March 2024 gives 9 without wrapping, also index 1. A year-end date always
// gets period 13.
std::int16_t Date_ToFiscalPeriod(DayNumber day, bool yearEnd, std::int32_t* yearIndex, std::int16_t* period) {
  DateRec rec;
  DayNumberToDateRec(day, &rec);
  auto year = static_cast<std::int16_t>(rec.year);
  std::int16_t p = 13;
  if (yearEnd) {
    // The same year rule as for ordinary dates, without working out a period.
    if (rec.month > LastMonth()) ++year;
  } else {
    p = static_cast<std::int16_t>(rec.month + (12 - LastMonth()));
    if (p > 12) {
      ++year;
      p = static_cast<std::int16_t>(p - 12);
    }
  }
  *yearIndex = static_cast<std::int16_t>(year - FiscalYear() + 1);
  *period = p;
  return p;
}

void SetJournalFiscalPeriod(std::uint8_t* journal) {
  DayNumber day;
  std::uint32_t flags;
  std::memcpy(&day, journal + kJournalDateOffset, 4);
  std::memcpy(&flags, journal + kJournalFlagsOffset, 4);
  std::int32_t index = 0;
  std::int16_t period = 0;
  Date_ToFiscalPeriod(day, (flags & kJournalYearEndFlag) != 0, &index, &period);
  // Narrowed first, because the journal holds the index in 2 bytes.
  const auto index16 = static_cast<std::int16_t>(index);
  std::memcpy(journal + kJournalPeriodOffset, &period, 2);
  std::memcpy(journal + kJournalYearIndexOffset, &index16, 2);
  const std::int32_t id = RecordImageId(journal);
  // Both fields are marked after the new values are in the image.
  MarkRecordChanged(kFieldJournalPeriod, id);
  MarkRecordChanged(kFieldJournalYearIndex, id);
}

bool IsDateBarredByFlags(std::uint32_t flagWord, DayNumber day, bool yearEnd) {
  if ((flagWord & kLockPeriodsBit) == 0) return false;
  return FiscalDateBefore(day, yearEnd, LockPeriodDate(), (flagWord & kLockYearEndBit) != 0) != 0;
}

std::int32_t IsDateBarred(std::uint32_t flagWord, DayNumber day, bool yearEnd) {
  return IsDateBarredByFlags(flagWord, day, yearEnd) ? 1 : 0;
}

// The first limit that applies decides, so a date before the fiscal year is reported as such even
// if it is also locked.
std::int32_t ClassifyDate(DayNumber day, bool yearEnd) {
  if (FiscalDateBefore(day, yearEnd, StartOfFiscalYear(), 0)) return kDateBeforeFiscalYear;
  if (FiscalDateBefore(day, yearEnd, static_cast<DayNumber>(GetEarliestEntryDate()), 0)) return kDateBeforeEarliest;
  std::uint32_t word = 0;
  GetCompanyFlagWord(&word);
  if (IsDateBarredByFlags(word, day, yearEnd)) return kDateLocked;
  return kDateAllowed;
}

void CheckDateNotBeforeFiscalYear(DayNumber day, bool yearEnd) {
  if (FiscalDateBefore(day, yearEnd, StartOfFiscalYear(), 0)) Fail(kDateMessagesList, kItemBeforeFiscalYear);
}

void CheckDateNotBeforeEarliest(DayNumber day, bool yearEnd) {
  if (FiscalDateBefore(day, yearEnd, static_cast<DayNumber>(GetEarliestEntryDate()), 0)) {
    Fail(kDateMessagesList, kItemBeforeEarliest);
  }
}

void CheckDateFlagRestriction(DayNumber day, bool yearEnd, std::int16_t restrictionMessage) {
  std::uint32_t word = 0;
  GetCompanyFlagWord(&word);
  if (IsDateBarredByFlags(word, day, yearEnd)) ShowDateRestrictionAlert(restrictionMessage);
}

void ValidateTransactionDate(DayNumber day, bool yearEnd, std::int16_t restrictionMessage) {
  const std::int32_t before = ProgramFailureFlag;
  // Cleared so that the tests below see only failures of this date, which also means at most one
  // message is shown.
  ProgramFailureFlag = 0;
  CheckDateNotBeforeFiscalYear(day, yearEnd);
  if (!ProgramFailureFlag) CheckDateNotBeforeEarliest(day, yearEnd);
  if (!ProgramFailureFlag) CheckDateFlagRestriction(day, yearEnd, restrictionMessage);
  // Puts back a failure that stood before the call, even when the date passes.
  ProgramFailureFlag |= before;
}

void ShowDateRestrictionAlert(std::int16_t n) {
  if (n == 1) {
    AlertFromStringList(kRestrictionList, 1);
  } else {
    // Item 2 is the frame text, and item n of the same list is filled into it.
    ShowMessage(NewListStringParams2(kRestrictionList, 2, GetIndString(kRestrictionList, n), "", "", ""));
  }
  ProgramFailureFlag = 1;
}

// An allowed date shows nothing and leaves the failure flag alone.
void AlertDateClass(std::int32_t dateClass, std::int16_t n) {
  switch (dateClass) {
    case kDateBeforeFiscalYear: Fail(kDateMessagesList, kItemBeforeFiscalYear); break;
    case kDateBeforeEarliest: Fail(kDateMessagesList, kItemBeforeEarliest); break;
    case kDateLocked: ShowDateRestrictionAlert(n); break;
    default: break;
  }
}

// The variant picks between two sets of messages; a locked date gets the same message in both.
void AlertDateClassForChange(std::int32_t dateClass, std::int16_t n, bool variant) {
  switch (dateClass) {
    case kDateBeforeFiscalYear:
      Fail(kDateMessagesList, variant ? kItemChangeBeforeFiscalYear : kItemDeleteBeforeFiscalYear);
      break;
    case kDateBeforeEarliest:
      Fail(kDateMessagesList, variant ? kItemChangeBeforeEarliest : kItemDeleteBeforeEarliest);
      break;
    case kDateLocked: ShowDateRestrictionAlert(n); break;
    default: break;
  }
}

// Only warns: the failure flag is not set, so the date stands.
void WarnIfDateAfterToday(DayNumber typed) {
  if (GetPreferenceFlag(kPrefNoDateAfterTodayCheck)) return;
  if (AfterToday(typed)) AlertFromStringList(kDateMessagesList, kItemAfterToday);
}

void ConfirmDateAfterToday(DayNumber day) {
  if (GetPreferenceFlag(kPrefNoDateAfterTodayCheck) || !AfterToday(day)) return;
  ParamText(GetIndString(kDateMessagesList, kItemConfirmAfterToday), "", "", "");
  // Answer 2 sets the flag to 1 and any other answer sets it to 0. When no question is asked, the
  // flag keeps its value.
  ProgramFailureFlag = ShowAlert(kConfirmAlert, 0) == 2 ? 1 : 0;
}

DayNumber JanuaryFirstOfYear(bool current) { return DayNumberOf(PayrollYear() - (current ? 0 : 1), 1, 1); }

// Taken as the day before the next January 1.
DayNumber LastDayOfPayrollYear() { return DayNumberOf(PayrollYear() + 1, 1, 1) - 1; }

bool IsDateInCurrentPayrollYear(DayNumber day) {
  DateRec rec;
  DayNumberToDateRec(day, &rec);
  return rec.year == PayrollYear();
}

void CheckDateInPayrollYear(DayNumber day) {
  if (IsDateInCurrentPayrollYear(day)) return;
  ShowAlert(kPayrollYearAlert, 2);
  ProgramFailureFlag = 1;
}

// --- Date defaults -----------------------------------------------------------

FiscalDateDefaultsState FiscalDateDefaults{};

namespace {

constexpr std::int32_t kBusinessCalendarKind = 14;
constexpr std::int32_t kMostMonthsShown = 36;
void (*findDefaultsRefresher)() = nullptr;

}  // namespace

// Holds one function at a time; a later call replaces it, and null turns the refresh off.
void SetFindDefaultsRefresher(void (*refresher)()) { findDefaultsRefresher = refresher; }

void RefreshFiscalDateDefaults() {
  // The day before year index 2 begins is the last day of the current year.
  FiscalDateDefaults.fiscalYearLastDay = GetFiscalYearStartDate(2) - 1;
  PostCloseWindowsOfKind(kBusinessCalendarKind);
  // Counts from January of the year before the fiscal year through this month: in March 2024 with
  // fiscal year 2024 that is 12 + 3 = 15. The result is kept between 1 and 36.
  const std::int32_t months = (TodayDateRec.year - FiscalYear() + 1) * 12 + TodayDateRec.month;
  FiscalDateDefaults.monthsShown = months < 1 ? 1 : (months > kMostMonthsShown ? kMostMonthsShown : months);
  std::int32_t yearIndex = 0;
  std::int16_t period = 0;
  Date_ToFiscalPeriod(TodayDayNumber, false, &yearIndex, &period);
  // If today lies past the current fiscal year, its last period is used, 13 or 12 by the company's
  // period count; if today lies before it, period 1.
  if (yearIndex > 1) period = static_cast<std::int16_t>(CompanyFiscal.periodCount == 13 ? 13 : 12);
  if (yearIndex < 1) period = 1;
  FiscalDateDefaults.defaultPeriod[0] = period;
  // The second default never goes above 12, even when the first is 13.
  FiscalDateDefaults.defaultPeriod[1] = period > 12 ? 12 : period;
  // Called last, so the refresher sees the new defaults.
  if (findDefaultsRefresher != nullptr) findDefaultsRefresher();
}
