// The sign-on window over the frame.
#include "shell/sign_on_window.h"

#include <string>

#include "core/failure.h"
#include "core/string_lists.h"
#include "core/toolbox_windows.h"
#include "data/company_file.h"
#include "data/company_file_state.h"
#include "data/file_spec.h"
#include "objects/window_kinds.h"
#include "setup/change_password_window.h"
#include "shell/command_centre.h"
#include "shell/sign_on.h"
#include "win/controls.h"
#include "win/focus.h"
#include "win/messagebox.h"
#include "win/messages.h"
#include "win/painting.h"
#include "win/sysmetrics.h"

namespace {

constexpr const char* kSignOnClass = "ZORVSignOnClass";
constexpr std::int16_t kConnectionNames = 310;
win::HWND signOnWindow = nullptr;
win::HWND lastFocus = nullptr;  // the control that had the keyboard when the window was last left

std::string ControlText(int id) {
  char text[256] = {};
  win::GetWindowText(win::GetDlgItem(signOnWindow, id), text, sizeof text);
  return text;
}

win::HWND Control(int id) { return win::GetDlgItem(signOnWindow, id); }

// Tab reaches the checked radio button of the pair.
void CheckRadio(int id, bool checked) {
  win::SendMessage(Control(id), win::BM_SETCHECK, checked ? win::BST_CHECKED : 0, 0);
  const auto style = win::GetWindowLong(Control(id), win::GWL_STYLE);
  win::SetWindowLong(Control(id), win::GWL_STYLE, checked ? style | win::WS_TABSTOP : style & ~win::WS_TABSTOP);
}

// The connection is a choice of shared opening only.
void ShowOpenMode(std::int16_t mode) {
  CompanyFile.openMode = mode;
  CheckRadio(kSignOnSharedControl, mode == kOpenModeShared);
  CheckRadio(kSignOnAloneControl, mode != kOpenModeShared);
  win::EnableWindow(Control(kSignOnConnectionControl), mode == kOpenModeShared);
}

// A choice of the connection is taken at once, as the mode is.
void TakeConnection() {
  const auto chosen = win::SendMessage(Control(kSignOnConnectionControl), win::CB_GETCURSEL, 0, 0);
  if (chosen >= 0) CompanyFile.connectionKind = static_cast<std::int16_t>(chosen);
}

void SignOnWith(const std::string& name, const std::string& password) {
  SignOnUserName = name;
  SignOnPassword = password;
  CloseSignOnWindow();
  ProgramFailureFlag = 0;
  OpenCompanyFileAndSignOn();
  SignOnPassword.assign(SignOnPassword.size(), '\0');
  SignOnPassword.clear();
  if (IsCompanyFileOpen() && CompanyFile.userId != 0) ShowCommandCentre(0);
}

void SignOn() { SignOnWith(ControlText(kSignOnNameControl), ControlText(kSignOnPasswordControl)); }

// After the change-password window: a changed password signs on at once.
void PasswordWindowDone(bool changed, const std::string& newPassword) {
  if (signOnWindow == nullptr) return;
  if (changed) {
    SignOnWith(ControlText(kSignOnNameControl), newPassword);
    return;
  }
  win::SetActiveWindow(signOnWindow);
  win::SetFocus(win::GetDlgItem(signOnWindow, kSignOnNameControl));
}

void ChangePassword() {
  const std::string name = ControlText(kSignOnNameControl);
  if (!CheckSignOnUser(name)) {
    win::SetWindowText(win::GetDlgItem(signOnWindow, kSignOnNameControl), GetLastSignOnUserName().c_str());
    win::SetFocus(win::GetDlgItem(signOnWindow, kSignOnNameControl));
    return;
  }
  SetPasswordWindowDoneProc(PasswordWindowDone);
  OpenChangePasswordWindow(name);
}

void Cancel() {
  CloseSignOnWindow();
  CompanyFileSpec.SetPath("");
  OpenWindowOfKind(kWelcomeWindowKind);
}

// The window keeps its control's focus across activation, as a dialog does:
// the display activates it after it opened, and again after the user
// switched away.
void Activated(win::HWND hwnd, bool active) {
  win::HWND focus = win::GetFocus();
  if (!active) {
    if (focus != nullptr && win::IsChild(hwnd, focus)) lastFocus = focus;
    return;
  }
  if (focus != nullptr && win::IsChild(hwnd, focus)) return;
  if (lastFocus == nullptr || !win::IsChild(hwnd, lastFocus)) lastFocus = win::GetDlgItem(hwnd, kSignOnNameControl);
  win::SetFocus(lastFocus);
}

win::LRESULT SignOnProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  if (message == win::WM_ACTIVATE) {
    Activated(hwnd, win::LOWORD(wParam) != win::WA_INACTIVE);
    return 0;
  }
  if (message == win::WM_COMMAND && win::LOWORD(wParam) == win::IDOK) {
    SignOn();
    return 0;
  }
  if (message == win::WM_COMMAND &&
      (win::LOWORD(wParam) == kSignOnSharedControl || win::LOWORD(wParam) == kSignOnAloneControl)) {
    ShowOpenMode(win::LOWORD(wParam) == kSignOnSharedControl ? kOpenModeShared : kOpenModeSingleUser);
    return 0;
  }
  if (message == win::WM_COMMAND && win::LOWORD(wParam) == kSignOnConnectionControl &&
      win::HIWORD(wParam) == win::CBN_SELCHANGE) {
    TakeConnection();
    return 0;
  }
  if (message == win::WM_COMMAND && win::LOWORD(wParam) == kSignOnChangePasswordControl) {
    ChangePassword();
    return 0;
  }
  if (message == win::WM_CLOSE || (message == win::WM_COMMAND && win::LOWORD(wParam) == win::IDCANCEL)) {
    Cancel();
    return 0;
  }
  return win::DefWindowProc(hwnd, message, wParam, lParam);
}

