#include "interchange/card_import.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "cards/card_creation.h"
#include "cards/card_fields.h"
#include "cards/card_terms.h"
#include "cards/employee_details.h"
#include "cards/payment_details.h"
#include "core/company_links.h"
#include "core/dates.h"
#include "core/resource_files.h"
#include "data/preferences.h"
#include "data/record_navigation.h"
#include "data/list_entries.h"
#include "data/notifications.h"
#include "data/text_records.h"
#include "interchange/importer_fixture.h"
#include "interchange/record_importers.h"
#include "objects/currency_cache.h"
#include "objects/currency_records.h"
#include "objects/display_names.h"
#include "payroll/payroll_year_records.h"
#include "objects/record_list_setup.h"
#include "objects/tax_code_records.h"
#include "objects/text_scrambler.h"
#include "setup/custom_lists.h"

namespace {

constexpr std::int16_t kPayrollYearSwitch = 784 + 8;
constexpr std::int16_t kTaxTablesSwitch = 784 + 9;

// Every field in its own column, in the order of the kind's field list; a
// row is written from the fields it gives, and an import matches the
// columns of the fields its records give.
class CardImportTest : public importertest::ImporterTest {
 protected:
  void SetUp() override {
    ImporterTest::SetUp();
    RegisterRecordImporters();
    saved_ = TodayDateRec;
    savedDay_ = TodayDayNumber;
    TodayDateRec = DateRec{2026, 5, 14, 0, 0, 0, 5};
    DateRecToDayNumber(TodayDateRec, &TodayDayNumber);
    ASSERT_TRUE(BeginUpdate());
    gst_ = objectstest::MakeTaxCode("GST", 2, 10);
    NewRecord(20, 146, &visa_);
    std::uint8_t* entry = UseRecordAtLeast(20, visa_, 292);
    PutField<std::int16_t>(entry, 32, 2);
    PutFieldText(entry, 34, "Visa", 32);
    ReleaseRecord(20, visa_);
    EndUpdate();
  }
  void TearDown() override {
    TodayDateRec = saved_;
    TodayDayNumber = savedDay_;
    ImporterTest::TearDown();
  }

  void Use(std::int32_t kind) {
    kind_ = kind;
    MatchInOrder(kind);
  }
  std::vector<std::string> Row(const std::map<std::int16_t, std::string>& values) const {
    const ImportFieldList list(kind_);
    std::vector<std::string> row(static_cast<std::size_t>(list.Count()));
    for (std::int32_t p = 1; p <= list.Count(); ++p) {
      const auto found = values.find(list.GetField(p));
      if (found != values.end()) row[static_cast<std::size_t>(p - 1)] = found->second;
    }
    return row;
  }
  // The same row as comma-separated text, for records that need no quotes.
  std::string Line(const std::map<std::int16_t, std::string>& values) const {
    const std::vector<std::string> row = Row(values);
    std::string line;
    for (std::size_t c = 0; c < row.size(); ++c) line += (c == 0 ? "" : ",") + row[c];
    return line;
  }
  void Import(const std::vector<std::map<std::int16_t, std::string>>& records) {
    MatchFieldsGiven(kind_, records);
    std::vector<std::vector<std::string>> rows;
    for (const auto& values : records) rows.push_back(Row(values));
    RunRows(rows);
  }

