// The users and access window and the user details window, both opened
// from their layouts, driven as a person would: New types a user, double
// clicks bar lines of the tree, OK writes them and Cancel writes nothing;
// the details window refuses a taken name, an empty name and differing passwords;
// an emptied password asks before it is removed; marking a user inactive
// greys the passwords and Cancel puts the flag back; the pop-up of the other
// users hands their restrictions over; every way out gives the exclusive
// hold back.
#include "setup/users_access_window.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/alerts.h"
#include "core/string_lists.h"
#include "data/updates.h"
#include "layout_window_fixture.h"
#include "setup/user_details_window.h"
#include "objects/record_lists.h"
#include "setup/users_access.h"
#include "win/controls.h"
#include "win/focus.h"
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

class UsersWindowTest : public LayoutWindowTest {
 protected:
  void SetUp() override {
    LayoutWindowTest::SetUp();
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
    LayoutWindowTest::TearDown();
  }

  static void ClickUsersButton(int id) { ClickControl(kUsersAccessKind, id); }
  // Double clicks row k of a list of the users window (the list scrolled to
  // its top): the name of a user, the text of a line of the tree.
  static void DoubleClickRow(int list, int row) {
    const std::int32_t cell = list == kUsersListControl ? kUsersFirstCell + row : kAccessFirstCell + 2 * row + 1;
    ClickField(kUsersAccessKind, cell);
    ClickField(kUsersAccessKind, cell);
  }
  static void TypeInto(std::int32_t field, const std::string& text) { TypeInField(kUserDetailsKind, field, text); }
  static void ClickDetails(std::int32_t id) { ClickControl(kUserDetailsKind, id); }
  static bool DetailsFieldUsable(std::int32_t field) {
    return IsFieldUsableById(field, FindWindowSlot(kUserDetailsKind));
  }
  // What row k of a list shows: a user's name; a line's mark and text.
  static std::string Row(int list, int row) {
    const std::int16_t n = list == kUsersListControl ? kUserEntriesList : kAccessItemsList;
    if (row >= RecordListCount(n)) return "";
    const auto position = static_cast<std::size_t>(RecordListBlock(n)[row]) - 1;
    if (list == kUsersListControl) return UsersAccess.entries[position].name;
    const std::string mark = UsersAccess.checked[position] ? GetIndString(kUsersTexts, 17).c_str() : "";
    return mark + " " + GetIndString(kAccessItemTexts, UsersAccess.items[position].text).c_str();
  }
  // Whether a button or a list's scroll bar of the users window takes clicks.
  static bool UsersButtonEnabled(int id) {
    return win::IsWindowEnabled(FindChildWindowById(id, FindWindowSlot(kUsersAccessKind))) != 0;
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
  EXPECT_TRUE(UsersButtonEnabled(kControlIdBase | kAccessTreeControl)) << "the tree is longer than its rows";
  ClickUsersButton(kNewUserButton);
  ASSERT_NE(UserDetailsWindowHandle(), nullptr);
  EXPECT_EQ(FieldInEdit(kUserDetailsKind), kUserNameField);
  // Tab goes from the name to the password and on to the confirmation.
  win::headless::TypeText("Bookkeeper");
  win::headless::PressKey(win::VK_TAB);
  win::headless::TypeText("ledger");
  win::headless::PressKey(win::VK_TAB);
  win::headless::TypeText("LEDGER");
  Pump();
  EXPECT_EQ(FieldInEdit(kUserDetailsKind), kUserConfirmationField);
  win::headless::PressKey(win::VK_RETURN);
  Pump();
  ASSERT_EQ(UserDetailsWindowHandle(), nullptr);
  EXPECT_EQ(Row(kUsersListControl, 0), "Bookkeeper") << "in name order, selected";
  EXPECT_TRUE(UsersButtonEnabled(kControlIdBase | kAccessTreeControl)) << "the tree scrolls again";
  const int journal = static_cast<int>(TreeRow(kAccessWindowKind, 19));
  DoubleClickRow(kAccessTreeControl, journal);
  EXPECT_EQ(Row(kAccessTreeControl, journal).substr(0, 1), "X");
  ClickUsersButton(kUsersOkButton);
  EXPECT_EQ(UsersAccessWindowHandle(), nullptr);
  EXPECT_EQ(HasExclusiveAccess(), 0);
  const std::int32_t bookkeeper = FindUserRecordByName("Bookkeeper");
  ASSERT_NE(bookkeeper, 0);
  EXPECT_TRUE(PasswordMatches(bookkeeper, "Ledger"));
  ASSERT_TRUE(OpenUsersAccess({}));
  EXPECT_TRUE(IsRestrictionBitSet(UsersAccess.entries[0].barredKinds, 19));
  CloseUsersAccess();
}

// Both windows' lists, fields and buttons are the layouts', and Tab goes
// through them in the layouts' order; enough users that both lists scroll.
TEST_F(UsersWindowTest, TabFollowsEachLayoutsOrder) {
  ASSERT_TRUE(BeginUpdate());
  for (int k = 0; k < 20; ++k) CreateUserRecord("Clerk " + std::to_string(k + 10), 0, 0);
  EndUpdate();
  OpenUsersAccessWindow(0);
  ASSERT_NE(UsersAccessWindowHandle(), nullptr);
  ClickField(kUsersAccessKind, kUsersFirstCell);  // a user: Edit and Delete can be used
  // Seven presses go once round, wherever the keyboard started.
  std::vector<int> users = TabOrder(kUsersAccessKind, 7);
  const auto list = std::find(users.begin(), users.end(), kControlIdBase | kUsersListControl);
  ASSERT_NE(list, users.end());
  std::rotate(users.begin(), list, users.end());
  EXPECT_EQ(users, (std::vector<int>{kControlIdBase | kUsersListControl, kControlIdBase | kAccessTreeControl,
                                     kNewUserButton, kEditUserButton, kDeleteUserButton, kUsersOkButton,
                                     kUsersCancelButton}));
  ClickUsersButton(kNewUserButton);
  ASSERT_NE(UserDetailsWindowHandle(), nullptr);
  EXPECT_EQ(TabOrder(kUserDetailsKind, 7),
            (std::vector<int>{kUserPasswordField, kUserConfirmationField, kUserSourceField, kUserDetailsOkButton,
                              kUserDetailsCancelButton, kUserNameField, kUserPasswordField}))
      << "Inactive is greyed for a new user";
}

TEST_F(UsersWindowTest, TheDetailsWindowRefusesBadNamesAndPasswords) {
  OpenUsersAccessWindow(0);
  ClickUsersButton(kNewUserButton);
  const struct {
    const char* name;
    const char* password;
    const char* confirmation;
    std::int32_t inEdit;
  } refused[] = {{"clerk", "", "", kUserNameField},
                 {"", "", "", kUserNameField},
                 {"Dora", "one", "two", kUserConfirmationField}};
  for (const auto& c : refused) {
    TypeInto(kUserNameField, c.name);
    TypeInto(kUserPasswordField, c.password);
    TypeInto(kUserConfirmationField, c.confirmation);
    ClickDetails(kUserDetailsOkButton);
    ASSERT_NE(UserDetailsWindowHandle(), nullptr) << c.name;
    EXPECT_EQ(FieldInEdit(kUserDetailsKind), c.inEdit) << c.name;
  }
  EXPECT_EQ(asked.size(), 3u);
  ClickDetails(kUserDetailsCancelButton);
  EXPECT_EQ(UsersAccess.entries.size(), 1u);
  // Cancel of the users window writes nothing and lets the file go.
  ClickUsersButton(kDeleteUserButton);
  EXPECT_TRUE(UsersAccess.entries.empty());
  EXPECT_FALSE(UsersButtonEnabled(kEditUserButton));
  ClickUsersButton(kUsersCancelButton);
  EXPECT_EQ(HasExclusiveAccess(), 0);
  EXPECT_NE(FindUserRecordByName("Clerk"), 0);
}

TEST_F(UsersWindowTest, EditingAsksBeforeRemovingAPasswordAndCancelKeepsTheInactiveFlag) {
  OpenUsersAccessWindow(0);
  ClickUsersButton(kEditUserButton);
  ASSERT_NE(UserDetailsWindowHandle(), nullptr);
  EXPECT_FALSE(DetailsFieldUsable(kUserNameField));
  EXPECT_EQ(FieldInEdit(kUserDetailsKind), kUserPasswordField);
  ClickDetails(kUserInactiveControl);
  EXPECT_EQ(UsersAccess.entries[0].inactive, 1);
  EXPECT_FALSE(DetailsFieldUsable(kUserPasswordField));
  EXPECT_FALSE(DetailsFieldUsable(kUserSourceField));
  ClickDetails(kUserDetailsCancelButton);
  EXPECT_EQ(UsersAccess.entries[0].inactive, 0) << "Cancel puts the flag back";
  // An emptied password: kept with the first answer, removed with the second.
  for (std::int16_t answer : {1, 2}) {
    ClickUsersButton(kEditUserButton);
    TypeInto(kUserPasswordField, "");
    TypeInto(kUserConfirmationField, "");
    answers = {answer};
    asked.clear();
    ClickDetails(kUserDetailsOkButton);
    EXPECT_EQ(asked, std::vector<std::int16_t>{336});
  }
  ClickUsersButton(kUsersOkButton);
  EXPECT_FALSE(UserHasPassword(clerk_));
}

TEST_F(UsersWindowTest, AClickOnTheDetailsOkLeavesTheUsersWindowOpen) {
  OpenUsersAccessWindow(0);
  ClickUsersButton(kNewUserButton);
  win::headless::TypeText("Dora");
  Pump();
  ClickDetails(kUserDetailsOkButton);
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
