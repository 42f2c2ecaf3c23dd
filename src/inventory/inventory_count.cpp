// Counted quantities and the adjustment lines they become (inventory_count.h).
#include "inventory/inventory_count.h"

#include <algorithm>

#include "core/rounding.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "inventory/item_costs.h"
#include "inventory/item_locations.h"
#include "objects/item_record.h"
#include "objects/record_fields.h"
#include "objects/record_texts.h"

namespace {

// A record that cannot be had at the given size counts as missing. The release belongs to a
// successful use only, so the early return must not release.
bool RecordExists(std::int16_t type, std::int32_t id, std::int32_t size) {
  if (id == 0 || UseRecordAtLeast(type, id, size) == nullptr) return false;
  ReleaseRecord(type, id);
  return true;
}

bool LocationExists(std::int32_t location) { return RecordExists(kRecordTypeLocation, location, 16); }
bool ItemExists(std::int32_t item) { return RecordExists(kRecordTypeItem, item, item::kSize); }

// The difference from on hand at the item's average cost; false when the
// item cannot be read or is not inventoried.
bool FillCountLine(const CountedEntry& entry, bool severalLocations, AdjustmentLine* line) {
  // Checked before the item record is taken, so this return has nothing to release.
  if (!LocationExists(entry.location)) return false;
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeItem, entry.item, item::kSize);
  if (r == nullptr) return false;
  const bool inventoried = GetField<std::int16_t>(r, item::kInventoried) != 0;
  // Read while the item record is still held, because the cost is worked out from r.
  const double cost = inventoried ? GetItemAverageCost(r, false, false, false) : 0;
  const double itemOnHand = GetField<double>(r, item::kOnHand);
  const double itemValue = GetField<double>(r, item::kValue);
  ReleaseRecord(kRecordTypeItem, entry.item);
  // Tested only after the release, so that an item that is not inventoried gives its record back
  // too.
  if (!inventoried) return false;
  line->item = entry.item;
  line->location = entry.location;
  // Counting 7 where 10 are on hand gives -3, counting 12 gives 2. On hand is looked up again
  // here, because with several locations it is the location's figure and not itemOnHand.
  line->quantity = RoundToDecimals(3, entry.counted - CountInventory_OnHand(entry.item, entry.location, severalLocations));
  line->unitCost = RoundToDecimals(4, cost);
  // The last units take the whole value with them, as in Adjust Inventory;
  // a rounded share would leave a value on no units, which is refused.
  const bool takesAll = itemOnHand != 0 && RoundToDecimals(3, itemOnHand + line->quantity) == 0;
  // takesAll looks at the item's total over its locations: with 5 units worth 20.00, counting 0 at
  // a location holding 2 gives 4 x -2 = -8.00, while counting 0 where all 5 lie gives -20.00. The
  // share uses the unrounded cost, so it can differ from quantity x unitCost: 1000 units at
  // 0.33333 give 333.33, not 333.30.
  line->amount = takesAll ? RoundToDecimals(2, -itemValue) : RoundToDecimals(2, cost * line->quantity);
  return true;
}

// A missing account and account 0 read as balance 0, so callers cannot tell them from an account
// that holds nothing.
double AccountBalance(std::int32_t account) {
  const std::uint8_t* r = account != 0 ? UseRecordAtLeast(kRecordTypeAccount, account, account::kBalance + 8) : nullptr;
  if (r == nullptr) return 0;
  const double balance = GetField<double>(r, account::kBalance);
  ReleaseRecord(kRecordTypeAccount, account);
  return balance;
}

// The one test behind both CountStep_AnyOnEmptyAccount and CountStep_GiveEmptyAccountLines, so the
// question and the change pick the same lines. An empty line (item 0) without an account passes it
// as well.
bool OnEmptyAccount(const AdjustmentLine& line) {
  return CountStep_ItemNeedsCost(line.item) && AccountBalance(line.account) == 0;
}

}  // namespace

// With one location the location argument is ignored.
double CountInventory_OnHand(std::int32_t item, std::int32_t location, bool severalLocations) {
  if (severalLocations) return ItemLocation_GetOnHand(FindItemLocationRecord(item, location));
  const std::uint8_t* r = item != 0 ? UseRecordAtLeast(kRecordTypeItem, item, item::kSize) : nullptr;
  if (r == nullptr) return 0;
  const double onHand = GetField<std::int16_t>(r, item::kInventoried) != 0 ? GetField<double>(r, item::kOnHand) : 0;
  ReleaseRecord(kRecordTypeItem, item);
  return onHand;
}

