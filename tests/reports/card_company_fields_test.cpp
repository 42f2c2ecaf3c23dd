// Company, card and contact-log fields on a small company file: line
// cutting of notes and contact-log entries, balances signed for the card
// type, the amount overdue by today (a bill due on a closed day by the open
// day before it), terms texts and the company's texts.
#include <gtest/gtest.h>

#include <string>

#include "analysis/business_calendar.h"
#include "core/company_links.h"
#include "core/dates.h"
#include "core/string_lists.h"
#include "data/company_record.h"
#include "data/fiscal_year_records.h"
#include "data/updates.h"
#include "objects/card_updates.h"
#include "objects/posting_fixture.h"
#include "reports/fields/card_company_fields.h"
#include "reports/fields/field_registration.h"
#include "reports/fields/report_request.h"
#include "card_field_records.h"

namespace {

using namespace cardfields;

class CardCompanyFields : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    RegisterDataFields();
    CurrentReportRequest = ReportRequest{};
    savedToday_ = TodayDayNumber;
  }
  void TearDown() override {
    TodayDayNumber = savedToday_;
    FreeFieldTables();
    ObjectsTest::TearDown();
  }
  static std::int32_t Terms(std::int16_t kind, std::int16_t first, std::int16_t second) {
    EXPECT_TRUE(BeginUpdate());
    const std::int32_t id = Make(29, 56, 40, [=](std::uint8_t* r) {
      PutField<std::int16_t>(r, 32, kind);
      PutField<std::int16_t>(r, 34, first);
      PutField<std::int16_t>(r, 36, second);
    });
    EndUpdate();
    return id;
  }
  static void Document(std::int32_t card, std::int16_t side, std::int16_t status, DayNumber date, std::int32_t terms,
                       double due) {
    ASSERT_TRUE(BeginUpdate());
    Make(15, side, 200, [=](std::uint8_t* r) {
      PutField<std::int32_t>(r, 88, card);
      PutField<std::int16_t>(r, 136, status);
      PutField<DayNumber>(r, 120, date);
      PutField<std::int32_t>(r, 108, terms);
      PutField<double>(r, 72, due);
    });
    EndUpdate();
  }
  DayNumber savedToday_ = 0;
};

TEST_F(CardCompanyFields, TakeTextLineCutsAtBlanks) {
  struct Case {
    std::int32_t width;
    std::string text;
    std::string line, rest;
  } cases[] = {
      {10, "short", "short", ""},
      {10, "0123456789 next", "0123456789", "next"},
      {10, "one two three", "one two", "three"},
      {10, "abcdefghijklmnop rest", "", "abcdefghijklmnop rest"},
      {5, "ab   cdef", "ab  ", "cdef"},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    EXPECT_EQ(TakeTextLine(c.width, &text), c.line) << c.text;
    EXPECT_EQ(text, c.rest) << c.text;
  }
}

TEST_F(CardCompanyFields, ContactLogAndNotesLines) {
  const std::int32_t card = Card(15);
  std::int32_t entry = 0;
  ASSERT_TRUE(BeginUpdate());
  entry = Make(kRecordTypeContactLog, kKindContactLog, 36, [=](std::uint8_t* r) { PutField<std::int32_t>(r, 16, card); });
  EndUpdate();
  const std::string word43 = std::string(50, 'w');
  const std::int32_t text = Texts(14, entry, {{1, "Called about the invoice.\r\nWill pay Friday " + word43 + " end"}});
  SetCardField(card, 160, Texts(11, card, {{1, std::string(100, 'x') + " tail"}}));
  ASSERT_TRUE(BeginUpdate());
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeContactLog, entry, 36);
  PutField<std::int32_t>(r, 20, text);
  MarkRecordChanged(kRecordTypeContactLog * 525, entry);
  ReleaseRecord(kRecordTypeContactLog, entry);
  EndUpdate();
  struct Case {
    std::int32_t row;
    std::int32_t field;
    std::string text;
  } cases[] = {
      {entry, 25448, "Called about the invoice. Will pay Friday"},
      {entry, 25449, word43 + " end"},
      {entry, 25450, ""},
      {entry, 25516, "Called about the invoice. Will pay Friday"},
      {entry, 25517, ""},  // a word longer than the line stops the cutting
      {entry, 25518, ""},
      {card, 25804, std::string(80, 'x')},
      {card, 25805, std::string(20, 'x') + " tail"},
  };
  for (const Case& c : cases) EXPECT_EQ(Text(c.row, c.field), c.text) << c.field;
}

