// The users on file window; see users_on_file_window.h.
#include "setup/users_on_file_window.h"

#include "core/string_lists.h"
#include "core/toolbox_windows.h"
#include "data/company_file_state.h"
#include "data/notifications.h"
#include "objects/display_names.h"
#include "objects/record_lists.h"
#include "setup/setup_windows.h"
#include "win/controls.h"
#include "win/focus.h"
#include "win/messages.h"
#include "win/painting.h"
#include "win/sysmetrics.h"
#include "win/timers.h"
#include "windows/event_queues.h"

namespace {

constexpr const char* kUsersOnFileClass = "ZORVUsersOnFileClass";
constexpr std::int16_t kLabels = 2057;
constexpr win::UINT_PTR kRefreshTimer = 1;

win::HWND window = nullptr;

win::LRESULT UsersOnFileProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  if (MoveFocusOnTab(hwnd, message, wParam)) return 0;
  if (message == win::WM_TIMER) {
    UsersOnFile_FillRows();
    return 0;
  }
  if (message == win::WM_CLOSE ||
      (message == win::WM_COMMAND && (win::LOWORD(wParam) == kUsersOnFileClose || win::LOWORD(wParam) == 2))) {
    CloseUsersListWindow();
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

std::vector<std::string> UsersOnFileNames() {
  ResetRecordList(kUsersRecordList);
  AppendUserIdsToList(kUsersRecordList);
  std::vector<std::string> names;
  const std::int32_t* ids = RecordListBlock(kUsersRecordList);
  for (std::int32_t k = 0; ids != nullptr && k < RecordListCount(kUsersRecordList); ++k) {
    if (ids[k] != 0) names.emplace_back(User_GetName(ids[k]).c_str());
  }
  return names;
}

void UsersOnFile_FillRows() {
  if (window == nullptr) return;
  win::HWND list = win::GetDlgItem(window, kUsersOnFileList);
  win::SendMessage(list, win::LB_RESETCONTENT, 0, 0);
  for (const std::string& name : UsersOnFileNames()) {
    win::SendMessage(list, win::LB_ADDSTRING, 0, reinterpret_cast<win::LPARAM>(name.c_str()));
  }
}

void OpenUsersListWindow(std::int32_t) {
  if (window != nullptr) {
    win::BringWindowToTop(window);
    return;
  }
  win::WNDCLASS cls{0,       UsersOnFileProc, 0, 0, nullptr, nullptr, nullptr, win::GetSysColorBrush(win::COLOR_BTNFACE),
                    nullptr, kUsersOnFileClass};
  win::RegisterClass(&cls);  // fails harmlessly once registered
  window = win::CreateWindow(kUsersOnFileClass, GetIndString(kLabels, 1).c_str(),
                             win::WS_POPUP | win::WS_CAPTION | win::WS_SYSMENU | win::WS_VISIBLE, 260, 140, 300, 300,
                             FrameWindow, nullptr, nullptr, nullptr);
  if (window == nullptr) return;
  AddControl("static", GetIndString(kLabels, 2).c_str(), 0, 14, 12, 260, 18, 0);
  AddControl("listbox", "", win::WS_BORDER | win::WS_TABSTOP | win::WS_VSCROLL, 14, 34, 262, 186, kUsersOnFileList);
  AddControl("button", GetIndString(kLabels, 3).c_str(), win::WS_TABSTOP | win::BS_DEFPUSHBUTTON, 190, 232, 86, 26,
             kUsersOnFileClose);
  UsersOnFile_FillRows();
  win::SetTimer(window, kRefreshTimer, kUsersOnFileRefreshMs, nullptr);
  win::SetActiveWindow(window);
  win::SetFocus(win::GetDlgItem(window, kUsersOnFileList));
  win::BringWindowToTop(window);
  win::UpdateWindow(window);
}

void CloseUsersListWindow() {
  if (window == nullptr) return;
  win::HWND closing = window;
  window = nullptr;
  win::KillTimer(closing, kRefreshTimer);
  win::DestroyWindow(closing);
  ReturnToFrame();
  PostAppEvent(kQueueListUpdate, kUsersRecordList);
}

win::HWND UsersListWindowHandle() { return window; }
