// Period sums over history arrays and records: which periods a range takes,
// and the rounding of each kind of history.
#include <gtest/gtest.h>

#include <cstring>

#include "objects/history_sums.h"
#include "objects/item_history.h"

namespace {

// Period k holds 2^(k-1), so a sum names exactly the periods it took.
struct PowersOfTwo {
  double values[kHistoryPeriods];
  PowersOfTwo() {
    // The shift counts from zero while periods count from one, so values[0] = 1 is period 1 and
    // values[12] = 4096 is period 13. These sums of whole powers of two are exact in a double,
    // which is why the range test can compare with EXPECT_EQ.
    for (int k = 0; k < kHistoryPeriods; ++k) values[k] = static_cast<double>(1 << k);
  }
};

TEST(HistorySums, RangeTakesPeriodsFirstToLast) {
  struct Case {
    std::int32_t first, last;
    double sum;
  };
  // Periods outside the array add nothing: 0..2 gives 1 + 2 = 3 and 12..20 stops after period 13.
  // A first period later than the last gives 0.
  const Case cases[] = {
      {1, 13, 8191}, {1, 1, 1}, {13, 13, 4096}, {3, 5, 4 + 8 + 16},
      {5, 3, 0},     {0, 2, 3}, {-4, 0, 0},     {12, 20, 2048 + 4096},
  };
  const PowersOfTwo p;
  for (const Case& c : cases) {
    EXPECT_EQ(History_SumPeriods(p.values, c.first, c.last), c.sum) << c.first << ".." << c.last;
  }
}

TEST(HistorySums, RecordsRoundByKindAndNullGivesZero) {
  std::uint8_t record[item_history::kSize] = {};
  // Two thirds tell the rounding of a sum from the rounding of its terms: 0.333 + 0.333 would be
  // 0.666, but 0.667 is expected.
  const double third = 1.0 / 3;
  for (int k = 0; k < kHistoryPeriods; ++k) {
    std::memcpy(record + item_history::kUnits + 8 * k, &third, 8);
    std::memcpy(record + item_history::kAmounts + 8 * k, &third, 8);
    std::memcpy(record + item_history::kCosts + 8 * k, &third, 8);
  }
  EXPECT_DOUBLE_EQ(ItemHistory_SumUnits(record, 1, 2), 0.667);
  EXPECT_DOUBLE_EQ(ItemHistory_SumSales(record, 1, 2), 0.67);
  EXPECT_DOUBLE_EQ(ItemHistory_SumCosts(record, 1, 13), 4.33);
  EXPECT_EQ(ItemHistory_SumUnits(nullptr, 1, 13), 0);
  EXPECT_EQ(ItemHistory_SumSales(nullptr, 1, 13), 0);
  EXPECT_EQ(ItemHistory_SumCosts(nullptr, 1, 13), 0);
  EXPECT_EQ(CardHistory_SumSales(nullptr, 1, 13), 0);
}

TEST(HistorySums, CardHistoryReadsItsAmounts) {
  std::uint8_t record[128] = {};
  const double amounts[kHistoryPeriods] = {10.006, 20, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5};
  // The amounts begin at byte 24, and 10.006 + 20 = 30.006 must come back as 30.01.
  std::memcpy(record + 24, amounts, sizeof amounts);
  EXPECT_DOUBLE_EQ(CardHistory_SumSales(record, 1, 2), 30.01);
  EXPECT_DOUBLE_EQ(CardHistory_SumSales(record, 13, 13), 5);
}

}  // namespace
