// The set-up windows' registration; see setup_windows.h.
#include "setup/setup_windows.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/resource_files.h"
#include "core/resource_layouts.h"
#include "objects/window_kinds.h"
#include "setup/company_information_window.h"
#include "setup/company_password_window.h"
#include "setup/custom_lists_window.h"
#include "setup/accounts_setup_page.h"
#include "setup/default_fonts_window.h"
#include "setup/exchange_balance_window.h"
#include "setup/form_messages_window.h"
#include "setup/labels_window.h"
#include "setup/general_setup_page.h"
#include "setup/integrity_check_window.h"
#include "setup/linked_accounts_window.h"
#include "setup/new_fiscal_year_window.h"
#include "setup/new_payroll_year_window.h"
#include "setup/online_service_window.h"
#include "setup/opening_balances_window.h"
#include "setup/payroll_setup_page.h"
#include "setup/payroll_setup_steps.h"
#include "setup/setup_assistant_window.h"
#include "setup/preferences_window.h"
#include "setup/purge_window.h"
#include "setup/sales_purchases_setup_page.h"
#include "setup/users_access_window.h"
#include "setup/user_details_window.h"
#include "setup/users_on_file_window.h"
#include "core/toolbox_windows.h"
#include "win/dialogs.h"
#include "win/focus.h"
#include "win/input.h"
#include "win/messages.h"
#include "win/sysmetrics.h"
#include "windows/event_queues.h"
#include "windows/procedure_registry.h"
#include "windows/window_closing.h"
#include "windows/window_table.h"

namespace {

constexpr std::int32_t kOpenTable = 16;
constexpr std::int32_t kOpenWithValueTable = 1;
constexpr int kWindTitleOffset = 18;
constexpr int kWindowLeft = 60;
constexpr int kWindowTop = 60;

// The set-up windows made by CreateSetupWindow, the latest last.
std::vector<win::HWND> openWindows;

// The set-up windows hidden while a program window one of them opened is
// open, in the order they come back.
struct SteppedAside {
  win::HWND window;
  std::int32_t kind;
};
std::vector<SteppedAside> steppedAside;

// A program window closed: the set-up windows waiting on its kind come
// back once no window of the kind is left.
void ReturnSteppedAsideWindows(std::int32_t kind) {
  if (FindWindowSlot(kind) != -1) return;
  std::vector<win::HWND> back;
  std::erase_if(steppedAside, [&](const SteppedAside& s) {
    if (s.kind != kind) return false;
    back.push_back(s.window);
    return true;
  });
  for (win::HWND window : back) BringSetupWindowToFront(window);
}

std::int16_t Read16(const std::uint8_t* data, int at) {
  std::int16_t value = 0;
  std::memcpy(&value, data + at, 2);
  return value;
}

}  // namespace

void RegisterSetupWindows() {
  RegisterKindProc(kOpenTable, kUsersAccessKind, OpenUsersAccessWindow);
  RegisterKindProc(kOpenTable, kUserDetailsKind, [](std::int32_t parameter) { OpenUserDetailsWindow(parameter < 2); });
  RegisterKindProc(kOpenTable, kUsersOnFileKind, OpenUsersListWindow);
  RegisterKindProc(kOpenTable, kPreferencesKind, OpenPreferencesWindow);
  RegisterKindProc(kOpenTable, kCompanyPasswordKind, OpenCompanyPasswordWindow);
  RegisterKindProc(kOpenTable, kLinkedAccountsKind, [](std::int32_t) { OpenLinkedAccountsWindow(0); });
  RegisterKindProc(kOpenWithValueTable, kLinkedAccountsKind, OpenLinkedAccountsWindow);
  RegisterLinkedAccountsProcedures();
  RegisterKindProc(kOpenTable, kOpeningBalancesKind, OpenOpeningBalancesWindow);
  RegisterKindProc(kOpenWithValueTable, kExchangeBalanceKind, ExchangeAccountBalance_OpenWith);
  RegisterExchangeBalanceProcedures();
  RegisterKindProc(kOpenTable, kSetupAssistantKind, OpenSetupAssistant);
  RegisterSetupAssistant();
  RegisterKindProc(kOpenTable, kGeneralSetupKind, OpenGeneralSetupPage);
  RegisterKindProc(kOpenTable, kAccountsSetupKind, OpenAccountsSetupPage);
  RegisterSalesPurchasesSetupPages();
  RegisterKindProc(kOpenTable, kPayrollSetupKind, OpenPayrollSetupPage);
  RegisterKindProc(kOpenTable, kCompanyInformationKind, OpenCompanyInformationWindow);
  RegisterKindProc(kOpenTable, kOnlineServiceKind, OpenOnlineServiceWindow);
  RegisterOnlineServiceProcedures();
  RegisterKindProc(kOpenTable, kFormMessagesKind, OpenFormMessagesWindow);
  RegisterKindProc(kOpenTable, kDefaultFontsKind, OpenDefaultFontsWindow);
  RegisterKindProc(kOpenTable, kLabelsKind, OpenLabelsWindow);
  RegisterKindProc(kOpenWithValueTable, kLabelsKind, ShowLabelsPage);
  RegisterKindProc(kOpenTable, kCustomListsKind, [](std::int32_t) { OpenCustomListsWindow(-1); });
  RegisterKindProc(kOpenWithValueTable, kCustomListsKind, OpenCustomListsWindow);
  RegisterKindProc(kOpenWithValueTable, kCustomListEntryKind, OpenCustomListEntry);
  RegisterCustomListEntryProcedures();
  RegisterKindProc(kOpenTable, kNewFiscalYearKind, OpenNewFiscalYearWindow);
  RegisterKindProc(kOpenTable, kNewPayrollYearKind, OpenNewPayrollYearWindow);
  RegisterKindProc(kOpenTable, kIntegrityCheckKind, OpenIntegrityCheck);
  for (std::int32_t kind : kPurgeKinds) RegisterKindProc(kOpenTable, kind, PurgeWindowOpener(kind));
}

