// The sales and purchases registers: each tab lists the side's documents of
// its status, paying the selected open document opens the payment window
// with that document paid in full after its discount, and a credit is
// applied or refunded from the credits tab in the settlement window.
#include "trade/register_window.h"

#include <gtest/gtest.h>

#include "banking/bank_window_fixture.h"
#include "objects/linked_accounts.h"
#include "trade/payment_fixture.h"
#include "windows/grid_cells.h"
#include "trade/credit_settlement_window.h"
#include "trade/payment_window.h"

namespace {

void RegisterWindows() {
  RegisterRegisterWindowClasses();
  RegisterPaymentWindowClasses();
  RegisterCreditSettlementWindowClasses();
}

class RegisterWindowTest : public bankingtest::BankWindowTest {
 protected:
  explicit RegisterWindowTest(std::int32_t side = 0)
      : BankWindowTest(kSalesRegisterKind + side, RegisterWindows), side_(side) {}
  void SetUp() override {
    BankWindowTest::SetUp();
    ASSERT_TRUE(BeginUpdate());
    const std::int32_t trade = Make(side_ == 0 ? 0 : 1, 1200, false);
    const std::int32_t discounts = Make(3, 4900, false);
    SetCompanyLinkedAccount(side_ == 0 ? 6 : 12, trade);
    SetCompanyLinkedAccount(side_ == 0 ? 7 : 13, bank_);
    SetCompanyLinkedAccount(side_ == 0 ? 10 : 17, discounts);
    EndUpdate();
    card_ = tradetest::NewPaymentCard(side_);
    TodayDayNumber = Day(2025, 6, 8);
  }
  void TearDown() override {
    ShownPayment(side_) = PaymentEntry{};
    CreditSettlement_Reset(&ShownSettlement(side_), side_);
    BankWindowTest::TearDown();
  }
  std::int32_t Document(double total, int day, double percent = 0, std::int16_t days = 0) const {
    return tradetest::RecordDocument(side_, card_, side_ == 0 ? income_ : expense_, total, Day(2025, 6, day), percent,
                                     days);
  }
  // Pays the document in full through the payment records.
  void PayInFull(std::int32_t document) {
    PaymentEntry e;
    PaymentEntry_New(&e, side_, bank_, Day(2025, 6, 8));
    PaymentEntry_SetCard(&e, card_);
    ASSERT_TRUE(PaymentEntry_PayOneDocument(&e, document));
    ASSERT_NE(Payments_Record(&e), 0);
  }

