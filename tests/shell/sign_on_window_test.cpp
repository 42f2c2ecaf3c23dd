// The sign-on window as a person meets it: the first empty field has the
// keyboard and its caret as the window opens, Tab goes User ID, Password,
// the open-mode choice, the connection, Change Password, OK, Cancel and
// round again, and a field reached by Tab shows its caret with its text
// selected, so "Tab, password, Return" signs on. Opening alone greys the
// connection; each choice is taken as it is made.
#include "shell/sign_on_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bin_folder.h"
#include "core/resource_files.h"
#include "data/company_file_state.h"
#include "shell/sign_on.h"
#include "win/caret.h"
#include "win/dialogs.h"
#include "win/rects.h"
#include "win/controls.h"
#include "win/focus.h"
#include "win/headless.h"
#include "win/input.h"
#include "win/message_queue.h"
#include "win/messagebox.h"
#include "win/window.h"

namespace {

void Pump() {
  win::MSG msg;
  while (win::PeekMessage(&msg, nullptr, 0, 0, win::PM_REMOVE)) {
    if (SignOnWindowHandle() != nullptr && win::IsDialogMessage(SignOnWindowHandle(), &msg)) continue;
    win::TranslateMessage(&msg);
    win::DispatchMessage(&msg);
  }
}

int FocusId() { return win::GetDlgCtrlID(win::GetFocus()); }

// The caret shows inside the window that has the keyboard.
bool CaretInFocus() {
  win::POINT at{};
  win::RECT field{};
  win::GetClientRect(win::GetFocus(), &field);
  return win::GetCaretPos(&at) && win::PtInRect(&field, at) && win::headless::CaretShownIn(win::GetFocus());
}

std::pair<int, int> Selection(win::HWND edit) {
  win::DWORD start = 0, end = 0;
  win::SendMessage(edit, win::EM_GETSEL, reinterpret_cast<win::WPARAM>(&start), reinterpret_cast<win::LPARAM>(&end));
  return {static_cast<int>(start), static_cast<int>(end)};
}

class SignOnWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    win::headless::Reset();
    SetResourceFolder(TestBinFolder().c_str());
    OpenApplicationResourceFiles();  // the names of the connections
    SignOnUserName = "Administrator";
  }
  void TearDown() override {
    CloseSignOnWindow();
    CloseResourceFiles();
    CompanyFile.openMode = kOpenModeShared;
    CompanyFile.connectionKind = 0;
    SignOnUserName.clear();
    win::headless::Reset();
  }
};

TEST_F(SignOnWindowTest, TheFirstFieldHasTheKeyboardAndTabFollowsTheWindowsOrder) {
  OpenSignOnWindow(0);
  Pump();
  EXPECT_EQ(FocusId(), kSignOnPasswordControl);  // the first field to fill in
  EXPECT_TRUE(CaretInFocus());
  std::vector<int> order;
  for (int i = 0; i < 7; ++i) {
    win::headless::PressKey(win::VK_TAB);
    Pump();
    order.push_back(FocusId());
  }
  EXPECT_EQ(order, (std::vector<int>{kSignOnSharedControl, kSignOnConnectionControl, kSignOnChangePasswordControl,
                                     win::IDOK, win::IDCANCEL, kSignOnNameControl, kSignOnPasswordControl}));
  EXPECT_TRUE(CaretInFocus());
  win::headless::TypeText("sam");
  Pump();
  char text[64] = {};
  win::GetWindowText(win::GetFocus(), text, sizeof text);
  EXPECT_STREQ(text, "sam");
}

TEST_F(SignOnWindowTest, AFieldReachedByTabShowsItsCaretAndSelectsItsText) {
  OpenSignOnWindow(0);
  Pump();
  for (int i = 0; i < 6; ++i) win::headless::PressKey(win::VK_TAB);
  Pump();
  ASSERT_EQ(FocusId(), kSignOnNameControl);
  EXPECT_TRUE(CaretInFocus());
  EXPECT_EQ(Selection(win::GetFocus()), std::make_pair(0, 13));
}

TEST_F(SignOnWindowTest, ActivatedAgainTheWindowGivesTheKeyboardBackToItsField) {
  OpenSignOnWindow(0);
  win::HWND other = win::CreateWindow("static", "Other", win::WS_POPUP | win::WS_VISIBLE, 0, 0, 50, 50, nullptr,
                                      nullptr, nullptr, nullptr);
  win::SetActiveWindow(other);
  win::SetActiveWindow(SignOnWindowHandle());
  Pump();
  EXPECT_EQ(FocusId(), kSignOnPasswordControl);
  EXPECT_TRUE(CaretInFocus());
  win::DestroyWindow(other);
}

void ClickControl(int id) {
  win::RECT r{};
  win::GetWindowRect(win::GetDlgItem(SignOnWindowHandle(), id), &r);
  win::headless::Click({r.left + 6, (r.top + r.bottom) / 2});
  Pump();
}

bool IsChecked(int id) {
  return win::SendMessage(win::GetDlgItem(SignOnWindowHandle(), id), win::BM_GETCHECK, 0, 0) == win::BST_CHECKED;
}

TEST_F(SignOnWindowTest, OpeningAloneGreysTheConnectionAndEachChoiceIsTaken) {
  CompanyFile.openMode = kOpenModeShared;
  OpenSignOnWindow(0);
  Pump();
  win::HWND connection = win::GetDlgItem(SignOnWindowHandle(), kSignOnConnectionControl);
  EXPECT_TRUE(IsChecked(kSignOnSharedControl));
  EXPECT_TRUE(win::IsWindowEnabled(connection));

  ClickControl(kSignOnAloneControl);
  EXPECT_TRUE(IsChecked(kSignOnAloneControl));
  EXPECT_FALSE(IsChecked(kSignOnSharedControl));
  EXPECT_FALSE(win::IsWindowEnabled(connection));
  EXPECT_EQ(CompanyFile.openMode, kOpenModeSingleUser);
  CloseSignOnWindow();

  OpenSignOnWindow(0);
  Pump();
  EXPECT_TRUE(IsChecked(kSignOnAloneControl)) << "the window shows the mode last chosen";
  ClickControl(kSignOnSharedControl);
  EXPECT_EQ(CompanyFile.openMode, kOpenModeShared);
  connection = win::GetDlgItem(SignOnWindowHandle(), kSignOnConnectionControl);
  EXPECT_TRUE(win::IsWindowEnabled(connection));
  win::SetFocus(connection);
  win::headless::PressKey(win::VK_DOWN);
  Pump();
  EXPECT_EQ(CompanyFile.connectionKind, 1);
}

}  // namespace
