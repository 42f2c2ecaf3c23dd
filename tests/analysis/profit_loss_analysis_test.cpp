// The profit and loss analysis on a small company (fiscal year 2025 ending
// in December, so 2024 is last year): the rows of each level with the blank,
// total and profit rows, and a chart without the deeper classifications
// that leaves the gross and operating profit out; random entries of both
// years and random budgets, every row's figures in every view over random
// ranges against a model of them kept apart from the code; the heading of a
// range for fiscal years ending in December and in June; the cells each
// display shows; and the window's level and display buttons.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "analysis/amount_cell_ink.h"
#include "analysis/analysis_periods.h"
#include "analysis/analysis_window_fixture.h"
#include "analysis/profit_loss_analysis.h"
#include "analysis/profit_loss_analysis_window.h"
#include "core/company_links.h"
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
#include "windows/window_table.h"
#include "win/window.h"
#include "windows/grid_cells.h"
#include "windows/window_accessors.h"

namespace {

// One line of a test chart of accounts. A line must come after its parent, because MakeChart looks
// the parent's record id and level up among the lines it has already written.
struct ChartLine {
  std::int16_t classification;
  const char* name;
  // Empty for a top account. Model::Profit picks out the tops by this, and MakeChart puts them on
  // level 1.
  const char* parent;
  // Marks a header that also gets a total row below its children, the row that Ids spells as
  // "-Sales".
  bool total;
};

// Income with a header marked for a total two levels down, cost of sales,
// expenses, other income and other expenses each with an account below the
// top, and the balance sheet accounts the entries are made against.
const std::vector<ChartLine> kChart = {
    {0, "Assets", "", false},          {0, "Bank", "Assets", false},
    {2, "Equity", "", false},          {2, "Capital", "Equity", false},
    {3, "Income", "", false},          {3, "Sales", "Income", true},
    {3, "Goods", "Sales", false},      {3, "Services", "Sales", false},
    {3, "Fees", "Income", false},      {4, "Cost of Sales", "", false},
    {4, "Purchases", "Cost of Sales", false}, {5, "Expenses", "", false},
    {5, "Rent", "Expenses", false},    {5, "Wages", "Expenses", false},
    {7, "Other Income", "", false},    {7, "Interest", "Other Income", false},
    {8, "Other Expenses", "", false},  {8, "Penalties", "Other Expenses", false},
};

// Income and expenses only, and cost of sales with its top account alone.
const std::vector<ChartLine> kShallowChart = {
    {0, "Assets", "", false},   {0, "Bank", "Assets", false},    {3, "Income", "", false},
    {3, "Sales", "Income", false}, {4, "Cost of Sales", "", false}, {5, "Expenses", "", false},
    {5, "Rent", "Expenses", false},
};

// The profit and loss accounts of kChart that have no children. The random tests draw an index
// from 0 to 7 into this array, so a name added or removed here needs the same change in their pick
// distributions.
const char* const kProfitAndLossDetails[] = {"Goods", "Services", "Fees", "Purchases", "Rent",
                                             "Wages", "Interest", "Penalties"};

// The classifications whose balances grow by credits. MakeChart sets the account's credit flag
// from it and the model turns debits round by it, so both sides of the comparison rest on the same
// rule.
bool CreditNormal(std::int16_t c) { return c == 1 || c == 2 || c == 3 || c == 7; }

// Looks in kChart whatever chart the test has made. An unknown name gets 0, which CreditNormal
// treats as debit normal.
std::int16_t ChartLineClass(const std::string& name) {
  for (const ChartLine& l : kChart) {
    if (name == l.name) return l.classification;
  }
  return 0;
}

// The calendar year of yearIndex 0; adding an entry's yearIndex gives the year it is posted in, so
// index 1 falls in 2025.
constexpr std::int32_t kLastYear = 2024;

// One random entry as the model sees it; the same values go to Post, so that the books and the
// model hold the same amounts.
struct Entry {
  // 0 is last year and 1 is this year, as in the model's calls to Range.
  std::int32_t yearIndex;
  std::int32_t period;
  std::string account;  // against the bank
  // Negative for a credit to the account: a sale of $800.00 is -80000.
  std::int64_t debitCents;
};

// What the analysis should show, from the chart, the entries and the
// budgets alone, in cents.
class Model {
 public:
  // Only references are kept, so the chart, entries and budgets must outlive the model. The tests
  // declare them before it in the same scope.
  Model(const std::vector<ChartLine>& chart, const std::vector<Entry>& entries,
        const std::map<std::string, std::vector<std::int64_t>>& budgets)
      : chart_(chart), entries_(entries), budgets_(budgets) {}

