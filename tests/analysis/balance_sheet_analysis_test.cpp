// The balance sheet analysis on a small chart (fiscal year 2025 ending in
// December): the rows of each level in chart order with the blank rows and
// the total row of the header marked for one; each view's figures at a
// period against the entries posted; a comparison with nothing to compare
// shows no percent; and the window's level buttons stop at levels 1 and 4.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "analysis/analysis_periods.h"
#include "analysis/analysis_window_fixture.h"
#include "analysis/balance_sheet_analysis.h"
#include "analysis/amount_cell_ink.h"
#include "analysis/balance_sheet_analysis_window.h"
#include "core/dates.h"
#include "core/memory.h"
#include "core/number_format.h"
#include "data/company_record.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "objects/posting.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "objects/transaction_lines.h"
#include "services/chart_component.h"
#include "services/chart_window.h"
#include "win/window.h"
#include "windows/grid_cells.h"
#include "windows/window_table.h"

namespace {

struct ChartLine {
  std::int16_t classification;
  const char* name;
  const char* parent;
  bool total;
};

const std::vector<ChartLine> kChart = {
    {0, "Assets", "", true},          {0, "Current", "Assets", false},   {0, "Bank", "Current", false},
    {0, "Receivables", "Current", false}, {0, "Equipment", "Assets", false}, {1, "Liabilities", "", false},
    {1, "Payables", "Liabilities", false}, {2, "Equity", "", false},      {2, "Capital", "Equity", false},
    {3, "Income", "", false},         {3, "Sales", "Income", false},
};

bool CreditNormal(std::int16_t c) { return c == 1 || c == 2 || c == 3; }

struct Slot {
  std::int64_t cents;
  std::int32_t id;
  bool operator==(const Slot&) const = default;
};

// What a chart of the largest values holds, from the values in list order:
// those above 0 from the largest down (the earlier first among equals), and
// past thirteen of them, the twelfth's followers summed under id -1.
std::vector<Slot> LargestValues(std::vector<Slot> values) {
  std::erase_if(values, [](const Slot& v) { return v.cents <= 0; });
  std::stable_sort(values.begin(), values.end(), [](const Slot& a, const Slot& b) { return a.cents > b.cents; });
  if (values.size() <= 13) return values;
  std::int64_t others = 0;
  for (std::size_t i = 12; i < values.size(); ++i) others += values[i].cents;
  values.resize(12);
  values.push_back({others, -1});
  return values;
}

std::vector<Slot> SlotsOf(const ChartValueList& list) {
  std::vector<Slot> slots;
  for (std::int32_t i = 0; i < list.count; ++i) slots.push_back({std::llround(list.values[i] * 100), list.ids[i]});
  return slots;
}

class BalanceSheetAnalysisTest : public analysistest::AnalysisWindowTest {
 protected:
  void SetUp() override {
    SetUpWindows([] {
      InstallBalanceSheetRows();
      RegisterBalanceSheetAnalysisWindow();
    });
    for (const ChartLine& line : kChart) MakeAccount(line, kChart);
    ClearCompanySettingsCache();
    BalanceSheetAnalysisNow() = BalanceSheetAnalysisState{};
  }
  void MakeAccount(const ChartLine& line, const std::vector<ChartLine>& chart) {
    ASSERT_TRUE(BeginUpdate());
    bool header = false;
    for (const ChartLine& other : chart) header = header || std::string(other.parent) == line.name;
    std::int32_t id = 0;
    NewRecord(kRecordTypeAccount, kKindAccount, &id);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, id, account::kSize);
    const std::int32_t parent = *line.parent != 0 ? ids_.at(line.parent) : 0;
    const std::int16_t level = static_cast<std::int16_t>(parent == 0 ? 1 : levels_.at(line.parent) + 1);
    std::uint32_t flags = CreditNormal(line.classification) ? account::kCreditNormalBit : 0;
    if (line.total) flags |= account::kHeaderOptionBit;
    PutField<std::int32_t>(r, account::kNumber, number_ += 10);
    PutField<std::int16_t>(r, account::kLevel, level);
    PutField<std::int16_t>(r, account::kClassification, line.classification);
    PutField<std::int16_t>(r, account::kHeader, header ? 1 : 0);
    PutField<std::int16_t>(r, account::kDetail, header ? 0 : 1);
    PutField<std::int32_t>(r, account::kParent, parent);
    PutField<std::uint32_t>(r, account::kFlags, flags);
    PutFieldText(r, account::kName, line.name, account::kNameLength);
    MarkRecordChanged(account::kFieldWhole, id);
    ReleaseRecord(kRecordTypeAccount, id);
    ids_[line.name] = id;
    levels_[line.name] = level;
    EndUpdate();
  }

