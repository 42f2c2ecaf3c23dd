// The period cursor as layouts drive it through its fields, and the
// headings it gives.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/failure.h"
#include "core/string_lists.h"
#include "objects/field_dictionary.h"
#include "objects/objects_fixture.h"
#include "reports/fields/field_registration.h"
#include "reports/fields/period_cursor_fields.h"

namespace {

class PeriodCursorTest : public datatest::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();  // the resource files' string lists
    RegisterDataFields();
  }
  void TearDown() override {
    FreeFieldTables();
    ObjectsTest::TearDown();
  }

  static std::string Text(std::int32_t id) {
    std::uint8_t out[kReportValueSize];
    GetReportFieldValue(1, id, out);
    return reinterpret_cast<const char*>(out);
  }
  static void Evaluate(std::int32_t id) {
    std::uint8_t out[kReportValueSize];
    std::memset(out, 0x55, sizeof out);
    GetReportFieldValue(1, id, out);
    EXPECT_EQ(out[0] | out[1], 0) << id;  // cursor fields yield 0
  }
};

TEST_F(PeriodCursorTest, FieldsResetAndAdvanceTheCursor) {
  struct Step {
    std::int32_t id;
    PeriodCursorState after;
  };
  const Step steps[] = {
      {26271, {1, 1, 0}}, {26266, {2, 1, 1}}, {26268, {1, 2, 2}}, {26264, {1, 0, 0}}, {26266, {2, 0, 1}}};
  for (const Step& s : steps) {
    Evaluate(s.id);
    EXPECT_EQ(PeriodCursor.period, s.after.period) << s.id;
    EXPECT_EQ(PeriodCursor.year, s.after.year) << s.id;
    EXPECT_EQ(PeriodCursor.steps, s.after.steps) << s.id;
  }
  Evaluate(26271);
  for (int i = 0; i < 12; ++i) Evaluate(26266);
  EXPECT_EQ(PeriodCursor.period, 13);
  EXPECT_EQ(PeriodCursor.steps, 12);
}

TEST_F(PeriodCursorTest, TheAdjustmentPeriodHasItsOwnHeading) {
  PeriodCursor = {13, 1, 12};
  const std::string name = GetIndString(20202, 13).c_str();
  ASSERT_FALSE(name.empty());
  EXPECT_EQ(Text(26265), name);
  EXPECT_EQ(Text(26285), name + " Budget");
}

}  // namespace
