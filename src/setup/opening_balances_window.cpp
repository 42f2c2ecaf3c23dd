// The opening balances window; see opening_balances_window.h.
#include "setup/opening_balances_window.h"

#include "core/string_lists.h"
#include "objects/record_lists.h"
#include "objects/window_kinds.h"
#include "setup/opening_balance_panel.h"
#include "setup/opening_balances.h"
#include "setup/setup_windows.h"
#include "win/controls.h"
#include "win/focus.h"
#include "win/messagebox.h"
#include "win/messages.h"

namespace {

constexpr const char* kOpeningBalancesClass = "ZORVOpeningBalancesClass";
constexpr int kHeadingId = 101;
constexpr std::int16_t kLabels = 2191;
constexpr std::int16_t kCloseItem = 7;

win::HWND window = nullptr;
OpeningBalancePanel panel;

void Command(int id, int notice) {
  if (OpeningBalancePanel_Command(panel, id, notice)) return;
  if (id == win::IDOK) {
    OpeningBalancePanel_Next(panel);
  } else if (id == kOpeningBalancesClose) {
    CloseOpeningBalancesWindow();
  }
}

win::LRESULT OpeningBalancesProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  if (MoveFocusOnTab(hwnd, message, wParam)) return 0;
  if (message == win::WM_COMMAND) {
    Command(win::LOWORD(wParam), win::HIWORD(wParam));
    return 0;
  }
  if (message == win::WM_CLOSE) {
    CloseOpeningBalancesWindow();
    return 0;
  }
  return win::DefWindowProc(hwnd, message, wParam, lParam);
}

void BuildWindow() {
  window = CreateSetupWindow(kOpeningBalancesKind, kOpeningBalancesClass, OpeningBalancesProc, 600, 460);
  if (window == nullptr) return;
  AddSetupControl(window, "static", OpeningBalancesHeading().c_str(), win::WS_VISIBLE | win::SS_CENTER, 16, 12, 560, 18,
                  kHeadingId);
  OpeningBalancePanel_Create(panel, window, kOpeningBalancesList, 16, 38);
  OpeningBalancePanel_Show(panel, true);
  AddSetupControl(window, "button", GetIndString(kLabels, kCloseItem).c_str(), win::WS_VISIBLE | win::WS_TABSTOP, 490, 392,
                  86, 26, kOpeningBalancesClose);
}

}  // namespace

void OpenOpeningBalancesWindow(std::int32_t) {
  if (window == nullptr) {
    if (IsWindowKindRestricted(kOpeningBalancesKind, true)) return;
    BuildWindow();
    if (window == nullptr) return;
    FreeRecordList(kOpeningBalanceList);
    panel.current = 0;
    OpeningBalancePanel_Fill(panel);
  }
  win::SetActiveWindow(window);
  win::HWND field = win::GetDlgItem(window, panel.fieldId);
  win::SetFocus(win::IsWindowEnabled(field) ? field : win::GetDlgItem(window, panel.listId));
  win::SendMessage(field, win::EM_SETSEL, 0, -1);
  win::BringWindowToTop(window);
}

bool CloseOpeningBalancesWindow() {
  if (window == nullptr) return true;
  if (!OpeningBalancePanel_Commit(panel)) return false;
  win::HWND closing = window;
  window = nullptr;
  panel = OpeningBalancePanel{};
  DestroySetupWindow(closing);
  return true;
}

win::HWND OpeningBalancesWindowHandle() { return window; }

std::int32_t OpeningBalancesCurrentAccount() { return panel.current; }

void OpeningBalancesWindow_RedrawAccount(std::int32_t account) {
  if (window != nullptr) OpeningBalancePanel_Redraw(panel, account);
}
