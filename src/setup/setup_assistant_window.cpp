// The set-up assistant's entry window; see setup_assistant_window.h.
#include "setup/setup_assistant_window.h"

#include "core/failure.h"
#include "data/company_file_state.h"
#include "data/company_record.h"
#include "objects/window_kinds.h"
#include "win/controls.h"
#include "win/focus.h"
#include "windows/event_queues.h"
#include "windows/focus_navigation.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_opening.h"
#include "windows/window_table.h"

namespace {

constexpr std::int32_t kFirstPageKind = 141;
constexpr int kPayrollButton = kSetupAssistantFirstPage + 4;
constexpr std::int32_t kOpenTable = 16;
constexpr std::int32_t kButtonTable = 4;
constexpr std::int32_t kTabTable = 14;

win::HWND Button(int id) {
  const std::int32_t n = FindWindowSlot(kSetupAssistantKind);
  return n >= 0 ? FindChildWindowById(id, n) : nullptr;
}

void EnablePageButtons() {
  for (int button = kSetupAssistantFirstPage; button <= kPayrollButton; ++button) {
    const std::int32_t kind = SetupPageKindOfButton(button);
    const bool available = IsWindowKindBuilt(kind) && ProcTable_Entry(kOpenTable, kind) != nullptr &&
                           (button != kPayrollButton || PayrollAvailable);
    win::EnableWindow(Button(button), available ? 1 : 0);
  }
}

void RunButton(int id) {
  if (id >= kSetupAssistantFirstPage && id <= kPayrollButton) {
    PostAppEvent(kOpenKindQueue, SetupPageKindOfButton(id), 0);
  } else if (id == kSetupAssistantClose) {
    PostAppEvent(kCloseKindQueue, kSetupAssistantKind, 0);
  }
}

// The push-button procedure: the control comes as its handle.
void ButtonClick(std::int32_t control) {
  for (int id = kSetupAssistantFirstPage; id <= kSetupAssistantClose; ++id) {
    win::HWND button = Button(id);
    if (button != nullptr && static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(button)) == control) {
      RunButton(id);
      return;
    }
  }
}

}  // namespace

std::int32_t SetupPageKindOfButton(int button) { return kFirstPageKind + button - kSetupAssistantFirstPage; }

void OpenSetupAssistant(std::int32_t) {
  if (!IsCompanyFileOpen()) return;
  ProgramFailureFlag = 0;
  OpenWindowOfKind(kSetupAssistantKind);
  if (ProgramFailureFlag != 0 || FindWindowSlot(kSetupAssistantKind) < 0) return;
  EnablePageButtons();
  if (win::HWND close = Button(kSetupAssistantClose)) win::SetFocus(close);
}

void CloseSetupAssistant() {
  const std::int32_t n = FindWindowSlot(kSetupAssistantKind);
  if (n >= 0) DisposeAppWindow(n);
}

win::HWND SetupAssistantHandle() {
  const std::int32_t n = FindWindowSlot(kSetupAssistantKind);
  return n >= 0 ? AppWindows[n].hwnd : nullptr;
}

void RegisterSetupAssistant() {
  RegisterKindProc(kButtonTable, kSetupAssistantKind, ButtonClick);
  RegisterKindProc(kTabTable, kSetupAssistantKind, [](std::int32_t) { MoveFocusToNextField(); });
}
