// The statement of cash flows on a small company: its rows built from the
// chart, each row's amount worked out in list order, with the section
// totals, the change in cash and the cash at both ends of the range against
// a model of the posted entries kept apart from the code; the row captions
// and classes; and the report run from the catalogue.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "core/failure.h"
#include "data/company_record.h"
#include "data/keys.h"
#include "data/record_navigation.h"
#include "objects/field_dictionary.h"
#include "objects/fiscal_periods.h"
#include "objects/linked_accounts.h"
#include "objects/posting.h"
#include "objects/posting_fixture.h"
#include "objects/record_fields.h"
#include "reports/computed_field_reading.h"
#include "reports/engine/report_account_lists.h"
#include "reports/engine/report_catalog.h"
#include "reports/fields/cash_flow_fields.h"
#include "reports/fields/field_registration.h"
#include "reports/fields/report_request.h"
#include "reports/fields/report_run_values.h"
#include "reports/list/report_dispatch.h"
#include "reports/report_list_test_support.h"

namespace {

constexpr std::int32_t kCashFlowReport = 15;

// One account of the chart: classification, level, header, cash-flow
// class, account type, name.
struct ChartLine {
  std::int16_t classification;
  std::int16_t level;
  bool header;
  std::uint32_t cashFlowClass;
  std::int16_t type;
  const char* name;
};

// Headers carry a cash-flow class too, as the account windows leave it; the
// current-earnings account carries the financing class of its equity.
const std::vector<ChartLine> kChart = {
    {0, 0, true, 0, 0, "Balance Sheet"},   {0, 1, true, 0, 0, "Assets"},
    {0, 2, false, 0, 1, "Bank"},           {0, 2, false, 0, 1, "Petty Cash"},
    {0, 2, false, 0, 2, "Receivables"},    {0, 2, false, 0, 3, "Deposits"},
    {0, 2, false, 1, 4, "Equipment"},      {1, 1, true, 0, 0, "Liabilities"},
    {1, 2, false, 0, 7, "Payables"},       {1, 2, false, 2, 9, "Loan"},
    {2, 1, true, 2, 0, "Equity"},          {2, 2, false, 2, 11, "Capital"},
    {2, 2, false, 2, 11, "Retained Earnings"}, {2, 2, false, 2, 11, "Current Earnings"},
    {3, 0, true, 0, 0, "Profit and Loss"}, {3, 1, true, 0, 0, "Income"},
    {3, 2, false, 0, 12, "Sales"},         {5, 1, true, 0, 0, "Expenses"},
    {5, 2, false, 0, 14, "Rent"},
};

struct Posting {
  DayNumber date;
  std::string debit;
  std::string credit;
  std::int64_t cents;
};

std::int64_t Cents(double value) { return std::llround(value * 100.0); }

// With the two level-0 roots, as the company templates make them, or
// without them, each classification starting at its top header.
class CashFlowStatement : public objectstest::ObjectsTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    ASSERT_TRUE(BeginUpdate());
    std::int32_t parents[3] = {};
    std::int32_t number = 0;
    for (const ChartLine& line : kChart) {
      if (line.level == 0 && !GetParam()) continue;
      std::int32_t id = 0;
      NewRecord(kRecordTypeAccount, kKindAccount, &id);
      std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, id, account::kSize);
      const std::int16_t c = line.classification;
      const bool credit = c == 1 || c == 2 || c == 3 || c == 7;
      PutField<std::int32_t>(r, account::kNumber, line.level == 0 ? 0 : number += 10);
      PutField<std::int16_t>(r, account::kLevel, line.level);
      PutField<std::int16_t>(r, account::kClassification, c);
      PutField<std::int16_t>(r, account::kHeader, line.header ? 1 : 0);
      PutField<std::int16_t>(r, account::kDetail, line.header ? 0 : 1);
      PutField<std::int16_t>(r, account::kType, line.type);
      PutField<std::int32_t>(r, account::kParent, line.level == 0 ? 0 : parents[line.level - 1]);
      PutField<std::uint32_t>(r, account::kFlags,
                              (credit ? account::kCreditNormalBit : 0) | line.cashFlowClass << account::kCashFlowShift);
      PutFieldText(r, account::kName, line.name, account::kNameLength);
      MarkRecordChanged(account::kFieldWhole, id);
      ReleaseRecord(kRecordTypeAccount, id);
      if (line.header) parents[line.level] = id;
      ids_[line.name] = id;
    }
    SetCompanyLinkedAccount(0, ids_["Current Earnings"]);
    SetCompanyLinkedAccount(1, ids_["Retained Earnings"]);
    EndUpdate();
    ClearCompanySettingsCache();
    RegisterDataFields();
    RegisterReportAccountLists();
    CurrentReportRequest = ReportRequest{};
    ClearReportRunValues();
  }
  void TearDown() override {
    CurrentReportRequest = ReportRequest{};
    FreeReportCatalog();
    FreeFieldTables();
    ObjectsTest::TearDown();
  }

  void Post(const Posting& p) {
    ASSERT_TRUE(BeginUpdate());
    TransactionHeader* header = nullptr;
    TransactionLine* lines = nullptr;
    NewZeroedBlock(&header, sizeof(TransactionHeader));
    header->date = p.date;
    header->sourceKind = 19;
    header->secondKind = 19;
    Lines_Insert(&lines, 0);
    Lines_Insert(&lines, 1);
    lines[0].account = ids_.at(p.debit);
    lines[0].debit = static_cast<double>(p.cents) / 100.0;
    lines[1].account = ids_.at(p.credit);
    lines[1].credit = static_cast<double>(p.cents) / 100.0;
    ASSERT_NE(PostTransactionLines(header, &lines, TransactionCurrency{}), 0);
    FreeTransaction(&header, &lines);
    EndUpdate();
    posted_.push_back(p);
  }

  static std::int16_t PeriodOf(DayNumber day) {
    std::int32_t year = 0;
    std::int16_t period = 0;
    Date_ToFiscalPeriod(day, false, &year, &period);
    return period;
  }

  static void AskFor(DayNumber from, DayNumber to) {
    CurrentReportRequest.fiscalYear = 1;
    CurrentReportRequest.fromDate = from;
    CurrentReportRequest.toDate = to;
    CurrentReportRequest.firstPeriod = PeriodOf(from);
    CurrentReportRequest.lastPeriod = PeriodOf(to);
  }

  // The rows of list 440 with the amount each leaves in working value 0,
  // each row's fields read once, in list order, as the report reads them.
  static std::vector<std::pair<std::int32_t, std::int64_t>> Rows() {
    ClearReportRunValues();
    std::vector<std::pair<std::int32_t, std::int64_t>> rows;
    for (const std::int32_t row : reportlisttest::Built(kCashFlowList)) {
      EXPECT_EQ(fieldreading::Value<std::uint8_t>(26997, row), 0);
      rows.emplace_back(row, Cents(ReportWorkingValues[0]));
    }
    return rows;
  }

  static std::map<std::int32_t, std::int64_t> ByRow(const std::vector<std::pair<std::int32_t, std::int64_t>>& rows) {
    std::map<std::int32_t, std::int64_t> byRow;
    for (const auto& [row, cents] : rows) byRow[row] = cents;
    return byRow;
  }

  // The model: an account's debits less its credits dated from..to.
  std::int64_t Net(const std::string& name, DayNumber from, DayNumber to) const {
    std::int64_t sum = 0;
    for (const Posting& p : posted_) {
      if (p.date < from || p.date > to) continue;
      if (p.debit == name) sum += p.cents;
      if (p.credit == name) sum -= p.cents;
    }
    return sum;
  }

  std::map<std::string, std::int32_t> ids_;
  std::vector<Posting> posted_;
};