  std::int32_t side_;
  std::int32_t card_ = 0;
};

class PurchasesRegisterWindowTest : public RegisterWindowTest {
 protected:
  PurchasesRegisterWindowTest() : RegisterWindowTest(1) {}
};

TEST_F(RegisterWindowTest, EachTabListsTheDocumentsOfItsStatus) {
  const std::int32_t paid = Document(100, 1);
  Document(200, 2);
  Document(50, 3, 0, 0);
  PayInFull(paid);
  RegisterWindow* window = OpenWindow<RegisterWindow>(3);
  ASSERT_NE(window, nullptr);
  struct Case {
    std::int32_t tab;
    std::int32_t rows;
  };
  for (const Case& c : {Case{0, 3}, Case{1, 0}, Case{3, 2}, Case{5, 1}}) {
    ClickButton(kDocumentRegisterFirstTab + c.tab);
    EXPECT_EQ(window->RowCount(), c.rows) << "tab " << c.tab;
  }
  ClickButton(kDocumentRegisterFirstTab + 5);
  ASSERT_TRUE(window->SelectRow(0));
  EXPECT_EQ(window->SelectedDocument(), paid);
  EXPECT_EQ(std::string(window->CellText(kGridFirstCellId + 7).c_str()), "Closed");
}

TEST_F(PurchasesRegisterWindowTest, PayingTheSelectedBillPaysItInFullAfterItsDiscount) {
  Document(120, 1);
  const std::int32_t bill = Document(300, 5, 2, 10);
  RegisterWindow* window = OpenWindow<RegisterWindow>(3);
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(window->RowCount(), 2);
  ASSERT_TRUE(window->SelectRow(1));
  ASSERT_EQ(window->SelectedDocument(), bill);
  ClickButton(kDocumentRegisterPay);
  const PaymentEntry& e = ShownPayment(1);
  EXPECT_EQ(e.card, card_);
  EXPECT_DOUBLE_EQ(e.amount, 294);
  EXPECT_DOUBLE_EQ(e.outOfBalance, 0);
  EXPECT_EQ(e.set.applied, (std::vector<double>{0, 294}));
  CurrentWindow = FindWindowSlot(kPayBillsKind);
  auto* payment = dynamic_cast<PaymentWindow*>(GetKindController(kPayBillsKind));
  ASSERT_NE(payment, nullptr);
  EXPECT_TRUE(payment->Record());
  EXPECT_DOUBLE_EQ(PaymentDocument_Read(bill).balance, 0);
  EXPECT_EQ(PaymentDocument_Read(bill).status, kStatusClosed);
}

TEST_F(RegisterWindowTest, ACreditIsAppliedOrRefundedFromTheCreditsTab) {
  SetFlag(742, 1);
  const std::int32_t invoice = Document(100, 1);
  const std::int32_t credit = Document(-40, 2);
  RegisterWindow* window = OpenWindow<RegisterWindow>(4);
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(window->RowCount(), 1);
  ASSERT_TRUE(window->SelectRow(0));
  ClickButton(kDocumentRegisterApply);
  ASSERT_TRUE(IsKindOpen(kSettleCreditKind));
  const CreditSettlement& s = ShownSettlement(0);
  EXPECT_FALSE(s.refund);
  EXPECT_EQ(s.credit, credit);
  EXPECT_EQ(s.set.documents, (std::vector<std::int32_t>{invoice}));
  EXPECT_EQ(s.set.applied, (std::vector<double>{40}));
  EXPECT_DOUBLE_EQ(s.outOfBalance, 0);
  CurrentWindow = FindWindowSlot(kSettleCreditKind);
  auto* settle = dynamic_cast<CreditSettlementWindow*>(GetKindController(kSettleCreditKind));
  ASSERT_NE(settle, nullptr);
  EXPECT_EQ(std::string(settle->ShownText(kSettleOutOfBalanceField).c_str()), Money(0));
  EXPECT_TRUE(settle->Record());
  Settle();
  EXPECT_DOUBLE_EQ(PaymentDocument_Read(invoice).balance, 60);
  EXPECT_EQ(PaymentDocument_Read(credit).status, kStatusClosed);

  // A second credit refunded by check from the bank.
  const std::int32_t second = Document(-25, 3);
  const double bankBefore = PostedByAccount()[bank_];
  CurrentWindow = FindWindowSlot(kSalesRegisterKind);
  window->RefreshList(0);
  ASSERT_EQ(window->RowCount(), 1);
  ASSERT_TRUE(window->SelectRow(0));
  ClickButton(kDocumentRegisterRefund);
  ASSERT_TRUE(ShownSettlement(0).refund);
  EXPECT_EQ(ShownSettlement(0).credit, second);
  CurrentWindow = FindWindowSlot(kSettleCreditKind);
  settle = dynamic_cast<CreditSettlementWindow*>(GetKindController(kSettleCreditKind));
  ASSERT_NE(settle, nullptr);
  EXPECT_EQ(std::string(settle->ShownText(kRefundAmountField).c_str()), Money(25));
  EXPECT_TRUE(settle->Record());
  EXPECT_DOUBLE_EQ(PostedByAccount()[bank_] - bankBefore, -25);
  EXPECT_EQ(PaymentDocument_Read(second).status, kStatusClosed);
}

}  // namespace
