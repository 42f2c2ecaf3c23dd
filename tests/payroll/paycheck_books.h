// Paychecks made for the recording tests and the books a model kept apart
// from the program expects of them: a bank, a wage expense and a payable
// account; a wage, deduction, tax, expense and accrual category; employees
// of those categories and paychecks of the amounts given.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <tuple>
#include <vector>

#include "core/memory.h"
#include "data/company_record.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "objects/account_balances.h"
#include "objects/payroll_history.h"
#include "objects/payroll_id_lists.h"
#include "objects/record_fields.h"
#include "payroll/paycheck_model.h"
#include "pay_books_fixture.h"

namespace paytest {

constexpr std::int32_t kAccrualMarker = 0x7FFFFFFD;
constexpr std::int32_t kExpenseMarker = 0x7FFFFFFE;
constexpr std::int16_t kYear = 2025;

inline std::int64_t Cents(double amount) { return std::llround(amount * 100); }

class PaycheckBooksTest : public PayBooksTest {
 protected:
  void SetUp() override {
    PayBooksTest::SetUp();
    ASSERT_TRUE(BeginUpdate());
    SetCurrentPayrollYear(kYear);
    bank_ = Account(0);
    wageExpense_ = Account(4);
    payable_ = Account(1);
    EndUpdate();
    wage_ = Category(payroll_category::kWages);
    deduction_ = Category(payroll_category::kDeductions);
    tax_ = Category(payroll_category::kTaxes);
    expense_ = Category(payroll_category::kExpenses);
    accrual_ = Category(payroll_category::kAccruals);
  }
  void TearDown() override {
    TransactionHeader* none = nullptr;
    FreeTransaction(&none, &lines_);
    PayBooksTest::TearDown();
  }

  static std::int32_t Category(std::int16_t type) {
    EXPECT_TRUE(BeginUpdate());
    const std::int32_t id = Make(kRecordTypePayrollCategory, type, payroll_category::kFullSize, [type](std::uint8_t* r) {
      PutField<std::int16_t>(r, payroll_category::kTypeCode, type);
    });
    EndUpdate();
    return id;
  }
  std::int32_t Employee(const std::vector<std::int32_t>& categories) {
    EXPECT_TRUE(BeginUpdate());
    const std::int32_t card = Make(kRecordTypeCard, card::kEmployee, card::kRecordLength, [this](std::uint8_t* r) {
      PutField<std::int16_t>(r, card::kType, card::kEmployee);
      PutField<std::int32_t>(r, card::kAccount, wageExpense_);
    });
    StoreIdList(payroll_id_list::kEmployeeCategories, kRecordTypeCard, card, categories);
    EndUpdate();
    return card;
  }

  // One line of the paycheck on an account, a debit when above 0.
  static void Add(TransactionLine** lines, std::int32_t employee, std::int32_t category, std::int32_t account,
                  double amount, double hours = 0, bool counts = false) {
    const std::int32_t n = LineCount(*lines);
    Lines_Insert(lines, n);
    TransactionLine& line = (*lines)[n];
    std::memset(&line, 0, sizeof(line));
    line.payrollCategory = category;
    line.card = employee;
    line.account = account;
    (amount >= 0 ? line.debit : line.credit) = std::fabs(amount);
    line.quantity = hours;
    line.flagI = counts ? 1 : 0;
  }

  // A paycheck of the employee: line 0 the net on the bank account, then a
  // wage, a deduction and a tax, an accrual and an expense with its mirror.
  void Build(PaycheckModel* model, std::int32_t employee, double wage, double hours, double deduction, double tax,
             double expense, double accrualHours) {
    TransactionHeader* none = nullptr;
    FreeTransaction(&none, &lines_);
    NewZeroedBlock(&lines_, 0);
    model->employee = employee;
    model->payFromAccount = bank_;
    Add(&lines_, employee, 0, bank_, -(wage - deduction - tax));
    lines_[0].flagF = 1;
    Add(&lines_, employee, wage_, wageExpense_, wage, hours);
    Add(&lines_, employee, deduction_, payable_, -deduction, 0, true);
    Add(&lines_, employee, tax_, payable_, -tax, 0, true);
    Add(&lines_, employee, kAccrualMarker, 0, 0);
    Add(&lines_, employee, accrual_, 0, 0, accrualHours);
    Add(&lines_, employee, kExpenseMarker, 0, 0);
    Add(&lines_, employee, expense_, wageExpense_, expense);
    Add(&lines_, employee, -expense_, payable_, -expense, 0, true);
  }

