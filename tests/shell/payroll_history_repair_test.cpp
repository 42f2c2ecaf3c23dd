// The payroll history corrections on a real company file: the liability
// payments of the payroll year posted into the history once, by the signed
// amount rules; the review against the paychecks; the rebuild that keeps
// opening amounts of categories that keep history, takes the hours of a
// wage off the accruals it feeds, and sets its bit in the same update; and
// the question before the rebuild, declined and accepted.
#include "shell/payroll_history_repair.h"

#include <cstring>
#include <deque>
#include <functional>
#include <vector>

#include "core/dates.h"
#include "core/failure.h"
#include "data/company_record.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "objects/fiscal_periods.h"
#include "objects/objects_fixture.h"
#include "objects/payroll_history.h"
#include "objects/payroll_id_lists.h"
#include "objects/payroll_wage_bases.h"
#include "objects/record_fields.h"
#include "shell/post_open_checks.h"
#include "win/focus.h"
#include "win/headless.h"
#include "win/input.h"
#include "win/timers.h"
#include "win/window.h"
#include "windows/dialog_manager.h"
#include "windows/window_test_support.h"

namespace datatest {
namespace {

// Set on categories whose history record is expected to keep its opening amount through a rebuild,
// such as the 75 of the deduction below.
constexpr std::uint32_t kKeepsHistory = 0x400000;
constexpr std::int16_t kPaycheck = 113;
constexpr std::int16_t kLiabilityPayment = 232;

// Creates a record, lets fill write its bytes while it is in use, then releases it and returns its
// id. The pointer given to fill must not be kept after that. Callers wrap this, and the helpers
// built on it, in BeginUpdate and EndUpdate.
template <typename Fill>
std::int32_t Make(std::int16_t type, std::int16_t kind, int size, Fill fill) {
  std::int32_t id = 0;
  NewRecord(type, kind, &id);
  std::uint8_t* r = UseRecordAtLeast(type, id, size);
  fill(r);
  ReleaseRecord(type, id);
  return id;
}

// The category type is stored as the record's kind. In these tests 38 is a wage, 39 a deduction,
// 40 a tax, 41 and 205 contributions and 50 an accrual.
std::int32_t Category(std::int16_t type, std::uint32_t flags) {
  return Make(kRecordTypePayrollCategory, type, payroll_category::kSize,
              [&](std::uint8_t* r) { PutField<std::uint32_t>(r, payroll_category::kFlags, flags); });
}

// The ids are written one after another as 4-byte values, so a list of three fills kIds, kIds + 4
// and kIds + 8. The owner is stored with its record type, because the lists here belong to
// categories as well as to employee cards.
void IdList(std::int16_t kind, std::int16_t ownerType, std::int32_t owner, std::vector<std::int32_t> ids) {
  Make(kRecordTypePayrollIdList, kind, payroll_id_list::kSize, [&](std::uint8_t* r) {
    PutField<std::int32_t>(r, payroll_id_list::kOwner, owner);
    PutField<std::int16_t>(r, payroll_id_list::kOwnerType, ownerType);
    for (std::size_t i = 0; i < ids.size(); ++i) PutField<std::int32_t>(r, payroll_id_list::kIds + 4 * int(i), ids[i]);
  });
}

// One journal line in short form. Lines with the same set belong to one paycheck, and a line
// without journal::kCredit in its flags is a debit. The default class 3 is the one the liability
// posting accepts; a case below uses class 2 to be left out.
struct Line {
  std::int32_t set;
  std::int16_t kind;
  std::int32_t employee;
  std::int32_t category;
  DayNumber date;
  double amount;
  double hours = 0;
  std::uint32_t flags = 0;
  std::int16_t journalClass = 3;
};

std::int32_t Journal(const Line& l) {
  return Make(kRecordTypeJournal, 0, journal::kSize, [&](std::uint8_t* r) {
    PutField<std::int32_t>(r, journal::kSetId, l.set);
    PutField<std::int16_t>(r, journal::kSecondKind, l.kind);
    PutField<std::int32_t>(r, journal::kCard, l.employee);
    PutField<std::int32_t>(r, journal::kBalanceCard, l.employee);
    PutField<std::int32_t>(r, journal::kPayrollCategory, l.category);
    PutField<DayNumber>(r, journal::kDate, l.date);
    PutField<double>(r, journal::kAmount, l.amount);
    PutField<double>(r, journal::kQuantity, l.hours);
    PutField<std::uint32_t>(r, journal::kFlags, l.flags);
    PutField<std::int16_t>(r, journal::kJournalClass, l.journalClass);
    // Comes last, once the date and the other fields of the line are in the record.
    SetJournalFiscalPeriod(r);
  });
}

// Writes one monthly amount and the opening amount. Months count from 0, so month 2 is March.
// Selector 0 holds amounts and selector 1 hours.
std::int32_t History(std::int32_t employee, std::int32_t category, std::int16_t selector, double opening,
                     int month, double amount) {
  return Make(kRecordTypePayrollHistory, 0, payroll_history::kSize, [&](std::uint8_t* r) {
    PutField<std::int32_t>(r, payroll_history::kEmployee, employee);
    PutField<std::int32_t>(r, payroll_history::kCategory, category);
    PutField<std::int16_t>(r, payroll_history::kSelector, selector);
    PutField<double>(r, payroll_history::kOpening, opening);
    PutField<double>(r, payroll_history::kMonthly + 8 * month, amount);
  });
}

// The twelve monthly amounts and the opening amount of an employee's
// history record; empty when there is none.
std::vector<double> Months(std::int32_t employee, std::int32_t category, std::int16_t selector) {
  const std::int32_t id = FindPayrollHistoryRecord(employee, category, selector);
  // An empty result means there is no record, which the tests keep apart from a record holding
  // thirteen zeros.
  if (id == 0) return {};
  const std::uint8_t* r = UseRecord(kRecordTypePayrollHistory, id);
  std::vector<double> values;
  for (int month = 0; month < 12; ++month) values.push_back(GetField<double>(r, payroll_history::kMonthly + 8 * month));
  values.push_back(GetField<double>(r, payroll_history::kOpening));
  ReleaseRecord(kRecordTypePayrollHistory, id);
  return values;
}

// Twelve months with the given amounts, then the opening amount.
std::vector<double> M(std::vector<std::pair<int, double>> months, double opening = 0) {
  std::vector<double> values(13, 0.0);
  for (const auto& [month, amount] : months) values[month] = amount;
  values[12] = opening;
  return values;
}

// The year is the payroll year set in SetUp. D(3, 10) is therefore expected in month index 2 of
// the history.
DayNumber D(int month, int day) { return DayNumberOf(2005, month, day); }

// What the user does while the rebuild question is up.
std::deque<std::function<void()>> steps;

// Waits until a window is active, then runs one step per tick. The step is taken off the queue
// before it runs, so a tick arriving during the step cannot run it twice. If no window ever comes
// up the step stays queued, which is how a test can tell that no question was asked.
void OnTick(win::HWND, win::UINT, win::UINT_PTR id, win::DWORD) {
  if (steps.empty() || win::GetActiveWindow() == nullptr) return;
  auto step = std::move(steps.front());
  steps.pop_front();
  step();
  if (steps.empty()) win::KillTimer(nullptr, id);
}

class PayrollHistoryRepairTest : public ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    CreateCompanyAndUser();
    win::headless::Reset();
    // The rebuild question is a real dialog, so it needs the dialog manager and a frame window
    // even in the headless run.
    InstallDialogManager();
    window_test::MakeFrame();
    ProgramFailureFlag = 0;
    ASSERT_TRUE(BeginUpdate());
    SetCurrentPayrollYear(2005);
    // No correction counts as done at the start; each test then sees its own bit being set.
    SetCompanyLong(kCompanyFixUpFlagsOffset, kFieldFixUpPayrollHistory, 0);
    employee_ = Make(kRecordTypeCard, kKindEmployeeCard, 400, [](std::uint8_t*) {});
    EndUpdate();
  }
  void TearDown() override {
    ProgramFailureFlag = 0;
    steps.clear();
    // The window globals are cleared along with the frame, so that a later test does not find a
    // handle to a destroyed window.
    win::DestroyWindow(FrameWindow);
    FrameWindow = nullptr;
    MdiClientWindow = nullptr;
    win::headless::Reset();
    ObjectsTest::TearDown();
  }
  std::int32_t employee_ = 0;
};

