#include "interchange/account_import.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/company_links.h"
#include "core/memory.h"
#include "data/preferences.h"
#include "data/text_records.h"
#include "ledger/account_checks.h"

#include "interchange/importer_fixture.h"
#include "interchange/record_importers.h"
#include "objects/currency_cache.h"
#include "objects/currency_records.h"
#include "objects/linked_accounts.h"
#include "objects/posting.h"
#include "objects/tax_code_records.h"

namespace {

// The field-list positions of kind 1 in order: number, name, header,
// opening balance, type, check number, tax code, inactive, header letter,
// bank letter, cash flow, header option, notes, short name, routing
// number, bank account number, bank account name, bank file company name,
// bank files, bank file code, bank file user number, balancing line, bank
// file account name. The update test's file has the columns number, name,
// balance and type.
constexpr std::int16_t kNumberColumn = 1;
constexpr std::int16_t kNameColumn = 2;
constexpr std::int16_t kBalanceColumn = 3;
constexpr std::int16_t kTypeColumn = 4;

class AccountImportTest : public importertest::ImporterTest {
 protected:
  void SetUp() override {
    ImporterTest::SetUp();
    RegisterRecordImporters();
    ASSERT_TRUE(BeginUpdate());
    gst_ = objectstest::MakeTaxCode("GST");
    EndUpdate();
    MatchInOrder(kAccountImportKind);
  }

  static std::string Name(std::int32_t id) {
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, id, account::kSize);
    std::string name = reinterpret_cast<const char*>(r + account::kName);
    ReleaseRecord(kRecordTypeAccount, id);
    return name;
  }
  static double Opening(std::int32_t id) { return Field<double>(id, account::kOpeningBalance); }
  static std::uint32_t Flags(std::int32_t id) { return Field<std::uint32_t>(id, account::kFlags); }
  static std::string Text(std::int32_t id, std::int16_t item) {
    const std::int32_t text = Field<std::int32_t>(id, account::kTextRecord);
    return text != 0 ? GetType2Text(item, text).c_str() : "";
  }

  std::int32_t gst_ = 0;
};

TEST(ImportAccountNumber, SeparatorsAndShortNumbersNameTheSameAccount) {
  struct Case {
    const char* text;
    std::int32_t code;
    std::int16_t classification;
    std::int32_t number;
  } const cases[] = {
      {"1-1100", 0, 0, 1100}, {"11100", 0, 0, 1100}, {"1110", 0, 0, 1100}, {"9-9999", 0, 8, 9999},
      {"2", 0, 1, 0},         {"7-1000", -4, 0, 0},  {"0-1000", -4, 0, 0}, {"1-11000", -2, 0, 0},
      {"1-1a00", -3, 0, 0},   {"", -1, 0, 0},
  };
  for (const Case& c : cases) {
    std::int16_t classification = 0;
    std::int32_t number = 0;
    EXPECT_EQ(ParseImportAccountNumber(c.text, &classification, &number), c.code) << c.text;
    if (c.code != 0) continue;
    EXPECT_EQ(classification, c.classification) << c.text;
    EXPECT_EQ(number, c.number) << c.text;
  }
}

