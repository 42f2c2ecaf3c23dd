// The sales tax report lists on a small company file: two tax codes, sales,
// purchases and money entries of March and April with their tax records,
// and the journal lines of the two tax accounts. Each table row sets the
// report's request and names the ids the list must hold, in order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/dates.h"
#include "data/record_access.h"
#include "data/tax_summary.h"
#include "data/updates.h"
#include "objects/field_dictionary.h"
#include "objects/fiscal_periods.h"
#include "objects/item_record.h"
#include "objects/posting_fixture.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "objects/restricted_kinds.h"
#include "objects/sale_purchase_records.h"
#include "objects/tax_codes.h"
#include "reports/engine/report_tax_lists.h"
#include "reports/fields/field_registration.h"
#include "reports/fields/report_request.h"
#include "reports/report_list_test_support.h"

namespace {

using reportlisttest::Ids;
using reportlisttest::Make;
using reportlisttest::Built;
using reportlisttest::Day;

constexpr std::int32_t kSalesTaxAccount = 700;
constexpr std::int32_t kPurchasesTaxAccount = 710;

struct Line {
  std::int16_t journal;
  std::int16_t source;
  DayNumber date;
  std::int32_t document = 0;
  std::int32_t card = 0;
  std::int32_t account = 0;
  std::uint32_t flags = 0;
};

struct Tax {
  std::int16_t ownerType;
  std::int32_t owner;
  std::int32_t code;
  double taxable;
  double rate;
  double tax;
  std::uint32_t flags = 1;
};

class ReportTaxLists : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    RegisterDataFields();
    RegisterReportTaxLists();
    CurrentReportRequest = ReportRequest{};
    ASSERT_TRUE(BeginUpdate());
    standard_ = Code("S", 9, 8);
    none_ = Code("N", tax_code::kNoTax, 0);
    customer_ = Card(15);
    vendor_ = Card(16);
    sale1_ = Document(22, Day(3, 5));
    sale2_ = Document(22, Day(3, 20));
    purchase_ = Document(23, Day(3, 10));
    sale4_ = Document(22, Day(4, 2));
    saleLine1_ = JournalLine({0, 30, Day(3, 5), sale1_, customer_});
    saleLine2_ = JournalLine({0, 30, Day(3, 20), sale2_, customer_});
    purchaseLine_ = JournalLine({3, 31, Day(3, 10), purchase_, vendor_});
    received_ = JournalLine({4, 23, Day(3, 7), 0, vendor_});
    paid_ = JournalLine({4, 22, Day(3, 8), 0, vendor_});
    JournalLine({0, 30, Day(4, 2), sale4_, customer_});
    salesTaxLine_ = JournalLine({0, 30, Day(3, 5), 0, 0, kSalesTaxAccount});
    purchasesTaxLine_ = JournalLine({3, 31, Day(3, 10), 0, 0, kPurchasesTaxAccount});
    JournalLine({1, 30, Day(3, 11), 0, 0, kSalesTaxAccount});
    JournalLine({0, 30, Day(3, 12), 0, 0, kSalesTaxAccount, 0x800});
    taxSale1_ = TaxRecord({kRecordTypeDocument, sale1_, standard_, 100, 8, 8});
    taxSale2_ = TaxRecord({kRecordTypeDocument, sale2_, none_, 100, 0, 5});
    taxPurchase_ = TaxRecord({kRecordTypeDocument, purchase_, standard_, 50, 8, 4.5});
    taxReceived_ = TaxRecord({kRecordTypeJournal, received_, standard_, 20, 8, 1.6});
    taxPaid_ = TaxRecord({kRecordTypeJournal, paid_, standard_, 10, 8, 1});
    taxSale4_ = TaxRecord({kRecordTypeDocument, sale4_, standard_, 10, 8, 0.8});
    EndUpdate();
  }
  void TearDown() override {
    FreeAllRecordLists();
    for (std::int16_t n : {kTaxLinesOfCodeList, kTaxCodesOfTypeList, kWrongTaxAmountList, kTaxRecordsOfPeriodsList,
                           kTaxRecordsOfPeriodsList2, kTaxRecordsWithLinesList, kTaxExceptionLinesList,
                           kTaxExceptionDocumentsList, kTaxReportList})
      SetRecordListCase(n, nullptr);
    ClearRestrictedKinds();
    CurrentReportRequest = ReportRequest{};
    FreeFieldTables();
    ObjectsTest::TearDown();
  }

  static std::int32_t Code(const char* text, std::int16_t type, double rate) {
    return Make(kRecordTypeTaxCode, tax_code::kNewKind, tax_code::kSize, [&](std::uint8_t* r) {
      PutFieldText(r, tax_code::kCode, text, tax_code::kCodeLength);
      PutField<std::int16_t>(r, tax_code::kType, type);
      PutField<double>(r, tax_code::kRate, rate);
      PutField<std::int32_t>(r, tax_code::kSalesAccount, kSalesTaxAccount);
      PutField<std::int32_t>(r, tax_code::kPurchasesAccount, kPurchasesTaxAccount);
    });
  }

  static std::int32_t Card(std::int16_t kind) {
    return Make(kRecordTypeCard, kind, card::kSize, [&](std::uint8_t* r) { PutField<std::int16_t>(r, card::kType, kind); });
  }

  static std::int32_t Document(std::int16_t side, DayNumber date) {
    return Make(kRecordTypeDocument, side, sale::kSize, [&](std::uint8_t* r) {
      PutField<std::int16_t>(r, sale::kStatus, 2);
      PutField<DayNumber>(r, sale::kDate, date);
      PutField<std::int16_t>(r, sale::kSourceKind, static_cast<std::int16_t>(side == 22 ? 26 : 27));
    });
  }

  static std::int32_t JournalLine(const Line& l) {
    return Make(kRecordTypeJournal, kKindJournalLine, journal::kSize, [&](std::uint8_t* r) {
      std::int32_t year = 0;
      std::int16_t period = 0;
      Date_ToFiscalPeriod(l.date, false, &year, &period);
      PutField<std::int16_t>(r, journal::kJournalClass, l.journal);
      PutField<std::int16_t>(r, journal::kYearIndex, static_cast<std::int16_t>(year));
      PutField<std::int16_t>(r, journal::kPeriod, period);
      PutField<DayNumber>(r, journal::kDate, l.date);
      PutField<std::int16_t>(r, journal::kSourceKind, l.source);
      PutField<std::int16_t>(r, journal::kSecondKind, l.source);
      PutField<std::int32_t>(r, journal::kDocument, l.document);
      PutField<std::int32_t>(r, journal::kBalanceCard, l.card);
      PutField<std::int32_t>(r, journal::kAccount, l.account);
      PutField<std::uint32_t>(r, journal::kFlags, l.flags);
    });
  }

  static std::int32_t TaxRecord(const Tax& t) {
    return Make(kRecordTypeTaxSummary, t.ownerType, 88, [&](std::uint8_t* r) {
      PutField<std::int32_t>(r, 56, t.owner);
      PutField<std::int32_t>(r, 60, t.code);
      PutField<double>(r, 24, t.taxable);
      PutField<double>(r, 40, t.rate);
      PutField<double>(r, 32, t.tax);
      PutField<std::uint32_t>(r, 68, t.flags);
    });
  }

 public:
  std::int32_t standard_ = 0, none_ = 0, customer_ = 0, vendor_ = 0;
  std::int32_t sale1_ = 0, sale2_ = 0, purchase_ = 0, sale4_ = 0;
  std::int32_t saleLine1_ = 0, saleLine2_ = 0, purchaseLine_ = 0, received_ = 0, paid_ = 0;
  std::int32_t salesTaxLine_ = 0, purchasesTaxLine_ = 0;
  std::int32_t taxSale1_ = 0, taxSale2_ = 0, taxPurchase_ = 0, taxReceived_ = 0, taxPaid_ = 0, taxSale4_ = 0;
};

