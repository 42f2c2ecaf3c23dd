// Report-context fields: tests on the working values, the company chain's
// head entry, and the pay-run line number registered as a whole number.
#include <gtest/gtest.h>

#include "data/company_record.h"
#include "objects/posting_fixture.h"
#include "reports/fields/field_registration.h"
#include "reports/fields/report_context_fields.h"
#include "reports/fields/report_request.h"
#include "reports/fields/report_run_values.h"
#include "card_field_records.h"

namespace {

using namespace cardfields;

class ReportContextFields : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    RegisterDataFields();
    CurrentReportRequest = ReportRequest{};
    ClearReportRunValues();
  }
  void TearDown() override {
    ClearReportRunValues();
    FreeFieldTables();
    ObjectsTest::TearDown();
  }
};

TEST_F(ReportContextFields, WorkingValueTests) {
  struct Case {
    double value2;
    std::int32_t row;
    const char* negativeRow;
    const char* any;
  } cases[] = {{0.004, -3, "", "\x01"}, {0.005, -3, "\x01", "\x01"}, {5, 3, "", "\x01"}, {0, -3, "", ""}};
  for (const Case& c : cases) {
    ReportWorkingValues[2] = c.value2;
    EXPECT_EQ(Text(c.row, 27200), c.negativeRow) << c.value2 << " " << c.row;
    EXPECT_EQ(Text(c.row, 27203), c.any) << c.value2;
  }
  ReportWorkingValues[0] = 12.5;
  EXPECT_EQ(Money(1, 27011), 12.5);
}

TEST_F(ReportContextFields, TheChainHeadsNameAndTexts) {
  EXPECT_EQ(Text(1, 27162), "");
  const std::int32_t head = ListEntry("Retail", Texts(20, 0, {{3, "three"}, {4, "four"}, {5, "five"}}));
  ASSERT_TRUE(BeginUpdate());
  SetCompanyLong(kCompanyListHeadCOffset, RecordFieldId(1, 0), head);
  EndUpdate();
  EXPECT_EQ(Text(1, 27162), "Retail");
  EXPECT_EQ(Text(1, 27163), "four");
  EXPECT_EQ(Text(1, 27164), "five");
  EXPECT_EQ(Text(1, 27165), "three");
}

TEST_F(ReportContextFields, ThePayRunLineNumberIsAWholeNumber) {
  const ReportFieldEntry* entry = LookupReportField(27332);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->format, kFormatLong);
}

}  // namespace