  const ChartLine& Line(const std::string& name) const {
    for (const ChartLine& l : chart_) {
      if (name == l.name) return l;
    }
    // An unknown name falls back to the chart's first line, so callers should pass names that are
    // in the chart.
    return chart_[0];
  }
  // Turns debits into the sign a reader expects of the account. For Goods, debits of -80000 become
  // 80000; for Rent, 20000 stays 20000.
  std::int64_t Sign(const std::string& name, std::int64_t debits) const {
    return CreditNormal(Line(name).classification) ? -debits : debits;
  }
  // Debits of the account's subtree over periods first to last of a year.
  std::int64_t Debits(const std::string& name, std::int32_t y, std::int32_t first, std::int32_t last) const {
    std::int64_t sum = 0;
    // Both ends of the range count, so first equal to last gives a single period.
    for (const Entry& e : entries_) {
      if (e.account == name && e.yearIndex == y && e.period >= first && e.period <= last) sum += e.debitCents;
    }
    // Adds the children recursively, since entries are made to the lowest accounts. Income takes
    // in Fees and Sales, and Sales in turn takes in Goods and Services. The sum stays in debits
    // throughout, and the sign is applied once by the caller.
    for (const ChartLine& l : chart_) {
      if (name == l.parent) sum += Debits(l.name, y, first, last);
    }
    return sum;
  }
  // Unlike Debits, this doesn't add up the children: a header's budget is the one stored on the
  // header itself. An account without budgets gives 0.
  std::int64_t Budget(const std::string& name, std::int32_t first, std::int32_t last) const {
    std::int64_t sum = 0;
    const auto it = budgets_.find(name);
    // Periods count from 1 and the vector from 0, so period 3 is read at index 2. The loop
    // condition tests the iterator first, which keeps a missing account from being read.
    for (std::int32_t p = first; it != budgets_.end() && p <= last; ++p) sum += it->second[p - 1];
    return Sign(name, sum);
  }
  std::int64_t Range(const std::string& name, std::int32_t y, std::int32_t first, std::int32_t last) const {
    return Sign(name, Debits(name, y, first, last));
  }

  // The three amounts that ProfitLoss_Figures is checked against, in cents so that they can be
  // compared exactly.
  struct Figures {
    std::int64_t range, second, comparison;
  };
  // Works out what each view puts in its columns. Views 0 and 1 show the range and the year up to
  // the range's end, for this year and last year; view 3 does the same with budgets. Views 2 and 4
  // set this year's range against last year's or the budget's, so their second figure and their
  // comparison are the same amount.
  Figures Of(const std::string& name, const ProfitLossAnalysisState& s) const {
    switch (s.view) {
      case 0: return {Range(name, 1, s.first, s.last), Range(name, 1, 1, s.last), 0};
      case 1: return {Range(name, 0, s.first, s.last), Range(name, 0, 1, s.last), 0};
      case 2: return {Range(name, 1, s.first, s.last), Range(name, 0, s.first, s.last), Range(name, 0, s.first, s.last)};
      case 3: return {Budget(name, s.first, s.last), Budget(name, 1, s.last), 0};
      // View 4, this year against the budget.
      default:
        return {Range(name, 1, s.first, s.last), Budget(name, s.first, s.last), Budget(name, s.first, s.last)};
    }
  }
  // A profit row: income less costs, from the classifications' tops.
  Figures Profit(std::int16_t lastClass, const ProfitLossAnalysisState& s) const {
    Figures sum{0, 0, 0};
    for (const ChartLine& l : chart_) {
      // Only the tops are added, because each top's entries already include its subtree; adding
      // the children too would count them twice. Classifications below 3 are the balance sheet,
      // and lastClass decides which profit it is: 4 for gross, 5 for operating and 8 for net.
      if (*l.parent != 0 || l.classification < 3 || l.classification > lastClass) continue;
      const Figures f = Of(l.name, s);
      // The figures come with each account's own normal sign, so income is added and costs taken
      // away. With income of 80000 and rent of 20000 the net profit is 60000.
      const std::int64_t sign = CreditNormal(l.classification) ? 1 : -1;
      sum.range += sign * f.range;
      sum.second += sign * f.second;
      sum.comparison += sign * f.comparison;
    }
    return sum;
  }

 private:
  const std::vector<ChartLine>& chart_;
  const std::vector<Entry>& entries_;
  const std::map<std::string, std::vector<std::int64_t>>& budgets_;
};

// Sets up the analysis window on a made company and gives the tests helpers to build a chart, post
// entries and store budgets by account name. MakeChart has to run first, since the other helpers
// find their records through the ids it keeps.
class ProfitLossAnalysisTest : public analysistest::AnalysisWindowTest {
 protected:
  void SetUp() override {
    SetUpWindows([] {
      InstallProfitLossRows();
      RegisterProfitLossAnalysisWindow();
    });
    // The state is shared by the whole program, so it is put back to its defaults here and again
    // in TearDown. Otherwise a level or view set by one test would decide the rows of the next.
    ProfitLossAnalysisNow() = ProfitLossAnalysisState{};
  }
  void TearDown() override {
    ProfitLossAnalysisNow() = ProfitLossAnalysisState{};
    FreeAllRecordLists();
    AnalysisWindowTest::TearDown();
  }

  // Writes the chart as account records within one update and keeps each id and level by name for
  // the other helpers.
  void MakeChart(const std::vector<ChartLine>& chart) {
    ASSERT_TRUE(BeginUpdate());
    std::int32_t number = 0;
    for (const ChartLine& line : chart) {
      bool header = false;
      // A line is a header if some line of the chart names it as parent, so the charts don't have
      // to say it. Cost of Sales is a header in kChart but a detail account in kShallowChart,
      // where nothing is below it.
      for (const ChartLine& other : chart) header = header || std::string(other.parent) == line.name;
      std::int32_t id = 0;
      NewRecord(kRecordTypeAccount, kKindAccount, &id);
      std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, id, account::kSize);
      // Throws if the parent hasn't been written yet, which catches a chart listed in the wrong
      // order.
      const std::int32_t parent = *line.parent != 0 ? ids_.at(line.parent) : 0;
      // Levels count from 1 at the top: Income is 1, Sales 2 and Goods 3. The level tests depend
      // on this depth.
      const auto level = static_cast<std::int16_t>(parent == 0 ? 1 : levels_.at(line.parent) + 1);
      std::uint32_t flags = CreditNormal(line.classification) ? account::kCreditNormalBit : 0;
      if (line.total) flags |= account::kHeaderOptionBit;
      // Raises the number and stores it in one step, so the accounts are numbered 10, 20, 30 in
      // the order of the chart.
      PutField<std::int32_t>(r, account::kNumber, number += 10);
      PutField<std::int16_t>(r, account::kLevel, level);
      PutField<std::int16_t>(r, account::kClassification, line.classification);
      PutField<std::int16_t>(r, account::kHeader, header ? 1 : 0);
      PutField<std::int16_t>(r, account::kDetail, header ? 0 : 1);
      PutField<std::int32_t>(r, account::kParent, parent);
      PutField<std::uint32_t>(r, account::kFlags, flags);
      PutFieldText(r, account::kName, line.name, account::kNameLength);
      // The record is marked as changed while it is still in use, and released only after that.
      MarkRecordChanged(account::kFieldWhole, id);
      ReleaseRecord(kRecordTypeAccount, id);
      ids_[line.name] = id;
      levels_[line.name] = level;
    }
    EndUpdate();
    ClearCompanySettingsCache();
  }