  static std::int32_t CardNamed(const char* name) {
    for (std::int32_t id = FirstRecordId(kRecordTypeCard, 2); id != 0; id = NextRecordId(kRecordTypeCard, 2)) {
      if (Card_GetDisplayName(id) == sys::CString(name)) return id;
    }
    return 0;
  }
  static std::int32_t CountNamed(const char* name) {
    std::int32_t count = 0;
    std::int32_t previous = 0;
    for (std::int32_t id = FirstRecordId(kRecordTypeCard, 2); id != 0 && id != previous; id = NextRecordId(kRecordTypeCard, 2)) {
      if (Card_GetDisplayName(id) == sys::CString(name)) ++count;
      previous = id;
    }
    return count;
  }
  static std::string Address(std::int32_t card, std::int32_t n, std::int16_t item) {
    return GetType18Text(item, Card_GetLong(card, card::kAddressBase + 4 * (n - 1))).c_str();
  }
  static std::string MainText(std::int32_t card, std::int16_t item) { return Card_GetTextItem(card, item).c_str(); }
  static std::string BankText(std::int32_t card, std::int16_t item) {
    return GetType2Text(item, Card_GetLong(card, card::kBankDetails)).c_str();
  }
  static std::int32_t Day(std::int16_t year, std::int16_t month, std::int16_t day) {
    DayNumber number = 0;
    DateRecToDayNumber(DateRec{year, month, day, 0, 0, 0, 0}, &number);
    return number;
  }
  static TermsValues Terms(std::int32_t card) {
    TermsValues values;
    ReadTermsValues(Card_GetLong(card, card::kTerms), &values);
    return values;
  }

  std::int32_t gst_ = 0;
  std::int32_t visa_ = 0;
  std::int32_t kind_ = 0;

