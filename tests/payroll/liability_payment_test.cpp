// Paying payroll liabilities: which paycheck lines each type lists and in
// what order, rows netting a category's lines, the date range, a user
// barred from paychecks, and random payments recorded, deleted and
// reversed against a model of what is paid and owed kept apart from the
// program.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <set>
#include <vector>

#include "core/memory.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "objects/account_balances.h"
#include "objects/payroll_history.h"
#include "objects/record_fields.h"
#include "objects/restricted_kinds.h"
#include "objects/reversal.h"
#include "payroll/liability_payment.h"
#include "payroll/paycheck_record.h"
#include "payroll/recorded_paycheck.h"
#include "paycheck_books.h"

namespace {

using paytest::Cents;

class LiabilityPaymentTest : public paytest::PaycheckBooksTest {
 protected:
  void SetUp() override {
    PaycheckBooksTest::SetUp();
    employee_ = Employee({wage_, deduction_, tax_, accrual_, expense_});
  }
  void TearDown() override {
    LiabilityPayment_Free(&model_, &rows_);
    ClearRestrictedKinds();
    PaycheckBooksTest::TearDown();
  }
  // Records a paycheck dated in the month and day; its journal line ids.
  std::vector<std::int32_t> Paycheck(int month, int day, double wage, double deduction, double tax, double expense) {
    PaycheckModel model;
    Build(&model, employee_, wage, 10, deduction, tax, expense, 0);
    model.payDate = DayNumberOf(paytest::kYear, month, day);
    const std::int32_t first = RecordPaycheckInUpdate(model, lines_);
    EXPECT_NE(first, 0);
    return TransactionLineIds(first);
  }
  void Find(std::int32_t type, DayNumber from, DayNumber to) {
    model_.type = type;
    model_.datedFrom = from;
    model_.datedTo = to;
    PayLiabilities_FindLiabilities(&model_, &rows_);
  }
  void FindYear(std::int32_t type) {
    Find(type, DayNumberOf(paytest::kYear, 1, 1), DayNumberOf(paytest::kYear, 12, 31));
  }
  std::vector<std::int32_t> RowCategories() const {
    std::vector<std::int32_t> categories;
    for (std::int32_t i = 0; i < LineCount(rows_.rows); ++i) categories.push_back(rows_.rows[i].payrollCategory);
    return categories;
  }
  static std::int16_t Status(std::int32_t line) {
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, line, journal::kSize);
    const std::int16_t status = GetField<std::int16_t>(r, journal::kPaymentStatus);
    ReleaseRecord(kRecordTypeJournal, line);
    return status;
  }
  // The monthly amounts of the employee's history of each category owed.
  std::vector<double> HistoryMonths() const {
    std::vector<double> months;
    for (const std::int32_t category : {wage_, deduction_, tax_, expense_}) {
      const std::int32_t id = FindPayrollHistoryRecord(employee_, category, 0);
      const std::uint8_t* r = UseRecordAtLeast(kRecordTypePayrollHistory, id, payroll_history::kSize);
      if (r == nullptr) continue;
      for (int k = 0; k < 12; ++k) months.push_back(GetField<double>(r, payroll_history::kMonthly + 8 * k));
      ReleaseRecord(kRecordTypePayrollHistory, id);
    }
    return months;
  }
  std::int32_t PayTicked() {
    model_.date = DayNumberOf(paytest::kYear, 12, 20);
    model_.account = bank_;
    model_.number = ChequeNumberPlaceholder();
    model_.amount = LiabilityRows_TickedTotal(rows_);
    EXPECT_TRUE(BeginUpdate());
    const std::int32_t first = PayLiabilities_PostPayment(&model_, rows_);
    EndUpdate();
    return first;
  }

  std::int32_t employee_ = 0;
  LiabilityPaymentModel model_;
  LiabilityRows rows_;
};

