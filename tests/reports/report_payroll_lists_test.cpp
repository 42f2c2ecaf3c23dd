// The payroll report lists over random payroll history: employees and a
// customer, a category of every kind (expenses of every mode), history
// records of random employee, category and selector. Each list is checked
// against a query of the test's own table of what it made.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <vector>

#include "data/company_record.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "objects/field_dictionary.h"
#include "objects/payroll_categories.h"
#include "objects/payroll_history.h"
#include "objects/posting_fixture.h"
#include "payroll/company_payroll_settings.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "reports/engine/report_payroll_lists.h"
#include "reports/fields/field_registration.h"
#include "reports/fields/report_request.h"
#include "reports/report_list_test_support.h"

namespace {

using reportlisttest::Built;
using reportlisttest::Ids;
using reportlisttest::Make;

// Compares the payroll history lists and the employee list with a second record of the same books
// kept by the test. RandomBooks makes cards, categories and history records and notes each
// History, Where picks the expected ids from those notes, and Built makes the list under
// CurrentReportRequest, whose choices must be set beforehand. The company record's special
// category ids decide what is left out or looked for, so they too are set before a build. The
// register test uses a fixed table in place of random books, as it depends on amounts, which the
// random records leave at zero.
struct Category {
  std::int32_t id;
  std::int16_t typeCode;
  std::int32_t mode;
};

struct History {
  std::int32_t id;
  std::int32_t employee;
  Category category;
  std::int16_t selector;
};

// The company record's field of the category at 304.
constexpr std::int32_t kFieldExcludedPayroll = 650;
// Expenses are missing here because RandomBooks adds them separately, one for each mode.
// Categories 0 to 9 are thus two of each code in this order, and 10 to 17 are the expenses of
// modes 0 to 7; the tests pick categories by these indexes.
constexpr std::int16_t kTypeCodes[] = {payroll_category::kWages, payroll_category::kDeductions,
                                       payroll_category::kTaxes, payroll_category::kAccruals,
                                       payroll_category::kContributions};

class ReportPayrollLists : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    CreateCompanyAndUser();
    RegisterDataFields();
    RegisterReportPayrollLists();
    CurrentReportRequest = ReportRequest{};
  }
  void TearDown() override {
    FreeAllRecordLists();
    for (std::int16_t n : {kPayrollEmployeeHistoryList, kPayrollHistoryByCategoryKindList, kPayrollTaxHistoryList,
                           kPayrollCompanionHistoryList, kPayrollReportEmployeesList, kPayrollRegisterHistoryList,
                           kPayrollRegisterAllHistoryList})
      SetRecordListCase(n, nullptr);
    CurrentReportRequest = ReportRequest{};
    FreeFieldTables();
    ObjectsTest::TearDown();
  }

  // The kind decides whether the card is an employee, and the byte is what the employee list
  // compares with the first range code.
  static std::int32_t Card(std::int16_t kind, std::uint8_t identifiers) {
    return Make(kRecordTypeCard, kind, card::kSize, [&](std::uint8_t* r) { r[card::kIdentifiers] = identifiers; });
  }
  static Category NewCategory(std::int16_t typeCode, std::int32_t mode) {
    // The mode is kept inside the flags word, moved up by kModeShift, with every other flag left
    // at zero.
    const auto flags = static_cast<std::uint32_t>(mode) << payroll_category::kModeShift;
    const std::int32_t id = Make(kRecordTypePayrollCategory, typeCode, payroll_category::kFullSize, [&](std::uint8_t* r) {
      PutField<std::int16_t>(r, payroll_category::kTypeCode, typeCode);
      PutField<std::uint32_t>(r, payroll_category::kFlags, flags);
    });
    return {id, typeCode, mode};
  }
  // Every month of the year holds the monthly amount.
  static std::int32_t NewHistory(std::int32_t employee, std::int32_t category, std::int16_t selector,
                                 double monthly = 0) {
    return Make(kRecordTypePayrollHistory, payroll_history::kKind, payroll_history::kSize, [&](std::uint8_t* r) {
      PutField<std::int32_t>(r, payroll_history::kCategory, category);
      PutField<std::int32_t>(r, payroll_history::kEmployee, employee);
      PutField<std::int16_t>(r, payroll_history::kSelector, selector);
      // The twelve amounts lie side by side as doubles, hence the step of 8 bytes. An amount of 0
      // leaves the whole year at zero, which the register lists treat differently from a year with
      // pay.
      for (int m = 0; m < 12; ++m) PutField<double>(r, payroll_history::kMonthly + 8 * m, monthly);
    });
  }

  // The category the lists leave out (at 304) and the employer's social
  // security expense (at 284), which they keep.
  static void SetReserved(std::int32_t leftOut, std::int32_t employerSocialSecurity) {
    SetCompanyLong(kCompanyExcludedPayrollOffset, kFieldExcludedPayroll, leftOut);
    SetCompanyLong(kCompanyPayrollIdBOffset, 645, employerSocialSecurity);
    // The settings are reloaded after both ids are written, so that the lists work with the new
    // ones.
    ReloadCompanySettings();
  }

  // Random books: the reserved category and the companion category are
  // among the categories; returns the history in the order it was made.
  std::vector<History> RandomBooks(unsigned seed) {
    std::mt19937 rng(seed);
    EXPECT_TRUE(BeginUpdate());
    // The identifiers run 0, 1, 2, 0, 1, 2, so each value belongs to two employees.
    for (int i = 0; i < 6; ++i) employees_.push_back(Card(kKindEmployeeCard, static_cast<std::uint8_t>(i % 3)));
    customer_ = Card(15, 0);
    for (std::int16_t code : kTypeCodes) {
      categories_.push_back(NewCategory(code, 0));
      categories_.push_back(NewCategory(code, 0));
    }
    for (std::int32_t mode = 0; mode < 8; ++mode) categories_.push_back(NewCategory(payroll_category::kExpenses, mode));
    // The reserved category is the first wages category. The second one stands in the employer's
    // social security field, and the model gives it no special treatment, so its records must stay
    // in the lists.
    reserved_ = categories_[0].id;
    companion_ = categories_[4].id;
    SetReserved(reserved_, categories_[1].id);
    SetCompanyLong(kCompanyPayrollIdCOffset, 647, companion_);
    std::vector<History> made;
    // The upper bounds come from the finished tables, so the distributions have to be made after
    // the last category and employee. The card range goes one past the employees: with six of
    // them, a draw of 6 means the customer.
    std::uniform_int_distribution<std::size_t> category(0, categories_.size() - 1);
    std::uniform_int_distribution<std::size_t> card(0, employees_.size());
    std::uniform_int_distribution<int> selector(0, 2);
    for (int i = 0; i < 160; ++i) {
      const std::size_t c = card(rng);
      const std::int32_t employee = c == employees_.size() ? customer_ : employees_[c];
      const Category cat = categories_[category(rng)];
      const auto sel = static_cast<std::int16_t>(selector(rng));
      // The History is noted in the order its record was made. Comparisons without a sort rely on
      // the list keeping that order.
      made.push_back({NewHistory(employee, cat.id, sel), employee, cat, sel});
    }
    EndUpdate();
    return made;
  }

  std::vector<std::int32_t> employees_;
  std::vector<Category> categories_;
  std::int32_t customer_ = 0, reserved_ = 0, companion_ = 0;
};

