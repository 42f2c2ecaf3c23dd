// The payroll tax window and what it shows of a tax: the filing statuses of
// each scheme, the bracket rows of a status (monthly only unless the tax
// shows every period), the allowance row a status finds, the periods of a
// year, the tax's category made on demand on linked account 23 and
// deleted again, in one update, when nothing uses it; and the window that
// opens only once the tax tables are loaded.
#include "payroll/payroll_tax_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/failure.h"
#include "data/company_record.h"
#include "data/preferences.h"
#include "data/updates.h"
#include "objects/display_names.h"
#include "objects/lookup_list_window.h"
#include "objects/linked_accounts.h"
#include "objects/record_list_build.h"
#include "payroll/payroll_category_creation.h"
#include "payroll/payroll_tax_links.h"
#include "payroll/payroll_tax_view.h"
#include "payroll/tax_table_rows.h"
#include "payroll_window_fixture.h"
#include "win/controls.h"
#include "windows/event_queues.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace datatest {
namespace {

constexpr std::int32_t kTaxKind = 116;
constexpr std::int32_t kLiabilityAccount = 2310;
constexpr std::uint32_t kEveryPeriodBit = 1u << 6;
constexpr std::int16_t kAccountsList = 212;

class PayrollTaxWindowTest : public PayrollWindowTest {
 protected:
  void RegisterProcedures() override {
    RegisterPayrollTaxWindow();
    RegisterLookupListProcedures();
  }
  void SetUp() override {
    PayrollWindowTest::SetUp();
    ASSERT_TRUE(BeginUpdate());
    SetCompanyLinkedAccount(23, kLiabilityAccount);
    SetCompanyFlagBit(793, 1);
    EndUpdate();
    tax_ = Tax({.code = "NYIT", .name = "New York Income Tax"});
    alertsShown.clear();
    ProgramFailureFlag = 0;
  }
  void TearDown() override {
    ShowLookupListsOnDisplayList(false);
    SetRecordListCase(kAccountsList, nullptr);
    ClearAppEventQueues();
    PayrollWindowTest::TearDown();
  }
  static void SetTaxFlags(std::int32_t tax, std::uint32_t flags) {
    ASSERT_TRUE(BeginUpdate());
    std::uint8_t* r = UseRecordAtLeast(payroll_tax::kRecordType, tax, payroll_tax::kSize);
    PutField<std::uint32_t>(r, payroll_tax::kFlags, flags);
    ReleaseRecord(payroll_tax::kRecordType, tax);
    EndUpdate();
  }
  static std::int32_t Row(std::int32_t tax, std::int16_t kind, std::int16_t status, std::int16_t period,
                          std::initializer_list<double> values) {
    TaxTableRowValues row;
    row.status = status;
    row.period = period;
    int n = 0;
    for (double v : values) row.values[n++] = v;
    EXPECT_TRUE(BeginUpdate());
    const std::int32_t id = CreateTaxTableRow(tax, kind, row);
    EndUpdate();
    return id;
  }
  static PayrollTaxWindow* Open(std::int32_t tax) {
    return PayrollWindowTest::Show<PayrollTaxWindow>(kTaxKind, tax);
  }
  static bool RadioShown(PayrollTaxWindow* window, std::int32_t status) {
    return win::IsWindowVisible(FindChildWindowById(kTaxFirstStatusRadio + status, window->ControllerWindowIndex())) != 0;
  }
  static bool Usable(PayrollTaxWindow* window, std::int32_t field) {
    return IsFieldUsableById(field, window->ControllerWindowIndex());
  }

