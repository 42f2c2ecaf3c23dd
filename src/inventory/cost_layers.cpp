// Cost layer operations; see cost_layers.h.
#include "inventory/cost_layers.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/rounding.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "inventory/cost_adjustments.h"
#include "inventory/cost_layer_record.h"
#include "inventory/item_locations.h"
#include "inventory/item_valuation.h"
#include "objects/document_snapshot.h"
#include "objects/item_record.h"
#include "objects/record_fields.h"

namespace {

using namespace cost_layer;

// Rounding convention of these operations: quantities are held to four decimals (the rest of a
// split layer to three) and costs to six. Running remainders are rounded at every step, so the
// tests against zero that end the loops do not trip over binary fractions.
double R3(double x) { return RoundToDecimals(3, x); }
double R4(double x) { return RoundToDecimals(4, x); }
double R6(double x) { return RoundToDecimals(6, x); }
// A quotient whose divisor may come from the file: 0 instead of inf or NaN.
double SafeDivide(double x, double divisor) {
  if (divisor == 0) return 0;
  const double q = x / divisor;
  // A tiny but nonzero divisor can still overflow the quotient, which the test above does not
  // catch.
  return std::isfinite(q) ? q : 0;
}

// Fields of the sale and purchase line record (type 16) read here.
namespace document_line {
// Byte offsets into the record image. The location is the last field read, so 136 + 4 = 140 is the
// smallest size that covers them all.
constexpr int kQuantity = 16;
constexpr int kAmount = 40;
constexpr int kDocument = 56;
constexpr int kItem = 60;
constexpr int kReceived = 120;
constexpr int kLocation = 136;
constexpr int kSize = 140;
}  // namespace document_line

// A detached copy of a cost layer record: callers change it after the record is released and
// nothing is stored until WriteLayer. An id of 0 means no record yet, which is how
// CostLayer_RecordShortfall and CostLayer_RecordReceipt tell a new layer from a reused one.
struct Layer {
  std::int32_t id = 0;
  double quantity = 0;
  // The cost the units are carried at now. It stays behind supplyCost until RepriceSaleLine has
  // worked out the difference between the two.
  double unitCost = 0;
  std::int32_t item = 0;
  std::int32_t location = 0;
  std::int32_t supplyingLine = 0;
  std::uint32_t flags = 0;
  std::int32_t outgoingLine = 0;
  // Decides which table supplyingLine points into: the journal when IsQuantityInItemsKind accepts
  // it, otherwise the document lines.
  std::int16_t kind = 0;
  // The cost the supplying line gives at present. It can move ahead of unitCost, and the gap is
  // what a sale still has to be corrected by.
  double supplyCost = 0;
  // The cost to fall back on: when the supplying line is deleted, an adjusted layer takes it as
  // its unit cost again.
  double originalCost = 0;
  double ownCost = 0;
  bool Has(std::uint32_t bit) const { return (flags & bit) != 0; }
};

// The layer a record image holds; a short image reads as zero-filled.
Layer LayerFromImage(const std::uint8_t* image, std::int32_t size) {
  std::uint8_t r[kSize] = {};
  // The clamp makes a negative size copy nothing and drops bytes past the 80 the layer knows.
  std::memcpy(r, image, static_cast<std::size_t>(std::clamp<std::int32_t>(size, 0, kSize)));
  Layer layer;
  layer.id = RecordImageId(r);
  layer.quantity = GetField<double>(r, kQuantity);
  layer.unitCost = GetField<double>(r, kUnitCost);
  layer.item = GetField<std::int32_t>(r, kItem);
  layer.location = GetField<std::int32_t>(r, kLocation);
  layer.supplyingLine = GetField<std::int32_t>(r, kSupplyingLine);
  layer.flags = GetField<std::uint32_t>(r, kFlags);
  layer.outgoingLine = GetField<std::int32_t>(r, kOutgoingLine);
  // Stored in 16 bits, as in the index keys, so wider kinds are narrowed before they are stored or
  // put in a prefix.
  layer.kind = GetField<std::int16_t>(r, kSupplyingKind);
  layer.supplyCost = GetField<double>(r, kSupplyCost);
  layer.originalCost = GetField<double>(r, kOriginalCost);
  layer.ownCost = GetField<double>(r, kOwnCost);
  return layer;
}

// Returns false, leaving *layer untouched, when the id is not positive or the record cannot be
// had. The record is released before returning, so the caller holds no lock or pointer.
bool ReadLayer(std::int32_t id, Layer* layer) {
  const std::uint8_t* r = id > 0 ? UseRecordAtLeast(kRecordTypeCostLayer, id, kSize) : nullptr;
  if (r == nullptr) return false;
  *layer = LayerFromImage(r, kSize);
  layer->id = id;
  ReleaseRecord(kRecordTypeCostLayer, id);
  return true;
}

// Stores every field, changed or not, so the copy must be fresh: writing an old one undoes what
// was stored in between. Item, location, both lines and the kind are parts of index keys, so a
// write can move the layer within an index; walks therefore gather their layers first and write
// afterwards.
void WriteLayer(const Layer& layer) {
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeCostLayer, layer.id, kSize);
  if (r == nullptr) return;
  PutField<double>(r, kQuantity, layer.quantity);
  PutField<double>(r, kUnitCost, layer.unitCost);
  PutField<std::int32_t>(r, kItem, layer.item);
  PutField<std::int32_t>(r, kLocation, layer.location);
  PutField<std::int32_t>(r, kSupplyingLine, layer.supplyingLine);
  PutField<std::uint32_t>(r, kFlags, layer.flags);
  PutField<std::int32_t>(r, kOutgoingLine, layer.outgoingLine);
  PutField<std::int16_t>(r, kSupplyingKind, layer.kind);
  PutField<double>(r, kSupplyCost, layer.supplyCost);
  PutField<double>(r, kOriginalCost, layer.originalCost);
  PutField<double>(r, kOwnCost, layer.ownCost);
  MarkRecordChanged(kFieldWhole, layer.id);
  ReleaseRecord(kRecordTypeCostLayer, layer.id);
}

