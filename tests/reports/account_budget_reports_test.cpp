// The balance sheet and profit and loss budget reports as the account
// budgets window prints them, over a random chart with random budgets in
// both budget years against a model written apart from the program: the
// accounts of the report's classifications in the chart's order, headers
// too, each with its budget for every month of the chosen year on its own
// side and the year's total (a header's the sums of the detail accounts
// below it).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "core/failure.h"
#include "data/company_record.h"
#include "data/updates.h"
#include "ledger/account_budgets.h"
#include "ledger/chart_fixture.h"
#include "ledger/random_chart.h"
#include "objects/field_dictionary.h"
#include "objects/record_fields.h"
#include "objects/record_lists.h"
#include "reports/engine/report_account_lists.h"
#include "reports/engine/report_catalog.h"
#include "reports/engine/report_master_lists.h"
#include "reports/engine/request_report.h"
#include "reports/fields/field_registration.h"
#include "reports/fields/report_request.h"
#include "reports/fields/report_run_values.h"
#include "reports/list/report_print_orders.h"
#include "reports/report_run_probe.h"
#include "reports/report_text_columns.h"
#include "windows/event_queues.h"

namespace {

using Cents = std::int64_t;
using Months = std::array<Cents, 12>;

constexpr std::size_t kNameColumn = 7;
constexpr std::size_t kNameWidth = 24;
constexpr std::size_t kFirstMonthColumn = 32;
constexpr std::size_t kMonthWidth = 11;
constexpr std::size_t kMonthStep = 12;
constexpr std::size_t kTotalColumn = 176;
constexpr std::size_t kTotalWidth = 13;

using reporttext::From;
using reporttext::PrintedCents;

struct Row {
  std::string number, name;
  Months months;
  Cents total;
  bool operator==(const Row&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Row& r) {
  out << r.number << " " << r.name << " [";
  for (Cents c : r.months) out << " " << c;
  return out << " ] " << r.total;
}

using ledgertest::ChartAccount;

class AccountBudgetReports : public ledgertest::ChartTest {
 protected:
  void SetUp() override {
    ChartTest::SetUp();
    RegisterDataFields();
    RegisterReportMasterLists();
    RegisterReportAccountLists();
    PreviousRequest = ReportRequest{};
    ClearReportRunValues();
  }
  void TearDown() override {
    FreeAllRecordLists();
    FreeReportCatalog();
    FreeFieldTables();
    CurrentReportRequest = ReportRequest{};
    ClearAppEventQueues();
    ChartTest::TearDown();
  }

  // Budgets typed for the detail accounts, in both years: zero now and
  // then, negative now and then.
  void StoreRandomBudgets(std::mt19937& random) {
    for (const ChartAccount& a : chart_) {
      if (a.header) continue;
      for (std::int32_t year = 0; year < 2; ++year) {
        std::array<double, 12> typed{};
        for (int m = 0; m < 12; ++m) {
          const Cents cents = random() % 4 == 0 ? 0 : static_cast<Cents>(random() % 2000000) - 300000;
          budgets_[a.id][year][m] = cents;
          typed[m] = static_cast<double>(cents) / 100;
        }
        ASSERT_TRUE(Account_StoreBudgets(a.id, year, typed)) << a.name;
      }
    }
  }

  // The accounts of the report's classifications in classification and
  // number order; a header's budgets are those of the detail accounts up to
  // the next account of its level or above.
  std::vector<Row> Expected(bool balanceSheet, std::int32_t year) const {
    std::vector<ChartAccount> ordered;
    for (const ChartAccount& a : chart_) {
      const bool inSet = balanceSheet ? a.classification <= 2 : a.classification >= 3 && a.classification != 6;
      if (inSet) ordered.push_back(a);
    }
    std::sort(ordered.begin(), ordered.end(), [](const ChartAccount& a, const ChartAccount& b) {
      return std::tie(a.classification, a.number) < std::tie(b.classification, b.number);
    });
    std::vector<Row> rows;
    for (std::size_t i = 0; i < ordered.size(); ++i) {
      const ChartAccount& a = ordered[i];
      Months months = BudgetsOf(a.id, year);
      for (std::size_t j = i + 1; a.header && j < ordered.size() && ordered[j].classification == a.classification &&
                                  ordered[j].level > a.level;
           ++j) {
        const Months below = BudgetsOf(ordered[j].id, year);
        for (int m = 0; m < 12; ++m) months[m] += below[m];
      }
      Cents total = 0;
      for (Cents c : months) total += c;
      rows.push_back({std::to_string(a.classification + 1) + "-" + std::to_string(a.number), a.name, months, total});
    }
    return rows;
  }

