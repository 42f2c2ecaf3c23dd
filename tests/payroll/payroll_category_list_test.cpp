// The payroll category list as a person uses it: opened from the menus on
// a tab, switched between tabs, its rows' names and kinds, New and Edit
// handing the tab's entries to their detail windows, and the tab
// remembered when the list closes.
#include "payroll/payroll_category_list_window.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/string_lists.h"
#include "objects/list_refresh.h"
#include "data/preferences.h"
#include "objects/record_lists.h"
#include "payroll/payroll_category_creation.h"
#include "payroll/payroll_category_tabs.h"
#include "payroll/tax_table_rows.h"
#include "payroll_window_fixture.h"
#include "windows/list_scrolling.h"
#include "windows/posted_commands.h"
#include "windows/window_test_support.h"

namespace datatest {
namespace {

using namespace window_test;

constexpr std::int32_t kNameCell = 4002;
constexpr std::int32_t kKindCell = 4003;

// The detail windows stand in as the kinds that record what they were
// asked to open.
std::vector<std::pair<std::int32_t, std::int32_t>> detailOpens;
template <std::int32_t Kind>
void RecordDetailOpen(std::int32_t parameter) {
  detailOpens.emplace_back(Kind, parameter);
}

class PayrollCategoryListTest : public PayrollWindowTest {
 protected:
  void RegisterProcedures() override {
    RegisterPayrollCategoryListProcedures();
    RegisterKindProc(1, 104, RecordDetailOpen<104>);
    RegisterKindProc(1, 106, RecordDetailOpen<106>);
    RegisterKindProc(1, 108, RecordDetailOpen<108>);
    RegisterKindProc(1, 116, RecordDetailOpen<116>);
    RegisterKindProc(1, 127, RecordDetailOpen<127>);
    RegisterKindProc(1, 195, RecordDetailOpen<195>);
  }
  void SetUp() override {
    PayrollWindowTest::SetUp();
    detailOpens.clear();
    SetPayrollCategoryListTab(kWagesTab);
    ASSERT_TRUE(BeginUpdate());
    SetCompanyFlagBit(792, 1);
    EndUpdate();
  }

