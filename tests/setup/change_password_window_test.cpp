// Changing a password from the sign-on, in the window opened from its
// layout: the passwords typed into edits that show stars, Tab through the
// window's order, the old password checked (any letter case), the new one
// typed twice, the file opened only for the change; a wrong old password or
// differing new ones keep the window open with their messages and the field
// to type again in edit; Cancel goes back without a change; an unknown user
// is refused before the window opens.
#include "setup/change_password_window.h"

#include <gtest/gtest.h>

#include "core/port_text_style.h"
#include "objects/objects_fixture.h"
#include "objects/window_kinds.h"
#include "setup/users.h"
#include "win/controls.h"
#include "win/dialogs.h"
#include "win/focus.h"
#include "win/headless.h"
#include "win/input.h"
#include "win/message_queue.h"
#include "win/painting.h"
#include "windows/control_drawing.h"
#include "windows/event_queues.h"
#include "windows/field_keys.h"
#include "windows/field_link_index.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_test_support.h"

namespace datatest {
namespace {

bool doneCalled = false, doneChanged = false;
std::string donePassword;

class ChangePasswordTest : public ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    win::headless::Reset();
    ASSERT_TRUE(BeginUpdate());
    CreateCompanyRecord(12, 2025);
    clerk_ = CreateUserRecord("Clerk", 0, 0);
    ASSERT_TRUE(StorePasswordDigest(clerk_, "old1"));
    EndUpdate();
    CloseCompanyFile();
    doneCalled = doneChanged = false;
    donePassword.clear();
    SetPasswordWindowDoneProc([](bool changed, const std::string& password) {
      doneCalled = true;
      doneChanged = changed;
      donePassword = password;
    });
    ResetWindowTable();
    ClearFieldLinkIndex();
    ASSERT_TRUE(LoadWindowResourceTable());
    WindowProcRegistry_Construct();
    InstallDialogManager();
    window_test::MakeFrame();
    SetUpDefaultFonts("MS Sans Serif", 8, "MS Sans Serif", 8, "MS Sans Serif", 8, false);
    InitStandardColours();
  }
  void TearDown() override {
    CloseChangePasswordWindow();
    SetPasswordWindowDoneProc(nullptr);
    while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
    WindowProcRegistry_Destruct();
    ClearFieldLinkIndex();
    FreeWindowResourceTable();
    DisposeStandardFonts();
    FrameWindow = nullptr;
    MdiClientWindow = nullptr;
    ClearAppEventQueues();
    ProgramFailureFlag = 0;
    win::headless::Reset();
    ObjectsTest::TearDown();
  }

  // As the program's main loop: keys go through the windows'
  // pre-translation and, offered to it, the front window's dialog handling.
  static void Pump() {
    for (int i = 0; i < 2; ++i) {
      win::MSG msg;
      while (win::PeekMessage(&msg, nullptr, 0, 0, win::PM_REMOVE)) {
        const std::int32_t result = PreTranslateAppMessage(&msg);
        if (result == kKeySwallow) continue;
        win::HWND front = FrontWindow();
        if (result == kKeyOfferToDialog && win::GetFocus() != front && win::IsDialogMessage(front, &msg)) continue;
        win::TranslateMessage(&msg);
        win::DispatchMessage(&msg);
      }
      ProcessAppEvents();
    }
  }
  static std::int32_t Slot() { return FindWindowSlot(kChangePasswordKind); }
  // Types the three passwords, each field clicked and emptied first.
  void Fill(const std::string& oldPassword, const std::string& newPassword, const std::string& confirmation) {
    const std::pair<std::int32_t, const std::string*> fields[] = {
        {kOldPasswordField, &oldPassword}, {kNewPasswordField, &newPassword}, {kConfirmPasswordField, &confirmation}};
    for (const auto& [field, text] : fields) {
      win::RECT r = GetFieldRectById(field, Slot());
      ClientRectToScreen(AppWindows[Slot()].hwnd, &r);
      win::headless::Click(win::POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
      Pump();
      ASSERT_EQ(AppWindows[Slot()].editFieldId, field);
      win::headless::PressKey(win::VK_END);
      for (int i = 0; i < 12; ++i) win::headless::PressKey(win::VK_BACK);
      win::headless::TypeText(*text);
      Pump();
    }
  }
  // Pixels of text (dark) drawn inside the field.
  static int DarkPixelsIn(std::int32_t field) {
    win::HWND window = AppWindows[Slot()].hwnd;
    win::UpdateWindow(window);
    const win::RECT r = GetFieldRectById(field, Slot());
    int dark = 0;
    for (int y = r.top + 2; y < r.bottom - 2; ++y) {
      for (int x = r.left + 2; x < r.right - 2; ++x) {
        const win::DWORD pixel = win::headless::GetWindowPixel(window, win::POINT{x, y});
        if ((pixel & 0xFF) < 0x60 && ((pixel >> 8) & 0xFF) < 0x60 && ((pixel >> 16) & 0xFF) < 0x60) ++dark;
      }
    }
    return dark;
  }
  bool StoredPasswordIs(const std::string& password) {
    EXPECT_EQ(OpenCompanyFile(), kOpenDone);
    const bool matches = PasswordMatches(clerk_, password);
    CloseCompanyFile();
    return matches;
  }

  std::int32_t clerk_ = 0;
};

// Each password is typed into an edit that shows stars, and the window
// shows the same stars once the field is left; the user's name shows as it
// is. Tab goes old, new, confirmation, Change, Cancel.
TEST_F(ChangePasswordTest, ThePasswordsShowAsStarsAndTabGoesThroughTheWindow) {
  OpenChangePasswordWindow("Clerk");
  Pump();
  ASSERT_NE(ChangePasswordWindowHandle(), nullptr);
  ASSERT_EQ(AppWindows[Slot()].editFieldId, kOldPasswordField) << "the old password has the keyboard";
  win::HWND edit = AppWindows[Slot()].editHwnd;
  EXPECT_EQ(win::GetFocus(), edit);
  EXPECT_NE(win::GetWindowLong(edit, win::GWL_STYLE) & win::ES_PASSWORD, 0u);
  win::headless::TypeText("abc");
  Pump();
  std::vector<std::int32_t> order;
  for (int i = 0; i < 5; ++i) {
    win::headless::PressKey(win::VK_TAB);
    Pump();
    const std::int32_t field = AppWindows[Slot()].editFieldId;
    order.push_back(field != 0 ? field : win::GetDlgCtrlID(win::GetFocus()));
  }
  EXPECT_EQ(order, (std::vector<std::int32_t>{kNewPasswordField, kConfirmPasswordField, kChangeButton,
                                              kChangePasswordCancelButton, kOldPasswordField}));
  ChangePasswordWindow* window = ChangePasswordWindowController();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->Typed(kOldPasswordField), "ABC") << "typed in capitals";
  win::headless::PressKey(win::VK_TAB);
  Pump();
  EXPECT_EQ(std::string(window->FieldText(kOldPasswordField).c_str()), "***");
  EXPECT_GT(DarkPixelsIn(kOldPasswordField), 0) << "the stars are drawn once the field is left";
  EXPECT_EQ(std::string(window->FieldText(kPasswordUserField).c_str()), "Clerk");
}

