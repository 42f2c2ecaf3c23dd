// The statements the balance sheet and profit and loss analyses print from
// their comparing and budget views, on a small chart (fiscal year 2025
// ending in December) with entries in both years and this year's budgets:
// the comparison fields against figures worked out by hand, and each view's
// printed rows against the rows the analysis window shows.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "analysis/analysis_print.h"
#include "analysis/balance_sheet_analysis.h"
#include "analysis/profit_loss_analysis.h"
#include "core/dates.h"
#include "core/failure.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "ledger/account_budgets.h"
#include "objects/field_dictionary.h"
#include "objects/linked_accounts.h"
#include "objects/posting.h"
#include "objects/record_fields.h"
#include "objects/transaction_lines.h"
#include "reports/engine/report_account_lists.h"
#include "reports/fields/report_request.h"
#include "reports/fields/statement_amount_fields.h"
#include "reports/list/report_print_orders.h"
#include "reports/printed_report_fixture.h"
#include "reports/report_run_probe.h"
#include "reports/report_text_columns.h"

namespace {

using reporttext::From;

struct ChartLine {
  std::int16_t classification;
  const char* name;
  const char* parent;
  bool credit;
};

const ChartLine kChart[] = {
    {0, "Assets", "", false},          {0, "Bank", "Assets", false},
    {0, "Receivables", "Assets", false}, {1, "Liabilities", "", true},
    {1, "Payables", "Liabilities", true}, {2, "Equity", "", true},
    {2, "Capital", "Equity", true},     {2, "Retained Earnings", "Equity", true},
    {2, "Current Earnings", "Equity", true}, {3, "Income", "", true},
    {3, "Sales", "Income", true},        {5, "Expenses", "", false},
    {5, "Rent", "Expenses", false},
};

struct Entry {
  const char* debit;
  const char* credit;
  double amount;
  DayNumber date;
  bool yearEnd = false;
};

// Where the printed figures stand (from 0, as wide as their items): the
// name, then four figures; the shares layouts put a share after each
// amount.
constexpr std::size_t kNameColumn = 7;
constexpr std::size_t kNameWidth = 30;
constexpr std::array<std::size_t, 4> kFigureColumns = {39, 54, 69, 84};
constexpr std::array<std::size_t, 4> kFigureWidths = {14, 14, 14, 10};
constexpr std::array<std::size_t, 4> kShareColumns = {39, 54, 66, 81};
constexpr std::array<std::size_t, 4> kShareWidths = {14, 11, 14, 11};

// A printed money text in cents: negative with a minus, parentheses or a
// trailing credit mark.
std::int64_t PrintedCents(const std::string& text) {
  std::string digits;
  for (char c : text) {
    if ((c >= '0' && c <= '9') || c == '.') digits += c;
  }
  if (digits.empty()) return 0;
  const bool negative = text.find_first_of("-(") != std::string::npos || text.find("CR") != std::string::npos;
  return std::llround(std::stod(digits) * 100.0) * (negative ? -1 : 1);
}

std::int64_t Cents(double amount) { return std::llround(amount * 100.0); }

// A percent as printed, to one decimal ("n/a" without a base).
std::string PercentText(bool has, double percent) {
  if (!has) return "n/a";
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", std::fabs(percent));
  return percent < -0.05 ? "(" + std::string(text) + "%)" : std::string(text) + "%";
}

class AnalysisComparisonPrints : public reporttest::PrintedReportTest {
 protected:
  void SetUp() override {
    PrintedReportTest::SetUp();
    RegisterReportAccountLists();
    for (const ChartLine& line : kChart) MakeAccount(line);
    LinkedAccountBlock block;
    LinkedAccounts_Load(&block, 0);
    ASSERT_TRUE(BeginUpdate());
    ASSERT_EQ(LinkedAccounts_SetAccount(&block, 0, ids_.at("Current Earnings")), 1);
    ASSERT_EQ(LinkedAccounts_SetAccount(&block, 1, ids_.at("Retained Earnings")), 1);
    EndUpdate();
    ClearCompanySettingsCache();
    const Entry entries[] = {
        {"Bank", "Capital", 1000, DayNumberOf(2024, 1, 15)},  {"Bank", "Sales", 300, DayNumberOf(2024, 3, 10)},
        {"Rent", "Bank", 100, DayNumberOf(2024, 2, 10)},      {"Bank", "Payables", 50, DayNumberOf(2024, 3, 20)},
        {"Receivables", "Sales", 500, DayNumberOf(2025, 2, 10)}, {"Rent", "Bank", 200, DayNumberOf(2025, 3, 5)},
        {"Bank", "Payables", 80, DayNumberOf(2025, 2, 20)},
    };
    for (const Entry& e : entries) Post(e);
    for (const auto& [name, monthly] : std::map<std::string, double>{
             {"Sales", 150}, {"Rent", 60}, {"Bank", 100}, {"Payables", 20}}) {
      std::array<double, 12> months{};
      months.fill(monthly);
      ASSERT_TRUE(Account_StoreBudgets(ids_.at(name), 0, months)) << name;
    }
  }
  void MakeAccount(const ChartLine& line) {
    ASSERT_TRUE(BeginUpdate());
    bool header = false;
    for (const ChartLine& other : kChart) header = header || std::string(other.parent) == line.name;
    std::int32_t id = 0;
    NewRecord(kRecordTypeAccount, kKindAccount, &id);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, id, account::kSize);
    const std::int32_t parent = *line.parent != 0 ? ids_.at(line.parent) : 0;
    PutField<std::int32_t>(r, account::kNumber, number_ += 100);
    PutField<std::int16_t>(r, account::kLevel, static_cast<std::int16_t>(parent == 0 ? 1 : 2));
    PutField<std::int16_t>(r, account::kClassification, line.classification);
    PutField<std::int16_t>(r, account::kHeader, header ? 1 : 0);
    PutField<std::int16_t>(r, account::kDetail, header ? 0 : 1);
    PutField<std::int32_t>(r, account::kParent, parent);
    PutField<std::uint32_t>(r, account::kFlags, line.credit ? account::kCreditNormalBit : 0);
    PutFieldText(r, account::kName, line.name, account::kNameLength);
    MarkRecordChanged(account::kFieldWhole, id);
    ReleaseRecord(kRecordTypeAccount, id);
    ids_[line.name] = id;
    EndUpdate();
  }

