// Benchmark of the record list windows, headless, over a company file of
// 10,000 accounts in a temporary folder: opening the list window to a drawn
// window (the layout, the controller, the list built from the account index
// and every visible row drawn), and scrolling it one page with Page Down.
#include <benchmark/benchmark.h>

#include <string>

#include "data/company_file_state.h"
#include "objects/bench/bench_company.h"
#include "objects/test_list_window.h"

namespace {

constexpr int kAccounts = 10000;

// The frame, the resources and a company file of 10,000 accounts, made once.
void SetUpOnce() {
  static bool done = false;
  static TempFolder folder;
  if (done) return;
  done = true;
  SetUpHeadlessFrame(nullptr);
  CreateEmptyCompanyFile(folder);
  listwindow::AddAccounts(kAccounts);
}

void CloseList() {
  DisposeAppWindow(FindWindowSlot(listwindow::kListKind));
  DestroyKindControllers(listwindow::kListKind);
  FreeAllRecordLists();
  PumpMessages();
}

void OpenListWindowOf10000(benchmark::State& state) {
  SetUpOnce();
  for (auto _ : state) {
    listwindow::AccountListController* list = listwindow::OpenAccountList();
    if (list == nullptr || list->CurrentRow() != 0) state.SkipWithError("the list window did not open");
    win::UpdateWindow(AppWindows[CurrentWindow].hwnd);
    PumpMessages();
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
  PumpMessages();
  for (auto _ : state) {
    if (list->TopRow() >= list->MaxTopRow()) {
      state.PauseTiming();
      list->OnKey(kKeyHome);
      PumpMessages();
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
