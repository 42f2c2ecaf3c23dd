// Current and retained earnings on the balance sheet and the profit and
// loss of a small company: entries posted through the posting code over
// random accounts and dates of the current and previous fiscal years, each
// figure in cents against a model kept apart from the code, and the
// balance sheet's assets against its liabilities and equity.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <random>
#include <string>
#include <vector>

#include "core/failure.h"
#include "ledger/account_history.h"
#include "data/company_record.h"
#include "objects/field_dictionary.h"
#include "objects/fiscal_periods.h"
#include "objects/linked_accounts.h"
#include "objects/posting.h"
#include "objects/posting_fixture.h"
#include "objects/record_fields.h"
#include "reports/engine/report_account_lists.h"
#include "reports/engine/report_catalog.h"
#include "reports/engine/request_report.h"
#include "reports/fields/field_registration.h"
#include "reports/fields/report_request.h"
#include "reports/fields/report_run_values.h"
#include "reports/list/report_dispatch.h"
#include "reports/report_run_probe.h"

namespace {

constexpr std::int32_t kTrialBalance = 1;
constexpr std::int32_t kBalanceSheet = 5;
constexpr std::int32_t kProfitAndLoss = 8;
constexpr std::int32_t kCashProfitAndLoss = 11;
constexpr std::size_t kNameColumn = 7;
constexpr std::size_t kNameWidth = 30;
constexpr std::size_t kAmountColumn = 37;
constexpr std::size_t kTrialDebitColumn = 38;
constexpr std::size_t kTrialCreditColumn = 53;
constexpr std::size_t kTrialColumnWidth = 14;

// One account of the chart: classification, level, header, name.
struct ChartLine {
  std::int16_t classification;
  std::int16_t level;
  bool header;
  const char* name;
};

// With the two level-0 roots, as the company templates make them, or
// without them, each classification starting at its top header.
const std::vector<ChartLine> kChart = {
    {0, 0, true, "Balance Sheet"},   {0, 1, true, "Assets"},        {0, 2, false, "Bank"},
    {0, 2, false, "Receivables"},    {1, 1, true, "Liabilities"},   {1, 2, false, "Payables"},
    {2, 1, true, "Equity"},          {2, 2, false, "Capital"},      {2, 2, false, "Retained Earnings"},
    {2, 2, false, "Current Earnings"}, {3, 0, true, "Profit and Loss"}, {3, 1, true, "Income"},
    {3, 2, false, "Sales"},          {4, 1, true, "Cost of Sales"}, {4, 2, false, "Purchases"},
    {5, 1, true, "Expenses"},        {5, 2, false, "Rent"},         {5, 2, false, "Wages"},
    {7, 1, true, "Other Income"},    {7, 2, false, "Interest Income"}, {8, 1, true, "Other Expenses"},
    {8, 2, false, "Bank Charges"},
};

std::string Trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string From(const std::string& line, std::size_t column, std::size_t width = std::string::npos) {
  return line.size() <= column ? std::string() : Trimmed(line.substr(column, width));
}

// A money text in cents; negative with a minus, parentheses or a trailing
// letter mark.
bool ParseCents(const std::string& text, std::int64_t* cents) {
  if (text.empty() || text.find_first_of("0123456789") == std::string::npos) return false;
  std::string digits;
  for (char c : text) {
    if ((c >= '0' && c <= '9') || c == '.') digits += c;
  }
  const bool negative = text.find_first_of("-()") != std::string::npos ||
                        std::isalpha(static_cast<unsigned char>(text.back())) != 0;
  *cents = std::llround(std::stod(digits) * 100.0) * (negative ? -1 : 1);
  return true;
}

struct Posting {
  DayNumber date;
  std::string debit;
  std::string credit;
  std::int64_t cents;
};

class BalanceSheetEarnings : public objectstest::ObjectsTest, public ::testing::WithParamInterface<bool> {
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
      PutField<std::int32_t>(r, account::kParent, line.level == 0 ? 0 : parents[line.level - 1]);
      PutField<std::uint32_t>(r, account::kFlags, credit ? account::kCreditNormalBit : 0);
      PutFieldText(r, account::kName, line.name, account::kNameLength);
      ReleaseRecord(kRecordTypeAccount, id);
      if (line.header) parents[line.level] = id;
      ids_[line.name] = id;
      if (!line.header) classes_[line.name] = c;
    }
    SetCompanyLinkedAccount(0, ids_["Current Earnings"]);
    SetCompanyLinkedAccount(1, ids_["Retained Earnings"]);
    EndUpdate();
    ClearCompanySettingsCache();
    RegisterDataFields();
    RegisterReportAccountLists();
    PreviousRequest = ReportRequest{};
    ClearReportRunValues();
  }
  void TearDown() override {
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
    PostTransactionLines(header, &lines, TransactionCurrency{});
    FreeTransaction(&header, &lines);
    EndUpdate();
    posted_.push_back(p);
  }

  // The model: a detail account's debits less its credits, dated from..to.
  std::int64_t Net(const std::string& name, DayNumber from, DayNumber to) const {
    std::int64_t sum = 0;
    for (const Posting& p : posted_) {
      if (p.date < from || p.date > to) continue;
      if (p.debit == name) sum += p.cents;
      if (p.credit == name) sum -= p.cents;
    }
    return sum;
  }
  // The same over every detail account of the classification.
  std::int64_t NetOfClass(std::int16_t c, DayNumber from, DayNumber to) const {
    std::int64_t sum = 0;
    for (const auto& [name, k] : classes_) {
      if (k == c) sum += Net(name, from, to);
    }
    return sum;
  }
  // The same on the side the classification is kept on: credits positive
  // for income, debits for costs and expenses, as the profit and loss shows.
  static std::int64_t OwnSide(std::int16_t c, std::int64_t net) { return c == 3 || c == 7 ? -net : net; }
  // Income less costs and expenses dated from..to (credits positive).
  std::int64_t Profit(DayNumber from, DayNumber to) const {
    std::int64_t debits = 0;
    for (std::int16_t c = 3; c <= 8; ++c) debits += NetOfClass(c, from, to);
    return -debits;
  }

  static void Prepare(std::int32_t reportId) {
    const std::int32_t index = FindReportCatalogEntry(reportId, 1, 0);
    ASSERT_GE(index, 0) << reportId;
    ASSERT_TRUE(PrepareReportRun(index, kReportListKind));
  }

  static std::int16_t PeriodOf(DayNumber day) {
    std::int32_t year = 0;
    std::int16_t period = 0;
    Date_ToFiscalPeriod(day, false, &year, &period);
    return period;
  }

  // The printed amount of each named row of a statement.
  static std::map<std::string, std::int64_t> Rows(const std::vector<std::string>& lines) {
    std::map<std::string, std::int64_t> rows;
    for (const std::string& line : lines) {
      std::int64_t cents = 0;
      if (ParseCents(From(line, kAmountColumn), &cents)) rows[From(line, kNameColumn, kNameWidth)] = cents;
    }
    return rows;
  }

  std::map<std::string, std::int64_t> BalanceSheetAt(DayNumber day) {
    Prepare(kBalanceSheet);
    CurrentReportRequest.fromDate = day;
    CurrentReportRequest.asOfDate = day;
    CurrentReportRequest.fiscalYear = 1;
    CurrentReportRequest.firstPeriod = CurrentReportRequest.lastPeriod = PeriodOf(day);
    return Rows(RenderReportBodyLines());
  }

  std::map<std::string, std::int32_t> ids_;
  std::map<std::string, std::int16_t> classes_;  // of the detail accounts
  std::vector<Posting> posted_;
};