// The id must come from NewRecord before WriteLayer can find the record. Any id the copy brought
// along is overwritten, which lets a split start from a copy of the layer it divides.
std::int32_t NewLayer(Layer* layer) {
  NewRecord(kRecordTypeCostLayer, kKindCostLayer, &layer->id);
  WriteLayer(*layer);
  return layer->id;
}

// Key prefixes of the four layer indexes.
struct Prefix {
  // The longest key, that of the location and supply index, takes 4 + 4 + 4 + 2 + 4 = 18 bytes, so
  // 20 hold any prefix. Parts must be added in the key's own order, and length counts bytes, not
  // parts.
  std::uint8_t bytes[20] = {};
  std::int16_t length = 0;
  Prefix& Int(std::int32_t v) {
    PutField<std::int32_t>(bytes, length, v);
    length += 4;
    return *this;
  }
  Prefix& Short(std::int16_t v) {
    PutField<std::int16_t>(bytes, length, v);
    length += 2;
    return *this;
  }
};

// The ids of the layers under a prefix, in key order; the index position
// is kept for the caller's own walk.
std::vector<std::int32_t> LayerIdsInKeyOrder(std::int16_t index, const Prefix& p) {
  std::vector<std::int32_t> ids;
  std::int32_t position = 0;
  GetCurrentPosition(kRecordTypeCostLayer, index, &position);
  for (std::int32_t id = FindRecordId(kRecordTypeCostLayer, index, p.bytes, p.length, kRelationEqual); id != 0;
       id = NextMatchingRecordId(kRecordTypeCostLayer, index, p.bytes, p.length, kRelationEqual)) {
    ids.push_back(id);
  }
  SetCurrentPosition(kRecordTypeCostLayer, index, position);
  return ids;
}

// The same ids, oldest layer first.
std::vector<std::int32_t> CollectLayerIds(std::int16_t index, const Prefix& p) {
  std::vector<std::int32_t> ids = LayerIdsInKeyOrder(index, p);
  std::sort(ids.begin(), ids.end());
  return ids;
}

// Copies of the layers under a prefix, in key order, with unreadable ones left out. Callers may
// write or delete while looping because the list no longer depends on the index, but a copy does
// not show changes made after it was read.
std::vector<Layer> LayersOf(std::int16_t index, const Prefix& p) {
  std::vector<Layer> layers;
  for (std::int32_t id : LayerIdsInKeyOrder(index, p)) {
    Layer layer;
    if (ReadLayer(id, &layer)) layers.push_back(layer);
  }
  return layers;
}

// Every layer in the index's order, read in one walk and collected before
// any is written.
std::vector<Layer> EveryLayer(std::int16_t index) {
  std::vector<Layer> layers;
  for (std::uint8_t* r = FirstRecord(kRecordTypeCostLayer, index); r != nullptr;
       r = NextRecord(kRecordTypeCostLayer, index)) {
    // The image is copied before the release, after which r may not be read; the id for the
    // release comes from the copy.
    layers.push_back(LayerFromImage(r, GetRecordSize(r)));
    ReleaseRecord(kRecordTypeCostLayer, layers.back().id);
  }
  return layers;
}

// Asks for a sale to be costed again. Amount and location are 0, so CostAdjustmentList_Add folds
// repeated requests for one document into a single entry that keeps the first line queued. A null
// list means the caller wants no such requests.
void QueueSale(CostAdjustmentList* list, std::int32_t saleLine) {
  if (list != nullptr) CostAdjustmentList_Add(list, GetLineDocument(saleLine), saleLine, 0, 0);
}

// Spreads incoming units over the layers under the prefix. r is negative while units remain to be
// placed, and each layer's quantity is added to it. With r = -10 and layers of 4 and 9, the first
// gives -6 and is supplied whole; the second gives 3, so 3 of its units stay as they were and 6 go
// to a new supplied layer. A negative result is the part no layer took; zero or more means all was
// placed.
double SupplyMatching(std::int32_t mode, std::int32_t type, std::int32_t kind, std::int32_t supplyingLine, double r,
                      double supplyCost, double ownCost, std::int16_t index, const Prefix& p,
                      CostAdjustmentList* list) {
  for (std::int32_t id : CollectLayerIds(index, p)) {
    if (r >= 0) break;
    Layer layer;
    if (!ReadLayer(id, &layer)) continue;
    const bool simulated = mode != kSupplyApply;
    // A simulated run changes no layer, so the list's budget remembers what earlier simulated
    // steps used up; without it the same units would be supplied twice.
    if (simulated && list != nullptr && !LayerBudget_HasRoom(list, id)) continue;
    const Layer before = layer;
    const double n = R4(r + layer.quantity);
    if (simulated) {
      if (list != nullptr) LayerBudget_Set(list, id, n, false);
    } else if (n > 0) {
      layer.quantity = R3(n);
      WriteLayer(layer);
    } else {
      // The incoming units cover the whole layer, so it keeps its quantity and gets its supplying
      // line. unitCost is left alone: it is the cost the sale was made at, which RepriceSaleLine
      // needs to find the difference.
      layer.supplyingLine = supplyingLine;
      layer.supplyCost = supplyCost;
      layer.kind = static_cast<std::int16_t>(kind);
      layer.ownCost = ownCost;
      if (type == kSupplyReturn) layer.flags |= kReturnSupply;
      if (type == kSupplyTracked) layer.flags |= kTracked | kCostOpen;
      WriteLayer(layer);
    }
    // Simulated runs queue the sales too, so a caller learns which documents would be affected.
    if (list != nullptr && IsItemTransactionKind(kind)) QueueSale(list, layer.outgoingLine);
    if (!simulated && n > 0) {
      // The split starts from the copy taken before the quantity was cut, so the new layer keeps
      // the sale line, item, location and the cost of the sale. Its quantity is -r, exactly the
      // units still in hand, and its flags are set afresh from the supply type instead of
      // inherited.
      Layer part = before;
      part.quantity = R4(-r);
      part.supplyCost = supplyCost;
      part.ownCost = R6(ownCost);
      part.supplyingLine = supplyingLine;
      part.kind = static_cast<std::int16_t>(kind);
      part.flags = type == kSupplyTracked ? kTracked | kCostOpen : type == kSupplyReturn ? kReturnSupply : 0;
      part.unitCost = R6(part.unitCost);
      part.originalCost = R6(part.originalCost);
      part.supplyCost = R6(part.supplyCost);
      NewLayer(&part);
    }
    r = n;
  }
  return r;
}