  void Post(const Entry& e) {
    ASSERT_TRUE(BeginUpdate());
    TransactionHeader* header = nullptr;
    TransactionLine* lines = nullptr;
    NewZeroedBlock(&header, sizeof(TransactionHeader));
    header->date = e.date;
    header->yearEnd = e.yearEnd ? 1 : 0;
    header->sourceKind = 19;
    header->secondKind = 19;
    Lines_Insert(&lines, 0);
    Lines_Insert(&lines, 1);
    lines[0].account = ids_.at(e.debit);
    lines[0].debit = e.amount;
    lines[1].account = ids_.at(e.credit);
    lines[1].credit = e.amount;
    ASSERT_NE(PostTransactionLines(header, &lines, TransactionCurrency{}), 0);
    FreeTransaction(&header, &lines);
    EndUpdate();
  }

  double Field(std::int32_t row, std::int32_t id) {
    std::uint8_t out[kReportValueSize] = {};
    GetReportFieldValue(row, id, out);
    double value = 0;
    std::memcpy(&value, out, sizeof value);
    return value;
  }

  // A request for the list over periods first to last of this year (the
  // dates their whole months; the balance sheet's as of the last day),
  // reading this year's budgets.
  static void AskFor(std::int32_t list, std::int32_t first, std::int32_t last) {
    ReportRequest& r = CurrentReportRequest;
    r = ReportRequest{};
    r.listNumber = list;
    r.fiscalYear = 1;
    r.firstPeriod = first;
    r.lastPeriod = last;
    r.fromDate = DayNumberOf(2025, first, 1);
    r.toDate = DayNumberOf(2025, last, DaysInMonth(last, 2025));
    if (list == kBalanceSheetList) r.fromDate = r.toDate;
    r.groupingStyle = kThisYearBudgets;
  }

  // The printed rows of the chart's accounts by name: the four figure
  // texts after the name.
  std::map<std::string, std::array<std::string, 4>> PrintedRows(const ReportPrintOrder& order, bool shares) {
    std::map<std::string, std::array<std::string, 4>> rows;
    EXPECT_TRUE(PrintReportForOrder(order)) << "report " << order.reportId;
    const auto& columns = shares ? kShareColumns : kFigureColumns;
    const auto& widths = shares ? kShareWidths : kFigureWidths;
    for (const std::string& line : RenderReportBodyLines()) {
      const std::string name = From(line, kNameColumn, kNameWidth);
      if (ids_.count(name) == 0) continue;
      std::array<std::string, 4> figures;
      for (std::size_t i = 0; i < 4; ++i) figures[i] = From(line, columns[i], widths[i]);
      rows[name] = figures;
    }
    return rows;
  }

