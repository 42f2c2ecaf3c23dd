// The sales and purchases import: transactions split by blank records, the
// corrections each line's quantity, price, discount and total get, cards
// matched or added (and none left behind by a refused transaction),
// document numbers, the routing number's rule, and random files of sales
// and purchases against a model of what they post per account.
#include "interchange/sale_purchase_import.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "cards/card_creation.h"
#include "interchange/general_journal_import.h"
#include "interchange/imported_tax_amounts.h"
#include "interchange/payment_import.h"
#include "interchange/sale_purchase_import_fixture.h"
#include "core/company_links.h"
#include "data/preferences.h"
#include "objects/currency_cache.h"
#include "objects/currency_records.h"
#include "objects/document_numbers.h"
#include "objects/item_record.h"
#include "objects/record_texts.h"
#include "objects/transaction_currency.h"

namespace {

using namespace importertest;

TEST_F(SalePurchaseImportTest, BlankRecordsSplitTransactionsAndTheFileEndClosesTheLast) {
  RunSales("Acme,,3/1/2025,4-1000,,,,10,First\n"
      "Acme,,3/1/2025,4-1000,,,,5,Second line\n"
      "\n"
      "Acme,,3/2/2025,4-1000,,,,7,Other\n");
  const std::vector<SalePurchaseDocument> documents = Documents();
  ASSERT_EQ(documents.size(), 2u) << Log();
  EXPECT_EQ(documents[0].lines.size(), 2u);
  EXPECT_DOUBLE_EQ(documents[0].header.Subtotal, 15);
  EXPECT_EQ(documents[1].lines.size(), 1u);
  EXPECT_EQ(documents[1].header.Date, DayNumberOf(2025, 3, 2));
  EXPECT_NE(documents[0].header.DocumentNumber, documents[1].header.DocumentNumber);
}

// A line goes to a detail account other than the side's receivables
// (payables) account, as the sales window has it: a header, or the
// receivables account itself, which would leave the card balances apart
// from it, refuses the sale.
TEST_F(SalePurchaseImportTest, ALineOnAHeaderOrOnTheReceivablesAccountRefusesTheSale) {
  ASSERT_TRUE(BeginUpdate());
  Make(3, 5000, true);  // an income header
  EndUpdate();
  for (const std::string record : {"Acme,,3/1/2025,4-5000,,,,10,", "Acme,,3/1/2025,1-1200,,,,10,"}) {
    RunSales(record + "\n");
    EXPECT_TRUE(Documents().empty()) << record << Log();
    EXPECT_NE(Log().find("-15," + record), std::string::npos) << record << "\n" << Log();
  }
  RunSales("Acme,,3/1/2025,4-1000,,,,10,\n");
  EXPECT_EQ(Documents().size(), 1u) << Log();
}

// One line of one transaction: its corrections and the status the log shows.
TEST_F(SalePurchaseImportTest, LinesAreMadeToAddUp) {
  struct Case {
    std::int32_t kind;
    const char* row;
    const char* status;  // the log line's start, empty for a clean record
    double quantity, price, discount, amount;  // as the document keeps them
  };
  const Case cases[] = {
      {kServiceSale, "Acme,,3/1/2025,4-1000,2,10,,15,", "147,", 2, 10, 25, 15},
      {kServiceSale, "Acme,,3/1/2025,4-1000,-2,,,20,", "151,", 2, 10, 0, 20},
      {kServiceSale, "Acme,,3/1/2025,4-1000,2,10,100,0,", "", 2, 10, 100, 0},
      {kServiceSale, "Acme,,3/1/2025,4-1000,0,10,,30,", "", 0, 10, 0, 30},
      {kServiceSale, "Acme,,3/1/2025,4-1000,100000000,1,,100000000,", "", 100000000, 1, 0, 100000000},
      {kServicePurchase, "Supplies,,3/1/2025,6-1000,100000000,1,,100000000,", "-30,", 0, 0, 0, 0},
      {kServicePurchase, "Supplies,,3/1/2025,6-1000,3,4,,12,", "", -3, 4, 0, -12},
      {kTimeBillingSale, "Acme,,3/1/2025,4-1000,1.5,,,30,", "206,", 1.5, 20, 0, 30},
      {kTimeBillingSale, "Acme,,3/1/2025,4-1000,0,,,30,", "", 0, 0, 0, 30},
  };
  for (const Case& c : cases) {
    Use(c.kind);
    const std::size_t before = Documents().size();
    RunSales(std::string(c.row) + "\n");
    const std::vector<SalePurchaseDocument> documents = Documents();
    const std::string log = Log();
    if (c.status[0] == '-') {
      EXPECT_EQ(documents.size(), before) << c.row;
    } else {
      ASSERT_EQ(documents.size(), before + 1) << c.row << "\n" << log;
      const SalePurchaseLine& l = documents.back().lines.at(0);
      EXPECT_DOUBLE_EQ(l.Quantity, c.quantity) << c.row;
      EXPECT_DOUBLE_EQ(l.Price, c.price) << c.row;
      EXPECT_DOUBLE_EQ(l.DiscountPercent, c.discount) << c.row;
      EXPECT_DOUBLE_EQ(l.Amount, c.amount) << c.row;
    }
    if (c.status[0] != '\0') {
      EXPECT_NE(log.find(std::string(c.status) + std::string(c.row).substr(0, 8)), std::string::npos) << c.row << "\n" << log;
    }
  }
}

TEST_F(SalePurchaseImportTest, CardsAreMatchedByNameOrAddedInsideTheTransaction) {
  ASSERT_TRUE(BeginUpdate());
  std::int32_t twin = 0, twin2 = 0;
  CreateCard(&twin, 1, "Twin", "", false, false, false);
  CreateCard(&twin2, 1, "Twin", "", false, false, false);
  EndUpdate();
  const std::int32_t cards = CardCount();
  struct Case {
    bool addMissing;
    const char* file;
    const char* status;
    std::size_t recorded;
    std::int32_t cardsAdded;
  };
  const Case cases[] = {
      {false, "Twin,,3/1/2025,4-1000,,,,10,\n", "-242,", 0, 0},
      {false, "Newco,,3/1/2025,4-1000,,,,10,\n", "-190,", 0, 0},
      {false, "Supplies,,3/1/2025,4-1000,,,,10,\n", "-190,", 0, 0},
      {true, "Newco,,3/1/2025,4-1000,,,,10,\nNewco,,3/1/2025,9-9999,,,,10,\n", "-15,", 0, 0},
      {true, "Newco,,3/1/2025,4-1000,,,,10,\n", "543,", 1, 1},
      {false, "Newco,,3/1/2025,4-1000,,,,10,\n", "", 1, 1},
  };
  std::size_t recorded = 0;
  for (const Case& c : cases) {
    ImportSettings.addMissingCards = c.addMissing;
    RunSales(c.file);
    recorded += c.recorded;
    EXPECT_EQ(Documents().size(), recorded) << c.file << Log();
    EXPECT_EQ(CardCount(), cards + c.cardsAdded) << c.file;
    if (c.status[0] != '\0') {
      EXPECT_NE(Log().find(std::string(c.status) + std::string(c.file).substr(0, 4)), std::string::npos) << c.file << "\n" << Log();
    }
  }
}

TEST_F(SalePurchaseImportTest, DocumentNumbersAreDrawnPaddedAndCheckedForDuplicates) {
  RunSales("Acme,123,3/1/2025,4-1000,,,,10,\n\nAcme,,3/1/2025,4-1000,,,,10,\n\nAcme,123,3/1/2025,4-1000,,,,10,\n");
  std::vector<SalePurchaseDocument> documents = Documents();
  ASSERT_EQ(documents.size(), 2u) << Log();
  EXPECT_STREQ(documents[0].header.DocumentNumber, "00000123");
  EXPECT_STREQ(documents[1].header.DocumentNumber, "00000124");
  EXPECT_NE(Log().find("-183,Acme,123"), std::string::npos) << Log();

  ImportSettings.duplicateOption = 2;
  RunSales("Acme,123,3/1/2025,4-1000,,,,10,\n");
  EXPECT_EQ(Documents().size(), 3u) << Log();
  EXPECT_NE(Log().find("279,Acme"), std::string::npos) << Log();

  ImportSettings.duplicateOption = 0;
  Use(kMiscellaneousSale);
  const std::string next = FormatNextDocumentNumber(kDocumentSale);
  RunSales("Acme,,3/1/2025,4-1000,,,,10,\n");
  documents = Documents();
  ASSERT_EQ(documents.size(), 4u) << Log();
  EXPECT_EQ(std::string(documents.back().header.DocumentNumber), next.substr(0, 8));
}

// Columns: card name, the card's reference, date, account, total, terms.
TEST_F(SalePurchaseImportTest, AReferenceTheCardAlreadyCarriesIsRefusedOrWarned) {
  ASSERT_TRUE(BeginUpdate());
  std::int32_t other = 0;
  CreateCard(&other, 1, "Other", "", false, false, false);
  EndUpdate();
  struct Case {
    std::int32_t kind;
    std::int32_t duplicates;
    const char* row;
    const char* status;  // the log line's start, empty for a clean record
    bool recorded;
  };
  const Case cases[] = {
      {kServiceSale, 0, "Acme,PO-1,3/1/2025,4-1000,10", "", true},
      {kServiceSale, 0, "Acme,PO-1,3/2/2025,4-1000,10", "-184,", false},
      {kServiceSale, 0, "Other,PO-1,3/2/2025,4-1000,10", "", true},
      {kServiceSale, 2, "Acme,PO-1,3/3/2025,4-1000,10", "444,", true},
      {kServicePurchase, 0, "Supplies,PO-1,3/1/2025,6-1000,10", "", true},
      {kServicePurchase, 0, "Supplies,PO-1,3/2/2025,6-1000,10", "-192,", false},
      {kServicePurchase, 1, "Supplies,PO-1,3/3/2025,6-1000,10", "445,", true},
  };
  std::size_t recorded = 0;
  for (const Case& c : cases) {
    UseCodes(c.kind, {1, 10, 9, 17, 27, 49, 50, 51, 52, 53});
    ImportSettings.duplicateOption = c.duplicates;
    Run(std::string(c.row) + ",0,0,0,0,0\n");
    recorded += c.recorded ? 1 : 0;
    EXPECT_EQ(Documents().size(), recorded) << c.row << "\n" << Log();
    if (c.status[0] != '\0') {
      EXPECT_NE(Log().find(std::string(c.status) + std::string(c.row).substr(0, 4)), std::string::npos) << c.row << "\n" << Log();
    }
  }
  EXPECT_STREQ(Documents().back().header.CustomerReference, "PO-1");
}

// Sales and purchases in a foreign currency: a euro customer with euro
// receivables and bank, a pound income account, the local dollar.
class SalePurchaseCurrencyImportTest : public SalePurchaseImportTest {
 protected:
  void SetUp() override {
    SalePurchaseImportTest::SetUp();
    RegisterCurrencyHooks();
    SetFlag(kPrefMultiCurrency, 1);
    const std::int32_t usd = MakeCurrency("USD", 1);
    ASSERT_TRUE(BeginUpdate());
    SetLocalCurrencyId(usd);
    EndUpdate();
    FlushCurrencyCache();
    eur_ = MakeCurrency("EUR", 1.25);
    gbp_ = MakeCurrency("GBP", 0.8);
    ASSERT_TRUE(BeginUpdate());
    exchange_ = Make(0, 1900, false);
    euroReceivable_ = Foreign(0, 1210, eur_);
    euroBank_ = Foreign(0, 1220, eur_);
    euroPayable_ = Foreign(1, 2210, eur_);
    Foreign(3, 1300, gbp_);
    // Linked accounts of the currency, by role: receivables 6, receipts 7,
    // payables 12, payments 13 (the currency's slots start at role 6).
    std::uint8_t* c = UseRecordAtLeast(kRecordTypeCurrency, eur_, currency::kAccounts + 52);
    for (const auto& [role, account] : {std::pair{6, euroReceivable_}, {7, euroBank_}, {12, euroPayable_}, {13, euroBank_}}) {
      PutField<std::int32_t>(c, currency::kAccounts + 4 * (role - 6), account);
    }
    ReleaseRecord(kRecordTypeCurrency, eur_);
    CreateCard(&euroCustomer_, 1, "Euro Co", "", false, false, false);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeCard, euroCustomer_, card::kSize);
    PutField<std::int32_t>(r, card::kCurrency, eur_);
    PutField<std::int32_t>(r, card::kTaxCode, 0);
    ReleaseRecord(kRecordTypeCard, euroCustomer_);
    EndUpdate();
    FlushCurrencyCache();
    UseCodes(kServiceSale, kCurrencyCodes);
  }
  // Card name, currency, rate, date, account, total, amount paid, terms;
  // the rows are given up to the amount paid, the terms are added to all
  // but blank rows.
  static inline const std::vector<std::int16_t> kCurrencyCodes = {1, 47, 48, 9, 17, 27, 62, 49, 50, 51, 52, 53};
  void RunRows(const std::string& rows) {
    std::string file;
    std::size_t start = 0;
    for (std::size_t end = rows.find('\n'); end != std::string::npos; start = end + 1, end = rows.find('\n', start)) {
      const std::string row = rows.substr(start, end - start);
      file += row.empty() ? "\n" : row + ",0,0,0,0,0\n";
    }
    Run(file);
  }
  void TearDown() override {
    MultiCurrencyEnabledHook = nullptr;
    LocalCurrencyHook = nullptr;
    LocalCurrencyRecordHook = nullptr;
    CurrencyNumberFormatHook = nullptr;
    FlushCurrencyCache();
    SalePurchaseImportTest::TearDown();
  }
  static std::int32_t MakeCurrency(const char* code, double rate) {
    CurrencyRecordObject made(0);
    EXPECT_TRUE(made.SetCode(code));
    made.SetName(code);
    made.SetRate(rate);
    return made.Create();
  }
  std::int32_t Foreign(std::int16_t classification, std::int32_t number, std::int32_t currency) const {
    const std::int32_t id = Make(classification, number, false);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, id, account::kSize);
    PutField<std::int32_t>(r, account::kCurrency, currency);
    PutField<std::int32_t>(r, account::kExchangeAccount, exchange_);
    ReleaseRecord(kRecordTypeAccount, id);
    return id;
  }
  // The currency and rate the last recorded document keeps.
  static TransactionCurrency LastDocumentCurrency() {
    std::int32_t last = 0;
    for (std::int32_t id = FirstRecordId(kRecordTypeDocument, 1); id != 0; id = NextRecordId(kRecordTypeDocument, 1)) {
      last = std::max(last, id);
    }
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypeDocument, last, sale::kSize);
    const std::int32_t record = r != nullptr ? GetField<std::int32_t>(r, sale::kCurrencyRecord) : 0;
    if (r != nullptr) ReleaseRecord(kRecordTypeDocument, last);
    TransactionCurrency held;
    TransactionCurrency_Construct(&held, record);
    return held;
  }

  std::int32_t eur_ = 0, gbp_ = 0, exchange_ = 0, euroReceivable_ = 0, euroBank_ = 0, euroPayable_ = 0;
  std::int32_t euroCustomer_ = 0;
};