// Assets print debits positive, liabilities and equity credits positive:
// the earnings are the profit, and the assets equal the total of
// liabilities and equity.
TEST_P(BalanceSheetEarnings, CurrentEarningsAreIncomeLessExpenses) {
  const DayNumber day = GetFiscalYearStartDate(1) + 40;
  Post({day, "Bank", "Sales", 10000});
  Post({day, "Rent", "Payables", 3000});
  const std::map<std::string, std::int64_t> rows = BalanceSheetAt(GetFiscalYearStartDate(2) - 1);
  EXPECT_EQ(rows.at("Current Earnings"), 7000);
  EXPECT_EQ(rows.at("Equity"), 7000);
  EXPECT_EQ(rows.at("Liabilities"), 3000);
  EXPECT_EQ(rows.at("Assets"), 10000);
  EXPECT_EQ(rows.at("Total Liabilities & Equity"), 10000);
  EXPECT_EQ(ProgramFailureFlag, 0);
}

// Random entries of last year and of this year's first period, the closing
// entry that carries last year's profit to retained earnings, then random
// entries of this year; the balance sheet at random days and the profit and loss over
// random ranges of this year against the model.
TEST_P(BalanceSheetEarnings, StatementsMatchTheModelOnRandomEntries) {
  std::mt19937 random(GetParam() ? 7 : 8);
  std::vector<std::string> details;
  for (const ChartLine& line : kChart) {
    if (!line.header && std::string(line.name) != "Current Earnings") details.push_back(line.name);
  }
  const DayNumber lastYear = GetFiscalYearStartDate(0);
  const DayNumber thisYear = GetFiscalYearStartDate(1);
  const DayNumber nextYear = GetFiscalYearStartDate(2);
  const auto postRandom = [&](DayNumber from, DayNumber to) {
    const std::string debit = details[random() % details.size()];
    std::string credit = details[random() % details.size()];
    while (credit == debit) credit = details[random() % details.size()];
    const DayNumber date = from + static_cast<DayNumber>(random() % static_cast<std::uint32_t>(to - from));
    Post({date, debit, credit, 1 + static_cast<std::int64_t>(random() % 500000)});
  };
  for (int i = 0; i < 30; ++i) postRandom(lastYear, thisYear);
  for (int i = 0; i < 10; ++i) postRandom(thisYear, thisYear + 28);  // this year's first period
  RebalanceCurrentEarnings();
  for (int i = 0; i < 30; ++i) postRandom(thisYear, nextYear);
  const std::int64_t lastYearProfit = Profit(lastYear, thisYear - 1);
  const auto row = [](const std::map<std::string, std::int64_t>& rows, const std::string& name) {
    return rows.count(name) != 0 ? rows.at(name) : 0;
  };

  for (int round = 0; round < 4; ++round) {
    const DayNumber day = thisYear + static_cast<DayNumber>(random() % static_cast<std::uint32_t>(nextYear - thisYear));
    const std::map<std::string, std::int64_t> rows = BalanceSheetAt(day);
    const std::string at = " at day " + std::to_string(day - thisYear);
    // Assets debits positive, liabilities and equity credits positive.
    for (const auto& [name, c] : classes_) {
      if (c > 2 || name == "Retained Earnings" || name == "Current Earnings") continue;
      EXPECT_EQ(row(rows, name), c == 0 ? Net(name, lastYear, day) : -Net(name, lastYear, day)) << name << at;
    }
    EXPECT_EQ(row(rows, "Retained Earnings"), lastYearProfit - Net("Retained Earnings", lastYear, day)) << at;
    EXPECT_EQ(row(rows, "Current Earnings"), Profit(thisYear, day)) << at;
    EXPECT_EQ(row(rows, "Liabilities") + row(rows, "Equity"), row(rows, "Assets")) << at;
    EXPECT_EQ(row(rows, "Total Liabilities & Equity"), row(rows, "Assets")) << at;

    DayNumber from = thisYear + static_cast<DayNumber>(random() % static_cast<std::uint32_t>(nextYear - thisYear));
    DayNumber to = thisYear + static_cast<DayNumber>(random() % static_cast<std::uint32_t>(nextYear - thisYear));
    if (from > to) std::swap(from, to);
    Prepare(kProfitAndLoss);
    CurrentReportRequest.fromDate = from;
    CurrentReportRequest.toDate = to;
    CurrentReportRequest.fiscalYear = 1;
    CurrentReportRequest.firstPeriod = PeriodOf(from);
    CurrentReportRequest.lastPeriod = PeriodOf(to);
    const std::map<std::string, std::int64_t> profitAndLoss = Rows(RenderReportBodyLines());
    const std::string range = " from day " + std::to_string(from - thisYear) + " to " + std::to_string(to - thisYear);
    for (const auto& [name, c] : classes_) {
      if (c >= 3) EXPECT_EQ(row(profitAndLoss, name), OwnSide(c, Net(name, from, to))) << name << range;
    }
    const char* const tops[] = {"Income", "Cost of Sales", "Expenses", "", "Other Income", "Other Expenses"};
    for (std::int16_t c = 3; c <= 8; ++c) {
      if (c != 6) {
        EXPECT_EQ(row(profitAndLoss, tops[c - 3]), OwnSide(c, NetOfClass(c, from, to))) << tops[c - 3] << range;
      }
    }
    // The profit rows with income kept on the credit side: a profit positive.
    EXPECT_EQ(row(profitAndLoss, "Gross Profit"), -NetOfClass(3, from, to) - NetOfClass(4, from, to)) << range;
    EXPECT_EQ(row(profitAndLoss, "Net Profit (Loss)"), Profit(from, to)) << range;
  }
  EXPECT_EQ(ProgramFailureFlag, 0);
}

