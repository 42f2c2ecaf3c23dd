// The messages the company file's own layer gives (opening, creating,
// sharing, saving, an interrupted maintenance step) and the engine's
// operation names its error texts carry have their texts: a file left by
// an interrupted new fiscal year is refused with words, not an empty box.
#include <gtest/gtest.h>

#include "core/string_lists.h"
#include "data/company_file.h"
#include "data/engine_errors.h"
#include "objects/objects_fixture.h"

namespace {

using CompanyFileMessages = datatest::ObjectsTest;

TEST_F(CompanyFileMessages, EveryMessageOfTheCompanyFileHasItsText) {
  const std::int16_t items[] = {9,  12, 13, 14, 15, 16, 17, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33,
                                34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 46, 47, 48, 49, 50, 51, 52};
  for (const std::int16_t item : items) {
    EXPECT_FALSE(GetIndString(kDataMessagesList, item).IsEmpty()) << "item " << item;
  }
  for (const std::int16_t operation : {kOpOpenDataFile, kOpUseRecord, kOpCommitTransaction, kOpProcessEvents}) {
    EXPECT_FALSE(GetIndString(kOperationNamesList, operation).IsEmpty()) << "operation " << operation;
  }
}

TEST_F(CompanyFileMessages, AFileLeftInTheMiddleOfANewPayrollYearSaysSo) {
  SetVersionBlockField(4);
  CloseCompanyFile();
  EXPECT_EQ(OpenCompanyFile(), kOpenDone);
  EXPECT_FALSE(IsCompanyFileOpen());
  EXPECT_EQ(std::string(GetParamText(0).c_str()), GetIndString(kDataMessagesList, 26).c_str());
  EXPECT_NE(std::string(GetParamText(0).c_str()).find("payroll year"), std::string::npos);
  ProgramFailureFlag = 0;
}

// The new-year assistant and the purge windows mark the file while open,
// but do their work in one update: a mark left by a killed program is
// cleared at the next opening; other marks still refuse the file.
TEST_F(CompanyFileMessages, AMarkOfAWindowWhoseWorkIsOneUpdateIsClearedAtOpening) {
  for (const std::int16_t mark : {3, 5, 6, 7, 8, 10, 11, 167}) {
    SetVersionBlockField(mark);
    CloseCompanyFile();
    EXPECT_EQ(OpenCompanyFile(), kOpenDone) << mark;
    ASSERT_TRUE(IsCompanyFileOpen()) << mark;
    CloseCompanyFile();
    EXPECT_EQ(OpenCompanyFile(), kOpenDone);
    ASSERT_TRUE(IsCompanyFileOpen()) << "the mark " << mark << " was cleared";
  }
  SetVersionBlockField(9);
  CloseCompanyFile();
  EXPECT_EQ(OpenCompanyFile(), kOpenDone);
  EXPECT_FALSE(IsCompanyFileOpen()) << "a mark of another maintenance step";
  ProgramFailureFlag = 0;
}

}  // namespace
