// Inventory benchmarks, release build, over one company file of 100,000
// inventoried items and 1,000,000 item movements (journal lines naming an
// item), all of one busy item, 10,000 of them in June: a 20-line
// adjustment and a 20-line transfer recorded, each in its own update; the
// busy item's average cost; its quantity as of the first of June, which
// takes back the lines of June after that day; and the cost layer conversion
// at open over 100,000 layers (half settled, half left by sales before
// stock), run last since it changes the layers. The file's records are
// written straight, many to an update. Each figure is set beside plain
// SQLite writing or reading the same records in the same run.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/alerts.h"
#include "core/dates.h"
#include "core/failure.h"
#include "data/company_file_state.h"
#include "data/company_record.h"
#include "data/file_spec.h"
#include "data/keys.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/updates.h"
#include "inventory/adjustment_recording.h"
#include "inventory/cost_layer_conversion.h"
#include "inventory/inventory_engine.h"
#include "inventory/transfer_recording.h"
#include "objects/bench/bench_company.h"
#include "inventory/cost_layer_record.h"
#include "objects/fiscal_periods.h"
#include "objects/item_as_of_date.h"
#include "inventory/item_costs.h"
#include "objects/item_history.h"
#include "objects/item_record.h"
#include "objects/record_fields.h"
#include "objects/record_texts.h"
#include "objects/bench/plain_sqlite_posting.h"

namespace {

// Times five inventory operations against one shared company file and sets each beside a plain
// SQLite floor. The first benchmark to run builds the file through SetUpOnce, and the others reuse
// it, so each keeps to its own range of items. A benchmark adds up its own steady_clock seconds,
// checks the engine's result, takes the floor from PlainQuery or PlainWriteOfOneRecording, and
// passes both to Report. The layer conversion is registered last because it alters the data for
// good.
constexpr int kItems = 100000;
constexpr int kMovements = 1000000;
constexpr int kJuneMovements = 10000;
constexpr int kLayers = 100000;
// Bounds the size of one update: the 1,000,000 movements take 50 updates and the 100,000 layers
// take 5.
constexpr int kRecordsPerUpdate = 20000;
constexpr int kLinesPerEntry = 20;
// The SQL in QuantityAsOfTheFirstOfJune names the same index as a literal 19, so the two must be
// changed together.
constexpr std::int16_t kJournalIndexItemPeriod = 19;
constexpr std::int16_t kJune = 6;

// The state the benchmarks share. SetUpOnce and WriteMovements fill it, and the benchmarks
// afterwards only read it.
struct InventoryFile {
  // Kept open until the program ends, never closed from a static's
  // destructor after the engine's own statics are gone.
  CompanyFileForBench* file = nullptr;
  std::int32_t asset = 0;
  std::int32_t writeOff = 0;
  std::int32_t location = 0;
  std::vector<std::int32_t> items;
  std::int32_t busy = 0;
  // Counted from the dates while the movements are written, which gives the as-of benchmark an
  // expected value that does not come from the engine.
  double quantityAsOfJuneFirst = 0;  // the busy item's units through the first of June
};
InventoryFile inventory;

// Answers each alert with 1, so that an unattended run does not stop to wait for a user.
std::int16_t AnswerFirst(std::int16_t) { return 1; }

// Has to be called inside an open update, as SetUpOnce does. The record is marked as changed while
// still in use and released afterwards.
std::int32_t NewDetailAccount(std::int16_t classification) {
  std::int32_t id = 0;
  NewRecord(kRecordTypeAccount, kKindAccount, &id);
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, id, account::kSize);
  PutField<std::int16_t>(r, account::kClassification, classification);
  PutField<std::int16_t>(r, account::kDetail, 1);
  MarkRecordChanged(account::kFieldWhole, id);
  ReleaseRecord(kRecordTypeAccount, id);
  return id;
}

