// Random runs of the payroll category edits against a model of their own:
// categories made, renamed and deleted, percents, amounts, radios, periods,
// expense modes, state links, rates and wage bases, sub-list ticks and
// select-all (the employees' list through the card's own link among them),
// accrual sources, wage pay types, pay outside the paycheck with its tips
// and hours off a salary, a basis or limit category typed into the
// deduction window, payroll history and journal lines naming a category,
// and employment classifications given to cards and deleted, some of them
// while another open holds the file or the pay run uses the category. The
// questions a basis change and a classification's delete ask are answered
// both ways. After each step the records must agree with the model and
// with themselves: both sides of every id list, use counts, the states'
// slots, the maximum of a stored rate or wage base, each category's history
// and journal lines, the cards' classifications, list 284 in case-blind
// order, a refused step writing nothing; at the end the verification finds
// nothing. The seed is printed on a failure; ZORV_MODEL_SEED runs it again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "cards/card_fields.h"
#include "cards/employee_payroll.h"
#include "cards/employee_standard_pay.h"
#include "core/failure.h"
#include "data/record_navigation.h"
#include "objects/employment_classifications.h"
#include "objects/list_refresh.h"
#include "objects/linked_accounts.h"
#include "objects/payroll_history.h"
#include "objects/payroll_run.h"
#include "objects/record_list_build.h"
#include "objects/record_list_cases.h"
#include "payroll/accrual_category_edits.h"
#include "payroll/category_sub_lists.h"
#include "payroll/contribution_category_edits.h"
#include "payroll/expense_category_edits.h"
#include "payroll/payroll_category_creation.h"
#include "payroll/payroll_category_frame.h"
#include "payroll/payroll_category_links.h"
#include "payroll/payroll_category_window.h"
#include "payroll/payroll_tax_links.h"
#include "payroll/wage_category_edits.h"
#include "payroll_window_fixture.h"
#include "windows/event_queues.h"
#include "windows/field_validation.h"
#include "windows/window_accessors.h"

namespace datatest {
namespace {

constexpr std::int32_t kWageKind = 104;
constexpr std::int32_t kAccrualKind = 127;
constexpr std::int32_t kDeductionKind = 106;
constexpr std::int32_t kExpenseKind = 108;
constexpr std::int32_t kContributionKind = 195;
constexpr std::int32_t kEmployeesKind = 109;
constexpr std::int32_t kMemberKinds[] = {kWageKind, kAccrualKind, kDeductionKind, kExpenseKind, kContributionKind};
// A contribution's modes, 0 to 7; in mode 4 it is linked with the first tax.
constexpr std::int32_t kContributionModes = 8;
constexpr std::int32_t kLinkedTaxMode = 4;

// The sub-list each kind's button 2 opens.
std::int32_t SubListKindOf(std::int32_t kind) {
  switch (kind) {
    case kWageKind:
      return 112;
    case kAccrualKind:
      return 128;
    case kDeductionKind:
      return 110;
    case kExpenseKind:
      return 111;
    default:
      return 196;
  }
}

const char* const kNames[] = {"Overtime", "Bonus",    "Union Dues", "Health Plan", "Vacation",   "Sick Leave",
                              "  Bonus ", "Overtime", "",           "   ",         "Commission", "State Unemployment"};
const char* const kClassificationNames[] = {"Full Time",  "full time", "Part Time", " Seasonal ", "apprentice",
                                            "Contractor", "",          "Temporary", "PART TIME"};

std::string Trimmed(const std::string& s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}
std::string Folded(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Round half away from zero of a / b, b > 0.
std::int64_t RoundedQuotient(std::int64_t a, std::int64_t b) { return a >= 0 ? (a + b / 2) / b : -((-a + b / 2) / b); }

struct ModelCategory {
  std::int32_t kind = 0;
  std::string name;
  std::int32_t mode = 0;             // expenses and contributions
  std::int32_t state = 0;            // expenses in modes 2 and 3
  std::int64_t rateE5 = 0;           // expenses: hundred-thousandths of a percent
  std::int64_t baseCents = 0;        // expenses: the wage base in cents
  bool hourly = false;               // wages
  double multiplier = 1.0;           // wages: of the employee's base rate
  double fixedRate = 0.0;            // wages: the fixed hourly rate
  bool fixedForm = false;            // wages: paid at the fixed rate
  bool paidOutside = false;          // wages: outside the paycheck
  int tipKind = 0;                   // wages: 0 not tips, 1 reported, 2 allocated
  bool reducesSalary = false;        // hourly wages: their hours come off a salary
  double percentBasisAmount = 0.0;   // contributions: the further amounts
  double furtherAmount = 0.0;
  std::set<std::int32_t> leftOut;    // its list 72
  std::set<std::int32_t> sources;    // accruals: the wages feeding them
  std::set<std::int32_t> employees;  // the employee cards that have it
  // Its payroll history: cents by employee card and month.
  std::map<std::pair<std::int32_t, std::int32_t>, std::int64_t> history;
  std::int32_t journalLines = 0;  // the journal lines naming it
};

struct Model {
  std::map<std::int32_t, ModelCategory> categories;
  std::map<std::int32_t, std::string> classifications;
  std::map<std::int32_t, std::int32_t> cardClassification;  // by employee card, 0 for none
};

// The standard pay lines of the employees' cards.
constexpr std::int16_t kRecordTypePayLine = 8;
// The questions of the basis radios and of a classification's delete.
constexpr std::int16_t kBasisQuestion = 691;
constexpr std::int16_t kCardUsesClassification = 132;
// The question before an accrual lets go of a wage that journal lines name.
constexpr std::int16_t kPostedSourceQuestion = 638;

using Snapshot = std::map<std::pair<std::int16_t, std::int32_t>, std::vector<std::uint8_t>>;

class PayrollCategoriesModelTest : public PayrollWindowTest {
 protected:
  void RegisterProcedures() override {
    RegisterCategorySubListProcedures();
    RegisterPayrollCategoryWindows();
    InstallRecordListCases();
    InstallPayrollListCases();
  }
  void SetUp() override {
    PayrollWindowTest::SetUp();
    payRun_ = 0;
    SetPayRunCategoryTest([](std::int32_t category) { return category != 0 && category == payRun_; });
    ASSERT_TRUE(BeginUpdate());
    SetCompanyLinkedAccount(23, MakeAccount("Payroll Liabilities", 2100, 1));
    SetCompanyLinkedAccount(21, MakeAccount("Payroll Taxes", 6100, 5));
    gross_ = CreateBasisRecord("Gross Wages", false, false, false, false);
    taxable_ = CreateBasisRecord("Taxable Wages", false, false, false, false);
    futa_ = CreatePayrollCategory("Federal Unemployment", 0, CategoryCalculation{});
    baseSalary_ = CreateWageCategory("Base Salary", false, false, 0, 1.0);
    baseHourly_ = CreateWageCategory("Base Hourly", true, false, 0, 1.0);
    SetCompanyLong(kCompanyPayrollIdNOffset, 648, baseSalary_);
    SetCompanyLong(kCompanyPayrollIdNOffset + 4, 649, baseHourly_);
    EndUpdate();
    taxes_ = {Category(payroll_category::kTaxes, "Federal Income"), Category(payroll_category::kTaxes, "State Income")};
    states_ = {State("CA", "California", "CA-1", "CA-2"), State("OR", "Oregon", "OR-1", ""),
               State("WA", "Washington", "", "")};
    model_.categories[gross_] = {.kind = 0, .name = "Gross Wages"};
    model_.categories[taxable_] = {.kind = 0, .name = "Taxable Wages"};
    model_.categories[futa_] = {.kind = kExpenseKind, .name = "Federal Unemployment", .mode = 0};
    model_.categories[baseSalary_] = {.kind = kWageKind, .name = "Base Salary", .hourly = false};
    model_.categories[baseHourly_] = {.kind = kWageKind, .name = "Base Hourly", .hourly = true};
    for (std::int32_t tax : taxes_) model_.categories[tax] = {.kind = 0, .name = ""};
    for (const char* name : {"Adams", "Baker", "Chen"}) employees_.push_back(Employee(name));
    SetEmployeeCategoryLink(CardInfo_CheckPayrollCategory);
    SetAlertResponder(Answer);
    // The lists the edits announce are built again as the program does, so
    // that the deduction window's lookup knows the wages made meanwhile.
    events_ = GetAppEventEnvironment();
    AppEventEnvironment refreshing = events_;
    refreshing.refreshDependentWindows = RefreshDependentWindows;
    SetAppEventEnvironment(refreshing);
  }
  void TearDown() override {
    SetAppEventEnvironment(events_);
    SetAlertResponder(nullptr);
    SetEmployeeCategoryLink(nullptr);
    SetPayRunCategoryTest(nullptr);
    PayrollWindowTest::TearDown();
  }

  // A salaried employee card whose standard pay is set up with the base
  // salary, its only payroll category.
  std::int32_t Employee(const char* name) {
    const std::int32_t card = EmployeeCard({});
    EXPECT_TRUE(CardInfo_CheckPayrollCategory(card, baseSalary_, true)) << name;
    model_.categories[baseSalary_].employees.insert(card);
    EXPECT_TRUE(BeginUpdate());
    Employee_RebuildStandardPay(card);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeCard, card, card::kRecordLength);
    PutFieldText(r, card::kName, name, card::kLastNameLength);
    PutFieldText(r, card::kSortName, name, card::kSortNameLength);
    ReleaseRecord(kRecordTypeCard, card);
    EndUpdate();
    EXPECT_NE(Card_GetStandardPayChain(card), 0) << name;
    return card;
  }
  static std::int32_t Long(std::int32_t category, int offset) {
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypePayrollCategory, category, payroll_category::kFullSize);
    const auto value = GetField<std::int32_t>(r, offset);
    ReleaseRecord(kRecordTypePayrollCategory, category);
    return value;
  }
  // A wage's count of the accruals its hours feed.
  static std::int32_t AccrualCountOf(std::int32_t wage) {
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypePayrollCategory, wage, payroll_category::kFullSize);
    const auto value = GetField<std::int16_t>(r, 84);
    ReleaseRecord(kRecordTypePayrollCategory, wage);
    return value;
  }
  static std::set<std::int32_t> AsSet(const std::vector<std::int32_t>& ids) { return {ids.begin(), ids.end()}; }
  // The questions are answered as the step's random answers say, each
  // other alert as the fixture's answer; every one is kept with its answer.
  static std::int16_t Answer(std::int16_t alert) {
    const bool question =
        alert == kBasisQuestion || alert == kCardUsesClassification || alert == kPostedSourceQuestion;
    const std::int16_t answer = question ? static_cast<std::int16_t>(1 + answers_() % 2) : alertAnswer;
    asked_.emplace_back(alert, answer);
    return answer;
  }
  // The answers the alert gave since the step began.
  static std::vector<std::int16_t> AnswersOf(std::int16_t alert) {
    std::vector<std::int16_t> given;
    for (const auto& [shown, answer] : asked_) {
      if (shown == alert) given.push_back(answer);
    }
    return given;
  }
  static bool Has(const std::vector<std::int32_t>& ids, std::int32_t id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
  }