using T = ReportTaxLists;
using R = ReportRequest;

struct Case {
  const char* name;
  std::int16_t list;
  std::function<void(T*, R&)> set;
  std::function<Ids(T*)> expected;
};

class ReportTaxListTable : public ReportTaxLists {
 public:
  void Run(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      CurrentReportRequest = ReportRequest{};
      CurrentReportRequest.fromDate = Day(3, 1);
      CurrentReportRequest.toDate = Day(3, 31);
      CurrentReportRequest.currentTaxCode = standard_;
      ClearRestrictedKinds();
      c.set(this, CurrentReportRequest);
      EXPECT_EQ(Built(c.list), c.expected(this)) << c.name;
    }
  }
};

TEST_F(ReportTaxListTable, EachListHoldsItsTaxLinesCodesAndRecords) {
  Run({
      {"the code's money received: sales, then receipts, newest first", kTaxLinesOfCodeList, [](T*, R&) {},
       [](T* t) { return Ids{t->saleLine1_, t->received_}; }},
      {"the code's money paid", kTaxLinesOfCodeList, [](T*, R& r) { r.yearChoice = 1; },
       [](T* t) { return Ids{t->purchaseLine_, t->paid_}; }},
      {"both sides: sales, purchases, then money entries newest first", kTaxLinesOfCodeList,
       [](T*, R& r) { r.yearChoice = 2; },
       [](T* t) { return Ids{t->saleLine1_, t->purchaseLine_, t->paid_, t->received_}; }},
      {"an unknown side takes nothing", kTaxLinesOfCodeList, [](T*, R& r) { r.yearChoice = 3; },
       [](T*) { return Ids{}; }},
      {"another code's lines", kTaxLinesOfCodeList,
       [](T* t, R& r) {
         r.currentTaxCode = t->none_;
         r.yearChoice = 2;
       },
       [](T* t) { return Ids{t->saleLine2_}; }},
      {"a restricted transaction kind is left out", kTaxLinesOfCodeList, [](T*, R&) { SetKindRestricted(23, true); },
       [](T* t) { return Ids{t->saleLine1_}; }},
      {"customers only", kTaxLinesOfCodeList,
       [](T*, R& r) {
         r.yearChoice = 2;
         r.reportMode = 1;
       },
       [](T* t) { return Ids{t->saleLine1_}; }},
      {"a range that ends before it starts", kTaxLinesOfCodeList,
       [](T*, R& r) {
         r.fromDate = Day(3, 31);
         r.toDate = Day(3, 1);
       },
       [](T*) { return Ids{}; }},
      {"every tax code", kTaxCodesOfTypeList, [](T*, R&) {}, [](T* t) { return Ids{t->none_, t->standard_}; }},
      {"the codes of the first listed type", kTaxCodesOfTypeList, [](T*, R& r) { r.reportMode = 1; },
       [](T* t) { return Ids{t->standard_}; }},
      {"the codes of the sixth listed type", kTaxCodesOfTypeList, [](T*, R& r) { r.reportMode = 6; },
       [](T* t) { return Ids{t->none_}; }},
      {"a position past the list takes the first type", kTaxCodesOfTypeList, [](T*, R& r) { r.reportMode = 40; },
       [](T* t) { return Ids{t->standard_}; }},
      {"the chosen tax codes", kTaxCodesOfTypeList, [](T* t, R& r) { r.filterSlots[0] = {t->standard_}; },
       [](T* t) { return Ids{t->standard_}; }},
      {"sales tax records whose tax is off", kWrongTaxAmountList, [](T*, R&) {},
       [](T* t) { return Ids{t->taxSale2_}; }},
      {"purchases tax records whose tax is off", kWrongTaxAmountList, [](T*, R& r) { r.reportChoice5 = 1; },
       [](T* t) { return Ids{t->taxPurchase_, t->taxPaid_}; }},
      {"off records of the chosen codes, a code without records first", kWrongTaxAmountList,
       [](T* t, R& r) {
         r.reportChoice5 = 1;
         r.filterSlots[0] = {t->none_, t->standard_};
       },
       [](T* t) { return Ids{t->taxPurchase_, t->taxPaid_}; }},
      {"the records of March's period", kTaxRecordsOfPeriodsList,
       [](T*, R& r) {
         r.firstPeriod = 3;
         r.lastPeriod = 3;
         r.fromDate = r.toDate = 0;
       },
       [](T* t) { return Ids{t->taxSale1_, t->taxPurchase_, t->taxReceived_, t->taxPaid_}; }},
      {"the records of a chosen tax account", kTaxRecordsOfPeriodsList2,
       [](T*, R& r) {
         r.firstPeriod = 3;
         r.lastPeriod = 4;
         r.filterSlots[0] = {kPurchasesTaxAccount};
       },
       [](T* t) { return Ids{t->taxPurchase_, t->taxPaid_}; }},
  });
}

