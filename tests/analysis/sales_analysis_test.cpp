// The sales analysis on a small company (fiscal year 2025, so 2024 is last
// year): sold items and customers with random sales histories of both
// years, and an item and a customer with none last year or nothing sold;
// the rows each choice of rows lists, every list display's cells over
// random ranges against a model of the histories kept apart from the code,
// the percent of nothing, and the window's display buttons and period
// dialog.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "analysis/analysis_periods.h"
#include "analysis/analysis_window_fixture.h"
#include "analysis/sales_analysis.h"
#include "analysis/sales_analysis_window.h"
#include "core/company_links.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "objects/item_history.h"
#include "objects/item_record.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "reports/report_list_test_support.h"
#include "services/chart_component.h"
#include "services/chart_window.h"
#include "windows/window_table.h"

namespace {

using reportlisttest::Make;
using Periods = std::array<std::int64_t, 13>;  // cents, or thousandths of units

// One item's figures for one year, kept as whole numbers so the model's sums are exact. Units are
// in thousandths, sales and costs in cents.
struct History {
  Periods units{}, sales{}, costs{};
};

// Periods are numbered from 1 and both ends count, so Sum(p, 2, 4) adds p[1], p[2] and p[3]. A
// range with first above last gives 0. Nothing checks the bounds, so callers must stay within 1 to
// 13.
std::int64_t Sum(const Periods& p, std::int32_t first, std::int32_t last) {
  std::int64_t sum = 0;
  for (std::int32_t k = first; k <= last; ++k) sum += p[static_cast<std::size_t>(k - 1)];
  return sum;
}

// Each test gets a freshly seeded company. Seed writes each history twice, into a record for the
// code under test and into a map for Model, and the tests compare what comes out of the two.
class SalesAnalysisTest : public analysistest::AnalysisWindowTest {
 protected:
  void SetUp() override {
    SetUpWindows([] {
      InstallSalesAnalysisRows();
      RegisterSalesAnalysisWindow();
    });
    // The chosen range, mode, rows and display are global state, so they go back to their defaults
    // here and in TearDown; otherwise one test's choice would carry over to the next.
    SalesAnalysisNow() = SalesAnalysisState{};
    // The records are made inside an update. If it can't begin, the assertion leaves SetUp before
    // Seed runs, and the test body is not run on missing data.
    ASSERT_TRUE(BeginUpdate());
    Seed();
    EndUpdate();
  }
  void TearDown() override {
    SalesAnalysisNow() = SalesAnalysisState{};
    FreeAllRecordLists();
    AnalysisWindowTest::TearDown();
  }

  // Fills all 13 periods with whole values from 0 to most, both included. The tests' ranges stop
  // at period 12, so the value in the thirteenth makes a sum that runs one period too far show up
  // as a difference.
  Periods RandomPeriods(std::mt19937& random, int most) {
    Periods p{};
    std::uniform_int_distribution<int> value(0, most);
    for (std::int64_t& x : p) x = value(random);
    return p;
  }
  // Writes the 13 periods as consecutive 8-byte doubles from offset, turning the whole numbers
  // into the record's own measure: 12345 cents at scale 100 is stored as 123.45.
  static void PutPeriods(std::uint8_t* r, int offset, const Periods& p, double scale) {
    for (std::size_t k = 0; k < p.size(); ++k) {
      PutField<double>(r, offset + static_cast<int>(8 * k), static_cast<double>(p[k]) / scale);
    }
  }
  // The scales must match the ones Shown multiplies by, 1000 for units and 100 for money, or the
  // cells and the model would differ by a constant factor.
  void ItemHistory(std::int32_t item, std::int16_t year, const History& h) {
    Make(kRecordTypeHistory, kHistorySales, item_history::kSize, [&](std::uint8_t* r) {
      PutField<std::int32_t>(r, item_history::kOwner, item);
      PutField<std::int16_t>(r, item_history::kYear, year);
      PutPeriods(r, item_history::kUnits, h.units, 1000);
      PutPeriods(r, item_history::kAmounts, h.sales, 100);
      PutPeriods(r, item_history::kCosts, h.costs, 100);
    });
  }
  // The owner is at byte 16, the year at 20 and the amounts from 24. Thirteen doubles take 104
  // bytes, so they end exactly at the record's 128.
  void CardHistory(std::int32_t cardId, std::int16_t year, const Periods& amounts) {
    Make(card_history::kRecordType, card_history::kKind, 128, [&](std::uint8_t* r) {
      PutField<std::int32_t>(r, 16, cardId);
      PutField<std::int16_t>(r, 20, year);
      PutPeriods(r, 24, amounts, 100);
    });
  }