  // Every record of the files the edits write, byte for byte.
  static Snapshot Records() {
    Snapshot all;
    const std::int16_t types[] = {kRecordTypePayrollCategory, kRecordTypePayrollIdList, payroll_tax::kRecordType, 20,
                                  kRecordTypeCard, kRecordTypeJournal, kRecordTypePayLine,
                                  kRecordTypePayrollHistory};
    for (std::int16_t type : types) {
      for (std::uint8_t* r = FirstRecord(type, 0); r != nullptr; r = NextRecord(type, 0)) {
        const std::int32_t id = RecordImageId(r);
        all[{type, id}] = std::vector<std::uint8_t>(r, r + GetRecordSize(r));
        ReleaseRecord(type, id);
      }
    }
    return all;
  }


  std::vector<std::int32_t> OfKind(std::int32_t kind) const {
    std::vector<std::int32_t> ids;
    for (const auto& [id, c] : model_.categories) {
      if (c.kind == kind) ids.push_back(id);
    }
    return ids;
  }
  std::vector<std::int32_t> Editable() const {
    std::vector<std::int32_t> ids;
    for (std::int32_t kind : kMemberKinds) {
      for (std::int32_t id : OfKind(kind)) ids.push_back(id);
    }
    return ids;
  }
  // The categories whose windows show a basis (and with limit a limit):
  // deductions, accruals (no limit), calculated expenses and contributions.
  std::vector<std::int32_t> Calculated(bool limit) const {
    std::vector<std::int32_t> ids;
    for (const auto& [id, c] : model_.categories) {
      const bool shows = c.kind == kDeductionKind || c.kind == kContributionKind ||
                         (c.kind == kAccrualKind && !limit) ||
                         (c.kind == kExpenseKind && c.mode >= kFirstCalculatedExpenseMode);
      if (shows) ids.push_back(id);
    }
    return ids;
  }
  // The radio as the category's window clicks it.
  static bool ClickCode(std::int32_t kind, std::int32_t id, bool limit, std::uint32_t code) {
    if (kind == kContributionKind) return ContributionCategory_SetCode(Member(kind), id, limit, code);
    return PayrollCategoryFrame_SetCode(Member(kind), id, limit, code);
  }
  std::int32_t Pick(const std::vector<std::int32_t>& ids) { return ids.empty() ? 0 : ids[random_() % ids.size()]; }
  static const PayrollCategoryMember& Member(std::int32_t kind) { return *FindPayrollCategoryMember(kind); }
  // Whether another category names the category as its basis or limit.
  static bool UsedAsBasis(std::int32_t category, const std::vector<std::int32_t>& all) {
    return std::any_of(all.begin(), all.end(), [category](std::int32_t other) {
      return other != category && (Long(other, payroll_category::kCalculationBasis) == category ||
                                   Long(other, payroll_category::kLimitBasis) == category);
    });
  }
  std::vector<std::int32_t> AllCategories() const {
    std::vector<std::int32_t> ids;
    for (const auto& entry : model_.categories) ids.push_back(entry.first);
    return ids;
  }
  // An expense keeps wages left out of its basis only while it is a
  // calculated expense worked out as a percent of a basis record.
  static bool HasAggregateBasis(const ModelCategory& c, std::int32_t expense) {
    if (c.mode < kFirstCalculatedExpenseMode || PayrollCategoryFrame_Code(expense, false) != 1) return false;
    const std::int32_t basis = Long(expense, payroll_category::kCalculationBasis);
    return basis != 0 && PayrollCategory_GetTypeCode(basis) == payroll_category::kWages &&
           (static_cast<std::uint32_t>(Long(basis, payroll_category::kFlags)) & payroll_category::kBasisRecordBit) != 0;
  }
  // A new mode or state takes the rate and wage base the tax table gives,
  // which the model does not keep.
  void TakeRateAndBase(std::int32_t expense) {
    ModelCategory& c = model_.categories[expense];
    c.rateE5 = std::llround(ExpenseCategory_Rate(expense) * 1e5);
    c.baseCents = std::llround(ExpenseCategory_WageBase(expense) * 100.0);
  }
  // A contribution's basis leaving its percent drops the percent's further
  // amount.
  static bool DropsPercentBasisAmount(const ModelCategory& c, bool limit, std::uint32_t before, std::uint32_t code) {
    return c.kind == kContributionKind && !limit && code != before && code != 1 && c.percentBasisAmount != 0.0;
  }
  void ForgetLeftOutUnlessAggregate(std::int32_t expense) {
    ModelCategory& c = model_.categories[expense];
    if (c.kind == kExpenseKind && !HasAggregateBasis(c, expense)) c.leftOut.clear();
  }
  bool FeedsAccruals(std::int32_t wage) const {
    return std::any_of(model_.categories.begin(), model_.categories.end(),
                       [wage](const auto& entry) { return entry.second.sources.count(wage) != 0; });
  }
  std::int32_t SlotHolder(std::int32_t state, std::int32_t mode, std::int32_t except) const {
    for (const auto& [id, c] : model_.categories) {
      if (id != except && c.kind == kExpenseKind && c.mode == mode && c.state == state) return id;
    }
    return 0;
  }
  // A category leaves the model with every link naming it.
  void Forget(std::int32_t category) {
    model_.categories.erase(category);
    for (auto& [id, c] : model_.categories) {
      c.leftOut.erase(category);
      c.sources.erase(category);
    }
  }

  // One random step: what it did, and whether the model expects a change.
  struct Step {
    std::string what;
    bool refused = false;  // the model expects the records untouched
  };
  Step RandomStep();
  Step Create();
  Step Rename();
  Step StoreValue();
  Step Radio();
  Step Period();
  Step ChooseMode();
  Step LinkState();
  Step StoreRateOrBase();
  const CategorySubList& SubListOf(std::int32_t kind);
  bool EmployeeKeeps(std::int32_t category, bool tick) const;
  Step Tick();
  Step TickEmployee(std::int32_t id, const CategorySubList& list);
  Step SelectAll();
  Step SelectAllEmployees(std::int32_t id, const CategorySubList& list);
  Step Sources();
  Step PayType();
  Step WageRate();
  Step WagePayOption();
  Step ContributionMode();
  Step FurtherAmount();
  Step Delete();
  Step Classification();
  Step DeleteClassification();
  Step Classify();
  Step TypeBasis();
  Step History();
  Step JournalLine();
  bool AsksAboutBasis(const ModelCategory& c, bool limit, std::uint32_t before, std::uint32_t code) const;
  std::uint32_t CodeAfterQuestion(std::int32_t id, bool limit, std::uint32_t before, std::uint32_t code,
                                  const std::string& what) const;
  void ExpectHistoryAndJournal();
  void ExpectAgreement(const std::string& after);
  std::set<std::int32_t> LeftOutOf(std::int32_t id) const;
  void ExpectContribution(std::int32_t id) const;
  void ExpectMaximumOf(std::int32_t expense, const std::string& after);

