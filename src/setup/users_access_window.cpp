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
#include "win/controls.h"
#include "win/messagebox.h"
#include "win/focus.h"
#include "win/messages.h"
#include "win/painting.h"
#include "win/sysmetrics.h"

namespace {

constexpr const char* kUsersClass = "ZORVUsersAccessClass";
constexpr const char* kDetailsClass = "ZORVUserDetailsClass";
constexpr std::int16_t kLabels = 2056;
constexpr std::int16_t kCheckMarkItem = 17;
constexpr std::int16_t kPasswordsDifferItem = 18;
constexpr std::int16_t kNameTakenItem = 24;
constexpr std::int16_t kNoNameItem = 31;
constexpr std::int16_t kOwnsRecordsItem = 34;
constexpr std::int16_t kEditTitleItem = 3;
constexpr std::int16_t kRemovePasswordAlert = 336;
constexpr std::int16_t kRemoveAnswer = 2;

win::HWND usersWindow = nullptr;
win::HWND detailsWindow = nullptr;
bool detailsNewUser = false;
bool detailsClosing = false;  // the details window is being destroyed
std::int16_t detailsInactiveAtOpen = 0;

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

std::string ControlText(win::HWND window, int id) {
  char text[64] = {};
  win::GetWindowText(Item(window, id), text, sizeof text);
  std::string s = text;
  const auto first = s.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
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
  // While the user details window is up or closing, this window takes no
  // command: a click let through by the closing must not store or close it.
  if (message == win::WM_COMMAND && (detailsWindow != nullptr || detailsClosing)) return 0;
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

// ---- The user details window -------------------------------------------

void SetDetailsStates() {
  const UserEntry* entry = detailsNewUser ? nullptr : SelectedUserEntry();
  const bool active = entry == nullptr || entry->inactive == 0;
  win::EnableWindow(Item(detailsWindow, kUserNameControl), detailsNewUser);
  for (int id : {kUserPasswordControl, kUserConfirmationControl, kUserSourceControl}) {
    win::EnableWindow(Item(detailsWindow, id), active);
  }
  if (entry != nullptr) Send(detailsWindow, kUserInactiveControl, win::BM_SETCHECK, entry->inactive != 0, 0);
}

void FillSources() {
  Send(detailsWindow, kUserSourceControl, win::CB_ADDSTRING, 0, reinterpret_cast<win::LPARAM>(""));
  const UserEntry* editing = detailsNewUser ? nullptr : SelectedUserEntry();
  for (std::size_t k = 0; k < UsersAccess.entries.size(); ++k) {
    const UserEntry& e = UsersAccess.entries[k];
    if (&e == editing) continue;
    const win::LRESULT at =
        Send(detailsWindow, kUserSourceControl, win::CB_ADDSTRING, 0, reinterpret_cast<win::LPARAM>(e.name));
    Send(detailsWindow, kUserSourceControl, win::CB_SETITEMDATA, static_cast<win::WPARAM>(at),
         static_cast<win::LPARAM>(k + 1));
  }
  Send(detailsWindow, kUserSourceControl, win::CB_SETCURSEL, 0, 0);
}

std::size_t ChosenSource() {
  const win::LRESULT at = Send(detailsWindow, kUserSourceControl, win::CB_GETCURSEL, 0, 0);
  if (at <= 0) return 0;
  return static_cast<std::size_t>(Send(detailsWindow, kUserSourceControl, win::CB_GETITEMDATA,
                                       static_cast<win::WPARAM>(at), 0));
}

void Refuse(std::int16_t item, int field) {
  AlertFromStringList(kUsersTexts, item);
  win::SetFocus(Item(detailsWindow, field));
  ProgramFailureFlag = 1;
}

void DetailsOk() {
  const std::string name = ControlText(detailsWindow, kUserNameControl);
  const std::string password = ControlText(detailsWindow, kUserPasswordControl);
  const std::string confirmation = ControlText(detailsWindow, kUserConfirmationControl);
  if (detailsNewUser && !IsNewUserNameFree(name)) return Refuse(kNameTakenItem, kUserNameControl);
  if (name.empty()) return Refuse(kNoNameItem, kUserNameControl);
  if (NormalizePassword(password) != NormalizePassword(confirmation)) {
    return Refuse(kPasswordsDifferItem, kUserConfirmationControl);
  }
  const bool newUser = detailsNewUser;
  const std::size_t source = ChosenSource();
  // The user goes into the window's list before the details window closes,
  // so that nothing the closing lets through can store the list without it.
  UsersAccess_DetailsReturned(newUser, name.c_str(), password.c_str(), source);
  CloseUserDetailsWindow();
}

void DetailsCancel() {
  if (UserEntry* entry = detailsNewUser ? nullptr : SelectedUserEntry()) entry->inactive = detailsInactiveAtOpen;
  CloseUserDetailsWindow();
}

void ToggleInactive() {
  UserEntry* entry = detailsNewUser ? nullptr : SelectedUserEntry();
  if (entry == nullptr) return;
  entry->inactive = entry->inactive != 0 ? 0 : 1;
  UsersAccess.changed = true;
  if (entry->inactive != 0 && entry->userId != 0 && UserOwnsRecords(entry->userId)) {
    AlertFromStringList(kUsersTexts, kOwnsRecordsItem);
  }
  SetDetailsStates();
}

win::LRESULT DetailsProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  if (MoveFocusOnTab(hwnd, message, wParam)) return 0;
  if (message == win::WM_COMMAND) {
    switch (win::LOWORD(wParam)) {
      case win::IDOK: DetailsOk(); return 0;
      case win::IDCANCEL: DetailsCancel(); return 0;
      case kUserInactiveControl: ToggleInactive(); return 0;
      default: break;
    }
  }
  if (message == win::WM_CLOSE) {
    DetailsCancel();
    return 0;
  }
  return win::DefWindowProc(hwnd, message, wParam, lParam);
}

void BuildDetailsWindow(const UserEntry* entry) {
  win::WNDCLASS cls{0,       DetailsProc, 0, 0, nullptr, nullptr, nullptr, win::GetSysColorBrush(win::COLOR_BTNFACE),
                    nullptr, kDetailsClass};
  win::RegisterClass(&cls);  // fails harmlessly once registered
  const sys::CString title = entry != nullptr ? GetIndString(kUsersTexts, kEditTitleItem) : Label(9);
  detailsWindow = win::CreateWindow(kDetailsClass, title.c_str(),
                                    win::WS_POPUP | win::WS_CAPTION | win::WS_SYSMENU | win::WS_VISIBLE, 200, 150, 400,
                                    250, FrameWindow, nullptr, nullptr, nullptr);
  if (detailsWindow == nullptr) return;
  const int labels[] = {10, 11, 12, 13};
  const int fields[] = {kUserNameControl, kUserPasswordControl, kUserConfirmationControl, kUserSourceControl};
  for (int k = 0; k < 4; ++k) {
    AddControl(detailsWindow, "static", Label(static_cast<std::int16_t>(labels[k])).c_str(), 0, 16, 18 + 30 * k, 150,
               18, 0);
    if (k == 3) {
      AddControl(detailsWindow, "combobox", "", win::WS_TABSTOP | win::WS_VSCROLL | win::CBS_DROPDOWNLIST, 170,
                 16 + 30 * k, 206, 160, fields[k]);
    } else {
      const win::DWORD style = win::WS_BORDER | win::WS_TABSTOP | (k > 0 ? win::ES_PASSWORD : 0);
      AddControl(detailsWindow, "edit", "", style, 170, 16 + 30 * k, 206, 20, fields[k]);
      Send(detailsWindow, fields[k], win::EM_LIMITTEXT, k == 0 ? kUserNameLength : kPasswordLength, 0);
    }
  }
  if (entry != nullptr) {
    AddControl(detailsWindow, "button", Label(14).c_str(), win::WS_TABSTOP | win::BS_AUTOCHECKBOX, 170, 138, 206, 20,
               kUserInactiveControl);
  }
  AddControl(detailsWindow, "button", Label(7).c_str(), win::WS_TABSTOP | win::BS_DEFPUSHBUTTON, 196, 176, 86, 26,
             win::IDOK);
  AddControl(detailsWindow, "button", Label(8).c_str(), win::WS_TABSTOP, 290, 176, 86, 26, win::IDCANCEL);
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

void OpenUserDetailsWindow(bool newUser) {
  if (usersWindow == nullptr) return;
  if (detailsWindow != nullptr) {
    win::BringWindowToTop(detailsWindow);
    return;
  }
  const UserEntry* entry = newUser ? nullptr : SelectedUserEntry();
  if (!newUser && entry == nullptr) return;
  detailsNewUser = newUser;
  detailsInactiveAtOpen = entry != nullptr ? entry->inactive : 0;
  BuildDetailsWindow(entry);
  if (detailsWindow == nullptr) {
    ProgramFailureFlag = 1;
    return;
  }
  win::EnableWindow(usersWindow, false);
  if (entry != nullptr) {
    win::SetWindowText(Item(detailsWindow, kUserNameControl), entry->name);
    win::SetWindowText(Item(detailsWindow, kUserPasswordControl), entry->password);
    win::SetWindowText(Item(detailsWindow, kUserConfirmationControl), entry->password);
  }
  FillSources();
  SetDetailsStates();
  win::SetActiveWindow(detailsWindow);
  const bool active = entry == nullptr || entry->inactive == 0;
  win::SetFocus(Item(detailsWindow, newUser ? kUserNameControl : active ? kUserPasswordControl : win::IDOK));
  win::BringWindowToTop(detailsWindow);
  win::UpdateWindow(detailsWindow);
}

void CloseUserDetailsWindow() {
  if (detailsWindow == nullptr) return;
  win::HWND closing = detailsWindow;
  detailsClosing = true;
  win::DestroyWindow(closing);
  detailsWindow = nullptr;
  detailsClosing = false;
  if (usersWindow != nullptr) {
    win::EnableWindow(usersWindow, true);
    win::SetActiveWindow(usersWindow);
    win::SetFocus(Item(usersWindow, kUsersListControl));
  }
}

win::HWND UserDetailsWindowHandle() { return detailsWindow; }

win::HWND UsersDialogHandle() { return detailsWindow != nullptr ? detailsWindow : usersWindow; }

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