  void TearDown() override {
    BalanceSheetAnalysisNow() = BalanceSheetAnalysisState{};
    FreeAllRecordLists();
    AnalysisWindowTest::TearDown();
  }

  void Post(const char* debit, const char* credit, double amount, DayNumber date) {
    ASSERT_TRUE(BeginUpdate());
    TransactionHeader* header = nullptr;
    TransactionLine* lines = nullptr;
    NewZeroedBlock(&header, sizeof(TransactionHeader));
    header->date = date;
    header->sourceKind = 19;
    header->secondKind = 19;
    Lines_Insert(&lines, 0);
    Lines_Insert(&lines, 1);
    lines[0].account = ids_.at(debit);
    lines[0].debit = amount;
    lines[1].account = ids_.at(credit);
    lines[1].credit = amount;
    ASSERT_NE(PostTransactionLines(header, &lines, TransactionCurrency{}), 0);
    FreeTransaction(&header, &lines);
    EndUpdate();
  }

  std::vector<std::int32_t> Ids(const std::vector<std::string>& names) const {
    std::vector<std::int32_t> ids;
    for (const std::string& name : names) {
      if (name.empty()) {
        ids.push_back(0);
      } else if (name[0] == '-') {
        ids.push_back(-ids_.at(name.substr(1)));
      } else {
        ids.push_back(ids_.at(name));
      }
    }
    return ids;
  }
  static std::vector<std::int32_t> Rows() {
    FreeRecordList(kBalanceSheetRows);
    BuildRecordList(kBalanceSheetRows);
    const std::int32_t* block = RecordListBlock(kBalanceSheetRows);
    return block == nullptr ? std::vector<std::int32_t>{}
                            : std::vector<std::int32_t>(block, block + RecordListCount(kBalanceSheetRows));
  }

  std::map<std::string, std::int32_t> ids_;
  std::map<std::string, std::int32_t> levels_;
  std::int32_t number_ = 0;
};

TEST_F(BalanceSheetAnalysisTest, EachLevelListsTheChartWithItsBlankAndTotalRows) {
  struct Case {
    std::int32_t level;
    std::vector<std::string> rows;
  } const cases[] = {
      {1, {"Assets", "", "Liabilities", "", "Equity"}},
      {2, {"Assets", "Current", "Equipment", "-Assets", "", "Liabilities", "Payables", "", "Equity", "Capital"}},
      {3,
       {"Assets", "Current", "Bank", "Receivables", "Equipment", "-Assets", "", "Liabilities", "Payables", "",
        "Equity", "Capital"}},
  };
  for (const Case& c : cases) {
    BalanceSheetAnalysisNow().level = c.level;
    EXPECT_EQ(Rows(), Ids(c.rows)) << "level " << c.level;
  }
}