const CountedEntry* FindCountedEntry(const std::vector<CountedEntry>& entries, std::int32_t item,
                                     std::int32_t location) {
  const auto it = std::find_if(entries.begin(), entries.end(), [&](const CountedEntry& e) {
    return e.item == item && e.location == location;
  });
  // Points into the caller's vector, so it must not be kept across CountInventory_SetCounted or
  // CountInventory_DropVanished, which can move or erase entries.
  return it != entries.end() ? &*it : nullptr;
}

void CountInventory_SetCounted(std::vector<CountedEntry>* entries, std::int32_t item, std::int32_t location,
                               double counted, double onHand) {
  const auto it = std::find_if(entries->begin(), entries->end(), [&](const CountedEntry& e) {
    return e.item == item && e.location == location;
  });
  // Compared at 3 decimals, the precision of a line's quantity: 5.0004 against 5 on hand counts as
  // no difference and drops the entry. The count itself is stored unrounded.
  if (RoundToDecimals(3, counted) == RoundToDecimals(3, onHand)) {
    if (it != entries->end()) entries->erase(it);
  } else if (it != entries->end()) {
    it->counted = counted;
  } else {
    entries->push_back(CountedEntry{item, location, counted});
  }
}

void CountInventory_DropVanished(std::vector<CountedEntry>* entries) {
  std::erase_if(*entries, [](const CountedEntry& e) { return !ItemExists(e.item) || !LocationExists(e.location); });
}

std::vector<AdjustmentLine> CountInventory_BuildLines(const std::vector<CountedEntry>& entries,
                                                      bool severalLocations) {
  std::vector<AdjustmentLine> lines(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // A failed entry keeps its place as an empty line, so lines[i] still belongs to entries[i].
    if (!FillCountLine(entries[i], severalLocations, &lines[i])) lines[i] = AdjustmentLine{};
  }
  return lines;
}

std::vector<AdjustmentLine>& CountAdjustmentHandOff() {
  // One block for the whole program: lines left in it stay until a caller replaces or clears them.
  static std::vector<AdjustmentLine> lines;
  return lines;
}

bool CountStep_ItemNeedsCost(std::int32_t item) {
  const std::uint8_t* r = item != 0 ? UseRecordAtLeast(kRecordTypeItem, item, item::kSize) : nullptr;
  if (r == nullptr) return true;
  // Both figures must be 0: an item with no units but an average cost of 3.00 does not need a
  // cost, nor does one with 5 units at cost 0.
  const bool needs = GetField<std::int16_t>(r, item::kInventoried) == 0 ||
                     (GetField<double>(r, item::kOnHand) == 0 && GetField<double>(r, item::kAverageCost) == 0);
  ReleaseRecord(kRecordTypeItem, item);
  return needs;
}

bool CountStep_AnyNeedsCost(const std::vector<AdjustmentLine>& lines) {
  return std::any_of(lines.begin(), lines.end(), [](const AdjustmentLine& l) { return CountStep_ItemNeedsCost(l.item); });
}

// Overwrites the account of every line, so it has to come before the two steps that give single
// lines another account.
void CountStep_GiveAccount(std::vector<AdjustmentLine>* lines, std::int32_t account) {
  for (AdjustmentLine& line : *lines) line.account = account;
}

void CountStep_GiveAssetAccounts(std::vector<AdjustmentLine>* lines) {
  for (AdjustmentLine& line : *lines) {
    if (!CountStep_ItemNeedsCost(line.item)) continue;
    const std::uint8_t* r = line.item != 0 ? UseRecordAtLeast(kRecordTypeItem, line.item, item::kSize) : nullptr;
    // Item 0 and unreadable items count as needing a cost, but have no asset account to give; they
    // keep the account they had.
    if (r == nullptr) continue;
    if (GetField<std::int16_t>(r, item::kInventoried) != 0) line.account = GetField<std::int32_t>(r, item::kAssetAccount);
    ReleaseRecord(kRecordTypeItem, line.item);
  }
}

bool CountStep_AnyOnEmptyAccount(const std::vector<AdjustmentLine>& lines) {
  return std::any_of(lines.begin(), lines.end(), OnEmptyAccount);
}

void CountStep_GiveEmptyAccountLines(std::vector<AdjustmentLine>* lines, std::int32_t account) {
  for (AdjustmentLine& line : *lines) {
    // Tests the account the line has now, so asset accounts must be given first. If the given
    // account also has balance 0, the line still passes the test afterwards; repeating the step
    // until none is left might never end.
    if (OnEmptyAccount(line)) line.account = account;
  }
}
