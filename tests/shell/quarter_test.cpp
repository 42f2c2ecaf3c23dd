// A small hair salon's first quarter with employees, end to end: the whole
// program driven only by keys, clicks and menu commands on the headless
// display, on a company made through the welcome window's New as a service
// business that also sells stock. Payroll is set up through its own
// windows (the tax tables loaded from their file, the payroll information),
// and two employees are hired on their cards: one salaried and paid
// monthly, one hourly and paid every two weeks. What the cards then hold is
// checked against the hiring as typed. The quarter's pay runs, their
// paychecks printed to PDF, a customer's time billed from an activity slip
// onto her invoice, which prints on the salon's own layout saved from the
// form designer, sent to a PDF file and by e-mail to a mail server
// stand-in on this machine, the statement run, the To Do List's overdue
// invoice and its customer exported, the receivables analysis, her
// payment, the stock a sale took below its minimum level ordered again
// from the To Do List, the quarter's payroll register and summary, balance
// sheet and profit and loss printed to PDF and their figures in the
// business analysis, the quarter's payroll handed to the forms viewer for
// the quarterly federal return, the W-2s and the W-3 printed from the
// year's pay and the next payroll year's first paycheck
// are each checked against the test's own model.
//
// A second case keeps a second program open on a company of its own and
// kills the first by kill -9 inside the recording of a pay run. The first
// program runs there as a process of its own, the test binary started on
// one role, so that the test outlives it; the whole quarter stays in the
// test's process, where its steps report their failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <cmath>
#include <map>
#include <memory>
#include <span>
#include <stop_token>
#include <thread>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "bin_folder.h"
#include "analysis/aging_analysis.h"
#include "analysis/aging_analysis_window.h"
#include "analysis/analysis_periods.h"
#include "analysis/balance_sheet_analysis.h"
#include "analysis/profit_loss_analysis.h"
#include "analysis/todo_list_marks.h"
#include "analysis/todo_list_window.h"
#include "cards/card_window.h"
#include "cards/card_window_pages.h"
#include "cards/employee_payroll.h"
#include "company_steps.h"
#include "forms/batch_window.h"
#include "forms/designer/customize_form_chooser.h"
#include "forms/designer/designer_canvas.h"
#include "forms/designer/designer_request.h"
#include "forms/designer/designer_state.h"
#include "forms/designer/info_palette_window.h"
#include "forms/designer/save_form_as_window.h"
#include "forms/form_field_words.h"
#include "forms/pdf_words.h"
#include "end_to_end_test.h"
#include "core/alerts.h"
#include "core/company_links.h"
#include "core/dates.h"
#include "core/toolbox_windows.h"
#include "data/updates.h"
#include "core/number_format.h"
#include "core/resource_files.h"
#include "data/company_file_state.h"
#include "data/company_record.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/record_navigation.h"
#include "inventory/item_editing.h"
#include "inventory/item_window.h"
#include "inventory/items_list_window.h"
#include "ledger/accounts_list_window.h"
#include "ledger/find_transactions_window.h"
#include "ledger/transaction_search.h"
#include "objects/display_names.h"
#include "objects/list_window_controller.h"
#include "objects/payroll_categories.h"
#include "objects/record_fields.h"
#include "objects/record_lists.h"
#include "objects/sale_purchase_document.h"
#include "objects/sale_purchase_records.h"
#include "objects/transaction_lines.h"
#include "payroll/filing_status.h"
#include "payroll/load_tax_tables_window.h"
#include "payroll/liability_payment.h"
#include "payroll/pay_employee_state.h"
#include "payroll/pay_employee_window.h"
#include "payroll/pay_liabilities_window.h"
#include "payroll/payroll_intro_window.h"
#include "payroll/payroll_category_list_window.h"
#include "payroll/payroll_category_tabs.h"
#include "payroll/payroll_category_window.h"
#include "payroll/process_payroll_window.h"
#include "payroll/payroll_readiness.h"
#include "payroll/recorded_paycheck.h"
#include "payroll/tax_forms_window.h"
#include "payroll/w2_setup_window.h"
#include "program_process.h"
#include "program_script.h"
#include "reports/customise/customise_report_window.h"
#include "reports/customise/report_option_checks.h"
#include "reports/engine/report_catalog.h"
#include "reports/list/report_dispatch.h"
#include "reports/list/report_groups.h"
#include "reports/list/report_list_window.h"
#include "scoped_env.h"
#include "services/mail_sender.h"
#include "services/registry_values.h"
#include "services/stand_in.h"
#include "setup/new_payroll_year_window.h"
#include "setup/preferences_window.h"
#include "setup/timesheet_option.h"
#include "shell/email_window.h"
#include "shell/program_entry.h"
#include "shell/sign_on_window.h"
#include "temp_folder.h"
#include "timebilling/activities_list_window.h"
#include "timebilling/activity_info_window.h"
#include "timebilling/activity_slip_record.h"
#include "timebilling/activity_slip_window.h"
#include "timebilling/bill_customer_slips_window.h"
#include "timebilling/prepare_invoices_window.h"
#include "timebilling/timesheet_window.h"
#include "trade/payment_window.h"
#include "trade/sales_window.h"
#include "trade/sales_window_state.h"
#include "win/clock.h"
#include "win/headless.h"
#include "win/input.h"
#include "windows/control_drawing.h"
#include "windows/posted_commands.h"
#include "windows/progress_window.h"
#include "windows/grid_cells.h"
#include "windows/window_accessors.h"
#include "windows/procedure_registry.h"
#include "windows/window_controller.h"
#include "windows/window_table.h"

