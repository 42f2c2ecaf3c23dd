// A recorded paycheck changed, deleted and reversed as the Pay Employee
// window does it: what is written in place and what records the paycheck
// again, a failed save or reversal writing nothing, the reversal's values,
// and random paychecks changed, deleted and reversed against a model of the
// books kept apart from the program.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/failure.h"
#include "core/intl_settings.h"
#include "core/memory.h"
#include "core/string_lists.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "objects/account_balances.h"
#include "objects/change_rules.h"
#include "objects/record_fields.h"
#include "objects/reversal.h"
#include "payroll/paycheck_checks.h"
#include "payroll/paycheck_record.h"
#include "payroll/recorded_paycheck.h"
#include "paycheck_books.h"

namespace {

using paytest::Cents;
using paytest::ModelBooks;

class RecordedPaycheckTest : public paytest::PaycheckBooksTest {
 protected:
  void TearDown() override {
    TransactionHeader* none = nullptr;
    FreeTransaction(&none, &loaded_);
    paytest::PaycheckBooksTest::TearDown();
  }

  // Records a cheque paycheck of the employee in the month and loads it back
  // into model_ and loaded_.
  std::int32_t RecordAndLoad(std::int32_t employee, int month, double wage, double deduction, double tax) {
    PaycheckModel model;
    Build(&model, employee, wage, 38.5, deduction, tax, 40.00, 3);
    model.payDate = DayNumberOf(paytest::kYear, month, 14);
    model.periodStart = DayNumberOf(paytest::kYear, month, 1);
    model.periodEnd = DayNumberOf(paytest::kYear, month, 14);
    model.payMethod = 1;
    model.chequeFlag = true;
    model.reference = "1001";
    model.payeeAddress = "12 Elm St";
    const std::int32_t first = RecordPaycheckInUpdate(model, lines_);
    EXPECT_NE(first, 0);
    Load(first);
    return first;
  }
  void Load(std::int32_t first) {
    TransactionHeader* none = nullptr;
    FreeTransaction(&none, &loaded_);
    NewZeroedBlock(&loaded_, 0);
    model_ = PaycheckModel{};
    EXPECT_GE(RecordedPaycheck_Load(&model_, first, &loaded_), kPaycheckStateChangeable);
  }
  std::int32_t SaveInUpdate() {
    ProgramFailureFlag = 0;
    EXPECT_TRUE(BeginUpdate());
    const std::int32_t saved = RecordedPaycheck_SaveChanges(&model_, loaded_);
    EndUpdate();
    return ProgramFailureFlag != 0 ? 0 : saved;
  }