  std::int32_t tax_ = 0;
};

TEST_F(PayrollTaxWindowTest, EachSchemeOffersItsFilingStatuses) {
  const struct {
    std::uint32_t scheme;
    std::uint32_t statuses;  // bits 0 to 4
  } cases[] = {{0, 0b00001}, {1, 0b00110}, {2, 0b01110}, {3, 0b10110}, {4, 0b11110}};
  for (const auto& c : cases) {
    SetTaxFlags(tax_, c.scheme << 2);
    EXPECT_EQ(TaxStatusesOffered(tax_), c.statuses) << c.scheme;
    PayrollTaxWindow* window = Open(tax_);
    ASSERT_NE(window, nullptr);
    for (std::int32_t status = 0; status < kTaxStatusCount; ++status) {
      EXPECT_EQ(RadioShown(window, status), (c.statuses >> status & 1u) != 0) << c.scheme << " " << status;
    }
    CurrentWindow = FindWindowSlot(kTaxKind);
    window->PostClose();
    Settle();
  }
}

TEST_F(PayrollTaxWindowTest, AStatusShowsItsBracketRowsMonthlyUnlessTheTaxShowsEveryPeriod) {
  const std::int32_t weeklySingle = Row(tax_, tax_table_row::kBracket, 2, 1, {0, 100, 0, 10, 0});
  const std::int32_t monthlySingle = Row(tax_, tax_table_row::kBracket, 2, 4, {0, 500, 0, 10, 0});
  const std::int32_t monthlyMarried = Row(tax_, tax_table_row::kBracket, 1, 4, {0, 900, 0, 8, 0});
  const std::int32_t upperSingle = Row(tax_, tax_table_row::kBracket, 2, 4, {500, 2000, 50, 12, 500});
  EXPECT_EQ(TaxInitialStatus(tax_), 1) << "the status of the first bracket row in index order";
  EXPECT_EQ(TaxBracketRows(tax_, 2), (std::vector<std::int32_t>{monthlySingle, upperSingle}));
  EXPECT_EQ(TaxBracketRows(tax_, 1), std::vector<std::int32_t>{monthlyMarried});
  EXPECT_TRUE(TaxBracketRows(tax_, 3).empty());
  SetTaxFlags(tax_, kEveryPeriodBit | 1u << 2);
  const std::vector<std::int32_t> every = TaxBracketRows(tax_, 2);
  EXPECT_EQ(every.size(), 3u);
  EXPECT_NE(std::find(every.begin(), every.end(), weeklySingle), every.end());
}

TEST_F(PayrollTaxWindowTest, AStatusFindsItsAllowanceRowAndAYearlyOrMonthlyRowEndsTheSearch) {
  const std::int32_t anyWeekly = Row(tax_, tax_table_row::kFormula, 0, 1, {1, 2, 0, 0, 0});
  const std::int32_t singleYearly = Row(tax_, tax_table_row::kFormula, 2, 7, {3, 4, 0, 0, 0});
  const std::int32_t singleWeekly = Row(tax_, tax_table_row::kFormula, 2, 1, {5, 6, 0, 0, 0});
  const std::int32_t marriedEveryOtherWeek = Row(tax_, tax_table_row::kFormula, 1, 2, {7, 8, 0, 0, 0});
  const struct {
    std::int16_t status;
    std::int32_t row;
  } cases[] = {{2, singleYearly}, {1, marriedEveryOtherWeek}, {3, anyWeekly}, {0, anyWeekly}};
  for (const auto& c : cases) EXPECT_EQ(TaxAllowanceRow(tax_, c.status), c.row) << c.status;
  EXPECT_NE(singleWeekly, 0);
  EXPECT_EQ(TaxInitialStatus(tax_), 0) << "without bracket rows, the first allowance row's";

  const struct {
    std::int16_t period;
    double perYear;
  } periods[] = {{1, 52}, {2, 26}, {3, 24}, {4, 12}, {7, 1}, {0, 1}};
  for (const auto& p : periods) EXPECT_DOUBLE_EQ(TaxPeriodsPerYear(p.period), p.perYear) << p.period;
}

TEST_F(PayrollTaxWindowTest, AnAllowanceRowWithoutAPercentageShowsOnlyItsAmounts) {
  Row(tax_, tax_table_row::kFormula, 0, 1, {10, 20, 0, 0, 0});
  const std::int32_t other = Tax({.code = "CAIT", .name = "California Income Tax"});
  Row(other, tax_table_row::kFormula, 0, 4, {10, 20, 1.5, 5, 50});
  const struct {
    std::int32_t tax;
    bool amountsOnly;
    const char* fixedAmount;  // field 2, a year's worth
  } cases[] = {{tax_, true, "520.00"}, {other, false, "120.00"}};
  for (const auto& c : cases) {
    PayrollTaxWindow* window = Open(c.tax);
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->ShownAllowanceRow(), 0);
    EXPECT_TRUE(Usable(window, 2));
    EXPECT_TRUE(Usable(window, 6));
    for (std::int32_t field : {3, 4, 5}) EXPECT_EQ(Usable(window, field), !c.amountsOnly) << field;
    EXPECT_NE(std::string(window->FieldText(2).c_str()).find(c.fixedAmount), std::string::npos)
        << window->FieldText(2).c_str();
  }
}

