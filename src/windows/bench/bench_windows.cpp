// Benchmark of the window manager: opening the test window kind from its
// resources to a drawn window and closing it again, headless.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/resource_files.h"
#include "core/toolbox_windows.h"
#include "win/headless.h"
#include "win/mdi.h"
#include "win/message_queue.h"
#include "win/messages.h"
#include "win/painting.h"
#include "windows/field_link_index.h"
#include "windows/procedure_registry.h"
#include "windows/window_opening.h"

namespace {

constexpr std::int32_t kTestWindow = 9990;
constexpr std::int32_t kTestKind = 29;

win::LRESULT FrameProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  if (message == win::WM_CREATE) {
    win::CLIENTCREATESTRUCT ccs{nullptr, 20806};
    MdiClientWindow = win::CreateWindow("mdiclient", nullptr, win::WS_CHILD | win::WS_VISIBLE, 0, 0, 0, 0, hwnd,
                                        nullptr, nullptr, &ccs);
    return 0;
  }
  return win::DefFrameProc(hwnd, MdiClientWindow, message, wParam, lParam);
}

void SetUpFrame() {
  setenv("ZORV_HEADLESS", "1", 1);
  win::headless::Reset();
  std::string folder = std::filesystem::read_symlink("/proc/self/exe").parent_path().string() + "/";
  SetResourceFolder(folder.c_str());
  OpenApplicationResourceFiles();
  win::WNDCLASS frame{0, FrameProc, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, "ZORVFrameClass"};
  win::WNDCLASS child{0, win::DefMDIChildProc, 0, kToolboxWindowExtraBytes, nullptr, nullptr, nullptr, nullptr,
                      nullptr, kChildWindowClass};
  win::RegisterClass(&frame);
  win::RegisterClass(&child);
  FrameWindow = win::CreateWindow("ZORVFrameClass", "Frame", win::WS_OVERLAPPEDWINDOW | win::WS_VISIBLE, 0, 0, 900,
                                  640, nullptr, nullptr, nullptr, nullptr);
  ResetWindowTable();
  WindowProcRegistry_Construct();
}

void Pump() {
  win::MSG msg;
  while (win::PeekMessage(&msg, nullptr, 0, 0, win::PM_REMOVE)) win::DispatchMessage(&msg);
}

void OpenAndCloseTestWindow(benchmark::State& state) {
  SetUpFrame();
  for (auto _ : state) {
    if (OpenAppWindow(kTestKind, kTestWindow) != 1) state.SkipWithError("the test window did not open");
    win::UpdateWindow(AppWindows[0].hwnd);
    Pump();
    DisposeAppWindow(0);
    Pump();
  }
  WindowProcRegistry_Destruct();
  ClearFieldLinkIndex();
  CloseResourceFiles();
  win::headless::Reset();
}
BENCHMARK(OpenAndCloseTestWindow)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
