// The To Do List's marked rows and the quantity of an item to reorder.
// The marked list holds the record ids of list 42 that carry a check mark;
// it is pruned whenever list 42 is rebuilt, so a mark never outlives its row.
#pragma once

#include <cstdint>

#include "objects/record_lists.h"

IntArray& ToDoList_MarkedList();

// Toggles (mode -1), adds (1) or removes (0) the record's mark; true when
// the mark changed.
bool ToDoList_SetMark(std::int32_t mode, std::int32_t recordId);
bool ToDoList_IsMarked(std::int32_t recordId);

// Marks every row of list 42, or (mark false) clears every mark.
void ToDoList_MarkAllRows(bool mark);

// Removes every mark whose record list 42 no longer holds.
void ToDoList_PruneMarks();

// Registers the pruning with the refresh of list 42.
void InstallToDoListMarks();

// The quantity of the item to order, in buying units: whole reorder lots
// covering, to a thousandth of a buying unit, the shortfall below the
// item's minimum level. 0 for an item that cannot be read or is not short,
// and for a buying factor of 0 or less (no order line).
double ToDoList_ReorderQuantity(std::int32_t itemId);

// Whether the item is bought, and from which primary supplier (0 for
// none); neither for an item that cannot be read.
struct ItemSupply {
  bool bought = false;
  std::int32_t supplier = 0;
};
ItemSupply ToDoList_ItemSupply(std::int32_t itemId);
