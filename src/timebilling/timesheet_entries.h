// Timesheet entries: the hours of one employee on one day under one payroll
// category, kept as activity slip records (kind 220 without an activity,
// 59 with one). Entries of one timesheet row share a line id: the entries
// with equal employee, category, activity, job and customer and equal
// texts (strings 1 and 2 of the entry's text record, compared exactly)
// share one, across weeks, since the key holds no date.
//
// Changing an entry's hours changes what is left to bill on it: its status
// is recomputed by the slip rule (a billed entry whose hours rise is open
// to bill again) and the customer's slip lists are told, as for any writer
// of a slip. The writers run inside the caller's update.
#pragma once

#include <cstdint>

constexpr std::int32_t kFieldTimesheetLine = 16827;

// Sets the line id of the entry in use (0 without a payroll category, the
// id of the first matching entry of another line, else a new set id) and
// marks field 16827.
void Timesheet_AssignLineId(std::uint8_t* entry, std::int32_t id);

// The row values of a timesheet row that a change writes into every entry
// of the row.
enum class TimesheetRowValue { kCategory, kActivity, kJob, kCustomer, kFirstText, kSecondText };

// Writes the new value (an id, or the text of the two texts) into each
// entry: a new activity or customer looks
// the rate up again, an activity that is not chargeable drops the job; the
// entry becomes a slip (kind 59, with the next default slip ID) when it
// gains an activity and a timesheet entry (kind 220, no rate or slip ID)
// when it loses it; then its line id and status follow, with the notices.
void Timesheet_ChangeRowValue(const std::int32_t* entries, std::int32_t count, TimesheetRowValue what,
                              std::int32_t value, const char* text);

// Puts new hours into the entry; 0 hours delete it unless it is billed or
// taken by payroll (status 2 and above), when nothing changes and the
// failure flag is left clear. Gives whether the entry changed or went.
bool Timesheet_ChangeHours(std::int32_t entry, double hours);