  std::mt19937 random_;
  Model model_;
  std::int32_t gross_ = 0, taxable_ = 0, futa_ = 0, baseSalary_ = 0, baseHourly_ = 0;
  std::vector<std::int32_t> taxes_, states_;
  std::vector<std::int32_t> employees_;  // in name order, as list 109 has them
  bool locked_ = false;
  // The category the open pay run uses during the step, 0 for none.
  static inline std::int32_t payRun_ = 0;
  AppEventEnvironment events_;
  static inline std::mt19937 answers_;
  static inline std::vector<std::pair<std::int16_t, std::int16_t>> asked_;
  bool Held(std::int32_t id) const { return locked_ || id == payRun_; }
};

PayrollCategoriesModelTest::Step PayrollCategoriesModelTest::Create() {
  const std::int32_t kind = kMemberKinds[random_() % std::size(kMemberKinds)];
  const std::string name = Trimmed(kNames[random_() % std::size(kNames)]);
  if (name.empty()) return {"create nothing", true};
  std::int32_t id = 0;
  if (BeginUpdate()) {
    id = PayrollCategoryFrame_Create(Member(kind), name.c_str());
    EndUpdate();
  }
  const std::string what = "create " + std::to_string(kind) + " '" + name + "'";
  if (locked_) {
    EXPECT_EQ(id, 0) << what;
    return {what, true};
  }
  EXPECT_NE(id, 0) << what;
  if (id == 0) return {what, true};
  ModelCategory c{.kind = kind, .name = name};
  if (kind == kExpenseKind) c.mode = 4;
  if (kind == kWageKind) c.hourly = WageCategory_IsHourly(id);
  if (kind == kAccrualKind) c.sources = AsSet(AccrualCategory_Sources(id));
  if (kind == kContributionKind) {
    c.mode = ContributionCategory_Mode(id);
    EXPECT_TRUE(ContributionModeIsEmployerPaid(c.mode)) << what << ": paid by the employer";
  }
  model_.categories[id] = c;
  return {what, false};
}

PayrollCategoriesModelTest::Step PayrollCategoriesModelTest::Rename() {
  const std::int32_t id = Pick(Editable());
  if (id == 0) return {"rename nothing", true};
  ModelCategory& c = model_.categories[id];
  const std::string typed = kNames[random_() % std::size(kNames)];
  const std::string name = Trimmed(typed);
  const std::string what = "rename " + std::to_string(id) + " '" + c.name + "' to '" + typed + "'";
  bool taken = false;
  for (const auto& [other, o] : model_.categories) {
    taken = taken || (other != id && o.kind == c.kind && o.name == name);
  }
  const bool refused = name.empty() || taken || locked_;
  const bool same = name == c.name;
  const bool renamed = PayrollCategoryFrame_Rename(Member(c.kind), id, typed.c_str());
  if (refused && !same) EXPECT_FALSE(renamed) << what;
  if (!refused) {
    EXPECT_TRUE(renamed) << what;
    c.name = name;
  }
  return {what, refused || same};
}

// A percent or an amount typed into the basis or limit, and the radio the
// window then selects for a value other than 0.
PayrollCategoriesModelTest::Step PayrollCategoriesModelTest::StoreValue() {
  const bool limit = random_() % 2 == 0;
  const std::int32_t id = Pick(Calculated(limit));
  if (id == 0) return {"value nothing", true};
  ModelCategory& c = model_.categories[id];
  const bool amount = random_() % 3 == 0;
  std::int64_t e5 = random_() % 4 == 0 ? 1000'00000 + static_cast<std::int64_t>(random_() % 3)
                                       : static_cast<std::int64_t>(random_() % 1100'00000);
  if (random_() % 8 == 0) e5 = 0;
  const double value = static_cast<double>(e5) / 1e5;
  const std::string what = std::string(amount ? "amount " : "percent ") + std::to_string(id) +
                           (limit ? " limit " : " basis ") + std::to_string(e5);
  const bool differs = PayrollCategoryFrame_Value(id, limit, amount) != value;
  const std::uint32_t codeBefore = PayrollCategoryFrame_Code(id, limit);
  std::int32_t radio = 0;
  const bool stored = amount ? PayrollCategoryFrame_StoreAmount(Member(c.kind), id, limit, value, &radio)
                             : PayrollCategoryFrame_StorePercent(Member(c.kind), id, limit, value, &radio);
  const bool tooLarge = !amount && e5 > 1000'00000;
  if (tooLarge || (Held(id) && differs)) {
    EXPECT_FALSE(stored) << what;
    return {what, true};
  }
  if (Held(id)) return {what, true};
  EXPECT_TRUE(stored) << what;
  EXPECT_DOUBLE_EQ(PayrollCategoryFrame_Value(id, limit, amount), value) << what;
  if (!limit && !amount && c.kind == kExpenseKind) c.rateE5 = e5;
  const std::uint32_t implied = e5 == 0 || !differs ? codeBefore : (amount ? 2u : 1u);
  if (radio != 0) ClickCode(c.kind, id, limit, static_cast<std::uint32_t>(radio - (limit ? 23 : 20)));
  const std::uint32_t now = CodeAfterQuestion(id, limit, codeBefore, implied, what);
  if (DropsPercentBasisAmount(c, limit, codeBefore, now)) c.percentBasisAmount = 0.0;
  if (c.kind == kExpenseKind) ExpenseCategory_ForgetLeftOutWithoutAggregateBasis(id);
  EXPECT_EQ(PayrollCategoryFrame_Code(id, limit), now) << what << ": the radio it implies";
  const std::size_t leftOut = c.leftOut.size();
  ForgetLeftOutUnlessAggregate(id);
  return {what, !differs && now == codeBefore && leftOut == c.leftOut.size()};
}

PayrollCategoriesModelTest::Step PayrollCategoriesModelTest::Radio() {
  const bool limit = random_() % 2 == 0;
  const std::int32_t id = Pick(Calculated(limit));
  if (id == 0) return {"radio nothing", true};
  ModelCategory& c = model_.categories[id];
  // An expense is always worked out from something: no basis radio for 0.
  const std::uint32_t lowest = c.kind == kExpenseKind && !limit ? 1u : 0u;
  const std::uint32_t code = lowest + static_cast<std::uint32_t>(random_() % (3 - lowest));
  const std::uint32_t before = PayrollCategoryFrame_Code(id, limit);
  const std::string what = "radio " + std::to_string(id) + " of kind " + std::to_string(c.kind) +
                           (limit ? " limit " : " basis ") + std::to_string(before) + " to " + std::to_string(code);
  const bool set = ClickCode(c.kind, id, limit, code);
  const std::uint32_t now = CodeAfterQuestion(id, limit, before, code, what);
  if (Held(id)) {
    if (c.kind == kExpenseKind) ExpenseCategory_ForgetLeftOutWithoutAggregateBasis(id);
    if (code != before) EXPECT_FALSE(set) << what;
    return {what, true};
  }
  EXPECT_EQ(set, now == code) << what;
  EXPECT_EQ(PayrollCategoryFrame_Code(id, limit), now) << what;
  const bool dropsAmount = DropsPercentBasisAmount(c, limit, before, now);
  if (dropsAmount) c.percentBasisAmount = 0.0;
  // The expense window shows the expense again after a click.
  if (c.kind == kExpenseKind) ExpenseCategory_ForgetLeftOutWithoutAggregateBasis(id);
  const std::size_t leftOut = c.leftOut.size();
  ForgetLeftOutUnlessAggregate(id);
  return {what, now == before && leftOut == c.leftOut.size() && !dropsAmount};
}

PayrollCategoriesModelTest::Step PayrollCategoriesModelTest::Period() {
  const bool limit = random_() % 2 == 0;
  const std::int32_t id = Pick(Calculated(limit));
  if (id == 0) return {"period nothing", true};
  ModelCategory& c = model_.categories[id];
  const auto period = static_cast<std::int16_t>(random_() % (limit ? 3 : 4));
  const std::int16_t before = PayrollCategoryFrame_Period(id, limit);
  const std::string what = "period " + std::to_string(id) + (limit ? " limit " : " basis ") + std::to_string(period);
  const bool set = PayrollCategoryFrame_SetPeriod(Member(c.kind), id, limit, period);
  if (Held(id)) {
    if (period != before) EXPECT_FALSE(set) << what;
    return {what, true};
  }
  EXPECT_TRUE(set) << what;
  EXPECT_EQ(PayrollCategoryFrame_Period(id, limit), period) << what;
  return {what, period == before};
}

PayrollCategoriesModelTest::Step PayrollCategoriesModelTest::ChooseMode() {
  std::vector<std::int32_t> ids;
  for (std::int32_t id : OfKind(kExpenseKind)) {
    if (model_.categories[id].mode >= kFirstChosenExpenseMode) ids.push_back(id);
  }
  const std::int32_t id = Pick(ids);
  if (id == 0) return {"mode nothing", true};
  ModelCategory& c = model_.categories[id];
  // The mode pop-up offers modes 2 to 5.
  const std::int32_t mode = 2 + static_cast<std::int32_t>(random_() % 4);
  const std::string what = "mode " + std::to_string(id) + " " + std::to_string(c.mode) + " to " + std::to_string(mode);
  const bool slotTaken = (mode == 2 || mode == 3) && c.state != 0 && SlotHolder(c.state, mode, id) != 0;
  const bool refused = slotTaken || Held(id);
  const bool chosen = ExpenseCategory_ChooseMode(Member(kExpenseKind), id, mode);
  if (refused && mode != c.mode) EXPECT_FALSE(chosen) << what;
  if (!refused) {
    EXPECT_TRUE(chosen) << what;
    const bool same = mode == c.mode;
    c.mode = mode;
    if (mode == 4 || mode == 5) c.state = 0;
    ForgetLeftOutUnlessAggregate(id);
    TakeRateAndBase(id);
    return {what, same};
  }
  return {what, true};
}

PayrollCategoriesModelTest::Step PayrollCategoriesModelTest::LinkState() {
  std::vector<std::int32_t> ids;
  for (std::int32_t id : OfKind(kExpenseKind)) {
    if (model_.categories[id].mode == 2 || model_.categories[id].mode == 3) ids.push_back(id);
  }
  const std::int32_t id = Pick(ids);
  if (id == 0) return {"state nothing", true};
  ModelCategory& c = model_.categories[id];
  const std::int32_t state = Pick(states_);
  const std::string what = "state " + std::to_string(id) + " mode " + std::to_string(c.mode) + " " +
                           std::to_string(c.state) + " to " + std::to_string(state);
  const bool refused = SlotHolder(state, c.mode, id) != 0 || Held(id);
  const bool linked = ExpenseCategory_LinkState(Member(kExpenseKind), id, state);
  if (refused && state != c.state) EXPECT_FALSE(linked) << what;
  if (!refused) {
    EXPECT_TRUE(linked) << what;
    const bool same = state == c.state;
    c.state = state;
    TakeRateAndBase(id);
    return {what, same};
  }
  return {what, true};
}

PayrollCategoriesModelTest::Step PayrollCategoriesModelTest::StoreRateOrBase() {
  std::vector<std::int32_t> ids;
  for (std::int32_t id : OfKind(kExpenseKind)) {
    if (model_.categories[id].mode < kFirstCalculatedExpenseMode) ids.push_back(id);
  }
  const std::int32_t id = Pick(ids);
  if (id == 0) return {"rate nothing", true};
  ModelCategory& c = model_.categories[id];
  const bool rate = random_() % 2 == 0;
  bool refused = false;
  bool same = false;
  std::string what = "expense " + std::to_string(id);
  bool stored = false;
  if (rate) {
    const std::int64_t e5 = random_() % 8 == 0 ? 100'00000 + 1 : static_cast<std::int64_t>(random_() % 12'00000);
    what += " rate " + std::to_string(e5);
    same = e5 == c.rateE5;
    refused = e5 > 100'00000 || (Held(id) && !same);
    stored = ExpenseCategory_StoreRate(Member(kExpenseKind), id, static_cast<double>(e5) / 1e5);
    if (!refused) c.rateE5 = e5;
  } else {
    const std::int64_t cents = static_cast<std::int64_t>(random_() % 200'000'00);
    what += " wage base " + std::to_string(cents);
    same = cents == c.baseCents;
    refused = Held(id) && !same;
    stored = ExpenseCategory_StoreWageBase(Member(kExpenseKind), id, static_cast<double>(cents) / 100.0);
    if (!refused) c.baseCents = cents;
  }
  if (Held(id) && same) return {what, true};
  EXPECT_EQ(stored, !refused) << what;
  if (!refused) ExpectMaximumOf(id, what);
  return {what, refused};
}

