// Recording benchmarks over a large company file: 100,000 items, 100,000
// stored sales and 100,000 open cost layers, written once as raw records.
// Timed: a 20-line item invoice checked and recorded as the sales window
// records it (the checks before recording in their update, then the
// recording in its own), beside plain SQLite writing the same new records
// and index rows and rewriting the 20 items in one synced update; and the
// next sale number with 100,000 numbers taken (one index seek), beside
// plain SQLite reading one row by its key.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/updates.h"
#include "inventory/cost_layer_record.h"
#include "inventory/inventory_engine.h"
#include "inventory/item_locations.h"
#include "objects/bench/bench_company.h"
#include "objects/bench/plain_sqlite_posting.h"
#include "objects/document_numbers.h"
#include "objects/item_record.h"
#include "objects/linked_accounts.h"
#include "objects/record_fields.h"
#include "objects/sale_purchase_records.h"
#include "trade/bench/bench_sales.h"
#include "trade/record_checks.h"
#include "trade/sale_purchase_recording.h"

namespace {

constexpr int kCount = 100000;
constexpr int kLines = 20;
constexpr int kPerUpdate = 10000;

// The company: accounts, a customer, the items with stock at the one
// location, the stored sales numbered 1 to 100,000 and one open cost layer
// per item.
struct LargeCompany {
  std::int32_t customer = 0, location = 0;
  BenchItemAccounts accounts;
  std::vector<std::int32_t> items;
};

void WriteCompany(LargeCompany* c) {
  InstallInventoryEngineHooks();
  BeginUpdate();
  c->accounts = WriteItemAccounts();
  c->customer = WriteBenchCustomer("Harbor Foods");
  NewRecord(41, 1, &c->location);
  EndUpdate();
  for (int i = 0; i < kCount; ++i) {
    if (i % kPerUpdate == 0) BeginUpdate();
    c->items.push_back(WriteStockedItem(c->accounts, c->location, 1000, 1));
    BenchSale stored;
    stored.number = i + 1;
    stored.card = c->customer;
    stored.status = kStatusClosed;
    WriteBenchSale(stored);
    if ((i + 1) % kPerUpdate == 0) EndUpdate();
  }
  SalePurchaseNumber_MarkUsed(0, "00100000");
}

void BM_RecordInvoiceOf20LinesInALargeFile(benchmark::State& state) {
  OpenProgramResources();
  CompanyFileForBench file;
  LargeCompany company;
  WriteCompany(&company);
  const std::string path = file.Folder("company.zrv");
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    SalePurchaseDocument d = NewItemInvoice(company.customer, 46000, company.items, company.location, round++, kLines);
    const std::map<int, std::int32_t> before = plain::LastIds(path);
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    RecordCheckOptions options;
    BeginUpdate();
    const bool checked = SalePurchase_CheckBeforeRecord(&d, options);
    EndUpdate();
    std::int32_t id = 0;
    const bool recorded = checked && SalePurchase_Record(&d, TransactionCurrency{}, &id) == kRecorded;
    const double seconds = SecondsSince(start);
    state.PauseTiming();
    if (!recorded) {
      state.SkipWithError("the invoice was not recorded");
      return;
    }
    std::vector<plain::Update> updates = plain::ReadUpdates(path, before, 1);
    for (const SalePurchaseLine& line : d.lines) updates[0].accounts.insert(line.ItemId);
    const double floor = plain::WriteSeconds(path, file.Folder("plain.db"), kRecordTypeItem, &updates, true);
    state.counters["ms"] = seconds * 1000;
    state.counters["sqlite_floor_ms"] = floor * 1000;
    state.counters["ratio"] = seconds / floor;
    state.counters["records_written"] = static_cast<double>(updates[0].records.size());
    state.counters["goal_ms"] = 200;
    state.ResumeTiming();
  }
}

// Plain SQLite finding one row of a 100,000-row table by its key.
double PlainSeekSeconds(const std::string& path) {
  std::remove(path.c_str());
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_exec(db, "CREATE TABLE n(key TEXT PRIMARY KEY, id INTEGER) WITHOUT ROWID; BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO n VALUES(?, ?)", -1, &insert, nullptr);
  for (int i = 1; i <= kCount; ++i) {
    char key[12];
    std::snprintf(key, sizeof key, "%08d", i);
    sqlite3_bind_text(insert, 1, key, -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(insert, 2, i);
    sqlite3_step(insert);
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_stmt* seek = nullptr;
  sqlite3_prepare_v2(db, "SELECT id FROM n WHERE key=?", -1, &seek, nullptr);
  const auto start = std::chrono::steady_clock::now();
  sqlite3_bind_text(seek, 1, "00100001", -1, SQLITE_STATIC);
  sqlite3_step(seek);
  const double seconds = SecondsSince(start);
  sqlite3_finalize(seek);
  sqlite3_close_v2(db);
  return seconds;
}

void BM_NextSaleNumberWith100000Taken(benchmark::State& state) {
  OpenProgramResources();
  CompanyFileForBench file;
  LargeCompany company;
  WriteCompany(&company);
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const std::string next = SalePurchaseNumber_Next(0);
    const double seconds = SecondsSince(start);
    state.PauseTiming();
    if (next != "00100001") {
      state.SkipWithError(("the next number is " + next).c_str());
      return;
    }
    const double floor = PlainSeekSeconds(file.Folder("seek.db"));
    state.counters["ms"] = seconds * 1000;
    state.counters["sqlite_floor_ms"] = floor * 1000;
    state.counters["goal_ms"] = 5;
    state.ResumeTiming();
  }
}

BENCHMARK(BM_RecordInvoiceOf20LinesInALargeFile)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NextSaleNumberWith100000Taken)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
