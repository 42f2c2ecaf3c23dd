// The four account reports run over the seeded books, each figure against a
// model summed from the books' own splits: the balance sheet and the trial
// balance at random dates, the profit and loss over random ranges of the
// current and previous fiscal years, and the general ledger's lines, account
// totals and grand total over random ranges. The same lines go to a PDF
// file whose text, read back with pdftotext, holds every figure. At a
// period's end the statements read no journal line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "analysis/analysis_print.h"
#include "analysis/profit_loss_analysis.h"
#include "core/failure.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/updates.h"
#include "objects/books.h"
#include "objects/field_dictionary.h"
#include "objects/fiscal_periods.h"
#include "objects/posting.h"
#include "objects/record_fields.h"
#include "objects/posted_books_fixture.h"
#include "objects/record_list_cases.h"
#include "objects/record_lists.h"
#include "reports/customise/report_dates.h"
#include "reports/customise/report_option_setup.h"
#include "reports/engine/report_account_lists.h"
#include "reports/engine/report_catalog.h"
#include "reports/engine/report_list_filters.h"
#include "reports/engine/report_search_lists.h"
#include "reports/engine/request_report.h"
#include "reports/fields/field_registration.h"
#include "reports/fields/report_request.h"
#include "reports/fields/report_run_values.h"
#include "reports/list/report_commands.h"
#include "reports/list/report_dispatch.h"
#include "reports/list/report_print_orders.h"
#include "reports/report_run_probe.h"
#include "temp_folder.h"

namespace {

constexpr std::int32_t kTrialBalance = 1;
constexpr std::int32_t kBalanceSheet = 5;
constexpr std::int32_t kProfitAndLoss = 8;
constexpr std::int32_t kGeneralLedger = 128;
// Columns of the layouts (0-based): the name, the statements' amount and
// the ledger's debit and credit columns.
constexpr std::size_t kNameColumn = 7;
constexpr std::size_t kNameWidth = 30;
constexpr std::size_t kStatementAmountColumn = 37;
constexpr std::size_t kLedgerDebitColumn = 46;
constexpr std::size_t kLedgerCreditColumn = 60;
constexpr std::size_t kLedgerCaptionColumn = 11;
constexpr std::size_t kLedgerCaptionWidth = 34;
constexpr std::size_t kTrialDebitColumn = 38;
constexpr std::size_t kTrialCreditColumn = 53;
constexpr std::size_t kTrialColumnWidth = 14;

std::string Trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string From(const std::string& line, std::size_t column, std::size_t width = std::string::npos) {
  return line.size() <= column ? std::string() : Trimmed(line.substr(column, width));
}

// A money text in cents: digits and the decimal point read, negative with a
// minus, parentheses or a trailing mark of letters.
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

struct Row {
  std::string name;
  std::int64_t cents;
};

class AccountReportsBooks : public objectstest::PostedBooksTest {
 protected:
  void SetUp() override {
    PostedBooksTest::SetUp();
    if (HasFatalFailure()) return;
    RegisterDataFields();
    InstallRecordListCases();  // the banking accounts' list
    RegisterReportAccountLists();
    RegisterReportSearchLists();
    PreviousRequest = ReportRequest{};
    ClearReportRunValues();
    // Chart order: classification, then number (the books number each
    // classification's accounts in chart order).
    for (const books::Account& a : books_.accounts) chart_.push_back(&a);
    std::stable_sort(chart_.begin(), chart_.end(), [](const books::Account* a, const books::Account* b) {
      return books::ClassificationOf(*a) < books::ClassificationOf(*b);
    });
  }
  void TearDown() override {
    FreeAllRecordLists();  // built from this case's file
    FreeReportCatalog();
    FreeFieldTables();
    PostedBooksTest::TearDown();
  }

  static std::string Leaf(const std::string& name) {
    const std::size_t colon = name.rfind(':');
    return colon == std::string::npos ? name : name.substr(colon + 1);
  }
  static int Level(const books::Account& a) { return 1 + static_cast<int>(std::count(a.name.begin(), a.name.end(), ':')); }

  // The account's splits and those of every account below it, dated
  // from..to.
  std::int64_t SumOf(const std::string& name, DayNumber from, DayNumber to) const {
    std::int64_t sum = 0;
    for (const books::Transaction& t : books_.transactions) {
      if (t.date < from || t.date > to) continue;
      for (const books::Split& s : t.splits) {
        if (s.account == name || s.account.rfind(name + ":", 0) == 0) sum += s.cents;
      }
    }
    return sum;
  }

  // Sets the report up as the report list does.
  static void Prepare(std::int32_t reportId) {
    const std::int32_t index = FindReportCatalogEntry(reportId, 1, 0);
    EXPECT_GE(index, 0) << reportId;
    EXPECT_TRUE(PrepareReportRun(index, kReportListKind));
  }

  // The detail rows of a statement: name and amount of every line that has
  // an amount in the statement's column.
  static std::vector<Row> StatementRows(const std::vector<std::string>& lines) {
    std::vector<Row> rows;
    for (const std::string& line : lines) {
      std::int64_t cents = 0;
      if (ParseCents(From(line, kStatementAmountColumn), &cents)) rows.push_back({From(line, kNameColumn, kNameWidth), cents});
    }
    return rows;
  }

