// A year of pay runs for random employees against a model kept apart from
// the program (pay_year_model.py): each run built and recorded as Process
// Payroll does it, with timesheet overtime and hours typed in Pay Employee;
// withholding changed on the cards between runs; paychecks saved again
// (recorded anew, or only their printing flag written in place), reversed or
// deleted as Pay Employee does it; each month's taxes paid in
// Pay Liabilities and now and then a payment taken back; and a run and
// reversals the program refuses. The employer pays expenses on some
// employees (a percentage up to a yearly limit, a monthly amount shared out
// over the month's pays) and retirement contributions are entered in some
// standard pays, the employer's and the employee's. Some wage lines are
// split over jobs before their run is recorded. After each step the
// paychecks' taxes, expenses and contributions, their job shares, the
// accounts, the liability statuses and the history must be the model's, and the history what the
// file's repair rebuilds from the paychecks.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "banking/electronic_payments.h"
#include "cards/employee_tax_links.h"
#include "core/alerts.h"
#include "core/dates.h"
#include "core/failure.h"
#include "core/memory.h"
#include "core/string_lists.h"
#include "data/company_record.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/updates.h"
#include "objects/account_balances.h"
#include "objects/linked_accounts.h"
#include "objects/payroll_categories.h"
#include "objects/payroll_history.h"
#include "objects/payroll_id_lists.h"
#include "objects/payroll_standard_pay.h"
#include "objects/record_fields.h"
#include "objects/record_lists.h"
#include "objects/record_list_documents.h"
#include "objects/reversal.h"
#include "pay_books_fixture.h"
#include "payroll/job_allocation.h"
#include "payroll/liability_payment.h"
#include "payroll/pay_employee_edits.h"
#include "payroll/payroll_category_creation.h"
#include "payroll/pay_run_building.h"
#include "payroll/pay_run_recording.h"
#include "payroll/paycheck_line_accounts.h"
#include "payroll/payroll_tax_links.h"
#include "payroll/payroll_tax_records.h"
#include "payroll/recorded_paycheck.h"
#include "payroll/tax_table_load.h"
#include "setup/record_file_checks.h"
#include "setup/verification_pass.h"
#include "shell/payroll_history_repair.h"
#include "shell/post_open_checks.h"
#include "timebilling/activity_slip_record.h"
#include "win/headless.h"
#include "windows/dialog_manager.h"
#include "windows/window_test_support.h"

namespace {

constexpr std::int16_t kYear = 2025;
constexpr int kBaseSalaryCategory = 296;
constexpr double kSocialSecurityBase = 184500.00;  // the test tables' base and rate
constexpr double kSocialSecurityRate = 6.2;
constexpr std::int16_t kAmounts = 0, kHours = 1, kSubjectWages = 2;
constexpr std::int32_t kLiabilityRole = 23;
constexpr std::uint32_t kFixedAmountPerPeriod = 2;
constexpr double kDues = 12.50;
constexpr std::int32_t kExpenseRole = 21;
constexpr std::int32_t kListedPayEmployee = 3;
constexpr std::int32_t kPayMethodCash = 0;
constexpr std::uint32_t kPercentage = 1, kFixedAmount = 2, kLimitAmount = 2;
constexpr std::int16_t kPerMonth = 1, kPerYear = 2;
constexpr std::uint32_t kMedicareWagesMode = 0, kOwnBasisMode = 4;
constexpr std::uint32_t kEmployerPaidMode = 1, kEmployeeDeductedMode = 5;

std::int64_t Cents(double amount) { return std::llround(amount * 100); }
std::int16_t AnswerFirst(std::int16_t) { return 1; }

// The taxes of a paycheck in the model's order; the earned income credit
// is paid with the wages, a tax of 0 or less.
enum Tax { kFederal, kSocialSecurity, kMedicare, kState, kDisability, kEarnedIncomeCredit, kTaxCount };
const char* const kTaxCodes[kTaxCount] = {"FED ", "FSOC", "FMED", nullptr, nullptr, "EIC "};

struct ModelPaycheck {
  int employee = 0;
  double base = 0, baseHours = 0, overtime = 0, overtimeHours = 0;
  double taxes[kTaxCount] = {};
  double dues = 0;  // the deduction
  double comp = 0, plan = 0;  // the employer's expenses
  double match = 0, saving = 0;  // the employer's contribution and the employee's
  double Wages() const { return base + overtime; }
  double Expenses() const { return comp + plan + match; }
  double Withheld() const {
    double withheld = dues + saving;
    for (const double tax : taxes) withheld += tax;
    return withheld;
  }
  double Net() const { return Wages() - Withheld(); }
};

// A wage line split over jobs: the line's category and each job's share
// in cents, in the jobs' order; no category when nothing is split.
struct JobSplit {
  std::int32_t category = 0;
  std::vector<std::pair<std::int32_t, std::int64_t>> shares;
};

// A paycheck still standing: its first journal line, month and amounts.
struct Standing {
  std::int32_t first = 0;
  int month = 0;  // 0 to 11
  ModelPaycheck paycheck;
  bool paid = false;  // its taxes paid by a payment still standing
  std::int32_t method = 0;  // how it is paid: cash (0), cheque or electronic
  JobSplit jobs;
};

// A liability payment still standing: its first journal line, the month
// (0 to 11) whose taxes it paid and its amount.
struct Payment {
  std::int32_t first = 0;
  int month = 0;
  double amount = 0;
};

class PayYearTest : public paytest::PayBooksTest {
 protected:
  void SetUp() override {
    paytest::PayBooksTest::SetUp();
    SetAlertResponder(AnswerFirst);
    InstallPayRunListCases();
    InstallDocumentListCases();  // the electronic payments' list
    salary_ = Category(payroll_category::kWages, 0, 1.0);
    hourly_ = Category(payroll_category::kWages, payroll_category::kHourlyBit, 1.0);
    overtime_ = Category(payroll_category::kWages, payroll_category::kHourlyBit, 1.5);
    ASSERT_TRUE(BeginUpdate());
    SetCurrentPayrollYear(kYear);
    SetCompanyLong(kBaseSalaryCategory, 648, salary_);
    SetCompanyLong(kBaseSalaryCategory + 4, 649, hourly_);
    LinkPayFromAccounts(&run_);
    wageExpense_ = Account(4);
    // The payable account takes what is withheld.
    payable_ = Account(1);
    SetCompanyLinkedAccount(kLiabilityRole, payable_);
    // The deduction and the contributions are worked out over the base
    // salary and limited by it, as new ones are.
    const CategoryCalculation overSalary = {.basisCategory = salary_, .limitCategory = salary_};
    CategoryCalculation fixed = overSalary;
    fixed.basis = kFixedAmountPerPeriod;
    fixed.amount = kDues;
    dues_ = CreateDeductionCategory("Union Dues", fixed);
    // The employer's expenses: a percentage of the Medicare wages up to a
    // yearly limit, and a monthly amount shared out over the month's pays.
    employerExpense_ = Account(4);
    SetCompanyLinkedAccount(kExpenseRole, employerExpense_);
    comp_ = CreatePayrollCategory("Workers Comp", kMedicareWagesMode,
                                  {.basis = kPercentage, .percentage = 2.5, .limit = kLimitAmount,
                                   .limitAmount = 1500.00, .limitPeriod = kPerYear});
    plan_ = CreatePayrollCategory("Health Plan", kOwnBasisMode,
                                  {.basis = kFixedAmount, .amount = 100.00, .amountPeriod = kPerMonth});
    // Retirement contributions of an entered amount: the employer's, paid
    // as an expense, and the employee's, deducted from the pay.
    match_ = CreateContributionCategory("Retirement Match", {.mode = kEmployerPaidMode, .calculation = overSalary});
    saving_ = CreateContributionCategory("Retirement Saving", {.mode = kEmployeeDeductedMode, .calculation = overSalary});
    EndUpdate();
    ASSERT_TRUE(BeginUpdate());
    for (int k = 0; k < 3; ++k) jobs_.push_back(Make(kRecordTypeJob, job::kKind, job::kSize, [](std::uint8_t*) {}));
    EndUpdate();
    LoadTables();
    ProcessPayroll_SetOpenRun(&run_);
  }
  void TearDown() override {
    FreeRun();
    ProcessPayroll_SetOpenRun(nullptr);
    SetAlertResponder(nullptr);
    paytest::PayBooksTest::TearDown();
  }
  void FreeRun() {
    run_.lines.clear();
    for (const std::int16_t n : {kPayRunEmployees, kPayRunTimeEntries, kPayRunIncluded}) FreeRecordList(n);
  }