  // The row a figure of the account is read from in the window: a
  // header's total row.
  std::int32_t WindowRow(const std::string& name) const {
    for (const ChartLine& line : kChart) {
      if (line.parent == name) return -ids_.at(name);
    }
    return ids_.at(name);
  }

  // The accounts of the classifications, in chart order.
  std::vector<std::string> AccountsOf(std::int16_t first, std::int16_t last) const {
    std::vector<std::string> names;
    for (const ChartLine& line : kChart) {
      if (line.classification >= first && line.classification <= last) names.push_back(line.name);
    }
    return names;
  }

  std::map<std::string, std::int32_t> ids_;
  std::int32_t number_ = 0;
};

// Last year's balances and ranges, the budgets and the income amounts come
// on the side the statement shows each row on, last year's read over last
// year's own dates; the budgets are this year's.
TEST_F(AnalysisComparisonPrints, TheComparisonFieldsReadLastYearAndTheBudgetOnTheStatementsSide) {
  struct Case {
    std::int32_t list, first, last;
    const char* row;
    std::int32_t field;
    double expected;
  } const cases[] = {
      // Last year's balance at the end of March 2024.
      {339, 3, 3, "Bank", 25252, 1250},
      {339, 3, 3, "Payables", 25252, 50},
      {339, 3, 3, "Capital", 25252, 1000},
      // Last year's earnings as of March 2024: 300 of sales less 100 of rent,
      // nothing retained from earlier years.
      {339, 3, 3, "Current Earnings", 25252, 200},
      {339, 3, 3, "Retained Earnings", 25252, 0},
      // Last year's closing balance and three months of this year's budget.
      {339, 3, 3, "Bank", 25246, 1550},
      {339, 3, 3, "Payables", 25246, 110},
      {339, 3, 3, "Capital", 25246, 1000},
      {339, 3, 3, "Receivables", 25246, 0},
      // The current earnings budgeted from nothing; the retained earnings
      // take on last year's 200 of earnings.
      {339, 3, 3, "Current Earnings", 25246, 0},
      {339, 3, 3, "Retained Earnings", 25246, 200},
      // February to April of 2024, the February rent included.
      {340, 2, 4, "Sales", 25269, 300},
      {340, 2, 4, "Rent", 25269, 100},
      // This year's budget of February to April.
      {340, 2, 4, "Sales", 25271, 450},
      {340, 2, 4, "Rent", 25271, 180},
      {340, 2, 4, "Income", 25272, 450},
      // The income top account this year and last year, income positive.
      {340, 2, 4, "Income", 25261, 500},
      {340, 2, 4, "Income", 25273, 300},
  };
  for (const Case& c : cases) {
    AskFor(c.list, c.first, c.last);
    EXPECT_EQ(Cents(Field(ids_.at(c.row), c.field)), Cents(c.expected))
        << "field " << c.field << " of " << c.row << " on list " << c.list;
  }
  // The operating profit's budget: income's 450 less expenses' 180.
  AskFor(340, 2, 4);
  EXPECT_EQ(Cents(Field(OperatingProfitRow, 25271)), Cents(270));
}

// Each comparing and budget view of the balance sheet analysis prints every
// account the window lists with the window's own figures: this year's
// balance, the comparison, their difference and the change.
TEST_F(AnalysisComparisonPrints, EachBalanceSheetViewPrintsTheWindowsFigures) {
  for (const std::int32_t view : {2, 3, 4}) {
    const BalanceSheetAnalysisState state{view, 3, 4, 1};
    const auto printed = PrintedRows(BalanceSheetAnalysis_PrintOrder(state), false);
    for (const std::string& name : AccountsOf(0, 2)) {
      SCOPED_TRACE("view " + std::to_string(view) + ", " + name);
      ASSERT_EQ(printed.count(name), 1u);
      // The window shows the earnings accounts as stored, and these books
      // never started a year that would move last year's earnings on; the
      // statements' earnings rows are checked by date above.
      if (name == "Current Earnings" || name == "Retained Earnings") continue;
      const std::array<std::string, 4>& p = printed.at(name);
      const std::int32_t id = WindowRow(name);
      const BalanceSheetRow row = BalanceSheet_Row(id, state);
      const BalanceSheetRow thisYear = BalanceSheet_Row(id, BalanceSheetAnalysisState{0, 3, 4, 1});
      const BalanceSheetRow budgetRow = BalanceSheet_Row(id, BalanceSheetAnalysisState{3, 3, 4, 1});
      const double balance = view == 3 ? thisYear.balance : row.balance;
      const double comparison = view == 3 ? budgetRow.balance : row.comparison;
      EXPECT_EQ(PrintedCents(p[0]), Cents(balance)) << p[0];
      EXPECT_EQ(PrintedCents(p[1]), Cents(comparison)) << p[1];
      EXPECT_EQ(PrintedCents(p[2]), Cents(balance - comparison)) << p[2];
      if (view != 3) {
        EXPECT_EQ(p[3], PercentText(row.hasPercent, row.percent));
      }
    }
  }
}

