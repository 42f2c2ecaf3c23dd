// The users and access window and the user details window; see
// users_access_window.h.
#include "setup/users_access_window.h"

#include <cstring>
#include <string>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/string_lists.h"
#include "core/toolbox_windows.h"
#include "data/company_record.h"
#include "objects/transaction_lines.h"
#include "objects/window_kinds.h"
#include "setup/users_access.h"
#include "setup/setup_windows.h"
#include "setup/user_details_window.h"
#include "win/controls.h"
#include "win/messagebox.h"
#include "win/focus.h"
#include "win/messages.h"
#include "win/painting.h"
#include "win/sysmetrics.h"

namespace {

constexpr const char* kUsersClass = "ZORVUsersAccessClass";
constexpr std::int16_t kLabels = 2056;
constexpr std::int16_t kCheckMarkItem = 17;
constexpr std::int16_t kRemovePasswordAlert = 336;
constexpr std::int16_t kRemoveAnswer = 2;

win::HWND usersWindow = nullptr;

sys::CString Label(std::int16_t item) { return GetIndString(kLabels, item); }

win::HWND Item(win::HWND window, int id) { return win::GetDlgItem(window, id); }

win::LRESULT Send(win::HWND window, int id, win::UINT message, win::WPARAM w, win::LPARAM l) {
  return win::SendMessage(Item(window, id), message, w, l);
}

void AddControl(win::HWND window, const char* cls, const char* text, win::DWORD style, int x, int y, int w, int h,
                int id) {
  win::HWND control = win::CreateWindow(cls, text, win::WS_CHILD | win::WS_VISIBLE | style, x, y, w, h, window,
                                        reinterpret_cast<win::HMENU>(static_cast<win::UINT_PTR>(id)), nullptr, nullptr);
  win::SetWindowPos(control, win::HWND_BOTTOM, 0, 0, 0, 0, win::SWP_NOMOVE | win::SWP_NOSIZE | win::SWP_NOACTIVATE);
}

// ---- The users window -------------------------------------------------

std::string TreeLine(std::size_t row) {
  const AccessItem& item = UsersAccess.items[row];
  std::string line = UsersAccess.checked[row] ? GetIndString(kUsersTexts, kCheckMarkItem).c_str() : "";
  line.resize(4, ' ');
  line.append(4 * static_cast<std::size_t>(item.level), ' ');
  line += GetIndString(kAccessItemTexts, item.text).c_str();
  return line;
}

void FillTree() {
  const win::LRESULT top = Send(usersWindow, kAccessTreeControl, win::LB_GETTOPINDEX, 0, 0);
  const win::LRESULT current = Send(usersWindow, kAccessTreeControl, win::LB_GETCURSEL, 0, 0);
  Send(usersWindow, kAccessTreeControl, win::LB_RESETCONTENT, 0, 0);
  for (std::size_t row = 0; row < UsersAccess.items.size(); ++row) {
    Send(usersWindow, kAccessTreeControl, win::LB_ADDSTRING, 0, reinterpret_cast<win::LPARAM>(TreeLine(row).c_str()));
  }
  Send(usersWindow, kAccessTreeControl, win::LB_SETTOPINDEX, static_cast<win::WPARAM>(top < 0 ? 0 : top), 0);
  if (current >= 0) Send(usersWindow, kAccessTreeControl, win::LB_SETCURSEL, static_cast<win::WPARAM>(current), 0);
  win::EnableWindow(Item(usersWindow, kAccessTreeControl), UsersAccess.selected != 0);
}

void EnableUserButtons() {
  for (int id : {kEditUserButton, kDeleteUserButton}) win::EnableWindow(Item(usersWindow, id), UsersAccess.selected != 0);
}

void FillUsers() {
  Send(usersWindow, kUsersListControl, win::LB_RESETCONTENT, 0, 0);
  for (const UserEntry& e : UsersAccess.entries) {
    Send(usersWindow, kUsersListControl, win::LB_ADDSTRING, 0, reinterpret_cast<win::LPARAM>(e.name));
  }
  const win::WPARAM selected = UsersAccess.selected == 0 ? static_cast<win::WPARAM>(-1) : UsersAccess.selected - 1;
  Send(usersWindow, kUsersListControl, win::LB_SETCURSEL, selected, 0);
  FillTree();
  EnableUserButtons();
}

void UsersControl(int id, int notice) {
  switch (id) {
    case win::IDOK:
      if (!StoreUsersAccess()) ProgramFailureFlag = 1;
      CloseUsersAccessWindow();
      break;
    case win::IDCANCEL: CloseUsersAccessWindow(); break;
    case kEditUserButton:
      if (UsersAccess.selected == 0) {
        AlertFromStringList(kUsersTexts, kNoUserToEditItem);
        ProgramFailureFlag = 1;
      } else {
        OpenUserDetailsWindow(false);
      }
      break;
    case kNewUserButton: OpenUserDetailsWindow(true); break;
    case kDeleteUserButton:
      DeleteSelectedEntry();
      FillUsers();
      break;
    case kUsersListControl: {
      const win::LRESULT row = Send(usersWindow, kUsersListControl, win::LB_GETCURSEL, 0, 0);
      if (notice == win::LBN_SELCHANGE && row >= 0) {
        SelectUserEntry(static_cast<std::size_t>(row) + 1);
        FillTree();
        EnableUserButtons();
      } else if (notice == win::LBN_DBLCLK && row >= 0) {
        OpenUserDetailsWindow(false);
      }
      break;
    }
    case kAccessTreeControl: {
      const win::LRESULT row = Send(usersWindow, kAccessTreeControl, win::LB_GETCURSEL, 0, 0);
      if (notice == win::LBN_DBLCLK && row >= 0) {
        ToggleSelectedUserItem(static_cast<std::size_t>(row));
        FillTree();
      }
      break;
    }
    default: break;
  }
}

win::LRESULT UsersProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  if (MoveFocusOnTab(hwnd, message, wParam)) return 0;
  // A button of the user details window that outlived its window speaks
  // only for that window, never for this one.
  const auto control = reinterpret_cast<win::HWND>(lParam);
  if (message == win::WM_COMMAND && control != nullptr && !win::IsChild(hwnd, control)) return 0;
  // While the user details window is up, this window takes no command.
  if (message == win::WM_COMMAND && UserDetailsWindowHandle() != nullptr) return 0;
  if (message == win::WM_COMMAND) {
    UsersControl(win::LOWORD(wParam), win::HIWORD(wParam));
    return 0;
  }
  if (message == win::WM_CLOSE) {
    CloseUsersAccessWindow();
    return 0;
  }
  return win::DefWindowProc(hwnd, message, wParam, lParam);
}