  static std::int32_t Category(std::int16_t type, std::uint32_t flags, double multiplier) {
    EXPECT_TRUE(BeginUpdate());
    const std::int32_t id = Make(kRecordTypePayrollCategory, type, payroll_category::kFullSize, [=](std::uint8_t* r) {
      PutField<std::int16_t>(r, payroll_category::kTypeCode, type);
      PutField<std::uint32_t>(r, payroll_category::kFlags, flags);
      PutField<double>(r, payroll_category::kRateMultiplier, multiplier);
    });
    EndUpdate();
    return id;
  }

  // The engine's test tables.
  static void LoadTables() {
    std::ifstream in(std::string(ZORV_PAY_CALC_DIR) + "/zorvtax2026.ptt", std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    ASSERT_EQ(LoadTaxTableFileBytes(bytes.str(), GetIndString(6030, 40).c_str()), TaxTableFault::kNone);
  }

  // An employee card of the model's row: frequency, pay, filing status
  // (the same for the federal and the state tax), withholding and state.
  std::int32_t Employee(std::istream& row) {
    int index = 0, hourly = 0, status = 0;
    std::int16_t frequency = 0;
    double pay = 0, periodHours = 0, allowances[2] = {}, extra[2] = {};
    std::string state;
    row >> index >> frequency >> hourly >> pay >> periodHours >> status >> allowances[0] >> extra[0];
    row.ignore(1);
    std::getline(row, state, '\t');
    int dues = 0, comp = 0, plan = 0;
    double match = 0, saving = 0;
    int credit = 0;
    row >> allowances[1] >> extra[1] >> dues >> comp >> plan >> match >> saving >> credit;
    std::vector<std::int32_t> categories = {hourly != 0 ? hourly_ : salary_};
    if (hourly != 0) categories.push_back(overtime_);
    if (dues != 0) categories.push_back(dues_);
    if (comp != 0) categories.push_back(comp_);
    if (plan != 0) categories.push_back(plan_);
    if (match != 0) categories.push_back(match_);
    if (saving != 0) categories.push_back(saving_);
    // The credit is the employee's when its category is among the card's own.
    if (credit != 0) categories.push_back(PayrollTax_GetCategory(PayrollTax_FindByCode(kTaxCodes[kEarnedIncomeCredit])));
    EXPECT_TRUE(BeginUpdate());
    const std::int32_t card = Make(kRecordTypeCard, card::kEmployee, card::kRecordLength, [&](std::uint8_t* r) {
      PutField<std::int32_t>(r, card::kAccount, wageExpense_);
      PutField<std::int16_t>(r, card::kType, card::kEmployee);
      PutField<std::int16_t>(r, card::kLayout, frequency);
      PutField<double>(r, card::kSalary, pay);
      PutField<std::uint32_t>(r, card::kFlags, hourly != 0 ? card::kFlagHourly : 0);
      PutField<double>(r, card::kPeriodHours, periodHours);
      for (int level = 0; level < 2; ++level) {
        PutField<std::int16_t>(r, card::kFilingStatus + 2 * level, static_cast<std::int16_t>(status));
      }
      WriteWithholding(r, allowances, extra);
    });
    StoreIdList(payroll_id_list::kEmployeeCategories, kRecordTypeCard, card, categories);
    // The taxes as the card takes them: the state's tax for both references,
    // which brings the tax categories that apply onto the paychecks.
    const std::int32_t tax = PayrollTax_FindByCode(state.c_str());
    Card_SetEmployeeTaxRef312(card, tax);
    Card_SetEmployeeStateTax(card, tax);
    Employee_RebuildTaxCategories(card);
    EnterContributions(card, match, saving);
    EndUpdate();
    for (int t = 0; t < kTaxCount; ++t) {
      const std::string code = t == kState ? state : t == kDisability ? state.substr(0, 2) + "DI" : kTaxCodes[t];
      taxesOf_[card][t] = PayrollTax_GetCategory(PayrollTax_FindByCode(code.c_str()));
    }
    if (credit == 0) taxesOf_[card][kEarnedIncomeCredit] = 0;
    return card;
  }
  // The contributions' amounts entered in the employee's standard pay: the
  // employer's as an expense (a debit), the employee's as a deduction.
  void EnterContributions(std::int32_t card, double match, double saving) const {
    TransactionLine* lines = nullptr;
    NewZeroedBlock(&lines, 0);
    RecalculateStandardPay(card, &lines);
    for (const auto& [category, debit, credit] : {std::tuple{match_, match, 0.0}, std::tuple{saving_, 0.0, saving}}) {
      const std::int32_t at = FindPaycheckLineOfCategory(lines, category);
      if (at < 1) continue;
      lines[at].debit = debit;
      lines[at].credit = credit;
    }
    RecalculateStandardPay(card, &lines);
    TransactionHeader* none = nullptr;
    FreeTransaction(&none, &lines);
  }
  static void WriteWithholding(std::uint8_t* card, const double allowances[2], const double extra[2]) {
    for (int level = 0; level < 2; ++level) {
      PutField<double>(card, card::kAllowances + 8 * level, allowances[level]);
      PutField<double>(card, card::kExtraWithholding + 8 * level, extra[level]);
    }
  }
  static void ChangeWithholding(std::int32_t employee, std::istream& row) {
    double allowances[2] = {}, extra[2] = {};
    row >> allowances[0] >> extra[0] >> allowances[1] >> extra[1];
    ASSERT_TRUE(BeginUpdate());
    WriteWithholding(UseRecordAtLeast(kRecordTypeCard, employee, card::kRecordLength), allowances, extra);
    ReleaseRecord(kRecordTypeCard, employee);
    EndUpdate();
  }
  void Overtime(std::int32_t employee, double hours, DayNumber day) {
    ASSERT_TRUE(BeginUpdate());
    Make(kRecordTypeActivitySlip, activity_slip::kKindTimesheetEntry, activity_slip::kSize, [&](std::uint8_t* r) {
      PutField<std::int32_t>(r, activity_slip::kEmployee, employee);
      PutField<std::int32_t>(r, activity_slip::kPayrollCategory, overtime_);
      PutField<double>(r, activity_slip::kUnits, hours);
      PutField<DayNumber>(r, activity_slip::kDate, day);
      PutField<std::uint32_t>(r, activity_slip::kPayrollFlags, 2u);
    });
    EndUpdate();
  }

  // The first journal line of the employee's paycheck dated on the day,
  // among the transactions posted last (in set order, latest first).
  static std::int32_t RecordedPaycheckOf(std::int32_t employee, DayNumber day) {
    for (std::int32_t id = LastRecordId(kRecordTypeJournal, journal::kIndexSet); id != 0;
         id = PrevRecordId(kRecordTypeJournal, journal::kIndexSet)) {
      const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, id, journal::kSize);
      const bool found = GetField<std::int32_t>(r, journal::kCard) == employee &&
                         GetField<DayNumber>(r, journal::kDate) == day &&
                         GetField<std::int32_t>(r, journal::kLineNumber) == 0;
      ReleaseRecord(kRecordTypeJournal, id);
      if (found) return id;
    }
    return 0;
  }