// Net income 100; operating accounts -30 and +10, investing -50, financing
// +20; 400 in the bank before the range.
TEST_P(CashFlowStatement, SectionTotalsChangeAndClosingCashFollowTheRowsInListOrder) {
  const DayNumber start = GetFiscalYearStartDate(1);
  Post({start + 5, "Bank", "Capital", 40000});
  Post({start + 40, "Bank", "Sales", 10000});
  Post({start + 41, "Receivables", "Bank", 3000});
  Post({start + 42, "Bank", "Deposits", 1000});
  Post({start + 43, "Equipment", "Bank", 5000});
  Post({start + 44, "Bank", "Loan", 2000});
  AskFor(start + 31, start + 80);

  const auto rows = Rows();
  const std::int32_t receivables = ids_["Receivables"];
  const std::int32_t deposits = ids_["Deposits"];
  const std::int32_t equipment = ids_["Equipment"];
  const std::int32_t loan = ids_["Loan"];
  const std::vector<std::pair<std::int32_t, std::int64_t>> expected = {
      {-1000, 0},      {0, 0},          {-1003, 10000}, {0, 0},       {receivables, -3000}, {deposits, 1000},
      {-1005, 8000},   {0, 0},          {-1001, 0},     {equipment, -5000}, {-1006, -5000},  {0, 0},
      {-1002, 0},      {loan, 2000},    {-1007, 2000},  {0, 0},       {-1008, 5000},        {-1009, 40000},
      {-1010, 45000},
  };
  EXPECT_EQ(rows, expected);
  EXPECT_EQ(ProgramFailureFlag, 0);
}

