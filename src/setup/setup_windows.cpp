// The set-up windows' registration; see setup_windows.h.
#include "setup/setup_windows.h"

#include "setup/company_password_window.h"
#include "setup/preferences_window.h"
#include "setup/users_access_window.h"
#include "setup/users_on_file_window.h"
#include "core/toolbox_windows.h"
#include "win/dialogs.h"
#include "win/focus.h"
#include "win/input.h"
#include "win/messages.h"
#include "windows/procedure_registry.h"

namespace {

constexpr std::int32_t kOpenTable = 16;

}  // namespace

void RegisterSetupWindows() {
  RegisterKindProc(kOpenTable, kUsersAccessKind, OpenUsersAccessWindow);
  RegisterKindProc(kOpenTable, kUserDetailsKind, [](std::int32_t parameter) { OpenUserDetailsWindow(parameter < 2); });
  RegisterKindProc(kOpenTable, kUsersOnFileKind, OpenUsersListWindow);
  RegisterKindProc(kOpenTable, kPreferencesKind, OpenPreferencesWindow);
  RegisterKindProc(kOpenTable, kCompanyPasswordKind, OpenCompanyPasswordWindow);
}

win::HWND SetupDialogHandle() {
  for (win::HWND window : {CompanyPasswordWindowHandle(), UsersDialogHandle(), UsersListWindowHandle(), PreferencesWindowHandle()}) {
    if (window != nullptr && win::GetActiveWindow() == window) return window;
  }
  if (win::HWND password = CompanyPasswordWindowHandle()) return password;
  if (win::HWND users = UsersDialogHandle()) return users;
  if (win::HWND list = UsersListWindowHandle()) return list;
  return PreferencesWindowHandle();
}

bool MoveFocusOnTab(win::HWND window, win::UINT message, win::WPARAM wParam) {
  if (message != win::WM_CHAR || wParam != '\t') return false;
  const bool back = win::GetKeyState(win::VK_SHIFT) < 0;
  if (win::HWND next = win::GetNextDlgTabItem(window, win::GetFocus(), back)) win::SetFocus(next);
  return true;
}

void ReturnToFrame() {
  win::HWND next = SetupDialogHandle();
  if (next == nullptr) next = FrameWindow;
  if (next == nullptr) return;
  win::SetActiveWindow(next);
  win::SetFocus(next);
}
