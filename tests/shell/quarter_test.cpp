// A small hair salon's first quarter with employees, end to end: the whole
// program driven only by keys, clicks and menu commands on the headless
// display, on a company made through the welcome window's New as a service
// business that also sells stock. Payroll is set up through its own
// windows (the tax tables loaded from their file, the payroll information),
// and two employees are hired on their cards: one salaried and paid
// monthly, one hourly and paid every two weeks. What the cards then hold is
// checked against the hiring as typed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "bin_folder.h"
#include "cards/card_window.h"
#include "cards/card_window_pages.h"
#include "cards/employee_payroll.h"
#include "company_steps.h"
#include "core/alerts.h"
#include "core/resource_files.h"
#include "data/company_file_state.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "objects/display_names.h"
#include "objects/list_window_controller.h"
#include "objects/payroll_categories.h"
#include "objects/record_fields.h"
#include "payroll/filing_status.h"
#include "payroll/load_tax_tables_window.h"
#include "payroll/payroll_category_list_window.h"
#include "payroll/payroll_category_tabs.h"
#include "payroll/payroll_category_window.h"
#include "payroll/payroll_readiness.h"
#include "program_script.h"
#include "scoped_env.h"
#include "shell/program_entry.h"
#include "temp_folder.h"
#include "win/headless.h"
#include "win/input.h"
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
constexpr std::int32_t kCardsListWindowKind = 41;
constexpr std::int16_t kConfirmPayrollYearAlert = 6040;
// The payroll information window and its payroll year (its other field
// names are the card window's too).
constexpr std::int32_t kPayrollInformationKind = 102;
constexpr std::int32_t kPayrollYearField = 1;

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
};
const Employee kSalaried{"Moira Kestrel", false, 48000.00, 4, 'S', 1, "", false};
const Employee kHourly{"Tomas Vell", true, 18.50, 2, 'M', 0, "PA", true};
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

// The card of the name, 0 when none.
std::int32_t CardOfName(const std::string& name) {
  for (std::uint8_t* r = FirstRecord(kRecordTypeCard, 1); r != nullptr; r = NextRecord(kRecordTypeCard, 1)) {
    const std::int32_t id = RecordImageId(r);
    ReleaseRecord(kRecordTypeCard, id);
    if (std::string(Card_GetName(id).c_str()) == name) return id;
  }
  return 0;
}

// The payroll category of the name, 0 when none.
std::int32_t CategoryOfName(const std::string& name) {
  for (std::uint8_t* r = FirstRecord(kRecordTypePayrollCategory, 1); r != nullptr;
       r = NextRecord(kRecordTypePayrollCategory, 1)) {
    const std::int32_t id = RecordImageId(r);
    ReleaseRecord(kRecordTypePayrollCategory, id);
    if (std::string(PayrollCategory_GetName(id).c_str()) == name) return id;
  }
  return 0;
}

win::HWND CardWindow() { return ps::WindowOfKind(kCardWindowKind); }

// Setup > Load Payroll Tax Tables: Load reads the tables' file beside the
// program and closes the window.
void LoadTheTaxTables(Script& s) {
  ps::ChooseMenuCommand(s, kLoadTaxTablesCommand);
  ps::WaitForFrontKind(s, kLoadTaxTablesKind);
  ps::Picture(s, "quarter_load_tables.png");
  ps::ClickItem(s, [] { return ps::WindowOfKind(kLoadTaxTablesKind); }, kOkButtonId);
  ps::WaitForKindClosed(s, kLoadTaxTablesKind);
}

// Setup > Payroll Information: the payroll year, then OK, which asks to
// confirm the year and starts payroll.
void EnterPayrollInformation(Script& s) {
  ps::ChooseMenuCommand(s, kPayrollInformationCommand);
  ps::WaitForFrontKind(s, kPayrollInformationKind);
  TypeIntoField(s, kPayrollInformationKind, kPayrollYearField, std::to_string(kPayrollYear));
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
// details: on the wages tab the pay basis, the amount and the frequency,
// on the taxes tab the federal allowances.
void SetUpThePay(Script& s, const Employee& employee) {
  const std::string name = employee.name;
  ps::Picture(s, "quarter_cards.png");
  ps::ClickListRow(s, kCardsListWindowKind, [name] { return CardsListRow(name); }, 0, 2);
  ps::WaitForFrontKind(s, kCardWindowKind);
  const std::string who = employee.hourly ? "hourly" : "salaried";
  ps::ClickItem(s, CardWindow, kPayrollDetailsTab);
  ps::ClickItem(s, CardWindow, kCardPersonalTab);
  if (*employee.stateTax != '\0') TypeIntoField(s, kCardWindowKind, kPayrollTaxField, employee.stateTax);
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

void Quit(Script& s) { ps::PressWith(s, win::VK_CONTROL, 'Q'); }

class QuarterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    win::headless::Reset();
    SetResourceFolder(TestBinFolder().c_str());
  }
  void TearDown() override { win::headless::Reset(); }

  static void Report(const Script& s) {
    for (const auto& [name, ms] : s.Timings()) std::printf("  %-34s %8.1f ms\n", name.c_str(), ms);
  }

  TempFolder folder_;
  ScopedEnv data_{"XDG_DATA_HOME", (folder_.Path() + "/data").c_str()};
  ScopedEnv config_{"XDG_CONFIG_HOME", (folder_.Path() + "/config").c_str()};
};

TEST_F(QuarterTest, ASmallBusinesssQuarterWithEmployees) {
  std::string companyFile;
  Script first;
  ps::StartUpWithoutACompany(first);
  ps::MakeCompany(first, kCompanyName, kSalon, companyFile, "quarter");
  LoadTheTaxTables(first);
  EnterPayrollInformation(first);
  SetTheUnionDues(first);
  HireTheEmployees(first);
  first.StopClock(Script::kSinceStart, "the quarter's steps");
  Quit(first);
  EXPECT_EQ(first.Run(""), 0);
  Report(first);
  ASSERT_FALSE(HasFailure()) << first.Done();
}

}  // namespace
