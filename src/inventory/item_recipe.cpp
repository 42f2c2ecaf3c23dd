// Recipes and the arithmetic of building items (item_recipe.h).
#include "inventory/item_recipe.h"

#include <cmath>

#include "core/rounding.h"
#include "data/notifications.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/updates.h"
#include "inventory/item_costs.h"
#include "inventory/item_locations.h"
#include "objects/item_record.h"
#include "objects/record_fields.h"
#include "objects/record_texts.h"

namespace {

// Stores recipes as item component records and turns them into the figures a build needs. One
// shared walk reads the records for both the reading and the transfer-line code, and takes the
// first record found as the heading and the later ones as components. Writing deletes the old
// recipe before it stores the new one, so it belongs inside an update the caller can abort. The
// build arithmetic rounds quantities to 3 decimals, amounts to 2 and unit costs to 4. Finished
// transfer lines pass to the next window through one shared block.
constexpr std::int16_t kComponentKind = 26;
constexpr std::int32_t kComponentFieldWhole = kRecordTypeItemComponent * 525;
constexpr std::int32_t kOnlyLocation = 1;

double R3(double x) { return RoundToDecimals(3, x); }

template <typename Visit>
void WalkRecipe(std::int32_t builtItem, Visit visit) {
  // Item 0 has no recipe, so the visitor is not called at all.
  if (builtItem == 0) return;
  std::uint8_t prefix[4];
  PutField<std::int32_t>(prefix, 0, builtItem);
  const std::int16_t index = item_component::kIndexBuiltItem;
  for (std::uint8_t* r = FindRecord(kRecordTypeItemComponent, index, prefix, 4, kRelationEqual); r != nullptr;
       r = NextMatchingRecord(kRecordTypeItemComponent, index, prefix, 4, kRelationEqual)) {
    const std::int32_t id = RecordImageId(r);
    // A record shorter than the full layout still reaches the visitor, with quantity 0 and
    // component 0, so the fields past its end are not read.
    const bool whole = GetRecordSize(r) >= item_component::kSize;
    const RecipeEntry entry{whole ? GetField<double>(r, item_component::kQuantity) : 0,
                            whole ? GetField<std::int32_t>(r, item_component::kComponent) : 0};
    // The two values are copied out first, so the record is already released when the visitor runs
    // and uses records of its own.
    ReleaseRecord(kRecordTypeItemComponent, id);
    visit(id, entry);
  }
}

struct ItemFigures {
  bool inventoried = false;
  double averageCost = 0;
  double onHand = 0;
  double value = 0;
};

// An item that cannot be read gives the default figures, which look like an item without stock:
// not inventoried, everything 0.
ItemFigures ReadFigures(std::int32_t item) {
  ItemFigures f;
  const std::uint8_t* r = item != 0 ? UseRecordAtLeast(kRecordTypeItem, item, item::kSize) : nullptr;
  if (r == nullptr) return f;
  f.inventoried = GetField<std::int16_t>(r, item::kInventoried) != 0;
  f.averageCost = f.inventoried ? GetItemAverageCost(r, true, false, false) : 0;
  f.onHand = GetField<double>(r, item::kOnHand);
  f.value = GetField<double>(r, item::kValue);
  ReleaseRecord(kRecordTypeItem, item);
  return f;
}

}  // namespace

std::vector<RecipeEntry> ItemRecipe_Read(std::int32_t builtItem, std::int32_t* headingId) {
  std::vector<RecipeEntry> entries;
  *headingId = 0;
  WalkRecipe(builtItem, [&](std::int32_t id, const RecipeEntry& entry) {
    if (entries.empty()) {
      *headingId = id;
      // The stored heading has 0 as its component. The built item's id is put there instead, so
      // the result can go straight back to ItemRecipe_Write, which takes the built item from entry
      // 0.
      entries.push_back(RecipeEntry{entry.quantity, builtItem});
    } else {
      entries.push_back(entry);
    }
  });
  if (entries.empty()) entries.push_back(RecipeEntry{1, builtItem});
  return entries;
}

