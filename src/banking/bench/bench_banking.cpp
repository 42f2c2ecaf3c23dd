// Benchmarks of banking, release build, headless, over a company file in a
// temporary folder: a checking account of 100,000 uncleared December lines,
// a savings account of 10,000, and 1,000 receipts waiting in undeposited
// funds. Reconciling the savings account (the Reconcile Accounts window
// opened and drawn, one line marked and the window drawn again, the
// reconciliation recorded); the bank register of the checking account (the
// window opened and drawn, one Page Down); a 10,000-line statement file read
// and matched against the checking account's lines; a deposit of the 1,000
// receipts. Each is set beside plain SQLite reading or writing the same rows
// in the same run: reads on the company file, writes on a copy of the rows
// in a database of the same tables, each update committed synced.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "banking/bank_deposit.h"
#include "banking/bank_register_window.h"
#include "banking/reconcile_accounts_window.h"
#include "banking/reconciliation.h"
#include "banking/statement_files.h"
#include "banking/statement_session.h"
#include "core/alerts.h"
#include "core/rounding.h"
#include "data/company_file_state.h"
#include "data/file_spec.h"
#include "data/key_walks.h"
#include "data/keys.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "ledger/bench/bench_chart.h"
#include "objects/bench/bench_company.h"
#include "objects/bench/plain_sqlite_posting.h"
#include "objects/fiscal_periods.h"
#include "objects/record_fields.h"
#include "objects/record_list_documents.h"
#include "objects/record_lists.h"
#include "windows/event_queues.h"
#include "windows/posted_commands.h"
#include "windows/procedure_registry.h"
#include "windows/window_opening.h"
#include "windows/window_table.h"
#include "win/painting.h"

namespace {

constexpr int kRegisterLines = 100000;
constexpr int kReconcileLines = 10000;
constexpr int kReceipts = 1000;
constexpr int kStatementLines = 10000;
constexpr std::int16_t kLinesByAccountIndex = 5;
constexpr std::int16_t kLinesByStatusIndex = 14;

struct Books {
  TempFolder folder;
  std::int32_t checking = 0;
  std::int32_t savings = 0;
  std::int32_t undeposited = 0;
  std::int32_t depositTo = 0;
  std::vector<std::int32_t> checkingLines;
  std::vector<std::int32_t> savingsLines;
  std::vector<std::int32_t> receipts;
  std::string statement;
};

Books& TheBooks() {
  static Books books;
  return books;
}

DayNumber December(int day) { return DayNumberOf(2025, 12, day); }

// The amount of line i in cents, a withdrawal when negative; no two lines
// of an account share an amount and a number.
long LineCents(int i) { return (i % 2 == 0 ? 1 : -1) * (100 + (i * 7919L) % 500000); }

std::int32_t BankAccount(std::int32_t number) {
  const std::int32_t id = NewAccountRecord(0, number, 3, false, 0);
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, id, account::kSize);
  PutField<std::int16_t>(r, account::kBanking, 1);
  ReleaseRecord(kRecordTypeAccount, id);
  return id;
}

// Journal lines written as the posting writes them, in one update, each its
// own transaction; the account's period totals and balance stored after.
std::vector<std::int32_t> WriteLines(std::int32_t account, int count, std::int16_t paymentStatus) {
  std::vector<std::int32_t> ids;
  double periods[26] = {};
  BeginUpdate();
  for (int i = 0; i < count; ++i) {
    const DayNumber day = December(1 + i % 31);
    const long cents = paymentStatus >= 0 ? 100 + i % 9000 : LineCents(i);
    std::int32_t yearIndex = 0;
    std::int16_t period = 0;
    Date_ToFiscalPeriod(day, false, &yearIndex, &period);
    std::int32_t id = 0;
    NewRecord(kRecordTypeJournal, kKindJournalLine, &id);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, id, journal::kSize);
    PutField<double>(r, journal::kAmount, static_cast<double>(cents < 0 ? -cents : cents) / 100);
    PutField<std::int32_t>(r, journal::kAccount, account);
    PutField<DayNumber>(r, journal::kDate, day);
    PutField<std::uint32_t>(r, journal::kFlags, cents < 0 ? journal::kCredit : 0);
    PutField<std::int16_t>(r, journal::kPeriod, period);
    PutField<std::int16_t>(r, journal::kYearIndex, static_cast<std::int16_t>(yearIndex));
    PutField<std::int32_t>(r, journal::kSetId, id);
    PutField<std::int32_t>(r, journal::kLineNumber, 0);
    if (paymentStatus >= 0) PutField<std::int16_t>(r, journal::kPaymentStatus, paymentStatus);
    char number[16];
    std::snprintf(number, sizeof number, "%d", 100000 + i);
    PutFieldText(r, journal::kReference, number, journal::kReferenceLength);
    ReleaseRecord(kRecordTypeJournal, id);
    periods[13 * yearIndex + period - 1] += static_cast<double>(cents) / 100;
    ids.push_back(id);
  }
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, account, account::kSize);
  double balance = 0;
  for (int s = 0; s < 26; ++s) {
    PutField<double>(r, account::kLastYearPeriods + 8 * s, RoundToDecimals(2, periods[s]));
    balance += RoundToDecimals(2, periods[s]);
  }
  PutField<double>(r, account::kBalance, RoundToDecimals(2, balance));
  ReleaseRecord(kRecordTypeAccount, account);
  EndUpdate();
  return ids;
}

