// The set-up windows' registration; see setup_windows.h.
#include "setup/setup_windows.h"

#include "setup/company_password_window.h"
#include "setup/preferences_window.h"
#include "setup/users_access_window.h"
#include "setup/users_on_file_window.h"
#include "win/focus.h"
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
