// The account tree: placement of new accounts by number and header flag,
// adoption, release of children, renumbering and the header switch.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "ledger/account_checks.h"
#include "ledger/account_routines.h"
#include "ledger/chart_fixture.h"
#include "objects/balance_updaters.h"
#include "windows/event_queues.h"

namespace ledgertest {
namespace {

using AccountTree = ChartTest;

// The accounts are made out of number order: 1200 comes last, after 2000 and 2100, yet must land
// at level 3 under 1000. So the place follows from the number and header flag, not from the order
// of creation. 1200 also must not fall under 1100, the nearest header before it, because it stands
// at that header's own level.
TEST_F(AccountTree, PlacesHeadersAndDetailsByTheirNumbers) {
  std::int32_t h1000 = Make(0, 1000, true);
  std::int32_t h1100 = Make(0, 1100, true);
  std::int32_t d1110 = Make(0, 1110, false);
  std::int32_t h2000 = Make(0, 2000, true);
  std::int32_t d2100 = Make(0, 2100, false);
  std::int32_t d1200 = Make(0, 1200, false);
  struct Case {
    std::int32_t id;
    std::int16_t level;
    std::int32_t parent;
  } cases[] = {
      {h1000, 2, top_[0]}, {h1100, 3, h1000}, {d1110, 4, h1100},
      {h2000, 2, top_[0]}, {d2100, 3, h2000}, {d1200, 3, h1000},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Level(c.id), c.level) << c.id;
    EXPECT_EQ(Parent(c.id), c.parent) << c.id;
  }
}

// Header 1105 goes in between 1100 and 1110 at level 3, the level of 1100, so the level-4 accounts
// 1110 and 1120 that follow it become its children.
TEST_F(AccountTree, NewHeaderAdoptsTheDeeperAccountsAfterItWithTheirAmounts) {
  std::int32_t h1000 = Make(0, 1000, true);
  std::int32_t h1100 = Make(0, 1100, true);
  std::int32_t d1110 = Make(0, 1110, false);
  std::int32_t d1120 = Make(0, 1120, false);
  ASSERT_TRUE(BeginUpdate());
  AddToAccountPeriodField(d1110, 10, account::kFieldCurrentYearFirst, false);
  AddToAccountPeriodField(d1120, 5, account::kFieldCurrentYearFirst, false);
  EndUpdate();
  // The 10 and 5 posted to the details have already rolled up to 1100; the checks below depend on
  // this starting point.
  ASSERT_DOUBLE_EQ(Field<double>(h1100, account::kBalance), 15);
  std::int32_t h1105 = Make(0, 1105, true);
  EXPECT_EQ(Level(h1105), 3);
  EXPECT_EQ(Parent(h1105), h1000);
  EXPECT_EQ(Parent(d1110), h1105);
  EXPECT_EQ(Parent(d1120), h1105);
  EXPECT_DOUBLE_EQ(Field<double>(h1105, account::kBalance), 15);
  // The 15 leaves 1100 together with the children, while 1000 and the top header, which stand
  // above both headers, must still show 15: nothing is lost or counted twice.
  EXPECT_DOUBLE_EQ(Field<double>(h1100, account::kBalance), 0);
  EXPECT_DOUBLE_EQ(Field<double>(h1000, account::kBalance), 15);
  EXPECT_DOUBLE_EQ(Field<double>(top_[0], account::kBalance), 15);
}

// 1110 moves up from level 4 to level 3. Its 7 must leave 1100, which as a detail account no
// longer sums children, and stay in 1000.
TEST_F(AccountTree, HeaderTurnedDetailHandsItsChildrenToItsParent) {
  std::int32_t h1000 = Make(0, 1000, true);
  std::int32_t h1100 = Make(0, 1100, true);
  std::int32_t d1110 = Make(0, 1110, false);
  ASSERT_TRUE(BeginUpdate());
  AddToAccountPeriodField(d1110, 7, account::kFieldCurrentYearFirst, false);
  EndUpdate();
  ASSERT_TRUE(Account_SetHeaderDetail(h1100, false));
  EXPECT_EQ(Level(d1110), 3);
  EXPECT_EQ(Parent(d1110), h1000);
  EXPECT_DOUBLE_EQ(Field<double>(h1100, account::kBalance), 0);
  EXPECT_DOUBLE_EQ(Field<double>(h1000, account::kBalance), 7);
}

TEST_F(AccountTree, HeaderSwitchRefusals) {
  std::int32_t h1000 = Make(0, 1000, true);
  std::int32_t h1100 = Make(0, 1100, true);
  std::int32_t d1110 = Make(0, 1110, false);
  std::int32_t d1200 = Make(0, 1200, false);
  (void)h1000;
  (void)h1100;
  EXPECT_FALSE(Account_SetHeaderDetail(d1110, true)) << "a level-4 account";
  EXPECT_EQ(ProgramFailureFlag, 1);
  // A refusal leaves the flag at 1, so it is cleared by hand before the next step.
  ProgramFailureFlag = 0;
  ASSERT_TRUE(BeginUpdate());
  // 1200 sits at level 3, so the level rule that stopped 1110 does not apply; the 3 posted here is
  // what gets it refused. 1300 below has no amount and is accepted.
  AddToAccountPeriodField(d1200, 3, account::kFieldCurrentYearFirst, false);
  EndUpdate();
  EXPECT_FALSE(Account_SetHeaderDetail(d1200, true)) << "an account with a balance";
  ProgramFailureFlag = 0;
  std::int32_t d1300 = Make(0, 1300, false);
  EXPECT_TRUE(Account_SetHeaderDetail(d1300, true));
  // Header and detail are two separate fields, and the switch has to change both.
  EXPECT_EQ(Field<std::int16_t>(d1300, account::kHeader), 1);
  EXPECT_EQ(Field<std::int16_t>(d1300, account::kDetail), 0);
}

TEST_F(AccountTree, RenumberingWithinTheSameNeighboursKeepsThePlace) {
  std::int32_t h1000 = Make(0, 1000, true);
  std::int32_t d1110 = Make(0, 1110, false);
  std::int32_t d1200 = Make(0, 1200, false);
  // 1150 still lies between 1000 and 1200, so parent and level stay as they were.
  ASSERT_TRUE(Account_Renumber(d1110, 1150));
  EXPECT_EQ(Parent(d1110), h1000);
  EXPECT_EQ(Level(d1110), 3);
  // 3500 passes 1200, so the account is placed afresh: level 2, directly under the top header.
  ASSERT_TRUE(Account_Renumber(d1110, 3500));
  EXPECT_EQ(Level(d1110), 2);
  EXPECT_EQ(Parent(d1110), top_[0]);
  (void)d1200;
}

// The first digit is the classification plus one, with or without a dash, and a short number is
// filled with zeros on the right to four digits: "2-23" gives classification 1 and number 2300.
TEST_F(AccountTree, CreateFromNumberText) {
  struct Case {
    const char* text;
    std::int16_t classification;
    std::int32_t number;
  } cases[] = {{"1-5", 0, 5000}, {"2-23", 1, 2300}, {"51234", 4, 1234}};
  for (const Case& c : cases) {
    std::int32_t id = CreateAccountFromNumber(c.text, 0);
    ASSERT_NE(id, 0) << c.text;
    EXPECT_EQ(Field<std::int16_t>(id, account::kClassification), c.classification) << c.text;
    EXPECT_EQ(Field<std::int32_t>(id, account::kNumber), c.number) << c.text;
  }
  // "1-5" is refused only because the loop above has already made 5000; the other two ask for
  // classification 6 and for number 0.
  for (const char* refused : {"1-5", "7-1000", "1-0000"}) {
    // Cleared on each pass, or the 1 left by an earlier refusal would satisfy the check.
    ProgramFailureFlag = 0;
    EXPECT_EQ(CreateAccountFromNumber(refused, 0), 0) << refused;
    EXPECT_EQ(ProgramFailureFlag, 1) << refused;
  }
}

// Without text, the number after that of the account shown is taken, in its classification: 9998
// gives 9999.
TEST_F(AccountTree, CreateFromNumberWithoutTextStopsWhenNoNumberIsFree) {
  std::int32_t shown = Make(8, 9998, false);
  std::int32_t next = CreateAccountFromNumber(nullptr, shown);
  ASSERT_NE(next, 0);
  EXPECT_EQ(Field<std::int32_t>(next, account::kNumber), 9999);
  // Fill every other number of the classification.
  ASSERT_TRUE(BeginUpdate());
  // With 9998 and 9999 in place, this uses up 1 to 9999. The records are written directly, so the
  // level and detail flag that Make would settle are set here.
  for (std::int32_t n = 1; n <= 9997; ++n) {
    std::int32_t id = 0;
    NewRecord(kRecordTypeAccount, kKindAccount, &id);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, id, account::kSize);
    PutField<std::int16_t>(r, account::kClassification, 8);
    PutField<std::int32_t>(r, account::kNumber, n);
    PutField<std::int16_t>(r, account::kLevel, 2);
    PutField<std::int16_t>(r, account::kDetail, 1);
    ReleaseRecord(kRecordTypeAccount, id);
  }
  EndUpdate();
  ProgramFailureFlag = 0;
  EXPECT_EQ(CreateAccountFromNumber(nullptr, shown), 0);
  EXPECT_EQ(ProgramFailureFlag, 1);
}