TEST_F(AccountImportTest, AGoodFileImportsAndReadsBackFieldByField) {
  RunRows({
      {"1-1000", "Current Assets", "H", "", "", "", "", "", "", "", "", "Y"},
      {"1-1100", "Checking, Main \"A\"", "", "1,250.50", "Bank", "1001", "", "N", "", "C", "", ""},
      {"1-1200", "Receivables", "", "", "Accounts Receivable", "", "gst", "Y", "", "", "Investing", ""},
      {"2-1100", "Card", "", "300.00", "Credit Card", "", "", "", "", "", "", ""},
      {"4-1000", "Sales", "", "", "Income", "", "GST", "", "", "", "", ""},
  });
  EXPECT_NE(Summary().find("Records imported: 5"), std::string::npos) << Summary();
  const std::int32_t header = FindAccountByNumber(0, 1000);
  const std::int32_t bank = FindAccountByNumber(0, 1100);
  const std::int32_t receivables = FindAccountByNumber(0, 1200);
  const std::int32_t card = FindAccountByNumber(1, 1100);
  const std::int32_t sales = FindAccountByNumber(3, 1000);
  ASSERT_TRUE(header && bank && receivables && card && sales);
  EXPECT_EQ(Field<std::int16_t>(header, account::kHeader), 1);
  EXPECT_NE(Flags(header) & account::kHeaderOptionBit, 0u);
  EXPECT_EQ(Name(bank), "Checking, Main \"A\"");
  EXPECT_EQ(Parent(bank), header);
  EXPECT_EQ(Field<std::int16_t>(bank, account::kType), 1);
  EXPECT_EQ(Field<std::int16_t>(bank, account::kBanking), 1);
  EXPECT_EQ(Field<std::int32_t>(bank, account::kLastChequeNumber), 1001);
  EXPECT_EQ(Field<std::int16_t>(bank, account::kInactive), 0);
  EXPECT_DOUBLE_EQ(Opening(bank), 1250.50);
  EXPECT_EQ(Field<std::int16_t>(receivables, account::kType), 2);
  EXPECT_EQ(Field<std::int32_t>(receivables, account::kTaxCode), gst_);
  EXPECT_EQ(Field<std::int16_t>(receivables, account::kInactive), 1);
  EXPECT_EQ((Flags(receivables) & account::kCashFlowMask) >> account::kCashFlowShift, 1u);
  EXPECT_DOUBLE_EQ(Opening(card), -300.00) << "a liability's balance is kept credit-negative";
  EXPECT_EQ(Field<std::int16_t>(card, account::kBanking), 1);
  EXPECT_EQ(Field<std::int32_t>(sales, account::kTaxCode), gst_);
  EXPECT_EQ(Field<std::int16_t>(sales, account::kType), 12);
}

TEST_F(AccountImportTest, EachRefusedRecordIsLoggedWithItsCodeAndTheRestImport) {
  struct Case {
    const char* record;
    std::int32_t code;
  } const cases[] = {
      {",No Number", -1},
      {"1-123456,Too Long", -2},
      {"1-1x00,Letter", -3},
      {"7-1000,Bad Class", -4},
      {"1-1000,Taken", -5},
      {"1-1300,Wrong Type,,,Income", -182},
      {"1-1400,Bad Type,,,Bank 2", -185},
  };
  ASSERT_NE(Make(0, 1000, false), 0);
  std::string file = "1-1500,First Good,,,Bank\n";
  for (const Case& c : cases) file += std::string(c.record) + "\n";
  file += "1-1600,Last Good,,,Other Asset\n";
  Run(file);
  EXPECT_NE(FindAccountByNumber(0, 1500), 0);
  EXPECT_NE(FindAccountByNumber(0, 1600), 0);
  EXPECT_EQ(FindAccountByNumber(0, 1300), 0);
  EXPECT_EQ(Name(FindAccountByNumber(0, 1000)), "New Account") << "the taken account is unchanged";
  const std::string log = Log();
  for (const Case& c : cases) {
    EXPECT_NE(log.find(std::to_string(c.code) + "," + c.record + "\n"), std::string::npos) << c.record << "\n" << log;
    EXPECT_NE(log.find("Error " + std::to_string(c.code) + ": "), std::string::npos) << c.code;
  }
  EXPECT_NE(Summary().find("Records rejected: 7"), std::string::npos) << Summary();
  EXPECT_NE(Summary().find("Records imported: 2"), std::string::npos) << Summary();
}

// A quote left open to the file end refuses its own line's record with its
// own code, not with the missing number the cut-short record lacks.
TEST_F(AccountImportTest, AStrayQuoteRefusesOnlyItsLineWithItsOwnCode) {
  Run("1-1500,First,,,Bank\n\"1-1600,Second,,,Bank\n1-1700,Third,,,Bank\n");
  EXPECT_NE(FindAccountByNumber(0, 1500), 0);
  EXPECT_EQ(FindAccountByNumber(0, 1600), 0);
  EXPECT_NE(FindAccountByNumber(0, 1700), 0);
  EXPECT_EQ(Summary().rfind("Records imported: 2\r\nRecords rejected: 1\r\n", 0), 0u) << Summary();
  EXPECT_EQ(Log().rfind("-303,\"1-1600,Second,,,Bank\n", 0), 0u) << Log();
  EXPECT_EQ(std::string(ImportRefusedLinesReport().c_str()).rfind("Line 2: Error -303: ", 0), 0u)
      << ImportRefusedLinesReport().c_str();
}

