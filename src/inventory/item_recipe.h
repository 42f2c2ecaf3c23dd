// What an item is built from: its recipe as stored (a heading record with
// the units one batch makes, then one record per component in order) and
// the arithmetic of building it: the units to build to reach the restocking
// level, quantities rounded up to whole batches, and the transfer lines of
// a build (the built item in, its components out at their average cost).
#pragma once

#include <cstdint>
#include <vector>

#include "inventory/inventory_lines.h"

// Entry 0 is the heading (the built item, units made per batch); the
// components follow.
struct RecipeEntry {
  double quantity = 0;
  std::int32_t item = 0;
};

// The stored recipe of an item; without one, the heading alone with 1
// unit made. The heading record's id goes to headingId (0 without one).
std::vector<RecipeEntry> ItemRecipe_Read(std::int32_t builtItem, std::int32_t* headingId);
// Replaces the item's recipe inside the caller's update: the entries with
// an item and a quantity are written in order, numbered without gaps, when
// there are at least the heading and one component; else the recipe is
// only deleted. Gives the new heading's id (0 when nothing was written).
std::int32_t ItemRecipe_Write(const std::vector<RecipeEntry>& entries);

// The units to build to bring an item back to its restocking level (on
// order counted in, committed units counted out); 0 or less when none.
double AutoBuild_Need(std::int32_t item);
// A quantity rounded up to whole batches of batchSize, the sign kept. A
// batch size of 0 or less takes the quantity as one batch.
double AutoBuild_RoundToBatches(double quantity, double batchSize);
// The transfer lines of building `quantity` units of an item: its heading
// line first (the units the batches make, valued at what the components
// cost), then each component taken out for the batches. Location 0 lets
// the transfer window choose; with one location every line is at it.
std::vector<TransferLine> AutoBuild_TransferLines(std::int32_t builtItem, double quantity, std::int32_t location);
// The lines a build hands to the Transfer Inventory window, which takes
// them and empties the block.
std::vector<TransferLine>& AutoBuildHandOff();