  // The signed amount (a debit above 0) and the hours of the category's
  // line; 0 without one.
  static double Amount(const TransactionLine* lines, std::int32_t category) {
    const std::int32_t at = FindPaycheckLineOfCategory(lines, category);
    return at < 1 ? 0 : lines[at].debit - lines[at].credit;
  }
  static double Hours(const TransactionLine* lines, std::int32_t category) {
    const std::int32_t at = FindPaycheckLineOfCategory(lines, category);
    return at < 1 ? 0 : lines[at].quantity;
  }
  // The category of one of the employee's taxes; 0 when it has none.
  std::int32_t TaxCategory(std::int32_t employee, int tax) const { return taxesOf_.at(employee)[tax]; }

  // A built paycheck against the model's: wages and their hours, the dues
  // and each tax withheld, the net pay the wages less those, and lines that
  // balance.
  void ExpectPaycheck(const PayRunLine& line, const ModelPaycheck& expected) const {
    const TransactionLine* lines = line.lines;
    const std::int32_t employee = line.paycheck.employee;
    const bool hourly = Amount(lines, hourly_) != 0;
    EXPECT_EQ(Cents(Amount(lines, hourly ? hourly_ : salary_)), Cents(expected.base)) << "base wage";
    EXPECT_EQ(Cents(Amount(lines, overtime_)), Cents(expected.overtime)) << "overtime";
    EXPECT_EQ(std::llround(Hours(lines, hourly_) * 1000), std::llround(expected.baseHours * 1000)) << "hours";
    EXPECT_EQ(std::llround(Hours(lines, overtime_) * 1000), std::llround(expected.overtimeHours * 1000))
        << "overtime hours";
    for (int tax = 0; tax < kTaxCount; ++tax) {
      const std::int32_t category = TaxCategory(employee, tax);
      EXPECT_EQ(category != 0 ? Cents(-Amount(lines, category)) : 0, Cents(expected.taxes[tax])) << "tax " << tax;
    }
    EXPECT_EQ(Cents(-Amount(lines, dues_)), Cents(expected.dues)) << "dues";
    ExpectExpenseLines(lines, comp_, expected.comp);
    ExpectExpenseLines(lines, plan_, expected.plan);
    ExpectExpenseLines(lines, match_, expected.match);
    EXPECT_EQ(Cents(-Amount(lines, saving_)), Cents(expected.saving)) << "the employee's contribution";
    if (expected.saving != 0) EXPECT_EQ(lines[FindPaycheckLineOfCategory(lines, saving_)].account, payable_);
    EXPECT_EQ(Cents(lines[0].credit - lines[0].debit), Cents(expected.Net())) << "net pay: wages less dues and taxes";
    std::int64_t balance = 0;
    for (std::int32_t i = 0; i < LineCount(lines); ++i) balance += Cents(lines[i].debit) - Cents(lines[i].credit);
    EXPECT_EQ(balance, 0) << "the paycheck's lines balance";
  }