void PayrollCategoriesModelTest::ExpectMaximumOf(std::int32_t expense, const std::string& after) {
  const ModelCategory& c = model_.categories[expense];
  EXPECT_EQ(std::llround(ExpenseCategory_Rate(expense) * 1e5), c.rateE5) << after;
  EXPECT_EQ(std::llround(ExpenseCategory_WageBase(expense) * 100.0), c.baseCents) << after;
  // rate e-5 percent × base cents / 100 = cents × 10^-7.
  EXPECT_EQ(std::llround(ExpenseCategory_Maximum(expense) * 100.0), RoundedQuotient(c.rateE5 * c.baseCents, 10'000'000))
      << after;
}

// The category's own sub-list or, one time in three, its employees.
const CategorySubList& PayrollCategoriesModelTest::SubListOf(std::int32_t kind) {
  return *FindCategorySubList(random_() % 3 == 0 ? kEmployeesKind : SubListKindOf(kind));
}

PayrollCategoriesModelTest::Step PayrollCategoriesModelTest::Tick() {
  const std::int32_t id = Pick(Editable());
  if (id == 0) return {"tick nothing", true};
  ModelCategory& c = model_.categories[id];
  const CategorySubList& list = SubListOf(c.kind);
  if (list.employees) return TickEmployee(id, list);
  if (c.kind == kExpenseKind && !HasAggregateBasis(c, id)) return {"wages list shut", true};
  FreeRecordList(list.rows);
  BuildRecordList(list.rows);
  const std::vector<std::int32_t> rows(RecordListBlock(list.rows),
                                       RecordListBlock(list.rows) + RecordListCount(list.rows));
  const std::int32_t row = Pick(rows);
  if (row == 0) return {"tick no rows", true};
  const bool tick = random_() % 3 != 0;
  const std::string what = std::string(tick ? "tick " : "untick ") + std::to_string(row) + " in " +
                           std::to_string(list.kind) + " of " + std::to_string(id);
  // The pay run holds the category's links; the company's left-out
  // category is not among the rows here.
  const bool may = CategorySubList_MayChange(list, id, true);
  EXPECT_EQ(may, id != payRun_) << what;
  if (!may) return {what, true};
  const bool changed = CategorySubList_ToggleRow(list, id, row, tick);
  const bool differs = (c.leftOut.count(row) != 0) != tick;
  if (locked_) {
    EXPECT_FALSE(changed) << what;
    return {what, true};
  }
  EXPECT_EQ(changed, differs) << what;
  if (tick)
    c.leftOut.insert(row);
  else
    c.leftOut.erase(row);
  return {what, !differs};
}

// An employee's base wage of its pay type stays on its card; the employees
// here are salaried.
bool PayrollCategoriesModelTest::EmployeeKeeps(std::int32_t category, bool tick) const {
  return !tick && category == baseSalary_;
}

PayrollCategoriesModelTest::Step PayrollCategoriesModelTest::TickEmployee(std::int32_t id,
                                                                          const CategorySubList& list) {
  ModelCategory& c = model_.categories[id];
  const std::int32_t card = Pick(employees_);
  const bool tick = random_() % 3 != 0;
  const std::string what =
      std::string(tick ? "tick employee " : "untick employee ") + std::to_string(card) + " of " + std::to_string(id);
  EXPECT_TRUE(CategorySubList_MayChange(list, id, true)) << what << ": the pay run guards no employee list";
  const bool differs = (c.employees.count(card) != 0) != tick;
  const bool refused = !differs || locked_ || EmployeeKeeps(id, tick);
  EXPECT_EQ(CategorySubList_ToggleRow(list, id, card, tick), !refused) << what;
  if (refused) return {what, true};
  if (tick) {
    c.employees.insert(card);
  } else {
    c.employees.erase(card);
  }
  return {what, false};
}

PayrollCategoriesModelTest::Step PayrollCategoriesModelTest::SelectAllEmployees(std::int32_t id,
                                                                                const CategorySubList& list) {
  ModelCategory& c = model_.categories[id];
  const bool tick = random_() % 2 == 0;
  const std::string what =
      std::string(tick ? "select all employees of " : "clear all employees of ") + std::to_string(id);
  EXPECT_TRUE(CategorySubList_MayChange(list, id, false)) << what;
  const bool set = CategorySubList_SetAll(list, id, tick);
  if (locked_) {
    EXPECT_FALSE(set) << what;
    return {what, true};
  }
  // Row by row in name order; a refused one stops the run.
  const std::set<std::int32_t> before = c.employees;
  bool stopped = false;
  for (std::int32_t card : employees_) {
    if ((c.employees.count(card) != 0) == tick) continue;
    if (EmployeeKeeps(id, tick)) {
      stopped = true;
      break;
    }
    if (tick) {
      c.employees.insert(card);
    } else {
      c.employees.erase(card);
    }
  }
  EXPECT_EQ(set, !stopped) << what;
  return {what, before == c.employees};
}