  // Debits the account and credits the bank, or the other way round for a
  // negative amount.
  void Post(const std::string& account, std::int64_t debitCents, DayNumber date) {
    ASSERT_TRUE(BeginUpdate());
    // Two lines are enough, one for the account and one for the bank with the same amount on the
    // other side, so the transaction balances.
    TransactionHeader* header = nullptr;
    TransactionLine* lines = nullptr;
    NewZeroedBlock(&header, sizeof(TransactionHeader));
    header->date = date;
    header->sourceKind = 19;
    header->secondKind = 19;
    Lines_Insert(&lines, 0);
    Lines_Insert(&lines, 1);
    // The lines hold dollars as doubles while the tests count in cents, and the side carries the
    // sign, so the amount itself is never negative: -80000 becomes 800.00 on the credit side.
    const double amount = static_cast<double>(std::llabs(debitCents)) / 100;
    lines[0].account = ids_.at(account);
    lines[1].account = ids_.at("Bank");
    // An amount of zero, which the random tests can draw, takes the other branch and leaves 0 on
    // both sides.
    if (debitCents > 0) {
      lines[0].debit = lines[1].credit = amount;
    } else {
      lines[0].credit = lines[1].debit = amount;
    }
    ASSERT_NE(PostTransactionLines(header, &lines, TransactionCurrency{}), 0);
    FreeTransaction(&header, &lines);
    EndUpdate();
  }

  // This year's budgets of periods 1 to 13, debit positive as stored.
  void SetBudgets(const std::string& account, const std::vector<std::int64_t>& cents) {
    ASSERT_TRUE(BeginUpdate());
    const std::int32_t id = ids_.at(account);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, id, account::kSize);
    for (std::size_t p = 0; p < cents.size(); ++p) {
      // The budgets lie one after another as eight-byte doubles, so index 2, which is period 3, is
      // written 16 bytes after the first.
      PutField<double>(r, account::kFirstBudgets + static_cast<int>(8 * p), static_cast<double>(cents[p]) / 100);
    }
    MarkRecordChanged(account::kFieldWhole, id);
    ReleaseRecord(kRecordTypeAccount, id);
    EndUpdate();
  }

  // Turns a readable list of rows into the ids the record list holds. An empty name is a blank
  // row, "=gross", "=operating" and "=net" are the profit rows, and "-Sales" is the total row of
  // Sales, whose id is the account's id negated. An unknown name throws.
  std::vector<std::int32_t> Ids(const std::vector<std::string>& names) const {
    std::vector<std::int32_t> ids;
    for (const std::string& name : names) {
      if (name.empty()) {
        ids.push_back(0);
      } else if (name == "=gross") {
        ids.push_back(kProfitLossGrossProfitRow);
      } else if (name == "=operating") {
        ids.push_back(kProfitLossOperatingProfitRow);
      } else if (name == "=net") {
        ids.push_back(kProfitLossNetProfitRow);
      } else if (name[0] == '-') {
        ids.push_back(-ids_.at(name.substr(1)));
      } else {
        ids.push_back(ids_.at(name));
      }
    }
    return ids;
  }
  static std::vector<std::int32_t> Rows() {
    // The old list is freed first so that the new one is built from the level and view set just
    // before the call.
    FreeRecordList(kProfitLossRows);
    BuildRecordList(kProfitLossRows);
    const std::int32_t* block = RecordListBlock(kProfitLossRows);
    // A list without a block is returned as an empty vector, which then fails the comparison with
    // the expected rows instead of reading through a null pointer.
    return block == nullptr ? std::vector<std::int32_t>{}
                            : std::vector<std::int32_t>(block, block + RecordListCount(kProfitLossRows));
  }

  std::map<std::string, std::int32_t> ids_;
  std::map<std::string, std::int32_t> levels_;
};

// Rounds to the nearest cent, because dollars in doubles are seldom exact: 0.29 * 100 comes out
// just under 29 and would be cut to 28 by a plain cast.
std::int64_t Cents(double x) { return std::llround(x * 100); }

