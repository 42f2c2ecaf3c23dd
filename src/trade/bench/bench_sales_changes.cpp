// What happens to recorded sales over a large company file, release build,
// headless: each benchmark writes its own file of 100,000 stored sales as
// raw records (with 1,000 items in stock and a cost layer each). Timed,
// each beside a floor measured in the same run:
// - a recorded 20-line item invoice changed (a quantity of each line) and
//   checked and recorded again over the stored invoice, and the same
//   invoice reversed (its reversal made, checked and recorded), each as the
//   sales window records it; the floor is plain SQLite writing the records
//   and index rows the recording added and rewriting the 20 items, in one
//   synced update;
// - the window's refresh of a shown 20-line invoice after another program
//   changed it (its card, tax codes, items, accounts and locations read
//   again), beside plain SQLite reading the invoice, its card and its 20
//   items;
// - the historical sales window's list of a customer with 100,000 open
//   invoices built again with its totals (once per build), beside plain
//   SQLite reading the same 100,000 records and summing their balances.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "data/preferences.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "inventory/inventory_engine.h"
#include "objects/bench/bench_company.h"
#include "objects/bench/plain_sqlite_posting.h"
#include "inventory/cost_layer_record.h"
#include "objects/document_numbers.h"
#include "objects/fiscal_periods.h"
#include "inventory/item_locations.h"
#include "objects/item_record.h"
#include "objects/linked_accounts.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_list_documents.h"
#include "objects/record_lists.h"
#include "objects/sale_purchase_records.h"
#include "objects/tax_codes.h"
#include "trade/bench/bench_sales.h"
#include "trade/historical_documents.h"
#include "trade/record_check_options.h"
#include "trade/sale_purchase_recording.h"
#include "trade/sales_window_refresh.h"
#include "trade/sales_window_state.h"
#include "trade/sales_window_reversal.h"

