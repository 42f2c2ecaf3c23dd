// Item valuation calculators; see item_valuation.h.
#include "inventory/item_valuation.h"

#include "core/rounding.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "inventory/cost_layer_record.h"
#include "objects/item_record.h"
#include "objects/record_fields.h"

namespace {

// Works out an item's average cost for one transaction from three sources: the item's recorded or
// snapshot figures, its cost layers, and the transaction's own movements. A fill function copies
// the lines into movements, GetAverageCost then combines the sources, divides value by quantity
// and caches the answer per item. Filling clears the snapshot and the cache, so a snapshot has to
// be set after filling and before the first cost is asked for. The layer readers save and restore
// the index position, because callers may be walking the same index. The snapshot and amount
// tables are plain lists searched by item id.
double R2(double x) { return RoundToDecimals(2, x); }
double R3(double x) { return RoundToDecimals(3, x); }
double R4(double x) { return RoundToDecimals(4, x); }
double R6(double x) { return RoundToDecimals(6, x); }

struct Figures {
  double quantity = 0;
  double value = 0;
};

// A copy of the layer fields the sums need, so that no layer record stays in use while they are
// worked out.
struct LayerView {
  double quantity;
  double unitCost;
  std::int32_t firstReference;  // the supplying line
  std::uint32_t flags;
  std::int32_t secondReference;  // the outgoing line
  double costPart;
};

// The item's layers on one index, read with the index position kept for
// the caller's own walk.
std::vector<LayerView> ItemLayers(std::int16_t index, std::int32_t item) {
  std::uint8_t prefix[4];
  PutField<std::int32_t>(prefix, 0, item);
  std::vector<LayerView> layers;
  std::int32_t position = 0;
  GetCurrentPosition(kRecordTypeCostLayer, index, &position);
  for (std::uint8_t* r = FindRecord(kRecordTypeCostLayer, index, prefix, 4, kRelationEqual); r != nullptr;
       r = NextMatchingRecord(kRecordTypeCostLayer, index, prefix, 4, kRelationEqual)) {
    const std::int32_t id = RecordImageId(r);
    // A record too short for the layout is left out of the result but is still released below.
    if (GetRecordSize(r) >= cost_layer::kSize) {
      layers.push_back({GetField<double>(r, cost_layer::kQuantity), GetField<double>(r, cost_layer::kUnitCost),
                        GetField<std::int32_t>(r, cost_layer::kSupplyingLine),
                        GetField<std::uint32_t>(r, cost_layer::kFlags),
                        GetField<std::int32_t>(r, cost_layer::kOutgoingLine),
                        GetField<double>(r, cost_layer::kOwnCost)});
    }
    ReleaseRecord(kRecordTypeCostLayer, id);
  }
  SetCurrentPosition(kRecordTypeCostLayer, index, position);
  return layers;
}

// The key is the item followed by the supplying line, 4 bytes each, on the index by supply. The
// caller's position on that index is put back afterwards.
bool HasLayerOfLine(std::int32_t item, std::int32_t line) {
  std::uint8_t prefix[8];
  PutField<std::int32_t>(prefix, 0, item);
  PutField<std::int32_t>(prefix, 4, line);
  std::int32_t position = 0;
  GetCurrentPosition(kRecordTypeCostLayer, cost_layer::kIndexBySupply, &position);
  const bool found = FindRecordId(kRecordTypeCostLayer, cost_layer::kIndexBySupply, prefix, 8, kRelationEqual) != 0;
  SetCurrentPosition(kRecordTypeCostLayer, cost_layer::kIndexBySupply, position);
  return found;
}

// Layers still owed by sales (no supplier) take units away; tracked
// receipts not yet sold add them.
Figures SumOpenLayers(std::int32_t item) {
  Figures sum;
  for (const LayerView& l : ItemLayers(cost_layer::kIndexBySale, item)) {
    const bool counted = (l.secondReference == 0 && (l.flags & cost_layer::kTracked) != 0) || l.firstReference == 0;
    if (!counted) continue;
    // Example: 3 units owed at 2.00 count as -3 and -6.00, 5 tracked unsold units at 2.50 as 5 and
    // 12.50, together 2 and 6.50. StartingFigures subtracts this sum, so 10 units worth 30.00
    // become 8 worth 23.50.
    const double s = l.firstReference == 0 ? -1 : 1;
    sum.quantity = R4(s * l.quantity + sum.quantity);
    sum.value = R4(s * R4(l.unitCost * l.quantity) + sum.value);
  }
  return sum;
}

// Reference 0 is compared like any other, so a movement that stands for no recorded line matches
// the layers that have no supplying line.
bool IsMovementReference(const ItemValuation& v, std::int32_t reference) {
  for (const ItemMovement& m : v.movements) {
    if (m.reference == reference) return true;
  }
  return false;
}

// Units a sale took from a receipt are gone: they keep the cost they came
// in at until their bill, and are no units held at the average.
bool IsSoldReceipt(const LayerView& l) { return (l.flags & cost_layer::kReceipt) != 0 && l.secondReference != 0; }

Figures SumLayersAgainstMovements(const ItemValuation& v, std::int32_t item, bool layerFlag) {
  Figures sum;
  for (const LayerView& l : ItemLayers(cost_layer::kIndexBySupply, item)) {
    // Layers neither tracked nor adjusted take no part in this sum.
    if ((l.flags & (cost_layer::kTracked | cost_layer::kAdjusted)) == 0 || IsSoldReceipt(l)) continue;
    double u = 0;
    // A layer that belongs to none of this transaction's lines counts in full, units and value.
    if (!IsMovementReference(v, l.firstReference)) {
      sum.quantity = R4(sum.quantity + l.quantity);
      u = l.firstReference != 0 || l.secondReference != 0 ? l.unitCost : l.costPart;
    } else if (l.firstReference == 0 && l.secondReference == 0) {
      u = l.costPart;
    } else if (v.beforeRecording || layerFlag) {
      // The units are left out here and just the cost difference is added. For 10 units at unit
      // cost 5.00 with a cost part of 4.50 this adds 5.00; the last branch would add 10 units and
      // 50.00.
      u = l.unitCost - l.costPart;
    } else {
      sum.quantity = R4(sum.quantity + l.quantity);
      u = l.unitCost;
    }
    sum.value = R4(R4(u * l.quantity) + sum.value);
  }
  return sum;
}

// What a purchase line not yet supplying layers would add back.
Figures PendingPurchase(const ItemValuation& v, std::int32_t item) {
  Figures pending;
  if (v.quantityMode != 0) return pending;
  for (const ItemMovement& m : v.movements) {
    if (m.sourceKind != kMovementPurchase || m.item != item) continue;
    if (HasLayerOfLine(item, m.reference)) continue;
    // The signs are turned because StartingFigures subtracts the result: an add-back of 4 units
    // gives -4 here and raises the starting quantity by 4.
    pending.quantity = -m.addBackQuantity;
    pending.value = -(m.addBackValueB + m.addBackValueA);
  }
  return pending;
}

std::int32_t FindCachedCost(const ItemValuation& v, std::int32_t item) {
  std::int32_t found = -1;
  for (std::size_t i = 0; i < v.cache.size(); ++i) {
    if (v.cache[i].item == item) found = static_cast<std::int32_t>(i);
  }
  return found;
}

// The item's figures on record, corrected by its layers; false when the
// item cannot be read.
bool StartingFigures(const ItemValuation& v, std::int32_t item, Figures* figures, double* unitFactor) {
  const std::uint8_t* r = item != 0 ? UseRecordAtLeast(kRecordTypeItem, item, item::kSize) : nullptr;
  if (r == nullptr) return false;
  *unitFactor = GetField<std::int16_t>(r, item::kItemsPerBuyingUnit);
  Figures start;
  bool layerFlag = false;
  // An empty snapshot counts as none. Once it has entries, an item missing from it starts at 0 and
  // not at its recorded figures, so the snapshot must hold each item to be priced.
  if (v.snapshot != nullptr && !ItemStartingSnapshot_IsEmpty(v.snapshot)) {
    const Figures pending = PendingPurchase(v, item);
    start.value = R4(ItemStartingSnapshot_Value(v.snapshot, item) - pending.value);
    start.quantity = R4(ItemStartingSnapshot_Quantity(v.snapshot, item) - pending.quantity);
    layerFlag = true;
  } else {
    start.value = R4(GetField<double>(r, item::kValue));
    start.quantity = R4(GetField<double>(r, item::kOnHand));
    if (v.beforeRecording) {
      const Figures pending = PendingPurchase(v, item);
      start.value = R4(start.value - pending.value);
      start.quantity = R4(start.quantity - pending.quantity);
    }
    layerFlag = start.quantity <= 0 && start.value <= 0;
  }
  ReleaseRecord(kRecordTypeItem, item);
  // When neither quantity nor value is above 0, the start is dropped and the figures keep the
  // zeros passed in. On hand -3 worth -6.00, for example, leaves the cost to the layers and the
  // movements.
  if (start.quantity > 0 || start.value > 0) {
    const Figures open = SumOpenLayers(item);
    figures->quantity = R4(start.quantity - open.quantity);
    figures->value = R4(start.value - open.value);
  }
  const Figures matched = SumLayersAgainstMovements(v, item, layerFlag);
  figures->quantity = R4(matched.quantity + figures->quantity);
  figures->value = R4(matched.value + figures->value);
  return true;
}

ItemMovement& AppendMovement(ItemValuation* v) {
  v->movements.emplace_back();
  return v->movements.back();
}

}  // namespace