  static std::int32_t JournalCount() { return GetRecordCount(kRecordTypeJournal); }

  std::int32_t bank_ = 0, wageExpense_ = 0, payable_ = 0;
  std::int32_t wage_ = 0, deduction_ = 0, tax_ = 0, expense_ = 0, accrual_ = 0;
  TransactionLine* lines_ = nullptr;
};

// The books as the model keeps them from the paychecks it made: account
// balances, and payroll history per (employee, category, month): a line's
// signed amount (credits negative), but for a deduction or tax that counts
// toward the pay the negated signed amount (what was withheld), and
// nothing for another counted line.
struct ModelBooks {
  std::map<std::int32_t, std::int64_t> accounts;
  std::map<std::tuple<std::int32_t, std::int32_t, int>, std::int64_t> history;
  std::map<std::tuple<std::int32_t, std::int32_t, int>, std::int64_t> hours;  // thousandths
  void Apply(const TransactionLine* lines, std::int32_t wageExpense, std::int32_t deduction, std::int32_t tax,
             int month, int sign) {
    bool accruals = false;
    for (std::int32_t i = 0; i < LineCount(lines); ++i) {
      const TransactionLine& l = lines[i];
      if (l.payrollCategory == kAccrualMarker || l.payrollCategory == kExpenseMarker) {
        accruals = l.payrollCategory == kAccrualMarker;
        continue;
      }
      const std::int64_t signedCents = Cents(l.debit) - Cents(l.credit);
      const std::int32_t account = accruals ? wageExpense : l.account;
      if (signedCents != 0) accounts[account] += sign * signedCents;
      const std::int32_t c = std::abs(l.payrollCategory);
      if (c == 0) continue;
      if (l.flagI == 0) {
        history[{l.card, c, month}] += sign * signedCents;
        hours[{l.card, c, month}] += sign * std::llround(l.quantity * 1000);
      } else if (c == deduction || c == tax) {
        history[{l.card, c, month}] -= sign * signedCents;
      }
    }
  }
};

// A month (0 to 11) of an employee's history record; 0 without one.
inline double StoredMonth(std::int32_t employee, std::int32_t category, std::int16_t selector, int month) {
  const std::int32_t id = FindPayrollHistoryRecord(employee, category, selector);
  const std::uint8_t* h = id != 0 ? UseRecord(kRecordTypePayrollHistory, id) : nullptr;
  if (h == nullptr) return 0;
  const double stored = GetField<double>(h, payroll_history::kMonthly + 8 * month);
  ReleaseRecord(kRecordTypePayrollHistory, id);
  return stored;
}

// The file's account balances, payroll history amounts of the categories
// and hours of the wage and the accrual against the model's.
inline void ExpectBooksOfModel(ModelBooks& books, const std::vector<std::int32_t>& accounts,
                        const std::vector<std::int32_t>& employees, const std::vector<std::int32_t>& categories,
                        const std::vector<std::int32_t>& hourCategories) {
  for (std::int32_t account : accounts) {
    EXPECT_EQ(Cents(AccountBalance(account)), books.accounts[account]) << "account " << account;
  }
  for (std::int32_t employee : employees) {
    for (int month = 0; month < 12; ++month) {
      for (std::int32_t category : categories) {
        const auto key = std::make_tuple(employee, category, month);
        EXPECT_EQ(Cents(StoredMonth(employee, category, 0, month)), books.history[key])
            << "employee " << employee << " category " << category << " month " << month;
      }
      for (std::int32_t category : hourCategories) {
        const auto key = std::make_tuple(employee, category, month);
        EXPECT_EQ(std::llround(StoredMonth(employee, category, 1, month) * 1000), books.hours[key])
            << "hours of employee " << employee << " category " << category << " month " << month;
      }
    }
  }
}

}  // namespace paytest
