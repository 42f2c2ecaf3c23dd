// The To Do List's actions on the payment fixture's company (fiscal year
// 2025): marked bills paid in one payment per vendor, after the discount
// still open on the action date; a date the fiscal year refuses records
// nothing and keeps every mark; a row that cannot be handled stays marked,
// with one alert for all of them, and a retry pays nothing twice; the
// follow-ups of marked contacts cleared; and the date pop-up's action that
// runs nothing once the To Do List has closed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <vector>

#include "analysis/todo_list_actions.h"
#include "analysis/todo_list_marks.h"
#include "analysis/todo_list_window.h"
#include "core/alerts.h"
#include "core/dates.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "objects/card_updates.h"
#include "objects/item_record.h"
#include "objects/report_print_order.h"
#include "objects/record_fields.h"
#include "objects/tax_codes.h"
#include "trade/payment_fixture.h"
#include "trade/payment_recording.h"

namespace {

std::map<std::int16_t, int> gAlerts;

class ToDoListActions : public tradetest::PaymentTest {
 protected:
  void SetUp() override {
    PaymentTest::SetUp();
    savedToday_ = TodayDayNumber;
    TodayDayNumber = June(20);
    ToDoList_ActionDate() = June(20);
    ToDoList_MarkAllRows(false);
    gAlerts.clear();
    SetAlertResponder([](std::int16_t id) -> std::int16_t {
      ++gAlerts[id];
      return 1;
    });
  }
  void TearDown() override {
    SetAlertResponder(nullptr);
    ToDoList_MarkAllRows(false);
    TodayDayNumber = savedToday_;
    PaymentTest::TearDown();
  }

  static void Mark(const std::vector<std::int32_t>& ids) {
    for (const std::int32_t id : ids) ToDoList_SetMark(1, id);
  }
  static std::vector<std::int32_t> Marked() {
    const IntArray& m = ToDoList_MarkedList();
    return m.block == nullptr ? std::vector<std::int32_t>{} : std::vector<std::int32_t>(m.block, m.block + m.count);
  }
  long Bank() const { return tradetest::Sum(Journal(), accounts_[tradetest::kBank]); }

  static std::int32_t Contact(std::int32_t card, DayNumber followUp) {
    EXPECT_TRUE(BeginUpdate());
    std::int32_t id = 0;
    NewRecord(kRecordTypeContactLog, kRecordTypeContactLog, &id);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeContactLog, id, contact_log::kSize);
    PutField<std::int32_t>(r, contact_log::kCard, card);
    PutField<DayNumber>(r, contact_log::kRecontactDate, followUp);
    ReleaseRecord(kRecordTypeContactLog, id);
    EndUpdate();
    return id;
  }
  static DayNumber FollowUp(std::int32_t id) {
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypeContactLog, id, contact_log::kSize);
    const auto day = GetField<DayNumber>(r, contact_log::kRecontactDate);
    ReleaseRecord(kRecordTypeContactLog, id);
    return day;
  }

  // An order as the windows record one: on one line of the side's account,
  // not taxable.
  std::int32_t Order(std::int32_t side, std::int32_t card, double total, DayNumber date) {
    SalePurchaseDocument d;
    SalePurchaseHeader& h = d.header;
    h.IsPurchase = side;
    h.CardId = card;
    h.Date = date;
    h.SourceKind = 26 + side;
    h.DocumentStage = kStageOrder;
    h.Uninvoiced = 1;
    h.TaxCodeId = kTaxCodeNotTaxable;
    h.Subtotal = side == 0 ? total : -total;
    std::strcpy(h.DocumentNumber, SalePurchaseNumber_Next(side).c_str());
    SalePurchaseLine line;
    line.AccountId = accounts_[side == 0 ? tradetest::kIncome : tradetest::kExpense];
    line.Amount = h.Subtotal;
    line.TaxCodeId = kTaxCodeNotTaxable;
    d.lines = {line};
    std::int32_t id = 0;
    EXPECT_EQ(SalePurchase_Record(&d, TransactionCurrency{}, &id), kRecorded);
    return id;
  }

  DayNumber savedToday_ = 0;
};