// A receipt sold, whole or in part, keeps its costs: only the bill that
// settles them changes what the sale's units cost (the sale is repriced
// when the bill is recorded), never the cost the sale was made at.
double SellMatching(std::int32_t saleLine, double q, std::int16_t index, const Prefix& p) {
  // Takes unsold receipts in key order, not by age as SupplyMatching does. The prefixes passed in
  // fix the outgoing line at 0, so the lowest supplying line comes first. To sell 5 from receipts
  // of 3 and 10, the first goes whole and leaves 2; the second drops to 8 and a new layer of 2
  // carries the sale line. The result is the quantity no receipt covered.
  for (std::int32_t id : LayerIdsInKeyOrder(index, p)) {
    if (q <= 0) break;
    Layer layer;
    if (!ReadLayer(id, &layer) || layer.supplyingLine == 0 || !layer.Has(kTracked)) continue;
    const Layer copy = layer;
    const double n = R4(layer.quantity - q);
    if (n <= 0) {
      layer.outgoingLine = saleLine;
      // Marking the cost final makes CostLayer_UpdateSupplyLine queue the sale when the supplying
      // line changes, instead of overwriting the unit cost in place.
      layer.flags = (layer.flags & ~kCostOpen) | kReceipt | kCostFinal;
    } else {
      layer.quantity = R3(n);
    }
    WriteLayer(layer);
    if (n > 0) {
      Layer sold = copy;
      sold.quantity = R4(q);
      sold.unitCost = R6(copy.unitCost);
      sold.originalCost = R6(copy.originalCost);
      sold.ownCost = R6(copy.ownCost);
      sold.supplyCost = R6(copy.supplyCost);
      sold.outgoingLine = saleLine;
      sold.flags = kReceipt | kTracked | kCostFinal;
      NewLayer(&sold);
    }
    q = n < 0 ? -n : 0;
  }
  return q;
}

// Keeps the lowest id of a group of layers and gives it their total.
void MergeLayers(const std::vector<Layer>& group) {
  // Only the quantities are combined; the costs, flags and location of the deleted layers go with
  // them, so callers choose which layers belong together. Ids 7, 4 and 9 holding 2, 3 and 1 leave
  // id 4 with 6.
  if (group.empty()) return;
  double total = 0;
  for (const Layer& l : group) total = R4(total + l.quantity);
  const Layer* kept = &group[0];
  for (const Layer& l : group) {
    if (l.id < kept->id) kept = &l;
  }
  for (const Layer& l : group) {
    if (l.id != kept->id) DeleteRecord(kRecordTypeCostLayer, l.id);
  }
  // A group of one, or one whose other layers hold nothing, needs no write.
  if (R4(kept->quantity) != total) {
    Layer merged = *kept;
    merged.quantity = total;
    WriteLayer(merged);
  }
}

// Counts the layers under a prefix that satisfy the given test. Each one is read in full, so the
// test may look at any field.
template <typename Count>
std::int32_t CountLayers(std::int16_t index, const Prefix& p, Count counts) {
  std::int32_t n = 0;
  for (const Layer& layer : LayersOf(index, p)) n += counts(layer) ? 1 : 0;
  return n;
}

}  // namespace

void CostAdjustmentList_Init(CostAdjustmentList* list) { *list = CostAdjustmentList(); }

void CostAdjustmentList_Free(CostAdjustmentList* list) { *list = CostAdjustmentList(); }

// Entries are merged by document, location and sign. Zero counts with the negatives, so 0 and -5
// for one document and location become one entry while +5 gets its own; increases and decreases
// are thus never netted. The line of a merged entry is the one added first.
void CostAdjustmentList_Add(CostAdjustmentList* list, std::int32_t document, std::int32_t line,
                            std::int32_t location, double amount) {
  if (list == nullptr) return;
  const bool positive = amount > 0;
  for (CostAdjustmentEntry& e : list->entries) {
    if (e.document == document && e.location == location && (e.amount > 0) == positive) {
      e.amount = R6(e.amount + amount);
      return;
    }
  }
  list->entries.push_back({list->entries.empty() ? amount : R6(amount), line, document, location});
}

// A layer without an entry has not been touched yet and has room.
bool LayerBudget_HasRoom(const CostAdjustmentList* list, std::int32_t layer) {
  for (const LayerBudgetEntry& e : list->budget) {
    if (e.layer == layer && R4(e.quantity) <= 0) return false;
  }
  return true;
}

// A layer without an entry gives 0, which PreviewSupplyShortfalls reads as nothing taken so far.
double LayerBudget_Get(const CostAdjustmentList* list, std::int32_t layer) {
  double quantity = 0;
  for (const LayerBudgetEntry& e : list->budget) {
    if (e.layer == layer) quantity = e.quantity;
  }
  return quantity;
}

// With add the quantity is put on top of the entry, otherwise it replaces it. A layer without an
// entry gets the quantity itself either way.
void LayerBudget_Set(CostAdjustmentList* list, std::int32_t layer, double quantity, bool add) {
  for (LayerBudgetEntry& e : list->budget) {
    if (e.layer != layer) continue;
    e.quantity = R4(add ? quantity + e.quantity : quantity);
    return;
  }
  list->budget.push_back({layer, list->budget.empty() ? quantity : R4(quantity)});
}

// Records units sold without stock. Recording the same sale line again replaces the quantity and
// costs of its first unsupplied layer at that location instead of adding a second one. Returns the
// id of a new layer, or 0 when one was reused.
std::int32_t CostLayer_RecordShortfall(std::int32_t saleLine, double quantity, double cost, std::int32_t item,
                                       std::int32_t location, bool tracked) {
  Layer layer;
  for (const Layer& l : LayersOf(kIndexByLocationSale, Prefix().Int(item).Int(location).Int(saleLine))) {
    if (l.supplyingLine == 0) {
      layer = l;
      break;
    }
  }
  const bool reused = layer.id != 0;
  layer.item = item;
  layer.location = location;
  layer.quantity = R4(quantity);
  // All three costs start equal, so there is no difference to correct until a supplying line
  // brings another cost.
  layer.unitCost = layer.originalCost = layer.supplyCost = R6(cost);
  layer.outgoingLine = saleLine;
  layer.flags = tracked ? layer.flags | kTracked : layer.flags & ~kTracked;
  if (reused) {
    WriteLayer(layer);
    return 0;
  }
  return NewLayer(&layer);
}

