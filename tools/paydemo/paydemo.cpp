// Writes a company file to try Process Payroll on a display: a small chart
// with the payroll accounts linked, the tax tables beside the program
// loaded, payroll started for this year, and three employees (two salaried
// weekly, one paid by the hour weekly with overtime), signed on as
// Administrator without a password:
//   paydemo FILE      then   zorv FILE
// With "electronic" after the file, electronic payments are on and the
// hourly employee is paid electronically into two bank accounts, 60
// percent into the first:
//   paydemo FILE electronic
// As a new company would, it also has the default terms and tax codes, a
// receivables account in its role and an income account, so time billed
// to a customer can be recorded as a sale.
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>

#include "cards/card_creation.h"
#include "cards/employee_details.h"
#include "cards/employee_payroll.h"
#include "cards/employee_tax_links.h"
#include "core/resource_files.h"
#include "data/company_file.h"
#include "data/company_file_state.h"
#include "data/company_record.h"
#include "data/file_spec.h"
#include "data/notifications.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "ledger/account_tree.h"
#include "objects/linked_accounts.h"
#include "objects/payroll_categories.h"
#include "objects/payroll_standard_pay.h"
#include "objects/record_fields.h"
#include "payroll/payroll_information.h"
#include "payroll/payroll_tax_records.h"
#include "payroll/tax_table_loading.h"
#include "setup/company_creation.h"
#include "shell/program_entry.h"
#include "shell/sign_on.h"

namespace {

constexpr int kBaseCategories = 296;  // company record: + 4 x basis (0 salary, 1 hourly)
constexpr std::int32_t kEmployeeType = 3;
constexpr const char* kState = "PA";

std::int32_t Account(std::int16_t classification, std::int32_t number, const char* name, std::int16_t type = 0) {
  NewAccount f;
  f.classification = classification;
  f.number = number;
  f.type = type;
  f.name = name;
  return Account_CreateRecord(f);
}

void TopHeaders() {
  static const char* const kNames[9] = {"Assets", "Liabilities", "Equity", "Income", "Cost of Sales", "Expenses", "",
                                        "Other Income", "Other Expenses"};
  for (std::int16_t c = 0; c < 9; ++c) {
    if (c == 6) continue;
    std::int32_t id = 0;
    NewRecord(kRecordTypeAccount, kKindAccount, &id);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, id, account::kSize);
    PutField<std::int16_t>(r, account::kClassification, c);
    PutField<std::int16_t>(r, account::kLevel, 1);
    PutField<std::int16_t>(r, account::kHeader, 1);
    const bool credit = c == 1 || c == 2 || c == 3 || c == 7;
    PutField<std::uint32_t>(r, account::kFlags, credit ? account::kCreditNormalBit : 0);
    PutFieldText(r, account::kName, kNames[c], account::kNameLength);
    ReleaseRecord(kRecordTypeAccount, id);
  }
}

struct Person {
  const char* name;
  bool hourly;
  double pay;  // salary, or the hourly rate
  double periodHours;
};

// An employee paid weekly in cash from the wages account, with the base
// wage of its basis and, when hourly, the overtime wage, living and
// working in the state of the tax tables.
std::int32_t Employee(const Person& p, std::int32_t wages, std::int32_t overtime) {
  std::int32_t id = 0;
  if (!BeginUpdate()) return 0;
  CreateCard(&id, kEmployeeType, p.name, "", false, false, false);
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeCard, id, card::kRecordLength);
  PutField<std::int16_t>(r, card::kLayout, 1);
  PutField<double>(r, card::kSalary, p.pay);
  PutField<double>(r, card::kPeriodHours, p.periodHours);
  PutField<std::int32_t>(r, card::kAccount, wages);
  const std::uint32_t flags = GetField<std::uint32_t>(r, card::kFlags) & ~card::kFlagHourly;
  PutField<std::uint32_t>(r, card::kFlags, p.hourly ? flags | card::kFlagHourly : flags);
  ReleaseRecord(kRecordTypeCard, id);
  // The state lived and worked in, as picked on the card, brings the
  // federal and the state's taxes.
  Card_SetEmployeeTaxRef312(id, FindFirstTaxByCode(kState));
  Card_SetEmployeeStateTax(id, FindSecondTaxByCode(kState));
  AddCategoryToEmployee(id, GetCompanyLong(kBaseCategories + (p.hourly ? 4 : 0)));
  if (p.hourly) AddCategoryToEmployee(id, overtime);
  TransactionLine* lines = nullptr;
  StandardPay_Rebuild(id, 0, &lines, false);
  TransactionHeader* none = nullptr;
  FreeTransaction(&none, &lines);
  EndUpdate();
  return id;
}