// A header-form statement naming every tenth line of the checking account
// by its amount and number.
void WriteStatement(Books& b) {
  b.statement = b.folder.Native("statement.qif");
  std::FILE* f = std::fopen(b.statement.c_str(), "w");
  std::fputs("!Type:Bank\n", f);
  for (int k = 0; k < kStatementLines; ++k) {
    const int i = k * (kRegisterLines / kStatementLines);
    const long cents = LineCents(i);
    std::fprintf(f, "D12/%d/2025\nT%s%ld.%02ld\nN%d\nPStatement line %d\n^\n", 1 + i % 31, cents < 0 ? "-" : "",
                 std::labs(cents) / 100, std::labs(cents) % 100, 100000 + i, k);
  }
  std::fclose(f);
}

void RegisterBankingProcedures() {
  RegisterReconcileAccountsClass();
  RegisterBankRegisterClass();
}

Books& SetUpOnce() {
  static bool done = false;
  Books& b = TheBooks();
  if (done) return b;
  done = true;
  SetUpHeadlessFrame(RegisterBankingProcedures, KindPaintingChildProc);
  CreateCompanyFileOf2025(b.folder);
  InstallDocumentListCases();
  InstallStatementLinesListCase();
  SetAlertResponder([](std::int16_t) -> std::int16_t { return 1; });
  TodayDayNumber = December(31);
  BeginUpdate();
  b.checking = BankAccount(1100);
  b.savings = BankAccount(1150);
  b.depositTo = BankAccount(1170);
  b.undeposited = NewAccountRecord(0, 1190, 3, false, 0);
  EndUpdate();
  b.checkingLines = WriteLines(b.checking, kRegisterLines, -1);
  b.savingsLines = WriteLines(b.savings, kReconcileLines, -1);
  b.receipts = WriteLines(b.undeposited, kReceipts, kDepositWaiting);
  WriteStatement(b);
  return b;
}

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// --- Plain SQLite floors ---------------------------------------------------

