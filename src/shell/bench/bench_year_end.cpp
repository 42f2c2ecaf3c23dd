// Benchmarks of the year end on a company file of fiscal year 2025 holding
// 1,000,000 journal lines (ZORV_BENCH_YEAR_LINES sets another count) dated
// evenly over 2023 to 2025: transactions of two lines, every fourth one a
// closed sale to one of 100 customers with a line for one of 200 inventoried
// items. They run in this order on the same file, each once, each quoted
// beside a floor measured in the same run on a copy of the file as it was
// just before:
//   RunEveryIntegrityCheck: every check over fiscal year 2025 (each one's
//     seconds given), against plain SQLite reading the records of 2025 of
//     the types each check reads, once per check (`sqlite_floor_s`).
//   PurgeTheTwoOldestYears: the closed sales, then the journal entries,
//     dated before 2025, in one update as the purge windows run them,
//     against plain SQLite deleting the same records and their index rows
//     in one transaction; `documents_s` is the sales' part, `commit_s` the
//     commit of the update (on a worker thread while the progress window's
//     bar moves, as the purge window commits), `cpu_s` and `floor_cpu_s`
//     the CPU seconds of the purge and of the floor.
//   StartANewFiscalYear: the year change to 2026, against plain SQLite
//     reading the remaining journal, rewriting every remaining journal line
//     and moving its keys on each index that holds its year index (every
//     line's year index changes), and rewriting every account, item, card
//     and job record, in one transaction.
// `longest_gap_s` is the longest wait between two moves of the progress
// (the checks' percent, the purge's counts, the year change's steps and
// the bar of the progress window, which both commits move); the
// checks and the year change's steps are also timed one by one.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "core/failure.h"
#include "core/toolbox_windows.h"
#include "data/company_record.h"
#include "data/file_spec.h"
#include "data/key_layouts.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/tax_summary.h"
#include "data/updates.h"
#include "inventory/inventory_engine.h"
#include "objects/audit_log.h"
#include "objects/bench/bench_company.h"
#include "objects/fiscal_periods.h"
#include "objects/item_record.h"
#include "objects/linked_accounts.h"
#include "objects/record_fields.h"
#include "objects/sale_purchase_records.h"
#include "setup/integrity_checks.h"
#include "setup/new_fiscal_year.h"
#include "setup/record_purges.h"
#include "trade/sale_purchase_histories.h"
#include "trade/sale_purchase_purge.h"
#include "windows/progress_window.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kTransactionsPerUpdate = 10000;
constexpr int kCustomers = 100;
constexpr int kItems = 200;
constexpr double kAmount = 125.5;
constexpr std::uint32_t kDocumentLink = 3u << 4;
constexpr std::int16_t kCustomerKind = 15;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The CPU seconds the program has used: on a shared machine they say more
// than wall time about the work done. The process's, so that a commit on
// its worker thread counts (the progress watcher sleeps nearly throughout).
double CpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

int WantedLines() {
  const char* lines = std::getenv("ZORV_BENCH_YEAR_LINES");
  return std::max(lines != nullptr ? std::atoi(lines) : 1000000, 1000);
}

struct Chart {
  std::int32_t bank = 0, inventory = 0, earnings = 0, retained = 0, sales = 0;
};

std::int32_t NewRecordSized(std::int16_t type, std::int16_t kind, std::int32_t size, std::uint8_t** record) {
  std::int32_t id = 0;
  NewRecord(type, kind, &id);
  *record = UseRecordAtLeast(type, id, size);
  return id;
}

