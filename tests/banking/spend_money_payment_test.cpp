// A payment out of a bank account: the out-of-balance refusal, the number
// a cheque takes, the allocation of a single row, the reversal that swaps
// every side, a payment grouped with the electronic payments, the
// remittance choice the card keeps, the amount side the lines carry, and a
// check's amount in words.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "bank_fixture.h"
#include "banking/electronic_payments.h"
#include "banking/spend_money_payment.h"
#include "core/alerts.h"
#include "objects/linked_accounts.h"
#include "ledger/recurring_templates.h"
#include "objects/change_rules.h"
#include "objects/document_numbers.h"
#include "objects/reversal.h"
#include "data/preferences.h"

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
  std::int32_t Card(std::int16_t kind) {
    EXPECT_TRUE(BeginUpdate());
    std::int32_t id = 0;
    NewRecord(kRecordTypeCard, kind, &id);
    EndUpdate();
    return id;
  }
  // A payment of 40 from the bank to the expense account.
  void NewPayment(std::int32_t card) {
    SpendMoney_NewPayment(&payment_, bank_, Day(2025, 6, 1));
    payment_.card = card;
    SpendMoney_SetRowAccount(&payment_, 1, expense_);
    SpendMoney_SetChequeAmount(&payment_, 40);
  }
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

// A payment saved as a recurring template comes back from it as a new
// check with the same payee, rows and memo; recording it steps the
// schedule on a month and posts what the payment it was saved from would.
TEST_F(SpendMoneyPaymentTest, ATemplateGivesBackItsPaymentAndStepsOnWhenRecorded) {
  SpendMoney_NewPayment(&payment_, bank_, Day(2025, 6, 1));
  SpendMoney_SetChequeAmount(&payment_, 80);
  SpendMoney_SetRowAccount(&payment_, 1, expense_);
  SpendMoney_SetRowAmount(&payment_, 1, 50);
  SpendMoney_SetRowAccount(&payment_, 2, income_);
  SpendMoney_SetRowAmount(&payment_, 2, 30);
  payment_.memo = "Monthly cleaning";
  TransactionLine* lines = SpendMoney_CopyForRecurring(payment_);
  ASSERT_EQ(LineCount(lines), 3) << "the blank row stays behind";
  RecurringSchedule schedule = NewRecurringSchedule(kSpendMoneyWindowKind, payment_.memo, Day(2025, 6, 3));
  schedule.name = "Cleaning";
  const std::int32_t templateId = SaveRecurringFromWindow(schedule, lines, payment_.memo);
  TransactionHeader* noHeader = nullptr;
  FreeTransaction(&noHeader, &lines);
  ASSERT_NE(templateId, 0);

  ASSERT_TRUE(SpendMoney_LoadTemplate(&payment_, templateId, Day(2025, 6, 10)));
  EXPECT_EQ(payment_.entryState, 1);
  EXPECT_EQ(payment_.bankAccount, bank_);
  EXPECT_EQ(payment_.memo, "Monthly cleaning");
  EXPECT_DOUBLE_EQ(payment_.chequeAmount, 80);
  EXPECT_DOUBLE_EQ(payment_.outOfBalance, 0);
  EXPECT_EQ(payment_.chequeNumber, SpendMoney_ToBeAssignedMarker());
  ASSERT_EQ(LineCount(payment_.lines), 4) << "the check line, two rows and a blank row";
  EXPECT_EQ(payment_.lines[1].account, expense_);
  EXPECT_DOUBLE_EQ(payment_.lines[1].debit, 50);
  EXPECT_EQ(payment_.lines[2].account, income_);
  EXPECT_DOUBLE_EQ(payment_.lines[2].debit, 30);

  ASSERT_NE(Record(), 0);
  EXPECT_DOUBLE_EQ(Balance(bank_), -80);
  EXPECT_DOUBLE_EQ(Balance(expense_), 50);
  RecurringSchedule stepped;
  ASSERT_TRUE(LoadRecurringSchedule(templateId, &stepped));
  EXPECT_EQ(stepped.nextDate, Day(2025, 7, 3)) << "a month on from the first due date";
  EXPECT_EQ(stepped.lastUse, Day(2025, 6, 10));
}

