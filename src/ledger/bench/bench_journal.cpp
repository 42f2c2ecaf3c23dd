// Benchmark of recording a general journal entry, release build, headless,
// over a company file in a temporary folder with a small chart: one entry of
// four lines recorded through the general journal window's Record (its
// checks, the update, posting and the window's reset), against the posting
// core alone (the update around PostTransactionLines) for the same entry,
// the two taking turns in the same run. The counters are medians per entry:
// wall time (`window_us`, `core_us`, their `ratio`) and CPU time
// (`window_cpu_us`, `core_cpu_us`, `cpu_ratio`).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <string>
#include <vector>

#include "core/dates.h"
#include "core/drawing_port.h"
#include "data/company_file_state.h"
#include "data/company_record.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "ledger/general_journal_entry.h"
#include "ledger/general_journal_window.h"
#include "objects/bench/bench_company.h"
#include "objects/posting.h"
#include "objects/record_fields.h"
#include "objects/test_list_window.h"
#include "win/painting.h"
#include "windows/procedure_registry.h"
#include "windows/window_table.h"

namespace {

struct Line {
  std::int32_t account;
  double amount;  // debit when positive
};
std::vector<Line> entry;

std::int32_t NewDetailAccount(std::int16_t classification, std::int32_t number) {
  std::int32_t id = 0;
  NewRecord(kRecordTypeAccount, kKindAccount, &id);
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, id, account::kSize);
  PutField<std::int16_t>(r, account::kClassification, classification);
  PutField<std::int32_t>(r, account::kNumber, number);
  PutField<std::int16_t>(r, account::kLevel, 1);
  PutField<std::int16_t>(r, account::kDetail, 1);
  const std::string name = "Account " + std::to_string(number);
  PutFieldText(r, account::kName, name.c_str(), account::kNameLength);
  ReleaseRecord(kRecordTypeAccount, id);
  return id;
}

void SetUpOnce() {
  static bool done = false;
  static TempFolder folder;
  if (done) return;
  done = true;
  SetUpHeadlessFrame(RegisterGeneralJournalProcedures, KindPaintingChildProc);
  CreateCompanyFileOf2025(folder);
  BeginUpdate();
  const std::int32_t bank = NewDetailAccount(0, 1100);
  const std::int32_t receivable = NewDetailAccount(0, 1200);
  const std::int32_t sales = NewDetailAccount(3, 1000);
  const std::int32_t tax = NewDetailAccount(1, 2300);
  EndUpdate();
  ReloadCompanySettings();
  TodayDayNumber = DayNumberOf(2025, 6, 30);
  entry = {{bank, 100}, {receivable, 15}, {sales, -100}, {tax, -15}};
  OpenGeneralJournal();
  PumpMessages();
}

// The entry's lines typed into the window's entry (not timed).
void FillWindowEntry() {
  GeneralJournal().date = DayNumberOf(2025, 6, 15);
  GeneralJournalState().memo = "Benchmark sale";
  for (std::size_t i = 0; i < entry.size(); ++i) {
    const auto n = static_cast<std::int32_t>(i);
    GeneralJournal_SetLineAccount(n, entry[i].account);
    if (entry[i].amount > 0) GeneralJournal_SetDebit(n, entry[i].amount);
    else GeneralJournal_SetCredit(n, -entry[i].amount);
  }
}

// A new transaction of the entry's lines, as the window hands it to posting.
void MakeCoreEntry(TransactionHeader** header, TransactionLine** lines) {
  *header = nullptr;
  *lines = nullptr;
  NewZeroedBlock(header, sizeof(TransactionHeader));
  (*header)->date = DayNumberOf(2025, 6, 15);
  (*header)->sourceKind = kGeneralJournalKind;
  (*header)->secondKind = kGeneralJournalKind;
  (*header)->memo = NewTextBlock("Benchmark sale");
  for (std::size_t i = 0; i < entry.size(); ++i) {
    Lines_Insert(lines, static_cast<std::int32_t>(i));
    (*lines)[i].account = entry[i].account;
    ((entry[i].amount > 0) ? (*lines)[i].debit : (*lines)[i].credit) = std::abs(entry[i].amount);
  }
}

struct Clocks {
  std::chrono::steady_clock::time_point wall = std::chrono::steady_clock::now();
  std::clock_t cpu = std::clock();
  double WallUs() const {
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - wall).count();
  }
  double CpuUs() const { return (std::clock() - cpu) * 1e6 / CLOCKS_PER_SEC; }
};

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2), values.end());
  return values[values.size() / 2];
}

// Each iteration records the entry through the window, then posts the same
// lines through the core alone; the two alternate so that the machine's
// drifting speed weighs on both alike. Medians of each.
void JournalEntryThroughWindow(benchmark::State& state) {
  SetUpOnce();
  auto* window = static_cast<GeneralJournalWindow*>(GetKindController(kGeneralJournalKind));
  if (window == nullptr) {
    state.SkipWithError("the general journal did not open");
    return;
  }
  CurrentWindow = FindWindowSlot(kGeneralJournalKind);
  std::vector<double> windowWall, windowCpu, coreWall, coreCpu;
  for (auto _ : state) {
    state.PauseTiming();
    FillWindowEntry();
    state.ResumeTiming();
    const Clocks throughWindow;
    const bool recorded = window->Record();
    windowWall.push_back(throughWindow.WallUs());
    windowCpu.push_back(throughWindow.CpuUs());
    state.PauseTiming();
    if (!recorded) {
      state.SkipWithError("the entry was not recorded");
      break;
    }
    TransactionHeader* header = nullptr;
    TransactionLine* lines = nullptr;
    MakeCoreEntry(&header, &lines);
    const Clocks throughCore;
    BeginUpdate();
    PostTransactionLinesWithCurrency(header, &lines, TransactionCurrency{});
    EndUpdate();
    coreWall.push_back(throughCore.WallUs());
    coreCpu.push_back(throughCore.CpuUs());
    FreeTransaction(&header, &lines);
    state.ResumeTiming();
  }
  state.counters["window_us"] = Median(windowWall);
  state.counters["core_us"] = Median(coreWall);
  state.counters["window_cpu_us"] = Median(windowCpu);
  state.counters["core_cpu_us"] = Median(coreCpu);
  state.counters["ratio"] = Median(windowWall) / Median(coreWall);
  state.counters["cpu_ratio"] = Median(windowCpu) / Median(coreCpu);
}

BENCHMARK(JournalEntryThroughWindow)->Unit(benchmark::kMicrosecond)->Iterations(2000);

}  // namespace

BENCHMARK_MAIN();