// The tax report's records: of sales and purchases alone (not money
// entries), posted, dated in the range, of the side the choice takes, by
// code or in the chosen codes' order, never of a consolidated code; a
// chosen card takes its own documents' records.
TEST_F(ReportTaxListTable, TheTaxReportTakesThePostedDocumentsRecordsOfItsSideAndCodes) {
  RegisterTaxCodeReaders();
  ASSERT_TRUE(BeginUpdate());
  const auto sale = [](DayNumber date, std::int16_t status, std::int32_t card) {
    return Make(kRecordTypeDocument, 22, sale::kSize, [&](std::uint8_t* r) {
      PutField<std::int16_t>(r, sale::kStatus, status);
      PutField<DayNumber>(r, sale::kDate, date);
      PutField<std::int16_t>(r, sale::kSourceKind, 26);
      PutField<std::int32_t>(r, sale::kCard, card);
    });
  };
  const std::int32_t unposted = sale(Day(3, 14), 1, 0);
  TaxRecord({kRecordTypeDocument, unposted, standard_, 30, 8, 2.4});
  const std::int32_t consolidated = Code("C", tax_code::kConsolidated, 0);
  TaxRecord({kRecordTypeDocument, sale1_, consolidated, 100, 0, 0});
  const std::int32_t customerSale = sale(Day(3, 25), 2, customer_);
  const std::int32_t taxCustomerSale = TaxRecord({kRecordTypeDocument, customerSale, none_, 40, 0, 0});
  EndUpdate();
  Run({
      {"sales by code", kTaxReportList, [](T*, R&) {}, [=](T* t) { return Ids{t->taxSale1_, t->taxSale2_, taxCustomerSale}; }},
      {"purchases", kTaxReportList, [](T*, R& r) { r.reportMode = 1; }, [](T* t) { return Ids{t->taxPurchase_}; }},
      {"both sides", kTaxReportList, [](T*, R& r) { r.reportMode = 2; },
       [=](T* t) { return Ids{t->taxSale1_, t->taxPurchase_, t->taxSale2_, taxCustomerSale}; }},
      {"both sides for report 107", kTaxReportList, [](T*, R& r) { r.reportId = 107; },
       [=](T* t) { return Ids{t->taxSale1_, t->taxPurchase_, t->taxSale2_, taxCustomerSale}; }},
      {"the chosen codes in their order", kTaxReportList,
       [](T* t, R& r) {
         r.reportMode = 2;
         r.filterSlots[0] = {t->none_, t->standard_};
       },
       [=](T* t) { return Ids{t->taxSale2_, taxCustomerSale, t->taxSale1_, t->taxPurchase_}; }},
      {"report 112 takes every code", kTaxReportList,
       [](T* t, R& r) {
         r.reportId = 112;
         r.filterSlots[0] = {t->none_};
       },
       [=](T* t) { return Ids{t->taxSale1_, t->taxSale2_, taxCustomerSale}; }},
      {"the sales window restricted", kTaxReportList,
       [](T*, R& r) {
         r.reportMode = 2;
         SetKindRestricted(26, true);
       },
       [](T* t) { return Ids{t->taxPurchase_}; }},
      {"the chosen card's sales", kTaxReportList, [](T* t, R& r) { r.filterSlots[1] = {t->customer_}; },
       [=](T*) { return Ids{taxCustomerSale}; }},
      {"April's records", kTaxReportList,
       [](T*, R& r) {
         r.fromDate = Day(4, 1);
         r.toDate = Day(4, 30);
       },
       [](T* t) { return Ids{t->taxSale4_}; }},
  });
}

