// The first day of the pay periods a paycheck covers, counted back from the
// end date by the employee's pay frequency.
#pragma once

#include <cstdint>

#include "core/dates.h"

// The start of n periods (a single one for n below 2) ending on the end
// date, by the frequency index (the pay-frequency code less one): 0 weekly,
// 1 every other week, 2 twice a month (one period ends 13, 14 or 15 days
// back by the end date's month length, several take 15 days each), 3
// monthly (whole months for an end on a month's last day, else the day
// after the same day n months back, clamped to shorter months), 4 a week
// back whatever n; 0 for any other index.
DayNumber PayPeriodStartDate(std::int32_t frequencyIndex, DayNumber endDate, std::int32_t periods);
