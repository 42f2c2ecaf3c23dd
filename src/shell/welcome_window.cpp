// The welcome window (see welcome_window.h).
#include "shell/welcome_window.h"

#include <cstdint>
#include <filesystem>
#include <string>

#include "core/alerts.h"
#include "core/failure.h"
#include "data/file_spec.h"
#include "objects/window_kinds.h"
#include "shell/help.h"
#include "shell/program_entry.h"
#include "shell/sign_on.h"
#include "shell/sign_on_window.h"
#include "win/controls.h"
#include "win/focus.h"
#include "win/window.h"
#include "windows/event_queues.h"
#include "windows/focus_navigation.h"
#include "windows/procedure_registry.h"
#include "windows/window_table.h"

namespace {

constexpr std::int32_t kFileMenu = 202;
constexpr std::int32_t kNewItem = 1;
constexpr std::int32_t kOpenItem = 2;
constexpr std::int32_t kExitItem = 23;
constexpr std::int32_t kHelpTopic = 5;

win::HWND Button(int controlId) {
  const std::int32_t n = FindWindowSlot(kWelcomeWindowKind);
  return n >= 0 ? win::GetDlgItem(AppWindows[n].hwnd, controlId) : nullptr;
}

// Closes the window, then runs the File menu's command.
void HandToFileMenu(std::int32_t item) {
  PostAppEvent(kCloseKindQueue, kWelcomeWindowKind, 0);
  PostAppEvent(kMenuCommandQueue, kFileMenu, item);
}

// The sample company, made when it is missing, goes to the sign-on window
// with the last user of that file proposed.
void OpenSample() {
  const std::string path = SampleCompanyPath();
  std::error_code ignored;
  if (!std::filesystem::is_regular_file(path, ignored) && !CreateSampleCompanyFile(path)) {
    ShowMessage(("The company file " + path + " could not be made.").c_str());
    return;
  }
  CompanyFileSpec.SetPath(path.c_str());
  SignOnUserName = GetLastSignOnUserName();
  PostAppEvent(kCloseKindQueue, kWelcomeWindowKind, 0);
  PostAppEvent(kOpenKindQueue, kSignOnWindowKind);
}

// The push-button procedure: the control comes as its handle.
void WelcomeControlClick(std::int32_t control) {
  for (int id = kWelcomeOpenButton; id <= kWelcomeExitButton; ++id) {
    win::HWND button = Button(id);
    if (button != nullptr && static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(button)) == control) {
      RunWelcomeButton(id);
      return;
    }
  }
}

}  // namespace

void OpenWelcomeWindow(std::int32_t) {
  ProgramFailureFlag = 0;
  OpenWindowOfKind(kWelcomeWindowKind);
  if (ProgramFailureFlag != 0 || WindowWasOpen != 0) return;
  if (win::HWND open = Button(kWelcomeOpenButton)) win::SetFocus(open);
}

void RunWelcomeButton(int controlId) {
  switch (controlId) {
    case kWelcomeOpenButton: HandToFileMenu(kOpenItem); break;
    case kWelcomeNewButton: HandToFileMenu(kNewItem); break;
    case kWelcomeSampleButton: OpenSample(); break;
    case kWelcomeHelpButton: DoHelpMenuCommand(kHelpTopic); break;
    case kWelcomeExitButton: HandToFileMenu(kExitItem); break;
    default: break;
  }
}

void RegisterWelcomeWindow() {
  RegisterKindProc(16, kWelcomeWindowKind, OpenWelcomeWindow);
  RegisterKindProc(4, kWelcomeWindowKind, WelcomeControlClick);
  RegisterKindProc(14, kWelcomeWindowKind, [](std::int32_t) { MoveFocusToNextField(); });
}