std::int32_t AddAccount(std::int32_t parent, std::int16_t level, std::int16_t classification, bool header,
                        std::int32_t number) {
  std::uint8_t* r = nullptr;
  const std::int32_t id = NewRecordSized(kRecordTypeAccount, kKindAccount, account::kSize, &r);
  PutField<std::int32_t>(r, account::kParent, parent);
  PutField<std::int32_t>(r, account::kNumber, number);
  PutField<std::int16_t>(r, account::kLevel, level);
  PutField<std::int16_t>(r, account::kClassification, classification);
  PutField<std::int16_t>(r, account::kHeader, header ? 1 : 0);
  PutField<std::int16_t>(r, account::kDetail, header ? 0 : 1);
  PutField<std::int16_t>(r, account::kType, 1);
  PutField<std::uint32_t>(r, account::kFlags, classification == 1 || classification == 2 || classification == 3 ? 1u : 0u);
  ReleaseRecord(kRecordTypeAccount, id);
  return id;
}

Chart AddChart() {
  Chart c;
  const std::int32_t assets = AddAccount(0, 0, 0, true, 0);
  const std::int32_t current = AddAccount(assets, 1, 0, true, 0);
  c.bank = AddAccount(current, 2, 0, false, 1110);
  c.inventory = AddAccount(current, 2, 0, false, 1300);
  const std::int32_t equity = AddAccount(AddAccount(0, 0, 2, true, 0), 1, 2, true, 0);
  c.retained = AddAccount(equity, 2, 2, false, 3800);
  c.earnings = AddAccount(equity, 2, 2, false, 3900);
  c.sales = AddAccount(AddAccount(AddAccount(0, 0, 3, true, 0), 1, 3, true, 0), 2, 3, false, 4110);
  SetCompanyLinkedAccount(0, c.earnings);
  SetCompanyLinkedAccount(1, c.retained);
  return c;
}

void AddLine(std::int32_t account, std::int32_t set, std::int32_t number, bool credit, DayNumber day,
             std::int32_t document) {
  std::uint8_t* r = nullptr;
  const std::int32_t id = NewRecordSized(kRecordTypeJournal, kKindJournalLine, journal::kSize, &r);
  PutField<double>(r, journal::kAmount, kAmount);
  PutField<std::int32_t>(r, journal::kAccount, account);
  PutField<std::int32_t>(r, journal::kSetId, set);
  PutField<std::int32_t>(r, journal::kLineNumber, number);
  PutField<DayNumber>(r, journal::kDate, day);
  PutField<std::uint32_t>(r, journal::kFlags, (credit ? journal::kCredit : 0u) | (document != 0 ? kDocumentLink : 0u));
  PutField<std::int32_t>(r, journal::kDocument, document);
  PutField<std::int16_t>(r, journal::kSourceKind, document != 0 ? 1 : 19);
  PutField<std::int16_t>(r, journal::kSecondKind, document != 0 ? 1 : 19);
  PutField<std::int16_t>(r, journal::kJournalClass, document != 0 ? 1 : 0);  // sales or general
  SetJournalFiscalPeriod(r);
  ReleaseRecord(kRecordTypeJournal, id);
}

std::int32_t AddSale(std::int32_t card, std::int32_t item, std::int32_t account, DayNumber day) {
  std::uint8_t* r = nullptr;
  const std::int32_t sale = NewRecordSized(kRecordTypeDocument, kKindSale, sale::kSize, &r);
  PutField<std::int32_t>(r, sale::kCard, card);
  PutField<DayNumber>(r, sale::kDate, day);
  PutField<std::int16_t>(r, sale::kStatus, kStatusClosed);
  PutField<std::int16_t>(r, sale::kLayout, kLayoutService);
  PutField<double>(r, sale::kSubtotal, kAmount);
  ReleaseRecord(kRecordTypeDocument, sale);
  const std::int32_t line = NewRecordSized(kRecordTypeDocumentLine, kKindSaleLine, sale_line::kSize, &r);
  PutField<std::int32_t>(r, sale_line::kDocument, sale);
  PutField<std::int32_t>(r, sale_line::kItem, item);
  PutField<std::int32_t>(r, sale_line::kAccount, account);
  PutField<double>(r, sale_line::kAmount, kAmount);
  ReleaseRecord(kRecordTypeDocumentLine, line);
  return sale;
}

