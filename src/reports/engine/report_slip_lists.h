// The record lists of the time-billing reports that go employee by
// employee, built from the current report request:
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

constexpr std::int16_t kEmployeeRecurringList = 448;
constexpr std::int16_t kEmployeePaidSlipsList = 451;
constexpr std::int16_t kEmployeeTimesheetSlipsList = 462;

void RegisterReportSlipLists();
