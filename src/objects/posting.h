// Posting transaction lines: the one writer of journal records.
//
// Design notes
//  PostTransactionLines runs inside the caller's update (BeginUpdate ...
//  EndUpdate) and validates nothing: the recording window checked the
//  entry before. Its steps, in order:
//   1. an empty transaction writes nothing and gives 0;
//   2. the four protected accounts (the first accounts of classifications
//      0 and 3, current earnings, the class-2 top header) get engine record
//      flag 16 for the whole posting;
//   3. exchange lines are added to a foreign-currency transaction;
//   4. one journal record per line, all under one set id, line numbers from
//      0: header texts and the transaction currency with the first line,
//      then each line's texts, allocations and payroll detail, then the
//      balance and history updaters of the line;
//   5. the completion object is told; the protected accounts are released.
//  Invariants:
//   1. Every journal record of a transaction shares one set id and the
//      lines are numbered 0..n-1 on journal index 2.
//   2. The amount is never negative; bit 8 of the flags word marks a credit.
//   3. After the caller's update commits, every account's balance equals
//      the sum of the signed amounts of the journal lines posted to it and
//      to the accounts below it; an aborted update leaves none of it.
#pragma once

#include <cstdint>

#include "objects/transaction_currency.h"
#include "objects/transaction_lines.h"

// Gives the first journal line's id, or 0 when nothing was written.
std::int32_t PostTransactionLines(TransactionHeader* header, TransactionLine** lines,
                                  const TransactionCurrency& currency);
std::int32_t PostTransactionLinesWithCurrency(TransactionHeader* header, TransactionLine** lines,
                                              const TransactionCurrency& currency);
// Posts in the current window's transaction currency (local when it holds
// none).
std::int32_t PostTransactionLinesForWindow(TransactionHeader* header, TransactionLine** lines);
std::int32_t PostTransactionLinesForCurrentWindow(TransactionHeader* header, TransactionLine** lines);

// The four accounts posting and reversal hold with engine record flag 16.
struct ProtectedAccounts {
  std::int32_t ids[4];
  bool wasSet[4];
};
void ProtectAccounts(ProtectedAccounts* accounts);
void ReleaseProtectedAccounts(const ProtectedAccounts& accounts);
