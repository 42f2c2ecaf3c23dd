// Orders turned into invoices and bills from the To Do List against the
// register and the sales and purchases windows: twin orders of the same
// random lines, one marked and turned into an invoice or bill from the To
// Do List on the day, the other converted in the register and recorded in
// its window on the same day. Both post the same lines and leave the same
// invoice or bill.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "analysis/todo_list_actions.h"
#include "analysis/todo_list_marks.h"
#include "banking/bank_window_fixture.h"
#include "ledger/recurring_windows.h"
#include "objects/linked_accounts.h"
#include "objects/sale_purchase_records.h"
#include "objects/tax_codes.h"
#include "trade/credit_settlement_window.h"
#include "trade/payment_fixture.h"
#include "trade/payment_window.h"
#include "trade/register_window.h"
#include "trade/sales_window.h"
#include "trade/sales_window_state.h"

namespace {

// A posted line: account, debit less credit in cents, date and source kind.
struct PostedLine {
  std::int32_t account;
  long cents;
  DayNumber date;
  std::int16_t sourceKind;
  bool operator==(const PostedLine&) const = default;
};

void PrintTo(const PostedLine& l, std::ostream* out) {
  *out << "{account " << l.account << ", " << l.cents << " cents, day " << l.date << ", kind " << l.sourceKind << "}";
}

void RegisterWindows() {
  RegisterRecurringWindowProcedures();
  RegisterRegisterWindowClasses();
  RegisterPaymentWindowClasses();
  RegisterCreditSettlementWindowClasses();
  RegisterSalesWindowClasses();
}

class ToDoListOrders : public bankingtest::BankWindowTest {
 protected:
  explicit ToDoListOrders(std::int32_t side = 0)
      : BankWindowTest(kSalesRegisterKind + side, RegisterWindows), side_(side) {}
  void SetUp() override {
    BankWindowTest::SetUp();
    ASSERT_TRUE(BeginUpdate());
    for (const std::int32_t side : {0, 1}) {
      SetCompanyLinkedAccount(side == 0 ? 6 : 12, Make(side, 1200 + 10 * side, false));
      SetCompanyLinkedAccount(side == 0 ? 7 : 13, bank_);
    }
    notTaxable_ = CreateTaxCode("N-T", 4);
    EndUpdate();
    TodayDayNumber = Day(2025, 6, 18);
    ToDoList_ActionDate() = TodayDayNumber;
    ToDoList_MarkAllRows(false);
    SetAlertResponder(bankingtest::RecordAlert);
    bankingtest::Alerts().clear();
  }
  void TearDown() override {
    SetAlertResponder(nullptr);
    ToDoList_MarkAllRows(false);
    for (const std::int32_t side : {0, 1}) {
      Register_State(side) = RegisterSideState{};
      ShownPayment(side) = PaymentEntry{};
      CreditSettlement_Reset(&ShownSettlement(side), side);
    }
    BankWindowTest::TearDown();
  }

  // An order of the side for the card, of service lines of the amounts.
  std::int32_t Order(std::int32_t side, std::int32_t card, const std::vector<double>& amounts) const {
    SalePurchaseDocument d;
    SalePurchaseHeader& h = d.header;
    h.IsPurchase = side;
    h.CardId = card;
    h.Date = Day(2025, 6, 4);
    h.SourceKind = 26 + side;
    h.DocumentStage = kStageOrder;
    h.Uninvoiced = 1;
    h.TermsBalanceDueDays = 30;
    std::snprintf(h.DocumentNumber, sizeof h.DocumentNumber, "%s", SalePurchaseNumber_Next(side).c_str());
    h.TaxCodeId = notTaxable_;
    h.FreightTaxCodeId = notTaxable_;
    for (const double a : amounts) {
      SalePurchaseLine line;
      line.TaxCodeId = notTaxable_;
      line.AccountId = side == 0 ? income_ : expense_;
      line.Amount = side == 0 ? a : -a;
      h.Subtotal += line.Amount;
      d.lines.push_back(line);
    }
    std::int32_t id = 0;
    EXPECT_EQ(SalePurchase_Record(&d, TransactionCurrency{}, &id), kRecorded);
    return id;
  }
  static std::vector<PostedLine> PostedSince(std::size_t since) {
    std::vector<PostedLine> lines;
    std::size_t seen = 0;
    for (std::uint8_t* r = FirstRecord(kRecordTypeJournal, 1); r != nullptr; r = NextRecord(kRecordTypeJournal, 1)) {
      const std::int32_t id = RecordImageId(r);
      if (seen++ >= since) {
        const std::int32_t account = GetField<std::int32_t>(r, journal::kAccount);
        const long cents = std::lround(journal::SignedAmount(r) * 100);
        lines.push_back({account, cents, GetField<DayNumber>(r, journal::kDate),
                         GetField<std::int16_t>(r, journal::kSourceKind)});
      }
      ReleaseRecord(kRecordTypeJournal, id);
    }
    return lines;
  }
  static std::size_t JournalLines() { return static_cast<std::size_t>(GetRecordCount(kRecordTypeJournal)); }
  static void ClickIn(std::int32_t kind, std::int32_t control) {
    CurrentWindow = FindWindowSlot(kind);
    win::HWND button = FindChildWindowById(control, CurrentWindow);
    ASSERT_NE(button, nullptr) << control;
    ClickControl(button);
    Settle();
  }

