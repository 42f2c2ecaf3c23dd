// Benchmark of the record list windows, headless, over a company file of
// 10,000 accounts in a temporary folder: opening the list window to a drawn
// window (the layout, the controller, the list built from the account index
// and every visible row drawn), and scrolling it one page with Page Down.
#include <benchmark/benchmark.h>

#include <cstdlib>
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

namespace {

constexpr int kAccounts = 10000;

win::LRESULT FrameProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  if (message == win::WM_CREATE) {
    win::CLIENTCREATESTRUCT ccs{nullptr, 20806};
    MdiClientWindow = win::CreateWindow("mdiclient", nullptr, win::WS_CHILD | win::WS_VISIBLE, 0, 0, 0, 0, hwnd,
                                        nullptr, nullptr, &ccs);
    return 0;
  }
  return win::DefFrameProc(hwnd, MdiClientWindow, message, wParam, lParam);
}

void Pump() {
  win::MSG msg;
  while (win::PeekMessage(&msg, nullptr, 0, 0, win::PM_REMOVE)) win::DispatchMessage(&msg);
}

// The frame, the resources and a company file of 10,000 accounts, made once.
void SetUpOnce() {
  static bool done = false;
  static TempFolder folder;
  if (done) return;
  done = true;
  setenv("ZORV_HEADLESS", "1", 1);
  win::headless::Reset();
  const std::string bin = std::filesystem::read_symlink("/proc/self/exe").parent_path().string() + "/";
  SetResourceFolder(bin.c_str());
  OpenApplicationResourceFiles();
  win::WNDCLASS frame{0, FrameProc, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, "ZORVFrameClass"};
  win::WNDCLASS child{0,       listwindow::ListChildProc, 0,       kToolboxWindowExtraBytes, nullptr, nullptr, nullptr,
                      nullptr, nullptr,                   kChildWindowClass};
  win::RegisterClass(&frame);
  win::RegisterClass(&child);
  FrameWindow = win::CreateWindow("ZORVFrameClass", "Frame", win::WS_OVERLAPPEDWINDOW | win::WS_VISIBLE, 0, 0, 900,
                                  640, nullptr, nullptr, nullptr, nullptr);
  ResetWindowTable();
  WindowProcRegistry_Construct();
  InitDataEngine(nullptr, 0, 0, 0);
  CompanyFileSpec.SetPath(folder.Native("company.zrv").c_str());
  CompanyFile.openMode = kOpenModeShared;
  CreateCompanyDataFile();
  listwindow::AddAccounts(kAccounts);
}

void CloseList() {
  DisposeAppWindow(FindWindowSlot(listwindow::kListKind));
  DestroyKindControllers(listwindow::kListKind);
  FreeAllRecordLists();
  Pump();
}

void OpenListWindowOf10000(benchmark::State& state) {
  SetUpOnce();
  for (auto _ : state) {
    listwindow::AccountListController* list = listwindow::OpenAccountList();
    if (list == nullptr || list->CurrentRow() != 0) state.SkipWithError("the list window did not open");
    win::UpdateWindow(AppWindows[CurrentWindow].hwnd);
    Pump();
    state.PauseTiming();
    CloseList();
    state.ResumeTiming();
  }
}
BENCHMARK(OpenListWindowOf10000)->Unit(benchmark::kMillisecond);

void ScrollListWindowOnePage(benchmark::State& state) {
  SetUpOnce();
  listwindow::AccountListController* list = listwindow::OpenAccountList();
  if (list == nullptr) {
    state.SkipWithError("the list window did not open");
    return;
  }
  Pump();
  for (auto _ : state) {
    if (list->TopRow() >= list->MaxTopRow()) {
      state.PauseTiming();
      list->OnKey(kKeyHome);
      Pump();
      state.ResumeTiming();
    }
    list->OnKey(kKeyPageDown);
    win::UpdateWindow(AppWindows[CurrentWindow].hwnd);
  }
  CloseList();
}
BENCHMARK(ScrollListWindowOnePage)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