TEST_F(ChangePasswordTest, TheOldPasswordIsCheckedAndTheNewOneTypedTwice) {
  ASSERT_TRUE(CheckSignOnUser("Clerk"));
  EXPECT_FALSE(IsCompanyFileOpen()) << "the file is open only for the check";
  OpenChangePasswordWindow("Clerk");
  alertsShown.clear();
  Fill("wrong", "new2", "new2");
  win::headless::PressKey(win::VK_RETURN);
  Pump();
  EXPECT_FALSE(doneCalled);
  EXPECT_EQ(alertsShown.size(), 1u);
  ChangePasswordWindow* window = ChangePasswordWindowController();
  EXPECT_EQ(AppWindows[Slot()].editFieldId, kOldPasswordField) << "the wrong password is typed again";
  EXPECT_EQ(window->Typed(kOldPasswordField), "");
  EXPECT_EQ(window->Typed(kNewPasswordField), "NEW2");
  Fill("OLD1", "new2", "new3");
  win::headless::PressKey(win::VK_RETURN);
  Pump();
  EXPECT_FALSE(doneCalled) << "the new passwords differ";
  EXPECT_EQ(AppWindows[Slot()].editFieldId, kNewPasswordField);
  EXPECT_EQ(window->Typed(kNewPasswordField) + window->Typed(kConfirmPasswordField), "");
  EXPECT_EQ(window->Typed(kOldPasswordField), "OLD1");
  Fill("Old1", "New2", "NEW2");
  win::headless::PressKey(win::VK_RETURN);
  Pump();
  EXPECT_TRUE(doneCalled);
  EXPECT_TRUE(doneChanged);
  EXPECT_EQ(donePassword, "NEW2");
  EXPECT_EQ(ChangePasswordWindowHandle(), nullptr);
  EXPECT_FALSE(IsCompanyFileOpen());
  EXPECT_TRUE(StoredPasswordIs("new2"));
  EXPECT_FALSE(StoredPasswordIs("old1"));
}

TEST_F(ChangePasswordTest, CancelChangesNothingAndUnknownUsersAreRefused) {
  alertsShown.clear();
  EXPECT_FALSE(CheckSignOnUser("Nobody"));
  EXPECT_EQ(alertsShown.size(), 1u);
  OpenChangePasswordWindow("Clerk");
  Fill("old1", "x", "x");
  EXPECT_EQ(ChangePasswordWindowController()->Typed(kNewPasswordField), "X");
  win::headless::PressKey(win::VK_ESCAPE);
  Pump();
  EXPECT_TRUE(doneCalled);
  EXPECT_FALSE(doneChanged);
  EXPECT_EQ(ChangePasswordWindowHandle(), nullptr);
  EXPECT_TRUE(StoredPasswordIs("old1"));
  // An empty new password is accepted.
  EXPECT_EQ(OpenCompanyFile(), kOpenDone);
  EXPECT_TRUE(ChangeUserPassword("Clerk", "old1", "", true));
  EXPECT_TRUE(PasswordMatches(clerk_, ""));
  EXPECT_FALSE(UserHasPassword(clerk_));
  CloseCompanyFile();
}

}  // namespace
}  // namespace datatest