  // The trial balance's rows with a figure, debits positive and credits
  // negative, and its footer's debit and credit totals (the line with
  // figures and no name).
  static std::vector<Row> TrialRows(const std::vector<std::string>& lines, std::int64_t* debits, std::int64_t* credits) {
    std::vector<Row> rows;
    for (const std::string& line : lines) {
      std::int64_t debit = 0;
      std::int64_t credit = 0;
      const bool hasDebit = ParseCents(From(line, kTrialDebitColumn, kTrialColumnWidth), &debit);
      const bool hasCredit = ParseCents(From(line, kTrialCreditColumn, kTrialColumnWidth), &credit);
      if (!hasDebit && !hasCredit) continue;
      const std::string name = From(line, kNameColumn, kNameWidth);
      if (name.empty()) {
        *debits = debit;
        *credits = credit;
        continue;
      }
      EXPECT_NE(hasDebit, hasCredit) << "a balance shows on one side: " << line;
      rows.push_back({name, debit - credit});
    }
    return rows;
  }

  // The model of a statement: the rows of the classifications that print
  // (top-level accounts always, others with an amount).
  std::vector<Row> ModelStatement(std::int16_t firstClass, std::int16_t lastClass, DayNumber from, DayNumber to) const {
    std::vector<Row> rows;
    for (const books::Account* a : chart_) {
      const std::int16_t c = books::ClassificationOf(*a);
      if (c < firstClass || c > lastClass) continue;
      const std::int64_t cents = SumOf(a->name, from, to);
      if (Level(*a) < 2 || cents != 0) rows.push_back({Leaf(a->name), cents});
    }
    return rows;
  }

  // The model of the balance sheet: its classifications' rows, assets
  // debits positive, liabilities and equity credits positive, then the
  // total of liabilities and equity.
  std::vector<Row> ModelBalanceSheet(DayNumber from, DayNumber to) const {
    std::vector<Row> rows;
    std::int64_t liabilitiesAndEquity = 0;
    for (const books::Account* a : chart_) {
      const std::int16_t c = books::ClassificationOf(*a);
      if (c > 2) continue;
      const std::int64_t cents = c == 0 ? SumOf(a->name, from, to) : -SumOf(a->name, from, to);
      if (Level(*a) < 2 || cents != 0) rows.push_back({Leaf(a->name), cents});
      if (c > 0 && Level(*a) == 1) liabilitiesAndEquity += cents;
    }
    rows.push_back({"Total Liabilities & Equity", liabilitiesAndEquity});
    return rows;
  }

  // The model of the profit and loss: classifications 3 and 5, and the
  // others holding accounts below the top level, with the gross profit
  // after cost of sales, the operating profit after expenses when other
  // income or expenses follow, and the net profit last (profits positive).
  std::vector<Row> ModelProfitAndLoss(DayNumber from, DayNumber to) const {
    bool deeper[9] = {};
    std::int64_t classTotal[9] = {};
    for (const books::Account* a : chart_) {
      const std::int16_t c = books::ClassificationOf(*a);
      if (c < 3) continue;
      deeper[c] = deeper[c] || Level(*a) > 1;
      if (Level(*a) == 1) classTotal[c] += SumOf(a->name, from, to);
    }
    const auto profit = [&classTotal](std::initializer_list<int> classes) {
      std::int64_t sum = 0;
      for (int c : classes) sum -= classTotal[c];
      return sum;
    };
    std::vector<Row> rows;
    for (std::int16_t c = 3; c <= 8; ++c) {
      if (c == 3 || c == 5 || deeper[c]) {
        for (const Row& row : ModelStatement(c, c, from, to)) rows.push_back(row);
      }
      if (c == 4 && deeper[3]) rows.push_back({"Gross Profit", profit({3, 4})});
      if (c == 5 && (deeper[7] || deeper[8])) rows.push_back({"Operating Profit", profit({3, 4, 5})});
    }
    rows.push_back({"Net Profit (Loss)", profit({3, 4, 5, 7, 8})});
    return rows;
  }

  static void ExpectRows(const std::vector<Row>& got, const std::vector<Row>& want, const std::string& what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].name, want[i].name.substr(0, kNameWidth)) << what << " row " << i;
      EXPECT_EQ(got[i].cents, want[i].cents) << what << " " << want[i].name;
    }
  }

  std::vector<const books::Account*> chart_;
};

// A random day of fiscal year y (0 previous, 1 current).
DayNumber DayOfYear(std::mt19937& random, std::int32_t y) {
  const DayNumber start = GetFiscalYearStartDate(static_cast<std::int16_t>(y));
  const DayNumber end = GetFiscalYearStartDate(static_cast<std::int16_t>(y + 1)) - 1;
  return start + static_cast<DayNumber>(random() % static_cast<std::uint32_t>(end - start + 1));
}

std::int16_t PeriodOfDay(DayNumber day) {
  std::int32_t year = 0;
  std::int16_t period = 0;
  Date_ToFiscalPeriod(day, false, &year, &period);
  return period;
}

