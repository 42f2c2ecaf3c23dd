// Card fields with rules: the 1099 box caption, captions chosen by flag
// bits, the list entry a card is filed under, and an employee's pay dates
// and hourly rate, on a small company file.
#include <gtest/gtest.h>

#include <string>

#include "core/intl_settings.h"
#include "core/number_format.h"
#include "core/string_lists.h"
#include "data/company_record.h"
#include "objects/posting_fixture.h"
#include "reports/fields/card_fields.h"
#include "reports/fields/field_registration.h"
#include "reports/fields/report_request.h"
#include "card_field_records.h"

namespace {

using namespace cardfields;

class CardFields : public objectstest::ObjectsTest {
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
  static std::int32_t JournalOn(DayNumber day) {
    EXPECT_TRUE(BeginUpdate());
    const std::int32_t id = Make(7, 10, 208, [=](std::uint8_t* r) { PutField<DayNumber>(r, 84, day); });
    EndUpdate();
    return id;
  }
  static std::string Item(std::int16_t list, std::int32_t item) { return GetIndString(list, item).c_str(); }
};

TEST_F(CardFields, The1099BoxIsTheVendorsBoxOrTheFirstCaption) {
  // The captions name 1099 boxes, never card types.
  struct Case {
    std::int16_t type;
    std::uint32_t flags;
    std::int16_t box;
    std::string text;
  } cases[] = {
      {16, 1u << 11, 3, "1099-MISC box 3"}, {16, 1u << 11, 0, "Reported on a 1099"},
      {16, 1u << 11, 6, "1099-NEC box 1"},  {17, 1u << 11, 5, "Reported on a 1099"},
      {15, 1u << 11, 5, "Reported on a 1099"}, {16, 0, 3, ""}, {16, 1u << 11, 40, ""},
  };
  for (const Case& c : cases) {
    const std::int32_t card = Card(c.type, [&](std::uint8_t* r) {
      PutField<std::uint32_t>(r, 176, c.flags);
      PutField<std::int16_t>(r, 332, c.box);
    });
    EXPECT_EQ(Text(card, 26907), c.text) << c.type << " box " << c.box;
  }
  EXPECT_EQ(Card_1099BoxText(0).c_str(), std::string());
}

TEST_F(CardFields, HourlyRatesOfHourlyAndSalariedEmployees) {
  struct Case {
    std::uint32_t flags;
    std::int16_t frequency;
    double rate;
    double hours;
    double hourly;
  } cases[] = {
      {1u << 1, 1, 20, 40, 20},  {0, 1, 52000, 40, 25},  {0, 2, 52000, 80, 25},
      {0, 4, 52000, 0, 0},       {0, 7, 52000, 40, 0},   {0, 3, 0, 80, 0},
  };
  for (const Case& c : cases) {
    const std::int32_t card = Card(17, [&](std::uint8_t* r) {
      PutField<std::uint32_t>(r, 176, c.flags);
      PutField<std::int16_t>(r, 246, c.frequency);
      PutField<double>(r, 248, c.rate);
      PutField<double>(r, 408, c.hours);
    });
    EXPECT_NEAR(Card_HourlyRate(card), c.hourly, 1e-9) << c.frequency << " " << c.rate;
    EXPECT_EQ(Text(card, 27307), FormatCurrencyMinDecimals(c.hourly, 4).c_str());
    EXPECT_EQ(Money(card, 27057), c.hours);
  }
}

TEST_F(CardFields, PayDatesFollowTheLastPayAndTheFrequency) {
  const DayNumber paid = DayNumberOf(2025, 1, 31);
  const std::int32_t line = JournalOn(paid);
  struct Case {
    std::int16_t frequency;
    std::int32_t lastPay;
    DayNumber next;
  } cases[] = {
      {1, line, paid + 7}, {2, line, paid + 14}, {3, line, paid + 14}, {4, line, DayNumberOf(2025, 2, 28)},
      {6, line, paid},     {1, 0, 0},
  };
  for (const Case& c : cases) {
    const std::int32_t card = Card(17, [&](std::uint8_t* r) {
      PutField<std::int16_t>(r, 246, c.frequency);
      PutField<std::int32_t>(r, 316, c.lastPay);
    });
    EXPECT_EQ(Text(card, 27061), c.next == 0 ? "" : FormatDate(c.next, 0).c_str()) << c.frequency;
    EXPECT_EQ(Text(card, 27060), c.lastPay == 0 ? "" : FormatDate(paid, 0).c_str());
    EXPECT_EQ(Text(card, 27056), Item(564, c.frequency));
  }
  EXPECT_EQ(Text(9999, 27056), Item(564, 1));
}

TEST_F(CardFields, CardsFiledUnderTheChainHeadShowNone) {
  const std::int32_t headText = Texts(20, 0, {{3, "h3"}, {4, "h4"}});
  const std::int32_t head = ListEntry("Head", headText);
  const std::int32_t otherText = Texts(20, 0, {{3, "three"}, {4, "four"}, {5, "five"}});
  const std::int32_t other = ListEntry("Wholesale", otherText);
  ASSERT_TRUE(BeginUpdate());
  SetCompanyLong(kCompanyListHeadCOffset, RecordFieldId(1, 0), head);
  EndUpdate();
  struct Case {
    std::int32_t entry;
    std::string name, s3, s4, s5;
  } cases[] = {
      {head, Item(20056, 135), "", "", ""},
      {other, "Wholesale", "three", "four", "five"},
      {0, "", "", "", ""},
  };
  for (const Case& c : cases) {
    const std::int32_t card = Card(15, [&](std::uint8_t* r) { PutField<std::int32_t>(r, 232, c.entry); });
    EXPECT_EQ(Text(card, 27166), c.name) << c.entry;
    EXPECT_EQ(Text(card, 27169), c.s3);
    EXPECT_EQ(Text(card, 27167), c.s4);
    EXPECT_EQ(Text(card, 27168), c.s5);
  }
}

TEST_F(CardFields, FlagCaptionsAndIdentifiers) {
  struct Case {
    std::int16_t type;
    std::uint32_t flags;
    const char* identifier;
    std::int32_t field;
    std::string text;
  } cases[] = {
      {15, 0, "", 26908, Item(1719, 1)},           {15, 1u << 8, "", 26908, Item(1719, 2)},
      {15, 1u << 9, "", 26908, Item(1719, 3)},     {17, 2u << 19, "", 27071, Item(1727, 3)},
      {15, 0, "*None", 27172, ""},                 {15, 0, "*NONE", 27172, ""},
      {15, 0, "C-100", 27172, "C-100"},
  };
  for (const Case& c : cases) {
    const std::int32_t card = Card(c.type, [&](std::uint8_t* r) {
      PutField<std::uint32_t>(r, 176, c.flags);
      std::strcpy(reinterpret_cast<char*>(r + 122), c.identifier);
    });
    EXPECT_EQ(Text(card, c.field), c.text) << c.field << " " << c.flags;
  }
  const std::int32_t electronic = Card(17, [](std::uint8_t* r) { PutField<std::uint32_t>(r, 176, 2u << 19); });
  const std::int32_t vendor = Card(16, [](std::uint8_t* r) { PutField<std::uint32_t>(r, 176, 2u << 19); });
  EXPECT_EQ(Text(electronic, 27103), "\x01");
  EXPECT_EQ(Text(vendor, 27103), "");
  EXPECT_EQ(Text(vendor, 26702), "\x01");
  EXPECT_EQ(Text(Card(15), 26702), "");
  EXPECT_EQ(Text(0, 26908), "");
}

TEST_F(CardFields, MainTextStrings) {
  const std::int32_t card = Card(15);
  SetCardField(card, 160, Texts(11, card, {{13, "thirteen"}, {20, "twenty"}, {21, "twenty-one"}}));
  EXPECT_EQ(Text(card, 26715), "twenty");
  EXPECT_EQ(Text(card, 26716), "twenty-one");
  EXPECT_EQ(Text(card, 26106), "thirteen");
  EXPECT_EQ(Text(card, 26107), "");
  EXPECT_EQ(Text(Card(15), 26715), "");
}

}  // namespace