TEST_F(SalePurchaseCurrencyImportTest, TheTransactionTakesTheCurrencyOfTheFileOrTheCard) {
  struct Case {
    std::int32_t kind;
    const char* file;
    const char* status;  // the log line's start, empty for a clean record
    bool recorded;
    const char* currency;  // the recorded document's, empty for local
    double rate;
  };
  const Case cases[] = {
      {kServiceSale, "Euro Co,EUR,1.5,3/1/2025,4-1000,100,\n", "", true, "EUR", 1.5},
      {kServiceSale, "Euro Co,,,3/1/2025,4-1000,100,\n", "249,", true, "EUR", 1.25},
      {kServiceSale, "Euro Co,eur,,3/1/2025,4-1000,100,\n", "251,", true, "EUR", 1.25},
      {kServiceSale, "Euro Co,EUR,1.5,3/1/2025,4-1000,100,\nEuro Co,EUR,1.6,3/1/2025,4-1000,5,\n", "273,", true, "EUR", 1.5},
      {kServiceSale, "Euro Co,EUR,1.5,3/1/2025,4-1000,100,40\n", "", true, "EUR", 1.5},
      {kServiceSale, "Acme,USD,,3/1/2025,4-1000,100,\n", "", true, "", 1},
      {kServiceSale, "Acme,EUR,1.5,3/1/2025,4-1000,100,\n", "-74,", false, "", 0},
      {kServiceSale, "Euro Co,XYZ,,3/1/2025,4-1000,100,\n", "-72,", false, "", 0},
      {kServiceSale, "Euro Co,EUR,1.5,3/1/2025,4-1000,100,\nEuro Co,GBP,,3/1/2025,4-1000,5,\n", "-73,", false, "", 0},
      {kServiceSale, "Euro Co,EUR,1.5,3/1/2025,4-1300,100,\n", "-80,", false, "", 0},
      {kServiceSale, "Euro Co,EUR,0,3/1/2025,4-1000,100,\n", "247,", true, "EUR", 1.25},
      {kServicePurchase, "Supplies,EUR,1.5,3/1/2025,6-1000,100,\n", "-82,", false, "", 0},
  };
  std::size_t recorded = 0;
  for (const Case& c : cases) {
    UseCodes(c.kind, kCurrencyCodes);
    RunRows(c.file);
    recorded += c.recorded ? 1 : 0;
    ASSERT_EQ(Documents().size(), recorded) << c.file << "\n" << Log();
    if (c.status[0] != '\0') {
      EXPECT_NE(Log().find(std::string(c.status) + std::string(c.file).substr(0, 4)), std::string::npos)
          << c.file << "\n" << Log();
    }
    if (!c.recorded) continue;
    const TransactionCurrency held = LastDocumentCurrency();
    EXPECT_EQ(held.currency, c.currency[0] == '\0' ? 0 : eur_) << c.file;
    EXPECT_DOUBLE_EQ(held.rate, c.rate) << c.file;
  }
  EXPECT_DOUBLE_EQ(Documents().back().header.BalanceDue, 100) << "the last sale recorded was in dollars";
}