void BuildUsersWindow() {
  win::WNDCLASS cls{0,       UsersProc, 0, 0, nullptr, nullptr, nullptr, win::GetSysColorBrush(win::COLOR_BTNFACE),
                    nullptr, kUsersClass};
  win::RegisterClass(&cls);  // fails harmlessly once registered
  usersWindow = win::CreateWindow(kUsersClass, Label(1).c_str(),
                                  win::WS_POPUP | win::WS_CAPTION | win::WS_SYSMENU | win::WS_VISIBLE, 120, 90, 600, 390,
                                  FrameWindow, nullptr, nullptr, nullptr);
  if (usersWindow == nullptr) return;
  AddControl(usersWindow, "static", Label(2).c_str(), 0, 14, 12, 180, 18, 0);
  AddControl(usersWindow, "static", Label(3).c_str(), 0, 210, 12, 370, 18, 0);
  const win::DWORD list = win::WS_BORDER | win::WS_TABSTOP | win::WS_VSCROLL | win::LBS_NOTIFY;
  AddControl(usersWindow, "listbox", "", list, 14, 34, 182, 262, kUsersListControl);
  AddControl(usersWindow, "listbox", "", list, 210, 34, 370, 262, kAccessTreeControl);
  const int y = 312;
  AddControl(usersWindow, "button", Label(4).c_str(), win::WS_TABSTOP, 14, y, 86, 26, kNewUserButton);
  AddControl(usersWindow, "button", Label(5).c_str(), win::WS_TABSTOP, 108, y, 86, 26, kEditUserButton);
  AddControl(usersWindow, "button", Label(6).c_str(), win::WS_TABSTOP, 202, y, 86, 26, kDeleteUserButton);
  AddControl(usersWindow, "button", Label(7).c_str(), win::WS_TABSTOP | win::BS_DEFPUSHBUTTON, 400, y, 86, 26,
             win::IDOK);
  AddControl(usersWindow, "button", Label(8).c_str(), win::WS_TABSTOP, 494, y, 86, 26, win::IDCANCEL);
}

}  // namespace

void OpenUsersAccessWindow(std::int32_t) {
  if (usersWindow != nullptr) {
    win::BringWindowToTop(usersWindow);
    return;
  }
  if (IsWindowKindRestricted(kUsersAccessKind, true)) {
    ProgramFailureFlag = 1;
    return;
  }
  AccessModules modules;
  modules.payroll = PayrollAvailable;
  modules.timeBilling = TimeBillingAvailable;
  modules.multiCurrency = IsMultiCurrencyEnabled();
  if (!OpenUsersAccess(modules)) return;
  BuildUsersWindow();
  if (usersWindow == nullptr) {
    CloseUsersAccess();
    ProgramFailureFlag = 1;
    return;
  }
  FillUsers();
  win::SetActiveWindow(usersWindow);
  win::SetFocus(Item(usersWindow, kUsersListControl));
  win::BringWindowToTop(usersWindow);
  win::UpdateWindow(usersWindow);
}

void CloseUsersAccessWindow() {
  CloseUserDetailsWindow();
  if (usersWindow != nullptr) {
    win::HWND closing = usersWindow;
    usersWindow = nullptr;
    win::DestroyWindow(closing);
    ReturnToFrame();
  }
  CloseUsersAccess();
}

win::HWND UsersAccessWindowHandle() { return usersWindow; }

win::HWND UsersDialogHandle() { return usersWindow; }

void UsersAccess_DetailsReturned(bool newUser, const char* name, const char* password, std::size_t source) {
  UsersAccess.changed = true;
  if (newUser) {
    InsertNewEntry(name, password);
  } else if (UserEntry* entry = SelectedUserEntry()) {
    const std::string typed = NormalizePassword(password);
    if (typed != entry->password && (!typed.empty() || ShowAlert(kRemovePasswordAlert, 2) == kRemoveAnswer)) {
      std::memset(entry->password, 0, sizeof entry->password);
      std::memcpy(entry->password, typed.data(), typed.size());
      entry->passwordChanged = 1;
    }
  }
  if (source != 0) CopyRestrictionsFrom(source);
  if (usersWindow != nullptr) FillUsers();
}
