// The transaction and recurring transaction report lists on a small company
// file: journal lines of two journals, card lines, payments and deposits
// that refer to sales, an order and a purchase, and recurring transactions
// of each kind. Each table row sets the report's request and names the ids
// the list must hold, in order.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <numeric>
#include <vector>

#include "core/dates.h"
#include "data/company_record.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "objects/field_dictionary.h"
#include "objects/fiscal_periods.h"
#include "objects/posting_fixture.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "objects/restricted_kinds.h"
#include "objects/sale_purchase_records.h"
#include "reports/engine/report_transaction_lists.h"
#include "reports/fields/field_registration.h"
#include "reports/fields/report_request.h"
#include "reports/report_list_test_support.h"

namespace {

using reportlisttest::Ids;
using reportlisttest::Make;
using reportlisttest::Built;
using reportlisttest::Day;

constexpr std::int32_t kOpenLinesAccount = 950;

struct Line {
  std::int16_t journal;
  DayNumber date;
  const char* reference = "";
  std::int32_t user = 0;
  DayNumber entered = 0;
  std::int16_t kind = 0;
  std::int32_t card = 0;
  std::uint32_t flags = 0;
  std::int32_t document = 0;
};

class ReportTransactionLists : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    RegisterDataFields();
    RegisterReportTransactionLists();
    CurrentReportRequest = ReportRequest{};
    ASSERT_TRUE(BeginUpdate());
    sale1_ = JournalLine({0, Day(3, 5), "100", 1, Day(3, 5), 26});
    sale2_ = JournalLine({0, Day(3, 20), "200", 2, Day(3, 21), 26});
    purchase_ = JournalLine({3, Day(3, 10), "150", 1, Day(3, 10), 27});
    JournalLine({0, Day(4, 2), "300", 1, Day(4, 2), 26});
    able_ = Card(15, "Able");
    baker_ = Card(15, "Baker");
    vic_ = Card(16, "Vic");
    ableLine_ = JournalLine({4, Day(3, 3), "", 0, 0, 23, able_, 0x4});
    bakerLine_ = JournalLine({4, Day(3, 4), "", 0, 0, 23, baker_, 0x4});
    JournalLine({4, Day(3, 8), "", 0, 0, 23, able_, 0x8});
    vicLine_ = JournalLine({4, Day(3, 6), "", 0, 0, 22, vic_, 0x4});
    vicPurchase_ = JournalLine({3, Day(3, 9), "", 0, 0, 27, vic_, 0x4});
    JournalLine({3, Day(4, 9), "", 0, 0, 27, vic_, 0x4});
    order_ = Document(22, 1, Day(3, 25), "O1", 50);
    sale_ = Document(22, 2, Day(3, 30), "S1", 0);
    bill_ = Document(23, 2, Day(3, 28), "P1", 0);
    JournalLine({1, Day(3, 12), "", 0, 0, 30, 0, 0x10, sale_});
    JournalLine({1, Day(3, 15), "", 0, 0, 30, 0, 0x20, order_});
    JournalLine({2, Day(3, 14), "", 0, 0, 31, 0, 0x10, bill_});
    openLine_ = OpenLine(0, Day(3, 1));
    laterLine_ = OpenLine(2, Day(3, 20));
    OpenLine(2, Day(3, 1));
    rent_ = Recurring(19, "Rent", 0);
    phone_ = Recurring(22, "Phone", 0);
    Recurring(22, "Phone line", 77);
    service_ = RecurringDocument(30, "Monthly service", 0);
    supplies_ = RecurringDocument(31, "Office supplies", 1);
    EndUpdate();
  }
  void TearDown() override {
    FreeAllRecordLists();
    for (std::int16_t n : {kFilteredLinesList, kOpenLinesList, kVendorPurchaseLinesList, kRecurringTransactionsList, kNumbersTo26List, kRecurringDocumentsList,
                           kNumbersTo14List, kCardLinesOfSideList, kDocumentsAfterPaymentsList, kRecurringEntriesList,
                           kOrdersOfPaymentsList, kSalesAndPurchasesLinesList, kVendorPaymentLinesList})
      SetRecordListCase(n, nullptr);
    ClearRestrictedKinds();
    CurrentReportRequest = ReportRequest{};
    FreeFieldTables();
    ObjectsTest::TearDown();
  }

  std::int32_t JournalLine(const Line& l) {
    ++sets_;
    return Make(kRecordTypeJournal, kKindJournalLine, journal::kSize, [&](std::uint8_t* r) {
      std::int32_t year = 0;
      std::int16_t period = 0;
      Date_ToFiscalPeriod(l.date, false, &year, &period);
      PutField<std::int16_t>(r, journal::kJournalClass, l.journal);
      PutField<std::int16_t>(r, journal::kYearIndex, static_cast<std::int16_t>(year));
      PutField<std::int16_t>(r, journal::kPeriod, period);
      PutField<DayNumber>(r, journal::kDate, l.date);
      PutField<DayNumber>(r, journal::kEntryDate, l.entered);
      PutField<std::int32_t>(r, journal::kUser, l.user);
      PutField<std::int32_t>(r, journal::kSetId, sets_);
      PutFieldText(r, journal::kReference, l.reference, journal::kReferenceLength);
      PutField<std::int16_t>(r, journal::kSecondKind, l.kind);
      PutField<std::int16_t>(r, journal::kSourceKind, l.kind);
      PutField<std::int32_t>(r, journal::kBalanceCard, l.card);
      PutField<std::uint32_t>(r, journal::kFlags, l.flags);
      PutField<std::int32_t>(r, journal::kDocument, l.document);
    });
  }

  // A line on the open-lines account of the status, cleared on the day.
  static std::int32_t OpenLine(std::int16_t status, DayNumber cleared) {
    return Make(kRecordTypeJournal, kKindJournalLine, journal::kSize, [&](std::uint8_t* r) {
      PutField<std::int32_t>(r, journal::kAccount, kOpenLinesAccount);
      PutField<DayNumber>(r, journal::kDate, Day(3, 1));
      PutField<std::int16_t>(r, journal::kReconciliation, status);
      PutField<DayNumber>(r, journal::kValueO, cleared);
    });
  }

  static std::int32_t Card(std::int16_t kind, const char* name) {
    return Make(kRecordTypeCard, kind, card::kSize, [&](std::uint8_t* r) {
      PutField<std::int16_t>(r, card::kType, kind);
      PutFieldText(r, card::kSortName, name, card::kSortNameLength);
    });
  }

  static std::int32_t Document(std::int16_t side, std::int16_t status, DayNumber date, const char* number, double amount) {
    return Make(kRecordTypeDocument, side, sale::kSize, [&](std::uint8_t* r) {
      PutField<std::int16_t>(r, sale::kStatus, status);
      PutField<DayNumber>(r, sale::kDate, date);
      PutFieldText(r, sale::kNumber, number, sale::kNumberLength);
      PutField<double>(r, 32, amount);
    });
  }

  static std::int32_t Recurring(std::int16_t window, const char* name, std::int32_t line) {
    return Make(8, 30, 160, [&](std::uint8_t* r) {
      PutField<std::int16_t>(r, 82, window);
      PutFieldText(r, 88, name, 32);
      PutField<std::int32_t>(r, 56, line);
    });
  }

  static std::int32_t RecurringDocument(std::int16_t kind, const char* name, std::int16_t layout) {
    return Make(21, kind, 160, [&](std::uint8_t* r) {
      PutFieldText(r, 88, name, 32);
      PutField<std::int16_t>(r, 86, layout);
    });
  }

  std::int32_t sets_ = 0;

 public:
  std::int32_t sale1_ = 0, sale2_ = 0, purchase_ = 0, able_ = 0, baker_ = 0, vic_ = 0;
  std::int32_t ableLine_ = 0, bakerLine_ = 0, vicLine_ = 0, order_ = 0, sale_ = 0, bill_ = 0;
  std::int32_t openLine_ = 0, laterLine_ = 0, vicPurchase_ = 0;
  std::int32_t rent_ = 0, phone_ = 0, service_ = 0, supplies_ = 0;
};

