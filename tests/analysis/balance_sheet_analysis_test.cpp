// The balance sheet analysis on a small chart (fiscal year 2025 ending in
// December): the rows of each level in chart order with the blank rows and
// the total row of the header marked for one; each view's figures at a
// period against the entries posted; a comparison with nothing to compare
// shows no percent; and the window's level buttons stop at levels 1 and 4.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "analysis/analysis_periods.h"
#include "analysis/analysis_window_fixture.h"
#include "analysis/balance_sheet_analysis.h"
#include "analysis/balance_sheet_analysis_window.h"
#include "core/dates.h"
#include "core/memory.h"
#include "data/company_record.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "objects/posting.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "objects/transaction_lines.h"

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

class BalanceSheetAnalysisTest : public analysistest::AnalysisWindowTest {
 protected:
  void SetUp() override {
    SetUpWindows([] {
      InstallBalanceSheetRows();
      RegisterBalanceSheetAnalysisWindow();
    });
    ASSERT_TRUE(BeginUpdate());
    std::int32_t number = 0;
    for (const ChartLine& line : kChart) {
      bool header = false;
      for (const ChartLine& other : kChart) header = header || std::string(other.parent) == line.name;
      std::int32_t id = 0;
      NewRecord(kRecordTypeAccount, kKindAccount, &id);
      std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, id, account::kSize);
      const std::int32_t parent = *line.parent != 0 ? ids_.at(line.parent) : 0;
      const std::int16_t level = static_cast<std::int16_t>(parent == 0 ? 1 : levels_.at(line.parent) + 1);
      std::uint32_t flags = CreditNormal(line.classification) ? account::kCreditNormalBit : 0;
      if (line.total) flags |= account::kHeaderOptionBit;
      PutField<std::int32_t>(r, account::kNumber, number += 10);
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
    }
    EndUpdate();
    ClearCompanySettingsCache();
    BalanceSheetAnalysisNow() = BalanceSheetAnalysisState{};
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

}  // namespace