// Random sales in dollars and in euros against a model written apart: a
// euro sale of total T at rate r posts T to the euro receivables, T × r
// (per line) out of the income accounts and the difference to the exchange
// account; the amount paid P moves from the euro receivables to the euro
// bank. Amounts are multiples of 4 cents and rates quarters, so every
// figure is whole cents.
TEST_F(SalePurchaseCurrencyImportTest, RandomSalesInBothCurrenciesPostAsTheModelSays) {
  std::mt19937 random(20261217);
  auto pick = [&](long low, long high) { return std::uniform_int_distribution<long>(low, high)(random); };
  auto money = [](long cents) {
    return cents == 0 ? std::string() : std::to_string(cents / 100) + "." + (cents % 100 < 10 ? "0" : "") + std::to_string(cents % 100);
  };
  const double rates[] = {0.75, 1.25, 1.5, 2};
  std::map<std::int32_t, long> model;
  for (int round = 0; round < 8; ++round) {
    std::string file;
    for (long t = 0, count = pick(1, 3); t < count; ++t) {
      const bool euro = pick(0, 1) == 1;
      const double rate = euro ? rates[pick(0, 3)] : 1;
      const std::string rateText = euro ? std::to_string(rate) : "";
      long total = 0;
      std::string rows;
      for (long n = pick(1, 3); n > 0; --n) {
        const bool first = pick(0, 1) == 0;
        const long cents = 4 * pick(1, 10000);
        model[first ? sales_ : freightIncome_] -= std::lround(cents * rate);
        total += cents;
        rows += std::string(euro ? "Euro Co,EUR," : "Acme,,") + rateText + ",3/" + std::to_string(pick(1, 28)) + "/2025," +
                (first ? "4-1000" : "4-2000") + "," + money(cents) + ",";
        rows += "\n";
      }
      const long paid = pick(0, 1) * 4 * pick(1, total / 4);
      // The amount paid goes on the first row.
      rows.insert(rows.find('\n'), money(paid));
      file += rows + "\n";
      const std::int32_t receivable = euro ? euroReceivable_ : receivable_;
      model[receivable] += total - paid;
      model[euro ? euroBank_ : bank_] += paid;
      long local = 0;
      for (const auto& [account, cents] : model) local += cents;
      model[exchange_] -= local;
    }
    RunRows(file);
    ASSERT_EQ(("\n" + Log()).find("\n-"), std::string::npos) << Log();
  }
  std::map<std::int32_t, long> journal = Journal();
  for (auto& [account, cents] : model) EXPECT_EQ(journal[account], cents) << account;
  long balance = 0;
  for (const auto& [account, cents] : journal) balance += cents;
  EXPECT_EQ(balance, 0);
}