  // What the menus do: the list's command for a menu position.
  static PayrollCategoryListWindow* Show(std::int32_t position) {
    return PayrollWindowTest::Show<PayrollCategoryListWindow>(kPayrollCategoryListKind, position);
  }
  static void Click(std::int32_t controlId) {
    const std::int32_t n = FindWindowSlot(kPayrollCategoryListKind);
    ASSERT_NE(n, -1);
    CurrentWindow = n;
    win::HWND control = FindChildWindowById(controlId, n);
    ASSERT_NE(control, nullptr) << controlId;
    ClickControl(control);
    Settle();
  }
  static std::string Cell(PayrollCategoryListWindow* list, std::int32_t cell) {
    return list->FieldText(cell).c_str();
  }
  static bool NewEnabled() {
    win::HWND button = FindChildWindowById(kNewButtonId, FindWindowSlot(kPayrollCategoryListKind));
    return button != nullptr && win::IsWindowEnabled(button) != 0;
  }
  static std::int32_t Wage(const char* name, bool hourly) {
    EXPECT_TRUE(BeginUpdate());
    const std::int32_t id = CreateWageCategory(name, hourly, false, 0, 1.0);
    EndUpdate();
    return id;
  }
  static std::int32_t Accrual(const char* name) {
    EXPECT_TRUE(BeginUpdate());
    NewAccrual accrual;
    accrual.calculation.basis = 1;
    const std::int32_t id = CreateAccrualCategory(name, accrual);
    EndUpdate();
    return id;
  }
  // A tax with a bracket row, as the tax tables load it.
  static std::int32_t TaxWithTable(const char* code, const char* name, std::int16_t kindBits) {
    const std::int32_t tax = Tax({code, name});
    EXPECT_TRUE(BeginUpdate());
    std::uint8_t* r = UseRecordAtLeast(payroll_tax::kRecordType, tax, payroll_tax::kFlags + 2);
    PutField<std::int16_t>(r, payroll_tax::kFlags, kindBits);
    ReleaseRecord(payroll_tax::kRecordType, tax);
    std::int32_t row = 0;
    NewRecord(tax_table_row::kRecordType, tax_table_row::kBracket, &row);
    r = UseRecordAtLeast(tax_table_row::kRecordType, row, tax_table_row::kSize);
    PutField<std::int32_t>(r, tax_table_row::kTax, tax);
    ReleaseRecord(tax_table_row::kRecordType, row);
    EndUpdate();
    return tax;
  }
};

TEST_F(PayrollCategoryListTest, EachMenuPositionShowsItsTab) {
  Wage("Regular", true);
  Accrual("Vacation");
  EXPECT_TRUE(BeginUpdate());
  CreateDeductionCategory("Union Dues", {});
  CreatePayrollCategory("Workers Comp", 5, {});
  NewContribution contribution;
  contribution.mode = 6;
  CreateContributionCategory("Retirement Match", contribution);
  EndUpdate();
  TaxWithTable("CA", "California Income", 1);
  const struct {
    std::int32_t position;  // the categories menu's item less one, or a tab
    std::int32_t tab;
    const char* firstName;
  } cases[] = {{0, kWagesTab, "Regular"},       {1, kAccrualsTab, "Vacation"},     {2, kAccrualsTab, "Vacation"},
               {3, kDeductionsTab, "Union Dues"}, {4, kExpensesTab, "Workers Comp"}, {5, kTaxesTab, "California Income"},
               {99, kContributionsTab, "Retirement Match"}, {42, kWagesTab, "Regular"}};
  for (const auto& c : cases) {
    PayrollCategoryListWindow* list = Show(c.position);
    ASSERT_NE(list, nullptr) << c.position;
    EXPECT_EQ(PayrollCategoryListTab(), c.tab) << c.position;
    EXPECT_EQ(Cell(list, kNameCell), c.firstName) << c.position;
    EXPECT_EQ(NewEnabled(), c.tab != kTaxesTab) << c.position;
  }
}

TEST_F(PayrollCategoryListTest, RowsNameTheKindOfEachEntry) {
  const struct {
    std::int32_t tab;
    std::function<void()> make;
    std::int16_t list;
    std::int16_t item;
  } cases[] = {
      {kWagesTab, [] { Wage("Hourly Pay", true); }, 548, 2},
      {kAccrualsTab, [] { Accrual("Sick Leave"); }, 554, 5},
      {kDeductionsTab, [] { CreateDeductionCategory("Loan", {2}); }, 554, 3},
      {kExpensesTab, [] { CreatePayrollCategory("Training", 6, {}); }, 556, 7},
      {kTaxesTab, [] { TaxWithTable("NYC", "City Income", 2); }, 563, 3},
      {kContributionsTab, [] {
         NewContribution c;
         c.mode = 4;
         CreateContributionCategory("After Tax Plan", c);
       }, 604, 5},
  };
  for (const auto& c : cases) {
    if (c.tab == kTaxesTab || c.tab == kWagesTab || c.tab == kAccrualsTab) {
      c.make();
    } else {
      ASSERT_TRUE(BeginUpdate());
      c.make();
      EndUpdate();
    }
    PayrollCategoryListWindow* list = Show(c.tab == kContributionsTab ? 99 : PayrollPositionOfTab(c.tab));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Cell(list, kKindCell), GetIndString(c.list, c.item).c_str()) << c.tab;
    EXPECT_FALSE(Cell(list, kKindCell).empty()) << c.tab;
  }
}

TEST_F(PayrollCategoryListTest, SwitchingToTaxesRedrawsEveryRowWithTheTaxes) {
  Wage("Salary Pay", false);
  TaxWithTable("FED", "Federal Income", 0);
  PayrollCategoryListWindow* list = Show(0);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(Cell(list, kNameCell), "Salary Pay");
  EXPECT_EQ(Cell(list, kKindCell), GetIndString(548, 1).c_str());
  Click(16);
  EXPECT_EQ(PayrollCategoryListTab(), kTaxesTab);
  EXPECT_EQ(RecordListCount(kPayrollCategoryTabList), 1) << "the same row count";
  EXPECT_EQ(Cell(list, kNameCell), "Federal Income");
  EXPECT_EQ(Cell(list, kKindCell), GetIndString(563, 1).c_str());
  EXPECT_FALSE(NewEnabled());
  Click(kNewButtonId);
  EXPECT_TRUE(detailOpens.empty()) << "no new tax from the list";
  Click(11);
  EXPECT_EQ(Cell(list, kNameCell), "Salary Pay");
  EXPECT_TRUE(NewEnabled());
}

TEST_F(PayrollCategoryListTest, ClosingRemembersTheTabForThePayrollMenu) {
  EXPECT_TRUE(BeginUpdate());
  CreatePayrollCategory("Workers Comp", 5, {});
  EndUpdate();
  ASSERT_NE(Show(0), nullptr);
  Click(15);
  EXPECT_EQ(PayrollCategoryListTab(), kExpensesTab);
  PostCloseWindowsOfKind(kPayrollCategoryListKind);
  Settle();
  ASSERT_EQ(FindWindowSlot(kPayrollCategoryListKind), -1);
  EXPECT_EQ(PayrollCategoryListTab(), PayrollPositionOfTab(kExpensesTab)) << "the menu position while closed";
  PayrollCategoryListWindow* list = Show(PayrollMenuCategoryPosition());
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(PayrollCategoryListTab(), kExpensesTab);
  EXPECT_EQ(Cell(list, kNameCell), "Workers Comp");
  // The payroll menu's command reaching the open list keeps its tab.
  Show(PayrollMenuCategoryPosition());
  EXPECT_EQ(PayrollCategoryListTab(), kExpensesTab);
}

TEST_F(PayrollCategoryListTest, NewAndEditHandTheTabsEntriesToTheirDetailWindows) {
  const std::int32_t wage = Wage("Regular", true);
  const std::int32_t accrual = Accrual("Vacation");
  PayrollCategoryListWindow* list = Show(0);
  ASSERT_NE(list, nullptr);
  Click(kNewButtonId);
  list->SelectRecord(wage);
  Click(kOpenButtonId);
  Click(13);
  EXPECT_EQ(list->SelectedRecord() == 0 || list->SelectedRecord() == accrual, true) << "a tab change drops the wage";
  Click(kNewButtonId);
  list->SelectRecord(accrual);
  Click(kOpenButtonId);
  const std::vector<std::pair<std::int32_t, std::int32_t>> expected = {{104, -1}, {104, wage}, {127, 0}, {127, accrual}};
  EXPECT_EQ(detailOpens, expected);
}

// The list selects a row of its own whenever it has one; on an empty tab
// Edit opens nothing.
TEST_F(PayrollCategoryListTest, EditOnAnEmptyTabOpensNothing) {
  Wage("Regular", true);
  PayrollCategoryListWindow* list = Show(kDeductionsTab + 1);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->SelectedRecord(), 0);
  Click(kOpenButtonId);
  EXPECT_TRUE(detailOpens.empty());
}

TEST_F(PayrollCategoryListTest, ARefreshThatDropsTheSelectionSelectsTheFirstRow) {
  const std::int32_t first = Wage("Alpha Pay", false);
  const std::int32_t second = Wage("Beta Pay", false);
  PayrollCategoryListWindow* list = Show(0);
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(list->SelectRecord(second));
  ASSERT_TRUE(BeginUpdate());
  DeleteRecord(kRecordTypePayrollCategory, second);
  EndUpdate();
  RefreshDependentWindows(kPayrollCategoryTabList);
  Settle();
  EXPECT_EQ(list->SelectedRecord(), first);
}

TEST_F(PayrollCategoryListTest, WithoutPayrollTheListStaysClosedAndTellsWhy) {
  ASSERT_TRUE(BeginUpdate());
  SetCompanyFlagBit(792, 0);
  EndUpdate();
  ParamText("", "", "", "");
  Show(0);
  EXPECT_EQ(FindWindowSlot(kPayrollCategoryListKind), -1);
  EXPECT_EQ(std::string(GetParamText(0).c_str()), GetIndString(kPayrollCategoryListTexts, 10).c_str());
}

}  // namespace
}  // namespace datatest