TEST_F(ProfitLossAnalysisTest, EachLevelListsTheClassificationsWithTheirProfitRows) {
  MakeChart(kChart);
  // The rows are written in the notation of Ids. Sales is marked for a total, yet "-Sales" is
  // expected only at level 3, where its children are listed; at level 2 Sales is a single row and
  // needs no total.
  struct Case {
    std::int32_t level;
    std::vector<std::string> rows;
  } const cases[] = {
      {1,
       {"Income", "", "Cost of Sales", "", "=gross", "", "Expenses", "", "=operating", "", "Other Income", "",
        "Other Expenses", "", "=net"}},
      {2,
       {"Income", "Sales", "Fees", "", "Cost of Sales", "Purchases", "", "=gross", "", "Expenses", "Rent", "Wages",
        "", "=operating", "", "Other Income", "Interest", "", "Other Expenses", "Penalties", "", "=net"}},
      {3,
       {"Income", "Sales", "Goods", "Services", "-Sales", "Fees", "", "Cost of Sales", "Purchases", "", "=gross", "",
        "Expenses", "Rent", "Wages", "", "=operating", "", "Other Income", "Interest", "", "Other Expenses",
        "Penalties", "", "=net"}},
  };
  for (const Case& c : cases) {
    ProfitLossAnalysisNow().level = c.level;
    EXPECT_EQ(Rows(), Ids(c.rows)) << "level " << c.level;
  }
}

// Runs at the default level that SetUp restores. Gross profit needs an account below the top of
// cost of sales, and operating profit needs other income or other expenses after it; with neither,
// net profit follows the expenses directly.
TEST_F(ProfitLossAnalysisTest, WithoutDeeperClassificationsTheirProfitRowsAreLeftOut) {
  MakeChart(kShallowChart);
  EXPECT_EQ(Rows(), Ids({"Income", "Sales", "", "Expenses", "Rent", "", "=net"}))
      << "cost of sales holds only its top account, and there is no other income or expense";
}

TEST_F(ProfitLossAnalysisTest, EveryRowOfEveryViewMatchesAModelOfTheEntriesAndBudgets) {
  MakeChart(kChart);
  // A fixed seed, so a failure comes back with the same entries on the next run.
  std::mt19937 random(83105);
  // Amounts run from -$200.00 to $900.00, so that some entries go against their account's usual
  // side, such as refunds of a cost.
  std::uniform_int_distribution<int> pick(0, 7), period(1, 12), cents(-20000, 90000), yearPick(0, 1);
  std::vector<Entry> entries;
  for (int i = 0; i < 120; ++i) {
    // The values in braces are evaluated from left to right, so the draws are made in a fixed
    // order. As arguments of a function call their order would be left to the compiler.
    Entry e{yearPick(random), period(random), kProfitAndLossDetails[pick(random)], cents(random)};
    // Income is mostly credited, costs mostly debited.
    if (CreditNormal(ChartLineClass(e.account))) e.debitCents = -e.debitCents;
    // The day runs from 1 to 28, which exists in every month, February included. The fiscal year
    // ends in December here, so the period is also the month.
    const DayNumber date = DayNumberOf(kLastYear + e.yearIndex, e.period, 1 + i % 28);
    entries.push_back(e);
    Post(e.account, e.debitCents, date);
  }
  std::map<std::string, std::vector<std::int64_t>> budgets;
  for (const ChartLine& l : kChart) {
    if (l.classification < 3) continue;
    // Thirteen periods as stored, though the ranges below end at 12 at the latest.
    std::vector<std::int64_t> b(13);
    // Headers get random budgets of their own that have nothing to do with their children's, so a
    // header's row that added up its children instead would not match.
    for (std::int64_t& x : b) x = cents(random);
    budgets[l.name] = b;
    SetBudgets(l.name, b);
  }
  const Model model(kChart, entries, budgets);
  std::vector<std::pair<std::string, std::int32_t>> rows;
  for (const ChartLine& l : kChart) {
    if (l.classification >= 3) rows.emplace_back(l.name, ids_.at(l.name));
  }
  // The total row of Sales has an id of its own but must show the same figures as Sales; the loop
  // below strips the minus to ask the model for them.
  rows.emplace_back("-Sales", -ids_.at("Sales"));
  // Each profit row with the last classification it takes in, as Model::Profit expects it.
  const std::pair<std::int32_t, std::int16_t> profits[] = {
      {kProfitLossGrossProfitRow, 4}, {kProfitLossOperatingProfitRow, 5}, {kProfitLossNetProfitRow, 8}};
  // The whole year, one period, the year's first and last, and random ranges.
  std::vector<std::pair<std::int32_t, std::int32_t>> ranges = {{1, 12}, {1, 1}, {12, 12}, {4, 9}};
  for (int i = 0; i < 6; ++i) {
    const std::int32_t a = period(random), b = period(random);
    // Two random periods can come in either order, and a range must run from the earlier to the
    // later.
    ranges.emplace_back(std::min(a, b), std::max(a, b));
  }
  for (std::int32_t view = 0; view <= 4; ++view) {
    for (const auto& range : ranges) {
      // In order: the view, the first and last period, the level and the display.
      const ProfitLossAnalysisState s{view, range.first, range.second, 4, 1};
      const auto where = [&](const std::string& what) {
        return what + " view " + std::to_string(view) + " periods " + std::to_string(s.first) + "-" +
               std::to_string(s.last);
      };
      for (const auto& [name, id] : rows) {
        const std::string account = name[0] == '-' ? name.substr(1) : name;
        const Model::Figures want = model.Of(account, s);
        const ProfitLossFigures got = ProfitLoss_Figures(id, s);
        EXPECT_EQ(Cents(got.range), want.range) << where(name);
        EXPECT_EQ(Cents(got.second), want.second) << where(name);
        EXPECT_EQ(Cents(got.comparison), want.comparison) << where(name);
      }
      for (const auto& [id, lastClass] : profits) {
        const Model::Figures want = model.Profit(lastClass, s);
        const ProfitLossFigures got = ProfitLoss_Figures(id, s);
        EXPECT_EQ(Cents(got.range), want.range) << where("profit to " + std::to_string(lastClass));
        EXPECT_EQ(Cents(got.second), want.second) << where("profit to " + std::to_string(lastClass));
        EXPECT_EQ(Cents(got.comparison), want.comparison) << where("profit to " + std::to_string(lastClass));
      }
      // Only views 2 and 4 have something to compare with, so the shares and changes are checked
      // in those alone.
      if (!ProfitLossView_Compares(view)) continue;
      const Model::Figures income = model.Of("Income", s);
      const Model::Figures rent = model.Of("Rent", s);
      const ProfitLossRow row = ProfitLoss_Row(ids_.at("Rent"), s);
      // A share needs income to divide by. An assertion is used because the percentage below makes
      // sense only if both sides agree that there is one.
      ASSERT_EQ(row.hasIncomeShare, income.range != 0) << where("Rent");
      if (row.hasIncomeShare) {
        EXPECT_NEAR(row.incomeShare, 100.0 * static_cast<double>(rent.range) / static_cast<double>(income.range), 1e-9)
            << where("Rent");
      }
      ASSERT_EQ(row.hasChange, rent.comparison != 0) << where("Rent");
      if (row.hasChange) {
        // The change is measured against the comparison, as in 200 this year against 100 last
        // year, which is 100 percent. With a comparison of 0 there is no change to show, whatever
        // this year holds.
        EXPECT_NEAR(row.change,
                    100.0 * static_cast<double>(rent.range - rent.comparison) / static_cast<double>(rent.comparison),
                    1e-9)
            << where("Rent");
      }
    }
  }
}

