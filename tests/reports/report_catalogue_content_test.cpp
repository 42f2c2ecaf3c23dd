// The program's own report catalogue, read from the built resource files:
// every entry's layout loads without a refusal, and every entry has its
// help name and its description.
#include <gtest/gtest.h>

#include <string>

#include "core/failure.h"
#include "core/string_lists.h"
#include "objects/objects_fixture.h"
#include "reports/engine/report_catalog.h"
#include "reports/engine/report_format.h"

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

}  // namespace
