// Benchmarks of the business analyses and the To Do List, release build,
// headless, over the two company files of bench_analysis_files.h, each
// beside a floor measured in the same run:
// - the balance sheet analysis of the ledger (1,000 accounts, 1,000,000
//   journal lines): every row of its list at the end of December in the
//   views of this year and last year (year indexes 1 and 0), with the
//   records read counted, journal lines apart; floor: plain SQLite reading
//   every account record. Then every row's balance at the end of year -2,
//   which the journal lines give; floor: plain SQLite reading the year's
//   lines by their account and period index;
// - the receivables aging of 100,000 open sales, all cards (view 0), opened
//   and drawn; the To Do List opened on its sales tab and drawn; floor for
//   both: plain SQLite reading the 100,000 sales on their kind and status
//   index;
// - 500 marked bills paid from the To Do List, beside the other 500 (same
//   vendors, same amounts) paid through the Pay Bills window's own path;
// - the steps a user takes in these windows (open, period, view, level,
//   display, tab), each timed and drawn.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "analysis/aging_analysis.h"
#include "analysis/aging_analysis_window.h"
#include "analysis/analysis_periods.h"
#include "analysis/balance_sheet_analysis.h"
#include "analysis/balance_sheet_analysis_window.h"
#include "analysis/date_entry_popup.h"
#include "analysis/period_balances.h"
#include "analysis/todo_list_actions.h"
#include "analysis/todo_list_entries.h"
#include "analysis/todo_list_marks.h"
#include "analysis/todo_list_window.h"
#include "data/company_record.h"
#include "data/keys.h"
#include "data/record_access.h"
#include "objects/bench/bench_company.h"
#include "objects/bench/bench_records.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_list_setup.h"
#include "objects/record_lists.h"
#include "objects/sale_purchase_records.h"
#include "reports/fields/field_registration.h"
#include "shell/bench/bench_analysis_files.h"
#include "trade/payment_recording.h"
#include "win/painting.h"
#include "windows/procedure_registry.h"
#include "windows/window_opening.h"
#include "windows/window_table.h"

