// An item's quantity on hand and value as they stood at a date, rebuilt
// from its inventory history of that fiscal year (opening figures and the
// changes of each period) less its journal lines dated after the date in
// the date's period. A date is a day and its year-end flag (period 13);
// the date (0, false) means now: the item record's own figures.
#pragma once

#include <cstdint>

#include "core/dates.h"

struct ItemQuantityValue {
  double quantity = 0;  // 3 decimals
  double value = 0;     // 2 decimals
};

// At the end of the given day.
double ItemQuantityAsOf(std::int32_t item, DayNumber day, bool yearEnd);
double ItemValueAsOf(std::int32_t item, DayNumber day, bool yearEnd);
// At the end of the day before the given date.
ItemQuantityValue ItemQuantityValueBefore(std::int32_t item, DayNumber day, bool yearEnd);
