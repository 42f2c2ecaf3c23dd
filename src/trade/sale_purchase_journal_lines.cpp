// Gathering a sale's or purchase's journal lines (sale_purchase_journal_lines.h).
#include "trade/sale_purchase_journal_lines.h"

#include <cmath>

#include "core/memory.h"
#include "core/rounding.h"

namespace {

double R2(double x) { return RoundToDecimals(2, x); }

// Entry blocks carry no count of their own, so it is worked out from the block's byte size; a null
// block counts as 0 entries.
std::int32_t EntryCount(const AllocationEntry* entries) {
  return entries == nullptr ? 0 : GetHandleSize(entries) / static_cast<std::int32_t>(sizeof(AllocationEntry));
}

// The debit side takes the amount with its sign turned, so neither side is reduced by an amount
// from the other. An amount of 0 goes to the debit side and adds nothing.
void AddToSide(double* credit, double* debit, double amount) {
  if (amount > 0) {
    *credit = R2(*credit + amount);
  } else {
    *debit = R2(*debit - amount);
  }
}

// The first entry can speak for the whole line, because lines match only on an equal job and every
// entry added here carries that same job.
std::int32_t LineJob(const TransactionLine& line) {
  return EntryCount(line.jobAllocations) > 0 ? line.jobAllocations[0].target : 0;
}

// The side is part of the match, so opposite amounts are not netted: 100 and then -30 on one
// target give a line with credit 100 and a second line with debit 30.
bool Matches(const TransactionLine& line, const JournalLineTarget& target, double amount) {
  return line.account == target.account && line.valueO == target.dataWord && LineJob(line) == target.job &&
         line.item == target.item && (amount > 0) == (line.credit > 0);
}

// The job's share for the document line, one entry per line record id.
void AddToJobEntry(TransactionLine* line, const JournalLineTarget& target, double amount) {
  const std::int32_t count = EntryCount(line->jobAllocations);
  for (std::int32_t i = 0; i < count; ++i) {
    AllocationEntry& e = line->jobAllocations[i];
    if (e.value == target.lineRecordId) return AddToSide(&e.credit, &e.debit, amount);
  }
  // Resizing may replace the block, so the new entry is reached through line->jobAllocations
  // afterwards and no earlier entry reference may be kept.
  SetHandleSize(reinterpret_cast<void**>(&line->jobAllocations),
                (count + 1) * static_cast<std::int32_t>(sizeof(AllocationEntry)));
  AllocationEntry& e = line->jobAllocations[count];
  // AddToSide adds to what the entry already holds, so both sides must start at 0.
  e = AllocationEntry{};
  e.target = target.job;
  e.value = target.lineRecordId;
  e.shortValue = target.lineFlag;
  AddToSide(&e.credit, &e.debit, amount);
}

}  // namespace

void JournalLines_AddAmount(std::int32_t first, TransactionLine** lines, const JournalLineTarget& target,
                            double amount, double quantity, double* runningTotal) {
  const std::int32_t count = LineCount(*lines);
  std::int32_t found = -1;
  for (std::int32_t i = first < 0 ? 0 : first; i < count && found < 0; ++i) {
    if (Matches((*lines)[i], target, amount)) found = i;
  }
  if (found < 0) {
    found = count;
    Lines_Insert(lines, found);
    TransactionLine& added = (*lines)[found];
    added.account = target.account;
    added.item = target.item;
    // A size of 0 gives an empty block, which EntryCount reads as 0 entries and AddToJobEntry then
    // grows by the first one.
    if (target.job != 0) NewZeroedBlock(reinterpret_cast<void**>(&added.jobAllocations), 0);
  }
  // Taken again from *lines, since the insert may have replaced the array.
  TransactionLine& line = (*lines)[found];
  *runningTotal += amount;
  AddToSide(&line.credit, &line.debit, amount);
  if (quantity != 0) line.quantity = RoundToDecimals(3, line.quantity + quantity);
  line.valueO = target.dataWord;
  if (target.job != 0) AddToJobEntry(&line, target, amount);
}

double PurchaseLineItemCost(double amount, double extraTax, double quantity, double itemsPerUnit) {
  if (RoundToDecimals(4, quantity) == 0 || !(itemsPerUnit > 0)) return 0;
  // Rounding after each division decides the last digit. Amount 100, tax 6, quantity 3 and 12
  // items per unit give 33.333333 / 12 = 2.777778 and 2 / 12 = 0.166667, together 2.944445, where
  // a single division of 106 by 36 would give 2.944444.
  const double perUnit = RoundToDecimals(6, RoundToDecimals(6, amount / quantity) / itemsPerUnit);
  const double taxPerUnit = RoundToDecimals(6, RoundToDecimals(6, extraTax / quantity) / itemsPerUnit);
  const double cost = RoundToDecimals(6, perUnit + taxPerUnit);
  return std::isfinite(cost) ? cost : 0;
}
