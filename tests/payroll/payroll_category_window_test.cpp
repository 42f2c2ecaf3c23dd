// The deduction window as the category list opens it: id 0 makes a new
// deduction each time, the shown id only comes to the front, a typed name
// or percent is written at once and a percent selects its radio, a radio
// click writes its code, and the erase item deletes the deduction and
// closes the window, or keeps both when the delete is refused. The wage
// window as the list's New opens it: a salary, whose rate radios show only
// once it is hourly, a refused multiplier put back in its field, and the
// base hourly wage kept by the erase item. The accrual window: its linked
// wages shown as one name, "(All)" or "(Several chosen)", typed as a name
// or emptied, its hours and percent with their radios, and its option
// check boxes.
#include "payroll/payroll_category_window.h"

#include <gtest/gtest.h>

#include <string>

#include "core/failure.h"
#include "core/string_lists.h"
#include "data/updates.h"
#include "data/company_record.h"
#include "objects/payroll_run.h"
#include "payroll/accrual_category_edits.h"
#include "payroll/accrual_category_window.h"
#include "payroll/payroll_category_creation.h"
#include "payroll/wage_category_edits.h"
#include "payroll/wage_category_window.h"
#include "payroll_window_fixture.h"
#include "win/controls.h"
#include "win/headless.h"
#include "windows/field_validation.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace datatest {
namespace {

constexpr std::int32_t kWageKind = 104;
constexpr std::int32_t kDeductionKind = 106;
constexpr std::int32_t kAccrualKind = 127;

class PayrollCategoryWindowTest : public PayrollWindowTest {
 protected:
  void RegisterProcedures() override { RegisterPayrollCategoryWindows(); }
  static PayrollCategoryWindow* Show(std::int32_t category) {
    return PayrollWindowTest::Show<PayrollCategoryWindow>(kDeductionKind, category);
  }
  // Types over the field as a person would and ends the edit as Close does.
  static void Type(PayrollCategoryWindow* window, std::int32_t field, const char* text,
                   std::int32_t kind = kDeductionKind) {
    CurrentWindow = FindWindowSlot(kind);
    ProgramFailureFlag = 0;
    ASSERT_NE(window->BeginEditField(field), 0) << field;
    if (AppWindowSlot* slot = CurrentSlot(); slot != nullptr && slot->editHwnd != nullptr) {
      win::SendMessage(slot->editHwnd, win::EM_SETSEL, 0, -1);
      win::headless::PressKey(win::VK_BACK);
    }
    win::headless::TypeText(text);
    Settle();
    window->CommitCurrentField(1);
    Settle();
    CurrentWindow = FindWindowSlot(kind);
  }
  static bool Visible(PayrollCategoryWindow* window, std::int32_t id) {
    return win::IsWindowVisible(FindChildWindowById(id, window->ControllerWindowIndex())) != 0;
  }
  static bool Checked(PayrollCategoryWindow* window, std::int32_t id) {
    return win::SendMessage(FindChildWindowById(id, window->ControllerWindowIndex()), win::BM_GETCHECK, 0, 0) != 0;
  }
  static void Click(PayrollCategoryWindow* window, std::int32_t id) {
    ProgramFailureFlag = 0;
    CurrentWindow = FindWindowSlot(window->Kind());
    window->OnItemHit(FindChildWindowById(id, window->ControllerWindowIndex()));
    Settle();
  }
  static std::string Name(std::int32_t category) { return PayrollCategory_GetName(category).c_str(); }
};

TEST_F(PayrollCategoryWindowTest, OpeningIdZeroTwiceMakesTwoDeductionsAndTheShownIdOnlyComesToTheFront) {
  PayrollCategoryWindow* window = Show(0);
  ASSERT_NE(window, nullptr);
  const std::int32_t first = window->ShownCategory();
  ASSERT_NE(first, 0);
  const std::string defaultName = GetIndString(6080, 15).c_str();
  EXPECT_EQ(Name(first), defaultName);
  EXPECT_EQ(PayrollCategory_GetTypeCode(first), payroll_category::kDeductions);

  Show(0);
  const std::int32_t second = window->ShownCategory();
  EXPECT_NE(second, first);
  EXPECT_EQ(Name(second), defaultName) << "a new category does not check for the name";

  Show(second);
  EXPECT_EQ(window->ShownCategory(), second);
  Show(first);
  EXPECT_EQ(window->ShownCategory(), first);
  EXPECT_EQ(WindowCount, 1) << "one deduction window";
}

TEST_F(PayrollCategoryWindowTest, TypedValuesAreWrittenAtOnceAndSelectTheirRadio) {
  PayrollCategoryWindow* window = Show(0);
  const std::int32_t dues = window->ShownCategory();
  Type(window, kCategoryNameField, "  Union Dues ");
  EXPECT_EQ(Name(dues), "Union Dues");
  EXPECT_FALSE(IsFileLocked());

  const struct {
    std::int32_t field;
    const char* typed;
    bool limit;
    std::uint32_t code;
  } cases[] = {{kBasisPercentField, "2.5", false, 1},
               {kLimitAmountField, "140", true, 2},
               {kBasisAmountField, "12.34567", false, 2},
               {kLimitPercentField, "1000", true, 1}};
  for (const auto& c : cases) {
    ProgramFailureFlag = 0;
    Type(window, c.field, c.typed);
    EXPECT_EQ(PayrollCategoryFrame_Code(dues, c.limit), c.code) << c.typed;
  }
  EXPECT_EQ(PayrollCategoryFrame_Value(dues, false, true), 12.34567);
  EXPECT_EQ(std::string(window->FieldText(kBasisAmountField).c_str()).find("12.34567") != std::string::npos, true);

  window->OnItemHit(FindChildWindowById(kFirstLimitRadio, window->ControllerWindowIndex()));
  EXPECT_EQ(PayrollCategoryFrame_Code(dues, true), 0u);
  EXPECT_EQ(PayrollCategoryFrame_Code(dues, false), 2u) << "the basis is left alone";
}

TEST_F(PayrollCategoryWindowTest, TheEraseItemDeletesTheDeductionAndClosesTheWindowUnlessRefused) {
  PayrollCategoryWindow* window = Show(0);
  const std::int32_t dues = window->ShownCategory();
  sys::CString text;
  EXPECT_EQ(window->SetEraseItemText(text), 1);
  EXPECT_EQ(std::string(text.c_str()), GetIndString(6080, 11).c_str());

  SetPayRunCategoryTest([](std::int32_t) { return true; });
  EXPECT_EQ(window->Revert(), 0);
  Settle();
  EXPECT_EQ(PayrollCategory_GetTypeCode(dues), payroll_category::kDeductions);
  EXPECT_EQ(window->ShownCategory(), dues);
  EXPECT_NE(FindWindowNumberOfKind(kDeductionKind), -1) << "a refused delete keeps the window open";
  EXPECT_FALSE(IsFileLocked());

  SetPayRunCategoryTest(nullptr);
  ProgramFailureFlag = 0;
  CurrentWindow = FindWindowSlot(kDeductionKind);
  EXPECT_EQ(window->Revert(), 1);
  Settle();
  EXPECT_EQ(PayrollCategory_GetTypeCode(dues), 0);
  EXPECT_EQ(FindWindowNumberOfKind(kDeductionKind), -1);
  EXPECT_FALSE(IsFileLocked());
}

TEST_F(PayrollCategoryWindowTest, ANewWageIsASalaryWhoseRatesShowOnceItIsHourly) {
  auto* window = PayrollWindowTest::Show<WageCategoryWindow>(kWageKind, -1);
  ASSERT_NE(window, nullptr);
  const std::int32_t wage = window->ShownCategory();
  ASSERT_NE(wage, 0);
  EXPECT_EQ(Name(wage), GetIndString(kWageTexts, 17).c_str());
  EXPECT_EQ(PayrollCategory_GetTypeCode(wage), payroll_category::kWages);
  EXPECT_TRUE(Checked(window, kWageSalaryRadio));
  EXPECT_FALSE(Visible(window, kWageMultiplierRadio));
  EXPECT_FALSE(Visible(window, kWageFixedRateRadio));

  Click(window, kWageHourlyRadio);
  EXPECT_TRUE(WageCategory_IsHourly(wage));
  EXPECT_TRUE(Checked(window, kWageHourlyRadio));
  EXPECT_TRUE(Visible(window, kWageMultiplierRadio));
  EXPECT_TRUE(Checked(window, kWageMultiplierRadio));

  Type(window, kWageFixedRateField, "25", kWageKind);
  EXPECT_DOUBLE_EQ(WageCategory_FixedRate(wage), 25.0);
  EXPECT_TRUE(Checked(window, kWageFixedRateRadio)) << "a fixed rate selects its radio";
  Type(window, kWageMultiplierField, "0", kWageKind);
  EXPECT_NE(ProgramFailureFlag, 0);
  EXPECT_DOUBLE_EQ(WageCategory_Multiplier(wage), 1.0);
  EXPECT_EQ(std::string(EditString.c_str()), "1") << "the stored multiplier is put back";
  EXPECT_FALSE(IsFileLocked());
}

TEST_F(PayrollCategoryWindowTest, TheEraseItemKeepsTheBaseHourlyWage) {
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t baseHourly = CreateWageCategory("Base Hourly", true, false, 0, 1.0);
  SetCompanyLong(kCompanyPayrollIdNOffset + 4, 649, baseHourly);
  EndUpdate();
  auto* window = PayrollWindowTest::Show<WageCategoryWindow>(kWageKind, baseHourly);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->Revert(), 0);
  Settle();
  EXPECT_EQ(PayrollCategory_GetTypeCode(baseHourly), payroll_category::kWages);
  EXPECT_NE(FindWindowNumberOfKind(kWageKind), -1);
  EXPECT_FALSE(IsFileLocked());
}

