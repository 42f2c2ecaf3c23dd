// The jobs analysis report as the jobs analysis window prints it, over
// random jobs against a model written apart from the program: for a
// header job (its detail jobs' budgets and actuals, each earning by its
// own percent complete), a detail job under it and a job of its own, each
// income, cost of sales and expense account's budget, budget earned,
// actual and variance on the side that shows income positive, each
// header's total row and the gross profit; at level 1 only the top of the
// chart with the gross profit.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "core/failure.h"
#include "data/updates.h"
#include "ledger/account_tree.h"
#include "ledger/job_fixture.h"
#include "ledger/job_tree.h"
#include "objects/field_dictionary.h"
#include "objects/record_lists.h"
#include "reports/engine/report_account_lists.h"
#include "reports/engine/report_catalog.h"
#include "reports/engine/report_job_lists.h"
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

constexpr std::size_t kTitleWidth = 40;
constexpr std::size_t kBudgetColumn = 41;
constexpr std::size_t kAmountStep = 14;
constexpr std::size_t kAmountWidth = 13;

using reporttext::From;
using reporttext::PrintedCents;
using reporttext::Trimmed;

struct Row {
  Cents budget = 0, earned = 0, actual = 0, variance = 0;
  bool operator==(const Row&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Row& r) {
  return out << r.budget << " " << r.earned << " " << r.actual << " " << r.variance;
}

struct ModelAccount {
  std::int32_t id = 0;
  std::int16_t classification = 0;
  std::string name;
};

// What one detail job holds on an account, in the sign that shows income
// positive.
struct Holding {
  Cents budget = 0;
  Cents actual = 0;
};

class JobAnalysisReport : public ledgertest::JobTest, public ::testing::WithParamInterface<unsigned> {
 protected:
  void SetUp() override {
    JobTest::SetUp();
    RegisterDataFields();
    RegisterReportMasterLists();
    RegisterReportAccountLists();
    RegisterReportJobLists();
    PreviousRequest = ReportRequest{};
    ClearReportRunValues();
  }
  void TearDown() override {
    FreeAllRecordLists();
    FreeReportCatalog();
    FreeFieldTables();
    CurrentReportRequest = ReportRequest{};
    ClearAppEventQueues();
    JobTest::TearDown();
  }

  // A named header in each of income, cost of sales and expenses with
  // detail accounts under it.
  void MakeChart(std::mt19937& random) {
    ASSERT_TRUE(BeginUpdate());
    for (std::int16_t c : {3, 4, 5}) {
      NewAccount h;
      h.classification = c;
      h.number = 2000;
      h.header = true;
      const std::string headerName = "Head " + std::to_string(c);
      h.name = headerName.c_str();
      headers_[c] = {Account_CreateRecord(h), c, headerName};
      ASSERT_NE(headers_[c].id, 0);
      const int count = 1 + static_cast<int>(random() % 3);
      for (int i = 0; i < count; ++i) {
        ModelAccount a{0, c, "Acct " + std::to_string(c) + "-" + std::to_string(i)};
        NewAccount f;
        f.classification = c;
        f.number = 2100 + 100 * i;
        f.name = a.name.c_str();
        a.id = Account_CreateRecord(f);
        ASSERT_NE(a.id, 0);
        Account_MoveLevel(a.id, +1);
        ProgramFailureFlag = 0;
        details_.push_back(a);
      }
    }
    EndUpdate();
  }

  // Random budgets and allocations of this year on the detail accounts, and
  // a random percent complete.
  void FillJob(std::int32_t job, std::mt19937& random) {
    const auto percent = static_cast<double>(random() % 101);
    percent_[job] = percent;
    InUpdate(job, [percent](JobObject& j) { return JobObject_SetPercentComplete(j, percent); });
    ProgramFailureFlag = 0;
    for (const ModelAccount& a : details_) {
      Holding& h = holdings_[job][a.id];
      const bool income = a.classification == 3;
      if (random() % 4 != 0) {
        h.budget = static_cast<Cents>(random() % 500000);
        const double shown = static_cast<double>(h.budget) / 100;
        InUpdate(job, [&a, shown](JobObject& j) { JobObject_SetAccountBudget(j, a.id, shown, true); return 0; });
      }
      for (int k = static_cast<int>(random() % 3); k > 0; --k) {
        const Cents cents = 1 + static_cast<Cents>(random() % 300000);
        h.actual += cents;
        Allocate(job, a.id, static_cast<double>(income ? -cents : cents) / 100, 1,
                 static_cast<std::int16_t>(1 + random() % 12));
      }
    }
  }