std::vector<std::int32_t> AddCardsAndItems(const Chart& chart) {
  std::vector<std::int32_t> ids;
  std::uint8_t* r = nullptr;
  for (int n = 0; n < kCustomers; ++n) {
    const std::int32_t card = NewRecordSized(kRecordTypeCard, kCustomerKind, 64, &r);
    ReleaseRecord(kRecordTypeCard, card);
    ids.push_back(card);
  }
  for (int n = 0; n < kItems; ++n) {
    const std::int32_t item = NewRecordSized(kRecordTypeItem, kKindItem, item::kSize, &r);
    PutField<std::int16_t>(r, item::kInventoried, 1);
    PutField<std::int32_t>(r, item::kAssetAccount, chart.inventory);
    ReleaseRecord(kRecordTypeItem, item);
    ids.push_back(item);
  }
  return ids;
}

// The file, filled once for the three benchmarks in the order they run.
class YearEndFile {
 public:
  YearEndFile() {
    SetUpHeadlessFrame(nullptr);
    InstallDocumentPurgeHooks();
    InstallDocumentHistoryHook();
    InstallInventoryEngineHooks();
    CreateCompanyFileOf2025(folder_);
    BeginUpdate();
    chart_ = AddChart();
    SetEarliestEntryDate(static_cast<std::int32_t>(DayNumberOf(2022, 12, 31)));
    const std::vector<std::int32_t> cardsAndItems = AddCardsAndItems(chart_);
    EndUpdate();
    ReloadCompanySettings();
    const int transactions = WantedLines() / 2;
    const DayNumber first = DayNumberOf(2023, 1, 1);
    const DayNumber days = DayNumberOf(2026, 1, 1) - first;
    const DayNumber cutoff = DayNumberOf(2025, 1, 1);
    for (int t = 0; t < transactions; ++t) {
      if (t % kTransactionsPerUpdate == 0) BeginUpdate();
      const DayNumber day = first + static_cast<DayNumber>(static_cast<std::int64_t>(t) * days / transactions);
      std::int32_t sale = 0;
      if (t % 4 == 0) {
        sale = AddSale(cardsAndItems[t / 4 % kCustomers], cardsAndItems[kCustomers + t / 4 % kItems], chart_.sales, day);
        if (day < cutoff) lastOldSale_ = sale;
      }
      const std::int32_t set = GetNextSetID(kRecordTypeJournal);
      AddLine(chart_.bank, set, 0, false, day, sale);
      AddLine(chart_.sales, set, 1, true, day, sale);
      if (day < cutoff) lastOldLine_ = LastRecordId(kRecordTypeJournal, 1);
      if ((t + 1) % kTransactionsPerUpdate == 0 || t + 1 == transactions) EndUpdate();
    }
  }

  std::string Path() const { return CompanyFileSpec.GetPath().c_str(); }
  std::string CopyPath() const { return folder_.Native("floor.zrv"); }
  const std::string& Folder() const { return folder_.Path(); }
  std::int32_t LastOldLine() const { return lastOldLine_; }
  std::int32_t LastOldSale() const { return lastOldSale_; }

 private:
  TempFolder folder_;
  Chart chart_;
  std::int32_t lastOldLine_ = 0;
  std::int32_t lastOldSale_ = 0;
};

// Made once and never torn down, as the engine keeps it open to the end;
// its folder (over a gigabyte at 1,000,000 lines) goes when the run ends.
YearEndFile& File() {
  static YearEndFile* file = [] {
    auto* made = new YearEndFile;
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(File().Folder(), ignored);
    });
    return made;
  }();
  return *file;
}

