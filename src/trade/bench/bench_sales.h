// The set-up and floors the sales benchmarks share: items in stock written
// as raw records with their cost layer, a new item invoice of 20 lines as
// the sales window hands it over, and plain SQLite reading stored sales.
#pragma once

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "data/record_access.h"
#include "inventory/cost_layer_record.h"
#include "inventory/item_locations.h"
#include "objects/bench/bench_records.h"
#include "objects/document_numbers.h"
#include "objects/item_record.h"
#include "objects/linked_accounts.h"
#include "objects/record_fields.h"
#include "objects/sale_purchase_document.h"
#include "objects/sale_purchase_records.h"

// The accounts a stocked item posts to.
struct BenchItemAccounts {
  std::int32_t asset = 0, cost = 0, income = 0;
};

constexpr double kBenchUnitCost = 4;

// Three accounts for the stocked items to post to, and an account linked to
// role 6, which recording a sale posts to.
inline BenchItemAccounts WriteItemAccounts() {
  BenchItemAccounts a;
  a.asset = WriteBenchAccount(false);
  a.cost = WriteBenchAccount(false);
  a.income = WriteBenchAccount(false);
  SetCompanyLinkedAccount(6, WriteBenchAccount(false));
  return a;
}

// An inventoried item bought and sold one to a unit, `onHand` of it in
// stock at the location at 4.00 each, and one open cost layer of
// `layerQuantity` at that cost; the item's id.
inline std::int32_t WriteStockedItem(const BenchItemAccounts& a, std::int32_t location, double onHand,
                                     double layerQuantity) {
  std::int32_t id = 0;
  NewRecord(kRecordTypeItem, kKindItemRecord, &id);
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeItem, id, item::kSize);
  PutField<std::int16_t>(r, item::kInventoried, 1);
  PutField<std::int16_t>(r, item::kSold, 1);
  PutField<std::int16_t>(r, item::kBought, 1);
  PutField<std::int16_t>(r, item::kItemsPerSellingUnit, 1);
  PutField<std::int16_t>(r, item::kItemsPerBuyingUnit, 1);
  PutField<std::int32_t>(r, item::kAssetAccount, a.asset);
  PutField<std::int32_t>(r, item::kCostAccount, a.cost);
  PutField<std::int32_t>(r, item::kIncomeAccount, a.income);
  PutField<double>(r, item::kOnHand, onHand);
  PutField<double>(r, item::kValue, onHand * kBenchUnitCost);
  ReleaseRecord(kRecordTypeItem, id);
  MoveItemLocationQuantity(0, id, location, -onHand, 0, 35);
  std::int32_t layer = 0;
  NewRecord(kRecordTypeCostLayer, 1, &layer);
  r = UseRecordAtLeast(kRecordTypeCostLayer, layer, cost_layer::kSize);
  PutField<double>(r, cost_layer::kQuantity, layerQuantity);
  PutField<double>(r, cost_layer::kUnitCost, kBenchUnitCost);
  PutField<std::int32_t>(r, cost_layer::kItem, id);
  PutField<std::int32_t>(r, cost_layer::kLocation, location);
  PutField<std::uint32_t>(r, cost_layer::kFlags, cost_layer::kCostOpen | cost_layer::kTracked);
  ReleaseRecord(kRecordTypeCostLayer, layer);
  return id;
}

// A new item invoice of the customer at the date under the next sale
// number: `lines` lines of 2 at 7.50 from the location, on the items that
// follow the round's earlier ones (wrapping round the list).
inline SalePurchaseDocument NewItemInvoice(std::int32_t customer, std::int32_t date,
                                           const std::vector<std::int32_t>& items, std::int32_t location,
                                           int round, int lines) {
  SalePurchaseDocument d;
  SalePurchaseHeader& h = d.header;
  h.CardId = customer;
  h.Date = date;
  h.SourceKind = 26;
  h.Layout = kLayoutItem;
  h.DocumentStage = kStageInvoice;
  std::strcpy(h.DocumentNumber, SalePurchaseNumber_Next(0).c_str());
  for (int k = 0; k < lines; ++k) {
    SalePurchaseLine line;
    line.ItemId = items[static_cast<std::size_t>(round * lines + k) % items.size()];
    line.LocationId = location;
    line.Quantity = 2;
    line.Price = 7.5;
    line.Amount = 15;
    d.lines.push_back(line);
  }
  h.Subtotal = h.BalanceDue = 15.0 * lines;
  return d;
}

// Plain SQLite, opened as the engine opens the file, reading the stored
// documents with ids from..to and summing the amount at `amountOffset` of
// each; seconds.
inline double PlainSumSeconds(const std::string& path, std::int32_t from, std::int32_t to, int amountOffset) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_exec(db, "PRAGMA cache_size=-65536; PRAGMA mmap_size=1073741824", nullptr, nullptr, nullptr);
  sqlite3_stmt* q = nullptr;
  sqlite3_prepare_v2(db, "SELECT body FROM rec WHERE type = ? AND id BETWEEN ? AND ?", -1, &q, nullptr);
  const auto start = std::chrono::steady_clock::now();
  sqlite3_bind_int(q, 1, kRecordTypeDocument);
  sqlite3_bind_int(q, 2, from);
  sqlite3_bind_int(q, 3, to);
  double total = 0;
  while (sqlite3_step(q) == SQLITE_ROW) {
    double amount = 0;
    if (sqlite3_column_bytes(q, 0) >= amountOffset + 8) {
      std::memcpy(&amount, static_cast<const std::uint8_t*>(sqlite3_column_blob(q, 0)) + amountOffset, 8);
    }
    total += amount;
  }
  benchmark::DoNotOptimize(total);
  const double seconds = SecondsSince(start);
  sqlite3_finalize(q);
  sqlite3_close_v2(db);
  return seconds;
}