TEST_F(AccountImportTest, WarningsImportTheRecordAndNameTheirCode) {
  struct Case {
    const char* record;
    std::int32_t code;
  } const cases[] = {
      {"1-2000,A name well over the thirty characters,,,Bank", 1},
      {"1-2100,,,,Bank", 39},
      {"4-2000,Sales Two,,50.00,Income", 9},
      {"1-2200,Header,H,50.00", 8},
      {"1-2300,Savings,,,Other Current Asset,77", 10},
      {"1-2400,Tax,,,Bank,,ZZZ", 68},
      {"1-2500,No Type", 532},
  };
  std::string file;
  for (const Case& c : cases) file += std::string(c.record) + "\n";
  Run(file);
  EXPECT_NE(Summary().find("Records imported with warnings: 7"), std::string::npos) << Summary();
  const std::string log = Log();
  for (const Case& c : cases) {
    EXPECT_NE(log.find(std::to_string(c.code) + "," + c.record + "\n"), std::string::npos) << c.record << "\n" << log;
  }
  EXPECT_EQ(Name(FindAccountByNumber(0, 2000)), "A name well over the thirty ch");
  EXPECT_EQ(Name(FindAccountByNumber(0, 2100)), "New Account");
  EXPECT_DOUBLE_EQ(Opening(FindAccountByNumber(3, 2000)), 0);
  EXPECT_EQ(Field<std::int32_t>(FindAccountByNumber(0, 2300), account::kLastChequeNumber), 0);
}

TEST_F(AccountImportTest, AnExistingAccountChangesOnlyWhenUpdatingIsChosenAndOnlyInItsGivenFields) {
  MatchColumns(kAccountImportKind, {kNumberColumn, kNameColumn, 0, kBalanceColumn, kTypeColumn});
  Run("1-1100,Checking,100.00,Bank\n");
  const std::int32_t id = FindAccountByNumber(0, 1100);
  ASSERT_NE(id, 0);
  Run("1-1100,Renamed,250.00,\n");
  EXPECT_EQ(Name(id), "Checking");
  EXPECT_DOUBLE_EQ(Opening(id), 100.00);
  EXPECT_NE(Log().find("-5,1-1100,Renamed"), std::string::npos) << Log() << Summary();

  ImportSettings.duplicateOption = 1;
  Run("1-1100,Renamed,250.00,\n1-1100,,,\n");
  EXPECT_EQ(Name(id), "Renamed");
  EXPECT_DOUBLE_EQ(Opening(id), 250.00);
  EXPECT_EQ(Field<std::int16_t>(id, account::kType), 1) << "a type not given stays";
  EXPECT_EQ(FindAccountByNumber(0, 1100), id) << "no second account";
  Run("1-1100,,,\n");
  EXPECT_EQ(Name(id), "Renamed") << "an empty name changes nothing";
}

// Bank details go to bank and credit card accounts only; the bank file
// details need bank files on; the log masks the bank account number.
TEST_F(AccountImportTest, NotesAndBankDetailsReadBackAndTheLogMasksTheAccountNumber) {
  const std::string checking =
      "1-1100,Checking,,,Bank,,,,,,,,Main account,CHK,123456789,000111222333,main operating,acme tools,Y,ABC,123456,N,acme";
  const std::string savings = "1-1200,Savings,,,Bank,,,,,,,,,,12345,99,,,N,XYZ,,,";
  const std::string rent = "6-1100,Rent,,,Expense,,,,,,,,Monthly,RNT,123456789,5555,,,,,,,";
  Run(checking + "\n" + savings + "\n" + rent + "\n");
  const std::int32_t bank = FindAccountByNumber(0, 1100);
  const std::int32_t other = FindAccountByNumber(0, 1200);
  const std::int32_t expense = FindAccountByNumber(5, 1100);
  ASSERT_TRUE(bank && other && expense) << Log();
  EXPECT_EQ(Text(bank, 8), "Main account");
  EXPECT_EQ(Text(bank, 1), "CHK");
  EXPECT_EQ(Text(bank, 2), "123456789");
  EXPECT_EQ(Text(bank, 3), "000111222333");
  EXPECT_EQ(Text(bank, 4), "MAIN OPERATING");
  EXPECT_EQ(Text(bank, 5), "ACME TOOLS");
  EXPECT_EQ(Text(bank, 6), "ABC");
  EXPECT_EQ(Text(bank, 7), "123456");
  EXPECT_EQ(Text(bank, 9), "ACME");
  EXPECT_NE(Flags(bank) & account::kBankFileBit8, 0u);
  EXPECT_EQ(Flags(bank) & account::kBankFileBit7, 0u);
  EXPECT_EQ(Text(other, 2), "") << "a routing number of other than nine digits is refused";
  EXPECT_EQ(Text(other, 6), "") << "bank file details need bank files";
  EXPECT_EQ(Text(expense, 8), "Monthly");
  EXPECT_EQ(Text(expense, 1), "RNT");
  EXPECT_EQ(Text(expense, 3), "") << "no bank details on an expense account";
  const std::string log = Log();
  EXPECT_NE(log.find("428,1-1200,Savings"), std::string::npos) << log;
  EXPECT_EQ(log.find("99"), std::string::npos) << log;

  ImportSettings.duplicateOption = 1;
  MatchColumns(kAccountImportKind, {kNumberColumn, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 3});
  Run("1-1100,Reconciled monthly,OPS\n6-1100," + std::string(300, 'n') + ",\n");
  EXPECT_EQ(Text(bank, 8), "Reconciled monthly");
  EXPECT_EQ(Text(bank, 1), "OPS");
  EXPECT_NE(Log().find("403,1-1100"), std::string::npos) << Log();
  EXPECT_EQ(Text(expense, 8), std::string(255, 'n'));
  EXPECT_NE(Log().find("530,6-1100"), std::string::npos) << Log();
}

