// Card creation: names typed into a lookup, card IDs and the defaults that
// new cards take from the company.
#include <gtest/gtest.h>

#include "cards/card_creation.h"
#include "cards_fixture.h"
#include "core/failure.h"
#include "data/preferences.h"
#include "objects/display_names.h"

namespace datatest {
namespace {

class CardCreationTest : public CardsTest {};

TEST_F(CardCreationTest, IndividualNamesSplitAtTheFirstComma) {
  struct Case {
    const char* typed;
    const char* last;
    const char* first;
  } cases[] = {
      {"Lovelace, Ada", "Lovelace", "Ada"},
      {"  Lovelace ,  Ada  ", "Lovelace", "Ada"},
      {", Ada", ", Ada", ""},
      {"Hopper", "Hopper", ""},
      {"A surname of more than thirty characters", "A surname of more than thirty ", ""},
      {"Byron, Augusta Ada King Noel Countess", "Byron", "Augusta Ada King No"},
  };
  for (const Case& c : cases) {
    sys::CString last;
    sys::CString first;
    SplitIndividualName(c.typed, &last, &first);
    EXPECT_EQ(last, sys::CString(c.last)) << c.typed;
    EXPECT_EQ(first, sys::CString(c.first)) << c.typed;
  }
}

TEST_F(CardCreationTest, CreateFromNameStoresTheNameSortNameAndDefaultId) {
  const std::int32_t id = CreateCardFromName("Lovelace, Ada", 3, true);
  ASSERT_NE(id, 0);
  EXPECT_EQ(Card_GetType(id), card::kEmployee);
  EXPECT_EQ(Field<std::int16_t>(id, card::kTypeGroup), 1);
  const std::uint8_t* card = UseRecord(kRecordTypeCard, id);
  EXPECT_STREQ(reinterpret_cast<const char*>(card + card::kName), "Lovelace");
  EXPECT_STREQ(reinterpret_cast<const char*>(card + card::kFirstName), "Ada");
  EXPECT_STREQ(reinterpret_cast<const char*>(card + card::kSortName), "Lovelace, Ada");
  EXPECT_STREQ(reinterpret_cast<const char*>(card + card::kCardId), "*None");
  ReleaseRecord(kRecordTypeCard, id);
  EXPECT_EQ(Field<double>(id, card::kPeriodHours), 40.0);
}

TEST_F(CardCreationTest, CardIdsAreUniqueApartFromTheDefault) {
  const std::int32_t a = MakeCard(1, "Acme");
  const std::int32_t b = MakeCard(1, "Brill");
  EXPECT_TRUE(IsCardIdFree("*None")) << "any number of cards keep the default card ID";
  ASSERT_TRUE(BeginUpdate());
  Card_SetCardId(a, "C-100");
  EndUpdate();
  EXPECT_FALSE(IsCardIdFree("C-100"));
  EXPECT_TRUE(IsCardIdFree("C-101"));
  ProgramFailureFlag = 0;
  alertsShown.clear();
  ASSERT_TRUE(BeginUpdate());
  Card_SetCardId(b, "C-100");
  EndUpdate();
  EXPECT_EQ(ProgramFailureFlag, 1);
  EXPECT_EQ(alertsShown.size(), 1u);
  ProgramFailureFlag = 0;
  EXPECT_STREQ(Card_GetCardId(b).c_str(), "*None");
  // From the window a taken ID is replaced by the default, and the caller
  // told so that it can say it after its update.
  alertsShown.clear();
  ASSERT_TRUE(BeginUpdate());
  SetPreferenceValue(861, 1);
  EndUpdate();
  ASSERT_EQ(GetPreferenceValue(861), 1);
  ASSERT_TRUE(BeginUpdate());
  std::int32_t c = 0;
  EXPECT_TRUE(CreateCard(&c, 2, "Carbon", "C-100", false, false, true));
  EndUpdate();
  EXPECT_TRUE(alertsShown.empty()) << "nothing is shown inside the update";
  EXPECT_STREQ(Card_GetCardId(c).c_str(), "*None");
}

TEST_F(CardCreationTest, NewCardsTakeTheCompanyDefaultsOfTheirSide) {
  ASSERT_TRUE(BeginUpdate());
  SetDefaultCreditLimit(0, 5000.0);
  SetDefaultCreditLimit(1, 700.0);
  SetCompanyLong(244, 609, 31);  // sales tax code
  SetCompanyLong(248, 610, 32);  // purchases tax code
  EndUpdate();
  const std::int32_t customer = MakeCard(1, "Acme");
  const std::int32_t vendor = MakeCard(2, "Parts Co");
  const std::int32_t personal = MakeCard(4, "Aunt May");
  EXPECT_EQ(Field<double>(customer, card::kCreditLimit), 5000.0);
  EXPECT_EQ(Field<std::int32_t>(customer, card::kTaxCode), 31);
  EXPECT_EQ(Field<double>(vendor, card::kCreditLimit), 700.0);
  EXPECT_EQ(Field<std::int32_t>(vendor, card::kTaxCode), 32);
  EXPECT_EQ(Field<std::int16_t>(vendor, card::kTypeGroup), 1);
  EXPECT_EQ(Field<double>(personal, card::kCreditLimit), 0.0);
  EXPECT_EQ(Field<std::int16_t>(personal, card::kTypeGroup), 0);
}

}  // namespace
}  // namespace datatest
