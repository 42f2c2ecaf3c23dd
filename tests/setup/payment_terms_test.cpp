// Default payment terms: terms records shared by content, the type change
// rules, and a side's default moved away from a record deleting it only
// when nothing else uses it.
#include "setup/payment_terms.h"

#include <gtest/gtest.h>

#include "objects/objects_fixture.h"

namespace datatest {
namespace {

class PaymentTermsTest : public ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    CreateCompanyAndUser();
  }
};

TEST_F(PaymentTermsTest, SidesShareRecordsByContentAndUnusedOnesGo) {
  const PaymentTerms net30{0, 0, 2, 0, 30};
  const PaymentTerms net15{1.5, 2, 2, 10, 15};
  ASSERT_TRUE(BeginUpdate());
  ASSERT_TRUE(StoreDefaultTerms(0, net30));
  ASSERT_TRUE(StoreDefaultTerms(1, net30));
  EndUpdate();
  const std::int32_t shared = GetSalesPurchasesDefaultValue(0);
  EXPECT_NE(shared, 0);
  EXPECT_EQ(GetSalesPurchasesDefaultValue(1), shared) << "same content, same record";
  EXPECT_EQ(GetRecordCount(kRecordTypeTerms), 1);
  // Moving the sales side keeps the record purchases still use.
  ASSERT_TRUE(BeginUpdate());
  ASSERT_TRUE(StoreDefaultTerms(0, net15));
  EndUpdate();
  EXPECT_NE(GetSalesPurchasesDefaultValue(0), shared);
  EXPECT_EQ(GetRecordCount(kRecordTypeTerms), 2);
  PaymentTerms read{};
  ASSERT_TRUE(ReadTermsRecord(GetSalesPurchasesDefaultValue(0), &read));
  EXPECT_EQ(read.balanceDueDays, 15);
  EXPECT_DOUBLE_EQ(read.lateCharge, 1.5);
  // Moving purchases too leaves the first record unused: it goes.
  ASSERT_TRUE(BeginUpdate());
  ASSERT_TRUE(StoreDefaultTerms(1, net15));
  EndUpdate();
  EXPECT_EQ(GetRecordCount(kRecordTypeTerms), 1);
  EXPECT_FALSE(ReadTermsRecord(shared, &read));
}

TEST(PaymentTermsTypes, AChangeOfTypeResetsWhatNoLongerApplies) {
  const PaymentTerms days{1, 2, 2, 10, 30};
  const PaymentTerms none = ChangeTermsType(days, 0);
  EXPECT_EQ(none.discountDays, 0);
  EXPECT_EQ(none.balanceDueDays, 0);
  EXPECT_EQ(none.discount, 0);
  EXPECT_EQ(none.lateCharge, 0);
  const PaymentTerms dayOfMonth = ChangeTermsType(days, 3);
  EXPECT_EQ(dayOfMonth.discountDays, 0);
  EXPECT_EQ(dayOfMonth.balanceDueDays, 30);
  EXPECT_EQ(dayOfMonth.discount, 2) << "percentages stay";
  const PaymentTerms back = ChangeTermsType(PaymentTerms{0, 0, 3, 5, 20}, 2);
  EXPECT_EQ(back.discountDays, 0);
  EXPECT_EQ(back.balanceDueDays, 0);
  const PaymentTerms kept = ChangeTermsType(PaymentTerms{0, 0, 3, 5, 20}, 5);
  EXPECT_EQ(kept.discountDays, 5);
  EXPECT_EQ(kept.balanceDueDays, 20);
}

}  // namespace
}  // namespace datatest