TEST_F(ProfitLossAnalysisTest, TheHeadingNamesTheRangeAndTheYearItsLastMonthFallsIn) {
  // Period p is the p-th month after the fiscal year's last month. For a year ending in June,
  // period 4 is October and period 9 is March. View 2 leaves the year out, as its two columns are
  // of different years, and view 1 names the year before.
  struct Case {
    std::int32_t lastMonth;
    std::int32_t fiscalYear;
    ProfitLossAnalysisState state;
    const char* heading;
  } const cases[] = {
      {12, 2025, {0, 3, 3, 4, 0}, "March, 2025"},
      {12, 2025, {0, 1, 12, 4, 0}, "January to December, 2025"},
      {12, 2025, {1, 2, 5, 4, 0}, "February to May, 2024"},
      {12, 2025, {2, 2, 5, 4, 1}, "February to May"},
      {12, 2025, {0, 1, 13, 4, 0}, "January to Period 13, 2025"},
      // A year ending in June: July to December fall in the calendar year
      // before the fiscal year's number.
      {6, 2026, {0, 1, 1, 4, 0}, "July, 2025"},
      {6, 2026, {0, 4, 9, 4, 0}, "October to March, 2026"},
      {6, 2026, {4, 6, 6, 4, 0}, "December, 2025"},
      {6, 2026, {3, 7, 12, 4, 0}, "January to June, 2026"},
  };
  // The fiscal settings are global, so they are kept and put back after the loop. The loop uses an
  // expectation, which carries on after a mismatch, so the settings are still restored.
  const CompanyFiscalSettings kept = CompanyFiscal;
  for (const Case& c : cases) {
    CompanyFiscal.lastMonth = c.lastMonth;
    CompanyFiscal.currentYear = c.fiscalYear;
    EXPECT_EQ(std::string(ProfitLossAnalysis_Heading(c.state).c_str()), c.heading);
  }
  CompanyFiscal = kept;
}

TEST_F(ProfitLossAnalysisTest, EachDisplayShowsItsCellsAndNothingToCompareWithShowsNoPercent) {
  MakeChart(kChart);
  // These three entries give every cell below. March 2025 has income of $800.00 and rent of
  // $200.00, a net profit of $600.00; March 2024 has only rent of $100.00, a net loss of $100.00.
  // The difference in net profit is therefore $700.00, rent is 25 percent of income this year, and
  // last year has no income to take a share of.
  Post("Goods", -80000, DayNumberOf(2025, 3, 10));
  Post("Rent", 20000, DayNumberOf(2025, 3, 12));
  Post("Rent", 10000, DayNumberOf(2024, 3, 12));
  struct Case {
    const char* what;
    std::int32_t view, display;
    const char* account;
    std::vector<std::string> cells;
  } const cases[] = {
      {"this year", 0, 0, "Rent", {"$200.00", "$200.00", ""}},
      {"last year", 1, 0, "Rent", {"$100.00", "$100.00", ""}},
      {"difference", 2, 1, "Rent", {"$200.00", "$100.00", "$100.00"}},
      {"change", 2, 2, "Rent", {"$200.00", "$100.00", "100.00%"}},
      {"nothing last year", 2, 2, "Goods", {"$800.00", "$0.00", "n/a"}},
      {"shares of income", 2, 3, "Rent", {"25.00%", "n/a", ""}},
      // A loss last year, in the negative form the settings give.
      {"net profit", 2, 1, "=net", {"$600.00", FormatAmount(-100, 0).c_str(), "$700.00"}},
      {"header above the level", 0, 0, "Income", {"", "", ""}},
  };
  for (const Case& c : cases) {
    const ProfitLossAnalysisState s{c.view, 3, 3, 4, c.display};
    // Ids turns the one name into its row, so that "=net" can be tested in the same way as an
    // account.
    const ProfitLossCellTexts texts = ProfitLossAnalysis_CellTexts(ProfitLoss_Row(Ids({c.account})[0], s), s);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(std::string(texts.cells[k].c_str()), c.cells[k]) << c.what << " cell " << k;
  }
}