  PaycheckModel model_;
  TransactionLine* loaded_ = nullptr;
};

TEST_F(RecordedPaycheckTest, ASaveWritesInPlaceUnlessThePayMethodOrAccountChanged) {
  const std::int32_t employee = Employee({wage_, deduction_, tax_, accrual_, expense_});
  const std::int32_t otherBank = [] {
    EXPECT_TRUE(BeginUpdate());
    const std::int32_t id = Account(0);
    EndUpdate();
    return id;
  }();
  const struct {
    const char* name;
    void (*change)(PaycheckModel*, TransactionLine*, std::int32_t otherBank);
    bool sameTransaction;
  } cases[] = {
      {"printed mark", [](PaycheckModel* m, TransactionLine*, std::int32_t) { m->printed = !m->printed; }, true},
      {"delivery status", [](PaycheckModel* m, TransactionLine*, std::int32_t) { m->deliveryStatus = 2; }, true},
      {"pay period", [](PaycheckModel* m, TransactionLine*, std::int32_t) { m->periodStart -= 3; m->periodEnd -= 2; }, true},
      {"pay method", [](PaycheckModel* m, TransactionLine* l, std::int32_t) { Paycheck_SetPayMethod(m, l, 0, m->payFromAccount); },
       false},
      {"pay-from account",
       [](PaycheckModel* m, TransactionLine* l, std::int32_t bank) { Paycheck_SetPayMethod(m, l, m->payMethod, bank); },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::int32_t first = RecordAndLoad(employee, 4, 1500.00, 60.00, 210.40);
    const std::vector<std::int32_t> lineIds = TransactionLineIds(first);
    const double net = 1500.00 - 60.00 - 210.40;
    const double bank = AccountBalance(bank_), other = AccountBalance(otherBank);
    const double wages = AccountBalance(wageExpense_);
    c.change(&model_, loaded_, otherBank);
    const PaycheckModel expected = [&] {
      PaycheckModel e;
      e.printed = model_.printed;
      e.deliveryStatus = model_.deliveryStatus;
      e.periodStart = model_.periodStart;
      e.periodEnd = model_.periodEnd;
      e.payMethod = model_.payMethod;
      e.payFromAccount = model_.payFromAccount;
      return e;
    }();
    const std::int32_t saved = SaveInUpdate();
    ASSERT_NE(saved, 0);
    EXPECT_EQ(saved == first, c.sameTransaction);
    if (!c.sameTransaction) EXPECT_EQ(GetTransactionFirstLine(first), 0) << "the old transaction is gone";
    EXPECT_EQ(Cents(AccountBalance(wageExpense_)), Cents(wages)) << "the expenses stay";
    const bool moved = expected.payFromAccount == otherBank;
    EXPECT_EQ(Cents(AccountBalance(bank_)), Cents(moved ? bank + net : bank));
    EXPECT_EQ(Cents(AccountBalance(otherBank)), Cents(moved ? other - net : other));
    Load(saved);
    EXPECT_EQ(model_.printed, expected.printed);
    EXPECT_EQ(model_.deliveryStatus, expected.deliveryStatus);
    EXPECT_EQ(model_.periodStart, expected.periodStart);
    EXPECT_EQ(model_.periodEnd, expected.periodEnd);
    EXPECT_EQ(model_.payMethod, expected.payMethod);
    EXPECT_EQ(model_.payFromAccount, expected.payFromAccount);
    EXPECT_EQ(model_.reference, "1001");
    EXPECT_EQ(model_.payeeAddress, "12 Elm St") << "recorded again with the stored payee block";
    if (c.sameTransaction) {
      for (std::int32_t id : lineIds) {
        const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, id, journal::kSize);
        EXPECT_EQ(GetField<DayNumber>(r, journal::kValueT), expected.periodStart) << "line " << id;
        EXPECT_EQ(GetField<DayNumber>(r, journal::kValueS), expected.periodEnd) << "line " << id;
        ReleaseRecord(kRecordTypeJournal, id);
      }
    }
  }
}

TEST_F(RecordedPaycheckTest, ASaveWhosePostingFailsLeavesTheStoredPaycheck) {
  const std::int32_t employee = Employee({wage_, deduction_, tax_});
  const std::int32_t first = RecordAndLoad(employee, 5, 900.00, 0, 99.10);
  const std::int32_t journal = JournalCount();
  const double bank = AccountBalance(bank_);
  const double history = paytest::StoredMonth(employee, wage_, 0, 4);
  model_.payFromAccount = 0;  // recording again gives nothing
  EXPECT_EQ(SaveInUpdate(), 0);
  EXPECT_EQ(GetTransactionFirstLine(first), first) << "the stored paycheck was not taken out";
  EXPECT_EQ(JournalCount(), journal);
  EXPECT_EQ(AccountBalance(bank_), bank);
  EXPECT_EQ(paytest::StoredMonth(employee, wage_, 0, 4), history);
}

TEST_F(RecordedPaycheckTest, AReversalTurnsEveryLineAndRecordsTheBooksBack) {
  const std::int32_t employee = Employee({wage_, deduction_, tax_, accrual_, expense_});
  const std::int32_t first = RecordAndLoad(employee, 6, 2000.00, 100.00, 350.25);
  // A line detail and a job share to turn with the wage line.
  const std::int32_t wageLine = 1;
  ASSERT_EQ(loaded_[wageLine].payrollCategory, wage_);
  NewZeroedBlock(&loaded_[wageLine].payrollDetail, sizeof(PayrollDetail));
  loaded_[wageLine].payrollDetail->quantity = 12.345;
  NewZeroedBlock(&loaded_[wageLine].jobAllocations, sizeof(AllocationEntry));
  loaded_[wageLine].jobAllocations[0].debit = 2000.00;
  loaded_[2].valueE = 2;
  const std::vector<TransactionLine> before(loaded_, loaded_ + LineCount(loaded_));

  model_.mode = kPaycheckStateFixed;
  RecordedPaycheck_PrepareReversal(&model_, loaded_);
  EXPECT_EQ(model_.mode, kPaycheckStateReversal);
  const std::string memo = std::string(GetIndString(7050, 26).c_str()) + "1001" + GetIndString(7050, 25).c_str() +
                           FormatDate(DayNumberOf(paytest::kYear, 6, 14), 0).c_str();
  EXPECT_EQ(model_.memo, memo);
  EXPECT_EQ(model_.reference, ChequeNumberPlaceholder());
  EXPECT_TRUE(model_.payeeAddress.empty());
  EXPECT_FALSE(model_.chequeFlag);
  EXPECT_TRUE(model_.depositFlag) << "the money goes back into the account";
  EXPECT_FALSE(model_.printed);
  EXPECT_EQ(loaded_[0].flagF, 0);
  EXPECT_EQ(loaded_[0].flagG, 1);
  for (std::int32_t i = 0; i < LineCount(loaded_); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(loaded_[i].debit, before[i].credit);
    EXPECT_EQ(loaded_[i].credit, before[i].debit);
    EXPECT_EQ(loaded_[i].quantity, -before[i].quantity);
    EXPECT_EQ(loaded_[i].valueE, 0) << "no liability status is left";
  }
  EXPECT_EQ(loaded_[wageLine].payrollDetail->quantity, -12.345);
  EXPECT_EQ(loaded_[wageLine].jobAllocations[0].credit, 2000.00);
  EXPECT_EQ(loaded_[wageLine].jobAllocations[0].debit, 0);

  std::int32_t failed = -1;
  const std::int32_t reversal = RecordedPaycheck_RecordReversal(&model_, loaded_, &failed);
  ASSERT_NE(reversal, 0);
  EXPECT_EQ(failed, 0);
  EXPECT_NE(model_.reference, ChequeNumberPlaceholder()) << "the reversal takes a number";
  EXPECT_EQ(GetTransactionFirstLine(first), first) << "the paycheck itself stays";
  for (std::int32_t account : {bank_, wageExpense_, payable_}) EXPECT_EQ(Cents(AccountBalance(account)), 0);
  for (std::int32_t category : {wage_, deduction_, tax_, expense_}) {
    EXPECT_EQ(Cents(paytest::StoredMonth(employee, category, 0, 5)), 0) << "category " << category;
  }
  EXPECT_EQ(std::llround(paytest::StoredMonth(employee, wage_, 1, 5) * 1000), 0) << "the hours are taken back";
}

// The check batch leaves out a payment whose flag bit 10 is set and the
// stub batch lists delivery statuses 0 to 2: a reversed paycheck and its
// reversal wait in neither.
TEST_F(RecordedPaycheckTest, AReversedPaycheckAndItsReversalNoLongerWaitToBePrintedOrSent) {
  const std::int32_t employee = Employee({wage_, tax_});
  const std::int32_t first = RecordAndLoad(employee, 6, 1406.00, 0, 196.51);
  model_.mode = kPaycheckStateFixed;
  RecordedPaycheck_PrepareReversal(&model_, loaded_);
  EXPECT_EQ(model_.deliveryStatus, 3) << "the reversal window shows it already printed or sent";
  std::int32_t failed = -1;
  const std::int32_t reversal = RecordedPaycheck_RecordReversal(&model_, loaded_, &failed);
  ASSERT_NE(reversal, 0) << "check " << failed;
  for (const auto& [id, name] : {std::pair{first, "the paycheck"}, {reversal, "its reversal"}}) {
    SCOPED_TRACE(name);
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, id, journal::kSize);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(GetField<std::int16_t>(r, journal::kValueR), 3);
    if (id == first) EXPECT_NE(journal::Flags(r) & journal::kFlagH, 0u) << "its check counts as printed";
    ReleaseRecord(kRecordTypeJournal, id);
  }
}

