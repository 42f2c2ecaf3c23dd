// The shared selection tests of report lists: text ranges with and without
// the eight-digit padding, wildcard patterns with the wildcards of the
// resource files, custom lists and identifiers of cards, and the small
// number tests.
#include <gtest/gtest.h>

#include <cstring>

#include "data/record_access.h"
#include "data/updates.h"
#include "objects/record_fields.h"
#include "objects/report_selection_tests.h"
#include "objects_fixture.h"

namespace {

using datatest::ObjectsTest;

TEST(ReportSelectionTests, TextRanges) {
  struct Row {
    const char* text;
    const char* from;
    const char* to;
    bool numeric;
    bool in;
  };
  const Row rows[] = {
      {"b", "", "", false, true},      {"b", "a", "c", false, true},     {"B", "a", "c", false, true},
      {"d", "a", "c", false, false},   {"a", "b", "", false, false},     {"c", "", "c", false, true},
      {"9", "10", "20", false, false}, {"9", "10", "20", true, false},   {"15", "9", "20", true, true},
      {"15", "9", "20", false, false}, {"A15", "9", "20", true, false},  {"7", "", "10", true, true},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(IsTextInRange(r.text, r.from, r.to, r.numeric), r.in) << r.text << " in " << r.from << ".." << r.to;
  }
}

class ReportSelectionRecords : public ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    CreateCompanyAndUser();
    LoadPatternWildcards();
    ASSERT_TRUE(BeginUpdate());
    NewRecord(kRecordTypeCard, card::kCustomer, &card_);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeCard, card_, card::kSize);
    PutField<std::int32_t>(r, card::kCustomListBase, 11);
    PutField<std::int32_t>(r, card::kCustomListBase + 8, 33);
    r[card::kIdentifiers] = 0x05;
    r[card::kIdentifiers + 2] = 0x80;
    MarkRecordChanged(kRecordTypeCard * 525, card_);
    ReleaseRecord(kRecordTypeCard, card_);
    EndUpdate();
  }
  std::int32_t card_ = 0;
};

TEST_F(ReportSelectionRecords, WildcardPatterns) {
  struct Row {
    const char* text;
    const char* pattern;
    bool matches;
  };
  const Row rows[] = {
      {"1-100", "1-100", true},  {"1-100", "1-1?0", true},    {"1-100", "1-10", false}, {"1-100", "1*", true},
      {"1-100", "*00", true},    {"1-100", "1*0", true},      {"1-100", "2*", false},   {"10", "1*0", true},
      {"1", "1*0", false},       {"", "*", false},            {"abc", "A?C", false},    {"abc", "a*?c", true},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(MatchesWildcardPattern(r.text, r.pattern), r.matches) << r.text << " ~ " << r.pattern;
  }
}

TEST_F(ReportSelectionRecords, CardCustomListsAndIdentifiers) {
  const std::int32_t none[3] = {0, 0, 0};
  const std::int32_t first[3] = {11, 0, 0};
  const std::int32_t both[3] = {11, 0, 33};
  const std::int32_t wrong[3] = {11, 22, 0};
  EXPECT_TRUE(CardMatchesCustomLists(card_, none));
  EXPECT_TRUE(CardMatchesCustomLists(card_, first));
  EXPECT_TRUE(CardMatchesCustomLists(card_, both));
  EXPECT_FALSE(CardMatchesCustomLists(card_, wrong));
  EXPECT_TRUE(CardMatchesCustomLists(0, wrong));
  EXPECT_TRUE(ItemMatchesCustomLists(999, wrong));

  const std::uint8_t empty[4] = {0, 0, 0, 0};
  const std::uint8_t held[4] = {0x04, 0, 0x80, 0};
  const std::uint8_t missing[4] = {0x02, 0, 0, 0};
  EXPECT_FALSE(ReportHasIdentifierFilter(empty));
  EXPECT_TRUE(ReportHasIdentifierFilter(held));
  EXPECT_TRUE(CardHasIdentifiers(held, card_));
  EXPECT_FALSE(CardHasIdentifiers(missing, card_));
  EXPECT_TRUE(CardHasIdentifiers(missing, 0));
}

TEST(ReportSelectionTests, NumberTests) {
  for (const std::int32_t n : {151, 153, 218, 219}) EXPECT_TRUE(IsPostedCheckReport(n)) << n;
  for (const std::int32_t n : {0, 152, 220}) EXPECT_FALSE(IsPostedCheckReport(n)) << n;
  EXPECT_TRUE(IsValidEntry54Index(108, 0));
  EXPECT_TRUE(IsValidEntry54Index(108, 1));
  EXPECT_FALSE(IsValidEntry54Index(108, 2));
  EXPECT_FALSE(IsValidEntry54Index(108, -1));
  EXPECT_FALSE(IsValidEntry54Index(53, 0));
}

}  // namespace