TEST_F(AccountReportsBooks, EveryFigureEqualsTheSplitsModel) {
  std::mt19937 random(56);
  const DayNumber firstDay = books_.transactions.front().date;
  for (int round = 0; round < 6; ++round) {
    const std::int32_t year = static_cast<std::int32_t>(random() % 2);
    DayNumber a = DayOfYear(random, year);
    DayNumber b = DayOfYear(random, year);
    if (a > b) std::swap(a, b);

    Prepare(kBalanceSheet);
    CurrentReportRequest.fromDate = b;
    CurrentReportRequest.asOfDate = b;
    CurrentReportRequest.fiscalYear = year;
    CurrentReportRequest.firstPeriod = CurrentReportRequest.lastPeriod = PeriodOfDay(b);
    ExpectRows(StatementRows(RenderReportBodyLines()), ModelBalanceSheet(firstDay, b), "balance sheet " + std::to_string(round));

    Prepare(kProfitAndLoss);
    CurrentReportRequest.fromDate = a;
    CurrentReportRequest.toDate = b;
    CurrentReportRequest.fiscalYear = year;
    CurrentReportRequest.firstPeriod = PeriodOfDay(a);
    CurrentReportRequest.lastPeriod = PeriodOfDay(b);
    ExpectRows(StatementRows(RenderReportBodyLines()), ModelProfitAndLoss(a, b), "profit and loss " + std::to_string(round));

    Prepare(kTrialBalance);
    CurrentReportRequest.asOfDate = b;
    std::vector<Row> want;
    std::int64_t wantDebits = 0;
    std::int64_t wantCredits = 0;
    // Detail accounts only, each on its side; income and expense accounts
    // carry the fiscal year so far.
    const DayNumber yearStart = GetFiscalYearStartDate(static_cast<std::int16_t>(year));
    for (const books::Account* account : chart_) {
      if (books::ClassificationOf(*account) == 6 || account->header) continue;
      const std::int64_t cents = SumOf(account->name, books::ClassificationOf(*account) >= 3 ? yearStart : firstDay, b);
      if (cents == 0) continue;
      want.push_back({Leaf(account->name), cents});
      (cents > 0 ? wantDebits : wantCredits) += cents > 0 ? cents : -cents;
    }
    std::int64_t debits = -1;
    std::int64_t credits = -1;
    const std::vector<Row> rows = TrialRows(RenderReportLines(), &debits, &credits);
    ExpectRows(rows, want, "trial balance " + std::to_string(round));
    EXPECT_EQ(debits, wantDebits) << "the debit column's total";
    EXPECT_EQ(credits, wantCredits) << "the credit column's total";
  }
  EXPECT_EQ(ProgramFailureFlag, 0);
}

// The day's fiscal period (1-13) in its year.
std::int16_t PeriodOf(DayNumber day) {
  std::int32_t year = 0;
  std::int16_t period = 0;
  Date_ToFiscalPeriod(day, false, &year, &period);
  return period;
}

// The first and last days of periods first to last of fiscal year y.
std::pair<DayNumber, DayNumber> PeriodDays(std::int32_t y, std::int16_t first, std::int16_t last) {
  DayNumber day = GetFiscalYearStartDate(static_cast<std::int16_t>(y));
  while (PeriodOf(day) < first) ++day;
  DayNumber end = day;
  while (PeriodOf(end + 1) <= last && PeriodOf(end + 1) >= first) ++end;
  return {day, end};
}

// The Profit & Loss over whole periods first to last of year index y.
void PrepareProfitAndLoss(std::int32_t y, std::int16_t first, std::int16_t last) {
  const auto [from, to] = PeriodDays(y, first, last);
  ASSERT_TRUE(PrepareReportRun(FindReportCatalogEntry(kProfitAndLoss, 1, 0), kReportListKind));
  CurrentReportRequest.fromDate = from;
  CurrentReportRequest.toDate = to;
  CurrentReportRequest.fiscalYear = y;
  CurrentReportRequest.firstPeriod = first;
  CurrentReportRequest.lastPeriod = last;
}

// The profit and loss analysis over whole periods of either year lists what
// the Profit & Loss report prints for the same periods: each account's
// amount and the gross, operating and net profit.
TEST_F(AccountReportsBooks, TheProfitAndLossAnalysisShowsTheReportsFiguresOverWholePeriods) {
  std::mt19937 random(24105);
  const auto cents = [](double x) { return std::llround(x * 100); };
  for (int round = 0; round < 6; ++round) {
    const std::int32_t year = static_cast<std::int32_t>(random() % 2);
    auto first = static_cast<std::int16_t>(1 + random() % 12);
    auto last = static_cast<std::int16_t>(1 + random() % 12);
    if (first > last) std::swap(first, last);
    PrepareProfitAndLoss(year, first, last);
    const std::vector<Row> printed = StatementRows(RenderReportBodyLines());

    const ProfitLossAnalysisState s{year == 1 ? 0 : 1, first, last, 4, 0};
    bool deeper[9] = {};
    for (const books::Account* a : chart_) {
      const std::int16_t c = books::ClassificationOf(*a);
      if (c >= 3) deeper[c] = deeper[c] || Level(*a) > 1;
    }
    std::vector<Row> shown;
    for (std::int16_t c = 3; c <= 8; ++c) {
      if (c == 3 || c == 5 || deeper[c]) {
        for (const books::Account* a : chart_) {
          if (books::ClassificationOf(*a) != c) continue;
          const std::int64_t amount = cents(ProfitLoss_Figures(a->id, s).range);
          if (Level(*a) < 2 || amount != 0) shown.push_back({Leaf(a->name), amount});
        }
      }
      if (c == 4 && deeper[3] && deeper[4]) {
        shown.push_back({"Gross Profit", cents(ProfitLoss_Figures(kProfitLossGrossProfitRow, s).range)});
      }
      if (c == 5 && (deeper[7] || deeper[8])) {
        shown.push_back({"Operating Profit", cents(ProfitLoss_Figures(kProfitLossOperatingProfitRow, s).range)});
      }
    }
    shown.push_back({"Net Profit (Loss)", cents(ProfitLoss_Figures(kProfitLossNetProfitRow, s).range)});
    ExpectRows(printed, shown, "periods " + std::to_string(first) + "-" + std::to_string(last) + " of year " +
                                   std::to_string(year));
  }
  EXPECT_EQ(ProgramFailureFlag, 0);
}

