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
#include "objects/bench/bench_company.h"
#include "objects/bench/plain_sqlite_posting.h"
#include "objects/cost_layer_record.h"
#include "objects/document_numbers.h"
#include "objects/item_locations.h"
#include "objects/item_record.h"
#include "objects/linked_accounts.h"
#include "objects/record_fields.h"
#include "objects/sale_purchase_records.h"
#include "trade/record_checks.h"
#include "trade/sale_purchase_recording.h"

namespace {

constexpr int kCount = 100000;
constexpr int kLines = 20;
constexpr int kPerUpdate = 10000;

std::int32_t MakeAccount() {
  std::int32_t id = 0;
  NewRecord(kRecordTypeAccount, kKindAccount, &id);
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, id, account::kSize);
  PutField<std::int16_t>(r, account::kLevel, 1);
  PutField<std::int16_t>(r, account::kDetail, 1);
  ReleaseRecord(kRecordTypeAccount, id);
  return id;
}

// The company: accounts, a customer, the items with stock at the one
// location, the stored sales numbered 1 to 100,000 and one open cost layer
// per item.
struct LargeCompany {
  std::int32_t customer = 0, asset = 0, cost = 0, income = 0;
  std::vector<std::int32_t> items;
};

void WriteCompany(LargeCompany* c) {
  BeginUpdate();
  c->asset = MakeAccount();
  c->cost = MakeAccount();
  c->income = MakeAccount();
  SetCompanyLinkedAccount(6, MakeAccount());
  NewRecord(kRecordTypeCard, card::kCustomer, &c->customer);
  UseRecordAtLeast(kRecordTypeCard, c->customer, card::kSize);
  ReleaseRecord(kRecordTypeCard, c->customer);
  std::int32_t location = 0;
  NewRecord(41, 1, &location);
  EndUpdate();
  for (int i = 0; i < kCount; ++i) {
    if (i % kPerUpdate == 0) BeginUpdate();
    std::int32_t id = 0;
    NewRecord(kRecordTypeItem, kKindItemRecord, &id);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeItem, id, item::kSize);
    PutField<std::int16_t>(r, item::kInventoried, 1);
    PutField<std::int16_t>(r, item::kSold, 1);
    PutField<std::int16_t>(r, item::kBought, 1);
    PutField<std::int16_t>(r, item::kItemsPerSellingUnit, 1);
    PutField<std::int16_t>(r, item::kItemsPerBuyingUnit, 1);
    PutField<std::int32_t>(r, item::kAssetAccount, c->asset);
    PutField<std::int32_t>(r, item::kCostAccount, c->cost);
    PutField<std::int32_t>(r, item::kIncomeAccount, c->income);
    PutField<double>(r, item::kOnHand, 1000);
    PutField<double>(r, item::kValue, 4000);
    ReleaseRecord(kRecordTypeItem, id);
    MoveItemLocationQuantity(0, id, location, -1000, 0, 35);
    c->items.push_back(id);

    std::int32_t sale = 0;
    NewRecord(kRecordTypeDocument, kKindSale, &sale);
    r = UseRecordAtLeast(kRecordTypeDocument, sale, sale::kSize);
    char number[12];
    std::snprintf(number, sizeof number, "%08d", i + 1);
    std::memcpy(r + sale::kNumber, number, 9);
    PutField<std::int32_t>(r, sale::kCard, c->customer);
    PutField<std::int16_t>(r, sale::kStatus, kStatusClosed);
    ReleaseRecord(kRecordTypeDocument, sale);

    std::int32_t layer = 0;
    NewRecord(kRecordTypeCostLayer, 1, &layer);
    r = UseRecordAtLeast(kRecordTypeCostLayer, layer, cost_layer::kSize);
    PutField<double>(r, cost_layer::kQuantity, 1);
    PutField<double>(r, cost_layer::kUnitCost, 4);
    PutField<std::int32_t>(r, cost_layer::kItem, id);
    PutField<std::int32_t>(r, cost_layer::kLocation, location);
    PutField<std::uint32_t>(r, cost_layer::kFlags, cost_layer::kCostOpen | cost_layer::kTracked);
    ReleaseRecord(kRecordTypeCostLayer, layer);
    if ((i + 1) % kPerUpdate == 0) EndUpdate();
  }
  SalePurchaseNumber_MarkUsed(0, "00100000");
}

SalePurchaseDocument Invoice(const LargeCompany& c, int round) {
  SalePurchaseDocument d;
  SalePurchaseHeader& h = d.header;
  h.CardId = c.customer;
  h.Date = 46000;
  h.SourceKind = 26;
  h.Layout = kLayoutItem;
  h.DocumentStage = kStageInvoice;
  std::strcpy(h.DocumentNumber, SalePurchaseNumber_Next(0).c_str());
  for (int k = 0; k < kLines; ++k) {
    SalePurchaseLine line;
    line.ItemId = c.items[static_cast<std::size_t>((round * kLines + k) % kCount)];
    line.LocationId = 1;
    line.Quantity = 2;
    line.Price = 7.5;
    line.Amount = 15;
    d.lines.push_back(line);
  }
  h.Subtotal = h.BalanceDue = 15.0 * kLines;
  return d;
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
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
    SalePurchaseDocument d = Invoice(company, round++);
    const std::map<int, std::int32_t> before = plain::LastIds(path);
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    RecordCheckOptions options;
    BeginUpdate();
    const bool checked = SalePurchase_CheckBeforeRecord(&d, options);
    EndUpdate();
    std::int32_t id = 0;
    const bool recorded = checked && SalePurchase_Record(&d, TransactionCurrency{}, &id) == kRecorded;
    const double seconds = Seconds(start);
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
  const double seconds = Seconds(start);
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
    const double seconds = Seconds(start);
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