TEST_F(ReportTaxListTable, PeriodListsTakeThePeriodsDates) {
  CurrentReportRequest.firstPeriod = 3;
  CurrentReportRequest.lastPeriod = 4;
  Built(kTaxRecordsOfPeriodsList);
  EXPECT_EQ(CurrentReportRequest.fromDate, Day(3, 1));
  EXPECT_EQ(CurrentReportRequest.toDate, Day(4, 30));
  EXPECT_EQ(CurrentReportRequest.toAdjustment, 0);
}

TEST_F(ReportTaxListTable, TaxAccountLinesFollowTheRecordsOnceEach) {
  CurrentReportRequest.firstPeriod = 3;
  CurrentReportRequest.lastPeriod = 3;
  Ids got = Built(kTaxRecordsWithLinesList);
  Ids want = {taxSale1_, taxPurchase_, taxReceived_, taxPaid_, -salesTaxLine_, -purchasesTaxLine_};
  std::sort(got.begin(), got.end());
  std::sort(want.begin(), want.end());
  EXPECT_EQ(got, want);
}

// Accounts, a customer, an item, entries and a sale and a purchase of March
// whose tax codes suit, or not, the codes their accounts, card and item
// carry.
class ReportTaxExceptionLists : public ReportTaxListTable {
 protected:
  void SetUp() override {
    ReportTaxListTable::SetUp();
    ASSERT_TRUE(BeginUpdate());
    taxedAccount_ = Account(standard_);
    plainAccount_ = Account(0);
    item_ = Make(kRecordTypeItem, kKindItemRecord, item::kSize, [&](std::uint8_t* r) {
      PutField<std::int32_t>(r, item::kIncomeAccount, taxedAccount_);
      PutField<std::int32_t>(r, item::kCostAccount, plainAccount_);
      PutField<std::int32_t>(r, item::kSellTaxCode, none_);
      PutField<std::int32_t>(r, item::kBuyTaxCode, none_);
    });
    const std::int32_t taxedCustomer = Make(kRecordTypeCard, 15, card::kSize, [&](std::uint8_t* r) {
      PutField<std::int16_t>(r, card::kType, 15);
      PutField<std::int32_t>(r, card::kTaxCode, standard_);
      PutField<std::int32_t>(r, card::kFreightTaxCode, standard_);
    });
    // Journal 4 is walked first, then 3 and 0; each by date.
    moneyLine_ = Entry({4, 22, Day(3, 3), plainAccount_, standard_, 40, 1});
    Entry({4, 22, Day(3, 3), taxedAccount_, 0, -40, 0});
    suited_ = Entry({0, 19, Day(3, 4), taxedAccount_, standard_, 10, 1});
    otherCode_ = Entry({0, 19, Day(3, 5), taxedAccount_, none_, 10, 2});
    noCode_ = Entry({0, 19, Day(3, 6), plainAccount_, 0, -20, 3});
    zeroAmount_ = Entry({0, 19, Day(3, 7), taxedAccount_, 0, 0, 4});
    Entry({0, 19, Day(3, 8), taxedAccount_, 0, 5, 5, 0x800});
    sale_ = Make(kRecordTypeDocument, 22, sale::kSize, [&](std::uint8_t* r) {
      DocumentFields(r, Day(3, 15), taxedCustomer);
      PutField<double>(r, sale::kFreight, 5);
      PutField<std::int32_t>(r, sale::kFreightTaxCode, none_);
    });
    suitedLine_ = DocumentLine(sale_, kKindSaleLine, item_, 0, standard_, 100);
    otherLine_ = DocumentLine(sale_, kKindSaleLine, item_, 0, none_, 20);
    accountLine_ = DocumentLine(sale_, kKindSaleLine, 0, plainAccount_, standard_, 60);
    const std::int32_t heading = DocumentLine(sale_, kKindSaleLine, 0, 0, 0, 0);
    PutField<std::int16_t>(UseRecord(kRecordTypeDocumentLine, heading), sale_line::kLineKind, 1);
    ReleaseRecord(kRecordTypeDocumentLine, heading);
    purchase_ = Make(kRecordTypeDocument, 23, sale::kSize, [&](std::uint8_t* r) {
      DocumentFields(r, Day(3, 16), vendor_);
    });
    purchaseLine_ = DocumentLine(purchase_, kKindPurchaseLine, item_, 0, 0, 70);
    EndUpdate();
  }

