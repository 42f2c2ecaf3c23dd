// Benchmarks of the customise report window (kind 64), headless over the
// drawing back end the tests use: opening it for the General Ledger
// [Detail] to a drawn window (its layout by the report's rules, the
// controller, every field's text), and switching to each of its three
// pages and drawing it. Goal: under 200 ms for each.
#include <benchmark/benchmark.h>

#include "core/failure.h"
#include "objects/bench/bench_company.h"
#include "objects/record_list_setup.h"
#include "reports/customise/customise_report_window.h"
#include "reports/customise/report_option_checks.h"
#include "reports/customise/report_option_setup.h"
#include "reports/customise/report_transaction_filter.h"
#include "reports/engine/report_account_lists.h"
#include "reports/engine/report_catalog.h"
#include "reports/fields/field_registration.h"
#include "reports/list/report_dispatch.h"
#include "reports/list/report_list_window.h"
#include "reports/list/report_printing.h"
#include "reports/preview/report_preview_window.h"
#include "win/painting.h"
#include "windows/dialog_manager.h"
#include "windows/event_queues.h"
#include "windows/procedure_registry.h"
#include "windows/window_table.h"

namespace {

constexpr std::int32_t kLedgerReportId = 128;

void RegisterReportWindows() {
  RegisterReportListWindow();
  RegisterReportPreviewWindow();
  RegisterReportPrintingWindow();
  RegisterCustomiseReportWindow();
  RegisterReportTransactionFilterProcedures();
}

void SetUpOnce() {
  static bool done = false;
  static TempFolder folder;
  if (done) return;
  done = true;
  SetUpHeadlessFrame(RegisterReportWindows);
  CreateCompanyFileOf2025(folder);
  InstallRecordListServices();
  RegisterDataFields();
  RegisterReportAccountLists();
  InstallDialogManager();
  ResetPreviousRequest();
}

void Pump() {
  for (int i = 0; i < 3; ++i) {
    PumpMessages();
    ProcessAppEvents();
  }
}

// Opens the window for the ledger and draws it; its controller, or none.
CustomiseReportWindow* OpenForTheLedger() {
  CustomiseReport(FindReportCatalogEntry(kLedgerReportId, 1, 0), kReportListKind);
  Pump();
  CurrentWindow = FindWindowSlot(kCustomiseReportKind);
  if (CurrentWindow < 0) return nullptr;
  win::UpdateWindow(AppWindows[CurrentWindow].hwnd);
  return dynamic_cast<CustomiseReportWindow*>(GetKindController(kCustomiseReportKind));
}

void Close() {
  CurrentWindow = FindWindowSlot(kCustomiseReportKind);
  if (CurrentWindow < 0) return;
  GetKindController(kCustomiseReportKind)->PostClose();
  Pump();
}

void OpenCustomiseWindow(benchmark::State& state) {
  SetUpOnce();
  for (auto _ : state) {
    if (OpenForTheLedger() == nullptr) state.SkipWithError("the customise window did not open");
    state.PauseTiming();
    Close();
    ProgramFailureFlag = 0;
    state.ResumeTiming();
  }
  state.counters["goal_ms"] = 200;
}
BENCHMARK(OpenCustomiseWindow)->Unit(benchmark::kMillisecond);

void SwitchCustomisePage(benchmark::State& state) {
  SetUpOnce();
  CustomiseReportWindow* window = OpenForTheLedger();
  if (window == nullptr) {
    state.SkipWithError("the customise window did not open");
    return;
  }
  const auto page = static_cast<std::int32_t>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    window->SelectPage(page == 0 ? 1 : 0);
    Pump();
    state.ResumeTiming();
    if (!window->SelectPage(page)) state.SkipWithError("the page did not show");
    win::UpdateWindow(AppWindows[CurrentWindow].hwnd);
  }
  Close();
  state.counters["goal_ms"] = 200;
}
BENCHMARK(SwitchCustomisePage)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
