// Moving the item and card histories to a new fiscal calendar at a year
// change. Each history record holds one owner's fiscal year (a number, not
// an index) in thirteen period slots, so only a change of the last month
// moves slots: a slot whose month now belongs to the year before or after
// goes into the owner's record of that year, and period 13 first joins
// period 12. Then records too old or too far ahead go, as do empty ones;
// inventory history keeps its years' opening quantity and value right and
// every inventoried item gets a record of the new year. Runs inside the caller's update
// under the old fiscal settings; sets the failure flag when a record
// cannot be read.
#pragma once

#include <cstdint>

// newYear is the new fiscal year, the shifts as in period_rollover.h.
void ShiftItemAndCardHistory(std::int16_t newYear, std::int32_t yearShift, std::int32_t monthShift);