TEST_F(PayrollTaxWindowTest, ATaxsCategoryIsMadeOnOpeningAndGoesOnClosingWhenNothingUsesIt) {
  ASSERT_EQ(PayrollTax_GetCategory(tax_), 0);
  PayrollTaxWindow* window = Open(tax_);
  ASSERT_NE(window, nullptr);
  const std::int32_t category = PayrollTax_GetCategory(tax_);
  ASSERT_NE(category, 0);
  EXPECT_EQ(PayrollCategory_GetTypeCode(category), payroll_category::kTaxes);
  EXPECT_EQ(std::string(PayrollCategory_GetName(category).c_str()), "New York Income Tax");
  EXPECT_EQ(std::string(PayrollCategory_GetTaxCode(category).c_str()), "NYIT");
  EXPECT_EQ(PayrollTax_FindByCategory(category), tax_);
  EXPECT_EQ(PayrollTax_LiabilityAccount(tax_), kLiabilityAccount);

  CurrentWindow = FindWindowSlot(kTaxKind);
  window->PostClose();
  Settle();
  EXPECT_EQ(FindWindowNumberOfKind(kTaxKind), -1);
  EXPECT_EQ(PayrollCategory_GetTypeCode(category), 0) << "deleted again";
  EXPECT_EQ(PayrollTax_GetCategory(tax_), 0) << "and the tax forgets it";
  EXPECT_FALSE(IsFileLocked());

  // A category on its own account stays.
  ASSERT_TRUE(PayrollTax_StoreLiabilityAccount(tax_, kLiabilityAccount + 1));
  const std::int32_t kept = PayrollTax_GetCategory(tax_);
  ASSERT_NE(kept, 0);
  PayrollTax_ReleaseCategory(tax_);
  EXPECT_EQ(PayrollTax_GetCategory(tax_), kept);
  EXPECT_EQ(PayrollTax_LiabilityAccount(tax_), kLiabilityAccount + 1);
}

// The liability account sits with its lookup arrow in a bevelled box; the
// arrow edits the account and opens the accounts list from the liabilities.
TEST_F(PayrollTaxWindowTest, TheAccountsArrowEditsItAndSitsWithItInABevelledBox) {
  PayrollTaxWindow* window = Open(tax_);
  ASSERT_NE(window, nullptr);
  const std::int32_t own = window->ControllerWindowIndex();
  EXPECT_TRUE(FramedWithItsArrow(own, kTaxAccountField, kTaxAccountArrow));
  EXPECT_EQ(ClickArrow(window, kTaxAccountArrow), kTaxAccountField);
  EXPECT_TRUE(DisplayListAsked());
  EXPECT_FALSE(PendingLookupText().IsEmpty()) << "the search starts from the account";
  ClearAppEventQueues();
  CurrentWindow = own;
  window->PostClose();
  Settle();
}