TEST_F(BalanceSheetAnalysisTest, EachViewShowsItsBalancesAndComparisons) {
  Post("Bank", "Capital", 40, DayNumberOf(2024, 3, 10));   // last year
  Post("Bank", "Capital", 100, DayNumberOf(2025, 3, 10));  // this year
  Post("Receivables", "Capital", 60, DayNumberOf(2025, 2, 10));
  struct Case {
    const char* account;
    std::int32_t view;
    double balance;
    double comparison;
    bool hasPercent;
    double percent;
  } const cases[] = {
      {"Bank", 0, 140, 0, true, 70},  // of the 200 of assets
      {"Bank", 1, 40, 0, true, 100},
      {"Bank", 2, 140, 40, true, 250},
      {"Receivables", 2, 60, 0, false, 0},  // nothing last year to compare with
      {"-Assets", 0, 200, 0, true, 100},
      {"Capital", 0, 200, 0, true, 100},
  };
  for (const Case& c : cases) {
    const BalanceSheetAnalysisState s{c.view, 3, 4};
    const std::int32_t id = Ids({c.account})[0];
    const BalanceSheetRow row = BalanceSheet_Row(id, s);
    ASSERT_TRUE(row.amounts) << c.account << " view " << c.view;
    EXPECT_DOUBLE_EQ(row.balance, c.balance) << c.account << " view " << c.view;
    EXPECT_DOUBLE_EQ(row.comparison, c.comparison) << c.account << " view " << c.view;
    EXPECT_EQ(row.hasPercent, c.hasPercent) << c.account << " view " << c.view;
    if (c.hasPercent) EXPECT_DOUBLE_EQ(row.percent, c.percent) << c.account << " view " << c.view;
  }
  EXPECT_FALSE(BalanceSheet_Row(ids_.at("Assets"), BalanceSheetAnalysisState{0, 3, 4}).amounts)
      << "a header above the level shows its name; its total row the amounts";
}

TEST_F(BalanceSheetAnalysisTest, TheLevelButtonsStopAtTheTopAndTheDeepestLevel) {
  OpenKind(kBalanceSheetAnalysisKind);
  auto* window = dynamic_cast<BalanceSheetAnalysisWindow*>(GetKindController(kBalanceSheetAnalysisKind));
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(window->ChangeLevel(false)) << "level 4 is the deepest";
  for (std::int32_t level = 3; level >= 1; --level) {
    EXPECT_TRUE(window->ChangeLevel(true));
    EXPECT_EQ(BalanceSheetAnalysisNow().level, level);
  }
  EXPECT_FALSE(window->ChangeLevel(true));
  EXPECT_EQ(RecordListCount(kBalanceSheetRows), 5) << "the three top accounts and two blank rows";
}

// Sixteen more assets under Current with random balances at the ends of
// periods 3 and 6 (some in credit): at level 4 the chart of assets ranks the
// detail accounts, at level 2 the Current header at that level and
// Equipment; liabilities and equity chart their own accounts only.
TEST_F(BalanceSheetAnalysisTest, TheChartRanksTheBalancesOfTheClassificationsAccountsAtTheLevel) {
  SetChartComponentPresent(true);
  std::vector<std::string> names;
  for (int i = 1; i <= 16; ++i) names.push_back("Stock " + std::to_string(i));
  for (const std::string& name : names) MakeAccount({0, name.c_str(), "Current", false}, kChart);
  names.insert(names.end(), {"Bank", "Receivables", "Equipment"});
  std::mt19937 random(83104);
  std::uniform_int_distribution<int> cents(-30000, 200000);
  std::set<int> used;
  std::map<std::string, std::int64_t> byPeriod3, byPeriod6;
  for (std::size_t k = 0; k < names.size(); ++k) {
    for (std::int32_t period : {1 + static_cast<std::int32_t>(k % 3), 4 + static_cast<std::int32_t>(k % 3)}) {
      int c = 0;
      while (c == 0 || !used.insert(c).second) c = cents(random);
      const DayNumber date = DayNumberOf(2025, period, 5);
      if (c > 0) {
        Post(names[k].c_str(), "Capital", c / 100.0, date);
      } else {
        Post("Capital", names[k].c_str(), -c / 100.0, date);
      }
      if (period <= 3) byPeriod3[names[k]] += c;
      byPeriod6[names[k]] += c;
    }
  }
  const auto modelOf = [&](const std::map<std::string, std::int64_t>& balances, std::int32_t level) {
    std::vector<Slot> values;
    for (const std::int32_t row : Rows()) {
      for (const auto& [name, id] : ids_) {
        const bool asset = std::find(names.begin(), names.end(), name) != names.end();
        if (id != row || !(asset || (name == "Current" && level == 2))) continue;
        std::int64_t sum = 0;
        for (const auto& [account, amount] : balances) {
          const bool under = account == name || (name == "Current" && account != "Equipment");
          if (under) sum += amount;
        }
        values.push_back({sum, id});
      }
    }
    return LargestValues(values);
  };
  for (std::int32_t level : {4, 2}) {
    for (std::int32_t period : {3, 6}) {
      BalanceSheetAnalysisNow() = BalanceSheetAnalysisState{0, period, level, 2};
      FreeRecordList(kBalanceSheetRows);
      ChartValueList list;
      BalanceSheet_AddChartValues(0, BalanceSheetAnalysisNow(), &list);
      const std::vector<Slot> want = modelOf(period == 3 ? byPeriod3 : byPeriod6, level);
      EXPECT_EQ(SlotsOf(list), want) << "level " << level << " period " << period;
      if (level == 4) EXPECT_EQ(want.back().id, -1) << "the books reach the others slot";
    }
  }
  BalanceSheetAnalysisNow() = BalanceSheetAnalysisState{0, 6, 4, 4};
  ChartValueList equity;
  BalanceSheet_AddChartValues(2, BalanceSheetAnalysisNow(), &equity);
  ASSERT_EQ(equity.count, 1);
  EXPECT_EQ(equity.ids[0], ids_.at("Capital"));
  std::int64_t capital = 0;
  for (const auto& [name, amount] : byPeriod6) capital += amount;
  EXPECT_EQ(std::llround(equity.values[0] * 100), capital);
}