  void Seed() {
    // The seed is fixed so that a failing figure can be reproduced by running the test again.
    std::mt19937 random(83106);
    for (int k = 0; k < 4; ++k) {
      const std::int32_t id = Make(kRecordTypeItem, kKindItemRecord, item::kSize,
                                   [](std::uint8_t* r) { PutField<std::int16_t>(r, item::kSold, 1); });
      items_.push_back(id);
      // back counts years before the current one: 0 is this year, 1 last year. The maps use the
      // same number in their keys, and modes 0 and 1 are compared with it directly.
      for (int back = 0; back <= 1; ++back) {
        // The last item has no history last year, the third sold no units.
        if (k == 3 && back == 1) continue;
        // Values inside braces are evaluated from left to right, so units, sales and costs are
        // drawn in a fixed order. Swapping them would change all later figures too.
        History h{RandomPeriods(random, 9000), RandomPeriods(random, 90000), RandomPeriods(random, 60000)};
        // The units are cleared only after being drawn, which leaves the random sequence as it
        // was. Sales and costs stay, so this item has a cost to average but nothing to divide it
        // by.
        if (k == 2) h.units = Periods{};
        ItemHistory(id, static_cast<std::int16_t>(CompanyFiscal.currentYear - back), h);
        itemHistory_[{id, back}] = h;
      }
    }
    // An item not for sale is no row.
    Make(kRecordTypeItem, kKindItemRecord, item::kSize, [](std::uint8_t*) {});
    for (int k = 0; k < 3; ++k) {
      const std::int32_t id = Make(kRecordTypeCard, card::kCustomer, 352, [](std::uint8_t*) {});
      customers_.push_back(id);
      for (int back = 0; back <= 1; ++back) {
        // The last customer gets no entry for last year, so last year's total comes from two
        // customers and this one's change has nothing to be measured against.
        if (k == 2 && back == 1) continue;
        const Periods amounts = RandomPeriods(random, 80000);
        CardHistory(id, static_cast<std::int16_t>(CompanyFiscal.currentYear - back), amounts);
        cardHistory_[{id, back}] = amounts;
      }
    }
    Make(kRecordTypeCard, card::kVendor, 352, [](std::uint8_t*) {});
  }

