// The account list report as the accounts list prints it, over a random
// chart with random postings against a model written apart from the
// program: every account below the roots in the chart's order, headers
// too, each with its number, its name indented by its level, and its
// balance on its own side (a header's the sum of the accounts below it).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "core/failure.h"
#include "core/memory.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "ledger/chart_fixture.h"
#include "ledger/random_chart.h"
#include "objects/field_dictionary.h"
#include "objects/posting.h"
#include "objects/record_fields.h"
#include "objects/record_lists.h"
#include "objects/transaction_lines.h"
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

constexpr std::size_t kNameColumn = 7;
constexpr std::size_t kNameWidth = 39;
constexpr std::size_t kBalanceColumn = 46;
constexpr std::size_t kBalanceWidth = 14;

using reporttext::From;
using reporttext::PrintedCents;
using reporttext::Trimmed;

struct Row {
  std::string number, name;
  std::size_t indent;
  Cents balance;
  bool operator==(const Row&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Row& r) {
  return out << r.number << " " << r.name << " +" << r.indent << " " << r.balance;
}

using ledgertest::ChartAccount;

class AccountListReport : public ledgertest::ChartTest {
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

  void PostRandom(std::mt19937& random) {
    std::vector<std::int32_t> details;
    for (const ChartAccount& a : chart_) {
      if (!a.header) details.push_back(a.id);
    }
    for (int t = 0; t < 30; ++t) {
      TransactionHeader* header = nullptr;
      NewZeroedBlock(&header, sizeof(TransactionHeader));
      header->date = DayNumberOf(2025, 1 + static_cast<int>(random() % 12), 1 + static_cast<int>(random() % 28));
      header->sourceKind = 19;
      header->secondKind = 19;
      TransactionLine* lines = nullptr;
      Lines_Insert(&lines, 0);
      Lines_Insert(&lines, 1);
      const Cents cents = 1 + static_cast<Cents>(random() % 900000);
      const std::size_t f = random() % details.size();
      const std::int32_t from = details[f];
      const std::int32_t to = details[(f + 1 + random() % (details.size() - 1)) % details.size()];
      lines[0].account = from;
      lines[0].debit = static_cast<double>(cents) / 100;
      lines[1].account = to;
      lines[1].credit = static_cast<double>(cents) / 100;
      ASSERT_TRUE(BeginUpdate());
      ASSERT_NE(PostTransactionLines(header, &lines, TransactionCurrency{}), 0);
      EndUpdate();
      FreeTransaction(&header, &lines);
      debits_[from] += cents;
      debits_[to] -= cents;
    }
  }

  // What the model prints: each account in classification and number
  // order; a detail account's debits less credits, turned to its own side,
  // a header's the accounts' below it up to the next account of its level
  // or above, each turned to the header's side.
  std::vector<Row> Expected() const {
    std::vector<ChartAccount> ordered = chart_;
    std::sort(ordered.begin(), ordered.end(), [](const ChartAccount& a, const ChartAccount& b) {
      return std::tie(a.classification, a.number) < std::tie(b.classification, b.number);
    });
    std::vector<Row> rows;
    for (std::size_t i = 0; i < ordered.size(); ++i) {
      const ChartAccount& a = ordered[i];
      Cents debits = 0;
      if (!a.header) {
        debits = debits_.count(a.id) != 0 ? debits_.at(a.id) : 0;
      } else {
        for (std::size_t j = i + 1; j < ordered.size() && ordered[j].classification == a.classification &&
                                    ordered[j].level > a.level;
             ++j) {
          if (!ordered[j].header && debits_.count(ordered[j].id) != 0) debits += debits_.at(ordered[j].id);
        }
      }
      const std::string number = std::to_string(a.classification + 1) + "-" + std::to_string(a.number);
      rows.push_back({number, a.name, static_cast<std::size_t>(2 * a.level), a.credit ? -debits : debits});
    }
    return rows;
  }

  std::vector<ChartAccount> chart_;
  std::map<std::int32_t, Cents> debits_;
};

TEST_F(AccountListReport, ListsTheWholeChartInOrderWithEachAccountsLevelAndBalance) {
  std::mt19937 random(59);
  chart_ = ledgertest::MakeRandomChart(random, {0, 1, 2, 3, 5, 8}, 3, 6);
  ASSERT_FALSE(HasFailure());
  PostRandom(random);
  ASSERT_FALSE(HasFatalFailure());
  ReportPrintOrder order;
  order.reportId = 59;
  order.group = 1;
  order.listNumber = 337;
  order.accountLevel = 4;
  order.includeZeroRows = 1;
  ASSERT_TRUE(PrintReportForOrder(order));
  std::vector<Row> rows;
  for (const std::string& line : RenderReportBodyLines()) {
    const std::string name = line.size() > kNameColumn ? line.substr(kNameColumn, kNameWidth) : std::string();
    const std::size_t indent = name.find_first_not_of(' ');
    if (indent == std::string::npos) continue;
    rows.push_back({From(line, 0, 6), Trimmed(name), indent,
                    PrintedCents(From(line, kBalanceColumn, kBalanceWidth))});
  }
  // The top header of each classification the fixture makes comes first.
  std::vector<Row> listed;
  for (const Row& r : rows) {
    if (r.number.size() == 6 && r.number.substr(2) != "0000") listed.push_back(r);
  }
  EXPECT_EQ(listed, Expected());
}

}  // namespace
