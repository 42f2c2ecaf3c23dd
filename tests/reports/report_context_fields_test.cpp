// Report-context fields: tests on the working values, the company chain's
// head entry, and the pay-run line number registered as a whole number.
#include <gtest/gtest.h>

#include "core/string_lists.h"
#include "data/company_record.h"
#include "objects/posting_fixture.h"
#include "reports/fields/field_registration.h"
#include "reports/fields/report_context_fields.h"
#include "reports/fields/report_request.h"
#include "reports/fields/report_run_values.h"
#include "card_field_records.h"

namespace {

using namespace cardfields;

// Fixture for fields read straight from shared global state. The request and the working values
// are reset before each test, so a test sets just the values its field reads; the working values
// are cleared again before the field tables are freed and the base fixture closes down.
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
  // Text 4 comes first, then 5, and text 3 last, so the field numbers do not follow the text
  // numbers.
  EXPECT_EQ(Text(1, 27163), "four");
  EXPECT_EQ(Text(1, 27164), "five");
  EXPECT_EQ(Text(1, 27165), "three");
}

TEST_F(ReportContextFields, ThePayRunLineNumberIsAWholeNumber) {
  const ReportFieldEntry* entry = LookupReportField(27332);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->format, kFormatLong);
}

TEST_F(ReportContextFields, TheDesignatedAccountTextsAndTheLedgerSide) {
  const auto item = [](std::int16_t n) { return std::string(GetIndString(20056, n).c_str()); };
  EXPECT_EQ(Text(1, 26970), item(128));
  // Without this, two empty texts would compare equal above.
  EXPECT_FALSE(item(128).empty());
  // "zero" covers zero and above: with values -5 and 0 the balance is 5, giving "zero", and the
  // difference is -5, giving "below".
  struct Case {
    double value0, value1;
    const char* balanceSide;     // 0 less working value 0
    const char* differenceSide;  // working value 0 less 1
  } cases[] = {{0, 0, "zero", "zero"}, {-5, 0, "zero", "below"}, {5, 5, "below", "zero"}, {5, 6, "below", "below"},
               {0.01, -1, "below", "zero"}};
  for (const Case& c : cases) {
    ReportWorkingValues[0] = c.value0;
    ReportWorkingValues[1] = c.value1;
    const auto side = [&](const char* s) { return item(std::string(s) == "zero" ? 124 : 123); };
    EXPECT_EQ(Text(1, 26926), item(121) + side(c.balanceSide)) << c.value0;
    EXPECT_EQ(Text(1, 27023), item(122) + side(c.differenceSide)) << c.value0 << " " << c.value1;
  }
  // Any side other than 0 or 1 gives an empty text.
  const std::pair<std::int32_t, const char*> sides[] = {{0, "Debit"}, {1, "Credit"}, {2, ""}, {-1, ""}};
  for (const auto& [side, word] : sides) {
    CurrentReportRequest.ledgerSide = side;
    EXPECT_EQ(Text(1, 27177), word) << side;
  }
}

}  // namespace