namespace {

using program_script::Script;
namespace ps = program_script;
using ps::CloseFrontWindow;
using ps::TypeIntoField;

constexpr win::UINT kCardsListCommand = 21402;
constexpr win::UINT kLoadTaxTablesCommand = 20609;
constexpr win::UINT kPayrollInformationCommand = 20610;
constexpr win::UINT kPayrollCategoriesCommand = 21502;
constexpr std::int32_t kDeductionWindowKind = 106;
constexpr win::UINT kProcessPayrollCommand = 21504;
constexpr win::UINT kTimesheetsCommand = 21503;
constexpr win::UINT kAccountsListCommand = 20401;
constexpr std::int32_t kPayEmployeeKind = 113;
constexpr win::UINT kPayLiabilitiesCommand = 21518;
constexpr std::int32_t kLiabilitiesGrid = 9;
// The net pay cell of the run's first row, where its selection shows.
constexpr std::int32_t kRunFirstNetCell = 4005;
constexpr std::size_t kBalanceColumn = 3;
constexpr std::int32_t kCardsListWindowKind = 41;
constexpr std::int16_t kConfirmPayrollYearAlert = 6040;
// The payroll information window and its payroll year (its other field
// names are the card window's too).
constexpr std::int32_t kPayrollInformationKind = 102;
constexpr std::int32_t kPayrollYearField = 1;
constexpr std::int32_t kFederalRateField = 4;

constexpr const char* kCompanyName = "Elm Row Hair Studio";
// The accounts of the salon's chart the payroll posts to.
constexpr const char* kWagesAccount = "Wages and Salaries";
constexpr int kPayrollYear = 2026;
// Health and personal care, a hair salon: services and products sold.
constexpr ps::CompanyKind kSalon{5, 2, kPayrollYear, 1};

// An employee as hired: the card's name, the pay basis and its amount (the
// annual salary or the hourly rate), the pay frequency (1 weekly, 2 every
// two weeks, 3 twice a month, 4 monthly), the federal filing status (S
// single, M married, the first two entries of its pop-up) and allowances,
// the state income tax by its code (empty: none) and whether union dues are
// deducted.
struct Employee {
  const char* name;
  bool hourly;
  double amount;
  std::int16_t frequency;
  char filingStatus;
  double allowances;
  const char* stateTax;
  bool unionDues;
  // The Social Security number, without which no W-2 prints.
  const char* taxId;
};
const Employee kSalaried{"Moira Kestrel", false, 48000.00, 4, 'S', 1, "PA", false, "123-45-6789"};
const Employee kHourly{"Tomas Vell", true, 18.50, 2, 'M', 0, "PA", true, "987-65-4320"};
// The deductions are listed by name: the union dues come fourth.
constexpr int kUnionDuesRow = 3;
// The union dues each paycheck of a member deducts.
constexpr double kUnionDues = 12.50;
constexpr const char* kUnionDuesCategory = "Union Dues";
const Employee* const kEmployees[] = {&kSalaried, &kHourly};

constexpr int kEmployeeType = 3;  // the card type pop-up's third entry
// The payroll details tab and, in it, the wages and taxes tabs.
constexpr int kPayrollDetailsTab = kFirstPageTab + kCardDetailsPage + 1;
constexpr int kCardPersonalTab = kFirstSubPageTab;
constexpr int kCardWagesTab = kFirstSubPageTab + 1;
constexpr int kCardDeductionsTab = kFirstSubPageTab + 3;
constexpr int kCardTaxesTab = kFirstSubPageTab + 5;
constexpr int kPayBasisEntryHourly = 2;

std::string Fixed2(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

// The record of the type whose name (as nameOf gives it) is the name, 0
// when none.
std::int32_t RecordOfName(std::int16_t type, sys::CString (*nameOf)(std::int32_t), const std::string& name) {
  for (std::uint8_t* r = FirstRecord(type, 1); r != nullptr; r = NextRecord(type, 1)) {
    const std::int32_t id = RecordImageId(r);
    ReleaseRecord(type, id);
    if (std::string(nameOf(id).c_str()) == name) return id;
  }
  return 0;
}

std::int32_t CardOfName(const std::string& name) { return RecordOfName(kRecordTypeCard, Card_GetName, name); }
std::int32_t CategoryOfName(const std::string& name) {
  return RecordOfName(kRecordTypePayrollCategory, PayrollCategory_GetName, name);
}
std::int32_t AccountOfName(const std::string& name) {
  return RecordOfName(kRecordTypeAccount, Account_GetName, name);
}

win::HWND CardWindow() { return ps::WindowOfKind(kCardWindowKind); }

// Setup > Load Payroll Tax Tables: Load reads the tables' file beside the
// program, tells their date and closes the window.
void LoadTheTaxTables(Script& s) {
  ps::ChooseMenuCommand(s, kLoadTaxTablesCommand);
  ps::WaitForFrontKind(s, kLoadTaxTablesKind);
  ps::Picture(s, "quarter_load_tables.png");
  s.ExpectAlert(kMessageAlert, 1);
  ps::ClickItem(s, [] { return ps::WindowOfKind(kLoadTaxTablesKind); }, kOkButtonId);
  ps::WaitForKindClosed(s, kLoadTaxTablesKind);
}

// Setup > Payroll Information: the payroll year and the federal
// unemployment rate, then OK, which asks to
// confirm the year and starts payroll.
void EnterPayrollInformation(Script& s) {
  ps::ChooseMenuCommand(s, kPayrollInformationCommand);
  ps::WaitForFrontKind(s, kPayrollInformationKind);
  TypeIntoField(s, kPayrollInformationKind, kPayrollYearField, std::to_string(kPayrollYear));
  TypeIntoField(s, kPayrollInformationKind, kFederalRateField, "0.6");
  ps::Picture(s, "quarter_payroll_information.png");
  s.ExpectAlert(kConfirmPayrollYearAlert, 1);
  ps::ClickItem(s, [] { return ps::WindowOfKind(kPayrollInformationKind); }, kOkButtonId);
  ps::WaitForKindClosed(s, kPayrollInformationKind);
}

// Cards list > New: the card made an employee of the name, then OK.
void MakeEmployeeCard(Script& s, const Employee& employee) {
  ps::ClickItem(s, [] { return ps::WindowOfKind(kCardsListWindowKind); }, kNewButtonId);
  ps::WaitForFrontKind(s, kCardWindowKind);
  ps::ChoosePopupEntry(s, kCardWindowKind, kCardTypeField, kEmployeeType);
  TypeIntoField(s, kCardWindowKind, kCardNameField, employee.name);
  ps::ClickItem(s, CardWindow, kOkButtonId);
  ps::WaitForKindClosed(s, kCardWindowKind);
}

// The visible row of the cards list that shows the card of the name, -1
// when none.
int CardsListRow(const std::string& name) {
  auto* list = dynamic_cast<ListWindowController*>(GetKindController(kCardsListWindowKind));
  const std::int32_t card = CardOfName(name);
  for (std::int32_t row = 0; list != nullptr && card != 0 && row < list->VisibleRows(); ++row) {
    if (list->RecordIdAtVisibleRow(row) == card) return row;
  }
  return -1;
}

// The employee's card opened from its row of the cards list; its payroll
// details: on the personal tab the state's tax and the Social Security
// number, on the wages tab the pay
// basis, the amount and the frequency, on the taxes tab the federal
// allowances.
void SetUpThePay(Script& s, const Employee& employee) {
  const std::string name = employee.name;
  ps::Picture(s, "quarter_cards.png");
  ps::ClickListRow(s, kCardsListWindowKind, [name] { return CardsListRow(name); }, 0, 2);
  ps::WaitForFrontKind(s, kCardWindowKind);
  const std::string who = employee.hourly ? "hourly" : "salaried";
  ps::ClickItem(s, CardWindow, kPayrollDetailsTab);
  ps::ClickItem(s, CardWindow, kCardPersonalTab);
  // The state's tax goes in both tax fields: the timesheet takes only an
  // employee with both set.
  if (*employee.stateTax != '\0') {
    TypeIntoField(s, kCardWindowKind, kResidentTaxField, employee.stateTax);
    TypeIntoField(s, kCardWindowKind, kWorkTaxField, employee.stateTax);
  }
  TypeIntoField(s, kCardWindowKind, kTaxIdField, employee.taxId);
  ps::Picture(s, "quarter_personal_" + who + ".png");
  ps::ClickItem(s, CardWindow, kCardWagesTab);
  if (employee.hourly) ps::ChoosePopupEntry(s, kCardWindowKind, kPayBasisField, kPayBasisEntryHourly);
  TypeIntoField(s, kCardWindowKind, employee.hourly ? kHourlyRateField : kSalaryField, Fixed2(employee.amount));
  ps::ChoosePopupEntry(s, kCardWindowKind, kPayFrequencyField, employee.frequency);
  ps::Picture(s, "quarter_wages_" + who + ".png");
  if (employee.unionDues) {
    ps::ClickItem(s, CardWindow, kCardDeductionsTab);
    ps::ClickField(s, kCardWindowKind, [] { return kFirstPayrollRowField + kUnionDuesRow; }, 1);
    ps::Picture(s, "quarter_deductions_" + who + ".png");
  }
  ps::ClickItem(s, CardWindow, kCardTaxesTab);
  ps::ChoosePopupEntry(s, kCardWindowKind, kFilingStatusField, employee.filingStatus == 'S' ? 1 : 2);
  TypeIntoField(s, kCardWindowKind, kAllowancesField, std::to_string(static_cast<int>(employee.allowances)));
  ps::Picture(s, "quarter_taxes_" + who + ".png");
  ps::ClickItem(s, CardWindow, kOkButtonId);
  ps::WaitForKindClosed(s, kCardWindowKind);
}

// Each employee's card holds the pay as hired, its wages going to the
// salon's wage expense account.
void CheckTheHiring(Script& s) {
  s.Do("the employees' pay as hired", [] {
    for (const Employee* employee : kEmployees) {
      const std::int32_t card = CardOfName(employee->name);
      EmployeePay pay;
      ASSERT_TRUE(LoadEmployeePay(card, &pay)) << employee->name;
      EXPECT_EQ(pay.hourly, employee->hourly) << employee->name;
      EXPECT_DOUBLE_EQ(pay.amount, employee->amount) << employee->name;
      EXPECT_EQ(pay.frequency, employee->frequency) << employee->name;
      EXPECT_EQ(FilingStatusLetter(PayrollTax_GetStatusList(Card_GetEmployeeTaxRecord(card, 0)), pay.filingStatus[0]),
                employee->filingStatus)
          << employee->name;
      EXPECT_DOUBLE_EQ(pay.allowances[0], employee->allowances) << employee->name;
      EXPECT_EQ(Account_GetName(pay.account).c_str(), std::string(kWagesAccount)) << employee->name;
      EXPECT_EQ(Employee_HasCategory(card, CategoryOfName(kUnionDuesCategory)), employee->unionDues) << employee->name;
      EXPECT_EQ(Card_GetEmployeeTaxRecord(card, 1) != 0, *employee->stateTax != '\0') << employee->name;
    }
  });
}

// Payroll > Payroll Categories, the deductions tab: the union dues
// opened from its row, a fixed amount each pay.
void SetTheUnionDues(Script& s) {
  ps::ChooseMenuCommand(s, kPayrollCategoriesCommand);
  ps::WaitForFrontKind(s, kPayrollCategoryListKind);
  ps::ClickItem(s, [] { return ps::WindowOfKind(kPayrollCategoryListKind); }, PayrollTabButton(kDeductionsTab));
  ps::ClickListRow(s, kPayrollCategoryListKind, [] { return kUnionDuesRow; }, 1, 2);
  ps::WaitForFrontKind(s, kDeductionWindowKind);
  TypeIntoField(s, kDeductionWindowKind, kBasisAmountField, Fixed2(kUnionDues));
  ps::Picture(s, "quarter_union_dues.png");
  CloseFrontWindow(s, kDeductionWindowKind);
  CloseFrontWindow(s, kPayrollCategoryListKind);
}

void HireTheEmployees(Script& s) {
  ps::ChooseMenuCommand(s, kCardsListCommand);
  ps::WaitForFrontKind(s, kCardsListWindowKind);
  for (const Employee* employee : kEmployees) MakeEmployeeCard(s, *employee);
  s.WaitUntil("both cards listed", [] { return ps::ListRows(kCardsListWindowKind).size() == 2; });
  for (const Employee* employee : kEmployees) SetUpThePay(s, *employee);
  CheckTheHiring(s);
  CloseFrontWindow(s, kCardsListWindowKind);
}

// The payroll as the test models it from the 2026 public tables (IRS
// Publication 15-T's annual percentage method for a Form W-4 from 2019 or
// earlier, Publication 15's rates, the social security wage base, the
// Form 940 wage base and Pennsylvania's flat rate), by plain arithmetic.
constexpr double kSocialSecurityRate = 0.062;
constexpr double kSocialSecurityWageBase = 184500.00;
constexpr double kMedicareRate = 0.0145;
constexpr double kFederalUnemploymentRate = 0.006;
constexpr double kFederalUnemploymentWageBase = 7000.00;
constexpr double kPennsylvaniaRate = 0.0307;
constexpr double kWithholdingAllowance = 4300.00;
// The rate over each amount of the annual wages, with the tax below it.
struct Bracket {
  double over;
  double taxBelow;
  double rate;
};
constexpr Bracket kSingleBrackets[] = {{0, 0, 0},           {7500, 0, 0.10},         {19900, 1240, 0.12},
                                       {57900, 5800, 0.22}, {113200, 17966, 0.24},   {209275, 41024, 0.32},
                                       {263725, 58448, 0.35}, {648100, 192979.25, 0.37}};
constexpr Bracket kMarriedBrackets[] = {{0, 0, 0},             {19300, 0, 0.10},        {44100, 2480, 0.12},
                                        {120100, 11600, 0.22}, {230700, 35932, 0.24},   {422850, 82048, 0.32},
                                        {531750, 116896, 0.35}, {788000, 206583.50, 0.37}};
constexpr int kPeriodsOfFrequency[] = {0, 52, 26, 24, 12};

double Cents(double amount) { return std::floor(amount * 100.0 + 0.5) / 100.0; }

double FederalWithholding(const Employee& employee, double gross) {
  const int periods = kPeriodsOfFrequency[employee.frequency];
  const double annual = gross * periods - employee.allowances * kWithholdingAllowance;
  double tax = 0;
  for (const Bracket& b : employee.filingStatus == 'S' ? std::span(kSingleBrackets) : std::span(kMarriedBrackets)) {
    if (annual > b.over) tax = b.taxBelow + (annual - b.over) * b.rate;
  }
  return Cents(tax / periods);
}

// One paycheck's figures.
struct PaycheckFigures {
  double gross = 0;
  double federal = 0;
  double socialSecurity = 0;
  double medicare = 0;
  double state = 0;
  double dues = 0;
  double net = 0;
  double employerSocialSecurity = 0;
  double employerMedicare = 0;
  double federalUnemployment = 0;
};

// The accounts the payroll posts to, by the names of the salon's chart;
// each kind of liability is owed on an account of its own.
constexpr const char* kPayrollChecking = "Payroll Checking Account";
constexpr const char* kEmployerExpenseAccount = "Payroll Taxes";
constexpr const char* kFederalWithholdingAccount = "Federal Withholding Payable";
constexpr const char* kFicaAccount = "FICA and Medicare Payable";
constexpr const char* kStateWithholdingAccount = "State Withholding Payable";
constexpr const char* kUnemploymentAccount = "Unemployment Taxes Payable";
constexpr const char* kDeductionsAccount = "Payroll Deductions Payable";

// What a paycheck leaves owed, by the account it is owed on.
std::map<std::string, double> OwedOn(const PaycheckFigures& f) {
  return {{kFederalWithholdingAccount, f.federal},
          {kFicaAccount, f.socialSecurity + f.medicare + f.employerSocialSecurity + f.employerMedicare},
          {kStateWithholdingAccount, f.state},
          {kUnemploymentAccount, f.federalUnemployment},
          {kDeductionsAccount, f.dues}};
}
// The accounts the time billed posts to.
constexpr const char* kReceivablesAccount = "Accounts Receivable";
constexpr const char* kServicesIncomeAccount = "Service Income";

struct Quarter {
  std::string companyFile;
  std::string folder;
  // Each employee's wages so far this year, by name.
  std::map<std::string, double> yearWages;
  // The balance each account's row shows, by name: a debit raises an asset
  // or expense account's and lowers a liability's.
  std::map<std::string, double> balances;
  std::vector<std::vector<std::string>> accountRows;

  // A paycheck of the gross, its wages counted into the year.
  PaycheckFigures Pay(const Employee& employee, double gross) {
    PaycheckFigures f;
    f.gross = gross;
    double& year = yearWages[employee.name];
    const double socialSecurityWages = std::max(0.0, std::min(gross, kSocialSecurityWageBase - year));
    const double unemploymentWages = std::max(0.0, std::min(gross, kFederalUnemploymentWageBase - year));
    year += gross;
    f.federal = FederalWithholding(employee, gross);
    f.socialSecurity = Cents(socialSecurityWages * kSocialSecurityRate);
    f.medicare = Cents(gross * kMedicareRate);
    f.state = *employee.stateTax != '\0' ? Cents(gross * kPennsylvaniaRate) : 0;
    f.dues = employee.unionDues ? kUnionDues : 0;
    f.net = Cents(gross - f.federal - f.socialSecurity - f.medicare - f.state - f.dues);
    f.employerSocialSecurity = f.socialSecurity;
    f.employerMedicare = f.medicare;
    f.federalUnemployment = Cents(unemploymentWages * kFederalUnemploymentRate);
    return f;
  }
  // What the paychecks of each month (1 January) leave owed, in all and on
  // each account.
  std::map<int, double> owedByMonth;
  std::map<int, std::map<std::string, double>> owedOnByMonth;
  // The checks the payroll account has written, each numbered one on from
  // the one before, the first 1.
  int checksWritten = 0;
  // What each customer owes, by name.
  std::map<std::string, double> owedByCustomer;
  // The units of each item on hand, by number.
  std::map<std::string, double> onHand;
  // Each recorded paycheck's figures, by pay date and employee.
  std::map<std::string, std::map<std::string, PaycheckFigures>> paychecks;

  // Each employee's paychecks of the year summed, by name, and of each
  // month (1 January) by month and name.
  std::map<std::string, PaycheckFigures> yearToDate;
  std::map<int, std::map<std::string, PaycheckFigures>> byMonth;
  void Count(const std::string& who, const PaycheckFigures& f, double sign, int month) {
    Add(yearToDate[who], f, sign);
    Add(byMonth[month][who], f, sign);
  }
  static void Add(PaycheckFigures& y, const PaycheckFigures& f, double sign) {
    y.gross = Cents(y.gross + sign * f.gross);
    y.net = Cents(y.net + sign * f.net);
    y.federal = Cents(y.federal + sign * f.federal);
    y.socialSecurity = Cents(y.socialSecurity + sign * f.socialSecurity);
    y.medicare = Cents(y.medicare + sign * f.medicare);
    y.state = Cents(y.state + sign * f.state);
    y.dues = Cents(y.dues + sign * f.dues);
    y.employerSocialSecurity = Cents(y.employerSocialSecurity + sign * f.employerSocialSecurity);
    y.employerMedicare = Cents(y.employerMedicare + sign * f.employerMedicare);
    y.federalUnemployment = Cents(y.federalUnemployment + sign * f.federalUnemployment);
  }

  // A reversal takes the paycheck's postings back out and its wages out of
  // the year and the month it is dated in.
  void Reverse(const Employee& employee, const PaycheckFigures& f, int month) {
    Count(employee.name, f, -1, month);
    const double employer = f.employerSocialSecurity + f.employerMedicare + f.federalUnemployment;
    yearWages[employee.name] -= f.gross;
    balances[kWagesAccount] -= f.gross;
    balances[kEmployerExpenseAccount] -= employer;
    balances[kPayrollChecking] += f.net;
    for (const auto& [account, owed] : OwedOn(f)) {
      if (owed != 0) balances[account] -= owed;
    }
  }

  void Post(const PaycheckFigures& f, int month) {
    const double employer = f.employerSocialSecurity + f.employerMedicare + f.federalUnemployment;
    owedByMonth[month] = Cents(owedByMonth[month] + f.gross - f.net + employer);
    balances[kWagesAccount] += f.gross;
    balances[kEmployerExpenseAccount] += employer;
    balances[kPayrollChecking] -= f.net;
    for (const auto& [account, owed] : OwedOn(f)) {
      if (owed == 0) continue;
      balances[account] += owed;
      owedOnByMonth[month][account] = Cents(owedOnByMonth[month][account] + owed);
    }
  }
};

// A pay run: the employees of a frequency (the pop-up's entry, as the
// frequency numbers them) paid on a date for the pay period that ends on
// it (its start as the window works it out), the hours each hourly
// employee's paycheck is changed to (0: its standard pay as it is) and
// whether the hourly employee's hours come from the timesheet.
struct PayRun {
  std::int16_t frequency;
  const char* payDate;
  const char* periodStart;
  double changedHours = 0;
  bool fromTimesheet = false;
  bool printed = false;
};
constexpr double kStandardHours = 80;
constexpr const char* kLastJanuaryPayDate = "1/31/2026";
const PayRun kPayRuns[] = {
    {2, "1/16/2026", "1/3/26", 0, false, true},      {2, "1/30/2026", "1/17/26"}, {4, "1/31/2026", "1/1/26"},
    {2, "2/13/2026", "1/31/26", 86, false, true}, {2, "2/27/2026", "2/14/26"}, {4, "2/28/2026", "2/1/26"},
    {2, "3/13/2026", "2/28/26"},     {2, "3/27/2026", "3/14/26", 0, true}, {4, "3/31/2026", "3/1/26"},
};

// The salaried employee's first paycheck of the next payroll year: the
// year's figures start again, the federal unemployment tax too, which the
// year before had stopped once her wages passed its base.
const PayRun kNewYearsFirstRun{4, "1/31/2027", "1/1/27"};

// The hourly employee's hours of the timesheet's pay period, a day at a
// time, over two weeks and not the standard pay's.
struct TimesheetDay {
  int month;
  int day;
  double hours;
  const char* typed;
};
const TimesheetDay kTimesheetDays[] = {
    {3, 16, 8, "8"}, {3, 17, 8, "8"}, {3, 18, 9.25, "9.25"}, {3, 19, 8, "8"}, {3, 20, 7.5, "7.5"},
    {3, 23, 8, "8"}, {3, 24, 8, "8"}, {3, 25, 8, "8"},       {3, 26, 6, "6"}, {3, 27, 4.75, "4.75"},
};

double TimesheetHours() {
  double hours = 0;
  for (const TimesheetDay& d : kTimesheetDays) hours += d.hours;
  return hours;
}

// The paycheck's lines by category name, each line's amount (a debit or a
// credit) as a positive figure; the net pay on the empty name.
std::map<std::string, double> PaycheckAmounts(const PayRunLine& line) {
  std::map<std::string, double> amounts;
  for (std::int32_t i = 0; i < LineCount(line.lines); ++i) {
    const TransactionLine& l = line.lines[i];
    const std::string name = i == 0 ? "" : PayrollCategory_GetName(l.payrollCategory).c_str();
    if (i != 0 && name.empty()) continue;  // a mirror or a group's marker
    amounts[name] += l.debit + l.credit;
  }
  return amounts;
}

// The figures of each paycheck of the run in review against the model's.
void ExpectThePaychecks(const std::string& step, const std::map<std::string, PaycheckFigures>& expected) {
  auto* window = dynamic_cast<ProcessPayrollWindow*>(GetKindController(kProcessPayrollKind));
  ASSERT_NE(window, nullptr) << step;
  EXPECT_EQ(window->Run().lines.size(), expected.size()) << step;
  for (const auto& line : window->Run().lines) {
    const std::string who = Card_GetName(line->paycheck.employee).c_str();
    const auto model = expected.find(who);
    if (model == expected.end()) {
      ADD_FAILURE() << step << ": a paycheck for " << who;
      continue;
    }
    const PaycheckFigures& f = model->second;
    std::map<std::string, double> shown = PaycheckAmounts(*line);
    const struct {
      const char* figure;
      double shown;
      double modelled;
    } figures[] = {
        {"gross", shown["Base Salary"] + shown["Base Hourly"], f.gross},
        {"Federal Income Tax", shown["Federal Income Tax"], f.federal},
        {"Social Security", shown["Social Security"], f.socialSecurity},
        {"Medicare", shown["Medicare"], f.medicare},
        {"Pennsylvania Income Tax", shown["Pennsylvania Income Tax"], f.state},
        {kUnionDuesCategory, shown[kUnionDuesCategory], f.dues},
        {"net pay", shown[""], f.net},
        {"Employer Social Security", shown["Employer Social Security"], f.employerSocialSecurity},
        {"Employer Medicare", shown["Employer Medicare"], f.employerMedicare},
        {"Federal Unemployment", shown["Federal Unemployment"], f.federalUnemployment},
    };
    for (const auto& c : figures) {
      EXPECT_NEAR(c.shown, c.modelled, 0.001)
          << step << ", " << who << ": " << c.figure << " is " << c.shown << ", the model's " << c.modelled;
    }
  }
}

// The employees the run pays, each with the model's paycheck.
std::map<std::string, PaycheckFigures> PayTheRun(Quarter& quarter, const PayRun& run) {
  std::map<std::string, PaycheckFigures> paid;
  for (const Employee* employee : kEmployees) {
    if (employee->frequency != run.frequency) continue;
    const double hours = run.fromTimesheet     ? TimesheetHours()
                         : run.changedHours != 0 ? run.changedHours
                                                 : kStandardHours;
    const double gross = employee->hourly ? Cents(hours * employee->amount)
                                          : Cents(employee->amount / kPeriodsOfFrequency[employee->frequency]);
    paid[employee->name] = quarter.Pay(*employee, gross);
  }
  return paid;
}

// Setup > Preferences, the first tab: the timesheets' box ticked, which
// asks to be agreed.
constexpr win::UINT kPreferencesCommand = 20604;
constexpr int kTimesheetsBox = kFirstItemCheckBox + 11;
constexpr std::int16_t kTimesheetsOnAlert = 701;
constexpr std::int16_t kAgreeButton = 2;

// A box of a tab of the preferences clicked, the setting then as asked,
// and Close.
void ClickPreference(Script& s, int tab, int box, const std::string& what, Script::Condition done) {
  ps::ChooseMenuCommand(s, kPreferencesCommand);
  ps::WaitForWindow(s, "the preferences window", PreferencesWindowHandle);
  ps::ClickItem(s, PreferencesWindowHandle, tab);
  ps::ClickItem(s, PreferencesWindowHandle, box);
  s.WaitUntil(what, std::move(done));
  ps::ClickItem(s, PreferencesWindowHandle, kPreferencesCloseButton);
  s.WaitUntil("the preferences closed", [] { return PreferencesWindowHandle() == nullptr; });
}

void TurnOnTimesheets(Script& s) {
  s.ExpectAlert(kTimesheetsOnAlert, kAgreeButton);
  ClickPreference(s, kFirstTabButton, kTimesheetsBox, "timesheets on",
                  [] { return GetPreferenceFlag(kPrefTimesheets) != 0; });
}

// The timesheet's week stepped back or on, a click at a time, until it
// shows the day; a year is the most it steps.
constexpr int kMostWeekSteps = 53;

void ShowTheWeekOf(Script& s, DayNumber day) {
  for (int n = 0; n < kMostWeekSteps; ++n) {
    s.Do("a week nearer the day", [day] {
      const DayNumber start = TimesheetNow().weekStart;
      if (day >= start && day < start + 7) return;
      win::HWND sheet = ps::WindowOfKind(kTimesheetWindowKind);
      win::HWND button = sheet != nullptr ? win::GetDlgItem(sheet, day < start ? kTimesheetPreviousWeek : kTimesheetNextWeek)
                                          : nullptr;
      if (button == nullptr) return;
      const win::RECT r = ps::ScreenRect(button);
      win::headless::Click(win::POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    });
  }
  s.WaitUntil("the week of the day shown", [day] {
    const DayNumber start = TimesheetNow().weekStart;
    return day >= start && day < start + 7;
  });
}

// A cell of the timesheet's first row, the category's by the layout shown.
std::int32_t TimesheetCell(std::int32_t cell) { return kGridFirstCellId + cell; }
std::int32_t CategoryCell() {
  return TimesheetCell(TimesheetNow().layoutMode == 0 ? timesheet_cell::kCategory : timesheet_cell::kCategory + 1);
}

// Payroll > Timesheets: the hourly employee chosen, and each week of the
// timesheet's days a row of the base hourly wages with each day's hours.
void EnterTheTimesheet(Script& s) {
  ps::ChooseMenuCommand(s, kTimesheetsCommand);
  ps::WaitForFrontKind(s, kTimesheetWindowKind);
  TypeIntoField(s, kTimesheetWindowKind, kTimesheetEmployeeField, kHourly.name);
  s.WaitUntil("the employee chosen", [] { return TimesheetNow().employee == CardOfName(kHourly.name); });
  DayNumber week = 0;
  for (const TimesheetDay& d : kTimesheetDays) {
    const DayNumber day = DayNumberOf(kPayrollYear, d.month, d.day);
    if (week == 0 || day >= week + 7) {
      ShowTheWeekOf(s, day);
      week = day;  // the days are a working week each
      ps::ClickField(s, kTimesheetWindowKind, CategoryCell, 1);
      ps::TypeOver(s, "Base Hourly");
      s.WaitUntil("a row started", [] { return TimesheetNow().rowPending; });
    }
    ps::ClickField(s, kTimesheetWindowKind, [day] {
      return TimesheetCell(timesheet_cell::kFirstDay + static_cast<std::int32_t>(day - TimesheetNow().weekStart));
    }, 1);
    ps::TypeOver(s, d.typed);
  }
  s.WaitUntil("the last week's hours", [] { return !TimesheetNow().rowPending; });
  ps::Picture(s, "quarter_timesheet.png");
  CloseFrontWindow(s, kTimesheetWindowKind);
}

// The run's only paycheck opened from its row in Pay Employee: the hours
// of its first line, its base wages, typed over, and OK hands it back.
void ChangeTheHours(Script& s, double hours) {
  ps::ClickField(s, kProcessPayrollKind, [] { return kRunFirstNetCell; }, 2);
  ps::WaitForFrontKind(s, kPayEmployeeKind);
  ps::ClickField(s, kPayEmployeeKind,
                 [] { return GridRowFirstCellId(0, FindWindowSlot(kPayEmployeeKind)) + kPayColumnHours; }, 1);
  ps::TypeOver(s, std::to_string(static_cast<int>(hours)));
  ps::Picture(s, "quarter_changed_paycheck.png");
  ps::ClickItem(s, [] { return ps::WindowOfKind(kPayEmployeeKind); }, kPayOkButton);
  ps::WaitForKindClosed(s, kPayEmployeeKind);
  ps::WaitForFrontKind(s, kProcessPayrollKind);
}

// An amount as a check's face shows it: grouped whole dollars, the cents
// as a fraction, framed by asterisks with the point a hyphen, and as the
// amount line, the dollars in figures and the cents over 100.
std::string Grouped(long long whole) {
  std::string text = std::to_string(whole);
  for (int at = static_cast<int>(text.size()) - 3; at > 0; at -= 3) text.insert(static_cast<std::size_t>(at), ",");
  return text;
}
std::string Asterisked(double amount) {
  const long long cents = std::llround(amount * 100);
  char text[40];
  std::snprintf(text, sizeof text, "*%lld-%02lld*", cents / 100, cents % 100);
  return text;
}
// A whole number below a thousand in words, as a check writes it: "Two
// Hundred Thirty-Five".
std::string BelowAThousandInWords(long long n) {
  static const char* const kOnes[] = {"",        "One",     "Two",       "Three",    "Four",
                                      "Five",    "Six",     "Seven",     "Eight",    "Nine",
                                      "Ten",     "Eleven",  "Twelve",    "Thirteen", "Fourteen",
                                      "Fifteen", "Sixteen", "Seventeen", "Eighteen", "Nineteen"};
  static const char* const kTens[] = {"", "", "Twenty", "Thirty", "Forty", "Fifty", "Sixty", "Seventy", "Eighty", "Ninety"};
  std::string words;
  const auto add = [&words](const std::string& part) { words += (words.empty() ? "" : " ") + part; };
  if (n >= 100) add(std::string(kOnes[n / 100]) + " Hundred");
  const long long rest = n % 100;
  if (rest >= 20) add(std::string(kTens[rest / 10]) + (rest % 10 != 0 ? std::string("-") + kOnes[rest % 10] : ""));
  else if (rest > 0) add(kOnes[rest]);
  return words;
}

// The amount written out on a check's face (paychecks stay below a
// hundred thousand dollars): "One Thousand Two Hundred Thirty-Five and
// 07/100 Dollars", "no/100" for no cents.
std::string AmountInWords(double amount) {
  const long long cents = std::llround(amount * 100);
  const long long whole = cents / 100;
  std::string words;
  if (whole >= 1000) words = BelowAThousandInWords(whole / 1000) + " Thousand";
  const std::string rest = BelowAThousandInWords(whole % 1000);
  if (!rest.empty()) words += (words.empty() ? "" : " ") + rest;
  if (words.empty()) words = "Zero";
  char fraction[8];
  std::snprintf(fraction, sizeof fraction, "%02lld", cents % 100);
  return words + " and " + (cents % 100 == 0 ? std::string("no") : std::string(fraction)) + "/100 Dollars";
}

// The lines of words of each page of a PDF file, by page and from the
// top: the words of a line stand at one height, joined by a space.
constexpr double kSameLine = 20;  // thousandths of an inch
std::map<int, std::vector<std::pair<double, std::string>>> PdfLines(const std::string& path) {
  std::map<int, std::vector<std::pair<double, std::string>>> pages;
  for (const formstest::PdfWord& word : formstest::PdfWords(path)) {
    auto& lines = pages[word.page];
    auto line = std::find_if(lines.begin(), lines.end(),
                             [&word](const auto& l) { return std::fabs(l.first - word.top) < kSameLine; });
    if (line == lines.end()) {
      lines.emplace_back(word.top, word.text);
    } else {
      line->second += " " + word.text;
    }
  }
  for (auto& [page, lines] : pages) std::sort(lines.begin(), lines.end());
  return pages;
}

// The check's face: the top of the page, above its two stubs.
constexpr double kCheckFaceBottom = 3500;

// The lines of the check's face each paycheck of the run prints: its
// number beside the company's name, the company's street, the pay date
// (its year in two digits), the payee with the net pay framed, the amount
// in words and the payee's name above the memo.
constexpr const char* kCompanyStreet = "40 Mill Street";  // as the new company's assistant types it

std::vector<std::string> CheckFace(const std::string& who, const PaycheckFigures& f, int number,
                                   const std::string& payDate) {
  const std::string shortDate = payDate.substr(0, payDate.size() - 4) + payDate.substr(payDate.size() - 2);
  return {std::string(kCompanyName) + " " + std::to_string(number),
          kCompanyStreet,
          shortDate,
          "Pay to the order of: " + who + " " + Asterisked(f.net),
          AmountInWords(f.net),
          who};
}

// An amount as a paycheck's stub shows it: in dollars, grouped, a
// deduction's or tax's in parentheses.
std::string Dollars(double amount) {
  const long long cents = std::llround(std::fabs(amount) * 100);
  char fraction[8];
  std::snprintf(fraction, sizeof fraction, ".%02lld", cents % 100);
  const std::string text = "$" + Grouped(cents / 100) + fraction;
  return amount < 0 ? "(" + text + ")" : text;
}

// The lines each of a paycheck's two stubs lists: its net pay beside its
// title, then each payroll category paid by name with its amount and the
// model's year to date.
std::vector<std::string> StubLines(const Employee& employee, const PaycheckFigures& f, const PaycheckFigures& year) {
  const std::tuple<const char*, double, double> deducted[] = {
      {"Federal Income Tax", f.federal, year.federal},
      {"Social Security", f.socialSecurity, year.socialSecurity},
      {"Medicare", f.medicare, year.medicare},
      {"Pennsylvania Income Tax", f.state, year.state},
      {kUnionDuesCategory, f.dues, year.dues}};
  std::vector<std::string> lines{"Pay Net Pay: " + Dollars(f.net),
                                 std::string(employee.hourly ? "Base Hourly" : "Base Salary") + " " +
                                     Dollars(f.gross) + " " + Dollars(year.gross)};
  for (const auto& [category, amount, sum] : deducted) {
    if (amount != 0) lines.push_back(std::string(category) + " " + Dollars(-amount) + " " + Dollars(-sum));
  }
  return lines;
}

// The stubs under a page's check, the payee's named on its face.
void ExpectTheStubs(const Quarter& quarter, const PayRun& run, int page,
                    const std::vector<std::pair<double, std::string>>& lines) {
  std::string stubs;
  const Employee* employee = nullptr;
  for (const auto& [top, text] : lines) {
    if (top >= kCheckFaceBottom) {
      stubs += "\n  " + text;
      continue;
    }
    for (const Employee* e : kEmployees)
      if (text.rfind("Pay to the order of: " + std::string(e->name) + " ", 0) == 0) employee = e;
  }
  ASSERT_NE(employee, nullptr) << "the paychecks of " << run.payDate << ", page " << page + 1 << ": a payee";
  const PaycheckFigures& f = quarter.paychecks.at(run.payDate).at(employee->name);
  for (const std::string& line : StubLines(*employee, f, quarter.yearToDate.at(employee->name))) {
    const auto count = std::count_if(lines.begin(), lines.end(),
                                     [&line](const auto& l) { return l.second.rfind(line, 0) == 0; });
    EXPECT_EQ(count, 2) << "the paychecks of " << run.payDate << ", " << employee->name << "'s stubs: \"" << line
                        << "\" once each; they show:" << stubs;
  }
  const std::string netTakenOff = Dollars(-f.net);
  EXPECT_TRUE(std::none_of(lines.begin(), lines.end(), [&](const auto& l) { return l.second.rfind(netTakenOff, 0) == 0; }))
      << "the paychecks of " << run.payDate << ", " << employee->name << ": the net pay as a line taken off;" << stubs;
}

// The recorded run's Print Paychecks: the forms batch lists the run's
// paychecks, Mark All and Print on the PDF file printer; each page read
// back shows a paycheck's face as the model writes it, numbered on from
// the checks the account wrote before, and its two stubs each list the
// paycheck's payroll categories once, with the model's figures.
void PrintThePaychecks(Script& s, Quarter& quarter, const PayRun& run) {
  const std::string path = quarter.folder + "/paychecks-" + std::to_string(std::atoi(run.payDate)) + ".pdf";
  ps::ClickItem(s, [] { return ps::WindowOfKind(kProcessPayrollKind); }, kRunPrintPaychecksButton);
  ps::WaitForFrontKind(s, kFormsBatchWindowKind);
  ps::ClickItem(s, [] { return ps::WindowOfKind(kFormsBatchWindowKind); }, kFormsBatchMarkAllButton);
  ps::Picture(s, "quarter_paycheck_batch.png");
  ps::ClickItem(s, [] { return ps::WindowOfKind(kFormsBatchWindowKind); }, kFormsBatchPrintButton);
  ps::SaveThePdfFile(s, path);
  s.Do("the printed paychecks against the model", [&quarter, path, run] {
    const auto pages = PdfLines(path);
    const auto& paid = quarter.paychecks[run.payDate];
    ASSERT_EQ(pages.size(), paid.size()) << path << ": a page each paycheck";
    std::vector<std::vector<std::string>> modelled;
    int number = quarter.checksWritten - static_cast<int>(paid.size());
    for (const auto& [who, figures] : paid) modelled.push_back(CheckFace(who, figures, ++number, run.payDate));
    for (const auto& [page, lines] : pages) {
      std::vector<std::string> face;
      for (const auto& [top, text] : lines) {
        if (top < kCheckFaceBottom && text.rfind("Memo:", 0) != 0) face.push_back(text);
      }
      const bool known = std::find(modelled.begin(), modelled.end(), face) != modelled.end();
      std::string shown;
      for (const std::string& line : face) shown += "\n  " + line;
      EXPECT_TRUE(known) << "the paychecks of " << run.payDate << ", page " << page + 1 << " shows:" << shown
                         << "\nthe model's first: " << testing::PrintToString(modelled.front());
      ExpectTheStubs(quarter, run, page, lines);
    }
  });
  ps::WaitForKindClosed(s, kFormsBatchWindowKind);  // a batch that printed closes
  ps::WaitForFrontKind(s, kProcessPayrollKind);
}

// A pay date typed after the machine's today is told of by a message,
// which the script answers: the new payroll year's paycheck may be dated
// ahead of the clock.
bool AfterTheMachinesToday(const std::string& date) {
  int month = 0, day = 0, year = 0;
  std::sscanf(date.c_str(), "%d/%d/%d", &month, &day, &year);
  const std::time_t now = std::time(nullptr);
  const std::tm today = *std::localtime(&now);
  return std::tuple(year, month, day) > std::tuple(today.tm_year + 1900, today.tm_mon + 1, today.tm_mday);
}

void TypeTheDate(Script& s, std::int32_t kind, std::int32_t field, const std::string& date) {
  if (AfterTheMachinesToday(date)) s.ExpectAlert(kMessageAlert, 1);
  TypeIntoField(s, kind, field, date);
}

// Payroll > Process Payroll: whom to pay, the date and the period's end;
// Next lists the paychecks, each checked against the model's, which the
// answer holds.
using PaidRun = std::shared_ptr<std::map<std::string, PaycheckFigures>>;
PaidRun ReviewThePayRun(Script& s, Quarter& quarter, const PayRun& run) {
  const std::string step = std::string("the pay run of ") + run.payDate;
  ps::ChooseMenuCommand(s, kProcessPayrollCommand);
  // A new user is shown the introduction on the way.
  ps::WaitForFrontKind(s, kPayrollIntroKind);
  ps::ClickItem(s, [] { return ps::WindowOfKind(kPayrollIntroKind); }, kOkButtonId);
  ps::WaitForFrontKind(s, kProcessPayrollKind);
  ps::ChoosePopupEntry(s, kProcessPayrollKind, kRunFrequencyField, run.frequency);
  TypeTheDate(s, kProcessPayrollKind, kRunPayDateField, run.payDate);
  TypeIntoField(s, kProcessPayrollKind, kRunPeriodEndField, run.payDate);  // a period's end is not told of
  s.Do("the period's start follows its end", [run, step] {
    auto* window = dynamic_cast<ProcessPayrollWindow*>(GetKindController(kProcessPayrollKind));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->FieldText(kRunPeriodStartField).c_str(), std::string(run.periodStart)) << step;
  });
  ps::ClickItem(s, [] { return ps::WindowOfKind(kProcessPayrollKind); }, kOkButtonId);
  if (run.changedHours != 0) ChangeTheHours(s, run.changedHours);
  auto paid = std::make_shared<std::map<std::string, PaycheckFigures>>();
  s.Do("the model pays the run", [&quarter, run, paid] { *paid = PayTheRun(quarter, run); });
  s.Do("the paychecks against the model", [step, paid] { ExpectThePaychecks(step, *paid); });
  return paid;
}

// The model's postings of the run's paychecks, each a check of its own.
void ModelPostsTheRun(Quarter& quarter, const PayRun& run, const std::map<std::string, PaycheckFigures>& paid) {
  for (const auto& [who, figures] : paid) {
    quarter.Post(figures, std::atoi(run.payDate));
    quarter.Count(who, figures, 1, std::atoi(run.payDate));
  }
  quarter.paychecks[run.payDate] = paid;
  quarter.checksWritten += static_cast<int>(paid.size());
}

// Next and the confirmation's Record.
void RecordThePayRun(Script& s) {
  ps::ClickItem(s, [] { return ps::WindowOfKind(kProcessPayrollKind); }, kOkButtonId);
  s.WaitUntil("the pay run's confirmation", [] { return ps::ActiveDialog() != nullptr; });
  ps::Press(s, win::VK_RETURN);  // Record
}

// The run reviewed and recorded, the paychecks printed when the run says
// so, and a last Next closes.
void ProcessThePayRun(Script& s, Quarter& quarter, const PayRun& run) {
  const PaidRun paid = ReviewThePayRun(s, quarter, run);
  RecordThePayRun(s);
  s.WaitUntil("the run recorded", [] {
    auto* window = dynamic_cast<ProcessPayrollWindow*>(GetKindController(kProcessPayrollKind));
    return window != nullptr && window->Step() == 2;
  });
  s.Do("the model posts the paychecks", [&quarter, paid, run] { ModelPostsTheRun(quarter, run, *paid); });
  if (run.printed) PrintThePaychecks(s, quarter, run);
  ps::ClickItem(s, [] { return ps::WindowOfKind(kProcessPayrollKind); }, kOkButtonId);
  ps::WaitForKindClosed(s, kProcessPayrollKind);
}

// Every account the payroll posted to shows its modelled balance in the
// accounts list, maximised to show a whole tab of the salon's chart.
void CheckBalances(Script& s, Quarter& quarter, const std::string& step) {
  ps::ChooseMenuCommand(s, kAccountsListCommand);
  ps::WaitForFrontKind(s, kAccountsListKind);
  ps::Maximise(s, [] { return ps::WindowOfKind(kAccountsListKind); });
  s.WaitUntil("the accounts list maximised", [] { return win::IsZoomed(ps::WindowOfKind(kAccountsListKind)); });
  ps::ReadAccountTabs(s, quarter.accountRows);
  s.Do("compare the balances", [&quarter, step] {
    for (const auto& [name, balance] : quarter.balances) {
      bool listed = false;
      for (const auto& row : quarter.accountRows) {
        if (row.size() <= kBalanceColumn || row[1] != name) continue;
        listed = true;
        EXPECT_EQ(row[kBalanceColumn], FormatCurrency(balance, 2, 0).c_str())
            << step << ": the balance of " << name << " is " << row[kBalanceColumn] << ", the model's " << balance;
      }
      EXPECT_TRUE(listed) << step << ": " << name;
    }
  });
  CloseFrontWindow(s, kAccountsListKind);
}

// Payroll > Payroll Liabilities: January's paychecks' liabilities of every
// kind, every row ticked, paid on a date in February by a check of the
// payroll account; the total against the model's, then Record, which
// shows a new payment, and Close.
constexpr std::int32_t kMostLiabilityRows = 12;
constexpr int kEveryLiability = 1;  // deductions, taxes and expenses

void PayJanuarysLiabilities(Script& s, Quarter& quarter) {
  ps::ChooseMenuCommand(s, kPayLiabilitiesCommand);
  ps::WaitForFrontKind(s, kPayLiabilitiesKind);
  ps::ChoosePopupEntry(s, kPayLiabilitiesKind, kLiabTypeField, kEveryLiability);
  TypeIntoField(s, kPayLiabilitiesKind, kLiabDateField, "2/15/2026");
  TypeIntoField(s, kPayLiabilitiesKind, kLiabFromField, "1/1/2026");
  TypeIntoField(s, kPayLiabilitiesKind, kLiabToField, "1/31/2026");
  for (std::int32_t row = 0; row < kMostLiabilityRows; ++row) {
    s.Do("tick a row that is there", [row] {
      auto* window = dynamic_cast<PayLiabilitiesWindow*>(GetKindController(kPayLiabilitiesKind));
      if (window == nullptr || row >= LineCount(window->Rows().rows)) return;
      const std::int32_t slot = FindWindowSlot(kPayLiabilitiesKind);
      win::RECT cell = GetFieldRectById(ListCellOfRow(kLiabilitiesGrid, kLiabColumns, row, kLiabColumnTick), slot);
      ClientRectToScreen(AppWindows[slot].hwnd, &cell);
      win::headless::Click(win::POINT{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2});
    });
  }
  ps::Picture(s, "quarter_liabilities.png");
  s.Do("the total owed against the model", [&quarter] {
    auto* window = dynamic_cast<PayLiabilitiesWindow*>(GetKindController(kPayLiabilitiesKind));
    ASSERT_NE(window, nullptr);
    const double owed = quarter.owedByMonth[1];
    std::string shown = window->ShownText(kLiabAmountField).c_str();
    std::erase(shown, ',');
    EXPECT_NEAR(std::strtod(shown.c_str(), nullptr), owed, 0.001)
        << "January's liabilities paid: the window's total " << shown << ", the model's " << owed;
  });
  ps::ClickItem(s, [] { return ps::WindowOfKind(kPayLiabilitiesKind); }, kOkButtonId);
  s.WaitUntil("a new payment shown", [] {
    auto* window = dynamic_cast<PayLiabilitiesWindow*>(GetKindController(kPayLiabilitiesKind));
    return window != nullptr && LineCount(window->Rows().rows) == 0;
  });
  CloseFrontWindow(s, kPayLiabilitiesKind);
  s.Do("the model pays them", [&quarter] {
    ++quarter.checksWritten;
    for (const auto& [account, owed] : quarter.owedOnByMonth[1]) quarter.balances[account] -= owed;
    quarter.balances[kPayrollChecking] -= quarter.owedByMonth[1];
  });
}

// Setup > Preferences, the last tab's first box: recorded transactions
// can no longer be changed, only reversed.
constexpr int kSecurityTab = kFirstTabButton + 7;

void MakeTransactionsUnchangeable(Script& s) {
  ClickPreference(s, kSecurityTab, kFirstItemCheckBox, "transactions unchangeable",
                  [] { return GetPreferenceFlag(kPrefTransactionsChangeable) == 0; });
}

// Lists > Find Transactions, the card tab: the hourly employee's paycheck
// of the day opened from its row in Pay Employee, which may only reverse
// it; Edit > Erase Transaction turns it into its reversal, dated at the
// quarter's end, and OK records it.
constexpr win::UINT kFindTransactionsCommand = 21409;
constexpr win::UINT kEraseTransactionCommand = 20307;
constexpr const char* kReversedPayDate = "3/13/2026";
constexpr const char* kReversalDate = "3/31/2026";

void ReverseThePaycheck(Script& s, Quarter& quarter) {
  MakeTransactionsUnchangeable(s);
  ps::ChooseMenuCommand(s, kFindTransactionsCommand);
  ps::WaitForFrontKind(s, kFindTransactionsKind);
  ps::ClickItem(s, [] { return ps::WindowOfKind(kFindTransactionsKind); }, kFindFirstTabButton + kFindCard);
  TypeIntoField(s, kFindTransactionsKind, kFindRecordField, kHourly.name);
  TypeIntoField(s, kFindTransactionsKind, kFindToField, kReversedPayDate);
  TypeIntoField(s, kFindTransactionsKind, kFindFromField, kReversedPayDate);
  s.WaitUntil("the paycheck found", [] { return !ps::ListRows(kFindTransactionsKind).empty(); });
  ps::Picture(s, "quarter_find_paycheck.png");
  ps::ClickField(s, kFindTransactionsKind, [] { return kGridFirstCellId; }, 1);
  ps::WaitForFrontKind(s, kPayEmployeeKind);
  s.Do("a recorded paycheck to reverse", [] {
    EXPECT_EQ(PayEmployee_WorkingPaycheck()->mode, kPaycheckStateFixed) << "the paycheck opened to be reversed";
  });
  ps::ChooseMenuCommand(s, kEraseTransactionCommand);
  s.WaitUntil("the reversal shown", [] { return PayEmployee_WorkingPaycheck()->mode == kPaycheckStateReversal; });
  TypeIntoField(s, kPayEmployeeKind, kPayDateField, kReversalDate);
  ps::Picture(s, "quarter_reversal.png");
  ps::ClickItem(s, [] { return ps::WindowOfKind(kPayEmployeeKind); }, kPayOkButton);
  ps::WaitForKindClosed(s, kPayEmployeeKind);
  CloseFrontWindow(s, kFindTransactionsKind);
  s.Do("the model reverses it", [&quarter] {
    quarter.Reverse(kHourly, quarter.paychecks[kReversedPayDate][kHourly.name], std::atoi(kReversalDate));
  });
}

// Payroll > Print W-2s: the W-2 set-up showing the form of its pop-up's
// entry (1 the W-2, 2 the W-3), whose Next opens the print batch of the
// employees; Mark All and Print on the PDF file printer.
constexpr win::UINT kPrintW2sCommand = 21517;

void PrintYearEndForms(Script& s, int formEntry, const std::string& path) {
  ps::ChooseMenuCommand(s, kPrintW2sCommand);
  ps::WaitForFrontKind(s, kW2SetupKind);
  ps::ChoosePopupEntry(s, kW2SetupKind, kW2SetupPageField, formEntry);
  ps::Picture(s, "quarter_w2_setup_" + std::to_string(formEntry) + ".png");
  ps::ClickItem(s, [] { return ps::WindowOfKind(kW2SetupKind); }, kW2SetupNextButton);
  ps::WaitForFrontKind(s, kFormsBatchWindowKind);
  ps::ClickItem(s, [] { return ps::WindowOfKind(kFormsBatchWindowKind); }, kFormsBatchMarkAllButton);
  ps::Picture(s, "quarter_year_end_batch_" + std::to_string(formEntry) + ".png");
  ps::ClickItem(s, [] { return ps::WindowOfKind(kFormsBatchWindowKind); }, kFormsBatchPrintButton);
  ps::SaveThePdfFile(s, path);
  ps::WaitForKindClosed(s, kFormsBatchWindowKind);  // a batch that printed closes
}

// W-2 boxes 1 to 6 of an employee's year as the model has it: the wages
// (no deduction of the salon's comes before tax), the federal tax withheld,
// the social security wages up to the wage base and their tax, the
// Medicare wages and their tax.
std::vector<double> ModelBoxes(const PaycheckFigures& year) {
  return {year.gross, year.federal, std::min(year.gross, kSocialSecurityWageBase), year.socialSecurity, year.gross,
          year.medicare};
}

// What a box of a printed year-end form shows of an amount.
std::vector<std::string> BoxShows(double amount) {
  const long long cents = std::llround(amount * 100);
  char fraction[8];
  std::snprintf(fraction, sizeof fraction, ".%02lld", cents % 100);
  return {Grouped(cents / 100) + fraction};
}

constexpr std::int32_t kW2FormType = 18;
constexpr std::int32_t kW3FormType = 19;
constexpr std::int32_t kFirstW2BoxField = 25821;
constexpr std::int32_t kFirstW3BoxField = 26794;
constexpr std::int32_t kW3FormsCountField = 26791;

// Every employee's W-2, a page each (the employee told by the name the
// page shows), boxes 1 to 6 against the model's year.
void PrintTheW2s(Script& s, Quarter& quarter) {
  const std::string path = quarter.folder + "/w2.pdf";
  PrintYearEndForms(s, 1, path);
  s.Do("the W-2s against the model", [&quarter, path] {
    const std::vector<formstest::PdfWord> words = formstest::PdfWords(path);
    const auto pages = PdfLines(path);
    ASSERT_EQ(pages.size(), quarter.yearToDate.size()) << "a W-2 each employee";
    for (const auto& [page, pageLines] : pages) {
      const auto& lines = pageLines;
      const auto employee = std::find_if(quarter.yearToDate.begin(), quarter.yearToDate.end(), [&lines](const auto& y) {
        return std::any_of(lines.begin(), lines.end(), [&y](const auto& line) { return line.second == y.first; });
      });
      ASSERT_NE(employee, quarter.yearToDate.end()) << "W-2 page " << page + 1 << " names an employee";
      const std::vector<double> boxes = ModelBoxes(employee->second);
      for (std::int32_t box = 1; box <= 6; ++box) {
        const auto shown = formstest::WordsOfField(words, kW2FormType, kFirstW2BoxField + box - 1, page);
        EXPECT_EQ(shown, BoxShows(boxes[static_cast<std::size_t>(box - 1)]))
            << "the W-2 of " << employee->first << ", box " << box << ": the model's "
            << boxes[static_cast<std::size_t>(box - 1)];
      }
    }
  });
}

// The W-3 over every employee's W-2: one page, the count of forms, boxes
// 1 to 6 the sums of the model's.
void PrintTheW3(Script& s, Quarter& quarter) {
  const std::string path = quarter.folder + "/w3.pdf";
  PrintYearEndForms(s, 2, path);
  s.Do("the W-3 against the model", [&quarter, path] {
    const std::vector<formstest::PdfWord> words = formstest::PdfWords(path);
    EXPECT_EQ(PdfLines(path).size(), 1u) << "one W-3";
    EXPECT_EQ(formstest::WordsOfField(words, kW3FormType, kW3FormsCountField, 0),
              std::vector<std::string>{std::to_string(quarter.yearToDate.size())});
    std::vector<double> sums(6, 0.0);
    for (const auto& [who, year] : quarter.yearToDate) {
      const std::vector<double> boxes = ModelBoxes(year);
      for (std::size_t box = 0; box < sums.size(); ++box) sums[box] = Cents(sums[box] + boxes[box]);
    }
    for (std::int32_t box = 1; box <= 6; ++box) {
      EXPECT_EQ(formstest::WordsOfField(words, kW3FormType, kFirstW3BoxField + box - 1, 0),
                BoxShows(sums[static_cast<std::size_t>(box - 1)]))
          << "the W-3, box " << box << ": the model's " << sums[static_cast<std::size_t>(box - 1)];
    }
  });
}

// Start a New Year > Start a New Payroll Year, past the session report's
// offer: Next past the introduction and the
// note, the year after the payroll year proposed, Next to its
// confirmation and Start, which closes the assistant; the payroll year is
// then the next, and the model's year starts afresh.
constexpr win::UINT kStartNewPayrollYearCommand = 21902;

void StartTheNewPayrollYear(Script& s, Quarter& quarter) {
  ps::ChooseMenuCommand(s, kStartNewPayrollYearCommand);
  ps::PassTheSessionReportOffer(s);
  ps::WaitForFrontKind(s, kNewPayrollYearKind);
  const auto assistant = [] { return ps::WindowOfKind(kNewPayrollYearKind); };
  for (const int page : {kPayrollYearNotePage, kPayrollYearChoicePage, kPayrollYearConfirmPage}) {
    ps::ClickItem(s, assistant, kPayrollYearNext);
    s.WaitUntil("the assistant's next page", [page] { return NewPayrollYearPage() == page; });
    if (page == kPayrollYearChoicePage) {
      s.Do("the next year proposed", [] { EXPECT_EQ(NewPayrollYearTyped(), std::to_string(kPayrollYear + 1)); });
      ps::Picture(s, "quarter_new_payroll_year.png");
    }
  }
  ps::ClickItem(s, assistant, kPayrollYearStart);
  ps::WaitForKindClosed(s, kNewPayrollYearKind);
  s.Do("the new payroll year", [&quarter] {
    EXPECT_EQ(GetCurrentPayrollYear(), kPayrollYear + 1);
    quarter.yearWages.clear();
    quarter.yearToDate.clear();
    quarter.byMonth.clear();
  });
}

// ---- The quarter's payroll reports ----

// Reports > Index to Reports, a tab of the list: the report of the row
// customised for the quarter's dates and printed on the PDF file printer.
constexpr win::UINT kIndexToReportsCommand = 20701;
constexpr std::int32_t kAccountsReportGroup = 1;
constexpr std::int32_t kPayrollReportGroup = 7;
constexpr std::int32_t kPayrollRegisterReport = 226;
constexpr std::int32_t kPayrollSummaryReport = 229;
constexpr std::int32_t kReportFromField = 108;
constexpr std::int32_t kReportToField = 109;
constexpr const char* kQuarterStart = "1/1/2026";
constexpr const char* kQuarterEnd = "3/31/2026";

// The report's row in its tab of the report list, found by its catalogue
// number since other reports come and go beside it.
std::int32_t ReportRowOf(std::int32_t group, std::int32_t report) {
  for (std::int32_t row = 0; row < ReportGroupRowCount(group); ++row) {
    if (GetReportCatalogId(ReportGroupRowReport(group, row)) == report) return row;
  }
  return -1;
}

// The quarter typed as the payroll reports take it, a date range.
void TypeTheQuarter(Script& s) {
  TypeIntoField(s, kCustomiseReportKind, kReportFromField, kQuarterStart);
  TypeIntoField(s, kCustomiseReportKind, kReportToField, kQuarterEnd);
}

void PrintTheReport(Script& s, std::int32_t group, std::int32_t report, const std::string& path,
                    const std::string& picture, const std::function<void(Script&)>& chooseDates) {
  ps::ChooseMenuCommand(s, kIndexToReportsCommand);
  ps::WaitForFrontKind(s, kReportListKind);
  ps::ClickField(s, kReportListKind, [group] { return ReportGroupOf(group).TabItemId; }, 1);
  s.WaitUntil("the report group listed", [group] { return CurrentReportGroup() == group; });
  ps::ClickListRow(s, kReportListKind, [group, report] { return ReportRowOf(group, report); }, 1, 1);
  ps::ClickItem(s, [] { return ps::WindowOfKind(kReportListKind); }, kReportCustomiseButton);
  ps::WaitForFrontKind(s, kCustomiseReportKind);
  chooseDates(s);
  ps::Picture(s, "quarter_customise_" + picture + ".png");
  ps::ClickItem(s, [] { return ps::WindowOfKind(kCustomiseReportKind); }, kCustomisePrintButton);
  s.WaitUntil("the Print dialog", [] { return ps::ActiveDialogTitle() == "Print"; });
  ps::ChooseThePdfPrinter(s);
  ps::SaveThePdfFile(s, path);
  s.WaitUntil("the report list in front", [] {
    return FindWindowSlot(kCustomiseReportKind) < 0 && FrontWindow() == ps::WindowOfKind(kReportListKind);
  });
  CloseFrontWindow(s, kReportListKind);
}

// The words of a PDF file's lines, page by page and from the top, each
// line's words from the left.
std::vector<std::vector<formstest::PdfWord>> PdfWordLines(const std::string& path) {
  std::vector<std::vector<formstest::PdfWord>> lines;
  for (const formstest::PdfWord& word : formstest::PdfWords(path)) {
    auto line = std::find_if(lines.begin(), lines.end(), [&word](const auto& l) {
      return l.front().page == word.page && std::fabs(l.front().top - word.top) < kSameLine;
    });
    if (line == lines.end()) {
      lines.push_back({word});
    } else {
      line->push_back(word);
    }
  }
  for (auto& line : lines) {
    std::sort(line.begin(), line.end(), [](const auto& a, const auto& b) { return a.left < b.left; });
  }
  std::sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) {
    return std::tuple(a.front().page, a.front().top) < std::tuple(b.front().page, b.front().top);
  });
  return lines;
}