constexpr std::int16_t kPrefElectronicPayments = 958;

void PayElectronically(std::int32_t employee) {
  if (BeginUpdate()) {
    SetPreferenceFlag(kPrefElectronicPayments, 1);
    EndUpdate();
  }
  Employee_SetPaymentKind(employee, kElectronicPay);
  Employee_StoreBankCount(employee, 2);
  const char* const texts[2][3] = {{"021000021", "4401002001", "Everyday"}, {"011000015", "4401002002", "Savings"}};
  for (std::int16_t n = 0; n < 2; ++n) {
    Employee_StoreBankItem(employee, n, BankItem::kRouting, texts[n][0]);
    Employee_StoreBankItem(employee, n, BankItem::kNumber, texts[n][1]);
    Employee_StoreBankItem(employee, n, BankItem::kName, texts[n][2]);
  }
  Employee_SetSplitKind(employee, 0, 0);
  Employee_StorePaymentSplit(employee, 0, 60);
}

std::int32_t CategoryNamed(const char* name) {
  for (std::int32_t id = 1; id < 200; ++id) {
    if (PayrollCategory_GetName(id) == sys::CString(name)) return id;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const bool electronic = argc == 3 && std::string(argv[2]) == "electronic";
  if (argc != 2 && !electronic) {
    std::fprintf(stderr, "usage: paydemo FILE [electronic]\n");
    return 2;
  }
  const std::string path = std::filesystem::absolute(argv[1]).string();
  const std::string programFolder = std::filesystem::read_symlink("/proc/self/exe").parent_path().string() + "/";
  SetResourceFolder(programFolder.c_str());
  OpenApplicationResourceFiles();
  InitDataEngine(nullptr, 0, 0, 0);
  CompanyFileSpec.SetPath(path.c_str());
  CompanyFile.openMode = kOpenModeShared;
  CreateCompanyDataFile();
  if (!IsCompanyFileOpen()) return 1;
  SetVersionBlockField(0);
  if (RegisterMultiUserSession(1) != 0 || !BeginUpdate()) return 1;
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const int year = local.tm_year + 1900;
  CreateCompanyRecord(12, static_cast<std::int16_t>(year));
  const std::int32_t user = CreateUserSettingsRecord(kAdministratorName);
  SetUserPassword(user, "");
  EndUpdate();
  ReloadCompanySettings();
  if (!BeginUpdate()) return 1;
  TopHeaders();
  EndUpdate();
  ClearCompanySettingsCache();
  const std::int32_t bank = Account(0, 1100, "Checking Account", 1);
  const std::int32_t clearing = Account(0, 1160, "Electronic Clearing", 1);
  const std::int32_t payable = Account(1, 1300, "Payroll Liabilities");
  Account(2, 1000, "Owner's Capital");
  const std::int32_t wages = Account(5, 1000, "Wages and Salaries");
  const std::int32_t receivables = Account(0, 1200, "Accounts Receivable");
  Account(1, 1200, "Sales Tax Payable");
  Account(3, 1000, "Consulting Income");
  if (!BeginUpdate()) return 1;
  if (!CreateDefaultTermsRecord() || !CreateDefaultTaxCodes()) return 1;
  const struct {
    std::int32_t role;
    std::int32_t account;
  } links[] = {{6, receivables}, {19, bank}, {20, bank}, {3, clearing}, {21, wages}, {22, payable}, {23, payable}};
  for (const auto& link : links) SetCompanyLinkedAccount(link.role, link.account);
  EndUpdate();
  LoadPayrollTaxTables();
  PayrollInformation opened = LoadPayrollInformation();
  PayrollInformation edited = opened;
  edited.year = year;
  if (!StorePayrollInformation(edited, opened)) return 1;
  const std::int32_t overtime = CategoryNamed("Overtime (1.5x)");
  Employee({"Alvarez, Maria", false, 52000, 0}, wages, overtime);
  Employee({"Brooks, Daniel", false, 41600, 0}, wages, overtime);
  const std::int32_t hourly = Employee({"Chen, Lily", true, 18.50, 40}, wages, overtime);
  if (electronic) PayElectronically(hourly);
  CloseCompanyFile();
  ExitDataEngine();
  std::printf("%s\n", path.c_str());
  return 0;
}