std::vector<std::int16_t>& Alerts() {
  static std::vector<std::int16_t> alerts;
  return alerts;
}

// A payment grouped with the electronic payments is paid from the clearing
// account, looked up again when recorded, and then waits there with the
// other electronic payments; a payee that may not be paid so, or none,
// stops it with its alert (1400/70, 1400/71).
TEST_F(SpendMoneyPaymentTest, AGroupedPaymentWaitsInTheClearingAccountForItsPayeeOnly) {
  constexpr std::int32_t kClearingRole = 3;
  const std::int32_t vendor = Card(card::kVendor);
  const std::int32_t customer = Card(card::kCustomer);
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t oldClearing = Make(2, 2140, false);
  const std::int32_t clearing = Make(2, 2150, false);
  SetCompanyLinkedAccount(kClearingRole, oldClearing);
  EndUpdate();
  Alerts().clear();
  SetAlertResponder([](std::int16_t id) {
    Alerts().push_back(id);
    return std::int16_t{1};
  });
  const struct {
    std::int32_t card;
    ElectronicCheck check;
    std::size_t alerts;
  } cases[] = {{0, ElectronicCheck::kPayeeRefused, 1}, {customer, ElectronicCheck::kPayeeRefused, 1},
               {vendor, ElectronicCheck::kPasses, 0}};
  for (const auto& c : cases) {
    NewPayment(c.card);
    SpendMoney_SetClearingAccount(&payment_, oldClearing);
    EXPECT_FALSE(payment_.payFromAccount);
    EXPECT_EQ(payment_.lines[0].account, oldClearing);
    ASSERT_TRUE(BeginUpdate());
    SetCompanyLinkedAccount(kClearingRole, clearing);
    EndUpdate();
    Alerts().clear();
    EXPECT_EQ(SpendMoney_CheckElectronic(&payment_), c.check) << c.card;
    EXPECT_EQ(Alerts().size(), c.alerts) << c.card;
    EXPECT_EQ(payment_.lines[0].account, clearing) << "the clearing account is looked up again";
    EXPECT_TRUE(SpendMoney_LinesUsable(payment_)) << "the clearing account need not be a bank account";
    ASSERT_TRUE(BeginUpdate());
    SetCompanyLinkedAccount(kClearingRole, oldClearing);
    EndUpdate();
  }
  SetAlertResponder(nullptr);
  ASSERT_TRUE(BeginUpdate());
  SetCompanyLinkedAccount(kClearingRole, clearing);
  EndUpdate();
  const std::int32_t first = Record();
  ASSERT_NE(first, 0);
  EXPECT_DOUBLE_EQ(Balance(bank_), 0) << "the bank pays later";
  EXPECT_DOUBLE_EQ(Balance(clearing), -40) << "the clearing account is credited";
  EXPECT_EQ(ElectronicPayments_Listed(clearing, Day(2025, 6, 30), 0), std::vector<std::int32_t>{first});
  ASSERT_TRUE(SpendMoney_Load(&payment_, first));
  EXPECT_FALSE(payment_.payFromAccount) << "a recorded grouped payment reads back as one";

  // Saved as a template and used, it is grouped again, the bank account
  // staying the default one.
  TransactionLine* lines = SpendMoney_CopyForRecurring(payment_);
  RecurringSchedule schedule = NewRecurringSchedule(kSpendMoneyWindowKind, "Grouped", Day(2025, 6, 3));
  schedule.name = "Grouped";
  const std::int32_t templateId = SaveRecurringFromWindow(schedule, lines, "Grouped");
  TransactionHeader* noHeader = nullptr;
  FreeTransaction(&noHeader, &lines);
  ASSERT_NE(templateId, 0);
  ASSERT_TRUE(SpendMoney_LoadTemplate(&payment_, templateId, Day(2025, 6, 10)));
  EXPECT_FALSE(payment_.payFromAccount);
  EXPECT_EQ(payment_.lines[0].account, clearing);
  EXPECT_EQ(payment_.bankAccount, bank_);
  SpendMoney_SetClearingAccount(&payment_, 0);
  EXPECT_EQ(payment_.lines[0].account, bank_) << "paying from the account brings the bank back";
}

