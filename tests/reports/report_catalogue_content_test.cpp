// The program's own report catalogue, read from the built resource files:
// every report's layout loads without a refusal, and every report has its
// help name and its description; each group's entries follow one another
// under a heading, and the report list's group table built from them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/failure.h"
#include "core/resource_files.h"
#include "core/string_lists.h"
#include "objects/objects_fixture.h"
#include "reports/engine/report_catalog.h"
#include "reports/customise/report_option_setup.h"
#include "reports/engine/report_format.h"
#include "reports/list/report_groups.h"
#include "reports/list/saved_custom_reports.h"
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
  // The payroll group is in the catalogue of both optional files; the time
  // billing group in both catalogues.
  std::vector<std::int32_t> groups = {1, 2, 3, 4, 5, 6};
  const std::int32_t both = kInstalledDirectoryFile | kInstalledTimeBillingFile;
  if ((InstalledFilesCode() & both) == both) groups.push_back(7);
  groups.push_back(8);
  EXPECT_EQ(groupsSeen, groups);
}

// The groups' tabs in their places for each pair of optional files, the
// report list's group table and its titles.
TEST_F(BuiltReportCatalogue, TheGroupsTabsFollowTheOptionalFilesOpen) {
  struct Case {
    bool timeBilling, directory;
    std::vector<std::int32_t> groupsByTab;
    std::vector<std::string> titles;
  } cases[] = {
      {false, false, {1, 2, 3, 4, 5, 6, 0}, {"Accounts", "Banking", "Sales", "Purchases", "Inventory", "Card File", "Custom"}},
      {true, true, {1, 2, 3, 8, 4, 7, 5, 6, 0},
       {"Accounts", "Banking", "Sales", "Time Billing", "Purchases", "Payroll", "Inventory", "Card File", "Custom"}},
      {true, false, {1, 2, 3, 8, 4, 5, 6, 0}, {}},
      {false, true, {1, 2, 3, 4, 7, 5, 6, 0}, {}},
  };
  for (const Case& c : cases) {
    ResetReportGroups();
    BuildReportGroups(c.timeBilling, c.directory);
    std::vector<std::int32_t> groups;
    std::vector<std::string> inWindow, outside;
    for (std::int32_t tab = 1; ReportGroupAtTab(tab) >= 0; ++tab) {
      const std::int32_t group = ReportGroupAtTab(tab);
      groups.push_back(group);
      inWindow.push_back(GetReportGroupTitle(group, true));
      outside.push_back(GetReportGroupTitle(group, false));
      EXPECT_EQ(ReportGroupOfTabItem(ReportGroupOf(group).TabItemId), group) << tab;
    }
    EXPECT_EQ(groups, c.groupsByTab) << c.timeBilling << c.directory;
    if (!c.titles.empty()) {
      EXPECT_EQ(inWindow, c.titles);
      EXPECT_EQ(outside, c.titles) << "the command centre's names by the tabs' places";
    }
    EXPECT_EQ(IsReportGroupShown(7), c.directory);
    EXPECT_EQ(IsReportGroupShown(8), c.timeBilling);
    EXPECT_FALSE(IsReportGroupShown(9));
    EXPECT_EQ(GetReportGroupTitle(9, true), "");
    EXPECT_EQ(ReportGroupOf(0).FirstIndex, kFirstCustomReportIndex);
    EXPECT_EQ(ReportGroupOf(1).FirstIndex, 0);
    for (std::int32_t centre = 1; centre <= 6; ++centre) EXPECT_EQ(ReportGroupOfCentre(centre), centre);
  }
  ResetReportGroups();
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