 private:
  DateRec saved_{};
  DayNumber savedDay_ = 0;
};

TEST_F(CardImportTest, AGoodFileOfEachCardKindReadsBackFieldByField) {
  Use(6);
  Import({{{1, "Acme, \"Best\" Inc."}, {42, "C-001"}, {3, "12 Main St"}, {4, "Suite 4"}, {7, "Dayton"},
           {8, "OH"}, {9, "45402"}, {17, "937-555-0100"}, {46, "ap@acme.example"}, {14, "Columbus"},
           {23, "Pays late, but pays"}, {20, "ac"}, {111, "Blue"}, {28, "2"}, {29, "10"}, {30, "30"},
           {31, "2.5"}, {32, "1.5"}, {33, "GST"}, {36, "5,000.00"}, {124, "Visa"},
           {127, "4111 1111 1111 1234"}, {128, "03/27"}, {126, "A. Best"}, {43, "Y"}}});
  Use(7);
  Import({{{1, "Paper Mill"}, {149, "123456789"}, {152, "000123456789"}, {155, "Mill Operating"}, {26, "45.5"}}});
  Use(8);
  Import({{{1, "Lee"}, {2, "Ann"}, {42, "E-7"}, {169, "3/2/2024"}, {167, "7/4/1990"}, {171, "123-45-6789"},
           {162, "3"}, {145, "1"}, {149, "987654321"}, {152, "55501"}}});
  Use(9);
  Import({{{1, "Park"}, {2, "Bo"}, {93, "1 Elm"}, {97, "Salem"}}});

  const std::int32_t acme = CardNamed("Acme, \"Best\" Inc.");
  ASSERT_NE(acme, 0) << Log();
  EXPECT_EQ(Card_GetType(acme), card::kCustomer);
  EXPECT_EQ(Card_GetCardId(acme), sys::CString("C-001"));
  EXPECT_EQ(Address(acme, 1, 1), "12 Main St\r\nSuite 4");
  EXPECT_EQ(Address(acme, 1, 2), "Dayton");
  EXPECT_EQ(Address(acme, 1, 3), "OH");
  EXPECT_EQ(Address(acme, 1, 4), "45402");
  EXPECT_EQ(Address(acme, 1, 7), "937-555-0100");
  EXPECT_EQ(Address(acme, 1, 12), "ap@acme.example");
  EXPECT_EQ(Address(acme, 2, 2), "Columbus");
  EXPECT_EQ(MainText(acme, 1), "Pays late, but pays");
  EXPECT_EQ(MainText(acme, 13), "Blue");
  EXPECT_EQ(Card_GetLong(acme, card::kIdentifiers), (1 << 0) | (1 << 2));
  const TermsValues terms = Terms(acme);
  EXPECT_EQ(terms.rule, 2);
  EXPECT_EQ(terms.days1, 10);
  EXPECT_EQ(terms.days2, 30);
  EXPECT_DOUBLE_EQ(terms.discount, 2.5);
  EXPECT_DOUBLE_EQ(terms.lateCharge, 1.5);
  EXPECT_EQ(Card_GetLong(acme, card::kTaxCode), gst_);
  EXPECT_DOUBLE_EQ(Card_GetDouble(acme, card::kCreditLimit), 5000.0);
  EXPECT_EQ(Card_GetLong(acme, card::kPaymentMethod), visa_);
  EXPECT_EQ(MainText(acme, card::kItemCardExpiry), "03/27");
  EXPECT_EQ(MainText(acme, card::kItemNameOnCard), "A. Best");
  EXPECT_EQ(UnscrambleCString(MainText(acme, card::kItemCardNumber)), "4111 1111 1111 1234");
  EXPECT_EQ(MainText(acme, card::kItemCardNumber).find("4111"), std::string::npos) << "stored scrambled";
  EXPECT_EQ(Card_GetShort(acme, card::kInactive), 1);

  const std::int32_t mill = CardNamed("Paper Mill");
  ASSERT_NE(mill, 0);
  EXPECT_EQ(Card_GetType(mill), card::kVendor);
  EXPECT_EQ(BankText(mill, 8), "123456789");
  EXPECT_EQ(BankText(mill, 9), "000123456789");
  EXPECT_EQ(BankText(mill, 10), "Mill Operating");
  EXPECT_DOUBLE_EQ(Card_GetDouble(mill, card::kRate216), 45.5);

  const std::int32_t lee = CardNamed("Lee, Ann");
  ASSERT_NE(lee, 0) << Log();
  EXPECT_EQ(Card_GetType(lee), card::kEmployee);
  EXPECT_EQ(Card_GetFirstName(lee), sys::CString("Ann"));
  EXPECT_EQ(Card_GetLastName(lee), sys::CString("Lee"));
  EXPECT_EQ(Card_GetLong(lee, card::kDate328), Day(2024, 3, 2));
  EXPECT_EQ(Card_GetLong(lee, card::kDate324), Day(1990, 7, 4));
  EXPECT_EQ(MainText(lee, 7), "123-45-6789");
  EXPECT_EQ(Card_GetBankAccountCount(lee), 1);
  EXPECT_EQ(Employee_GetBankItem(lee, 0, BankItem::kRouting), sys::CString("987654321")) << "as Pay Details shows it";
  EXPECT_EQ(Employee_GetBankItem(lee, 0, BankItem::kNumber), sys::CString("55501"));

  const std::int32_t park = CardNamed("Park, Bo");
  ASSERT_NE(park, 0);
  EXPECT_EQ(Card_GetType(park), card::kPersonal);
  EXPECT_EQ(Address(park, 5, 1), "1 Elm");
  EXPECT_EQ(Address(park, 5, 2), "Salem");
}

TEST_F(CardImportTest, EachRefusalAndWarningIsLoggedWithItsRecordAndTheRestImport) {
  Use(6);
  Run(Line({{1, "Taken"}, {42, "T-1"}}) + "\n");
  struct Case {
    std::map<std::int16_t, std::string> values;
    std::int32_t code;
  } const cases[] = {
      {{{7, "Nowhere"}}, -264},
      {{{1, "Taken"}}, -24},
      {{{1, "Long City"}, {7, std::string(300, 'c')}}, 130},
      {{{1, "Tab City"}, {7, "Day\x01ton"}}, 131},
      {{{1, "Two Lines"}, {3, std::string(200, 'a')}, {4, std::string(100, 'b')}}, 88},
      {{{1, "Same ID"}, {42, "T-1"}}, 312},
      {{{1, "No Code"}, {33, "ZZZ"}}, 257},
      {{{1, "Short Expiry"}, {124, "Visa"}, {128, "1/27"}}, 339},
      {{{1, "Old Expiry"}, {124, "Visa"}, {128, "04/26"}}, 339},
      {{{1, "Masked"}, {124, "Visa"}, {127, "****1234"}}, 337},
      {{{1, "Due 9"}, {28, "9"}}, 252},
      {{{1, "No Seller"}, {119, "Nobody"}}, 322},
      {{{1, "Bad Delivery"}, {164, "X"}}, 594},
  };
  std::string file;
  for (const Case& c : cases) file += Line(c.values) + "\n";
  Run(file);
  const std::string log = Log();
  for (const Case& c : cases) {
    const std::string first = c.values.count(1) ? c.values.at(1) : "";
    EXPECT_NE(log.find(std::to_string(c.code) + "," + first + ","), std::string::npos) << c.code << "\n" << log;
  }
  EXPECT_EQ(CountNamed("Taken"), 1);
  EXPECT_EQ(Address(CardNamed("Long City"), 1, 2), std::string(255, 'c'));
  EXPECT_EQ(Address(CardNamed("Tab City"), 1, 2), "");
  EXPECT_EQ(Address(CardNamed("Two Lines"), 1, 1), std::string(200, 'a') + "\r\n" + std::string(55, 'b'));
  EXPECT_EQ(Card_GetCardId(CardNamed("Same ID")), LoadCardText287()) << "created without the taken ID";
  EXPECT_EQ(MainText(CardNamed("Old Expiry"), card::kItemCardExpiry), "");
  EXPECT_EQ(MainText(CardNamed("Masked"), card::kItemCardNumber), "");
}

// A customer's salesperson is an employee card named by its card ID or its
// name; the delivery letter sets how the customer's forms go out.
TEST_F(CardImportTest, ACustomerTakesItsSalespersonAndDeliveryCode) {
  Use(8);
  Run(Line({{1, "Seller"}, {2, "Sam"}, {42, "E-9"}}) + "\n" + Line({{1, "Other"}, {2, "Oli"}, {42, "E-10"}}) + "\n");
  const std::int32_t sam = CardNamed("Seller, Sam");
  const std::int32_t oli = CardNamed("Other, Oli");
  ASSERT_TRUE(sam && oli) << Log();
  Use(6);
  Import({{{1, "By ID"}, {135, "E-9"}, {119, "Other, Oli"}, {164, "E"}},
          {{1, "By Name"}, {119, "Other, Oli"}, {164, "B"}},
          {{1, "No Letter"}, {135, "E-404"}}});
  EXPECT_EQ(Card_GetLong(CardNamed("By ID"), card::kLinkedCard), sam) << "the card ID goes before the name";
  EXPECT_EQ(Card_GetLong(CardNamed("By Name"), card::kLinkedCard), oli);
  EXPECT_EQ(Card_GetShort(CardNamed("By ID"), 316), 1);
  EXPECT_EQ(Card_GetShort(CardNamed("By Name"), 316), 2);
  EXPECT_NE(Log().find("594,No Letter"), std::string::npos) << "an empty delivery column is remarked on\n" << Log();
}

// With multiple currencies on, a card takes the currency of its code (the
// local one kept as none); an unknown code refuses the record.
TEST_F(CardImportTest, ACardTakesItsCurrencyOnlyWithMultipleCurrencies) {
  // The program's currency hooks, as the shell installs them, for this test.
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
  Use(7);
  Run(Line({{1, "Before"}, {24, "EUR"}}) + "\n");
  EXPECT_NE(Log().find("275,Before"), std::string::npos) << Log();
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
  ASSERT_NE(eur, 0);
  Run(Line({{1, "Euro Mill"}, {24, "eur"}}) + "\n" + Line({{1, "Home Mill"}, {24, "USD"}}) + "\n" +
      Line({{1, "Odd Mill"}, {24, "XXX"}}) + "\n" + Line({{1, "Plain Mill"}}) + "\n");
  EXPECT_EQ(Card_GetLong(CardNamed("Euro Mill"), card::kCurrency), eur);
  EXPECT_EQ(Card_GetLong(CardNamed("Home Mill"), card::kCurrency), 0);
  EXPECT_EQ(CardNamed("Odd Mill"), 0);
  EXPECT_NE(Log().find("-72,Odd Mill"), std::string::npos) << Log();
  EXPECT_NE(Log().find("246,Plain Mill"), std::string::npos) << Log();
  ImportSettings.duplicateOption = 1;
  Run(Line({{1, "Euro Mill"}, {24, "USD"}}) + "\n");
  EXPECT_EQ(Card_GetLong(CardNamed("Euro Mill"), card::kCurrency), 0) << "a card without history changes currency";
}

TEST_F(CardImportTest, TheLogMasksCardAndBankNumbers) {
  Use(7);
  Import({{{1, "Vendor One"}, {33, "ZZZ"}, {124, "Visa"}, {127, "4111222233334444"}, {128, "12/29"},
           {152, "99887766"}, {149, "123456789"}}});
  const std::string log = Log();
  EXPECT_NE(log.find("Vendor One"), std::string::npos) << log;
  EXPECT_NE(log.find("123456789"), std::string::npos) << "a routing number is not secret";
  for (const char* secret : {"4111222233334444", "12/29", "99887766"}) {
    EXPECT_EQ(log.find(secret), std::string::npos) << secret << "\n" << log;
  }
  EXPECT_EQ(Card_CardNumberForDisplay(CardNamed("Vendor One")).c_str()[0], '*') << Card_CardNumberForDisplay(CardNamed("Vendor One")).c_str();
}

TEST_F(CardImportTest, UpdatesFollowTheOptionAndTheDuplicateRules) {
  Use(6);
  Run(Line({{1, "Acme"}, {42, "A-1"}, {7, "Dayton"}}) + "\n" + Line({{1, "Twin"}, {42, "W-1"}}) + "\n" +
      Line({{1, "Twin"}, {42, "W-2"}}) + "\n");
  ASSERT_EQ(CountNamed("Twin"), 1) << "the second twin is a duplicate under the reject option";
  ImportSettings.duplicateOption = 2;
  Run(Line({{1, "Twin"}, {42, "W-2"}}) + "\n");
  ASSERT_EQ(CountNamed("Twin"), 2) << Log();

  ImportSettings.duplicateOption = 0;
  Run(Line({{1, "Acme"}, {7, "Toledo"}}) + "\n");
  EXPECT_EQ(Address(CardNamed("Acme"), 1, 2), "Dayton") << "rejected without the update option";

  ImportSettings.duplicateOption = 1;
  Run(Line({{1, "Acme"}, {7, "Toledo"}, {36, "750"}}) + "\n" + Line({{1, "Twin"}, {7, "Kent"}}) + "\n" +
      Line({{1, "Twin"}, {42, "W-2"}, {7, "Akron"}}) + "\n");
  const std::int32_t acme = CardNamed("Acme");
  EXPECT_EQ(Address(acme, 1, 2), "Toledo");
  EXPECT_DOUBLE_EQ(Card_GetDouble(acme, card::kCreditLimit), 750);
  EXPECT_EQ(Card_GetCardId(acme), sys::CString("A-1"));
  EXPECT_NE(Log().find("-24,Twin,,"), std::string::npos) << "two twins and nothing to tell them apart\n" << Log();
  std::vector<std::string> cities;
  for (std::int32_t id = FirstRecordId(kRecordTypeCard, 2); id != 0; id = NextRecordId(kRecordTypeCard, 2)) {
    if (Card_GetDisplayName(id) == sys::CString("Twin")) cities.push_back(Address(id, 1, 2));
    if (cities.size() == 2) break;
  }
  EXPECT_EQ(cities, (std::vector<std::string>{"", "Akron"})) << "the card ID picks the twin";

  ImportSettings.identificationOption = 1;
  Run(Line({{1, "Renamed"}, {42, "A-1"}}) + "\n");
  EXPECT_EQ(Card_GetDisplayName(acme), sys::CString("Renamed")) << "identified by card ID, the name changes";
  Use(7);
  Run(Line({{1, "Vendor"}, {42, "A-1"}}) + "\n");
  EXPECT_NE(Log().find("-175,Vendor,"), std::string::npos) << Log();
  EXPECT_EQ(Card_GetType(acme), card::kCustomer);
}

// A changed pay frequency converts the stored hours of a pay period as the
// card window does: 40 weekly hours are 173.333 monthly hours.
TEST_F(CardImportTest, AChangedPayFrequencyConvertsTheStoredHoursAsTheCardWindowDoes) {
  ASSERT_NE(InstalledFilesCode() & kInstalledDirectoryFile, 0);
  ASSERT_TRUE(BeginUpdate());
  SetCompanyFlagBit(kPayrollYearSwitch, 1);
  SetCompanyFlagBit(kTaxTablesSwitch, 1);
  EndUpdate();
  Use(8);
  Import({{{1, "Hours"}, {176, "W"}, {177, "40"}, {175, "52000"}}});
  const std::int32_t hours = CardNamed("Hours");
  ASSERT_NE(hours, 0);
  EXPECT_DOUBLE_EQ(Card_GetDouble(hours, card::kSalary), 0) << "no payroll taxes yet: the pay fields are dropped";
  EXPECT_NE(Log().find("644,Hours"), std::string::npos) << "the pay basis it lacked is defaulted\n" << Log();
  ASSERT_TRUE(BeginUpdate());
  std::uint8_t* card = UseCard(hours);
  PutField<std::int32_t>(card, card::kTaxRef312, 1);
  PutField<std::int32_t>(card, card::kTaxRef308, 1);
  ReleaseCard(hours);
  EndUpdate();

  ImportSettings.duplicateOption = 1;
  Import({{{1, "Hours"}, {176, "W"}, {177, "40"}, {175, "52000"}}});
  EXPECT_EQ(Card_GetShort(hours, card::kLayout), 1);
  EXPECT_DOUBLE_EQ(Card_GetDouble(hours, card::kPeriodHours), 40);
  EXPECT_DOUBLE_EQ(Card_GetDouble(hours, card::kSalary), 52000);
  Import({{{1, "Hours"}, {176, "M"}}});
  EXPECT_EQ(Card_GetShort(hours, card::kLayout), 4);
  EXPECT_DOUBLE_EQ(Card_GetDouble(hours, card::kPeriodHours), 173.333);
  EXPECT_DOUBLE_EQ(Card_GetDouble(hours, card::kSalary), 52000);
  Import({{{1, "Hours"}, {176, "W"}, {177, "200"}}});
  EXPECT_DOUBLE_EQ(Card_GetDouble(hours, card::kPeriodHours), 168);
  EXPECT_NE(Log().find("650,Hours"), std::string::npos) << Log();
}

// Pay fields need payroll: without its switches each is dropped with its
// own warning and the card is still written; with them a new employee takes
// the defaults of the pay fields it lacks.
TEST_F(CardImportTest, PayFieldsFollowThePayrollSwitches) {
  Use(8);
  Import({{{1, "Early"}, {176, "M"}}});
  ASSERT_NE(CardNamed("Early"), 0);
  EXPECT_NE(Log().find("664,Early"), std::string::npos) << Log();
  ASSERT_TRUE(BeginUpdate());
  SetCompanyFlagBit(kPayrollYearSwitch, 1);
  EndUpdate();
  Import({{{1, "Halfway"}, {176, "M"}}});
  EXPECT_NE(Log().find("664,Halfway"), std::string::npos) << "switch A still off\n" << Log();
  ASSERT_TRUE(BeginUpdate());
  SetCompanyFlagBit(kTaxTablesSwitch, 1);
  EndUpdate();
  Import({{{1, "Fresh"}}});
  const std::int32_t fresh = CardNamed("Fresh");
  ASSERT_NE(fresh, 0);
  EXPECT_NE(Log().find("644,Fresh"), std::string::npos) << Log();
  EXPECT_EQ(Card_GetShort(fresh, card::kLayout), 1);
  EXPECT_DOUBLE_EQ(Card_GetDouble(fresh, card::kSalary), 0);
  EXPECT_EQ(Card_GetLong(fresh, card::kFlags) & card::kFlagHourly, 0);
}

// A vendor's reporting box, taken while the company reports vendor
// payments; an existing vendor keeps a year record while its code is not 0.
TEST_F(CardImportTest, AVendorsReportingBoxKeepsItsYearRecordWhileNotZero) {
  Use(7);
  Import({{{1, "Early"}, {41, "3"}}});
  EXPECT_NE(Log().find("271,Early"), std::string::npos) << Log();
  ASSERT_TRUE(BeginUpdate());
  SetCompanyFlagBit(kPayrollYearSwitch, 1);
  EndUpdate();
  Import({{{1, "Boxed"}, {41, "9"}}, {{1, "Over"}, {41, "11"}}});
  const std::int32_t boxed = CardNamed("Boxed");
  ASSERT_NE(boxed, 0) << Log();
  EXPECT_EQ(Card_GetShort(boxed, card::kReporting), 11) << "box 9 is kept as 11";
  EXPECT_NE(Log().find("272,Over"), std::string::npos) << Log();

  ImportSettings.duplicateOption = 1;
  Import({{{1, "Boxed"}, {41, "0"}}});
  EXPECT_EQ(Card_GetShort(boxed, card::kReporting), 0);
  Import({{{1, "Boxed"}, {41, "4"}}});
  EXPECT_EQ(Card_GetShort(boxed, card::kReporting), 4);
  const std::int32_t year = Card_GetLong(boxed, card_year_record::kCardLink);
  ASSERT_NE(year, 0) << Log();
  const std::uint8_t* record = UseRecordAtLeast(card_year_record::kRecordType, year, card_year_record::kSize);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(GetField<std::int32_t>(record, card_year_record::kCard), boxed);
  ReleaseRecord(card_year_record::kRecordType, year);
  Import({{{1, "Boxed"}, {41, "x"}}});
  EXPECT_NE(Log().find("274,Boxed"), std::string::npos) << Log();
  EXPECT_EQ(Card_GetShort(boxed, card::kReporting), 4);
  Import({{{1, "Boxed"}, {41, "0"}}});
  EXPECT_EQ(Card_GetLong(boxed, card_year_record::kCardLink), 0);
  EXPECT_EQ(GetKey(card_year_record::kRecordType, year), 0) << "the year record is deleted";
}

// Custom lists of the card kind, the sale layout, the comment and shipping
// method, the price level and the second notes: a new customer and an
// updated vendor read back, and each field that names nothing is dropped
// with its own warning while its card is still imported.
TEST_F(CardImportTest, ListsLayoutAndSecondNotesReadBackAndEachMissIsNoted) {
  InstallRecordListServices();
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t gold = CreateCustomListEntry("Gold", 3);
  const std::int32_t north = CreateCustomListEntry("North", 4);
  const std::int32_t local = CreateCustomListEntry("Local", 6);
  const auto entry = [](std::int16_t kind, const char* text) {
    std::int32_t id = 0;
    NewRecord(kRecordTypeListEntry, kind, &id);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeListEntry, id, 292);
    PutFieldText(r, kListEntryNameOffset, text, 255);
    ReleaseRecord(kRecordTypeListEntry, id);
    if (kind == 29) ListEntry_InsertSorted(id);
    return id;
  };
  const std::int32_t thanks = entry(29, "Thank you for your business.");
  const std::int32_t ground = entry(46, "Ground");
  EndUpdate();
  NotifyListUpdate(66, nullptr, false);
  NotifyListUpdate(67, nullptr, false);

