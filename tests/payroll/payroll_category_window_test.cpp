// The deduction window as the category list opens it: id 0 makes a new
// deduction each time, the shown id only comes to the front, a typed name
// or percent is written at once and a percent selects its radio, a radio
// click writes its code, and the erase item deletes the deduction and
// closes the window, or keeps both when the delete is refused.
#include "payroll/payroll_category_window.h"

#include <gtest/gtest.h>

#include <string>

#include "core/failure.h"
#include "core/string_lists.h"
#include "data/updates.h"
#include "objects/payroll_run.h"
#include "payroll_window_fixture.h"
#include "win/controls.h"
#include "win/headless.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace datatest {
namespace {

constexpr std::int32_t kDeductionKind = 106;

class PayrollCategoryWindowTest : public PayrollWindowTest {
 protected:
  void RegisterProcedures() override { RegisterPayrollCategoryWindows(); }
  static PayrollCategoryWindow* Show(std::int32_t category) {
    return PayrollWindowTest::Show<PayrollCategoryWindow>(kDeductionKind, category);
  }
  // Types over the field as a person would and ends the edit as Close does.
  static void Type(PayrollCategoryWindow* window, std::int32_t field, const char* text) {
    CurrentWindow = FindWindowSlot(kDeductionKind);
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
    CurrentWindow = FindWindowSlot(kDeductionKind);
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

}  // namespace
}  // namespace datatest