// The amount a report's word shows ("1,234.56", "-12.50", "($12.50)"),
// false for a word that shows none.
bool WordAmount(const std::string& word, double* amount) {
  std::string digits;
  bool negative = false, point = false;
  for (const char c : word) {
    if (c == '-' || c == '(') {
      negative = true;
    } else if (c == '.') {
      point = true;
      digits += c;
    } else if (std::isdigit(static_cast<unsigned char>(c)) != 0) {
      digits += c;
    } else if (c != ',' && c != '$' && c != ')') {
      return false;
    }
  }
  if (!point || digits.size() < 3) return false;
  *amount = (negative ? -1 : 1) * std::stod(digits);
  return true;
}

// The words of a line before its first amount, joined by a space.
std::string LineLabel(const std::vector<formstest::PdfWord>& line) {
  std::string label;
  double ignored = 0;
  for (const formstest::PdfWord& word : line) {
    if (WordAmount(word.text, &ignored)) break;
    label += (label.empty() ? "" : " ") + word.text;
  }
  return label;
}

// The register's columns: what the paycheck shows, what the employer pays,
// the rest.
enum RegisterColumn { kPaycheckColumn, kEmployerPaidColumn, kOtherColumn };
constexpr const char* kRegisterHeadings[] = {"Paycheck", "Paid", "Other"};

