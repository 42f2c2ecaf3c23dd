// Moving the books into a new fiscal year (or a new last month of the
// year): every journal line's amount leaves its account's period slot, the
// accounts' and jobs' slots move to the new calendar, the company record
// takes the new year and last month (a lock date before the new year moves
// up to its first day), every line is placed again by its
// date and added back, and the income and expense accounts close into the
// new year; sales and purchases take their new year index and period.
//
// All of it is one update: when any step fails, the update aborts and the
// fiscal settings in memory are read again from the restored company record.
// Item and card histories are not moved here.
#pragma once

#include <cstdint>

// Whether the new year's last day lies within 13 periods of the end of the
// year after the current one.
bool IsNewFiscalYearInReach(std::int16_t newYear, std::int16_t newLastMonth);
// False, with the failure flag set and nothing changed, for a year out of
// reach or a month outside 1 to 12; false when the update could not start
// or was aborted. Inside an outer update that aborts later, the caller
// reads the settings back (ReloadCompanySettings).
bool ChangeFiscalYear(std::int16_t newYear, std::int16_t newLastMonth);