TEST_F(RecordedPaycheckTest, AReversalThatFailsItsChecksRecordsNothingAndKeepsItsNumber) {
  const std::int32_t employee = Employee({wage_, tax_});
  RecordAndLoad(employee, 7, 800.00, 0, 80.00);
  RecordedPaycheck_PrepareReversal(&model_, loaded_);
  model_.payDate = DayNumberOf(paytest::kYear + 1, 1, 5);  // outside the payroll year
  const std::int32_t journal = JournalCount();
  std::int32_t failed = 0;
  EXPECT_EQ(RecordedPaycheck_RecordReversal(&model_, loaded_, &failed), 0);
  EXPECT_EQ(failed, 14);
  EXPECT_EQ(JournalCount(), journal);
  EXPECT_EQ(model_.reference, ChequeNumberPlaceholder());
}

TEST_F(RecordedPaycheckTest, DeletingTakesThePaycheckOutOfTheBooks) {
  const std::int32_t employee = Employee({wage_, deduction_, tax_, accrual_, expense_});
  const std::int32_t first = RecordAndLoad(employee, 8, 1234.56, 12.34, 123.45);
  ASSERT_TRUE(RecordedPaycheck_Delete(model_));
  EXPECT_EQ(GetTransactionFirstLine(first), 0);
  for (std::int32_t account : {bank_, wageExpense_, payable_}) EXPECT_EQ(Cents(AccountBalance(account)), 0);
  EXPECT_EQ(Cents(paytest::StoredMonth(employee, wage_, 0, 7)), 0);
  PaycheckModel gone;
  EXPECT_EQ(RecordedPaycheck_Load(&gone, first, &loaded_), -1);
}

