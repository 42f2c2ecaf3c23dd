// The record lists of the time-billing reports, built from the current
// report request. Slip by slip, each keeping the slips that pass the
// report's filters (dates, reference range, units x rate within the amount
// range, slot 4 on the job, the memo within the notes, any case):
// - list 392: by activity, those of the activities chosen (pattern or
//   slot 0);
// - list 393: by employee, those whose employee slot 0 takes;
// - list 394: by customer, those whose customer slot 0 takes and matches
//   the custom lists;
// - lists 395 to 397: the activity slips (kind 59) by employee of the
//   cards slot 0 takes that carry the identifiers: 395 of activities that
//   suit the choice and the option, 396 of hourly activities, 397 of
//   chargeable activities with units left to bill;
// - list 439: by job, those whose job slot 4 takes, dated in the range.
// The choice takes every activity (0), the hourly (1) or the others (2);
// the option every activity, the chargeable or the others; where a list
// reads the billing state, the option takes every slip (0), the open (1)
// or the billed (2).
// Employee by employee:
// - list 448: the recurring transactions chained from each chosen
//   employee's card (its chain head, then the records that follow it on
//   the chain's index while their key goes on from the one before);
// - list 451: each chosen employee's activity slips (kind 59) paid as
//   wages and dated in the range, by payroll state: the second choice 1
//   keeps state 0, 2 state 1, any other every state but 3;
// - list 462: the same for slips and then timesheet entries (kind 220),
//   except that the second choice 2 keeps states 1 and 2; sorted by the
//   time-billing fields.
// The chosen employees are those of slot 0 in slot order, or every
// employee card by name; each must be an employee, match the custom
// lists and, for lists 451 and 462, have the pay frequency the report's
// choice names (0 any).
#pragma once

#include <cstdint>

constexpr std::int16_t kSlipsByActivityList = 392;
constexpr std::int16_t kSlipsByEmployeeList = 393;
constexpr std::int16_t kSlipsByCustomerList = 394;
constexpr std::int16_t kSlipsOfChosenActivitiesList = 395;
constexpr std::int16_t kHourlySlipsList = 396;
constexpr std::int16_t kSlipsLeftToBillList = 397;
constexpr std::int16_t kSlipsByJobList = 439;
constexpr std::int16_t kEmployeeRecurringList = 448;
constexpr std::int16_t kEmployeePaidSlipsList = 451;
constexpr std::int16_t kEmployeeTimesheetSlipsList = 462;

void RegisterReportSlipLists();