// Records incoming units whose cost may still change. The supplying line's unsold layer is reused
// if there is one; layers already sold from the same line are passed over and keep their
// quantities. Returns 0 on reuse, like CostLayer_RecordShortfall.
std::int32_t CostLayer_RecordReceipt(std::int32_t supplyingLine, std::int32_t kind, double quantity, double ownCost,
                                     double cost, std::int32_t item, std::int32_t location) {
  Layer layer;
  const Prefix p = Prefix().Int(item).Int(location).Int(supplyingLine).Short(static_cast<std::int16_t>(kind));
  for (const Layer& l : LayersOf(kIndexByLocationSupply, p)) {
    if (l.outgoingLine == 0) {
      layer = l;
      break;
    }
  }
  const bool reused = layer.id != 0;
  layer.item = item;
  layer.location = location;
  layer.supplyingLine = supplyingLine;
  layer.kind = static_cast<std::int16_t>(kind);
  layer.quantity = R4(quantity);
  layer.flags |= kReceipt | kTracked | kCostOpen;
  layer.supplyCost = layer.unitCost = layer.originalCost = R6(cost);
  layer.ownCost = R6(ownCost);
  if (reused) {
    WriteLayer(layer);
    return 0;
  }
  return NewLayer(&layer);
}

// The quantity is passed negative: -10 supplies ten units. Shortfalls at the line's own location
// are served first, then those of the item anywhere. The result is negative by the number of units
// left over as stock.
double CostLayer_SupplyShortfalls(std::int32_t mode, std::int32_t type, std::int32_t kind, std::int32_t supplyingLine,
                                  double quantity, double supplyCost, double ownCost, std::int32_t item,
                                  std::int32_t location, CostAdjustmentList* list) {
  double r = SupplyMatching(mode, type, kind, supplyingLine, quantity, supplyCost, ownCost, kIndexByLocationSupply,
                            Prefix().Int(item).Int(location).Int(0), list);
  if (r >= 0) return r;
  // The second pass can meet the layers of the first. When applying, those now carry a supplying
  // line and fall outside this prefix; when simulating with a list, their used-up budget excludes
  // them.
  Prefix anywhere = Prefix().Int(item).Int(0);
  // A repeated simulation for a line that already supplies layers walks those layers in place of
  // the unsupplied ones.
  if (mode == kSupplySimulateAgain && CostLayer_HasLayersOfSupplyLine(item, supplyingLine, kind)) {
    anywhere = Prefix().Int(item).Int(supplyingLine).Short(static_cast<std::int16_t>(kind));
  }
  return SupplyMatching(mode, type, kind, supplyingLine, r, supplyCost, ownCost, kIndexBySupply, anywhere, list);
}

// Here the quantity is positive. Receipts at the sale's location go first, then those at any
// location, and what is returned is the shortfall.
double CostLayer_SellReceipts(std::int32_t saleLine, double quantity, std::int32_t item, std::int32_t location) {
  double r = SellMatching(saleLine, quantity, kIndexByLocationSale, Prefix().Int(item).Int(location).Int(0));
  if (r > 0) r = SellMatching(saleLine, r, kIndexBySale, Prefix().Int(item).Int(0));
  return r;
}

// Carries the layers of a supplying line over to its replacement, with the new item and costs, and
// queues the sales whose cost this may change. The layers are found under the old item and line,
// so this must run while they still carry those keys.
void CostLayer_UpdateSupplyLine(bool untrack, bool checkAdjusted, std::int32_t oldLine, std::int32_t oldItem,
                                std::int32_t newItem, std::int32_t newLine, double supplyCost, double ownCost,
                                CostAdjustmentList* list) {
  for (Layer layer : LayersOf(kIndexBySupply, Prefix().Int(oldItem).Int(oldLine))) {
    // Once the item is no longer tracked, an unsold receipt has no sale depending on it and can
    // go.
    if (untrack && layer.outgoingLine == 0 && layer.Has(kReceipt)) {
      DeleteRecord(kRecordTypeCostLayer, layer.id);
      continue;
    }
    // Clearing the tracked bit here, before the tests below, keeps such a layer out of the branch
    // that takes the new cost at once. The item-changed bit later makes RepriceSaleLine mark a
    // layer with a final cost as adjusted.
    if (untrack) layer.flags = (layer.flags & ~kTracked) | kItemChanged;
    layer.item = newItem;
    layer.flags &= ~kSupplyingPending;
    layer.supplyCost = supplyCost;
    layer.ownCost = ownCost;
    // A final layer keeps its old unit cost here; the queued sale needs it to work out the
    // correction.
    if (layer.Has(kCostFinal)) {
      QueueSale(list, layer.outgoingLine);
    } else if (layer.Has(kCostOpen) && layer.Has(kTracked)) {
      layer.unitCost = supplyCost;
      // Unsold units simply follow the new cost and stay open. For sold ones this is the cost that
      // settles them, so open turns into final.
      if (layer.outgoingLine == 0) {
        layer.originalCost = supplyCost;
      } else {
        layer.flags = (layer.flags & ~kCostOpen) | kCostFinal;
      }
      QueueSale(list, layer.outgoingLine);
    } else if (checkAdjusted && layer.Has(kAdjusted) && R4(layer.unitCost) != supplyCost) {
      QueueSale(list, layer.outgoingLine);
    }
    if (layer.supplyingLine != 0 && layer.supplyingLine != newLine) layer.supplyingLine = newLine;
    WriteLayer(layer);
  }
}

