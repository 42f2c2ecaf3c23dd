// Moving the period slots of accounts, jobs and job-and-account records to
// the places their periods take under a new fiscal calendar, when the
// fiscal year or its last month changes.
//
// A slot is (year index y, slot p): y 0 the last fiscal year, 1 the current
// one, below 0 older and 2 or more later; p 0 to 11 for periods 1 to 12 and
// 12 for period 13. The year shift is the old fiscal year less the new one,
// the month shift the old last month less the new one. Older and later
// amounts gather in the record's older and later slots. All run inside the
// caller's update.
#pragma once

#include <cstdint>
#include <vector>

// The ids of every record of a type in the order of one of its indexes.
std::vector<std::int32_t> RecordIdsOnIndex(std::int16_t recordType, std::int16_t index);

// Where slot (y, p) lies under the new calendar. Period 13 moves year as
// period 12 does and stays period 13.
void MapPeriodSlot(std::int32_t yearShift, std::int32_t monthShift, std::int32_t* yearIndex, std::int32_t* slot);

// One array of an older slot, 26 period slots (two years of 13) and a later
// slot, at these byte offsets of a record image; the periods are moved in
// place. With a month change, each year's period 13 first joins its period 12.
struct PeriodArray {
  int older;
  int periods;
  int later;
};
void ShiftPeriodArray(std::uint8_t* record, const PeriodArray& array, std::int32_t yearShift, std::int32_t monthShift);

// The account's period activity moved, and next year's budget becoming this
// year's (next year's starts empty); on the record image.
void ShiftAccountRecord(std::uint8_t* record, std::int32_t yearShift, std::int32_t monthShift);

// Every account, every job's three arrays and every job-and-account record,
// each marked changed. Sets the failure flag when a record cannot be read.
void ShiftAccountHistory(std::int32_t yearShift, std::int32_t monthShift);
void ShiftJobHistory(std::int32_t yearShift, std::int32_t monthShift);