// Seven-figure losses this year against last year: each amount cell of the
// difference holds its amount whole, sign and leading digits included.
TEST_F(ProfitLossAnalysisTest, EveryAmountCellShowsItsWholeAmount) {
  MakeChart(kChart);
  // A debit to an income account, so Goods shows as -$1,234,567.89. Rent is credited in both
  // years, so its costs are negative as well.
  Post("Goods", 123456789, DayNumberOf(2025, 3, 10));
  Post("Rent", -865432198, DayNumberOf(2025, 3, 12));
  Post("Rent", -765432198, DayNumberOf(2024, 3, 12));
  struct Case {
    const char* account;
    // Already in the sign the cells show. For Rent the difference is -865432198 less -765432198,
    // which is -100000000 cents.
    std::int64_t cents[3];  // this year, last year, the difference
  } const cases[] = {
      {"Goods", {-123456789, 0, -123456789}},
      {"Rent", {-865432198, -765432198, -100000000}},
  };
  OpenKind(kProfitLossAnalysisKind);
  auto* window = dynamic_cast<ProfitLossAnalysisWindow*>(GetKindController(kProfitLossAnalysisKind));
  ASSERT_NE(window, nullptr);
  // In order the first period, the last period and the view, here March compared with last year.
  // ApplySelection takes the committed periods over into the analysis, so they are set before it
  // is called.
  AnalysisPeriodSelection.committed = AnalysisPeriods{3, 3, 2, 0};
  window->ApplySelection();
  window_test::PumpAsMainLoop();
  const std::int32_t slot = FindWindowSlot(kProfitLossAnalysisKind);
  for (const Case& c : cases) window_test::ExpectWholeAmountsInRow(window, slot, ids_.at(c.account), c.cents, c.account);
  EXPECT_TRUE(win::headless::SaveWindowPNG(AppWindows[slot].hwnd,
                                           window_test::PicturePath("profit_loss_wide_amounts.png").c_str()));
}

TEST_F(ProfitLossAnalysisTest, TheButtonsChangeTheLevelAndTheComparingViewsDisplay) {
  MakeChart(kChart);
  OpenKind(kProfitLossAnalysisKind);
  auto* window = dynamic_cast<ProfitLossAnalysisWindow*>(GetKindController(kProfitLossAnalysisKind));
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(window->ChangeLevel(false)) << "level 4 is the deepest";
  // Passing true goes up one level and false goes one deeper. Three steps lead from level 4 to
  // level 1, where the next one is refused.
  for (std::int32_t level = 3; level >= 1; --level) EXPECT_TRUE(window->ChangeLevel(true));
  EXPECT_FALSE(window->ChangeLevel(true));
  EXPECT_EQ(RecordListCount(kProfitLossRows), 15) << "five top accounts, three profit rows and seven blank rows";
  const std::int32_t own = FindWindowSlot(kProfitLossAnalysisKind);
  // A control that doesn't exist counts as not shown, so the first expectation below holds whether
  // the button is hidden or not there at all.
  const auto shown = [own](std::int32_t id) {
    win::HWND h = FindChildWindowById(id, own);
    return h != nullptr && win::IsWindowVisible(h) != 0;
  };
  EXPECT_FALSE(window->ChooseDisplay(2)) << "this year alone has no display to choose";
  EXPECT_FALSE(shown(0x4016));
  // Moves to view 4, which differs from the view before, so the display starts afresh at 1.
  AnalysisPeriodSelection.committed = AnalysisPeriods{2, 4, 4, 0};
  window->ApplySelection();
  EXPECT_EQ(ProfitLossAnalysisNow().display, 1) << "a comparing view starts on the difference";
  EXPECT_EQ(ProfitLossAnalysisNow().first, 2);
  EXPECT_EQ(ProfitLossAnalysisNow().last, 4);
  EXPECT_TRUE(shown(0x4016));
  EXPECT_TRUE(window->ChooseDisplay(3));
  // The same view with another range. The display is reset by a change of view, not by a change of
  // periods, so the shares chosen above stay.
  AnalysisPeriodSelection.committed = AnalysisPeriods{3, 4, 4, 0};
  window->ApplySelection();
  EXPECT_EQ(ProfitLossAnalysisNow().display, 3) << "a new range alone keeps the display";
  AnalysisPeriodSelection.committed = AnalysisPeriods{3, 4, 0, 0};
  window->ApplySelection();
  EXPECT_EQ(ProfitLossAnalysisNow().display, 0);
  EXPECT_FALSE(shown(0x4016));
}