TEST_F(PayrollCategoryWindowTest, TheAccrualsWagesShowAsOneNameAllOrSeveral) {
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t regular = CreateWageCategory("Regular Hours", true, false, 0, 1.0);
  const std::int32_t overtime = CreateWageCategory("Overtime", true, false, 0, 1.5);
  CreateWageCategory("Salary", false, false, 0, 0.0);
  EndUpdate();
  auto* window = PayrollWindowTest::Show<AccrualCategoryWindow>(kAccrualKind, 0);
  ASSERT_NE(window, nullptr);
  const std::int32_t leave = window->ShownCategory();
  ASSERT_NE(leave, 0);
  EXPECT_EQ(Name(leave), GetIndString(kAccrualTexts, 16).c_str());
  EXPECT_EQ(PayrollCategory_GetTypeCode(leave), payroll_category::kAccruals);
  const std::string all = GetIndString(9100, 177).c_str();
  const std::string several = GetIndString(9100, 176).c_str();

  const struct {
    const char* typed;
    bool taken;
    std::vector<std::int32_t> wages;
    std::string shown;
  } cases[] = {{"regular hours", true, {regular}, "Regular Hours"},
               {"Salary", false, {regular}, "Regular Hours"},  // not hourly
               {"Bonus", false, {regular}, "Regular Hours"},
               {"", true, {}, ""}};
  for (const auto& c : cases) {
    Type(window, kAccrualWagesField, c.typed, kAccrualKind);
    EXPECT_EQ(ProgramFailureFlag == 0, c.taken) << c.typed;
    EXPECT_EQ(AccrualCategory_Sources(leave), c.wages) << c.typed;
    EXPECT_EQ(std::string(window->FieldText(kAccrualWagesField).c_str()), c.shown) << c.typed;
  }

  const PayrollCategoryMember& member = *FindPayrollCategoryMember(kAccrualKind);
  ASSERT_TRUE(AccrualCategory_SetSources(member, leave, {regular, overtime}));
  EXPECT_EQ(std::string(window->FieldText(kAccrualWagesField).c_str()), all);
  Type(window, kAccrualWagesField, all.c_str(), kAccrualKind);
  EXPECT_EQ(AccrualCategory_Sources(leave), (std::vector<std::int32_t>{regular, overtime})) << "the shown text keeps them";
  ASSERT_TRUE(BeginUpdate());
  CreateWageCategory("Night Shift", true, false, 0, 1.25);
  EndUpdate();
  EXPECT_EQ(std::string(window->FieldText(kAccrualWagesField).c_str()), several) << "no longer every hourly wage";
  Type(window, kAccrualWagesField, several.c_str(), kAccrualKind);
  EXPECT_EQ(AccrualCategory_Sources(leave).size(), 2u);
  EXPECT_FALSE(IsFileLocked());
}