TEST_F(PayrollHistoryRepairTest, LiabilityPaymentsOfThePayrollYearArePostedOnceBySignedAmount) {
  struct Case {
    const char* name;
    std::int16_t categoryType;
    std::uint32_t categoryFlags;
    Line line;
    std::vector<double> months;  // of the category's amount record; empty: none
  };
  // Each case has an employee of its own; set and employee are filled in.
  const std::vector<Case> cases = {
      {"a debit is taken off", 39, 0, {0, kLiabilityPayment, 0, 0, D(3, 10), 30}, M({{2, -30}})},
      {"a credit counts as it is", 39, 0, {0, kLiabilityPayment, 0, 0, D(4, 1), 20, 0, journal::kCredit}, M({{3, 20}})},
      {"flag I: a tax is negated once more", 40, 0,
       {0, kLiabilityPayment, 0, 0, D(5, 2), 15, 4, journal::kFlagI}, M({{4, 15}})},
      {"flag I: a contribution of a counted mode is left out", 205, 2u << 10,
       {0, kLiabilityPayment, 0, 0, D(5, 2), 15, 0, journal::kFlagI}, {}},
      {"flag I: a contribution of another mode is negated", 205, 4u << 10,
       {0, kLiabilityPayment, 0, 0, D(5, 2), 15, 0, journal::kFlagI}, M({{4, 15}})},
      {"flag I: a wage is left out", 38, 0, {0, kLiabilityPayment, 0, 0, D(5, 2), 15, 0, journal::kFlagI}, {}},
      {"a paycheck line is not a payment", 39, 0, {0, kPaycheck, 0, 0, D(6, 1), 9}, {}},
      {"a line of the year before", 39, 0, {0, kLiabilityPayment, 0, 0, DayNumberOf(2004, 12, 31), 9}, {}},
      {"a line of another class", 39, 0, {0, kLiabilityPayment, 0, 0, D(6, 1), 9, 0, 0, 2}, {}},
      {"the amounts are both 0", 39, 0, {0, kLiabilityPayment, 0, 0, D(6, 1), 0}, {}},
  };
  std::vector<std::pair<std::int32_t, std::int32_t>> made;
  ASSERT_TRUE(BeginUpdate());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    Line line = cases[i].line;
    // Numbered from 1, so each line has a set of its own and none is 0.
    line.set = static_cast<std::int32_t>(i + 1);
    line.employee = Make(kRecordTypeCard, kKindEmployeeCard, 400, [](std::uint8_t*) {});
    line.category = Category(cases[i].categoryType, cases[i].categoryFlags);
    Journal(line);
    made.emplace_back(line.employee, line.category);
  }
  EndUpdate();

  RecordLiabilityHistory();
  // The second run must add nothing: posting again would turn the -30 of the first case into -60.
  RecordLiabilityHistory();
  EXPECT_TRUE(IsFixUpDone(kFixUpLiabilityHistory));
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // Exact comparison of doubles works here because the amounts are small whole numbers.
    EXPECT_EQ(Months(made[i].first, made[i].second, 0), cases[i].months) << cases[i].name;
  }
}