  struct EntryValues {
    std::int16_t journal;
    std::int16_t source;
    DayNumber date;
    std::int32_t account;
    std::int32_t code;
    double amount;
    std::int32_t lineNumber;
    std::uint32_t flags = 0;
  };
  static std::int32_t Entry(const EntryValues& e) {
    return Make(kRecordTypeJournal, kKindJournalLine, journal::kSize, [&](std::uint8_t* r) {
      std::int32_t year = 0;
      std::int16_t period = 0;
      Date_ToFiscalPeriod(e.date, false, &year, &period);
      PutField<std::int16_t>(r, journal::kJournalClass, e.journal);
      PutField<std::int16_t>(r, journal::kYearIndex, static_cast<std::int16_t>(year));
      PutField<std::int16_t>(r, journal::kPeriod, period);
      PutField<DayNumber>(r, journal::kDate, e.date);
      PutField<std::int16_t>(r, journal::kSourceKind, e.source);
      PutField<std::int16_t>(r, journal::kSecondKind, e.source);
      PutField<std::int32_t>(r, journal::kAccount, e.account);
      PutField<std::int32_t>(r, journal::kTaxCode, e.code);
      PutField<double>(r, journal::kAmount, e.amount);
      PutField<std::int32_t>(r, journal::kLineNumber, e.lineNumber);
      PutField<std::uint32_t>(r, journal::kFlags, e.flags);
    });
  }

  static std::int32_t Account(std::int32_t code) {
    return Make(kRecordTypeAccount, kKindAccount, account::kSize,
                [&](std::uint8_t* r) { PutField<std::int32_t>(r, account::kTaxCode, code); });
  }

