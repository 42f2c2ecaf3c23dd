// The report catalogue over small 'RInd' resources: listed counts with
// hidden entries, the search by key, the accessors' answers for bad indexes
// and a resource whose count claims more entries than it holds.
#include "reports/engine/report_catalog.h"

#include <gtest/gtest.h>

#include "report_resources.h"

namespace {

// One entry: name, help name, description index, sub-key, group, report id.
std::string Entry(const std::string& name, int subKey, int group, int id) {
  return "  \"" + name + "\" 1 \"Help" + name + "\" 7 " + std::to_string(subKey) + " " + std::to_string(group) + " " +
         std::to_string(id) + " \"T" + name + "\"\n";
}

TEST(ReportCatalog, ListedCountsAndSearch) {
  struct Case {
    const char* what;
    std::string entries;
    int count, listed;
    int findId, findGroup, findSubKey, found;
  } cases[] = {
      {"three hidden at the end", Entry("A", 0, 1, 10) + Entry("B", 0, 2, 11) + Entry("C", 0, -1, 226) +
                                      Entry("D", 0, -1, 227) + Entry("E", 1, -1, 226),
       5, 2, 226, -1, 1, 4},
      {"only hidden entries", Entry("A", 0, -1, 10) + Entry("B", 0, -1, 11), 2, 0, 11, -1, 0, 1},
      {"hidden in the middle", Entry("A", 0, 1, 10) + Entry("B", 0, -1, 11) + Entry("C", 0, 1, 12), 3, 3, 12, 1, 0, 2},
      {"duplicate keys find the first", Entry("A", 0, 1, 10) + Entry("B", 2, 1, 10) + Entry("C", 2, 1, 10), 3, 3, 10, 1,
       2, 1},
      {"no match on the group", Entry("A", 0, 1, 10), 1, 1, 10, 2, 0, -1},
      {"negative report id", Entry("A", 0, 1, 10), 1, 1, -10, 1, 0, -1},
      {"empty catalogue", "", 0, 0, 10, 1, 0, -1},
  };
  for (const Case& c : cases) {
    reporttest::ReportResources resources("'RInd' 9000\n" + c.entries + "end\n");
    ASSERT_TRUE(resources.compiled()) << c.what;
    EXPECT_TRUE(HasReportCatalog()) << c.what;
    EXPECT_EQ(CountReportCatalog(), c.count) << c.what;
    EXPECT_EQ(CountListedReports(), c.listed) << c.what;
    EXPECT_EQ(FindReportCatalogEntry(c.findId, c.findGroup, c.findSubKey), c.found) << c.what;
  }
}

TEST(ReportCatalog, AccessorsByIndex) {
  reporttest::ReportResources resources("'RInd' 9000\n" + Entry("Balance", 3, 2, 17) + Entry("X", 0, -1, 200) +
                                        "end\n");
  ASSERT_TRUE(resources.compiled());
  EXPECT_STREQ(GetReportCatalogName(0), "Balance");
  EXPECT_STREQ(GetReportHelpName(0), "HelpBalance");
  EXPECT_STREQ(GetReportTemplateName(0), "TBalance");
  EXPECT_EQ(GetReportDescriptionFlag(0), 1);
  EXPECT_EQ(GetReportDescriptionIndex(0), 7);
  EXPECT_EQ(GetReportSubKey(0), 3);
  EXPECT_EQ(GetReportGroup(0), 2);
  EXPECT_EQ(GetReportCatalogId(0), 17);
  EXPECT_EQ(GetReportGroup(1), -1);
  for (int bad : {-1, 2, 1000}) {
    EXPECT_FALSE(IsValidCatalogIndex(bad));
    EXPECT_STREQ(GetReportCatalogName(bad), "");
    EXPECT_STREQ(GetReportHelpName(bad), "");
    EXPECT_STREQ(GetReportTemplateName(bad), "");
    EXPECT_EQ(GetReportDescriptionFlag(bad), -1);
    EXPECT_EQ(GetReportDescriptionIndex(bad), -1);
    EXPECT_EQ(GetReportSubKey(bad), -1);
    EXPECT_EQ(GetReportCatalogId(bad), -1);
  }
}

TEST(ReportCatalog, MissingOrShortResourceHoldsNoCatalogue) {
  struct Case {
    const char* what;
    std::string source;
  } cases[] = {
      {"no resource", "'STR#' 1 \"a\" end\n"},
      {"another id", "'RInd' 9001\n" + Entry("A", 0, 1, 10) + "end\n"},
      {"count beyond the entries", "data 'RInd' 9000 x\"0003\" x\"41\" end\n"},
  };
  for (const Case& c : cases) {
    reporttest::ReportResources resources(c.source);
    ASSERT_TRUE(resources.compiled()) << c.what;
    EXPECT_FALSE(HasReportCatalog()) << c.what;
    EXPECT_EQ(CountReportCatalog(), 0) << c.what;
    EXPECT_EQ(CountListedReports(), 0) << c.what;
    EXPECT_EQ(FindReportCatalogEntry(10, 1, 0), -1) << c.what;
    EXPECT_STREQ(GetReportCatalogName(0), "") << c.what;
  }
}

}  // namespace
