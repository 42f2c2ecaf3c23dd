// The checks before a paycheck is recorded: the employee's settings
// compared with the pay run's snapshot and the message of each change, the
// net pay, the pay date and electronic payments with their bank accounts.
#include <gtest/gtest.h>

#include "core/memory.h"
#include "data/company_record.h"
#include "data/preferences.h"
#include "objects/linked_accounts.h"
#include "objects/record_fields.h"
#include "payroll/paycheck_checks.h"
#include "payroll/pay_settings_snapshot.h"
#include "payroll_fixture.h"

namespace datatest {
namespace {

class PaycheckChecksTest : public PayrollTest {
 protected:
  static std::int32_t Employee() {
    EXPECT_TRUE(BeginUpdate());
    std::int32_t card = 0;
    NewRecord(kRecordTypeCard, card::kEmployee, &card);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeCard, card, card::kRecordLength);
    PutField<std::int16_t>(r, card::kType, card::kEmployee);
    PutFieldText(r, card::kName, "Rivera", card::kLastNameLength);
    PutField<double>(r, card::kSalary, 52000);
    PutField<std::int16_t>(r, card::kLayout, 1);
    ReleaseRecord(kRecordTypeCard, card);
    EndUpdate();
    return card;
  }
  template <typename T>
  static void Change(std::int32_t card, int offset, T value) {
    ASSERT_TRUE(BeginUpdate());
    PutField<T>(UseRecordAtLeast(kRecordTypeCard, card, card::kRecordLength), offset, value);
    ReleaseRecord(kRecordTypeCard, card);
    EndUpdate();
  }
};

TEST_F(PaycheckChecksTest, TheFirstSettingChangedSinceTheSnapshotNamesTheChange) {
  const struct {
    const char* name;
    void (*change)(std::int32_t card);
    std::int32_t code;
  } cases[] = {
      {"nothing changed", [](std::int32_t) {}, 0},
      {"salaried to hourly", [](std::int32_t c) { Change<std::uint32_t>(c, card::kFlags, card::kFlagHourly); }, 3},
      {"the salary", [](std::int32_t c) { Change<double>(c, card::kSalary, 53000); }, 2},
      {"the frequency before the standard pay",
       [](std::int32_t c) {
         Change<std::int16_t>(c, card::kLayout, 2);
         Change<std::int32_t>(c, 416, 77);
       },
       5},
      {"federal status and extra: the status first",
       [](std::int32_t c) {
         Change<std::int16_t>(c, card::kFilingStatus, 1);
         Change<double>(c, 280, 25.0);
       },
       16},
      {"the state extra before its allowances",
       [](std::int32_t c) {
         Change<double>(c, 288, 5.0);
         Change<double>(c, 264, 2.0);
       },
       18},
      {"the supplementary allowances", [](std::int32_t c) { Change<double>(c, 272, 1.0); }, 17},
      {"made inactive", [](std::int32_t c) { Change<std::int16_t>(c, card::kInactive, 1); }, 1},
      {"deleted",
       [](std::int32_t c) {
         ASSERT_TRUE(BeginUpdate());
         DeleteRecord(kRecordTypeCard, c);
         EndUpdate();
       },
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::int32_t card = Employee();
    EmployeePaySnapshot snapshot;
    ASSERT_TRUE(EmployeePaySnapshot_Load(&snapshot, card));
    c.change(card);
    EXPECT_EQ(EmployeePaySnapshot_Compare(snapshot), c.code);
  }
}

TEST_F(PaycheckChecksTest, EachChangeHasItsMessage) {
  EmployeePaySnapshot snapshot;
  ASSERT_TRUE(EmployeePaySnapshot_Load(&snapshot, Employee()));
  EXPECT_EQ(EmployeeChangeMessage(3, snapshot),
            "The payroll settings of Rivera have changed since this pay run started: the pay basis.");
  EXPECT_EQ(EmployeeChangeMessage(16, snapshot),
            "The payroll settings of Rivera have changed since this pay run started: a filing status.");
  EXPECT_EQ(EmployeeChangeMessage(1, snapshot), "Rivera is no longer an active employee.");
  for (std::int32_t code : {0, 19, -1}) EXPECT_EQ(EmployeeChangeMessage(code, snapshot), "") << code;
  EXPECT_FALSE(EmployeePaySnapshot_Load(&snapshot, 0));
}

TEST_F(PaycheckChecksTest, TheNetPayMustBeAboveNothing) {
  const struct {
    double credit, debit;
    std::int32_t zero, negative;
  } cases[] = {{100.00, 0, 0, 0}, {0, 0, 13, 0}, {0, 0.004, 13, 0}, {0, 1.00, 0, 11}, {0.004, 0, 13, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.credit << " - " << c.debit);
    TransactionLine* lines = static_cast<TransactionLine*>(NewHandle(0));
    Lines_Insert(&lines, 0);
    lines[0].credit = c.credit;
    lines[0].debit = c.debit;
    EXPECT_EQ(PaycheckCheck_NetPayNotZero(lines), c.zero);
    EXPECT_EQ(PaycheckCheck_NetPayNotNegative(lines), c.negative);
    DisposeHandle(lines);
  }
  EXPECT_EQ(PaycheckCheck_NetPayNotZero(nullptr), 13) << "no line 0";
  EXPECT_EQ(PaycheckCheck_NetPayNotNegative(nullptr), 0);
}

TEST_F(PaycheckChecksTest, TheEmployeeDateAndPaymentMethodAreChecked) {
  PaycheckModel model;
  EXPECT_EQ(PaycheckCheck_EmployeeExists(model), 3);
  model.employee = Employee();
  EXPECT_EQ(PaycheckCheck_EmployeeExists(model), 0);
  model.payDate = DayNumberOf(GetCurrentPayrollYear() - 3, 6, 1);
  EXPECT_EQ(PaycheckCheck_PayDate(model, false), 14) << "outside the payroll year";
  model.payMethod = kPayMethodElectronic;
  for (const std::int32_t on : {0, 1}) {
    ASSERT_TRUE(BeginUpdate());
    SetPreferenceFlag(958, on);
    EndUpdate();
    EXPECT_EQ(PaycheckCheck_ElectronicEnabled(model), on == 0 ? 22 : 0) << "electronic payments " << on;
  }
  ASSERT_TRUE(BeginUpdate());
  SetPreferenceFlag(958, 0);
  EndUpdate();
  model.payMethod = 1;
  EXPECT_EQ(PaycheckCheck_ElectronicEnabled(model), 0) << "a cheque";
}

// An electronic paycheck is paid from the clearing account of electronic
// payments into the bank accounts it carries; each account needs its
// routing and account numbers, and the percentages may not pass 100.
TEST_F(PaycheckChecksTest, AnElectronicPaycheckNeedsTheClearingAccountAndCompleteBankAccounts) {
  const auto account = [](const char* routing, const char* number, std::int32_t kind, double share) {
    BankAccountEntry e;
    e.branchCode = routing;
    e.accountNumber = number;
    e.splitKind = kind;
    e.splitValue = share;
    return e;
  };
  const BankAccountEntry full = account("021000021", "1234567", kSplitPercentage, 60);
  const BankAccountEntry rest = account("011000015", "7654321", kSplitRemainder, 0);
  const struct {
    const char* what;
    std::int32_t method;
    bool clearing;
    bool details;
    std::int32_t count;
    BankAccountEntry entries[3];
    std::int32_t code;
  } cases[] = {
      {"a cheque is not checked", kPayMethodCheque, false, false, 0, {}, 0},
      {"no clearing account", kPayMethodElectronic, false, true, 1, {full}, 8},
      {"no bank accounts", kPayMethodElectronic, true, false, 0, {}, 28},
      {"none of its accounts in use", kPayMethodElectronic, true, true, 0, {full}, 28},
      {"one complete account", kPayMethodElectronic, true, true, 1, {full}, 0},
      {"two complete accounts", kPayMethodElectronic, true, true, 2, {full, rest}, 0},
      {"the first routing number empty", kPayMethodElectronic, true, true, 1, {account("", "1", 0, 100)}, 28},
      {"the second account number empty", kPayMethodElectronic, true, true, 2,
       {full, account("011000015", "", kSplitRemainder, 0)}, 28},
      {"the third account's numbers empty", kPayMethodElectronic, true, true, 3, {full, rest, BankAccountEntry{}}, 28},
      {"an unused third account may be empty", kPayMethodElectronic, true, true, 2,
       {full, rest, BankAccountEntry{}}, 0},
      {"percentages above 100 together", kPayMethodElectronic, true, true, 2,
       {full, account("011000015", "7654321", kSplitPercentage, 60)}, 28},
      {"one percentage above 100", kPayMethodElectronic, true, true, 1, {account("021000021", "1", 0, 100.01)}, 28},
  };
  ASSERT_TRUE(BeginUpdate());
  std::int32_t clearing = 0;
  NewRecord(kRecordTypeAccount, 0, &clearing);
  EndUpdate();
  constexpr std::int32_t kOtherAccount = 999;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(BeginUpdate());
    SetCompanyLinkedAccount(3, c.clearing ? clearing : 0);
    EndUpdate();
    PaycheckModel model;
    model.payMethod = c.method;
    model.payFromAccount = kOtherAccount;
    if (c.details) {
      model.paymentDetails = std::make_unique<BankDetails>(1);
      model.paymentDetails->count = c.count;
      for (int n = 0; n < 3; ++n) model.paymentDetails->entries[n] = c.entries[n];
    }
    EXPECT_EQ(PaycheckCheck_ElectronicSetup(&model), c.code);
    const bool paidFromClearing = c.method == kPayMethodElectronic && c.clearing;
    EXPECT_EQ(model.payFromAccount, paidFromClearing ? clearing : kOtherAccount);
  }
}

}  // namespace
}  // namespace datatest
