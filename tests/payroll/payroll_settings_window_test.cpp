// The Payroll Settings window as it shows: the selector draws as a pop-up,
// with its arrow, and the amounts show as money shows elsewhere, with
// thousands separators, while their edit starts from the plain figure; OK
// stores all of them at once or, refused, none and keeps the window.
#include "payroll/payroll_settings_window.h"

#include <gtest/gtest.h>

#include <string>

#include "core/number_format.h"
#include "payroll/company_payroll_settings.h"
#include "payroll/load_tax_tables_window.h"
#include "payroll_window_fixture.h"
#include "win/headless.h"
#include "windows/field_validation.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"
#include "windows/window_test_support.h"

namespace datatest {
namespace {

class PayrollSettingsWindowTest : public PayrollWindowTest {
 protected:
  void RegisterProcedures() override { RegisterPayrollWindows(); }
  static PayrollSettingsWindow* Open() {
    PostAppEvent(kOpenKindQueue, kPayrollSettingsKind);
    Settle();
    CurrentWindow = FindWindowSlot(kPayrollSettingsKind);
    return dynamic_cast<PayrollSettingsWindow*>(GetKindController(kPayrollSettingsKind));
  }
  // Dark pixels (less than half bright) in the right end of a field, where
  // a pop-up has its arrow.
  static int InkAtRightEnd(std::int32_t slot, std::int32_t field) {
    const win::RECT r = GetFieldRectById(field, slot);
    int ink = 0;
    for (int x = r.right - 16; x < r.right - 2; ++x) {
      for (int y = r.top + 2; y < r.bottom - 2; ++y) {
        const win::DWORD pixel = win::headless::GetWindowPixel(AppWindows[slot].hwnd, {x, y});
        if (((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF) < 3 * 0x80) ++ink;
      }
    }
    return ink;
  }
};

TEST_F(PayrollSettingsWindowTest, TheSelectorIsAPopUpAndAmountsShowAsMoney) {
  ASSERT_TRUE(BeginUpdate());
  CompanyPayroll_SetSelector(0);  // "Full amount", a short text
  const double amounts[] = {1500.00, 40000.00, 1234567.89, 50.00};
  for (int n = 0; n < 4; ++n) CompanyPayroll_SetAmount(n + 1, amounts[n]);
  EndUpdate();
  PayrollSettingsWindow* window = Open();
  ASSERT_NE(window, nullptr);
  const std::int32_t slot = FindWindowSlot(kPayrollSettingsKind);
  EXPECT_TRUE(win::headless::SaveWindowPNG(AppWindows[slot].hwnd, window_test::PicturePath("payroll_settings.png").c_str()));
  EXPECT_GT(InkAtRightEnd(slot, kSettingsSelectorField), 0) << "the selector has its pop-up arrow";
  EXPECT_EQ(InkAtRightEnd(slot, kSettingsText1Field), 0) << "a text field has none";
  const struct {
    std::int32_t field;
    const char* shown;
    const char* edited;
  } cases[] = {
      {kSettingsFirstAmountField, "1,500.00", "1500.00"},
      {kSettingsFirstAmountField + 1, "40,000.00", "40000.00"},
      {kSettingsFirstAmountField + 2, "1,234,567.89", "1234567.89"},
      {kSettingsFirstAmountField + 3, "50.00", "50.00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    EXPECT_EQ(std::string(window->FieldText(c.field).c_str()), c.shown);
    AppWindows[slot].editFieldId = c.field;
    sys::CString text;
    ASSERT_NE(window->OnFieldEditBegin(text), 0);
    EXPECT_EQ(std::string(EditString.c_str()), c.edited);
    EditString = "12345.60";
    window->OnFieldEditEnd(0);
    EXPECT_EQ(std::string(window->FieldText(c.field).c_str()), "12,345.60") << "a typed figure is taken whole";
    AppWindows[slot].editFieldId = 0;
  }
}

// OK stores every setting in one update and closes; an update refused
// (the file busy elsewhere) stores none of them and keeps the window open
// with what was typed.
TEST_F(PayrollSettingsWindowTest, OkStoresAllTheSettingsOrKeepsTheWindowOpen) {
  PayrollSettingsWindow* window = Open();
  ASSERT_NE(window, nullptr);
  const std::int32_t slot = FindWindowSlot(kPayrollSettingsKind);
  window->ChooseSelector(3);
  AppWindows[slot].editFieldId = kSettingsFirstAmountField + 1;
  sys::CString text;
  ASSERT_NE(window->OnFieldEditBegin(text), 0);
  EditString = "40000";
  window->OnFieldEditEnd(0);
  AppWindows[slot].editFieldId = 0;
  const auto pressOk = [&] {
    window->OnItemHit(FindChildWindowById(kOkButtonId, slot));
    Settle();
  };
  WithTheFileLockedElsewhere(pressOk);
  alertAnswer = 1;
  ProgramFailureFlag = 0;
  EXPECT_NE(FindWindowSlot(kPayrollSettingsKind), -1) << "refused: the window stays";
  EXPECT_EQ(CompanyPayroll_GetSelector(), 0);
  EXPECT_DOUBLE_EQ(CompanyPayroll_GetAmount(2), 0.0);
  EXPECT_EQ(window->Edited().selector, 3) << "with what was chosen and typed";
  pressOk();
  EXPECT_EQ(FindWindowSlot(kPayrollSettingsKind), -1);
  EXPECT_EQ(CompanyPayroll_GetSelector(), 3);
  EXPECT_DOUBLE_EQ(CompanyPayroll_GetAmount(2), 40000.0);
}

}  // namespace
}  // namespace datatest