TEST_F(RecordedPaycheckTest, ChequeNumbersAreCheckedAndTakenByTheirCounter) {
  const std::int32_t employee = Employee({wage_});
  RecordAndLoad(employee, 3, 500.00, 0, 0);
  const struct {
    const char* name;
    std::string reference;
    bool chequeFlag;
    bool refuseDuplicates;
    std::int32_t mode;
    std::int32_t expected;
  } cases[] = {
      {"the same number of a new paycheck", "1001", true, true, kPaycheckStateNew, 16},
      {"duplicates allowed", "1001", true, false, kPaycheckStateNew, 0},
      {"the paycheck being changed itself", "1001", true, true, kPaycheckStateChangeable, 0},
      {"a free number", "1002", true, true, kPaycheckStateNew, 0},
      {"no cheque", "1001", false, true, kPaycheckStateNew, 0},
      {"a number still to be given", ChequeNumberPlaceholder(), true, true, kPaycheckStateNew, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetFlag(750, c.refuseDuplicates ? 1 : 0);
    PaycheckModel m;
    m.payFromAccount = bank_;
    m.recordedId = model_.recordedId;
    m.reference = c.reference;
    m.chequeFlag = c.chequeFlag;
    m.mode = c.mode;
    EXPECT_EQ(PaycheckCheck_ChequeNumber(m), c.expected);
  }

  PaycheckModel m;
  m.payFromAccount = bank_;
  m.reference = ChequeNumberPlaceholder();
  ASSERT_TRUE(BeginUpdate());
  PaycheckModel_AdvanceChequeNumber(&m);
  EndUpdate();
  EXPECT_EQ(m.reference, std::to_string(GetNextChequeNumber(bank_) - 1)) << "the account's counter took it";
}

// Random paychecks recorded, then changed in place or recorded again,
// deleted or reversed, each step checked against the books the model keeps.
TEST_F(RecordedPaycheckTest, RandomChangesDeletesAndReversalsKeepTheBooksOfTheModel) {
  std::mt19937 random(8611);
  auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  auto cents = [&](int low, int high) { return pick(low, high) / 100.0; };
  std::vector<std::int32_t> employees;
  for (int i = 0; i < 3; ++i) employees.push_back(Employee({wage_, deduction_, tax_, accrual_, expense_}));
  ModelBooks books;
  struct Recorded {
    std::int32_t first;
    int month;
    TransactionLine* lines;
  };
  std::vector<Recorded> recorded;
  auto check = [&] {
    paytest::ExpectBooksOfModel(books, {bank_, wageExpense_, payable_}, employees, {wage_, deduction_, tax_, expense_},
                                {wage_, accrual_});
  };
  for (int step = 0; step < 40; ++step) {
    SCOPED_TRACE(testing::Message() << "step " << step);
    const int action = recorded.empty() ? 0 : pick(0, 3);
    if (action == 0) {
      const int month = pick(1, 12);
      const double wage = cents(1000, 500000);
      const double deduction = cents(0, static_cast<int>(wage * 10));
      const double tax = cents(0, static_cast<int>(wage * 25));
      const std::int32_t first = RecordAndLoad(employees[pick(0, 2)], month, wage, deduction, tax);
      ASSERT_NE(first, 0);
      books.Apply(lines_, wageExpense_, deduction_, tax_, month - 1, 1);
      recorded.push_back({first, month - 1, lines_});
      lines_ = nullptr;
      check();
      continue;
    }
    const std::size_t k = static_cast<std::size_t>(pick(0, static_cast<int>(recorded.size()) - 1));
    Recorded& r = recorded[k];
    Load(r.first);
    if (action == 1) {
      // A change that writes in place or records the paycheck again.
      if (pick(0, 1) == 0) Paycheck_SetPayMethod(&model_, loaded_, model_.payMethod == 0 ? 1 : 0, model_.payFromAccount);
      model_.deliveryStatus = static_cast<std::int16_t>(pick(0, 3));
      model_.printed = pick(0, 1) == 1;
      const std::int32_t saved = SaveInUpdate();
      ASSERT_NE(saved, 0);
      r.first = saved;
    } else if (action == 2) {
      ASSERT_TRUE(RecordedPaycheck_Delete(model_));
      books.Apply(r.lines, wageExpense_, deduction_, tax_, r.month, -1);
      TransactionHeader* none = nullptr;
      FreeTransaction(&none, &r.lines);
      recorded.erase(recorded.begin() + static_cast<std::ptrdiff_t>(k));
    } else {
      RecordedPaycheck_PrepareReversal(&model_, loaded_);
      std::int32_t failed = 0;
      ASSERT_NE(RecordedPaycheck_RecordReversal(&model_, loaded_, &failed), 0);
      books.Apply(r.lines, wageExpense_, deduction_, tax_, r.month, -1);
      TransactionHeader* none = nullptr;
      FreeTransaction(&none, &r.lines);
      recorded.erase(recorded.begin() + static_cast<std::ptrdiff_t>(k));
    }
    check();
  }
  for (Recorded& r : recorded) {
    TransactionHeader* none = nullptr;
    FreeTransaction(&none, &r.lines);
  }
}

}  // namespace
