// The payroll year-end form fields over form records written in their
// layout: texts, codes, amounts, the related record of the same key, the
// payroll year window (the calendar year) and the payroll-year texts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/dates.h"
#include "data/company_record.h"
#include "objects/posting_fixture.h"
#include "reports/fields/field_registration.h"
#include "reports/fields/payroll_year_form_fields.h"
#include "card_field_records.h"
#include "reports/computed_field_reading.h"

namespace {

using fieldreading::Text;
using fieldreading::Value;
using namespace cardfields;

class PayrollYearFormFields : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    ASSERT_TRUE(BeginUpdate());
    SetCompanyShort(kCompanyPayrollYearOffset, kFieldPayrollYear, 2025);
    EndUpdate();
    ReloadCompanySettings();
    RegisterDataFields();
  }
  void TearDown() override {
    FreeFieldTables();
    ObjectsTest::TearDown();
  }

  static std::int32_t Form(std::int32_t key, const std::function<void(std::uint8_t*)>& fill) {
    EXPECT_TRUE(BeginUpdate());
    const std::int32_t id = Make(kRecordTypeYearEndForm, 1, 312, [&](std::uint8_t* r) {
      PutField<std::int32_t>(r, 16, key);
      fill(r);
    });
    EndUpdate();
    return id;
  }
  static void SetWord(std::int32_t id, int offset, std::int32_t value) {
    ASSERT_TRUE(BeginUpdate());
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeYearEndForm, id, 312);
    PutField<std::int32_t>(r, offset, value);
    MarkRecordChanged(kRecordTypeYearEndForm * 525, id);
    ReleaseRecord(kRecordTypeYearEndForm, id);
    EndUpdate();
  }
  static std::int32_t Text18(std::int32_t owner, std::initializer_list<std::pair<std::int16_t, std::string>> strings) {
    EXPECT_TRUE(BeginUpdate());
    std::int32_t text = 0;
    for (const auto& [number, value] : strings) {
      text = SetType18Text(number, kRecordTypeYearEndForm, owner, text, value.c_str());
    }
    EndUpdate();
    return text;
  }
};

TEST_F(PayrollYearFormFields, TheWindowIsTheCalendarPayrollYear) {
  struct Case {
    DayNumber day;
    bool inYear;
  } cases[] = {
      {DayNumberOf(2024, 12, 31), false}, {DayNumberOf(2025, 1, 1), true},  {DayNumberOf(2025, 4, 5), true},
      {DayNumberOf(2025, 4, 6), true},    {DayNumberOf(2025, 12, 31), true}, {DayNumberOf(2026, 1, 1), false},
      {DayNumberOf(2024, 4, 6), false},
  };
  for (const Case& c : cases) {
    const std::int32_t form = Form(1, [&](std::uint8_t* r) {
      PutField<DayNumber>(r, 232, c.day);
      PutField<DayNumber>(r, 236, c.inYear ? 0 : DayNumberOf(2025, 6, 30));
    });
    EXPECT_EQ(IsInPayrollYearWindow(c.day), c.inYear) << c.day;
    EXPECT_EQ(Value<std::uint8_t>(27289, form) != 0, c.inYear) << c.day;
    EXPECT_EQ(Value<std::uint8_t>(27290, form) != 0, !c.inYear) << c.day;
  }
}

TEST_F(PayrollYearFormFields, TextsCodesAndAmountsOfAFormAndItsRelatedRecord) {
  const std::int32_t first = Form(77, [](std::uint8_t* r) {
    PutField<DayNumber>(r, 40, 2460100);
    PutField<std::uint32_t>(r, 24, 1u << 8);
  });
  const std::int32_t form = Form(77, [](std::uint8_t* r) {
    PutField<DayNumber>(r, 40, 2460200);
    r[36] = 'D';
    r[37] = '!';
    PutField<double>(r, 240, 100.25);
    PutField<double>(r, 256, 0.5);
    PutField<double>(r, 248, -3);
    PutField<double>(r, 264, 10);
    PutField<std::uint32_t>(r, 24, 1u << 7);
  });
  const std::int32_t alone = Form(78, [](std::uint8_t*) {});
  SetWord(first, 28, Texts(kRecordTypeYearEndForm, first, {{11, "12-3456789"}, {17, "Harbor Supply"}}));
  SetWord(form, 28, Texts(kRecordTypeYearEndForm, form, {{3, "Dana"}, {4, "Reyes"}, {11, "X"}}));
  SetWord(alone, 28, Texts(kRecordTypeYearEndForm, alone, {{3, "Lee"}}));
  SetWord(form, 32, Text18(form, {{1, "12 Elm Street\r\nUnit 4\r\nSalem\r\nOR 97301"}}));
  SetWord(form, 296, Text18(form, {{1, "Field A\r\nField B"}, {2, "Second"}, {3, "Third"}, {4, "Fourth"}}));
  struct Case {
    std::int32_t field;
    std::int32_t id;
    std::string text;
  } cases[] = {
      {27130, form, "12 Elm Street"}, {27131, form, "Unit 4"},     {27133, form, "OR 97301"}, {27130, 0, ""},
      {27268, form, "Dana Reyes"},    {27268, alone, "Lee"},       {27269, form, "Field A"},  {27270, form, "Field B"},
      {27271, form, "Second"},        {27272, form, "Third"},      {27301, form, "Fourth"},   {27287, form, "12-3456789/"},
      {27296, form, "Harbor Supply"}, {27287, alone, "/"},         {27283, form, "D"},        {27284, form, ""},
      {27285, form, ""},              {27267, form, "Preferred"},  {27267, first, "Restricted"}, {27267, alone, "Standard"},
      {27295, 0, "Payroll Year 2025:"}, {27297, 0, std::string(75, ' ')},
  };
  for (const Case& c : cases) EXPECT_EQ(Text(c.field, c.id), c.text) << c.field << " of " << c.id;
  EXPECT_EQ(Value<std::uint8_t>(27291, form), 1);
  EXPECT_EQ(Value<std::uint8_t>(27292, form), 1);
  EXPECT_EQ(Value<std::uint8_t>(27293, form), 0);
  EXPECT_DOUBLE_EQ(Value<double>(27263, form), 100.75);
  EXPECT_DOUBLE_EQ(Value<double>(27264, form), 7);
  EXPECT_EQ(Value<std::int32_t>(27288, form), 2460100);
  EXPECT_EQ(Value<std::int32_t>(27288, 9999), 0);
  EXPECT_EQ(Value<std::uint8_t>(27302, 0), 0);
}

TEST_F(PayrollYearFormFields, ABankAccountIsCheckingUnlessMarkedSavings) {
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t checking = Make(kRecordTypeBankDetails, 1, 64, [](std::uint8_t*) {});
  const std::int32_t savings = Make(kRecordTypeBankDetails, 1, 64, [](std::uint8_t* r) {
    PutField<std::uint32_t>(r, 56, 1u << 4);
  });
  EndUpdate();
  EXPECT_EQ(Text(27096, checking), "Checking");
  EXPECT_EQ(Text(27096, savings), "Savings");
  EXPECT_EQ(Text(27096, 0), "");
}

}  // namespace
