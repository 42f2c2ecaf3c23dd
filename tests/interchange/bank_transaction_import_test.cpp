// The spend and receive money imports: groups ended by blank records, the
// sides amounts take by kind and sign, a group that does not balance
// refused whole, the number drawn only for a group that posts, and a card
// record id too large for any card refused rather than wrapped round, and
// a header account refused on either side.
#include "interchange/bank_transaction_import.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interchange/journal_import_fixture.h"
#include "objects/change_rules.h"
#include "objects/document_numbers.h"

namespace {

class BankTransactionImportTest : public importertest::GeneralJournalImportTest {
 protected:
  // File columns: bank account, date, ID or check number, memo, line
  // account, amount, card record id.
  void Match(std::int32_t kind) {
    std::vector<std::int16_t> columns(49, 0);
    const std::int16_t number = kind == kReceiveMoneyImportKind ? 3 : 4;
    const std::int16_t fields[] = {1, 5, number, 13, 14, 37, 48};
    for (std::int16_t c = 0; c < 7; ++c) columns[static_cast<std::size_t>(fields[c] - 1)] = static_cast<std::int16_t>(c + 1);
    MatchColumns(kind, columns);
  }
  void SetUp() override {
    GeneralJournalImportTest::SetUp();
    Match(kReceiveMoneyImportKind);
  }
};

TEST_F(BankTransactionImportTest, AReceiptBalancesOnlyWhenItsLinesAddUp) {
  const std::string counter = FormatNextDocumentNumber(kDocumentReceive);
  Run("1-1100,3/15/2025,,Grants,,100,\n,,,,4-1000,60,\n,,,,4-1000,30,\n\n"
      "1-1100,3/16/2025,R9,Grants,,100,\n,,,,4-1000,60,\n,,,,6-1000,40,\n");
  const std::vector<PostedEntry> entries = Posted();
  ASSERT_EQ(entries.size(), 1u) << Log();
  EXPECT_EQ(entries[0].reference, "R9");
  ASSERT_EQ(entries[0].lines.size(), 3u);
  EXPECT_DOUBLE_EQ(entries[0].lines[0].signedAmount, 100);
  EXPECT_DOUBLE_EQ(entries[0].lines[1].signedAmount, -60);
  EXPECT_DOUBLE_EQ(entries[0].lines[2].signedAmount, -40);
  EXPECT_NE(Log().find("-19,1-1100,3/15/2025"), std::string::npos) << Log();
  EXPECT_EQ(FormatNextDocumentNumber(kDocumentReceive), counter) << "the refused group took no number";
}

TEST_F(BankTransactionImportTest, SidesFollowTheKindAndTheSign) {
  struct Case {
    std::int32_t kind;
    const char* bytes;
    double bank;
    double first;
    double second;
  };
  const Case cases[] = {
      {kReceiveMoneyImportKind, "1-1100,3/15/2025,,,,50,\n,,,,4-1000,70,\n,,,,6-1000,-20,\n", 50, -70, 20},
      {kSpendMoneyImportKind, "1-1100,3/15/2025,,,,50,\n,,,,6-1000,70,\n,,,,4-1000,-20,\n", -50, 70, -20},
  };
  for (const Case& c : cases) {
    Match(c.kind);
    const std::size_t before = Posted().size();
    Run(c.bytes);
    const std::vector<PostedEntry> entries = Posted();
    ASSERT_EQ(entries.size(), before + 1) << c.kind << Log();
    const PostedEntry& e = entries.back();
    ASSERT_EQ(e.lines.size(), 3u);
    EXPECT_DOUBLE_EQ(e.lines[0].signedAmount, c.bank) << c.kind;
    EXPECT_DOUBLE_EQ(e.lines[1].signedAmount, c.first) << c.kind;
    EXPECT_DOUBLE_EQ(e.lines[2].signedAmount, c.second) << c.kind;
    EXPECT_FALSE(e.reference.empty()) << "a number was drawn";
  }
}

// Two groups without a blank record between them are one, whose third
// record is then an amount without an allocation account.
TEST_F(BankTransactionImportTest, GroupsAreSeparatedByBlankRecordsOnly) {
  Run("1-1100,3/15/2025,A1,,,10,\n,,,,4-1000,10,\n\n1-1100,3/15/2025,A2,,,5,\n,,,,4-1000,5,\n"
      "1-1100,3/15/2025,A3,,,5,\n,,,,4-1000,5,\n");
  const std::vector<PostedEntry> entries = Posted();
  ASSERT_EQ(entries.size(), 1u) << Log();
  EXPECT_EQ(entries[0].reference, "A1");
  EXPECT_NE(Log().find("-27,1-1100,3/15/2025,A2"), std::string::npos) << Log();
}

// Fault mended: the card record id was read into 32 bits, so a ten-digit
// id wrapped round and could name another card.
TEST_F(BankTransactionImportTest, ACardRecordIdTooLargeForAnyCardRefusesTheGroup) {
  struct Case {
    const char* id;
    bool posted;
  };
  for (const Case& c : {Case{"4294967297", false}, Case{"2147483648", false}, Case{"9999999999", false},
                        Case{"12345678901", true}}) {
    const std::size_t before = Posted().size();
    Run(std::string("1-1100,3/15/2025,,,,10,") + c.id + "\n,,,,4-1000,10,\n");
    EXPECT_EQ(Posted().size(), before + (c.posted ? 1 : 0)) << c.id << Log();
    if (!c.posted) {
      EXPECT_NE(Log().find(std::to_string(kImportCardIdOutOfRange)), std::string::npos) << c.id << Log();
    }
  }
}

// Fault mended: a header account was taken as the bank or allocation
// account, so the group posted to an account that holds no transactions.
TEST_F(BankTransactionImportTest, AHeaderAccountOnEitherSideRefusesTheGroup) {
  ASSERT_TRUE(BeginUpdate());
  ASSERT_NE(Make(0, 1000, true), 0);
  ASSERT_NE(Make(5, 2000, true), 0);
  EndUpdate();
  Match(kSpendMoneyImportKind);
  for (const char* bytes : {"1-1000,3/15/2025,,,,10,\n,,,,6-1000,10,\n", "1-1100,3/15/2025,,,,10,\n,,,,6-2000,10,\n"}) {
    const std::size_t before = Posted().size();
    Run(bytes);
    EXPECT_EQ(Posted().size(), before) << bytes << Log();
    EXPECT_NE(Log().find("-15,"), std::string::npos) << bytes << Log();
  }
  Run("1-1100,3/15/2025,,,,10,\n,,,,6-1000,10,\n");
  EXPECT_EQ(Posted().size(), 1u) << Log();
}

// Fault mended: a later record giving only an ID number made a line
// without an account.
TEST_F(BankTransactionImportTest, ARecordWithNeitherAccountNorAmountMakesNoLine) {
  Run("1-1100,3/15/2025,,,,10,\n,,,,4-1000,10,\n,,X9,Late memo,,,\n");
  const std::vector<PostedEntry> entries = Posted();
  ASSERT_EQ(entries.size(), 1u) << Log();
  ASSERT_EQ(entries[0].lines.size(), 2u) << Log();
  EXPECT_EQ(entries[0].reference, "X9");
  for (const PostedLine& line : entries[0].lines) EXPECT_NE(line.account, 0);
}

}  // namespace