// A payroll category of the model's quarter for an employee: its figure
// as the register shows it (a deduction negative) and whether the register
// lists it: wages, deductions and expenses are listed, taxes are not. The
// company's register names no categories, so every row it lists stands in
// the others' column.
struct RegisterRow {
  std::string category;
  double amount;
  bool listed;
  RegisterColumn column = kOtherColumn;
};

std::vector<RegisterRow> ModelCategoryRows(const Employee& employee, const PaycheckFigures& q) {
  std::vector<RegisterRow> rows = {
      {employee.hourly ? "Base Hourly" : "Base Salary", q.gross, true},
      {kUnionDuesCategory, -q.dues, true},
      {"Federal Income Tax", q.federal, false},
      {"Social Security", q.socialSecurity, false},
      {"Medicare", q.medicare, false},
      {"Pennsylvania Income Tax", q.state, false},
      {"Employer Social Security", q.employerSocialSecurity, true},
      {"Employer Medicare", q.employerMedicare, true},
      {"Federal Unemployment", q.federalUnemployment, true},
  };
  std::erase_if(rows, [](const RegisterRow& r) { return r.amount == 0; });
  return rows;
}

std::vector<RegisterRow> ModelRegisterRows(const Employee& employee, const PaycheckFigures& q) {
  std::vector<RegisterRow> rows = ModelCategoryRows(employee, q);
  std::erase_if(rows, [](const RegisterRow& r) { return !r.listed; });
  return rows;
}

// What the register printed: each employee's rows by category, each with
// its column and amount, and the employee's totals by column.
struct PrintedRegister {
  std::map<std::string, std::map<std::string, std::pair<RegisterColumn, double>>> rows;
  std::map<std::string, std::map<RegisterColumn, double>> totals;
};

PrintedRegister ReadTheRegister(const std::string& path) {
  PrintedRegister printed;
  double headingRight[3] = {0, 0, 0};
  std::string employee;
  for (const auto& line : PdfWordLines(path)) {
    for (const formstest::PdfWord& word : line) {
      for (int c = 0; c < 3; ++c)
        if (word.text == kRegisterHeadings[c]) headingRight[c] = word.right;
    }
    const std::string label = LineLabel(line);
    for (const Employee* e : kEmployees)
      if (label == e->name) employee = e->name;
    if (employee.empty()) continue;
    for (const formstest::PdfWord& word : line) {
      double amount = 0;
      if (!WordAmount(word.text, &amount)) continue;
      const auto nearest = std::min_element(std::begin(headingRight), std::end(headingRight), [&word](double a, double b) {
        return std::fabs(a - word.right) < std::fabs(b - word.right);
      });
      const auto column = static_cast<RegisterColumn>(nearest - std::begin(headingRight));
      if (label.empty()) {
        printed.totals[employee][column] = amount;
        continue;
      }
      printed.rows[employee][label] = {column, amount};
    }
    if (label.empty()) employee.clear();  // the employee's totals end the group
  }
  return printed;
}

// The Payroll Register of the quarter: under each employee's name a row
// for each wage, deduction and expense paid, its amount in its column as
// the model's quarter has it, and the employee's totals of each column.
void PrintThePayrollRegister(Script& s, Quarter& quarter) {
  const std::string path = quarter.folder + "/payroll-register.pdf";
  PrintTheReport(s, kPayrollReportGroup, kPayrollRegisterReport, path, "register", TypeTheQuarter);
  s.Do("the payroll register against the model", [&quarter, path] {
    const PrintedRegister printed = ReadTheRegister(path);
    for (const Employee* employee : kEmployees) {
      const std::string who = employee->name;
      const auto shown = printed.rows.find(who);
      ASSERT_NE(shown, printed.rows.end()) << "the payroll register lists " << who;
      std::map<RegisterColumn, double> totals{{kPaycheckColumn, 0}, {kEmployerPaidColumn, 0}, {kOtherColumn, 0}};
      for (const RegisterRow& row : ModelRegisterRows(*employee, quarter.yearToDate[who])) {
        totals[row.column] = Cents(totals[row.column] + row.amount);
        const auto printedRow = shown->second.find(row.category);
        if (printedRow == shown->second.end()) {
          ADD_FAILURE() << "the payroll register of " << who << ": no row of " << row.category << ", the model's "
                        << row.amount;
          continue;
        }
        EXPECT_EQ(printedRow->second.first, row.column) << "the payroll register of " << who << ": " << row.category;
        EXPECT_NEAR(printedRow->second.second, row.amount, 0.001)
            << "the payroll register of " << who << ": " << row.category << " is " << printedRow->second.second
            << ", the model's " << row.amount;
      }
      EXPECT_EQ(shown->second.size(), ModelRegisterRows(*employee, quarter.yearToDate[who]).size())
          << "the payroll register of " << who << ": a row each category paid";
      for (const auto& [column, total] : totals) {
        const auto& printedTotals = printed.totals.count(who) != 0 ? printed.totals.at(who) : totals;
        EXPECT_NEAR(printedTotals.count(column) != 0 ? printedTotals.at(column) : 0, total, 0.001)
            << "the payroll register of " << who << ": the total of " << kRegisterHeadings[column] << ", the model's "
            << total;
      }
    }
  });
}

// The Payroll Summary of the quarter: a row for each payroll category paid
// (taxes too) with every employee's amount of it over the quarter.
void PrintThePayrollSummary(Script& s, Quarter& quarter) {
  const std::string path = quarter.folder + "/payroll-summary.pdf";
  PrintTheReport(s, kPayrollReportGroup, kPayrollSummaryReport, path, "summary", TypeTheQuarter);
  s.Do("the payroll summary against the model", [&quarter, path] {
    std::map<std::string, double> modelled;
    for (const Employee* employee : kEmployees) {
      for (const RegisterRow& row : ModelCategoryRows(*employee, quarter.yearToDate[employee->name]))
        modelled[row.category] = Cents(modelled[row.category] + std::fabs(row.amount));
    }
    std::map<std::string, double> printed;
    for (const auto& line : PdfWordLines(path)) {
      double amount = 0;
      if (!WordAmount(line.back().text, &amount)) continue;
      for (const auto& [category, sum] : modelled)
        if (LineLabel(line).rfind(category + " ", 0) == 0 || LineLabel(line) == category) printed[category] = amount;
    }
    for (const auto& [category, sum] : modelled) {
      ASSERT_EQ(printed.count(category), 1u) << "the payroll summary: no row of " << category;
      EXPECT_NEAR(printed[category], sum, 0.001)
          << "the payroll summary: " << category << " is " << printed[category] << ", the model's " << sum;
    }
  });
}

// ---- The financial statements at the quarter's end ----

constexpr std::int32_t kBalanceSheetReport = 5;
constexpr std::int32_t kProfitAndLossReport = 8;

// The balance sheet is dated at the quarter's end; the profit and loss
// runs over the fiscal periods (months) of the quarter, chosen by the
// entries of its pop-ups.
constexpr std::int32_t kFromPeriodField = 103;
constexpr std::int32_t kToPeriodField = 104;
constexpr int kQuarterFirstPeriod = 1;
constexpr int kQuarterLastPeriod = 3;

