// The account record's rules: classification and type tables, type texts,
// bank codes and the roll-up of amounts up the tree.
#include <gtest/gtest.h>

#include "ledger/account_routines.h"
#include "ledger/chart_fixture.h"
#include "objects/audit_log.h"
#include "objects/balance_updaters.h"

namespace ledgertest {
namespace {

using AccountRoutines = ChartTest;

// The bank flag changes the default type only for classifications 0 (5 becomes 1) and 1 (10
// becomes 6). Classifications 6 and 9 and the negative one have no default type and give 0.
TEST(AccountRules, ClassificationAndTypeTables) {
  struct Case {
    std::int16_t classification;
    std::int16_t plain;
    std::int16_t bank;
    bool creditNormal;
  } cases[] = {{0, 5, 1, false},   {1, 10, 6, true},   {2, 11, 11, true}, {3, 12, 12, true}, {4, 13, 13, false},
               {5, 14, 14, false}, {6, 0, 0, false},   {7, 15, 15, true}, {8, 16, 16, false}, {9, 0, 0, false},
               {-1, 0, 0, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(DefaultAccountType(c.classification, false), c.plain) << c.classification;
    EXPECT_EQ(DefaultAccountType(c.classification, true), c.bank) << c.classification;
    EXPECT_EQ(IsCreditNormalClassification(c.classification), c.creditNormal) << c.classification;
  }
  // Indexed by type, this is the way back from the table above: classification 7 defaults to type
  // 15, and entry 15 holds 7. Types 1 to 5 share classification 0 and types 6 to 10 share 1, while
  // 0 and 17 lie outside the range and give -1. No entry holds 6, as that classification has no
  // type.
  std::int16_t expected[] = {-1, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 2, 3, 4, 5, 7, 8, -1};
  for (std::int16_t type = 0; type <= 17; ++type) EXPECT_EQ(ClassificationOfType(type), expected[type]) << type;
  EXPECT_EQ(DefaultCashFlowClassification(0, 4), 1);
  EXPECT_EQ(DefaultCashFlowClassification(1, 9), 2);
  EXPECT_EQ(DefaultCashFlowClassification(2, 11), 2);
  EXPECT_EQ(DefaultCashFlowClassification(0, 3), 0);
  // Zero has no last nonzero digit to stop at, so its result of 4 is a case of its own; 1110 stops
  // after one zero.
  EXPECT_EQ(TrailingZeroDigits(0), 4);
  EXPECT_EQ(TrailingZeroDigits(1000), 3);
  EXPECT_EQ(TrailingZeroDigits(1110), 1);
  EXPECT_EQ(TrailingZeroDigits(5), 0);
}

TEST(AccountRules, BankCodes) {
  sys::CString six("123456");
  FormatSixCharCode(&six);
  EXPECT_STREQ(six, "12-34-56");
  // Only a text of exactly six characters is split into pairs; one character fewer or more leaves
  // it as it was.
  for (const char* unchanged : {"12345", "1234567"}) {
    sys::CString text(unchanged);
    FormatSixCharCode(&text);
    EXPECT_STREQ(text, unchanged);
  }
  EXPECT_TRUE(CheckNineCharCode("12345678A", false)) << "characters are counted, not digits";
  // Cleared first, so that the check after the call sees only what the call itself did to the
  // flag.
  ProgramFailureFlag = 0;
  EXPECT_FALSE(CheckNineCharCode("12345678", false));
  EXPECT_EQ(ProgramFailureFlag, 0) << "no alert asked";
}

// A number is taken only within its own classification; the top header
// (number 0) counts as well.
TEST_F(AccountRoutines, AnAccountNumberIsTakenWithinItsClassificationOnly) {
  ASSERT_TRUE(BeginUpdate());
  Make(0, 1100, false);
  Make(5, 2300, false);
  EndUpdate();
  // 1100 and 2300 are each asked for in the other's classification as well. 110 makes sure that a
  // number which merely begins like 1100 is not found.
  struct Case {
    std::int32_t number;
    std::int16_t classification;
    bool taken;
  } cases[] = {{1100, 0, true}, {1100, 1, false}, {1100, 5, false}, {2300, 5, true},
               {2300, 0, false}, {1110, 0, false}, {110, 0, false}, {0, 0, true}};
  for (const Case& c : cases) {
    // The message prints the classification one higher than it is stored, so 0 and 1100 show as
    // 1-1100.
    EXPECT_EQ(IsAccountNumberTaken(c.number, c.classification), c.taken) << c.classification + 1 << "-" << c.number;
  }
}

// With true as first argument the text is that of the classification, so type 10 does not matter
// in the first call; with false it is that of the type. Parsing ignores case and returns a type
// either way: "equity" gives 11, the default type of classification 2, and an unknown text gives
// 0.
TEST_F(AccountRoutines, TypeTextsAndTheirParsing) {
  EXPECT_STREQ(GetAccountTypeText(true, 1, 10), "Liability");
  EXPECT_STREQ(GetAccountTypeText(false, 0, 1), "Bank");
  EXPECT_STREQ(GetAccountTypeText(false, 1, 9), "Long Term Liability");
  EXPECT_STREQ(GetAccountTypeText(false, 5, 14), "Expense");
  EXPECT_EQ(ParseAccountTypeText(true, "equity"), 11);
  EXPECT_EQ(ParseAccountTypeText(true, ""), 0) << "the unused classification is never matched";
  EXPECT_EQ(ParseAccountTypeText(false, "credit card"), 6);
  EXPECT_EQ(ParseAccountTypeText(false, "Nothing"), 0);
}

TEST_F(AccountRoutines, RollUpMovesEveryAmountAndClearLeavesNone) {
  std::int32_t h1000 = Make(0, 1000, true);
  std::int32_t d1100 = Make(0, 1100, false);
  ASSERT_TRUE(BeginUpdate());
  for (int n = 0; n < kRollUpFieldCount; ++n) {
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, d1100, account::kSize);
    // Each field gets a different amount, so one rolled up into the wrong field would show.
    // Writing straight into the record leaves the headers untouched until Account_RollUpAmounts
    // runs.
    PutField<double>(r, account::AmountOffset(RollUpField(n)), n + 1.25);
    ReleaseRecord(kRecordTypeAccount, d1100);
  }
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, d1100, account::kSize);
  Account_RollUpAmounts(+1, r);
  ReleaseRecord(kRecordTypeAccount, d1100);
  EndUpdate();
  for (int n = 0; n < kRollUpFieldCount; ++n) {
    EXPECT_DOUBLE_EQ(Field<double>(h1000, account::AmountOffset(RollUpField(n))), n + 1.25) << RollUpField(n);
    // The top header must receive the amounts too, which shows that the roll-up goes on past the
    // direct parent.
    EXPECT_DOUBLE_EQ(Field<double>(top_[0], account::AmountOffset(RollUpField(n))), n + 1.25) << RollUpField(n);
  }
  ASSERT_TRUE(BeginUpdate());
  std::uint8_t* w = UseRecordAtLeast(kRecordTypeAccount, d1100, account::kSize);
  // The amounts have to be taken off the headers before they are cleared: the roll-up reads them
  // from this record, and after clearing it would subtract zeros and leave 1.25 and the rest
  // standing in h1000.
  Account_RollUpAmounts(-1, w);
  Account_ClearAmounts(w);
  ReleaseRecord(kRecordTypeAccount, d1100);
  EndUpdate();
  for (int n = 0; n < kRollUpFieldCount; ++n) {
    EXPECT_EQ(Field<double>(d1100, account::AmountOffset(RollUpField(n))), 0) << RollUpField(n);
    EXPECT_EQ(Field<double>(h1000, account::AmountOffset(RollUpField(n))), 0) << RollUpField(n);
  }
}

// The audit texts of the chart of accounts say what the ledger writes with
// them: the renumbering (old, new), the opening balance (account, old,
// new), the creation, the deletion and the combining (removed, kept).
TEST_F(AccountRoutines, AuditTextsNameTheChangeTheyRecord) {
  const struct {
    std::int16_t item;
    const char* text;
  } cases[] = {
      {11, "Account ^0 renumbered as ^1"},
      {12, "Account ^0: opening balance changed from ^1 to ^2"},
      {13, "Account created: ^0"},
      {14, "Account deleted: ^0"},
      {15, "Accounts combined: ^0 into ^1"},
  };
  // The text is compared with its ^ markers still unfilled, so the order of the arguments is
  // pinned along with the wording: item 12 needs the account, the old amount and then the new one.
  for (const auto& c : cases) EXPECT_STREQ(AuditLogText(c.item).c_str(), c.text) << c.item;
}

}  // namespace
}  // namespace ledgertest
