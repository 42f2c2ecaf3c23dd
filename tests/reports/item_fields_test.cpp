// Item fields: the labelled name, prices, custom list names, and the
// quantity and value on hand when the report has no start date.
#include <gtest/gtest.h>

#include "objects/posting_fixture.h"
#include "reports/fields/field_registration.h"
#include "reports/fields/item_fields.h"
#include "reports/fields/report_request.h"
#include "card_field_records.h"

namespace {

using namespace cardfields;

class ItemFields : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    RegisterDataFields();
    CurrentReportRequest = ReportRequest{};
  }
  void TearDown() override {
    FreeFieldTables();
    ObjectsTest::TearDown();
  }
};

TEST_F(ItemFields, ItemValuesAndTheirMissingItemAnswers) {
  const std::int32_t blue = ListEntry("Blue");
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t item = Make(5, 8, 560, [=](std::uint8_t* r) {
    PutField<double>(r, 16, 19.95);
    PutField<double>(r, 32, 7.25);
    PutField<double>(r, 64, 12);
    PutField<double>(r, 72, 87);
    PutField<std::int32_t>(r, 208, blue);
    std::strcpy(reinterpret_cast<char*>(r + 170), "Garden Hose");
  });
  EndUpdate();
  struct Case {
    std::int32_t row;
    std::int32_t field;
    double value;
  } cases[] = {
      {item, 26788, 19.95}, {item, 26103, 19.95}, {item, 26104, 7.25}, {item, 26860, 12}, {item, 26861, 87},
      {0, 26788, 0},        {9999, 26104, 0},     {0, 26860, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Money(c.row, c.field), c.value) << c.row << " field " << c.field;
  EXPECT_EQ(Text(item, 25412), "Garden Hose");
  EXPECT_EQ(Text(9999, 25412), "");
  EXPECT_EQ(Text(item, 26659), "");
  EXPECT_EQ(Text(item, 26660), "Blue");
}

}  // namespace
