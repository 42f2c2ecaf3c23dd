// With no company file open the menus offer only what needs no file: File
// New, Open and Exit, Help and the Window menu; the company commands are
// greyed as a menu drops down and given back once a file is open, while an
// item greyed for its own reason stays greyed.
#include "shell/no_file_menus.h"

#include <gtest/gtest.h>

#include "data/company_file_state.h"
#include "win/headless.h"

namespace {

bool Greyed(win::HMENU menu, win::UINT command) {
  return (win::GetMenuState(menu, command, win::MF_BYCOMMAND) & win::MF_GRAYED) != 0;
}

TEST(NoFileMenus, CompanyCommandsAreGreyedWithoutAFileAndGivenBackWithOne) {
  win::headless::Reset();
  win::HMENU file = win::CreatePopupMenu();
  for (win::UINT command : {20201u, 20202u, 20204u, 20223u, 20401u, 20101u, 20802u}) {
    win::AppendMenu(file, win::MF_STRING, command, "item");
  }
  win::AppendMenu(file, win::MF_STRING | win::MF_GRAYED, 20210, "not built");
  const bool wasOpen = CompanyFile.open;
  CompanyFile.open = false;
  SetCompanyCommandsForFile(file);
  for (win::UINT command : {20201u, 20202u, 20223u, 20101u, 20802u}) EXPECT_FALSE(Greyed(file, command)) << command;
  for (win::UINT command : {20204u, 20401u, 20210u}) EXPECT_TRUE(Greyed(file, command)) << command;
  CompanyFile.open = true;
  SetCompanyCommandsForFile(file);
  for (win::UINT command : {20204u, 20401u}) EXPECT_FALSE(Greyed(file, command)) << command;
  EXPECT_TRUE(Greyed(file, 20210));
  CompanyFile.open = wasOpen;
  win::DestroyMenu(file);
  win::headless::Reset();
}

}  // namespace