// The display buttons put the chart of a classification in the list's
// place, titled with the heading and labelled with the accounts' names; a
// new period keeps and redraws it, a new view goes back to the list, and
// the comparing views offer no chart.
TEST_F(BalanceSheetAnalysisTest, TheDisplaysShowAChartOfAClassificationInTheListsPlace) {
  SetChartComponentPresent(true);
  Post("Bank", "Capital", 300, DayNumberOf(2025, 2, 10));
  Post("Equipment", "Capital", 500, DayNumberOf(2025, 2, 12));
  Post("Receivables", "Capital", 40, DayNumberOf(2025, 5, 12));
  OpenKind(kBalanceSheetAnalysisKind);
  auto* window = dynamic_cast<BalanceSheetAnalysisWindow*>(GetKindController(kBalanceSheetAnalysisKind));
  ASSERT_NE(window, nullptr);
  const auto chart = [] { return ChartOfKind(kBalanceSheetAnalysisKind); };
  AnalysisPeriodSelection.committed = AnalysisPeriods{3, 3, 0, 0};
  window->ApplySelection();
  EXPECT_EQ(chart(), nullptr) << "the list comes first";
  ASSERT_TRUE(window->ChooseDisplay(2));
  ASSERT_NE(chart(), nullptr);
  const ChartContents* shown = GetChartContents(chart());
  EXPECT_EQ(shown->values, (std::vector<double>{500, 300}));
  EXPECT_EQ(shown->labels, (std::vector<std::string>{"Equipment", "Bank"}));
  EXPECT_EQ(shown->title, "March, 2025");
  ASSERT_TRUE(window->ChooseDisplay(4));
  EXPECT_EQ(GetChartContents(chart())->labels, std::vector<std::string>{"Capital"});
  ASSERT_TRUE(window->ChooseDisplay(2));
  AnalysisPeriodSelection.committed = AnalysisPeriods{5, 5, 0, 0};
  window->ApplySelection();
  ASSERT_NE(chart(), nullptr) << "a new period keeps the chart";
  EXPECT_EQ(GetChartContents(chart())->values, (std::vector<double>{500, 300, 40}));
  EXPECT_EQ(GetChartContents(chart())->title, "May, 2025");
  AnalysisPeriodSelection.committed = AnalysisPeriods{5, 5, 2, 0};
  window->ApplySelection();
  EXPECT_EQ(chart(), nullptr) << "a new view goes back to the list";
  EXPECT_EQ(BalanceSheetAnalysisNow().display, 1);
  ASSERT_TRUE(window->ChooseDisplay(2));
  EXPECT_EQ(chart(), nullptr) << "a comparing view's second display is the percent, not a chart";
  EXPECT_FALSE(window->ChooseDisplay(3)) << "a comparing view charts nothing";
  AnalysisPeriodSelection.committed = AnalysisPeriods{5, 5, 0, 0};
  window->ApplySelection();
  ASSERT_TRUE(window->ChooseDisplay(3));
  ASSERT_TRUE(window->ChooseDisplay(1));
  EXPECT_EQ(chart(), nullptr) << "the list takes the chart's place again";
}

