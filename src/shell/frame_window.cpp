// The MDI frame's window procedure.
#include "shell/session_report.h"
#include "shell/frame_window.h"

#include "core/failure.h"
#include "core/quit_flag.h"
#include "core/toolbox_windows.h"
#include "data/company_file_state.h"
#include "data/notifications.h"
#include "data/preferences.h"
#include "shell/about_window.h"
#include "windows/menu_bar.h"
#include "shell/file_commands.h"
#include "shell/sign_on_window.h"
#include "shell/menu_commands.h"
#include "shell/no_file_menus.h"
#include "shell/open_requests.h"
#include "shell/status_bar.h"
#include "shell/window_painting.h"
#include "sys/codepage.h"
#include "win/mdi.h"
#include "win/menus.h"
#include "win/message_queue.h"
#include "win/messages.h"
#include "win/painting.h"
#include "win/program_resources.h"
#include "win/shell.h"
#include "windows/event_queues.h"
#include "windows/posted_commands.h"
#include "windows/window_closing.h"
#include "windows/window_table.h"

namespace {

constexpr std::int32_t kRefreshAllCommand = 20801;
constexpr std::int32_t kTileCommand = 20802;
constexpr std::int32_t kCascadeCommand = 20803;
constexpr std::int32_t kArrangeCommand = 20804;
constexpr std::int32_t kCloseAllCommand = 20805;
constexpr std::int32_t kWindowListCommand = 20800;
constexpr std::int32_t kAboutCommandId = 20101;
constexpr std::int32_t kExitCommandId = 20223;
constexpr std::int32_t kLastMenuCommand = 26299;
constexpr std::int32_t kAddOnFirst = 26400;
constexpr std::int32_t kAddOnLast = 26499;
constexpr std::int16_t kLedgerTransferPreference = 755;
constexpr std::int32_t kLedgerTransferReceiveKind = 120;
constexpr std::int32_t kDefaultFontsKind = 86;

bool IsFrameOwnCommand(std::int32_t id) {
  return id == kWindowListCommand || (id >= kFirstMdiChildId && id <= 20899) ||
         (id > kLastMenuCommand && (id < kAddOnFirst || id > kAddOnLast));
}

void CloseAllButFirst() {
  while (WindowCount > 1 && ProgramFailureFlag == 0) CloseAppWindow(AppWindows[WindowCount - 1].hwnd);
}

// Removes every queued frame message of the registered number unrun.
void DropQueued(win::HWND frame, int number) {
  const win::UINT message = AppMessage(number);
  if (message == 0) return;
  win::MSG msg{};
  while (win::PeekMessage(&msg, frame, message, message, win::PM_REMOVE)) {
  }
}

// The frame may close only once the company file closed (the quit flag).
win::LRESULT CloseFrame(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  OfferSessionReport(kSessionReportExit);
  if (ProgramFailureFlag == 0) CloseCompanyFileCommand();
  if (QuitFlag == 0) return 0;
  CloseSignOnWindow();
  CloseAboutWindow();
  ApplyPendingMenuChanges();
  for (int n : {2, 3, 4, 5, 6, 7, 8, 9, 10}) DropQueued(hwnd, n);
  return win::DefFrameProc(hwnd, MdiClientWindow, message, wParam, lParam);
}

std::string LoadResourceText(std::int32_t id) {
  char text[256] = {};
  if (win::LoadString(nullptr, static_cast<win::UINT>(id), text, sizeof text) <= 0) return "";
  return sys::Utf8FromAnsi(text);
}

void ShowMenuHelp(win::HWND frame, win::WPARAM wParam, win::LPARAM lParam) {
  const win::UINT flags = win::HIWORD(wParam);
  if (flags == 0xFFFF && lParam == 0) {
    SetStatusText(0, nullptr, false);
    return;
  }
  win::BOOL maximised = win::FALSE;
  win::SendMessage(MdiClientWindow, win::WM_MDIGETACTIVE, 0, reinterpret_cast<win::LPARAM>(&maximised));
  std::int32_t id = -1;
  if ((flags & win::MF_POPUP) != 0 && (flags & win::MF_SYSMENU) == 0) {
    if (reinterpret_cast<win::HMENU>(lParam) != win::GetMenu(frame)) return;
    id = kMenuHelpBase + win::LOWORD(wParam) - (maximised ? 1 : 0);
  } else if ((flags & win::MF_POPUP) != 0) {
    id = kSystemMenuHelp;
  } else {
    id = win::LOWORD(wParam);
  }
  SetStatusText(0, LoadResourceText(id).c_str(), false);
}

bool HandleRegisteredMessage(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  if (message == 0) return false;
  if (message == AppMessage(1)) {
    ApplyMenuChange(static_cast<std::int32_t>(wParam), lParam);
  } else if (message == AppMessage(2)) {
    win::DrawMenuBar(hwnd);
  } else if (message == AppMessage(3)) {
    PreProcessMultiUserEvents();
  } else if (message == AppMessage(6) || message == AppMessage(7)) {
    ProcessMultiUserMessage(hwnd, message, wParam, lParam);
  } else if (message == AppMessage(10)) {
    // Only requests queued by the user's own socket run; the message itself
    // carries nothing.
    RunQueuedOpenRequests();
  } else if (message == AppMessage(4) || message == AppMessage(5) || message == AppMessage(9)) {
    // The word-processor merge and the outside import are not in the
    // program yet.
  } else {
    return false;
  }
  return true;
}

}  // namespace

