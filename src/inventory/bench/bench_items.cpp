// Benchmarks of the inventory windows, release build, headless, over a
// company file in a temporary folder with 100,000 items: the Items List
// built (every item) and each keystroke of a search typed into it; the Items
// Register opened on an item with 100,000 inventory lines in the year, and
// one scroll step of it (running totals kept, not added up per paint); and
// the item window opened on an item with five years of history. The list
// and the register are each set beside plain SQLite reading the same rows
// in the same run.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "data/company_file_state.h"
#include "data/file_spec.h"
#include "data/keys.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "inventory/inventory_engine.h"
#include "inventory/item_window.h"
#include "inventory/items_list_window.h"
#include "inventory/items_register.h"
#include "inventory/items_register_window.h"
#include "objects/bench/bench_company.h"
#include "objects/fiscal_periods.h"
#include "objects/item_history.h"
#include "objects/item_record.h"
#include "objects/record_fields.h"
#include "objects/record_list_setup.h"
#include "objects/record_lists.h"
#include "win/painting.h"
#include "win/scrollbars.h"
#include "windows/event_queues.h"
#include "windows/grid_cells.h"
#include "windows/list_scrolling.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_opening.h"
#include "windows/window_table.h"

namespace {

constexpr int kItems = 100000;
constexpr int kRegisterLines = 100000;
std::int32_t registerItem = 0;
std::int32_t firstRegisterLine = 0;
std::int32_t historyItem = 0;

std::int32_t WriteItem(int n) {
  std::int32_t id = 0;
  NewRecord(kRecordTypeItem, kKindItemRecord, &id);
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeItem, id, item::kSize);
  char number[16];
  std::snprintf(number, sizeof number, "IT-%06d", n);
  const std::string name = std::string("Item ") + number;
  PutFieldText(r, item::kNumber, number, item::kTextLength);
  PutFieldText(r, item::kName, name.c_str(), item::kTextLength);
  PutField<std::int16_t>(r, item::kInventoried, 1);
  PutField<std::int16_t>(r, item::kSold, 1);
  PutField<std::int16_t>(r, item::kItemsPerSellingUnit, 1);
  PutField<std::int16_t>(r, item::kItemsPerBuyingUnit, 1);
  PutField<double>(r, item::kOnHand, n % 50);
  PutField<double>(r, item::kBasePrice, 1 + n % 300);
  ReleaseRecord(kRecordTypeItem, id);
  return id;
}

// The items, written in one update.
void MakeItems() {
  BeginUpdate();
  for (int n = 0; n < kItems; ++n) {
    const std::int32_t id = WriteItem(n);
    if (n == kItems / 2) registerItem = id;
    if (n == kItems / 3) historyItem = id;
  }
  EndUpdate();
}

// The register item's inventory lines through 2025, as the posting
// writes them, in one update.
void MakeRegisterLines() {
  const DayNumber first = DayNumberOf(2025, 1, 1);
  BeginUpdate();
  for (int i = 0; i < kRegisterLines; ++i) {
    const DayNumber day = first + i * 365 / kRegisterLines;
    std::int32_t id = 0;
    NewRecord(kRecordTypeJournal, kKindJournalLine, &id);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, id, journal::kSize);
    PutField<double>(r, journal::kAmount, 2.5 * (1 + i % 7));
    PutField<double>(r, journal::kQuantity, 1 + i % 7);
    PutField<DayNumber>(r, journal::kDate, day);
    SetJournalFiscalPeriod(r);
    PutField<std::int16_t>(r, journal::kJournalClass, 5);
    PutField<std::int32_t>(r, journal::kItem, registerItem);
    ReleaseRecord(kRecordTypeJournal, id);
    if (i == 0) firstRegisterLine = id;
  }
  EndUpdate();
}

// Five years of inventory, sales and purchase history of one item.
void MakeHistory() {
  BeginUpdate();
  for (std::int16_t year = 2021; year <= 2025; ++year) {
    for (const std::int16_t code : {kHistoryInventory, kHistorySales, kHistoryPurchases}) {
      const std::int32_t id = Type6Record_FindOrCreate(code, historyItem, year);
      std::uint8_t* r = UseRecordAtLeast(kRecordTypeHistory, id, item_history::kSize);
      for (int p = 0; p < 13; ++p) PutField<double>(r, item_history::kUnits + 8 * p, p + year % 7);
      ReleaseRecord(kRecordTypeHistory, id);
    }
  }
  EndUpdate();
}