TEST_F(SalePurchaseCurrencyImportTest, ACardAddedForAForeignSaleKeepsItsCurrency) {
  ImportSettings.addMissingCards = true;
  RunRows("Newco,EUR,1.5,3/1/2025,4-1000,100,\n");
  ASSERT_EQ(Documents().size(), 1u) << Log();
  EXPECT_NE(Log().find("543,Newco"), std::string::npos) << Log();
  EXPECT_EQ(GetCardCurrency(Documents().back().header.CardId), eur_);
  RunRows("Euro Co,,,3/1/2025,4-1000,100,\n");
  RunRows("Newco,,,3/2/2025,4-1000,10,\n");
  EXPECT_EQ(Documents().size(), 3u) << "the new card's next sale takes its currency\n" << Log();
}

// Payments are recorded in dollars only: one of a euro sale, or one the
// file says is in euros, is refused. Columns: card name, account, number,
// date, invoice number, amount applied, memo, currency.
TEST_F(SalePurchaseCurrencyImportTest, APaymentOfAForeignSaleIsRefused) {
  RunRows("Euro Co,EUR,1.5,3/1/2025,4-1000,100,\n\nAcme,,,3/1/2025,4-1000,80,\n");
  ASSERT_EQ(Documents().size(), 2u) << Log();
  const std::string euroNumber = Documents()[0].header.DocumentNumber;
  const std::string dollarNumber = Documents()[1].header.DocumentNumber;
  UseCodes(kCustomerPaymentImportKind, {1, 7, 9, 10, 11, 15, 16, 17});
  struct Case {
    std::string row;
    const char* status;  // the log line's start, empty for a clean record
    double owing;        // the dollar sale afterwards
  };
  const Case cases[] = {
      {"Euro Co,1-1100,R1,3/5/2025," + euroNumber + ",10,Paid,", "-157,", 80},
      {"Acme,1-1100,R1,3/5/2025," + dollarNumber + ",10,Paid,EUR", "-157,", 80},
      {"Acme,1-1100,R1,3/5/2025," + dollarNumber + ",10,Paid,XYZ", "-72,", 80},
      {"Acme,1-1100,R1,3/5/2025," + dollarNumber + ",10,Paid,USD", "", 70},
  };
  for (const Case& c : cases) {
    Run(c.row + "\n");
    if (c.status[0] != '\0') {
      EXPECT_NE(Log().find(c.status + c.row.substr(0, 4)), std::string::npos) << c.row << "\n" << Log();
    }
    EXPECT_DOUBLE_EQ(Documents()[1].header.BalanceDue, c.owing) << c.row << "\n" << Log();
  }
  EXPECT_DOUBLE_EQ(Documents()[0].header.BalanceDue, 100);
}