PayrollCategoriesModelTest::Step PayrollCategoriesModelTest::SelectAll() {
  const std::int32_t id = Pick(Editable());
  if (id == 0) return {"select-all nothing", true};
  ModelCategory& c = model_.categories[id];
  const CategorySubList& list = SubListOf(c.kind);
  if (list.employees) return SelectAllEmployees(id, list);
  if (c.kind == kExpenseKind && !HasAggregateBasis(c, id)) return {"wages list shut", true};
  FreeRecordList(list.rows);
  BuildRecordList(list.rows);
  const std::vector<std::int32_t> rows(RecordListBlock(list.rows),
                                       RecordListBlock(list.rows) + RecordListCount(list.rows));
  const bool tick = random_() % 2 == 0;
  const std::string what = std::string(tick ? "select all " : "clear all ") + std::to_string(list.kind) + " of " +
                           std::to_string(id) + " (" + std::to_string(rows.size()) + " rows)";
  const bool may = CategorySubList_MayChange(list, id, false);
  EXPECT_EQ(may, id != payRun_) << what;
  if (!may) return {what, true};
  const bool set = CategorySubList_SetAll(list, id, tick);
  if (locked_) {
    EXPECT_FALSE(set) << what;
    return {what, true};
  }
  EXPECT_TRUE(set) << what;
  const std::set<std::int32_t> before = c.leftOut;
  for (std::int32_t row : rows) {
    if (tick)
      c.leftOut.insert(row);
    else
      c.leftOut.erase(row);
  }
  return {what, before == c.leftOut};
}

PayrollCategoriesModelTest::Step PayrollCategoriesModelTest::Sources() {
  const std::int32_t id = Pick(OfKind(kAccrualKind));
  if (id == 0) return {"sources nothing", true};
  ModelCategory& c = model_.categories[id];
  std::vector<std::int32_t> wanted;
  for (std::int32_t wage : OfKind(kWageKind)) {
    if (model_.categories[wage].hourly && random_() % 2 == 0) wanted.push_back(wage);
  }
  std::string what = "sources of " + std::to_string(id) + ":";
  for (std::int32_t wage : wanted) what += " " + std::to_string(wage);
  const bool same = AsSet(wanted) == c.sources;
  if (payRun_ != 0 && payRun_ != id) return {"sources with a wage in the pay run", true};
  const bool set = AccrualCategory_SetSources(Member(kAccrualKind), id, wanted);
  // Letting go of a wage that journal lines name asks first; button 1 stops.
  const bool posted = std::any_of(c.sources.begin(), c.sources.end(), [&](std::int32_t wage) {
    return std::find(wanted.begin(), wanted.end(), wage) == wanted.end() && model_.categories[wage].journalLines > 0;
  });
  const std::vector<std::int16_t> answers = AnswersOf(kPostedSourceQuestion);
  const bool asks = !same && id != payRun_ && posted;
  EXPECT_EQ(answers.size(), asks ? 1u : 0u) << what << ": the question of a posted wage";
  if (Held(id) || (asks && !answers.empty() && answers.front() == 1)) {
    if (!same) EXPECT_FALSE(set) << what;
    return {what, true};
  }
  EXPECT_TRUE(set) << what;
  c.sources = AsSet(wanted);
  return {what, same};
}

PayrollCategoriesModelTest::Step PayrollCategoriesModelTest::PayType() {
  const std::int32_t id = Pick(OfKind(kWageKind));
  if (id == 0) return {"pay type nothing", true};
  ModelCategory& c = model_.categories[id];
  const bool hourly = !c.hourly;
  const std::string what = std::string(hourly ? "hourly " : "salary ") + std::to_string(id);
  const bool refused = id == baseSalary_ || id == baseHourly_ || (!hourly && FeedsAccruals(id)) || Held(id);
  const bool set = WageCategory_SetHourly(id, hourly);
  EXPECT_EQ(set, !refused) << what;
  if (refused) return {what, true};
  c.hourly = hourly;
  if (!hourly) {
    c.reducesSalary = false;
    c.multiplier = 0.0;
    c.fixedRate = 0.0;
    c.fixedForm = false;
  } else if (c.multiplier == 0.0) {
    c.multiplier = 1.0;
  }
  return {what, false};
}

// A multiplier or fixed rate typed, or the radio between them clicked, in
// the window of an hourly wage (a salary shows neither). The base hourly
// wage keeps its rates; a multiplier must be above 0 and at most
// 999.9999; a fixed rate other than 0 makes the wage pay it, a multiplier
// makes it pay by the multiplier again.
PayrollCategoriesModelTest::Step PayrollCategoriesModelTest::WageRate() {
  std::vector<std::int32_t> hourly;
  for (std::int32_t id : OfKind(kWageKind)) {
    if (model_.categories[id].hourly) hourly.push_back(id);
  }
  const std::int32_t id = Pick(hourly);
  if (id == 0) return {"rate of no hourly wage", true};
  ModelCategory& c = model_.categories[id];
  const double multipliers[] = {1.5, 2.0, 1.0, 0.0, -1.5, 999.9999, 1000.0, 0.25};
  const double rates[] = {25.0, 0.0, 12.5, 18.75};
  const bool kept = id == baseHourly_ || Held(id);
  switch (random_() % 3) {
    case 0: {
      const double m = multipliers[random_() % std::size(multipliers)];
      const std::string what = "multiplier " + std::to_string(m) + " of " + std::to_string(id);
      if (m == c.multiplier) {
        EXPECT_TRUE(WageCategory_StoreMultiplier(id, m)) << what;
        return {what, true};
      }
      const bool refused = kept || !(m > 0.0) || m > 999.9999;
      EXPECT_EQ(WageCategory_StoreMultiplier(id, m), !refused) << what;
      if (refused) return {what, true};
      c.multiplier = m;
      c.fixedForm = false;
      return {what, false};
    }
    case 1: {
      const double r = rates[random_() % std::size(rates)];
      const std::string what = "fixed rate " + std::to_string(r) + " of " + std::to_string(id);
      if (r == c.fixedRate) {
        EXPECT_TRUE(WageCategory_StoreFixedRate(id, r)) << what;
        return {what, true};
      }
      EXPECT_EQ(WageCategory_StoreFixedRate(id, r), !kept) << what;
      if (kept) return {what, true};
      c.fixedRate = r;
      c.fixedForm = c.fixedForm || r != 0.0;
      return {what, false};
    }
    default: {
      const bool fixedForm = random_() % 2 == 0;
      const std::string what = std::string(fixedForm ? "fixed rate radio " : "multiplier radio ") + std::to_string(id);
      if (fixedForm == c.fixedForm) {
        EXPECT_TRUE(WageCategory_SetFixedRateForm(id, fixedForm)) << what;
        return {what, true};
      }
      EXPECT_EQ(WageCategory_SetFixedRateForm(id, fixedForm), !kept) << what;
      if (kept) return {what, true};
      c.fixedForm = fixedForm;
      return {what, false};
    }
  }
}

// The wage window's box for pay outside the paycheck, its tip radios and,
// for an hourly wage, the box for hours that come off a salary. The base
// wages keep all three; the open pay run keeps the boxes; unticking pay
// outside forgets the tip kind.
PayrollCategoriesModelTest::Step PayrollCategoriesModelTest::WagePayOption() {
  const auto option = random_() % 3;
  // The tip radios show only while a wage is paid outside, box 24 only for
  // an hourly wage other than the base hourly wage.
  std::vector<std::int32_t> shown;
  for (std::int32_t id : OfKind(kWageKind)) {
    const ModelCategory& c = model_.categories[id];
    if (option == 0 || (option == 1 && c.paidOutside) || (option == 2 && c.hourly && id != baseHourly_)) {
      shown.push_back(id);
    }
  }
  const std::int32_t id = Pick(shown);
  if (id == 0) return {"pay option of no wage", true};
  ModelCategory& c = model_.categories[id];
  const bool base = id == baseSalary_ || id == baseHourly_;
  switch (option) {
    case 0: {
      const bool outside = !c.paidOutside;
      const std::string what = std::string(outside ? "paid outside " : "paid inside ") + std::to_string(id);
      const bool refused = base || Held(id);
      EXPECT_EQ(WageCategory_SetPaidOutside(id, outside), !refused) << what;
      if (refused) return {what, true};
      c.paidOutside = outside;
      if (!outside) c.tipKind = 0;
      return {what, false};
    }
    case 1: {
      const int kind = static_cast<int>(random_() % 3);
      const std::string what = "tip kind " + std::to_string(kind) + " of " + std::to_string(id);
      const bool refused = kind != c.tipKind && (base || locked_);
      EXPECT_EQ(WageCategory_SetTipKind(id, kind), !refused) << what;
      if (refused || kind == c.tipKind) return {what, true};
      c.tipKind = kind;
      return {what, false};
    }
    default: {
      const bool reduces = !c.reducesSalary;
      const std::string what = std::string(reduces ? "hours off a salary " : "hours not off a salary ") +
                               std::to_string(id);
      const bool refused = Held(id);
      EXPECT_EQ(WageCategory_SetReducesSalary(id, reduces), !refused) << what;
      if (refused) return {what, true};
      c.reducesSalary = reduces;
      return {what, false};
    }
  }
}