void ItemStartingSnapshot_AddItem(ItemStartingSnapshot* snapshot, std::int32_t item) {
  // The first figures taken for an item stay. Adding it again after records have changed does not
  // overwrite them.
  if (ItemStartingSnapshot_Find(snapshot, item) >= 0) return;
  ItemStartingSnapshotEntry entry{item, 0, 0};
  const std::uint8_t* r = item != 0 ? UseRecordAtLeast(kRecordTypeItem, item, item::kSize) : nullptr;
  if (r != nullptr) {
    entry.value = GetField<double>(r, item::kValue);
    entry.quantity = R4(GetField<double>(r, item::kOnHand));
    ReleaseRecord(kRecordTypeItem, item);
  }
  snapshot->entries.push_back(entry);
}

std::int32_t ItemStartingSnapshot_Find(const ItemStartingSnapshot* snapshot, std::int32_t item) {
  std::int32_t found = -1;
  if (item == 0) return found;
  for (std::size_t i = 0; i < snapshot->entries.size(); ++i) {
    if (snapshot->entries[i].item == item) found = static_cast<std::int32_t>(i);
  }
  return found;
}

// An item without an entry gives 0, the same as an entry worth 0; ItemStartingSnapshot_Find tells
// them apart.
double ItemStartingSnapshot_Value(const ItemStartingSnapshot* snapshot, std::int32_t item) {
  const std::int32_t i = ItemStartingSnapshot_Find(snapshot, item);
  return i < 0 ? 0 : snapshot->entries[i].value;
}