std::int32_t NewInventoriedItem(std::int32_t asset) {
  std::int32_t id = 0;
  NewRecord(kRecordTypeItem, kKindItemRecord, &id);
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeItem, id, item::kSize);
  PutField<std::int16_t>(r, item::kInventoried, 1);
  PutField<std::int32_t>(r, item::kAssetAccount, asset);
  MarkRecordChanged(item::kFieldWhole, id);
  ReleaseRecord(kRecordTypeItem, id);
  return id;
}

// The busy item's movements: one unit in at 2.00 each, on days spread over
// the year, June's share fixed at 10,000; its history and record hold
// their sums, as posting leaves them.
void WriteMovements() {
  std::vector<double> units(13, 0);
  // A fixed seed makes every run write the same movements, so figures from different runs can be
  // compared.
  std::uint32_t seed = 47;
  for (int done = 0; done < kMovements;) {
    BeginUpdate();
    for (int i = 0; i < kRecordsPerUpdate && done < kMovements; ++i, ++done) {
      // The unsigned product is meant to wrap at 32 bits; that is part of the generator.
      seed = seed * 1103515245u + 12345u;
      // Draws one of eleven months and then steps over June: 5 stays May, 6 becomes July and 11
      // becomes December. June gets its lines only from the first 10,000 movements.
      std::int32_t month = static_cast<std::int32_t>(1 + (seed >> 8) % 11);
      if (month >= kJune) ++month;
      if (done < kJuneMovements) month = kJune;
      // Days run from 1 to 28, which exist in every month.
      const DayNumber day = DayNumberOf(2025, month, 1 + static_cast<std::int32_t>((seed >> 4) % 28));
      std::int32_t yearIndex = 0;
      std::int16_t period = 0;
      Date_ToFiscalPeriod(day, false, &yearIndex, &period);
      std::int32_t id = 0;
      NewRecord(kRecordTypeJournal, kKindJournalLine, &id);
      std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, id, journal::kSize);
      PutField<double>(r, journal::kAmount, 2.0);
      PutField<double>(r, journal::kQuantity, 1.0);
      PutField<std::int32_t>(r, journal::kAccount, inventory.asset);
      PutField<std::int32_t>(r, journal::kItem, inventory.busy);
      PutField<std::int32_t>(r, journal::kLocation, inventory.location);
      PutField<DayNumber>(r, journal::kDate, day);
      PutField<std::int16_t>(r, journal::kPeriod, period);
      PutField<std::int16_t>(r, journal::kYearIndex, static_cast<std::int16_t>(yearIndex));
      PutField<std::int16_t>(r, journal::kSourceKind, static_cast<std::int16_t>(kAdjustmentKind));
      ReleaseRecord(kRecordTypeJournal, id);
      // Periods count from 1 and the vector from 0.
      units[static_cast<std::size_t>(period - 1)] += 1;
      // The first of June itself is included, matching a quantity as of the end of that day.
      if (day <= DayNumberOf(2025, kJune, 1)) inventory.quantityAsOfJuneFirst += 1;
    }
    EndUpdate();
  }
  // The totals go in last, once the sums by period are complete.
  BeginUpdate();
  std::int32_t history = 0;
  NewRecord(kRecordTypeHistory, kHistoryInventory, &history);
  std::uint8_t* h = UseRecordAtLeast(kRecordTypeHistory, history, item_history::kSize);
  // Each period takes one 8-byte double, so period 3 lies 16 bytes into its array. The one record
  // covers all the movements, which holds only while their dates fall in a single fiscal year.
  for (int p = 0; p < 13; ++p) {
    PutField<double>(h, item_history::kUnits + 8 * p, units[static_cast<std::size_t>(p)]);
    PutField<double>(h, item_history::kAmounts + 8 * p, 2 * units[static_cast<std::size_t>(p)]);
  }
  std::int32_t yearIndex = 0;
  std::int16_t period = 0;
  Date_ToFiscalPeriod(DayNumberOf(2025, kJune, 1), false, &yearIndex, &period);
  PutField<std::int32_t>(h, item_history::kOwner, inventory.busy);
  // The year index counts from 1 for the current fiscal year, so index 1 gives that year
  // unchanged.
  PutField<std::int16_t>(h, item_history::kYear, static_cast<std::int16_t>(GetCurrentFiscalYear() + yearIndex - 1));
  MarkRecordChanged(item_history::kFieldWhole, history);
  ReleaseRecord(kRecordTypeHistory, history);
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeItem, inventory.busy, item::kSize);
  // On hand and value must stay in the proportion of 2.00 a unit, because AverageCostOfTheBusyItem
  // checks for exactly that cost.
  PutField<double>(r, item::kOnHand, kMovements);
  PutField<double>(r, item::kValue, 2.0 * kMovements);
  MarkRecordChanged(item::kFieldWhole, inventory.busy);
  ReleaseRecord(kRecordTypeItem, inventory.busy);
  EndUpdate();
}