// With updating chosen, the header letter switches an account between
// header and detail; one in use stays as it is with the reason.
TEST_F(AccountImportTest, TheHeaderLetterSwitchesAnExistingAccountUnlessItIsInUse) {
  Run("1-1300,Deposits,,,Other Asset\n1-1400,Float,,75.00,Other Asset\n");
  const std::int32_t deposits = FindAccountByNumber(0, 1300);
  const std::int32_t held = FindAccountByNumber(0, 1400);
  ASSERT_TRUE(deposits && held) << Log();
  ImportSettings.duplicateOption = 1;
  MatchColumns(kAccountImportKind, {kNumberColumn, 0, 0, 0, 0, 0, 0, 0, 2});
  Run("1-1300,H\n1-1400,H\n");
  EXPECT_EQ(Field<std::int16_t>(deposits, account::kHeader), 1) << Log();
  EXPECT_EQ(Field<std::int16_t>(held, account::kHeader), 0) << "an account holding a balance stays a detail account";
  EXPECT_NE(Log().find(std::to_string(Account_FindUse(held, true)) + ",1-1400,H"), std::string::npos) << Log();
  Run("1-1300,D\n");
  EXPECT_EQ(Field<std::int16_t>(deposits, account::kHeader), 0);
  EXPECT_NE(Log().find("350,1-1300,D"), std::string::npos) << Log();
}

// With multiple currencies on, an account of classification 1 to 3 takes a
// foreign currency with its exchange account: a local detail account of
// the same classification that no other account is paired with.
TEST_F(AccountImportTest, AForeignCurrencyAccountTakesItsExchangeAccount) {
  struct Hooks {
    Hooks() { RegisterCurrencyHooks(); }
    ~Hooks() {
      MultiCurrencyEnabledHook = nullptr;
      LocalCurrencyHook = nullptr;
      LocalCurrencyRecordHook = nullptr;
      CurrencyNumberFormatHook = nullptr;
      FlushCurrencyCache();
    }
  } hooks;
  constexpr std::int16_t kCurrencyPosition = 24;
  std::vector<std::int16_t> columns(kCurrencyPosition + 1, 0);
  columns[0] = 1;
  columns[1] = 2;
  columns[4] = 3;
  columns[kCurrencyPosition - 1] = 4;
  columns[kCurrencyPosition] = 5;
  MatchColumns(kAccountImportKind, columns);
  Run("1-1140,Early,Bank,EUR,\n");
  EXPECT_NE(Log().find("275,1-1140"), std::string::npos) << Log();

  SetFlag(kPrefMultiCurrency, 1);
  const auto make = [](const char* code) {
    CurrencyRecordObject made(0);
    EXPECT_TRUE(made.SetCode(code));
    made.SetName(code);
    return made.Create();
  };
  const std::int32_t usd = make("USD");
  ASSERT_TRUE(BeginUpdate());
  SetLocalCurrencyId(usd);
  EndUpdate();
  FlushCurrencyCache();
  const std::int32_t eur = make("EUR");
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t exchange = Make(0, 1900, false);
  EndUpdate();
  struct Case {
    const char* record;
    std::int32_t code;
  } const cases[] = {
      {"1-1160,No Pair,Bank,EUR,", -76},        {"1-1170,Odd Code,Bank,XXX,1-1900", -72},
      {"4-1500,Euro Sales,Income,EUR,1-1900", -86}, {"1-1180,Twin,Bank,EUR,1-1900", -89},
      {"1-1185,No Such Pair,Bank,EUR,1-1999", -79},
  };
  std::string file = "1-1150,Euro Bank,Bank,eur,1-1900\n1-1190,Home,Bank,USD,\n";
  for (const Case& c : cases) file += std::string(c.record) + "\n";
  Run(file);
  const std::int32_t euro = FindAccountByNumber(0, 1150);
  ASSERT_NE(euro, 0) << Log();
  EXPECT_EQ(Field<std::int32_t>(euro, account::kCurrency), eur);
  EXPECT_EQ(Field<std::int32_t>(euro, account::kExchangeAccount), exchange);
  EXPECT_EQ(Field<std::int32_t>(FindAccountByNumber(0, 1190), account::kCurrency), 0) << "the local currency is none";
  const std::string log = Log();
  for (const Case& c : cases) {
    EXPECT_NE(log.find(std::to_string(c.code) + "," + c.record + "\n"), std::string::npos) << c.record << "\n" << log;
  }
  for (std::int32_t number : {1160, 1170, 1180, 1185}) EXPECT_EQ(FindAccountByNumber(0, number), 0) << number;
}

