// Checks of the integrity check over a date range: each reads records,
// never writes, and answers whether it found a problem. A check moves its
// progress through IntegrityProgress and ends early, finding nothing, once
// the failure flag is set (the Stop button of the integrity check).
//
// Dates carry their year-end-adjustment mark (period 13 of their fiscal
// year); dates compare by fiscal year, then period, then day.
#pragma once

#include <cstdint>

#include "core/dates.h"

struct FiscalDate {
  DayNumber day = 0;
  bool adjustment = false;
};

struct IntegrityRange {
  FiscalDate start;
  FiscalDate end;
};

// Told the percent done of the running check; null draws nothing.
extern void (*IntegrityProgress)(double percent);

// The plain dates a range of adjustment dates stands for: an adjustment
// start becomes the first day, an adjustment end the last day, of its
// fiscal year. True when there is nothing to examine: both ends are the
// adjustment date of one fiscal year.
bool ResolveAdjustmentDates(const IntegrityRange& range, DayNumber* start, DayNumber* end);

// A journal line of some journal kind dated after the end of the range.
bool IntegrityCheck_FutureDated(const IntegrityRange& range);
// A payment in the range dated before the sale or purchase it pays (a
// deposit only while its document is still an order).
bool IntegrityCheck_PaymentsBeforeDocuments(const IntegrityRange& range);
// A line in the range whose document is an order carrying a deposit.
bool IntegrityCheck_OrderDeposits(const IntegrityRange& range);
// An audit-log entry of the kinds that record a change of the books'
// settings (212 to 219) in the range.
bool IntegrityCheck_AuditEntries(const IntegrityRange& range);

// Which side of tax the tax-amount check looks at.
enum class TaxSide : std::int32_t { kCollected = 0, kPaid = 1 };
// A tax line of the side whose tax is not its taxable amount at its rate
// (rounded to cents), its entry or document dated in the range; or a tax
// line whose entry or document cannot be read.
bool IntegrityCheck_TaxAmounts(TaxSide side, const IntegrityRange& range);
