// The set-up assistant's entry window; see setup_assistant_window.h.
#include "setup/setup_assistant_window.h"

#include "core/string_lists.h"
#include "data/company_file_state.h"
#include "data/company_record.h"
#include "objects/window_kinds.h"
#include "setup/setup_windows.h"
#include "win/controls.h"
#include "win/focus.h"
#include "win/messagebox.h"
#include "win/messages.h"
#include "windows/event_queues.h"
#include "windows/procedure_registry.h"

namespace {

constexpr const char* kSetupAssistantClass = "ZORVSetupAssistantClass";
constexpr std::int16_t kTexts = 2192;
constexpr std::int32_t kFirstPageKind = 141;
constexpr int kPayrollButton = kSetupAssistantFirstPage + 4;
constexpr int kButtonTop = 60;
constexpr int kButtonHeight = 34;
constexpr std::int32_t kOpenTable = 16;

win::HWND window = nullptr;

void Command(int id) {
  if (id >= kSetupAssistantFirstPage && id <= kPayrollButton) {
    PostAppEvent(kOpenKindQueue, SetupPageKindOfButton(id), 0);
  } else if (id == kSetupAssistantClose || id == win::IDCANCEL) {
    CloseSetupAssistant();
  }
}

win::LRESULT SetupAssistantProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  if (MoveFocusOnTab(hwnd, message, wParam)) return 0;
  if (message == win::WM_COMMAND) {
    Command(win::LOWORD(wParam));
    return 0;
  }
  if (message == win::WM_CLOSE) {
    CloseSetupAssistant();
    return 0;
  }
  return win::DefWindowProc(hwnd, message, wParam, lParam);
}

void BuildWindow() {
  window = CreateSetupWindow(kSetupAssistantKind, kSetupAssistantClass, SetupAssistantProc, 420, 340);
  if (window == nullptr) return;
  AddSetupControl(window, "static", GetIndString(kTexts, 2).c_str(), win::WS_VISIBLE, 20, 16, 370, 36, 1);
  for (int button = kSetupAssistantFirstPage; button <= kPayrollButton; ++button) {
    const int top = kButtonTop + kButtonHeight * (button - kSetupAssistantFirstPage);
    win::HWND control = AddSetupControl(window, "button", GetIndString(kTexts, static_cast<std::int16_t>(button - kSetupAssistantFirstPage + 3)).c_str(),
                                        win::WS_VISIBLE | win::WS_TABSTOP, 110, top, 190, 28, button);
    const std::int32_t kind = SetupPageKindOfButton(button);
    const bool available = IsWindowKindBuilt(kind) && ProcTable_Entry(kOpenTable, kind) != nullptr &&
                           (button != kPayrollButton || PayrollAvailable);
    win::EnableWindow(control, available ? 1 : 0);
  }
  AddSetupControl(window, "button", GetIndString(kTexts, 8).c_str(), win::WS_VISIBLE | win::WS_TABSTOP | win::BS_DEFPUSHBUTTON,
                  300, kButtonTop + kButtonHeight * 5 + 10, 90, 26, kSetupAssistantClose);
}

}  // namespace

std::int32_t SetupPageKindOfButton(int button) { return kFirstPageKind + button - kSetupAssistantFirstPage; }

void OpenSetupAssistant(std::int32_t) {
  if (!IsCompanyFileOpen()) return;
  if (window == nullptr) {
    if (IsWindowKindRestricted(kSetupAssistantKind, true)) return;
    BuildWindow();
    if (window == nullptr) return;
  }
  win::SetActiveWindow(window);
  win::SetFocus(win::GetDlgItem(window, kSetupAssistantClose));
  win::BringWindowToTop(window);
}

void CloseSetupAssistant() {
  if (window == nullptr) return;
  win::HWND closing = window;
  window = nullptr;
  DestroySetupWindow(closing);
}

win::HWND SetupAssistantHandle() { return window; }
