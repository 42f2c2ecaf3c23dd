// The program's own report catalogue, read from the built resource files:
// every report's layout loads without a refusal, and every report has its
// help name and its description; each group's entries follow one another
// under a heading.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/failure.h"
#include "core/string_lists.h"
#include "objects/objects_fixture.h"
#include "reports/engine/report_catalog.h"
#include "reports/customise/report_option_setup.h"
#include "reports/engine/report_format.h"
#include "reports/fields/report_request.h"
#include "setup/integrity_check_window.h"

namespace {

class BuiltReportCatalogue : public datatest::ObjectsTest {
 protected:
  void TearDown() override {
    FreeReportFormat();
    FreeReportCatalog();
    ObjectsTest::TearDown();
  }
};

TEST_F(BuiltReportCatalogue, EveryEntryHasItsLayoutAndTexts) {
  ASSERT_TRUE(HasReportCatalog());
  ASSERT_GT(CountListedReports(), 0);
  for (std::int32_t i = 0; i < CountReportCatalog(); ++i) {
    const std::string name(GetReportCatalogName(i));
    if (GetReportDescriptionFlag(i) == 0) continue;
    ProgramFailureFlag = 0;
    LoadReportFormat(i);
    EXPECT_EQ(ProgramFailureFlag, 0) << name;
    EXPECT_FALSE(LoadedReportFormat.sections.empty()) << name;
    EXPECT_FALSE(std::string(GetReportHelpName(i)).empty()) << name;
    ASSERT_EQ(GetReportDescriptionFlag(i), 1) << name;
    EXPECT_FALSE(std::string(GetIndString(9001, GetReportDescriptionIndex(i))).empty()) << name;
    EXPECT_EQ(FindReportCatalogEntry(GetReportCatalogId(i), GetReportGroup(i), GetReportSubKey(i)), i) << name;
  }
  ProgramFailureFlag = 0;
}

// The listed entries run group by group, each group once and starting with
// a heading, in the groups the report list has tabs for (1 to 8).
TEST_F(BuiltReportCatalogue, EachGroupsEntriesFollowOneAnotherUnderAHeading) {
  std::vector<std::int32_t> groupsSeen;
  for (std::int32_t i = 0; i < CountListedReports(); ++i) {
    const std::int32_t group = GetReportGroup(i);
    const std::string name(GetReportCatalogName(i));
    EXPECT_TRUE(group >= 1 && group <= 8) << name;
    if (!groupsSeen.empty() && groupsSeen.back() == group) continue;
    EXPECT_EQ(std::count(groupsSeen.begin(), groupsSeen.end(), group), 0) << name << ": its group came before";
    EXPECT_EQ(GetReportDescriptionFlag(i), 0) << name << ": a group starts with a heading";
    groupsSeen.push_back(group);
  }
  EXPECT_EQ(groupsSeen, (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6}));
}

// Each report the integrity check opens for a check's problem is in the
// catalogue under the key it asks for, over the record list it names, and
// the payables one looks at the vendors' side.
TEST_F(BuiltReportCatalogue, TheIntegrityChecksDetailReportsAreThere) {
  int found = 0;
  for (int check = kIntegrityFirstCheck; check <= kIntegrityLastCheck; ++check) {
    const IntegrityDetails* details = IntegrityDetailsOf(check);
    if (details == nullptr) continue;
    ++found;
    const std::int32_t i = FindReportCatalogEntry(details->report, kHiddenReportGroup, details->subKey);
    ASSERT_GE(i, 0) << check;
    EXPECT_GE(i, CountListedReports()) << check << ": no report list shows it";
    ProgramFailureFlag = 0;
    LoadReportFormat(i);
    EXPECT_EQ(LoadedReportFormat.listNumber, details->list) << check;
  }
  EXPECT_EQ(found, 12);
  for (const int check : {35, 34}) {
    const IntegrityDetails* details = IntegrityDetailsOf(check);
    SetUpReportOptions(details->list, details->report, details->subKey);
    EXPECT_EQ(CurrentReportRequest.ledgerSide, check - 34) << check;
  }
  ProgramFailureFlag = 0;
}

}  // namespace