void RegisterWindows() {
  InstallRecordListServices();
  RegisterItemsListProcedures();
  RegisterItemsRegisterProcedures();
  RegisterItemWindowProcedures();
}

void SetUpOnce() {
  static bool done = false;
  static TempFolder folder;
  if (done) return;
  done = true;
  SetUpHeadlessFrame(RegisterWindows, KindPaintingChildProc);
  InstallInventoryEngineHooks();
  CreateCompanyFileOf2025(folder);
  MakeItems();
  MakeRegisterLines();
  MakeHistory();
}

// The best of some runs of a plain SQLite query on the company file, the
// first column of each row read; rows counts the rows of the last run.
double PlainQuery(const char* sql, const std::function<void(sqlite3_stmt*)>& bind, int runs, int* rows) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(CompanyFileSpec.GetPathText(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* q = nullptr;
  sqlite3_prepare_v2(db, sql, -1, &q, nullptr);
  double best = 1e9;
  for (int run = 0; run < runs; ++run) {
    const auto start = std::chrono::steady_clock::now();
    bind(q);
    *rows = 0;
    while (sqlite3_step(q) == SQLITE_ROW) {
      benchmark::DoNotOptimize(sqlite3_column_blob(q, 0));
      ++*rows;
    }
    sqlite3_reset(q);
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  sqlite3_finalize(q);
  sqlite3_close_v2(db);
  return best;
}

// Every item's key in number order: what listing the items needs.
double PlainItemKeys(int* rows) {
  return PlainQuery("SELECT key FROM idx WHERE type = 5 AND ix = 2 ORDER BY key", [](sqlite3_stmt*) {}, 5, rows);
}

// The register item's lines on the journal's item index, with their bodies.
double PlainItemLines(int* rows) {
  std::uint8_t key[kKeyBufferSize] = {};
  BuildKey(kRecordTypeJournal, 19, firstRegisterLine, key);
  std::uint8_t low[4];
  std::uint8_t high[4];
  std::memcpy(low, key, 4);
  std::memcpy(high, key, 4);
  for (int b = 3; b >= 0 && ++high[b] == 0; --b) {
  }
  return PlainQuery(
      "SELECT r.body FROM idx i JOIN rec r ON r.type = i.type AND r.id = i.id "
      "WHERE i.type = 7 AND i.ix = 19 AND i.key >= ? AND i.key < ? ORDER BY i.key",
      [&](sqlite3_stmt* q) {
        sqlite3_bind_blob(q, 1, low, 4, SQLITE_STATIC);
        sqlite3_bind_blob(q, 2, high, 4, SQLITE_STATIC);
      },
      3, rows);
}

void CloseKind(std::int32_t kind) {
  DisposeAppWindow(FindWindowSlot(kind));
  DestroyKindControllers(kind);
  FreeAllRecordLists();
  PumpMessages();
}

void Paint(std::int32_t kind) {
  CurrentWindow = FindWindowSlot(kind);
  if (CurrentWindow >= 0) win::UpdateWindow(AppWindows[CurrentWindow].hwnd);
  PumpMessages();
}

// Opening the Items List on every item: its list built and its first rows
// drawn.
void ItemsListBuild(benchmark::State& state) {
  SetUpOnce();
  ItemsList_ResetSearch();
  double total = 0;
  std::int32_t rowsListed = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    DispatchKindOpen(kItemsListKind);
    Paint(kItemsListKind);
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.PauseTiming();
    rowsListed = RecordListCount(kItemsListRecords);
    CloseKind(kItemsListKind);
    state.ResumeTiming();
  }
  if (rowsListed != kItems) state.SkipWithError("the list does not hold every item");
  int rows = 0;
  const double floor = PlainItemKeys(&rows);
  state.counters["items"] = rows;
  state.counters["sqlite_floor_ms"] = floor * 1000;
  state.counters["ratio"] = total / static_cast<double>(state.iterations()) / floor;
}

// Each keystroke of "IT-0499" typed into the open list's search (by
// number), the list built again and drawn.
void ItemsListTypeAhead(benchmark::State& state) {
  SetUpOnce();
  ItemsList_ResetSearch();
  DispatchKindOpen(kItemsListKind);
  Paint(kItemsListKind);
  auto* list = static_cast<ItemsListWindow*>(GetKindController(kItemsListKind));
  if (list == nullptr) {
    state.SkipWithError("the items list did not open");
    return;
  }
  const std::string typed = "IT-0499";
  std::size_t n = 0;
  double total = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    list->Search(typed.substr(0, n % typed.size() + 1).c_str());
    Paint(kItemsListKind);
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ++n;
  }
  state.counters["rows_last"] = RecordListCount(kItemsListRecords);
  int rows = 0;
  const double floor = PlainItemKeys(&rows);
  state.counters["sqlite_floor_ms"] = floor * 1000;
  state.counters["ratio"] = total / static_cast<double>(state.iterations()) / floor;
  CloseKind(kItemsListKind);
}