  Use(kCustomerImportKind);
  Import({{{1, "Acme"}, {114, "gold"}, {115, "North"}, {117, "i"}, {120, "Thank you for your business."},
           {121, "Ground"}, {27, "3"}, {143, "Deliver after 9"}}});
  const std::int32_t acme = CardNamed("Acme");
  ASSERT_NE(acme, 0) << Log();
  EXPECT_EQ(Card_GetLong(acme, card::kCustomListBase), gold);
  EXPECT_EQ(Card_GetLong(acme, card::kCustomListBase + 4), north);
  EXPECT_EQ(Card_GetShort(acme, card::kLayout), 1);
  EXPECT_EQ(Card_GetLong(acme, card::kListEntry208), thanks);
  EXPECT_EQ(Card_GetLong(acme, card::kListEntry204), ground);
  EXPECT_EQ(Card_GetShort(acme, card::kReporting), 3);
  EXPECT_EQ(std::string(GetType2Text(1, Card_GetLong(acme, card::kSecondText)).c_str()), "Deliver after 9");

  struct Case {
    const char* name;
    std::int16_t field;
    const char* text;
    std::int32_t code;
  } const cases[] = {
      {"No entry", 114, "Nobody", 316},        {"Other list", 115, "Gold", 316},
      {"No layout", 117, "Z", 313},
      {"No comment", 120, "No such comment", 328}, {"No method", 121, "Walk", 324},
      {"High level", 27, "9", 245},            {"Letter level", 27, "x", 244},
      {"Bad notes", 143, "Bad\x01notes", 553},
  };
  std::vector<std::map<std::int16_t, std::string>> records = {{{1, "Plain"}}};
  for (const Case& c : cases) records.push_back({{1, c.name}, {c.field, c.text}});
  Import(records);
  const std::int16_t defaultLayout = Card_GetShort(CardNamed("Plain"), card::kLayout);
  for (const Case& c : cases) {
    const std::int32_t card = CardNamed(c.name);
    ASSERT_NE(card, 0) << c.name << Log();
    EXPECT_NE(Log().find(std::to_string(c.code) + "," + c.name), std::string::npos) << c.name << "\n" << Log();
    EXPECT_EQ(Card_GetLong(card, card::kCustomListBase + 4 * (c.field == 115)), 0) << c.name;
    EXPECT_EQ(Card_GetLong(card, card::kListEntry204), 0) << c.name;
    EXPECT_EQ(Card_GetShort(card, card::kLayout), defaultLayout) << c.name;
    EXPECT_EQ(Card_GetShort(card, card::kReporting), Card_GetShort(CardNamed("Plain"), card::kReporting)) << c.name;
    EXPECT_EQ(Card_GetLong(card, card::kSecondText), 0) << c.name;
  }

