// Every company file that File > New makes, from each chart template, and
// then given multiple currencies (which adds the exchange account to the
// chart), verifies clean.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/resource_files.h"
#include "core/resource_layouts.h"
#include "core/string_lists.h"
#include "data/company_file.h"
#include "ledger/account_tree.h"
#include "objects/currency_records.h"
#include "objects/linked_accounts.h"
#include "objects/multi_currency.h"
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
    ResetNewCompanySettings(2024, 1);
    NewCompany.companyName = "Harbor Lane Supply";
    NewCompany.accountsListChoice = choice.listChoice;
    NewCompany.industryGroup = choice.group;
    NewCompany.businessType = choice.type;
    SCOPED_TRACE(NewCompanyChartTemplate(NewCompany));
    std::filesystem::remove(target);
    std::filesystem::remove(target + ".lck");
    ASSERT_TRUE(CreateCompanyFile(target));
    CompanyFileSpec.SetPath(target.c_str());
    ASSERT_EQ(OpenCompanyFile(), kOpenDone);
    ASSERT_EQ(RegisterMultiUserSession(1), 0);
    CompanyFile.userId = FindUserRecordByName("Administrator");
    ReloadCompanySettings();
    LoadLocalCurrencyId();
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