// The chart's bars on random entries of both years and random budgets: one
// for each period of a range, the net profit of that period alone in the
// view, and in the comparing views a second bar of last year's or the
// budget's, as the model works them out.
TEST_F(ProfitLossAnalysisTest, TheChartsBarsAreEachPeriodsNetProfitAndWhatItIsComparedWith) {
  MakeChart(kChart);
  std::mt19937 random(83205);
  std::uniform_int_distribution<int> pick(0, 7), period(1, 12), cents(-20000, 90000), yearPick(0, 1);
  std::vector<Entry> entries;
  for (int i = 0; i < 80; ++i) {
    Entry e{yearPick(random), period(random), kProfitAndLossDetails[pick(random)], cents(random)};
    // Turned round as in the test of the rows, so that income is mostly credited and the profits
    // come out on both sides of zero.
    if (CreditNormal(ChartLineClass(e.account))) e.debitCents = -e.debitCents;
    entries.push_back(e);
    Post(e.account, e.debitCents, DayNumberOf(kLastYear + e.yearIndex, e.period, 1 + i % 28));
  }
  std::map<std::string, std::vector<std::int64_t>> budgets;
  for (const char* name : kProfitAndLossDetails) {
    std::vector<std::int64_t> b(13);
    for (std::int64_t& x : b) x = cents(random);
    budgets[name] = b;
    SetBudgets(name, b);
  }
  const Model model(kChart, entries, budgets);
  const std::pair<std::int32_t, std::int32_t> ranges[] = {{1, 12}, {3, 3}, {5, 9}};
  for (std::int32_t view = 0; view <= 4; ++view) {
    for (const auto& [first, last] : ranges) {
      // The chart is display 4 in a comparing view and display 1 in the others.
      const ProfitLossAnalysisState s{view, first, last, 4, ProfitLossView_Compares(view) ? 4 : 1};
      const ProfitLossChartSeries got = ProfitLoss_ChartSeries(s);
      const std::string where = "view " + std::to_string(view) + " periods " + std::to_string(first) + "-" +
                                std::to_string(last);
      // The sizes are asserted before the loop, since it indexes both series by period and would
      // read past the end of a shorter one.
      ASSERT_EQ(got.amounts.size(), static_cast<std::size_t>(last - first + 1)) << where;
      ASSERT_EQ(got.comparisons.size(), ProfitLossView_Compares(view) ? got.amounts.size() : 0u) << where;
      for (std::int32_t p = first; p <= last; ++p) {
        // The model is asked for period p alone, so a bar that held a running total would not
        // match. In the range 5 to 9, the bar of period 7 is at index 2.
        const Model::Figures want = model.Profit(8, ProfitLossAnalysisState{view, p, p, 4, 0});
        const auto at = static_cast<std::size_t>(p - first);
        EXPECT_EQ(Cents(got.amounts[at]), want.range) << where << " bar " << p;
        if (ProfitLossView_Compares(view)) EXPECT_EQ(Cents(got.comparisons[at]), want.comparison) << where << " bar " << p;
      }
    }
  }
}

// Chart shows the bars in the list's place, labelled with the periods'
// months, two to a period in a comparing view; the level buttons rest
// while it is shown, and List or a new view's first display bring the list
// back.
TEST_F(ProfitLossAnalysisTest, TheChartButtonShowsTheNetProfitOfEachPeriodInTheListsPlace) {
  // Set before the window is opened, so that the chart can be shown whatever the machine has
  // installed.
  SetChartComponentPresent(true);
  MakeChart(kChart);
  Post("Goods", -80000, DayNumberOf(2025, 3, 10));
  Post("Rent", 20000, DayNumberOf(2025, 4, 12));
  Post("Rent", 10000, DayNumberOf(2024, 3, 12));
  OpenKind(kProfitLossAnalysisKind);
  auto* window = dynamic_cast<ProfitLossAnalysisWindow*>(GetKindController(kProfitLossAnalysisKind));
  ASSERT_NE(window, nullptr);
  // Looked up anew each time, because the chart comes and goes with the display and a kept pointer
  // could be stale.
  const auto chart = [] { return ChartOfKind(kProfitLossAnalysisKind); };
  const std::int32_t own = FindWindowSlot(kProfitLossAnalysisKind);
  const auto enabled = [own](std::int32_t id) {
    win::HWND h = FindChildWindowById(id, own);
    return h != nullptr && win::IsWindowEnabled(h) != 0;
  };
  AnalysisPeriodSelection.committed = AnalysisPeriods{2, 4, 0, 0};
  window->ApplySelection();
  EXPECT_EQ(chart(), nullptr);
  ASSERT_TRUE(window->ChooseDisplay(1));
  ASSERT_NE(chart(), nullptr);
  // February has no entries, March has the sale of $800.00 and April the rent of $200.00. The rent
  // of March 2024 stays out, as this view shows this year alone.
  EXPECT_EQ(GetChartContents(chart())->values, (std::vector<double>{0, 800, -200}));
  EXPECT_TRUE(GetChartContents(chart())->second.empty());
  EXPECT_EQ(GetChartContents(chart())->labels, (std::vector<std::string>{"February", "March", "April"}));
  EXPECT_FALSE(enabled(0x400B));
  EXPECT_FALSE(window->ChangeLevel(true)) << "the chart has no levels";
  // View 2 is a change of view, so the display goes back to its first and the chart gives way to
  // the list.
  AnalysisPeriodSelection.committed = AnalysisPeriods{3, 4, 2, 0};
  window->ApplySelection();
  EXPECT_EQ(chart(), nullptr) << "a new view starts on its first display";
  EXPECT_TRUE(enabled(0x400B));
  ASSERT_TRUE(window->ChooseDisplay(4));
  EXPECT_EQ(GetChartContents(chart())->values, (std::vector<double>{800, -200}));
  // Last year's bars for March and April: the rent of $100.00 in March 2024 is a loss, and April
  // 2024 has nothing.
  EXPECT_EQ(GetChartContents(chart())->second, (std::vector<double>{-100, 0}));
  AnalysisPeriodSelection.committed = AnalysisPeriods{3, 3, 2, 0};
  window->ApplySelection();
  EXPECT_EQ(GetChartContents(chart())->values, std::vector<double>{800}) << "a new range redraws the chart";
  // Display 1 is the chart in the view of this year alone, but in this comparing view it is the
  // difference, so the list returns.
  ASSERT_TRUE(window->ChooseDisplay(1));
  EXPECT_EQ(chart(), nullptr);
}