using T = ReportTransactionLists;
using R = ReportRequest;

struct Case {
  const char* name;
  std::int16_t list;
  std::function<void(T*, R&)> set;
  std::function<Ids(T*)> expected;
};

class ReportTransactionListTable : public ReportTransactionLists {
 public:
  void Run(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      CurrentReportRequest = ReportRequest{};
      CurrentReportRequest.fromDate = Day(3, 1);
      CurrentReportRequest.toDate = Day(3, 31);
      ClearRestrictedKinds();
      c.set(this, CurrentReportRequest);
      EXPECT_EQ(Built(c.list), c.expected(this)) << c.name;
    }
  }
};

Ids Numbers(std::int32_t count) {
  Ids ids(static_cast<std::size_t>(count));
  std::iota(ids.begin(), ids.end(), 1);
  return ids;
}

TEST_F(ReportTransactionListTable, EachListHoldsItsTransactionsInOrder) {
  Run({
      {"the sales journal's lines of the range", kFilteredLinesList, [](T*, R&) {},
       [](T* t) { return Ids{t->sale1_, t->sale2_}; }},
      {"the purchases journal's", kFilteredLinesList, [](T*, R& r) { r.reportMode = 3; },
       [](T* t) { return Ids{t->vicPurchase_, t->purchase_}; }},
      {"every journal in entry order, by reference range", kFilteredLinesList,
       [](T*, R& r) {
         r.reportMode = 6;
         std::strcpy(r.numberFromText, "150");
         std::strcpy(r.numberToText, "250");
       },
       [](T* t) { return Ids{t->sale2_, t->purchase_}; }},
      {"the chosen user's lines", kFilteredLinesList,
       [](T*, R& r) {
         r.reportMode = 6;
         r.filterSlots[8] = {1};
         std::strcpy(r.numberToText, "999");
       },
       [](T* t) { return Ids{t->sale1_, t->purchase_}; }},
      {"entered on or after a day, the other end open", kFilteredLinesList, [](T*, R& r) { r.secondFromDate = Day(3, 21); },
       [](T* t) { return Ids{t->sale2_}; }},
      {"entered on or before a day, the other end open", kFilteredLinesList, [](T*, R& r) { r.secondToDate = Day(3, 20); },
       [](T* t) { return Ids{t->sale1_}; }},
      {"a restricted transaction kind", kFilteredLinesList,
       [](T*, R& r) {
         r.reportMode = 3;
         SetKindRestricted(27, true);
       },
       [](T*) { return Ids{}; }},
      {"a choice past every journal: the signed-on user's lines entered since the file was opened",
       kFilteredLinesList,
       [](T*, R& r) {
         r.reportMode = 7;
         CompanyFile.userId = 2;
         RememberCompanyFileOpened(Day(3, 21), 0);
       },
       [](T* t) { return Ids{t->sale2_}; }},
      {"no line entered since the file was opened", kFilteredLinesList,
       [](T*, R& r) {
         r.reportMode = 7;
         CompanyFile.userId = 2;
         RememberCompanyFileOpened(Day(3, 22), 0);
       },
       [](T*) { return Ids{}; }},
      {"customers' card lines, card by card", kCardLinesOfSideList, [](T*, R&) {},
       [](T* t) { return Ids{t->ableLine_, t->bakerLine_}; }},
      {"vendors' card lines", kCardLinesOfSideList, [](T*, R& r) { r.ledgerSide = 1; },
       [](T* t) { return Ids{t->vicLine_, t->vicPurchase_}; }},
      {"vendors' purchases of the range", kVendorPurchaseLinesList, [](T*, R&) {},
       [](T* t) { return Ids{t->vicPurchase_}; }},
      {"vendors' purchases while they are restricted", kVendorPurchaseLinesList,
       [](T*, R&) { SetKindRestricted(27, true); }, [](T*) { return Ids{}; }},
      {"a chosen customer's card lines", kCardLinesOfSideList, [](T* t, R& r) { r.filterSlots[0] = {t->baker_}; },
       [](T* t) { return Ids{t->bakerLine_}; }},
      {"documents dated after their payments, by date", kDocumentsAfterPaymentsList, [](T*, R&) {},
       [](T* t) { return Ids{t->order_, t->bill_, t->sale_}; }},
      {"sales dated after their payments", kDocumentsAfterPaymentsList, [](T*, R& r) { r.yearChoice = 1; },
       [](T* t) { return Ids{t->order_, t->sale_}; }},
      {"purchases dated after their payments", kDocumentsAfterPaymentsList, [](T*, R& r) { r.yearChoice = 2; },
       [](T* t) { return Ids{t->bill_}; }},
      {"orders that payments refer to", kOrdersOfPaymentsList, [](T*, R&) {}, [](T* t) { return Ids{t->order_}; }},
      {"recurring spend money", kRecurringTransactionsList, [](T*, R& r) { r.reportMode = 3; },
       [](T* t) { return Ids{t->phone_}; }},
      {"every recurring kind once, in kind order", kRecurringTransactionsList, [](T*, R& r) { r.reportMode = 9; },
       [](T* t) { return Ids{t->rent_, t->phone_}; }},
      {"recurring purchases", kRecurringDocumentsList, [](T*, R& r) { r.reportMode = 2; },
       [](T* t) { return Ids{t->supplies_}; }},
      {"recurring sales and purchases of one layout", kRecurringDocumentsList,
       [](T*, R& r) {
         r.reportMode = 9;
         r.yearChoice = 2;
       },
       [](T* t) { return Ids{t->supplies_}; }},
      {"recurring entries: sales only", kRecurringEntriesList, [](T*, R& r) { r.reportMode = 5; },
       [](T* t) { return Ids{t->service_}; }},
      {"recurring entries: one transaction kind, negated", kRecurringEntriesList, [](T*, R& r) { r.reportMode = 3; },
       [](T* t) { return Ids{-t->phone_}; }},
      {"recurring entries: everything", kRecurringEntriesList, [](T*, R& r) { r.reportMode = 9; },
       [](T* t) { return Ids{-t->rent_, -t->phone_, t->service_, t->supplies_}; }},
      {"the chosen account's lines open at the as-of date", kOpenLinesList,
       [](T*, R& r) {
         r.filterSlots[0] = {kOpenLinesAccount};
         r.asOfDate = Day(3, 10);
       },
       [](T* t) { return Ids{t->openLine_, t->laterLine_}; }},
      {"the numbers to 26", kNumbersTo26List, [](T*, R&) {}, [](T*) { return Numbers(26); }},
      {"the numbers to 14", kNumbersTo14List, [](T*, R&) {}, [](T*) { return Numbers(14); }},
  });
}

