// The job expense reports as the job expense windows print them: the
// expenses of a customer's jobs and of one job, unbilled or billed as the
// window's tab says, their rows and total against a model of the random
// bills written apart from the program.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/failure.h"
#include "objects/field_dictionary.h"
#include "objects/record_lists.h"
#include "reports/engine/report_catalog.h"
#include "reports/engine/report_job_lists.h"
#include "reports/engine/request_report.h"
#include "reports/fields/field_registration.h"
#include "reports/fields/report_request.h"
#include "reports/fields/report_run_values.h"
#include "reports/list/report_dispatch.h"
#include "reports/list/report_print_orders.h"
#include "reports/report_run_probe.h"
#include "trade/item_documents_fixture.h"
#include "trade/job_expense_billing.h"
#include "trade/sale_purchase_recording.h"
#include "windows/event_queues.h"

namespace {

using Money = std::int64_t;

constexpr std::size_t kAmountColumn = 47;
constexpr std::size_t kAmountWidth = 14;

std::string Trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The amounts of the report's lines in cents, as they stand (signs dropped:
// an expense is an amount spent either way).
std::vector<Money> Amounts(const std::vector<std::string>& lines) {
  std::vector<Money> amounts;
  for (const std::string& line : lines) {
    if (line.size() <= kAmountColumn) continue;
    std::string digits;
    for (char c : Trimmed(line.substr(kAmountColumn, kAmountWidth))) {
      if ((c >= '0' && c <= '9') || c == '.') digits += c;
    }
    if (!digits.empty()) amounts.push_back(std::llround(std::stod(digits) * 100.0));
  }
  return amounts;
}

class JobExpenseReports : public tradetest::ItemDocumentsTest {
 protected:
  void SetUp() override {
    ItemDocumentsTest::SetUp();
    RegisterDataFields();
    RegisterReportJobLists();
    PreviousRequest = ReportRequest{};
    ClearReportRunValues();
    ASSERT_TRUE(BeginUpdate());
    expenses_ = MakeAccount();
    for (std::int32_t& job : jobs_) {
      NewRecord(kRecordTypeJob, job::kKind, &job);
      std::uint8_t* j = UseRecordAtLeast(kRecordTypeJob, job, job::kSize);
      PutField<std::int32_t>(j, job::kCustomer, customer_);
      PutField<std::uint32_t>(j, job::kFlags, 1);
      ReleaseRecord(kRecordTypeJob, job);
    }
    EndUpdate();
  }
  void TearDown() override {
    FreeAllRecordLists();
    FreeReportCatalog();
    FreeFieldTables();
    CurrentReportRequest = ReportRequest{};
    ClearAppEventQueues();
    ItemDocumentsTest::TearDown();
  }

  // A bill of one line on the expense account for the job; the line's job
  // allocation.
  std::int32_t Bill(std::int32_t job, Money cents) {
    SalePurchaseDocument d = NewDocument(true, kStageInvoice);
    d.header.Layout = kLayoutService;
    SalePurchaseLine line;
    line.AccountId = expenses_;
    line.JobId = job;
    line.Amount = -static_cast<double>(cents) / 100;
    d.header.Subtotal = line.Amount;
    d.lines.push_back(line);
    std::int32_t id = 0;
    EXPECT_EQ(SalePurchase_Record(&d, TransactionCurrency{}, &id), kRecorded);
    SalePurchaseDocument stored;
    EXPECT_TRUE(SalePurchase_LoadDocument(id, &stored, nullptr));
    std::uint8_t prefix[4];
    std::memcpy(prefix, &stored.lines.at(0).LineRecordId, 4);
    return FindRecordId(kRecordTypeAllocation, 3, prefix, 4, kRelationEqual);
  }

  static std::vector<Money> Print(std::int32_t report, std::int32_t group, std::int32_t list, std::int32_t slot,
                                  std::int32_t record, std::int32_t billed) {
    ReportPrintOrder order;
    order.reportId = report;
    order.group = group;
    order.listNumber = list;
    order.reportMode = billed;
    order.filterSlot = slot;
    order.filterRecord = record;
    if (!PrintReportForOrder(order)) return {};
    const std::vector<Money> amounts = Amounts(RenderReportBodyLines());
    ProgramFailureFlag = 0;
    return amounts;
  }

  std::int32_t expenses_ = 0;
  std::int32_t jobs_[2] = {};
};

TEST_F(JobExpenseReports, EachReportListsTheUnbilledOrBilledExpensesWithTheirTotal) {
  std::mt19937 random(96);
  struct Expense {
    std::int32_t job;
    Money cents;
    bool billed;
    std::int32_t allocation;
  };
  std::vector<Expense> expenses;
  for (int i = 0; i < 8; ++i) {
    Expense e{jobs_[random() % 2], 100 + static_cast<Money>(random() % 50000), random() % 3 == 0, 0};
    e.allocation = Bill(e.job, e.cents);
    expenses.push_back(e);
  }
  std::vector<std::int32_t> billed;
  for (const Expense& e : expenses) {
    if (e.billed) billed.push_back(e.allocation);
  }
  ASSERT_FALSE(billed.empty());
  ASSERT_LT(billed.size(), expenses.size());
  ASSERT_TRUE(BeginUpdate());
  JobExpense_SetBilled(billed, true);
  EndUpdate();
  for (std::int32_t tab = 0; tab <= 1; ++tab) {
    // The customer's report: every job of the customer; the job's report:
    // the first job only.
    for (const bool byJob : {false, true}) {
      std::vector<Money> want;
      Money total = 0;
      for (const Expense& e : expenses) {
        if (e.billed != (tab == 1) || (byJob && e.job != jobs_[0])) continue;
        want.push_back(e.cents);
        total += e.cents;
      }
      std::vector<Money> got = byJob ? Print(97, 1, kChosenJobAllocationsList, 4, jobs_[0], tab)
                                     : Print(96, 3, kCustomerJobAllocationsList, 0, customer_, tab);
      const std::string what = std::string(byJob ? "job" : "customer") + " tab " + std::to_string(tab);
      if (want.empty()) {
        EXPECT_TRUE(got.empty()) << what;
        continue;
      }
      ASSERT_FALSE(got.empty()) << what;
      EXPECT_EQ(got.back(), total) << what;
      got.pop_back();
      std::sort(got.begin(), got.end());
      std::sort(want.begin(), want.end());
      EXPECT_EQ(got, want) << what;
    }
  }
}

}  // namespace
