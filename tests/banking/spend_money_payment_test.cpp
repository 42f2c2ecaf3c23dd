// A payment out of a bank account: the out-of-balance refusal, the number
// a cheque takes, the allocation of a single row and the reversal that
// swaps every side.
#include <gtest/gtest.h>

#include <string>

#include "bank_fixture.h"
#include "banking/spend_money_payment.h"
#include "objects/change_rules.h"
#include "objects/document_numbers.h"

namespace bankingtest {
namespace {

constexpr std::int16_t kWarnDuplicateNumbersPreference = 750;

class SpendMoneyPaymentTest : public BankTest {
 protected:
  void TearDown() override {
    SpendMoney_FreePayment(&payment_);
    BankTest::TearDown();
  }
  std::int32_t Record() {
    EXPECT_TRUE(BeginUpdate());
    const std::int32_t first = SpendMoney_Record(&payment_);
    EndUpdate();
    return first;
  }
  double Balance(std::int32_t account) { return Field<double>(account, account::kBalance); }
  SpendMoneyPayment payment_;
};

TEST_F(SpendMoneyPaymentTest, OutOfBalanceByACentIsRefusedAndWritesNothing) {
  SpendMoney_NewPayment(&payment_, bank_, Day(2025, 6, 1));
  SpendMoney_SetChequeAmount(&payment_, 100);
  SpendMoney_SetRowAccount(&payment_, 1, expense_);
  SpendMoney_SetRowAmount(&payment_, 1, 99.99);
  EXPECT_DOUBLE_EQ(payment_.outOfBalance, -0.01);
  const std::int32_t nextCheque = GetNextChequeNumber(bank_);
  EXPECT_EQ(Record(), 0);
  EXPECT_EQ(ProgramFailureFlag, 1);
  ProgramFailureFlag = 0;
  EXPECT_DOUBLE_EQ(Balance(bank_), 0);
  EXPECT_EQ(GetNextChequeNumber(bank_), nextCheque);
}

TEST_F(SpendMoneyPaymentTest, ACheckToBeAssignedTakesTheNextFreeNumberAndAPaymentTheDocumentCounter) {
  SpendMoney_NewPayment(&payment_, bank_, Day(2025, 6, 1));
  payment_.chequeNumber = "101";
  SpendMoney_SetRowAccount(&payment_, 1, expense_);
  SpendMoney_SetChequeAmount(&payment_, 5);
  ASSERT_NE(Record(), 0);
  ASSERT_TRUE(BeginUpdate());
  Account_SetNextChequeNumber(bank_, "100");  // the next number, 101, is used already
  EndUpdate();
  SetFlag(kWarnDuplicateNumbersPreference, 1);
  struct Case {
    bool cheque;
    std::string expected;
  };
  const std::string document = FormatNextDocumentNumber(kDocumentSpend);
  for (const Case& c : {Case{true, "102"}, Case{false, document}}) {
    SpendMoney_NewPayment(&payment_, bank_, Day(2025, 6, 2));
    payment_.cheque = c.cheque;
    SpendMoney_SetRowAccount(&payment_, 1, expense_);
    SpendMoney_SetChequeAmount(&payment_, 25);
    EXPECT_DOUBLE_EQ(payment_.lines[1].debit, 25) << "the single row takes the whole amount";
    ASSERT_NE(Record(), 0);
    EXPECT_EQ(payment_.chequeNumber, c.expected);
  }
  EXPECT_EQ(GetNextChequeNumber(bank_), 103);
  EXPECT_NE(FormatNextDocumentNumber(kDocumentSpend), document);
  EXPECT_DOUBLE_EQ(Balance(bank_), -55);
}

TEST_F(SpendMoneyPaymentTest, AFailedRecordingTakesNoNumber) {
  for (const bool cheque : {true, false}) {
    SpendMoney_NewPayment(&payment_, bank_, Day(2025, 6, 2));
    payment_.cheque = cheque;
    SpendMoney_SetRowAccount(&payment_, 1, expense_);
    SpendMoney_SetChequeAmount(&payment_, 25);
    const std::int32_t nextCheque = GetNextChequeNumber(bank_);
    const std::string document = FormatNextDocumentNumber(kDocumentSpend);
    ASSERT_TRUE(BeginUpdate());
    EXPECT_NE(SpendMoney_Record(&payment_), 0);
    MarkUpdateForAbort();  // a later step of the recording fails
    EndUpdate();
    EXPECT_EQ(GetNextChequeNumber(bank_), nextCheque) << cheque;
    EXPECT_EQ(FormatNextDocumentNumber(kDocumentSpend), document) << cheque;
    EXPECT_DOUBLE_EQ(Balance(bank_), 0) << cheque;
  }
}

TEST_F(SpendMoneyPaymentTest, AReversalSwapsEverySideAndReturnsTheAccounts) {
  SetFlag(kPrefTransactionsChangeable, 0);
  SpendMoney_NewPayment(&payment_, bank_, Day(2025, 6, 3));
  SpendMoney_SetChequeAmount(&payment_, 80);
  SpendMoney_SetRowAccount(&payment_, 1, expense_);
  SpendMoney_SetRowAmount(&payment_, 1, 50);
  SpendMoney_SetRowAccount(&payment_, 2, income_);
  SpendMoney_SetRowAmount(&payment_, 2, 30);
  const std::int32_t first = Record();
  ASSERT_NE(first, 0);
  const std::string number = payment_.chequeNumber;
  ASSERT_TRUE(SpendMoney_Load(&payment_, first));
  EXPECT_EQ(payment_.entryState, 3);
  EXPECT_DOUBLE_EQ(payment_.chequeAmount, 80);
  ASSERT_TRUE(SpendMoney_PrepareReversal(&payment_));
  EXPECT_EQ(payment_.entryState, 4);
  EXPECT_DOUBLE_EQ(payment_.lines[0].debit, 80);
  EXPECT_DOUBLE_EQ(payment_.lines[1].credit, 50);
  EXPECT_DOUBLE_EQ(payment_.lines[2].credit, 30);
  EXPECT_NE(payment_.memo.find(number), std::string::npos);
  ASSERT_NE(Record(), 0);
  for (const std::int32_t account : {bank_, expense_, income_}) EXPECT_DOUBLE_EQ(Balance(account), 0) << account;
}

}  // namespace
}  // namespace bankingtest
