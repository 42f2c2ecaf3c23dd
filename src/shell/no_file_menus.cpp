// The menus while no company file is open (see no_file_menus.h).
#include "shell/no_file_menus.h"

#include <set>

#include "data/company_file_state.h"

namespace {

constexpr win::UINT kNewCommand = 20201;
constexpr win::UINT kOpenCommand = 20202;
constexpr win::UINT kExitCommand = 20223;
constexpr win::UINT kHelpMenu = 201;
constexpr win::UINT kWindowMenu = 208;

// The commands greyed here, so that only they are given back.
std::set<win::UINT> greyedWithoutFile;

}  // namespace

bool IsCommandWithoutFile(win::UINT command) {
  // Integer division drops the item number: 20223 / 100 is 202, which matches neither menu, so
  // Exit has to be named on its own, while 20105 / 100 is 201 and passes whatever its item.
  const win::UINT menu = command / 100;
  return command == kNewCommand || command == kOpenCommand || command == kExitCommand || menu == kHelpMenu ||
         menu == kWindowMenu;
}

void SetCompanyCommandsForFile(win::HMENU popup) {
  const bool fileOpen = IsCompanyFileOpen();
  const int count = win::GetMenuItemCount(popup);
  for (int position = 0; position < count; ++position) {
    const win::UINT command = win::GetMenuItemID(popup, position);
    // GetMenuItemID gives 0 for a separator and -1 for an item that opens a submenu; neither is a
    // command to grey.
    if (command == 0 || command == static_cast<win::UINT>(-1) || IsCommandWithoutFile(command)) continue;
    if (fileOpen) {
      if (greyedWithoutFile.erase(command) != 0) win::EnableMenuItem(popup, command, win::MF_BYCOMMAND | win::MF_ENABLED);
      continue;
    }
    const win::UINT state = win::GetMenuState(popup, command, win::MF_BYCOMMAND);
    // A command already grey is not recorded, so one greyed elsewhere stays grey when a file
    // opens.
    if ((state & win::MF_GRAYED) != 0) continue;
    win::EnableMenuItem(popup, command, win::MF_BYCOMMAND | win::MF_GRAYED);
    greyedWithoutFile.insert(command);
  }
}