// Moves a sale's layers to the line that replaces it. Both costs are set alike, so RepriceSaleLine
// finds no difference until the supply cost moves again.
void CostLayer_UpdateSaleLine(std::int32_t oldSaleLine, std::int32_t newSaleLine, std::int32_t item, double cost) {
  for (Layer layer : LayersOf(kIndexBySale, Prefix().Int(item).Int(oldSaleLine))) {
    if (layer.outgoingLine != newSaleLine) {
      layer.outgoingLine = newSaleLine;
      layer.flags &= ~kOutgoingPending;
    }
    layer.supplyCost = layer.unitCost = cost;
    WriteLayer(layer);
  }
}

// Lets go of a sale line's layers. When the sale is deleted, tracked layers become unsold receipts
// again and the others are removed. When it is being replaced and has supplied layers that are
// tracked or adjusted, those are marked pending until CostLayer_UpdateSaleLine or the purge deals
// with them, and the rest are removed.
void CostLayer_ReleaseSaleLine(std::int32_t document, std::int32_t saleLine, std::int32_t item, bool deleted) {
  const bool open = !deleted && CountSaleLineLayersByState(item, saleLine, nullptr, nullptr) > 0;
  std::vector<std::int32_t> noted;
  for (Layer layer : LayersOf(kIndexBySale, Prefix().Int(item).Int(saleLine))) {
    const bool tracked = layer.Has(kTracked);
    if (tracked && (deleted || open)) {
      if (layer.originalCost == layer.supplyCost) noted.push_back(layer.supplyingLine);
      if (deleted) {
        layer.outgoingLine = 0;
        layer.flags |= kReceipt | kTracked | kCostOpen;
      } else {
        layer.flags |= kOutgoingPending | kCostFinal | kTracked;
      }
      WriteLayer(layer);
    } else if (!deleted && open && layer.Has(kAdjusted)) {
      layer.flags |= kOutgoingPending;
      WriteLayer(layer);
    } else {
      DeleteRecord(kRecordTypeCostLayer, layer.id);
    }
  }
  // Merging waits until the loop is done, because it deletes layers the loop may still hold copies
  // of and would write back.
  for (std::int32_t line : noted) CostLayer_MergeUnsold(line, item);
  // The purge passes document 0, having no document whose adjustments could be taken back.
  if (document != 0) UnpostCostAdjustments(document);
}

void CostLayer_ReleaseSupplyLine(std::int32_t supplyingLine, std::int32_t item, bool inItemsKind, bool deleted) {
  std::vector<std::int32_t> noted;
  for (Layer layer : LayersOf(kIndexBySupply, Prefix().Int(item).Int(supplyingLine))) {
    // Journal lines and document lines are separate tables whose ids can coincide, and the prefix
    // leaves the kind out, so layers of the other table must be skipped here.
    if (IsQuantityInItemsKind(layer.kind) != inItemsKind) continue;
    // The sale outlives its supply: the layer returns to the unsupplied state at its original
    // cost, and is later merged with the other unsupplied layers of the same sale line.
    if (deleted && layer.Has(kAdjusted)) {
      noted.push_back(layer.outgoingLine);
      layer.flags &= ~kAdjusted;
      layer.unitCost = layer.originalCost;
      layer.supplyCost = 0;
      layer.supplyingLine = 0;
      WriteLayer(layer);
    } else if (!deleted && (layer.Has(kTracked) || layer.Has(kAdjusted))) {
      layer.flags |= kSupplyingPending;
      WriteLayer(layer);
    } else {
      DeleteRecord(kRecordTypeCostLayer, layer.id);
    }
  }
  for (std::int32_t line : noted) CostLayer_MergeUnsupplied(line, item);
}

// Gives back units when a sale line shrinks, starting with the newest layer. With layer 5 holding
// 4, layer 9 holding 3 and an excess of 5, layer 9 becomes unsold whole, layer 5 drops to 2 and a
// new unsold layer takes the other 2. Unsupplied and untracked layers are passed over.
void CostLayer_ReturnExcessOfSaleLine(std::int32_t saleLine, std::int32_t item, double excess) {
  std::vector<Layer> layers = LayersOf(kIndexBySale, Prefix().Int(item).Int(saleLine));
  std::sort(layers.begin(), layers.end(), [](const Layer& a, const Layer& b) { return a.id > b.id; });
  for (Layer layer : layers) {
    if (R4(excess) <= 0) break;
    if (layer.supplyingLine == 0 || !layer.Has(kTracked)) continue;
    const double back = std::min(layer.quantity, excess);
    Layer unsold = layer;
    unsold.outgoingLine = 0;
    // Being unsold again, the units can take a new cost, so final gives way to open.
    unsold.flags = (layer.flags & ~(kCostFinal | kOutgoingPending)) | kReceipt | kTracked | kCostOpen;
    if (R4(layer.quantity - back) <= 0) {
      WriteLayer(unsold);
    } else {
      layer.quantity = R4(layer.quantity - back);
      WriteLayer(layer);
      unsold.quantity = R4(back);
      NewLayer(&unsold);
    }
    excess = R4(excess - back);
  }
}

void CostLayer_MergeUnsupplied(std::int32_t saleLine, std::int32_t item) {
  std::vector<Layer> group;
  for (const Layer& l : LayersOf(kIndexBySale, Prefix().Int(item).Int(saleLine))) {
    if (l.supplyingLine == 0) group.push_back(l);
  }
  MergeLayers(group);
}

void CostLayer_MergeUnsold(std::int32_t supplyingLine, std::int32_t item) {
  std::vector<Layer> group;
  for (const Layer& l : LayersOf(kIndexBySupply, Prefix().Int(item).Int(supplyingLine))) {
    // Layers whose cost has moved away from the original stay apart, since merging would lose the
    // difference.
    if (l.outgoingLine == 0 && l.originalCost == l.unitCost) group.push_back(l);
  }
  MergeLayers(group);
}

// While part of the sale is still unsupplied its cost can change again, so the adjusted layers are
// kept until that count reaches zero.
void CostLayer_DropAdjustedForSaleLine(std::int32_t saleLine, std::int32_t item) {
  if (CountUnsuppliedForSaleLine(item, saleLine, false) != 0) return;
  for (const Layer& l : LayersOf(kIndexBySale, Prefix().Int(item).Int(saleLine))) {
    if (l.Has(kAdjusted)) DeleteRecord(kRecordTypeCostLayer, l.id);
  }
}