// Fault mended: the current-earnings account's balance also carries the
// year's income and expenses, so the trial balance counted them twice and
// its columns did not agree. Each detail account shows its own balance,
// debits and credits apart, and the two totals agree.
TEST_P(BalanceSheetEarnings, TheTrialBalanceCountsTheYearsProfitOnce) {
  std::mt19937 random(GetParam() ? 11 : 12);
  std::vector<std::string> details;
  for (const ChartLine& line : kChart) {
    if (!line.header && std::string(line.name) != "Current Earnings") details.push_back(line.name);
  }
  const DayNumber thisYear = GetFiscalYearStartDate(1);
  for (int i = 0; i < 25; ++i) {
    const std::string debit = details[random() % details.size()];
    std::string credit = details[random() % details.size()];
    while (credit == debit) credit = details[random() % details.size()];
    Post({thisYear + static_cast<DayNumber>(random() % 200), debit, credit, 1 + static_cast<std::int64_t>(random() % 500000)});
  }
  const DayNumber day = thisYear + 250;
  Prepare(kTrialBalance);
  CurrentReportRequest.asOfDate = day;
  std::map<std::string, std::int64_t> rows;
  std::int64_t debitTotal = -1;
  std::int64_t creditTotal = -1;
  for (const std::string& line : RenderReportBodyLines()) {
    std::int64_t debit = 0;
    std::int64_t credit = 0;
    const bool hasDebit = ParseCents(From(line, kTrialDebitColumn, kTrialColumnWidth), &debit);
    const bool hasCredit = ParseCents(From(line, kTrialCreditColumn, kTrialColumnWidth), &credit);
    if (!hasDebit && !hasCredit) continue;
    const std::string name = From(line, kNameColumn, kNameWidth);
    if (name.empty()) {
      debitTotal = debit;
      creditTotal = credit;
    } else {
      rows[name] = debit - credit;
    }
  }
  std::int64_t debits = 0;
  for (const std::string& name : details) {
    const std::int64_t net = Net(name, thisYear, day);
    EXPECT_EQ(rows.count(name) != 0 ? rows.at(name) : 0, net) << name;
    debits += net > 0 ? net : 0;
  }
  EXPECT_EQ(rows.count("Current Earnings"), 0u) << rows["Current Earnings"];
  EXPECT_EQ(debitTotal, debits);
  EXPECT_EQ(creditTotal, debitTotal);
  EXPECT_EQ(ProgramFailureFlag, 0);
}

