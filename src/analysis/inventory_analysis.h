// The inventory analysis's figures: an item's quantities on hand,
// committed to sales orders, on order and available, from the item record
// (one location) or an item-location record (several), and the quantity an
// open order still has to deliver or receive of an item. Views of record
// list 43: 0 items (with several locations each item's locations below
// it), 1 locations (each location's items below it), 2 the open orders of
// the chosen item.
#pragma once

#include <cstdint>

struct InventoryAnalysisState {
  std::int32_t view = 0;
  std::int32_t item = 0;
  bool showAll = false;
};
InventoryAnalysisState& InventoryAnalysisNow();

struct InventoryQuantities {
  bool shown = false;
  double onHand = 0;
  double committed = 0;  // negated for display
  double onOrder = 0;
  double available = 0;
};
// With one location: the item record's quantities, the committed and on
// order ones times the item's selling and buying units.
InventoryQuantities InventoryAnalysis_ItemQuantities(std::int32_t item);
// With several locations: the item-location record's; nothing without one.
InventoryQuantities InventoryAnalysis_PairQuantities(std::int32_t item, std::int32_t location);

// What the order's lines of the item have still to deliver or receive, in
// the item's selling or buying units, to 3 places.
double InventoryAnalysis_OrderQuantity(std::int32_t document, std::int32_t item);