// May's entries: a sale with item lines and freight, a spend money entry,
// a flagged general journal line, and bill payments to two vendors.
class ReportEntryLines : public ReportTransactionListTable {
 protected:
  void SetUp() override {
    ReportTransactionListTable::SetUp();
    ASSERT_TRUE(BeginUpdate());
    wes_ = Card(16, "Wes");
    saleDocument_ = Make(kRecordTypeDocument, 22, sale::kSize, [&](std::uint8_t* r) {
      PutField<std::int16_t>(r, sale::kStatus, 2);
      PutField<DayNumber>(r, sale::kDate, Day(5, 2));
      PutFieldText(r, sale::kNumber, "500", sale::kNumberLength);
      PutField<std::int32_t>(r, sale::kCard, able_);
      PutField<double>(r, sale::kFreight, 5);
    });
    itemLine_ = SaleLine(1, 0, 100);
    SaleLine(2, 1, 0);
    smallLine_ = SaleLine(3, 0, 20);
    Entry({0, 26, Day(5, 2), 1000, 0, 125, saleDocument_});
    freightLine_ = Entry({0, 26, Day(5, 2), 1000, 1, -5, saleDocument_});
    Entry({0, 26, Day(5, 2), 1000, 2, -120, saleDocument_});
    Entry({4, 22, Day(5, 3), 1001, 0, -30, 0, vic_});
    spendLine_ = Entry({4, 22, Day(5, 3), 1001, 1, 30, 0, vic_});
    Entry({0, 19, Day(5, 4), 1002, 0, 9, 0, 0, 0x800});
    bill_ = Make(kRecordTypeDocument, 23, sale::kSize, [&](std::uint8_t* r) {
      PutField<std::int16_t>(r, sale::kStatus, 3);
      PutField<DayNumber>(r, sale::kDate, Day(4, 20));
      PutFieldText(r, sale::kNumber, "77", sale::kNumberLength);
      PutFieldText(r, sale::kCustomerReference, "INV-9", sale::kCustomerReferenceLength);
    });
    Entry({3, 31, Day(5, 3), 1003, 0, 50, bill_, vic_, 0, "1001", 1});
    vicPayment_ = Entry({3, 31, Day(5, 3), 1003, 1, 50, bill_, vic_, kCardLine, "1001", 1});
    wesPayment_ = Entry({3, 31, Day(5, 4), 1004, 1, 80, 0, wes_, kCardLine, "1002"});
    purchaseEntry_ = Entry({3, 27, Day(5, 5), 1005, 0, 40, 0, vic_, kCardLine});
    Entry({3, 31, Day(6, 1), 1006, 1, 60, 0, vic_, kCardLine});
    EndUpdate();
  }

