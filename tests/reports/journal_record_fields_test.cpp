// Journal-record fields on a small company file: the card of a transaction
// found from any of its lines, jobs spread over several jobs, masked
// payment numbers, and the rows that name journal records or accounts by a
// negative id.
#include <gtest/gtest.h>

#include <string>

#include "core/intl_settings.h"
#include "core/string_lists.h"
#include "objects/display_names.h"
#include "objects/posting_fixture.h"
#include "objects/text_scrambler.h"
#include "reports/fields/field_registration.h"
#include "reports/fields/journal_record_fields.h"
#include "reports/fields/report_request.h"
#include "card_field_records.h"

namespace {

using namespace cardfields;

class JournalRecordFields : public objectstest::ObjectsTest {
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
  static std::int32_t Line(const std::function<void(std::uint8_t*)>& fill) {
    EXPECT_TRUE(BeginUpdate());
    const std::int32_t id = Make(7, 10, 208, fill);
    EndUpdate();
    return id;
  }
  static std::int32_t Number(std::int32_t row, std::int32_t field) {
    std::uint8_t out[kReportValueSize] = {};
    ComputedFieldCallbackOf(field)(row, reinterpret_cast<char*>(out));
    std::int32_t value = 0;
    std::memcpy(&value, out, 4);
    return value;
  }
};

TEST_F(JournalRecordFields, AnyLineOfATransactionGivesItsCard) {
  const std::int32_t set = 7001;
  const std::int32_t first = Line([](std::uint8_t* r) { PutField<std::int32_t>(r, 68, set); });
  const std::int32_t second = Line([](std::uint8_t* r) { PutField<std::int32_t>(r, 68, set); });
  const std::int32_t third = Line([](std::uint8_t* r) {
    PutField<std::int32_t>(r, 68, set);
    PutField<std::int32_t>(r, 48, 321);
  });
  const std::int32_t alone = Line([](std::uint8_t* r) { PutField<std::int32_t>(r, 68, 7002); });
  struct Case {
    std::int32_t row;
    std::int32_t card;
  } cases[] = {{first, 321}, {second, 321}, {third, 321}, {-first, 321}, {alone, 0}, {99999, 0}};
  for (const Case& c : cases) {
    char out[kReportValueSize] = {};
    EXPECT_EQ(GetJournalRecordText(c.row, out), c.card) << c.row;
    EXPECT_EQ(Number(c.row, 26664), c.card);
  }
}

TEST_F(JournalRecordFields, SplitJobsShowTheSplitTextsInEveryJobField) {
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t job = Make(13, 13, 816, [](std::uint8_t* r) {
    std::strcpy(reinterpret_cast<char*>(r + 788), "J-1");
    PutField<double>(r, 752, 40);
  });
  EndUpdate();
  const std::int32_t split = Line([=](std::uint8_t* r) {
    PutField<std::int32_t>(r, 60, job);
    PutField<std::uint32_t>(r, 96, 1u << 24);
  });
  const std::int32_t plain = Line([=](std::uint8_t* r) { PutField<std::int32_t>(r, 60, job); });
  const std::int32_t none = Line([](std::uint8_t*) {});
  const std::string name = GetIndString(20056, 130).c_str(), other = GetIndString(20056, 131).c_str();
  ASSERT_FALSE(name.empty());
  for (const std::int32_t field : {27082, 27083, 27084, 27087, 27088, 27091, 27093}) {
    EXPECT_EQ(Text(split, field), field == 27082 ? name : other) << field;
    EXPECT_EQ(Text(none, field), "") << field;
  }
  EXPECT_EQ(Text(plain, 27082), Job_GetText(job).c_str());
  EXPECT_EQ(Text(plain, 27093), GetIndString(20056, 95).c_str());
}

TEST_F(JournalRecordFields, PaymentNumbersAreMaskedByTheirMethod) {
  const std::int32_t visa = ListEntry("Visa");
  struct Case {
    std::int32_t method;
    std::string shown;
  } cases[] = {{visa, MaskNumberText("5500000000000004", "Visa").c_str()}, {0, "5500000000000004"}};
  for (const Case& c : cases) {
    const std::int32_t line = Line([&](std::uint8_t* r) { PutField<std::int32_t>(r, 136, c.method); });
    ASSERT_TRUE(BeginUpdate());
    const std::int32_t memo = SetType3Text(3, 7, line, 0, ScrambleCString("5500000000000004").c_str());
    std::uint8_t* r = UseRecordAtLeast(7, line, 208);
    PutField<std::int32_t>(r, 64, memo);
    MarkRecordChanged(7 * 525, line);
    ReleaseRecord(7, line);
    EndUpdate();
    EXPECT_EQ(Text(line, 26611), c.shown) << c.method;
  }
  EXPECT_EQ(Text(99999, 26611), "");
}

TEST_F(JournalRecordFields, NegativeRowsNameJournalRecordsOrAccounts) {
  const DayNumber day = DayNumberOf(2025, 4, 2);
  const std::int32_t linked = Line([](std::uint8_t* r) { std::strcpy(reinterpret_cast<char*>(r + 112), "CHK-9"); });
  const std::int32_t line = Line([=](std::uint8_t* r) {
    std::strcpy(reinterpret_cast<char*>(r + 112), "OWN-1");
    PutField<std::int32_t>(r, 140, linked);
    PutField<std::uint32_t>(r, 96, 1u << 8);
    PutField<DayNumber>(r, 84, day);
    PutField<std::int16_t>(r, 100, 1);
    PutField<double>(r, 16, 12.5);
  });
  struct Case {
    std::int32_t row;
    std::int32_t field;
    std::string text;
  } cases[] = {
      {-line, 27201, "CHK-9"},  {line, 27201, ""},   {-linked, 27201, "CHK-9"},
      {-line, 27202, "\x01"},   {line, 27202, ""},   {-line, 26774, ""},
      {-linked, 26774, "\x01"}, {-line, 27204, GetIndString(522, 2).c_str()},
      {-line, 27206, FormatDate(day, 0).c_str()},    {line, 27206, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Text(c.row, c.field), c.text) << c.row << " field " << c.field;
  EXPECT_EQ(Money(line, 25590), -12.5);
  EXPECT_EQ(Money(0, 25590), 0);
  EXPECT_EQ(Number(-line, 27223), line);
}

}  // namespace