// A contribution's mode from its pop-up: kept in the open pay run, while
// another category is based on it, while journal lines name it and while
// pay lines name it: the standard pay of each employee that has it.
PayrollCategoriesModelTest::Step PayrollCategoriesModelTest::ContributionMode() {
  const std::int32_t id = Pick(OfKind(kContributionKind));
  if (id == 0) return {"mode of no contribution", true};
  ModelCategory& c = model_.categories[id];
  const auto mode = static_cast<std::int32_t>(random_() % kContributionModes);
  const std::string what = "contribution mode " + std::to_string(mode) + " of " + std::to_string(id);
  const bool chosen = ContributionCategory_ChooseMode(Member(kContributionKind), id, mode);
  if (mode == c.mode) {
    EXPECT_TRUE(chosen) << what;
    return {what, true};
  }
  const bool refused = Held(id) || UsedAsBasis(id, AllCategories()) || !c.employees.empty() || c.journalLines > 0;
  EXPECT_EQ(chosen, !refused) << what;
  if (refused) return {what, true};
  c.mode = mode;
  return {what, false};
}

// A contribution's further amount of its percent basis, or its other one.
PayrollCategoriesModelTest::Step PayrollCategoriesModelTest::FurtherAmount() {
  const std::int32_t id = Pick(OfKind(kContributionKind));
  if (id == 0) return {"amount of no contribution", true};
  ModelCategory& c = model_.categories[id];
  const bool ofPercent = random_() % 2 == 0;
  const double amounts[] = {0.0, 10.0, 12.5, 250.0, 0.01};
  const double amount = amounts[random_() % std::size(amounts)];
  double& kept = ofPercent ? c.percentBasisAmount : c.furtherAmount;
  const std::string what = std::string(ofPercent ? "percent basis amount " : "further amount ") +
                           std::to_string(amount) + " of " + std::to_string(id);
  const bool stored = ContributionCategory_StoreAmount(
      Member(kContributionKind), id, ofPercent ? ContributionAmount::kPercentBasis : ContributionAmount::kFurther,
      amount);
  if (amount == kept) {
    EXPECT_TRUE(stored) << what;
    return {what, true};
  }
  EXPECT_EQ(stored, !Held(id)) << what;
  if (Held(id)) return {what, true};
  kept = amount;
  return {what, false};
}

PayrollCategoriesModelTest::Step PayrollCategoriesModelTest::Delete() {
  const std::int32_t id = Pick(Editable());
  if (id == 0) return {"delete nothing", true};
  const ModelCategory c = model_.categories[id];
  const std::string what = "delete " + std::to_string(id) + " '" + c.name + "'";
  const bool used = UsedAsBasis(id, AllCategories());
  // The standard pay of each employee that has the category names it; its
  // history and journal lines keep it too.
  bool refused = Held(id) || !c.employees.empty() || !c.history.empty() || c.journalLines > 0;
  std::int32_t left = 0;
  switch (c.kind) {
    case kWageKind:
      refused = refused || id == baseSalary_ || id == baseHourly_ || used || FeedsAccruals(id);
      left = WageCategory_Delete(Member(kWageKind), id);
      break;
    case kExpenseKind:
      refused = refused || c.mode < kFirstChosenExpenseMode;
      left = ExpenseCategory_Delete(Member(kExpenseKind), id);
      break;
    default:
      refused = refused || used;
      left = PayrollCategoryFrame_Delete(Member(c.kind), id);
      break;
  }
  EXPECT_EQ(left, refused ? id : 0) << what << " of kind " << c.kind;
  if (!refused) Forget(id);
  return {what, refused};
}

PayrollCategoriesModelTest::Step PayrollCategoriesModelTest::Classification() {
  const std::string typed = kClassificationNames[random_() % std::size(kClassificationNames)];
  const std::string name = Trimmed(typed);
  const bool taken = std::any_of(model_.classifications.begin(), model_.classifications.end(),
                                 [&name](const auto& entry) { return entry.second == name; });
  const int choice = static_cast<int>(random_() % 3);
  if (choice == 2 && !model_.classifications.empty()) return DeleteClassification();
  std::int32_t shown = 0;
  if (choice == 1 && !model_.classifications.empty()) {
    auto it = model_.classifications.begin();
    std::advance(it, static_cast<long>(random_() % model_.classifications.size()));
    shown = it->first;
  }
  const std::int32_t before = shown;
  const std::string what =
      (shown == 0 ? "new classification '" : "rename classification " + std::to_string(shown) + " to '") + typed + "'";
  const bool unchanged = name.empty() || (shown != 0 && model_.classifications[shown] == name);
  const bool refused = unchanged || taken || locked_;
  Classification_TakeTypedName(&shown, typed.c_str());
  if (refused) {
    EXPECT_EQ(shown, before) << what;
    return {what, true};
  }
  EXPECT_NE(shown, 0) << what;
  if (shown != 0) model_.classifications[shown] = name;
  return {what, false};
}

// Deleting a classification asks once for each card that has it, every
// card asked even after a cancel; any cancel keeps it, else the cards let
// go of it.
PayrollCategoriesModelTest::Step PayrollCategoriesModelTest::DeleteClassification() {
  auto it = model_.classifications.begin();
  std::advance(it, static_cast<long>(random_() % model_.classifications.size()));
  const std::int32_t id = it->first;
  const std::string what = "delete classification '" + it->second + "'";
  NamedList_DeleteChecked(id);
  const std::vector<std::int16_t> answers = AnswersOf(kCardUsesClassification);
  if (locked_) {
    EXPECT_EQ(answers.size(), 0u) << what;
    return {what, true};
  }
  const auto users = std::count_if(model_.cardClassification.begin(), model_.cardClassification.end(),
                                   [id](const auto& entry) { return entry.second == id; });
  EXPECT_EQ(answers.size(), static_cast<std::size_t>(users)) << what << ": one question for each card";
  if (std::count(answers.begin(), answers.end(), 2) != 0) return {what, true};
  model_.classifications.erase(id);
  for (auto& entry : model_.cardClassification) {
    if (entry.second == id) entry.second = 0;
  }
  return {what, false};
}

// An employee card given a classification, or none.
PayrollCategoriesModelTest::Step PayrollCategoriesModelTest::Classify() {
  const std::int32_t card = Pick(employees_);
  std::int32_t classification = 0;
  if (!model_.classifications.empty() && random_() % 4 != 0) {
    auto it = model_.classifications.begin();
    std::advance(it, static_cast<long>(random_() % model_.classifications.size()));
    classification = it->first;
  }
  const std::string what = "card " + std::to_string(card) + " classified " + std::to_string(classification);
  if (BeginUpdate()) {
    Card_SetLink396(card, classification);
    EndUpdate();
  }
  const bool same = model_.cardClassification[card] == classification;
  if (locked_ || same) return {what, true};
  model_.cardClassification[card] = classification;
  return {what, false};
}