TEST_F(ToDoListActions, MarkedBillsArePaidInOnePaymentPerVendor) {
  const std::int32_t other = NewCard(1);
  const std::int32_t first = Document(1, vendor_, 100, June(1));
  const std::int32_t second = Document(1, vendor_, 50, June(2));
  const std::int32_t third = Document(1, other, 70, June(3));
  const std::int32_t unmarked = Document(1, vendor_, 30, June(4));
  const std::size_t before = TransactionCount();
  const long bank = Bank();
  Mark({first, third, second});
  ASSERT_TRUE(ToDoList_DoTabAction(1));
  EXPECT_EQ(TransactionCount(), before + 2);
  EXPECT_EQ(Bank(), bank - 22000);
  for (const std::int32_t bill : {first, second, third}) EXPECT_EQ(Read(bill).balance, 0) << bill;
  EXPECT_EQ(Read(unmarked).balance, -30);
  EXPECT_TRUE(Marked().empty());
  EXPECT_EQ(gAlerts[kToDoNotProcessedAlert], 0);
}

TEST_F(ToDoListActions, ABillIsPaidAfterTheDiscountStillOpenOnTheActionDate) {
  struct Case {
    DayNumber actionDate;
    long paidCents;
  } const cases[] = {{June(20), 9800}, {June(25), 9800}, {June(26), 10000}};
  for (const Case& c : cases) {
    const std::int32_t bill = Document(1, vendor_, 100, June(15), 2.0, 10);  // discount to the 25th
    const long bank = Bank();
    ToDoList_ActionDate() = c.actionDate;
    Mark({bill});
    ASSERT_TRUE(ToDoList_DoTabAction(5));
    EXPECT_EQ(bank - Bank(), c.paidCents) << c.actionDate;
    EXPECT_EQ(Read(bill).balance, 0) << c.actionDate;
  }
}

// 99 of 100 paid without the discount leaves 1 owed against a discount of
// 2 still open: the bill is paid the least amount, not a negative one.
TEST_F(ToDoListActions, ABillWhoseDiscountExceedsWhatItOwesIsPaidOneCent) {
  const std::int32_t bill = Document(1, vendor_, 100, June(15), 2.0, 10);
  PaymentEntry part;
  PaymentEntry_New(&part, 1, accounts_[tradetest::kBank], June(16));
  PaymentEntry_SetCard(&part, vendor_);
  const std::int32_t i = PaymentSet_IndexOf(part.set.documents, bill);
  ASSERT_GE(i, 0);
  PaymentEntry_SetDiscount(&part, i, 0);
  PaymentEntry_SetApplied(&part, i, 99);
  PaymentEntry_SetAmount(&part, 99, true);
  ASSERT_NE(Payments_Record(&part), 0);
  const long bank = Bank();
  Mark({bill});
  ASSERT_TRUE(ToDoList_DoTabAction(1));
  EXPECT_EQ(bank - Bank(), 1);
  EXPECT_TRUE(Marked().empty());
}