// Terms columns: due date code, discount days, balance due days, discount
// and monthly charge percentages.
TEST_F(SalePurchaseImportTest, TermsAreCheckedAgainstTheirDueDateCode) {
  struct Case {
    const char* terms;
    const char* status;
    std::int16_t code, discountDays, balanceDays;
  };
  const Case cases[] = {
      {"0,5,30,2,1.5", "", 0, 5, 30},
      {"3,0,15,0,0", "253,", 3, 0, 14},
      {"5,10,40,0,0", "254,", 5, 9, 30},
      {"7,5,30,0,0", "252,", 0, 0, 0},
  };
  for (const Case& c : cases) {
    Run(std::string("Acme,,3/1/2025,4-1000,,,,10,,,,,,") + c.terms + "\n");
    const std::vector<SalePurchaseDocument> documents = Documents();
    ASSERT_FALSE(documents.empty()) << c.terms << Log();
    const SalePurchaseHeader& h = documents.back().header;
    EXPECT_EQ(h.TermsDueType, c.code) << c.terms;
    EXPECT_EQ(h.TermsDiscountDays, c.discountDays) << c.terms;
    EXPECT_EQ(h.TermsBalanceDueDays, c.balanceDays) << c.terms;
    if (c.status[0] != '\0') {
      EXPECT_NE(Log().find(std::string(c.status) + "Acme"), std::string::npos) << c.terms << "\n" << Log();
    }
  }
}

// And a category while categories are not tracked.
TEST_F(SalePurchaseImportTest, AShippingMethodOrReferralNotOnItsListIsLeftOut) {
  const std::vector<std::int16_t> codes = {1, 9, 17, 27, 12, 54, 49, 50, 51, 52, 53, 73};
  const ImportFieldList list(kServiceSale);
  std::vector<std::int16_t> columns(static_cast<std::size_t>(list.Count()), 0);
  for (std::size_t c = 0; c < codes.size(); ++c) {
    for (std::int32_t p = 1; p <= list.Count(); ++p) {
      if (list.GetField(p) == codes[c]) columns[static_cast<std::size_t>(p - 1)] = static_cast<std::int16_t>(c + 1);
    }
  }
  MatchColumns(kServiceSale, columns);
  Run("Acme,3/1/2025,4-1000,10,Airmail,,0,0,0,0,0,\n\nAcme,3/1/2025,4-1000,10,,A friend,0,0,0,0,0,\n\n"
      "Acme,3/1/2025,4-1000,10,,,0,0,0,0,0,Retail\n");
  const std::vector<SalePurchaseDocument> documents = Documents();
  ASSERT_EQ(documents.size(), 3u) << Log();
  EXPECT_EQ(documents[2].header.CategoryId, 0);
  EXPECT_NE(Log().find("460,Acme"), std::string::npos) << Log();
  EXPECT_EQ(documents[0].header.ShipViaId, 0);
  EXPECT_EQ(documents[1].header.ReferralSourceId, 0);
  EXPECT_NE(Log().find("148,Acme"), std::string::npos) << Log();
  EXPECT_NE(Log().find("290,Acme"), std::string::npos) << Log();
}

TEST_F(SalePurchaseImportTest, RoutingNumbersTakeSevenDigitsOrDashes) {
  struct Case {
    const char* code;
    const char* status;
  };
  const Case cases[] = {{"1234567", ""}, {"12-4567", ""}, {"123456789", "391,"}, {"12a4", "392,"}};
  for (const Case& c : cases) {
    RunSales(std::string("Acme,,3/1/2025,4-1000,,,,10,,,,,") + c.code + "\n");
    const std::string expected = c.status[0] == '\0' ? std::string() : std::string(c.status) + "Acme";
    if (expected.empty()) {
      EXPECT_EQ(Log().find(c.code), std::string::npos) << c.code << "\n" << Log();
    } else {
      EXPECT_NE(Log().find(expected), std::string::npos) << c.code << "\n" << Log();
    }
  }
}