// A copy of the company file as it stands, for a floor to change; false
// when it could not be made.
bool CopyFile(const std::string& from, const std::string& to) {
  sqlite3* source = nullptr;
  sqlite3* target = nullptr;
  bool ok = sqlite3_open_v2(from.c_str(), &source, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
            sqlite3_open(to.c_str(), &target) == SQLITE_OK;
  sqlite3_backup* backup = ok ? sqlite3_backup_init(target, "main", source, "main") : nullptr;
  ok = backup != nullptr && sqlite3_backup_step(backup, -1) == SQLITE_DONE;
  if (backup != nullptr) sqlite3_backup_finish(backup);
  sqlite3_close_v2(source);
  sqlite3_close_v2(target);
  return ok;
}

// Runs the statements in one transaction on the file; the seconds taken, or
// 0 when a statement failed. A query's rows are read to their last byte.
double TimeStatements(const std::string& path, const std::vector<std::string>& statements) {
  sqlite3* db = nullptr;
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) return 0;
  const Clock::time_point start = Clock::now();
  bool ok = sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
  std::int64_t bytes = 0;
  for (const std::string& sql : statements) {
    sqlite3_stmt* q = nullptr;
    ok = ok && sqlite3_prepare_v2(db, sql.c_str(), -1, &q, nullptr) == SQLITE_OK;
    int step = SQLITE_DONE;
    while (ok && (step = sqlite3_step(q)) == SQLITE_ROW) bytes += sqlite3_column_bytes(q, 0);
    ok = ok && step == SQLITE_DONE;
    sqlite3_finalize(q);
  }
  ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
  const double seconds = SecondsSince(start);
  sqlite3_close_v2(db);
  return ok ? seconds : 0;
}

// Reading the records of the type after the id in id order, then their
// index rows.
void AddScan(std::vector<std::string>* statements, int type, std::int32_t after = 0) {
  const std::string where = " WHERE type=" + std::to_string(type) + " AND id>" + std::to_string(after);
  statements->push_back("SELECT body FROM rec" + where + " ORDER BY id");
  statements->push_back("SELECT key FROM idx" + where + " ORDER BY ix, key");
  statements->push_back("SELECT key FROM idxlog" + where);
}

// Reading the records of the type after the id in id order.
void AddRecordScan(std::vector<std::string>* statements, int type, std::int32_t after = 0) {
  statements->push_back("SELECT body FROM rec WHERE type=" + std::to_string(type) + " AND id>" +
                        std::to_string(after) + " ORDER BY id");
}

// Deleting the records of the type up to the id, with their index rows.
void AddDelete(std::vector<std::string>* statements, int type, std::int32_t last) {
  const std::string where = " WHERE type=" + std::to_string(type) + " AND id<=" + std::to_string(last);
  for (const char* table : {"rec", "idx", "idxlog"}) statements->push_back(std::string("DELETE FROM ") + table + where);
}

// The key's byte where the record's field at offset begins, -1 when the
// key holds no signed 16-bit field there.
int KeyPlaceOfSigned16(const KeyLayout& layout, int offset) {
  const KeyPart* parts = KeyLayoutParts(layout);
  int at = 0;
  for (int p = 0; p < layout.partCount; ++p) {
    if (parts[p].kind == KeyPartKind::kKeyPartSigned16 && parts[p].offset == offset) return at;
    const bool twice = parts[p].kind == KeyPartKind::kKeyPartTextTwice || parts[p].kind == KeyPartKind::kKeyPartTextToNulTwice;
    at += parts[p].width * (twice ? 2 : 1);
  }
  return -1;
}

// Rewriting every journal line and moving its keys on each index holding
// its year index from year 1 to year 0 (a signed 16-bit key field is
// stored big-endian with its sign bit flipped: 0 is 80 00; || makes text,
// so the key is cast back to the blob idx keeps).
void AddJournalRewrite(std::vector<std::string>* statements) {
  const std::string type = std::to_string(kRecordTypeJournal);
  statements->push_back("UPDATE rec SET ver=ver+1, body=body||x'' WHERE type=" + type);
  for (int i = 0; i < kKeyLayoutCount; ++i) {
    const KeyLayout& layout = kKeyLayouts[i];
    const int at = layout.recordType == kRecordTypeJournal ? KeyPlaceOfSigned16(layout, kJournalYearIndexOffset) : -1;
    if (at < 0) continue;
    statements->push_back("UPDATE idx SET key=CAST(substr(key, 1, " + std::to_string(at) + ")||x'8000'||substr(key, " +
                          std::to_string(at + 3) + ") AS BLOB) WHERE type=" + type + " AND ix=" + std::to_string(layout.index));
  }
}