  // What a display's cells should be, from the histories alone; the text
  // for a percent of nothing is written "n/a".
  std::vector<std::string> Model(std::int32_t row, const SalesAnalysisState& s) const {
    // Each figure carries a suffix for its kind, so a cell with the right number but the wrong
    // kind, such as units in place of money, still fails the comparison.
    const auto money = [](std::int64_t c) { return std::to_string(c) + "c"; };
    const auto units = [](std::int64_t u) { return std::to_string(u) + "u"; };
    // Gives hundredths of a percent, rounded to a whole number: a part of 1 in a whole of 8 is
    // 1250bp, or 12.5 percent. A whole of zero is caught before the division.
    const auto percent = [](double part, double whole) {
      if (whole == 0) return std::string("n/a");
      return std::to_string(std::llround(part * 10000 / whole)) + "bp";
    };
    // A row without the history its years need shows nothing.
    const auto has = [&](int back) {
      return s.rows != 0 ? cardHistory_.count({row, back}) != 0 : itemHistory_.count({row, back}) != 0;
    };
    // Modes 0 and 1 show a single year and need that year's history; the comparing modes need
    // either one. The fourth item is therefore blank in mode 1, but in mode 2 it is compared with
    // zero.
    if (s.mode < 2 ? !has(s.mode) : !has(0) && !has(1)) return {"", "", "", ""};
    if (s.rows != 0) {
      const auto amount = [&](int back) {
        const auto it = cardHistory_.find({row, back});
        return it == cardHistory_.end() ? 0 : Sum(it->second, s.first, s.last);
      };
      // In mode 1 now is last year's amount. before is last year's in each mode, and only the
      // comparing displays below use it.
      const std::int64_t now = amount(s.mode == 1 ? 1 : 0), before = amount(1);
      std::int64_t total = 0;
      // The share is taken of all customers' amounts over the same range and the same year as the
      // row's own, so a customer without a history that year adds nothing.
      for (const std::int32_t c : customers_) {
        const auto it = cardHistory_.find({c, s.mode == 1 ? 1 : 0});
        if (it != cardHistory_.end()) total += Sum(it->second, s.first, s.last);
      }
      if (s.display == 16) return {money(now), percent(static_cast<double>(now), static_cast<double>(total)), "", ""};
      if (s.display == 18) return {money(now), money(before), money(now - before), ""};
      // What remains for customers is the change in percent of last year's amount: from 200c to
      // 250c is 2500bp. It goes in the fourth cell, with the third left blank.
      return {money(now), money(before), "", percent(static_cast<double>(now - before), static_cast<double>(before))};
    }
    struct Year {
      std::int64_t sales = 0, cost = 0, units = 0;
      std::int64_t Profit() const { return sales - cost; }
    };
    // A missing history yields zeros, not a blank row, since the check at the top has already
    // dealt with rows that show nothing. Percents of such a year then come out as n/a.
    const auto year = [&](int back) {
      const auto it = itemHistory_.find({row, back});
      if (it == itemHistory_.end()) return Year{};
      return Year{Sum(it->second.sales, s.first, s.last), Sum(it->second.costs, s.first, s.last),
                  Sum(it->second.units, s.first, s.last)};
    };
    // chosen serves the displays of a single year and follows the mode; now and before serve the
    // comparisons and are fixed to this year and last.
    const Year chosen = year(s.mode == 1 ? 1 : 0), now = year(0), before = year(1);
    const auto margin = [&](const Year& y) { return percent(static_cast<double>(y.Profit()), static_cast<double>(y.sales)); };
    switch (s.display) {
      case 1: return {money(chosen.sales), money(chosen.cost), money(chosen.Profit()), ""};
      case 2: return {money(chosen.sales), money(chosen.cost), "", margin(chosen)};
      // Cost is in cents and units in thousandths, so the factor 1000 gives cents for one whole
      // unit: 5000 cents over 2500 thousandths, or 2.5 units, is 2000c each.
      case 3: {
        // Average cost to the cent, as money is shown.
        const std::string average =
            chosen.units == 0 ? "n/a" : money(std::llround(static_cast<double>(chosen.cost) * 1000 / static_cast<double>(chosen.units)));
        return {money(chosen.sales), units(chosen.units), average, ""};
      }
      case 7: return {money(now.sales), money(before.sales), money(now.sales - before.sales), ""};
      case 8: return {units(now.units), units(before.units), units(now.units - before.units), ""};
      case 9: return {money(now.Profit()), money(before.Profit()), money(now.Profit() - before.Profit()), ""};
      case 12:
        return {money(now.sales), money(before.sales), "",
                percent(static_cast<double>(now.sales - before.sales), static_cast<double>(before.sales))};
      case 13:
        return {units(now.units), units(before.units), "",
                percent(static_cast<double>(now.units - before.units), static_cast<double>(before.units))};
      case 14:
        return {money(now.Profit()), money(before.Profit()), "",
                percent(static_cast<double>(now.Profit() - before.Profit()), static_cast<double>(before.Profit()))};
      // The change is the difference of the two margins in percentage points, taken before
      // rounding. Margins of 25.004 and 10.006 percent show as 2500bp and 1001bp, yet the change
      // is 1500bp, not the 1499 their rounded texts would give. It is n/a if either year had no
      // sales.
      default: {
        const std::string a = margin(now), b = margin(before);
        const std::string change =
            a == "n/a" || b == "n/a"
                ? "n/a"
                : std::to_string(std::llround((static_cast<double>(now.Profit()) / static_cast<double>(now.sales) -
                                               static_cast<double>(before.Profit()) / static_cast<double>(before.sales)) *
                                              10000)) + "bp";
        return {a, b, change, ""};
      }
    }
  }
  // Writes the code's cells in the model's notation. Rounding to whole cents, thousandths and
  // basis points removes the small errors of adding doubles. A percent cell already holds percent,
  // so 12.5 times 100 is 1250bp.
  static std::vector<std::string> Shown(const SalesRowCells& cells) {
    std::vector<std::string> out;
    for (const SalesCell& c : cells.cells) {
      switch (c.kind) {
        case SalesCell::kMoney: out.push_back(std::to_string(std::llround(c.value * 100)) + "c"); break;
        case SalesCell::kUnits: out.push_back(std::to_string(std::llround(c.value * 1000)) + "u"); break;
        case SalesCell::kPercent: out.push_back(std::to_string(std::llround(c.value * 100)) + "bp"); break;
        case SalesCell::kNoPercent: out.push_back("n/a"); break;
        default: out.push_back(""); break;
      }
    }
    return out;
  }
  static std::vector<std::int32_t> Rows() {
    // The old list is freed first so that the new one is built for the subject set at this moment.
    // The ids are copied out, so the result outlives the next free, and a list without a block
    // comes back empty.
    FreeRecordList(kSalesAnalysisRows);
    BuildRecordList(kSalesAnalysisRows);
    const std::int32_t* block = RecordListBlock(kSalesAnalysisRows);
    return block == nullptr ? std::vector<std::int32_t>{}
                            : std::vector<std::int32_t>(block, block + RecordListCount(kSalesAnalysisRows));
  }