TEST_F(SalePurchaseImportTest, TypedTaxAmountsMustFitTheCodeAndShareOutExactly) {
  const std::vector<double> shares = ShareImportedTaxAmount(10.00, {5, 3});
  ASSERT_EQ(shares.size(), 2u);
  EXPECT_DOUBLE_EQ(shares[0], 6.25);
  EXPECT_DOUBLE_EQ(shares[1], 3.75);
  for (const std::vector<double>& rates : std::vector<std::vector<double>>{{0, 0}, {5, 0}, {0, 5}, {3, 3, 3}}) {
    const std::vector<double> split = ShareImportedTaxAmount(10.01, rates);
    double sum = 0;
    for (double share : split) sum += share;
    EXPECT_DOUBLE_EQ(std::round(sum * 100), 1001) << rates.size();
  }
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t imports = CreateTaxCode("IMP", 3);
  const std::int32_t both = CreateTaxCode("ALL", 0);
  EndUpdate();
  (void)both;
  struct Case {
    std::int32_t code;
    int slot;
    std::int32_t status;  // 0 kept
  };
  const Case cases[] = {{gst_, 2, 0}, {gst_, 3, -194}, {gst_, 6, -195}, {imports, 3, 0}, {imports, 2, -193}};
  for (const Case& c : cases) {
    std::int32_t code = c.code;
    double amounts[kImportedTaxSlots] = {};
    amounts[c.slot] = 1.5;
    ImportStatusCode = 0;
    CheckImportedTaxAmounts(&code, amounts, true);
    EXPECT_EQ(ImportStatusCode, c.status) << c.slot;
    EXPECT_EQ(code, c.status == 0 ? c.code : 0) << c.slot;
  }
  ImportStatusCode = 0;
}

// Item sales and purchases: the item's price when the file gives none,
// the stock a sale may take, and the accounts an item needs.
TEST_F(SalePurchaseImportTest, ItemLinesTakeTheItemsPriceAndStock) {
  std::int32_t items[2] = {};
  ASSERT_TRUE(BeginUpdate());
  std::int32_t location = 0;
  NewRecord(kRecordTypeLocation, 1, &location);
  const std::int32_t asset = Make(0, 1400, false), cost = Make(4, 1000, false);
  const char* numbers[2] = {"W1", "W2"};
  for (int i = 0; i < 2; ++i) {
    NewRecord(kRecordTypeItem, kKindItemRecord, &items[i]);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeItem, items[i], item::kSize);
    std::memcpy(r + item::kNumber, numbers[i], 2);
    std::memcpy(r + item::kName, numbers[i], 2);
    PutField<std::int16_t>(r, item::kInventoried, 1);
    PutField<std::int16_t>(r, item::kSold, 1);
    PutField<std::int16_t>(r, item::kBought, 1);
    PutField<std::int16_t>(r, item::kItemsPerSellingUnit, 1);
    PutField<std::int16_t>(r, item::kItemsPerBuyingUnit, 1);
    PutField<double>(r, item::kBasePrice, 12.5);
    PutField<double>(r, item::kLastPurchasePrice, 7);
    PutField<std::int32_t>(r, item::kAssetAccount, asset);
    PutField<std::int32_t>(r, item::kCostAccount, cost);
    PutField<std::int32_t>(r, item::kIncomeAccount, i == 0 ? sales_ : 0);  // W2 has no income account
    MarkRecordChanged(item::kFieldWhole, items[i]);
    ReleaseRecord(kRecordTypeItem, items[i]);
  }
  EndUpdate();
  const std::vector<std::int16_t> codes = {1, 7, 9, 19, 21, 23, 25, 27, 15, 36, 40, 62, 70, 49, 50, 51, 52, 53};
  auto use = [&](std::int32_t kind) {
    const ImportFieldList list(kind);
    std::vector<std::int16_t> columns(static_cast<std::size_t>(list.Count()), 0);
    for (std::size_t c = 0; c < codes.size(); ++c) {
      for (std::int32_t p = 1; p <= list.Count(); ++p) {
        if (list.GetField(p) == (kind == 16 && codes[c] == 7 ? 8 : codes[c])) {
          columns[static_cast<std::size_t>(p - 1)] = static_cast<std::int16_t>(c + 1);
        }
      }
    }
    MatchColumns(kind, columns);
  };
  struct Case {
    std::int32_t kind;
    const char* row;
    const char* status;  // the log's code for the row, empty for none
    double amount;       // of the document's line, 0 when refused
  };
  const Case cases[] = {
      {16, "Supplies,,3/1/2025,W1,10,,,,", "", -70},
      {11, "Acme,,3/2/2025,W1,4,,,,", "", 50},
      {11, "Acme,,3/3/2025,W1,7,,,,", "-225,", 0},
      {11, "Acme,,3/3/2025,W2,1,,,,", "-39,", 0},
      {11, "Acme,,3/3/2025,W9,1,,,,", "-28,", 0},
  };
  for (const Case& c : cases) {
    use(c.kind);
    const std::size_t before = Documents().size();
    RunSales(std::string(c.row) + "\n");
    const std::vector<SalePurchaseDocument> documents = Documents();
    if (c.amount == 0) {
      EXPECT_EQ(documents.size(), before) << c.row << Log();
    } else {
      ASSERT_EQ(documents.size(), before + 1) << c.row << Log();
      EXPECT_DOUBLE_EQ(documents.back().lines.at(0).Amount, c.amount) << c.row;
    }
    if (c.status[0] != '\0') {
      EXPECT_NE(Log().find(std::string(c.status) + std::string(c.row).substr(0, 4)), std::string::npos) << c.row << "\n" << Log();
    }
  }
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeItem, items[0], item::kSize);
  EXPECT_DOUBLE_EQ(GetField<double>(r, item::kOnHand), 6);
  ReleaseRecord(kRecordTypeItem, items[0]);
}