// What the account analyses print is the statement of their periods in
// their year: the order each hands the report engine prints what the
// Profit & Loss and the Balance Sheet print when asked for those periods
// of that year directly, last year's as well as this year's.
TEST_F(AccountReportsBooks, TheAnalysesPrintOrdersPrintTheStatementsOfTheirPeriodsAndYear) {
  std::mt19937 random(24110);
  for (int round = 0; round < 6; ++round) {
    const std::int32_t year = round % 2;
    auto first = static_cast<std::int16_t>(1 + random() % 12);
    auto last = static_cast<std::int16_t>(1 + random() % 12);
    if (first > last) std::swap(first, last);
    const std::string where = "periods " + std::to_string(first) + "-" + std::to_string(last) + " of year " +
                              std::to_string(year);
    ASSERT_TRUE(PrintReportForOrder(AnalysisPrint_PeriodsOrder({kProfitAndLoss, 1, 0, 340}, first, last, 1 - year, 4))) << where;
    const std::vector<Row> ordered = StatementRows(RenderReportBodyLines());
    const DayNumber to = PeriodDays(year, first, last).second;
    PrepareProfitAndLoss(year, first, last);
    ExpectRows(ordered, StatementRows(RenderReportBodyLines()), "profit and loss " + where);

    ReportPrintOrder balanceSheet = AnalysisPrint_PeriodsOrder({kBalanceSheet, 1, 0, 339}, last, last, 1 - year, 4);
    balanceSheet.fromDate = balanceSheet.toDate;
    ASSERT_TRUE(PrintReportForOrder(balanceSheet)) << where;
    const std::vector<Row> orderedSheet = StatementRows(RenderReportBodyLines());
    Prepare(kBalanceSheet);
    CurrentReportRequest.fromDate = to;
    CurrentReportRequest.asOfDate = to;
    CurrentReportRequest.fiscalYear = year;
    CurrentReportRequest.firstPeriod = CurrentReportRequest.lastPeriod = last;
    ExpectRows(orderedSheet, StatementRows(RenderReportBodyLines()), "balance sheet " + where);
  }
  EXPECT_EQ(ProgramFailureFlag, 0);
}

// With the liability, equity and income accounts on the credit side, as a
// company's chart has them, each detail account's balance still shows on
// the side the books put it (their balances come on the account's normal
// side), and the two totals agree with the model.
TEST_F(AccountReportsBooks, TheTrialBalanceShowsEachBalanceOnItsOwnSide) {
  for (const books::Account& a : books_.accounts) {
    const std::int16_t c = books::ClassificationOf(a);
    if (c < 1 || c > 3) continue;
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, a.id, account::kSize);
    ASSERT_NE(r, nullptr);
    PutField<std::uint32_t>(r, account::kFlags, GetField<std::uint32_t>(r, account::kFlags) | account::kCreditNormalBit);
    ReleaseRecord(kRecordTypeAccount, a.id);
  }
  const DayNumber first = books_.transactions.front().date;
  const DayNumber last = books_.transactions.back().date;
  const DayNumber yearStart = GetFiscalYearStartDate(1);
  Prepare(kTrialBalance);
  CurrentReportRequest.asOfDate = last;
  std::vector<Row> want;
  std::int64_t wantDebits = 0;
  std::int64_t wantCredits = 0;
  std::int64_t credits = 0;
  for (const books::Account* account : chart_) {
    if (books::ClassificationOf(*account) == 6 || account->header) continue;
    const std::int64_t cents = SumOf(account->name, books::ClassificationOf(*account) >= 3 ? yearStart : first, last);
    if (cents == 0) continue;
    want.push_back({Leaf(account->name), cents});
    (cents > 0 ? wantDebits : wantCredits) += cents > 0 ? cents : -cents;
    credits += books::ClassificationOf(*account) <= 2 && cents < 0 ? 1 : 0;
  }
  ASSERT_GT(credits, 0) << "some balance-sheet accounts have credit balances";
  std::int64_t debitTotal = -1;
  std::int64_t creditTotal = -1;
  ExpectRows(TrialRows(RenderReportLines(), &debitTotal, &creditTotal), want, "trial balance");
  EXPECT_EQ(debitTotal, wantDebits);
  EXPECT_EQ(creditTotal, wantCredits);
}

// A tab file of the trial balance: every column has its heading, and each
// balance is a number a spreadsheet reads, on its own side.
TEST_F(AccountReportsBooks, TheTrialBalancesTabFileHeadsItsColumnsAndHoldsNumbers) {
  const DayNumber last = books_.transactions.back().date;
  Prepare(kTrialBalance);
  CurrentReportRequest.asOfDate = last;
  std::int64_t wantDebits = 0;
  std::int64_t wantCredits = 0;
  const std::vector<Row> want = TrialRows(RenderReportLines(), &wantDebits, &wantCredits);
  ASSERT_FALSE(want.empty());
  Prepare(kTrialBalance);
  CurrentReportRequest.asOfDate = last;
  TempFolder folder;
  const std::string path = folder.Path() + "/trial.txt";
  ASSERT_TRUE(ExportPreparedReport(kDestinationTabs, path, "Trial Balance"));
  std::ifstream in(path, std::ios::binary);
  std::vector<std::vector<std::string>> cells;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string>& row = cells.emplace_back();
    std::istringstream split(line);
    for (std::string cell; std::getline(split, cell, '\t');) row.push_back(cell);
  }
  const std::vector<std::string> headings = {"Number", "Account Name", "Debit", "Credit"};
  EXPECT_EQ(std::count(cells.begin(), cells.end(), headings), 1);
  // A cell that is all of a number, in cents; false when it is not one.
  const auto number = [](const std::string& cell, std::int64_t* cents) {
    std::size_t used = 0;
    *cents = 0;
    if (cell.empty()) return false;
    *cents = std::llround(std::stod(cell, &used) * 100);
    return used == cell.size();
  };
  std::vector<Row> rows;
  std::int64_t debits = -1;
  std::int64_t credits = -1;
  // A line ends after its last filled cell.
  for (std::vector<std::string> row : cells) {
    if (row.size() < 3 || row.size() > 4 || row == headings) continue;
    row.resize(4);
    std::int64_t debit = 0;
    std::int64_t credit = 0;
    const bool hasDebit = number(row[2], &debit);
    const bool hasCredit = number(row[3], &credit);
    EXPECT_EQ(hasDebit, !row[2].empty()) << row[2];
    EXPECT_EQ(hasCredit, !row[3].empty()) << row[3];
    if (row[1].empty()) {
      debits = debit;
      credits = credit;
    } else {
      rows.push_back({row[1], debit - credit});
    }
  }
  ExpectRows(rows, want, "trial balance file");
  EXPECT_EQ(debits, wantDebits);
  EXPECT_EQ(credits, wantCredits);
}