// Fault mended: with zero amounts asked for, the trial balance listed the
// roots and the headers, which carry no balance of their own. It lists
// every detail account then, and only those.
TEST_P(BalanceSheetEarnings, ZeroAmountsAddTheDetailAccountsWithoutABalanceToTheTrialBalance) {
  const DayNumber day = GetFiscalYearStartDate(1) + 40;
  Post({day, "Bank", "Sales", 10000});
  Prepare(kTrialBalance);
  CurrentReportRequest.asOfDate = day;
  CurrentReportRequest.includeZeroRows = 1;
  // The report's rows.
  const std::vector<std::string> lines = RenderReportBodyLines();
  std::set<std::string> listed;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string name = From(lines[i], kNameColumn, kNameWidth);
    if (!name.empty()) listed.insert(name);
  }
  std::set<std::string> details;
  for (const ChartLine& line : kChart) {
    if (!line.header && (GetParam() || line.level > 0)) details.insert(line.name);
  }
  EXPECT_EQ(listed, details);
  EXPECT_EQ(ProgramFailureFlag, 0);
}

// A chart's level-0 roots are no rows of the statements: the balance sheet
// starts at its assets, with a blank row before liabilities and equity and
// before their total, and the profit and loss starts at its income and ends
// with the net profit the root carries. On a cash basis entries that are neither sales nor
// purchases count as they are, so that statement shows the same rows,
// profit rows and a top header without amounts included.
TEST_P(BalanceSheetEarnings, TheStatementsStartBelowTheRootsAndEndWithTheNetProfit) {
  const DayNumber day = GetFiscalYearStartDate(1) + 40;
  Post({day, "Bank", "Sales", 10000});
  Post({day, "Purchases", "Bank", 2500});
  Post({day, "Rent", "Payables", 3000});
  Post({day, "Bank", "Interest Income", 400});
  const auto names = [](const std::vector<std::string>& lines) {
    std::vector<std::string> shown;
    for (std::size_t i = 0; i < lines.size(); ++i) shown.push_back(From(lines[i], kNameColumn, kNameWidth));
    while (!shown.empty() && shown.back().empty()) shown.pop_back();
    return shown;
  };
  Prepare(kBalanceSheet);
  CurrentReportRequest.fromDate = CurrentReportRequest.asOfDate = day;
  CurrentReportRequest.fiscalYear = 1;
  CurrentReportRequest.firstPeriod = CurrentReportRequest.lastPeriod = PeriodOf(day);
  const std::vector<std::string> balanceSheet = names(RenderReportBodyLines());
  const std::vector<std::string> expected = {"Assets", "Bank", "", "Liabilities", "Payables", "", "Equity",
                                             "Current Earnings", "", "Total Liabilities & Equity"};
  EXPECT_EQ(balanceSheet, expected);

  std::map<std::string, std::int64_t> statements[2];
  std::vector<std::string> rowNames[2];
  for (const std::int32_t report : {kProfitAndLoss, kCashProfitAndLoss}) {
    Prepare(report);
    CurrentReportRequest.fromDate = GetFiscalYearStartDate(1);
    CurrentReportRequest.toDate = day;
    CurrentReportRequest.fiscalYear = 1;
    CurrentReportRequest.firstPeriod = 1;
    CurrentReportRequest.lastPeriod = PeriodOf(day);
    const std::vector<std::string> lines = RenderReportBodyLines();
    const std::vector<std::string> shown = names(lines);
    ASSERT_FALSE(shown.empty()) << report;
    EXPECT_EQ(shown.front(), "Income") << report;
    EXPECT_EQ(shown.back(), "Net Profit (Loss)") << report;
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "Profit and Loss"), 0) << report;
    const std::map<std::string, std::int64_t> rows = Rows(lines);
    EXPECT_EQ(rows.at("Gross Profit"), 10000 - 2500) << report;
    EXPECT_EQ(rows.at("Operating Profit"), 10000 - 2500 - 3000) << report;
    EXPECT_EQ(rows.at("Net Profit (Loss)"), Profit(GetFiscalYearStartDate(1), day)) << report;
    statements[report == kProfitAndLoss ? 0 : 1] = rows;
    rowNames[report == kProfitAndLoss ? 0 : 1] = shown;
  }
  EXPECT_EQ(statements[1], statements[0]);
  EXPECT_EQ(rowNames[1], rowNames[0]);
  EXPECT_EQ(ProgramFailureFlag, 0);
}