win::HWND SetupDialogHandle() {
  for (auto it = openWindows.rbegin(); it != openWindows.rend(); ++it) {
    if (win::GetActiveWindow() == *it) return *it;
  }
  for (win::HWND window : {CompanyPasswordWindowHandle(), PreferencesWindowHandle()}) {
    if (window != nullptr && win::GetActiveWindow() == window) return window;
  }
  if (!openWindows.empty()) return openWindows.back();
  if (win::HWND password = CompanyPasswordWindowHandle()) return password;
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

win::HWND CreateSetupWindow(std::int32_t kind, const char* className, win::WNDPROC proc, int width, int height) {
  win::WNDCLASS cls{0, proc, 0, 0, nullptr, nullptr, nullptr, win::GetSysColorBrush(win::COLOR_BTNFACE), nullptr, className};
  win::RegisterClass(&cls);  // fails harmlessly once registered
  std::string title;
  if (auto* wind = static_cast<const std::uint8_t*>(GetResource(MakeResType("WIND"), WindowResourceOfKind(kind)))) {
    height = std::max(height, Read16(wind, 4) - Read16(wind, 0));
    width = std::max(width, Read16(wind, 6) - Read16(wind, 2));
    title = reinterpret_cast<const char*>(wind + kWindTitleOffset);
    ReleaseResource(const_cast<std::uint8_t*>(wind));
  }
  win::HWND window = win::CreateWindow(className, title.c_str(), win::WS_POPUP | win::WS_CAPTION | win::WS_SYSMENU | win::WS_VISIBLE,
                                       kWindowLeft, kWindowTop, width, height, FrameWindow, nullptr, nullptr, nullptr);
  if (window != nullptr) openWindows.push_back(window);
  return window;
}

void OpenKindBesideSetupWindow(win::HWND window, std::int32_t kind, std::int32_t value) {
  if (IsWindowKindRestricted(kind, false)) return;
  PostAppEvent(value < 0 ? kOpenKindQueue : kOpenKindForValueQueue, kind, value < 0 ? 0 : value);
  if (window == nullptr || !win::IsWindow(window)) return;
  SetWindowClosedNotice(ReturnSteppedAsideWindows);
  // The frame takes the keys before the windows hide, so that the
  // display's keyboard goes with them. Every shown set-up window steps
  // aside (they all stand in front of the program's windows), the one
  // that opened the kind last, so that it comes back in front.
  if (FrameWindow != nullptr) {
    win::SetActiveWindow(FrameWindow);
    win::SetFocus(FrameWindow);
  }
  std::vector<win::HWND> aside;
  for (win::HWND open : openWindows) {
    if (open != window && win::IsWindowVisible(open)) aside.push_back(open);
  }
  aside.push_back(window);
  for (win::HWND hidden : aside) {
    steppedAside.push_back({hidden, kind});
    win::ShowWindow(hidden, win::SW_HIDE);
  }
}

void BringSetupWindowToFront(win::HWND window) {
  if (window == nullptr || !win::IsWindow(window)) return;
  std::erase_if(steppedAside, [window](const SteppedAside& s) { return s.window == window; });
  win::ShowWindow(window, win::SW_SHOW);
  win::SetActiveWindow(window);
  win::BringWindowToTop(window);
}

void DestroySetupWindow(win::HWND window) {
  std::erase_if(steppedAside, [window](const SteppedAside& s) { return s.window == window; });
  std::erase(openWindows, window);
  win::DestroyWindow(window);
  ReturnToFrame();
}

win::HWND AddSetupControl(win::HWND window, const char* cls, const char* text, win::DWORD style, int x, int y, int w,
                          int h, int id) {
  win::HWND control = win::CreateWindow(cls, text, win::WS_CHILD | style, x, y, w, h, window,
                                        reinterpret_cast<win::HMENU>(static_cast<win::UINT_PTR>(id)), nullptr, nullptr);
  win::SetWindowPos(control, win::HWND_BOTTOM, 0, 0, 0, 0, win::SWP_NOMOVE | win::SWP_NOSIZE | win::SWP_NOACTIVATE);
  return control;
}
