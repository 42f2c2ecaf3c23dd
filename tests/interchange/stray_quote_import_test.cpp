// Every importer counts and reports a record whose quote is never closed
// the same way: refused with the quote's own code, at the line it opened
// on, and the lines after it read as records again.
#include <gtest/gtest.h>

#include <string>

#include "interchange/importer_fixture.h"
#include "interchange/record_importers.h"

namespace {

class StrayQuoteImportTest : public importertest::ImporterTest {
 protected:
  void SetUp() override {
    ImporterTest::SetUp();
    RegisterRecordImporters();
  }
};

TEST_F(StrayQuoteImportTest, EveryImporterRefusesTheQuotesLineAlone) {
  // accounts, journal entries (four layouts), combined records, tax codes,
  // consolidated tax codes, budgets, jobs, contact logs, custom lists and
  // the four card kinds
  const std::int32_t kinds[] = {1, 5, 21, 38, 39, 32, 19, 20, 25, 24, 29, 28, 6, 7, 8, 9};
  for (const std::int32_t kind : kinds) {
    SCOPED_TRACE(kind);
    MatchInOrder(kind);
    Run("\n\"stray,x\n");
    EXPECT_NE(Summary().find("Records rejected: 1\r\n"), std::string::npos) << Summary();
    EXPECT_NE(Log().find("-303,\"stray,x\n"), std::string::npos) << Log();
    EXPECT_EQ(std::string(ImportRefusedLinesReport().c_str()).rfind("Line 2: Error -303: ", 0), 0u)
        << ImportRefusedLinesReport().c_str();
  }
}

}  // namespace
