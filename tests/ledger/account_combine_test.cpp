// Combining accounts: which types combine, and a combine that keeps every
// header the sum of its children, budgets of every period and the job
// amounts (their budget included) carried to the kept account; the audit of
// the moved journal lines, and the lists and windows told of the change.
#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "ledger/account_combine.h"
#include "ledger/account_routines.h"
#include "data/company_record.h"
#include "ledger/chart_fixture.h"
#include "ledger/period_statement.h"
#include "data/preferences.h"
#include "objects/audit_log.h"
#include "objects/balance_updaters.h"
#include "objects/job_accounts.h"
#include "objects/posting.h"
#include "objects/transaction_lines.h"
#include "windows/event_queues.h"

namespace ledgertest {
namespace {

using AccountCombine = ChartTest;

TEST(AccountCombineRules, TypesThatCombine) {
  struct Case {
    std::int16_t keep, remove;
    bool compatible;
  } cases[] = {{15, 12, true}, {12, 15, true}, {1, 1, true},   {1, 3, false}, {3, 1, false}, {2, 5, true},
               {7, 10, true},  {6, 7, false},  {11, 11, true}, {13, 14, false}, {16, 14, true}, {0, 0, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(AccountTypesCompatible(c.keep, c.remove), c.compatible) << c.keep << " " << c.remove;
  }
}

TEST_F(AccountCombine, ChecksRefuseWhatCannotBeCombined) {
  std::int32_t h1000 = Make(0, 1000, true);
  std::int32_t a = Make(0, 1100, false);
  NewAccount bank;
  bank.classification = 0;
  bank.number = 1200;
  bank.type = 1;
  std::int32_t b = Account_CreateRecord(bank);
  EXPECT_EQ(CheckAccountToRemove(a, a), kCombineSameAccount);
  EXPECT_EQ(CheckAccountToRemove(a, h1000), kCombineHeader);
  EXPECT_EQ(CheckAccountToKeep(h1000), kCombineHeader);
  EXPECT_EQ(CheckAccountToRemove(a, b), kCombineTypes);
  EXPECT_EQ(CombineAccounts(a, b), kCombineTypes);
  EXPECT_NE(UseRecord(kRecordTypeAccount, b), nullptr);
  ReleaseRecord(kRecordTypeAccount, b);
}

TEST_F(AccountCombine, CarriesJobBudgetsAndTakesEveryBudgetPeriodOutOfTheHeaders) {
  std::int32_t h1000 = Make(0, 1000, true);
  std::int32_t keep = Make(0, 1100, false);
  std::int32_t h2000 = Make(0, 2000, true);
  std::int32_t remove = Make(0, 2100, false);
  ASSERT_TRUE(BeginUpdate());
  AddToAccountPeriodField(remove, 40, account::kFieldCurrentYearFirst + 2, false);
  AddToAccountPeriodField(keep, 5, account::kFieldCurrentYearFirst, false);
  AddToAccountPeriodField(remove, 30, account::kFieldFirstBudget + 12, false);
  AddToAccountPeriodField(remove, 20, account::kFieldSecondBudget + 12, false);
  AddToAccountPeriodField(remove, 10, account::kFieldFirstBudget, false);
  constexpr std::int32_t kJob = 77;
  for (const auto& [account, budget, activity] : {std::tuple{keep, 100.0, 1.0}, std::tuple{remove, 500.0, 2.0}}) {
    std::int32_t id = JobAccount_Find(kJob, account, true);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeJobAccount, id, job_account::kSize);
    PutField<double>(r, job_account::kBudget, budget);
    PutField<double>(r, job_account::kEarlierYears, activity);
    ReleaseRecord(kRecordTypeJobAccount, id);
  }
  EndUpdate();
  ASSERT_EQ(CombineAccounts(keep, remove), 0);
  EXPECT_EQ(UseRecord(kRecordTypeAccount, remove), nullptr);
  EXPECT_DOUBLE_EQ(Field<double>(keep, account::kBalance), 45);
  EXPECT_DOUBLE_EQ(Field<double>(h1000, account::kBalance), 45);
  EXPECT_DOUBLE_EQ(Field<double>(h2000, account::kBalance), 0);
  for (int p = 0; p < 13; ++p) {
    EXPECT_EQ(Field<double>(h2000, account::kFirstBudgets + 8 * p), 0) << "period " << p + 1;
    EXPECT_EQ(Field<double>(h2000, account::kSecondBudgets + 8 * p), 0) << "period " << p + 1;
    EXPECT_EQ(Field<double>(top_[0], account::kFirstBudgets + 8 * p), 0) << "period " << p + 1;
  }
  ASSERT_TRUE(BeginUpdate());
  std::int32_t merged = JobAccount_Find(kJob, keep, false);
  EndUpdate();
  ASSERT_NE(merged, 0);
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJobAccount, merged, job_account::kSize);
  EXPECT_DOUBLE_EQ(GetField<double>(r, job_account::kBudget), 600) << "the budget is carried";
  EXPECT_DOUBLE_EQ(GetField<double>(r, job_account::kEarlierYears), 3);
  ReleaseRecord(kRecordTypeJobAccount, merged);
}

// The two accounts of the period statement options that name the removed
// account name the kept one afterwards.
TEST_F(AccountCombine, ThePeriodStatementAccountsFollowTheKeptAccount) {
  const std::int32_t keep = Make(0, 1100, false);
  const std::int32_t remove = Make(0, 1200, false);
  const std::int32_t other = Make(0, 1300, false);
  ASSERT_TRUE(BeginUpdate());
  std::int32_t system = 0;
  NewRecord(kRecordTypeSystem, kKindSystemRecord129, &system);
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeSystem, system, statement_options::kSize);
  PutField<std::int32_t>(r, statement_options::kFirstAccount, remove);
  PutField<std::int32_t>(r, statement_options::kSecondAccount, other);
  ReleaseRecord(kRecordTypeSystem, system);
  EndUpdate();
  ClearCompanySettingsCache();
  ASSERT_EQ(GetSystemRecord129(), system);
  ASSERT_EQ(CombineAccounts(keep, remove), 0);
  const std::uint8_t* options = UseRecordAtLeast(kRecordTypeSystem, system, statement_options::kSize);
  ASSERT_NE(options, nullptr);
  EXPECT_EQ(GetField<std::int32_t>(options, statement_options::kFirstAccount), keep);
  EXPECT_EQ(GetField<std::int32_t>(options, statement_options::kSecondAccount), other);
  ReleaseRecord(kRecordTypeSystem, system);
}

