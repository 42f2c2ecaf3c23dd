// The company's default terms: equal terms of both sides share one terms
// record, only what the user changed is stored, limits and percentages are
// refused at their bounds, and another user's change is asked about.
#include <gtest/gtest.h>

#include "cards/card_creation.h"
#include "cards/default_terms.h"
#include "cards_fixture.h"
#include "core/failure.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "objects/record_fields.h"
#include "objects/record_texts.h"
#include "objects/tax_codes.h"

namespace datatest {
namespace {

// Loads the default terms of a side, edits a copy and hands both to DefaultTerms_Store, then loads
// again to see what was kept. Side 0 is sales and side 1 purchases. The copy taken on opening lets
// the store tell the user's own edits from changes made meanwhile by someone else. Alerts are
// answered through the global alertAnswer, where 1 goes ahead and 2 declines, so it is set back to
// 1 around each test.
class DefaultTermsTest : public CardsTest {
 protected:
  void SetUp() override {
    CardsTest::SetUp();
    alertAnswer = 1;
    gst_ = MakeTaxCode("GST", 2);
    exempt_ = MakeTaxCode("EXP", 1);
  }
  void TearDown() override {
    alertAnswer = 1;
    CardsTest::TearDown();
  }
  // The type decides whether customers may use the code: the tests have type 2 accepted and type 1
  // refused.
  static std::int32_t MakeTaxCode(const char* code, std::int16_t type) {
    EXPECT_TRUE(BeginUpdate());
    std::int32_t id = 0;
    NewRecord(kRecordTypeTaxCode, 0, &id);
    std::uint8_t* record = UseRecordAtLeast(kRecordTypeTaxCode, id, tax_code::kSize);
    PutField<std::int16_t>(record, tax_code::kType, type);
    PutFieldText(record, tax_code::kCode, code, tax_code::kCodeLength);
    ReleaseRecord(kRecordTypeTaxCode, id);
    EndUpdate();
    return id;
  }
  // Uses EXPECT because ASSERT can only stand in a function that returns void.
  DefaultTerms Loaded(std::int32_t side) {
    DefaultTerms loaded;
    EXPECT_TRUE(DefaultTerms_Load(side, &loaded));
    return loaded;
  }
  // Starts from what is stored, so fields not set here, such as the price level, count as
  // unchanged.
  DefaultTerms Net30(std::int32_t side) {
    DefaultTerms edited = Loaded(side);
    edited.taxCode = gst_;
    edited.terms = TermsValues{2, 10, 30, 2.0, 1.5};
    edited.creditLimit = 5000.0;
    return edited;
  }
  std::int32_t gst_ = 0;
  std::int32_t exempt_ = 0;
};

TEST_F(DefaultTermsTest, EqualDefaultsOfBothSidesShareOneTermsRecord) {
  ASSERT_TRUE(DefaultTerms_Store(0, Loaded(0), Net30(0)));
  const DefaultTerms sales = Loaded(0);
  EXPECT_EQ(sales.terms.days2, 30);
  EXPECT_DOUBLE_EQ(sales.terms.discount, 2.0);
  EXPECT_DOUBLE_EQ(sales.creditLimit, 5000.0);
  EXPECT_EQ(sales.taxCode, gst_);
  // Counted after the sales side is stored, so a second record made for the purchases side would
  // show.
  const std::int32_t records = GetRecordCount(kRecordTypePaymentTerms);
  ASSERT_TRUE(DefaultTerms_Store(1, Loaded(1), Net30(1)));
  EXPECT_EQ(Loaded(1).termsId, sales.termsId);
  EXPECT_EQ(GetRecordCount(kRecordTypePaymentTerms), records) << "the equal terms were found, not made again";
  ASSERT_TRUE(DefaultTerms_Store(0, sales, sales));
  EXPECT_EQ(Loaded(0).termsId, sales.termsId) << "OK without a change stores nothing";
}

TEST_F(DefaultTermsTest, BoundsAndTaxCodesAreCheckedBeforeAnythingIsStored) {
  struct Case {
    const char* what;
    double limit, discount, late;
    bool noTaxCode, exemptCode;
    bool stored;
  } cases[] = {
      {"limit at ten million", 10000000.0, 2.0, 1.5, false, false, false},
      {"limit just below", 9999999.99, 2.0, 1.5, false, false, true},
      {"discount of 100%", 5000.0, 100.0, 1.5, false, false, false},
      {"discount of 99.99%", 5000.0, 99.99, 1.5, false, false, true},
      {"late charge of 100%", 5000.0, 2.0, 100.0, false, false, false},
      {"no tax code", 5000.0, 2.0, 1.5, true, false, false},
      {"a code customers may not use", 5000.0, 2.0, 1.5, false, true, false},
  };
  // The limit also tells whether the edit was stored, which works only if the limit beforehand
  // differs from the case's own.
  for (const Case& c : cases) {
    const DefaultTerms before = Loaded(0);
    DefaultTerms edited = Net30(0);
    edited.creditLimit = c.limit;
    edited.terms.discount = c.discount;
    edited.terms.lateCharge = c.late;
    if (c.noTaxCode) edited.taxCode = 0;
    if (c.exemptCode) edited.taxCode = exempt_;
    EXPECT_EQ(DefaultTerms_Store(0, before, edited), c.stored) << c.what;
    ProgramFailureFlag = 0;
    EXPECT_EQ(Loaded(0).creditLimit == c.limit, c.stored) << c.what;
    // Puts the earlier defaults back; otherwise the 5000 stored by the 99.99% case would make the
    // later refused cases look stored. Defaults that began without a tax code cannot be restored,
    // as storing none is refused, so that failure is let pass.
    ASSERT_TRUE(DefaultTerms_Store(0, Loaded(0), before) || before.taxCode == 0) << c.what;
  }
}

TEST_F(DefaultTermsTest, AnotherUsersChangeIsAskedAboutAndCanBeKept) {
  ASSERT_TRUE(DefaultTerms_Store(0, Loaded(0), Net30(0)));
  const DefaultTerms opened = Loaded(0);
  ASSERT_TRUE(BeginUpdate());
  // Plays the other user: the stored limit becomes 7500 while the opened copy still says 5000.
  SetDefaultCreditLimit(0, 7500.0);
  EndUpdate();
  DefaultTerms edited = opened;
  edited.terms.discount = 3.0;
  alertsShown.clear();
  alertAnswer = 2;
  EXPECT_FALSE(DefaultTerms_Store(0, opened, edited));
  EXPECT_EQ(alertsShown.size(), 1u);
  EXPECT_DOUBLE_EQ(Loaded(0).terms.discount, 2.0) << "declined: nothing stored";
  ProgramFailureFlag = 0;
  alertAnswer = 1;
  // The same edit is stored once the alert is accepted. Only the discount differs from the opened
  // copy, so only it is written.
  EXPECT_TRUE(DefaultTerms_Store(0, opened, edited));
  EXPECT_DOUBLE_EQ(Loaded(0).terms.discount, 3.0);
  EXPECT_DOUBLE_EQ(Loaded(0).creditLimit, 7500.0) << "the other user's limit, which this edit left alone, stays";
}

// The price level belongs to the sales side: stored there when changed,
// left alone by the purchases side, and another user's change of it is
// asked about like the other defaults.
TEST_F(DefaultTermsTest, ThePriceLevelIsASalesDefault) {
  DefaultTerms edited = Net30(0);
  edited.priceLevel = 3;
  ASSERT_TRUE(DefaultTerms_Store(0, Loaded(0), edited));
  EXPECT_EQ(GetDefaultPriceLevel(), 3);
  EXPECT_EQ(Loaded(1).priceLevel, 0);
  DefaultTerms buying = Net30(1);
  // The store succeeds, but the 5 is ignored and the sales level stays 3.
  buying.priceLevel = 5;
  ASSERT_TRUE(DefaultTerms_Store(1, Loaded(1), buying));
  EXPECT_EQ(GetDefaultPriceLevel(), 3) << "the purchases side has no price level";

  const DefaultTerms opened = Loaded(0);
  ASSERT_TRUE(BeginUpdate());
  SetDefaultPriceLevel(6);
  EndUpdate();
  edited = opened;
  // The edit leaves the price level alone, yet the other user's change from 3 to 6 still brings up
  // the question.
  edited.creditLimit = 100.0;
  alertsShown.clear();
  alertAnswer = 2;
  EXPECT_FALSE(DefaultTerms_Store(0, opened, edited));
  EXPECT_EQ(alertsShown.size(), 1u);
  EXPECT_EQ(GetDefaultPriceLevel(), 6);
  ProgramFailureFlag = 0;
}

}  // namespace
}  // namespace datatest