  static ReportPrintOrder OrderFor(bool balanceSheet, std::int32_t year) {
    ReportPrintOrder order;
    order.reportId = balanceSheet ? 84 : 85;
    order.group = 1;
    order.subKey = balanceSheet ? 3 : 0;
    order.listNumber = balanceSheet ? 339 : 340;
    order.fiscalYear = year + 1;
    order.accountLevel = 4;
    return order;
  }

  // The printed rows of the chart's accounts (the fixture's top headers,
  // numbered x-0000, left out), and the column headings line.
  static std::vector<Row> PrintedRows(const std::vector<std::string>& body) {
    std::vector<Row> rows;
    for (const std::string& line : body) {
      const std::string number = From(line, 0, 6);
      if (number.size() != 6 || number.substr(2) == "0000") continue;
      Row r{number, From(line, kNameColumn, kNameWidth), {}, PrintedCents(From(line, kTotalColumn, kTotalWidth))};
      for (std::size_t m = 0; m < 12; ++m) {
        r.months[m] = PrintedCents(From(line, kFirstMonthColumn + kMonthStep * m, kMonthWidth));
      }
      rows.push_back(r);
    }
    return rows;
  }

  Months BudgetsOf(std::int32_t account, std::int32_t year) const {
    const auto it = budgets_.find(account);
    return it == budgets_.end() ? Months{} : it->second[year];
  }

  std::vector<ChartAccount> chart_;
  // Each detail account's typed budgets (display sign) of years 0 and 1.
  std::map<std::int32_t, std::array<Months, 2>> budgets_;
};

class AccountBudgetReportsOnRandomBooks : public AccountBudgetReports,
                                          public ::testing::WithParamInterface<unsigned> {};

TEST_P(AccountBudgetReportsOnRandomBooks, EachSetListsItsAccountsWithTheChosenYearsMonthlyBudgetsAndTotal) {
  std::mt19937 random(GetParam());
  chart_ = ledgertest::MakeRandomChart(random, {0, 1, 2, 3, 4, 5, 7, 8}, 2, 5);
  ASSERT_FALSE(HasFailure());
  StoreRandomBudgets(random);
  ASSERT_FALSE(HasFatalFailure());
  for (const bool balanceSheet : {true, false}) {
    for (std::int32_t year = 0; year < 2; ++year) {
      ASSERT_TRUE(PrintReportForOrder(OrderFor(balanceSheet, year)));
      EXPECT_EQ(PrintedRows(RenderReportBodyLines()), Expected(balanceSheet, year))
          << (balanceSheet ? "balance sheet" : "profit and loss") << " year " << year;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, AccountBudgetReportsOnRandomBooks, ::testing::Values(84u, 85u, 2133u, 2218u));

// The month columns are headed by the fiscal year's months in order: from
// July for a year ending in June.
TEST_F(AccountBudgetReports, TheMonthColumnsAreHeadedByTheFiscalYearsMonths) {
  ASSERT_TRUE(BeginUpdate());
  SetCompanyShort(kCompanyLastFiscalMonthOffset, 661, 6);
  EndUpdate();
  ReloadCompanySettings();
  ASSERT_TRUE(PrintReportForOrder(OrderFor(false, 0)));
  const ReportLinesApart lines = RenderReportLinesApart();
  const auto headings = std::find_if(lines.pageTops.begin(), lines.pageTops.end(), [](const std::string& line) {
    return From(line, kFirstMonthColumn, kMonthWidth) == "July";
  });
  ASSERT_NE(headings, lines.pageTops.end());
  const char* months[] = {"July",    "August",   "September", "October", "November", "December",
                          "January", "February", "March",     "April",   "May",      "June"};
  for (std::size_t m = 0; m < 12; ++m) {
    EXPECT_EQ(From(*headings, kFirstMonthColumn + kMonthStep * m, kMonthWidth), months[m]) << m;
  }
}

}  // namespace
