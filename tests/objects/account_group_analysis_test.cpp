// The account group analysis over a company file with a few accounts:
// account balances as the analysis sees them, the group sums, the status
// of the comparison and the proposed transfer; and the small shared
// rectangle and range routines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <vector>

#include "objects/account_balances.h"
#include "objects/account_group_analysis.h"
#include "objects/posting.h"
#include "objects/posting_fixture.h"
#include "objects/record_fields.h"

namespace {

using objectstest::ObjectsTest;

class AccountGroups : public ObjectsTest {
 protected:
  // An account with its balance, group and fields; bank 1 marks a bank
  // account, creditNormal shows the balance negated.
  std::int32_t NewAccount(double balance, std::int16_t group, std::int16_t classification = 0, bool bank = false,
                          bool creditNormal = false, std::int32_t pair = 0) {
    std::int32_t id = 0;
    EXPECT_TRUE(BeginUpdate());
    NewRecord(kRecordTypeAccount, kKindAccount, &id);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, id, account::kSize);
    PutField<double>(r, account::kBalance, balance);
    PutField<std::int16_t>(r, account::kGroup, group);
    PutField<std::int16_t>(r, account::kClassification, classification);
    PutField<std::int16_t>(r, account::kBanking, bank ? 1 : 0);
    PutField<std::uint32_t>(r, account::kFlags, creditNormal ? 1u : 0u);
    PutField<std::uint32_t>(r, account::kExchangeAccount, static_cast<std::uint32_t>(pair));
    PutField<std::int16_t>(r, account::kLevel, 1);
    PutField<std::int16_t>(r, account::kDetail, 1);
    ReleaseRecord(kRecordTypeAccount, id);
    EndUpdate();
    return id;
  }
  void SetBalance(std::int32_t id, double balance) {
    ASSERT_TRUE(BeginUpdate());
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, id, account::kSize);
    PutField<double>(r, account::kBalance, balance);
    ReleaseRecord(kRecordTypeAccount, id);
    EndUpdate();
  }
};

TEST_F(AccountGroups, BalancesCountTheSignThePairAndTheClassification) {
  std::int32_t plain = NewAccount(12.345, 0);
  std::int32_t credit = NewAccount(40, 0, 0, false, true);
  std::int32_t paired = NewAccount(10, 0, 0, false, false, plain);
  std::int32_t missingPair = NewAccount(7, 0, 0, false, false, 99999);
  std::int32_t liability = NewAccount(25, 0, 1, false, false, credit);
  EXPECT_DOUBLE_EQ(AccountBalance(plain), 12.35) << "to 2 decimals";
  EXPECT_DOUBLE_EQ(AccountBalance(credit), -40);
  EXPECT_DOUBLE_EQ(AccountBalance(99999), 0);
  EXPECT_DOUBLE_EQ(AccountBalanceWithPair(paired), 22.35);
  EXPECT_DOUBLE_EQ(AccountBalanceWithPair(missingPair), 7) << "a missing pair counts 0";
  EXPECT_DOUBLE_EQ(AccountClassBalance(liability), 15) << "classification 1 is negated: -(25 - 40)";
  EXPECT_DOUBLE_EQ(AccountClassBalance(paired), 22.35);

  std::int32_t self = NewAccount(5, 0);
  ASSERT_TRUE(BeginUpdate());
  PutField<std::uint32_t>(UseRecordAtLeast(kRecordTypeAccount, self, account::kSize), account::kExchangeAccount,
                          static_cast<std::uint32_t>(self));
  ReleaseRecord(kRecordTypeAccount, self);
  EndUpdate();
  EXPECT_DOUBLE_EQ(AccountBalanceWithPair(self), 10) << "paired with itself counts twice";
  for (int role = 0; role < 3; ++role) EXPECT_EQ(ReturnNull(role), 0);
}

