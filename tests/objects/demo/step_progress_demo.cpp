// The step progress window on a display, for trying it as a person would:
// a fresh company file in a temporary folder and the window over it, its
// bar advanced one step of forty every tenth of a second, as an import
// would; Cancel closes it and ends the demo.
//   step_progress_demo [picture.png]
// With a picture name (headless) it draws the window half done, writes it
// to a PNG and ends.
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "core/resource_files.h"
#include "data/company_file.h"
#include "data/company_file_state.h"
#include "data/file_spec.h"
#include "objects/step_progress_window.h"
#include "shell/app_window_proc.h"
#include "temp_folder.h"
#include "windows/window_controller.h"
#include "windows/window_opening.h"
#include "windows/window_table.h"
#include "win/headless.h"
#include "win/mdi.h"
#include "win/message_queue.h"
#include "windows/class_factory.h"
#include "windows/dialog_manager.h"
#include "windows/event_queues.h"
#include "windows/field_keys.h"
#include "windows/procedure_registry.h"
#include "windows/window_closing.h"

namespace {

constexpr std::int64_t kSteps = 40;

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

void Pump() {
  win::MSG msg;
  while (win::PeekMessage(&msg, nullptr, 0, 0, win::PM_REMOVE)) {
    if (PreTranslateAppMessage(&msg) == kKeySwallow) continue;
    win::TranslateMessage(&msg);
    win::DispatchMessage(&msg);
  }
  ProcessAppEvents();
}

void Step(std::int64_t done) {
  StepProgress_SetDone(done);
  ProcTable_Dispatch(kStepProgressKind, 0);
}

}  // namespace

int main(int argc, char** argv) {
  const char* picture = argc > 1 ? argv[1] : nullptr;
  TempFolder folder;
  const std::string bin = std::filesystem::read_symlink("/proc/self/exe").parent_path().string() + "/";
  SetResourceFolder(bin.c_str());
  OpenApplicationResourceFiles();
  InitDataEngine(nullptr, 0, 0, 0);
  CompanyFileSpec.SetPath(folder.Native("company.zrv").c_str());
  CompanyFile.openMode = kOpenModeShared;
  CreateCompanyDataFile();

  win::WNDCLASS frameClass{0, FrameProc, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, "ZORVFrameClass"};
  // The program's own window procedure paints the window as the program does.
  win::WNDCLASS childClass{0,       AppWindowProc, 0,       kToolboxWindowExtraBytes, nullptr, nullptr,
                           nullptr, nullptr,       nullptr, kChildWindowClass};
  win::RegisterClass(&frameClass);
  win::RegisterClass(&childClass);
  win::WNDCLASS dialogClass = childClass;
  dialogClass.lpszClassName = kDialogWindowClass;
  win::RegisterClass(&dialogClass);
  FrameWindow = win::CreateWindow("ZORVFrameClass", "Step progress demo", win::WS_OVERLAPPEDWINDOW | win::WS_CLIPCHILDREN,
                                  20, 20, 640, 400, nullptr, nullptr, nullptr, nullptr);
  if (FrameWindow == nullptr) return 1;
  win::ShowWindow(FrameWindow, win::SW_SHOW);
  SetControllerWindowOpener([](std::int32_t kind) { OpenAppWindow(kind, kStepProgressKind); });
  RegisterStepProgressClass();
  WindowProcRegistry_Construct();
  InstallDialogManager();
  StepProgress_SetHeading("Importing Accounts");
  StepProgress_SetMessage("Reading accounts.txt");
  StepProgress_SetTotal(kSteps);
  Step(0);
  Pump();
  if (picture != nullptr) {
    Step(kSteps / 2);
    Pump();
    const std::int32_t window = FindWindowSlot(kStepProgressKind);
    if (window < 0) return 1;
    // The window is a top-level dialog of its own, not inside the frame.
    return win::headless::SaveWindowPNG(AppWindows[window].hwnd, picture) ? 0 : 1;
  }
  for (std::int64_t done = 1; FindWindowSlot(kStepProgressKind) >= 0; ++done) {
    if (done <= kSteps) Step(done);
    for (int i = 0; i < 10; ++i) {
      Pump();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  WindowProcRegistry_Destruct();
  CloseCompanyFile();
  ExitDataEngine();
  return 0;
}
