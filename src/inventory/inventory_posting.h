// What recording an adjustment and recording a transfer share: whether the
// recorded version is still as it was loaded, its date, taking the next
// inventory journal number, posting the journal with the cost layers'
// steps before and after it and the cost corrections they call for, and
// ending the update so that any failure aborts it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/dates.h"
#include "objects/transaction_lines.h"

// The recorded transaction still exists and may be changed exactly when
// the caller loaded it as changeable.
bool InventoryRecord_IsAsLoaded(std::int32_t firstLine, bool loadedChangeable);
DayNumber InventoryRecord_Date(std::int32_t firstLine, bool* yearEnd);
// The number as typed, or the next inventory journal number, then used.
std::string InventoryRecord_TakeNumber(const std::string& number);

struct InventoryJournal {
  std::int32_t kind;  // 35 adjustment, 36 transfer
  DayNumber date;
  bool yearEnd;
  std::string number;
  bool layerSteps;  // false for a reversal
  // Per item line, in order: the quantity the line it replaces recorded.
  std::vector<double> recordedQuantities;
  // The items of the recorded version taken out just before posting: their
  // layers are valued again with the posted lines' items.
  std::vector<std::int32_t> replacedItems;
};
// The items a recorded transaction's lines name, read before it is taken
// out.
std::vector<std::int32_t> InventoryRecord_Items(std::int32_t firstLine);
// Posts the lines (the header and lines stay the caller's); the first
// journal line, 0 on failure.
std::int32_t InventoryJournal_Post(const InventoryJournal& journal, TransactionHeader* header,
                                   TransactionLine** lines);

// Takes a recorded transaction out of the books, releasing the cost layers
// its lines supplied and giving its number back. With reprice (a deleted
// adjustment), the items' layers waiting for their cost are valued again
// at the costs the removal leaves, and the sales that changes are
// corrected.
void InventoryRecord_Remove(std::int32_t firstLine, std::int32_t kind, const std::string& number, bool reprice);

// Ends the update: committed when nothing failed, else aborted. True when
// it committed.
bool InventoryUpdate_Finish();