// Sales of 1,340.00 on credit and a bill of 355.45: the section's amounts
// cancel to exactly 0, which prints without a credit mark.
TEST_P(CashFlowStatement, AmountsThatCancelLeaveAnExactZero) {
  const DayNumber start = GetFiscalYearStartDate(1);
  Post({start + 40, "Receivables", "Sales", 134000});
  Post({start + 41, "Rent", "Payables", 35545});
  AskFor(start + 31, start + 80);
  ClearReportRunValues();
  for (const std::int32_t row : reportlisttest::Built(kCashFlowList)) {
    fieldreading::Value<std::uint8_t>(26997, row);
    if (row != -1005 && row != -1008 && row != -1010) continue;
    EXPECT_EQ(ReportWorkingValues[0], 0.0) << row;
    EXPECT_FALSE(std::signbit(ReportWorkingValues[0])) << row;
  }
}

TEST_P(CashFlowStatement, ARangeWithoutChangesStillHoldsEveryRowCode) {
  AskFor(GetFiscalYearStartDate(1), GetFiscalYearStartDate(1) + 60);
  const std::vector<std::int32_t> expected = {-1000, 0, -1003, 0, -1005, 0,     -1001, -1006,
                                              0,     -1002, -1007, 0, -1008, -1009, -1010};
  EXPECT_EQ(reportlisttest::Built(kCashFlowList), expected);
  EXPECT_EQ(ByRow(Rows()).at(-1009), 0);
}

// Random entries over the year; random ranges of it. Each account row is
// the account's effect on cash, the net income the profit of the range, and
// the cash at the end is both the cash at the start plus the change and the
// cash accounts' balance at the to date.
TEST_P(CashFlowStatement, CashAtTheEndMatchesTheModelOnRandomEntries) {
  std::mt19937 random(4401);
  std::vector<std::string> details;
  for (const ChartLine& line : kChart) {
    if (!line.header && std::string(line.name) != "Current Earnings") details.push_back(line.name);
  }
  const DayNumber start = GetFiscalYearStartDate(1);
  const DayNumber end = GetFiscalYearStartDate(2) - 1;
  for (int i = 0; i < 60; ++i) {
    const std::string debit = details[random() % details.size()];
    std::string credit = details[random() % details.size()];
    while (credit == debit) credit = details[random() % details.size()];
    const DayNumber date = start + static_cast<DayNumber>(random() % static_cast<std::uint32_t>(end - start + 1));
    Post({date, debit, credit, 1 + static_cast<std::int64_t>(random() % 500000)});
  }
  const auto cashNet = [&](DayNumber from, DayNumber to) { return Net("Bank", from, to) + Net("Petty Cash", from, to); };

  for (int round = 0; round < 6; ++round) {
    DayNumber from = start + static_cast<DayNumber>(random() % static_cast<std::uint32_t>(end - start + 1));
    DayNumber to = start + static_cast<DayNumber>(random() % static_cast<std::uint32_t>(end - start + 1));
    if (round == 0) from = start;
    if (from > to) std::swap(from, to);
    AskFor(from, to);
    SCOPED_TRACE("from day " + std::to_string(from - start) + " to " + std::to_string(to - start));
    const auto rows = ByRow(Rows());
    // Cash, current earnings, headers and profit-and-loss accounts are no
    // rows; the others are when they changed.
    for (const ChartLine& line : kChart) {
      if (ids_.count(line.name) == 0) continue;
      const std::string name = line.name;
      const bool listed = rows.count(ids_.at(name)) != 0;
      const std::int64_t effect = -Net(name, from, to);
      const bool left = line.header || line.type == 1 || name == "Current Earnings" || line.classification > 2;
      EXPECT_EQ(listed, !left && effect != 0) << name;
      if (listed) EXPECT_EQ(rows.at(ids_.at(name)), effect) << name;
    }
    EXPECT_EQ(rows.at(-1003), -(Net("Sales", from, to) + Net("Rent", from, to)));
    EXPECT_EQ(rows.at(-1009), cashNet(start, from - 1));
    EXPECT_EQ(rows.at(-1008), cashNet(from, to));
    EXPECT_EQ(rows.at(-1010), rows.at(-1009) + rows.at(-1008));
    EXPECT_EQ(rows.at(-1010), cashNet(start, to));
    EXPECT_EQ(rows.at(-1005) + rows.at(-1006) + rows.at(-1007), rows.at(-1008));
  }
  EXPECT_EQ(ProgramFailureFlag, 0);
}