double ItemStartingSnapshot_Quantity(const ItemStartingSnapshot* snapshot, std::int32_t item) {
  const std::int32_t i = ItemStartingSnapshot_Find(snapshot, item);
  return i < 0 ? 0 : snapshot->entries[i].quantity;
}

bool ItemStartingSnapshot_IsEmpty(const ItemStartingSnapshot* snapshot) { return snapshot->entries.empty(); }

void ItemAmountTable_Add(ItemAmountTable* table, std::int32_t item, double amount) {
  // The first amount wins and later ones are not summed: adding 10 and then 5 for the same item
  // leaves 10.
  if (item == 0 || ItemAmountTable_Find(table, item) >= 0) return;
  table->entries.push_back({item, amount});
}

std::int32_t ItemAmountTable_Find(const ItemAmountTable* table, std::int32_t item) {
  std::int32_t found = -1;
  if (item == 0) return found;
  for (std::size_t i = 0; i < table->entries.size(); ++i) {
    if (table->entries[i].item == item) found = static_cast<std::int32_t>(i);
  }
  return found;
}

double ItemAmountTable_Get(const ItemAmountTable* table, std::int32_t item) {
  const std::int32_t i = ItemAmountTable_Find(table, item);
  return i < 0 ? 0 : table->entries[i].amount;
}

bool ItemAmountTable_IsEmpty(const ItemAmountTable* table) { return table->entries.empty(); }

TransactionLineValuation::TransactionLineValuation(bool beforeRecording, const TransactionLine* lines,
                                                   std::int32_t count)
    : ItemValuation(beforeRecording) {
  ItemValuation_FillTransactionLines(this, lines, count);
}

ItemSummaryValuation::ItemSummaryValuation(bool beforeRecording, const std::vector<TransferLine>& lines)
    : ItemValuation(beforeRecording) {
  ItemValuation_FillSummaries(this, lines);
}

AdjustmentLineValuation::AdjustmentLineValuation(bool beforeRecording, const std::vector<AdjustmentLine>& lines)
    : ItemValuation(beforeRecording) {
  ItemValuation_FillAdjustmentLines(this, lines);
}

// The quantity mode and beforeRecording survive; the snapshot pointer does not, so it must be set
// again after each fill.
void ItemValuation_Clear(ItemValuation* valuation) {
  valuation->snapshot = nullptr;
  valuation->movements.clear();
  valuation->cache.clear();
}