TEST_F(AccountGroups, TheThreeGroupSetComparesGroupsWithItsAccount) {
  NewAccount(30, 1);
  NewAccount(20, 2);
  NewAccount(46, 3, 0, false, false, NewAccount(4, 0));
  NewAccount(1000, 4);  // not one of the three groups
  std::int32_t account1 = NewAccount(0, 0);
  std::int32_t account2 = NewAccount(0, 0);
  struct Case {
    double balance1, balance2;
    double difference, proposal;
    std::int32_t status, severity, message;
    bool reversed;
  };
  // The groups total 100.
  const Case cases[] = {
      {96, 50, -4, 0, 0, 0, 2, true},       // short by 4 of 96, within 5 percent
      {94, 50, -6, 6, 1, 2, 1, true},       // short by 6: the smaller of 6 and 50
      {90, 3, -10, 3, 1, 2, 1, true},       // account 2 has only 3
      {90, 10, -10, 10, 1, 2, 1, true},     // equal: account 2's balance
      {90, -5, -10, 0, 1, 2, 1, true},      // account 2 has nothing to give
      {0, 40, -100, 40, 1, 2, 1, true},     // account 1 empty
      {100, 50, 0, 0, 2, 0, 5, false},      // even
      {103, 50, 3, 0, 3, 0, 3, false},      // over by 3 of 103
      {150, 50, 50, 0, 4, 1, 4, false},     // over by 50
  };
  ThreeGroupValueSet set;
  set.account1 = account1;
  set.account2 = account2;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.balance1);
    SetBalance(account1, c.balance1);
    SetBalance(account2, c.balance2);
    set.proposal = -1;
    set.Compute(true);
    EXPECT_DOUBLE_EQ(set.values[0], 30);
    EXPECT_DOUBLE_EQ(set.values[1], 20);
    EXPECT_DOUBLE_EQ(set.values[2], 50) << "with its pair";
    EXPECT_DOUBLE_EQ(set.values[3], 100);
    EXPECT_DOUBLE_EQ(set.values[4], c.difference);
    EXPECT_DOUBLE_EQ(set.values[5], c.balance1);
    EXPECT_DOUBLE_EQ(set.values[6], c.balance2);
    EXPECT_DOUBLE_EQ(set.proposal, c.proposal);
    EXPECT_EQ(set.Status(), c.status);
    EXPECT_EQ(set.Severity(), c.severity);
    EXPECT_EQ(set.StatusMessage(), c.message);
    EXPECT_EQ(set.FromAccount(), c.reversed ? account2 : account1);
    EXPECT_EQ(set.ToAccount(), c.reversed ? account1 : account2);
  }
  set.proposal = -1;
  set.Compute(false);
  EXPECT_DOUBLE_EQ(set.proposal, -1) << "computed without the proposal";
}

TEST_F(AccountGroups, TheTwoGroupSetNetsGroupFourAgainstGroupFive) {
  NewAccount(60, 4, 0, true);
  NewAccount(40, 4, 0, true);
  NewAccount(30, 4);
  std::int32_t owed = NewAccount(0, 5);
  NewAccount(500, 1);  // not one of the two groups
  std::int32_t account1 = NewAccount(11, 0);
  std::int32_t account2 = NewAccount(0, 0);
  struct Case {
    double owed, balance2;
    double net, proposal;
    std::int32_t status, message;
    bool reversed;
  };
  // Group 4 holds 100 in bank accounts and 30 in others.
  const Case cases[] = {
      {126, 50, 4, 0, 3, 8, false},    // over by 4 of 100: within 5 percent
      {110, 50, 20, 20, 4, 9, false},  // over by 20: the smaller of 20 and 50
      {110, 5, 20, 5, 4, 9, false},    // account 2 has only 5
      {110, 0, 20, 0, 4, 9, false},    // account 2 has nothing
      {130, 50, 0, 0, 2, 7, false},    // even
      {150, 50, -20, 0, 1, 6, true},   // short
  };
  TwoGroupValueSet set;
  set.account1 = account1;
  set.account2 = account2;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.owed);
    SetBalance(owed, c.owed);
    SetBalance(account2, c.balance2);
    set.Compute(true);
    EXPECT_DOUBLE_EQ(set.values[0], 100);
    EXPECT_DOUBLE_EQ(set.values[1], 30);
    EXPECT_DOUBLE_EQ(set.values[2], c.owed);
    EXPECT_DOUBLE_EQ(set.values[3], c.net);
    EXPECT_DOUBLE_EQ(set.values[4], 11);
    EXPECT_DOUBLE_EQ(set.values[5], c.balance2);
    EXPECT_DOUBLE_EQ(set.proposal, c.proposal);
    EXPECT_EQ(set.Status(), c.status);
    EXPECT_EQ(set.StatusMessage(), c.message);
    EXPECT_EQ(set.FromAccount(), c.reversed ? account1 : account2);
  }
}

// A model of the analysis in cents over random accounts: each account's
// balance as the analysis sees it (negated when credit-normal, its pair's
// added, negated again for classification 1 when compared), the group sums,
// the differences, the state, the proposal and its direction.
struct ModelAccount {
  std::int32_t id = 0;
  std::int64_t cents = 0;
  std::int16_t group = 0;
  std::int16_t classification = 0;
  bool bank = false;
  bool creditNormal = false;
  std::int32_t pairIndex = -1;
};

