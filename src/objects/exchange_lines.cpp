// Exchange difference lines: after each line of a foreign-currency
// transaction an exchange line carries the difference between the line's
// local value and its foreign amount, posted to the account's exchange
// account. The differences are worked out on each side's total and shared
// over the lines, so that each side's exchange lines add up to exactly that
// side's difference: shares first, then the cents left over spread from the
// last line back.
#include "objects/exchange_lines.h"

#include <cstring>

#include "core/rounding.h"
#include "objects/transaction_currency.h"

namespace {

double R2(double x) { return RoundToDecimals(2, x); }

void StoreSignedAmount(TransactionLine& line, double amount) {
  line.debit = 0;
  line.credit = 0;
  if (amount >= 0) {
    line.debit = amount;
  } else {
    line.credit = R2(-amount);
  }
}

AllocationEntry* DuplicateEntries(const AllocationEntry* entries) {
  if (entries == nullptr) return nullptr;
  void* copy = nullptr;
  NewHandleFromBytes(entries, GetHandleSize(entries), &copy);
  return static_cast<AllocationEntry*>(copy);
}

// The per-side state of the remainder spreading.
struct Side {
  double remainder = 0;  // R
  double step = 0;       // t
  double lastCents = 0;  // L
};

// The step t of one side: the remainder over the line count, brought
// towards zero by cents until count x t no longer passes the remainder.
double SideStep(double remainder, std::int32_t count) {
  double t = R2(remainder / count);
  while (t > 0 && R2(count * t) > remainder) t = R2(t - 0.01);
  while (t < 0 && R2(count * t) < remainder) t = R2(t + 0.01);
  return t;
}

Side MakeSide(double remainder, std::int32_t count) {
  Side side;
  side.remainder = remainder;
  if (remainder != 0 && count > 0) side.step = SideStep(remainder, count);
  side.lastCents = R2(remainder - R2(count * side.step));
  return side;
}

void ReshareExchangeAllocations(TransactionLine& line, double oldAmount, double newAmount) {
  double ratio = oldAmount == 0 ? 1.0 : newAmount / oldAmount;
  SplitAllocationsByRatio(line.jobAllocations, ratio, newAmount);
  SplitAllocationsByRatio(line.categoryAllocations, ratio, newAmount);
}

// One step of the remainder spreading on the exchange line at index i.
void AdjustExchangeLine(TransactionLine* lines, std::int32_t i, Side& credit, Side& debit, bool withAllocations) {
  TransactionLine& line = lines[i];
  Side& side = lines[i - 1].credit > 0 ? credit : debit;
  double adjustment = side.lastCents > 0 ? 0.01 : side.lastCents < 0 ? -0.01 : 0;
  if (side.step == 0 && adjustment == 0) return;
  side.remainder = R2(side.remainder - (side.step + adjustment));
  side.lastCents = R2(side.lastCents - adjustment);
  double oldAmount = R2(line.debit - line.credit);
  double newAmount = R2(oldAmount + R2(adjustment + side.step));
  StoreSignedAmount(line, newAmount);
  if (withAllocations) ReshareExchangeAllocations(line, oldAmount, newAmount);
}

// The category entries of the second line take the amounts of the matching
// entries of the later exchange lines, debit and credit swapped.
void MatchSecondLineCategories(TransactionLine* lines, std::int32_t n) {
  TransactionLine& second = lines[1];
  AllocationEntry* entries = second.categoryAllocations;
  std::int32_t count = AllocationCount(entries);
  if (second.exchangeLine != 1 || count == 0) return;
  bool differs = count > 1 || entries[0].debit != second.debit || entries[0].credit != second.credit;
  if (!differs) return;
  std::int32_t next = 0;
  for (std::int32_t i = 2; i < n && next < count; ++i) {
    if (lines[i].exchangeLine != 1) continue;
    const AllocationEntry* other = lines[i].categoryAllocations;
    std::int32_t otherCount = AllocationCount(other);
    for (std::int32_t k = 0; k < otherCount && next < count; ++k) {
      if (other[k].target != entries[next].target) continue;
      entries[next].debit = other[k].credit;
      entries[next].credit = other[k].debit;
      ++next;
    }
  }
}

}  // namespace

void SplitAllocationsByRatio(AllocationEntry* entries, double ratio, double total) {
  std::int32_t count = AllocationCount(entries);
  double remaining = total;
  for (std::int32_t i = 0; i < count; ++i) {
    double value = remaining;
    if (i < count - 1) {
      value = R2((entries[i].debit - entries[i].credit) * ratio);
      remaining = R2(remaining - value);
    }
    entries[i].debit = value >= 0 ? value : 0;
    entries[i].credit = value >= 0 ? 0 : R2(-value);
  }
}

