// Opening balances of a new company: each entered balance is matched by
// linked account 2 so that the balance sheet balances by classification,
// with an audit entry once the file holds transactions; the refusals
// change nothing.
#include "setup/opening_balances.h"

#include <gtest/gtest.h>

#include "core/failure.h"
#include "data/preferences.h"
#include "data/updates.h"
#include "objects/audit_log.h"
#include "objects/linked_accounts.h"
#include "setup/new_company_fixture.h"

namespace datatest {
namespace {

class OpeningBalancesTest : public NewCompanyTest {
 protected:
  // Sum of the stored opening balances of the detail accounts of a class.
  static double StoredSum(std::int16_t classification) {
    double sum = 0;
    for (std::int32_t id = FirstRecordId(kRecordTypeAccount, 2); id != 0; id = NextRecordId(kRecordTypeAccount, 2)) {
      const std::uint8_t* r = UseRecord(kRecordTypeAccount, id);
      if (GetField<std::int16_t>(r, account::kClassification) == classification &&
          GetField<std::int16_t>(r, account::kDetail) != 0) {
        sum += GetField<double>(r, account::kOpeningBalance);
      }
      ReleaseRecord(kRecordTypeAccount, id);
    }
    return sum;
  }
};

TEST_F(OpeningBalancesTest, BalancesAreMatchedByTheHistoricalBalancingAccount) {
  const std::int32_t asset = FirstDetail(0);
  const std::int32_t liability = FirstDetail(1);
  const std::int32_t balancing = GetLinkedAccount(2, 0);
  ASSERT_NE(asset, 0);
  ASSERT_NE(liability, 0);
  ASSERT_NE(balancing, 0);
  const std::vector<std::int32_t> entries = OpeningBalanceEntries();
  ASSERT_FALSE(entries.empty());
  EXPECT_EQ(entries.front(), -1) << "the assets heading comes first";
  EXPECT_EQ(std::count(entries.begin(), entries.end(), balancing), 0);
  EXPECT_TRUE(OpeningBalanceEditable(asset));

  ASSERT_TRUE(OpeningBalances_StoreShown(asset, 12500.00));
  ASSERT_TRUE(OpeningBalances_StoreShown(liability, 4000.25));
  EXPECT_DOUBLE_EQ(ShownOpeningBalance(asset), 12500.00);
  EXPECT_DOUBLE_EQ(ShownOpeningBalance(liability), 4000.25);
  EXPECT_DOUBLE_EQ(OpeningBalancesOutOfBalance(), 8499.75);
  // Assets = liabilities + equity: the stored balances (credits negative)
  // of the three classifications add up to nothing.
  EXPECT_NEAR(StoredSum(0) + StoredSum(1) + StoredSum(2), 0.0, 0.005);
  // A change moves only the difference.
  ASSERT_TRUE(OpeningBalances_StoreShown(asset, 10000.00));
  EXPECT_DOUBLE_EQ(OpeningBalancesOutOfBalance(), 5999.75);
  EXPECT_NEAR(StoredSum(0) + StoredSum(1) + StoredSum(2), 0.0, 0.005);
  EXPECT_EQ(GetRecordCount(kRecordTypeAudit), 0) << "no transactions yet, no audit entries";
}

TEST_F(OpeningBalancesTest, AChangeIsAuditedOnceTheFileHoldsTransactions) {
  ASSERT_TRUE(BeginUpdate());
  SetPreferenceFlag(kPrefAuditTrail, 1);
  std::int32_t line = 0;
  NewRecord(16, 1, &line);
  EndUpdate();
  ASSERT_TRUE(HasTransactions());
  const std::int32_t before = GetRecordCount(kRecordTypeAudit);
  ASSERT_TRUE(OpeningBalances_StoreShown(FirstDetail(0), 250.00));
  EXPECT_EQ(GetRecordCount(kRecordTypeAudit), before + 1);
}

TEST_F(OpeningBalancesTest, RefusalsChangeNothing) {
  const std::int32_t asset = FirstDetail(0);
  const std::int32_t balancing = GetLinkedAccount(2, 0);
  const std::int32_t income = FirstDetail(3);
  ASSERT_TRUE(OpeningBalances_StoreShown(asset, 100.00));
  struct Case {
    const char* what;
    std::int32_t account;
  } cases[] = {{"the balancing account itself", balancing},
               {"an income account in a year that starts with the books", income},
               {"an account that does not exist", 999999}};
  for (const Case& c : cases) {
    ProgramFailureFlag = 0;
    EXPECT_FALSE(OpeningBalances_StoreShown(c.account, 55.00)) << c.what;
    EXPECT_EQ(ProgramFailureFlag, 1) << c.what;
    EXPECT_DOUBLE_EQ(OpeningBalancesOutOfBalance(), 100.00) << c.what;
  }
  // Without a balancing account nothing is stored.
  ProgramFailureFlag = 0;
  ASSERT_TRUE(BeginUpdate());
  SetCompanyLinkedAccount(2, 0);
  EndUpdate();
  EXPECT_FALSE(OpeningBalances_StoreShown(asset, 300.00));
  EXPECT_DOUBLE_EQ(ShownOpeningBalance(asset), 100.00);
}

}  // namespace
}  // namespace datatest
