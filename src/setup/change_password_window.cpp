// The change-password window; see change_password_window.h.
#include "setup/change_password_window.h"

#include <cstring>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/quit_flag.h"
#include "core/string_lists.h"
#include "core/toolbox_windows.h"
#include "data/company_file.h"
#include "data/company_file_state.h"
#include "data/company_record.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/updates.h"
#include "setup/users.h"
#include "win/controls.h"
#include "win/focus.h"
#include "win/messagebox.h"
#include "win/messages.h"
#include "win/painting.h"
#include "win/sysmetrics.h"

namespace {

constexpr const char* kPasswordClass = "ZORVChangePasswordClass";
constexpr std::int16_t kSignOnTexts = 2054;
constexpr std::int16_t kUnknownUserItem = 12;
constexpr std::int16_t kWrongOldItem = 13;
constexpr std::int16_t kDifferItem = 14;
constexpr std::int16_t kChangedItem = 15;
constexpr std::int16_t kLabels = 2244;

win::HWND window = nullptr;
std::string windowUser;
PasswordWindowDoneProc doneProc = nullptr;

std::string ControlText(int id) {
  char text[64] = {};
  win::GetWindowText(win::GetDlgItem(window, id), text, sizeof text);
  return text;
}

void ClearControl(int id) { win::SetWindowText(win::GetDlgItem(window, id), ""); }

void Again(std::int16_t item, std::initializer_list<int> cleared) {
  AlertFromStringList(kSignOnTexts, item);
  for (int id : cleared) ClearControl(id);
  win::SetFocus(win::GetDlgItem(window, *cleared.begin()));
}

// Opens the company file for a moment; false when it cannot be opened.
bool OpenForCheck() {
  if (IsCompanyFileOpen()) return true;
  OpenCompanyFile();
  if (!IsCompanyFileOpen()) {
    ProgramFailureFlag = 0;
    QuitFlag = 0;
    return false;
  }
  return true;
}

void Finish(bool changed, const std::string& password) {
  CloseChangePasswordWindow();
  if (doneProc != nullptr) doneProc(changed, password);
}

void Change() {
  const std::string oldPassword = ControlText(kOldPasswordControl);
  const std::string newPassword = ControlText(kNewPasswordControl);
  const std::string confirmation = ControlText(kConfirmPasswordControl);
  if (!OpenForCheck()) return;
  bool changed = false;
  if (!ChangeUserPassword(windowUser, oldPassword, "", false)) {
    Again(kWrongOldItem, {kOldPasswordControl});
  } else if (!NewPasswordsAgree(newPassword, confirmation)) {
    Again(kDifferItem, {kNewPasswordControl, kConfirmPasswordControl});
  } else {
    changed = ChangeUserPassword(windowUser, oldPassword, newPassword, true);
  }
  CloseCompanyFile();
  ProgramFailureFlag = 0;
  QuitFlag = 0;
  if (!changed) return;
  AlertFromStringList(kSignOnTexts, kChangedItem);
  Finish(true, NormalizePassword(newPassword));
}

win::LRESULT PasswordProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  if (message == win::WM_COMMAND && (win::LOWORD(wParam) == win::IDOK || win::LOWORD(wParam) == kChangeButton)) {
    Change();
    return 0;
  }
  if (message == win::WM_CLOSE || (message == win::WM_COMMAND && win::LOWORD(wParam) == win::IDCANCEL)) {
    Finish(false, "");
    return 0;
  }
  return win::DefWindowProc(hwnd, message, wParam, lParam);
}

void AddControl(const char* cls, const std::string& text, win::DWORD style, int x, int y, int w, int h, int id) {
  win::HWND control = win::CreateWindow(cls, text.c_str(), win::WS_CHILD | win::WS_VISIBLE | style, x, y, w, h, window,
                                        reinterpret_cast<win::HMENU>(static_cast<win::UINT_PTR>(id)), nullptr, nullptr);
  win::SetWindowPos(control, win::HWND_BOTTOM, 0, 0, 0, 0, win::SWP_NOMOVE | win::SWP_NOSIZE | win::SWP_NOACTIVATE);
  if (id >= kOldPasswordControl && id <= kConfirmPasswordControl) {
    win::SendMessage(control, win::EM_LIMITTEXT, kPasswordLength, 0);
  }
}