TEST_F(PayrollCategoryWindowTest, TheAccrualsHoursAndPercentSelectTheirRadiosAndTheBoxesToggle) {
  auto* window = PayrollWindowTest::Show<AccrualCategoryWindow>(kAccrualKind, 0);
  ASSERT_NE(window, nullptr);
  const std::int32_t leave = window->ShownCategory();
  EXPECT_TRUE(Checked(window, kFirstBasisRadio));
  const struct {
    std::int32_t field;
    const char* typed;
    bool taken;
    std::int32_t radio;
  } cases[] = {{kAccrualHoursField, "1234567.125", true, kFirstBasisRadio + 2},  // hours have no upper bound
               {kAccrualPercentField, "1000", true, kFirstBasisRadio + 1},
               {kAccrualPercentField, "1000.00001", false, kFirstBasisRadio + 1}};
  for (const auto& c : cases) {
    Type(window, c.field, c.typed, kAccrualKind);
    EXPECT_EQ(ProgramFailureFlag == 0, c.taken) << c.typed;
    EXPECT_TRUE(Checked(window, c.radio)) << c.typed;
  }
  EXPECT_DOUBLE_EQ(PayrollCategoryFrame_Value(leave, false, true), 1234567.125);
  EXPECT_DOUBLE_EQ(PayrollCategoryFrame_Value(leave, false, false), 1000.0);
  EXPECT_NE(std::string(window->FieldText(kAccrualHoursField).c_str()).find("567.125"), std::string::npos);

  const struct {
    std::int32_t box;
    std::uint32_t bit;
  } boxes[] = {{kAccrualFirstOptionBox, kAccrualFirstOptionBit}, {kAccrualSecondOptionBox, kAccrualSecondOptionBit}};
  for (const auto& b : boxes) {
    Click(window, b.box);
    EXPECT_NE(PayrollCategory_GetFlags(leave) & b.bit, 0u) << b.box;
    EXPECT_TRUE(Checked(window, b.box));
    EXPECT_EQ(PayrollCategoryFrame_Code(leave, false), 1u) << "a box is not a radio";
  }
  Click(window, kAccrualFirstOptionBox);
  EXPECT_EQ(PayrollCategory_GetFlags(leave) & kAccrualFirstOptionBit, 0u);
  EXPECT_TRUE(Checked(window, kAccrualSecondOptionBox)) << "the other box is left alone";
  EXPECT_FALSE(IsFileLocked());
}

}  // namespace
}  // namespace datatest