  static void DocumentFields(std::uint8_t* r, DayNumber date, std::int32_t card) {
    PutField<std::int16_t>(r, sale::kStatus, 2);
    PutField<DayNumber>(r, sale::kDate, date);
    PutField<std::int32_t>(r, sale::kCard, card);
  }

  static std::int32_t DocumentLine(std::int32_t document, std::int16_t kind, std::int32_t item, std::int32_t account,
                                   std::int32_t code, double amount) {
    return Make(kRecordTypeDocumentLine, kind, sale_line::kSize, [&](std::uint8_t* r) {
      PutField<std::int32_t>(r, sale_line::kDocument, document);
      PutField<std::int32_t>(r, sale_line::kItem, item);
      PutField<std::int32_t>(r, sale_line::kAccount, account);
      PutField<std::int32_t>(r, sale_line::kTaxCode, code);
      PutField<double>(r, sale_line::kAmount, amount);
    });
  }

 public:
  std::int32_t taxedAccount_ = 0, plainAccount_ = 0, item_ = 0;
  std::int32_t moneyLine_ = 0, suited_ = 0, otherCode_ = 0, noCode_ = 0, zeroAmount_ = 0;
  std::int32_t sale_ = 0, purchase_ = 0, suitedLine_ = 0, otherLine_ = 0, accountLine_ = 0, purchaseLine_ = 0;
};

using X = ReportTaxExceptionLists;
X* Ex(T* t) { return static_cast<X*>(t); }

TEST_F(ReportTaxExceptionLists, ListsTakeTheRecordsWhoseCodeDoesNotSuit) {
  Run({
      {"no code or another code, money journal first", kTaxExceptionLinesList, [](T*, R&) {},
       [](T* t) { return Ids{Ex(t)->moneyLine_, Ex(t)->otherCode_, Ex(t)->noCode_}; }},
      {"no code only", kTaxExceptionLinesList, [](T*, R& r) { r.yearChoice = 1; },
       [](T* t) { return Ids{Ex(t)->noCode_}; }},
      {"no code, with zero amounts", kTaxExceptionLinesList,
       [](T*, R& r) {
         r.yearChoice = 1;
         r.includeZeroRows = 1;
       },
       [](T* t) { return Ids{Ex(t)->noCode_, Ex(t)->zeroAmount_}; }},
      {"another code only", kTaxExceptionLinesList, [](T*, R& r) { r.yearChoice = 2; },
       [](T* t) { return Ids{Ex(t)->moneyLine_, Ex(t)->otherCode_}; }},
      {"without the money journal", kTaxExceptionLinesList, [](T*, R& r) { r.taxJournal4Part = 0; },
       [](T* t) { return Ids{Ex(t)->otherCode_, Ex(t)->noCode_}; }},
      {"a restricted general journal", kTaxExceptionLinesList, [](T*, R&) { SetKindRestricted(19, true); },
       [](T* t) { return Ids{Ex(t)->moneyLine_}; }},
      {"freight and lines against the accounts, then the purchase", kTaxExceptionDocumentsList, [](T*, R&) {},
       [](T* t) { return Ids{-Ex(t)->sale_, Ex(t)->otherLine_, Ex(t)->accountLine_, Ex(t)->purchaseLine_}; }},
      {"no code only", kTaxExceptionDocumentsList, [](T*, R& r) { r.yearChoice = 1; },
       [](T* t) { return Ids{Ex(t)->purchaseLine_}; }},
      {"sales only, another code", kTaxExceptionDocumentsList,
       [](T*, R& r) {
         r.yearChoice = 2;
         r.taxPurchasesPart = 0;
       },
       [](T* t) { return Ids{-Ex(t)->sale_, Ex(t)->otherLine_, Ex(t)->accountLine_}; }},
      {"lines against their item's code", kTaxExceptionDocumentsList,
       [](T*, R& r) {
         r.yearChoice = 2;
         r.reportChoice2 = 1;
       },
       [](T* t) { return Ids{-Ex(t)->sale_, Ex(t)->suitedLine_, Ex(t)->accountLine_}; }},
      {"the amount range bounds freight and lines", kTaxExceptionDocumentsList, [](T*, R& r) { r.rangeFromAmount = 50; },
       [](T* t) { return Ids{Ex(t)->accountLine_, Ex(t)->purchaseLine_}; }},
      {"the statuses the choice picks", kTaxExceptionDocumentsList, [](T*, R& r) { r.reportMode = 4; },
       [](T*) { return Ids{}; }},
  });
}

}  // namespace