namespace {

constexpr int kDocuments = 100000;
constexpr int kItems = 1000;
constexpr int kLines = 20;
constexpr int kPerUpdate = 10000;
constexpr std::int32_t kFieldWholeDocument = kRecordTypeDocument * 525;
constexpr std::int16_t kNotTaxableType = 4;

struct LargeCompany {
  std::int32_t customer = 0, location = 0;
  BenchItemAccounts accounts;
  std::vector<std::int32_t> items;
  std::string path;
};

// The company: the not-taxable tax code every company file holds (a stored
// sale without taxed lines loads with it), accounts, a customer, the items,
// and the stored sales numbered 1 to 100,000 of status `status` with a
// balance of 100.00.
void WriteCompany(LargeCompany* c, const CompanyFileForBench& file, std::int16_t status) {
  InstallInventoryEngineHooks();
  c->path = file.Folder("company.zrv");
  BeginUpdate();
  CreateTaxCode("N-T", kNotTaxableType);
  c->accounts = WriteItemAccounts();
  c->customer = WriteBenchCustomer("Harbor Foods");
  NewRecord(41, 1, &c->location);
  for (int i = 0; i < kItems; ++i) c->items.push_back(WriteStockedItem(c->accounts, c->location, 100000, 100000));
  EndUpdate();
  for (int i = 0; i < kDocuments; ++i) {
    if (i % kPerUpdate == 0) BeginUpdate();
    BenchSale stored;
    stored.number = i + 1;
    stored.card = c->customer;
    stored.date = GetFiscalYearStartDate(1) + i % 300;
    stored.subtotal = stored.balanceDue = 100;
    stored.status = status;
    WriteBenchSale(stored);
    if ((i + 1) % kPerUpdate == 0) EndUpdate();
  }
  SalePurchaseNumber_MarkUsed(0, "00100000");
}

// The round's new 20-line invoice, at a date that may still change.
SalePurchaseDocument Invoice(const LargeCompany& c, int round) {
  const std::int32_t date = static_cast<std::int32_t>(GetFiscalYearStartDate(1)) + 30;
  SalePurchaseDocument d = NewItemInvoice(c.customer, date, c.items, c.location, round, kLines);
  d.header.TermsBalanceDueDays = 30;
  return d;
}

// Whether recorded sales may be changed (else they are reversed).
void LetRecordedSalesChange(bool changeable) {
  BeginUpdate();
  SetPreferenceFlag(kPrefTransactionsChangeable, changeable ? 1 : 0);
  EndUpdate();
}

// The document checked and recorded as the sales window records it, over
// the stored one when storedId is not 0, in the window's record mode; its
// id, 0 when it was not recorded.
std::int32_t CheckAndRecord(SalePurchaseDocument* d, std::int32_t storedId, std::int32_t recordMode) {
  RecordCheckOptions options;
  options.storedId = storedId;
  options.recordMode = recordMode;
  std::int32_t id = 0;
  return SalePurchase_CheckAndRecord(d, TransactionCurrency{}, options, &id) == kRecorded ? id : 0;
}

// A 20-line invoice recorded for the round; its id.
std::int32_t RecordInvoice(const LargeCompany& c, int round) {
  SalePurchaseDocument d = Invoice(c, round);
  return CheckAndRecord(&d, 0, 0);
}

// The floor of a recording: plain SQLite writing the records and index
// rows it added (ids past `before`) and rewriting its 20 items.
double RecordingFloor(const LargeCompany& c, const CompanyFileForBench& file, const std::map<int, std::int32_t>& before,
                      const SalePurchaseDocument& d) {
  std::vector<plain::Update> updates = plain::ReadUpdates(c.path, before, 1);
  for (const SalePurchaseLine& line : d.lines) updates[0].accounts.insert(line.ItemId);
  return plain::WriteSeconds(c.path, file.Folder("plain.db"), kRecordTypeItem, &updates, true);
}

void Report(benchmark::State& state, double seconds, double floor, double goalMs) {
  state.counters["ms"] = seconds * 1000;
  state.counters["sqlite_floor_ms"] = floor * 1000;
  state.counters["ratio"] = seconds / floor;
  state.counters["goal_ms"] = goalMs;
}

void BM_ChangeRecordedInvoiceOf20Lines(benchmark::State& state) {
  OpenProgramResources();
  CompanyFileForBench file;
  LargeCompany c;
  WriteCompany(&c, file, kStatusClosed);
  LetRecordedSalesChange(true);
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::int32_t id = RecordInvoice(c, round++);
    SalePurchaseDocument d;
    if (id == 0 || !SalePurchase_LoadDocument(id, &d, nullptr)) {
      state.SkipWithError("the invoice was not recorded");
      return;
    }
    for (SalePurchaseLine& line : d.lines) {
      line.Quantity = 3;
      line.Amount = 22.5;
    }
    d.header.Subtotal = d.header.BalanceDue = 22.5 * kLines;
    const std::map<int, std::int32_t> before = plain::LastIds(c.path);
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    const bool recorded = CheckAndRecord(&d, id, kRecordModeChangeable) == id;
    const double seconds = SecondsSince(start);
    state.PauseTiming();
    if (!recorded) {
      state.SkipWithError("the change was not recorded");
      return;
    }
    Report(state, seconds, RecordingFloor(c, file, before, d), 200);
    state.ResumeTiming();
  }
}

void BM_ReverseRecordedInvoiceOf20Lines(benchmark::State& state) {
  OpenProgramResources();
  CompanyFileForBench file;
  LargeCompany c;
  WriteCompany(&c, file, kStatusClosed);
  LetRecordedSalesChange(false);
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::int32_t id = RecordInvoice(c, round++);
    SalePurchaseDocument shown;
    if (id == 0 || !SalePurchase_LoadDocument(id, &shown, nullptr)) {
      state.SkipWithError("the invoice was not recorded");
      return;
    }
    const std::map<int, std::int32_t> before = plain::LastIds(c.path);
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    SalePurchaseDocument reversal;
    bool recorded = SalePurchase_MakeReversal(id, shown, "Reversal of ", &reversal);
    if (recorded) {
      std::strcpy(reversal.header.DocumentNumber, SalePurchaseNumber_Next(0).c_str());
      recorded = CheckAndRecord(&reversal, 0, kRecordModeReversal) != 0;
    }
    const double seconds = SecondsSince(start);
    state.PauseTiming();
    if (!recorded) {
      state.SkipWithError("the reversal was not recorded");
      return;
    }
    Report(state, seconds, RecordingFloor(c, file, before, reversal), 200);
    state.ResumeTiming();
  }
}

