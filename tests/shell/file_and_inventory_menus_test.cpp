// Menu commands chosen from the running program's menu bar on the sample
// company: File > Page Setup shows the print set-up dialog and gives the
// program back when it closes; Inventory > Custom Lists opens the custom
// lists, and the Inventory command centre offers the same command.
#include <gtest/gtest.h>

#include "bin_folder.h"
#include "core/quit_flag.h"
#include "core/resource_files.h"
#include "data/company_file_state.h"
#include "program_script.h"
#include "scoped_env.h"
#include "setup/custom_lists_window.h"
#include "shell/program_entry.h"
#include "shell/sign_on.h"
#include "shell/sign_on_window.h"
#include "temp_folder.h"
#include "win/headless.h"
#include "win/input.h"
#include "windows/class_factory.h"
#include "windows/menu_bar.h"

namespace {

using namespace program_script;

constexpr win::UINT kPageSetupCommand = 20206;
constexpr win::UINT kCustomListsCommand = 21303;
constexpr std::int16_t kNeverVerifiedReminder = 626;
constexpr std::int16_t kLater = 2;

class FileAndInventoryMenusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    win::headless::Reset();
    SetResourceFolder(TestBinFolder().c_str());
  }
  void TearDown() override {
    ClearControllerClasses();
    win::headless::Reset();
  }
  TempFolder folder_;
  ScopedEnv data_{"XDG_DATA_HOME", (folder_.Path() + "/data").c_str()};
  ScopedEnv config_{"XDG_CONFIG_HOME", (folder_.Path() + "/config").c_str()};
};

TEST_F(FileAndInventoryMenusTest, PageSetupShowsThePrintSetupDialogAndCustomListsOpensItsWindow) {
  SignOnUserName = kAdministratorName;
  SignOnPassword.clear();
  Script s;
  s.AnswerWhenever(kNeverVerifiedReminder, kLater);
  ChooseTheSampleCompany(s);
  WaitForWindow(s, "the sign-on window", SignOnWindowHandle);
  Press(s, win::VK_RETURN);
  s.WaitUntil("the company file is open", [] { return IsCompanyFileOpen(); });
  WaitForFrontKind(s, 0);

  ChooseMenuCommand(s, kPageSetupCommand);
  s.WaitUntil("the print set-up dialog", [] { return ActiveDialogTitle() == "Print Setup"; });
  Press(s, win::VK_ESCAPE);
  s.WaitUntil("the dialog closed", [] { return ActiveDialog() == nullptr; });

  s.Do("the centre's button follows the menu", [] { EXPECT_TRUE(IsMenuCommandOffered(kCustomListsCommand)); });
  ChooseMenuCommand(s, kCustomListsCommand);
  s.WaitUntil("the custom lists window", [] { return CustomListsWindowHandle() != nullptr; });
  Picture(s, "custom_lists_from_the_inventory_menu");
  s.Do("close the custom lists", [] { CloseCustomListsWindow(); });
  s.Do("quit", [] { QuitFlag = 1; });
  s.Run(SampleCompanyPath());
  EXPECT_FALSE(HasFailure()) << s.Done();
  SignOnUserName.clear();
}

}  // namespace
