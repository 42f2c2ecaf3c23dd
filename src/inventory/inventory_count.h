// Counting stock: the quantities a bookkeeper typed while counting, kept
// per item and location in the order typed, and the adjustment lines they
// become. The lines pass to the adjustment step, which gives them their
// accounts (the account the adjustment posts against, then for items that
// never had a cost their asset account or, where that account holds
// nothing, the linked account for inventory write-offs), and from there to
// the Adjust Inventory window. Nothing here writes to the company file.
#pragma once

#include <cstdint>
#include <vector>

#include "inventory/inventory_lines.h"

struct CountedEntry {
  std::int32_t item = 0;
  std::int32_t location = 0;
  double counted = 0;
};

// What the count compares with: the quantity at the item's location with
// several locations (0 without a record), the item's on hand with one (0
// for an item that is not inventoried).
double CountInventory_OnHand(std::int32_t item, std::int32_t location, bool severalLocations);
// The entry of an (item, location), null when none was typed.
const CountedEntry* FindCountedEntry(const std::vector<CountedEntry>& entries, std::int32_t item,
                                     std::int32_t location);
// Stores a typed count: the quantity on hand removes the entry, another
// quantity changes it or appends one.
void CountInventory_SetCounted(std::vector<CountedEntry>* entries, std::int32_t item, std::int32_t location,
                               double counted, double onHand);
// Drops the entries whose item or location no longer exists.
void CountInventory_DropVanished(std::vector<CountedEntry>* entries);
// One adjustment line per entry, in the order typed: the difference from
// on hand at the item's average cost (the whole value when it takes the
// item's last units). An entry whose item or location is
// gone, or whose item is not inventoried, gives an empty line (item 0).
std::vector<AdjustmentLine> CountInventory_BuildLines(const std::vector<CountedEntry>& entries,
                                                      bool severalLocations);

// The lines a count hands to the adjustment step and the step to the
// Adjust Inventory window, which takes them and empties the block.
std::vector<AdjustmentLine>& CountAdjustmentHandOff();

// True when an item has never had a cost: it is missing, not inventoried,
// or has neither units on hand nor a last cost. An empty line's item (0)
// is such an item.
bool CountStep_ItemNeedsCost(std::int32_t item);
bool CountStep_AnyNeedsCost(const std::vector<AdjustmentLine>& lines);
// Every line takes the account the adjustment posts against.
void CountStep_GiveAccount(std::vector<AdjustmentLine>* lines, std::int32_t account);
// Lines of items without a cost that can be read and are inventoried take
// the item's asset account.
void CountStep_GiveAssetAccounts(std::vector<AdjustmentLine>* lines);
// True when a line of an item without a cost has an account whose current
// balance is 0.
bool CountStep_AnyOnEmptyAccount(const std::vector<AdjustmentLine>& lines);
// Those lines take the given account instead.
void CountStep_GiveEmptyAccountLines(std::vector<AdjustmentLine>* lines, std::int32_t account);