// Settles the pending marks left by CostLayer_ReleaseSaleLine. A layer whose sale line still
// exists just loses the mark; for a line that is gone, the release is done as a deletion.
void CostLayer_PurgeReplacedSaleLines() {
  std::vector<std::pair<std::int32_t, std::int32_t>> released;
  for (Layer layer : EveryLayer(kIndexBySale)) {
    if (layer.outgoingLine == 0 || !layer.Has(kOutgoingPending)) continue;
    if (GetKey(kRecordTypeDocumentLine, layer.outgoingLine) != 0) {
      layer.flags &= ~kOutgoingPending;
      WriteLayer(layer);
    } else if (std::find(released.begin(), released.end(), std::make_pair(layer.item, layer.outgoingLine)) ==
               released.end()) {
      released.emplace_back(layer.item, layer.outgoingLine);
    }
  }
  // Released after the walk and once per item and line, because one call handles all layers of the
  // line and would make the copies still to be visited stale.
  for (const auto& [item, line] : released) CostLayer_ReleaseSaleLine(0, line, item, true);
}

void CostLayer_PurgeReplacedSupplyLines() {
  for (Layer layer : EveryLayer(kIndexBySupply)) {
    if (layer.supplyingLine == 0 || !layer.Has(kSupplyingPending)) continue;
    const std::int16_t lineType = IsQuantityInItemsKind(layer.kind) ? kRecordTypeJournal : kRecordTypeDocumentLine;
    if (GetKey(lineType, layer.supplyingLine) != 0) {
      layer.flags &= ~kSupplyingPending;
      WriteLayer(layer);
    } else {
      DeleteRecord(kRecordTypeCostLayer, layer.id);
    }
  }
}

// Brings a sale's layers up to their supply cost and adds the differences to the list, summed by
// the supplying line's location. Ten units carried at 5 with a supply cost of 5.5 add 5.
// Unsupplied layers have no such cost yet and are passed over.
void CostLayer_RepriceSaleLine(std::int32_t item, std::int32_t saleLine, CostAdjustmentList* list) {
  for (Layer layer : LayersOf(kIndexBySale, Prefix().Int(item).Int(saleLine))) {
    if (layer.supplyingLine == 0) continue;
    double u = 0;
    // A return already adjusted adds nothing more, and u stays 0 for it.
    if (!layer.Has(kReturnAdjusted)) {
      u = layer.supplyCost;
      CostAdjustmentList_Add(list, 0, 0, GetSupplyLineLocation(layer.supplyingLine, layer.kind),
                             R6(R6(layer.supplyCost - layer.unitCost) * layer.quantity));
    }
    if (layer.Has(kCostOpen)) {
      layer.flags = (layer.flags & ~kCostOpen) | kCostFinal;
      layer.unitCost = u;
      WriteLayer(layer);
      continue;
    }
    // Counts what could still change the cost: unsupplied or tracked layers of the sale, and
    // tracked layers of the purchase line. With none left the layer has served its purpose and is
    // deleted below. The count is taken anew for each layer because earlier ones may have been
    // deleted.
    const std::int32_t n = CountSaleLineLayers(item, saleLine, layer.supplyingLine);
    if (layer.Has(kCostFinal) && n > 0) {
      layer.unitCost = u;
      if (layer.Has(kItemChanged)) layer.flags |= kAdjusted;
    } else if (layer.Has(kReturnSupply) && n > 0) {
      layer.flags |= kReturnAdjusted;
    } else if (!layer.Has(kReturnSupply) && n > 0) {
      layer.flags |= kAdjusted;
      // Storing the new cost keeps the same difference from being added again at the next
      // repricing.
      layer.unitCost = u;
    } else {
      DeleteRecord(kRecordTypeCostLayer, layer.id);
      continue;
    }
    WriteLayer(layer);
  }
}

namespace {

// The items the valuation's transaction moves and the others given, in
// ascending id order: the order of the supply index, whose keys lead with
// the item.
std::vector<std::int32_t> MovedItems(const ItemValuation& valuation, std::vector<std::int32_t> items) {
  for (const ItemMovement& m : valuation.movements) items.push_back(m.item);
  std::erase(items, 0);
  std::sort(items.begin(), items.end());
  items.erase(std::unique(items.begin(), items.end()), items.end());
  return items;
}

}  // namespace

void CostLayer_Revalue(ItemValuation* valuation, CostAdjustmentList* list, const std::vector<std::int32_t>& alsoItems) {
  if (valuation == nullptr) return;
  // Only the moved items' costs change with the transaction, so only their
  // layers are walked; of those, only tracked or adjusted layers follow the
  // valuation cost. A receipt a sale took keeps its cost until its bill
  // settles it: the average of a later transaction is no cost of those
  // units, and the sale costed already must not change with it.
  for (const std::int32_t item : MovedItems(*valuation, alsoItems)) {
    for (Layer layer : LayersOf(kIndexBySupply, Prefix().Int(item))) {
      if (layer.Has(kReceipt) && layer.outgoingLine > 0) continue;
      const bool sold = layer.outgoingLine > 0 && (layer.Has(kTracked) || layer.Has(kAdjusted));
      if (!sold && !(layer.outgoingLine == 0 && layer.Has(kTracked))) continue;
      const double k = ItemValuation_GetAverageCost(valuation, layer.item, nullptr);
      // Sold units take only the new supply cost, so the queued sale can still see what it was
      // costed at. Unsold units have no sale to correct and take both costs.
      if (sold) {
        if (k == layer.supplyCost) continue;
        layer.supplyCost = k;
        WriteLayer(layer);
        QueueSale(list, layer.outgoingLine);
      } else if (layer.unitCost != k || layer.supplyCost != k) {
        layer.unitCost = k;
        layer.supplyCost = k;
        WriteLayer(layer);
      }
    }
  }
}