namespace {

constexpr std::int32_t kDecember = 12;
constexpr std::int32_t kDeepestLevel = 4;
constexpr std::int16_t kReceivablesList = 38;
constexpr std::int32_t kPayablesTab = 1;
constexpr std::int16_t kJournalByAccountPeriod = 5;
constexpr int kJournalAccountYearPrefix = 6;  // the key: account, year index, period
constexpr std::int16_t kDocumentsBySideStatus = 3;
constexpr int kSideStatusPrefix = 4;  // the key: kind, status

// --- The company files --------------------------------------------------

enum class Books { kNone, kLedger, kDocuments };

Books openBooks = Books::kNone;
CompanyFileForBench* openFile = nullptr;
AnalysisLedger ledger;
AnalysisDocuments documents;

void RegisterAnalysisWindows() {
  RegisterBalanceSheetAnalysisWindow();
  RegisterAgingAnalysisWindows();
  RegisterToDoListWindow();
  RegisterDateEntryPopupClass();
}

void SetUpFrameOnce() {
  static bool done = false;
  if (done) return;
  done = true;
  SetUpHeadlessFrame(RegisterAnalysisWindows);
  InstallRecordListServices();
  InstallBalanceSheetRows();
  InstallToDoListCase();
  RegisterDataFields();
}

// The books' company file, written on first use; the other one is closed.
void UseBooks(Books books) {
  SetUpFrameOnce();
  if (openBooks == books) return;
  FreeAllRecordLists();
  delete openFile;
  openFile = new CompanyFileForBench;
  openBooks = books;
  if (books == Books::kLedger) {
    ledger = WriteAnalysisLedger();
  } else {
    documents = WriteAnalysisDocuments();
  }
}

std::string CompanyPath() { return openFile->Folder("company.zrv"); }

// --- Plain SQLite floors ---------------------------------------------------

// The company file opened read-only with the page cache and memory map the
// engine gives its own connection.
sqlite3* OpenAsTheEngineDoes() {
  sqlite3* db = nullptr;
  sqlite3_open_v2(CompanyPath().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_exec(db, "PRAGMA cache_size=-65536; PRAGMA mmap_size=1073741824", nullptr, nullptr, nullptr);
  return db;
}

// Plain SQLite reading every record of the type in one read transaction;
// seconds, the rows read in rows.
double PlainReadType(std::int16_t type, int* rows) {
  sqlite3* db = OpenAsTheEngineDoes();
  sqlite3_stmt* q = nullptr;
  sqlite3_prepare_v2(db, "SELECT body FROM rec WHERE type = ?", -1, &q, nullptr);
  const auto start = std::chrono::steady_clock::now();
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_bind_int(q, 1, type);
  *rows = 0;
  while (sqlite3_step(q) == SQLITE_ROW) {
    benchmark::DoNotOptimize(sqlite3_column_blob(q, 0));
    ++*rows;
  }
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  const double seconds = SecondsSince(start);
  sqlite3_finalize(q);
  sqlite3_close_v2(db);
  return seconds;
}

// Plain SQLite reading, in one read transaction, the bodies of the rows of
// an index of the type under each key prefix in key order; the prefixes are
// those of the records named, prefixLength bytes of their keys. Seconds,
// the rows read in rows.
double PlainIndexRanges(std::int16_t type, std::int16_t index, const std::vector<std::int32_t>& records,
                        int prefixLength, int* rows) {
  sqlite3* db = OpenAsTheEngineDoes();
  sqlite3_stmt* q = nullptr;
  sqlite3_prepare_v2(db,
                     "SELECT r.body FROM idx i JOIN rec r ON r.type = i.type AND r.id = i.id "
                     "WHERE i.type = ? AND i.ix = ? AND i.key >= ? AND i.key < ? ORDER BY i.key",
                     -1, &q, nullptr);
  std::vector<std::vector<std::uint8_t>> bounds;
  for (const std::int32_t record : records) {
    std::uint8_t key[kKeyBufferSize] = {};
    BuildKey(type, index, record, key);
    std::vector<std::uint8_t> low(key, key + prefixLength);
    std::vector<std::uint8_t> high = low;
    for (int i = prefixLength - 1; i >= 0 && ++high[static_cast<std::size_t>(i)] == 0; --i) {
    }
    bounds.push_back(low);
    bounds.push_back(high);
  }
  const auto start = std::chrono::steady_clock::now();
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  *rows = 0;
  for (std::size_t b = 0; b < bounds.size(); b += 2) {
    sqlite3_bind_int(q, 1, type);
    sqlite3_bind_int(q, 2, index);
    sqlite3_bind_blob(q, 3, bounds[b].data(), prefixLength, SQLITE_STATIC);
    sqlite3_bind_blob(q, 4, bounds[b + 1].data(), prefixLength, SQLITE_STATIC);
    while (sqlite3_step(q) == SQLITE_ROW) {
      benchmark::DoNotOptimize(sqlite3_column_blob(q, 0));
      ++*rows;
    }
    sqlite3_reset(q);
  }
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  const double seconds = SecondsSince(start);
  sqlite3_finalize(q);
  sqlite3_close_v2(db);
  return seconds;
}

// The lines of year -2, account by account on index 5.
double PlainLinesOfYearMinus2(int* rows) {
  std::vector<std::int32_t> lines;
  for (const auto& [account, line] : ledger.aLineOfYearMinus2) lines.push_back(line);
  return PlainIndexRanges(kRecordTypeJournal, kJournalByAccountPeriod, lines, kJournalAccountYearPrefix, rows);
}

// The open sales on index 3 (side and status); milliseconds, -1 when they
// were not all read.
double PlainOpenSalesMs() {
  int rows = 0;
  const double seconds =
      PlainIndexRanges(kRecordTypeDocument, kDocumentsBySideStatus, {documents.aSale}, kSideStatusPrefix, &rows);
  return rows == kOpenSales ? seconds * 1000 : -1;
}

// --- Windows ------------------------------------------------------------

// Draws the current window as the message loop would.
void Draw() {
  if (CurrentWindow >= 0) win::UpdateWindow(AppWindows[CurrentWindow].hwnd);
  PumpMessages();
}

template <typename T>
T* OpenWindow(std::int32_t kind) {
  DispatchKindOpen(kind);
  CurrentWindow = FindWindowSlot(kind);
  Draw();
  return CurrentWindow < 0 ? nullptr : dynamic_cast<T*>(GetKindController(kind));
}

void CloseWindow(std::int32_t kind) {
  const std::int32_t slot = FindWindowSlot(kind);
  if (slot >= 0) DisposeAppWindow(slot);
  DestroyKindControllers(kind);
  FreeAllRecordLists();
  PumpMessages();
}

// The steps of one round in a window, each timed with its drawing; the
// counters name each step's slowest round and the slowest step of all.
class Steps {
 public:
  explicit Steps(benchmark::State* state) : state_(state) {}
  template <typename F>
  void Time(const char* name, F&& step) {
    const auto start = std::chrono::steady_clock::now();
    step();
    Draw();
    const double ms = SecondsSince(start) * 1000;
    double& slowest = slowest_[name];
    slowest = std::max(slowest, ms);
    longest_ = std::max(longest_, ms);
  }
  void Report(double floorMs) {
    for (const auto& [name, ms] : slowest_) state_->counters[name] = ms;
    state_->counters["longest_step_ms"] = longest_;
    state_->counters["sqlite_floor_ms"] = floorMs;
    state_->counters["goal_ms"] = 200;
  }

 private:
  benchmark::State* state_;
  std::map<std::string, double> slowest_;
  double longest_ = 0;
};

bool CentsMatch(double amount, std::int64_t cents) { return std::llround(amount * 100) == cents; }

// --- The balance sheet analysis ---------------------------------------------

// List 13 built again for the view at the end of December, to every level.
void BuildBalanceSheetRows(std::int32_t view) {
  BalanceSheetAnalysisNow() = BalanceSheetAnalysisState{view, kDecember, kDeepestLevel, 1};
  ResetRecordList(kBalanceSheetRows);
  BuildRecordList(kBalanceSheetRows);
}

std::vector<std::int32_t> BalanceSheetRowIds() {
  const std::int32_t* rows = RecordListBlock(kBalanceSheetRows);
  return rows == nullptr ? std::vector<std::int32_t>{}
                         : std::vector<std::int32_t>(rows, rows + RecordListCount(kBalanceSheetRows));
}

// Views 0 (this year, year index 1) and 1 (last year, year index 0): the
// rows built and every row's figures worked out, as the window draws them.
void BalanceSheetAnalysisStoredYears(benchmark::State& state) {
  UseBooks(Books::kLedger);
  const auto view = static_cast<std::int32_t>(state.range(0));
  const std::int64_t expected = view == 0 ? ledger.assetCentsToYear1 : ledger.assetCentsToYear0;
  std::int64_t journalRead = 0, recordsRead = 0;
  std::size_t rowCount = 0, amountRows = 0;
  for (auto _ : state) {
    const std::int64_t journalBefore = RecordReadCountOf(kRecordTypeJournal);
    const std::int64_t recordsBefore = RecordReadCount();
    BuildBalanceSheetRows(view);
    const std::vector<std::int32_t> rows = BalanceSheetRowIds();
    amountRows = 0;
    for (const std::int32_t id : rows) amountRows += BalanceSheet_Row(id, BalanceSheetAnalysisNow()).amounts ? 1 : 0;
    state.PauseTiming();
    journalRead = RecordReadCountOf(kRecordTypeJournal) - journalBefore;
    recordsRead = RecordReadCount() - recordsBefore;
    rowCount = rows.size();
    if (!CentsMatch(BalanceSheet_Balance(ledger.assetTop, view, kDecember), expected)) {
      state.SkipWithError("the assets' balance is not what the lines add up to");
      return;
    }
    state.ResumeTiming();
  }
  int accounts = 0;
  const double floor = PlainReadType(kRecordTypeAccount, &accounts);
  if (accounts != kLedgerAccounts) {
    state.SkipWithError("the floor did not read every account");
    return;
  }
  state.counters["sqlite_floor_ms"] = floor * 1000;
  state.counters["journal_lines_read"] = static_cast<double>(journalRead);
  state.counters["records_read"] = static_cast<double>(recordsRead);
  state.counters["rows"] = static_cast<double>(rowCount);
  state.counters["amount_rows"] = static_cast<double>(amountRows);
  state.counters["goal_ms"] = 50;
}

// The same figures at the end of December of year -2, which the journal
// lines give: the balance of every row that shows amounts, and once each
// the three classifications' top accounts the shares are taken of.
void BalanceSheetAnalysisOfYearMinus2(benchmark::State& state) {
  UseBooks(Books::kLedger);
  BuildBalanceSheetRows(0);
  std::vector<std::int32_t> amountRows;
  for (const std::int32_t id : BalanceSheetRowIds()) {
    if (BalanceSheet_Row(id, BalanceSheetAnalysisNow()).amounts) amountRows.push_back(id);
  }
  std::vector<std::int32_t> tops;
  for (std::int16_t c = 0; c < 3; ++c) tops.push_back(GetAccountByClassKey(c));
  std::int64_t journalRead = 0;
  for (auto _ : state) {
    const std::int64_t journalBefore = RecordReadCountOf(kRecordTypeJournal);
    double shares[3] = {};
    double sum = 0;
    BeginKeptJournalTotals();
    for (std::size_t c = 0; c < tops.size(); ++c) shares[c] = Account_GetPeriodBalance(tops[c], kDecember, -2);
    for (const std::int32_t id : amountRows) sum += Account_GetPeriodBalance(id, kDecember, -2);
    EndKeptJournalTotals();
    benchmark::DoNotOptimize(sum);
    state.PauseTiming();
    journalRead = RecordReadCountOf(kRecordTypeJournal) - journalBefore;
    if (tops[0] != ledger.assetTop || !CentsMatch(shares[0], ledger.assetCentsOfYearMinus2)) {
      state.SkipWithError("the assets' balance of year -2 is not what its lines add up to");
      return;
    }
    state.ResumeTiming();
  }
  int lines = 0;
  const double floor = PlainLinesOfYearMinus2(&lines);
  if (lines != ledger.linesOfYearMinus2) {
    state.SkipWithError("the floor did not read every line of year -2");
    return;
  }
  state.counters["sqlite_floor_ms"] = floor * 1000;
  state.counters["journal_lines_read"] = static_cast<double>(journalRead);
  state.counters["lines_of_the_year"] = static_cast<double>(lines);
  state.counters["amount_rows"] = static_cast<double>(amountRows.size());
  state.counters["goal_ms"] = 1000;
}

void BalanceSheetWindowSteps(benchmark::State& state) {
  UseBooks(Books::kLedger);
  BalanceSheetAnalysisNow() = BalanceSheetAnalysisState{};
  Steps steps(&state);
  const auto choose = [](std::int32_t period, std::int32_t view) {
    AnalysisPeriodSelection.committed = AnalysisPeriods{period, period, view, 0};
  };
  const std::int64_t journalBefore = RecordReadCountOf(kRecordTypeJournal);
  for (auto _ : state) {
    BalanceSheetAnalysisWindow* window = nullptr;
    steps.Time("open_ms", [&] { window = OpenWindow<BalanceSheetAnalysisWindow>(kBalanceSheetAnalysisKind); });
    if (window == nullptr) {
      state.SkipWithError("the balance sheet analysis did not open");
      return;
    }
    steps.Time("period_ms", [&] {
      choose(kDecember, 0);
      window->ApplySelection();
    });
    steps.Time("last_year_ms", [&] {
      choose(kDecember, 1);
      window->ApplySelection();
    });
    steps.Time("comparison_ms", [&] {
      choose(kDecember, 2);
      window->ApplySelection();
    });
    steps.Time("this_year_ms", [&] {
      choose(kDecember, 0);
      window->ApplySelection();
    });
    steps.Time("level_up_ms", [&] { window->ChangeLevel(true); });
    steps.Time("level_down_ms", [&] { window->ChangeLevel(false); });
    steps.Time("chart_ms", [&] { window->ChooseDisplay(2); });
    steps.Time("list_ms", [&] { window->ChooseDisplay(1); });
    state.PauseTiming();
    if (BalanceSheetAnalysisNow().view != 0 || BalanceSheetAnalysisNow().period != kDecember) {
      state.SkipWithError("the window did not come back to this year's December");
      return;
    }
    CloseWindow(kBalanceSheetAnalysisKind);
    BalanceSheetAnalysisNow() = BalanceSheetAnalysisState{};
    state.ResumeTiming();
  }
  state.counters["journal_lines_read"] = static_cast<double>(RecordReadCountOf(kRecordTypeJournal) - journalBefore);
  int accounts = 0;
  steps.Report(PlainReadType(kRecordTypeAccount, &accounts) * 1000);
}

// --- Aging and the To Do List ----------------------------------------------

void AgingViewOf100000OpenSales(benchmark::State& state) {
  UseBooks(Books::kDocuments);
  for (auto _ : state) {
    AgingSideNow(0) = AgingSideState{};
    if (OpenWindow<AgingAnalysisWindow>(kReceivablesAnalysisKind) == nullptr) {
      state.SkipWithError("the receivables aging did not open");
      return;
    }
    state.PauseTiming();
    const AgingTotals totals = AgingAnalysis_ComputeTotals(0, AgingRules_OfCompany(), AgingSideNow(0));
    if (RecordListCount(kReceivablesList) != kCustomers || !CentsMatch(totals.total, documents.saleCents)) {
      state.SkipWithError("the aging did not list every customer with the sales' total");
      return;
    }
    CloseWindow(kReceivablesAnalysisKind);
    state.ResumeTiming();
  }
  state.counters["sqlite_floor_ms"] = PlainOpenSalesMs();
  state.counters["goal_ms"] = 300;
}

void ToDoListSalesTabOf100000(benchmark::State& state) {
  UseBooks(Books::kDocuments);
  for (auto _ : state) {
    ToDoList_RequestedTab() = 0;
    if (OpenWindow<ToDoListWindow>(kToDoListKind) == nullptr) {
      state.SkipWithError("the To Do List did not open");
      return;
    }
    state.PauseTiming();
    if (RecordListCount(kToDoList) != kOpenSales) {
      state.SkipWithError("the sales tab did not list every open sale");
      return;
    }
    CloseWindow(kToDoListKind);
    state.ResumeTiming();
  }
  state.counters["sqlite_floor_ms"] = PlainOpenSalesMs();
  state.counters["goal_ms"] = 500;
}

void AgingWindowSteps(benchmark::State& state) {
  UseBooks(Books::kDocuments);
  Steps steps(&state);
  const std::int32_t customer = documents.customers[0];
  for (auto _ : state) {
    AgingSideNow(0) = AgingSideState{};
    AgingAnalysisWindow* window = nullptr;
    steps.Time("open_ms", [&] { window = OpenWindow<AgingAnalysisWindow>(kReceivablesAnalysisKind); });
    if (window == nullptr) {
      state.SkipWithError("the receivables aging did not open");
      return;
    }
    steps.Time("card_ms", [&] { window->OnOpenWithRecord(-customer, 1); });
    const std::int32_t* shown = RecordListBlock(kReceivablesList);
    const std::int32_t document = shown != nullptr && RecordListCount(kReceivablesList) > 0 ? shown[0] : 0;
    steps.Time("document_ms", [&] { window->OnOpenWithRecord(document, 1); });
    steps.Time("all_cards_ms", [&] { window->SelectView(0); });
    steps.Time("due_date_ms", [&] {
      AgingSideNow(0).dueDateAging = true;
      window->ShowOptions(false);
    });
    steps.Time("aging_date_ms", [&] {
      AgingSideNow(0).agingDate = documents.today - 30;
      window->ShowOptions(false);
    });
    state.PauseTiming();
    if (document == 0 || AgingSideNow(0).view != 0) {
      state.SkipWithError("the aging did not show the customer's documents and come back");
      return;
    }
    CloseWindow(kReceivablesAnalysisKind);
    state.ResumeTiming();
  }
  steps.Report(PlainOpenSalesMs());
}

void ToDoListWindowSteps(benchmark::State& state) {
  UseBooks(Books::kDocuments);
  Steps steps(&state);
  for (auto _ : state) {
    ToDoList_RequestedTab() = 0;
    ToDoListWindow* window = nullptr;
    steps.Time("open_ms", [&] { window = OpenWindow<ToDoListWindow>(kToDoListKind); });
    if (window == nullptr) {
      state.SkipWithError("the To Do List did not open");
      return;
    }
    for (std::int32_t tab = 1; tab < kToDoTabCount; ++tab) {
      steps.Time(("tab_" + std::to_string(tab) + "_ms").c_str(), [&] { window->SwitchTab(tab); });
    }
    steps.Time("tab_0_ms", [&] { window->SwitchTab(0); });
    state.PauseTiming();
    if (window->Tab() != 0 || RecordListCount(kToDoList) != kOpenSales) {
      state.SkipWithError("the To Do List did not come back to its sales");
      return;
    }
    CloseWindow(kToDoListKind);
    state.ResumeTiming();
  }
  steps.Report(PlainOpenSalesMs());
}

double BalanceDue(std::int32_t document) {
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeDocument, document, sale::kSize);
  const double due = r == nullptr ? -1 : GetField<double>(r, sale::kBalanceDue);
  ReleaseRecord(kRecordTypeDocument, document);
  return due;
}

// Whether every other bill from `first` on is paid.
bool BillsPaid(std::size_t first) {
  for (std::size_t b = first; b < documents.bills.size(); b += 2) {
    if (BalanceDue(documents.bills[b]) != 0) return false;
  }
  return true;
}

// The Pay Bills window's own path for what each vendor still owes: the
// vendor chosen, Pay All, Record.
double PayBillsWindowPathSeconds() {
  const auto start = std::chrono::steady_clock::now();
  for (const std::int32_t vendor : documents.vendors) {
    PaymentEntry entry;
    PaymentEntry_New(&entry, 1, documents.billBank, documents.today);
    PaymentEntry_SetCard(&entry, vendor);
    PaymentEntry_PayAll(&entry);
    if (Payments_Record(&entry) == 0) return -1;
  }
  return SecondsSince(start);
}

// The even bills marked on the payables tab and paid from the date pop-up's
// OK; then the odd ones through Pay Bills.
void PayFiveHundredMarkedBills(benchmark::State& state) {
  UseBooks(Books::kDocuments);
  for (auto _ : state) {
    state.PauseTiming();
    ToDoList_RequestedTab() = kPayablesTab;
    if (OpenWindow<ToDoListWindow>(kToDoListKind) == nullptr) {
      state.SkipWithError("the To Do List did not open");
      return;
    }
    for (std::size_t b = 0; b < documents.bills.size(); b += 2) ToDoList_SetMark(1, documents.bills[b]);
    ToDoList_ActionDate() = documents.today;
    const std::int32_t marked = ToDoList_MarkedList().count;
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    const bool ran = ToDoList_RunActionFromPopup();
    Draw();
    const double seconds = SecondsSince(start);
    state.PauseTiming();
    if (!ran || marked != kBills / 2 || ToDoList_PendingList().count != 0 || !BillsPaid(0)) {
      state.SkipWithError("the marked bills were not all paid");
      return;
    }
    CloseWindow(kToDoListKind);
    const double floor = PayBillsWindowPathSeconds();
    if (floor < 0 || !BillsPaid(1)) {
      state.SkipWithError("Pay Bills did not pay the other bills");
      return;
    }
    state.counters["seconds"] = seconds;
    state.counters["paybills_floor_s"] = floor;
    state.counters["ratio"] = seconds / floor;
    state.counters["goal_s"] = 10;
    state.counters["bills"] = marked;
    state.ResumeTiming();
  }
}

BENCHMARK(BalanceSheetAnalysisStoredYears)->Arg(0)->Arg(1)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BalanceSheetAnalysisOfYearMinus2)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BalanceSheetWindowSteps)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(AgingViewOf100000OpenSales)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(ToDoListSalesTabOf100000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(AgingWindowSteps)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(ToDoListWindowSteps)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(PayFiveHundredMarkedBills)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

// Like BENCHMARK_MAIN, and the last company file goes with its folder.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  delete openFile;
  return 0;
}