  struct EntryValues {
    std::int16_t journal;
    std::int16_t kind;
    DayNumber date;
    std::int32_t set;
    std::int32_t lineNumber;
    double amount;
    std::int32_t document = 0;
    std::int32_t card = 0;
    std::uint32_t flags = 0;
    const char* reference = "";
    std::int32_t user = 0;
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
      PutField<std::int16_t>(r, journal::kSecondKind, e.kind);
      PutField<std::int16_t>(r, journal::kSourceKind, e.kind);
      PutField<std::int32_t>(r, journal::kSetId, e.set);
      PutField<std::int32_t>(r, journal::kLineNumber, e.lineNumber);
      PutField<double>(r, journal::kAmount, e.amount);
      PutField<std::int32_t>(r, journal::kDocument, e.document);
      PutField<std::int32_t>(r, journal::kBalanceCard, e.card);
      PutField<std::int32_t>(r, journal::kCard, e.card);
      PutField<std::uint32_t>(r, journal::kFlags, e.flags);
      PutFieldText(r, journal::kReference, e.reference, journal::kReferenceLength);
      PutField<std::int32_t>(r, journal::kUser, e.user);
    });
  }

  std::int32_t SaleLine(std::int32_t position, std::int16_t lineKind, double amount) const {
    return Make(kRecordTypeDocumentLine, kKindSaleLine, sale_line::kSize, [&](std::uint8_t* r) {
      PutField<std::int32_t>(r, sale_line::kDocument, saleDocument_);
      PutField<std::int32_t>(r, sale_line::kPosition, position);
      PutField<std::int16_t>(r, sale_line::kLineKind, lineKind);
      PutField<double>(r, sale_line::kAmount, amount);
    });
  }

 public:
  std::int32_t wes_ = 0, saleDocument_ = 0, itemLine_ = 0, smallLine_ = 0, freightLine_ = 0, spendLine_ = 0;
  std::int32_t vicPayment_ = 0, wesPayment_ = 0, purchaseEntry_ = 0;
  static constexpr std::uint32_t kCardLine = 0x4;
};