TEST_F(AccountReportsBooks, TheBalanceSheetBalances) {
  const DayNumber first = books_.transactions.front().date;
  const DayNumber last = books_.transactions.back().date;
  Prepare(kBalanceSheet);
  CurrentReportRequest.fromDate = last;
  CurrentReportRequest.fiscalYear = 1;
  CurrentReportRequest.firstPeriod = CurrentReportRequest.lastPeriod = PeriodOfDay(last);
  // Assets show debits positive, liabilities and equity credits positive.
  std::int64_t assets = 0;
  std::int64_t liabilitiesAndEquity = 0;
  std::int64_t total = 0;
  for (const Row& row : StatementRows(RenderReportBodyLines())) {
    if (row.name == "Total Liabilities & Equity") total = row.cents;
    for (const books::Account* a : chart_) {
      if (Level(*a) != 1 || books::ClassificationOf(*a) > 2 || Leaf(a->name) != row.name) continue;
      (books::ClassificationOf(*a) == 0 ? assets : liabilitiesAndEquity) += row.cents;
    }
  }
  std::int64_t profit = 0;
  for (const books::Account* a : chart_) {
    if (Level(*a) == 1 && books::ClassificationOf(*a) >= 3) profit += SumOf(a->name, first, last);
  }
  EXPECT_NE(assets, 0);
  EXPECT_EQ(total, liabilitiesAndEquity);
  EXPECT_EQ(assets - liabilitiesAndEquity + profit, 0)
      << "assets differ from liabilities and equity by the profit not yet closed";
}

// The periods chosen as the customise window takes them: the dates they
// span in the fiscal year, a statement of one date as of the last one.
void ChoosePeriods(std::int32_t year, std::int16_t first, std::int16_t last, bool oneDate) {
  ReportRequest& r = CurrentReportRequest;
  r.fiscalYear = year;
  r.firstPeriod = first;
  r.lastPeriod = last;
  DatesFromPeriods();
  if (oneDate) r.asOfDate = r.fromDate = r.toDate;
}

// At a period's end both statements take every figure from the accounts'
// period balances and read no journal line; a date inside a period takes
// that period's lines after it out again, one at a time.
TEST_F(AccountReportsBooks, AtPeriodEndsTheStatementsReadNoJournalLine) {
  const DayNumber firstDay = books_.transactions.front().date;
  const struct {
    std::int32_t year;
    std::int16_t period;
  } ends[] = {{0, 12}, {1, 6}};
  for (const auto [year, period] : ends) {
    const std::string what = " of year " + std::to_string(year) + " period " + std::to_string(period);
    Prepare(kBalanceSheet);
    ChoosePeriods(year, period, period, true);
    std::int64_t linesBefore = RecordReadCountOf(kRecordTypeJournal);
    ExpectRows(StatementRows(RenderReportBodyLines()), ModelBalanceSheet(firstDay, CurrentReportRequest.toDate),
               "balance sheet" + what);
    EXPECT_EQ(RecordReadCountOf(kRecordTypeJournal), linesBefore) << "balance sheet" << what;

    Prepare(kProfitAndLoss);
    ChoosePeriods(year, 1, period, false);
    linesBefore = RecordReadCountOf(kRecordTypeJournal);
    ExpectRows(StatementRows(RenderReportBodyLines()),
               ModelProfitAndLoss(CurrentReportRequest.fromDate, CurrentReportRequest.toDate), "profit and loss" + what);
    EXPECT_EQ(RecordReadCountOf(kRecordTypeJournal), linesBefore) << "profit and loss" << what;
  }
  Prepare(kBalanceSheet);
  ChoosePeriods(1, 6, 6, true);
  CurrentReportRequest.asOfDate = CurrentReportRequest.fromDate -= 10;
  const std::int64_t linesBefore = RecordReadCountOf(kRecordTypeJournal);
  EXPECT_FALSE(RenderReportLines().empty());
  EXPECT_GT(RecordReadCountOf(kRecordTypeJournal), linesBefore) << "the lines after the date were read";
  EXPECT_EQ(ProgramFailureFlag, 0);
}