// The company file opened read-only with the page cache and memory map the
// engine gives its own connection, so that the floor reads as it reads.
sqlite3* OpenCompanyFileAsTheEngineDoes() {
  sqlite3* db = nullptr;
  sqlite3_open_v2(CompanyFileSpec.GetPathText(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_exec(db, "PRAGMA cache_size=-65536; PRAGMA mmap_size=1073741824", nullptr, nullptr, nullptr);
  return db;
}

// The best of some runs of plain SQLite reading the bodies of one index's
// rows under a key prefix (or, without bodies, only their ids), in key
// order, on the company file; rows counts the rows read.
double PlainIndexRange(std::int16_t index, std::int32_t aLine, int prefixLength, int* rows, bool bodies = true) {
  std::uint8_t key[kKeyBufferSize] = {};
  BuildKey(kRecordTypeJournal, index, aLine, key);
  std::uint8_t high[16];
  std::memcpy(high, key, static_cast<std::size_t>(prefixLength));
  for (int i = prefixLength - 1; i >= 0 && ++high[i] == 0; --i) {
  }
  sqlite3* db = OpenCompanyFileAsTheEngineDoes();
  sqlite3_stmt* q = nullptr;
  sqlite3_prepare_v2(db,
                     bodies ? "SELECT r.body FROM idx i JOIN rec r ON r.type = i.type AND r.id = i.id "
                              "WHERE i.type = 7 AND i.ix = ? AND i.key >= ? AND i.key < ? ORDER BY i.key"
                            : "SELECT i.id FROM idx i WHERE i.type = 7 AND i.ix = ? AND i.key >= ? AND i.key < ? "
                              "ORDER BY i.key",
                     -1, &q, nullptr);
  double best = 1e9;
  for (int run = 0; run < 5; ++run) {
    const auto start = std::chrono::steady_clock::now();
    sqlite3_bind_int(q, 1, index);
    sqlite3_bind_blob(q, 2, key, prefixLength, SQLITE_STATIC);
    sqlite3_bind_blob(q, 3, high, prefixLength, SQLITE_STATIC);
    *rows = 0;
    while (sqlite3_step(q) == SQLITE_ROW) {
      if (bodies) {
        benchmark::DoNotOptimize(sqlite3_column_blob(q, 0));
      } else {
        benchmark::DoNotOptimize(sqlite3_column_int(q, 0));
      }
      ++*rows;
    }
    sqlite3_reset(q);
    best = std::min(best, Seconds(start));
  }
  sqlite3_finalize(q);
  sqlite3_close_v2(db);
  return best;
}

// Plain SQLite reading the records of the given lines one by one, by id.
double PlainReadById(const std::vector<std::int32_t>& ids) {
  sqlite3* db = OpenCompanyFileAsTheEngineDoes();
  sqlite3_stmt* q = nullptr;
  sqlite3_prepare_v2(db, "SELECT body FROM rec WHERE type = 7 AND id = ?", -1, &q, nullptr);
  double best = 1e9;
  for (int run = 0; run < 5; ++run) {
    const auto start = std::chrono::steady_clock::now();
    for (const std::int32_t id : ids) {
      sqlite3_bind_int(q, 1, id);
      if (sqlite3_step(q) == SQLITE_ROW) benchmark::DoNotOptimize(sqlite3_column_blob(q, 0));
      sqlite3_reset(q);
    }
    best = std::min(best, Seconds(start));
  }
  sqlite3_finalize(q);
  sqlite3_close_v2(db);
  return best;
}

// Plain SQLite, on a database of the company file's tables holding a copy
// of the journal lines, in updates of the given sizes each committed
// synced: every line of an update rewritten with one of its index rows
// replaced, and `inserted` new lines with one index row each added to the
// last update. Seconds for the writes alone.
double PlainRewrite(const std::vector<std::int32_t>& ids, std::size_t perUpdate, int inserted) {
  const std::string path = TheBooks().folder.Native("floor.db");
  sqlite3* db = plain::OpenFresh(path);
  sqlite3_exec(db,
               "CREATE TABLE rec(type INTEGER NOT NULL, id INTEGER NOT NULL, kind INTEGER NOT NULL,"
               " flags INTEGER NOT NULL, ver INTEGER NOT NULL, body BLOB NOT NULL, PRIMARY KEY(type, id)) WITHOUT ROWID;"
               "CREATE TABLE idx(type INTEGER NOT NULL, ix INTEGER NOT NULL, key BLOB NOT NULL, id INTEGER NOT NULL,"
               " PRIMARY KEY(type, ix, key)) WITHOUT ROWID;",
               nullptr, nullptr, nullptr);
  const std::string attach = std::string("ATTACH '") + CompanyFileSpec.GetPathText() + "' AS source";
  sqlite3_exec(db, attach.c_str(), nullptr, nullptr, nullptr);
  sqlite3_exec(db, "INSERT INTO rec SELECT * FROM source.rec WHERE type = 7; INSERT INTO idx SELECT * FROM source.idx WHERE type = 7 AND ix = 14",
               nullptr, nullptr, nullptr);
  sqlite3_exec(db, "DETACH source", nullptr, nullptr, nullptr);
  sqlite3_stmt *rewrite = nullptr, *drop = nullptr, *add = nullptr, *insert = nullptr;
  sqlite3_prepare_v2(db, "UPDATE rec SET body = body, ver = ver + 1 WHERE type = 7 AND id = ?", -1, &rewrite, nullptr);
  sqlite3_prepare_v2(db, "DELETE FROM idx WHERE type = 7 AND ix = 14 AND key = ?", -1, &drop, nullptr);
  sqlite3_prepare_v2(db, "INSERT INTO idx VALUES(7, 14, randomblob(14), ?)", -1, &add, nullptr);
  sqlite3_prepare_v2(db, "INSERT INTO rec VALUES(7, ?, 0, 0, 1, zeroblob(208))", -1, &insert, nullptr);
  // Each line's stored row of index 14, found before the clock starts.
  std::unordered_map<std::int32_t, std::vector<std::uint8_t>> stored;
  sqlite3_stmt* read = nullptr;
  sqlite3_prepare_v2(db, "SELECT id, key FROM idx WHERE type = 7 AND ix = 14", -1, &read, nullptr);
  while (sqlite3_step(read) == SQLITE_ROW) {
    const auto* key = static_cast<const std::uint8_t*>(sqlite3_column_blob(read, 1));
    stored[sqlite3_column_int(read, 0)].assign(key, key + sqlite3_column_bytes(read, 1));
  }
  sqlite3_finalize(read);
  std::vector<std::vector<std::uint8_t>> keys;
  for (const std::int32_t id : ids) keys.push_back(stored[id]);
  const auto start = std::chrono::steady_clock::now();
  for (std::size_t first = 0; first < ids.size(); first += perUpdate) {
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (std::size_t i = first; i < ids.size() && i < first + perUpdate; ++i) {
      sqlite3_bind_int(rewrite, 1, ids[i]);
      plain::Run(rewrite);
      sqlite3_bind_blob(drop, 1, keys[i].data(), static_cast<int>(keys[i].size()), SQLITE_STATIC);
      plain::Run(drop);
      sqlite3_bind_int(add, 1, ids[i]);
      plain::Run(add);
    }
    if (first + perUpdate >= ids.size()) {
      for (int n = 0; n < inserted; ++n) {
        sqlite3_bind_int(insert, 1, 10000000 + n);
        plain::Run(insert);
        sqlite3_bind_int(add, 1, 10000000 + n);
        plain::Run(add);
      }
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  }
  const double seconds = Seconds(start);
  for (sqlite3_stmt* q : {rewrite, drop, add, insert}) sqlite3_finalize(q);
  sqlite3_close_v2(db);
  return seconds;
}

void SetFloor(benchmark::State& state, double seconds, double floor, const char* unit) {
  const double scale = std::strcmp(unit, "ms") == 0 ? 1e3 : 1.0;
  state.counters[std::string("sqlite_floor_") + unit] = floor * scale;
  state.counters["ratio"] = seconds / floor;
}

// --- Windows ----------------------------------------------------------------

template <typename Window>
Window* OpenKind(std::int32_t kind, std::int32_t account) {
  PostRegistryCommand(kind, account);
  for (int i = 0; i < 3; ++i) {
    PumpMessages();
    ProcessAppEvents();
  }
  CurrentWindow = FindWindowSlot(kind);
  if (CurrentWindow < 0) return nullptr;
  win::UpdateWindow(AppWindows[CurrentWindow].hwnd);
  return dynamic_cast<Window*>(GetKindController(kind));
}

void CloseKind(std::int32_t kind) {
  DisposeAppWindow(FindWindowSlot(kind));
  FreeAllRecordLists();
  PumpMessages();
}

// --- Reconciling ------------------------------------------------------------

void ReconcileListOf10000(benchmark::State& state) {
  Books& b = SetUpOnce();
  double total = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    auto* window = OpenKind<ReconcileAccountsWindow>(kReconcileAccountsKind, b.savings);
    total += Seconds(start);
    if (window == nullptr || RecordListCount(kReconcileList) != kReconcileLines) {
      state.SkipWithError("the reconcile list is not of every uncleared line");
      break;
    }
    state.PauseTiming();
    CloseKind(kReconcileAccountsKind);
    state.ResumeTiming();
  }
  int rows = 0;
  const double floor = PlainIndexRange(kLinesByStatusIndex, b.savingsLines[0], 6, &rows);
  state.counters["rows"] = rows;
  SetFloor(state, total / static_cast<double>(state.iterations()), floor, "ms");
}
BENCHMARK(ReconcileListOf10000)->Unit(benchmark::kMillisecond)->Iterations(5);

// One click in the check column: the line cleared (or uncleared again) in
// an update of its own and the window drawn again with its totals.
void ReconcileOneMark(benchmark::State& state) {
  Books& b = SetUpOnce();
  auto* window = OpenKind<ReconcileAccountsWindow>(kReconcileAccountsKind, b.savings);
  if (window == nullptr) {
    state.SkipWithError("the reconcile window did not open");
    return;
  }
  const std::int32_t* rows = RecordListBlock(kReconcileList);
  const std::int32_t count = RecordListCount(kReconcileList);
  std::vector<std::int32_t> marked;
  double total = 0;
  int n = 0;
  for (auto _ : state) {
    const std::int32_t line = rows[(n * 97) % count];
    const std::int32_t checked = (n / count) % 2 == 0 ? 1 : 0;
    ++n;
    const auto start = std::chrono::steady_clock::now();
    window->SetCellChecked(line, 0, checked);
    win::UpdateWindow(AppWindows[CurrentWindow].hwnd);
    total += Seconds(start);
    marked.push_back(line);
  }
  // Unmarked again for the benchmarks after.
  BeginUpdate();
  Reconcile_MarkAll(marked.data(), static_cast<std::int32_t>(marked.size()), false);
  EndUpdate();
  CloseKind(kReconcileAccountsKind);
  SetFloor(state, total / static_cast<double>(state.iterations()), PlainRewrite({marked[0]}, 1, 0), "ms");
}
BENCHMARK(ReconcileOneMark)->Unit(benchmark::kMillisecond)->Iterations(200);

// Every line marked (untimed), then the reconciliation recorded as Record
// does once the question is answered: the totals read in the update, every
// cleared line written reconciled, the window's list built again and drawn. Taken
// back (untimed) before the next run.
void ReconcileRecord10000(benchmark::State& state) {
  Books& b = SetUpOnce();
  auto* window = OpenKind<ReconcileAccountsWindow>(kReconcileAccountsKind, b.savings);
  if (window == nullptr) {
    state.SkipWithError("the reconcile window did not open");
    return;
  }
  double total = 0;
  std::size_t written = 0;
  for (auto _ : state) {
    state.PauseTiming();
    BeginUpdate();
    Reconcile_MarkAll(b.savingsLines.data(), kReconcileLines, true);
    EndUpdate();
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    BeginUpdate();
    const ReconcileTotals totals = Reconcile_Totals(b.savings, December(31));
    const double balance = Reconcile_CalculatedBalance(b.savings, totals.reconciledBalance, totals.deposits,
                                                       totals.withdrawals);
    const bool recorded = Reconcile_Difference(b.savings, totals, balance) == 0 &&
                          Reconcile_Write(b.savings, December(31), balance, totals);
    EndUpdate();
    window->RebuildShownList(true);
    win::UpdateWindow(AppWindows[CurrentWindow].hwnd);
    total += Seconds(start);
    written = totals.lines.size();
    if (!recorded || RecordListCount(kReconcileList) != 0) {
      state.SkipWithError("the reconciliation was not recorded");
      break;
    }
    state.PauseTiming();
    BeginUpdate();
    UndoReconciliation_Run(b.savings);
    EndUpdate();
    state.ResumeTiming();
  }
  CloseKind(kReconcileAccountsKind);
  state.counters["lines"] = static_cast<double>(written);
  SetFloor(state, total / static_cast<double>(state.iterations()), PlainRewrite(b.savingsLines, kReconcileLines, 0),
           "ms");
}
BENCHMARK(ReconcileRecord10000)->Unit(benchmark::kMillisecond)->Iterations(3);

// --- The bank register ---------------------------------------------------------

// The best of some runs of the engine walking the ids of the account's
// lines on index 5 by their keys alone, reading no record.
double KeyWalkOfAccount(std::int32_t account, int* rows) {
  std::uint8_t prefix[4];
  std::memcpy(prefix, &account, 4);
  double best = 1e9;
  for (int run = 0; run < 5; ++run) {
    const auto start = std::chrono::steady_clock::now();
    *rows = 0;
    for (std::int32_t id = GetRecordRefByKey(kRecordTypeJournal, kLinesByAccountIndex, prefix, 4, kRelationEqual);
         id > 0; id = NextKeyRecordId(kRecordTypeJournal, kLinesByAccountIndex, prefix, 4, kRelationEqual)) {
      ++*rows;
    }
    best = std::min(best, Seconds(start));
  }
  return best;
}

void RegisterOf100000(benchmark::State& state) {
  Books& b = SetUpOnce();
  double total = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    auto* window = OpenKind<BankRegisterWindow>(kBankRegisterKind, b.checking);
    total += Seconds(start);
    if (window == nullptr || RecordListCount(kBankRegisterList) != kRegisterLines) {
      state.SkipWithError("the register does not list every line");
      break;
    }
    state.PauseTiming();
    CloseKind(kBankRegisterKind);
    state.ResumeTiming();
  }
  int rows = 0;
  const double floor = PlainIndexRange(kLinesByAccountIndex, b.checkingLines[0], 4, &rows);
  state.counters["rows"] = rows;
  SetFloor(state, total / static_cast<double>(state.iterations()), floor, "ms");
  // What a list of ids alone would cost: the engine's key walk of the same
  // range, and plain SQLite reading only the index's ids.
  state.counters["key_walk_ms"] = KeyWalkOfAccount(b.checking, &rows) * 1e3;
  state.counters["key_walk_rows"] = rows;
  state.counters["sqlite_ids_ms"] = PlainIndexRange(kLinesByAccountIndex, b.checkingLines[0], 4, &rows, false) * 1e3;
}
BENCHMARK(RegisterOf100000)->Unit(benchmark::kMillisecond)->Iterations(5);

// One Page Down in the register of 100,000 lines, drawn; set beside plain
// SQLite reading the records of one page of lines.
void RegisterScrollStep(benchmark::State& state) {
  Books& b = SetUpOnce();
  auto* window = OpenKind<BankRegisterWindow>(kBankRegisterKind, b.checking);
  if (window == nullptr) {
    state.SkipWithError("the register did not open");
    return;
  }
  window->OnKey(kKeyHome);
  PumpMessages();
  double total = 0;
  for (auto _ : state) {
    if (window->TopRow() >= window->MaxTopRow()) {
      state.PauseTiming();
      window->OnKey(kKeyHome);
      PumpMessages();
      state.ResumeTiming();
    }
    const auto start = std::chrono::steady_clock::now();
    window->OnKey(kKeyPageDown);
    win::UpdateWindow(AppWindows[CurrentWindow].hwnd);
    total += Seconds(start);
  }
  const std::vector<std::int32_t> page(b.checkingLines.begin(), b.checkingLines.begin() + window->VisibleRows());
  state.counters["rows_shown"] = window->VisibleRows();
  CloseKind(kBankRegisterKind);
  state.counters["sqlite_floor_us"] = PlainReadById(page) * 1e6;
  state.counters["ratio"] = total / static_cast<double>(state.iterations()) / (PlainReadById(page));
}
BENCHMARK(RegisterScrollStep)->Unit(benchmark::kMicrosecond)->Iterations(200);

// --- Statement files --------------------------------------------------------

// The statement file read and matched against the checking account's
// 100,000 uncleared lines, each of its 10,000 lines clearing one.
void StatementImportAndMatch(benchmark::State& state) {
  Books& b = SetUpOnce();
  double total = 0;
  std::int32_t matched = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    BankStatementRead read;
    if (!BankStatement_ReadFile(b.statement.c_str(), &read)) {
      state.SkipWithError("the statement was not read");
      break;
    }
    BankStatementSession session;
    BankStatement_Start(&session, b.checking, &read);
    total += Seconds(start);
    matched = session.matchedCount;
  }
  if (matched != kStatementLines) state.SkipWithError("not every statement line was matched");
  state.counters["matched"] = matched;
  int rows = 0;
  const double read = PlainIndexRange(kLinesByAccountIndex, b.checkingLines[0], 4, &rows);
  std::vector<std::int32_t> cleared;
  for (int k = 0; k < kStatementLines; ++k) cleared.push_back(b.checkingLines[k * (kRegisterLines / kStatementLines)]);
  SetFloor(state, total, read + PlainRewrite(cleared, cleared.size(), 0), "ms");
}
BENCHMARK(StatementImportAndMatch)->Unit(benchmark::kMillisecond)->Iterations(1);

// --- Deposits ---------------------------------------------------------------

// Prepare Bank Deposit's work for 1,000 receipts: the waiting receipts
// listed, all ticked in one update, the deposit recorded in another.
void DepositOf1000Receipts(benchmark::State& state) {
  Books& b = SetUpOnce();
  double total = 0;
  std::int32_t first = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const std::vector<std::int32_t> waiting = Deposit_WaitingReceipts(b.undeposited, December(31), false);
    BeginUpdate();
    Deposit_SelectAll(waiting, true);
    EndUpdate();
    DepositRequest request;
    request.depositAccount = b.depositTo;
    request.undepositedAccount = b.undeposited;
    request.date = December(31);
    BeginUpdate();
    first = Deposit_Record(request, waiting);
    EndUpdate();
    total += Seconds(start);
    if (static_cast<int>(waiting.size()) != kReceipts) state.SkipWithError("not every receipt was waiting");
  }
  if (first == 0) state.SkipWithError("the deposit was not recorded");
  SetFloor(state, total, PlainRewrite(b.receipts, b.receipts.size(), kReceipts + 1), "ms");
}
BENCHMARK(DepositOf1000Receipts)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
