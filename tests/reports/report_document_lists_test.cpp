// The receivables and payables report lists on a small company file: two
// customers and a vendor with sales and purchases of every status. Each
// table row sets the report's request and names the ids the list must
// hold, in order.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/dates.h"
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
#include "reports/engine/report_document_lists.h"
#include "reports/fields/field_registration.h"
#include "reports/fields/report_request.h"
#include "reports/report_list_test_support.h"

namespace {

using reportlisttest::Ids;
using reportlisttest::Make;
using reportlisttest::Built;
using reportlisttest::Day;

struct Doc {
  std::int16_t side;
  std::int32_t card;
  std::int16_t status;
  DayNumber date;
  const char* number;
  double due = 0;
  double total = 0;
};

class ReportDocumentLists : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    RegisterDataFields();
    RegisterReportDocumentLists();
    CurrentReportRequest = ReportRequest{};
    ASSERT_TRUE(BeginUpdate());
    able_ = Card(15, "Able", 100);
    baker_ = Card(15, "Baker", 0);
    vic_ = Card(16, "Vic", 40);
    a1_ = Document({22, able_, 2, Day(3, 1), "1001", 50, 50});
    a2_ = Document({22, able_, 3, Day(3, 10), "1002", 0, 80});
    a3_ = Document({22, able_, 4, Day(4, 5), "1003", -20, -20});
    a4_ = Document({22, able_, 2, Day(6, 1), "1004", 30, 30});
    a0_ = Document({22, able_, 0, Day(3, 2), "1000", 0, 15});
    order_ = Document({22, able_, 1, Day(3, 3), "1005", 0, 25});
    b1_ = Document({22, baker_, 2, Day(2, 1), "2001", 10, 10});
    p1_ = Document({23, vic_, 2, Day(3, 3), "P01", 40, 40});
    income_ = Account(4);
    const std::int32_t asset = Account(0);
    a1Asset_ = Line(a1_, asset, 0);
    a1Income_ = Line(a1_, income_, 0);
    a1Header_ = Line(a1_, income_, 1);
    p1Income_ = Line(p1_, income_, 0);
    ReferFrom(a1_, 7);
    Promise(a1_, Day(3, 15), "PO-7");
    Promise(a4_, Day(6, 20), "PO-9");
    const std::int32_t goods = Make(kRecordTypeItem, 8, 560, [](std::uint8_t* r) { PutField<std::int16_t>(r, 120, 1); });
    const std::int32_t labor = Make(kRecordTypeItem, 57, 560, [](std::uint8_t*) {});
    goods_ = goods;
    SetLayout(a1_, 3);
    SetLayout(p1_, 3);
    SetLayout(order_, 1);
    std::uint8_t* r = UseRecord(kRecordTypeDocument, order_);
    PutField<std::int16_t>(r, sale::kReceiptCode, 2);
    MarkRecordChanged(kRecordTypeDocument * 525, order_);
    ReleaseRecord(kRecordTypeDocument, order_);
    a1Goods_ = ItemLine(a1_, goods, 30);
    a1Labor_ = ItemLine(a1_, labor, 80);
    p1Goods_ = ItemLine(p1_, goods, 5);
    orderGoods_ = ItemLine(order_, goods, 25);
    EndUpdate();
  }
  void TearDown() override {
    FreeAllRecordLists();
    for (std::int16_t n : {kOpenCardDocumentsList, kCardDocumentsList, kAgedCardDocumentsList, kSalesByStatusList,
                           kSalesBySourceList, kProfitLinesOfDocumentsList, kCardDocumentsWithBalanceList,
                           kDocumentLinesByStatusList, kActivityLinesList, kOrderLinesList})
      SetRecordListCase(n, nullptr);
    ClearRestrictedKinds();
    CurrentReportRequest = ReportRequest{};
    FreeFieldTables();
    ObjectsTest::TearDown();
  }

  static std::int32_t Card(std::int16_t kind, const char* name, double balance) {
    return Make(kRecordTypeCard, kind, card::kSize, [&](std::uint8_t* r) {
      PutField<std::int16_t>(r, card::kType, kind);
      PutFieldText(r, card::kSortName, name, card::kSortNameLength);
      PutField<double>(r, 248, balance);
    });
  }

  static std::int32_t Account(std::int16_t classification) {
    return Make(kRecordTypeAccount, kKindAccount, 520,
                [&](std::uint8_t* r) { PutField<std::int16_t>(r, account::kClassification, classification); });
  }

  static std::int32_t Line(std::int32_t document, std::int32_t account, std::int16_t lineKind) {
    return Make(16, 24, sale_line::kSize, [&](std::uint8_t* r) {
      PutField<std::int32_t>(r, sale_line::kDocument, document);
      PutField<std::int32_t>(r, sale_line::kAccount, account);
      PutField<std::int16_t>(r, sale_line::kLineKind, lineKind);
    });
  }

  static std::int32_t ItemLine(std::int32_t document, std::int32_t item, double amount) {
    return Make(16, 24, sale_line::kSize, [&](std::uint8_t* r) {
      PutField<std::int32_t>(r, sale_line::kDocument, document);
      PutField<std::int32_t>(r, sale_line::kItem, item);
      PutField<double>(r, sale_line::kAmount, amount);
    });
  }

  static void SetLayout(std::int32_t document, std::int16_t layout) {
    std::uint8_t* r = UseRecord(kRecordTypeDocument, document);
    PutField<std::int16_t>(r, sale::kLayout, layout);
    MarkRecordChanged(kRecordTypeDocument * 525, document);
    ReleaseRecord(kRecordTypeDocument, document);
  }

  static void ReferFrom(std::int32_t document, std::int32_t source) {
    std::uint8_t* r = UseRecord(kRecordTypeDocument, document);
    PutField<std::int32_t>(r, sale::kReferralSource, source);
    MarkRecordChanged(kRecordTypeDocument * 525, document);
    ReleaseRecord(kRecordTypeDocument, document);
  }

  // The promised date and the customer's reference, the document's second
  // date and second number.
  static void Promise(std::int32_t document, DayNumber promised, const char* reference) {
    std::uint8_t* r = UseRecord(kRecordTypeDocument, document);
    PutField<DayNumber>(r, sale::kPromisedDate, promised);
    PutFieldText(r, sale::kCustomerReference, reference, sale::kCustomerReferenceLength);
    MarkRecordChanged(kRecordTypeDocument * 525, document);
    ReleaseRecord(kRecordTypeDocument, document);
  }

  static std::int32_t Document(const Doc& d) {
    return Make(kRecordTypeDocument, d.side, sale::kSize, [&](std::uint8_t* r) {
      std::int32_t year = 0;
      std::int16_t period = 0;
      Date_ToFiscalPeriod(d.date, false, &year, &period);
      PutField<std::int32_t>(r, sale::kCard, d.card);
      PutField<std::int16_t>(r, sale::kStatus, d.status);
      PutField<DayNumber>(r, sale::kDate, d.date);
      PutField<std::int16_t>(r, sale::kYearIndex, static_cast<std::int16_t>(year));
      PutField<std::int16_t>(r, sale::kPeriod, period);
      PutField<std::int16_t>(r, sale::kSourceKind, static_cast<std::int16_t>(d.side == 22 ? 26 : 27));
      PutField<double>(r, sale::kBalanceDue, d.due);
      PutField<double>(r, sale::kSubtotal, d.total);
      PutFieldText(r, sale::kNumber, d.number, sale::kNumberLength);
    });
  }


 public:
  std::int32_t able_ = 0, baker_ = 0, vic_ = 0;
  std::int32_t income_ = 0, a1Income_ = 0, p1Income_ = 0, a1Asset_ = 0, a1Header_ = 0;
  std::int32_t goods_ = 0, a1Goods_ = 0, a1Labor_ = 0, p1Goods_ = 0, orderGoods_ = 0;
  std::int32_t a0_ = 0, a1_ = 0, a2_ = 0, a3_ = 0, a4_ = 0, order_ = 0, b1_ = 0, p1_ = 0;
};

