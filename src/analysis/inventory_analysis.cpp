// The inventory analysis's figures (inventory_analysis.h).
#include "analysis/inventory_analysis.h"

#include "core/rounding.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "inventory/item_locations.h"
#include "objects/item_record.h"
#include "objects/record_fields.h"
#include "objects/sale_purchase_records.h"

namespace {

InventoryAnalysisState state;

double R3(double x) { return RoundToDecimals(3, x); }

// A unit factor of 0 or less counts as one unit.
double Factor(std::int16_t stored) { return stored > 0 ? stored : 1; }

struct ItemUnits {
  bool found = false;
  double onHand = 0, committed = 0, onOrder = 0;
  double selling = 1, buying = 1;
};

ItemUnits ReadItem(std::int32_t item) {
  const std::uint8_t* r = item > 0 ? UseRecordAtLeast(kRecordTypeItem, item, item::kSize) : nullptr;
  if (r == nullptr) return {};
  ItemUnits u;
  u.found = true;
  u.onHand = GetField<double>(r, item::kOnHand);
  u.committed = GetField<double>(r, item::kCommittedQuantity);
  u.onOrder = GetField<double>(r, item::kOnOrderQuantity);
  u.selling = Factor(GetField<std::int16_t>(r, item::kItemsPerSellingUnit));
  u.buying = Factor(GetField<std::int16_t>(r, item::kItemsPerBuyingUnit));
  ReleaseRecord(kRecordTypeItem, item);
  return u;
}

}  // namespace

InventoryAnalysisState& InventoryAnalysisNow() { return state; }

InventoryQuantities InventoryAnalysis_ItemQuantities(std::int32_t item) {
  const ItemUnits u = ReadItem(item);
  if (!u.found) return {};
  InventoryQuantities q;
  q.shown = true;
  q.onHand = R3(u.onHand);
  const double committed = R3(u.committed * u.selling);
  q.committed = -committed;
  q.onOrder = R3(u.onOrder * u.buying);
  q.available = R3(q.onOrder + committed + q.onHand);
  return q;
}

InventoryQuantities InventoryAnalysis_PairQuantities(std::int32_t item, std::int32_t location) {
  const std::int32_t id = FindItemLocationRecord(item, location);
  if (id == 0) return {};
  InventoryQuantities q;
  q.shown = true;
  q.onHand = R3(ItemLocation_GetOnHand(id));
  q.committed = R3(-ItemLocation_GetCommitted(id));
  q.onOrder = R3(ItemLocation_GetOnOrder(id));
  q.available = R3(ItemLocation_GetAvailable(id));
  return q;
}

double InventoryAnalysis_OrderQuantity(std::int32_t document, std::int32_t item) {
  const std::uint8_t* d = document > 0 ? UseRecordAtLeast(kRecordTypeDocument, document, sale::kSize) : nullptr;
  if (d == nullptr) return 0;
  const bool purchase = GetField<std::int16_t>(d, 12) == kKindPurchase;
  ReleaseRecord(kRecordTypeDocument, document);
  double sum = 0;
  const auto* key = reinterpret_cast<const std::uint8_t*>(&document);
  for (std::int32_t line = FindRecordId(kRecordTypeDocumentLine, sale_line::kIndexDocument, key, 4, kRelationEqual);
       line != 0; line = NextMatchingRecordId(kRecordTypeDocumentLine, sale_line::kIndexDocument, key, 4, kRelationEqual)) {
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypeDocumentLine, line, sale_line::kSize);
    if (r == nullptr) continue;
    if (GetField<std::int32_t>(r, sale_line::kItem) == item) {
      sum = R3(sum + R3(GetField<double>(r, sale_line::kOrderedQuantity) - GetField<double>(r, sale_line::kPreviouslyReceived)));
    }
    ReleaseRecord(kRecordTypeDocumentLine, line);
  }
  const ItemUnits u = ReadItem(item);
  return R3(sum * (purchase ? u.buying : u.selling));
}
