// Every company file that File > New makes, from each chart template, and
// then given multiple currencies (which adds the exchange account to the
// chart), verifies clean; and each chart that keeps payroll accounts owes
// each kind of payroll liability on its own account.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/resource_files.h"
#include "core/resource_layouts.h"
#include "core/string_lists.h"
#include "data/company_file.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/record_navigation.h"
#include "data/updates.h"
#include "ledger/account_tree.h"
#include "objects/currency_records.h"
#include "objects/display_names.h"
#include "objects/linked_accounts.h"
#include "objects/multi_currency.h"
#include "objects/payroll_categories.h"
#include "objects/record_fields.h"
#include "payroll/payroll_category_creation.h"
#include "payroll/payroll_information.h"
#include "payroll/payroll_tax_links.h"
#include "payroll/payroll_tax_records.h"
#include "payroll/tax_table_loading.h"
#include "setup/company_creation.h"
#include "setup/new_company_settings.h"
#include "setup/users.h"
#include "setup/verify_fixture.h"

namespace {

using setuptest::VerifyTest;

struct Choice {
  std::int16_t listChoice, group, type;
};

class VerifyTemplates : public VerifyTest {
 protected:
  void SetUp() override {
    VerifyTest::SetUp();
    CloseCompanyFile();
    InstallNewAccountBookkeeping();
  }
  void TearDown() override {
    SetNewAccountBookkeeping(nullptr);
    VerifyTest::TearDown();
  }
  // The minimal chart and the chart of every business type.
  static std::vector<Choice> Choices() {
    std::vector<Choice> choices = {{2, 3, 1}};
    for (std::int16_t group = 1; !GetIndString(kBusinessTypeLists + group, 1).IsEmpty(); ++group) {
      for (std::int16_t type = 1; !GetIndString(kBusinessTypeLists + group, 3 * type).IsEmpty(); ++type) {
        choices.push_back({1, group, type});
      }
    }
    return choices;
  }
  // The company File > New makes from the choice's chart (with payroll's
  // linked accounts when payroll is offered), opened as the administrator.
  void CreateAndOpen(const std::string& target, const Choice& choice, std::int16_t year, const char* name,
                     bool payroll) {
    ResetNewCompanySettings(year, 1);
    NewCompany.companyName = name;
    NewCompany.accountsListChoice = choice.listChoice;
    NewCompany.industryGroup = choice.group;
    NewCompany.businessType = choice.type;
    std::filesystem::remove(target);
    std::filesystem::remove(target + ".lck");
    const bool offered = PayrollAvailable;
    PayrollAvailable = payroll;
    const bool created = CreateCompanyFile(target);
    PayrollAvailable = offered;
    ASSERT_TRUE(created);
    CompanyFileSpec.SetPath(target.c_str());
    ASSERT_EQ(OpenCompanyFile(), kOpenDone);
    ASSERT_EQ(RegisterMultiUserSession(1), 0);
    CompanyFile.userId = FindUserRecordByName("Administrator");
    ReloadCompanySettings();
    LoadLocalCurrencyId();
  }
  std::string AllReported() const {
    std::string all;
    for (std::size_t i = 0; i < setuptest::problems.size(); ++i) {
      all += setuptest::problems[i] + " (" + setuptest::descriptions[i] + ") | ";
    }
    return all;
  }
};

TEST_F(VerifyTemplates, EveryChartTemplatesCompanyVerifiesCleanWithMultipleCurrencies) {
  const std::string target = folder_.Native("template.zrv");
  const std::vector<Choice> choices = Choices();
  ASSERT_GT(choices.size(), 20u);
  for (const Choice& choice : choices) {
    SCOPED_TRACE(testing::Message() << "business " << choice.group << "/" << choice.type);
    CreateAndOpen(target, choice, 2024, "Harbor Lane Supply", PayrollAvailable);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(SetMultiCurrencyEnabled(true));
    ASSERT_NE(LinkedAccounts_Get(LinkedAccounts_Construct(0), 5), 0) << "the exchange account";
    ResetAnswers();
    EXPECT_EQ(VerifyCompanyFile(), 1);
    EXPECT_EQ(AllReported(), "");
    EXPECT_EQ(setuptest::CountAlerts(kVerifyProblemsFoundAlert), 0);
    ForgetLocalCurrency();
    CloseCompanyFile();
  }
}

// The payable account's name of every deduction, tax and employer expense
// category, by the category's name.
std::map<std::string, std::string> PayableAccountsOfCategories() {
  std::vector<std::int32_t> ids;
  for (std::uint8_t* r = FirstRecord(kRecordTypePayrollCategory, 1); r != nullptr;
       r = NextRecord(kRecordTypePayrollCategory, 1)) {
    ids.push_back(RecordImageId(r));
    ReleaseRecord(kRecordTypePayrollCategory, ids.back());
  }
  std::map<std::string, std::string> accounts;
  for (std::int32_t id : ids) {
    const std::int16_t type = PayrollCategory_GetTypeCode(id);
    if (type != payroll_category::kDeductions && type != payroll_category::kExpenses &&
        type != payroll_category::kTaxes) {
      continue;
    }
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypePayrollCategory, id, payroll_category::kFullSize);
    const auto account = GetField<std::int32_t>(r, payroll_category::kFirstAccount);
    ReleaseRecord(kRecordTypePayrollCategory, id);
    accounts[PayrollCategory_GetName(id).c_str()] = Account_GetName(account).c_str();
  }
  return accounts;
}