// Random bills of three vendors, some with discount terms, a random half
// of them marked and paid on a random date: the bank pays what a model of
// the terms says each marked bill owes after its discount, in one payment
// per vendor with a marked bill (its discounts in a transaction of their
// own), and the unmarked bills stay as they were.
TEST_F(ToDoListActions, MarkedBillsArePaidWhatAModelOfTheirTermsSays) {
  std::mt19937 random(83);
  const std::int32_t vendors[] = {vendor_, NewCard(1), NewCard(1)};
  struct Bill {
    std::int32_t id;
    long cents;
    int percent;
    int days;
    int day;
    bool marked;
  };
  for (int round = 0; round < 4; ++round) {
    std::vector<Bill> bills;
    for (int i = 0; i < 12; ++i) {
      Bill b{0, 100 + static_cast<long>(random() % 90000), static_cast<int>(random() % 3) * 2, 5 + static_cast<int>(random() % 10),
             1 + static_cast<int>(random() % 10), random() % 2 == 0};
      b.id = Document(1, vendors[random() % 3], b.cents / 100.0, June(b.day), b.percent, static_cast<std::int16_t>(b.days));
      bills.push_back(b);
    }
    const int payDay = 5 + static_cast<int>(random() % 15);
    long expected = 0;
    std::set<std::int32_t> paidVendors, discountedVendors;
    for (const Bill& b : bills) {
      if (!b.marked) continue;
      ToDoList_SetMark(1, b.id);
      paidVendors.insert(Read(b.id).card);
      const bool inTime = payDay <= b.day + b.days;
      const long discount = inTime ? std::lround(b.cents * b.percent / 100.0) : 0;
      expected += b.cents - discount;
      if (discount != 0) discountedVendors.insert(Read(b.id).card);
    }
    ToDoList_ActionDate() = June(payDay);
    const long bank = Bank();
    const std::size_t before = TransactionCount();
    ASSERT_TRUE(ToDoList_DoTabAction(1));
    EXPECT_EQ(bank - Bank(), expected);
    EXPECT_EQ(TransactionCount(), before + paidVendors.size() + discountedVendors.size()) << "and one for the discounts";
    for (const Bill& b : bills) EXPECT_EQ(std::lround(Read(b.id).balance * -100), b.marked ? 0 : b.cents) << round << " " << b.id;
    EXPECT_TRUE(Marked().empty());
  }
}

TEST_F(ToDoListActions, ADiscountWithoutItsLinkedAccountLeavesThatVendorsBillsMarked) {
  const std::int32_t other = NewCard(1);
  const std::int32_t discounted = Document(1, vendor_, 100, June(15), 2.0, 10);
  const std::int32_t plain = Document(1, vendor_, 30, June(15));
  const std::int32_t elsewhere = Document(1, other, 45, June(15));
  ASSERT_TRUE(BeginUpdate());
  SetCompanyLinkedAccount(17, 0);
  EndUpdate();
  const long bank = Bank();
  Mark({discounted, plain, elsewhere});
  ASSERT_TRUE(ToDoList_DoTabAction(1));
  EXPECT_EQ(bank - Bank(), 4500) << "only the other vendor is paid";
  std::vector<std::int32_t> left = Marked();
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::int32_t>{discounted, plain}));
  EXPECT_EQ(gAlerts[kToDoNotProcessedAlert], 1);
}

TEST_F(ToDoListActions, ADateBeforeTheFiscalYearRecordsNothingAndKeepsTheMarks) {
  const std::int32_t bill = Document(1, vendor_, 100, June(1));
  const DayNumber firstDay = DayNumberOf(2025, 1, 1);
  ToDoList_ActionDate() = firstDay - 1;
  Mark({bill});
  const long bank = Bank();
  EXPECT_FALSE(ToDoList_DoTabAction(1));
  EXPECT_EQ(Bank(), bank);
  EXPECT_EQ(Marked(), std::vector<std::int32_t>{bill});
  EXPECT_EQ(gAlerts[kToDoNotProcessedAlert], 0);
  ToDoList_ActionDate() = firstDay;
  EXPECT_TRUE(ToDoList_DoTabAction(1));
  EXPECT_EQ(Bank(), bank - 10000);
}

TEST_F(ToDoListActions, OnlyTheRowsThatFailedStayMarkedAndARetryPaysNothingTwice) {
  const std::int32_t bill = Document(1, vendor_, 40, June(1));
  const std::int32_t sale = Document(0, customer_, 25, June(1));  // no vendor's bill
  Mark({sale, bill});
  const std::size_t before = TransactionCount();
  EXPECT_TRUE(ToDoList_DoTabAction(1));
  EXPECT_EQ(Marked(), std::vector<std::int32_t>{sale});
  EXPECT_EQ(gAlerts[kToDoNotProcessedAlert], 1);
  EXPECT_EQ(TransactionCount(), before + 1);
  EXPECT_TRUE(ToDoList_DoTabAction(1));
  EXPECT_EQ(TransactionCount(), before + 1);
  EXPECT_EQ(Marked(), std::vector<std::int32_t>{sale});
  EXPECT_EQ(gAlerts[kToDoNotProcessedAlert], 2);
}