void DateTheBalanceSheet(Script& s) { TypeIntoField(s, kCustomiseReportKind, kReportFromField, kQuarterEnd); }
void ChooseTheQuartersPeriods(Script& s) {
  ps::ChoosePopupEntry(s, kCustomiseReportKind, kFromPeriodField, kQuarterFirstPeriod);
  ps::ChoosePopupEntry(s, kCustomiseReportKind, kToPeriodField, kQuarterLastPeriod);
}

// A statement of the accounts list's tab: how its dates are chosen, the
// accounts it shows by the first digit of their numbers, and the line it
// closes with showing the net of income and expenses (none for the
// balance sheet).
struct FinancialStatement {
  std::int32_t report;
  const char* name;
  const char* file;
  void (*chooseDates)(Script&);
  const char* classifications;
  const char* profitLine;
};
const FinancialStatement kBalanceSheet{kBalanceSheetReport, "balance sheet", "balance_sheet", DateTheBalanceSheet,
                                       "123", nullptr};
const FinancialStatement kProfitAndLoss{kProfitAndLossReport, "profit and loss", "profit_and_loss",
                                        ChooseTheQuartersPeriods, "456789", "Net Profit (Loss)"};

// The first digit of the account's number, which tells its classification.
char ClassificationOf(const std::string& account) {
  const std::string number = Account_GetNumberText(AccountOfName(account), false).c_str();
  const auto digit = std::find_if(number.begin(), number.end(),
                                  [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
  return digit != number.end() ? *digit : '?';
}

// The model's net profit: income less cost of sales and expenses.
double ModelProfit(const Quarter& quarter) {
  double profit = 0;
  for (const auto& [name, balance] : quarter.balances) {
    const char classification = ClassificationOf(name);
    if (std::string("456789").find(classification) == std::string::npos) continue;
    profit += classification == '4' || classification == '8' ? balance : -balance;
  }
  return Cents(profit);
}

// The statement printed for the quarter: each account of its kind the
// model posted to on a line of its name with the model's balance, and the
// profit and loss's last line the model's income less its expenses.
void PrintTheStatement(Script& s, Quarter& quarter, const FinancialStatement& statement) {
  const std::string path = quarter.folder + "/" + statement.file + ".pdf";
  PrintTheReport(s, kAccountsReportGroup, statement.report, path, statement.file, statement.chooseDates);
  s.Do(std::string("the ") + statement.name + " against the model", [&quarter, path, statement] {
    std::vector<std::pair<std::string, std::vector<double>>> lines;
    std::string shown;
    for (const auto& line : PdfWordLines(path)) {
      std::vector<double> amounts;
      for (const formstest::PdfWord& word : line) {
        double amount = 0;
        if (WordAmount(word.text, &amount)) amounts.push_back(amount);
      }
      lines.emplace_back(LineLabel(line), amounts);
      shown += "\n  " + LineLabel(line);
      for (const double amount : amounts) shown += " " + Fixed2(amount);
    }
    for (const auto& [name, balance] : quarter.balances) {
      const std::string& account = name;
      const char classification = ClassificationOf(account);
      if (std::string(statement.classifications).find(classification) == std::string::npos) continue;
      const auto line = std::find_if(lines.begin(), lines.end(), [&account](const auto& l) {
        return l.first.size() > account.size() && l.first.ends_with(" " + account);
      });
      if (Cents(balance) == 0 && line == lines.end()) continue;
      ASSERT_NE(line, lines.end()) << "the " << statement.name << ": no line of " << account << ", the model's "
                                   << balance << "; it shows:" << shown;
      ASSERT_FALSE(line->second.empty()) << "the " << statement.name << ": " << account << " shows no amount";
      EXPECT_NEAR(std::fabs(line->second.back()), std::fabs(balance), 0.001)
          << "the " << statement.name << ": " << account << " is " << line->second.back() << ", the model's "
          << balance;
    }
    if (statement.profitLine == nullptr) return;
    const auto line = std::find_if(lines.begin(), lines.end(),
                                   [&statement](const auto& l) { return l.first == statement.profitLine; });
    ASSERT_TRUE(line != lines.end() && !line->second.empty())
        << "the " << statement.name << ": no line of " << statement.profitLine << "; it shows:" << shown;
    EXPECT_NEAR(line->second.back(), ModelProfit(quarter), 0.001)
        << "the " << statement.name << ": " << statement.profitLine << " is " << line->second.back()
        << ", the model's " << ModelProfit(quarter);
  });
}

// ---- The business analysis at the quarter's end ----

// Analysis > Profit & Loss Analysis over the quarter's periods and Balance
// Sheet Analysis at its last one, each chosen in the analysis period
// dialog: a drag along its row of period boxes from the first period to
// the last (a click for the one period of the balance sheet), OK.
constexpr win::UINT kBalanceSheetAnalysisCommand = 20907;
constexpr win::UINT kProfitLossAnalysisCommand = 20908;
constexpr std::int32_t kAnalysisPeriodsButton = 0x400A;
constexpr std::int32_t kAnalysisPeriodsOkButton = 1;

// The dialog's box of the period: a row of 13 boxes from field 1 or of 12
// from field 21, as the company's year has periods.
std::int32_t PeriodBox(std::int32_t kind, int period) {
  return (AnalysisPeriodBoxCount(kind, CompanyFiscal.periodCount) == 13 ? 1 : 21) + period - 1;
}

win::POINT MiddleOfField(std::int32_t kind, std::int32_t field) {
  const std::int32_t slot = FindWindowSlot(kind);
  win::RECT r = GetFieldRectById(field, slot);
  ClientRectToScreen(AppWindows[slot].hwnd, &r);
  return win::POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

void ChooseAnalysisPeriods(Script& s, std::int32_t kind, int first, int last) {
  ps::ClickItem(s, [kind] { return ps::WindowOfKind(kind); }, kAnalysisPeriodsButton);
  ps::WaitForFrontKind(s, kAnalysisPeriodsKind);
  s.Do("drag along the period boxes", [kind, first, last] {
    win::headless::InjectMouseMove(MiddleOfField(kAnalysisPeriodsKind, PeriodBox(kind, first)));
    win::headless::InjectMouseButton(win::VK_LBUTTON, true);
    for (int period = first + 1; period <= last; ++period) {
      win::headless::InjectMouseMove(MiddleOfField(kAnalysisPeriodsKind, PeriodBox(kind, period)));
    }
    win::headless::InjectMouseButton(win::VK_LBUTTON, false);
  });
  s.WaitUntil("the periods chosen", [first, last] {
    return AnalysisPeriodSelection.working.start == first && AnalysisPeriodSelection.working.end == last;
  });
  ps::Picture(s, "quarter_analysis_periods_" + std::to_string(kind) + ".png");
  ps::ClickItem(s, [] { return ps::WindowOfKind(kAnalysisPeriodsKind); }, kAnalysisPeriodsOkButton);
  ps::WaitForKindClosed(s, kAnalysisPeriodsKind);
  ps::WaitForFrontKind(s, kind);
}

// The amount the analysis shows of each account, by account.
using ShownAmounts = std::map<std::int32_t, double>;

// The rows of the analysis's record list, the window's whole list.
std::vector<std::int32_t> AnalysisRows(std::int16_t list) {
  const std::int32_t* rows = RecordListBlock(list);
  return rows != nullptr ? std::vector<std::int32_t>(rows, rows + RecordListCount(list)) : std::vector<std::int32_t>{};
}

// Each account of the classifications the model posted to shows the
// model's balance (as a positive figure, whichever side it stands on).
void ExpectTheAnalysisShows(const Quarter& quarter, const std::string& step, const std::string& classifications,
                            const ShownAmounts& shown) {
  for (const auto& [name, balance] : quarter.balances) {
    if (classifications.find(ClassificationOf(name)) == std::string::npos) continue;
    const auto row = shown.find(AccountOfName(name));
    if (row == shown.end()) {
      ADD_FAILURE() << step << ": no row of " << name << ", the model's " << balance;
      continue;
    }
    EXPECT_NEAR(std::fabs(row->second), std::fabs(balance), 0.001)
        << step << ": " << name << " is " << row->second << ", the model's " << balance;
  }
}

void LookAtTheProfitAndLossAnalysis(Script& s, Quarter& quarter) {
  ps::ChooseMenuCommand(s, kProfitLossAnalysisCommand);
  ps::WaitForFrontKind(s, kProfitLossAnalysisKind);
  ChooseAnalysisPeriods(s, kProfitLossAnalysisKind, kQuarterFirstPeriod, kQuarterLastPeriod);
  s.WaitUntil("the quarter analysed", [] {
    return ProfitLossAnalysisNow().first == kQuarterFirstPeriod && ProfitLossAnalysisNow().last == kQuarterLastPeriod;
  });
  ps::Picture(s, "quarter_profit_loss_analysis.png");
  s.Do("the profit and loss analysis against the model", [&quarter] {
    ShownAmounts shown;
    double profit = 0;
    bool profitShown = false;
    for (const std::int32_t id : AnalysisRows(kProfitLossRows)) {
      const ProfitLossRow row = ProfitLoss_Row(id, ProfitLossAnalysisNow());
      if (!row.shown || !row.amounts) continue;
      if (id == kProfitLossNetProfitRow) {
        profit = row.figures.range;
        profitShown = true;
      } else if (!row.profit) {
        shown[row.account] = row.figures.range;
      }
    }
    ExpectTheAnalysisShows(quarter, "the profit and loss analysis", "456789", shown);
    ASSERT_TRUE(profitShown) << "the profit and loss analysis: no net profit row";
    EXPECT_NEAR(profit, ModelProfit(quarter), 0.001)
        << "the profit and loss analysis: the net profit is " << profit << ", the model's " << ModelProfit(quarter);
  });
  CloseFrontWindow(s, kProfitLossAnalysisKind);
}

void LookAtTheBalanceSheetAnalysis(Script& s, Quarter& quarter) {
  ps::ChooseMenuCommand(s, kBalanceSheetAnalysisCommand);
  ps::WaitForFrontKind(s, kBalanceSheetAnalysisKind);
  ChooseAnalysisPeriods(s, kBalanceSheetAnalysisKind, kQuarterLastPeriod, kQuarterLastPeriod);
  s.WaitUntil("the quarter's end analysed", [] { return BalanceSheetAnalysisNow().period == kQuarterLastPeriod; });
  ps::Picture(s, "quarter_balance_sheet_analysis.png");
  s.Do("the balance sheet analysis against the model", [&quarter] {
    ShownAmounts shown;
    for (const std::int32_t id : AnalysisRows(kBalanceSheetRows)) {
      const BalanceSheetRow row = BalanceSheet_Row(id, BalanceSheetAnalysisNow());
      if (row.shown && row.amounts && !row.header && !row.total) shown[row.account] = row.balance;
    }
    ExpectTheAnalysisShows(quarter, "the balance sheet analysis", "123", shown);
  });
  CloseFrontWindow(s, kBalanceSheetAnalysisKind);
}

// ---- The quarter's payroll handed to the forms viewer ----

// Payroll > Payroll Tax Forms hands the payroll of a form's period to the
// forms viewer, a program of its own installed in a Forms folder beside
// the program. Here the program's folder is one of the test's own: links
// to the program's files, and a Forms folder holding a forms list of a
// federal annual and quarterly form and a stand-in viewer, which notes
// what it is started with.
constexpr win::UINT kPayrollTaxFormsCommand = 21507;
constexpr const char* kFormsList =
    "F940\tForm 940\tFederal\t940\t\t\t2\t0\tEmployer's annual federal unemployment tax return\r\n"
    "F941\tForm 941\tFederal\t941\t\t\t3\t0\tEmployer's quarterly federal tax return\r\n";
constexpr int kQuarterlyReturnRow = 1;
constexpr const char* kQuarterlyReturnName = "F941";
constexpr const char* kViewerStandIn =
    "#!/bin/sh\n"
    "printf '%s\\n' \"$@\" > \"$(dirname \"$0\")/started.tmp\" && mv \"$(dirname \"$0\")/started.tmp\" "
    "\"$(dirname \"$0\")/started\"\n";
constexpr int kQuarterlyReturnQuarter = 1;  // the quarter pop-up's first entry
constexpr const char* kEmployerIdTyped = "12 345 6789";
constexpr const char* kEmployerId = "12-3456789";

// The program's folder while the case runs, the program's own again after.
class ProgramFolderWithTheFormsViewer {
 public:
  explicit ProgramFolderWithTheFormsViewer(const std::string& folder) : folder_(folder + "/program/") {
    namespace fs = std::filesystem;
    fs::create_directories(folder_ + "Forms");
    for (const fs::directory_entry& entry : fs::directory_iterator(TestBinFolder())) {
      fs::create_symlink(entry.path(), folder_ + entry.path().filename().string());
    }
    std::ofstream(FormsFolder() + "/forms.txt", std::ios::binary) << kFormsList;
    std::ofstream(FormsFolder() + "/formsviewer", std::ios::binary) << kViewerStandIn;
    fs::permissions(FormsFolder() + "/formsviewer", fs::perms::owner_all);
    SetResourceFolder(folder_.c_str());
  }
  ~ProgramFolderWithTheFormsViewer() { SetResourceFolder(TestBinFolder().c_str()); }
  ProgramFolderWithTheFormsViewer(const ProgramFolderWithTheFormsViewer&) = delete;
  ProgramFolderWithTheFormsViewer& operator=(const ProgramFolderWithTheFormsViewer&) = delete;
  std::string FormsFolder() const { return folder_ + "Forms"; }

 private:
  std::string folder_;
};

std::string FileText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// The export's lines, each a list of its fields: lines end in CR LF,
// fields are parted by tabs.
std::vector<std::vector<std::string>> ExportLines(const std::string& text) {
  std::vector<std::vector<std::string>> lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find("\r\n", at), text.size());
    std::vector<std::string> fields;
    for (std::size_t f = at;;) {
      const std::size_t tab = std::min(text.find('\t', f), end);
      fields.push_back(text.substr(f, tab - f));
      if (tab == end) break;
      f = tab + 1;
    }
    lines.push_back(fields);
    at = end + 2;
  }
  return lines;
}

// A value of the settings file the viewer is started with, by its key.
std::string SettingOf(const std::string& settings, const std::string& key) {
  const std::size_t at = settings.find("\n" + key + "=");
  if (at == std::string::npos) return "";
  const std::size_t from = at + key.size() + 2;
  std::string value = settings.substr(from, settings.find('\n', from) - from);
  if (!value.empty() && value.back() == '\r') value.pop_back();
  return value;
}

// A month's end as the export writes its dates: month and day in two
// digits, the year in four.
std::string ExportMonthEnd(int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  char text[16];
  std::snprintf(text, sizeof text, "%02d/%02d/%d", month, kDays[month - 1], kPayrollYear);
  return text;
}

// A month's totals the quarterly return is filled from, as the model has
// them: the wages (every wage is subject to federal income tax, social
// security, under its wage base, and Medicare), the net pay, the federal
// tax withheld, the social security and the Medicare taxes each of the
// employee's and the employer's share together, and the federal
// unemployment the employer owes.
struct ReturnFigure {
  const char* figure;
  double amount;
};
std::vector<ReturnFigure> ModelReturnFigures(const PaycheckFigures& m) {
  return {{"gross wages", m.gross},
          {"net pay", m.net},
          {"social security wages", m.gross},
          {"social security", Cents(m.socialSecurity + m.employerSocialSecurity)},
          {"Medicare wages", m.gross},
          {"Medicare", Cents(m.medicare + m.employerMedicare)},
          {"federal wages", m.gross},
          {"federal withholding", m.federal},
          {"federal unemployment", m.federalUnemployment}};
}

// Where a totals line writes those figures, by field from the tag's (0),
// for the company's and for an employee's month.
constexpr std::size_t kCompanyTotalsFields[] = {3, 4, 6, 7, 8, 9, 10, 11, 13};
constexpr std::size_t kEmployeeTotalsFields[] = {2, 4, 5, 6, 7, 8, 9, 10, 17};
constexpr std::size_t kCompanyMonthField = 2;
constexpr std::size_t kEmployeeMonthField = 1;
// An employee's line: the first name of an individual's card, the name.
constexpr std::size_t kEmployeeFirstNameField = 1;
constexpr std::size_t kEmployeeNameField = 3;

PaycheckFigures MonthOfTheCompany(const std::map<std::string, PaycheckFigures>& month) {
  PaycheckFigures sum;
  for (const auto& [who, figures] : month) Quarter::Add(sum, figures, 1);
  return sum;
}

// The totals line of the tag for the month (and, for an employee's, under
// the employee's line) against the model's month.
void ExpectTheMonthTotals(const std::vector<std::vector<std::string>>& lines, const std::string& who, int month,
                          const PaycheckFigures& modelled) {
  const bool company = who.empty();
  const std::string monthEnd = ExportMonthEnd(month);
  const std::string step = "the quarterly return's " + (company ? std::string("company") : who) + " totals of " +
                           monthEnd;
  std::string employee;
  const std::vector<std::string>* totals = nullptr;
  for (const auto& line : lines) {
    if (line[0] == "EMPLOYEE" && line.size() > kEmployeeNameField) {
      const std::string& first = line[kEmployeeFirstNameField];
      employee = (first.empty() ? "" : first + " ") + line[kEmployeeNameField];
    }
    const bool mine = company ? line[0] == "COMPANY TOTALS" && line.size() > kCompanyMonthField &&
                                    line[kCompanyMonthField] == monthEnd
                              : line[0] == "EMPLOYEE TOTALS" && employee == who && line.size() > kEmployeeMonthField &&
                                    line[kEmployeeMonthField] == monthEnd;
    if (mine) totals = &line;
  }
  ASSERT_NE(totals, nullptr) << step << ": no line";
  const std::vector<ReturnFigure> figures = ModelReturnFigures(modelled);
  for (std::size_t i = 0; i < figures.size(); ++i) {
    const std::size_t field = company ? kCompanyTotalsFields[i] : kEmployeeTotalsFields[i];
    const std::string shown = field < totals->size() ? (*totals)[field] : "(none)";
    EXPECT_EQ(shown, Fixed2(figures[i].amount))
        << step << ": " << figures[i].figure << " is " << shown << ", the model's " << Fixed2(figures[i].amount);
  }
}

// Payroll > Payroll Tax Forms: the employer identification number typed,
// the quarterly return's row, the first quarter, Print: the program writes
// the quarter's payroll and starts the viewer on it. The settings the
// viewer gets name the form, the number and the file; the file's period is
// the quarter, and each month's totals of the company and of each employee
// are the model's.
void ExportTheQuartersPayroll(Script& s, Quarter& quarter, const ProgramFolderWithTheFormsViewer& program) {
  const std::string started = program.FormsFolder() + "/started";
  const auto window = [] { return dynamic_cast<TaxFormsWindow*>(GetKindController(kTaxFormsKind)); };
  ps::ChooseMenuCommand(s, kPayrollTaxFormsCommand);
  ps::WaitForFrontKind(s, kTaxFormsKind);
  TypeIntoField(s, kTaxFormsKind, kTaxFormsEmployerIdField, kEmployerIdTyped);
  ps::ClickListRow(s, kTaxFormsKind, [] { return kQuarterlyReturnRow; }, 1, 1);
  s.WaitUntil("the quarterly return chosen", [window] {
    return window() != nullptr && window()->Selected() == kQuarterlyReturnRow;
  });
  ps::ChoosePopupEntry(s, kTaxFormsKind, kTaxFormsQuarterField, kQuarterlyReturnQuarter);
  ps::Picture(s, "quarter_tax_forms.png");
  ps::ClickItem(s, [] { return ps::WindowOfKind(kTaxFormsKind); }, kTaxFormsPrintButton);
  s.Do("the forms viewer started", [started] {
    for (int i = 0; i < 200 && !std::filesystem::exists(started); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(std::filesystem::exists(started)) << "the forms viewer was not started";
  });
  s.Do("the quarter's payroll against the model", [&quarter, &program, started] {
    const std::string settingsPath = program.FormsFolder() + "/viewer.ini";
    EXPECT_EQ(FileText(started), "--settings=" + settingsPath + "\n") << "the viewer's argument";
    const std::string settings = "\n" + FileText(settingsPath);
    EXPECT_EQ(SettingOf(settings, "Form"), kQuarterlyReturnName) << "the form the viewer is started on";
    EXPECT_EQ(SettingOf(settings, "EmployerID"), kEmployerId) << "the employer identification number";
    const std::string exported = SettingOf(settings, "PayrollFile");
    ASSERT_FALSE(exported.empty()) << "the settings name no payroll file:" << settings;
    const auto lines = ExportLines(FileText(exported));
    // The file and its private folder go once read.
    std::error_code ignored;
    std::filesystem::remove(exported, ignored);
    std::filesystem::remove(std::filesystem::path(exported).parent_path(), ignored);
    ASSERT_FALSE(lines.empty()) << exported << " is empty";
    const std::vector<std::string> period{"PERIOD", std::to_string(kPayrollYear), "1", "0", "01/01/2026",
                                          "03/31/2026"};
    EXPECT_TRUE(std::find(lines.begin(), lines.end(), period) != lines.end())
        << "the quarterly return's period line " << testing::PrintToString(period);
    for (int month = kQuarterFirstPeriod; month <= kQuarterLastPeriod; ++month) {
      const auto& paid = quarter.byMonth[month];
      ExpectTheMonthTotals(lines, "", month, MonthOfTheCompany(paid));
      for (const auto& [who, figures] : paid) ExpectTheMonthTotals(lines, who, month, figures);
    }
  });
  CloseFrontWindow(s, kTaxFormsKind);
}

// ---- Time billed and the statement run ----

// The salon bills a customer's color consultation by the hour: an
// activity of the salon's rate, the salaried stylist's slip of the
// customer's hours and the invoice prepared from it.
constexpr win::UINT kActivitiesCommand = 20403;
constexpr win::UINT kActivitySlipsCommand = 21603;
constexpr win::UINT kPrepareTimeBillingCommand = 21606;
constexpr win::UINT kPrintStatementsCommand = 21107;
constexpr int kCustomerType = 1;  // the card type pop-up's first entry

struct BilledTime {
  const char* customer;
  const char* email;
  const char* activity;
  const char* activityName;
  double rate;
  double hours;
  const char* date;
};
const BilledTime kConsultation{"Imogen Ashby", "imogen@ashby.example", "COLOR", "Color Consultation", 45.00, 2.5,
                               "3/20/2026"};

// A new customer's card pays on the new company's terms: due at once.
constexpr int kCustomerTermsDays = 0;

double BilledAmount(const BilledTime& b) { return Cents(b.rate * b.hours); }

// Lists > Activities, New: the activity's identifier, name and its own
// hourly rate, its income account by the number the accounts list shows, OK.
void AddTheActivity(Script& s, const BilledTime& b) {
  ps::ChooseMenuCommand(s, kActivitiesCommand);
  ps::WaitForFrontKind(s, kActivitiesListKind);
  ps::ClickItem(s, [] { return ps::WindowOfKind(kActivitiesListKind); }, kNewButtonId);
  ps::WaitForFrontKind(s, kActivityInfoKind);
  TypeIntoField(s, kActivityInfoKind, kActivityIdentifierField, b.activity);
  TypeIntoField(s, kActivityInfoKind, kActivityNameField, b.activityName);
  // A new activity bills at the employee's rate until its own is chosen.
  ps::ClickItem(s, [] { return ps::WindowOfKind(kActivityInfoKind); }, kActivityOwnRateRadio);
  TypeIntoField(s, kActivityInfoKind, kActivityRateField, Fixed2(b.rate));
  ps::ClickField(s, kActivityInfoKind, [] { return kActivityIncomeAccountField; }, 1);
  ps::SelectFieldText(s);
  ps::Type(s, [] { return std::string(Account_GetNumberText(AccountOfName(kServicesIncomeAccount), true).c_str()); });
  ps::Tab(s);
  ps::Picture(s, "quarter_activity.png");
  ps::ClickItem(s, [] { return ps::WindowOfKind(kActivityInfoKind); }, kActivityOkButton);
  ps::WaitForKindClosed(s, kActivityInfoKind);
  CloseFrontWindow(s, kActivitiesListKind);
}

// Cards list > New: a card of the type (the entry of its pop-up) and name,
// with the e-mail address unless it is empty.
void AddTheCard(Script& s, int type, const std::string& name, const std::string& email) {
  ps::ChooseMenuCommand(s, kCardsListCommand);
  ps::WaitForFrontKind(s, kCardsListWindowKind);
  ps::ClickItem(s, [] { return ps::WindowOfKind(kCardsListWindowKind); }, kNewButtonId);
  ps::WaitForFrontKind(s, kCardWindowKind);
  ps::ChoosePopupEntry(s, kCardWindowKind, kCardTypeField, type);
  TypeIntoField(s, kCardWindowKind, kCardNameField, name);
  if (!email.empty()) TypeIntoField(s, kCardWindowKind, kEmailField, email);
  ps::ClickItem(s, CardWindow, kOkButtonId);
  ps::WaitForKindClosed(s, kCardWindowKind);
  CloseFrontWindow(s, kCardsListWindowKind);
}

// Time Billing > Activity Slips: the salaried stylist's hours for the
// customer on the day, Record.
void EnterTheSlip(Script& s, const BilledTime& b) {
  ps::ChooseMenuCommand(s, kActivitySlipsCommand);
  ps::WaitForFrontKind(s, kActivitySlipKind);
  TypeIntoField(s, kActivitySlipKind, kSlipEmployeeField, kSalaried.name);
  TypeIntoField(s, kActivitySlipKind, kSlipDateField, b.date);
  TypeIntoField(s, kActivitySlipKind, kSlipCustomerField, b.customer);
  TypeIntoField(s, kActivitySlipKind, kSlipActivityField, b.activity);
  TypeIntoField(s, kActivitySlipKind, kSlipUnitsField, Fixed2(b.hours));
  ps::Picture(s, "quarter_slip.png");
  auto slips = std::make_shared<std::int32_t>(0);
  s.Do("count the slips", [slips] { *slips = GetRecordCount(kRecordTypeActivitySlip); });
  ps::ClickItem(s, [] { return ps::WindowOfKind(kActivitySlipKind); }, kSlipRecordButton);
  s.WaitUntil("the slip recorded", [slips] { return GetRecordCount(kRecordTypeActivitySlip) == *slips + 1; });
  CloseFrontWindow(s, kActivitySlipKind);
}

// ---- The salon's own invoice layout ----

// Setup > Customize Forms > Invoices: the chooser on the time-billing
// invoice (the fourth entry of its layout pop-up), Customise opens the
// form designer on it; the text tool and a click on the canvas draw a text
// field, a double click on it opens its info palette, where its words are
// typed, and OK; Save Form As names the layout, which becomes the one the
// salon's time-billing invoices print on.
constexpr win::UINT kCustomizeInvoicesCommand = 24804;
constexpr std::int32_t kChooserOptionField = 6;
constexpr int kTimeBillingInvoiceEntry = 4;
constexpr std::int32_t kChooserCustomiseButton = 2;
constexpr std::int32_t kDesignerCanvasField = 1;
constexpr std::int32_t kDesignerTextTool = 4;
constexpr std::int32_t kDesignerSaveAsButton = 3;
constexpr const char* kInvoiceLayoutName = "Salon Invoice";
constexpr const char* kInvoiceThanks = "Thank you!";

void CustomiseTheInvoice(Script& s) {
  ps::ChooseMenuCommand(s, kCustomizeInvoicesCommand);
  ps::WaitForFrontKind(s, kCustomizeFormChooserKind);
  ps::ChoosePopupEntry(s, kCustomizeFormChooserKind, kChooserOptionField, kTimeBillingInvoiceEntry);
  ps::Picture(s, "quarter_customise_invoice.png");
  ps::ClickItem(s, [] { return ps::WindowOfKind(kCustomizeFormChooserKind); }, kChooserCustomiseButton);
  ps::WaitForFrontKind(s, kFormDesignerKind);
  ps::ClickField(s, kFormDesignerKind, [] { return kDesignerTextTool; }, 1);
  ps::ClickField(s, kFormDesignerKind, [] { return kDesignerCanvasField; }, 1);
  s.Do("a double click on the text field drawn", [] {
    const DesignerState& state = TheDesigner();
    ASSERT_TRUE(state.layout.has_value() && !state.layout->elements.empty());
    const AppRect pixels = LayoutRectToPixels(state, state.layout->elements[0].rect);
    win::POINT point{(pixels.left + pixels.right) / 2, (pixels.top + pixels.bottom) / 2};
    win::ClientToScreen(ps::WindowOfKind(kFormDesignerKind), &point);
    win::headless::AdvanceClock(win::GetDoubleClickTime() + 1);
    win::headless::Click(point);
    win::headless::Click(point);
  });
  ps::WaitForFrontKind(s, kInfoPaletteKind);
  TypeIntoField(s, kInfoPaletteKind, kPaletteText, kInvoiceThanks);
  ps::Picture(s, "quarter_invoice_palette.png");
  ps::ClickItem(s, [] { return ps::WindowOfKind(kInfoPaletteKind); }, kPaletteOkButton);
  ps::WaitForFrontKind(s, kFormDesignerKind);
  ps::Picture(s, "quarter_invoice_designer.png");
  ps::ClickItem(s, [] { return ps::WindowOfKind(kFormDesignerKind); }, kDesignerSaveAsButton);
  ps::WaitForFrontKind(s, kSaveFormAsKind);
  TypeIntoField(s, kSaveFormAsKind, kSaveFormFileField, kInvoiceLayoutName);
  ps::Picture(s, "quarter_invoice_save_as.png");
  ps::ClickItem(s, [] { return ps::WindowOfKind(kSaveFormAsKind); }, kSaveFormSaveButton);
  ps::WaitForKindClosed(s, kSaveFormAsKind);
  ps::WaitForFrontKind(s, kFormDesignerKind);
  CloseFrontWindow(s, kFormDesignerKind);
}

// The sales window's Send To button and the entry (from 1) of its list.
constexpr std::int32_t kSendToButton = 71;
constexpr int kSendToEmailEntry = 1;
constexpr int kSendToPdfEntry = 3;
constexpr std::int16_t kRecordBeforeSendingQuestion = 135;
constexpr std::int16_t kRecordBeforeSendingAnswer = 1;

void SendTheSaleTo(Script& s, int entry) {
  ps::ClickItem(s, [] { return ps::WindowOfKind(kSalesWindowKind); }, kSendToButton);
  ps::Press(s, win::VK_HOME);
  for (int i = 1; i < entry; ++i) ps::Press(s, win::VK_DOWN);
  ps::Press(s, win::VK_RETURN);
}

// Hours as a form shows them, without trailing zeros.
std::string Trimmed(double hours) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", hours);
  return text;
}

// The lines the invoice of the billed time shows, as the model writes
// them: the customer, the activity's line (its hours, description, rate
// and amount), the invoice's total and the words of the salon's own layout.
std::vector<std::string> InvoiceLines(const BilledTime& b) {
  const std::string amount = Dollars(BilledAmount(b));
  return {"Bill To: Ship To:", std::string(b.customer) + " " + b.customer,
          Trimmed(b.hours) + " " + b.activityName + " " + Dollars(b.rate) + " " + amount, "Total: " + amount,
          kInvoiceThanks};
}

// The invoice's pages as a PDF file read back: one page, showing each
// line the model writes.
void ExpectTheInvoice(const std::string& step, const std::string& path, const BilledTime& b) {
  const auto pages = PdfLines(path);
  ASSERT_EQ(pages.size(), 1u) << step << ": " << path << ", one invoice";
  std::string shown;
  for (const auto& line : pages.begin()->second) shown += "\n  " + line.second;
  for (const std::string& text : InvoiceLines(b)) {
    EXPECT_NE(shown.find(text), std::string::npos) << step << ": the model's \"" << text << "\"; it shows:" << shown;
  }
}

// Time Billing > Prepare Time Billing Invoices: the customer's row opens
// the slips to bill; Select All bills them wholly and OK hands them to the
// customer's time-billing sale, dated on the slip's day; Send To a PDF
// file records it and prints its invoice, read back against the model.
void BillTheTime(Script& s, Quarter& quarter, const BilledTime& b) {
  ps::ChooseMenuCommand(s, kPrepareTimeBillingCommand);
  ps::WaitForFrontKind(s, kPrepareInvoicesKind);
  s.WaitUntil("the customer listed", [] { return ps::ListRows(kPrepareInvoicesKind).size() == 1; });
  ps::ClickListRow(s, kPrepareInvoicesKind, [] { return 0; }, 1, 2);
  ps::WaitForFrontKind(s, kBillCustomerSlipsKind);
  ps::ClickItem(s, [] { return ps::WindowOfKind(kBillCustomerSlipsKind); }, kBillSlipsSelectAllButton);
  ps::Picture(s, "quarter_bill_slips.png");
  ps::ClickItem(s, [] { return ps::WindowOfKind(kBillCustomerSlipsKind); }, kBillSlipsOkButton);
  ps::WaitForFrontKind(s, kSalesWindowKind);
  TypeIntoField(s, kSalesWindowKind, kSalesDateField, b.date);
  ps::Picture(s, "quarter_time_billing_sale.png");
  auto lines = std::make_shared<std::int32_t>(0);
  s.Do("note the journal", [lines] { *lines = GetRecordCount(kRecordTypeJournal); });
  const std::string path = quarter.folder + "/invoice.pdf";
  s.ExpectAlert(kRecordBeforeSendingQuestion, kRecordBeforeSendingAnswer);
  SendTheSaleTo(s, kSendToPdfEntry);
  ps::SaveThePdfFile(s, path);
  s.WaitUntil("the sale recorded", [lines] { return GetRecordCount(kRecordTypeJournal) > *lines; });
  s.Do("the printed invoice against the model", [path, b] { ExpectTheInvoice("the printed invoice", path, b); });
  CloseFrontWindow(s, kSalesWindowKind);
  CloseFrontWindow(s, kPrepareInvoicesKind);
  s.Do("the model bills the time", [&quarter, b] {
    quarter.balances[kReceivablesAccount] += BilledAmount(b);
    quarter.balances[kServicesIncomeAccount] += BilledAmount(b);
    quarter.owedByCustomer[b.customer] += BilledAmount(b);
  });
}

// An amount as a statement shows it: grouped, with its cents.
std::string StatementAmount(double amount) { return BoxShows(amount).front(); }

// Sales > Print Statements: the batch of the customers' statements, Mark
// All and Print on the PDF file printer; a page for each customer who
// owes, naming the customer and showing what the model has owed.
void PrintTheStatements(Script& s, Quarter& quarter) {
  const std::string path = quarter.folder + "/statements.pdf";
  ps::ChooseMenuCommand(s, kPrintStatementsCommand);
  ps::WaitForFrontKind(s, kFormsBatchWindowKind);
  ps::ClickItem(s, [] { return ps::WindowOfKind(kFormsBatchWindowKind); }, kFormsBatchMarkAllButton);
  ps::Picture(s, "quarter_statement_batch.png");
  ps::ClickItem(s, [] { return ps::WindowOfKind(kFormsBatchWindowKind); }, kFormsBatchPrintButton);
  ps::SaveThePdfFile(s, path);
  s.Do("the statements against the model", [&quarter, path] {
    const auto pages = PdfLines(path);
    ASSERT_EQ(pages.size(), quarter.owedByCustomer.size()) << "a statement each customer who owes";
    for (const auto& [page, lines] : pages) {
      std::string shown;
      for (const auto& line : lines) shown += "\n  " + line.second;
      const auto owed = std::find_if(quarter.owedByCustomer.begin(), quarter.owedByCustomer.end(),
                                     [&shown](const auto& o) { return shown.find(o.first) != std::string::npos; });
      ASSERT_NE(owed, quarter.owedByCustomer.end()) << "statement page " << page + 1 << " names a customer:" << shown;
      EXPECT_NE(shown.find(StatementAmount(owed->second)), std::string::npos)
          << "the statement of " << owed->first << ": the model's " << owed->second << " owed; it shows:" << shown;
    }
  });
  ps::WaitForKindClosed(s, kFormsBatchWindowKind);  // a batch that printed closes
}

// ---- The To Do List and the receivables analysis ----

constexpr win::UINT kToDoListCommand = 21111;  // Sales > To Do List
constexpr win::UINT kReceivablesAnalysisCommand = 21113;
constexpr std::int32_t kReceivablesTab = 0;
constexpr std::int32_t kReceivablesSide = 0;
constexpr std::int32_t kToDoActionButton = 0x4000;

// The days from the billed time's sale to the machine's today.
int DaysSinceTheSale(const BilledTime& b) {
  int month = 0, day = 0, year = 0;
  std::sscanf(b.date, "%d/%d/%d", &month, &day, &year);
  return static_cast<int>(TodayDayNumber - DayNumberOf(year, month, day));
}

// The record of each row the list window of the kind shows.
std::vector<std::int32_t> ListedRecords(std::int32_t kind) {
  std::vector<std::int32_t> records;
  auto* list = dynamic_cast<ListWindowController*>(GetKindController(kind));
  for (std::int32_t row = 0; list != nullptr && row < list->VisibleRows(); ++row) {
    if (list->RecordIdAtVisibleRow(row) != 0) records.push_back(list->RecordIdAtVisibleRow(row));
  }
  return records;
}

// Sales > To Do List opens on the receivables: the customer's invoice is
// listed with the days it is overdue by today, her name and what she owes.
// The menu command opens the list window of the kind; once it lists a
// row, the check runs on the records of its rows, and the window closes.
void LookAtTheList(Script& s, win::UINT command, std::int32_t kind, const std::string& picture,
                   std::function<void(const std::vector<std::int32_t>&)> check) {
  ps::ChooseMenuCommand(s, command);
  ps::WaitForFrontKind(s, kind);
  s.WaitUntil("a row listed", [kind] { return !ListedRecords(kind).empty(); });
  ps::Picture(s, picture);
  s.Do("the rows against the model", [kind, check] { check(ListedRecords(kind)); });
  CloseFrontWindow(s, kind);
}

void LookAtTheToDoList(Script& s, Quarter& quarter, const BilledTime& b) {
  LookAtTheList(s, kToDoListCommand, kToDoListKind, "quarter_todo_list.png", [&quarter, b](const auto& rows) {
    ASSERT_EQ(rows.size(), 1u) << "one overdue sale";
    const ToDoRowTexts shown = ToDoList_RowTexts(kReceivablesTab, rows[0], TodayDayNumber);
    const std::string days = std::to_string(DaysSinceTheSale(b) - kCustomerTermsDays);
    const std::string owed = FormatCurrency(quarter.owedByCustomer[b.customer], 2, 0).c_str();
    EXPECT_EQ(shown[0].c_str(), days) << "the days overdue, the model's " << days;
    EXPECT_EQ(shown[1].c_str(), std::string(b.customer));
    EXPECT_EQ(shown[4].c_str(), owed) << "the balance due, the model's " << owed;
  });
}

// Sales > To Do List, the receivables tab: the overdue invoice's row
// marked and Export, the export format dialog's first form (tab-separated
// text) and the file's name: the file lists the customer with what she
// owes, and no row stays marked.
void ExportTheOverdueCustomers(Script& s, Quarter& quarter, const BilledTime& b) {
  const std::string path = quarter.folder + "/overdue-customers.txt";
  ps::ChooseMenuCommand(s, kToDoListCommand);
  ps::WaitForFrontKind(s, kToDoListKind);
  s.WaitUntil("the overdue invoice listed", [] { return !ListedRecords(kToDoListKind).empty(); });
  ps::ClickField(s, kToDoListKind, [] { return kGridFirstCellId + kToDoMarkColumn; }, 1);
  s.WaitUntil("the invoice marked", [] { return ToDoList_MarkedList().count == 1; });
  ps::ClickItem(s, [] { return ps::WindowOfKind(kToDoListKind); }, kToDoActionButton);
  s.WaitUntil("the export format asked", [] { return ps::ActiveDialog() != nullptr; });
  ps::Picture(s, "quarter_todo_export_format.png");
  ps::Press(s, win::VK_RETURN);
  s.WaitUntil("the file asked for", [] { return !ps::FileNameShown().empty(); });
  ps::SelectFieldText(s);
  ps::Type(s, path);
  ps::Press(s, win::VK_RETURN);
  s.WaitUntil("the file written", [path] {
    return ps::ActiveDialog() == nullptr && std::filesystem::exists(path) && std::filesystem::file_size(path) > 0;
  });
  s.Do("the exported customers against the model", [&quarter, b, path] {
    std::ifstream file(path);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find(b.customer), std::string::npos) << path << ":\n" << text;
    EXPECT_NE(text.find(StatementAmount(quarter.owedByCustomer[b.customer])), std::string::npos)
        << "the model's " << quarter.owedByCustomer[b.customer] << " owed; " << path << ":\n" << text;
    EXPECT_EQ(ToDoList_MarkedList().count, 0) << "no row stays marked";
  });
  CloseFrontWindow(s, kToDoListKind);
}

