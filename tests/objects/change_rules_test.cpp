// Change rules of recorded transactions, cheque numbering, and linked
// accounts with their checks, marks, audit entries and notifications.
#include <gtest/gtest.h>

#include <cstring>

#include <set>
#include <string>

#include "core/company_links.h"
#include "core/failure.h"
#include "core/string_lists.h"
#include "data/notifications.h"
#include "data/preferences.h"
#include "data/record_navigation.h"
#include "objects/audit_log.h"
#include "windows/event_queues.h"
#include "objects/change_rules.h"
#include "objects/linked_accounts.h"
#include "objects/posting.h"
#include "objects/posted_cheques.h"
#include "objects/posting_fixture.h"
#include "objects/record_fields.h"

namespace {

using objectstest::ObjectsTest;

constexpr std::int16_t kPrefWarnDuplicateNumbers = 750;

class ChangeRules : public ObjectsTest {
 protected:
  std::int32_t NewAccount(std::int16_t classification, std::int32_t number, bool bank) {
    return objectstest::NewTestAccount(classification, number, bank);
  }

  // A cheque of the bank account: its first line carries flag F and the number.
  std::int32_t PostCheque(DayNumber date, const char* number) {
    return objectstest::PostTestCheque(bank_, expense_, date, number);
  }

  void SetUp() override {
    ObjectsTest::SetUp();
    ASSERT_TRUE(BeginUpdate());
    bank_ = NewAccount(0, 1100, true);
    expense_ = NewAccount(5, 1000, false);
    EndUpdate();
  }

  std::int32_t bank_ = 0;
  std::int32_t expense_ = 0;
};

TEST_F(ChangeRules, ARecordedTransactionIsChangeableOnlyInTheCurrentYearWithThePreference) {
  ASSERT_TRUE(BeginUpdate());
  std::int32_t current = PostCheque(DayNumberOf(2025, 4, 1), "100");
  std::int32_t previous = PostCheque(DayNumberOf(2024, 4, 1), "99");
  EndUpdate();
  SetFlag(kPrefTransactionsChangeable, 0);
  EXPECT_EQ(IsTransactionChangeable(kRecordTypeJournal, current), 0) << "preference 736 is off";
  SetFlag(kPrefTransactionsChangeable, 1);
  EXPECT_EQ(IsTransactionChangeable(kRecordTypeJournal, current), 1);
  EXPECT_EQ(IsTransactionChangeable(kRecordTypeJournal, previous), 0) << "the previous fiscal year";
  EXPECT_EQ(IsTransactionChangeable(kRecordTypeAccount, current), 0);
}

TEST_F(ChangeRules, ChequeNumbersFollowTheLastAndSkipUsedOnes) {
  ASSERT_TRUE(BeginUpdate());
  PostCheque(DayNumberOf(2025, 4, 1), "101");
  PostCheque(DayNumberOf(2025, 4, 2), "102");
  Account_SetNextChequeNumber(bank_, "100");
  EndUpdate();
  char text[16];
  NextFreeNumberText(bank_, text, sizeof text);
  EXPECT_STREQ(text, "101") << "without preference 750 used numbers are not skipped";
  SetFlag(kPrefWarnDuplicateNumbers, 1);
  NextFreeNumberText(bank_, text, sizeof text);
  EXPECT_STREQ(text, "103");
  ASSERT_TRUE(BeginUpdate());
  Account_SetNextChequeNumber(bank_, "9999999");
  Account_SetNextChequeNumber(bank_, "12a");
  EndUpdate();
  EXPECT_EQ(GetNextChequeNumber(bank_), 1);
}

TEST_F(ChangeRules, LinkedAccountsAreCheckedAndMarked) {
  LinkedAccountBlock block;
  LinkedAccounts_Load(&block, 0);
  ASSERT_TRUE(BeginUpdate());
  EXPECT_EQ(LinkedAccounts_SetAccount(&block, 3, expense_), 0) << "role 3 needs a bank account";
  ProgramFailureFlag = 0;
  EXPECT_EQ(LinkedAccounts_SetAccount(&block, 3, bank_), 1);
  EXPECT_EQ(LinkedAccounts_SetAccount(&block, 4, bank_), 0) << "role 4 may not take role 3's account";
  ProgramFailureFlag = 0;
  EXPECT_EQ(LinkedAccounts_SetAccount(&block, 1, bank_), 1);
  EndUpdate();
  EXPECT_EQ(GetLinkedAccount(3, 0), bank_);
  auto marked = [&] {
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, bank_, account::kSize);
    bool mark = (GetField<std::uint32_t>(r, account::kFlags) & 0x20) != 0;
    ReleaseRecord(kRecordTypeAccount, bank_);
    return mark;
  };
  EXPECT_TRUE(marked());
  ASSERT_TRUE(BeginUpdate());
  LinkedAccounts_SetFlag(&block, 1, 1);
  LinkedAccounts_SetFlag(&block, 1, 0);
  EndUpdate();
  EXPECT_EQ(GetLinkedAccount(1, 0), 0) << "clearing the flag clears the account";
  EXPECT_TRUE(marked()) << "still fills role 3";
}