TEST_F(ToDoListActions, TemplatesThatCannotBeRecordedStayMarkedWithOneAlert) {
  Mark({991, 992});
  EXPECT_TRUE(ToDoList_DoTabAction(2));
  EXPECT_EQ(Marked(), (std::vector<std::int32_t>{991, 992}));
  EXPECT_EQ(gAlerts[kToDoNotProcessedAlert], 1);
}

// Two short items of one vendor, one of another, one that is not bought,
// one without a supplier and one whose buying factor is 0: one purchase
// order for each vendor, a line for each item with something to order; the
// item not bought and the one without a supplier stay marked.
TEST_F(ToDoListActions, MarkedItemsAreOrderedInOnePurchaseOrderPerSupplier) {
  const std::int32_t other = NewCard(1);
  const auto item = [&](std::int16_t bought, std::int32_t supplier, double onHand, std::int16_t buyingFactor) {
    EXPECT_TRUE(BeginUpdate());
    std::int32_t id = 0;
    NewRecord(kRecordTypeItem, 8, &id);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeItem, id, item::kSellLocation + 16);
    PutField<std::int16_t>(r, item::kBought, bought);
    PutField<std::int32_t>(r, item::kPrimarySupplier, supplier);
    PutField<std::int32_t>(r, item::kCostAccount, accounts_[tradetest::kExpense]);
    PutField<double>(r, item::kOnHand, onHand);
    PutField<double>(r, item::kRestockLevel, 10);
    PutField<std::int16_t>(r, item::kItemsPerBuyingUnit, buyingFactor);
    PutField<std::int16_t>(r, item::kItemsPerSellingUnit, 1);
    ReleaseRecord(kRecordTypeItem, id);
    EndUpdate();
    return id;
  };
  const std::int32_t first = item(1, vendor_, 4, 1);   // 6 to order
  const std::int32_t second = item(1, vendor_, 9, 1);  // 1
  const std::int32_t third = item(1, other, 0, 1);     // 10
  const std::int32_t built = item(0, vendor_, 0, 1);
  const std::int32_t noSupplier = item(1, 0, 0, 1);
  const std::int32_t noFactor = item(1, vendor_, 0, 0);
  const std::vector<std::int32_t> before = Card_DocumentsWithStatus(vendor_, 1);
  Mark({first, built, third, second, noSupplier, noFactor});
  ASSERT_TRUE(ToDoList_DoTabAction(7));
  const std::vector<std::int32_t> ordersOfVendor = Card_DocumentsWithStatus(vendor_, 1);
  ASSERT_EQ(ordersOfVendor.size(), before.size() + 1);
  EXPECT_EQ(Card_DocumentsWithStatus(other, 1).size(), 1u);
  const std::uint8_t* order = UseRecordAtLeast(kRecordTypeItem, first, item::kOnOrderQuantity + 8);
  const double onOrder = GetField<double>(order, item::kOnOrderQuantity);
  ReleaseRecord(kRecordTypeItem, first);
  EXPECT_EQ(onOrder, 6) << "the order is on order for the item";
  std::vector<std::int32_t> left = Marked();
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::int32_t>{built, noSupplier}));
  EXPECT_EQ(gAlerts[kToDoNotProcessedAlert], 1);
}

