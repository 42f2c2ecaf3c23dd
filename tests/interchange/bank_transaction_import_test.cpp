// The spend and receive money imports: groups ended by blank records, the
// sides amounts take by kind and sign, a group that does not balance
// refused whole, the number drawn only for a group that posts, and a card
// record id too large for any card refused rather than wrapped round, and
// a header account refused on either side; the card matched by record id,
// card ID or name; a payment's payee address and payment type, the
// payment method, the category and the tax-inclusive mark.
#include "interchange/bank_transaction_import.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cards/card_creation.h"
#include "data/preferences.h"
#include "data/text_records.h"
#include "interchange/journal_import_fixture.h"
#include "ledger/category_object.h"
#include "objects/change_rules.h"
#include "objects/document_numbers.h"
#include "trade/info_list_entries.h"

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

// File columns of the header fields: bank account, date, check number,
// amount, line account, card name, first name, card ID, three address
// lines, payment method, category, payment type, tax-inclusive mark.
class BankTransactionHeaderImportTest : public BankTransactionImportTest {
 protected:
  void SetUp() override {
    BankTransactionImportTest::SetUp();
    std::vector<std::int16_t> columns(49, 0);
    const std::int16_t fields[] = {1, 5, 4, 37, 14, 7, 8, 47, 9, 10, 11, 26, 42, 49, 6};
    for (std::int16_t c = 0; c < 15; ++c) columns[static_cast<std::size_t>(fields[c] - 1)] = static_cast<std::int16_t>(c + 1);
    MatchColumns(kSpendMoneyImportKind, columns);
  }
  // A payment of 10 to rent with the header fields given, under a check
  // number of its own (so that no number is drawn).
  std::string Payment(const std::string& headerFields) {
    return "1-1100,3/15/2025," + std::to_string(++checks_) + ",10," + "," + headerFields + "\n,,,10,6-1000,,,,,,,,,,\n";
  }
  int checks_ = 100;
  static std::int32_t FirstLineValue(std::int32_t line, int offset) {
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, line, journal::kSize);
    const std::int32_t value = GetField<std::int32_t>(r, offset);
    ReleaseRecord(kRecordTypeJournal, line);
    return value;
  }
  static std::int32_t NewCard(std::int32_t type, const char* name, const char* cardId, bool individual) {
    std::int32_t id = 0;
    EXPECT_TRUE(BeginUpdate());
    CreateCard(&id, type, name, cardId, individual, false, false);
    EndUpdate();
    return id;
  }
};

TEST_F(BankTransactionHeaderImportTest, TheCardIsMatchedByCardIdOrNameOrLeftOut) {
  const std::int32_t acme = NewCard(1, "Acme Stores", "C100", false);
  const std::int32_t smith = CreateCardFromName("Smith, Ann", 4, true);
  NewCard(2, "Twin Co", "V1", false);
  NewCard(1, "Twin Co", "C2", false);
  ASSERT_NE(acme, 0);
  ASSERT_NE(smith, 0);
  struct Case {
    const char* fields;  // name, first name, card ID
    std::int32_t card;
    const char* code;
  };
  const Case cases[] = {
      {"Acme Stores,,", acme, nullptr},
      {",,C100", acme, nullptr},
      {"Other Stores,,C100", 0, "441,"},
      {"Smith,Ann,", smith, nullptr},
      {"Smith,Bob,", 0, "441,"},
      {"Twin Co,,", 0, "542,"},
      {"Nobody,,", 0, "441,"},
      {",,", 0, nullptr},
  };
  for (const Case& c : cases) {
    const std::size_t before = Posted().size();
    Run(Payment(std::string(c.fields) + ",,,,,,,"));
    const std::vector<PostedEntry> entries = Posted();
    ASSERT_EQ(entries.size(), before + 1) << c.fields << Log();
    EXPECT_EQ(FirstLineValue(entries.back().firstLine, journal::kCard), c.card) << c.fields;
    if (c.code != nullptr) EXPECT_NE(Log().find(c.code), std::string::npos) << c.fields << Log();
  }
}

TEST_F(BankTransactionHeaderImportTest, AddressPaymentTypeMethodAndCategoryGoWithThePayment) {
  const InfoListMember* methods = InfoListMemberOfTab(kInfoTabPayment);
  ASSERT_NE(methods, nullptr);
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t check = InfoListEntry_Create(*methods, "Check", 0);
  SetPreferenceFlag(kPrefCategoryTracking, 1);
  EndUpdate();
  CategoryObject cat;
  CategoryObject_Construct(cat, 0);
  ASSERT_TRUE(CategoryObject_CreateNamed(cat, "Store"));
  struct Case {
    const char* fields;  // address lines 1 to 3, method, category, type, tax inclusive
    const char* address;
    std::int32_t method;
    std::int32_t category;
    std::int16_t type;
    const char* code;
  };
  const Case cases[] = {
      {"1 Main St,,Springfield,Check,Store,B,Y", "1 Main St\r\n\r\nSpringfield", check, cat.categoryId, 2, nullptr},
      {"PO Box 9,,,Cheque,,E,", "PO Box 9", 0, 0, 1, "331,"},
      {",,,,Stores,Z,", "", 0, 0, 0, "458,"},
      {",,,,,Z,", "", 0, 0, 0, "850,"},
      {",,,,,a,", "", 0, 0, 3, nullptr},
  };
  for (const Case& c : cases) {
    const std::size_t before = Posted().size();
    Run(Payment(std::string(",,,") + c.fields));
    const std::vector<PostedEntry> entries = Posted();
    ASSERT_EQ(entries.size(), before + 1) << c.fields << Log();
    const PostedEntry& e = entries.back();
    const std::int32_t texts = FirstLineValue(e.firstLine, journal::kHeaderText);
    EXPECT_EQ(std::string(GetType3Text(2, texts).c_str()), c.address) << c.fields;
    EXPECT_EQ(FirstLineValue(e.firstLine, journal::kPaymentMethod), c.method) << c.fields;
    EXPECT_EQ(static_cast<std::int16_t>(FirstLineValue(e.firstLine, journal::kValueR)), c.type) << c.fields;
    for (const PostedLine& line : e.lines) EXPECT_EQ(line.category, c.category) << c.fields;
    const bool taxInclusive = std::string(c.fields).back() == 'Y';
    EXPECT_EQ((FirstLineValue(e.firstLine, journal::kFlags) & journal::kFlagK) != 0, taxInclusive) << c.fields;
    if (c.code != nullptr) EXPECT_NE(Log().find(c.code), std::string::npos) << c.fields << Log();
  }
  ASSERT_TRUE(BeginUpdate());
  SetPreferenceFlag(kPrefCategoryRequired, 1);
  EndUpdate();
  const std::size_t before = Posted().size();
  Run(Payment(",,,,,,,,,"));
  EXPECT_EQ(Posted().size(), before) << "a category is required" << Log();
  EXPECT_NE(Log().find("-171,"), std::string::npos) << Log();
}

}  // namespace
