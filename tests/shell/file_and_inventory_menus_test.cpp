// Menu commands chosen from the running program's menu bar on the sample
// company: File > Page Setup shows the print set-up dialog and gives the
// program back when it closes; Inventory > Custom Lists opens the custom
// lists, and the Inventory command centre offers the same command.
#include "program_script.h"
#include "sample_company_run.h"
#include "setup/custom_lists_window.h"
#include "win/input.h"
#include "windows/menu_bar.h"

namespace {

using namespace program_script;

constexpr win::UINT kPageSetupCommand = 20206;
constexpr win::UINT kCustomListsCommand = 21303;

using FileAndInventoryMenusTest = SampleCompanyRunTest;

TEST_F(FileAndInventoryMenusTest, PageSetupShowsThePrintSetupDialogAndCustomListsOpensItsWindow) {
  Script s;
  SignOnToTheSampleCompany(s);

  ChooseMenuCommand(s, kPageSetupCommand);
  s.WaitUntil("the print set-up dialog", [] { return ActiveDialogTitle() == "Print Setup"; });
  Press(s, win::VK_ESCAPE);
  s.WaitUntil("the dialog closed", [] { return ActiveDialog() == nullptr; });

  s.Do("the centre's button follows the menu", [] { EXPECT_TRUE(IsMenuCommandOffered(kCustomListsCommand)); });
  ChooseMenuCommand(s, kCustomListsCommand);
  s.WaitUntil("the custom lists window", [] { return CustomListsWindowHandle() != nullptr; });
  Picture(s, "custom_lists_from_the_inventory_menu");
  s.Do("close the custom lists", [] { CloseCustomListsWindow(); });
  RunOnTheSampleCompany(s);
}

}  // namespace
