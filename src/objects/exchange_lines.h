// Exchange difference lines of foreign-currency transactions.
#pragma once

#include <cstdint>

#include "objects/transaction_lines.h"

struct TransactionCurrency;

// Adds an exchange line after each line whose converted value differs from
// its amount. With allocations (posting) the new lines get their own copies
// of the allocation blocks and memo; without (the recap) they share the
// blocks of the lines they copy and are removed with RemoveExchangeLines.
void AddExchangeDifferenceLines(TransactionLine** lines, const TransactionCurrency& currency, bool withAllocations);
void AddExchangeDifferenceLinesNoAllocations(TransactionLine** lines, const TransactionCurrency& currency);
void InsertExchangeLine(TransactionLine** lines, std::int32_t index, const TransactionCurrency& currency,
                        double amount, double ratio, bool withAllocations);
// Re-shares the entries: each but the last takes its amount times the
// ratio, the last what remains of the total.
void SplitAllocationsByRatio(AllocationEntry* entries, double ratio, double total);