// Random entries over last year and this year on the detail accounts: in
// the comparing view each row's balance and last year's are the entries
// dated up to the period's end of each year, and the difference in money
// or in percent is what the display shows, never both.
TEST_F(BalanceSheetAnalysisTest, TheComparingViewShowsTheDifferenceInMoneyOrInPercentAgainstLastYear) {
  const std::vector<std::string> assets = {"Bank", "Receivables", "Equipment"};
  struct Entry {
    std::string asset;
    std::int64_t cents;
    DayNumber date;
  };
  std::mt19937 random(8315);
  std::uniform_int_distribution<int> pick(0, 2), month(1, 12), day(1, 28), cents(1, 500000);
  std::vector<Entry> entries;
  for (int i = 0; i < 30; ++i) {
    const Entry e{assets[pick(random)], cents(random), DayNumberOf(2024 + i % 2, month(random), day(random))};
    if (i % 5 == 4) {
      Post("Capital", e.asset.c_str(), e.cents / 100.0, e.date);
      entries.push_back({e.asset, -e.cents, e.date});
    } else {
      Post(e.asset.c_str(), "Capital", e.cents / 100.0, e.date);
      entries.push_back(e);
    }
  }
  const auto balanceAt = [&](const std::string& name, DayNumber end) {
    std::int64_t sum = 0;
    for (const Entry& e : entries) {
      if (e.date > end) continue;
      if (name == e.asset) sum += e.cents;
      if (name == "Capital") sum += e.cents;  // every entry's other side
    }
    return sum;
  };
  for (const std::int32_t period : {2, 7, 12}) {
    const auto periodEnd = [&](std::int32_t year) {
      return period == 12 ? DayNumberOf(year, 12, 31) : DayNumberOf(year, period + 1, 1) - 1;
    };
    const DayNumber thisEnd = periodEnd(2025), lastEnd = periodEnd(2024);
    for (const std::string& name : {"Bank", "Receivables", "Equipment", "Capital"}) {
      const std::string where = name + " period " + std::to_string(period);
      const BalanceSheetRow row = BalanceSheet_Row(ids_.at(name), BalanceSheetAnalysisState{2, period, 4, 1});
      const std::int64_t now = balanceAt(name, thisEnd), before = balanceAt(name, lastEnd);
      EXPECT_EQ(std::llround(row.balance * 100), now) << where;
      EXPECT_EQ(std::llround(row.comparison * 100), before) << where;
      EXPECT_EQ(row.hasPercent, before != 0) << where;
      if (before != 0) EXPECT_NEAR(row.percent, (now - before) * 100.0 / before, 1e-9) << where;
    }
  }
  struct Case {
    std::int32_t view, display;
    bool difference, percent;
  } const cases[] = {{2, 1, true, false}, {2, 2, false, true}, {4, 1, true, false},
                     {4, 2, false, true}, {0, 1, false, true}, {3, 1, false, true}};
  for (const Case& c : cases) {
    const BalanceSheetColumns shown = BalanceSheet_ShownColumns(BalanceSheetAnalysisState{c.view, 3, 4, c.display});
    EXPECT_EQ(shown.difference, c.difference) << "view " << c.view << " display " << c.display;
    EXPECT_EQ(shown.percent, c.percent) << "view " << c.view << " display " << c.display;
  }
}