class AccountGroupModel {
 public:
  explicit AccountGroupModel(const std::vector<ModelAccount>& accounts) : accounts_(accounts) {}

  std::int64_t Own(const ModelAccount& a) const { return a.creditNormal ? -a.cents : a.cents; }
  std::int64_t WithPair(const ModelAccount& a) const {
    return Own(a) + (a.pairIndex >= 0 ? Own(accounts_[static_cast<std::size_t>(a.pairIndex)]) : 0);
  }
  std::int64_t Compared(const ModelAccount& a) const { return a.classification == 1 ? -WithPair(a) : WithPair(a); }
  std::int64_t SumOf(bool (*in)(const ModelAccount&)) const {
    std::int64_t sum = 0;
    for (const ModelAccount& a : accounts_) {
      if (in(a)) sum += WithPair(a);
    }
    return sum;
  }
  // 0 short within 5 percent, 1 short by more, 2 even, 3 over within 5
  // percent, 4 over by more: a within 5 percent of b when b is not 0 and
  // 100 |a| <= 5 |b|.
  static std::int32_t State(std::int64_t a, std::int64_t b) {
    const bool small = b != 0 && 100 * std::llabs(a) <= 5 * std::llabs(b);
    if (a == 0) return 2;
    return a > 0 ? (small ? 3 : 4) : (small ? 0 : 1);
  }
  // Nothing to move, nothing to give, or a small share: 0; else the
  // smaller of the shortfall and what there is to give.
  static std::int64_t Proposal(std::int64_t shortfall, std::int64_t compared, std::int64_t available) {
    if (shortfall <= 0 || available <= 0) return 0;
    if (compared != 0 && 100 * shortfall <= 5 * std::llabs(compared)) return 0;
    return std::min(shortfall, available);
  }

 private:
  const std::vector<ModelAccount>& accounts_;
};

