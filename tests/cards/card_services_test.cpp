// Identifiers, credit limit and hold, contact-log times, web addresses,
// pay period hours and the pages each card type is offered.
#include <gtest/gtest.h>

#include "cards/card_services.h"
#include "cards/identifier_descriptions.h"
#include "cards_fixture.h"
#include "core/dates.h"
#include "core/failure.h"
#include "core/string_lists.h"
#include "data/updates.h"
#include "win/headless.h"

namespace datatest {
namespace {

class CardServicesTest : public CardsTest {};

// The limit counts identifiers that are set, not their index. Ten set bits refuse an eleventh, and
// clearing one makes room for index 10, refused a moment before.
TEST_F(CardServicesTest, AnEleventhIdentifierIsRefused) {
  const std::int32_t id = MakeCard(1, "Acme");
  for (std::int32_t i = 0; i < 10; ++i) EXPECT_EQ(CardIdentifiers_SetIdentifier(id, i, true), IdentifierResult::kDone);
  EXPECT_EQ(CardIdentifiers_SetIdentifier(id, 10, true), IdentifierResult::kTooMany);
  // This leaves the count at ten, so it must pass even with the limit reached.
  EXPECT_EQ(CardIdentifiers_SetIdentifier(id, 3, true), IdentifierResult::kDone) << "setting a set one again";
  EXPECT_EQ(CountIdentifiers(static_cast<std::uint32_t>(Field<std::int32_t>(id, card::kIdentifiers))), 10);
  EXPECT_EQ(CardIdentifiers_SetIdentifier(id, 3, false), IdentifierResult::kDone);
  EXPECT_EQ(CardIdentifiers_SetIdentifier(id, 10, true), IdentifierResult::kDone);
  // Bits 0 to 9 give 0x3FF; less bit 3 (0x008) that is 0x3F7, and bit 10 (0x400) makes it 0x7F7.
  EXPECT_EQ(Field<std::uint32_t>(id, card::kIdentifiers), 0x7F7u);
}

// Fault mended: a lock that could not be had was reported as the limit.
TEST_F(CardServicesTest, AFailedLockIsReportedAsSuch) {
  const std::int32_t id = MakeCard(1, "Acme");
  alertsShown.clear();
  // Reporting shows one alert for each of the two results and leaves the card's identifiers alone.
  // Items 6 and 3 of string list 1780 must differ, or a person could not tell a lock from the
  // limit.
  ReportIdentifierResult(IdentifierResult::kLockFailed);
  ReportIdentifierResult(IdentifierResult::kTooMany);
  ASSERT_EQ(alertsShown.size(), 2u);
  EXPECT_NE(GetIndString(1780, 6), GetIndString(1780, 3));
  EXPECT_EQ(Field<std::uint32_t>(id, card::kIdentifiers), 0u);
}

TEST_F(CardServicesTest, CreditLimitsBelowTenMillionAreStored) {
  const std::int32_t id = MakeCard(1, "Acme");
  CreditTerms loaded;
  ASSERT_TRUE(CreditLimit_Load(id, &loaded));
  // The limit is exclusive: 10,000,000 is refused and 9,999,999.99 passes. A refusal raises
  // ProgramFailureFlag, which the test clears by hand before it goes on.
  EXPECT_FALSE(CreditLimit_Accept(10000000.0));
  EXPECT_EQ(ProgramFailureFlag, 1);
  ProgramFailureFlag = 0;
  CreditTerms edited{9999999.99, true, loaded.stamp};
  EXPECT_TRUE(CreditLimit_Store(id, loaded, edited));
  EXPECT_EQ(Field<double>(id, card::kCreditLimit), 9999999.99);
  EXPECT_NE(Field<std::uint32_t>(id, card::kFlags) & kFlagCreditHold, 0u);
  // CreditLimit_Store checks the limit by itself, and a refused store leaves both the amount and
  // its earlier value as they were.
  EXPECT_FALSE(CreditLimit_Store(id, loaded, CreditTerms{10000000.0, false, 0}));
  ProgramFailureFlag = 0;
  EXPECT_EQ(Field<double>(id, card::kCreditLimit), 9999999.99);
}

// Fault mended: OK wrote over a change another user had made meanwhile.
TEST_F(CardServicesTest, AChangeByAnotherUserIsAskedAboutBeforeItIsOverwritten) {
  const std::int32_t id = MakeCard(1, "Acme");
  CreditTerms loaded;
  // This copy is taken before the other user's change, and both stores below pass it unchanged.
  // What differs is alertAnswer: 2 keeps the other user's 500, 1 writes 800.
  ASSERT_TRUE(CreditLimit_Load(id, &loaded));
  ASSERT_TRUE(BeginUpdate());
  Card_SetCreditLimit(id, 500.0);  // another user
  EndUpdate();
  alertsShown.clear();
  alertAnswer = 2;
  EXPECT_FALSE(CreditLimit_Store(id, loaded, CreditTerms{800.0, false, loaded.stamp}));
  EXPECT_EQ(alertsShown.size(), 1u);
  EXPECT_EQ(Field<double>(id, card::kCreditLimit), 500.0);
  ProgramFailureFlag = 0;
  alertAnswer = 1;
  EXPECT_TRUE(CreditLimit_Store(id, loaded, CreditTerms{800.0, false, loaded.stamp}));
  EXPECT_EQ(Field<double>(id, card::kCreditLimit), 800.0);
  EXPECT_EQ(GetUpdateNesting(), 0) << "the question is asked with the lock let go";
}

// Fault mended: any character added "its digit" and the value grew unbounded.
// A colon after the first is passed over: 1:2:3 is 1 hour 23 minutes.
TEST_F(CardServicesTest, ElapsedTimesTakeDigitsAndOneColon) {
  // Digits after the first colon are read as one number, so 1:2:3 is 60 + 23 = 83 and 1:75 is 60 +
  // 75 = 135. The highest time is 99:59, which is 99 x 60 + 59 = 5999; 6000 minutes are refused in
  // either spelling, 100:00 or 6000.
  struct Case {
    const char* text;
    bool accepted;
    std::int32_t minutes;
  } cases[] = {
      {"1:30", true, 90},     {"90", true, 90},       {"99:59", true, 5999}, {"100:00", false, 0},
      {"0:00", true, 0},      {"", true, 0},          {"1:2:3", true, 83},    {"1h30", false, 0},
      {"6000", false, 0},     {"99999999999999", false, 0}, {"-5", false, 0},   {"1:75", true, 135},
  };
  for (const Case& c : cases) {
    ProgramFailureFlag = 0;
    // Starts at -1 so that an empty text, accepted as 0, is seen to write its result. What a
    // refused text leaves here is not checked.
    std::int32_t minutes = -1;
    EXPECT_EQ(ParseElapsedTime(c.text, &minutes, false), c.accepted) << c.text;
    if (c.accepted) {
      EXPECT_EQ(minutes, c.minutes) << c.text;
    }
  }
  ProgramFailureFlag = 0;
  EXPECT_EQ(FormatMinutesAsHoursText(90), "1:30");
  EXPECT_EQ(FormatMinutesAsHoursText(5999), "99:59");
  EXPECT_EQ(FormatMinutesAsHoursText(0), "");
}

// Fault mended: the card's web address went to the system as it stood.
TEST_F(CardServicesTest, OnlyHttpAddressesAreOpened) {
  struct Case {
    const char* text;
    bool opened;
  } cases[] = {
      {"https://example.com/shop", true}, {"HTTP://example.com", true}, {"example.com", false},
      {"file:///etc/passwd", false},      {"javascript:alert(1)", false}, {"https://", false},
      {"http://a.com; rm -rf ~", false},  {"-http://x", false},           {"http://a.com\n", false},
  };
  // The list may already hold documents, so the two addresses that pass are looked up from the
  // length it had before the loop.
  const size_t before = win::headless::OpenedDocuments().size();
  for (const Case& c : cases) EXPECT_EQ(OpenCardWebAddress(c.text), c.opened) << c.text;
  alertsShown.clear();
  EXPECT_FALSE(OpenCardWebAddress(""));
  EXPECT_TRUE(alertsShown.empty()) << "an empty address opens nothing and says nothing";
  const std::vector<std::string>& opened = win::headless::OpenedDocuments();
  ASSERT_EQ(opened.size(), before + 2);
  EXPECT_EQ(opened[before], "https://example.com/shop");
  EXPECT_EQ(opened[before + 1], "HTTP://example.com");
}

TEST_F(CardServicesTest, PayPeriodHoursFollowTheFrequency) {
  // Hours go through a year of 52 weeks: 40 a week is 2080 a year, 173.333 over 12 months and
  // 86.667 over 24 half-months. The result is rounded to three decimals, which brings 173.333 a
  // month back to 40 and not 39.99992. The codes 0 and 5 give 0.
  struct Case {
    std::int16_t from, to;
    double hours, expected;
  } cases[] = {{1, 4, 40.0, 173.333}, {1, 2, 40.0, 80.0}, {1, 3, 40.0, 86.667},
               {4, 1, 173.333, 40.0}, {2, 1, 80.0, 40.0}, {1, 5, 40.0, 0.0}, {0, 1, 40.0, 0.0}};
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(ConvertHoursPerPeriod(c.from, c.to, c.hours), c.expected) << c.from << " to " << c.to;
  }
}

TEST_F(CardServicesTest, PagesOfferedByCardType) {
  // Bit n of the mask stands for page n. 0x7F is seven pages, 0x5F leaves out bit 5, 0x5B leaves
  // out bit 2 as well, and 0x13 is bits 0, 1 and 4.
  struct Case {
    std::int32_t type;
    bool stored, payroll;
    std::uint32_t pages;
  } cases[] = {
      {0, false, false, 0x01}, {0, true, false, 0x7F}, {1, true, false, 0x5F},
      {2, true, true, 0x5F},   {2, true, false, 0x5B}, {3, true, true, 0x13},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CardInfo_OfferedPages(c.type, c.stored, c.payroll), c.pages) << c.type << c.stored << c.payroll;
  }
}