// Layers of items the other benchmarks leave alone: even ones settled, odd
// ones left by a sale before stock, which the conversion drops.
void WriteLayers() {
  for (int done = 0; done < kLayers;) {
    BeginUpdate();
    for (int i = 0; i < kRecordsPerUpdate && done < kLayers; ++i, ++done) {
      std::int32_t id = 0;
      NewRecord(kRecordTypeCostLayer, kKindCostLayer, &id);
      std::uint8_t* r = UseRecordAtLeast(kRecordTypeCostLayer, id, cost_layer::kSize);
      // Layers go to items 10,000 to 89,999, clear of those the recordings use. Layer 80,000
      // starts again at item 10,000, so the first 20,000 of these items get two layers each.
      PutField<std::int32_t>(r, cost_layer::kItem, inventory.items[static_cast<std::size_t>(10000 + done % 80000)]);
      PutField<std::int32_t>(r, cost_layer::kLocation, inventory.location);
      PutField<double>(r, cost_layer::kQuantity, 1.0);
      PutField<double>(r, cost_layer::kUnitCost, 2.0);
      // Exactly half the layers carry the flag, the half that ConvertLayersAtOpen expects to find
      // afterwards.
      PutField<std::uint32_t>(r, cost_layer::kFlags, done % 2 == 0 ? cost_layer::kCostFinal : 0);
      PutField<std::int32_t>(r, cost_layer::kOutgoingLine, 0);
      MarkRecordChanged(cost_layer::kFieldWhole, id);
      ReleaseRecord(kRecordTypeCostLayer, id);
    }
    EndUpdate();
  }
}

// Puts units in at 2.00 against the write-off account; a quantity of 5 makes an amount of 10.
AdjustmentLine Increase(std::size_t item, double quantity) {
  AdjustmentLine line;
  line.item = inventory.items[item];
  line.location = inventory.location;
  line.quantity = quantity;
  line.unitCost = 2;
  line.amount = 2 * quantity;
  line.account = inventory.writeOff;
  return line;
}

// Covers 20 neighbouring items from firstItem on, so the caller must leave 20 places in the item
// list.
InventoryAdjustment AdjustmentOf(std::size_t firstItem, double quantity) {
  InventoryAdjustment a;
  a.date = DayNumberOf(2025, 7, 15);
  a.memo = "Stock taken in";
  for (std::size_t i = 0; i < kLinesPerEntry; ++i) a.lines.push_back(Increase(firstItem + i, quantity));
  return a;
}