TEST_F(ChangeRules, ALinkedAccountChangeIsAuditedAnnouncedAndDescribed) {
  SetFlag(kPrefAuditTrail, 1);
  ClearAppEventQueues();
  const std::int32_t audits = GetRecordCount(kRecordTypeAudit);
  ASSERT_TRUE(BeginUpdate());
  SetCompanyLinkedAccount(4, bank_);
  SetCompanyLinkedAccount(1, bank_);
  EndUpdate();
  std::set<std::int32_t> kinds;
  for (std::int32_t i = 0; i < CountAppEvents(kQueueCheckWindow); ++i) kinds.insert(GetAppEvent(kQueueCheckWindow, i).first);
  for (std::int32_t kind : {4, 16, 23, 185, 143, 144, 145}) EXPECT_EQ(kinds.count(kind), 1u) << "window kind " << kind;
  EXPECT_EQ(kinds.count(208), 0u) << "only for roles 3, 19 and 20";

  EXPECT_EQ(GetRecordCount(kRecordTypeAudit) - audits, 2) << "one entry per changed role";
  ASSERT_TRUE(BeginUpdate());
  SetCompanyLinkedAccount(4, bank_);
  EndUpdate();
  EXPECT_EQ(GetRecordCount(kRecordTypeAudit) - audits, 2) << "an unchanged account writes nothing";

  LinkedAccountBlock block;
  LinkedAccounts_Load(&block, 0);
  EXPECT_EQ(DescribeLinkedRoles(block, bank_, 200),
            std::string(GetLinkedAccountName(1).c_str()) + GetIndString(2011, 25).c_str() + " " +
                GetLinkedAccountName(4).c_str());
  EXPECT_EQ(FindSignedLinkedRole(block, bank_), 1);

  // Role 9 may not be cleared while an open sale has an amount.
  ASSERT_TRUE(BeginUpdate());
  std::int32_t sale = 0;
  NewRecord(kRecordTypeDocument, 22, &sale);
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeDocument, sale, 196);
  PutField<std::int16_t>(r, document::kStatus, 1);
  PutField<double>(r, 32, 25.0);
  MarkRecordChanged(kRecordTypeDocument * 525, sale);
  ReleaseRecord(kRecordTypeDocument, sale);
  EXPECT_EQ(LinkedAccounts_SetAccount(&block, 9, 0), 0);
  EXPECT_EQ(ProgramFailureFlag, 1);
  ProgramFailureFlag = 0;
  EndUpdate();
}

TEST_F(ChangeRules, PerCurrencyRolesAreNamedWithTheirCurrencyAndTheirFlagsKeptInItsRecord) {
  constexpr std::int32_t kSlot = 4;  // role 10
  SetFlag(kPrefMultiCurrency, 1);
  ASSERT_TRUE(BeginUpdate());
  std::int32_t euro = 0;
  NewRecord(kRecordTypeCurrency, 65, &euro);
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeCurrency, euro, 158);
  PutFieldText(r, 112, "EUR", 4);
  PutFieldText(r, 116, "Euro", 32);
  PutField<std::int32_t>(r, 24 + 4 * kSlot, bank_);
  PutField<std::uint16_t>(r, 96, 1u << kSlot);
  MarkRecordChanged(kRecordTypeCurrency * 525, euro);
  ReleaseRecord(kRecordTypeCurrency, euro);
  EndUpdate();

  LinkedAccountBlock local;
  LinkedAccounts_Load(&local, 0);
  // The currency layer's answers: currencies on, and the euro foreign.
  MultiCurrencyEnabledHook = [] { return std::int32_t{1}; };
  LocalCurrencyHook = [](std::int32_t id) { return id == 0 ? 1 : 0; };
  EXPECT_EQ(DescribeLinkedRoles(local, bank_, 200), std::string("EUR:") + GetLinkedAccountName(10).c_str())
      << "the currency's code, not its name";
  LocalCurrencyHook = nullptr;
  MultiCurrencyEnabledHook = nullptr;

  LinkedAccountBlock block;
  LinkedAccounts_Load(&block, euro);
  EXPECT_EQ(block.values[10], bank_);
  ASSERT_TRUE(BeginUpdate());
  LinkedAccounts_SetFlag(&block, 10, 0);
  EndUpdate();
  EXPECT_EQ(ProgramFailureFlag, 0);
  LinkedAccounts_Load(&block, euro);
  EXPECT_EQ(block.values[kLinkedRoleCount + 10], 0) << "the flag is cleared in the currency's record";
  EXPECT_EQ(GetLinkedAccount(10, euro), 0) << "and the slot's account with it";
}

}  // namespace
