// Benchmarks of the report windows' steps, headless over the drawing back
// end the tests use, on a company file holding the seeded books (10,000
// transactions, about 26,000 journal lines, over three years): opening the
// report list to a drawn window; a report displayed from the list to a
// drawn preview (the balance sheet and the profit and loss at the dates the
// list sets up, the General Ledger [Detail] over the books' last month);
// and a date typed into the preview's From box, which runs the report
// again over the new range and draws it. Goal: under 200 ms for each step.
#include <benchmark/benchmark.h>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/intl_settings.h"
#include "data/updates.h"
#include "objects/bench/bench_company.h"
#include "objects/bench/bench_posted_books.h"
#include "objects/books.h"
#include "objects/record_list_setup.h"
#include "reports/customise/report_option_setup.h"
#include "reports/engine/report_account_lists.h"
#include "reports/engine/report_catalog.h"
#include "reports/engine/request_report.h"
#include "reports/engine/request_report.h"
#include "reports/fields/field_registration.h"
#include "reports/fields/report_request.h"
#include "reports/list/report_dispatch.h"
#include "reports/list/report_list_window.h"
#include "reports/list/report_printing.h"
#include "reports/preview/preview_header.h"
#include "reports/preview/report_preview_window.h"
#include "win/painting.h"
#include "windows/dialog_manager.h"
#include "windows/event_queues.h"
#include "windows/field_validation.h"
#include "windows/procedure_registry.h"
#include "windows/window_table.h"

namespace {

constexpr int kTransactions = 10000;
constexpr std::size_t kPostedPerUpdate = 1000;
constexpr std::int32_t kBalanceSheet = 5;
constexpr std::int32_t kProfitAndLoss = 8;
constexpr std::int32_t kGeneralLedger = 128;

void RegisterReportWindows() {
  RegisterReportListWindow();
  RegisterReportPreviewWindow();
  RegisterReportPrintingWindow();
}

// The books' first and last dates.
DayNumber gFirstDay = 0;
DayNumber gLastDay = 0;

void SetUpOnce() {
  static bool done = false;
  if (done) return;
  done = true;
  SetUpHeadlessFrame(RegisterReportWindows);
  static CompanyFileForBench file;
  if (!books::Generate(kTransactions, file.Folder("books"))) return;
  books::Books b = books::Read(file.Folder("books"));
  BeginUpdate();
  books::CreateAccounts(&b);
  EndUpdate();
  PostBooks(b, kPostedPerUpdate);
  gFirstDay = b.transactions.front().date;
  gLastDay = b.transactions.back().date;
  InstallRecordListServices();
  RegisterDataFields();
  RegisterReportAccountLists();
  InstallDialogManager();
  // An alert (a report with nothing to show) is answered, not waited on.
  SetAlertResponder([](std::int16_t) -> std::int16_t { return 1; });
  ResetPreviousRequest();
}

void Pump() {
  for (int i = 0; i < 3; ++i) {
    PumpMessages();
    ProcessAppEvents();
  }
}

// Draws the window of the kind now; false when it is not open.
bool Draw(std::int32_t kind) {
  CurrentWindow = FindWindowSlot(kind);
  if (CurrentWindow < 0) return false;
  win::UpdateWindow(AppWindows[CurrentWindow].hwnd);
  return true;
}

void Close(std::int32_t kind) {
  CurrentWindow = FindWindowSlot(kind);
  if (CurrentWindow < 0) return;
  GetKindController(kind)->PostClose();
  Pump();
  ProgramFailureFlag = 0;
}

void OpenReportList(benchmark::State& state) {
  SetUpOnce();
  for (auto _ : state) {
    PostAppEvent(kOpenKindQueue, kReportListKind, 0);
    Pump();
    if (!Draw(kReportListKind)) state.SkipWithError("the report list did not open");
    state.PauseTiming();
    Close(kReportListKind);
    state.ResumeTiming();
  }
  state.counters["goal_ms"] = 200;
}
BENCHMARK(OpenReportList)->Unit(benchmark::kMillisecond);

// Displays the report from the list, as its Display button does, and
// draws the preview.
bool DisplayReport(std::int32_t reportId) {
  ResetPreviousRequest();
  if (reportId == kGeneralLedger) {
    PreviousRequest.listNumber = kLedgerLinesList;
    PreviousRequest.includeZeroRows = 0;
    PreviousRequest.fromDate = gLastDay - 30;
    PreviousRequest.toDate = gLastDay;
  }
  RunReport(kDestinationScreen, FindReportCatalogEntry(reportId, 1, 0), kReportListKind);
  Pump();
  return Draw(kReportPreviewKind);
}

void DisplayReportInPreview(benchmark::State& state) {
  SetUpOnce();
  const auto reportId = static_cast<std::int32_t>(state.range(0));
  for (auto _ : state) {
    if (!DisplayReport(reportId)) state.SkipWithError("the preview did not open");
    state.PauseTiming();
    state.counters["rows"] = static_cast<double>(PreviewLines().size());
    Close(kReportPreviewKind);
    state.ResumeTiming();
  }
  state.counters["goal_ms"] = 200;
}
BENCHMARK(DisplayReportInPreview)
    ->Arg(kBalanceSheet)
    ->Arg(kProfitAndLoss)
    ->Arg(kGeneralLedger)
    ->Unit(benchmark::kMillisecond);

// Types a date into the preview's From box as the edit leaves it.
void TypeFromDate(ReportPreviewWindow* preview, DayNumber day) {
  AppWindowSlot* slot = CurrentSlot();
  slot->editFieldId = kPreviewFromField;
  EditString = FormatDate(day, 0);
  preview->OnFieldEditEnd(0);
  slot->editFieldId = 0;
}

// The From date moved back and forth by a month in the books' last year,
// the report run again and drawn each time.
void ChangePreviewDates(benchmark::State& state) {
  SetUpOnce();
  const auto reportId = static_cast<std::int32_t>(state.range(0));
  if (!DisplayReport(reportId)) {
    state.SkipWithError("the preview did not open");
    return;
  }
  auto* preview = dynamic_cast<ReportPreviewWindow*>(GetKindController(kReportPreviewKind));
  const DayNumber days[] = {gLastDay - 61, gLastDay - 30};
  std::size_t n = 0;
  for (auto _ : state) {
    CurrentWindow = FindWindowSlot(kReportPreviewKind);
    TypeFromDate(preview, days[n++ % 2]);
    if (ProgramFailureFlag != 0 || !Draw(kReportPreviewKind)) state.SkipWithError("the date was refused");
  }
  state.counters["rows"] = static_cast<double>(PreviewLines().size());
  Close(kReportPreviewKind);
  state.counters["goal_ms"] = 200;
}
BENCHMARK(ChangePreviewDates)->Arg(kProfitAndLoss)->Arg(kGeneralLedger)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
