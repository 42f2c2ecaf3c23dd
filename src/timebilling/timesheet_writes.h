// The timesheet's writes of whole entries: an entry made from a row's
// values, the previous week copied, an employee's standard hours loaded, a
// week or a line erased, and the day and week totals of the shown rows.
//
// Policy:
// - The writers run inside the caller's update.
// - An entry gets kind 59 (an activity slip with its own slip ID) when its
//   row has an activity, else 220; a non-chargeable activity keeps no job
//   and no rate; the entry is marked as the timesheet's (flag 0x10) and
//   gets its line id and its billing status with the customer's notices.
// - Entries billed onto a sale or taken by payroll (status 2 and above)
//   survive an erase, each reason told once per erase (list 8060 items 75
//   and 76).
#pragma once

#include <cstdint>
#include <string>

#include "core/dates.h"

// The values a row gives each of its entries.
struct TimesheetRowValues {
  std::int32_t category = 0;
  std::int32_t activity = 0;
  std::int32_t job = 0;
  std::int32_t customer = 0;
  std::string first, second;
};

// Whether the row lacks a job the job option asks for: no job while jobs
// are on, and no activity or a chargeable one.
bool Timesheet_JobMissing(const TimesheetRowValues& row);

// The row values an entry holds; none for a missing entry.
TimesheetRowValues Timesheet_RowValuesOf(std::int32_t entry);

// Makes the employee's entry of the hours on the date; gives its id, 0 when
// no record could be made.
std::int32_t Timesheet_CreateSlip(const TimesheetRowValues& row, std::int32_t employee, DayNumber date, double hours);

// Copies the week of the employee's latest entry before the week start
// (the week by the first weekday) into the week; false, after list 8060
// item 74, when there is none. Copies that lack a job the job option asks
// for are told once (item 79).
bool Timesheet_CopyPreviousWeek(std::int32_t employee, DayNumber weekStart, std::int32_t firstWeekday);

// Makes one entry on the week's first day for each line of the employee's
// standard pay whose category is one of the employee's timesheet
// categories (list 299) and whose hours, as hours a week of the pay
// frequency, are not 0. Gives the number made.
std::int32_t Timesheet_LoadStandardHours(std::int32_t employee, DayNumber weekStart);

// Whether an erase may delete the entry; the reason it may not is told
// once per erase.
struct TimesheetEraseNotes {
  bool invoiceTold = false;
  bool payrollTold = false;
};
bool Timesheet_MaySlipBeErased(std::int32_t entry, TimesheetEraseNotes* notes);

// Deletes the day entries of the rows (list 295's groups of eight: the
// row's first entry, then the seven days) that an erase may delete; gives
// the number deleted.
std::int32_t Timesheet_EraseRows(const std::int32_t* groups, std::int32_t count);

// The hours of each day and of the week over the rows, each to 2 places.
struct TimesheetTotals {
  double days[7] = {};
  double week = 0;
  bool operator==(const TimesheetTotals&) const = default;
};
TimesheetTotals Timesheet_SumTotals(const std::int32_t* groups, std::int32_t count);