// A purchase order and a sales order become a bill and an invoice dated
// the action date, owing their totals; a bill that is no longer an order
// stays marked.
TEST_F(ToDoListActions, MarkedOrdersBecomeInvoicesAndBillsOnTheActionDate) {
  ASSERT_TRUE(BeginUpdate());
  ASSERT_EQ(CreateTaxCode("N-T", 0), kTaxCodeNotTaxable);
  EndUpdate();
  const std::int32_t purchaseOrder = Order(1, vendor_, 80, June(2));
  const std::int32_t saleOrder = Order(0, customer_, 55, June(3));
  const std::int32_t bill = Document(1, vendor_, 20, June(4));
  ASSERT_EQ(Read(purchaseOrder).status, 1);
  ToDoList_ActionDate() = June(18);
  Mark({purchaseOrder, bill, saleOrder});
  ASSERT_TRUE(ToDoList_DoTabAction(6));
  struct Case {
    std::int32_t id;
    double balance;
  } const cases[] = {{purchaseOrder, -80}, {saleOrder, 55}};
  for (const Case& c : cases) {
    const PaymentDocument d = Read(c.id);
    EXPECT_EQ(d.status, 2) << c.id;
    EXPECT_EQ(d.date, June(18)) << c.id;
    EXPECT_EQ(d.balance, c.balance) << c.id;
  }
  EXPECT_EQ(Marked(), std::vector<std::int32_t>{bill});
  EXPECT_EQ(gAlerts[kToDoNotProcessedAlert], 1);
}

TEST_F(ToDoListActions, ClearingFollowUpsTouchesOnlyTheMarkedContacts) {
  const std::int32_t a = Contact(customer_, June(1));
  const std::int32_t b = Contact(vendor_, June(2));
  const std::int32_t c = Contact(customer_, June(3));
  Mark({a, c});
  EXPECT_TRUE(ToDoList_DoTabAction(8));
  EXPECT_EQ(FollowUp(a), 0);
  EXPECT_EQ(FollowUp(b), June(2));
  EXPECT_EQ(FollowUp(c), 0);
  EXPECT_TRUE(Marked().empty());
}

TEST_F(ToDoListActions, ThePopupRunsNothingOnceTheListHasClosed) {
  const std::int32_t bill = Document(1, vendor_, 100, June(1));
  Mark({bill});
  const long bank = Bank();
  EXPECT_FALSE(ToDoList_RunActionFromPopup());
  EXPECT_EQ(Bank(), bank);
  EXPECT_EQ(Read(bill).balance, -100);
}

// The receivables tab's action exports the hidden To Do List Receivables
// report of the marked sales' customers, each once in the order first
// marked, after the user picks the file's form; it writes nothing. Once the
// report runs no row stays marked; a cancelled format dialog keeps them.
TEST_F(ToDoListActions, TheReceivablesReportHoldsEachMarkedSalesCustomerOnce) {
  const std::int32_t other = NewCard(0);
  const std::int32_t first = Document(0, other, 30, June(1));
  const std::int32_t second = Document(0, customer_, 25, June(2));
  const std::int32_t third = Document(0, other, 40, June(3));
  std::vector<ReportPrintOrder> orders;
  static std::vector<ReportPrintOrder>* caught = nullptr;
  static bool runs = true;
  caught = &orders;
  SetReportPrintRunner([](const ReportPrintOrder& order) {
    caught->push_back(order);
    return runs;
  });
  const std::size_t before = TransactionCount();
  for (const bool picked : {false, true}) {
    SCOPED_TRACE(picked);
    runs = picked;
    orders.clear();
    Mark({first, second, third});
    EXPECT_EQ(ToDoList_DoTabAction(0), picked);
    ASSERT_EQ(orders.size(), 1u);
    const ReportPrintOrder& order = orders.front();
    EXPECT_EQ(order.reportId, kToDoReceivablesReport);
    EXPECT_TRUE(order.askDestination);
    EXPECT_EQ(order.filterSlot, 0);
    EXPECT_EQ(order.filterRecords, (std::vector<std::int32_t>{other, customer_}));
    EXPECT_EQ(Marked().empty(), picked);
    EXPECT_EQ(TransactionCount(), before);
    EXPECT_TRUE(gAlerts.empty());
    ToDoList_MarkAllRows(false);
  }
  SetReportPrintRunner(nullptr);
}

}  // namespace