// A basis or limit category typed by name into the deduction window, which
// then closes: a wage or basis record named replaces the stored one and
// selects the percent's radio; an unknown name keeps the edit open with its
// text, so that the close waits for the stored name typed back; in the pay
// run the stored name comes back into the edit and the close goes through.
PayrollCategoriesModelTest::Step PayrollCategoriesModelTest::TypeBasis() {
  const std::int32_t id = Pick(OfKind(kDeductionKind));
  if (id == 0) return {"typed basis of no deduction", true};
  if (locked_) return {"typed basis while the file is held elsewhere", true};
  const bool limit = random_() % 2 == 0;
  std::vector<std::int32_t> choices = OfKind(kWageKind);
  choices.push_back(gross_);
  choices.push_back(taxable_);
  const std::int32_t chosen = random_() % 6 == 0 ? 0 : Pick(choices);
  const std::string typed = chosen == 0 ? "No Such Wage" : model_.categories[chosen].name;
  // Wages made new may share a name, which the model leaves to the lookup.
  const auto named = std::count_if(choices.begin(), choices.end(),
                                   [this, &typed](std::int32_t w) { return model_.categories[w].name == typed; });
  if (named > 1) return {"basis '" + typed + "' that several wages have", true};
  const int offset = limit ? payroll_category::kLimitBasis : payroll_category::kCalculationBasis;
  const std::int32_t stored = Long(id, offset);
  const std::uint32_t before = PayrollCategoryFrame_Code(id, limit);
  const std::int32_t field = limit ? kLimitCategoryField : kBasisCategoryField;
  const std::string what = std::string(limit ? "limit '" : "basis '") + typed + "' typed for " + std::to_string(id);
  auto* window = Show<PayrollCategoryWindow>(kDeductionKind, id);
  EXPECT_NE(window, nullptr) << what;
  if (window == nullptr) return {what, true};
  const auto type = [window, field](const std::string& text) {
    CurrentWindow = FindWindowSlot(kDeductionKind);
    ProgramFailureFlag = 0;
    EXPECT_NE(window->BeginEditField(field), 0) << text;
    TypeOverEdit(window, text.c_str());
  };
  const auto close = [window] {
    CurrentWindow = FindWindowSlot(kDeductionKind);
    ProgramFailureFlag = 0;
    window->OnItemHit(FindChildWindowById(kCloseButtonId, window->ControllerWindowIndex()));
    Settle();
    return FindWindowNumberOfKind(kDeductionKind) == -1;
  };
  type(typed);
  const bool changes = chosen != 0 && chosen != stored;
  const bool held = changes && Held(id);
  if (held) EXPECT_EQ(std::string(EditString.c_str()), model_.categories[stored].name) << what << ": put back";
  std::uint32_t now = before;
  if (changes && !held) {
    now = CodeAfterQuestion(id, limit, before, 1, what);
  } else {
    EXPECT_EQ(AnswersOf(kBasisQuestion).size(), 0u) << what;
  }
  const bool closed = close();
  EXPECT_EQ(closed, chosen != 0) << what << ": closed";
  if (!closed) {
    // The refused edit is still open on the field.
    CurrentWindow = FindWindowSlot(kDeductionKind);
    TypeOverEdit(window, model_.categories[stored].name.c_str());
    EXPECT_TRUE(close()) << what << ": closed with the stored name typed back";
  }
  ClearAppEventQueues();
  EXPECT_EQ(Long(id, offset), changes && !held ? chosen : stored) << what;
  EXPECT_EQ(PayrollCategoryFrame_Code(id, limit), now) << what;
  return {what, !changes || held};
}

// Payroll history of an employee for a category, in a month.
PayrollCategoriesModelTest::Step PayrollCategoriesModelTest::History() {
  const std::int32_t id = Pick(Editable());
  if (id == 0) return {"history of nothing", true};
  const std::int32_t card = Pick(employees_);
  const auto month = static_cast<std::int32_t>(random_() % 12);
  const auto cents = static_cast<std::int64_t>(1 + random_() % 100000);
  const std::string what = "history " + std::to_string(cents) + " of " + std::to_string(id) + " for " +
                           std::to_string(card) + " in month " + std::to_string(month);
  if (BeginUpdate()) {
    AddToPayrollHistory(card, id, 0, static_cast<double>(cents) / 100.0, month);
    EndUpdate();
  }
  if (locked_) return {what, true};
  model_.categories[id].history[{card, month}] += cents;
  return {what, false};
}

PayrollCategoriesModelTest::Step PayrollCategoriesModelTest::JournalLine() {
  const std::int32_t id = Pick(Editable());
  if (id == 0 || locked_) return {"no journal line", true};
  JournalLineFor(id);
  ++model_.categories[id].journalLines;
  return {"journal line naming " + std::to_string(id), false};
}

// A deduction's, accrual's or contribution's basis leaving the amount
// entered on each paycheck, or coming back to it, asks first while
// employees have the category.
bool PayrollCategoriesModelTest::AsksAboutBasis(const ModelCategory& c, bool limit, std::uint32_t before,
                                                std::uint32_t code) const {
  const bool asking = c.kind == kDeductionKind || c.kind == kAccrualKind || c.kind == kContributionKind;
  return asking && !limit && code != before && (before == 0 || code == 0) && !c.employees.empty();
}

// The code after the step: the new one unless the question was declined;
// nothing is asked, and nothing changes, in the pay run or without the
// file.
std::uint32_t PayrollCategoriesModelTest::CodeAfterQuestion(std::int32_t id, bool limit, std::uint32_t before,
                                                            std::uint32_t code, const std::string& what) const {
  const std::vector<std::int16_t> answers = AnswersOf(kBasisQuestion);
  const bool asks = !Held(id) && AsksAboutBasis(model_.categories.at(id), limit, before, code);
  EXPECT_EQ(answers.size(), asks ? 1u : 0u) << what << ": the basis question";
  if (Held(id)) return before;
  return answers.empty() || answers.front() == 1 ? code : before;
}

// Each category's history of the amounts (an accrual's of the hours) by
// card and month, and the journal lines naming it.
void PayrollCategoriesModelTest::ExpectHistoryAndJournal() {
  std::map<std::int32_t, std::map<std::pair<std::int32_t, std::int32_t>, std::int64_t>> history;
  for (std::uint8_t* r = FirstRecord(kRecordTypePayrollHistory, 0); r != nullptr;
       r = NextRecord(kRecordTypePayrollHistory, 0)) {
    const auto category = GetField<std::int32_t>(r, payroll_history::kCategory);
    const auto card = GetField<std::int32_t>(r, payroll_history::kEmployee);
    const auto selector = GetField<std::int16_t>(r, payroll_history::kSelector);
    const bool accrual = model_.categories.count(category) != 0 && model_.categories[category].kind == kAccrualKind;
    if (selector == (accrual ? 1 : 0)) {
      for (std::int32_t month = 0; month < 12; ++month) {
        const double amount = GetField<double>(r, payroll_history::kMonthly + 8 * month);
        if (amount != 0.0) history[category][{card, month}] = std::llround(amount * 100.0);
      }
    }
    ReleaseRecord(kRecordTypePayrollHistory, RecordImageId(r));
  }
  std::map<std::int32_t, std::int32_t> journal;
  for (std::uint8_t* r = FirstRecord(kRecordTypeJournal, 0); r != nullptr; r = NextRecord(kRecordTypeJournal, 0)) {
    ++journal[GetField<std::int32_t>(r, journal::kPayrollCategory)];
    ReleaseRecord(kRecordTypeJournal, RecordImageId(r));
  }
  for (const auto& [id, kept] : history) EXPECT_EQ(model_.categories.count(id), 1u) << "history of " << id;
  for (const auto& [id, c] : model_.categories) {
    EXPECT_EQ(history[id], c.history) << "history of " << id;
    EXPECT_EQ(journal[id], c.journalLines) << "journal lines naming " << id;
  }
  for (std::int32_t card : employees_) {
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypeCard, card, card::kRecordLength);
    EXPECT_EQ(GetField<std::int32_t>(r, card::kLink396), model_.cardClassification[card]) << "class of " << card;
    ReleaseRecord(kRecordTypeCard, card);
  }
}

// A category's list 72: the rows ticked in its sub-list, and for a
// contribution in mode 4 the first tax it is linked with.
std::set<std::int32_t> PayrollCategoriesModelTest::LeftOutOf(std::int32_t id) const {
  const ModelCategory& c = model_.categories.at(id);
  std::set<std::int32_t> ids = c.leftOut;
  if (c.kind == kContributionKind && c.mode == kLinkedTaxMode) ids.insert(taxes_.front());
  return ids;
}

// A contribution paid by the employer (modes 1, 2, 3 and 6) has an expense
// account; one withheld from the employee has none and is worked out from
// wages only.
void PayrollCategoriesModelTest::ExpectContribution(std::int32_t id) const {
  const ModelCategory& c = model_.categories.at(id);
  EXPECT_EQ(ContributionCategory_Mode(id), c.mode) << "mode of " << id;
  const bool employerPaid = c.mode == 1 || c.mode == 2 || c.mode == 3 || c.mode == 6;
  EXPECT_EQ(Long(id, payroll_category::kSecondAccount) != 0, employerPaid) << "expense account of " << id;
  if (!employerPaid) {
    for (int offset : {payroll_category::kCalculationBasis, payroll_category::kLimitBasis}) {
      EXPECT_EQ(PayrollCategory_GetTypeCode(Long(id, offset)), payroll_category::kWages) << "a basis of " << id;
    }
  }
  EXPECT_EQ(ContributionCategory_Amount(id, ContributionAmount::kPercentBasis), c.percentBasisAmount) << id;
  EXPECT_EQ(ContributionCategory_Amount(id, ContributionAmount::kFurther), c.furtherAmount) << id;
}

PayrollCategoriesModelTest::Step PayrollCategoriesModelTest::RandomStep() {
  switch (random_() % 26) {
    case 0:
    case 1:
      return Create();
    case 2:
      return Rename();
    case 3:
      return StoreValue();
    case 4:
      return Radio();
    case 5:
      return Period();
    case 6:
      return ChooseMode();
    case 7:
      return LinkState();
    case 8:
      return StoreRateOrBase();
    case 9:
      return Tick();
    case 10:
      return SelectAll();
    case 11:
      return Sources();
    case 12:
      return PayType();
    case 13:
      return Delete();
    case 14:
      return WageRate();
    case 15:
      return ContributionMode();
    case 16:
      return FurtherAmount();
    case 17:
    case 18:
      return TypeBasis();
    case 19:
      return History();
    case 20:
      return JournalLine();
    case 21:
      return Classify();
    case 22:
    case 23:
      return WagePayOption();
    default:
      return Classification();
  }
}