// Sales > Receivables Analysis: the customer's row, what she owes in the
// column of its age by today (30, 60 and 90 days) and in the total.
void LookAtTheReceivables(Script& s, Quarter& quarter, const BilledTime& b) {
  LookAtTheList(s, kReceivablesAnalysisCommand, kReceivablesAnalysisKind, "quarter_receivables_analysis.png",
                [&quarter, b](const auto& rows) {
    ASSERT_EQ(rows.size(), 1u) << "one customer owes";
    EXPECT_EQ(rows[0], CardOfName(b.customer));
    const AgingTotals shown = AgingAnalysis_RowFigures(kReceivablesSide, rows[0], AgingRules_OfCompany(),
                                                       AgingSideNow(kReceivablesSide));
    const int days = DaysSinceTheSale(b) - kCustomerTermsDays;
    const int column = days <= 30 ? 0 : days <= 60 ? 1 : days <= 90 ? 2 : 3;
    const double owed = quarter.owedByCustomer[b.customer];
    EXPECT_NEAR(shown.total, owed, 0.001) << "the total owed";
    for (int c = 0; c < kAgingColumns; ++c) {
      EXPECT_NEAR(shown.column[c], c == column ? owed : 0, 0.001) << "aged " << days << " days, column " << c + 1;
    }
  });
}