// The year's opening current earnings come off the retained-earnings row
// only for a range that starts the year.
TEST_P(CashFlowStatement, RetainedEarningsLeaveOutTheEarningsBroughtIntoTheYear) {
  ASSERT_TRUE(BeginUpdate());
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, ids_["Current Earnings"], account::kSize);
  PutField<double>(r, account::kOpeningBrought, -700);
  MarkRecordChanged(account::kFieldWhole, ids_["Current Earnings"]);
  ReleaseRecord(kRecordTypeAccount, ids_["Current Earnings"]);
  EndUpdate();
  const DayNumber start = GetFiscalYearStartDate(1);
  struct Case {
    std::int32_t yearIndex;
    std::int32_t firstPeriod;
    DayNumber from;
    double expected;
  };
  const Case cases[] = {
      {1, 1, start, 300},       // the year's first day: 700 brought in comes off
      {1, 1, start + 1, 1000},  // a later day
      {1, 2, start, 1000},      // a later first period
      {2, 1, GetFiscalYearStartDate(2), 1000},  // the next year
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(SubtractOpeningEarnings(1000, c.yearIndex, c.firstPeriod, c.from), c.expected)
        << c.yearIndex << " " << c.firstPeriod << " " << c.from - start;
  }
}

TEST_P(CashFlowStatement, CaptionsAndClassesOfTheRows) {
  struct Case {
    std::int32_t row;
    const char* caption;
    std::int16_t cls;
    std::int16_t summary;
    std::int16_t closing;
    std::uint8_t showsAmount;
    std::uint8_t total;
  };
  const Case cases[] = {
      {-1000, "Cash Flow from Operating Activities", -4, 1, 0, 0, 0},
      {-1001, "Cash Flow from Investing Activities", -4, 1, 0, 0, 0},
      {-1002, "Cash Flow from Financing Activities", -4, 1, 0, 0, 0},
      {-1003, "Net Income", -4, 0, 0, 1, 0},
      {-1004, "Adjustments to Net Income", -4, 1, 0, 0, 0},
      {-1005, "Net Cash from Operating Activities", -4, 1, 0, 1, 1},
      {-1006, "Net Cash from Investing Activities", -4, 1, 0, 1, 1},
      {-1007, "Net Cash from Financing Activities", -4, 1, 0, 1, 1},
      {-1008, "Net Increase (Decrease) in Cash", -4, 1, 1, 1, 1},
      {-1009, "Cash at Beginning of Period", -4, 1, 0, 1, 0},
      {-1010, "Cash at End of Period", -4, 1, 1, 1, 1},
      {-1011, "", -4, 1, 0, 0, 0},
      {0, "", -4, 1, 0, 1, 0},
      {ids_["Receivables"], "Receivables", -3, 0, 0, 1, 0},
      {ids_["Rent"], "Rent", -3, 0, 0, 1, 0},
      {999999, "", -4, 1, 0, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    EXPECT_EQ(fieldreading::Text(26994, c.row), c.caption);
    EXPECT_EQ(fieldreading::Value<std::int16_t>(26995, c.row), c.cls);
    EXPECT_EQ(fieldreading::Value<std::int16_t>(26998, c.row), c.summary);
    EXPECT_EQ(fieldreading::Value<std::int16_t>(27001, c.row), c.closing);
    EXPECT_EQ(fieldreading::Value<std::uint8_t>(26996, c.row), c.showsAmount);
    EXPECT_EQ(fieldreading::Value<std::uint8_t>(26999, c.row), c.total);
    EXPECT_EQ(fieldreading::Value<std::uint8_t>(27097, c.row), c.row < 0 ? 1 : 0);
  }
}

// Classification 6 lies outside the statements.
TEST_P(CashFlowStatement, AnAccountOfClassificationSixIsASummaryRow) {
  const std::int32_t other = fieldreading::Make(kRecordTypeAccount, kKindAccount, account::kSize, [](std::uint8_t* r) {
    PutField<std::int16_t>(r, account::kClassification, 6);
  });
  EXPECT_EQ(fieldreading::Value<std::int16_t>(26995, other), -4);
  EXPECT_EQ(fieldreading::Value<std::int16_t>(26998, other), 1);
}

// The balance before the from date: of the account a negative row names,
// or of a journal line's account.
TEST_P(CashFlowStatement, OpeningBalanceIsTheBalanceBeforeTheFromDate) {
  const DayNumber start = GetFiscalYearStartDate(1);
  Post({start + 3, "Bank", "Capital", 50000});
  Post({start + 33, "Bank", "Sales", 2500});
  Post({start + 34, "Rent", "Bank", 700});
  struct Case {
    DayNumber from;
    std::int64_t bank;
  };
  for (const Case& c : {Case{start, 0}, Case{start + 3, 0}, Case{start + 4, 50000}, Case{start + 33, 50000},
                        Case{start + 34, 52500}, Case{start + 35, 51800}, Case{start + 31, 50000}}) {
    CurrentReportRequest.fromDate = c.from;
    EXPECT_EQ(Cents(fieldreading::Value<double>(25216, -ids_["Bank"])), c.bank) << c.from - start;
    EXPECT_EQ(Cents(fieldreading::Value<double>(25216, -ids_["Capital"])), c.bank == 0 ? 0 : -50000) << c.from - start;
  }
  CurrentReportRequest.fromDate = start + 35;
  std::uint8_t key[4];
  const std::int32_t bank = ids_["Bank"];
  std::memcpy(key, &bank, 4);
  const std::int32_t line = FindRecordId(kRecordTypeJournal, 5, key, 4, kRelationEqual);
  ASSERT_NE(line, 0);
  EXPECT_EQ(Cents(fieldreading::Value<double>(25216, line)), 51800);
}

// The report run from the catalogue prints each row's caption and, on the
// rows that carry one, its amount.
TEST_P(CashFlowStatement, TheReportPrintsTheClosingCash) {
  const DayNumber start = GetFiscalYearStartDate(1);
  Post({start + 5, "Bank", "Capital", 40000});
  Post({start + 40, "Bank", "Sales", 10000});
  Post({start + 43, "Equipment", "Bank", 5000});
  const std::int32_t index = FindReportCatalogEntry(kCashFlowReport, 1, 0);
  ASSERT_GE(index, 0);
  ASSERT_TRUE(PrepareReportRun(index, kReportListKind));
  AskFor(start + 31, start + 80);
  const std::vector<std::string> lines = RenderReportLines();
  std::map<std::string, std::string> amounts;
  for (const std::string& line : lines) {
    const std::size_t first = line.find_first_not_of(' ');
    if (first == std::string::npos) continue;
    const std::size_t gap = line.find("  ", first);
    const std::string caption = line.substr(first, gap == std::string::npos ? std::string::npos : gap - first);
    const std::size_t amount = gap == std::string::npos ? std::string::npos : line.find_first_not_of(' ', gap);
    amounts[caption] = amount == std::string::npos ? "" : line.substr(amount);
  }
  EXPECT_EQ(amounts["Cash Flow from Operating Activities"], "");
  EXPECT_EQ(amounts["Net Income"], "$100.00");
  EXPECT_EQ(amounts["Equipment"], "$50.00 CR");
  EXPECT_EQ(amounts["Net Increase (Decrease) in Cash"], "$50.00");
  EXPECT_EQ(amounts["Cash at Beginning of Period"], "$400.00");
  EXPECT_EQ(amounts["Cash at End of Period"], "$450.00");
  EXPECT_EQ(ProgramFailureFlag, 0);
}

INSTANTIATE_TEST_SUITE_P(Charts, CashFlowStatement, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "WithRoots" : "WithoutRoots"; });

}  // namespace