// Wide negative balances, against last year: each amount cell holds its
// amount whole, the same ink as the amount drawn plainly, right-aligned,
// where nothing can cut it.
TEST_F(BalanceSheetAnalysisTest, EveryAmountCellShowsItsWholeAmount) {
  Post("Capital", "Bank", 17721.17, DayNumberOf(2025, 3, 2));
  Post("Capital", "Receivables", 20783.66, DayNumberOf(2024, 6, 1));
  Post("Capital", "Receivables", 1234567.89, DayNumberOf(2025, 3, 2));
  Post("Capital", "Equipment", 7654321.98, DayNumberOf(2024, 5, 1));
  Post("Capital", "Equipment", 1000000.00, DayNumberOf(2025, 4, 1));
  struct Case {
    const char* account;
    std::int64_t cents[3];  // this year, last year, the difference
  } const cases[] = {
      {"Bank", {-1772117, 0, -1772117}},
      {"Receivables", {-125535155, -2078366, -123456789}},
      {"Equipment", {-865432198, -765432198, -100000000}},
  };

  OpenKind(kBalanceSheetAnalysisKind);
  auto* window = dynamic_cast<BalanceSheetAnalysisWindow*>(GetKindController(kBalanceSheetAnalysisKind));
  ASSERT_NE(window, nullptr);
  AnalysisPeriodSelection.committed = AnalysisPeriods{12, 12, 2, 0};
  window->ApplySelection();
  window_test::PumpAsMainLoop();
  const std::int32_t slot = FindWindowSlot(kBalanceSheetAnalysisKind);
  for (const Case& c : cases) window_test::ExpectWholeAmountsInRow(window, slot, ids_.at(c.account), c.cents, c.account);
  EXPECT_TRUE(win::headless::SaveWindowPNG(AppWindows[slot].hwnd,
                                           window_test::PicturePath("balance_sheet_wide_amounts.png").c_str()));
}

// In the comparing views Difference and Percent take the place of the list
// and chart buttons, the chosen one greyed; each chooses its display, and
// a view without comparison brings the list and chart buttons back.
TEST_F(BalanceSheetAnalysisTest, TheComparingViewsOfferTheDifferenceInMoneyAndInPercent) {
  OpenKind(kBalanceSheetAnalysisKind);
  auto* window = dynamic_cast<BalanceSheetAnalysisWindow*>(GetKindController(kBalanceSheetAnalysisKind));
  ASSERT_NE(window, nullptr);
  const auto button = [](std::int32_t id) { return FindChildWindowById(id, FindWindowSlot(kBalanceSheetAnalysisKind)); };
  const auto shown = [&](std::int32_t id) { return button(id) != nullptr && win::IsWindowVisible(button(id)) != 0; };
  const auto enabled = [&](std::int32_t id) { return button(id) != nullptr && win::IsWindowEnabled(button(id)) != 0; };
  constexpr std::int32_t kList = 0x4019, kEquity = 0x401C, kDifference = 0x401D, kPercent = 0x401E;
  EXPECT_TRUE(shown(kList));
  EXPECT_FALSE(shown(kDifference));
  for (const std::int32_t view : {2, 4}) {
    AnalysisPeriodSelection.committed = AnalysisPeriods{3, 3, view, 0};
    window->ApplySelection();
    EXPECT_FALSE(shown(kList)) << "view " << view;
    EXPECT_FALSE(shown(kEquity)) << "view " << view;
    ASSERT_TRUE(shown(kDifference)) << "view " << view;
    ASSERT_TRUE(shown(kPercent)) << "view " << view;
    EXPECT_FALSE(enabled(kDifference)) << "the difference in money comes first, view " << view;
    window->OnItemHit(button(kPercent));
    EXPECT_EQ(BalanceSheetAnalysisNow().display, 2) << "view " << view;
    EXPECT_TRUE(enabled(kDifference)) << "view " << view;
    EXPECT_FALSE(enabled(kPercent)) << "view " << view;
    window->OnItemHit(button(kDifference));
    EXPECT_EQ(BalanceSheetAnalysisNow().display, 1) << "view " << view;
    window->OnItemHit(button(kPercent));
  }
  AnalysisPeriodSelection.committed = AnalysisPeriods{3, 3, 0, 0};
  window->ApplySelection();
  EXPECT_EQ(BalanceSheetAnalysisNow().display, 1);
  EXPECT_TRUE(shown(kList));
  EXPECT_FALSE(shown(kPercent));
}