// Ten items give one unit each at their cost of 2.00, ten others take it.
InventoryTransfer Transfer() {
  InventoryTransfer t;
  t.date = DayNumberOf(2025, 7, 16);
  t.memo = "Built from parts";
  // The first ten lines take from items 100 to 109 and the other ten add to items 210 to 219. The
  // amounts are ten times -2 and ten times 2, so the transfer sums to zero.
  for (std::size_t i = 0; i < kLinesPerEntry; ++i) {
    TransferLine line;
    const bool out = i < kLinesPerEntry / 2;
    line.item = inventory.items[out ? 100 + i : 200 + i];
    line.location = inventory.location;
    line.quantity = out ? -1 : 1;
    line.unitCost = 2;
    line.amount = out ? -2 : 2;
    t.lines.push_back(line);
  }
  return t;
}

// Called at the start of each benchmark rather than from main, so the data is there even when a
// filter runs only one of them. The file pointer marks the work as done, and the time spent here
// stays out of the totals.
void SetUpOnce() {
  if (inventory.file != nullptr) return;
  inventory.file = new CompanyFileForBench();
  OpenProgramResources();
  InstallInventoryEngineHooks();
  SetAlertResponder(AnswerFirst);
  // Accounts, location and items are made in one update; the accounts come first because the items
  // name the asset account.
  BeginUpdate();
  inventory.asset = NewDetailAccount(0);
  inventory.writeOff = NewDetailAccount(5);
  NewRecord(kRecordTypeLocation, 1, &inventory.location);
  for (int i = 0; i < kItems; ++i) inventory.items.push_back(NewInventoriedItem(inventory.asset));
  // Item 0 receives all the movements and is kept out of the adjustments and transfers, so its
  // figures stay as written.
  inventory.busy = inventory.items[0];
  EndUpdate();
  WriteMovements();
  WriteLayers();
  // Stock for the transfer's items to give.
  InventoryAdjustment stock = AdjustmentOf(100, 1000);
  // Gives items 100 to 119 a stock of 1,000 each. Every transfer takes one unit from each of the
  // first ten, far less than that over 21 recordings.
  AdjustInventory_Record(&stock);
}

// Plain SQLite writing, in one synced update, the records that one more
// recording adds and the account records it names.
double PlainWriteOfOneRecording(const std::function<void()>& record) {
  const std::string path = CompanyFileSpec.GetPathText();
  // The last ids are noted before the recording, so that the records it adds can be told from the
  // older ones and copied into a plain database. The company file keeps this extra recording.
  const std::map<int, std::int32_t> before = plain::LastIds(path);
  record();
  std::vector<plain::Update> updates = plain::ReadUpdates(path, before, 1);
  // The accounts existed before the recording, so they are not among the new records and are named
  // here for the plain write to include.
  updates[0].accounts = {inventory.asset, inventory.writeOff};
  return plain::WriteSeconds(path, inventory.file->Folder("plain.db"), kRecordTypeAccount, &updates, true);
}

// Both times are in seconds and scale affects only the shown floor: 0.004 with a scale of 1000
// shows as 4 ms. The ratio compares one iteration with the floor, so 1 means as fast as plain
// SQLite.
void Report(benchmark::State& state, double total, double floor, const char* counter, double scale) {
  const double each = total / static_cast<double>(state.iterations());
  state.counters[counter] = floor * scale;
  state.counters["ratio"] = each / floor;
}

void RecordTwentyLineAdjustment(benchmark::State& state) {
  SetUpOnce();
  double total = 0;
  // Every iteration takes 20 fresh items, 1,000 to 1,399 over the 20 iterations, so no item is
  // adjusted twice.
  std::size_t next = 1000;
  for (auto _ : state) {
    InventoryAdjustment a = AdjustmentOf(next, 5);
    next += kLinesPerEntry;
    // The adjustment is built before the clock starts; only the recording counts.
    const auto start = std::chrono::steady_clock::now();
    const std::int32_t first = AdjustInventory_Record(&a);
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // A recording that fails may return quickly, so its time is thrown away with an error instead
    // of being reported.
    if (first == 0 || ProgramFailureFlag != 0) {
      state.SkipWithError("the adjustment was not recorded");
      return;
    }
  }
  // By now next points past the items used in the loop, so the extra recording also gets fresh
  // ones, 1,400 to 1,419.
  const double floor = PlainWriteOfOneRecording([&next] {
    InventoryAdjustment a = AdjustmentOf(next, 5);
    AdjustInventory_Record(&a);
  });
  Report(state, total, floor, "sqlite_floor_ms", 1000);
}