// Supplies waiting sales from posted adjustment lines. Only the increase counts: a line going from
// 10 to 12 brings in 2, passed on as -2. A line that replaces another then takes over the layers
// of the old one.
void CostLayer_SupplyFromAdjustmentLines(std::int32_t kind, const std::vector<SupplyLine>& lines,
                                         CostAdjustmentList* list) {
  for (const SupplyLine& line : lines) {
    if (line.item == 0) continue;
    const double incoming = R4(line.quantity - line.recordedQuantity);
    const double own = R6(SafeDivide(line.debit - line.credit, line.quantity));
    if (incoming > 0) {
      CostLayer_SupplyShortfalls(kSupplyApply, kSupplyPlain, kind, line.postedLine, -incoming, line.valuationCost,
                                 own, line.item, line.location, nullptr);
    }
    if (line.replacesLine != 0) {
      CostLayer_UpdateSupplyLine(false, true, line.replacesLine, line.recordedItem, line.item, line.postedLine,
                                 line.valuationCost, own, list);
    }
  }
}

// Lines of items not inventoried, or without an increase, are skipped. Unlike the adjustment
// version this passes the whole quantity and names the replaced line as supplier, which lets a
// repeated simulation find the layers that line already supplies.
void CostLayer_SupplyFromLines(std::int32_t mode, std::int32_t kind, const std::vector<SupplyLine>& lines,
                               CostAdjustmentList* list) {
  for (const SupplyLine& line : lines) {
    if (Item_IsInventoried(line.item) == 0 || R4(line.quantity - line.recordedQuantity) <= 0) continue;
    const double own = R6(SafeDivide(line.debit - line.credit, line.quantity));
    CostLayer_SupplyShortfalls(mode, kSupplyPlain, kind, line.replacesLine, -line.quantity, line.valuationCost, own,
                               line.item, line.location, list);
  }
}

void PreviewSupplyShortfalls(std::int32_t item, double quantity, double cost, double* suppliedQuantity,
                             double* valueChange, CostAdjustmentList* list) {
  *suppliedQuantity = 0;
  *valueChange = 0;
  // The list holds what earlier previews took; without it there is nothing to count against, and
  // both results stay 0.
  if (list == nullptr) return;
  for (std::int32_t id : CollectLayerIds(kIndexBySupply, Prefix().Int(item).Int(0))) {
    if (quantity >= 0) break;
    Layer layer;
    if (!ReadLayer(id, &layer)) continue;
    // The budget here is the quantity already taken from the layer, whereas SupplyMatching stores
    // what would remain.
    const double a = R4(layer.quantity - LayerBudget_Get(list, id));
    if (a <= 0) continue;
    // quantity is negative. Five units at cost 6 against a layer of 8 at 5 give n = 3: the value
    // changes by (5 - 6) * -5 = 5, five units count as supplied, and the next preview with this
    // list finds 3 left.
    const double n = R4(a + quantity);
    if (n > 0) {
      LayerBudget_Set(list, id, -quantity, true);
      *valueChange = R6(*valueChange + R6((layer.unitCost - cost) * quantity));
      *suppliedQuantity = R4(*suppliedQuantity - quantity);
    } else {
      *valueChange = R6(*valueChange + R6(-(layer.unitCost - cost) * a));
      *suppliedQuantity = R4(*suppliedQuantity + a);
      LayerBudget_Set(list, id, a, true);
    }
    quantity = n;
  }
}

double SumUnsuppliedSaleValue(std::int32_t item, std::int32_t saleLine) {
  double value = 0;
  for (const Layer& l : LayersOf(kIndexBySale, Prefix().Int(item).Int(saleLine).Int(0))) {
    value = R6(value + R6(-(l.unitCost * l.quantity)));
  }
  return value;
}

double SumUnsuppliedSaleUnits(std::int32_t item, std::int32_t saleLine) {
  double units = 0;
  for (const Layer& l : LayersOf(kIndexBySale, Prefix().Int(item).Int(saleLine).Int(0))) units = R4(units + l.quantity);
  return units;
}

// Totals the supplied layers of a sale line, with the value negative as above. Mode 2 takes
// returns already adjusted; any other mode takes layers with a final cost or an adjustment.
void SumSaleLineLayers(std::int32_t item, std::int32_t saleLine, std::int32_t mode, double* quantity, double* value) {
  *quantity = 0;
  *value = 0;
  for (const Layer& l : LayersOf(kIndexBySale, Prefix().Int(item).Int(saleLine))) {
    if (l.supplyingLine == 0) continue;
    const bool counted = mode == 2 ? l.Has(kReturnSupply) && l.Has(kReturnAdjusted)
                                   : l.Has(kCostFinal) || l.Has(kAdjusted);
    if (!counted) continue;
    *quantity = R4(*quantity + l.quantity);
    *value = R6(*value + R6(-(l.unitCost * l.quantity)));
  }
}

std::int32_t CountUnsuppliedForSaleLine(std::int32_t item, std::int32_t saleLine, bool withTracked) {
  return CountLayers(kIndexBySale, Prefix().Int(item).Int(saleLine),
                     [withTracked](const Layer& l) { return l.supplyingLine == 0 || (withTracked && l.Has(kTracked)); });
}

// An adjusted layer counts as adjusted even if it is also tracked, so none is counted twice in the
// sum returned. Either output may be null.
std::int32_t CountSaleLineLayersByState(std::int32_t item, std::int32_t saleLine, std::int32_t* adjusted,
                                        std::int32_t* tracked) {
  std::int32_t a = 0;
  std::int32_t t = 0;
  for (const Layer& l : LayersOf(kIndexBySale, Prefix().Int(item).Int(saleLine))) {
    if (l.Has(kAdjusted)) {
      ++a;
    } else if (l.supplyingLine != 0 && l.Has(kTracked)) {
      ++t;
    }
  }
  if (adjusted != nullptr) *adjusted = a;
  if (tracked != nullptr) *tracked = t;
  return a + t;
}

// A tracked layer of this sale supplied by this purchase line is counted in both parts, so the
// result serves to tell zero from more than zero, as RepriceSaleLine uses it, not as an exact
// number.
std::int32_t CountSaleLineLayers(std::int32_t item, std::int32_t saleLine, std::int32_t purchaseLine) {
  std::int32_t n = CountUnsuppliedForSaleLine(item, saleLine, true);
  if (purchaseLine != 0) n += CountReceiptsOfPurchaseLine(item, purchaseLine);
  return n;
}