// Print hands the report engine the view's report as of the period's last
// day in the view's year, to the level shown: the Balance Sheet for this
// year and last year, the comparison beside last year's balances or the
// budget (this year's) for the comparing and budget views, which list
// every account as the window does.
TEST_F(BalanceSheetAnalysisTest, PrintOrdersTheBalanceSheetAtThePeriodsEndInTheViewsYear) {
  OpenKind(kBalanceSheetAnalysisKind);
  auto* window = dynamic_cast<BalanceSheetAnalysisWindow*>(GetKindController(kBalanceSheetAnalysisKind));
  ASSERT_NE(window, nullptr);
  // Print is offered in every view.
  for (std::int32_t view = 0; view <= 4; ++view) {
    AnalysisPeriodSelection.committed = AnalysisPeriods{3, 3, view, 0};
    window->ApplySelection();
    win::HWND print = FindChildWindowById(0x401F, FindWindowSlot(kBalanceSheetAnalysisKind));
    ASSERT_NE(print, nullptr);
    EXPECT_NE(win::IsWindowEnabled(print), 0) << "view " << view;
  }
  CapturePrintOrders();
  std::vector<ReportPrintOrder>& orders = PrintOrders();
  struct Case {
    std::int32_t view, period, level;
    std::int32_t report, group, subKey, variant;
    DayNumber day;
    std::int32_t year;
  } const cases[] = {
      {0, 3, 4, 5, 1, 0, -1, DayNumberOf(2025, 3, 31), 1},
      {1, 2, 2, 5, 1, 0, -1, DayNumberOf(2024, 2, 29), 0},
      {0, 13, 3, 5, 1, 0, -1, DayNumberOf(2025, 12, 31), 1},
      {2, 3, 4, 6, -1, 2, 2, DayNumberOf(2025, 3, 31), 1},
      {3, 3, 4, 6, -1, 1, 1, DayNumberOf(2025, 3, 31), 1},
      {4, 5, 2, 6, -1, 1, 1, DayNumberOf(2025, 5, 31), 1},
  };
  for (const Case& c : cases) {
    BalanceSheetAnalysisNow() = BalanceSheetAnalysisState{c.view, c.period, c.level, 1};
    orders.clear();
    EXPECT_EQ(window->OnPrint(), 1) << "view " << c.view;
    ASSERT_EQ(orders.size(), 1u) << "view " << c.view;
    const ReportPrintOrder& o = orders[0];
    EXPECT_EQ(o.reportId, c.report) << "view " << c.view;
    EXPECT_EQ(o.group, c.group) << "view " << c.view;
    EXPECT_EQ(o.subKey, c.subKey) << "view " << c.view;
    EXPECT_EQ(o.variant, c.variant) << "view " << c.view;
    EXPECT_EQ(o.includeZeroRows, c.variant > 0 ? 1 : -1) << "view " << c.view;
    EXPECT_TRUE(o.thisYearBudgets);
    EXPECT_EQ(o.listNumber, 339);
    EXPECT_EQ(o.fromDate, c.day) << "view " << c.view << " period " << c.period;
    EXPECT_EQ(o.toDate, c.day) << "view " << c.view << " period " << c.period;
    EXPECT_TRUE(o.asOfSet);
    EXPECT_EQ(o.asOfDate, c.day);
    EXPECT_EQ(o.fiscalYear, c.year);
    EXPECT_EQ(o.accountLevel, c.level);
  }
}

}  // namespace