TEST_F(AccountReportsBooks, TheLedgerShowsEachAccountsLinesAndTotals) {
  std::mt19937 random(12);
  // Three ranges within a year, then every date of the books (the walk
  // steps from one account's lines to the next's, across the year's end),
  // where lines of one day may come in any order: compared sorted.
  for (int round = 0; round < 4; ++round) {
    const std::int32_t year = static_cast<std::int32_t>(random() % 2);
    DayNumber from = round < 3 ? DayOfYear(random, year) : books_.transactions.front().date;
    DayNumber to = round < 3 ? DayOfYear(random, year) : books_.transactions.back().date;
    if (from > to) std::swap(from, to);
    Prepare(kGeneralLedger);
    CurrentReportRequest.fromDate = from;
    CurrentReportRequest.toDate = to;
    CurrentReportRequest.includeZeroRows = 0;
    // Model: per detail account with lines, its line amounts in date order
    // (debits positive, in the debit column; credits in the credit column)
    // and its debit and credit totals.
    struct Sides {
      std::int64_t debit = 0;
      std::int64_t credit = 0;
      bool operator==(const Sides&) const = default;
    };
    std::map<std::string, std::vector<std::int64_t>> lines;
    std::map<std::string, Sides> want;
    Sides all;
    for (const books::Transaction& t : books_.transactions) {
      if (t.date < from || t.date > to) continue;
      for (const books::Split& s : t.splits) {
        lines[Leaf(s.account)].push_back(s.cents);
        (s.cents >= 0 ? want[Leaf(s.account)].debit : want[Leaf(s.account)].credit) += s.cents >= 0 ? s.cents : -s.cents;
        (s.cents >= 0 ? all.debit : all.credit) += s.cents >= 0 ? s.cents : -s.cents;
      }
    }
    const std::vector<std::string> out = RenderReportBodyLines();
    std::map<std::string, std::vector<std::int64_t>> got;
    std::map<std::string, Sides> totals;
    std::string account;
    Sides lastTotal;
    for (std::size_t i = 0; i < out.size(); ++i) {
      const std::string& line = out[i];
      Sides cents;
      const bool debit = ParseCents(From(line, kLedgerDebitColumn, kLedgerCreditColumn - kLedgerDebitColumn), &cents.debit);
      const bool credit = ParseCents(From(line, kLedgerCreditColumn), &cents.credit);
      const std::string caption = From(line, kLedgerCaptionColumn, kLedgerCaptionWidth);
      if (caption == "Opening Balance" || caption == "Closing Balance") continue;
      if (!debit && !credit) {
        if (!From(line, kNameColumn, kNameWidth).empty()) account = From(line, kNameColumn, kNameWidth);
      } else if (caption == "Total" || caption == "Grand Total") {
        if (totals.count(account) == 0) totals[account] = cents;
        lastTotal = cents;
      } else {
        EXPECT_NE(debit, credit) << "a line shows in one column: " << line;
        got[account].push_back(debit ? cents.debit : -cents.credit);
      }
    }
    if (round == 3) {
      for (auto& [name, amounts] : lines) std::sort(amounts.begin(), amounts.end());
      for (auto& [name, amounts] : got) std::sort(amounts.begin(), amounts.end());
    }
    for (const auto& [name, amounts] : lines) {
      EXPECT_EQ(got[name], amounts) << name;
      EXPECT_TRUE(totals[name] == want[name]) << name;
    }
    EXPECT_TRUE(lastTotal == all) << "the report footer totals every line";
    EXPECT_EQ(all.debit, all.credit) << "the books balance";
    EXPECT_EQ(got.size(), lines.size());
  }
}

// Each ledger line shows its transaction's memo whole, clear of the
// amounts (lines of one day in any order): the books' memos run to 30
// characters, the ledger's memo column holds 34.
TEST_F(AccountReportsBooks, EachLedgerLineShowsItsMemoWhole) {
  const DayNumber from = books_.transactions.front().date;
  const DayNumber to = from + 45;
  Prepare(kGeneralLedger);
  CurrentReportRequest.fromDate = from;
  CurrentReportRequest.toDate = to;
  CurrentReportRequest.includeZeroRows = 0;
  std::map<std::string, std::multiset<std::string>> want;
  std::size_t longest = 0;
  for (const books::Transaction& t : books_.transactions) {
    if (t.date < from || t.date > to) continue;
    longest = std::max(longest, t.description.size());
    for (const books::Split& s : t.splits) want[Leaf(s.account)].insert(t.description.substr(0, kLedgerCaptionWidth));
  }
  ASSERT_GT(longest, 21u) << "a memo longer than the ledger once showed";
  std::map<std::string, std::multiset<std::string>> got;
  std::string account;
  for (const std::string& line : RenderReportBodyLines()) {
    std::int64_t cents = 0;
    const bool amount = ParseCents(From(line, kLedgerDebitColumn, kLedgerCreditColumn - kLedgerDebitColumn), &cents) ||
                        ParseCents(From(line, kLedgerCreditColumn), &cents);
    const std::string caption = From(line, kLedgerCaptionColumn, kLedgerCaptionWidth);
    if (caption == "Opening Balance" || caption == "Closing Balance" || caption == "Total" || caption == "Grand Total")
      continue;
    if (!amount) {
      if (!From(line, kNameColumn, kNameWidth).empty()) account = From(line, kNameColumn, kNameWidth);
    } else {
      got[account].insert(caption);
    }
  }
  EXPECT_EQ(got, want);
}

