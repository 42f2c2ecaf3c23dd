// The card window's copy: recorded as a new card, read back, changed and
// recorded again, with the type change and the credit limit checks.
#include <gtest/gtest.h>

#include "cards/card_terms.h"
#include "cards/card_window.h"
#include "cards_fixture.h"
#include "core/failure.h"
#include "data/text_records.h"
#include "objects/display_names.h"

namespace datatest {
namespace {

class CardWindowCopyTest : public CardsTest {};

TEST_F(CardWindowCopyTest, ANewCardIsRecordedFromTheCopyAndReadBack) {
  CardCopy copy;
  copy.typeIndex = 0;
  copy.rule = 3;
  copy.texts = {{kCardNameField, "Acme Tools"}, {kCardIdField, "C-100"},   {kStreetField, "12 Main Street"},
                {kCityField, "Springfield"},    {kPostcodeField, "62701"}, {kTermsDaysField, "15"},
                {kDiscountField, "2.00"},       {kCreditLimitField, "2,500.00"}, {kNotesField, "Pays on time"}};
  std::int32_t card = 0;
  ASSERT_TRUE(RecordCardCopy(&card, copy)) << ProgramFailureFlag << " card " << card;
  ASSERT_NE(card, 0);
  EXPECT_EQ(Card_GetName(card), sys::CString("Acme Tools"));
  EXPECT_EQ(Card_GetCardId(card), sys::CString("C-100"));
  EXPECT_EQ(Field<double>(card, card::kCreditLimit), 2500.0);
  TermsValues terms;
  ASSERT_TRUE(ReadTermsValues(Field<std::int32_t>(card, card::kTerms), &terms));
  EXPECT_EQ(terms.rule, 3);
  EXPECT_EQ(terms.days2, 15);
  EXPECT_EQ(terms.discount, 2.0);
  CardCopy loaded;
  ASSERT_TRUE(LoadCardCopy(card, &loaded));
  EXPECT_EQ(loaded.texts[kCityField], "Springfield");
  EXPECT_EQ(loaded.texts[kNotesField], "Pays on time");
  EXPECT_EQ(loaded.texts[kCreditLimitField], "2500.00");
  loaded.individual = true;
  loaded.typeIndex = 3;
  loaded.texts[kCardNameField] = "Lovelace";
  loaded.texts[kFirstNameField] = "Ada";
  ASSERT_TRUE(RecordCardCopy(&card, loaded));
  EXPECT_EQ(Card_GetType(card), card::kPersonal);
  EXPECT_EQ(Card_GetDisplayName(card), sys::CString("Lovelace, Ada"));
  EXPECT_EQ(GetType18Text(2, Field<std::int32_t>(card, card::kAddressBase)), sys::CString("Springfield"));
}

TEST_F(CardWindowCopyTest, ACreditLimitOfTenMillionIsNotRecorded) {
  CardCopy copy;
  copy.texts = {{kCardNameField, "Acme"}, {kCreditLimitField, "10000000"}};
  std::int32_t card = 0;
  EXPECT_FALSE(RecordCardCopy(&card, copy));
  EXPECT_EQ(card, 0);
  EXPECT_EQ(GetRecordCount(kRecordTypeCard), 0);
  ProgramFailureFlag = 0;
}

}  // namespace
}  // namespace datatest