// Print hands the report engine the view's report over the range's whole
// periods of the view's year, to the level shown: the Profit & Loss for
// this year and last year; for the comparing views the comparison beside
// last year's or the budget, or with the displayed shares of income, the
// shares; for the budget view the comparison beside the budget, or while
// its chart shows the budget of each month.
TEST_F(ProfitLossAnalysisTest, PrintOrdersTheProfitAndLossOverTheRangesPeriodsOfTheViewsYear) {
  MakeChart(kChart);
  OpenKind(kProfitLossAnalysisKind);
  auto* window = dynamic_cast<ProfitLossAnalysisWindow*>(GetKindController(kProfitLossAnalysisKind));
  ASSERT_NE(window, nullptr);
  // Print is offered in every view.
  for (std::int32_t view = 0; view <= 4; ++view) {
    AnalysisPeriodSelection.committed = AnalysisPeriods{3, 3, view, 0};
    window->ApplySelection();
    // Looked up after each selection, so that the state checked is the one the view has just set.
    win::HWND print = FindChildWindowById(0x401F, FindWindowSlot(kProfitLossAnalysisKind));
    ASSERT_NE(print, nullptr);
    EXPECT_NE(win::IsWindowEnabled(print), 0) << "view " << view;
  }
  // From here on the orders are collected in a list that the test can read.
  CapturePrintOrders();
  std::vector<ReportPrintOrder>& orders = PrintOrders();
  // The state to print from, then the order expected. The year is 1 for this year and 0 for last
  // year, so view 1 expects 0 along with dates a year earlier: February 2024 ends on the 29th, and
  // for a fiscal year 2026 ending in June last year runs from July 2024 to June 2025.
  struct Case {
    std::int32_t lastMonth, fiscalYear, view, first, last, level, display;
    std::int32_t report, group;
    DayNumber from, to;
    std::int32_t year;
  } const cases[] = {
      {12, 2025, 0, 2, 4, 4, 0, 8, 1, DayNumberOf(2025, 2, 1), DayNumberOf(2025, 4, 30), 1},
      {12, 2025, 1, 2, 2, 2, 0, 8, 1, DayNumberOf(2024, 2, 1), DayNumberOf(2024, 2, 29), 0},
      // A year ending in June: periods 6 and 7 are December and January.
      {6, 2026, 0, 6, 7, 3, 0, 8, 1, DayNumberOf(2025, 12, 1), DayNumberOf(2026, 1, 31), 1},
      {6, 2026, 1, 1, 12, 1, 0, 8, 1, DayNumberOf(2024, 7, 1), DayNumberOf(2025, 6, 30), 0},
      {12, 2025, 2, 2, 4, 4, 1, 12, -1, DayNumberOf(2025, 2, 1), DayNumberOf(2025, 4, 30), 1},
      {12, 2025, 2, 2, 4, 4, 2, 12, -1, DayNumberOf(2025, 2, 1), DayNumberOf(2025, 4, 30), 1},
      {12, 2025, 2, 2, 4, 4, 3, 10, -1, DayNumberOf(2025, 2, 1), DayNumberOf(2025, 4, 30), 1},
      {12, 2025, 3, 2, 4, 4, 0, 9, -1, DayNumberOf(2025, 2, 1), DayNumberOf(2025, 4, 30), 1},
      {12, 2025, 3, 1, 12, 4, 1, 85, 1, DayNumberOf(2025, 1, 1), DayNumberOf(2025, 12, 31), 1},
      {12, 2025, 4, 2, 4, 3, 1, 9, -1, DayNumberOf(2025, 2, 1), DayNumberOf(2025, 4, 30), 1},
      {12, 2025, 4, 2, 4, 3, 3, 13, -1, DayNumberOf(2025, 2, 1), DayNumberOf(2025, 4, 30), 1},
      {12, 2025, 4, 2, 4, 3, 4, 9, -1, DayNumberOf(2025, 2, 1), DayNumberOf(2025, 4, 30), 1},
  };
  const CompanyFiscalSettings kept = CompanyFiscal;
  for (const Case& c : cases) {
    CompanyFiscal.lastMonth = c.lastMonth;
    CompanyFiscal.currentYear = c.fiscalYear;
    // The state is written directly and not through ApplySelection, which would put the display
    // back to the view's first and make the cases with other displays impossible.
    ProfitLossAnalysisNow() = ProfitLossAnalysisState{c.view, c.first, c.last, c.level, c.display};
    // Cleared for each case, so that the count below shows that one press of Print gives one
    // order.
    orders.clear();
    const std::string where = "view " + std::to_string(c.view) + " display " + std::to_string(c.display);
    EXPECT_EQ(window->OnPrint(), 1) << where;
    ASSERT_EQ(orders.size(), 1u) << where;
    const ReportPrintOrder& o = orders[0];
    EXPECT_EQ(o.reportId, c.report) << where;
    EXPECT_EQ(o.group, c.group) << where;
    // The expected value follows the group: the reports ordered without one, at -1, include the
    // zero rows, and those with group 1 leave the setting at -1.
    EXPECT_EQ(o.includeZeroRows, c.group < 0 ? 1 : -1) << where;
    EXPECT_TRUE(o.thisYearBudgets);
    EXPECT_EQ(o.listNumber, 340);
    EXPECT_TRUE(o.datesSet);
    EXPECT_EQ(o.fromDate, c.from) << where << " periods " << c.first << "-" << c.last;
    EXPECT_EQ(o.toDate, c.to) << where << " periods " << c.first << "-" << c.last;
    EXPECT_EQ(o.fiscalYear, c.year);
    EXPECT_EQ(o.accountLevel, c.level);
  }
  // Puts the company's own fiscal year back, since the cases ending in June have changed the
  // global settings.
  CompanyFiscal = kept;
}

}  // namespace
