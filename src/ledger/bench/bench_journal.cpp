// Benchmarks of recording a general journal entry, release build, headless,
// over a company file in a temporary folder with a small chart: one entry of
// four lines recorded through the general journal window's Record (its
// checks, the update, posting and the window's reset), against the posting
// core alone (the update around PostTransactionLines) for the same entry, in
// the same run.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/dates.h"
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
  SetUpHeadlessFrame(RegisterGeneralJournalProcedures);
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

void RecordThroughWindow(benchmark::State& state) {
  SetUpOnce();
  auto* window = static_cast<GeneralJournalWindow*>(GetKindController(kGeneralJournalKind));
  if (window == nullptr) {
    state.SkipWithError("the general journal did not open");
    return;
  }
  CurrentWindow = FindWindowSlot(kGeneralJournalKind);
  for (auto _ : state) {
    state.PauseTiming();
    FillWindowEntry();
    state.ResumeTiming();
    if (!window->Record()) {
      state.SkipWithError("the entry was not recorded");
      break;
    }
  }
}

void PostingCoreAlone(benchmark::State& state) {
  SetUpOnce();
  for (auto _ : state) {
    state.PauseTiming();
    TransactionHeader* header = nullptr;
    TransactionLine* lines = nullptr;
    NewZeroedBlock(&header, sizeof(TransactionHeader));
    header->date = DayNumberOf(2025, 6, 15);
    header->sourceKind = kGeneralJournalKind;
    header->secondKind = kGeneralJournalKind;
    header->memo = NewTextBlock("Benchmark sale");
    for (std::size_t i = 0; i < entry.size(); ++i) {
      Lines_Insert(&lines, static_cast<std::int32_t>(i));
      lines[i].account = entry[i].account;
      (entry[i].amount > 0 ? lines[i].debit : lines[i].credit) = entry[i].amount > 0 ? entry[i].amount : -entry[i].amount;
    }
    state.ResumeTiming();
    BeginUpdate();
    PostTransactionLinesWithCurrency(header, &lines, TransactionCurrency{});
    EndUpdate();
    state.PauseTiming();
    FreeTransaction(&header, &lines);
    state.ResumeTiming();
  }
}

BENCHMARK(RecordThroughWindow)->Unit(benchmark::kMicrosecond)->MinTime(3.0);
BENCHMARK(PostingCoreAlone)->Unit(benchmark::kMicrosecond)->MinTime(3.0);
BENCHMARK(RecordThroughWindow)->Unit(benchmark::kMicrosecond)->MinTime(3.0);
BENCHMARK(PostingCoreAlone)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