void RecordTwentyLineTransfer(benchmark::State& state) {
  SetUpOnce();
  double total = 0;
  // The same items are used each time, so their stock and cost move on from one iteration to the
  // next.
  for (auto _ : state) {
    InventoryTransfer t = Transfer();
    const auto start = std::chrono::steady_clock::now();
    const std::int32_t first = TransferInventory_Record(&t);
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (first == 0 || ProgramFailureFlag != 0) {
      state.SkipWithError("the transfer was not recorded");
      return;
    }
  }
  const double floor = PlainWriteOfOneRecording([] {
    InventoryTransfer t = Transfer();
    TransferInventory_Record(&t);
  });
  Report(state, total, floor, "sqlite_floor_ms", 1000);
}

// The best of some runs of a plain SQLite query on the company file, every
// body it returns read; rows counts the rows of the last run.
double PlainQuery(const char* sql, const std::function<void(sqlite3_stmt*)>& bind, int runs, int* rows) {
  // A separate read-only connection, so the measured queries cannot change the company file.
  sqlite3* db = nullptr;
  sqlite3_open_v2(CompanyFileSpec.GetPathText(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* q = nullptr;
  sqlite3_prepare_v2(db, sql, -1, &q, nullptr);
  // Larger than any real run, so the first run always replaces it.
  double best = 1e9;
  for (int run = 0; run < runs; ++run) {
    const auto start = std::chrono::steady_clock::now();
    // Binding is inside the timed part and happens on each run; the reset below must come before
    // it, since SQLite refuses to bind on a statement that is still being stepped.
    bind(q);
    *rows = 0;
    while (sqlite3_step(q) == SQLITE_ROW) {
      // Fetching the column and keeping its value alive stops the compiler from dropping the read.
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

void AverageCostOfTheBusyItem(benchmark::State& state) {
  SetUpOnce();
  double sum = 0;
  // One call is too short to time alone, so the clock is read once around the whole loop.
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypeItem, inventory.busy, item::kSize);
    sum += GetItemAverageCost(r, true, true, true);
    ReleaseRecord(kRecordTypeItem, inventory.busy);
  }
  const double total = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  benchmark::DoNotOptimize(sum);
  // Sums of 2.0 are exact in a double at these sizes, so a plain comparison will do. It also shows
  // that the cost came out right on every pass taken together.
  if (sum != 2.0 * static_cast<double>(state.iterations())) state.SkipWithError("the average cost is not 2.00");
  int rows = 0;
  const std::int32_t busy = inventory.busy;
  // The floor is the best of 1,000 runs, because a single-row read is short enough for one delay
  // to distort it.
  const double floor = PlainQuery(
      "SELECT body FROM rec WHERE type = 5 AND id = ?", [busy](sqlite3_stmt* q) { sqlite3_bind_int(q, 1, busy); },
      1000, &rows);
  Report(state, total, floor, "sqlite_floor_us", 1e6);
}

void QuantityAsOfTheFirstOfJune(benchmark::State& state) {
  SetUpOnce();
  const DayNumber day = DayNumberOf(2025, kJune, 1);
  double total = 0;
  double quantity = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    quantity = ItemQuantityAsOf(inventory.busy, day, false);
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  // The quantities are whole units, which doubles hold exactly, so no tolerance is needed.
  if (quantity != inventory.quantityAsOfJuneFirst) {
    state.SkipWithError(("the quantity as of the date is wrong: " + std::to_string(quantity)).c_str());
  }
  // Plain SQLite reading the June lines: the item's range of index 19 and
  // each line's body.
  std::int32_t yearIndex = 0;
  std::int16_t period = 0;
  Date_ToFiscalPeriod(day, false, &yearIndex, &period);
  // The leading part of the index key: 4 bytes of item, 2 of year index and 2 of period.
  std::uint8_t prefix[8];
  PutField<std::int32_t>(prefix, 0, inventory.busy);
  PutField<std::int16_t>(prefix, 4, static_cast<std::int16_t>(yearIndex));
  PutField<std::int16_t>(prefix, 6, period);
  // Any line of the period will serve here; it is needed only to obtain a key as the engine builds
  // it, from which the bounds are cut.
  const std::int32_t juneLine = FindRecordId(kRecordTypeJournal, kJournalIndexItemPeriod, prefix, 8, kRelationEqual);
  std::uint8_t key[kKeyBufferSize] = {};
  BuildKey(kRecordTypeJournal, kJournalIndexItemPeriod, juneLine, key);
  std::uint8_t low[8];
  std::uint8_t high[8];
  std::memcpy(low, key, 8);
  std::memcpy(high, key, 8);
  // Adds one to the 8 bytes as a big-endian number, carrying while a byte wraps to 0: an ending of
  // 06 FF becomes 07 00. Keys from low up to but not including high are then the ones that begin
  // with low.
  for (int b = 7; b >= 0 && ++high[b] == 0; --b) {
  }
  int rows = 0;
  const double floor = PlainQuery(
      "SELECT r.body FROM idx i JOIN rec r ON r.type = i.type AND r.id = i.id "
      "WHERE i.type = 7 AND i.ix = 19 AND i.key >= ? AND i.key < ? ORDER BY i.key",
      [&](sqlite3_stmt* q) {
        // SQLITE_STATIC means SQLite does not copy the bytes, so low and high must live until the
        // query is finished; they are locals of the calling function, which outlast it.
        sqlite3_bind_blob(q, 1, low, 8, SQLITE_STATIC);
        sqlite3_bind_blob(q, 2, high, 8, SQLITE_STATIC);
      },
      5, &rows);
  state.counters["lines"] = rows;
  Report(state, total, floor, "sqlite_floor_ms", 1000);
}

// Plain SQLite reading every layer's body.
double PlainLayerWalk(int* rows) {
  return PlainQuery("SELECT body FROM rec WHERE type = 43 ORDER BY id", [](sqlite3_stmt*) {}, 3, rows);
}

void ConvertLayersAtOpen(benchmark::State& state) {
  SetUpOnce();
  int rows = 0;
  // The floor is read before the conversion, while all 100,000 layers are still there; afterwards
  // there would be fewer rows to read.
  const double floor = PlainLayerWalk(&rows);
  double total = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    ConvertCostLayersOnce();
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  // The count has to be exactly 50,000, so the check also fails if the earlier recordings leave
  // layers of their own.
  if (GetRecordCount(kRecordTypeCostLayer) != kLayers / 2) state.SkipWithError("the conversion left other layers");
  state.counters["layers"] = rows;
  state.counters["seconds"] = total;
  Report(state, total, floor, "sqlite_floor_s", 1);
}

// The fixed count bounds the items this benchmark uses; more iterations would move next further
// towards the items that hold the layers.
BENCHMARK(RecordTwentyLineAdjustment)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(RecordTwentyLineTransfer)->Unit(benchmark::kMillisecond)->Iterations(20);
// With no fixed count the library chooses how often to repeat, which suits this and the next
// benchmark because they only read.
BENCHMARK(AverageCostOfTheBusyItem)->Unit(benchmark::kMicrosecond);
BENCHMARK(QuantityAsOfTheFirstOfJune)->Unit(benchmark::kMillisecond);
// The conversion can be measured only once, since a second pass would find the layers already
// converted.
BENCHMARK(ConvertLayersAtOpen)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