TEST_F(CardServicesTest, EmailAddressesNeedOneInnerAtSignAndNoBlank) {
  struct Case {
    const char* text;
    bool valid;
  };
  const Case cases[] = {{"a@b.com", true},  {"  a@b.com ", true}, {"   ", true},       {"", true},
                        {"@b.com", false},  {"a@", false},        {"a@b@c", false},   {"a b@c.com", false},
                        {"abc.com", false}};
  for (const Case& c : cases) EXPECT_EQ(IsValidEmailText(c.text), c.valid) << "'" << c.text << "'";
  // IsValidEmailText lets an empty or blank text through; whether one may be left empty is decided
  // by the second argument here.
  EXPECT_EQ(CheckEmailAddress("", true, false), 1);
  EXPECT_EQ(CheckEmailAddress(" ", false, false), 0) << "an empty text where one is required";
  EXPECT_EQ(CheckEmailAddress("a@b", false, false), 1);
}

TEST_F(CardServicesTest, AHistoryRecordIsMadeOncePerCardAndYear) {
  const std::int32_t id = MakeCard(1, "Acme");
  ASSERT_TRUE(BeginUpdate());
  EXPECT_EQ(FindOrCreateCardHistory(0, 2026), 0);
  const std::int32_t history = FindOrCreateCardHistory(id, 2026);
  EXPECT_NE(history, 0);
  EXPECT_EQ(FindOrCreateCardHistory(id, 2026), history);
  EXPECT_NE(FindOrCreateCardHistory(id, 2027), history);
  EndUpdate();
  EXPECT_EQ(FindCardHistory(id, 2026), history);
}

