// An activity's history by month (item history code 9): the units, sale
// amounts and costs of each month of a fiscal year, the cells the user may
// type into, and the comparison year's stepping.
#pragma once

#include <cstdint>

// The three figures kept for each month.
enum class ActivityHistoryColumn { kUnits, kSales, kCosts };

// The history record of the activity's fiscal year, 0 when there is none.
std::int32_t ActivityHistory_Find(std::int32_t activity, std::int16_t year);
// A month's (1-12) figure of the activity's fiscal year, 0 without a record.
double ActivityHistory_Cell(std::int32_t activity, std::int16_t year, ActivityHistoryColumn column, std::int32_t month);
// Stores a month's figure (units to 3 places, amounts to 2) in its own
// update, making the year's record when missing and deleting it when all
// its figures are 0; false when it could not be written.
bool ActivityHistory_StoreCell(std::int32_t activity, std::int16_t year, ActivityHistoryColumn column,
                               std::int32_t month, double value);
// A month may be typed into when it has begun and ended: any month of an
// earlier year, or a month before today's period in today's year. Years are
// fiscal year indexes (1 the current year).
bool ActivityHistory_CellEditable(std::int32_t yearIndex, std::int32_t month, std::int32_t todayYearIndex,
                                  std::int32_t todayPeriod);
// The comparison year steps back to five years before the current one and
// forward to the year after it, never onto the current year itself.
bool ActivityHistory_CanStepYear(std::int16_t comparison, std::int16_t current, bool forward);
// The comparison year after one step; unchanged when it cannot step.
std::int16_t ActivityHistory_StepYear(std::int16_t comparison, std::int16_t current, bool forward);