// Purchase rows of the combined import, in the service purchase list's
// fixed columns after the row code: name (column 2), number (9), date
// (10), account (19), total (28); one purchase runs to a row of another
// code.
TEST_F(SalePurchaseImportTest, CombinedFilesImportTheirPurchaseRows) {
  auto row = [](const char* name, const char* number, const char* account, const char* total) {
    std::vector<std::string> cells(28);
    cells[0] = "2";
    cells[1] = name;
    cells[8] = number;
    cells[9] = "3/4/2025";
    cells[18] = account;
    cells[27] = total;
    std::string line;
    for (const std::string& cell : cells) line += (line.empty() ? "" : ",") + cell;
    return line + "\n";
  };
  MatchColumns(kCombinedJournalImportKind, {});
  Run(row("Supplies", "P1", "6-1000", "40") + row("Supplies", "", "6-2000", "2") + "9,Other\n" +
      row("Supplies", "P2", "6-1000", "5"));
  const std::vector<SalePurchaseDocument> documents = Documents();
  ASSERT_EQ(documents.size(), 2u) << Log();
  EXPECT_EQ(documents[0].header.IsPurchase, 1);
  EXPECT_EQ(documents[0].lines.size(), 2u);
  EXPECT_DOUBLE_EQ(documents[0].header.Subtotal, -42);
  EXPECT_DOUBLE_EQ(documents[1].header.Subtotal, -5);
}

// Random files of service sales and purchases against a model of their
// journal written apart: per transaction the receivable (payable) takes the
// total less the amount paid, the bank the amount paid, the lines' accounts
// their amounts, the freight account the freight, and the tax account 10 %
// of the taxed lines' sum (sales only), in cents.
TEST_F(SalePurchaseImportTest, RandomSalesAndPurchasesPostAsTheModelSays) {
  std::mt19937 random(20261216);
  auto pick = [&](long low, long high) { return std::uniform_int_distribution<long>(low, high)(random); };
  auto money = [](long cents) { return cents == 0 ? std::string() : std::to_string(cents / 100) + "." + (cents % 100 < 10 ? "0" : "") + std::to_string(cents % 100); };
  std::map<std::int32_t, long> model;
  for (int round = 0; round < 6; ++round) {
    const bool purchase = round % 2 == 1;
    Use(purchase ? kServicePurchase : kServiceSale);
    const long sign = purchase ? -1 : 1;
    std::string file;
    for (long t = 0, count = pick(1, 4); t < count; ++t) {
      struct Line {
        std::string account;
        long cents;
        bool taxed;
      };
      std::vector<Line> lines;
      long total = 0, taxed = 0;
      const long freight = pick(0, 1) * pick(1, 3000);
      for (long n = pick(1, 4); n > 0; --n) {
        const bool first = pick(0, 1) == 0;
        const std::int32_t account = first ? (purchase ? rent_ : sales_) : (purchase ? freightExpense_ : freightIncome_);
        const std::string number = first ? (purchase ? "6-1000" : "4-1000") : (purchase ? "6-2000" : "4-2000");
        lines.push_back({number, pick(1, 50000), !purchase && pick(0, 1) == 1});
        model[account] -= sign * lines.back().cents;
        total += lines.back().cents;
        if (lines.back().taxed) taxed += lines.back().cents;
      }
      const long tax = std::lround(taxed * 0.1);
      const long all = total + tax + freight;
      const long paid = pick(0, 1) * pick(1, all);
      const std::string day = std::to_string(pick(1, 28));
      for (const Line& l : lines) {
        file += std::string(purchase ? "Supplies" : "Acme") + ",,3/" + day + "/2025," + l.account + ",,,," + money(l.cents) +
                ",," + (l.taxed ? "GST" : "") + "," + money(freight) + "," + money(paid) + ",\n";
      }
      file += "\n";
      model[purchase ? freightExpense_ : freightIncome_] -= sign * freight;
      model[taxPayable_] -= sign * tax;
      model[purchase ? payable_ : receivable_] += sign * (all - paid);
      model[bank_] += sign * paid;
    }
    RunSales(file);
    ASSERT_EQ(Log().find("\n-"), std::string::npos) << Log();
  }
  std::map<std::int32_t, long> journal = Journal();
  for (auto& [account, cents] : model) EXPECT_EQ(journal[account], cents) << account;
  long balance = 0;
  for (const auto& [account, cents] : journal) balance += cents;
  EXPECT_EQ(balance, 0);
}

}  // namespace