// A new company's payroll started with the 2026 tables loaded and
// Pennsylvania's unemployment tax, then the tax categories an employee
// there brings: each kind of liability is owed on the chart's own account
// for it.
TEST_F(VerifyTemplates, EveryChartOwesEachPayrollLiabilityOnItsOwnAccount) {
  const std::string target = folder_.Native("payroll.zrv");
  constexpr const char* kFederal = "Federal Withholding Payable";
  constexpr const char* kFica = "FICA and Medicare Payable";
  constexpr const char* kState = "State Withholding Payable";
  constexpr const char* kUnemployment = "Unemployment Taxes Payable";
  constexpr const char* kDeductions = "Payroll Deductions Payable";
  constexpr const char* kWorkersCompensation = "Workers' Compensation Payable";
  const std::map<std::string, const char*> owedOn = {
      {"Federal Income Tax", kFederal},     {"Social Security", kFica},
      {"Medicare", kFica},                  {"Employer Social Security", kFica},
      {"Employer Medicare", kFica},         {"Pennsylvania Income Tax", kState},
      {"Federal Unemployment", kUnemployment}, {"Pennsylvania", kUnemployment},
      {"Retirement Plan (pre-tax)", kDeductions}, {"Health Insurance", kDeductions},
      {"Union Dues", kDeductions},          {"Child Support", kDeductions},
      {"Workers' Compensation", kWorkersCompensation},
  };
  for (const Choice& choice : Choices()) {
    SCOPED_TRACE(testing::Message() << "business " << choice.group << "/" << choice.type);
    CreateAndOpen(target, choice, 2026, "Maple Hair Studio", true);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(LoadPayrollTaxTables());
    const std::vector<std::int32_t> pennsylvania = FindStateRecords("PA");
    ASSERT_EQ(pennsylvania.size(), 1u);
    const PayrollInformation opened = LoadPayrollInformation();
    PayrollInformation edited = opened;
    edited.year = 2026;
    edited.federalRate = 0.6;
    edited.state = pennsylvania.front();
    edited.stateRate = 3.5;
    ASSERT_TRUE(StorePayrollInformation(edited, opened));
    ASSERT_TRUE(BeginUpdate());
    for (const char* code : {"FED ", "FSOC", "FMED", "PA  "}) {
      const std::int32_t tax = PayrollTax_FindByCode(code);
      ASSERT_NE(tax, 0) << code;
      if (PayrollTax_GetCategory(tax) == 0) CreateTaxCategory(tax);
    }
    EndUpdate();
    const std::map<std::string, std::string> accounts = PayableAccountsOfCategories();
    for (const auto& [category, account] : owedOn) {
      const auto found = accounts.find(category);
      EXPECT_EQ(found != accounts.end() ? found->second : "(no such category)", account) << category;
    }
    ForgetLocalCurrency();
    CloseCompanyFile();
  }
}

// Each chart's account linked to items received and not yet billed (slot
// code 15 of the template's entry) is named for that role, not for another
// liability such as import duties.
TEST_F(VerifyTemplates, EveryChartNamesItsItemsReceivedNotBilledAccountForIt) {
  constexpr std::uint8_t kItemsReceivedSlot = 15;
  for (const Choice& choice : Choices()) {
    ResetNewCompanySettings(2024, 1);
    NewCompany.accountsListChoice = choice.listChoice;
    NewCompany.industryGroup = choice.group;
    NewCompany.businessType = choice.type;
    const std::int16_t chart = NewCompanyChartTemplate(NewCompany);
    auto* block = static_cast<const std::uint8_t*>(GetResource(MakeResType("CAct"), chart));
    ASSERT_NE(block, nullptr) << chart;
    std::int32_t count = 0;
    std::memcpy(&count, block, 4);
    std::vector<std::string> linked;
    for (std::int32_t i = 0; i < count; ++i) {
      const std::uint8_t* entry = block + 4 + 52 * i;
      if (std::memchr(entry + 44, kItemsReceivedSlot, 4) == nullptr) continue;
      const auto* name = reinterpret_cast<const char*>(entry + 4);
      linked.emplace_back(name, strnlen(name, 32));
    }
    ReleaseResource(const_cast<std::uint8_t*>(block));
    EXPECT_EQ(linked, std::vector<std::string>{"Items Received Not Billed"}) << chart;
  }
}

}  // namespace