  // Ids in the order they were made. The row tests compare whole vectors, so they check this order
  // as well as which rows are listed.
  std::vector<std::int32_t> items_, customers_;
  // Keyed by record id and years back. An absent key means no history record was made, which
  // differs from a history full of zeros.
  std::map<std::pair<std::int32_t, int>, History> itemHistory_;
  std::map<std::pair<std::int32_t, int>, Periods> cardHistory_;
};

TEST_F(SalesAnalysisTest, TheRowsAreTheSoldItemsOrTheCustomers) {
  SalesAnalysisNow().rows = 0;
  EXPECT_EQ(Rows(), items_) << "the item not for sale is left out";
  SalesAnalysisNow().rows = 1;
  EXPECT_EQ(Rows(), customers_) << "the vendor is left out";
}

// The third subject is the employees; a subject the window has no choice
// for lists nothing.
TEST_F(SalesAnalysisTest, TheEmployeesAreTheThirdSubjectAndAnyOtherHasNoRows) {
  // The employee is made here and not in Seed, so the other tests' company has none. Like the
  // seeded records it is made inside an update.
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t employee = Make(kRecordTypeCard, card::kEmployee, 352, [](std::uint8_t*) {});
  EndUpdate();
  struct Case {
    std::int32_t subject;
    std::vector<std::int32_t> rows;
  } const cases[] = {{2, {employee}}, {3, {}}, {-1, {}}};
  for (const Case& c : cases) {
    SalesAnalysisNow().rows = c.subject;
    EXPECT_EQ(Rows(), c.rows) << "subject " << c.subject;
  }
}

TEST_F(SalesAnalysisTest, EveryListDisplayShowsTheModelsFiguresOverEachRange) {
  std::mt19937 random(24106);
  // The whole year and its first and last period alone are fixed cases for the ends; five random
  // ranges follow, with the smaller number put first because a range must run forwards.
  std::vector<std::pair<std::int32_t, std::int32_t>> ranges = {{1, 12}, {1, 1}, {12, 12}};
  for (int i = 0; i < 5; ++i) {
    const std::int32_t a = 1 + static_cast<std::int32_t>(random() % 12), b = 1 + static_cast<std::int32_t>(random() % 12);
    ranges.emplace_back(std::min(a, b), std::max(a, b));
  }
  for (std::int32_t rows = 0; rows <= 1; ++rows) {
    // Items have the four modes 0 to 3, while customers stop at 2, where their difference and
    // percent displays are both found.
    for (std::int32_t mode = 0; mode <= (rows == 0 ? 3 : 2); ++mode) {
      const SalesDisplayGroup group = SalesAnalysis_Displays(rows, mode);
      for (std::int32_t k = 0; k < group.count; ++k) {
        for (const auto& range : ranges) {
          // The braces fill the state in the order first period, last period, mode, rows, display.
          // The first four are plain integers, so a swap would compile without complaint.
          const SalesAnalysisState s{range.first, range.second, mode, rows, group.displays[k]};
          // The customers' total depends on the state but not on the row, so it is worked out once
          // and handed to each row's cells.
          const double cardTotal = SalesAnalysis_CardTotal(s);
          for (const std::int32_t row : rows == 0 ? items_ : customers_) {
            EXPECT_EQ(Shown(SalesAnalysis_Cells(row, s, cardTotal)), Model(row, s))
                << "rows " << rows << " mode " << mode << " display " << s.display << " periods " << s.first << "-"
                << s.last << " row " << row;
          }
        }
      }
    }
  }
}

TEST_F(SalesAnalysisTest, TheDisplayButtonsFollowTheModeAndTheRowsFromThePeriodDialog) {
  OpenKind(kSalesAnalysisKind);
  auto* window = dynamic_cast<SalesAnalysisWindow*>(GetKindController(kSalesAnalysisKind));
  ASSERT_NE(window, nullptr);
  // Buttons are counted from 0, so 2 is the third one, which is display 3. The first case below
  // relies on this choice still standing.
  EXPECT_TRUE(window->ChooseDisplay(2));
  EXPECT_EQ(SalesAnalysisNow().display, 3);
  EXPECT_FALSE(window->ChooseDisplay(6)) << "this year's items have three list displays and three charts";
  // The cases run in order on one window, each starting from the display the one before it left.
  // Reordering them would change what is expected: a new mode or subject moves to the first
  // display of its group.
  struct Case {
    AnalysisPeriods chosen;
    std::int32_t display;
    std::size_t rows;
  } const cases[] = {
      {{2, 5, 0, 0}, 3, 4},    // only the range changes: the display stays
      {{2, 5, 2, 0}, 7, 4},    // against last year
      {{2, 5, 3, 0}, 12, 4},   // in percent
      {{2, 5, 2, 1}, 18, 3},   // customers against last year
      {{2, 5, 0, 1}, 16, 3},   // customers this year
      {{1, 13, 0, 0}, 1, 4},   // items again; period 13 is taken as 12
  };
  for (const Case& c : cases) {
    // The selection is written straight into the place the period dialog commits to, then applied,
    // so no dialog has to be opened.
    AnalysisPeriodSelection.committed = c.chosen;
    window->ApplySelection();
    EXPECT_EQ(SalesAnalysisNow().display, c.display) << "mode " << c.chosen.view << " rows " << c.chosen.rows;
    // The list is counted without calling Rows, so this also shows that applying the selection
    // rebuilt it for the new subject.
    EXPECT_EQ(static_cast<std::size_t>(RecordListCount(kSalesAnalysisRows)), c.rows);
  }
  EXPECT_EQ(SalesAnalysisNow().last, 12);
}

// The charts' figures over random ranges against the histories: each
// period's bar sums the period over every listed row (the items' sales or
// profit, the customers' sales) of the chosen year, or of both years in
// mode 2; the largest items' chart holds each item's sales or profit over
// the range, from the largest down.
TEST_F(SalesAnalysisTest, TheChartsFiguresAreTheHistoriesSummedByPeriodOrRankedByItem) {
  SetChartComponentPresent(true);
  std::mt19937 random(83206);
  std::vector<std::pair<std::int32_t, std::int32_t>> ranges = {{1, 12}, {4, 4}};
  for (int i = 0; i < 4; ++i) {
    const std::int32_t a = 1 + static_cast<std::int32_t>(random() % 12), b = 1 + static_cast<std::int32_t>(random() % 12);
    ranges.emplace_back(std::min(a, b), std::max(a, b));
  }
  // The expected height of one bar: one period of one year added over all listed rows. Rows
  // without that year's history add nothing. Only display 11 takes off the costs, and customers
  // have no costs to take off.
  const auto periodSum = [&](std::int32_t rows, std::int32_t display, std::int32_t period, int back) {
    std::int64_t sum = 0;
    for (const std::int32_t row : rows == 0 ? items_ : customers_) {
      if (rows != 0) {
        const auto it = cardHistory_.find({row, back});
        if (it != cardHistory_.end()) sum += Sum(it->second, period, period);
        continue;
      }
      const auto it = itemHistory_.find({row, back});
      if (it == itemHistory_.end()) continue;
      sum += Sum(it->second.sales, period, period) - (display == 11 ? Sum(it->second.costs, period, period) : 0);
    }
    return sum;
  };
  // The series are sums of doubles, so they are rounded to whole cents before being compared with
  // the model's exact integers.
  const auto cents = [](const std::vector<double>& v) {
    std::vector<std::int64_t> out;
    for (double x : v) out.push_back(std::llround(x * 100));
    return out;
  };
  struct Chart {
    std::int32_t rows, mode, display;
  } const charts[] = {{0, 0, 6}, {0, 1, 6}, {0, 2, 10}, {0, 2, 11}, {1, 0, 17}, {1, 1, 17}, {1, 2, 20}};
  for (const Chart& c : charts) {
    for (const auto& [first, last] : ranges) {
      const SalesAnalysisState s{first, last, c.mode, c.rows, c.display};
      const SalesChartSeries got = SalesAnalysis_PeriodSeries(s);
      std::vector<std::int64_t> values, lastYear;
      for (std::int32_t p = first; p <= last; ++p) {
        values.push_back(periodSum(c.rows, c.display, p, c.mode == 1 ? 1 : 0));
        // Only mode 2 fills this vector. In the other modes it stays empty, so the comparison also
        // demands that the chart has no second series.
        if (c.mode == 2) lastYear.push_back(periodSum(c.rows, c.display, p, 1));
      }
      const std::string where = "display " + std::to_string(c.display) + " mode " + std::to_string(c.mode) +
                                " periods " + std::to_string(first) + "-" + std::to_string(last);
      EXPECT_EQ(cents(got.values), values) << where;
      EXPECT_EQ(cents(got.lastYear), lastYear) << where;
    }
  }
  for (std::int32_t display : {4, 5}) {
    // The mode doubles as the years back in the history key, which works because only modes 0 and
    // 1 are tried here.
    for (std::int32_t mode : {0, 1}) {
      for (const auto& [first, last] : ranges) {
        std::vector<std::pair<std::int64_t, std::int32_t>> want;
        for (const std::int32_t item : items_) {
          const auto it = itemHistory_.find({item, mode});
          if (it == itemHistory_.end()) continue;
          const std::int64_t sales = Sum(it->second.sales, first, last);
          const std::int64_t value = display == 4 ? sales : sales - Sum(it->second.costs, first, last);
          // Items with nothing to show or with a loss are left out. Costs are drawn apart from
          // sales, so over a short range a profit can well be negative.
          if (value > 0) want.emplace_back(value, item);
        }
        // A stable sort keeps items of equal value in the order they were made, which makes the
        // expected list definite even with a tie.
        std::stable_sort(want.begin(), want.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        ChartValueList list;
        SalesAnalysis_AddTopValues(SalesAnalysisState{first, last, mode, 0, display}, &list);
        std::vector<std::pair<std::int64_t, std::int32_t>> got;
        // Value and id are paired, so the comparison covers the ranking, the amounts and which
        // item each amount belongs to.
        for (std::int32_t i = 0; i < list.count; ++i) got.emplace_back(std::llround(list.values[i] * 100), list.ids[i]);
        EXPECT_EQ(got, want) << "display " << display << " mode " << mode << " periods " << first << "-" << last;
      }
    }
  }
}

// The chart buttons follow the list displays' and put the chart in the
// list's place: the largest items titled with the heading, or one bar a
// period, two against last year; a list display takes the chart away.
TEST_F(SalesAnalysisTest, TheChartDisplaysPutAChartInTheListsPlace) {
  SetChartComponentPresent(true);
  OpenKind(kSalesAnalysisKind);
  auto* window = dynamic_cast<SalesAnalysisWindow*>(GetKindController(kSalesAnalysisKind));
  ASSERT_NE(window, nullptr);
  // The chart is looked up anew at each use, because choosing a display can put one in place or
  // take it away and a kept pointer could be stale.
  const auto chart = [] { return ChartOfKind(kSalesAnalysisKind); };
  AnalysisPeriodSelection.committed = AnalysisPeriods{1, 12, 0, 0};
  window->ApplySelection();
  // This year's items have list displays on buttons 0 to 2, so button 3 is the first chart,
  // display 4.
  ASSERT_TRUE(window->ChooseDisplay(3));
  EXPECT_EQ(SalesAnalysisNow().display, 4);
  ASSERT_NE(chart(), nullptr);
  EXPECT_EQ(GetChartContents(chart())->values.size(), items_.size()) << "every item sold something this year";
  EXPECT_EQ(GetChartContents(chart())->title, std::string(SalesAnalysis_Heading(SalesAnalysisNow()).c_str()));
  ASSERT_TRUE(window->ChooseDisplay(5));
  EXPECT_EQ(GetChartContents(chart())->values.size(), 12u);
  EXPECT_EQ(GetChartContents(chart())->labels.front(), "January");
  ASSERT_TRUE(window->ChooseDisplay(0));
  EXPECT_EQ(chart(), nullptr);
  // Periods 3 to 5 of the customers against last year: three periods, so three bars for each year
  // are expected below.
  AnalysisPeriodSelection.committed = AnalysisPeriods{3, 5, 2, 1};
  window->ApplySelection();
  EXPECT_EQ(SalesAnalysisNow().display, 18);
  ASSERT_TRUE(window->ChooseDisplay(2));
  EXPECT_EQ(SalesAnalysisNow().display, 20);
  EXPECT_EQ(GetChartContents(chart())->values.size(), 3u);
  EXPECT_EQ(GetChartContents(chart())->second.size(), 3u) << "last year's bars beside this year's";
  // The chart of display 20 is still up at this point, so applying the new mode has to remove it
  // as well as change the display.
  AnalysisPeriodSelection.committed = AnalysisPeriods{3, 5, 3, 0};
  window->ApplySelection();
  EXPECT_EQ(chart(), nullptr) << "the percent displays have no chart";
}

// Print asks for the items', the customers' or the salespeople's sales
// histories over the range's whole periods of the chosen year (last year in
// mode 1).
TEST_F(SalesAnalysisTest, PrintOrdersTheSalesHistoriesOverTheRangeOfTheChosenYear) {
  OpenKind(kSalesAnalysisKind);
  auto* window = dynamic_cast<SalesAnalysisWindow*>(GetKindController(kSalesAnalysisKind));
  ASSERT_NE(window, nullptr);
  // Orders are collected in a vector that the test can read. The reference below stays on that
  // vector, and each case clears it so that its count is its own.
  CapturePrintOrders();
  std::vector<ReportPrintOrder>& orders = PrintOrders();
  const std::int32_t year = CompanyFiscal.currentYear;
  const std::int32_t lastMonth = CompanyFiscal.lastMonth;
  // The expected dates are written as calendar months, which is right only if period n is month n,
  // so the test stops here if the fiscal year ends in another month.
  ASSERT_EQ(lastMonth, 12) << "periods are the calendar's months";
  // from is the first day of the first period and to the last day of the last one: periods 2 to 4
  // give February 1 to April 30. fiscalYear is 1 for the current year and 0 for last year, and
  // mode 2 prints the current one.
  struct Case {
    SalesAnalysisState state;
    bool prints;
    std::int32_t report, group, subKey;
    DayNumber from, to;
    std::int32_t fiscalYear;
  } const cases[] = {
      {{2, 4, 0, 0, 1}, true, 23, 5, 0, DayNumberOf(year, 2, 1), DayNumberOf(year, 4, 30), 1},
      {{6, 6, 1, 0, 1}, true, 23, 5, 0, DayNumberOf(year - 1, 6, 1), DayNumberOf(year - 1, 6, 30), 0},
      {{1, 12, 2, 1, 18}, true, 25, 3, 3, DayNumberOf(year, 1, 1), DayNumberOf(year, 12, 31), 1},
      {{1, 12, 0, 2, 16}, true, 25, 3, 7, DayNumberOf(year, 1, 1), DayNumberOf(year, 12, 31), 1},
      {{3, 5, 1, 2, 16}, true, 25, 3, 7, DayNumberOf(year - 1, 3, 1), DayNumberOf(year - 1, 5, 31), 0},
  };
  for (const Case& c : cases) {
    // The state is set directly, without applying a selection, so the order has to come from the
    // state as it stands when Print is chosen.
    SalesAnalysisNow() = c.state;
    orders.clear();
    EXPECT_EQ(window->OnPrint(), c.prints ? 1 : 0) << "rows " << c.state.rows;
    // This must stop the test on a wrong count, since orders[0] is read below.
    ASSERT_EQ(orders.size(), c.prints ? 1u : 0u) << "rows " << c.state.rows;
    if (!c.prints) continue;
    const ReportPrintOrder& o = orders[0];
    EXPECT_EQ(o.reportId, c.report);
    EXPECT_EQ(o.group, c.group);
    EXPECT_EQ(o.subKey, c.subKey);
    EXPECT_EQ(o.fromDate, c.from) << "mode " << c.state.mode;
    EXPECT_EQ(o.toDate, c.to) << "mode " << c.state.mode;
    EXPECT_EQ(o.fiscalYear, c.fiscalYear) << "mode " << c.state.mode;
  }
}

}  // namespace