// ---- The invoice printed, e-mailed and paid ----

constexpr win::UINT kReceivePaymentsCommand = 21103;
constexpr std::int32_t kReceivePaymentsKind = 30;
constexpr std::int32_t kReceivePaymentsCardField = 211;
constexpr std::int32_t kReceivePaymentsDateField = 213;
constexpr std::int32_t kReceivePaymentsAmountField = 214;
// The customer pays within the quarter.
constexpr const char* kPaymentDate = "3/27/2026";
constexpr std::int32_t kPaymentRecordButton = 10;
constexpr const char* kUndepositedAccount = "Undeposited Funds";

// The message the mail server stand-in took: its recipient and subject,
// and its attachment written to the file.
struct TakenMessage {
  std::string to;
  std::string attachmentName;
};
TakenMessage ReadTakenMessage(const std::string& message, const std::string& attachment) {
  const std::string command =
      "python3 -c \"import email, sys\n"
      "m = email.message_from_binary_file(open(sys.argv[1], 'rb'))\n"
      "print(m['To'])\n"
      "for part in m.walk():\n"
      "    if part.get_filename():\n"
      "        print(part.get_filename())\n"
      "        open(sys.argv[2], 'wb').write(part.get_payload(decode=True))\" '" +
      message + "' '" + attachment + "'";
  TakenMessage taken;
  std::FILE* out = ::popen(command.c_str(), "r");
  if (out == nullptr) return taken;
  char line[512];
  if (std::fgets(line, sizeof line, out) != nullptr) taken.to = line;
  if (std::fgets(line, sizeof line, out) != nullptr) taken.attachmentName = line;
  ::pclose(out);
  for (std::string* text : {&taken.to, &taken.attachmentName}) {
    while (!text->empty() && std::isspace(static_cast<unsigned char>(text->back())) != 0) text->pop_back();
  }
  return taken;
}

// Lists > Find Transactions, the card tab: the customer's invoice of the
// day opened from its row; Send To by e-mail opens the e-mail window on
// the address of her card, and Send: the mail server stand-in takes one
// message to her with the invoice attached, which shows what the printed
// one showed.
void EmailTheInvoice(Script& s, Quarter& quarter, const BilledTime& b, const std::string& mailFolder) {
  ps::ChooseMenuCommand(s, kFindTransactionsCommand);
  ps::WaitForFrontKind(s, kFindTransactionsKind);
  ps::ClickItem(s, [] { return ps::WindowOfKind(kFindTransactionsKind); }, kFindFirstTabButton + kFindCard);
  TypeIntoField(s, kFindTransactionsKind, kFindRecordField, b.customer);
  TypeIntoField(s, kFindTransactionsKind, kFindToField, b.date);
  TypeIntoField(s, kFindTransactionsKind, kFindFromField, b.date);
  s.WaitUntil("the invoice found", [] { return !ps::ListRows(kFindTransactionsKind).empty(); });
  ps::ClickField(s, kFindTransactionsKind, [] { return kGridFirstCellId; }, 1);
  ps::WaitForFrontKind(s, kSalesWindowKind);
  SendTheSaleTo(s, kSendToEmailEntry);
  ps::WaitForFrontKind(s, kEmailWindowKind);
  ps::Picture(s, "quarter_invoice_email.png");
  ps::ClickItem(s, [] { return ps::WindowOfKind(kEmailWindowKind); }, kEmailSendButton);
  const std::string message = mailFolder + "/message-1.eml";
  s.WaitUntil("the message taken", [message] { return std::filesystem::exists(message); });
  ps::WaitForKindClosed(s, kEmailWindowKind);
  s.Do("the e-mailed invoice against the model", [&quarter, message, b] {
    const std::string attachment = quarter.folder + "/invoice-sent.pdf";
    const TakenMessage taken = ReadTakenMessage(message, attachment);
    EXPECT_NE(taken.to.find(b.email), std::string::npos) << "the e-mailed invoice goes to " << taken.to
                                                         << ", the model's " << b.email;
    EXPECT_EQ(taken.attachmentName, "Invoice.pdf") << "the e-mailed invoice's attachment";
    ExpectTheInvoice("the e-mailed invoice", attachment, b);
  });
  CloseFrontWindow(s, kSalesWindowKind);
  CloseFrontWindow(s, kFindTransactionsKind);
}

// Sales > Receive Payments: the customer, the day she pays, what she
// owes, which the click on the invoice's applied cell takes; Record into
// undeposited funds.
void ReceiveThePayment(Script& s, Quarter& quarter, const BilledTime& b) {
  ps::ChooseMenuCommand(s, kReceivePaymentsCommand);
  ps::WaitForFrontKind(s, kReceivePaymentsKind);
  TypeIntoField(s, kReceivePaymentsKind, kReceivePaymentsCardField, b.customer);
  TypeIntoField(s, kReceivePaymentsKind, kReceivePaymentsDateField, kPaymentDate);
  ps::ClickField(s, kReceivePaymentsKind, [] { return kReceivePaymentsAmountField; }, 1);
  ps::SelectFieldText(s);
  ps::Type(s, [&quarter, b] { return Fixed2(quarter.owedByCustomer[b.customer]); });
  ps::ClickField(s, kReceivePaymentsKind, [] {
    return GridRowFirstCellId(0, FindWindowSlot(kReceivePaymentsKind)) + kPaymentColumnApplied;
  }, 1);
  ps::Tab(s);
  ps::Picture(s, "quarter_receive_payment.png");
  auto lines = std::make_shared<std::int32_t>(0);
  s.Do("note the journal", [lines] { *lines = GetRecordCount(kRecordTypeJournal); });
  ps::ClickItem(s, [] { return ps::WindowOfKind(kReceivePaymentsKind); }, kPaymentRecordButton);
  s.WaitUntil("the payment recorded", [lines] { return GetRecordCount(kRecordTypeJournal) > *lines; });
  CloseFrontWindow(s, kReceivePaymentsKind);
  s.Do("the model takes the payment", [&quarter, b] {
    const double paid = quarter.owedByCustomer[b.customer];
    quarter.balances[kUndepositedAccount] += paid;
    quarter.balances[kReceivablesAccount] -= paid;
    quarter.owedByCustomer.erase(b.customer);
  });
}

// ---- Stock sold below its minimum level and ordered again ----

// The salon sells a shampoo it buys from its supplier and keeps in stock at
// a minimum level, ordered in lots: a bill brings the first stock in at its
// cost, a sale takes it below the minimum, and the To Do List's reorder
// tab orders the lots that cover the shortfall.
constexpr win::UINT kItemsListCommand = 20404;
constexpr win::UINT kEnterPurchasesCommand = 21202;
constexpr win::UINT kEnterSalesCommand = 21102;
constexpr int kVendorType = 2;  // the card type pop-up's second entry
constexpr std::int32_t kDocumentLayoutButton = 7;
constexpr int kItemLayoutEntry = 2;  // of the layout pop-up
constexpr std::int32_t kDocumentRecordButton = 10;
constexpr std::int32_t kReorderTab = 7;
constexpr std::int16_t kPurchaseKind = 23;  // a stored purchase's document kind
constexpr std::int32_t kToDoZoomColumn = 0;
// The item window's fields: its number, the cost of sales, income and
// asset accounts, the minimum level, supplier and reorder lot of the
// buying details and the price of the selling details.
constexpr std::int32_t kItemNumberField = 1;
constexpr std::int32_t kItemAccountFields[] = {4, 10, 16};
constexpr std::int32_t kItemMinimumField = 52;
constexpr std::int32_t kItemSupplierField = 54;
constexpr std::int32_t kItemLotField = 59;
constexpr std::int32_t kItemPriceField = 60;
constexpr const char* kInventoryAccount = "Inventory";
constexpr const char* kProductSalesAccount = "Product Sales";
constexpr const char* kProductCostAccount = "Cost of Products Sold";
constexpr const char* kPayablesAccount = "Accounts Payable";

struct StockedItem {
  const char* number;
  const char* name;
  const char* supplier;
  double price;
  double cost;
  double minimum;
  double lot;
  double bought;
  const char* billDate;
  double sold;
  const char* saleDate;
};
const StockedItem kShampoo{"SHAMPOO-1", "Salon Shampoo", "Northern Salon Supply", 18.00, 6.00, 10, 12, 15,
                           "3/2/2026", 8, "3/24/2026"};

// What the model orders: whole lots covering what the stock lacks of its
// minimum level.
double ModelReorder(const StockedItem& item, double onHand) {
  const double lots = std::ceil((item.minimum - onHand) / item.lot);
  return lots > 0 ? lots * item.lot : 0;
}

std::string Units(double units) { return FormatGroupedNumberTrimmed(units, 3).c_str(); }

std::int32_t ItemOfNumber(const std::string& number) {
  return RecordOfName(kRecordTypeItem, [](std::int32_t id) { return Item_GetNumber(id); }, number);
}

// Lists > Items, New: bought, sold and kept in stock, untaxed both ways;
// the number and name, the accounts by the numbers the accounts list shows;
// on the buying details the supplier, the minimum level and the lot, on
// the selling details the price.
void AddTheStockedItem(Script& s, const StockedItem& item) {
  const auto window = [] { return ps::WindowOfKind(kItemWindowKind); };
  ps::ChooseMenuCommand(s, kItemsListCommand);
  ps::WaitForFrontKind(s, kItemsListKind);
  ps::ClickItem(s, [] { return ps::WindowOfKind(kItemsListKind); }, kNewButtonId);
  ps::WaitForFrontKind(s, kItemWindowKind);
  for (const int box : {kItemBoughtBox, kItemSoldBox, kItemInventoriedBox}) ps::SetBox(s, window, box, true);
  ps::ClickField(s, kItemWindowKind, [] { return kItemNumberField; }, 1);
  ps::TypeOver(s, item.number);
  ps::Type(s, item.name);
  ps::Tab(s);
  const char* const accounts[] = {kProductCostAccount, kProductSalesAccount, kInventoryAccount};
  for (std::size_t i = 0; i < std::size(accounts); ++i) {
    const std::int32_t field = kItemAccountFields[i];
    const std::string name = accounts[i];
    ps::ClickField(s, kItemWindowKind, [field] { return field; }, 1);
    ps::Type(s, [name] { return std::string(Account_GetNumberText(AccountOfName(name), true).c_str()); });
    ps::Tab(s);
  }
  ps::ClickItem(s, window, kItemFirstTab + static_cast<int>(kItemViewBuying));
  s.WaitUntil("the buying details", [] { return ItemState().view == kItemViewBuying; });
  TypeIntoField(s, kItemWindowKind, kItemSupplierField, item.supplier);
  TypeIntoField(s, kItemWindowKind, kItemMinimumField, Units(item.minimum));
  TypeIntoField(s, kItemWindowKind, kItemLotField, Units(item.lot));
  ps::SetBox(s, window, kItemBuyingTaxBox, false);
  ps::Picture(s, "quarter_item_buying.png");
  ps::ClickItem(s, window, kItemFirstTab + static_cast<int>(kItemViewSelling));
  s.WaitUntil("the selling details", [] { return ItemState().view == kItemViewSelling; });
  TypeIntoField(s, kItemWindowKind, kItemPriceField, Fixed2(item.price));
  ps::SetBox(s, window, kItemSellingTaxBox, false);
  s.Do("the item as typed", [item] {
    const ItemWindowState& state = ItemState();
    EXPECT_EQ(Item_GetNumber(state.item), item.number);
    EXPECT_EQ(state.supplier, CardOfName(item.supplier)) << "the item's supplier";
    EXPECT_EQ(state.restockLevel, item.minimum) << "the item's minimum level";
    EXPECT_EQ(state.reorderQuantity, item.lot) << "the item's reorder lot";
    EXPECT_EQ(state.basePrice, item.price) << "the item's price";
  });
  CloseFrontWindow(s, kItemWindowKind);
  ps::WaitForFrontKind(s, kItemsListKind);
  CloseFrontWindow(s, kItemsListKind);
}

// The sales or purchases window of the side on its item layout, chosen
// from the layout button's pop-up.
void ChooseTheItemLayout(Script& s, std::int32_t kind) {
  ps::ClickItem(s, [kind] { return ps::WindowOfKind(kind); }, kDocumentLayoutButton);
  ps::Press(s, win::VK_HOME);
  for (int i = 1; i < kItemLayoutEntry; ++i) ps::Press(s, win::VK_DOWN);
  ps::Press(s, win::VK_RETURN);
  s.WaitUntil("the item layout", [kind] { return SalesWindow_State(SalesWindow_SideOfKind(kind)).layout == kLayoutItem; });
}

// Enter Sales or Enter Purchases: the card, the item layout, the bill's
// or invoice's stage, the date and one line of the item: the units, the
// item, and the price when one is typed (else the one the window proposes
// must be the model's), what is paid today; Record.
struct StockLine {
  std::int32_t kind;
  const char* card;
  const char* date;
  double units;
  double price;
  bool priceTyped;
  double paidToday;
};

std::int32_t LineCell(std::int32_t kind, std::int32_t column) {
  return GridRowFirstCellId(0, FindWindowSlot(kind)) + column;
}

void RecordTheStockLine(Script& s, const StockedItem& item, const StockLine& line, const std::string& picture) {
  const std::int32_t kind = line.kind;
  const std::int32_t side = SalesWindow_SideOfKind(kind);
  ps::ChooseMenuCommand(s, kind == kSalesWindowKind ? kEnterSalesCommand : kEnterPurchasesCommand);
  ps::WaitForFrontKind(s, kind);
  ps::Type(s, line.card);
  ps::Tab(s);
  ChooseTheItemLayout(s, kind);
  ps::ChoosePopupEntry(s, kind, kSalesStagePopupField, kStageInvoice + 1);
  s.WaitUntil("the invoice's stage", [side] { return SalesWindow_State(side).stage == kStageInvoice; });
  TypeTheDate(s, kind, kSalesDateField, line.date);
  ps::ClickField(s, kind, [kind] { return LineCell(kind, kSalesColumnQuantity); }, 1);
  ps::TypeOver(s, Units(line.units));
  ps::ClickField(s, kind, [kind] { return LineCell(kind, kSalesColumnItem); }, 1);
  ps::TypeOver(s, item.number);
  if (line.priceTyped) {
    ps::ClickField(s, kind, [kind] { return LineCell(kind, kSalesColumnPrice); }, 1);
    ps::TypeOver(s, Fixed2(line.price));
  }
  if (line.paidToday != 0) TypeIntoField(s, kind, kSalesPaidTodayField, Fixed2(line.paidToday));
  s.Do("the line against the model", [side, line, picture] {
    const SalePurchaseDocument& d = SalesWindow_State(side).document;
    ASSERT_FALSE(d.lines.empty()) << picture;
    EXPECT_NEAR(d.lines[0].Price, line.price, 0.00001) << picture << ": the price " << d.lines[0].Price
                                                        << ", the model's " << line.price;
    EXPECT_NEAR(std::fabs(d.lines[0].Amount), Cents(line.units * line.price), 0.001) << picture << ": the line's amount";
    EXPECT_NEAR(d.header.TaxTotal, 0, 0.001) << picture << ": no tax on the untaxed item";
  });
  ps::Picture(s, picture);
  auto lines = std::make_shared<std::int32_t>(0);
  s.Do("note the journal", [lines] { *lines = GetRecordCount(kRecordTypeJournal); });
  ps::ClickItem(s, [kind] { return ps::WindowOfKind(kind); }, kDocumentRecordButton);
  s.WaitUntil("the transaction recorded", [lines] { return GetRecordCount(kRecordTypeJournal) > *lines; });
  CloseFrontWindow(s, kind);
}