double SumSoldFromSupplyLine(std::int32_t item, std::int32_t line, std::int32_t kind) {
  double sum = 0;
  for (const Layer& l : LayersOf(kIndexBySupply, Prefix().Int(item).Int(line).Short(static_cast<std::int16_t>(kind)))) {
    if (l.outgoingLine != 0) sum = R4(sum + l.quantity);
  }
  return sum;
}

std::int32_t CountSoldFromSupplyLine(std::int32_t item, std::int32_t line, std::int32_t kind) {
  if (item <= 0 || line <= 0) return 0;
  return CountLayers(kIndexBySupply, Prefix().Int(item).Int(line).Short(static_cast<std::int16_t>(kind)),
                     [](const Layer& l) { return l.outgoingLine != 0; });
}

// The kind is part of the prefix, so layers of another kind with the same line id are not counted.
std::int32_t CountReceiptsOfPurchaseLine(std::int32_t item, std::int32_t line) {
  return CountLayers(kIndexBySupply, Prefix().Int(item).Int(line).Short(27),
                     [](const Layer& l) { return l.Has(kTracked); });
}

bool AnyReceiptLayer(std::int32_t item) {
  if (item == 0) return false;
  return CountLayers(kIndexBySupply, Prefix().Int(item), [](const Layer& l) { return l.Has(kTracked); }) > 0;
}

// Looks up a single key without reading a layer, and puts the index back where it was so a
// caller's walk is not disturbed.
bool CostLayer_HasLayersOfSupplyLine(std::int32_t item, std::int32_t line, std::int32_t kind) {
  const Prefix p = Prefix().Int(item).Int(line).Short(static_cast<std::int16_t>(kind));
  std::int32_t position = 0;
  GetCurrentPosition(kRecordTypeCostLayer, kIndexBySupply, &position);
  const bool found = FindRecordId(kRecordTypeCostLayer, kIndexBySupply, p.bytes, p.length, kRelationEqual) != 0;
  SetCurrentPosition(kRecordTypeCostLayer, kIndexBySupply, position);
  return found;
}

bool IsCostEngineKind(std::int32_t kind) { return IsQuantityInItemsKind(kind); }

// The true passed on limits the release to layers supplied by journal lines.
void ItemCost_RemoveMovement(std::int32_t line, std::int32_t item, std::int32_t deleted, bool costEngine) {
  if (costEngine && item != 0) CostLayer_ReleaseSupplyLine(line, item, true, deleted != 0);
}

// Returns 0 for a line that is 0 or cannot be read. The document id is copied out before the
// release, after which r may not be used.
std::int32_t GetLineDocument(std::int32_t line) {
  const std::uint8_t* r = line > 0 ? UseRecordAtLeast(kRecordTypeDocumentLine, line, document_line::kSize) : nullptr;
  if (r == nullptr) return 0;
  const std::int32_t document = GetField<std::int32_t>(r, document_line::kDocument);
  ReleaseRecord(kRecordTypeDocumentLine, line);
  return document;
}

double GetSupplyLineUnitCost(std::int32_t kind, std::int32_t line, bool received) {
  return IsQuantityInItemsKind(kind) ? GetJournalLineUnitCost(line) : GetPurchaseLineUnitCost(line, received);
}

// Cost per item of a journal line, negative for a credit. An amount of 120 for 10 units with a
// units factor of 12 gives 12 per unit and 1 per item. A zero quantity or factor gives 0.
double GetJournalLineUnitCost(std::int32_t line) {
  const std::uint8_t* r = line > 0 ? UseRecordAtLeast(kRecordTypeJournal, line, journal::kSize) : nullptr;
  if (r == nullptr) return 0;
  const std::int32_t item = GetField<std::int32_t>(r, journal::kItem);
  double a = R6(GetField<double>(r, journal::kAmount));
  if ((GetField<std::uint32_t>(r, journal::kFlags) & journal::kCredit) != 0) a = -a;
  const double quantity = GetField<double>(r, journal::kQuantity);
  ReleaseRecord(kRecordTypeJournal, line);
  if (item == 0) return 0;
  const double per = R6(SafeDivide(a, quantity));
  return R6(SafeDivide(per, GetItemUnitsFactor(item, 1)));
}

// Cost per item of a purchase line. With received set, the amount is first cut to the received
// share: 4 of 10 received for 50 in all gives 20, and 20 / 4 = 5. That differs from the plain
// quotient when nothing has been received, where the result is 0.
double GetPurchaseLineUnitCost(std::int32_t line, bool received) {
  const std::uint8_t* r = line > 0 ? UseRecordAtLeast(kRecordTypeDocumentLine, line, document_line::kSize) : nullptr;
  if (r == nullptr) return 0;
  const std::int32_t item = GetField<std::int32_t>(r, document_line::kItem);
  const double quantity = GetField<double>(r, document_line::kQuantity);
  const double amount = GetField<double>(r, document_line::kAmount);
  const double before = GetField<double>(r, document_line::kReceived);
  ReleaseRecord(kRecordTypeDocumentLine, line);
  if (item == 0) return 0;
  const double per = received ? R6(SafeDivide(SafeDivide(before, quantity) * amount, before))
                              : R6(SafeDivide(amount, quantity));
  return R6(SafeDivide(per, GetItemUnitsFactor(item, 1)));
}

// The kind picks the table, and with it the size and offsets to read. A line that is missing or
// has no item gives location 0.
std::int32_t GetSupplyLineLocation(std::int32_t line, std::int32_t kind) {
  const bool journalLine = IsQuantityInItemsKind(kind);
  const std::int16_t type = journalLine ? kRecordTypeJournal : kRecordTypeDocumentLine;
  const std::uint8_t* r = line > 0 ? UseRecordAtLeast(type, line, journalLine ? journal::kSize : document_line::kSize)
                                   : nullptr;
  if (r == nullptr) return 0;
  const std::int32_t item = GetField<std::int32_t>(r, journalLine ? journal::kItem : document_line::kItem);
  const std::int32_t location = GetField<std::int32_t>(r, journalLine ? journal::kLocation : document_line::kLocation);
  ReleaseRecord(type, line);
  return item != 0 ? location : 0;
}