TEST_F(AccountTree, MissingTopHeaderFailsTheUpdateInsteadOfEndingTheProgram) {
  ASSERT_TRUE(BeginUpdate());
  DeleteRecord(kRecordTypeAccount, top_[5]);
  EndUpdate();
  ClearCompanySettingsCache();
  // Counted after the deletion, so an equal count later shows that the failed Make left no record
  // behind.
  std::int32_t before = GetRecordCount(kRecordTypeAccount);
  EXPECT_EQ(Make(5, 1000, false), 0);
  EXPECT_EQ(ProgramFailureFlag, 1);
  EXPECT_EQ(GetRecordCount(kRecordTypeAccount), before) << "the update is aborted";
}

// Being a set, the result tells whether a list was queued, not how often. The queue is read
// without being emptied, so callers clear it themselves.
std::set<std::int32_t> QueuedLists() {
  std::set<std::int32_t> lists;
  for (std::int32_t i = 0; i < CountAppEvents(kQueueListUpdate); ++i) lists.insert(GetAppEvent(kQueueListUpdate, i).first);
  return lists;
}

std::int32_t MakeBank(std::int32_t number) {
  NewAccount f;
  f.classification = 0;
  f.number = number;
  // Type 1 is what makes the new account a bank account.
  f.type = 1;
  return Account_CreateRecord(f);
}