void OpenRegisterOfItem() {
  ItemsRegister_ResetSession(DayNumberOf(2025, 12, 31));
  RegisterState().start = DayNumberOf(2025, 1, 1);
  PostAppEvent(kOpenKindForValueQueue, kItemsRegisterKind, registerItem);
  for (int round = 0; round < 3; ++round) {
    PumpMessages();
    ProcessAppEvents();
  }
  Paint(kItemsRegisterKind);
}

// Opening the register on the item: its lines listed and sorted, its
// opening figures and the running totals of the first rows drawn.
void ItemsRegisterOpen(benchmark::State& state) {
  SetUpOnce();
  double total = 0;
  std::int32_t linesListed = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    OpenRegisterOfItem();
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.PauseTiming();
    linesListed = RecordListCount(kItemsRegisterList);
    CloseKind(kItemsRegisterKind);
    state.ResumeTiming();
  }
  if (linesListed != kRegisterLines) state.SkipWithError("the register lacks lines");
  int rows = 0;
  const double floor = PlainItemLines(&rows);
  state.counters["lines"] = rows;
  state.counters["sqlite_floor_ms"] = floor * 1000;
  state.counters["ratio"] = total / static_cast<double>(state.iterations()) / floor;
}

// One row down by the scroll bar, drawn, well into the open register; the
// run ends before the last row.
void ItemsRegisterScrollStep(benchmark::State& state) {
  SetUpOnce();
  OpenRegisterOfItem();
  const std::int32_t own = FindWindowSlot(kItemsRegisterKind);
  win::HWND bar = own >= 0 ? FindChildWindowById(kControlIdBase + 9, own) : nullptr;
  if (bar == nullptr) {
    state.SkipWithError("the register did not open");
    return;
  }
  CurrentWindow = own;
  HandleListScrollBar(bar, win::SB_THUMBPOSITION, 1000);  // a thousand scroll steps down
  Paint(kItemsRegisterKind);
  const std::int32_t list = FindListControlIndex(9, own);
  const std::int32_t before = AppWindows[own].controls[list].firstRow;
  for (auto _ : state) {
    CurrentWindow = own;
    HandleListScrollBar(bar, win::SB_LINEDOWN, 0);
    Paint(kItemsRegisterKind);
  }
  state.counters["rows_moved"] = AppWindows[own].controls[list].firstRow - before;
  CloseKind(kItemsRegisterKind);
}

// Opening the item window on the item with five years of history, drawn.
void OpenItemWithFiveYearsOfHistory(benchmark::State& state) {
  SetUpOnce();
  for (auto _ : state) {
    PostAppEvent(kOpenKindForValueQueue, kItemWindowKind, historyItem);
    ProcessAppEvents();
    Paint(kItemWindowKind);
    state.PauseTiming();
    CloseKind(kItemWindowKind);
    state.ResumeTiming();
  }
}

BENCHMARK(ItemsListBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(ItemsListTypeAhead)->Unit(benchmark::kMillisecond);
BENCHMARK(ItemsRegisterOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(ItemsRegisterScrollStep)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenItemWithFiveYearsOfHistory)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
