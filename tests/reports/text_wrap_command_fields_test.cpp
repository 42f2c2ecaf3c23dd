// Wrapped texts over report lines: a second wrapped field restarts the line
// cursor, a short text gives one line, and the constant state fields.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "objects/posting_fixture.h"
#include "objects/record_fields.h"
#include "reports/fields/field_registration.h"
#include "reports/fields/report_request.h"
#include "reports/fields/text_wrap_command_fields.h"
#include "card_field_records.h"
#include "computed_field_reading.h"

namespace {

using namespace cardfields;

class TextWrapCommandFields : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    RegisterDataFields();
    CurrentReportRequest = ReportRequest{};
  }
  void TearDown() override {
    ReleaseReportTextWrapper();
    FreeFieldTables();
    ObjectsTest::TearDown();
  }
  static std::int32_t RowText(const char* text) {
    EXPECT_TRUE(BeginUpdate());
    const std::int32_t id = SetType39Text(1, 5, 1, 0, text);
    EndUpdate();
    return id;
  }
  static bool Flag(std::int32_t field) { return Text(1, field) == "\x01"; }
};

TEST_F(TextWrapCommandFields, EachWrappedFieldRestartsTheLineCursor) {
  const std::int32_t first = RowText("alpha beta gamma delta epsilon zeta eta theta iota kappa");
  const std::int32_t second = RowText("one two three four five six seven eight nine ten eleven twelve");
  EXPECT_EQ(Text(first, 26247), "alpha beta gamma delta epsilon");
  EXPECT_TRUE(Flag(26976));
  EXPECT_EQ(Text(1, 26977), "zeta eta theta iota kappa");
  EXPECT_FALSE(Flag(26976));
  EXPECT_EQ(Text(1, 26977), "");
  EXPECT_EQ(Text(second, 26247), "one two three four five six");
  EXPECT_EQ(Text(first, 26247), "alpha beta gamma delta epsilon");
  EXPECT_EQ(Text(1, 26977), "zeta eta theta iota kappa");
}

TEST_F(TextWrapCommandFields, ShortAndEmptyTexts) {
  const std::int32_t shortText = RowText("twenty-five characters ok");
  EXPECT_EQ(Text(shortText, 26247), "twenty-five characters ok");
  EXPECT_FALSE(Flag(26976));
  // An empty text leaves the wrapper as it was.
  const std::int32_t longText = RowText("line one\rline two\rline three");
  EXPECT_EQ(Text(longText, 26247), "line one");
  EXPECT_EQ(Text(99999, 26247), "");
  EXPECT_EQ(Text(1, 26977), "line two");
  const std::int32_t card = Card(15);
  SetCardField(card, 160, Texts(11, card, {{2, "A note that runs past fifty characters, so it takes two lines."}}));
  EXPECT_EQ(Text(card, 27343), "A note that runs past fifty characters, so it");
  EXPECT_EQ(Text(1, 26977), "takes two lines.");
}

TEST_F(TextWrapCommandFields, ConstantFields) {
  EXPECT_FALSE(Flag(25985));
  EXPECT_TRUE(Flag(25986));
  EXPECT_FALSE(Flag(26928));
  std::uint8_t out[kReportValueSize];
  std::memset(out, 0x5A, sizeof out);
  ComputedFieldCallbackOf(25982)(12345, reinterpret_cast<char*>(out));
  EXPECT_EQ(out[0], 0x5A);  // the command writes nothing, whatever the id
}

TEST_F(TextWrapCommandFields, TheRowSourceChoosesTheIdARowStandsFor) {
  const std::int32_t line = fieldreading::Make(kRecordTypeJournal, 1, journal::kSize, [](std::uint8_t* r) {
    PutField<std::int32_t>(r, journal::kAccount, 11);
    PutField<std::int32_t>(r, 44, 22);  // the card the line is for
    PutField<std::int32_t>(r, journal::kDocument, 33);
    PutField<std::int32_t>(r, journal::kItem, 44);
    PutField<std::int32_t>(r, journal::kPayrollCategory, 77);
  });
  const std::int32_t split = fieldreading::Make(kRecordTypeAllocation, kKindJobAllocation, allocation::kSize, [](std::uint8_t* r) {
    PutField<std::int32_t>(r, allocation::kTarget, 55);
    PutField<std::int32_t>(r, allocation::kAccount, 66);
  });
  struct Case {
    std::int32_t rowSource, report, row, want;
  } cases[] = {
      {0, 0, line, 11},  {1, 0, line, 22},       {2, 0, -line, 44},    {3, 0, line, 33},  {4, 0, line, 33},
      {7, 0, line, 77},  {8, 0, line, 0},        {0, 0, line + 50, 0}, {5, 0, split, 55}, {6, 0, -split, 55},
      {0, 376, split, 66}, {6, 0, split + 50, 0}, {0, 0, INT32_MIN, 0},
  };
  for (const Case& c : cases) {
    CurrentReportRequest.rowSource = c.rowSource;
    CurrentReportRequest.reportNumber = c.report;
    RowFieldSelector = -1;
    EXPECT_EQ(fieldreading::Value<std::int32_t>(25977, c.row), c.want) << c.rowSource << " row " << c.row;
    EXPECT_EQ(RowFieldSelector, c.rowSource);
  }
}

}  // namespace
