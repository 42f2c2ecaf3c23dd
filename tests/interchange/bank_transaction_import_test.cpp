// The spend and receive money imports: groups ended by blank records, the
// sides amounts take by kind and sign, a group that does not balance
// refused whole, the number drawn only for a group that posts, and a card
// record id too large for any card refused rather than wrapped round, and
// a header account refused on either side; the card matched by record id,
// card ID or name; a payment's payee address and payment type, the
// payment method, the category and the tax-inclusive mark; a receipt's
// payment details by its method's payment type, the payment texts' codes,
// the payee an electronic payment needs, and no tax on the bank line; the
// allocation lines' tax codes, their amounts before and with tax, and the
// tax lines and summary they post.
#include "interchange/bank_transaction_import.h"

#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "cards/card_creation.h"
#include "data/preferences.h"
#include "data/text_records.h"
#include "interchange/import_run.h"
#include "interchange/journal_import_fixture.h"
#include "ledger/category_object.h"
#include "objects/change_rules.h"
#include "objects/document_numbers.h"
#include "objects/display_names.h"
#include "objects/linked_accounts.h"
#include "objects/tax_codes.h"
#include "objects/transaction_tax_summary.h"
#include "trade/card_payment.h"
#include "trade/info_list_entries.h"

namespace {

// A bank or credit card account, which spend and receive money take.
void MakeBanking(std::int32_t account) {
  ASSERT_TRUE(BeginUpdate());
  PutField<std::int16_t>(UseRecordAtLeast(kRecordTypeAccount, account, account::kSize), account::kBanking, 1);
  ReleaseRecord(kRecordTypeAccount, account);
  EndUpdate();
}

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
    MakeBanking(bank_);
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

// Money is spent from, or received into, a banking account only, as the
// windows take it: an income or expense account on the bank line refuses
// the group.
TEST_F(BankTransactionImportTest, ABankLineOnAnAccountThatIsNoBankRefusesTheGroup) {
  for (const std::int32_t kind : {kSpendMoneyImportKind, kReceiveMoneyImportKind}) {
    Match(kind);
    for (const char* bytes : {"4-1000,3/15/2025,,,,10,\n,,,,6-1000,10,\n", "6-1000,3/15/2025,,,,10,\n,,,,4-1000,10,\n"}) {
      Run(bytes);
      EXPECT_TRUE(Posted().empty()) << kind << " " << bytes << Log();
      EXPECT_NE(Log().find(std::string("-15,") + std::string(bytes).substr(0, 6)), std::string::npos) << bytes << Log();
    }
  }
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

namespace {

// Receipts and payments with the payment text fields: each record gives
// the fields named, the others empty.
class BankTransactionPaymentTextImportTest : public BankTransactionImportTest {
 protected:
  static constexpr std::int16_t kFields[] = {1,  5,  3,  4,  37, 14, 26, 7,  24, 27, 28, 29, 30, 31, 32,
                                             33, 34, 35, 36, 38, 39, 40, 43, 44, 45, 46, 18, 19, 20, 21, 22};
  void Use(std::int32_t kind) {
    std::vector<std::int16_t> columns(49, 0);
    for (std::size_t c = 0; c < std::size(kFields); ++c) {
      columns[static_cast<std::size_t>(kFields[c] - 1)] = static_cast<std::int16_t>(c + 1);
    }
    MatchColumns(kind, columns);
  }
  static std::string Record(const std::map<std::int16_t, std::string>& values) {
    std::string record;
    for (std::size_t c = 0; c < std::size(kFields); ++c) {
      if (c > 0) record += ',';
      const auto found = values.find(kFields[c]);
      if (found != values.end()) record += found->second;
    }
    return record + "\n";
  }
  // A group of 10 out of or into the bank account, numbered, with the
  // header fields given, and its line to rent or sales.
  std::string Group(std::int32_t kind, std::int32_t bank, std::map<std::int16_t, std::string> header,
                    std::map<std::int16_t, std::string> allocation = {}) {
    header[1] = Account_GetNumberText(bank, true).c_str();
    header[5] = "3/15/2025";
    header[kind == kReceiveMoneyImportKind ? 3 : 4] = std::to_string(++numbers_);
    header[37] = "10";
    allocation[14] = kind == kReceiveMoneyImportKind ? "4-1000" : "6-1000";
    allocation[37] = "10";
    return Record(header) + Record(allocation) + "\n";
  }
  std::int32_t NewMethod(const char* name, std::int16_t type) {
    const InfoListMember* methods = InfoListMemberOfTab(kInfoTabPayment);
    EXPECT_NE(methods, nullptr);
    EXPECT_TRUE(BeginUpdate());
    const std::int32_t method = InfoListEntry_Create(*methods, name, type);
    EndUpdate();
    return method;
  }
  int numbers_ = 200;
};

TEST_F(BankTransactionPaymentTextImportTest, AReceiptKeepsTheDetailsItsMethodsPaymentTypeTakes) {
  NewMethod("Check", 1);
  NewMethod("Visa", 2);
  Use(kReceiveMoneyImportKind);
  Run(Group(kReceiveMoneyImportKind, bank_, {{26, "Check"}, {36, "CHK 55"}, {35, "At the counter"}, {31, "ANN SMITH"}}) +
      Group(kReceiveMoneyImportKind, bank_,
            {{26, "Visa"}, {30, "4111111111111111"}, {31, "ANN SMITH"}, {32, "12/27"}, {33, "AUTH9"},
             {43, "1 Main St"}, {44, "12345"}, {45, "y"}, {46, "N"}, {35, "Phoned in"}, {36, "R-1"}}));
  const std::vector<PostedEntry> entries = Posted();
  ASSERT_EQ(entries.size(), 2u) << Log();
  PaymentDetailsBlock check;
  PaymentDetails_LoadFromLine(entries[0].firstLine, &check);
  EXPECT_EQ(check.methodReference, "CHK 55");
  EXPECT_EQ(check.notes, "At the counter");
  EXPECT_EQ(check.nameOnCard, "") << "a check keeps no card";
  PaymentDetailsBlock card;
  PaymentDetails_LoadFromLine(entries[1].firstLine, &card);
  EXPECT_EQ(card.cardNumber.find("4111111111111111"), std::string::npos) << "the number is stored masked";
  EXPECT_EQ(card.cardNumber.substr(card.cardNumber.size() - 4), "1111");
  EXPECT_EQ(card.nameOnCard, "ANN SMITH");
  EXPECT_EQ(card.expiry, "12/27");
  EXPECT_EQ(card.reference, "AUTH9");
  EXPECT_EQ(card.billingAddress, "1 Main St");
  EXPECT_EQ(card.postalCode, "12345");
  EXPECT_EQ(card.securityCodeGiven, 1);
  EXPECT_EQ(card.entryMethod, 0);
  EXPECT_EQ(card.notes, "Phoned in");
  EXPECT_EQ(card.methodReference, "") << "a card payment keeps no method reference";
}

// One field of a group out of its rule: the group is imported with the
// field's warning.
TEST_F(BankTransactionPaymentTextImportTest, EachPaymentTextOutOfItsRuleIsNoted) {
  struct Case {
    std::int32_t kind;
    std::int16_t field;
    std::string text;
    const char* code;
  };
  const std::string x51(51, 'X');
  const Case cases[] = {
      {kReceiveMoneyImportKind, 27, "Bank of the West", "337,"},
      {kReceiveMoneyImportKind, 28, "12345", "392,"},
      {kReceiveMoneyImportKind, 28, "1234567890", "391,"},
      {kReceiveMoneyImportKind, 28, "12345678A", "392,"},
      {kReceiveMoneyImportKind, 29, "1234567890", "390,"},
      {kReceiveMoneyImportKind, 30, "4111 x", "337,"},
      {kReceiveMoneyImportKind, 31, x51, "334,"},
      {kReceiveMoneyImportKind, 32, "12/2027", "338,"},
      {kReceiveMoneyImportKind, 33, std::string(256, 'R'), "340,"},
      {kReceiveMoneyImportKind, 35, std::string(256, 'N'), "332,"},
      {kReceiveMoneyImportKind, 36, std::string(26, 'M'), "394,"},
      {kReceiveMoneyImportKind, 43, std::string(29, 'A'), "538,"},
      {kReceiveMoneyImportKind, 44, "12345-67890", "540,"},
      {kSpendMoneyImportKind, 34, std::string(19, 'L'), "406,"},
      {kSpendMoneyImportKind, 34, "RENT #4", "407,"},
      {kSpendMoneyImportKind, 38, std::string(13, 'e'), "448,"},
      {kSpendMoneyImportKind, 40, std::string(13, 'E'), "452,"},
      {kSpendMoneyImportKind, 24, "USD", "275,"},
  };
  // One file of each kind, a group for each case.
  for (const std::int32_t kind : {kReceiveMoneyImportKind, kSpendMoneyImportKind}) {
    Use(kind);
    std::string file;
    std::size_t groups = 0;
    for (const Case& c : cases) {
      if (c.kind != kind) continue;
      file += Group(c.kind, bank_, {{c.field, c.text}});
      ++groups;
    }
    const std::size_t before = Posted().size();
    Run(file);
    EXPECT_EQ(Posted().size(), before + groups) << Log();
    for (const Case& c : cases) {
      if (c.kind == kind) EXPECT_NE(Log().find(c.code), std::string::npos) << c.field << " " << c.text << Log();
    }
  }
}

// A payment out of the electronic payments' clearing account names a
// payee who may be paid electronically, or it is refused.
TEST_F(BankTransactionPaymentTextImportTest, AClearingAccountPaymentNeedsAPayeeWhoMayBePaidElectronically) {
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t clearing = Make(0, 1180, false);
  SetCompanyLinkedAccount(3, clearing);
  std::int32_t vendor = 0;
  std::int32_t customer = 0;
  std::int32_t twin = 0;
  CreateCard(&vendor, 2, "Summit Paper", "V9", false, false, false);
  CreateCard(&customer, 1, "Acme Stores", "C9", false, false, false);
  CreateCard(&twin, 1, "Twin Co", "C8", false, false, false);
  CreateCard(&twin, 2, "Twin Co", "V8", false, false, false);
  EndUpdate();
  MakeBanking(clearing);
  struct Case {
    std::int32_t bank;
    const char* name;
    std::int32_t option;  // how cards are identified when the file names none
    std::int32_t card;    // -1: refused
    const char* code;
  };
  const Case cases[] = {
      {clearing, "Summit Paper", 0, vendor, nullptr},
      {clearing, "", 0, -1, "-254,"},
      {clearing, "", 1, -1, "-255,"},
      {clearing, "", 2, -1, "-256,"},
      {clearing, "Nobody", 0, -1, "-257,"},
      {clearing, "Twin Co", 0, -1, "-258,"},
      {clearing, "Acme Stores", 0, -1, "-131,"},
      {bank_, "Acme Stores", 0, customer, nullptr},
      {bank_, "", 0, 0, nullptr},
      {bank_, "Twin Co", 0, 0, "542,"},
  };
  Use(kSpendMoneyImportKind);
  for (const Case& c : cases) {
    ImportSettings.identificationOption = c.option;
    const std::size_t before = Posted().size();
    Run(Group(kSpendMoneyImportKind, c.bank, {{7, c.name}}));
    const std::vector<PostedEntry> entries = Posted();
    ASSERT_EQ(entries.size(), before + (c.card >= 0 ? 1 : 0)) << c.name << " " << c.option << Log();
    if (c.card >= 0) {
      const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, entries.back().firstLine, journal::kSize);
      EXPECT_EQ(GetField<std::int32_t>(r, journal::kCard), c.card) << c.name;
      ReleaseRecord(kRecordTypeJournal, entries.back().firstLine);
    }
    if (c.code != nullptr) EXPECT_NE(Log().find(c.code), std::string::npos) << c.name << " " << c.option << Log();
  }
  ImportSettings.identificationOption = 0;
  Run(Group(kSpendMoneyImportKind, clearing, {{7, "Summit Paper"}, {34, "RENT #4"}}));
  EXPECT_NE(Log().find("408,"), std::string::npos) << "the electronic payment's text is kept" << Log();
}

// The bank line takes no tax: a tax code or a positive tax amount on it
// refuses the group; an allocation line's code out of its rule is noted.
TEST_F(BankTransactionPaymentTextImportTest, TheBankLineTakesNoTax) {
  struct Case {
    std::int32_t kind;
    bool bankLine;
    std::int16_t field;
    const char* text;
    const char* code;
  };
  const Case cases[] = {
      {kSpendMoneyImportKind, true, 18, "GST", "-200,"},   {kReceiveMoneyImportKind, true, 18, "GST", "-205,"},
      {kSpendMoneyImportKind, true, 19, "1.50", "-201,"},  {kSpendMoneyImportKind, true, 20, "1.50", "-202,"},
      {kSpendMoneyImportKind, true, 22, "1.50", "-203,"},  {kReceiveMoneyImportKind, true, 19, "1.50", "-206,"},
      {kReceiveMoneyImportKind, true, 20, "1.50", "-207,"}, {kReceiveMoneyImportKind, true, 22, "1.50", "-208,"},
      {kSpendMoneyImportKind, false, 21, "1.5x", "-29,"},  {kSpendMoneyImportKind, false, 18, "ZZZ", "110,"},
      {kSpendMoneyImportKind, false, 18, "ABCD", "108,"},
  };
  for (const Case& c : cases) {
    Use(c.kind);
    const std::size_t before = Posted().size();
    const std::map<std::int16_t, std::string> field{{c.field, c.text}};
    Run(c.bankLine ? Group(c.kind, bank_, field) : Group(c.kind, bank_, {}, field));
    const bool refused = c.code[0] == '-';
    EXPECT_EQ(Posted().size(), before + (refused ? 0 : 1)) << c.field << " " << c.text << Log();
    EXPECT_NE(Log().find(c.code), std::string::npos) << c.field << " " << c.text << Log();
  }
}

// A tax payable and a tax paid account, and codes of 7 % linked to them:
// a sales tax (type 2), one carried apart (type 3), a duty (type 1), two
// taxing above a threshold (type 6), and a sales tax and one carried
// apart without linked accounts.
class BankTransactionTaxImportTest : public importertest::GeneralJournalImportTest {
 protected:
  // File columns, in this order.
  static constexpr std::int16_t kFields[] = {1, 5, 14, 15, 16, 37, 6, 18, 19, 20, 21, 22};
  void SetUp() override {
    GeneralJournalImportTest::SetUp();
    MakeBanking(bank_);
    ASSERT_TRUE(BeginUpdate());
    payable_ = Make(2, 1300, false);
    paid_ = Make(0, 1400, false);
    const auto code = [&](const char* text, std::int16_t type, bool linked) {
      const std::int32_t id = CreateTaxCode(text, type);
      SetTaxCodeRate(id, 7);
      if (linked) {
        SetTaxCodeAccount40(id, payable_);
        SetTaxCodeAccount44(id, paid_);
      }
    };
    code("SAL", 2, true);
    code("VAT", 3, true);
    code("DUT", 1, true);
    code("TH1", tax_code::kThresholdType, true);
    code("TH2", tax_code::kThresholdType, true);
    code("NOS", 2, false);
    code("NOV", 3, false);
    EndUpdate();
  }
  void Use(std::int32_t kind) {
    std::vector<std::int16_t> columns(49, 0);
    for (std::size_t c = 0; c < std::size(kFields); ++c) {
      columns[static_cast<std::size_t>(kFields[c] - 1)] = static_cast<std::int16_t>(c + 1);
    }
    MatchColumns(kind, columns);
  }
  // A group: the bank line of 1-1100 dated 3/15/2025, then one record per
  // allocation row; each map gives its fields by number.
  using Fields = std::map<std::int16_t, std::string>;
  static std::string Group(Fields bank, const std::vector<Fields>& rows) {
    bank[1] = "1-1100";
    bank[5] = "3/15/2025";
    std::string file = Record(bank);
    for (const auto& row : rows) file += Record(row);
    return file + "\n";
  }
  static std::string Record(const std::map<std::int16_t, std::string>& values) {
    std::string record;
    for (std::size_t c = 0; c < std::size(kFields); ++c) {
      if (c > 0) record += ',';
      const auto found = values.find(kFields[c]);
      if (found != values.end()) record += found->second;
    }
    return record + "\n";
  }
  struct Line {
    std::int32_t account;
    double signedAmount;
    bool operator==(const Line&) const = default;
  };
  static std::vector<Line> LastEntry() {
    std::vector<Line> lines;
    const std::vector<PostedEntry> entries = Posted();
    if (!entries.empty()) {
      for (const PostedLine& l : entries.back().lines) lines.push_back({l.account, l.signedAmount});
    }
    return lines;
  }
  // The tax the summary kept with the entry's first line holds.
  static double SummaryTax(std::int32_t firstLine) {
    const TaxSummary summary = TaxSummary_Build(kRecordTypeJournal, firstLine, nullptr);
    double tax = 0;
    for (std::size_t at = 0; at + kTaxLineEntrySize <= summary.size(); at += kTaxLineEntrySize) {
      tax += GetField<double>(summary.data() + at, tax_entry::kTax);
    }
    return tax;
  }
  std::int32_t payable_ = 0, paid_ = 0;
};

// A row's amount before tax (15, or 37 unmarked) takes the code's tax on
// top; a row marked tax-inclusive (6) with 16 or 37 holds it. The tax goes
// to the code's linked account: a receipt's to the payable account, a
// payment's carried-apart tax to the paid account, while a payment's sales
// tax stays in its expense. The summary keeps each side's tax positive.
TEST_F(BankTransactionTaxImportTest, TaxedRowsPostTheirTaxToTheCodesAccount) {
  struct Case {
    const char* name;
    std::int32_t kind;
    std::string file;
    std::vector<Line> posted;
    double summaryTax;
    const char* warning = "";
  };
  const Case cases[] = {
      {"receipt", kReceiveMoneyImportKind,
       Group({{15, "162"}, {16, "162"}},
             {{{14, "4-1000"}, {15, "100"}, {18, "SAL"}},
              {{14, "4-1000"}, {37, "55"}, {6, "Y"}, {18, "sal"}, {19, "3.60"}}}),
       {{bank_, 162}, {sales_, -100}, {sales_, -51.40}, {payable_, -10.60}}, 10.60},
      {"payment", kSpendMoneyImportKind,
       Group({{37, "162"}},
             {{{14, "6-1000"}, {37, "100"}, {18, "VAT"}}, {{14, "6-1000"}, {16, "55"}, {6, "Y"}, {18, "VAT"}}}),
       {{bank_, -162}, {rent_, 100}, {rent_, 51.40}, {paid_, 10.60}}, 10.60},
      {"sales tax paid", kSpendMoneyImportKind, Group({{37, "107"}}, {{{14, "6-1000"}, {15, "100"}, {18, "SAL"}}}),
       {{bank_, -107}, {rent_, 107}}, 7},
      // Tax amounts without a code are dropped: the row is untaxed.
      {"no code", kSpendMoneyImportKind, Group({{37, "100"}}, {{{14, "6-1000"}, {37, "100"}, {19, "7"}, {21, "3"}}}),
       {{bank_, -100}, {rent_, 100}}, 0},
      // A typed duty the sales tax code cannot carry drops the code with a
      // warning: the row keeps its amount whole, untaxed.
      {"duty typed", kReceiveMoneyImportKind,
       Group({{37, "50"}}, {{{14, "4-1000"}, {37, "50"}, {6, "Y"}, {18, "SAL"}, {22, "3.50"}}}),
       {{bank_, 50}, {sales_, -50}}, 0, "160,"},
  };
  for (const Case& c : cases) {
    Use(c.kind);
    const std::size_t before = Posted().size();
    Run(c.file);
    ASSERT_EQ(Posted().size(), before + 1) << c.name << "\n" << Log();
    EXPECT_EQ(LastEntry(), c.posted) << c.name;
    EXPECT_NEAR(SummaryTax(Posted().back().firstLine), c.summaryTax, 1e-9) << c.name;
    EXPECT_NE(Log().find(c.warning), std::string::npos) << c.name << "\n" << Log();
  }
}

// The codes a row may not carry on its side, a second threshold code in a
// receipt, typed tax that does not fit the code, and bank-line amounts
// before and with tax that differ refuse the group.
TEST_F(BankTransactionTaxImportTest, CodesTheSideRefusesAndMismatchedAmountsRefuseTheGroup) {
  struct Case {
    std::int32_t kind;
    std::string file;
    const char* code;
  };
  const auto row = [](const char* account, const char* code) {
    return Fields{{14, account}, {37, "50"}, {6, "Y"}, {18, code}};
  };
  const Case cases[] = {
      {kReceiveMoneyImportKind, Group({{37, "50"}}, {row("4-1000", "DUT")}), "-87,"},
      {kReceiveMoneyImportKind, Group({{37, "100"}}, {row("4-1000", "TH1"), row("4-1000", "TH2")}), "-118,"},
      {kReceiveMoneyImportKind, Group({{37, "50"}}, {row("4-1000", "NOS")}), "-81,"},
      {kSpendMoneyImportKind, Group({{37, "50"}}, {row("6-1000", "NOV")}), "-81,"},
      {kReceiveMoneyImportKind, Group({{37, "50"}}, {{{14, "4-1000"}, {37, "50"}, {6, "Y"}, {18, "SAL"}, {20, "2"}}}),
       "-194,"},
      {kSpendMoneyImportKind, Group({{15, "50"}, {16, "51"}}, {row("6-1000", "SAL")}), "-199,"},
      {kReceiveMoneyImportKind, Group({{15, "50"}, {16, "51"}}, {row("4-1000", "SAL")}), "-204,"},
  };
  for (const Case& c : cases) {
    Use(c.kind);
    const std::size_t before = Posted().size();
    Run(c.file);
    EXPECT_EQ(Posted().size(), before) << c.code << "\n" << Log();
    EXPECT_NE(Log().find(c.code), std::string::npos) << c.code << "\n" << Log();
  }
}

}  // namespace