// The supplier's bill of the first stock, at its cost, which is owed to
// the supplier; then a customer buys some of it and pays at once: the
// stock leaves at its cost.
void BuyAndSellTheStock(Script& s, Quarter& quarter, const StockedItem& item, const BilledTime& customer) {
  RecordTheStockLine(s, item, {kPurchasesWindowKind, item.supplier, item.billDate, item.bought, item.cost, true, 0},
                     "quarter_stock_bill.png");
  s.Do("the model takes the stock in", [&quarter, item] {
    const double value = Cents(item.bought * item.cost);
    quarter.balances[kInventoryAccount] += value;
    quarter.balances[kPayablesAccount] += value;
    quarter.onHand[item.number] += item.bought;
  });
  const double total = Cents(item.sold * item.price);
  RecordTheStockLine(s, item, {kSalesWindowKind, customer.customer, item.saleDate, item.sold, item.price, false, total},
                     "quarter_stock_sale.png");
  s.Do("the model sells the stock", [&quarter, item, total] {
    const double cost = Cents(item.sold * item.cost);
    quarter.balances[kUndepositedAccount] += total;
    quarter.balances[kProductSalesAccount] += total;
    quarter.balances[kProductCostAccount] += cost;
    quarter.balances[kInventoryAccount] -= cost;
    quarter.onHand[item.number] -= item.sold;
  });
}

// Sales > To Do List, the reorder tab: the item below its minimum level
// listed with what is on hand; its zoom arrow opens a purchase order to its
// supplier for the model's lots at the last cost, which Record keeps
// (nothing posts). With the order counted the item is no longer listed.
void ReorderTheStock(Script& s, Quarter& quarter, const StockedItem& item) {
  ps::ChooseMenuCommand(s, kToDoListCommand);
  ps::WaitForFrontKind(s, kToDoListKind);
  ps::ClickItem(s, [] { return ps::WindowOfKind(kToDoListKind); }, kToDoFirstTabButton + kReorderTab);
  s.WaitUntil("the item to reorder listed", [] { return !ListedRecords(kToDoListKind).empty(); });
  ps::Picture(s, "quarter_todo_reorder.png");
  s.Do("the item to reorder against the model", [&quarter, item] {
    const std::vector<std::int32_t> rows = ListedRecords(kToDoListKind);
    ASSERT_EQ(rows.size(), 1u) << "one item to reorder";
    EXPECT_EQ(rows[0], ItemOfNumber(item.number));
    const ToDoRowTexts shown = ToDoList_RowTexts(kReorderTab, rows[0], TodayDayNumber);
    EXPECT_EQ(shown[1].c_str(), std::string(item.name)) << "the item to reorder";
    EXPECT_EQ(shown[2].c_str(), Units(quarter.onHand[item.number]))
        << "the units on hand, the model's " << quarter.onHand[item.number];
  });
  ps::ClickListRow(s, kToDoListKind, [] { return 0; }, kToDoZoomColumn, 1);
  ps::WaitForFrontKind(s, kPurchasesWindowKind);
  s.Do("the purchase order against the model", [&quarter, item] {
    const SalesWindowState& state = SalesWindow_State(1);
    const SalePurchaseDocument& d = state.document;
    const double units = ModelReorder(item, quarter.onHand[item.number]);
    EXPECT_EQ(state.stage, kStageOrder) << "the reorder is a purchase order";
    EXPECT_EQ(d.header.CardId, CardOfName(item.supplier)) << "the order goes to the item's supplier";
    ASSERT_FALSE(d.lines.empty()) << "the order's lines";
    EXPECT_EQ(d.lines[0].ItemId, ItemOfNumber(item.number));
    EXPECT_NEAR(std::fabs(d.lines[0].Quantity), units, 0.0001) << "the units ordered, the model's " << units;
    EXPECT_NEAR(d.lines[0].Price, item.cost, 0.00001) << "the order's price: the last cost";
    EXPECT_NEAR(std::fabs(d.header.Subtotal), Cents(units * item.cost), 0.001) << "the order's total";
  });
  ps::Picture(s, "quarter_reorder.png");
  auto orders = std::make_shared<std::int32_t>(0);
  s.Do("count the orders", [orders] { *orders = ps::DocumentsAt(kPurchaseKind, kStatusOrder); });
  ps::ClickItem(s, [] { return ps::WindowOfKind(kPurchasesWindowKind); }, kDocumentRecordButton);
  s.WaitUntil("the order recorded", [orders] { return ps::DocumentsAt(kPurchaseKind, kStatusOrder) == *orders + 1; });
  CloseFrontWindow(s, kPurchasesWindowKind);
  ps::WaitForFrontKind(s, kToDoListKind);
  s.WaitUntil("nothing left to reorder", [] { return ListedRecords(kToDoListKind).empty(); });
  CloseFrontWindow(s, kToDoListKind);
}

// The machine's mail settings: straight to the mail server stand-in on
// this machine, which may be talked to without a secure connection.
constexpr const char* kInternetSettingsKey = "Software\\Zorv\\Internet";

void SetMailSetting(const char* key, const char* name, const std::string& value) {
  ASSERT_TRUE(WriteRegistryValue(sys::HKEY_CURRENT_USER, key, name, sys::REG_SZ, value.c_str(),
                                 static_cast<sys::DWORD>(value.size())));
}

void SendMailTo(const StandIn& mailServer) {
  const std::vector<std::string> words = mailServer.Words();
  ASSERT_EQ(words.size(), 2u) << "the mail server stand-in did not start";
  for (const char* key : {kMailSettingsKey, kInternetSettingsKey}) {
    sys::HKEY open = nullptr;
    ASSERT_EQ(sys::RegCreateKeyEx(sys::HKEY_CURRENT_USER, key, &open), 0);
    sys::RegCloseKey(open);
  }
  SetMailSetting(kMailSettingsKey, "Transport", "SMTP");
  SetMailSetting(kMailSettingsKey, "Server", "127.0.0.1:" + words[0]);
  SetMailSetting(kMailSettingsKey, "Sender", "books@elmrow.example");
  SetMailSetting(kMailSettingsKey, "User", "");
  SetMailSetting(kInternetSettingsKey, "Plain To Local Test Server", "1");
}

// ---- Two programs on the company, one killed while recording ----

// The programs the test starts as the test binary: their role's case and
// the variable that tells them their pipe and the company.
constexpr const char* kProgramVariable = "ZORV_QUARTER_PROGRAM";  // "<pipe> <company file>"
constexpr const char* kWatcherCase = "QuarterPrograms.TheSecondSaysThePayrollAccountsBalance";
constexpr const char* kPayerCase = "QuarterPrograms.TheFirstStopsInsideItsSecondPayRun";
// The first program waits to be killed as long as the test takes.
constexpr int kUnbounded = 1 << 30;
// Time enough for a started program to do its part under the sanitizers
// on a busy machine.
constexpr std::chrono::seconds kProgramTakes{240};

// The salaried employee's runs of the months the two programs share: the
// first recorded whole, the second recorded only once the program that
// was killed recording it is gone.
const PayRun kWatchedRuns[] = {{4, "1/31/2026", "1/1/26"}, {4, "2/28/2026", "2/1/26"}};

// What the watching program's accounts list shows of the payroll account.
std::string PayrollCheckingShown() {
  for (const std::vector<std::string>& row : ps::ListRows(kAccountsListKind)) {
    if (row.size() > kBalanceColumn && row[1] == kPayrollChecking) return row[kBalanceColumn];
  }
  return "";
}

// The second program: signed on with other users' changes shown, it keeps
// the accounts list open and says the payroll account's balance each time
// it changes, until the test kills it.
TEST(QuarterPrograms, TheSecondSaysThePayrollAccountsBalance) {
  std::string companyFile;
  int watcherPipe = -1;
  if (!ps::ReadProgramRole(kProgramVariable, &watcherPipe, &companyFile)) GTEST_SKIP() << "runs only started";
  win::headless::Reset();
  SetResourceFolder(TestBinFolder().c_str());
  Script s;
  ps::SignOnAsStartedProgram(s);
  ps::TurnOnOthersChanges(s);
  ps::ChooseMenuCommand(s, kAccountsListCommand);
  ps::WaitForFrontKind(s, kAccountsListKind);
  s.Do("say the balance after each change of the other program",
       [watcherPipe] { ps::SayAfterOthersChanges(watcherPipe, PayrollCheckingShown); });
  s.Run(companyFile);
}

// The first program's stop inside its recording: once armed, a thread
// posts the frame a message of its own every millisecond; the recording's
// progress takes the frame's waiting messages between paychecks (moving
// the virtual clock on lets it take them at each step). Taken while the
// recording's progress shows and a paycheck's journal lines are written,
// the message makes the program say so and wait to be killed.
constexpr win::WPARAM kStopMessageTag = 0x5170;
int payerPipe = -1;
std::int32_t journalBeforeTheRun = 0;
win::WNDPROC frameProc = nullptr;
std::jthread stopPoster;

win::LRESULT StoppingFrameProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  if (message != AppMessage(6) || wParam != kStopMessageTag) {
    return win::CallWindowProc(frameProc, hwnd, message, wParam, lParam);
  }
  if (CurrentProgress == nullptr) return 0;
  if (GetRecordCount(kRecordTypeJournal) > journalBeforeTheRun) {
    ps::SayLine(payerPipe, "recording");
    for (;;) ::pause();
  }
  win::headless::AdvanceClock(2 * kProgressPumpInterval);
  return 0;
}

void StopInsideTheRecording(Script& s) {
  s.Do("stop inside the recording", [] {
    journalBeforeTheRun = GetRecordCount(kRecordTypeJournal);
    frameProc = reinterpret_cast<win::WNDPROC>(
        win::SetWindowLongPtr(FrameWindow, win::GWL_WNDPROC, reinterpret_cast<win::LONG_PTR>(StoppingFrameProc)));
    // The progress looks for waiting messages only once the clock has moved
    // on since its last look; moved on here as well, a look that found none
    // (steps quicker than this thread, on a loaded machine) is not the last.
    stopPoster = std::jthread([](std::stop_token stop) {
      while (!stop.stop_requested()) {
        win::PostMessage(FrameWindow, AppMessage(6), kStopMessageTag, 0);
        win::internal::AdvanceVirtualClock(2 * kProgressPumpInterval);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
  });
}

// The first program: signed on, it records the first watched run whole and
// says so, then stops inside the recording of the second.
TEST(QuarterPrograms, TheFirstStopsInsideItsSecondPayRun) {
  std::string companyFile;
  if (!ps::ReadProgramRole(kProgramVariable, &payerPipe, &companyFile)) GTEST_SKIP() << "runs only started";
  win::headless::Reset();
  SetResourceFolder(TestBinFolder().c_str());
  Quarter quarter;
  Script s;
  ps::SignOnAsStartedProgram(s);
  ProcessThePayRun(s, quarter, kWatchedRuns[0]);
  s.Do("say the run is recorded", [] { ps::SayLine(payerPipe, "recorded"); });
  ReviewThePayRun(s, quarter, kWatchedRuns[1]);
  StopInsideTheRecording(s);
  RecordThePayRun(s);
  s.WaitUntil("killed", [] { return false; }, kUnbounded);
  s.Run(companyFile);
}

// Waits for the started program's next line; false (with the failure
// said) when another line or none comes.
bool ExpectToHear(ps::ProgramProcess& program, const std::string& who, const std::string& expected) {
  std::string line;
  if (!program.NextLine(&line, kProgramTakes)) {
    ADD_FAILURE() << who << " said nothing; the test waited for \"" << expected << "\"";
    return false;
  }
  EXPECT_EQ(line, expected) << who;
  return line == expected;
}

// Waits until the watching program shows the model's balance of the
// payroll account.
void ExpectTheWatcherShows(ps::ProgramProcess& watcher, const Quarter& quarter, const std::string& step) {
  const std::string expected = Dollars(quarter.balances.at(kPayrollChecking));
  std::string line;
  std::string heard;
  while (watcher.NextLine(&line, kProgramTakes)) {
    heard += " \"" + line + "\"";
    if (line == expected) return;
  }
  ADD_FAILURE() << step << ": the second program shows the payroll account at" << heard << ", the model's "
                << expected;
}

class QuarterTest : public EndToEndTest {};

TEST_F(QuarterTest, ASmallBusinesssQuarterWithEmployees) {
  Quarter quarter;
  quarter.folder = folder_.Path();
  const TempFolder mailFolder;
  const StandIn mailServer("smtp_stub.py", {mailFolder.Path(), "plain"});
  const ScopedEnv registry("ZORV_REGISTRY_DIR", (folder_.Path() + "/registry").c_str());
  SendMailTo(mailServer);
  const ProgramFolderWithTheFormsViewer program(folder_.Path());
  Script first;
  ps::StartUpWithoutACompany(first);
  ps::MakeCompany(first, kCompanyName, kSalon, quarter.companyFile, "quarter");
  LoadTheTaxTables(first);
  EnterPayrollInformation(first);
  SetTheUnionDues(first);
  HireTheEmployees(first);
  for (const PayRun& run : kPayRuns) {
    if (run.fromTimesheet) {
      TurnOnTimesheets(first);
      EnterTheTimesheet(first);
    }
    ProcessThePayRun(first, quarter, run);
    CheckBalances(first, quarter, std::string("after the pay run of ") + run.payDate);
    if (std::string(run.payDate) == kLastJanuaryPayDate) {
      PayJanuarysLiabilities(first, quarter);
      CheckBalances(first, quarter, "after January's liabilities were paid");
    }
  }
  CustomiseTheInvoice(first);
  AddTheActivity(first, kConsultation);
  AddTheCard(first, kCustomerType, kConsultation.customer, kConsultation.email);
  EnterTheSlip(first, kConsultation);
  BillTheTime(first, quarter, kConsultation);
  CheckBalances(first, quarter, "after the time was billed");
  PrintTheStatements(first, quarter);
  LookAtTheToDoList(first, quarter, kConsultation);
  ExportTheOverdueCustomers(first, quarter, kConsultation);
  LookAtTheReceivables(first, quarter, kConsultation);
  EmailTheInvoice(first, quarter, kConsultation, mailFolder.Path());
  ReceiveThePayment(first, quarter, kConsultation);
  CheckBalances(first, quarter, "after the customer paid");
  AddTheCard(first, kVendorType, kShampoo.supplier, "");
  AddTheStockedItem(first, kShampoo);
  BuyAndSellTheStock(first, quarter, kShampoo, kConsultation);
  CheckBalances(first, quarter, "after the stock was bought and sold");
  ReorderTheStock(first, quarter, kShampoo);
  CheckBalances(first, quarter, "after the stock was ordered again");
  ReverseThePaycheck(first, quarter);
  CheckBalances(first, quarter, "after the paycheck was reversed");
  PrintTheStatement(first, quarter, kBalanceSheet);
  PrintTheStatement(first, quarter, kProfitAndLoss);
  LookAtTheProfitAndLossAnalysis(first, quarter);
  LookAtTheBalanceSheetAnalysis(first, quarter);
  PrintThePayrollRegister(first, quarter);
  PrintThePayrollSummary(first, quarter);
  ExportTheQuartersPayroll(first, quarter, program);
  PrintTheW2s(first, quarter);
  PrintTheW3(first, quarter);
  StartTheNewPayrollYear(first, quarter);
  ProcessThePayRun(first, quarter, kNewYearsFirstRun);
  CheckBalances(first, quarter, std::string("after the pay run of ") + kNewYearsFirstRun.payDate);
  first.StopClock(Script::kSinceStart, "the quarter's steps");
  ps::Quit(first);
  EXPECT_EQ(first.Run(""), 0);
  Report(first);
  ASSERT_FALSE(HasFailure()) << first.Done();
}

// A second program on the company sees each pay run as the first records
// it. The first, killed by kill -9 inside the recording of its second run,
// leaves nothing of it: the file verifies, every balance is the model's of
// the first run alone, and the run records again, which the second program
// sees too.
TEST_F(QuarterTest, APayRunKilledWhileRecordingLeavesNothingAndRecordsAgain) {
  Quarter quarter;
  quarter.folder = folder_.Path();
  Script setUp;
  ps::StartUpWithoutACompany(setUp);
  ps::MakeCompany(setUp, kCompanyName, kSalon, quarter.companyFile, "killed");
  LoadTheTaxTables(setUp);
  EnterPayrollInformation(setUp);
  HireTheEmployees(setUp);
  ps::PressWith(setUp, win::VK_CONTROL, 'Q');  // no transaction yet: no session report offered
  ps::PassTheBackupReminder(setUp);
  EXPECT_EQ(setUp.Run(""), 0);
  ASSERT_FALSE(HasFailure()) << setUp.Done();

  quarter.balances[kPayrollChecking] = 0;
  ps::ProgramProcess watcher(kWatcherCase, kProgramVariable, quarter.companyFile, folder_.Path() + "/watcher");
  ASSERT_TRUE(watcher.Started());
  ExpectTheWatcherShows(watcher, quarter, "before the pay runs");
  {
    ps::ProgramProcess payer(kPayerCase, kProgramVariable, quarter.companyFile, folder_.Path() + "/payer");
    ASSERT_TRUE(payer.Started());
    ASSERT_TRUE(ExpectToHear(payer, "the first program", "recorded"));
    ModelPostsTheRun(quarter, kWatchedRuns[0], PayTheRun(quarter, kWatchedRuns[0]));
    ExpectTheWatcherShows(watcher, quarter, "after the first run");
    ASSERT_TRUE(ExpectToHear(payer, "the first program", "recording"));
    payer.Kill();
  }
  win::headless::Reset();
  Script after;
  ps::SignOnAsStartedProgram(after);
  CheckBalances(after, quarter, "after the first program was killed recording its run");
  ProcessThePayRun(after, quarter, kWatchedRuns[1]);
  CheckBalances(after, quarter, "after the run recorded again");
  after.Do("the second program sees the run", [&watcher, &quarter] {
    ExpectTheWatcherShows(watcher, quarter, "after the run recorded again");
  });
  // The file verifies once this program has it to itself.
  after.Do("stop the second program", [&watcher] { watcher.Kill(); });
  // A database server ends a killed program's session only once it sees
  // the connection gone, which a loaded machine can take a while to do.
  after.WaitUntil("the second program's session ended", [] { return CountUsers() < 2; }, 60000);
  ps::VerifyTheFile(after);
  ps::Quit(after);
  EXPECT_EQ(after.Run(quarter.companyFile), 0);
  Report(after);
  ASSERT_FALSE(HasFailure()) << after.Done();
}

}  // namespace


