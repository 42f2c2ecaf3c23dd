// The users on file: the administrator alone lists only the administrator;
// a second program signed on as another user adds that user, and when that
// program is killed it drops off the list. The window, opened from its
// layout, shows the same names in its rows and Close closes it.
#include "setup/users_on_file_window.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "data/notifications.h"
#include "layout_window_fixture.h"
#include "objects/record_list_setup.h"
#include "setup/users.h"

namespace datatest {
namespace {

// The other program: signs on as the user whose id the folder's "user"
// file holds, marks "ready" and waits to be killed.
TEST(UsersOnFileHelper, StaysSignedOnUntilKilled) {
  if (HelperFolder() == nullptr) GTEST_SKIP() << "runs only as the other program of the users on file tests";
  const std::string dir = HelperFolder();
  std::int32_t user = 0;
  std::ifstream(dir + "/user") >> user;
  CompanyFile.userId = user;
  OpenAsOtherProgram(dir);
  ASSERT_TRUE(IsCompanyFileOpen());
  ASSERT_EQ(RegisterMultiUserSession(1), 0);
  std::ofstream(dir + "/ready") << 1;
  for (;;) std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

class UsersOnFileTest : public LayoutWindowTest {
 protected:
  void SetUp() override {
    LayoutWindowTest::SetUp();
    InstallRecordListServices();
    ASSERT_TRUE(BeginUpdate());
    CreateCompanyRecord(12, 2025);
    admin_ = CreateUserRecord("Administrator", 1, 0);
    clerk_ = CreateUserRecord("Clerk", 0, 0);
    EndUpdate();
    CloseCompanyFile();
    CompanyFile.userId = admin_;
    ASSERT_EQ(OpenCompanyFile(), kOpenDone);
    ASSERT_EQ(RegisterMultiUserSession(1), 0);
  }
  void TearDown() override {
    CloseUsersListWindow();
    if (other_ != 0) {
      kill(other_, SIGKILL);
      waitpid(other_, nullptr, 0);
    }
    LayoutWindowTest::TearDown();
  }
  std::string Folder() { return std::filesystem::path(CompanyFileSpec.GetPath().c_str()).parent_path().string(); }

  std::int32_t admin_ = 0, clerk_ = 0;
  pid_t other_ = 0;
};

TEST_F(UsersOnFileTest, ASecondProgramIsListedAndDropsOffWhenKilled) {
  EXPECT_EQ(UsersOnFileNames(), std::vector<std::string>{"Administrator"});
  const std::string dir = Folder();
  std::ofstream(dir + "/user") << clerk_;
  other_ = SpawnHelper("UsersOnFileHelper.StaysSignedOnUntilKilled", dir);
  ASSERT_NE(other_, 0);
  for (int k = 0; k < 1000 && !std::filesystem::exists(dir + "/ready"); ++k) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(std::filesystem::exists(dir + "/ready"));
  OpenUsersListWindow(0);
  ASSERT_NE(UsersListWindowHandle(), nullptr);
  EXPECT_EQ(UsersOnFileShownNames(), (std::vector<std::string>{"Administrator", "Clerk"}));
  kill(other_, SIGKILL);
  waitpid(other_, nullptr, 0);
  other_ = 0;
  UsersOnFile_FillRows();
  EXPECT_EQ(UsersOnFileShownNames(), std::vector<std::string>{"Administrator"});
  win::RECT close{};
  win::HWND button = win::GetDlgItem(UsersListWindowHandle(), kUsersOnFileClose);
  ASSERT_NE(button, nullptr);
  win::GetClientRect(button, &close);
  win::MapWindowPoints(button, UsersListWindowHandle(), reinterpret_cast<win::POINT*>(&close), 2);
  ClickIn(UsersListWindowHandle(), close);
  EXPECT_EQ(UsersListWindowHandle(), nullptr);
}

// The list's cells, its scroll bar and Close are the layout's, and Tab
// goes from the list, whose one row needs no scrolling, to Close.
TEST_F(UsersOnFileTest, TheListAndCloseComeFromTheLayout) {
  OpenUsersListWindow(0);
  Pump();
  const std::int32_t slot = FindWindowSlot(kUsersOnFileKind);
  ASSERT_GE(slot, 0);
  EXPECT_GE(FindFieldIndexById(kListCellIdBase + 1, slot), 0);
  EXPECT_NE(FindChildWindowById(kControlIdBase + 9, slot), nullptr);
  EXPECT_EQ(TabOrder(kUsersOnFileKind, 2), (std::vector<int>{kControlIdBase + 9, kUsersOnFileClose}));
}

}  // namespace
}  // namespace datatest