  // The model's rows of a job made of the detail jobs given: each detail
  // account, each header's total and the gross profit (income less cost of
  // sales), keyed by their titles.
  std::map<std::string, Row> Expected(const std::vector<std::int32_t>& jobs, bool deepest) const {
    std::map<std::int32_t, double> budget, earned, actual;
    for (std::int32_t job : jobs) {
      for (const ModelAccount& a : details_) {
        const Holding& h = holdings_.at(job).at(a.id);
        budget[a.id] += static_cast<double>(h.budget);
        earned[a.id] += percent_.at(job) * static_cast<double>(h.budget) / 100;
        actual[a.id] += static_cast<double>(h.actual);
      }
    }
    const auto row = [](double b, double e, double a) {
      const Cents earnedCents = std::llround(e);
      return Row{std::llround(b), earnedCents, std::llround(a), std::llround(a) - earnedCents};
    };
    std::map<std::string, Row> rows;
    std::map<std::int16_t, double> classB, classE, classA;
    for (const ModelAccount& a : details_) {
      if (deepest) rows[a.name] = row(budget[a.id], earned[a.id], actual[a.id]);
      classB[a.classification] += budget[a.id];
      classE[a.classification] += earned[a.id];
      classA[a.classification] += actual[a.id];
    }
    if (deepest) {
      for (const auto& [c, h] : headers_) rows["Total " + h.name] = row(classB[c], classE[c], classA[c]);
    }
    rows["Gross Profit"] = row(classB[3] - classB[4], classE[3] - classE[4], classA[3] - classA[4]);
    return rows;
  }

  static std::map<std::string, Row> Printed(std::int32_t job, std::int16_t level) {
    ReportPrintOrder order;
    order.reportId = 98;
    order.group = 1;
    order.listNumber = 388;
    order.accountLevel = level;
    order.filterSlot = 4;
    order.filterRecord = job;
    std::map<std::string, Row> rows;
    if (!PrintReportForOrder(order)) {
      ADD_FAILURE() << "no jobs analysis";
      return rows;
    }
    for (const std::string& line : RenderReportBodyLines()) {
      const std::string title = From(line, 0, kTitleWidth);
      if (title.rfind("Acct", 0) != 0 && title.rfind("Total Head", 0) != 0 && title != "Gross Profit") continue;
      const auto amount = [&line](std::size_t k) {
        return PrintedCents(From(line, kBudgetColumn + kAmountStep * k, kAmountWidth));
      };
      rows[title] = {amount(0), amount(1), amount(2), amount(3)};
    }
    return rows;
  }

  std::map<std::int16_t, ModelAccount> headers_;
  std::vector<ModelAccount> details_;
  std::map<std::int32_t, double> percent_;
  std::map<std::int32_t, std::map<std::int32_t, Holding>> holdings_;
};

TEST_P(JobAnalysisReport, EachRowShowsTheJobsBudgetEarnedActualAndVarianceAtTheChosenLevel) {
  std::mt19937 random(GetParam());
  MakeChart(random);
  ASSERT_FALSE(HasFatalFailure());
  const std::int32_t header = NewJob("H", 0, true);
  const std::int32_t first = NewJob("A", header, false);
  const std::int32_t second = NewJob("B", header, false);
  const std::int32_t alone = NewJob("C", 0, false);
  for (std::int32_t job : {first, second, alone}) FillJob(job, random);
  struct Case {
    std::int32_t job;
    std::vector<std::int32_t> detailJobs;
  };
  const Case cases[] = {{header, {first, second}}, {first, {first}}, {alone, {alone}}};
  for (const Case& c : cases) {
    for (const std::int16_t level : {4, 1}) {
      EXPECT_EQ(Printed(c.job, level), Expected(c.detailJobs, level == 4)) << "job " << c.job << " level " << level;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, JobAnalysisReport, ::testing::Values(98u, 129u, 388u));

// The header rows above the level and the blank rows print no amounts.
TEST_F(JobAnalysisReport, AHeaderAboveTheLevelPrintsItsTitleWithoutAmounts) {
  std::mt19937 random(1);
  MakeChart(random);
  ASSERT_FALSE(HasFatalFailure());
  const std::int32_t job = NewJob("A", 0, false);
  FillJob(job, random);
  ReportPrintOrder order;
  order.reportId = 98;
  order.group = 1;
  order.listNumber = 388;
  order.accountLevel = 4;
  order.filterSlot = 4;
  order.filterRecord = job;
  ASSERT_TRUE(PrintReportForOrder(order));
  int headers = 0;
  for (const std::string& line : RenderReportBodyLines()) {
    if (From(line, 0, kTitleWidth).rfind("Head", 0) != 0) continue;
    ++headers;
    EXPECT_EQ(Trimmed(line.size() > kTitleWidth ? line.substr(kTitleWidth) : std::string()), "") << line;
  }
  EXPECT_EQ(headers, 3);
}

}  // namespace