namespace importertest {
namespace {

// Tax amounts typed in the file stand in the transaction's tax summary in
// place of what the code computes: the totals and the journal follow them
// and the recorded document keeps them as typed; a transaction whose file
// gives none is computed from its code.
TEST_F(SalePurchaseImportTest, TaxAmountsTypedInTheFileAreKeptInTheTaxSummary) {
  std::vector<std::int16_t> codes = kSaleCodes;
  codes.push_back(37);
  UseCodes(kServiceSale, codes);
  Run("Acme,,3/1/2025,4-1000,,,,100,Work,GST,,,,0,0,0,0,0,9.5\n"
      "Acme,,3/1/2025,4-1000,,,,40,Parts,GST,,,,0,0,0,0,0,4.1\n"
      "\n"
      "Acme,,3/2/2025,4-1000,,,,50,Other,GST,,,,0,0,0,0,0,\n");
  const std::vector<SalePurchaseDocument> documents = Documents();
  ASSERT_EQ(documents.size(), 2u) << Log();
  const SalePurchaseHeader& typed = documents[0].header;
  EXPECT_DOUBLE_EQ(typed.TaxTotal, 13.6);
  const std::int32_t index = TaxSummary_FindCode(typed.TaxSummary, gst_);
  ASSERT_GE(index, 0);
  const std::uint8_t* entry = typed.TaxSummary.data() + static_cast<std::size_t>(index) * kTaxLineEntrySize;
  EXPECT_DOUBLE_EQ(GetField<double>(entry, tax_entry::kTax), 13.6);
  EXPECT_EQ(GetField<std::int32_t>(entry, tax_entry::kEdited), 1) << "kept as typed";
  EXPECT_DOUBLE_EQ(documents[0].lines[0].AmountIncludingTax + documents[0].lines[1].AmountIncludingTax, 153.6);
  EXPECT_DOUBLE_EQ(documents[1].header.TaxTotal, 5) << "computed without typed amounts";
  const std::map<std::int32_t, long> j = Journal();
  EXPECT_EQ(j.at(taxPayable_), -1360 - 500);
  EXPECT_EQ(j.at(receivable_), 15360 + 5500);
}

}  // namespace
}  // namespace importertest

// One file holding a sale refused for each reason between good ones: the
// good sales are recorded, each refusal is logged with its record and
// named with its line in the summary's list.
// A long file whose groups run across the reader's 1,024-byte blocks: the
// log holds each refused group's lines once, the last group's too, and no
// line of a group that was imported.
TEST_F(SalePurchaseImportTest, TheLogOfALongFileHoldsEachRefusedGroupOnce) {
  std::string file;
  const std::string memo(90, 'm');
  constexpr int kGroups = 60;
  for (int g = 0; g < kGroups; ++g) {
    const bool refused = g % 3 != 1;
    const std::string card = refused ? "Nobody" + std::to_string(g) : "Acme";
    for (int line = 0; line < 3; ++line) {
      file += card + ",,3/1/2025,4-1000,,,,1" + std::to_string(line) + "," + memo + std::to_string(g) + "x" + std::to_string(line) + "\n";
    }
    if (g + 1 < kGroups) file += "\n";
  }
  RunSales(file);
  ASSERT_EQ(Documents().size(), static_cast<std::size_t>(kGroups / 3)) << Summary();
  const std::string log = Log();
  for (int g = 0; g < kGroups; ++g) {
    for (int line = 0; line < 3; ++line) {
      const std::string tail = memo + std::to_string(g) + "x" + std::to_string(line) + ",";
      std::size_t count = 0;
      for (std::size_t at = log.find(tail); at != std::string::npos; at = log.find(tail, at + 1)) ++count;
      EXPECT_EQ(count, g % 3 != 1 ? 1u : 0u) << "group " << g << " line " << line;
    }
  }
}

TEST_F(SalePurchaseImportTest, AFileWithARefusedSaleOfEachKindImportsTheRest) {
  ASSERT_TRUE(BeginUpdate());
  std::int32_t twin = 0, twin2 = 0;
  CreateCard(&twin, 1, "Twin", "", false, false, false);
  CreateCard(&twin2, 1, "Twin", "", false, false, false);
  EndUpdate();
  RunSales(
      "Acme,,3/1/2025,4-1000,,,,10,\n\n"
      "Newco,,3/1/2025,4-1000,,,,11,\n\n"
      "Acme,,3/1/2025,9-9999,,,,12,\n\n"
      "Acme,200,3/1/2025,4-1000,,,,13,\n\n"
      "Acme,200,3/1/2025,4-1000,,,,14,\n\n"
      "Twin,,3/1/2025,4-1000,,,,15,\n\n"
      "Acme,,3/1/2025,4-1000,,,,16,\nAcme,,3/1/2025,4-1000,,,,17,\n");
  const std::vector<SalePurchaseDocument> documents = Documents();
  ASSERT_EQ(documents.size(), 3u) << Log();
  EXPECT_DOUBLE_EQ(documents[0].header.Subtotal, 10);
  EXPECT_DOUBLE_EQ(documents[1].header.Subtotal, 13);
  EXPECT_DOUBLE_EQ(documents[2].header.Subtotal, 33);
  EXPECT_NE(Summary().find("Records rejected: 4"), std::string::npos) << Summary();
  const std::string log = Log();
  const std::string refused = ImportRefusedLinesReport().c_str();
  const std::pair<const char*, const char*> refusals[] = {
      {"-190,Newco", "Line 3: Error -190"}, {"-15,Acme,,3/1/2025,9-9999", "Line 5: Error -15"},
      {"-183,Acme,200,3/1/2025,4-1000,,,,14", "Line 9: Error -183"}, {"-242,Twin", "Line 11: Error -242"}};
  for (const auto& [logged, line] : refusals) {
    EXPECT_NE(log.find(logged), std::string::npos) << logged << "\n" << log;
    EXPECT_NE(refused.find(line), std::string::npos) << line << "\n" << refused;
  }
}