void FrameCommand(std::int32_t id, win::WPARAM wParam, win::LPARAM lParam) {
  switch (id) {
    case kRefreshAllCommand: DoMenuCommand(PackCommand(208, 1)); return;
    case kTileCommand: win::SendMessage(MdiClientWindow, win::WM_MDITILE, 0, 0); return;
    case kCascadeCommand: win::SendMessage(MdiClientWindow, win::WM_MDICASCADE, 0, 0); return;
    case kArrangeCommand: win::SendMessage(MdiClientWindow, win::WM_MDIICONARRANGE, 0, 0); return;
    case kCloseAllCommand: CloseAllButFirst(); return;
    case kAboutCommandId: OpenAboutWindow(); return;
    case kExitCommandId: win::SendMessage(FrameWindow, win::WM_CLOSE, 0, 0); return;
    default: break;
  }
  if (IsFrameOwnCommand(id)) {
    win::DefFrameProc(FrameWindow, MdiClientWindow, win::WM_COMMAND, wParam, lParam);
    return;
  }
  const std::int32_t current = CurrentWindow;
  DoMenuCommand(PackCommand(id / 100, id % 100));
  if (IsOpenWindowIndex(current)) CurrentWindow = current;
}

win::LRESULT FrameWndProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  if (HandleRegisteredMessage(hwnd, message, wParam, lParam)) return 0;
  switch (message) {
    case win::WM_CREATE: {
      win::HMENU menu = win::GetMenu(hwnd);
      win::CLIENTCREATESTRUCT ccs{menu != nullptr ? win::GetSubMenu(menu, 0) : nullptr, kFirstMdiChildId};
      MdiClientWindow = win::CreateWindow("mdiclient", nullptr,
                                          win::WS_CHILD | win::WS_CLIPCHILDREN | win::WS_VSCROLL | win::WS_HSCROLL, 0,
                                          0, 0, 0, hwnd, nullptr, nullptr, &ccs);
      CreateStatusBar(hwnd, MdiClientWindow);
      win::ShowWindow(MdiClientWindow, win::SW_SHOW);
      win::DragAcceptFiles(hwnd, win::TRUE);
      return 0;
    }
    case win::WM_DESTROY:
      win::DragAcceptFiles(hwnd, win::FALSE);
      ForgetStatusBar();
      MdiClientWindow = nullptr;
      FrameWindow = nullptr;
      win::PostQuitMessage(0);
      return 0;
    case win::WM_CLOSE:
    case win::WM_QUERYENDSESSION:
      return CloseFrame(hwnd, message, wParam, lParam);
    case win::WM_ACTIVATEAPP:
      if (IsCompanyFileOpen() && wParam != 0) {
        if (GetPreferenceFlag(kLedgerTransferPreference) != 0) PostAppEvent(kOpenKindForValueQueue, kLedgerTransferReceiveKind, 0);
        ProgramActivatedFlag = true;
      }
      return win::DefFrameProc(hwnd, MdiClientWindow, message, wParam, lParam);
    case win::WM_SETTINGCHANGE:
      PostAppEvent(kCloseKindQueue, kDefaultFontsKind, 0);
      return win::DefFrameProc(hwnd, MdiClientWindow, message, wParam, lParam);
    case win::WM_COMMAND:
      FrameCommand(static_cast<std::int32_t>(win::LOWORD(wParam)), wParam, lParam);
      return 0;
    case win::WM_DROPFILES:
      HandleDroppedFile(reinterpret_cast<win::HDROP>(wParam));
      return 0;
    case win::WM_MENUSELECT:
      ShowMenuHelp(hwnd, wParam, lParam);
      return 0;
    case win::WM_INITMENUPOPUP:
      // A menu dropped down shows the states of the window now in front,
      // even one opened by a command with no key or click since.
      UpdateMenuItemStates(IsProgramActive());
      ApplyPendingMenuChanges();
      UpdateEditMenu();
      SetCompanyCommandsForFile(reinterpret_cast<win::HMENU>(wParam));
      return win::DefFrameProc(hwnd, MdiClientWindow, message, wParam, lParam);
    default:
      return win::DefFrameProc(hwnd, MdiClientWindow, message, wParam, lParam);
  }
}
