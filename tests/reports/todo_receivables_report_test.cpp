// The To Do List's receivables report: a hidden catalogue entry with its
// layout, printing the customers the To Do List hands it in filter slot 0,
// in their order, and no other card; and the To Do List's mail merge of it,
// from the template chosen to the word processor's command and data files.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "analysis/todo_list_actions.h"
#include "analysis/todo_list_marks.h"
#include "core/alerts.h"

#include "data/record_access.h"
#include "data/updates.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/report_print_order.h"
#include "reports/engine/report_master_lists.h"
#include "reports/fields/report_request.h"
#include "reports/list/merge_templates.h"
#include "reports/list/report_export_window.h"
#include "reports/list/report_print_orders.h"
#include "reports/report_list_test_support.h"
#include "reports/printed_report_fixture.h"
#include "reports/report_run_probe.h"
#include "merge_test_support.h"
#include "scoped_env.h"
#include "services/merge_driver.h"
#include "sys/profile.h"
#include "temp_folder.h"

namespace {

constexpr std::int32_t kToDoReceivablesReport = 250;
constexpr std::int32_t kHiddenReports = -1;

class ToDoReceivablesReport : public reporttest::PrintedReportTest {
 protected:
  static std::int32_t Customer(const char* name) { return mergetest::NewCustomer(name); }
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

// Two word processors can merge and the second was chosen: the template
// chosen from the list is the one the merge fills, through that word
// processor, with a record for each customer of the marked sales, once and
// in the order first marked; the word processor is told one record for
// each marked row; afterwards no row is marked.
TEST_F(ToDoReceivablesReport, TheChosenTemplateIsFilledWithEachMarkedSalesCustomerOnce) {
  TempFolder folder;
  ScopedEnv profile("ZORV_SYSTEM_PROFILE", folder.Native("win.ini").c_str());
  const std::string program = folder.Native("merge.sh");
  std::ofstream(program) << "#!/bin/sh\n"
                         << "cd '" << folder.Path() << "'\n"
                         << "{ echo \"$1\"; tr -d '\\r' < \"$2\"; } >> record.txt\n"
                         << "data=$(sed -n 's/^MergeFile=//p' \"$2\" | tr -d '\\r')\n"
                         << "cp \"$data\" data.txt\n";
  chmod(program.c_str(), 0700);
  mergetest::AddMergeTargets({kWordMergeAppId, kWordPerfectMergeAppId}, program);
  const mergetest::TemplateFolder templates({"Reminder.wpt", "Thanks.wpt"});
  RegisterMergeTemplateList();
  MergeAppId = kWordPerfectMergeAppId;

  ASSERT_TRUE(BeginUpdate());
  const std::int32_t able = Customer("Able");
  const std::int32_t baker = Customer("Baker");
  Customer("Carter");
  std::vector<std::int32_t> sales;
  for (const std::int32_t card : {baker, able, baker, able, baker}) {
    sales.push_back(reportlisttest::Make(kRecordTypeDocument, 22, 200, [=](std::uint8_t* r) {
      PutField<std::int32_t>(r, document::kCard, card);
      PutField<double>(r, document::kAmountDue, 10);
    }));
  }
  EndUpdate();
  for (const std::int32_t sale : sales) ToDoList_SetMark(1, sale);
  SetReportPrintRunner(PrintReportForOrder);
  CurrentReportRequest.destination = kDestinationWordProcessor;
  BuildRecordList(kMergeTemplateList);
  ASSERT_EQ(GetMergeTemplateName(2), "Thanks.wpt");

  EXPECT_TRUE(ToDoList_MergeChoice(2));
  EXPECT_TRUE(ExportToFile()) << "the export window the order opened";
  SetReportPrintRunner(nullptr);
  MergeAppId.clear();
  MergeTemplateName.clear();

  std::ifstream recordFile(folder.Native("record.txt"));
  const std::string record((std::istreambuf_iterator<char>(recordFile)), {});
  EXPECT_NE(record.find("AppID=ZORV.WRDPRF\n"), std::string::npos) << record;
  EXPECT_NE(record.find("NumRecords=5\n"), std::string::npos) << record;
  EXPECT_NE(record.find("Template=" + (templates.Path() / "Thanks.wpt").string() + "\n"),
            std::string::npos)
      << record;
  std::ifstream dataFile(folder.Native("data.txt"));
  std::vector<std::string> names;
  for (std::string line; std::getline(dataFile, line);) {
    for (const char* name : {"Able", "Baker", "Carter"})
      if (line.find(name) != std::string::npos) names.emplace_back(name);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Baker", "Able"})) << record;
  EXPECT_EQ(ToDoList_MarkedList().count, 0);
}

}  // namespace
