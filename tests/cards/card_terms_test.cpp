// Terms records: equal terms share one record, the last user deletes it,
// and the company defaults keep theirs.
#include <gtest/gtest.h>

#include "cards/card_terms.h"
#include "cards_fixture.h"

namespace datatest {
namespace {

class CardTermsTest : public CardsTest {
 protected:
  void SetTerms(std::int32_t id, std::int32_t field, std::int16_t s, double d = 0.0) {
    ASSERT_TRUE(BeginUpdate());
    std::uint8_t* card = UseCard(id);
    EXPECT_TRUE(Card_SetTermsValue(card, field, s, d));
    ReleaseCard(id);
    EndUpdate();
  }
  std::int32_t Terms(std::int32_t id) { return Field<std::int32_t>(id, card::kTerms); }
  std::int32_t MakeTerms(const TermsValues& v) {
    EXPECT_TRUE(BeginUpdate());
    const std::int32_t t = FindOrCreateTermsRecord(v);
    EndUpdate();
    return t;
  }
};

TEST_F(CardTermsTest, RuleChangesResetTheirValues) {
  // Going from rule 2 to 3 replaces the days 10 and 45 by 0 and 30, and going from 5 back to 2
  // sets both to 0, because a day of the month cannot serve as a count of days. The discount stays
  // unless the new rule is 0. The fifth value is not checked.
  struct Case {
    TermsValues before;
    std::int16_t rule;
    std::int16_t days1, days2;
    double discount;
  } cases[] = {
      {{2, 10, 45, 2.0, 1.5}, 3, 0, 30, 2.0},   // to a day of the month
      {{3, 5, 20, 2.0, 1.5}, 0, 0, 0, 0.0},     // no day values nor percentages
      {{3, 5, 20, 2.0, 1.5}, 5, 5, 20, 2.0},    // between day kinds nothing resets
      {{5, 5, 20, 2.0, 1.5}, 2, 0, 0, 2.0},     // back to a day count
  };
  for (const Case& c : cases) {
    TermsValues v = c.before;
    ApplyTermsChange(&v, kTermsFieldRule, c.rule, 0.0);
    EXPECT_EQ(v.rule, c.rule);
    EXPECT_EQ(v.days1, c.days1);
    EXPECT_EQ(v.days2, c.days2);
    EXPECT_EQ(v.discount, c.discount);
  }
}

TEST_F(CardTermsTest, EqualTermsShareOneRecordAndTheLastUserDeletesIt) {
  const std::int32_t start = MakeTerms({2, 0, 30, 0.0, 0.0});
  const std::int32_t a = MakeCard(1, "Acme");
  const std::int32_t b = MakeCard(1, "Brill");
  ASSERT_TRUE(BeginUpdate());
  Card_SetTermsRecord(a, start);
  Card_SetTermsRecord(b, start);
  EndUpdate();
  SetTerms(a, kTermsFieldDiscount, 0, 2.0);
  // The second card arrives at the same values, so it must find the record just made for the first
  // one. With that the starting record loses its last card and is deleted.
  SetTerms(b, kTermsFieldDiscount, 0, 2.0);
  EXPECT_EQ(Terms(a), Terms(b));
  EXPECT_NE(Terms(a), start);
  EXPECT_FALSE(Exists(terms::kRecordType, start)) << "nobody uses the first terms any more";
  const std::int32_t shared = Terms(a);
  SetTerms(a, kTermsFieldLateCharge, 0, 1.5);
  EXPECT_EQ(Terms(b), shared) << "the other card keeps its terms";
  EXPECT_TRUE(Exists(terms::kRecordType, shared));
  // One is the shared record, now used by b alone; the other was made for a's late charge.
  EXPECT_EQ(GetRecordCount(terms::kRecordType), 2);
  ASSERT_TRUE(BeginUpdate());
  // Card b is the sole user here. If its old link were released before the new one was seen to be
  // the same, the record would be deleted under it.
  Card_SetTermsRecord(b, Terms(b));
  EndUpdate();
  EXPECT_TRUE(Exists(terms::kRecordType, shared)) << "setting the same terms deletes nothing";
}

TEST_F(CardTermsTest, TheCompanyDefaultSurvivesEveryCardChange) {
  const std::int32_t defaults = MakeTerms({2, 0, 30, 0.0, 0.0});
  ASSERT_TRUE(BeginUpdate());
  // The default counts as a user of its record. Card a moving to another rule therefore leaves the
  // record in place, and it goes when the default itself points elsewhere.
  SetSalesPurchasesDefaultValue(0, defaults);
  EndUpdate();
  const std::int32_t a = MakeCard(1, "Acme");
  EXPECT_EQ(Terms(a), defaults) << "a new customer takes the default sales terms";
  SetTerms(a, kTermsFieldRule, 4);
  EXPECT_NE(Terms(a), defaults);
  EXPECT_TRUE(Exists(terms::kRecordType, defaults));
  ASSERT_TRUE(BeginUpdate());
  SetSalesPurchasesDefaultValue(0, Terms(a));
  EndUpdate();
  EXPECT_FALSE(Exists(terms::kRecordType, defaults)) << "the replaced default had no other user";
  EXPECT_TRUE(IsTermsRecordReferenced(Terms(a)));
}

}  // namespace
}  // namespace datatest