TEST_F(CardCompanyFields, BalancesAreNegatedForVendors) {
  struct Case {
    std::int16_t type;
    double shown;
  } cases[] = {{15, 100}, {16, -100}, {17, 100}, {18, 100}};
  for (const Case& c : cases) {
    const std::int32_t card = Card(c.type, [](std::uint8_t* r) {
      PutField<double>(r, 248, 100);
      PutField<double>(r, 264, 7.5);
    });
    EXPECT_EQ(Money(card, 25258), c.shown) << c.type;
    EXPECT_EQ(Money(card, 26447), c.shown);
    EXPECT_EQ(Money(card, 26451), 7.5);
  }
  EXPECT_EQ(Money(0, 25258), 0);
}

TEST_F(CardCompanyFields, OverdueCountsOpenDocumentsDueByToday) {
  TodayDayNumber = DayNumberOf(2025, 6, 30);
  const std::int32_t net30 = Terms(2, 0, 30);
  const std::int32_t customer = Card(15);
  const DayNumber today = TodayDayNumber;
  Document(customer, 22, 2, today - 30, net30, 10);    // due today
  Document(customer, 22, 3, today - 45, net30, 20);    // a credit, due before
  Document(customer, 22, 2, today - 29, net30, 400);   // due tomorrow
  Document(customer, 22, 1, today - 90, net30, 800);   // an order never counts
  Document(customer, 22, 4, today - 90, net30, 1600);  // closed
  EXPECT_EQ(Money(customer, 25818), 30);
  const std::int32_t vendor = Card(16);
  Document(vendor, 23, 2, today - 40, net30, 12.5);
  EXPECT_EQ(Money(vendor, 25818), -12.5);
  EXPECT_EQ(Money(Card(15), 25818), 0);
}

TEST_F(CardCompanyFields, ABillDueOnAClosedDayIsOverdueFromTheOpenDayBefore) {
  // Friday 4 July 2025, weekends closed: a bill and a sale due on Sunday the
  // 6th. The bill is due by the Friday; a sale keeps its own due date.
  TodayDayNumber = DayNumberOf(2025, 7, 4);
  const auto savedHook = YearDayBitsHook;
  InstallBusinessCalendar();
  ASSERT_TRUE(BeginUpdate());
  SetClosedWeekdays(static_cast<std::uint8_t>((1u << 1) | (1u << 7)));
  ASSERT_TRUE(Calendar_CreateYear(2025));
  EndUpdate();
  const std::int32_t net30 = Terms(2, 0, 30);
  const DayNumber sunday = DayNumberOf(2025, 7, 6);
  const std::int32_t vendor = Card(16);
  const std::int32_t customer = Card(15);
  Document(vendor, 23, 2, sunday - 30, net30, 12.5);
  Document(customer, 22, 2, sunday - 30, net30, 40);
  EXPECT_EQ(Money(vendor, 25818), -12.5);
  EXPECT_EQ(Money(customer, 25818), 0);
  YearDayBitsHook = nullptr;
  EXPECT_EQ(Money(vendor, 25818), 0) << "without the calendar the bill is due on the Sunday";
  YearDayBitsHook = savedHook;
  SetFiscalYearCreator(nullptr);
}

TEST_F(CardCompanyFields, TermsTexts) {
  struct Case {
    std::int16_t type;
    std::int16_t kind;
    std::string first, second;
  } cases[] = {
      {15, 2, "10", "30"},
      {16, 3, GetIndString(543, 11).c_str(), GetIndString(543, 31).c_str()},
      {15, 4, "10 after EOM", "30 after EOM"},
      {15, 5, std::string(GetIndString(543, 11).c_str()) + " after EOM", std::string(GetIndString(543, 31).c_str()) + " after EOM"},
      {17, 2, "", ""},
  };
  for (const Case& c : cases) {
    const std::int32_t card = Card(c.type);
    SetCardField(card, 164, Terms(c.kind, 10, 30));
    EXPECT_EQ(Text(card, 25808), c.first) << c.kind;
    EXPECT_EQ(Text(card, 25807), c.second) << c.kind;
  }
}

TEST_F(CardCompanyFields, CompanyTextsAndRowValues) {
  struct Case {
    std::int32_t row;
    std::int32_t field;
    std::string text;
  } cases[] = {
      {1, 25211, "A"}, {26, 25211, "Z"}, {27, 25212, ""}, {0, 25212, ""}, {0, 25781, ""}, {42, 25781, "42"},
  };
  for (const Case& c : cases) EXPECT_EQ(Text(c.row, c.field), c.text) << c.field << " " << c.row;
  const std::int32_t customer = Card(15), vendor = Card(16);
  EXPECT_EQ(Text(customer, 25241), GetIndString(1711, 1).c_str());
  EXPECT_EQ(Text(vendor, 25241), GetIndString(1711, 2).c_str());
  EXPECT_EQ(Text(0, 25241), "");
}

}  // namespace
