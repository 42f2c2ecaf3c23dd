// The chart's top values: the cases of equal, rising and non-positive
// values, and random runs against a model that sorts every value seen and
// sums all but the twelve largest.
#include "services/chart_values.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

struct Entry {
  double value;
  std::int32_t id;
};

ChartValueList AddAll(const std::vector<Entry>& entries) {
  ChartValueList list;
  for (const Entry& e : entries) ChartTopValues_Add(e.value, e.id, &list);
  return list;
}

// The model: every positive value in descending order, equal ones in the
// order seen; past thirteen, the rest summed under -1.
std::vector<Entry> Model(const std::vector<Entry>& entries) {
  std::vector<Entry> kept;
  for (const Entry& e : entries)
    if (e.value > 0) kept.push_back(e);
  std::stable_sort(kept.begin(), kept.end(), [](const Entry& a, const Entry& b) { return a.value > b.value; });
  if (kept.size() <= kChartSlots) return kept;
  Entry others{0, kChartOthersId};
  for (std::size_t i = kChartOthersSlot; i < kept.size(); ++i) others.value += kept[i].value;
  kept.resize(kChartOthersSlot);
  kept.push_back(others);
  return kept;
}

TEST(ChartTopValues, EqualRisingAndNonPositiveValues) {
  std::vector<Entry> equal;
  for (int i = 1; i <= 14; ++i) equal.push_back({5, i});
  std::vector<Entry> rising;
  for (int i = 1; i <= 13; ++i) rising.push_back({static_cast<double>(i), i});
  std::vector<Entry> risingThenHalf = rising;
  risingThenHalf.push_back({0.5, 99});
  struct Case {
    const char* what;
    std::vector<Entry> entries;
    double others;
    std::int32_t othersId;
    double total;
  } cases[] = {
      {"14 equal", equal, 10, kChartOthersId, 70},
      {"1 to 13", rising, 1, 1, 91},
      {"then 0.5", risingThenHalf, 1.5, kChartOthersId, 91.5},
  };
  for (const Case& c : cases) {
    const ChartValueList list = AddAll(c.entries);
    EXPECT_EQ(list.count, kChartSlots) << c.what;
    EXPECT_DOUBLE_EQ(list.values[kChartOthersSlot], c.others) << c.what;
    EXPECT_EQ(list.ids[kChartOthersSlot], c.othersId) << c.what;
    EXPECT_DOUBLE_EQ(list.total, c.total) << c.what;
  }
  EXPECT_EQ(AddAll(equal).ids[11], 12);
  EXPECT_DOUBLE_EQ(AddAll(rising).values[0], 13);
  EXPECT_DOUBLE_EQ(AddAll(rising).values[11], 2);

  const ChartValueList none = AddAll({{0, 1}, {-4, 2}, {-0.01, 3}});
  EXPECT_EQ(none.count, 0);
  EXPECT_EQ(none.total, 0);
}

TEST(ChartTopValues, RandomRunsMatchTheModelAndStayInTheirSlots) {
  std::mt19937 random(20260315);
  for (int run = 0; run < 300; ++run) {
    std::vector<Entry> entries;
    const int n = static_cast<int>(random() % 40);
    for (int i = 0; i < n; ++i) {
      const double value = static_cast<double>(static_cast<int>(random() % 9) - 2);  // repeats, zeros, negatives
      entries.push_back({value, i + 1});
    }
    const ChartValueList list = AddAll(entries);
    const std::vector<Entry> model = Model(entries);
    ASSERT_EQ(list.count, static_cast<std::int32_t>(model.size())) << run;
    double total = 0;
    for (const Entry& e : entries) total += e.value > 0 ? e.value : 0;
    EXPECT_DOUBLE_EQ(list.total, total) << run;
    for (std::size_t i = 0; i < model.size(); ++i) {
      EXPECT_DOUBLE_EQ(list.values[i], model[i].value) << run << " slot " << i;
      EXPECT_EQ(list.ids[i], model[i].id) << run << " slot " << i;
    }
  }
}

}  // namespace