  void ExpectTheListConvertsAsTheRegisterDoes() {
    const std::int32_t side = side_;
    std::mt19937 random(static_cast<unsigned>(836 + side));
    std::vector<double> amounts;
    for (int n = 1 + static_cast<int>(random() % 3); n > 0; --n) amounts.push_back((100 + random() % 90000) / 100.0);
    const std::int32_t card = tradetest::NewPaymentCard(side);
    const std::int32_t listed = Order(side, card, amounts);
    const std::int32_t twin = Order(side, card, amounts);

    std::size_t before = JournalLines();
    ToDoList_SetMark(1, listed);
    ASSERT_TRUE(ToDoList_DoTabAction(6));
    EXPECT_EQ(ToDoList_MarkedList().count, 0);
    const std::vector<PostedLine> fromList = PostedSince(before);

    before = JournalLines();
    while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
    OpenWindow<RegisterWindow>(kStageOrder + 1);
    Register_State(side).selected = twin;
    ClickButton(side == 1 ? kDocumentRegisterBillOrder : kDocumentRegisterConvert);
    ASSERT_TRUE(IsKindOpen(kSalesWindowKind + side));
    // The converted order keeps its date until the day is typed.
    CurrentWindow = FindWindowSlot(kSalesWindowKind + side);
    auto* window = dynamic_cast<SalesWindow*>(GetKindController(kSalesWindowKind + side));
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->BeginEditField(kSalesDateField));
    TypeAndTab("6/18/2025");
    ClickIn(kSalesWindowKind + side, 10);
    EXPECT_TRUE(bankingtest::Alerts().empty()) << ::testing::PrintToString(bankingtest::Alerts());
    const std::vector<PostedLine> fromWindows = PostedSince(before);

    EXPECT_FALSE(fromList.empty());
    EXPECT_EQ(fromList, fromWindows);
    const PaymentDocument a = PaymentDocument_Read(listed);
    const PaymentDocument b = PaymentDocument_Read(twin);
    EXPECT_EQ(a.status, b.status);
    EXPECT_EQ(a.date, TodayDayNumber);
    EXPECT_EQ(b.date, TodayDayNumber);
    EXPECT_DOUBLE_EQ(a.balance, b.balance);
  }

  std::int32_t side_;
  std::int32_t notTaxable_ = 0;
};

class ToDoListPurchaseOrders : public ToDoListOrders {
 protected:
  ToDoListPurchaseOrders() : ToDoListOrders(1) {}
};

TEST_F(ToDoListOrders, AMarkedSalesOrderBecomesTheInvoiceTheRegisterAndSalesWindowMakeOfItsTwin) {
  ExpectTheListConvertsAsTheRegisterDoes();
}

TEST_F(ToDoListPurchaseOrders, AMarkedOrderBecomesTheBillTheRegisterAndPurchasesWindowMakeOfItsTwin) {
  ExpectTheListConvertsAsTheRegisterDoes();
}

}  // namespace
