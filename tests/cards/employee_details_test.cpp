// An employee's personal details and pay details: the dates and their
// limits, the tax identification number, how pay slips are delivered and
// the address they go to, the payment kind and the bank accounts that
// electronic pay keeps.
#include <gtest/gtest.h>

#include <string>

#include "cards/card_fields.h"
#include "cards/card_window.h"
#include "cards/employee_details.h"
#include "cards/employee_payroll.h"
#include "cards_fixture.h"
#include "core/dates.h"
#include "core/failure.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "objects/audit_log.h"
#include "objects/bank_details.h"

namespace datatest {
namespace {

// Stores an employee's details through the Employee_ functions and reads them back, partly through
// the matching getters and partly as raw card fields, to pin down where each value is kept. The
// fixture fixes today's date at this day number, so date limits can be tested to the day, and
// makes a new employee for each test. Refused input raises the global ProgramFailureFlag and
// leaves the stored value as it was; teardown clears both globals.
constexpr DayNumber kToday = 740000;

class EmployeeDetailsTest : public CardsTest {
 protected:
  void SetUp() override {
    CardsTest::SetUp();
    TodayDayNumber = kToday;
    employee_ = Employee("");
  }
  void TearDown() override {
    TodayDayNumber = 0;
    ProgramFailureFlag = 0;
    CardsTest::TearDown();
  }
  // CardCopy counts types from 0, so 2 is the employee type that MakeCard takes as 3. An empty
  // email leaves the card without an address to fall back on.
  static std::int32_t Employee(const char* email) {
    CardCopy copy;
    copy.typeIndex = 2;
    copy.texts = {{kCardNameField, "Jones"}, {kEmailField, email}};
    std::int32_t card = 0;
    EXPECT_TRUE(RecordCardCopy(&card, copy));
    return card;
  }
  static std::string Bank(std::int32_t card, std::int32_t account, BankItem what) {
    return Employee_GetBankItem(card, account, what).c_str();
  }
  std::int32_t employee_ = 0;
};

// The birth cases run in order: yesterday is stored first, and the two later dates must leave it
// in place. They are dropped quietly, without raising the failure flag. A start date may lie in
// the future, and 0 clears it.
TEST_F(EmployeeDetailsTest, DatesAreStoredWithinTheirLimits) {
  struct Case {
    EmployeeDate which;
    std::int32_t date;
    std::int32_t stored;
  } cases[] = {
      {EmployeeDate::kBirth, kToday - 1, kToday - 1},
      {EmployeeDate::kBirth, kToday, kToday - 1},  // a birth date is in the past, else dropped
      {EmployeeDate::kBirth, kToday + 30, kToday - 1},
      {EmployeeDate::kStart, kToday + 30, kToday + 30},
      {EmployeeDate::kStart, 0, 0},
      {EmployeeDate::kTermination, kToday, kToday},
  };
  for (const Case& c : cases) {
    Employee_StoreDate(employee_, c.which, c.date);
    EXPECT_EQ(ProgramFailureFlag, 0) << c.date;
    EXPECT_EQ(Employee_GetDate(employee_, c.which), c.stored) << c.date;
  }
  // Read straight from the card, to show which fields the birth and termination dates occupy.
  EXPECT_EQ(Field<std::int32_t>(employee_, card::kDate324), kToday - 1);
  EXPECT_EQ(Field<std::int32_t>(employee_, card::kTermination), static_cast<std::int32_t>(kToday));
  // Clearing the termination date clears its reason too.
  ASSERT_TRUE(BeginUpdate());
  // A reason other than the cleared value is needed first, or the check below would prove nothing.
  // Clearing the date sets the reason to 3, not to 0.
  PutField<std::int16_t>(UseCard(employee_), card::kTerminationReason, 1);
  ReleaseCard(employee_);
  EndUpdate();
  EXPECT_TRUE(Employee_StoreDate(employee_, EmployeeDate::kTermination, 0));
  EXPECT_EQ(Field<std::int32_t>(employee_, card::kTermination), 0);
  EXPECT_EQ(Field<std::int16_t>(employee_, card::kTerminationReason), 3);
  const std::int32_t customer = MakeCard(1, "Acme");
  EXPECT_FALSE(Employee_StoreDate(customer, EmployeeDate::kStart, kToday)) << "only an employee has them";
}

// "123-45-6789" is exactly eleven characters with its hyphens, so they count towards the limit.
// One more digit is refused and the earlier number stays.
TEST_F(EmployeeDetailsTest, ATaxIdNumberHasAtMostElevenCharacters) {
  EXPECT_TRUE(Employee_StoreTaxId(employee_, "123-45-6789"));
  EXPECT_EQ(std::string(Card_GetTextItem(employee_, 7).c_str()), "123-45-6789");
  EXPECT_FALSE(Employee_StoreTaxId(employee_, "123-45-67890"));
  EXPECT_NE(ProgramFailureFlag, 0);
  EXPECT_EQ(std::string(Card_GetTextItem(employee_, 7).c_str()), "123-45-6789");
}

TEST_F(EmployeeDetailsTest, EmailedPaySlipsTakeTheCardsAddressWhenNoneIsGiven) {
  struct Case {
    const char* cardEmail;
    const char* slipEmail;  // given before the choice
    std::int16_t delivery;
    const char* expected;
  } cases[] = {
      {"pat@example.com", "", 1, "pat@example.com"},
      {"pat@example.com", "", 2, "pat@example.com"},
      {"pat@example.com", "", 0, ""},
      {"pat@example.com", "slips@example.com", 1, "slips@example.com"},
      {"", "", 1, ""},
  };
  for (const Case& c : cases) {
    // A new employee for each case keeps a delivery address from one case out of the next.
    const std::int32_t card = Employee(c.cardEmail);
    if (c.slipEmail[0] != '\0') {
      ASSERT_TRUE(Employee_StoreDeliveryEmail(card, c.slipEmail));
    }
    // The result tells whether a delivery by email was chosen, not whether storing worked: 0 is
    // stored and still gives false, and 1 gives true even when the card has no address to take.
    EXPECT_EQ(Employee_SetDelivery(card, c.delivery), c.delivery != 0) << c.delivery;
    EXPECT_EQ(Field<std::int16_t>(card, card::kDelivery), c.delivery);
    EXPECT_EQ(std::string(Employee_GetDeliveryEmail(card).c_str()), c.expected) << c.cardEmail << c.delivery;
  }
}

TEST_F(EmployeeDetailsTest, ElectronicPayKeepsTheBankAccountsCounted) {
  EXPECT_EQ(Card_GetBankAccountCount(employee_), 0);
  EXPECT_FALSE(Employee_StoreBankItem(employee_, 0, BankItem::kNumber, "1001")) << "no account yet";
  ASSERT_TRUE(Employee_SetPaymentKind(employee_, kElectronicPay));
  EXPECT_EQ(Card_GetPaymentKind(employee_), kElectronicPay);
  EXPECT_EQ(Card_GetBankAccountCount(employee_), 1) << "electronic pay starts with one account";
  // Raised before the loop, because an item of an account beyond the count is refused, as the
  // first store above shows.
  ASSERT_TRUE(Employee_StoreBankCount(employee_, 3));
  for (std::int32_t account = 0; account < kMostBankAccounts; ++account) {
    const std::string n = std::to_string(account + 1);
    // Eight digits and the account's own make the nine a routing number needs: account 0 gets
    // 123456781 and account 2 gets 123456783.
    EXPECT_TRUE(Employee_StoreBankItem(employee_, account, BankItem::kRouting, ("12345678" + n).c_str()));
    EXPECT_TRUE(Employee_StoreBankItem(employee_, account, BankItem::kNumber, ("1000" + n).c_str()));
    EXPECT_TRUE(Employee_StoreBankItem(employee_, account, BankItem::kName, ("Account " + n).c_str()));
  }
  EXPECT_EQ(Bank(employee_, 0, BankItem::kNumber), "10001");
  EXPECT_EQ(Bank(employee_, 2, BankItem::kRouting), "123456783");
  EXPECT_FALSE(Employee_StoreBankItem(employee_, 1, BankItem::kRouting, "12345678")) << "a routing number has nine";
  EXPECT_NE(ProgramFailureFlag, 0);
  ProgramFailureFlag = 0;
  // The eight-digit number was refused, so the second account keeps its earlier one.
  EXPECT_EQ(Bank(employee_, 1, BankItem::kRouting), "123456782");
  EXPECT_TRUE(Employee_SetSavingsAccount(employee_, 1, true));
  EXPECT_TRUE(Employee_IsSavingsAccount(employee_, 1));
  EXPECT_FALSE(Employee_IsSavingsAccount(employee_, 0));
  // Fewer accounts empty the texts of those dropped and keep the first.
  ASSERT_TRUE(Employee_StoreBankCount(employee_, 1));
  // Accounts 1 and 2 are now beyond the count, and reading them gives empty texts instead of what
  // was typed.
  for (BankItem what : {BankItem::kRouting, BankItem::kNumber, BankItem::kName}) {
    EXPECT_EQ(Bank(employee_, 1, what), "");
    EXPECT_EQ(Bank(employee_, 2, what), "");
  }
  EXPECT_EQ(Bank(employee_, 0, BankItem::kName), "Account 1");
  // Paying by check keeps no bank account.
  ASSERT_TRUE(Employee_SetPaymentKind(employee_, 1));
  EXPECT_EQ(Card_GetBankAccountCount(employee_), 0);
  EXPECT_EQ(Bank(employee_, 0, BankItem::kName), "");
  // Kind 3 is not a payment kind, so it is refused.
  EXPECT_FALSE(Employee_SetPaymentKind(employee_, 3));
}

// The paycheck deposit reads the first account where the page keeps it, and
// writes it back there.
TEST_F(EmployeeDetailsTest, TheDepositReadsTheFirstAccountTypedOnThePage) {
  ASSERT_TRUE(Employee_SetPaymentKind(employee_, kElectronicPay));
  ASSERT_TRUE(Employee_StoreBankItem(employee_, 0, BankItem::kRouting, "021000021"));
  ASSERT_TRUE(Employee_StoreBankItem(employee_, 0, BankItem::kNumber, "55501"));
  ASSERT_TRUE(Employee_StoreBankItem(employee_, 0, BankItem::kName, "Payroll Checking"));
  BankDetails details(0);
  // Loading gives 1 on success, while Validate below gives 0 when it finds nothing wrong.
  ASSERT_EQ(details.LoadFromCard(employee_, 250), 1);
  EXPECT_EQ(details.count, 1);
  EXPECT_EQ(details.entries[0].branchCode, "021000021");
  EXPECT_EQ(details.entries[0].accountNumber, "55501");
  EXPECT_EQ(details.entries[0].accountName, "Payroll Checking");
  EXPECT_EQ(details.Validate(), 0);

  details.entries[0].accountNumber = "55502";
  // SaveToCard writes within the caller's update, unlike the Employee_ functions above, which are
  // called without one. Only the account number was changed, so the routing number must come back
  // the same.
  ASSERT_TRUE(BeginUpdate());
  EXPECT_EQ(details.SaveToCard(), 1);
  EndUpdate();
  EXPECT_EQ(Bank(employee_, 0, BankItem::kNumber), "55502");
  EXPECT_EQ(Bank(employee_, 0, BankItem::kRouting), "021000021");
}

TEST_F(EmployeeDetailsTest, AWithholdingPercentageIsAtMostOneHundred) {
  // With the audit trail on, a stored percentage adds one audit record and a refused one adds
  // none, which gives a second sign of whether anything was written.
  SetPreferenceFlag(kPrefAuditTrail, 1);
  struct Case {
    double value;
    bool stored;
  } cases[] = {{100.0, true}, {100.0001, false}, {12.3456, true}, {0.0, true}};
  // Holds the last value accepted: after 100.0001 is refused the field must still be 100.0.
  double expected = 0.0;
  for (const Case& c : cases) {
    alertsShown.clear();
    ProgramFailureFlag = 0;
    // Taken anew for each case, so that only the records this store adds are counted.
    const std::int32_t audits = GetRecordCount(kRecordTypeAudit);
    EXPECT_EQ(Employee_StorePayValue(employee_, PayValue::kPercentage, 0, c.value), c.stored) << c.value;
    EXPECT_EQ(!alertsShown.empty(), !c.stored) << c.value;
    if (c.stored) expected = c.value;
    EXPECT_DOUBLE_EQ(Field<double>(employee_, card::kPercent400), expected) << c.value;
    EXPECT_EQ(GetRecordCount(kRecordTypeAudit) - audits, c.stored ? 1 : 0) << c.value;
  }
}

}  // namespace
}  // namespace datatest