using E = ReportEntryLines;
E* En(T* t) { return static_cast<E*>(t); }

void May(R& r) {
  r.fromDate = Day(5, 1);
  r.toDate = Day(5, 31);
  r.reportMode = 6;
}

TEST_F(ReportEntryLines, SalesAndPurchasesAndVendorPaymentListsFollowTheirFilters) {
  Run({
      {"a sale's lines and freight, then the other entries' lines", kSalesAndPurchasesLinesList, [](T*, R& r) { May(r); },
       [](T* t) {
         return Ids{-En(t)->itemLine_, -En(t)->smallLine_, En(t)->freightLine_, En(t)->spendLine_, En(t)->purchaseEntry_};
       }},
      {"the sales journal", kSalesAndPurchasesLinesList,
       [](T*, R& r) {
         May(r);
         r.reportMode = 0;
       },
       [](T* t) { return Ids{-En(t)->itemLine_, -En(t)->smallLine_, En(t)->freightLine_}; }},
      {"the chosen customer", kSalesAndPurchasesLinesList,
       [](T* t, R& r) {
         May(r);
         r.filterSlots[0] = {t->able_};
       },
       [](T* t) { return Ids{-En(t)->itemLine_, -En(t)->smallLine_, En(t)->freightLine_}; }},
      {"item lines within the amount range", kSalesAndPurchasesLinesList,
       [](T*, R& r) {
         May(r);
         r.rangeFromAmount = 50;
       },
       [](T* t) { return Ids{-En(t)->itemLine_, En(t)->freightLine_, En(t)->spendLine_, En(t)->purchaseEntry_}; }},
      {"a sale outside the number range", kSalesAndPurchasesLinesList,
       [](T*, R& r) {
         May(r);
         std::strcpy(r.numberFromText, "600");
         std::strcpy(r.numberToText, "700");
       },
       [](T* t) { return Ids{En(t)->spendLine_, En(t)->purchaseEntry_}; }},
      {"spend money restricted", kSalesAndPurchasesLinesList,
       [](T*, R& r) {
         May(r);
         SetKindRestricted(22, true);
       },
       [](T* t) { return Ids{-En(t)->itemLine_, -En(t)->smallLine_, En(t)->freightLine_, En(t)->purchaseEntry_}; }},
      {"a range that runs backwards", kSalesAndPurchasesLinesList,
       [](T*, R& r) {
         May(r);
         std::swap(r.fromDate, r.toDate);
       },
       [](T*) { return Ids{}; }},
      {"every vendor's bill payments by name", kVendorPaymentLinesList, [](T*, R& r) { May(r); },
       [](T* t) { return Ids{En(t)->vicPayment_, En(t)->wesPayment_}; }},
      {"the chosen vendor", kVendorPaymentLinesList,
       [](T* t, R& r) {
         May(r);
         r.filterSlots[0] = {En(t)->wes_};
       },
       [](T* t) { return Ids{En(t)->wesPayment_}; }},
      {"the reference range", kVendorPaymentLinesList,
       [](T*, R& r) {
         May(r);
         std::strcpy(r.rangeFromText, "1002");
       },
       [](T* t) { return Ids{En(t)->wesPayment_}; }},
      {"the paid bill's number", kVendorPaymentLinesList,
       [](T*, R& r) {
         May(r);
         std::strcpy(r.numberFromText, "70");
         std::strcpy(r.numberToText, "80");
       },
       [](T* t) { return Ids{En(t)->vicPayment_}; }},
      {"the paid bill's reference outside the text range", kVendorPaymentLinesList,
       [](T*, R& r) {
         May(r);
         std::strcpy(r.shortText1, "INV-1");
         std::strcpy(r.shortText2, "INV-5");
       },
       [](T*) { return Ids{}; }},
      {"the amount range", kVendorPaymentLinesList,
       [](T*, R& r) {
         May(r);
         r.rangeFromAmount = 60;
       },
       [](T* t) { return Ids{En(t)->wesPayment_}; }},
      {"the chosen user", kVendorPaymentLinesList,
       [](T*, R& r) {
         May(r);
         r.filterSlots[8] = {1};
       },
       [](T* t) { return Ids{En(t)->vicPayment_}; }},
  });
}

}  // namespace