Clock::time_point lastMove;
double longestGap = 0;

std::mutex gapMutex;  // the watching thread notes moves too

void NoteMove() {
  const std::lock_guard<std::mutex> lock(gapMutex);
  longestGap = std::max(longestGap, SecondsSince(lastMove));
  lastMove = Clock::now();
}

void StartGaps() {
  const std::lock_guard<std::mutex> lock(gapMutex);
  lastMove = Clock::now();
  longestGap = 0;
}

void NoteCheckProgress(double) { NoteMove(); }

// The seconds of each step of the year change, told before each step.
double stepSeconds[5] = {};
int stepRunning = -1;
std::atomic<int> stepShown{-1};
Clock::time_point stepStart;

void NoteYearStep(FiscalYearStep step) {
  if (stepRunning >= 0) stepSeconds[stepRunning] += SecondsSince(stepStart);
  stepStart = Clock::now();
  stepRunning = static_cast<int>(step);
  stepShown = stepRunning;
}

// Watches a figure of the progress from another thread every 20 ms and
// notes each change as a move: the purge's counts, the year change's step
// and the end of its bar.
class ProgressWatcher {
 public:
  explicit ProgressWatcher(std::int64_t (*figure)()) : figure_(figure), thread_([this] { Watch(); }) {}
  ~ProgressWatcher() {
    done_ = true;
    thread_.join();
  }

