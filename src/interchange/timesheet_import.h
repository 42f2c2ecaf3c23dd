// The timesheet importer (import kind 26): one record of a timesheet file
// makes one timesheet entry (a slip record of kind 220, without an
// activity) of an employee's hours on a day under an hours wage category,
// with an optional job, customer and two texts; its line id joins it to
// the rows of equal values. Every refusal or remark is the record's status
// code.
//
// Design notes
// - Fields (the 'Ints' field list 5076): 1 and 2 the employee's last and
//   first names, 3 wage category name, 4 job, 5 and 6 the customer's
//   names, 7 notes, 8 date, 9 hours, 10 and 11 the employee's card ID and
//   record id, 12 the second text, 13 and 14 the customer's card ID and
//   record id.
// - The customer goes only where the timesheet shows customers (time
//   sheets on, the time-billing file open, not payroll only); a customer
//   named ambiguously or wrongly is dropped with a warning and the entry
//   is still written.
#pragma once

#include <cstdint>

constexpr std::int32_t kTimesheetImportKind = 26;

// Imports the current record; the entry's id, 0 when none was written.
std::int32_t ImportTimesheetRecord();
void ImportTimesheetRecordOfRun();