std::int32_t ItemRecipe_Write(const std::vector<RecipeEntry>& entries) {
  if (entries.empty()) return 0;
  const std::int32_t builtItem = entries.front().item;
  Item_DeleteBuildComponents(builtItem);
  std::vector<RecipeEntry> kept;
  for (const RecipeEntry& e : entries) {
    if (e.item != 0 && e.quantity != 0) kept.push_back(e);
  }
  // A heading with quantity 0 was dropped above, which leaves a component in front; that is
  // refused like a recipe without components. The old recipe is already deleted by then.
  if (kept.size() < 2 || kept.front().item != builtItem) return 0;
  std::int32_t heading = 0;
  for (std::size_t i = 0; i < kept.size(); ++i) {
    std::int32_t id = 0;
    NewRecord(kRecordTypeItemComponent, kComponentKind, &id);
    std::uint8_t* r = id != 0 ? UseRecordAtLeast(kRecordTypeItemComponent, id, item_component::kSize) : nullptr;
    if (r == nullptr) {
      // By now the old recipe is gone and some new lines may be stored, so the whole update has to
      // be given up.
      MarkUpdateForAbort();
      return 0;
    }
    PutField<double>(r, item_component::kQuantity, kept[i].quantity);
    PutField<std::int32_t>(r, item_component::kBuiltItem, builtItem);
    PutField<std::int32_t>(r, item_component::kComponent, i == 0 ? 0 : kept[i].item);
    // Numbers come from the filtered list, so a skipped blank entry leaves no gap: heading 0,
    // components 1, 2, 3.
    PutField<std::int32_t>(r, item_component::kLineNumber, static_cast<std::int32_t>(i));
    MarkRecordChanged(kComponentFieldWhole, id);
    ReleaseRecord(kRecordTypeItemComponent, id);
    if (i == 0) heading = id;
  }
  NotifyListUpdate(106, nullptr, false);
  NotifyListUpdate(46, nullptr, false);
  NotifyFieldChanged(item::kFieldRecipe, builtItem);
  return heading;
}

double AutoBuild_Need(std::int32_t item) {
  const std::uint8_t* r = item != 0 ? UseRecordAtLeast(kRecordTypeItem, item, item::kSize) : nullptr;
  if (r == nullptr) return 0;
  const bool inventoried = GetField<std::int16_t>(r, item::kInventoried) != 0;
  const double restock = GetField<double>(r, item::kRestockLevel);
  const double onHand = GetField<double>(r, item::kOnHand);
  const double onOrder = GetField<double>(r, item::kOnOrderQuantity);
  const double committed = GetField<double>(r, item::kCommittedQuantity);
  const double perBuying = GetField<std::int16_t>(r, item::kItemsPerBuyingUnit);
  const double perSelling = GetField<std::int16_t>(r, item::kItemsPerSellingUnit);
  ReleaseRecord(kRecordTypeItem, item);
  // The answer 0 also stands for an item that could not be read; a caller cannot tell the two
  // apart.
  if (!inventoried) return 0;
  return R3(restock - R3(R3(perBuying * onOrder) + onHand) - R3(perSelling * committed));
}

double AutoBuild_RoundToBatches(double quantity, double batchSize) {
  if (batchSize <= 0) return quantity;
  const double size = std::fabs(quantity);
  const double batches = std::floor(size / batchSize);
  // With batches of 4, 10 units become 12 and 8 stay 8. The comparison is made at 3 decimals, so
  // 8.0001 also stays 8 and does not start a third batch.
  const double rounded = R3(batches * batchSize) == R3(size) ? R3(size) : R3(batchSize * R3(batches + 1));
  return quantity < 0 ? R3(-rounded) : rounded;
}

std::vector<TransferLine> AutoBuild_TransferLines(std::int32_t builtItem, double quantity, std::int32_t location) {
  std::vector<TransferLine> lines;
  const bool several = HasSeveralLocations();
  const std::int32_t place = several ? location : kOnlyLocation;
  double batches = 1;
  WalkRecipe(builtItem, [&](std::int32_t, const RecipeEntry& entry) {
    TransferLine line;
    if (lines.empty()) {
      // The quantity should already be whole batches: 9 units of a recipe making 4 give 2.25,
      // rounded to 2 batches, and the heading line then says 8.
      batches = entry.quantity != 0 ? RoundToDecimals(0, quantity / entry.quantity) : 1;
      line.item = builtItem;
      line.location = place;
      line.quantity = R3(entry.quantity * batches);
      lines.push_back(line);
      return;
    }
    line.item = entry.item;
    line.location = several ? 0 : kOnlyLocation;
    line.quantity = -R3(entry.quantity * batches);
    const ItemFigures f = ReadFigures(entry.item);
    if (f.inventoried) {
      // The last units of a component take its whole value with them.
      const bool takesAll = f.onHand != 0 && R3(f.onHand + line.quantity) == 0;
      const double value = takesAll ? RoundToDecimals(2, -f.value) : RoundToDecimals(2, f.averageCost * line.quantity);
      line.amount = value;
      if (line.quantity != 0) line.unitCost = RoundToDecimals(4, value / line.quantity);
      // A component's value is negative, so subtracting it adds its cost to the built item.
      // Example: 3 batches of 4 units using 2 components each at 1.50 take out 6 for -9.00; the
      // heading gets 9.00 for 12 units, 0.75 each.
      lines.front().amount = RoundToDecimals(2, lines.front().amount - value);
    }
    lines.push_back(line);
  });
  if (!lines.empty() && lines.front().quantity != 0) {
    lines.front().unitCost = RoundToDecimals(4, lines.front().amount / lines.front().quantity);
  }
  return lines;
}

std::vector<TransferLine>& AutoBuildHandOff() {
  // The block lives as long as the program and is returned by reference, so the code that fills it
  // and the code that empties it work on the same lines.
  static std::vector<TransferLine> lines;
  return lines;
}