  Use(kCustomerImportKind + 1);
  Import({{{1, "Parts Co"}}});
  ImportSettings.duplicateOption = 1;
  Import({{{1, "Parts Co"}, {114, "Local"}, {121, "ground"}, {143, "Call first"}}, {{1, "Timed"}, {117, "T"}}});
  EXPECT_NE(Log().find("313,Timed"), std::string::npos) << "time billing is a customer's layout\n" << Log();
  const std::int32_t parts = CardNamed("Parts Co");
  ASSERT_NE(parts, 0);
  EXPECT_EQ(Card_GetLong(parts, card::kCustomListBase), local);
  EXPECT_EQ(Card_GetLong(parts, card::kListEntry204), ground);
  EXPECT_EQ(std::string(GetType2Text(1, Card_GetLong(parts, card::kSecondText)).c_str()), "Call first");
  EXPECT_EQ(CountNamed("Parts Co"), 1);
}

// A quote left open to the file end refuses the record of the line it
// opened on, counted and listed at that line, for customers and employees
// alike; the lines after it import.
TEST_F(CardImportTest, AStrayQuoteRefusesItsLineAndTheRecordsAfterItImport) {
  for (const std::int32_t kind : {6, 8}) {
    SCOPED_TRACE(kind);
    Use(kind);
    const std::string tag = std::to_string(kind);
    Run(Line({{1, "Alpha" + tag}}) + "\n" + Line({{1, "\"Bravo" + tag}}) + "\n" + Line({{1, "Charlie" + tag}}) + "\n");
    EXPECT_NE(CardNamed(("Alpha" + tag).c_str()), 0);
    EXPECT_NE(CardNamed(("Charlie" + tag).c_str()), 0);
    EXPECT_NE(Summary().find("Records rejected: 1\r\n"), std::string::npos) << Summary();
    int counted = 0;  // imported, rejected and warned
    for (std::size_t at = Summary().find(": "); at != std::string::npos; at = Summary().find(": ", at + 1)) {
      counted += std::atoi(Summary().c_str() + at + 2);
    }
    EXPECT_EQ(counted, 3) << Summary();
    EXPECT_EQ(std::string(ImportRefusedLinesReport().c_str()).rfind("Line 2: Error -303: ", 0), 0u)
        << ImportRefusedLinesReport().c_str();
    EXPECT_NE(Log().find("\n-303,\"Bravo" + tag + ",,"), std::string::npos) << Log();
  }
}

}  // namespace