// Controls go below the ones made before them, so that Tab follows the
// order they are made in.
void AddControl(const char* cls, const char* text, win::DWORD style, int x, int y, int w, int h, int id) {
  win::HWND control =
      win::CreateWindow(cls, text, win::WS_CHILD | win::WS_VISIBLE | style, x, y, w, h, signOnWindow,
                        reinterpret_cast<win::HMENU>(static_cast<win::UINT_PTR>(id)), nullptr, nullptr);
  win::SetWindowPos(control, win::HWND_BOTTOM, 0, 0, 0, 0,
                    win::SWP_NOMOVE | win::SWP_NOSIZE | win::SWP_NOACTIVATE);
}

}  // namespace

win::HWND SignOnWindowHandle() { return signOnWindow; }

void OpenSignOnWindow(std::int32_t) {
  if (signOnWindow != nullptr) {
    win::SetFocus(win::GetDlgItem(signOnWindow, kSignOnPasswordControl));
    return;
  }
  win::WNDCLASS cls{0,       SignOnProc, 0,      0, nullptr, nullptr, nullptr, win::GetSysColorBrush(win::COLOR_BTNFACE),
                    nullptr, kSignOnClass};
  win::RegisterClass(&cls);  // fails harmlessly once registered
  std::string path = CompanyFileSpec.GetPath().c_str();
  std::string title = "Sign-on - " + path.substr(path.find_last_of('/') + 1);
  signOnWindow = win::CreateWindow(kSignOnClass, title.c_str(),
                                   win::WS_POPUP | win::WS_CAPTION | win::WS_SYSMENU | win::WS_VISIBLE, 260, 180, 340,
                                   238, FrameWindow, nullptr, nullptr, nullptr);
  std::string name = SignOnUserName.empty() ? GetLastSignOnUserName() : SignOnUserName;
  AddControl("static", "User ID:", 0, 16, 18, 80, 18, 0);
  AddControl("edit", name.c_str(), win::WS_BORDER | win::WS_TABSTOP, 100, 16, 210, 20, kSignOnNameControl);
  AddControl("static", "Password:", 0, 16, 48, 80, 18, 0);
  AddControl("edit", "", win::WS_BORDER | win::WS_TABSTOP | win::ES_PASSWORD, 100, 46, 210, 20,
             kSignOnPasswordControl);
  AddControl("button", "Open the file alone", win::BS_AUTORADIOBUTTON | win::WS_GROUP, 16, 78, 294,
             20, kSignOnAloneControl);
  AddControl("button", "Share the file with other users", win::BS_AUTORADIOBUTTON, 16, 102, 294, 20,
             kSignOnSharedControl);
  AddControl("static", "Connection:", 0, 36, 132, 80, 18, 0);
  AddControl("combobox", "", win::CBS_DROPDOWNLIST | win::WS_TABSTOP | win::WS_GROUP, 120, 130, 190, 120,
             kSignOnConnectionControl);
  for (std::int16_t item = 1; !GetIndString(kConnectionNames, item).IsEmpty(); ++item) {
    win::SendMessage(Control(kSignOnConnectionControl), win::CB_ADDSTRING, 0,
                     reinterpret_cast<win::LPARAM>(GetIndString(kConnectionNames, item).c_str()));
  }
  win::SendMessage(Control(kSignOnConnectionControl), win::CB_SETCURSEL, CompanyFile.connectionKind, 0);
  ShowOpenMode(CompanyFile.openMode);
  AddControl("button", "Change Password...", win::WS_TABSTOP | win::WS_GROUP, 16, 172, 126, 24,
             kSignOnChangePasswordControl);
  AddControl("button", "OK", win::WS_TABSTOP | win::BS_DEFPUSHBUTTON, 150, 172, 76, 24, win::IDOK);
  AddControl("button", "Cancel", win::WS_TABSTOP, 234, 172, 76, 24, win::IDCANCEL);
  lastFocus = win::GetDlgItem(signOnWindow, name.empty() ? kSignOnNameControl : kSignOnPasswordControl);
  win::SetFocus(lastFocus);
  win::BringWindowToTop(signOnWindow);
  win::UpdateWindow(signOnWindow);
}

void CloseSignOnWindow() {
  if (signOnWindow == nullptr) return;
  win::HWND closing = signOnWindow;
  signOnWindow = nullptr;
  lastFocus = nullptr;
  win::DestroyWindow(closing);
  // The keyboard goes back to the frame (and through it to the menu bar).
  if (FrameWindow != nullptr && win::IsWindow(FrameWindow)) {
    win::SetActiveWindow(FrameWindow);
    win::SetFocus(FrameWindow);
  }
}