// Fault mended: a net loss read "$30.00 CR", a credit, while the profit and
// loss showed income as credits and its profit rows profit positive. Every
// row is on its account's own side: income and expenses positive, a loss
// negative, on both forms and without the credit mark.
TEST_P(BalanceSheetEarnings, ANetLossReadsAsANegativeAmountOnTheProfitAndLoss) {
  const DayNumber day = GetFiscalYearStartDate(1) + 40;
  Post({day, "Bank", "Sales", 1000});
  Post({day, "Rent", "Bank", 4000});
  for (const std::int32_t report : {kProfitAndLoss, kCashProfitAndLoss}) {
    Prepare(report);
    CurrentReportRequest.fromDate = GetFiscalYearStartDate(1);
    CurrentReportRequest.toDate = day;
    CurrentReportRequest.fiscalYear = 1;
    CurrentReportRequest.firstPeriod = 1;
    CurrentReportRequest.lastPeriod = PeriodOf(day);
    std::map<std::string, std::string> texts;
    for (const std::string& line : RenderReportBodyLines()) {
      texts[From(line, kNameColumn, kNameWidth)] = From(line, kAmountColumn);
    }
    EXPECT_EQ(texts["Sales"], "$10.00") << report;
    EXPECT_EQ(texts["Rent"], "$40.00") << report;
    EXPECT_EQ(texts["Gross Profit"], "$10.00") << report;
    const std::string net = texts["Net Profit (Loss)"];
    EXPECT_EQ(net.find("CR"), std::string::npos) << report << " " << net;
    std::int64_t cents = 0;
    EXPECT_TRUE(ParseCents(net, &cents)) << report << " " << net;
    EXPECT_EQ(cents, -3000) << report << " " << net;
  }
  EXPECT_EQ(ProgramFailureFlag, 0);
}