  // An employer's expense or contribution is a debit to the expense account
  // and the same credit to the payable account on the line after it.
  void ExpectExpenseLines(const TransactionLine* lines, std::int32_t category, double expected) const {
    SCOPED_TRACE(testing::Message() << "expense " << category);
    const std::int32_t at = FindPaycheckLineOfCategory(lines, category);
    if (at < 1) {
      EXPECT_EQ(Cents(expected), 0) << "no line";
      return;
    }
    ASSERT_LT(at + 1, LineCount(lines));
    const TransactionLine& expense = lines[at];
    const TransactionLine& payable = lines[at + 1];
    EXPECT_EQ(Cents(expense.debit - expense.credit), Cents(expected)) << "the expense";
    EXPECT_EQ(Cents(payable.credit - payable.debit), Cents(expected)) << "what is owed for it";
    EXPECT_EQ(std::abs(payable.payrollCategory), category);
    EXPECT_EQ(expense.account, employerExpense_);
    EXPECT_EQ(payable.account, payable_);
  }

  // The history the standing paychecks make: (employee, category,
  // selector, month) to cents or thousandths of hours.
  using HistoryKey = std::tuple<std::int32_t, std::int32_t, std::int16_t, int>;
  std::map<HistoryKey, std::int64_t> ModelHistory() const {
    std::map<HistoryKey, std::int64_t> h;
    for (const Standing& s : standing_) {
      const ModelPaycheck& p = s.paycheck;
      const std::int32_t e = employees_.at(p.employee);
      const bool hourly = p.baseHours != 0;
      h[{e, hourly ? hourly_ : salary_, kAmounts, s.month}] += Cents(p.base);
      if (hourly) {
        h[{e, hourly_, kHours, s.month}] += std::llround(p.baseHours * 1000);
        h[{e, overtime_, kAmounts, s.month}] += Cents(p.overtime);
        h[{e, overtime_, kHours, s.month}] += std::llround(p.overtimeHours * 1000);
      }
      if (p.dues != 0) h[{e, dues_, kAmounts, s.month}] += Cents(p.dues);
      // An expense's companion of subject wages stays empty: only wages
      // post to it, and only for taxes.
      if (p.comp != 0) h[{e, comp_, kAmounts, s.month}] += Cents(p.comp);
      if (p.plan != 0) h[{e, plan_, kAmounts, s.month}] += Cents(p.plan);
      if (p.match != 0) h[{e, match_, kAmounts, s.month}] += Cents(p.match);
      if (p.saving != 0) h[{e, saving_, kAmounts, s.month}] += Cents(p.saving);
      for (int tax = 0; tax < kTaxCount; ++tax) {
        const std::int32_t category = TaxCategory(e, tax);
        if (category == 0) continue;
        h[{e, category, kAmounts, s.month}] += Cents(p.taxes[tax]);
        h[{e, category, kSubjectWages, s.month}] += Cents(p.Wages());
      }
    }
    return h;
  }
  // The twelve months of a history record; nothing without one.
  static std::vector<double> StoredMonths(std::int32_t employee, std::int32_t category, std::int16_t selector) {
    std::vector<double> months(12, 0.0);
    const std::int32_t id = FindPayrollHistoryRecord(employee, category, selector);
    const std::uint8_t* r = id != 0 ? UseRecordAtLeast(kRecordTypePayrollHistory, id, payroll_history::kSize) : nullptr;
    if (r == nullptr) return months;
    for (int m = 0; m < 12; ++m) months[m] = GetField<double>(r, payroll_history::kMonthly + 8 * m);
    ReleaseRecord(kRecordTypePayrollHistory, id);
    return months;
  }
  void ExpectHistory(const char* what) const {
    SCOPED_TRACE(what);
    const std::map<HistoryKey, std::int64_t> model = ModelHistory();
    for (const auto& [index, employee] : employees_) {
      for (const std::int32_t category :
           LoadIdList(payroll_id_list::kEmployeeCategories, kRecordTypeCard, employee)) {
        for (const std::int16_t selector : {kAmounts, kHours, kSubjectWages}) {
          const std::vector<double> months = StoredMonths(employee, category, selector);
          double year = 0;
          for (int month = 0; month < 12; ++month) {
            const auto it = model.find({employee, category, selector, month});
            const std::int64_t expected = it == model.end() ? 0 : it->second;
            const double stored = months[month];
            year += stored;
            EXPECT_EQ(selector == kHours ? std::llround(stored * 1000) : Cents(stored), expected)
                << "employee " << employee << " category " << category << " selector " << selector << " month "
                << month;
          }
          if (category == TaxCategory(employee, kSocialSecurity) && selector == kAmounts) {
            EXPECT_LE(Cents(year), Cents(kSocialSecurityBase * kSocialSecurityRate / 100)) << "employee " << employee;
          }
        }
      }
    }
  }

  // The pay-from account of each pay method, the wage and employer expense
  // and payable accounts against the standing paychecks and payments, and
  // the electronic paychecks waiting to be paid.
  void ExpectAccounts() const {
    std::int64_t wages = 0, withheld = 0, expenses = 0;
    std::map<std::int32_t, std::int64_t> paidFrom;  // by pay method
    std::vector<std::int32_t> electronic = reversedElectronic_;
    for (const Standing& s : standing_) {
      wages += Cents(s.paycheck.Wages());
      withheld += Cents(s.paycheck.Withheld());
      expenses += Cents(s.paycheck.Expenses());
      paidFrom[s.method] += Cents(s.paycheck.Net());
      if (s.method == kPayMethodElectronic) electronic.push_back(s.first);
    }
    for (const Payment& p : payments_) {
      paidFrom[kPayMethodCheque] += Cents(p.amount);
      withheld -= Cents(p.amount);
    }
    for (const std::int32_t method : {kPayMethodCash, kPayMethodCheque, kPayMethodElectronic}) {
      EXPECT_EQ(Cents(AccountBalance(PayRun_AccountOfMethod(run_, method))), -paidFrom[method])
          << "the account of pay method " << method;
    }
    // Prepare Electronic Payments lists the electronic paychecks waiting,
    // a reversal (a debit to the clearing account) among them.
    std::vector<std::int32_t> listed =
        ElectronicPayments_Listed(run_.electronicAccount, DayNumberOf(kYear, 12, 31), kListedPayEmployee);
    std::sort(listed.begin(), listed.end());
    std::sort(electronic.begin(), electronic.end());
    EXPECT_EQ(listed, electronic) << "the electronic paychecks listed";
    EXPECT_EQ(Cents(AccountBalance(wageExpense_)), wages) << "wage expense";
    EXPECT_EQ(Cents(AccountBalance(employerExpense_)), expenses) << "the employer's expenses";
    EXPECT_EQ(Cents(AccountBalance(payable_)), -withheld - expenses)
        << "dues and taxes withheld and the employer's expenses, less what was paid";
  }