struct Case {
  const char* name;
  std::int16_t list;
  std::function<void(ReportDocumentLists*, ReportRequest&)> set;
  std::function<Ids(ReportDocumentLists*)> expected;
};

class ReportDocumentListTable : public ReportDocumentLists {
 public:
  void Run(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      CurrentReportRequest = ReportRequest{};
      CurrentReportRequest.fromDate = Day(1, 1);
      CurrentReportRequest.toDate = Day(12, 31);
      ClearRestrictedKinds();
      c.set(this, CurrentReportRequest);
      EXPECT_EQ(Built(c.list), c.expected(this)) << c.name;
    }
  }
};

using T = ReportDocumentLists;
using R = ReportRequest;

TEST_F(ReportDocumentListTable, EachListHoldsTheDocumentsOfItsCardsAndStatuses) {
  Run({
      {"open documents of cards with a balance: statuses 2 then 3", kOpenCardDocumentsList, [](T*, R&) {},
       [](T* t) { return Ids{t->a1_, t->a4_, t->a2_}; }},
      {"open documents with zero rows: status 4 too, every card", kOpenCardDocumentsList,
       [](T*, R& r) { r.includeZeroRows = 1; }, [](T* t) { return Ids{t->a1_, t->a4_, t->a2_, t->a3_, t->b1_}; }},
      {"open documents of the vendors' side", kOpenCardDocumentsList, [](T*, R& r) { r.ledgerSide = 1; },
       [](T* t) { return Ids{t->p1_}; }},
      {"open documents of the chosen cards in their order", kOpenCardDocumentsList,
       [](T* t, R& r) {
         r.includeZeroRows = 1;
         r.filterSlots[0] = {t->baker_, t->able_};
       },
       [](T* t) { return Ids{t->b1_, t->a1_, t->a4_, t->a2_, t->a3_}; }},
      {"aged: dated by the from date with a balance left; each walk stops at a later one", kAgedCardDocumentsList,
       [](T*, R& r) { r.fromDate = Day(4, 30); }, [](T* t) { return Ids{t->a1_, t->a3_, t->b1_}; }},
      {"aged with zero rows keeps the closed one", kAgedCardDocumentsList,
       [](T*, R& r) {
         r.fromDate = Day(4, 30);
         r.includeZeroRows = 1;
       },
       [](T* t) { return Ids{t->a1_, t->a2_, t->a3_, t->b1_}; }},
      {"aged: a document dated on the from date counts", kAgedCardDocumentsList, [](T*, R& r) { r.fromDate = Day(3, 1); },
       [](T* t) { return Ids{t->a1_, t->b1_}; }},
      {"aged leaves out sales of a restricted window", kAgedCardDocumentsList,
       [](T*, R& r) {
         r.fromDate = Day(4, 30);
         SetKindRestricted(26, true);
       },
       [](T*) { return Ids{}; }},
      {"open documents: the filter's currency, which none is in", kOpenCardDocumentsList,
       [](T*, R& r) { r.filterCurrency = 99999; }, [](T*) { return Ids{}; }},
      {"aged: the filter's currency, which none is in", kAgedCardDocumentsList,
       [](T*, R& r) { r.filterCurrency = 99999; }, [](T*) { return Ids{}; }},
      {"by card: the filter's currency, which none is in", kCardDocumentsList,
       [](T*, R& r) { r.filterCurrency = 99999; }, [](T*) { return Ids{}; }},
      {"by card: open documents", kCardDocumentsList, [](T*, R&) {}, [](T* t) { return Ids{t->a1_, t->a4_, t->b1_}; }},
      {"by card: statuses 2 to 4", kCardDocumentsList, [](T*, R& r) { r.reportMode = 3; },
       [](T* t) { return Ids{t->a1_, t->a4_, t->a2_, t->a3_, t->b1_}; }},
      {"by card: orders and open documents", kCardDocumentsList, [](T*, R& r) { r.reportMode = 7; },
       [](T* t) { return Ids{t->order_, t->a1_, t->a4_, t->b1_}; }},
      {"by card: a choice out of range walks status 0", kCardDocumentsList, [](T*, R& r) { r.reportMode = 9; },
       [](T* t) { return Ids{t->a0_}; }},
      {"by card: the date range", kCardDocumentsList,
       [](T*, R& r) {
         r.fromDate = Day(3, 1);
         r.toDate = Day(3, 31);
       },
       [](T* t) { return Ids{t->a1_}; }},
      {"by card: the card chosen in slot 1", kCardDocumentsList, [](T* t, R& r) { r.filterSlots[1] = {t->baker_}; },
       [](T* t) { return Ids{t->b1_}; }},
      {"due-date report: status 4 whatever the choice", kCardDocumentsList,
       [](T*, R& r) {
         r.reportId = 86;
         r.reportMode = 0;
         r.fromDate = Day(4, 1);
         r.toDate = Day(4, 30);
       },
       [](T* t) { return Ids{t->a3_}; }},
      {"by card: a line report takes the documents' lines", kCardDocumentsList, [](T*, R& r) { r.reportId = 56; },
       [](T* t) { return Ids{t->a1Asset_, t->a1Income_, t->a1Header_, t->a1Goods_, t->a1Labor_}; }},
      {"by card: the orders report takes posted orders' stocked item lines", kCardDocumentsList,
       [](T*, R& r) { r.reportId = 217; }, [](T* t) { return Ids{t->orderGoods_}; }},
      {"by status: sales by date", kSalesByStatusList, [](T*, R&) {}, [](T* t) { return Ids{t->b1_, t->a1_, t->a4_}; }},
      {"by status: the card in slot 0", kSalesByStatusList, [](T* t, R& r) { r.filterSlots[0] = {t->able_}; },
       [](T* t) { return Ids{t->a1_, t->a4_}; }},
      {"by status: the number range", kSalesByStatusList,
       [](T*, R& r) {
         std::strcpy(r.numberFromText, "1001");
         std::strcpy(r.numberToText, "1002");
       },
       [](T* t) { return Ids{t->a1_}; }},
      {"by status: the second date range on the promised date", kSalesByStatusList,
       [](T*, R& r) {
         r.secondFromDate = Day(3, 1);
         r.secondToDate = Day(3, 31);
       },
       [](T* t) { return Ids{t->a1_}; }},
      {"by status: a second range open at its end", kSalesByStatusList, [](T*, R& r) { r.secondFromDate = Day(6, 1); },
       [](T* t) { return Ids{t->a4_}; }},
      {"by card: the customer's reference range", kCardDocumentsList,
       [](T*, R& r) {
         std::strcpy(r.shortText1, "po-8");
         std::strcpy(r.shortText2, "PO-9");
       },
       [](T* t) { return Ids{t->a4_}; }},
      {"by source: the sales of a chosen referral source", kSalesBySourceList, [](T*, R& r) { r.filterSlots[5] = {7}; },
       [](T* t) { return Ids{t->a1_}; }},
      {"by source: every source", kSalesBySourceList, [](T*, R&) {}, [](T* t) { return Ids{t->b1_, t->a1_, t->a4_}; }},
      {"item lines of open item-layout sales", kDocumentLinesByStatusList, [](T*, R&) {},
       [](T* t) { return Ids{t->a1Goods_, t->a1Labor_}; }},
      {"item lines of a chosen item", kDocumentLinesByStatusList, [](T* t, R& r) { r.filterSlots[0] = {t->goods_}; },
       [](T* t) { return Ids{t->a1Goods_}; }},
      {"item lines from an amount up", kDocumentLinesByStatusList, [](T*, R& r) { r.rangeFromAmount = 50; },
       [](T* t) { return Ids{t->a1Labor_}; }},
      {"item lines of open purchases", kDocumentLinesByStatusList, [](T*, R& r) { r.ledgerSide = 1; },
       [](T* t) { return Ids{t->p1Goods_}; }},
      {"activity lines", kActivityLinesList, [](T*, R&) {}, [](T* t) { return Ids{t->a1Labor_}; }},
      {"order lines of either layout", kOrderLinesList, [](T*, R&) {}, [](T* t) { return Ids{t->orderGoods_}; }},
      {"income lines of sales, then of purchases", kProfitLinesOfDocumentsList, [](T*, R&) {},
       [](T* t) { return Ids{t->a1Income_, t->p1Income_}; }},
      {"income lines of sales", kProfitLinesOfDocumentsList, [](T*, R& r) { r.yearChoice = 1; },
       [](T* t) { return Ids{t->a1Income_}; }},
      {"income lines of purchases", kProfitLinesOfDocumentsList, [](T*, R& r) { r.yearChoice = 2; },
       [](T* t) { return Ids{t->p1Income_}; }},
      {"documents with a balance at the from date, zero rows or not", kCardDocumentsWithBalanceList,
       [](T*, R& r) {
         r.fromDate = Day(4, 30);
         r.includeZeroRows = 1;
       },
       [](T* t) { return Ids{t->a1_, t->a3_, t->b1_}; }},
      {"by status: a date range that ends before it starts", kSalesByStatusList,
       [](T*, R& r) {
         r.fromDate = Day(5, 1);
         r.toDate = Day(4, 1);
       },
       [](T*) { return Ids{}; }},
  });
}

}  // namespace
