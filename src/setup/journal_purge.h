// Purging old journal transactions: a transaction goes whole when every
// one of its lines lies before the cut-off and none is protected (a line of
// a sale or purchase, an unreconciled line on an account kept until
// reconciled, an inventory line a cost record still needs, open lines of
// the protected linked accounts, unpaid payroll liabilities, job shares not
// yet cleared). Balances stay as they are: the periods keep their totals.
// The company record keeps the date the journal is purged through (the
// purge mark), which only moves forward.
#pragma once

#include <cstdint>
#include <vector>

#include "core/dates.h"

struct PurgeCutoff {
  DayNumber day = 0;
  bool period13 = false;
};

struct JournalPurgeOptions {
  PurgeCutoff cutoff;
  bool ignorePeriod13 = false;        // a line's period-13 mark does not count
  std::int32_t protectedAccount4 = 0;  // open lines on it stay; 0 none
  std::int32_t protectedAccount3 = 0;  // open first lines of payments from it stay; 0 none
  bool protectPayroll = false;        // unpaid payroll liabilities stay
  DayNumber payrollYearStart = 0;     // pay lines from it stay; 0 none
  DayNumber payrollCutoff = 0;        // pay lines from it stay; 0 none
  bool keepPayTransactions = false;   // pay lines never go
  std::vector<std::int32_t> reconciledOnly;  // accounts whose lines go only reconciled
};

// Moves the mark forward a fiscal period at a time (period 13 when the
// company keeps it) until the date lies before it; true when it moved. A
// mark not yet set starts at the date's own month.
bool AdvancePurgeMark(DayNumber* markDay, bool* markPeriod13, DayNumber date, bool period13);

// Purges the transactions that may go, moving the purge mark; the number
// removed, or -1 when the update failed or was stopped (the failure flag).
// Outside an update it runs in one of its own, which a failure aborts, and
// the settings in memory are read again. Inside the caller's update it is
// part of it (a level of its own would make SQLite keep an undo copy of
// every page the purge changes): a failure marks the caller's update to
// abort, so nothing stays, and the caller reads the settings again after.
std::int32_t PurgeJournalEntries(const JournalPurgeOptions& options);
