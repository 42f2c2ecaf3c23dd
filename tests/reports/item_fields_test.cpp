// Item fields: the labelled name, prices, custom list names, and the
// quantity and value on hand when the report has no start date.
#include <gtest/gtest.h>

#include "core/string_lists.h"
#include "data/company_record.h"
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

TEST_F(ItemFields, PriceBasisTaxWordAndDescription) {
  const std::int32_t companyTexts = Texts(2, 0, {{8, "Level A"}, {9, "Level B"}, {13, "Level F"}});
  ASSERT_TRUE(BeginUpdate());
  SetCompanyLong(kCompanyFirstTextChainOffset, RecordFieldId(1, 0), companyTexts);
  EndUpdate();
  const std::int32_t description = Texts(5, 0, {{5, "A long description of the hose"}});
  const auto item = [&](std::int16_t basis, std::uint16_t flags, std::int32_t text) {
    EXPECT_TRUE(BeginUpdate());
    const std::int32_t id = Make(5, 8, 560, [=](std::uint8_t* r) {
      PutField<std::int16_t>(r, 502, basis);
      PutField<std::uint16_t>(r, 112, flags);
      PutField<std::int32_t>(r, 496, text);
    });
    EndUpdate();
    return id;
  };
  const auto list = [](std::int16_t l, std::int16_t n) { return std::string(GetIndString(l, n).c_str()); };
  struct Case {
    std::int16_t basis;
    std::uint16_t flags;
    std::string basisText, taxWord;
  } cases[] = {
      {0, 0, list(1595, 1), list(9119, 2)}, {2, 2, list(1595, 3), list(9119, 1)},  {3, 0xFFFD, list(1595, 4), list(9119, 2)},
      {4, 0, "Level A", list(9119, 2)},     {5, 0, "Level B", list(9119, 2)},      {9, 0, "Level F", list(9119, 2)},
      {-1, 0, "", list(9119, 2)},
  };
  for (const Case& c : cases) {
    const std::int32_t id = item(c.basis, c.flags, description);
    EXPECT_EQ(Text(id, 26102), c.basisText) << c.basis;
    EXPECT_EQ(Text(id, 26101), c.taxWord) << c.flags;
  }
  const std::int32_t withText = item(3, 0, description);
  EXPECT_EQ(Text(withText, 26083), "A long description of the hose");
  EXPECT_EQ(Text(item(3, 0, 0), 26083), "");
  EXPECT_EQ(Text(9999, 26102), "");
  EXPECT_EQ(Text(9999, 26101), "");
  for (const std::int32_t twin : {27392, 27384, 27386}) EXPECT_EQ(LookupReportField(twin)->link, 27407) << twin;
}

}  // namespace
