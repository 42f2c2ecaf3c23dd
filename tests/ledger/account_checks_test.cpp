// Deleting accounts: refused for each family of use, with its message, and
// allowed for a free account, which leaves the tree.
#include <gtest/gtest.h>

#include "core/alerts.h"
#include "ledger/account_checks.h"
#include "data/company_file_state.h"
#include "ledger/account_routines.h"
#include "ledger/chart_fixture.h"
#include "objects/balance_updaters.h"
#include "objects/linked_accounts.h"

namespace ledgertest {
namespace {

using AccountDeletion = ChartTest;

// Adds an amount to one period field inside an update of its own. A failed ASSERT_TRUE returns
// only from this helper, so the calling test carries on.
void AddAmount(std::int32_t account, double amount, std::int32_t field) {
  ASSERT_TRUE(BeginUpdate());
  AddToAccountPeriodField(account, amount, field, false);
  EndUpdate();
}

// Each case puts one kind of use on a fresh account, then checks that Account_FindUse names that
// reason, that the reason has a message, and that DeleteAccount fails and leaves the record in
// place. The lambdas capture nothing, which lets them convert to the plain function pointer.
TEST_F(AccountDeletion, RefusedForEachUseWithItsReason) {
  struct Case {
    const char* what;
    std::int32_t reason;
    void (*use)(std::int32_t account);
  } cases[] = {
      {"balance", kUseBalance, [](std::int32_t a) { AddAmount(a, 5, account::kFieldEarlierYears); }},
      {"last year's activity netting to zero", kUsePeriodAmounts,
       [](std::int32_t a) {
         // Two opposite amounts in neighbouring periods leave no net amount, so the use can only
         // be found by looking at the periods one by one.
         AddAmount(a, 5, account::kFieldLastYearFirst);
         AddAmount(a, -5, account::kFieldLastYearFirst + 1);
       }},
      {"budget", kUseBudget, [](std::int32_t a) { AddAmount(a, 100, account::kFieldFirstBudget); }},
      {"linked account", kUseLinked,
       [](std::int32_t a) {
         ASSERT_TRUE(BeginUpdate());
         SetCompanyLinkedAccount(2, a);
         EndUpdate();
       }},
  };
  std::int32_t number = 1100;
  for (const Case& c : cases) {
    std::int32_t id = Make(0, number, false);
    number += 100;
    c.use(id);
    EXPECT_EQ(Account_FindUse(id, true), c.reason) << c.what;
    EXPECT_NE(AccountUseReasonItem(c.reason), 0) << c.what;
    // The flag is cleared on every pass, since a 1 left by the previous case would make the check
    // below succeed by itself.
    ProgramFailureFlag = 0;
    DeleteAccount(id);
    EXPECT_EQ(ProgramFailureFlag, 1) << c.what;
    EXPECT_NE(UseRecord(kRecordTypeAccount, id), nullptr) << c.what;
    ReleaseRecord(kRecordTypeAccount, id);
  }
  ProgramFailureFlag = 0;
  DeleteAccount(top_[0]);
  EXPECT_EQ(ProgramFailureFlag, 1) << "the top header";
}

// The same cancelling amounts that give kUsePeriodAmounts when the second argument is true must
// give 0 when it is false.
TEST_F(AccountDeletion, CurrencyChangeIgnoresWhatOnlyDeletionMinds) {
  std::int32_t id = Make(0, 1100, false);
  AddAmount(id, 5, account::kFieldLastYearFirst);
  AddAmount(id, -5, account::kFieldLastYearFirst + 1);
  EXPECT_EQ(Account_FindUse(id, false), 0);
}

TEST_F(AccountDeletion, FreeAccountGoesAndItsChildrenMoveUp) {
  std::int32_t h1000 = Make(0, 1000, true);
  std::int32_t d1100 = Make(0, 1100, false);
  std::int32_t d1200 = Make(0, 1200, false);
  ProgramFailureFlag = 0;
  DeleteAccount(d1100);
  EXPECT_EQ(ProgramFailureFlag, 0);
  EXPECT_EQ(UseRecord(kRecordTypeAccount, d1100), nullptr);
  // The header still has account 1200 below it; deleting it must succeed and hand that account to
  // the top header at level 2.
  DeleteAccount(h1000);
  EXPECT_EQ(ProgramFailureFlag, 0);
  EXPECT_EQ(Level(d1200), 2);
  EXPECT_EQ(Parent(d1200), top_[0]);
}

// The update nesting at each alert: a refusal is shown while this program
// holds no lock on the file.
std::vector<std::int32_t> nestingAtAlerts;
// Runs at each alert while set as the responder, and answers it with 1.
std::int16_t RecordNesting(std::int16_t) {
  nestingAtAlerts.push_back(GetUpdateNesting());
  return 1;
}

// Provokes two refusals, a deletion and a change from detail to header, each on an account with a
// balance.
TEST_F(AccountDeletion, RefusalsAreShownOutsideTheUpdate) {
  std::int32_t used = Make(0, 1100, false);
  std::int32_t detail = Make(0, 1200, false);
  AddAmount(used, 5, account::kFieldEarlierYears);
  AddAmount(detail, 3, account::kFieldEarlierYears);
  nestingAtAlerts.clear();
  SetAlertResponder(RecordNesting);
  DeleteAccount(used);
  Account_SetHeaderDetail(detail, true);
  // The responder is reset before the assertions because a failing ASSERT_EQ leaves the test at
  // once and would keep it set for later tests.
  SetAlertResponder(nullptr);
  // Without this count, the loop below would pass on an empty list.
  ASSERT_EQ(nestingAtAlerts.size(), 2u);
  for (std::int32_t nesting : nestingAtAlerts) EXPECT_EQ(nesting, 0);
}

}  // namespace
}  // namespace ledgertest