  // Each account's balance is the sum of the journal lines posted to it,
  // and all the lines together balance.
  void ExpectAccountsEqualTheirLines() const {
    std::map<std::int32_t, std::int64_t> lines;
    std::int64_t all = 0;
    for (std::int32_t id = FirstRecordId(kRecordTypeJournal, journal::kIndexSet); id != 0;
         id = NextRecordId(kRecordTypeJournal, journal::kIndexSet)) {
      const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, id, journal::kSize);
      const std::int64_t amount = Cents(GetField<double>(r, journal::kAmount));
      const std::int64_t signedAmount = journal::IsCredit(r) ? -amount : amount;
      lines[GetField<std::int32_t>(r, journal::kAccount)] += signedAmount;
      all += signedAmount;
      ReleaseRecord(kRecordTypeJournal, id);
    }
    EXPECT_EQ(all, 0) << "the journal balances";
    for (const std::int32_t account :
         {run_.cashAccount, run_.chequeAccount, run_.electronicAccount, wageExpense_, employerExpense_, payable_}) {
      EXPECT_EQ(Cents(AccountBalance(account)), lines[account]) << "account " << account;
    }
  }

  // Each tax line of the standing paychecks from the one given on is paid
  // while a standing payment pays its month, else owed; the dues and the
  // employer's expenses are owed.
  void ExpectStatuses(std::size_t from) const {
    for (std::size_t k = from; k < standing_.size(); ++k) {
      const Standing& s = standing_[k];
      const std::int32_t employee = employees_.at(s.paycheck.employee);
      std::vector<std::int32_t> taxes;
      for (int tax = 0; tax < kTaxCount; ++tax) taxes.push_back(TaxCategory(employee, tax));
      for (const std::int32_t id : TransactionLineIds(s.first)) {
        const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, id, journal::kSize);
        const std::int32_t category = GetField<std::int32_t>(r, journal::kPayrollCategory);
        const std::int16_t status = GetField<std::int16_t>(r, journal::kPaymentStatus);
        ReleaseRecord(kRecordTypeJournal, id);
        const bool tax = category != 0 && std::find(taxes.begin(), taxes.end(), category) != taxes.end();
        const bool owedOnly = category == dues_ || category == saving_ || std::abs(category) == comp_ ||
                              std::abs(category) == plan_ || std::abs(category) == match_;
        if (!tax && !owedOnly) continue;
        EXPECT_EQ(status, tax && s.paid ? kLiabilityPaid : kLiabilityUnpaid)
            << "line " << id << " of paycheck " << s.first << (tax ? ": a tax" : ": dues or an expense, never paid");
      }
    }
  }

  // A line of a run split over jobs as Job Allocation does it: the share
  // of each job but the last typed, the last ticked with what is left,
  // which must be the model's share.
  void SplitOverJobs(PayRunLine* line, const JobSplit& split) const {
    const std::int32_t at = FindPaycheckLineOfCategory(line->lines, split.category);
    ASSERT_GE(at, 1);
    TransactionLine& l = line->lines[at];
    JobAllocation a = JobAllocation_Build(jobs_, nullptr, l.debit - l.credit);
    for (std::size_t k = 0; k < split.shares.size(); ++k) {
      const auto job = std::find(jobs_.begin(), jobs_.end(), split.shares[k].first);
      const auto row = static_cast<std::int32_t>(job - jobs_.begin());
      JobAllocation_Tick(&a, row, true);
      if (k + 1 < split.shares.size()) {
        JobAllocation_SetAmount(&a, row, static_cast<double>(split.shares[k].second) / 100);
      } else {
        EXPECT_EQ(Cents(JobAllocation_Amount(a, row)), split.shares[k].second) << "the last job takes what is left";
      }
    }
    EXPECT_EQ(Cents(JobAllocation_Remaining(a)), 0);
    DisposeAndClear(&l.jobAllocations);
    l.jobAllocations = JobAllocation_Export(a);
  }
  // The job shares of a recorded paycheck (or of its reversal, credits) as
  // the journal keeps them: the split line names its first job, is marked
  // split when it has more than one, and has an allocation for each share,
  // the shares adding up to the line; every other line names no job and has none.
  static void ExpectJobShares(std::int32_t first, const JobSplit& split, bool reversal) {
    for (const std::int32_t id : TransactionLineIds(first)) {
      const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, id, journal::kSize);
      const std::int32_t category = GetField<std::int32_t>(r, journal::kPayrollCategory);
      const std::int32_t job = GetField<std::int32_t>(r, journal::kJob);
      const bool several = (journal::Flags(r) & journal::kSplitJobs) != 0;
      const std::int64_t amount = Cents(GetField<double>(r, journal::kAmount));
      ReleaseRecord(kRecordTypeJournal, id);
      SCOPED_TRACE(testing::Message() << "line " << id << " of paycheck " << first);
      const bool splitLine = split.category != 0 && category == split.category;
      std::vector<std::pair<std::int32_t, std::int64_t>> shares;
      std::int64_t total = 0;
      std::uint8_t key[6];
      PutField<std::int16_t>(key, 0, kKindJobAllocation);
      PutField<std::int32_t>(key, 2, id);
      constexpr std::int16_t kByLine = allocation::kIndexLine;
      for (std::uint8_t* a = FindRecord(kRecordTypeAllocation, kByLine, key, 6, kRelationEqual); a != nullptr;
           a = NextMatchingRecord(kRecordTypeAllocation, kByLine, key, 6, kRelationEqual)) {
        const std::int32_t allocationId = RecordImageId(a);
        EXPECT_EQ((GetField<std::uint32_t>(a, allocation::kFlags) & allocation::kCredit) != 0, reversal);
        shares.emplace_back(GetField<std::int32_t>(a, allocation::kTarget),
                            Cents(GetField<double>(a, allocation::kAmount)));
        total += shares.back().second;
        ReleaseRecord(kRecordTypeAllocation, allocationId);
      }
      EXPECT_EQ(shares, splitLine ? split.shares : decltype(shares){});
      EXPECT_EQ(job, splitLine ? split.shares.front().first : 0) << "the job the line names";
      EXPECT_EQ(several, splitLine && split.shares.size() > 1) << "split over several jobs";
      if (splitLine) EXPECT_EQ(total, amount) << "the shares add up to the line";
    }
  }

  // The accounts, history and job shares, and the statuses of the standing
  // paychecks from the one given on (only a run's own paychecks are new
  // after it).
  void ExpectBooks(std::size_t statusesFrom = 0) const {
    ExpectAccounts();
    ExpectStatuses(statusesFrom);
    ExpectHistory("as posted");
    for (const Standing& s : standing_) ExpectJobShares(s.first, s.jobs, false);
  }

  // Pays the taxes of the paychecks dated in the month (1 to 12), every row ticked,
  // from the cheque account on the month's last day.
  void PayTaxes(int month, double expected) {
    LiabilityPaymentModel pay;
    LiabilityRows rows;
    pay.type = kLiabilitiesTaxes;
    pay.datedFrom = DayNumberOf(kYear, month, 1);
    pay.datedTo = pay.date = DayNumberOf(kYear, month, DaysInMonth(month, kYear));
    PayLiabilities_FindLiabilities(&pay, &rows);
    for (std::int32_t i = 0; i < LineCount(rows.rows); ++i) LiabilityRows_SetTicked(pay, &rows, i, true);
    pay.account = run_.chequeAccount;
    pay.number = ChequeNumberPlaceholder();
    pay.amount = LiabilityRows_TickedTotal(rows);
    EXPECT_EQ(Cents(pay.amount), Cents(expected)) << "the month's taxes";
    EXPECT_EQ(LiabilityPayment_CheckOwed(pay, rows), 0);
    ProgramFailureFlag = 0;  // as the window clears it before recording
    ASSERT_TRUE(BeginUpdate());
    const std::int32_t first = PayLiabilities_PostPayment(&pay, rows);
    EndUpdate();
    LiabilityPayment_Free(&pay, &rows);
    ASSERT_NE(first, 0);
    ExpectPaymentBalances(first, expected);
    payments_.push_back({first, month - 1, expected});
    for (Standing& s : standing_) s.paid = s.paid || s.month == month - 1;
  }
  // The stored payment pays its liability lines' total, which is the
  // model's amount.
  static void ExpectPaymentBalances(std::int32_t first, double expected) {
    LiabilityPaymentModel stored;
    ASSERT_TRUE(LiabilityPayment_Load(&stored, first));
    double lines = 0;
    for (std::int32_t i = 0; i < LineCount(stored.liabilities); ++i) {
      lines += stored.liabilities[i].debit - stored.liabilities[i].credit;
    }
    EXPECT_EQ(Cents(stored.amount), Cents(expected)) << "the payment's amount";
    EXPECT_EQ(Cents(lines), Cents(expected)) << "the lines it pays";
    TransactionHeader* none = nullptr;
    FreeTransaction(&none, &stored.liabilities);
  }
  // Deletes or reverses the k-th standing payment: its month's taxes are
  // owed again.
  void TakeBackPayment(std::size_t k, bool reverse) {
    ASSERT_LT(k, payments_.size());
    paytest::TakeBackStoredPayment(payments_[k].first, reverse);
    for (Standing& s : standing_) s.paid = s.paid && s.month != payments_[k].month;
    payments_.erase(payments_.begin() + static_cast<std::ptrdiff_t>(k));
  }

  // The history rebuilt from the paychecks, as the file's repair does it
  // under its progress window (its done bit cleared first, so that it runs
  // each time).
  static void RebuildHistory() {
    ASSERT_TRUE(BeginUpdate());
    const auto flags = static_cast<std::uint32_t>(GetCompanyLong(kCompanyFixUpFlagsOffset));
    SetCompanyLong(kCompanyFixUpFlagsOffset, kFieldFixUpPayrollHistory,
                   static_cast<std::int32_t>(flags & ~kFixUpPayrollHistory));
    EndUpdate();
    win::headless::Reset();
    InstallDialogManager();
    window_test::MakeFrame();
    FixPayrollHistory();
    win::DestroyWindow(FrameWindow);
    FrameWindow = nullptr;
    MdiClientWindow = nullptr;
    win::headless::Reset();
  }

  // The file check of the records the year wrote: the journal, the stored
  // lines, the cards, the payroll records and the line details. Each
  // problem found, with the record it names.
  static std::string FileCheckProblems() {
    static std::string found;
    found.clear();
    SetAlertResponder([](std::int16_t alert) -> std::int16_t {
      if (alert == kVerifyProblemAlert) found += std::string(GetParamText(1).c_str()) + ": " + GetParamText(2).c_str() + "\n";
      return 1;
    });
    Verification = VerifyPass{};
    std::int32_t count = 0;
    const RecordFileCheck* checks = RecordFileChecks(&count);
    for (std::int32_t k = 0; k < count; ++k) {
      const std::int16_t type = checks[k].recordType;
      if (type == 7 || type == 8 || type == 11 || (type >= 23 && type <= 26) || type == 45) CheckRecordFile(checks[k]);
    }
    SetAlertResponder(AnswerFirst);
    return found;
  }

  PayRun run_;
  std::int32_t salary_ = 0, hourly_ = 0, overtime_ = 0, dues_ = 0, wageExpense_ = 0, payable_ = 0;
  std::int32_t comp_ = 0, plan_ = 0, match_ = 0, saving_ = 0, employerExpense_ = 0;
  std::map<std::int32_t, std::array<std::int32_t, kTaxCount>> taxesOf_;  // each employee's tax categories
  std::map<int, std::int32_t> employees_;  // the model's index to the card
  std::vector<Standing> standing_;          // in the order recorded
  // The first lines of reversed electronic paychecks and of their
  // reversals: both stay waiting in the clearing account, netting to 0.
  std::vector<std::int32_t> reversedElectronic_;
  std::vector<Payment> payments_;           // in the order paid
  std::vector<std::int32_t> jobs_;          // the jobs' list
};

