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

// Customers (receivables) or vendors (payables).
enum class TradeSide : std::int32_t { kCustomers = 0, kVendors = 1 };
// What a sale or purchase still owed at the date: its balance due with the
// journal lines dated after the date taken back; a purchase's negated;
// converted at its transaction rate when it is in a foreign currency.
double DocumentBalanceAt(std::int32_t document, FiscalDate at);
// The open, credit and closed documents of the local-currency cards of the
// side dated up to the date, at what they owed then.
double TradeDocumentsTotal(TradeSide side, FiscalDate at);
// The balance of the side's linked account (receivables or payables) then.
double TradeAccountBalance(TradeSide side, FiscalDate at);
// The documents' total differs from the linked account's balance at the
// end of the range.
bool IntegrityCheck_TradeTotals(TradeSide side, const IntegrityRange& range);

// The inventoried items' values at the end of the range, summed by their
// asset account, differ from that account's balance then (each rounded to
// cents); the accounts are compared in the order of their first item.
bool IntegrityCheck_InventoryValue(const IntegrityRange& range);

// With jobs kept (company preference 953): a line of a quote, order, sale,
// purchase or other document dated in the range that posts to an income or
// expense account without a job (every line is examined).
bool IntegrityCheck_JobsOnDocumentLines(const IntegrityRange& range);

// With jobs kept: a journal line in the range that posts to an income or
// expense account without a job and should carry one (general journal
// entries, inventory adjustments, the lines of spend and receive money
// other than the bank's), entered through a window the user may use.
bool IntegrityCheck_JobsOnJournalLines(const IntegrityRange& range);

// With payroll available: the unpaid payroll liabilities posted to a
// payroll category's account by the end of the range differ from the
// account's balance then (each rounded to cents); categories sharing an
// account compare it once.
bool IntegrityCheck_PayrollLiabilities(const IntegrityRange& range);
