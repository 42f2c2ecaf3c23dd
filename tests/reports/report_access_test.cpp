// A user barred from reports is barred by each report's access number, the
// number the access window's bar names, never by the report's number in the
// catalogue: the program's own catalogue, each bar against reports it names
// and reports it does not.
#include <gtest/gtest.h>

#include <string>

#include "bin_folder.h"
#include "core/alerts.h"
#include "core/failure.h"
#include "core/resource_files.h"
#include "objects/user_restrictions.h"
#include "reports/engine/report_catalog.h"
#include "reports/engine/report_format.h"

namespace {

std::int32_t CatalogIndexOf(const std::string& name) {
  for (std::int32_t i = 0; i < CountReportCatalog(); ++i) {
    if (name == GetReportCatalogName(i).c_str()) return i;
  }
  return -1;
}

class ReportAccess : public ::testing::Test {
 protected:
  void SetUp() override {
    SetResourceFolder(TestBinFolder().c_str());
    OpenApplicationResourceFiles();
  }
  void TearDown() override {
    UserRestrictions = {};
    ProgramFailureFlag = 0;
    SetAlertResponder(nullptr);
    FreeReportFormat();
    FreeReportCatalog();
    CloseResourceFiles();
  }
};

TEST_F(ReportAccess, EachBarRefusesTheReportsItNamesAndNoOthers) {
  static int alerts = 0;
  SetAlertResponder([](std::int16_t) -> std::int16_t {
    ++alerts;
    return 1;
  });
  struct Case {
    const char* report;
    char bar;  // the access number barred
    bool refused;
  };
  const Case cases[] = {
      {"Balance Sheet", 'B', true},
      {"Balance Sheet [Cash Basis]", 'B', true},
      {"Profit & Loss Statement", 'P', true},
      {"Profit & Loss [Cash Basis]", 'P', true},
      {"General Ledger [Detail]", ')', true},
      {"General Ledger [Cash Basis]", ')', true},
      {"Receivables Aging [Detail]", ')', false},
      {"Receivables Aging [Summary]", 'B', false},
      {"Trial Balance", 'B', false},
      {"Balance Sheet", 'P', false},
      {"Contact Log", '*', true},
      {"Contact Log", ')', false},
      {"Customer List", '*', false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.report) + " barred by '" + c.bar + "'");
    const std::int32_t index = CatalogIndexOf(c.report);
    ASSERT_GE(index, 0);
    UserRestrictions = {};
    SetRestrictionBit(UserRestrictions.barredReports, c.bar, true);
    EXPECT_EQ(IsReportIdRestricted(GetReportCatalogId(index)), c.refused);
    ProgramFailureFlag = 0;
    const int before = alerts;
    LoadReportFormat(index);
    if (c.refused) {
      EXPECT_EQ(ProgramFailureFlag, 1);
      EXPECT_EQ(alerts, before + 1) << "the refusal's message";
      EXPECT_EQ(LoadedReportFormat.listNumber, 0) << "no format loaded";
    } else {
      EXPECT_NE(LoadedReportFormat.listNumber, 0) << "the format loaded";
    }
    FreeReportFormat();
  }
}

}  // namespace