// With accounts shown by name the account is typed as its name into its
// own field, with its own arrow in its own box; the number form is gone.
TEST_F(PayrollTaxWindowTest, ByNameTheAccountIsTypedAsItsNameBesideItsOwnArrow) {
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t withheld = MakeAccount("Taxes Withheld", 2320, 1);
  const std::int32_t stateTax = MakeAccount("State Tax Payable", 2330, 1);
  SetCompanyLinkedAccount(23, withheld);
  EndUpdate();
  SetPreferenceValue(kPrefAccountsByName, 1);
  PayrollTaxWindow* window = Open(tax_);
  ASSERT_NE(window, nullptr);
  const std::int32_t own = window->ControllerWindowIndex();
  EXPECT_EQ(AppWindows[own].editFieldId, kTaxAccountByNameField);
  EXPECT_EQ(std::string(window->FieldText(kTaxAccountByNameField).c_str()), "Taxes Withheld");
  for (const std::int32_t field : {kTaxAccountField, kTaxAccountNameField, kTaxAccountArrow}) {
    EXPECT_FALSE(Usable(window, field)) << field;
    EXPECT_TRUE(window->FieldText(field).IsEmpty()) << field;
  }
  EXPECT_TRUE(FramedWithItsArrow(own, kTaxAccountByNameField, kTaxAccountByNameArrow));
  EXPECT_EQ(ClickArrow(window, kTaxAccountByNameArrow), kTaxAccountByNameField);
  EXPECT_TRUE(DisplayListAsked());
  ClearAppEventQueues();

  CurrentWindow = own;
  ProgramFailureFlag = 0;
  ASSERT_NE(window->BeginEditField(kTaxAccountByNameField), 0);
  EXPECT_TRUE(TypeOverEdit(window, "State Tax Payable"));
  EXPECT_EQ(PayrollTax_LiabilityAccount(tax_), stateTax);
  EXPECT_EQ(std::string(window->FieldText(kTaxAccountByNameField).c_str()), "State Tax Payable");

  // The account chosen in the list the arrow opens is taken; the accounts
  // list holds the two accounts.
  static std::int32_t listed[2];
  listed[0] = withheld;
  listed[1] = stateTax;
  SetRecordListCase(kAccountsList, [](std::int16_t n) {
    for (std::int32_t account : listed) AppendToRecordList(n, account);
  });
  ShowLookupListsOnDisplayList(true);
  LookupListWindow* accounts = OpenListOfArrow(window, kTaxAccountByNameArrow, kLookupListKind);
  ASSERT_NE(accounts, nullptr);
  CurrentWindow = accounts->ControllerWindowIndex();
  ASSERT_TRUE(accounts->SelectRecord(withheld));
  UseListChoice(accounts);
  EXPECT_EQ(PayrollTax_LiabilityAccount(tax_), withheld);
  EXPECT_EQ(std::string(window->FieldText(kTaxAccountByNameField).c_str()), "Taxes Withheld");
  CurrentWindow = own;
  window->PostClose();
  Settle();
  SetPreferenceValue(kPrefAccountsByName, 0);
}

TEST_F(PayrollTaxWindowTest, ACategoryWhoseUpdateIsRefusedStaysWithItsTax) {
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t category = CreateTaxCategory(tax_);
  EndUpdate();
  ASSERT_NE(category, 0);
  WithTheFileLockedElsewhere([&] { PayrollTax_ReleaseCategory(tax_); });
  EXPECT_EQ(PayrollCategory_GetTypeCode(category), payroll_category::kTaxes);
  EXPECT_EQ(PayrollTax_GetCategory(tax_), category);
  EXPECT_EQ(ProgramFailureFlag, 0) << "nothing to tell: the category stays for the next time";
  EXPECT_FALSE(IsFileLocked());
}

TEST_F(PayrollTaxWindowTest, TheWindowOpensOnlyOnceTheTaxTablesAreLoaded) {
  ASSERT_TRUE(BeginUpdate());
  SetCompanyFlagBit(793, 0);
  EndUpdate();
  ClearAppEventQueues();
  ShowTaxCategoryWindow(tax_);
  EXPECT_EQ(FindWindowNumberOfKind(kTaxKind), -1);
  EXPECT_EQ(PayrollTax_GetCategory(tax_), 0) << "no category made";
  ASSERT_FALSE(alertsShown.empty());
  bool tablesWindow = false;
  for (std::int32_t i = 0; i < CountAppEvents(kOpenKindQueue); ++i) {
    tablesWindow = tablesWindow || GetAppEvent(kOpenKindQueue, i).first == 101;
  }
  EXPECT_TRUE(tablesWindow) << "the load-tax-tables window opens";
}

}  // namespace
}  // namespace datatest
