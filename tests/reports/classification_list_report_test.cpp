// The employment classification list report as the classifications list
// prints it: every classification once, in name order with letter case
// disregarded, each name to the 25 characters of the list entry's name
// field, against names the test makes at random and sorts apart from the
// program.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <random>
#include <string>
#include <vector>

#include "data/updates.h"
#include "objects/employment_classifications.h"
#include "objects/field_dictionary.h"
#include "objects/posting_fixture.h"
#include "objects/record_list_cases.h"
#include "objects/record_lists.h"
#include "objects/report_print_order.h"
#include "payroll/employment_classification_windows.h"
#include "reports/engine/report_catalog.h"
#include "reports/engine/request_report.h"
#include "reports/fields/field_registration.h"
#include "reports/fields/report_request.h"
#include "reports/fields/report_run_values.h"
#include "reports/list/report_print_orders.h"
#include "reports/report_run_probe.h"
#include "reports/report_text_columns.h"
#include "windows/event_queues.h"

namespace {

// The list entry's name field of the report dictionary holds 25 characters.
constexpr std::size_t kPrintedNameLength = 25;

ReportPrintOrder printed;
bool HoldOrder(const ReportPrintOrder& order) {
  printed = order;
  return true;
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

class ClassificationListReport : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    RegisterDataFields();
    InstallRecordListCases();
    PreviousRequest = ReportRequest{};
    ClearReportRunValues();
  }
  void TearDown() override {
    SetReportPrintRunner(nullptr);
    FreeAllRecordLists();
    FreeReportCatalog();
    FreeFieldTables();
    CurrentReportRequest = ReportRequest{};
    ClearAppEventQueues();
    ObjectsTest::TearDown();
  }
};

TEST_F(ClassificationListReport, ThePrintedListHoldsEveryClassificationByNameWhateverItsCase) {
  std::mt19937 random(169);
  std::vector<std::string> want;
  ASSERT_TRUE(BeginUpdate());
  for (int i = 0; i < 12; ++i) {
    std::string name;
    const int length = i == 0 ? 39 : 1 + static_cast<int>(random() % 20);
    for (int k = 0; k < length; ++k) {
      const char letter = static_cast<char>('a' + random() % 26);
      name += random() % 2 == 0 ? letter : static_cast<char>(std::toupper(letter));
    }
    name += static_cast<char>('A' + i);  // no two alike with letter case disregarded
    ASSERT_NE(NamedList_Create(name.c_str()), 0);
    want.push_back(name.substr(0, kPrintedNameLength));
  }
  EndUpdate();
  std::sort(want.begin(), want.end(), [](const std::string& a, const std::string& b) { return Lower(a) < Lower(b); });

  SetReportPrintRunner(HoldOrder);
  ClassificationsListWindow list;
  list.OnPrint();
  EXPECT_EQ(printed.reportId, 169);
  EXPECT_EQ(printed.group, 1);
  EXPECT_EQ(printed.listNumber, kClassificationsList);
  ASSERT_GE(FindReportCatalogEntry(printed.reportId, printed.group, printed.subKey), 0);

  ASSERT_TRUE(PrintReportForOrder(printed));
  std::vector<std::string> rows;
  for (const std::string& line : RenderReportBodyLines()) {
    const std::string name = reporttext::From(line, 0, 40);
    if (!name.empty()) rows.push_back(name);
  }
  EXPECT_EQ(rows, want);
}

}  // namespace
