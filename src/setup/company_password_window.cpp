// The company password window; see company_password_window.h.
#include "setup/company_password_window.h"

#include <strings.h>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/string_lists.h"
#include "core/toolbox_windows.h"
#include "data/company_record.h"
#include "data/notifications.h"
#include "data/preferences.h"
#include "data/updates.h"
#include "setup/passwords.h"
#include "setup/users.h"
#include "setup/setup_windows.h"
#include "win/controls.h"
#include "win/focus.h"
#include "win/messagebox.h"
#include "win/messages.h"
#include "win/painting.h"
#include "win/sysmetrics.h"

namespace {

constexpr const char* kCompanyPasswordClass = "ZORVCompanyPasswordClass";
constexpr std::int16_t kTexts = 1960;
constexpr std::int16_t kDifferItem = 4;
constexpr std::int16_t kAdministratorsItem = 5;
constexpr std::int16_t kPasswordForCreditLimits = 1003;
constexpr std::int32_t kCompanyPasswordNotice = 1006;
constexpr std::int32_t kPreferencesKind = 10;
constexpr unsigned kMaxPasswordLength = 255;

win::HWND window = nullptr;
bool settingNew = false;

std::string FieldText(int id) {
  char text[kMaxPasswordLength + 1] = {};
  win::GetWindowText(win::GetDlgItem(window, id), text, sizeof text);
  return text;
}

void Refuse(std::int16_t item, int field) {
  AlertFromStringList(kTexts, item);
  win::SetFocus(win::GetDlgItem(window, field));
  ProgramFailureFlag = 1;
}

// Switches the credit-limit password off; inside the caller's update.
void SwitchPasswordOff() {
  SetPreferenceFlag(kPasswordForCreditLimits, 0);
  NotifyCheckWindow(kPreferencesKind, nullptr);
}

void Ok() {
  const std::string password = FieldText(kCompanyPasswordField);
  if (strcasecmp(password.c_str(), FieldText(kCompanyConfirmationField).c_str()) != 0) {
    return Refuse(kDifferItem, kCompanyConfirmationField);
  }
  const std::int32_t administrator = FindAdministrator();
  if (!password.empty() && administrator != 0 && PasswordMatches(administrator, password)) {
    return Refuse(kAdministratorsItem, kCompanyPasswordField);
  }
  if (!BeginUpdate()) return;
  CompareCompanyText(kCompanyPasswordText, kCompanyPasswordNotice,
                     password.empty() ? "" : HashUserPassword(password).c_str());
  if (password.empty()) SwitchPasswordOff();
  EndUpdate();
  CloseCompanyPasswordWindow();
}

void Cancel() {
  if (settingNew && !HasCompanyPassword() && BeginUpdate()) {
    SwitchPasswordOff();
    EndUpdate();
  }
  CloseCompanyPasswordWindow();
}

win::LRESULT CompanyPasswordProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  if (MoveFocusOnTab(hwnd, message, wParam)) return 0;
  if (message == win::WM_COMMAND) {
    const int id = win::LOWORD(wParam);
    if (id == kCompanyPasswordOk || id == win::IDOK) {
      Ok();
      return 0;
    }
    if (id == kCompanyPasswordCancel || id == win::IDCANCEL) {
      Cancel();
      return 0;
    }
  }
  if (message == win::WM_CLOSE) {
    Cancel();
    return 0;
  }
  return win::DefWindowProc(hwnd, message, wParam, lParam);
}

void AddControl(const char* cls, const char* text, win::DWORD style, int x, int y, int w, int h, int id) {
  win::HWND control = win::CreateWindow(cls, text, win::WS_CHILD | win::WS_VISIBLE | style, x, y, w, h, window,
                                        reinterpret_cast<win::HMENU>(static_cast<win::UINT_PTR>(id)), nullptr, nullptr);
  win::SetWindowPos(control, win::HWND_BOTTOM, 0, 0, 0, 0, win::SWP_NOMOVE | win::SWP_NOSIZE | win::SWP_NOACTIVATE);
}

}  // namespace

bool HasCompanyPassword() { return !GetCompanyText(kCompanyPasswordText).IsEmpty(); }

bool CheckCompanyPassword(const std::string& typed) {
  const sys::CString stored = GetCompanyText(kCompanyPasswordText);
  return !stored.IsEmpty() && CheckUserPassword(typed, stored.c_str());
}

void OpenCompanyPasswordWindow(std::int32_t mode) {
  if (window != nullptr) {
    win::BringWindowToTop(window);
    return;
  }
  settingNew = mode != 1;
  win::WNDCLASS cls{0,       CompanyPasswordProc, 0, 0, nullptr, nullptr, nullptr,
                    win::GetSysColorBrush(win::COLOR_BTNFACE), nullptr, kCompanyPasswordClass};
  win::RegisterClass(&cls);  // fails harmlessly once registered
  window = win::CreateWindow(kCompanyPasswordClass, GetIndString(kTexts, 1).c_str(),
                             win::WS_POPUP | win::WS_CAPTION | win::WS_SYSMENU | win::WS_VISIBLE, 240, 180, 380, 170,
                             FrameWindow, nullptr, nullptr, nullptr);
  if (window == nullptr) return;
  for (int k = 0; k < 2; ++k) {
    AddControl("static", GetIndString(kTexts, static_cast<std::int16_t>(2 + k)).c_str(), 0, 16, 20 + 32 * k, 150, 18,
               0);
    AddControl("edit", "", win::WS_BORDER | win::WS_TABSTOP | win::ES_PASSWORD, 170, 18 + 32 * k, 190, 22,
               kCompanyPasswordField + k);
    win::SendMessage(win::GetDlgItem(window, kCompanyPasswordField + k), win::EM_LIMITTEXT, kMaxPasswordLength, 0);
  }
  AddControl("button", GetIndString(kTexts, 6).c_str(), win::WS_TABSTOP | win::BS_DEFPUSHBUTTON, 180, 96, 86, 26,
             kCompanyPasswordOk);
  AddControl("button", GetIndString(kTexts, 7).c_str(), win::WS_TABSTOP, 274, 96, 86, 26, kCompanyPasswordCancel);
  win::SetActiveWindow(window);
  win::SetFocus(win::GetDlgItem(window, kCompanyPasswordField));
  win::BringWindowToTop(window);
  win::UpdateWindow(window);
}

void CloseCompanyPasswordWindow() {
  if (window == nullptr) return;
  win::HWND closing = window;
  window = nullptr;
  win::DestroyWindow(closing);
  ReturnToFrame();
}

win::HWND CompanyPasswordWindowHandle() { return window; }