// The bank register's report of one account over random ranges: only that
// account's lines, in order, money out under Withdrawal and money in under
// Deposit, with the account's totals of both, as the model of the books'
// splits says.
TEST_F(AccountReportsBooks, TheBankRegisterReportListsOneAccountsLinesAsWithdrawalsAndDeposits) {
  constexpr std::size_t kWithdrawalColumn = 45;
  constexpr std::size_t kDepositColumn = 59;
  constexpr std::size_t kAmountWidth = 13;
  std::mt19937 random(343);
  for (int round = 0; round < 3; ++round) {
    const books::Transaction& picked = books_.transactions[random() % books_.transactions.size()];
    const std::string name = picked.splits[random() % picked.splits.size()].account;
    const std::int32_t year = static_cast<std::int32_t>(random() % 2);
    DayNumber from = DayOfYear(random, year);
    DayNumber to = DayOfYear(random, year);
    if (from > to) std::swap(from, to);
    const std::int32_t index = FindReportCatalogEntry(343, 2, 0);
    ASSERT_GE(index, 0);
    ASSERT_TRUE(PrepareReportRun(index, kReportListKind));
    CurrentReportRequest.fromDate = from;
    CurrentReportRequest.toDate = to;
    CurrentReportRequest.includeZeroRows = 0;
    SetReportFilterRecord(0, books_.ids.at(name));
    std::vector<std::int64_t> want;
    std::int64_t wantOut = 0;
    std::int64_t wantIn = 0;
    for (const books::Transaction& t : books_.transactions) {
      if (t.date < from || t.date > to) continue;
      for (const books::Split& s : t.splits) {
        if (s.account != name) continue;
        want.push_back(s.cents);
        (s.cents >= 0 ? wantIn : wantOut) += s.cents >= 0 ? s.cents : -s.cents;
      }
    }
    const std::vector<std::string> out = RenderReportBodyLines();
    ProgramFailureFlag = 0;
    std::vector<std::int64_t> got;
    std::int64_t totalOut = -1;
    std::int64_t totalIn = -1;
    int accounts = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
      const std::string& line = out[i];
      std::int64_t money = 0;
      std::int64_t deposit = 0;
      const bool isOut = ParseCents(From(line, kWithdrawalColumn, kAmountWidth), &money);
      const bool isIn = ParseCents(From(line, kDepositColumn, kAmountWidth), &deposit);
      if (!isOut && !isIn) {
        if (From(line, kNameColumn, kNameWidth) == Leaf(name)) ++accounts;
      } else if (From(line, 0, kWithdrawalColumn).empty()) {
        if (totalOut < 0) {
          totalOut = isOut ? money : 0;
          totalIn = isIn ? deposit : 0;
        }
      } else {
        EXPECT_NE(isOut, isIn) << "a line shows in one column: " << line;
        got.push_back(isIn ? deposit : -money);
      }
    }
    EXPECT_EQ(got, want) << name;
    if (want.empty()) continue;
    EXPECT_EQ(accounts, 1) << "one account's lines: " << name;
    EXPECT_EQ(totalOut, wantOut) << name;
    EXPECT_EQ(totalIn, wantIn) << name;
  }
}

// From the report list, with no account chosen, the bank register's report
// keeps to the banking accounts: each one with lines in the range heads
// its group, and no other account does (it listed every account's lines).
TEST_F(AccountReportsBooks, TheBankRegisterReportFromTheListKeepsToTheBankingAccounts) {
  std::set<std::string> leaves;
  for (const books::Account& a : books_.accounts) leaves.insert(Leaf(a.name));
  for (std::int16_t year = 0; year < 2; ++year) {
    const DayNumber from = GetFiscalYearStartDate(year);
    const DayNumber to = GetFiscalYearStartDate(static_cast<std::int16_t>(year + 1)) - 1;
    const std::int32_t index = FindReportCatalogEntry(343, 2, 0);
    ASSERT_GE(index, 0);
    ASSERT_TRUE(PrepareReportRun(index, kReportListKind));
    CurrentReportRequest.fromDate = from;
    CurrentReportRequest.toDate = to;
    std::set<std::string> want;
    for (const books::Transaction& t : books_.transactions) {
      if (t.date < from || t.date > to) continue;
      for (const books::Split& s : t.splits) {
        const auto a = std::find_if(books_.accounts.begin(), books_.accounts.end(),
                                    [&s](const books::Account& b) { return b.name == s.account; });
        if (a != books_.accounts.end() && (a->type == "BANK" || a->type == "CREDIT")) want.insert(Leaf(a->name));
      }
    }
    const std::vector<std::string> out = RenderReportLines();
    ProgramFailureFlag = 0;
    std::set<std::string> got;
    for (std::size_t i = 2; i < out.size(); ++i) {
      const std::string name = From(out[i], kNameColumn, kNameWidth);
      if (leaves.count(name) != 0) got.insert(name);
    }
    EXPECT_FALSE(want.empty());
    EXPECT_EQ(got, want) << "year " << year;
  }
}