// A wage feeding an accrual, a deduction that keeps history and one more
// deduction; two paychecks, and history that no longer matches them.
class PayrollRebuildTest : public PayrollHistoryRepairTest {
 protected:
  void SetUp() override {
    PayrollHistoryRepairTest::SetUp();
    ASSERT_TRUE(BeginUpdate());
    wage_ = Category(38, 0);
    accrual_ = Category(50, 0);
    deduction_ = Category(39, kKeepsHistory);
    // Neither in the employee's list nor on a paycheck, so after the rebuild nothing supports its
    // history record.
    unused_ = Category(39, kKeepsHistory);
    IdList(payroll_id_list::kWageAccruals, kRecordTypePayrollCategory, wage_, {accrual_});
    IdList(payroll_id_list::kEmployeeCategories, kRecordTypeCard, employee_, {wage_, accrual_, deduction_});
    // The line without a category carries the net pay: 950 is the wage of 1000 less the deduction
    // of 50. The second paycheck has no deduction, so its net equals its wage of 500.
    Journal({1, kPaycheck, employee_, 0, D(3, 31), 950, 0, journal::kCredit});
    Journal({1, kPaycheck, employee_, wage_, D(3, 31), 1000, 40});
    Journal({1, kPaycheck, employee_, deduction_, D(3, 31), 50, 0, journal::kCredit});
    Journal({2, kPaycheck, employee_, 0, D(8, 31), 500, 0, journal::kCredit});
    Journal({2, kPaycheck, employee_, wage_, D(8, 31), 500, 20});
    // Each record is wrong in its own way: the wage has 999 where the March paycheck says 1000 and
    // lacks August, the deduction has 12 in June without a paycheck, and the unused category has 5
    // in February.
    History(employee_, wage_, 0, 0, 2, 999);
    History(employee_, deduction_, 0, 75, 5, 12);
    History(employee_, unused_, 0, 0, 1, 5);
    EndUpdate();
  }
  // Paycheck lines keep the opposite sign to liability payments: the wage debit of 1000 stays 1000
  // and the deduction credit of 50 becomes -50. The wage's 40 and 20 hours go under selector 1,
  // and are taken off the accrual there.
  void ExpectRebuilt() {
    EXPECT_EQ(Months(employee_, wage_, 0), M({{2, 1000}, {7, 500}}));
    EXPECT_EQ(Months(employee_, wage_, 1), M({{2, 40}, {7, 20}}));
    EXPECT_EQ(Months(employee_, accrual_, 1), M({{2, -40}, {7, -20}})) << "the wage's hours come off the accrual";
    EXPECT_EQ(Months(employee_, deduction_, 0), M({{2, -50}}, 75)) << "its opening amount stays";
    EXPECT_TRUE(Months(employee_, unused_, 0).empty()) << "nothing but monthly amounts: removed";
    EXPECT_TRUE(IsFixUpDone(kFixUpPayrollHistory));
    EXPECT_FALSE(ReviewUpgradedFile());
  }
  // Must be called before the review, which does not return while the question is up; the timer
  // then clicks the middle of the given button. Item 1 accepts the rebuild and item 2 declines it.
  void Answer(int item) {
    steps.assign({[item] {
      win::RECT r{};
      win::GetWindowRect(win::GetDlgItem(win::GetActiveWindow(), item), &r);
      win::headless::Click(win::POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    }});
    win::SetTimer(nullptr, 0, 10, OnTick);
  }
  std::int32_t wage_ = 0, accrual_ = 0, deduction_ = 0, unused_ = 0;
};

TEST_F(PayrollRebuildTest, TheRebuildPostsThePaychecksAndKeepsOpeningAmounts) {
  EXPECT_TRUE(ReviewUpgradedFile());
  FixPayrollHistory();
  ExpectRebuilt();
}

TEST_F(PayrollRebuildTest, TheRebuildIsAskedForDeclinedForNowAndDoneOnce) {
  ASSERT_TRUE(BeginUpdate());
  // With this preference on, the review must leave the wrong history alone and ask nothing; no
  // answer is queued for it.
  SetPreferenceFlag(1032, 1);
  EndUpdate();
  ReviewUpgradedPayroll();
  EXPECT_FALSE(IsFixUpDone(kFixUpPayrollHistory)) << "the preference keeps the review away";
  EXPECT_EQ(Months(employee_, wage_, 0), M({{2, 999}}));

  ASSERT_TRUE(BeginUpdate());
  SetPreferenceFlag(1032, 0);
  EndUpdate();
  Answer(2);
  ReviewUpgradedPayroll();
  EXPECT_TRUE(steps.empty()) << "the question was asked";
  // Declining raises the failure flag but neither sets the bit nor changes the history, so the
  // question can come again.
  EXPECT_EQ(ProgramFailureFlag, 1);
  EXPECT_FALSE(IsFixUpDone(kFixUpPayrollHistory));
  EXPECT_EQ(Months(employee_, wage_, 0), M({{2, 999}}));

  // Cleared so that the second attempt starts from the same state as the first.
  ProgramFailureFlag = 0;
  Answer(1);
  ReviewUpgradedPayroll();
  EXPECT_TRUE(steps.empty());
  ExpectRebuilt();

  // Once done, a wrong history is not reviewed again.
  ASSERT_TRUE(BeginUpdate());
  // The same stray record that the rebuild removed. It must now survive, because the bit is set,
  // and no answer is queued because no question may appear.
  History(employee_, unused_, 0, 0, 1, 5);
  EndUpdate();
  ReviewUpgradedPayroll();
  EXPECT_EQ(Months(employee_, unused_, 0), M({{1, 5}}));
}

// Tax categories of bases 0, 3 and 4, the company's Medicare, social
// security and FUTA categories, a state's unemployment category, and the
// base categories by name: a wage carries its amount into every base it is
// not exempt from, a deduction takes its amount off the bases it names.
TEST_F(PayrollHistoryRepairTest, WagesAndDeductionsCarryIntoTheEmployeesWageBases) {
  auto named = [](const char* name) {
    return Make(kRecordTypePayrollCategory, payroll_category::kTaxes, payroll_category::kSize,
                [&](std::uint8_t* r) { PutFieldText(r, payroll_category::kName, name, payroll_category::kNameLength); });
  };
  // The card made below points only to the kind 34 record, while the unemployment category is
  // stored in the kind 37 one. Both carry the state text CA.
  auto stateTax = [](std::int16_t kind, std::int32_t unemployment) {
    return Make(23, kind, 80, [&](std::uint8_t* r) {
      std::memcpy(r + 28, "CA", 2);
      PutField<std::int32_t>(r, 68, unemployment);
    });
  };
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t federalBase = named("Federal Income Tax Wages");
  named("Medicare Wages");
  // The base number sits in the flags from bit 16 up: 0 for federal, 3 for Medicare and 4 for
  // social security.
  const std::int32_t federal = Category(40, 0u << 16), medicare = Category(40, 3u << 16),
                     social = Category(40, 4u << 16);
  const std::int32_t medicareExpense = Category(41, 0), socialExpense = Category(41, 0), futa = Category(41, 0),
                     unemployment = Category(41, 2u << 10);
  SetCompanyLong(kCompanyPayrollIdAOffset, kFieldFixUpPayrollHistory, medicareExpense);
  SetCompanyLong(kCompanyPayrollIdBOffset, kFieldFixUpPayrollHistory, socialExpense);
  SetCompanyLong(kCompanyPayrollIdCOffset, kFieldFixUpPayrollHistory, futa);
  const std::int32_t workTax = stateTax(34, 0);
  stateTax(37, unemployment);
  const std::int32_t wage = Category(38, 0), exemptWage = Category(38, 1u << 3), deduction = Category(39, 0);
  // The same kind of link works in opposite ways. On a wage it names a base the wage is exempt
  // from, so the 80 never reaches federal; on a deduction it names a base to reduce, so the 30
  // arrives there as -30.
  IdList(payroll_id_list::kCategoryLinks, kRecordTypePayrollCategory, exemptWage, {federalBase});
  IdList(payroll_id_list::kCategoryLinks, kRecordTypePayrollCategory, deduction, {federalBase});
  EndUpdate();

  // An amount of 0 means that no history record may exist for that category and selector, not that
  // a record holds zero.
  struct Posted { std::int32_t category; std::int16_t selector; double amount; };
  struct Case {
    const char* name;
    std::int32_t category;
    double amount;
    std::vector<Posted> bases;
  };
  const std::vector<Case> cases = {
      {"a wage feeds every base", wage, 100,
       {{federal, 2, 100}, {medicare, 2, 100}, {medicareExpense, 2, 100}, {social, 2, 100}, {socialExpense, 2, 100},
        {futa, 2, 100}, {unemployment, 2, 100}, {social, 3, 0}}},
      {"an exempt wage of mode 1", exemptWage, 80,
       {{federal, 2, 0}, {medicare, 2, 80}, {social, 2, 80}, {social, 3, 80}, {socialExpense, 3, 80}, {futa, 2, 80}}},
      {"a deduction reduces the base it names", deduction, 30,
       {{federal, 2, -30}, {medicare, 2, 0}, {futa, 2, 0}, {unemployment, 2, 0}}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(BeginUpdate());
    // A new employee for each case keeps the amounts of one case from adding to those of another.
    const std::int32_t employee = Make(kRecordTypeCard, kKindEmployeeCard, 400,
                                       [&](std::uint8_t* r) { PutField<std::int32_t>(r, 308, workTax); });
    // Only the three tax categories are listed. The expense, FUTA and unemployment categories have
    // to be reached through the company record and the state records instead.
    IdList(payroll_id_list::kEmployeeTaxes, kRecordTypeCard, employee, {federal, medicare, social});
    // The last argument is the month index, so the amounts are expected in May.
    PostPayrollHistoryAmount(employee, c.category, c.amount, 0, 4);
    EndUpdate();
    for (const Posted& p : c.bases) {
      EXPECT_EQ(Months(employee, p.category, p.selector), p.amount == 0 ? std::vector<double>{} : M({{4, p.amount}}))
          << c.name << ": category " << p.category << " selector " << p.selector;
    }
  }
}

}  // namespace
}  // namespace datatest