// With the audit trail on, every account of the kept chain whose opening
// balance the combine changes gets its own audit entry, besides the entry
// of the combine itself.
TEST_F(AccountCombine, EachOpeningBalanceTheCombineChangesIsAudited) {
  Make(0, 1000, true);
  const std::int32_t keep = Make(0, 1100, false);
  Make(0, 2000, true);
  const std::int32_t remove = Make(0, 2100, false);
  SetFlag(kPrefAuditTrail, 1);
  ASSERT_TRUE(BeginUpdate());
  std::int32_t line = 0;
  NewRecord(kRecordTypeJournal, 0, &line);  // the books hold a transaction
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, remove, account::kSize);
  PutField<double>(r, account::kOpeningBalance, 25);
  MarkRecordChanged(kRecordTypeAccount * 525, remove);
  ReleaseRecord(kRecordTypeAccount, remove);
  EndUpdate();
  ASSERT_TRUE(HasTransactions());
  const std::int32_t before = GetRecordCount(kRecordTypeAudit);
  ASSERT_EQ(CombineAccounts(keep, remove), 0);
  EXPECT_EQ(GetRecordCount(kRecordTypeAudit) - before, 4) << "the kept account, its header, the top header and "
                                                             "the combine";
  EXPECT_DOUBLE_EQ(Field<double>(keep, account::kOpeningBalance), 25);
}

// Posts one entry: each line debits (positive) or credits its account.
void PostEntry(std::initializer_list<std::pair<std::int32_t, double>> amounts) {
  TransactionHeader* header = nullptr;
  TransactionLine* lines = nullptr;
  NewZeroedBlock(&header, sizeof(TransactionHeader));
  header->date = DayNumberOf(2025, 3, 1);
  header->sourceKind = 19;
  header->secondKind = 19;
  header->memo = NewTextBlock("Entry");
  std::int32_t i = 0;
  for (const auto& [account, amount] : amounts) {
    Lines_Insert(&lines, i);
    lines[i].account = account;
    (amount > 0 ? lines[i].debit : lines[i].credit) = amount > 0 ? amount : -amount;
    ++i;
  }
  ASSERT_TRUE(BeginUpdate());
  ASSERT_NE(PostTransactionLines(header, &lines, TransactionCurrency{}), 0);
  EndUpdate();
  FreeTransaction(&header, &lines);
}