// Creating an account and renumbering one to another place rebuild the
// lists that show it: the detail accounts in number order, the account
// lists of its currency, and for a bank account the bank lists and the
// reconciliation list (12).
TEST_F(AccountTree, CreatingAndRenumberingSendTheListsThatShowTheAccount) {
  Make(0, 1000, true);
  const std::int32_t detail = Make(0, 1110, false);
  const std::int32_t bank = MakeBank(1120);
  const std::set<std::int32_t> everyAccount = {114, 159, 214, 226, 248};
  const std::set<std::int32_t> detailLists = {212, 224, 246, 236, 10, 72};
  // These are also checked for absence: a plain detail account must send none of them.
  const std::set<std::int32_t> bankLists = {11, 151, 213, 225, 247, 12, 115, 139, 199, 219, 255};
  struct Case {
    const char* what;
    bool bank;
    std::function<void()> act;
  };
  // The cases share one chart and run in order; the renumberings act on the two accounts made
  // above.
  const Case cases[] = {
      {"a new detail account", false, [] { Make(0, 1130, false); }},
      {"a new bank account", true, [] { MakeBank(1140); }},
      {"a detail account renumbered elsewhere", false, [&] { ASSERT_TRUE(Account_Renumber(detail, 1900)); }},
      {"a bank account renumbered elsewhere", true, [&] { ASSERT_TRUE(Account_Renumber(bank, 2500)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Drops the events of the setup and of the previous case, so that only those of this action
    // are counted.
    ClearAppEventQueues();
    c.act();
    const std::set<std::int32_t> sent = QueuedLists();
    for (std::int32_t list : everyAccount) EXPECT_EQ(sent.count(list), 1u) << "list " << list;
    for (std::int32_t list : detailLists) EXPECT_EQ(sent.count(list), 1u) << "list " << list;
    for (std::int32_t list : bankLists) EXPECT_EQ(sent.count(list), c.bank ? 1u : 0u) << "list " << list;
  }
  ClearAppEventQueues();
}

}  // namespace
}  // namespace ledgertest