std::int32_t FindUser(const std::string& userName) {
  return FindUserRecordByName(userName.substr(0, kUserNameLength).c_str());
}

}  // namespace

bool CheckSignOnUser(const std::string& userName) {
  const bool wasOpen = IsCompanyFileOpen();
  if (!OpenForCheck()) return false;
  const bool found = FindUser(userName) != 0;
  if (!wasOpen) CloseCompanyFile();
  if (!found) AlertFromStringList(kSignOnTexts, kUnknownUserItem);
  ProgramFailureFlag = 0;
  QuitFlag = 0;
  return found;
}

bool NewPasswordsAgree(const std::string& newPassword, const std::string& confirmation) {
  return NormalizePassword(newPassword) == NormalizePassword(confirmation);
}

bool ChangeUserPassword(const std::string& userName, const std::string& oldPassword,
                        const std::string& newPassword, bool store) {
  const std::int32_t user = FindUser(userName);
  if (user == 0 || !PasswordMatches(user, oldPassword)) return false;
  if (!store) return true;
  if (!BeginUpdate()) return false;
  const bool stored = StorePasswordDigest(user, newPassword);
  if (stored) MarkRecordChanged(RecordFieldId(kRecordTypeSystem, 0), user);
  if (!stored) MarkUpdateForAbort();
  EndUpdate();
  return stored;
}

void SetPasswordWindowDoneProc(PasswordWindowDoneProc proc) { doneProc = proc; }

win::HWND ChangePasswordWindowHandle() { return window; }

void OpenChangePasswordWindow(const std::string& userName) {
  if (window != nullptr) {
    win::BringWindowToTop(window);
    return;
  }
  windowUser = userName;
  win::WNDCLASS cls{0,       PasswordProc, 0, 0, nullptr, nullptr, nullptr, win::GetSysColorBrush(win::COLOR_BTNFACE),
                    nullptr, kPasswordClass};
  win::RegisterClass(&cls);  // fails harmlessly once registered
  window = win::CreateWindow(kPasswordClass, GetIndString(kLabels, 1).c_str(),
                             win::WS_POPUP | win::WS_CAPTION | win::WS_SYSMENU | win::WS_VISIBLE, 250, 170, 380, 220,
                             FrameWindow, nullptr, nullptr, nullptr);
  const int labels[] = {2, 3, 4, 5};
  const int fields[] = {0, kOldPasswordControl, kNewPasswordControl, kConfirmPasswordControl};
  for (int k = 0; k < 4; ++k) {
    AddControl("static", GetIndString(kLabels, labels[k]).c_str(), 0, 16, 18 + 30 * k, 150, 18, 0);
    if (k == 0) {
      AddControl("static", userName, 0, 170, 18, 190, 18, 109);
    } else {
      AddControl("edit", "", win::WS_BORDER | win::WS_TABSTOP | win::ES_PASSWORD, 170, 16 + 30 * k, 190, 20,
                 fields[k]);
    }
  }
  AddControl("button", GetIndString(kLabels, 6).c_str(), win::WS_TABSTOP | win::BS_DEFPUSHBUTTON, 180, 142, 86, 26,
             kChangeButton);
  AddControl("button", GetIndString(kLabels, 7).c_str(), win::WS_TABSTOP, 274, 142, 86, 26, win::IDCANCEL);
  win::SetFocus(win::GetDlgItem(window, kOldPasswordControl));
  win::BringWindowToTop(window);
  win::UpdateWindow(window);
}

void CloseChangePasswordWindow() {
  if (window == nullptr) return;
  win::HWND closing = window;
  window = nullptr;
  win::DestroyWindow(closing);
}