Ids Where(const std::vector<History>& made, const std::function<bool(const History&)>& keep) {
  Ids ids;
  for (const History& h : made) {
    if (keep(h)) ids.push_back(h.id);
  }
  return ids;
}

// Used where a list's own order is not the order of making. The result can be matched with Where
// because later records get higher ids.
Ids Sorted(Ids ids) {
  std::sort(ids.begin(), ids.end());
  return ids;
}

TEST_F(ReportPayrollLists, HistoryListsHoldWhatTheModelQuerySelects) {
  const std::vector<History> made = RandomBooks(8817);
  // Each entry pairs the report's choice with the type it should keep. Code 0 stands for every
  // type, and choice 7 is paired with -1, which matches none, so an unknown choice has to give an
  // empty list.
  const std::map<std::int32_t, std::int16_t> choices = {{0, 0},
                                                        {1, payroll_category::kWages},
                                                        {2, payroll_category::kDeductions},
                                                        {3, payroll_category::kTaxes},
                                                        {4, payroll_category::kExpenses},
                                                        {5, payroll_category::kAccruals},
                                                        {99, payroll_category::kContributions},
                                                        {7, -1}};
  for (const auto& [choice, kept] : choices) {
    // A lambda may capture a structured binding only from C++20 on, and a plain copy has no such
    // limit.
    const std::int16_t code = kept;
    CurrentReportRequest.yearChoice = choice;
    const Ids want = Where(made, [&](const History& h) {
      const bool accrual = h.category.typeCode == payroll_category::kAccruals;
      // Accruals are read from the records of selector 1 and the other types from selector 0. A
      // wages record of selector 1 is therefore not expected under any choice.
      return h.category.id != reserved_ && h.selector == (accrual ? 1 : 0) &&
             (code == 0 || h.category.typeCode == code);
    });
    EXPECT_EQ(Built(kPayrollHistoryByCategoryKindList), want) << "choice " << choice;
  }
  CurrentReportRequest.yearChoice = 0;

  // Expenses count for modes 0 to 3 and not for 4 to 7. The reserved category needs no mention,
  // being a wages category.
  auto taxOrExpense = [](const History& h) {
    return h.selector == 0 && (h.category.typeCode == payroll_category::kTaxes ||
                               (h.category.typeCode == payroll_category::kExpenses && h.category.mode < 4));
  };
  EXPECT_EQ(Built(kPayrollTaxHistoryList), Where(made, taxOrExpense));
  const std::int32_t chosen = categories_.back().id;  // an expense of mode 7
  const std::int32_t tax = categories_[4].id;
  // A category in the slot narrows the list but cannot bring in one it would not otherwise hold:
  // the mode 7 expense stays out, which leaves the tax category alone.
  CurrentReportRequest.filterSlots[0] = {chosen, tax};
  EXPECT_EQ(Built(kPayrollTaxHistoryList),
            Where(made, [&](const History& h) { return taxOrExpense(h) && h.category.id == tax; }));
  CurrentReportRequest.filterSlots[0].clear();

  // The companion category is a tax category, but this list wants its records of selector 2, which
  // the tax list leaves out.
  EXPECT_EQ(Sorted(Built(kPayrollCompanionHistoryList)),
            Where(made, [&](const History& h) { return h.category.id == companion_ && h.selector == 2; }));

  // List 366: employee by employee, each one's records together.
  const Ids got = Built(kPayrollEmployeeHistoryList);
  // Accruals are kept whatever their selector, while other types need selector 0 and a category
  // that is not the reserved one. The customer's records are dropped, although the lists above
  // keep them.
  const Ids want = Where(made, [&](const History& h) {
    return h.employee != customer_ &&
           (h.category.typeCode == payroll_category::kAccruals || (h.selector == 0 && h.category.id != reserved_));
  });
  EXPECT_EQ(Sorted(got), want);
  std::map<std::int32_t, std::int32_t> employeeOf;
  for (const History& h : made) employeeOf[h.id] = h.employee;
  // Notes an employee each time the list passes to a different one. The order A A B B gives two
  // runs for two employees, while A B A gives three runs for two, and the comparison of the counts
  // below fails.
  std::vector<std::int32_t> runs;
  for (std::int32_t id : got) {
    if (runs.empty() || runs.back() != employeeOf[id]) runs.push_back(employeeOf[id]);
  }
  Ids distinct = Sorted(runs);
  // std::unique removes only neighbouring duplicates, so the runs are sorted before it is applied.
  distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
  EXPECT_EQ(distinct.size(), runs.size()) << "an employee's records are split";
}

