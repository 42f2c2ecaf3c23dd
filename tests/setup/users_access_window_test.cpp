// The users and access window and the user details window driven as a
// person would: New types a user, double clicks bar lines of the tree, OK
// writes them and Cancel writes nothing; the details window refuses a
// taken name, an empty name and differing passwords; an emptied password
// asks before it is removed; marking a user inactive and Cancel puts the
// flag back; every way out gives the exclusive hold back.
#include "setup/users_access_window.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/alerts.h"
#include "data/updates.h"
#include "objects/objects_fixture.h"
#include "setup/users_access.h"
#include "win/controls.h"
#include "win/dialogs.h"
#include "win/focus.h"
#include "win/headless.h"
#include "win/input.h"
#include "win/message_queue.h"
#include "win/messagebox.h"

namespace datatest {
namespace {

std::vector<std::int16_t> answers;  // the buttons the next alerts are answered with
std::vector<std::int16_t> asked;

std::int16_t Answer(std::int16_t alertId) {
  asked.push_back(alertId);
  if (answers.empty()) return 1;
  const std::int16_t answer = answers.front();
  answers.erase(answers.begin());
  return answer;
}

class UsersWindowTest : public ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    win::headless::Reset();
    ASSERT_TRUE(BeginUpdate());
    CreateCompanyRecord(12, 2025);
    admin_ = CreateUserRecord("Administrator", 1, 0);
    clerk_ = CreateUserRecord("Clerk", 0, 0);
    ASSERT_TRUE(StorePasswordDigest(clerk_, "secret"));
    EndUpdate();
    CompanyFile.userId = admin_;
    answers.clear();
    asked.clear();
    SetAlertResponder(Answer);
  }
  void TearDown() override {
    CloseUsersAccessWindow();
    SetAlertResponder(nullptr);
    win::headless::Reset();
    ObjectsTest::TearDown();
  }

  void Pump() {
    win::MSG msg;
    while (win::PeekMessage(&msg, nullptr, 0, 0, win::PM_REMOVE)) {
      if (UsersDialogHandle() != nullptr && win::IsDialogMessage(UsersDialogHandle(), &msg)) continue;
      win::TranslateMessage(&msg);
      win::DispatchMessage(&msg);
    }
  }
  void ClickControl(win::HWND window, int id) {
    win::SendMessage(win::GetDlgItem(window, id), win::BM_CLICK, 0, 0);
    Pump();
  }
  // Double clicks row k of a list control of the users window.
  void DoubleClickRow(int list, int row) {
    win::HWND control = win::GetDlgItem(UsersAccessWindowHandle(), list);
    const auto height = win::SendMessage(control, win::LB_GETITEMHEIGHT, 0, 0);
    const auto top = win::SendMessage(control, win::LB_GETTOPINDEX, 0, 0);
    win::POINT p{20, static_cast<int>((row - top) * height + height / 2) + 1};
    win::ClientToScreen(control, &p);
    win::headless::Click(p);
    win::headless::Click(p);
    Pump();
  }
  void TypeInto(int id, const std::string& text) {
    win::HWND control = win::GetDlgItem(UserDetailsWindowHandle(), id);
    win::SetWindowText(control, "");
    win::SetFocus(control);
    win::headless::TypeText(text);
    Pump();
  }
  std::string Row(int list, int row) {
    char text[128] = {};
    win::SendMessage(win::GetDlgItem(UsersAccessWindowHandle(), list), win::LB_GETTEXT, static_cast<win::WPARAM>(row),
                     reinterpret_cast<win::LPARAM>(text));
    return text;
  }
  std::size_t TreeRow(std::int16_t type, std::int16_t id) {
    const auto& items = UsersAccess.items;
    return static_cast<std::size_t>(std::find_if(items.begin(), items.end(), [&](const AccessItem& i) {
                                      return i.type == type && i.id == id;
                                    }) - items.begin());
  }
  std::int32_t admin_ = 0, clerk_ = 0;
};

TEST_F(UsersWindowTest, ANewUserIsTypedBarredAndSavedOnOk) {
  OpenUsersAccessWindow(0);
  ASSERT_NE(UsersAccessWindowHandle(), nullptr);
  EXPECT_EQ(HasExclusiveAccess(), 1);
  EXPECT_EQ(Row(kUsersListControl, 0), "Clerk");
  ClickControl(UsersAccessWindowHandle(), kNewUserButton);
  ASSERT_NE(UserDetailsWindowHandle(), nullptr);
  EXPECT_EQ(win::GetFocus(), win::GetDlgItem(UserDetailsWindowHandle(), kUserNameControl));
  // Tab goes from the name to the password and on to the confirmation.
  win::headless::TypeText("Bookkeeper");
  win::headless::PressKey(win::VK_TAB);
  win::headless::TypeText("ledger");
  win::headless::PressKey(win::VK_TAB);
  win::headless::TypeText("LEDGER");
  Pump();
  EXPECT_EQ(win::GetFocus(), win::GetDlgItem(UserDetailsWindowHandle(), kUserConfirmationControl));
  win::headless::PressKey(win::VK_RETURN);
  Pump();
  ASSERT_EQ(UserDetailsWindowHandle(), nullptr);
  EXPECT_EQ(Row(kUsersListControl, 0), "Bookkeeper") << "in name order, selected";
  const int journal = static_cast<int>(TreeRow(kAccessWindowKind, 19));
  DoubleClickRow(kAccessTreeControl, journal);
  EXPECT_EQ(Row(kAccessTreeControl, journal).substr(0, 1), "X");
  ClickControl(UsersAccessWindowHandle(), win::IDOK);
  EXPECT_EQ(UsersAccessWindowHandle(), nullptr);
  EXPECT_EQ(HasExclusiveAccess(), 0);
  const std::int32_t bookkeeper = FindUserRecordByName("Bookkeeper");
  ASSERT_NE(bookkeeper, 0);
  EXPECT_TRUE(PasswordMatches(bookkeeper, "Ledger"));
  ASSERT_TRUE(OpenUsersAccess({}));
  EXPECT_TRUE(IsRestrictionBitSet(UsersAccess.entries[0].barredKinds, 19));
  CloseUsersAccess();
}