// A new type that makes an account a bank account or stops it being one
// flips the bank flag with the type; a reconciled account, or one filling
// a banking role, stays a bank account with its type and a warning.
TEST_F(AccountImportTest, ATypeChangeFlipsTheBankFlagUnlessTheAccountMustStayABank) {
  MatchColumns(kAccountImportKind, {kNumberColumn, kNameColumn, 0, 0, kTypeColumn});
  Run("1-1100,Checking,,Bank\n1-1200,Reconciled,,Bank\n1-1300,Deposits,,Bank\n1-1400,Float,,Other Current Asset\n");
  const std::int32_t checking = FindAccountByNumber(0, 1100);
  const std::int32_t reconciled = FindAccountByNumber(0, 1200);
  const std::int32_t deposits = FindAccountByNumber(0, 1300);
  const std::int32_t cashFloat = FindAccountByNumber(0, 1400);
  ASSERT_TRUE(checking && reconciled && deposits && cashFloat) << Log();
  const std::int32_t sales = Make(3, 1000, false);
  ASSERT_TRUE(BeginUpdate());
  SetCompanyLinkedAccount(7, deposits);
  TransactionHeader* header = nullptr;
  TransactionLine* lines = nullptr;
  NewZeroedBlock(&header, sizeof(TransactionHeader));
  header->date = CalendarDayNumber;
  Lines_Insert(&lines, 0);
  Lines_Insert(&lines, 1);
  lines[0].account = reconciled;
  lines[0].debit = 10;
  lines[1].account = sales;
  lines[1].credit = 10;
  const std::int32_t line = PostTransactionLines(header, &lines, TransactionCurrency{});
  FreeTransaction(&header, &lines);
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, line, journal::kSize);
  PutField<std::int16_t>(r, journal::kFlagsFG, 1);
  MarkRecordChanged(journal::kFieldWhole, line);
  ReleaseRecord(kRecordTypeJournal, line);
  EndUpdate();

  ImportSettings.duplicateOption = 1;
  Run("1-1100,,,Other Current Asset\n1-1200,,,Fixed Asset\n1-1300,,,Other Asset\n1-1400,,,Bank\n");
  const auto bank = [](std::int32_t id) { return Field<std::int16_t>(id, account::kBanking); };
  const auto type = [](std::int32_t id) { return Field<std::int16_t>(id, account::kType); };
  EXPECT_EQ(bank(checking), 0);
  EXPECT_EQ(type(checking), 3);
  EXPECT_EQ(bank(cashFloat), 1);
  EXPECT_EQ(type(cashFloat), 1);
  EXPECT_EQ(bank(reconciled), 1);
  EXPECT_EQ(type(reconciled), 1);
  EXPECT_EQ(bank(deposits), 1);
  EXPECT_EQ(type(deposits), 1);
  EXPECT_NE(Log().find("12,1-1200,,,Fixed Asset"), std::string::npos) << Log();
  EXPECT_NE(Log().find("17,1-1300,,,Other Asset"), std::string::npos) << Log();
}

}  // namespace