TEST_F(AccountGroups, BothSetsAgreeWithAModelOverRandomAccounts) {
  std::mt19937 random(2168);
  for (int round = 0; round < 60; ++round) {
    SCOPED_TRACE(round);
    std::vector<ModelAccount> accounts(4 + random() % 20);
    for (std::size_t i = 0; i < accounts.size(); ++i) {
      ModelAccount& a = accounts[i];
      a.cents = static_cast<std::int64_t>(random() % 2000001) - 500000;
      if (random() % 7 == 0) a.cents = 0;
      a.group = static_cast<std::int16_t>(random() % 6);
      a.classification = static_cast<std::int16_t>(random() % 4 == 0 ? 1 : random() % 9);
      a.bank = random() % 2 == 0;
      a.creditNormal = random() % 3 == 0;
      if (i > 0 && random() % 4 == 0) a.pairIndex = static_cast<std::int32_t>(random() % i);
    }
    const std::size_t compared = random() % accounts.size();
    const std::size_t giving = random() % accounts.size();
    for (ModelAccount& a : accounts) {
      const std::int32_t pair = a.pairIndex >= 0 ? accounts[static_cast<std::size_t>(a.pairIndex)].id : 0;
      a.id = NewAccount(static_cast<double>(a.cents) / 100, a.group, a.classification, a.bank, a.creditNormal, pair);
    }
    const AccountGroupModel model(accounts);
    auto groupSum = [&](std::int16_t g) {
      std::int64_t sum = 0;
      for (const ModelAccount& a : accounts) sum += a.group == g ? model.WithPair(a) : 0;
      return sum;
    };
    if (round % 3 == 0 && accounts[compared].group == 0) {
      // Now and then the compared balance b lies 5 percent of b off the
      // groups, or a cent further.
      const std::int64_t groups = groupSum(1) + groupSum(2) + groupSum(3);
      const bool over = round % 2 == 0;
      std::int64_t b = over ? groups * 20 / 19 : groups * 20 / 21;
      if (round % 6 == 0) b += over ? 1 : -1;
      accounts[compared].cents = accounts[compared].creditNormal ? -b : b;
      SetBalance(accounts[compared].id, static_cast<double>(accounts[compared].cents) / 100);
    }
    const std::int64_t g1 = groupSum(1), g2 = groupSum(2), g3 = groupSum(3);

    ThreeGroupValueSet three;
    three.account1 = accounts[compared].id;
    three.account2 = accounts[giving].id;
    three.Compute(true);
    const std::int64_t total = g1 + g2 + g3;
    const std::int64_t balance1 = model.Compared(accounts[compared]);
    const std::int64_t balance2 = model.Compared(accounts[giving]);
    const std::int64_t difference = balance1 - total;
    const std::vector<std::int64_t> want3 = {g1, g2, g3, total, difference, balance1, balance2};
    for (std::size_t i = 0; i < want3.size(); ++i) {
      EXPECT_NEAR(three.values[i] * 100, static_cast<double>(want3[i]), 1e-6) << "three-group value " << i;
    }
    const std::int64_t proposal3 = difference >= 0 ? 0 : AccountGroupModel::Proposal(-difference, balance1, balance2);
    EXPECT_NEAR(three.proposal * 100, static_cast<double>(proposal3), 1e-6);
    const std::int32_t state3 = AccountGroupModel::State(difference, balance1);
    EXPECT_EQ(three.Status(), state3) << difference << " against " << balance1;
    EXPECT_EQ(three.Severity(), state3 == 1 ? 2 : state3 == 4 ? 1 : 0);
    EXPECT_EQ(three.StatusMessage(), (std::vector<std::int16_t>{2, 1, 5, 3, 4})[static_cast<std::size_t>(state3)]);
    EXPECT_EQ(three.FromAccount(), difference >= 0 ? three.account1 : three.account2);
    EXPECT_EQ(three.ToAccount(), difference >= 0 ? three.account2 : three.account1);

    TwoGroupValueSet two;
    two.account1 = accounts[giving].id;
    two.account2 = accounts[compared].id;
    two.Compute(true);
    const std::int64_t bank = model.SumOf([](const ModelAccount& a) { return a.group == 4 && a.bank; });
    const std::int64_t other = model.SumOf([](const ModelAccount& a) { return a.group == 4 && !a.bank; });
    const std::int64_t owed = model.SumOf([](const ModelAccount& a) { return a.group == 5; });
    const std::int64_t net = other + bank - owed;
    const std::int64_t twoBalance1 = model.Compared(accounts[giving]);
    const std::int64_t twoBalance2 = model.Compared(accounts[compared]);
    const std::vector<std::int64_t> want2 = {bank, other, owed, net, twoBalance1, twoBalance2};
    for (std::size_t i = 0; i < want2.size(); ++i) {
      EXPECT_NEAR(two.values[i] * 100, static_cast<double>(want2[i]), 1e-6) << "two-group value " << i;
    }
    EXPECT_NEAR(two.proposal * 100, static_cast<double>(AccountGroupModel::Proposal(net, bank, twoBalance2)), 1e-6);
    const std::int32_t state2 = AccountGroupModel::State(net, bank);
    EXPECT_EQ(two.Status(), state2) << net << " against " << bank;
    EXPECT_EQ(two.StatusMessage(), (std::vector<std::int16_t>{6, 6, 7, 8, 9})[static_cast<std::size_t>(state2)]);
    EXPECT_EQ(two.FromAccount(), net >= 0 ? two.account2 : two.account1);
    EXPECT_EQ(two.ToAccount(), net >= 0 ? two.account1 : two.account2);

    ASSERT_TRUE(BeginUpdate());
    for (const ModelAccount& a : accounts) DeleteRecord(kRecordTypeAccount, a.id);
    EndUpdate();
  }
}

TEST(AccountGroupStatus, DifferencesAgainstBalances) {
  struct Case {
    double a, b;
    std::int32_t status;
  };
  const Case cases[] = {{0, 0, 2}, {0, 50, 2}, {5, 100, 3}, {5.01, 100, 4}, {5, 0, 4},
                        {-5, 100, 0}, {-5.01, 100, 1}, {-5, 0, 1}, {-5, -100, 0}};
  for (const Case& c : cases) EXPECT_EQ(AnalysisStatus(c.a, c.b), c.status) << c.a << " of " << c.b;
}

TEST(SharedRoutines, RectanglesAndRanges) {
  AppRect rect{0, 0, 100, 20};
  InsetAppRect(&rect, 2, 18);
  EXPECT_EQ(rect.left, 18);
  EXPECT_EQ(rect.top, 2);
  EXPECT_EQ(rect.right, 82);
  EXPECT_EQ(rect.bottom, 18);
  InsetAppRectEdges(&rect, 1, 2, 3, 4);
  EXPECT_EQ(rect.left, 20);
  EXPECT_EQ(rect.top, 3);
  EXPECT_EQ(rect.right, 78);
  EXPECT_EQ(rect.bottom, 15);
  Rect_FromRECT(&rect, win::RECT{1, 2, 3, 4});
  EXPECT_EQ(rect.left + rect.top * 10 + rect.right * 100 + rect.bottom * 1000, 4321);
  EXPECT_EQ(IsInRange(5, 5, 5), 1);
  EXPECT_EQ(IsInRange(6, 5, 5), 0);
  EXPECT_EQ(IsInRange(4, 5, 6), 0);
}

}  // namespace