TEST_F(ReportPayrollLists, EmployeesAreThoseOfTheSlotWithTheIdentifiersAsked) {
  RandomBooks(3);
  struct Case {
    std::vector<std::int32_t> slot;
    std::uint8_t identifiers;
    Ids want;
  };
  // An empty slot means all employees and an identifier of 0 sets no condition. Identifier 1 finds
  // employees 1 and 4; the customer is dropped even when the slot names it; and with both
  // conditions set, employee 4 fails identifier 2, which leaves employee 2.
  const Case cases[] = {
      {{}, 0, employees_},
      {{}, 1, {employees_[1], employees_[4]}},
      {{employees_[2], customer_, employees_[5]}, 0, {employees_[2], employees_[5]}},
      {{employees_[2], employees_[4]}, 2, {employees_[2]}},
  };
  for (const Case& c : cases) {
    CurrentReportRequest.filterSlots[0] = c.slot;
    CurrentReportRequest.rangeCode = {c.identifiers, 0, 0, 0};
    EXPECT_EQ(Sorted(Built(kPayrollReportEmployeesList)), c.want) << int(c.identifiers);
  }
}

// The register lists over a table of records: each row says what lists 470
// and 471 hold for it (1 the id, 2 the negated id and the id, 0 nothing).
TEST_F(ReportPayrollLists, RegisterRowsByKindModeAndAmount) {
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t employee = Card(kKindEmployeeCard, 0);
  const Category reserved = NewCategory(payroll_category::kWages, 0);
  const Category employerSocialSecurity = NewCategory(payroll_category::kExpenses, 0);
  SetReserved(reserved.id, employerSocialSecurity.id);
  const Category listed4 = NewCategory(payroll_category::kContributions, 4);
  EndUpdate();
  // This is the register's list of categories. Only the category named here gets the pair of
  // negated and plain id; the table's mode 4 row has a different category and is listed once.
  CompanyPayroll_SetCategoryList({listed4.id});
  struct Row {
    std::int16_t typeCode;
    std::int32_t mode;
    std::int16_t selector;
    double monthly;
    int in470, in471;
  };
  // The two lists part on two rows: wages of zero are in 471 alone, and contributions of mode 0
  // are in 470 alone. A selector other than 0, taxes and accruals keep a record out of both.
  const Row rows[] = {
      {payroll_category::kWages, 0, 0, 100, 1, 1},
      {payroll_category::kWages, 0, 0, 0, 0, 1},
      {payroll_category::kWages, 0, 2, 100, 0, 0},
      {payroll_category::kDeductions, 0, 0, 5, 1, 1},
      {payroll_category::kExpenses, 3, 0, 5, 1, 1},
      {payroll_category::kTaxes, 0, 0, 5, 0, 0},
      {payroll_category::kAccruals, 0, 1, 8, 0, 0},
      {payroll_category::kContributions, 4, 0, 5, 1, 1},  // mode 4, not in the register list
      {payroll_category::kContributions, 1, 0, 5, 1, 1},  // a counted mode
      {payroll_category::kContributions, 0, 0, 5, 1, 0},
      {payroll_category::kContributions, 5, 0, 0, 0, 0},
      {payroll_category::kContributions, 1, 1, 5, 0, 0},
  };
  Ids want470, want471;
  // The negated id goes in just ahead of the plain one, and the lists are compared with that order
  // intact. A record added to this test must have its expectations added in the order the records
  // are made.
  auto expect = [](Ids& ids, int how, std::int32_t id) {
    if (how == 2) ids.push_back(-id);
    if (how != 0) ids.push_back(id);
  };
  ASSERT_TRUE(BeginUpdate());
  for (const Row& r : rows) {
    // Each row gets a new category, so no two rows can affect each other through a shared one.
    const std::int32_t id = NewHistory(employee, NewCategory(r.typeCode, r.mode).id, r.selector, r.monthly);
    expect(want470, r.in470, id);
    expect(want471, r.in471, id);
  }
  // Nothing is expected for this record: wages of 100 would be in both lists, but the reserved
  // category keeps them out.
  NewHistory(employee, reserved.id, 0, 100);
  // The employer's social security is an expense like any other.
  const std::int32_t employerShare = NewHistory(employee, employerSocialSecurity.id, 0, 6.2);
  expect(want470, 1, employerShare);
  expect(want471, 1, employerShare);
  const std::int32_t twice = NewHistory(employee, listed4.id, 0, 3);
  // With no amount in any month the record drops out of 470, but 471 still lists it twice.
  const std::int32_t twiceZero = NewHistory(employee, listed4.id, 0, 0);
  EndUpdate();
  expect(want470, 2, twice);
  expect(want471, 2, twice);
  expect(want471, 2, twiceZero);
  EXPECT_EQ(Built(kPayrollRegisterHistoryList), want470);
  EXPECT_EQ(Built(kPayrollRegisterAllHistoryList), want471);
}

TEST_F(ReportPayrollLists, NoCompanionCategoryNoCompanionRecords) {
  RandomBooks(11);
  // The records of the former companion category are still there, so an id of 0 has to mean that
  // there is no companion and must not fall back on the earlier one. No settings reload follows
  // the change, so the build has to notice it without one.
  SetCompanyLong(kCompanyPayrollIdCOffset, 647, 0);
  EXPECT_TRUE(Built(kPayrollCompanionHistoryList).empty());
}

}  // namespace