// Fault mended: the balance sheet showed a loss in current earnings as an
// unmarked amount, read as a profit, and had no total of liabilities and
// equity. On both forms a loss and a deficit read negative, without the
// credit mark, and the total row equals the assets.
TEST_P(BalanceSheetEarnings, ALossReadsNegativeOnTheBalanceSheetAndLiabilitiesAndEquityTotalTheAssets) {
  constexpr std::int32_t kCashBalanceSheet = 7;
  const DayNumber day = GetFiscalYearStartDate(1) + 40;
  Post({day, "Bank", "Capital", 2000});
  Post({day, "Rent", "Bank", 4000});
  Post({day, "Bank", "Sales", 1000});
  for (const std::int32_t report : {kBalanceSheet, kCashBalanceSheet}) {
    Prepare(report);
    CurrentReportRequest.fromDate = CurrentReportRequest.asOfDate = day;
    CurrentReportRequest.fiscalYear = 1;
    CurrentReportRequest.firstPeriod = CurrentReportRequest.lastPeriod = PeriodOf(day);
    std::map<std::string, std::string> texts;
    for (const std::string& line : RenderReportBodyLines()) {
      texts[From(line, kNameColumn, kNameWidth)] = From(line, kAmountColumn);
    }
    const struct {
      const char* row;
      std::int64_t cents;
    } cases[] = {{"Bank", -1000},     {"Assets", -1000}, {"Capital", 2000},
                 {"Current Earnings", -3000}, {"Equity", -1000}, {"Total Liabilities & Equity", -1000}};
    for (const auto& c : cases) {
      const std::string& text = texts[c.row];
      EXPECT_EQ(text.find("CR"), std::string::npos) << report << " " << c.row << " " << text;
      std::int64_t cents = 0;
      EXPECT_TRUE(ParseCents(text, &cents)) << report << " " << c.row << " " << text;
      EXPECT_EQ(cents, c.cents) << report << " " << c.row << " " << text;
    }
    EXPECT_EQ(texts["Capital"], "$20.00") << report;
  }
  EXPECT_EQ(ProgramFailureFlag, 0);
}

INSTANTIATE_TEST_SUITE_P(Charts, BalanceSheetEarnings, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "WithRoots" : "WithoutRoots"; });

}  // namespace