// The reconciliation report of a bank account as Reconcile Accounts prints
// it, over random clearing marks: the account's lines dated up to the
// statement date that are not reconciled, in order, each cleared or
// outstanding on its side, its amount in the column of its side, and the
// outstanding withdrawals and deposits totalled, as a model of the marks
// says.
TEST_F(AccountReportsBooks, TheReconciliationReportListsTheUnreconciledLinesWithTheOutstandingTotals) {
  constexpr std::size_t kStatusColumn = 39;
  constexpr std::size_t kStatusWidth = 22;
  constexpr std::size_t kWithdrawalColumn = 62;
  constexpr std::size_t kDepositColumn = 76;
  constexpr std::size_t kAmountWidth = 13;
  constexpr std::int16_t kLinesByAccount = 5;
  const auto bank = std::find_if(books_.accounts.begin(), books_.accounts.end(),
                                 [](const books::Account& a) { return a.type == "BANK"; });
  ASSERT_NE(bank, books_.accounts.end());
  const std::int32_t account = books_.ids.at(bank->name);
  const std::vector<std::int32_t> lines = RecordIdsUnder(kRecordTypeJournal, kLinesByAccount, &account, 4);
  ASSERT_GT(lines.size(), 10u);
  std::mt19937 random(345);
  for (int round = 0; round < 3; ++round) {
    const DayNumber statement = DayOfYear(random, static_cast<std::int32_t>(random() % 2));
    struct Shown {
      std::string status;
      std::int64_t cents;  // money in positive
      bool operator==(const Shown&) const = default;
    };
    std::vector<Shown> want;
    std::int64_t outstandingOut = 0;
    std::int64_t outstandingIn = 0;
    ASSERT_TRUE(BeginUpdate());
    for (std::int32_t line : lines) {
      std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, line, journal::kSize);
      const auto status = static_cast<std::int16_t>(random() % 3);
      PutField<std::int16_t>(r, journal::kReconciliation, status);
      PutField<DayNumber>(r, journal::kValueO, status == 2 ? statement - 1 : 0);
      const bool credit = (GetField<std::uint32_t>(r, journal::kFlags) & journal::kCredit) != 0;
      const bool yearEnd = (GetField<std::uint32_t>(r, journal::kFlags) & journal::kYearEnd) != 0;
      const std::int64_t cents = std::llround(GetField<double>(r, journal::kAmount) * 100.0);
      const DayNumber date = GetField<DayNumber>(r, journal::kDate);
      ReleaseRecord(kRecordTypeJournal, line);
      if (date > statement || (date == statement && yearEnd) || status == 2) continue;
      want.push_back({std::string(status == 1 ? "Cleared" : "Outstanding") + (credit ? " Withdrawal" : " Deposit"),
                      credit ? -cents : cents});
      if (status == 0) (credit ? outstandingOut : outstandingIn) += cents;
    }
    EndUpdate();
    ReportPrintOrder order;
    order.reportId = 345;
    order.group = -1;
    order.subKey = 2;
    order.listNumber = 343;
    order.reportMode = 6;
    order.filterSlot = 0;
    order.filterRecord = account;
    order.datesSet = true;
    order.toDate = statement;
    order.fromDate = 1;
    order.asOfSet = true;
    order.asOfDate = statement;
    order.statementOnly = true;
    PreviousRequest = ReportRequest{};
    ASSERT_TRUE(PrintReportForOrder(order));
    const std::vector<std::string> out = RenderReportBodyLines();
    ProgramFailureFlag = 0;
    std::vector<Shown> got;
    std::vector<std::pair<std::int64_t, std::int64_t>> totals;
    for (const std::string& line : out) {
      std::int64_t money = 0;
      std::int64_t deposit = 0;
      const bool isOut = ParseCents(From(line, kWithdrawalColumn, kAmountWidth), &money);
      const bool isIn = ParseCents(From(line, kDepositColumn, kAmountWidth), &deposit);
      const std::string status = From(line, kStatusColumn, kStatusWidth);
      if (!From(line, 0, kStatusColumn).empty() && (isOut || isIn)) {
        EXPECT_NE(isOut, isIn) << "a line shows in one column: " << line;
        got.push_back({status, isIn ? deposit : -money});
      } else if (isOut || isIn || (!line.empty() && From(line, 0, kStatusColumn).empty() && !status.empty())) {
        totals.emplace_back(isOut ? money : 0, isIn ? deposit : 0);
      }
    }
    ASSERT_FALSE(want.empty()) << "statement day " << statement;

    EXPECT_TRUE(got == want) << "statement day " << statement << ": " << got.size() << " rows, " << want.size()
                             << " wanted";
    ASSERT_FALSE(totals.empty());
    EXPECT_EQ(totals.front(), std::make_pair(outstandingOut, outstandingIn)) << "the account's outstanding totals";
    EXPECT_EQ(totals.back(), std::make_pair(outstandingOut, outstandingIn)) << "the report's outstanding totals";
  }
}

// The ledger's memos are text records its lines name: the run reads them
// into its cache with the lines, before the first section is written,
// instead of one engine read for each line as the body reaches it.
TEST_F(AccountReportsBooks, TheLedgersMemosAreReadWithItsLinesBeforeItsBody) {
  Prepare(kGeneralLedger);
  CurrentReportRequest.fromDate = books_.transactions.front().date;
  CurrentReportRequest.toDate = books_.transactions.front().date + 30;
  const CachedLineMemos memos = RunCountingCachedLineMemos();
  EXPECT_EQ(ProgramFailureFlag, 0);
  EXPECT_GT(memos.memos, 0);
  EXPECT_EQ(memos.cached, memos.memos);
}

TEST_F(AccountReportsBooks, ThePdfHoldsTheReportsFigures) {
  const DayNumber last = books_.transactions.back().date;
  Prepare(kTrialBalance);
  CurrentReportRequest.asOfDate = last;
  const std::vector<std::string> lines = RenderReportLines();
  Prepare(kTrialBalance);
  CurrentReportRequest.asOfDate = last;
  TempFolder folder;
  const std::string path = folder.Path() + "/trial.pdf";
  ASSERT_TRUE(PrintReportToPdf(path));
  const std::string text = folder.Path() + "/trial.txt";
  ASSERT_EQ(std::system(("pdftotext -layout '" + path + "' '" + text + "'").c_str()), 0);
  std::ifstream in(text);
  std::stringstream all;
  all << in.rdbuf();
  std::int64_t debits = 0;
  std::int64_t credits = 0;
  ASSERT_FALSE(TrialRows(lines, &debits, &credits).empty());
  for (const std::string& line : lines) {
    for (const std::size_t column : {kTrialDebitColumn, kTrialCreditColumn}) {
      const std::string amount = From(line, column, kTrialColumnWidth);
      if (!amount.empty()) EXPECT_NE(all.str().find(amount), std::string::npos) << amount;
    }
  }
}

}  // namespace