void ItemValuation_FillTransactionLines(ItemValuation* valuation, const TransactionLine* lines, std::int32_t count) {
  ItemValuation_Clear(valuation);
  // A null array is taken as no lines, whatever the count says.
  for (std::int32_t i = 0; lines != nullptr && i < count; ++i) {
    ItemMovement& m = AppendMovement(valuation);
    m.reference = lines[i].readFrom;
    m.item = lines[i].item;
    m.quantity = lines[i].quantity;
    // Debit less credit gives a signed value: a credit of 12.50 becomes -12.50, which lowers the
    // item's value.
    m.value = R2(lines[i].debit - lines[i].credit);
    m.adjustmentValue = lines[i].windowValue2;
    m.sourceKind = kMovementAdjustment;
  }
}

void ItemValuation_FillSummaries(ItemValuation* valuation, const std::vector<TransferLine>& lines) {
  ItemValuation_Clear(valuation);
  for (const TransferLine& line : lines) {
    ItemMovement& m = AppendMovement(valuation);
    m.reference = line.replacedLine;
    m.item = line.item;
    m.quantity = line.quantity;
    // Transfer amounts arrive signed, and adjustmentValue stays 0 for them.
    m.value = line.amount;
    m.sourceKind = kMovementTransfer;
  }
}

void ItemValuation_FillAdjustmentLines(ItemValuation* valuation, const std::vector<AdjustmentLine>& lines) {
  ItemValuation_Clear(valuation);
  for (const AdjustmentLine& line : lines) {
    ItemMovement& m = AppendMovement(valuation);
    m.reference = line.journalLine;
    m.item = line.item;
    m.quantity = line.quantity;
    m.value = line.amount;
    m.adjustmentValue = line.loadedAmount;
    m.sourceKind = kMovementAdjustment;
  }
}

void ItemValuation_SetStartingSnapshot(ItemValuation* valuation, const ItemStartingSnapshot* snapshot) {
  // The pointer is kept, not a copy, so the snapshot must outlive its use here. Costs already in
  // the cache are not worked out again.
  valuation->snapshot = snapshot;
}

void ItemValuation_SetQuantityMode(ItemValuation* valuation, std::int32_t mode) { valuation->quantityMode = mode; }

double ItemValuation_GetAverageCost(ItemValuation* valuation, std::int32_t item, const TransactionCurrency* currency) {
  const std::int32_t cached = FindCachedCost(*valuation, item);
  // The cache is looked up by item alone. The currency, snapshot and mode of the first request
  // therefore decide every later answer until the valuation is cleared.
  if (cached >= 0) return R6(valuation->cache[cached].averageCost);
  Figures sum;
  double unitFactor = 1;
  // An unreadable item contributes no starting figures, and its cost comes from the movements
  // alone.
  if (!StartingFigures(*valuation, item, &sum, &unitFactor)) unitFactor = 1;
  for (const ItemMovement& m : valuation->movements) {
    if (m.item != item) continue;
    const double q = valuation->quantityMode == 1 ? m.alternateQuantity : m.quantity;
    double value = currency != nullptr ? TransactionCurrency_ApplyRate(*currency, m.value, 4) : m.value;
    const double extra = currency != nullptr ? TransactionCurrency_ApplyRate(*currency, m.extraValue, 4) : m.extraValue;
    // An adjustment without units changes value only, and just the change against the loaded
    // amount counts: 8.00 now and 5.00 loaded add 3.00.
    if (m.sourceKind == kMovementAdjustment && R3(q) == 0) value -= m.adjustmentValue;
    sum.value = R2(extra + value + sum.value);
    const bool inItems = m.sourceKind == kMovementAdjustment || m.sourceKind == kMovementTransfer;
    // Adjustment and transfer quantities are in items; others are in buying units, so 3 units of
    // 12 items add 36.
    sum.quantity = R4(sum.quantity + (inItems ? q : q * unitFactor));
  }
  // Without units there is nothing to divide by and the cost is 0. Otherwise 10 items worth 20.00
  // plus 5 worth 16.00 give 36.00 / 15 = 2.40.
  const double cost = R4(sum.quantity) == 0 ? 0 : R6(sum.value / sum.quantity);
  valuation->cache.push_back({item, cost});
  return cost;
}

void ItemValuation_PriceAllItems(ItemValuation* valuation, const TransactionCurrency* currency) {
  for (std::size_t i = 0; i < valuation->movements.size(); ++i) {
    const std::int32_t item = valuation->movements[i].item;
    // An item on several lines is worked out once; its later lines find the cached answer.
    if (item != 0) ItemValuation_GetAverageCost(valuation, item, currency);
  }
}
