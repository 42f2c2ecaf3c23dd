// Line blocks (insert, delete, exchange lines removed) and exchange
// difference lines: a table of foreign-currency transactions with the
// exchange lines each must get, cents spread from the last line back.
#include <gtest/gtest.h>

#include <vector>

#include "core/rounding.h"
#include "objects/exchange_lines.h"
#include "objects/posting_fixture.h"
#include "objects/transaction_currency.h"
#include "objects/transaction_lines.h"

namespace {

using objectstest::ObjectsTest;

TransactionLine* LinesOf(const std::vector<double>& amounts) {
  TransactionLine* lines = nullptr;
  for (std::size_t i = 0; i < amounts.size(); ++i) {
    Lines_Insert(&lines, static_cast<std::int32_t>(i));
    (amounts[i] >= 0 ? lines[i].debit : lines[i].credit) = amounts[i] >= 0 ? amounts[i] : -amounts[i];
    lines[i].account = static_cast<std::int32_t>(100 + i);
  }
  return lines;
}

// Each line as its signed amount, exchange lines marked by an 'x' entry.
struct Shown {
  bool exchange;
  double amount;
  bool operator==(const Shown&) const = default;
};

std::vector<Shown> Show(const TransactionLine* lines) {
  std::vector<Shown> out;
  for (std::int32_t i = 0; i < LineCount(lines); ++i) {
    out.push_back({lines[i].exchangeLine == 1, RoundToDecimals(2, lines[i].debit - lines[i].credit)});
  }
  return out;
}

void FreeLines(TransactionLine** lines) {
  TransactionHeader* none = nullptr;
  FreeTransaction(&none, lines);
}

TEST(LineBlock, InsertClampsAndDeleteIgnoresOutsideIndexes) {
  TransactionLine* lines = LinesOf({1, 2});
  Lines_Insert(&lines, -5);
  EXPECT_EQ(lines[0].debit, 0);
  EXPECT_EQ(lines[1].debit, 1);
  Lines_Insert(&lines, 3 + 3);
  ASSERT_EQ(LineCount(lines), 4);
  EXPECT_EQ(lines[3].debit, 0);
  EXPECT_EQ(lines[2].debit, 2);
  Lines_Delete(&lines, 4);
  EXPECT_EQ(LineCount(lines), 4);
  for (int i = 0; i < 4; ++i) Lines_Delete(&lines, 0);
  ASSERT_NE(lines, nullptr) << "the only line deleted leaves an empty block, not none";
  EXPECT_EQ(LineCount(lines), 0);
  FreeLines(&lines);
}

struct ExchangeCase {
  const char* name;
  double rate;
  std::vector<double> amounts;  // debit positive, credit negative
  std::vector<Shown> expected;
};

class ExchangeLines : public ObjectsTest {};

TEST_F(ExchangeLines, DifferencesAreSharedAndTheLastCentsSpreadFromTheEnd) {
  SetFlag(kPrefMultiCurrency, 1);
  const ExchangeCase cases[] = {
      {"rate 1 inserts nothing", 1.0, {10, -10}, {{false, 10}, {false, -10}}},
      {"exact shares", 1.5, {1, 2, -3},
       {{false, 1}, {true, 0.5}, {false, 2}, {true, 1}, {false, -3}, {true, -1.5}}},
      {"three equal credits share 0.10, the last cent at the end", 2.9 / 3.0, {3, -1, -1, -1},
       {{false, 3}, {true, -0.1}, {false, -1}, {true, 0.03}, {false, -1}, {true, 0.03}, {false, -1}, {true, 0.04}}},
      {"a cent too many comes off the debit exchange line nearest the end", 1.0 / 3.0, {1, 1, -2},
       {{false, 1}, {true, -0.67}, {false, 1}, {true, -0.66}, {false, -2}, {true, 1.33}}},
  };
  for (const ExchangeCase& c : cases) {
    SCOPED_TRACE(c.name);
    TransactionLine* lines = LinesOf(c.amounts);
    TransactionCurrency currency;
    currency.currency = 7;
    currency.rate = c.rate;
    AddExchangeDifferenceLines(&lines, currency, true);
    EXPECT_EQ(Show(lines), c.expected);
    double total = 0;
    for (std::int32_t i = 0; i < LineCount(lines); ++i) {
      EXPECT_EQ(lines[i].exchangeProcessed, 1);
      total = RoundToDecimals(2, total + lines[i].debit - lines[i].credit);
    }
    EXPECT_EQ(total, 0) << "the exchange lines keep the transaction balanced";
    FreeLines(&lines);
  }
}

TEST_F(ExchangeLines, AProcessedBlockOrTheLocalCurrencyIsLeftAlone) {
  SetFlag(kPrefMultiCurrency, 1);
  TransactionLine* lines = LinesOf({5, -5});
  lines[1].exchangeLine = 1;
  TransactionCurrency foreign;
  foreign.currency = 7;
  foreign.rate = 2;
  AddExchangeDifferenceLines(&lines, foreign, true);
  EXPECT_EQ(LineCount(lines), 2);
  EXPECT_EQ(lines[0].exchangeProcessed, 0);
  TransactionCurrency local;
  local.rate = 2;
  lines[1].exchangeLine = 0;
  AddExchangeDifferenceLines(&lines, local, true);
  EXPECT_EQ(LineCount(lines), 2);
  lines[1].exchangeLine = 1;
  SetFlag(kPrefMultiCurrency, 0);
  RemoveExchangeLines(&lines);
  EXPECT_EQ(LineCount(lines), 2) << "with multiple currencies off exchange lines stay";
  SetFlag(kPrefMultiCurrency, 1);
  RemoveExchangeLines(&lines);
  EXPECT_EQ(LineCount(lines), 1);
  FreeLines(&lines);
}

TEST(AllocationSplit, TheLastEntryTakesWhatRemainsOfTheTotal) {
  AllocationEntry* entries = nullptr;
  SetHandleSize(&entries, 2 * sizeof(AllocationEntry));
  entries[0].debit = 60;
  entries[1].debit = 40;
  SplitAllocationsByRatio(entries, 0.5, 50.01);
  EXPECT_DOUBLE_EQ(entries[0].debit, 30.00);
  EXPECT_DOUBLE_EQ(entries[1].debit, 20.01);
  SplitAllocationsByRatio(entries, -1, -50.01);
  EXPECT_DOUBLE_EQ(entries[0].credit, 30.00);
  EXPECT_DOUBLE_EQ(entries[1].credit, 20.01);
  DisposeHandle(entries);
}

}  // namespace