void PayrollCategoriesModelTest::ExpectAgreement(const std::string& after) {
  SCOPED_TRACE(after);
  std::vector<std::int32_t> stored;
  for (std::uint8_t* r = FirstRecord(kRecordTypePayrollCategory, 0); r != nullptr;
       r = NextRecord(kRecordTypePayrollCategory, 0)) {
    stored.push_back(RecordImageId(r));
    ReleaseRecord(kRecordTypePayrollCategory, stored.back());
  }
  ASSERT_EQ(AsSet(stored), AsSet(AllCategories())) << "the categories there";
  std::map<std::int32_t, std::vector<std::int32_t>> list72, list71, list76, list224;
  std::map<std::int32_t, std::int32_t> references;
  std::map<std::int32_t, std::vector<std::int32_t>> list77;
  for (std::int32_t card : employees_) {
    list77[card] = LoadIdList(payroll_id_list::kEmployeeCategories, kRecordTypeCard, card);
    for (std::int32_t category : list77[card]) {
      EXPECT_TRUE(Has(LoadIdList(payroll_id_list::kCategoryEmployees, kRecordTypePayrollCategory, category), card))
          << category << " names " << card;
    }
  }
  for (std::int32_t id : stored) {
    list72[id] = LoadCategoryIdList72(id);
    list71[id] = LoadCategoryIdList71(id);
    list76[id] = LoadIdList(payroll_id_list::kWageAccruals, kRecordTypePayrollCategory, id);
    list224[id] = AccrualCategory_Sources(id);
    ++references[Long(id, payroll_category::kCalculationBasis)];
    ++references[Long(id, payroll_category::kLimitBasis)];
  }
  for (std::int32_t id : stored) {
    const ModelCategory& c = model_.categories[id];
    if (c.kind != 0) EXPECT_EQ(std::string(PayrollCategory_GetName(id).c_str()), c.name) << id;
    if (c.kind != 0) EXPECT_EQ(AsSet(list72[id]), LeftOutOf(id)) << "left out by " << id;
    for (std::int32_t b : list72[id]) EXPECT_TRUE(Has(list71[b], id)) << id << " leaves out " << b;
    for (std::int32_t a : list71[id]) EXPECT_TRUE(Has(list72[a], id)) << a << " leaves out " << id;
    for (std::int32_t accrual : list76[id]) EXPECT_TRUE(Has(list224[accrual], id)) << id << " feeds " << accrual;
    for (std::int32_t wage : list224[id]) EXPECT_TRUE(Has(list76[wage], id)) << wage << " feeds " << id;
    if (c.kind == kAccrualKind) EXPECT_EQ(AsSet(list224[id]), c.sources) << "sources of " << id;
    const std::vector<std::int32_t> employees =
        LoadIdList(payroll_id_list::kCategoryEmployees, kRecordTypePayrollCategory, id);
    if (c.kind != 0) EXPECT_EQ(AsSet(employees), c.employees) << "employees of " << id;
    for (std::int32_t card : employees) EXPECT_TRUE(Has(list77[card], id)) << card << " has " << id;
    if (c.kind == kWageKind) {
      EXPECT_EQ(WageCategory_IsHourly(id), c.hourly) << id;
      EXPECT_EQ(WageCategory_Multiplier(id), c.multiplier) << "multiplier of " << id;
      EXPECT_EQ(WageCategory_FixedRate(id), c.fixedRate) << "fixed rate of " << id;
      EXPECT_EQ(WageCategory_PaysFixedRate(id), c.fixedForm) << "rate form of " << id;
      EXPECT_EQ(WageCategory_IsPaidOutside(id), c.paidOutside) << "paid outside: " << id;
      EXPECT_EQ(WageCategory_TipKind(id), c.tipKind) << "tip kind of " << id;
      EXPECT_EQ(WageCategory_ReducesSalary(id), c.reducesSalary) << "hours off a salary: " << id;
      std::int32_t feeding = 0;
      for (const auto& [accrual, wages] : list224)
        feeding += static_cast<std::int32_t>(std::count(wages.begin(), wages.end(), id));
      EXPECT_EQ(AccrualCountOf(id), feeding) << "accruals fed by " << id;
    }
    EXPECT_EQ(Long(id, payroll_category::kUseCount), references[id]) << "use count of " << id;
    if (c.kind == kContributionKind) ExpectContribution(id);
    if (c.kind == kExpenseKind) {
      EXPECT_EQ(ExpenseCategory_Mode(id), c.mode) << id;
      EXPECT_EQ(ExpenseCategory_State(id), ExpenseModeTakesState(c.mode) ? c.state : 0) << id;
    }
  }
  for (std::int32_t state : states_) {
    EXPECT_EQ(StateRecord_GetCategory(state, true), SlotHolder(state, 2, 0)) << "first slot of " << state;
    EXPECT_EQ(StateRecord_GetCategory(state, false), SlotHolder(state, 3, 0)) << "second slot of " << state;
  }
  FreeRecordList(kClassificationsList);
  BuildRecordList(kClassificationsList);
  std::vector<std::int32_t> listed(RecordListBlock(kClassificationsList),
                                   RecordListBlock(kClassificationsList) + RecordListCount(kClassificationsList));
  std::vector<std::int32_t> sorted = listed;
  std::sort(sorted.begin(), sorted.end());
  std::vector<std::int32_t> expected;
  for (const auto& entry : model_.classifications) expected.push_back(entry.first);
  EXPECT_EQ(sorted, expected) << "list 284 holds every classification once";
  for (std::size_t i = 0; i < listed.size(); ++i) {
    EXPECT_EQ(std::string(Classification_GetName(listed[i]).c_str()), model_.classifications[listed[i]]);
    if (i > 0) {
      EXPECT_LE(Folded(Classification_GetName(listed[i - 1]).c_str()),
                Folded(Classification_GetName(listed[i]).c_str()))
          << "case-blind order at " << i;
    }
  }
  ExpectHistoryAndJournal();
  EXPECT_FALSE(IsFileLocked());
}

std::uint32_t ModelSeed() {
  if (const char* given = std::getenv("ZORV_MODEL_SEED"))
    return static_cast<std::uint32_t>(std::strtoul(given, nullptr, 10));
  return std::random_device{}();
}

// Every record written, made or deleted between the two snapshots, with the
// bytes that changed.
std::vector<std::string> Differences(const Snapshot& before, const Snapshot& now) {
  std::vector<std::string> found;
  for (const auto& [key, bytes] : now) {
    const std::string record = std::to_string(key.first) + "/" + std::to_string(key.second);
    const auto was = before.find(key);
    if (was == before.end()) {
      found.push_back("made " + record);
    } else if (was->second != bytes) {
      std::string changed = "wrote " + record + " at";
      for (std::size_t i = 0; i < std::min(bytes.size(), was->second.size()); ++i) {
        if (bytes[i] != was->second[i]) changed += " " + std::to_string(i);
      }
      found.push_back(changed);
    }
  }
  for (const auto& entry : before) {
    if (now.count(entry.first) == 0) {
      found.push_back("deleted " + std::to_string(entry.first.first) + "/" + std::to_string(entry.first.second));
    }
  }
  return found;
}

TEST_F(PayrollCategoriesModelTest, RandomEditsKeepTheRecordsAsTheModelHasThem) {
  const std::uint32_t seed = ModelSeed();
  SCOPED_TRACE("seed " + std::to_string(seed) + " (ZORV_MODEL_SEED runs it again)");
  random_.seed(seed);
  answers_.seed(seed + 1);
  constexpr int kSteps = 400;
  for (int n = 0; n < kSteps && !HasFailure(); ++n) {
    const Snapshot before = Records();
    ProgramFailureFlag = 0;
    alertAnswer = 1;
    asked_.clear();
    locked_ = random_() % 12 == 0;
    payRun_ = random_() % 8 == 0 ? Pick(Editable()) : 0;
    std::string held = locked_ ? " (the file held elsewhere)" : "";
    if (payRun_ != 0) held += " (" + std::to_string(payRun_) + " in the pay run)";
    Step step;
    if (locked_) {
      WithTheFileLockedElsewhere([&] { step = RandomStep(); });
      alertAnswer = 1;
      locked_ = false;
    } else {
      step = RandomStep();
    }
    const std::string after = "step " + std::to_string(n) + ": " + step.what + held;
    if (step.refused) EXPECT_EQ(Differences(before, Records()), std::vector<std::string>{}) << after;
    ExpectAgreement(after);
  }
  EXPECT_EQ(VerifyProblems({20, 23, 24, 25, 26}), std::vector<std::string>{});
}

}  // namespace
}  // namespace datatest