TEST_F(LiabilityPaymentTest, EachTypeListsItsCategoriesInPassOrder) {
  Paycheck(3, 5, 1000.00, 50.00, 150.00, 30.00);
  const struct {
    std::int32_t type;
    std::vector<std::int32_t> categories;
  } cases[] = {
      {kLiabilitiesAll, {deduction_, tax_, expense_}},
      {kLiabilitiesDeductions, {deduction_}},
      {kLiabilitiesTaxes, {tax_}},
      {kLiabilitiesExpenses, {expense_}},
      {kLiabilitiesContributions, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    FindYear(c.type);
    EXPECT_EQ(RowCategories(), c.categories);
  }
  const struct {
    std::int32_t index, type;
  } pops[] = {{0, 0}, {1, 1}, {2, 2}, {3, 4}};
  for (const auto& p : pops) {
    EXPECT_EQ(LiabilityTypeOfIndex(p.index), p.type);
    EXPECT_EQ(IndexOfLiabilityType(p.type), p.index);
  }
  EXPECT_EQ(IndexOfLiabilityType(kLiabilitiesContributions), 2);
}

TEST_F(LiabilityPaymentTest, ACategorysLinesNetIntoOneRowOfEitherSign) {
  Paycheck(4, 1, 1000.00, 25.00, 100.00, 0);
  Paycheck(4, 8, -500.00, -40.00, 0, 0);  // a correction taking more back than was withheld
  FindYear(kLiabilitiesDeductions);
  ASSERT_EQ(LineCount(rows_.rows), 1);
  EXPECT_EQ(LineCount(model_.liabilities), 2);
  EXPECT_DOUBLE_EQ(rows_.rows[0].credit, 15.00);
  EXPECT_DOUBLE_EQ(rows_.rows[0].debit, 0);
  EXPECT_DOUBLE_EQ(LiabilityRow_Amount(rows_.rows[0]), -15.00);
}

TEST_F(LiabilityPaymentTest, OnlyPaychecksInsideTheDatesAreListedAndNoneForABarredUser) {
  Paycheck(5, 10, 800.00, 10.00, 0, 0);
  Paycheck(5, 11, 800.00, 20.00, 0, 0);
  Paycheck(5, 12, 800.00, 40.00, 0, 0);
  const struct {
    const char* name;
    int from, to;
    bool barred;
    double owed;
  } cases[] = {
      {"one day", 11, 11, false, 20.00},
      {"two days", 11, 12, false, 60.00},
      {"the dates the wrong way round", 12, 10, false, 0},
      {"a user barred from paychecks", 10, 12, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetKindRestricted(113, c.barred);
    Find(kLiabilitiesDeductions, DayNumberOf(paytest::kYear, 5, c.from), DayNumberOf(paytest::kYear, 5, c.to));
    rows_.ticked.assign(rows_.ticked.size(), true);
    EXPECT_DOUBLE_EQ(LiabilityRows_TickedTotal(rows_), c.owed);
  }
}

TEST_F(LiabilityPaymentTest, APaymentPaysItsLinesAndTakingItBackOrReversingItOwesThemAgain) {
  const std::vector<std::int32_t> ids = Paycheck(6, 3, 2000.00, 100.00, 300.00, 60.00);
  const std::vector<double> history = HistoryMonths();
  ASSERT_EQ(history.size(), 48u) << "the paycheck's history of each category";
  for (const bool reverse : {false, true}) {
    SCOPED_TRACE(reverse ? "reversed" : "deleted");
    FindYear(kLiabilitiesAll);
    ASSERT_EQ(LineCount(rows_.rows), 3);
    rows_.ticked = {true, true, false};  // the deduction and the tax
    const double payable = AccountBalance(payable_), bank = AccountBalance(bank_);
    const std::int32_t payment = PayTicked();
    ASSERT_NE(payment, 0);
    EXPECT_EQ(Cents(AccountBalance(bank_)), Cents(bank - 400.00));
    EXPECT_EQ(Cents(AccountBalance(payable_)), Cents(payable + 400.00));
    EXPECT_EQ(Status(ids[2]), kLiabilityPaid);
    EXPECT_EQ(Status(ids[3]), kLiabilityPaid);
    EXPECT_EQ(HistoryMonths(), history) << "the payroll reports' history counts the paycheck alone";
    FindYear(kLiabilitiesAll);
    EXPECT_EQ(RowCategories(), std::vector<std::int32_t>{expense_}) << "what is paid is no longer listed";

    LiabilityPaymentModel stored;
    ASSERT_TRUE(LiabilityPayment_Load(&stored, payment));
    EXPECT_EQ(stored.type, kLiabilitiesAll) << "mixed categories";
    EXPECT_EQ(Cents(stored.amount), 40000);
    EXPECT_EQ(LineCount(stored.liabilities), 2);
    if (reverse) {
      LiabilityPayment_PrepareReversal(&stored);
      EXPECT_EQ(stored.number, ChequeNumberPlaceholder());
      EXPECT_NE(LiabilityPayment_RecordReversal(&stored), 0);
      EXPECT_NE(GetTransactionFirstLine(payment), 0) << "the payment stays beside its reversal";
    } else {
      ASSERT_TRUE(LiabilityPayment_Delete(stored));
      EXPECT_EQ(GetTransactionFirstLine(payment), 0);
    }
    EXPECT_EQ(Status(ids[2]), kLiabilityUnpaid);
    EXPECT_EQ(Status(ids[3]), kLiabilityUnpaid);
    EXPECT_EQ(Cents(AccountBalance(bank_)), Cents(bank));
    EXPECT_EQ(Cents(AccountBalance(payable_)), Cents(payable));
    EXPECT_EQ(HistoryMonths(), history);
    FindYear(kLiabilitiesAll);
    EXPECT_EQ(LineCount(rows_.rows), 3) << "owed again";
    TransactionHeader* none = nullptr;
    FreeTransaction(&none, &stored.liabilities);
  }
}

// Random paychecks, then payments of random rows of random types, deleted
// or reversed now and then: after each step the lines listed, the lines
// paid and the payable and bank accounts match a model that knows only
// which paycheck lines it paid.
TEST_F(LiabilityPaymentTest, RandomPaymentsKeepWhatIsOwedAndPaidAsTheModelSays) {
  std::mt19937 random(8622);
  auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  auto cents = [&](int low, int high) { return pick(low, high) / 100.0; };
  // The model: each counted paycheck line's category and amount owed (the
  // payment's side: a credit line owes a positive amount).
  struct Owed {
    std::int32_t category;
    std::int64_t cents;
  };
  std::map<std::int32_t, Owed> owed;
  std::set<std::int32_t> paid;
  std::int64_t bank = 0, payable = 0;
  struct Payment {
    std::int32_t first;
    std::vector<std::int32_t> lines;
    std::int64_t total;
  };
  std::vector<Payment> payments;
  const std::map<std::int32_t, std::vector<std::int32_t>> typeCategories = {
      {kLiabilitiesAll, {deduction_, tax_, expense_}},
      {kLiabilitiesDeductions, {deduction_}},
      {kLiabilitiesTaxes, {tax_}},
      {kLiabilitiesExpenses, {expense_}},
  };
  for (int step = 0; step < 30; ++step) {
    SCOPED_TRACE(testing::Message() << "step " << step);
    const int action = payments.empty() ? pick(0, 1) : pick(0, 3);
    if (action == 0) {
      const double wage = cents(50000, 300000);
      const double deduction = cents(1, 5000), tax = cents(1, 40000), expense = cents(1, 9000);
      const std::vector<std::int32_t> ids = Paycheck(pick(1, 11), pick(1, 28), wage, deduction, tax, expense);
      bank -= Cents(wage - deduction - tax);
      payable += -Cents(deduction) - Cents(tax) - Cents(expense);
      // Lines: payment, wage, deduction, tax, expense and its mirror.
      ASSERT_EQ(ids.size(), 6u);
      owed[ids[2]] = {deduction_, Cents(deduction)};
      owed[ids[3]] = {tax_, Cents(tax)};
      owed[ids[5]] = {expense_, Cents(expense)};
    } else if (action == 1) {
      const std::int32_t type = std::vector<std::int32_t>{0, 1, 2, 4}[static_cast<std::size_t>(pick(0, 3))];
      FindYear(type);
      for (std::size_t i = 0; i < rows_.ticked.size(); ++i) rows_.ticked[i] = pick(0, 1) == 1;
      std::vector<std::int32_t> lines;
      std::int64_t total = 0;
      const std::vector<std::int32_t>& categories = typeCategories.at(type);
      for (const auto& [line, o] : owed) {
        if (paid.count(line) != 0 || std::find(categories.begin(), categories.end(), o.category) == categories.end()) continue;
        std::size_t row = 0;
        while (row < rows_.ticked.size() && rows_.rows[row].payrollCategory != o.category) ++row;
        ASSERT_LT(row, rows_.ticked.size()) << "an owed line is listed";
        if (!rows_.ticked[row]) continue;
        lines.push_back(line);
        total += o.cents;
      }
      const std::int32_t first = PayTicked();
      if (lines.empty()) {
        EXPECT_EQ(first, 0) << "nothing ticked pays nothing";
        continue;
      }
      ASSERT_NE(first, 0);
      for (std::int32_t line : lines) paid.insert(line);
      bank -= total;
      payable += total;
      payments.push_back({first, lines, total});
    } else {
      const std::size_t k = static_cast<std::size_t>(pick(0, static_cast<int>(payments.size()) - 1));
      LiabilityPaymentModel stored;
      ASSERT_TRUE(LiabilityPayment_Load(&stored, payments[k].first));
      if (action == 2) {
        ASSERT_TRUE(LiabilityPayment_Delete(stored));
      } else {
        LiabilityPayment_PrepareReversal(&stored);
        ASSERT_NE(LiabilityPayment_RecordReversal(&stored), 0);
      }
      TransactionHeader* none = nullptr;
      FreeTransaction(&none, &stored.liabilities);
      for (std::int32_t line : payments[k].lines) paid.erase(line);
      bank += payments[k].total;
      payable -= payments[k].total;
      payments.erase(payments.begin() + static_cast<std::ptrdiff_t>(k));
    }
    for (const auto& [line, o] : owed) {
      EXPECT_EQ(Status(line), paid.count(line) != 0 ? kLiabilityPaid : kLiabilityUnpaid) << "line " << line;
    }
    FindYear(kLiabilitiesAll);
    std::map<std::int32_t, std::int64_t> expected;
    for (const auto& [line, o] : owed) {
      if (paid.count(line) == 0) expected[o.category] += o.cents;
    }
    std::map<std::int32_t, std::int64_t> listed;
    for (std::int32_t i = 0; i < LineCount(rows_.rows); ++i) {
      listed[rows_.rows[i].payrollCategory] += Cents(LiabilityRow_Amount(rows_.rows[i]));
    }
    std::erase_if(expected, [&](const auto& e) { return e.second == 0 && listed.count(e.first) == 0; });
    EXPECT_EQ(listed, expected) << "what is still owed, by category";
    EXPECT_EQ(Cents(AccountBalance(bank_)), bank);
    EXPECT_EQ(Cents(AccountBalance(payable_)), payable);
  }
}

}  // namespace