 private:
  void Watch() {
    std::int64_t seen = -1;
    while (!done_) {
      const std::int64_t now = figure_();
      if (now != seen) {
        seen = now;
        NoteMove();
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  std::int64_t (*figure_)();
  std::atomic<bool> done_{false};
  std::thread thread_;
};

// The class of the progress window, which the headless frame leaves out.
void RegisterProgressWindowClass() {
  win::WNDCLASS dialog{0,       win::DefWindowProc, 0,       kToolboxWindowExtraBytes, nullptr, nullptr, nullptr,
                       nullptr, nullptr,            kDialogWindowClass};
  win::RegisterClass(&dialog);
}

// The purge's counts and the end of the bar its commit moves.
std::int64_t PurgeProgress() {
  return (std::int64_t{std::atomic_ref<std::int32_t>(CurrentProgress->barEnd).load()} << 40) +
         std::atomic_ref<std::int32_t>(PurgeProgressCounts.examined).load() +
         std::atomic_ref<std::int32_t>(PurgeProgressCounts.removed).load();
}

// The progress window stays open, so CurrentProgress holds while watched.
std::int64_t YearChangeProgress() {
  return std::int64_t{stepShown.load()} * 100000 + std::atomic_ref<std::int32_t>(CurrentProgress->barEnd).load();
}

struct TimedCheck {
  const char* counter;
  bool (*run)(const IntegrityRange& range);
};

const TimedCheck kChecks[] = {
    {"future_s", IntegrityCheck_FutureDated},
    {"payments_s", IntegrityCheck_PaymentsBeforeDocuments},
    {"deposits_s", IntegrityCheck_OrderDeposits},
    {"audit_s", IntegrityCheck_AuditEntries},
    {"tax_collected_s", [](const IntegrityRange& r) { return IntegrityCheck_TaxAmounts(TaxSide::kCollected, r); }},
    {"tax_paid_s", [](const IntegrityRange& r) { return IntegrityCheck_TaxAmounts(TaxSide::kPaid, r); }},
    {"receivables_s", [](const IntegrityRange& r) { return IntegrityCheck_TradeTotals(TradeSide::kCustomers, r); }},
    {"payables_s", [](const IntegrityRange& r) { return IntegrityCheck_TradeTotals(TradeSide::kVendors, r); }},
    {"inventory_s", IntegrityCheck_InventoryValue},
    {"document_jobs_s", IntegrityCheck_JobsOnDocumentLines},
    {"journal_jobs_s", IntegrityCheck_JobsOnJournalLines},
};

void RunEveryIntegrityCheck(benchmark::State& state) {
  YearEndFile& file = File();
  const IntegrityRange year{{DayNumberOf(2025, 1, 1), false}, {DayNumberOf(2025, 12, 31), true}};
  int found = 0;
  double seconds = 0;
  for (auto _ : state) {
    IntegrityProgress = NoteCheckProgress;
    StartGaps();
    const Clock::time_point start = Clock::now();
    for (const TimedCheck& check : kChecks) {
      const Clock::time_point started = Clock::now();
      found += check.run(year) ? 1 : 0;
      state.counters[check.counter] = SecondsSince(started);
    }
    seconds = SecondsSince(start);
    NoteMove();
    IntegrityProgress = nullptr;
  }
  // Each check's records: the journal of 2025 for six of them (future
  // dates, payments, deposits, both trade totals, jobs on journal lines)
  // with the documents of 2025 for four, the audit log, the tax summary
  // twice, the items and accounts, the document lines.
  std::vector<std::string> scans;
  for (int n = 0; n < 6; ++n) AddRecordScan(&scans, kRecordTypeJournal, file.LastOldLine());
  for (int n = 0; n < 4; ++n) AddRecordScan(&scans, kRecordTypeDocument, file.LastOldSale());
  for (const std::int16_t type : {kRecordTypeAudit, kRecordTypeTaxSummary, kRecordTypeTaxSummary, kRecordTypeItem,
                                  kRecordTypeAccount, kRecordTypeDocumentLine}) {
    AddRecordScan(&scans, type);
  }
  const double floor = TimeStatements(file.Path(), scans);
  state.counters["seconds"] = seconds;
  state.counters["sqlite_floor_s"] = floor;
  state.counters["ratio"] = floor > 0 ? seconds / floor : 0;
  state.counters["longest_gap_s"] = longestGap;
  state.counters["checks_reporting"] = found;
  state.counters["lines"] = GetRecordCount(kRecordTypeJournal);
}
BENCHMARK(RunEveryIntegrityCheck)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void PurgeTheTwoOldestYears(benchmark::State& state) {
  YearEndFile& file = File();
  const std::int32_t linesBefore = GetRecordCount(kRecordTypeJournal);
  const std::int32_t salesBefore = GetRecordCount(kRecordTypeDocument);
  if (!CopyFile(file.Path(), file.CopyPath())) state.SkipWithError("no copy for the floor");
  const PurgeCutoff cutoff{DayNumberOf(2025, 1, 1), false};
  double seconds = 0, documentSeconds = 0, commitSeconds = 0, cpuSeconds = 0;
  std::int32_t removed = 0;
  for (auto _ : state) {
    ProgramFailureFlag = 0;
    // The counts are drawn in a progress window, as the purge window shows them.
    RegisterProgressWindowClass();
    if (OpenProgressWindow(nullptr) == 0) {
      state.SkipWithError("no progress window");
      break;
    }
    const double cpuStart = CpuSeconds();
    const Clock::time_point start = Clock::now();
    {
      StartGaps();
      ProgressWatcher watcher(PurgeProgress);
      BeginUpdate();
      PurgeAllClosedDocuments(cutoff);
      documentSeconds = SecondsSince(start);
      PurgeProgress_SetHeading(kPurgeJournalHeading);
      JournalPurgeOptions options;
      options.cutoff = cutoff;
      removed = PurgeJournalEntries(options);
      if (ProgramFailureFlag != 0 || removed < 0) MarkUpdateForAbort();
      const Clock::time_point committing = Clock::now();
      EndUpdateWhile(MoveProgressWhileWaiting);
      commitSeconds = SecondsSince(committing);
      seconds = SecondsSince(start);
      cpuSeconds = CpuSeconds() - cpuStart;
      NoteMove();
    }
    ReloadCompanySettings();
    CloseProgressWindow();
  }
  std::vector<std::string> deletes;
  AddDelete(&deletes, kRecordTypeDocument, file.LastOldSale());
  AddDelete(&deletes, kRecordTypeDocumentLine, file.LastOldSale());
  AddDelete(&deletes, kRecordTypeJournal, file.LastOldLine());
  const double floorCpuStart = CpuSeconds();
  const double floor = TimeStatements(file.CopyPath(), deletes);
  const double floorCpu = CpuSeconds() - floorCpuStart;
  std::remove(file.CopyPath().c_str());
  state.counters["seconds"] = seconds;
  state.counters["cpu_s"] = cpuSeconds;
  state.counters["floor_cpu_s"] = floorCpu;
  state.counters["documents_s"] = documentSeconds;
  state.counters["commit_s"] = commitSeconds;
  state.counters["sqlite_floor_s"] = floor;
  state.counters["ratio"] = floor > 0 ? seconds / floor : 0;
  state.counters["longest_gap_s"] = longestGap;
  state.counters["transactions_removed"] = removed;
  state.counters["lines_removed"] = linesBefore - GetRecordCount(kRecordTypeJournal);
  state.counters["sales_removed"] = salesBefore - GetRecordCount(kRecordTypeDocument);
}
BENCHMARK(PurgeTheTwoOldestYears)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void StartANewFiscalYear(benchmark::State& state) {
  YearEndFile& file = File();
  if (!CopyFile(file.Path(), file.CopyPath())) state.SkipWithError("no copy for the floor");
  double seconds = 0;
  for (auto _ : state) {
    ProgramFailureFlag = 0;
    // The bar is drawn in a progress window, as the assistant shows it.
    RegisterProgressWindowClass();
    if (OpenProgressWindow(nullptr) == 0) {
      state.SkipWithError("no progress window");
      break;
    }
    SetProgressMessage("", true);
    const Clock::time_point start = Clock::now();
    {
      StartGaps();
      ProgressWatcher watcher(YearChangeProgress);
      if (!NewFiscalYear_Run(2026, 12, 12, NoteYearStep)) state.SkipWithError("the year change failed");
      seconds = SecondsSince(start);
      NoteYearStep(FiscalYearStep::kRollHistory);
      NoteMove();
    }
    CloseProgressWindow();
  }
  std::vector<std::string> statements;
  AddScan(&statements, kRecordTypeJournal);
  AddJournalRewrite(&statements);
  for (int type : {kRecordTypeAccount, kRecordTypeItem, kRecordTypeCard, kRecordTypeJob}) {
    statements.push_back("UPDATE rec SET ver=ver+1, body=body||x'' WHERE type=" + std::to_string(type));
  }
  const double floor = TimeStatements(file.CopyPath(), statements);
  std::remove(file.CopyPath().c_str());
  state.counters["seconds"] = seconds;
  state.counters["sqlite_floor_s"] = floor;
  state.counters["ratio"] = floor > 0 ? seconds / floor : 0;
  state.counters["longest_gap_s"] = longestGap;
  state.counters["fiscal_year"] = GetCurrentFiscalYear();
  const char* const stepNames[] = {"roll_history_s", "store_calendar_s", "reapply_lines_s", "close_accounts_s",
                                   "closing_entry_s"};
  for (int step = 0; step < 5; ++step) state.counters[stepNames[step]] = stepSeconds[step];
}
BENCHMARK(StartANewFiscalYear)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