TEST_F(PayYearTest, AYearOfRunsEditsPaymentsReversalsAndDeletionsKeepsTheTaxesBooksAndHistoryOfTheModel) {
  std::ifstream cases(std::string(ZORV_PAY_CALC_DIR) + "/pay_year_cases.tsv");
  ASSERT_TRUE(cases.good());
  std::string line, kind;
  std::getline(cases, line);
  SCOPED_TRACE("pay_year_model.py " + line);
  std::vector<ModelPaycheck> expected;
  std::map<std::int32_t, double> typedHours;  // by employee card
  std::map<std::int32_t, double> retypedHours;  // by employee card, typed after a refused recording
  std::map<std::int32_t, JobSplit> splits;  // by employee card
  int step = 0, runMonth = 0, rebuiltQuarter = -1;
  auto runLineOf = [&](std::int32_t employee) -> PayRunLine* {
    for (const auto& l : run_.lines) {
      if (l->paycheck.employee == employee) return l.get();
    }
    return nullptr;
  };
  auto runStep = [&]() {
    SCOPED_TRACE(testing::Message() << "run of step " << step);
    FreeRun();
    ProcessPayroll_BuildRun(&run_, true);
    ASSERT_EQ(run_.lines.size(), expected.size());
    auto typeHours = [&](std::map<std::int32_t, double>* typed) {
      for (const auto& [employee, hours] : *typed) {
        PayRunLine* l = runLineOf(employee);
        ASSERT_NE(l, nullptr);
        const std::int32_t at = FindPaycheckLineOfCategory(l->lines, hourly_);
        ASSERT_GE(at, 1);
        const bool changed = l->lines[at].quantity != hours;
        EXPECT_EQ(PayEmployee_SetLineHours(&l->paycheck, l->lines, at, hours), changed);
      }
      typed->clear();
    };
    typeHours(&typedHours);
    if (!retypedHours.empty()) {
      SCOPED_TRACE("a paycheck of the run has a net pay below 0");
      const std::int32_t journal = GetRecordCount(kRecordTypeJournal);
      EXPECT_EQ(ProcessPayroll_RecordRun(&run_), -1);
      EXPECT_EQ(GetRecordCount(kRecordTypeJournal), journal);
      typeHours(&retypedHours);
    }
    for (const auto& [employee, split] : splits) {
      PayRunLine* l = runLineOf(employee);
      ASSERT_NE(l, nullptr);
      SplitOverJobs(l, split);
    }
    for (const ModelPaycheck& p : expected) {
      const PayRunLine* l = runLineOf(employees_.at(p.employee));
      ASSERT_NE(l, nullptr);
      ExpectPaycheck(*l, p);
    }
    ASSERT_EQ(ProcessPayroll_RecordRun(&run_), static_cast<std::int32_t>(expected.size()));
    for (const ModelPaycheck& p : expected) {
      const std::int32_t first = RecordedPaycheckOf(employees_.at(p.employee), run_.payDate);
      ASSERT_NE(first, 0) << "the paycheck of " << p.employee << " is recorded";
      standing_.push_back({first, runMonth - 1, p});
      standing_.back().jobs = splits[employees_.at(p.employee)];
    }
    expected.clear();
    splits.clear();
  };
  // The n-th standing paycheck of the model's employee, loaded; its state.
  auto load = [&](std::istream& row, std::vector<Standing>::iterator* at, PaycheckModel* model,
                  TransactionLine** lines) {
    int index = 0, n = 0;
    row >> index >> n;
    int seen = -1;
    auto it = standing_.begin();
    while (it != standing_.end() && !(it->paycheck.employee == index && ++seen == n)) ++it;
    *at = it;
    NewZeroedBlock(lines, 0);
    return it == standing_.end() ? -1 : RecordedPaycheck_Load(model, it->first, lines);
  };
  while (cases >> kind) {
    std::getline(cases, line);
    std::istringstream row(line);
    SCOPED_TRACE(testing::Message() << "step " << step << ": " << kind << line);
    if (kind == "E") {
      int index = 0;
      std::istringstream(line) >> index;
      employees_[index] = Employee(row);
      continue;
    }
    if (kind == "X") {
      ModelPaycheck p;
      row >> p.employee >> p.base >> p.baseHours >> p.overtime >> p.overtimeHours;
      for (double& tax : p.taxes) row >> tax;
      row >> p.dues >> p.comp >> p.plan >> p.match >> p.saving;
      expected.push_back(p);
      continue;
    }
    if (kind == "J") {
      int index = 0, which = 0, job = 0;
      double share = 0;
      row >> index >> which;
      const auto paycheck =
          std::find_if(expected.begin(), expected.end(), [&](const ModelPaycheck& p) { return p.employee == index; });
      ASSERT_NE(paycheck, expected.end());
      JobSplit& split = splits[employees_.at(index)];
      split.category = which == 1 ? overtime_ : paycheck->baseHours != 0 ? hourly_ : salary_;
      while (row >> job >> share) split.shares.emplace_back(jobs_.at(job), Cents(share));
      continue;
    }
    if (!expected.empty()) {
      const std::size_t before = standing_.size();
      runStep();
      if (HasFailure()) return;
      ExpectBooks(before);
    }
    if (kind == "R") {
      int d = 0, sm = 0, sd = 0;
      row >> run_.runCode >> runMonth >> d >> sm >> sd;
      run_.employee = 0;
      run_.payDate = run_.periodEnd = DayNumberOf(kYear, runMonth, d);
      run_.periodStart = DayNumberOf(kYear, sm, sd);
      ++step;
      continue;
    }
    if (kind == "T" || kind == "H" || kind == "N") {
      int index = 0;
      double hours = 0;
      row >> index >> hours;
      if (kind == "T") Overtime(employees_.at(index), hours, run_.periodEnd);
      if (kind == "H") typedHours[employees_.at(index)] = hours;
      if (kind == "N") retypedHours[employees_.at(index)] = hours;
      continue;
    }
    if (kind == "C") {
      int index = 0;
      row >> index;
      ChangeWithholding(employees_.at(index), row);
    } else if (kind == "V" || kind == "D" || kind == "Z" || kind == "S" || kind == "Y" || kind == "W") {
      std::vector<Standing>::iterator it;
      PaycheckModel model;
      TransactionLine* lines = nullptr;
      const std::int32_t state = load(row, &it, &model, &lines);
      if (kind == "V" || kind == "D") {
        EXPECT_GE(state, kPaycheckStateChangeable);
        if (kind == "V") {
          RecordedPaycheck_PrepareReversal(&model, lines);
          std::int32_t failed = 0;
          const std::int32_t reversal = RecordedPaycheck_RecordReversal(&model, lines, &failed);
          EXPECT_NE(reversal, 0) << "check " << failed;
          if (it != standing_.end()) ExpectJobShares(reversal, it->jobs, true);
          if (it != standing_.end() && it->method == kPayMethodElectronic) {
            reversedElectronic_.insert(reversedElectronic_.end(), {it->first, reversal});
          }
        } else {
          EXPECT_EQ(state, kPaycheckStateChangeable);
          EXPECT_TRUE(RecordedPaycheck_Delete(model));
        }
        if (it != standing_.end()) standing_.erase(it);
      } else if (kind == "Z") {
        EXPECT_EQ(state, kPaycheckStateFixed) << "a paycheck whose taxes are paid may only be reversed";
      } else if (kind == "W") {
        ASSERT_GE(state, kPaycheckStateChangeable);
        const std::int32_t journal = GetRecordCount(kRecordTypeJournal);
        RecordedPaycheck_PrepareReversal(&model, lines);
        model.payDate = DayNumberOf(kYear + 1, 1, 9);
        std::int32_t failed = 0;
        EXPECT_EQ(RecordedPaycheck_RecordReversal(&model, lines, &failed), 0);
        EXPECT_NE(failed, 0) << "the pay date's check";
        EXPECT_EQ(GetRecordCount(kRecordTypeJournal), journal);
      } else if (kind == "Y") {
        ASSERT_EQ(state, it->paid ? kPaycheckStateFixed : kPaycheckStateChangeable);
        const bool printed = !model.printed;
        model.printed = printed;
        ProgramFailureFlag = 0;  // as the window clears it before a save
        ASSERT_TRUE(BeginUpdate());
        EXPECT_EQ(RecordedPaycheck_SaveChanges(&model, lines), it->first) << "written in place";
        EndUpdate();
        PaycheckModel saved;
        TransactionLine* savedLines = nullptr;
        NewZeroedBlock(&savedLines, 0);
        RecordedPaycheck_Load(&saved, it->first, &savedLines);
        EXPECT_EQ(saved.printed, printed);
        TransactionHeader* none = nullptr;
        FreeTransaction(&none, &savedLines);
      } else {
        ASSERT_EQ(state, kPaycheckStateChangeable);
        std::int32_t method = 0;
        row >> method;
        Paycheck_SetPayMethod(&model, lines, method, PayRun_AccountOfMethod(run_, method));
        ProgramFailureFlag = 0;  // as the window clears it before a save
        ASSERT_TRUE(BeginUpdate());
        it->first = RecordedPaycheck_SaveChanges(&model, lines);
        EndUpdate();
        EXPECT_NE(it->first, 0) << "saved with another pay method";
        it->method = method;
      }
      TransactionHeader* none = nullptr;
      FreeTransaction(&none, &lines);
      if (HasFailure()) return;
      // The rebuild and the walk of the journal are slow: once a quarter
      // at most, after a paycheck was changed or taken out.
      const bool changed = kind == "V" || kind == "D" || kind == "S";
      if (const int quarter = (runMonth - 1) / 3; changed && quarter != rebuiltQuarter) {
        rebuiltQuarter = quarter;
        ExpectAccountsEqualTheirLines();
        RebuildHistory();
        ExpectHistory("rebuilt from the paychecks");
      }
    } else if (kind == "P") {
      int month = 0;
      double amount = 0;
      row >> month >> amount;
      PayTaxes(month, amount);
    } else if (kind == "U") {
      std::size_t k = 0;
      int reverse = 0;
      row >> k >> reverse;
      TakeBackPayment(k, reverse != 0);
    } else if (kind == "F") {
      // A run dated in the next payroll year is refused and records nothing.
      const std::int32_t journal = GetRecordCount(kRecordTypeJournal);
      run_.runCode = 1;
      run_.payDate = run_.periodEnd = DayNumberOf(kYear + 1, 1, 9);
      run_.periodStart = DayNumberOf(kYear + 1, 1, 3);
      FreeRun();
      ProcessPayroll_BuildRun(&run_, true);
      ASSERT_FALSE(run_.lines.empty());
      EXPECT_EQ(ProcessPayroll_RecordRun(&run_), -1);
      EXPECT_EQ(GetRecordCount(kRecordTypeJournal), journal);
    }
    if (HasFailure()) return;
    ExpectBooks();
  }
  if (!expected.empty()) runStep();
  ExpectBooks();
  ExpectAccountsEqualTheirLines();
  RebuildHistory();
  ExpectHistory("rebuilt from the paychecks");
  // Reversing the last run's paychecks leaves the books and history of the
  // paychecks before it.
  for (std::size_t k = run_.lines.size(); k > 0; --k) {
    PaycheckModel model;
    TransactionLine* lines = nullptr;
    NewZeroedBlock(&lines, 0);
    ASSERT_GE(RecordedPaycheck_Load(&model, standing_.back().first, &lines), kPaycheckStateChangeable);
    RecordedPaycheck_PrepareReversal(&model, lines);
    std::int32_t failed = 0;
    EXPECT_NE(RecordedPaycheck_RecordReversal(&model, lines, &failed), 0) << "check " << failed;
    TransactionHeader* none = nullptr;
    FreeTransaction(&none, &lines);
    standing_.pop_back();
  }
  ExpectBooks();
  ExpectAccountsEqualTheirLines();
  EXPECT_EQ(FileCheckProblems(), "");
}

}  // namespace