void InsertExchangeLine(TransactionLine** lines, std::int32_t index, const TransactionCurrency& currency,
                        double amount, double ratio, bool withAllocations) {
  (void)currency;
  Lines_Insert(lines, index);
  TransactionLine* block = *lines;
  TransactionLine& line = block[index];
  std::memcpy(&line, &block[index - 1], sizeof line);
  line.exchangeProcessed = 1;
  line.exchangeLine = 1;
  line.noCurrency = 1;
  line.account = TransactionCurrency_MapAccount(line.account, true);
  if (withAllocations) {
    line.jobAllocations = DuplicateEntries(line.jobAllocations);
    SplitAllocationsByRatio(line.jobAllocations, ratio, amount);
    line.categoryAllocations = DuplicateEntries(line.categoryAllocations);
    double categoryTotal = 0;
    for (std::int32_t k = 0; k < AllocationCount(line.categoryAllocations); ++k) {
      const AllocationEntry& e = line.categoryAllocations[k];
      categoryTotal = R2(categoryTotal + R2((e.debit - e.credit) * ratio));
    }
    SplitAllocationsByRatio(line.categoryAllocations, ratio, categoryTotal);
    line.memo = NewTextBlock(line.memo);
    // The transaction's texts, slips and payroll details stay with the line
    // that carries them; posting frees each block once, with that line.
    for (char*& text : line.extraTexts) text = nullptr;
    line.slips = nullptr;
    line.payrollDetail = nullptr;
  }
  if (line.card != 0 && GetCardCurrency(line.card) != 0) {
    line.card = 0;
    line.cardBalanceKind = 0;
  }
  line.document = 0;
  line.documentBalanceIndex = 0;
  line.valueA = 0;  // the linked payment line is its line's, toggled once on unposting
  line.payrollCategory = 0;
  line.job = 0;
  line.flagF = 0;
  line.flagG = 0;
  line.flagI = 0;
  line.quantity = 0;
  std::memset(&line.taxEntry, 0, sizeof line.taxEntry);
  StoreSignedAmount(line, amount);
}

void AddExchangeDifferenceLines(TransactionLine** lines, const TransactionCurrency& currency, bool withAllocations) {
  std::int32_t n = LineCount(*lines);
  if (!TransactionCurrency_IsActive(currency) || n == 0) return;
  double creditTotal = 0;
  double debitTotal = 0;
  for (std::int32_t i = 0; i < n; ++i) {
    const TransactionLine& line = (*lines)[i];
    if (line.exchangeLine != 0) return;
    if (line.noCurrency != 0) continue;
    creditTotal = R2(creditTotal - line.credit);
    debitTotal = R2(debitTotal + line.debit);
  }
  double creditDifference = R2(TransactionCurrency_ExchangeDifference(currency, creditTotal, true));
  double debitDifference = R2(TransactionCurrency_ExchangeDifference(currency, debitTotal, true));
  double ratio = creditTotal == 0 ? 0 : creditDifference / creditTotal;

  double creditShares = 0;
  double debitShares = 0;
  std::int32_t creditLines = 0;
  std::int32_t debitLines = 0;
  for (std::int32_t i = 0; i < LineCount(*lines); ++i) {
    TransactionLine& line = (*lines)[i];
    line.exchangeProcessed = 1;
    if (line.noCurrency != 0 || (line.debit == 0 && line.credit == 0)) continue;
    bool debitLine = line.debit > 0;
    debitLines += debitLine ? 1 : 0;
    creditLines += debitLine ? 0 : 1;
    double creditShare = creditTotal != 0 ? R2(creditDifference * line.credit / -creditTotal) : 0;
    double debitShare = debitTotal != 0 ? R2(debitDifference * line.debit / debitTotal) : 0;
    if (creditShare == 0 && debitShare == 0) continue;
    creditShares = R2(creditShares + creditShare);
    debitShares = R2(debitShares + debitShare);
    InsertExchangeLine(lines, i + 1, currency, R2(creditShare + debitShare), ratio, withAllocations);
    ++i;
  }
  if (creditShares == creditDifference && debitShares == debitDifference) return;

  Side credit = MakeSide(R2(creditDifference - creditShares), creditLines);
  Side debit = MakeSide(R2(debitDifference - debitShares), debitLines);
  bool alternate = true;
  for (std::int32_t i = LineCount(*lines) - 1; i >= 1; --i) {
    if (credit.remainder == 0 && debit.remainder == 0) break;
    TransactionLine* block = *lines;
    if (block[i].noCurrency != 0 && block[i].exchangeLine == 0) continue;
    std::int32_t current = i;
    if (alternate && block[i].exchangeLine == 0) {
      InsertExchangeLine(lines, i + 1, currency, 0, ratio, withAllocations);
      current = i + 1;
    }
    if ((*lines)[current].exchangeLine != 0) AdjustExchangeLine(*lines, current, credit, debit, withAllocations);
    alternate = !alternate;
  }
  if (withAllocations && LineCount(*lines) > 1) MatchSecondLineCategories(*lines, LineCount(*lines));
}

void AddExchangeDifferenceLinesNoAllocations(TransactionLine** lines, const TransactionCurrency& currency) {
  AddExchangeDifferenceLines(lines, currency, false);
}
