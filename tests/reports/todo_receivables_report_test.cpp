// The To Do List's receivables report: a hidden catalogue entry with its
// layout, printing the customers the To Do List hands it in filter slot 0,
// in their order, and no other card.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/record_access.h"
#include "data/updates.h"
#include "objects/record_fields.h"
#include "objects/report_print_order.h"
#include "reports/engine/report_master_lists.h"
#include "reports/list/report_print_orders.h"
#include "reports/printed_report_fixture.h"
#include "reports/report_run_probe.h"

namespace {

constexpr std::int32_t kToDoReceivablesReport = 250;
constexpr std::int32_t kHiddenReports = -1;

class ToDoReceivablesReport : public reporttest::PrintedReportTest {
 protected:
  static std::int32_t Customer(const char* name) {
    std::int32_t id = 0;
    NewRecord(kRecordTypeCard, 15, &id);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeCard, id, card::kSize);
    PutField<std::int16_t>(r, card::kType, 15);
    PutFieldText(r, card::kName, name, card::kCompanyNameLength);
    PutFieldText(r, card::kSortName, name, card::kSortNameLength);
    ReleaseRecord(kRecordTypeCard, id);
    return id;
  }
};

TEST_F(ToDoReceivablesReport, PrintsTheCustomersHandedToItInTheirOrder) {
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t able = Customer("Able");
  const std::int32_t baker = Customer("Baker");
  Customer("Carter");
  EndUpdate();
  ReportPrintOrder order;
  order.reportId = kToDoReceivablesReport;
  order.group = kHiddenReports;
  order.listNumber = kReportCardsList;
  order.filterSlot = 0;
  order.filterRecords = {baker, able};
  ASSERT_TRUE(PrintReportForOrder(order));
  std::vector<std::string> names;
  std::string shown;
  for (const std::string& line : RenderReportBodyLines()) {
    shown += line + "\n";
    for (const char* name : {"Able", "Baker", "Carter"})
      if (line.find(name) != std::string::npos) names.emplace_back(name);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Baker", "Able"})) << shown;
}

}  // namespace
