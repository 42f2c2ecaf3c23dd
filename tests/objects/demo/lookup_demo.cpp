// The lookup list on a display, for trying it as a person would: a fresh
// company file of nine accounts in a temporary folder and a window with one
// account field. Text that names several accounts (or none), or the Display
// List command (Ctrl+L) in the field, opens the lookup list; the account
// chosen there comes back into the field, and the demo prints it.
//   lookup_demo [--several] [picture.png]
// With --several the field takes several accounts: Display List (Ctrl+L)
// opens the multiple-choice list, and the demo prints the accounts ticked.
// With a picture name (headless) it writes the frame to a PNG and ends;
// without one it runs until the frame is closed.
#include <cstdio>
#include <filesystem>
#include <string>

#include "core/port_text_style.h"
#include "core/resource_files.h"
#include "windows/control_drawing.h"
#include "data/company_file.h"
#include "data/company_file_state.h"
#include "data/file_spec.h"
#include "data/updates.h"
#include "objects/lookup_test_window.h"
#include "temp_folder.h"
#include "win/headless.h"
#include "win/message_queue.h"
#include "windows/class_factory.h"
#include "windows/dialog_manager.h"
#include "windows/event_queues.h"
#include "windows/field_keys.h"
#include "windows/procedure_registry.h"
#include "windows/window_closing.h"

namespace {

using namespace lookuptest;

win::LRESULT FrameProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  if (message == win::WM_CREATE) {
    win::CLIENTCREATESTRUCT ccs{nullptr, 20806};
    MdiClientWindow = win::CreateWindow("mdiclient", nullptr, win::WS_CHILD | win::WS_CLIPCHILDREN | win::WS_VISIBLE,
                                        0, 0, 0, 0, hwnd, nullptr, nullptr, &ccs);
    return 0;
  }
  if (message == win::WM_DESTROY) win::PostQuitMessage(0);
  return win::DefFrameProc(hwnd, MdiClientWindow, message, wParam, lParam);
}

win::LRESULT ChildProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  if (message == win::WM_CLOSE) {
    CloseAppWindow(hwnd);
    return 0;
  }
  const std::int32_t index = FindWindowByHwnd(hwnd);
  if (message == win::WM_SETFOCUS && index >= 0 && AppWindows[index].editHwnd != nullptr) {
    win::SetFocus(AppWindows[index].editHwnd);
    return 0;
  }
  return listwindow::ListChildProc(hwnd, message, wParam, lParam);
}

// Says which account the field holds after each choice; with several
// accounts, which ones were ticked.
class PrintingAsking : public AskingController {
 public:
  std::int32_t AcceptHandedRecord(sys::CString& text, std::int32_t value, std::int32_t queryOnly) override {
    const AppWindowSlot* slot = CurrentSlot();
    LookupChoices* choices = slot != nullptr ? FindLookupChoices(slot->hwnd) : nullptr;
    if (choices == nullptr || queryOnly != 0) return AskingController::AcceptHandedRecord(text, value, queryOnly);
    choices->ids = CurrentLookupSelection();
    std::printf("%zu accounts ticked%s\n", choices->ids.size(), choices->ids.empty() ? " (all)" : ":");
    for (std::int32_t id : choices->ids) std::printf("  %s\n", Account_GetNumberAndName(id, true).c_str());
    std::fflush(stdout);
    return 1;
  }
  std::int32_t OnFieldEditEnd(std::int32_t failed) override {
    const std::int32_t before = account;
    const std::int32_t r = AskingController::OnFieldEditEnd(failed);
    if (account != before) {
      std::printf("the field holds %s\n", Account_GetNumberAndName(account, true).c_str());
      std::fflush(stdout);
    }
    return r;
  }
};

void Pump() {
  win::MSG msg;
  while (win::PeekMessage(&msg, nullptr, 0, 0, win::PM_REMOVE)) {
    if (PreTranslateAppMessage(&msg) == kKeySwallow) continue;
    win::TranslateMessage(&msg);
    win::DispatchMessage(&msg);
  }
  ProcessAppEvents();
}

}  // namespace

int main(int argc, char** argv) {
  const bool several = argc > 1 && std::string(argv[1]) == "--several";
  const char* picture = argc > (several ? 2 : 1) ? argv[several ? 2 : 1] : nullptr;
  TempFolder folder;
  const std::string bin = std::filesystem::read_symlink("/proc/self/exe").parent_path().string() + "/";
  SetResourceFolder(bin.c_str());
  OpenApplicationResourceFiles();
  InitDataEngine(nullptr, 0, 0, 0);
  CompanyFileSpec.SetPath(folder.Native("company.zrv").c_str());
  CompanyFile.openMode = kOpenModeShared;
  CreateCompanyDataFile();
  AddLookupAccounts();
  SetUpDefaultFonts("MS Sans Serif", 8, "MS Sans Serif", 8, "MS Sans Serif", 8, false);
  InitStandardColours();

  win::WNDCLASS frameClass{0, FrameProc, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, "ZORVFrameClass"};
  win::WNDCLASS childClass{0,       ChildProc, 0,       kToolboxWindowExtraBytes, nullptr, nullptr, nullptr,
                           nullptr, nullptr,   kChildWindowClass};
  win::WNDCLASS dialogClass{0,       LookupDialogProc, 0,       kToolboxWindowExtraBytes, nullptr, nullptr,
                            nullptr, nullptr,          nullptr, kDialogWindowClass};
  win::RegisterClass(&frameClass);
  win::RegisterClass(&childClass);
  win::RegisterClass(&dialogClass);
  FrameWindow = win::CreateWindow("ZORVFrameClass", "Lookup list demo", win::WS_OVERLAPPEDWINDOW | win::WS_CLIPCHILDREN,
                                  20, 20, 760, 560, nullptr, nullptr, nullptr, nullptr);
  if (FrameWindow == nullptr) return 1;
  win::ShowWindow(FrameWindow, win::SW_SHOW);
  RegisterLookupListProcedures();
  WindowProcRegistry_Construct();
  InstallDialogManager();
  AppEventEnvironment environment = GetAppEventEnvironment();
  environment.doMenuCommand = LookupMenuCommand;
  SetAppEventEnvironment(environment);
  RegisterControllerClass(kAskingKind, [](std::int32_t) -> WindowController* { return new PrintingAsking(); });
  Pump();
  if (OpenAppWindow(kAskingKind, kAskingWindow) != 1) return 1;
  if (several) SetLookupChoices(AppWindows[FindWindowSlot(kAskingKind)].hwnd, LookupChoices{});
  DispatchKindOpen(kAskingKind);
  Pump();
  if (picture != nullptr) return win::headless::SaveWindowPNG(FrameWindow, picture) ? 0 : 1;
  win::MSG msg;
  while (win::GetMessage(&msg, nullptr, 0, 0) > 0) {
    if (PreTranslateAppMessage(&msg) != kKeySwallow) {
      win::TranslateMessage(&msg);
      win::DispatchMessage(&msg);
    }
    ProcessAppEvents();
  }
  WindowProcRegistry_Destruct();
  CloseCompanyFile();
  ExitDataEngine();
  return 0;
}
