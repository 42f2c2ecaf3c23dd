// The list window on a display, for trying it as a person would: a fresh
// company file of 300 accounts in a temporary folder and the accounts list
// window over it. Opening a record (double click, Return, Open) prints its
// account id on standard output, as the detail window is not part of the
// demo.
//   list_window_demo [picture.png]
// With a picture name (headless) it writes the frame to a PNG and ends;
// without one it runs until the frame is closed.
#include <cstdio>
#include <filesystem>
#include <string>

#include "core/resource_files.h"
#include "data/company_file.h"
#include "data/company_file_state.h"
#include "data/file_spec.h"
#include "objects/test_list_window.h"
#include "temp_folder.h"
#include "win/headless.h"
#include "win/message_queue.h"
#include "windows/dialog_manager.h"
#include "windows/event_queues.h"
#include "windows/field_keys.h"
#include "windows/window_closing.h"

namespace {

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
  return listwindow::ListChildProc(hwnd, message, wParam, lParam);
}

// Stands in for the detail window: says which account it was opened for.
class PrintedDetail : public WindowController {
 public:
  std::int32_t OnOpenWithRecord(std::int32_t id, std::int32_t /*doOpen*/) override {
    std::printf("opened account %d\n", id);
    std::fflush(stdout);
    return 1;
  }
};

WindowController* MakePrintedDetail(std::int32_t) { return new PrintedDetail(); }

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
  const char* picture = argc > 1 ? argv[1] : nullptr;
  TempFolder folder;
  const std::string bin = std::filesystem::read_symlink("/proc/self/exe").parent_path().string() + "/";
  SetResourceFolder(bin.c_str());
  OpenApplicationResourceFiles();
  InitDataEngine(nullptr, 0, 0, 0);
  CompanyFileSpec.SetPath(folder.Native("company.zrv").c_str());
  CompanyFile.openMode = kOpenModeShared;
  CreateCompanyDataFile();
  listwindow::AddAccounts(300);

  win::WNDCLASS frameClass{0, FrameProc, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, "ZORVFrameClass"};
  win::WNDCLASS childClass{0,       ChildProc, 0,       kToolboxWindowExtraBytes, nullptr, nullptr, nullptr,
                           nullptr, nullptr,   kChildWindowClass};
  win::RegisterClass(&frameClass);
  win::RegisterClass(&childClass);
  FrameWindow = win::CreateWindow("ZORVFrameClass", "List window demo", win::WS_OVERLAPPEDWINDOW | win::WS_CLIPCHILDREN,
                                  20, 20, 640, 480, nullptr, nullptr, nullptr, nullptr);
  if (FrameWindow == nullptr) return 1;
  win::ShowWindow(FrameWindow, win::SW_SHOW);
  WindowProcRegistry_Construct();
  InstallDialogManager();
  RegisterControllerClass(listwindow::kDetailKind, MakePrintedDetail);
  Pump();
  if (listwindow::OpenAccountList() == nullptr) return 1;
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