// Each comparing and budget view of the profit and loss analysis prints the
// window's figures: with amounts, this year's, the comparison, the
// difference and the change; with shares of income, each amount with its
// share.
TEST_F(AnalysisComparisonPrints, EachProfitAndLossViewPrintsTheWindowsFigures) {
  struct Case {
    std::int32_t view, display;
    bool shares;
  } const cases[] = {{2, 1, false}, {2, 3, true}, {3, 0, false}, {4, 1, false}, {4, 2, false}, {4, 3, true}};
  for (const Case& c : cases) {
    const ProfitLossAnalysisState state{c.view, 2, 4, 4, c.display};
    const auto printed = PrintedRows(ProfitLossAnalysis_PrintOrder(state), c.shares);
    for (const std::string& name : AccountsOf(3, 8)) {
      SCOPED_TRACE("view " + std::to_string(c.view) + " display " + std::to_string(c.display) + ", " + name);
      ASSERT_EQ(printed.count(name), 1u);
      const std::array<std::string, 4>& p = printed.at(name);
      const std::int32_t id = WindowRow(name);
      const ProfitLossRow row = ProfitLoss_Row(id, state);
      if (c.shares) {
        EXPECT_EQ(PrintedCents(p[0]), Cents(row.figures.range)) << p[0];
        EXPECT_EQ(p[1], PercentText(row.hasIncomeShare, row.incomeShare));
        EXPECT_EQ(PrintedCents(p[2]), Cents(row.figures.comparison)) << p[2];
        EXPECT_EQ(p[3], PercentText(row.hasComparisonShare, row.comparisonShare));
        continue;
      }
      const ProfitLossRow thisYear = ProfitLoss_Row(id, ProfitLossAnalysisState{0, 2, 4, 4, 0});
      const double range = c.view == 3 ? thisYear.figures.range : row.figures.range;
      const double comparison = c.view == 3 ? row.figures.range : row.figures.comparison;
      EXPECT_EQ(PrintedCents(p[0]), Cents(range)) << p[0];
      EXPECT_EQ(PrintedCents(p[1]), Cents(comparison)) << p[1];
      EXPECT_EQ(PrintedCents(p[2]), Cents(range - comparison)) << p[2];
      if (c.view != 3) {
        EXPECT_EQ(p[3], PercentText(row.hasChange, row.change));
      }
    }
  }
}

// Period 13 prints the year-end adjustments as the window shows them: the
// balances after them and the range that takes them in.
TEST_F(AnalysisComparisonPrints, PeriodThirteenPrintsTheYearEndAdjustments) {
  Post({"Rent", "Bank", 40, DayNumberOf(2025, 12, 31), true});
  const BalanceSheetAnalysisState balanceSheet{2, 13, 4, 1};
  const auto balances = PrintedRows(BalanceSheetAnalysis_PrintOrder(balanceSheet), false);
  EXPECT_EQ(CurrentReportRequest.firstPeriod, 13);
  ASSERT_EQ(balances.count("Bank"), 1u);
  EXPECT_EQ(PrintedCents(balances.at("Bank")[0]), Cents(BalanceSheet_Row(ids_.at("Bank"), balanceSheet).balance));
  EXPECT_EQ(PrintedCents(balances.at("Bank")[0]), Cents(1090));
  const ProfitLossAnalysisState profitLoss{4, 1, 13, 4, 1};
  const auto amounts = PrintedRows(ProfitLossAnalysis_PrintOrder(profitLoss), false);
  EXPECT_EQ(CurrentReportRequest.lastPeriod, 13);
  ASSERT_EQ(amounts.count("Rent"), 1u);
  EXPECT_EQ(PrintedCents(amounts.at("Rent")[0]), Cents(ProfitLoss_Row(ids_.at("Rent"), profitLoss).figures.range));
  EXPECT_EQ(PrintedCents(amounts.at("Rent")[0]), Cents(240));
}

}  // namespace