// Fault mended: a start date still to come gave a negative count ("-1").
TEST_F(CardServicesTest, ServiceYearsCountOnlyWholeYears) {
  // FormatServiceYears takes today from this global, so the loop sets it for each case and the
  // saved value goes back at the end.
  const DayNumber today = TodayDayNumber;
  // A year counts from its anniversary on, so 14 June 2005 still gives 4 for a start on 15 June
  // 2000. A start on 29 February completes its year on 1 March, not on 28 February. A start of 0
  // gives an empty text.
  struct Case {
    DayNumber start, today;
    const char* years;
  } cases[] = {
      {DayNumberOf(2000, 6, 15), DayNumberOf(2005, 6, 15), "5"},
      {DayNumberOf(2000, 6, 15), DayNumberOf(2005, 6, 14), "4"},
      {DayNumberOf(2000, 6, 15), DayNumberOf(2005, 5, 20), "4"},
      {DayNumberOf(2000, 6, 15), DayNumberOf(2005, 7, 1), "5"},
      {DayNumberOf(2000, 2, 29), DayNumberOf(2001, 2, 28), "0"},
      {DayNumberOf(2000, 2, 29), DayNumberOf(2001, 3, 1), "1"},
      {DayNumberOf(2005, 6, 15), DayNumberOf(2005, 6, 15), "0"},
      {DayNumberOf(2005, 6, 16), DayNumberOf(2005, 6, 15), "0"},
      {DayNumberOf(2007, 1, 1), DayNumberOf(2005, 6, 15), "0"},
      {0, DayNumberOf(2005, 6, 15), ""},
  };
  for (const Case& c : cases) {
    TodayDayNumber = c.today;
    EXPECT_EQ(FormatServiceYears(c.start), sys::CString(c.years)) << c.start << " " << c.today;
  }
  TodayDayNumber = today;
}

// The descriptions share one text record: each letter keeps its own, an
// emptied one reads empty, and a long one is cut to 31 characters.
TEST_F(CardServicesTest, IdentifierDescriptionsKeepEachLetterApart) {
  ASSERT_TRUE(SetIdentifierDescription(2, "Wholesale"));
  ASSERT_TRUE(SetIdentifierDescription(3, std::string(40, 'x').c_str()));
  ASSERT_TRUE(SetIdentifierDescription(26, "  Last  "));
  EXPECT_EQ(GetIdentifierDescription(2), "Wholesale");
  EXPECT_EQ(GetIdentifierDescription(3), std::string(31, 'x'));
  EXPECT_EQ(GetIdentifierDescription(26), "Last");
  // Number 26 is read again after this, since emptying one description in the shared record must
  // not shift those behind it.
  ASSERT_TRUE(SetIdentifierDescription(2, ""));
  EXPECT_EQ(GetIdentifierDescription(2), "");
  EXPECT_EQ(GetIdentifierDescription(26), "Last");
  EXPECT_FALSE(SetIdentifierDescription(27, "Beyond Z"));
}

}  // namespace
}  // namespace datatest
