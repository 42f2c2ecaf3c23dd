// Changing a password from the sign-on: the old password checked (any
// letter case), the new one typed twice, the file opened only for the
// change; a wrong old password or differing new ones keep the window open
// with their messages; Cancel goes back without a change; an unknown user
// is refused before the window opens.
#include "setup/change_password_window.h"

#include <gtest/gtest.h>

#include "objects/objects_fixture.h"
#include "setup/users.h"
#include "win/controls.h"
#include "win/dialogs.h"
#include "win/focus.h"
#include "win/headless.h"
#include "win/input.h"
#include "win/message_queue.h"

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
  }
  void TearDown() override {
    CloseChangePasswordWindow();
    SetPasswordWindowDoneProc(nullptr);
    win::headless::Reset();
    ObjectsTest::TearDown();
  }

  void Pump() {
    win::MSG msg;
    while (win::PeekMessage(&msg, nullptr, 0, 0, win::PM_REMOVE)) {
      if (ChangePasswordWindowHandle() != nullptr && win::IsDialogMessage(ChangePasswordWindowHandle(), &msg)) continue;
      win::TranslateMessage(&msg);
      win::DispatchMessage(&msg);
    }
  }
  // Types the three passwords into emptied fields.
  void Fill(const std::string& oldPassword, const std::string& newPassword, const std::string& confirmation) {
    for (int id : {kOldPasswordControl, kNewPasswordControl, kConfirmPasswordControl}) {
      win::SetWindowText(win::GetDlgItem(ChangePasswordWindowHandle(), id), "");
    }
    win::SetFocus(win::GetDlgItem(ChangePasswordWindowHandle(), kOldPasswordControl));
    for (const std::string* text : {&oldPassword, &newPassword, &confirmation}) {
      win::headless::TypeText(*text);
      win::headless::PressKey(win::VK_TAB);
      Pump();
    }
  }
  bool StoredPasswordIs(const std::string& password) {
    EXPECT_EQ(OpenCompanyFile(), kOpenDone);
    const bool matches = PasswordMatches(clerk_, password);
    CloseCompanyFile();
    return matches;
  }

  std::int32_t clerk_ = 0;
};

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
  Fill("OLD1", "new2", "new3");
  win::headless::PressKey(win::VK_RETURN);
  Pump();
  EXPECT_FALSE(doneCalled) << "the new passwords differ";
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
  win::headless::PressKey(win::VK_ESCAPE);
  Pump();
  EXPECT_TRUE(doneCalled);
  EXPECT_FALSE(doneChanged);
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