std::set<std::int32_t> QueuedFirsts(std::int16_t queue) {
  std::set<std::int32_t> firsts;
  for (std::int32_t i = 0; i < CountAppEvents(queue); ++i) firsts.insert(GetAppEvent(queue, i).first);
  return firsts;
}

// Each journal line moved to the kept account is audited as a change of its
// transaction: two lines of one entry give two account entries, besides the
// entry of the combine itself.
TEST_F(AccountCombine, EachMovedJournalLineIsAudited) {
  const std::int32_t keep = Make(0, 1100, false);
  const std::int32_t remove = Make(0, 1200, false);
  const std::int32_t other = Make(0, 1300, false);
  SetFlag(kPrefAuditTrail, 1);
  PostEntry({{remove, 30}, {remove, 10}, {other, -40}});
  const std::int32_t before = GetRecordCount(kRecordTypeAudit);
  ASSERT_EQ(CombineAccounts(keep, remove), 0);
  EXPECT_EQ(GetRecordCount(kRecordTypeAudit) - before, 3) << "two moved lines and the combine";
  EXPECT_DOUBLE_EQ(Field<double>(keep, account::kBalance), 40);
}

// The removed account's lists and every window that may name it are told;
// the bank lists only for a bank account, the foreign-currency lists never.
// (Kinds 19, 26, 27 and 35 are told by parameters that only reach a window
// of theirs that is open on the account, so none arrives here.)
TEST_F(AccountCombine, TheRemovedAccountIsAnnouncedToItsListsAndWindows) {
  for (const bool bank : {false, true}) {
    NewAccount f;
    f.classification = 0;
    f.type = bank ? 1 : 2;
    f.number = bank ? 1500 : 1100;
    const std::int32_t keep = Account_CreateRecord(f);
    f.number += 10;
    const std::int32_t remove = Account_CreateRecord(f);
    ASSERT_TRUE(BeginUpdate());
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, remove, account::kSize);
    PutField<std::int16_t>(r, account::kBanking, bank ? 1 : 0);
    ReleaseRecord(kRecordTypeAccount, remove);
    EndUpdate();
    ClearAppEventQueues();
    ASSERT_EQ(CombineAccounts(keep, remove), 0);
    const std::set<std::int32_t> kinds = QueuedFirsts(kQueueCheckWindow);
    for (std::int32_t kind : {16, 25, 22, 23, 185, 98, 149, 30, 31, 32, 33, 1, 24, 131, 230, 57, 166, 208}) {
      EXPECT_EQ(kinds.count(kind), 1u) << "window kind " << kind;
    }
    const std::set<std::int32_t> lists = QueuedFirsts(kQueueListUpdate);
    for (std::int32_t list : {9, 72, 109, 13, 114, 159, 214, 226, 248, 236, 10, 40}) {
      EXPECT_EQ(lists.count(list), 1u) << "list " << list;
    }
    for (std::int32_t list : {11, 213, 151, 225, 247, 139, 115, 199, 219, 255}) {
      EXPECT_EQ(lists.count(list), bank ? 1u : 0u) << "list " << list << (bank ? " of a bank account" : "");
    }
    for (std::int32_t list : {138, 169, 216}) EXPECT_EQ(lists.count(list), 0u) << "list " << list;
  }
}

// The combine marks the chart changed; the ledger-transfer window follows
// only while its reminder preference is on.
TEST_F(AccountCombine, MarksTheChartChangedAndOpensTheTransferWindowWhenAsked) {
  for (const std::int32_t reminder : {0, 1}) {
    const std::int32_t keep = Make(0, 1100 + 100 * reminder, false);
    const std::int32_t remove = Make(0, 1110 + 100 * reminder, false);
    SetFlag(755, reminder);
    ClearAppEventQueues();
    ASSERT_EQ(CombineAccounts(keep, remove), 0);
    EXPECT_EQ(GetCompanyShort(352), 1);
    EXPECT_EQ(QueuedFirsts(kOpenKindForValueQueue).count(119), reminder == 1 ? 1u : 0u) << "reminder " << reminder;
  }
}

}  // namespace
}  // namespace ledgertest