TEST_F(UsersWindowTest, TheDetailsWindowRefusesBadNamesAndPasswords) {
  OpenUsersAccessWindow(0);
  ClickControl(UsersAccessWindowHandle(), kNewUserButton);
  const struct {
    const char* name;
    const char* password;
    const char* confirmation;
    int focused;
  } refused[] = {{"clerk", "", "", kUserNameControl},
                 {"", "", "", kUserNameControl},
                 {"Dora", "one", "two", kUserConfirmationControl}};
  for (const auto& c : refused) {
    TypeInto(kUserNameControl, c.name);
    TypeInto(kUserPasswordControl, c.password);
    TypeInto(kUserConfirmationControl, c.confirmation);
    ClickControl(UserDetailsWindowHandle(), win::IDOK);
    ASSERT_NE(UserDetailsWindowHandle(), nullptr) << c.name;
    EXPECT_EQ(win::GetFocus(), win::GetDlgItem(UserDetailsWindowHandle(), c.focused)) << c.name;
  }
  EXPECT_EQ(asked.size(), 3u);
  ClickControl(UserDetailsWindowHandle(), win::IDCANCEL);
  EXPECT_EQ(UsersAccess.entries.size(), 1u);
  // Cancel of the users window writes nothing and lets the file go.
  ClickControl(UsersAccessWindowHandle(), kDeleteUserButton);
  EXPECT_TRUE(UsersAccess.entries.empty());
  EXPECT_FALSE(win::IsWindowEnabled(win::GetDlgItem(UsersAccessWindowHandle(), kEditUserButton)));
  ClickControl(UsersAccessWindowHandle(), win::IDCANCEL);
  EXPECT_EQ(HasExclusiveAccess(), 0);
  EXPECT_NE(FindUserRecordByName("Clerk"), 0);
}

TEST_F(UsersWindowTest, EditingAsksBeforeRemovingAPasswordAndCancelKeepsTheInactiveFlag) {
  OpenUsersAccessWindow(0);
  ClickControl(UsersAccessWindowHandle(), kEditUserButton);
  ASSERT_NE(UserDetailsWindowHandle(), nullptr);
  EXPECT_FALSE(win::IsWindowEnabled(win::GetDlgItem(UserDetailsWindowHandle(), kUserNameControl)));
  ClickControl(UserDetailsWindowHandle(), kUserInactiveControl);
  EXPECT_EQ(UsersAccess.entries[0].inactive, 1);
  EXPECT_FALSE(win::IsWindowEnabled(win::GetDlgItem(UserDetailsWindowHandle(), kUserPasswordControl)));
  ClickControl(UserDetailsWindowHandle(), win::IDCANCEL);
  EXPECT_EQ(UsersAccess.entries[0].inactive, 0) << "Cancel puts the flag back";
  // An emptied password: kept with the first answer, removed with the second.
  for (std::int16_t answer : {1, 2}) {
    ClickControl(UsersAccessWindowHandle(), kEditUserButton);
    TypeInto(kUserPasswordControl, "");
    TypeInto(kUserConfirmationControl, "");
    answers = {answer};
    asked.clear();
    ClickControl(UserDetailsWindowHandle(), win::IDOK);
    EXPECT_EQ(asked, std::vector<std::int16_t>{336});
  }
  ClickControl(UsersAccessWindowHandle(), win::IDOK);
  EXPECT_FALSE(UserHasPassword(clerk_));
}

TEST_F(UsersWindowTest, AClickOnTheDetailsOkLeavesTheUsersWindowOpen) {
  OpenUsersAccessWindow(0);
  ClickControl(UsersAccessWindowHandle(), kNewUserButton);
  win::headless::TypeText("Dora");
  Pump();
  win::RECT r{};
  win::GetWindowRect(win::GetDlgItem(UserDetailsWindowHandle(), win::IDOK), &r);
  win::headless::Click(win::POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  Pump();
  EXPECT_EQ(UserDetailsWindowHandle(), nullptr);
  ASSERT_NE(UsersAccessWindowHandle(), nullptr);
  EXPECT_EQ(Row(kUsersListControl, 1), "Dora");
}

TEST_F(UsersWindowTest, OnlyAnActiveAdministratorOpensIt) {
  CompanyFile.userId = clerk_;
  OpenUsersAccessWindow(0);
  EXPECT_EQ(UsersAccessWindowHandle(), nullptr);
  EXPECT_EQ(HasExclusiveAccess(), 0);
}

}  // namespace
}  // namespace datatest