// Plain SQLite, opened as the engine opens the file, reading the records
// of the given (type, id) pairs one statement each; seconds.
double PlainReadByIdSeconds(const std::string& path, const std::vector<std::pair<int, std::int32_t>>& records) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* q = nullptr;
  sqlite3_prepare_v2(db, "SELECT body FROM rec WHERE type = ? AND id = ?", -1, &q, nullptr);
  const auto start = std::chrono::steady_clock::now();
  std::size_t bytes = 0;
  for (const auto& [type, id] : records) {
    sqlite3_bind_int(q, 1, type);
    sqlite3_bind_int(q, 2, id);
    if (sqlite3_step(q) == SQLITE_ROW) bytes += static_cast<std::size_t>(sqlite3_column_bytes(q, 0));
    sqlite3_reset(q);
  }
  benchmark::DoNotOptimize(bytes);
  const double seconds = SecondsSince(start);
  sqlite3_finalize(q);
  sqlite3_close_v2(db);
  return seconds;
}

void BM_RefreshAfterAnotherUsersChange(benchmark::State& state) {
  OpenProgramResources();
  CompanyFileForBench file;
  LargeCompany c;
  WriteCompany(&c, file, kStatusClosed);
  LetRecordedSalesChange(true);
  const std::int32_t id = RecordInvoice(c, 0);
  SalePurchaseDocument shown;
  if (id == 0 || !SalePurchase_LoadDocument(id, &shown, nullptr)) {
    state.SkipWithError("the invoice was not recorded");
    return;
  }
  std::vector<std::pair<int, std::int32_t>> read = {{kRecordTypeDocument, id}, {kRecordTypeCard, c.customer}};
  for (const SalePurchaseLine& line : shown.lines) read.emplace_back(kRecordTypeItem, line.ItemId);
  SalesRefreshContext context;
  context.recordMode = 2;
  context.recordId = id;
  for (auto _ : state) {
    state.PauseTiming();
    // Another program's change: the stored invoice's memo is rewritten.
    BeginUpdate();
    UseRecordAtLeast(kRecordTypeDocument, id, sale::kSize);
    MarkRecordChanged(kFieldWholeDocument, id);
    ReleaseRecord(kRecordTypeDocument, id);
    EndUpdate();
    SalePurchaseDocument d;
    SalePurchase_LoadDocument(id, &d, nullptr);
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    const SalesRefreshOutcome out = SalesDocument_Refresh(context, &d);
    const double seconds = SecondsSince(start);
    state.PauseTiming();
    if (out.closeItem != 0 || out.conflict) {
      state.SkipWithError("the refresh closed the invoice");
      return;
    }
    Report(state, seconds, PlainReadByIdSeconds(c.path, read), 50);
    state.ResumeTiming();
  }
}

// What the historical sales window does for a build of one card's view:
// the card's orders, open invoices and credits listed, and the totals.
void BM_HistoricalSalesListOf100000(benchmark::State& state) {
  OpenProgramResources();
  InstallDocumentListCases();
  CompanyFileForBench file;
  LargeCompany c;
  WriteCompany(&c, file, kStatusOpen);
  DocumentListSettings& settings = DocumentListSettingsNow();
  settings.historicalMode[0] = 1;
  settings.historicalCard[0] = c.customer;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    FreeRecordList(kHistoricalSalesList);
    BuildRecordList(kHistoricalSalesList);
    const HistoricalTotals totals = Historical_CardTotals(0, 0);
    benchmark::DoNotOptimize(totals);
    const double seconds = SecondsSince(start);
    state.PauseTiming();
    if (RecordListCount(kHistoricalSalesList) != kDocuments) {
      state.SkipWithError("the list does not hold every invoice");
      return;
    }
    Report(state, seconds, PlainSumSeconds(c.path, 1, 0x7fffffff, sale::kBalanceDue), 150);
    state.counters["rows"] = RecordListCount(kHistoricalSalesList);
    state.ResumeTiming();
  }
}

BENCHMARK(BM_ChangeRecordedInvoiceOf20Lines)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReverseRecordedInvoiceOf20Lines)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefreshAfterAnotherUsersChange)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HistoricalSalesListOf100000)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