// The remittance choice comes from the card, goes with the payment, and the
// card keeps the choice the recorded payment was given.
TEST_F(SpendMoneyPaymentTest, TheRemittanceChoiceGoesToTheCardAndThePayment) {
  const std::int32_t vendor = Card(card::kVendor);
  EXPECT_EQ(SpendMoney_CardRemittance(vendor), 0);
  ASSERT_TRUE(BeginUpdate());
  SpendMoney_StoreCardRemittance(vendor, 1);
  EndUpdate();
  EXPECT_EQ(SpendMoney_CardRemittance(vendor), 1);
  NewPayment(vendor);
  payment_.remittanceChoice = 3;
  const std::int32_t first = Record();
  ASSERT_NE(first, 0);
  EXPECT_EQ(SpendMoney_CardRemittance(vendor), 3);
  ASSERT_TRUE(SpendMoney_Load(&payment_, first));
  EXPECT_EQ(payment_.remittanceChoice, 3);
}

// The amount side: a new payment takes the last one recorded, every line
// carries it and shows its amount on either side; a recorded payment shows
// its own, and an unchangeable one takes a new side on every line in place.
TEST_F(SpendMoneyPaymentTest, TheAmountSideGoesFromPaymentToPaymentAndOnEveryLine) {
  constexpr std::int16_t kAmountSidePreference = 899;
  const auto sidesOnLines = [](std::int32_t first) {
    std::vector<bool> sides;
    for (const std::int32_t id : TransactionLineIds(first)) {
      const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, id, journal::kSize);
      sides.push_back(r != nullptr && (journal::Flags(r) & journal::kFlagK) != 0);
      if (r != nullptr) ReleaseRecord(kRecordTypeJournal, id);
    }
    return sides;
  };
  SetFlag(kAmountSidePreference, 1);
  NewPayment(0);
  ASSERT_TRUE(payment_.amountSide);
  EXPECT_DOUBLE_EQ(SpendMoney_LineAmount(payment_, payment_.lines[1]), 40);
  EXPECT_DOUBLE_EQ(SpendMoney_LineAmount(payment_, payment_.lines[0]), -40);
  const std::int32_t first = Record();
  ASSERT_NE(first, 0);
  EXPECT_EQ(sidesOnLines(first), (std::vector<bool>{true, true}));
  EXPECT_DOUBLE_EQ(Balance(bank_), -40) << "the amount posted whichever side is entered";
  SetFlag(kAmountSidePreference, 0);
  ASSERT_TRUE(SpendMoney_Load(&payment_, first));
  EXPECT_TRUE(payment_.amountSide) << "the payment's own side, not the preference";
  SetFlag(kPrefTransactionsChangeable, 0);
  ASSERT_TRUE(SpendMoney_Load(&payment_, first));
  ASSERT_EQ(payment_.entryState, 3);
  payment_.amountSide = false;
  ASSERT_TRUE(BeginUpdate());
  EXPECT_TRUE(SpendMoney_StoreSettingsInPlace(payment_));
  EndUpdate();
  EXPECT_EQ(sidesOnLines(first), (std::vector<bool>{false, false}));
  NewPayment(0);
  payment_.amountSide = true;
  ASSERT_NE(Record(), 0);
  EXPECT_EQ(GetPreferenceFlag(kAmountSidePreference), 1) << "the side recorded is the next payment's";
}

}  // namespace
}  // namespace bankingtest
