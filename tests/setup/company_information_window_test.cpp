// The company information window: a field left after typing is stored in
// its own update (single lines trimmed, multi-line texts as typed), a
// field left untouched writes nothing, the name stops at 40 characters,
// and the financial-year lines show the company's settings.
#include "setup/company_information_window.h"

#include <gtest/gtest.h>

#include "data/company_record.h"
#include "setup/new_company_fixture.h"
#include "setup/setup_windows.h"
#include "win/controls.h"
#include "win/dialogs.h"
#include "win/focus.h"
#include "win/headless.h"
#include "win/input.h"
#include "win/message_queue.h"
#include "win/messages.h"

namespace datatest {
namespace {

class CompanyInformationTest : public NewCompanyTest {
 protected:
  void SetUp() override {
    NewCompanyTest::SetUp();
    win::headless::Reset();
    OpenCompanyInformationWindow(0);
    ASSERT_NE(CompanyInformationWindowHandle(), nullptr);
  }
  void TearDown() override {
    CloseCompanyInformationWindow();
    win::headless::Reset();
    NewCompanyTest::TearDown();
  }
  static win::HWND Field(int n) { return win::GetDlgItem(CompanyInformationWindowHandle(), kCompanyFieldBase + n); }
  static std::string Text(win::HWND control) {
    char text[300] = {};
    win::GetWindowText(control, text, sizeof text);
    return text;
  }
  static void Pump() {
    win::MSG msg;
    while (win::PeekMessage(&msg, nullptr, 0, 0, win::PM_REMOVE)) {
      if (SetupDialogHandle() != nullptr && win::IsDialogMessage(SetupDialogHandle(), &msg)) continue;
      win::TranslateMessage(&msg);
      win::DispatchMessage(&msg);
    }
  }
  // Types into a field and leaves it with Tab.
  static void TypeInto(int n, const char* text) {
    win::SetFocus(Field(n));
    win::SetWindowText(Field(n), text);
    win::headless::PressKey(win::VK_TAB);
    Pump();
  }
};

TEST_F(CompanyInformationTest, TypedFieldsAreStoredAsTheirTexts) {
  EXPECT_EQ(Text(Field(1)), "Harbor Lane Supply");
  TypeInto(1, "  Harbor Lane Supply Co.  ");
  EXPECT_EQ(Text(Field(1)), "Harbor Lane Supply Co.");
  EXPECT_EQ(win::GetDlgCtrlID(win::GetFocus()), kCompanyFieldBase + 2) << "Tab moves on to the address";
  TypeInto(2, "12 Harbor Lane\r\nPortland, ME 04101 ");
  EXPECT_EQ(GetCompanyText(1), "12 Harbor Lane\r\nPortland, ME 04101 ") << "multi-line texts are kept as typed";
  TypeInto(3, " 207-555-0100 ");
  EXPECT_EQ(GetCompanyText(2), "207-555-0100");
  // The fields stop at their lengths.
  EXPECT_EQ(win::SendMessage(Field(1), win::EM_GETLIMITTEXT, 0, 0), 40);
  EXPECT_EQ(win::SendMessage(Field(3), win::EM_GETLIMITTEXT, 0, 0), 20);
  EXPECT_EQ(win::SendMessage(Field(6), win::EM_GETLIMITTEXT, 0, 0), 19);
  // Closing keeps what is shown; the window opens again with it.
  CloseCompanyInformationWindow();
  OpenCompanyInformationWindow(0);
  EXPECT_EQ(Text(Field(1)), "Harbor Lane Supply Co.");
  EXPECT_FALSE(Text(win::GetDlgItem(CompanyInformationWindowHandle(), 110)).empty()) << "the financial year is shown";
}

TEST_F(CompanyInformationTest, LeavingAFieldUntouchedWritesNothing) {
  const std::int32_t textsBefore = GetRecordCount(2);
  for (int k = 0; k < 8; ++k) {
    win::headless::PressKey(win::VK_TAB);
    Pump();
  }
  EXPECT_EQ(GetRecordCount(2), textsBefore);
  EXPECT_EQ(Text(Field(1)), "Harbor Lane Supply");
}

}  // namespace
}  // namespace datatest
