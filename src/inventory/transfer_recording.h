// Recording, changing, deleting and reversing an inventory transfer: a
// journal whose item lines take units and value out of some items and put
// them into others (building an item from its components), or move stock
// between locations, the amounts adding up to zero. Each operation runs in
// one update: every refusal sets the failure flag and aborts it, leaving
// the company file and the transfer as they were; the transfer is emptied
// only after the update committed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/dates.h"
#include "inventory/inventory_lines.h"
#include "objects/transaction_lines.h"

constexpr std::int32_t kTransferKind = 36;

enum TransferState : std::int32_t {
  kTransferNew = 0,
  kTransferRecorded = 2,  // may be changed
  kTransferLocked = 3,    // may only be reversed
  kTransferReversal = 4,
};

struct InventoryTransfer {
  DayNumber date = 0;
  bool yearEnd = false;
  std::string reference;  // empty: the next inventory journal number
  std::string memo;
  std::int32_t state = kTransferNew;
  std::int32_t firstLine = 0;  // the recorded transfer, 0 when new
  std::int32_t category = 0;   // every journal line's category, 0 for none
  std::vector<TransferLine> lines;
};

// A new header and line block; the caller frees them (FreeTransaction).
void TransferInventory_BuildTransaction(const InventoryTransfer& transfer, TransactionHeader** header,
                                        TransactionLine** lines);
// Reads a recorded transfer from any of its journal lines; its state is 2
// when it may still be changed, else 3. False when it cannot be read.
bool TransferInventory_Load(std::int32_t journalLine, InventoryTransfer* transfer);
// Turns a loaded transfer that may not be changed into its reversal:
// quantities and amounts negated, a new reference, a memo naming it.
void TransferInventory_MakeReversal(InventoryTransfer* transfer);
// Gives the first journal line posted (0 when none was); failure by the
// failure flag. The assigner, when given, puts the transfer's category on
// the lines.
std::int32_t TransferInventory_Record(InventoryTransfer* transfer, LineCategoryAssigner assignCategory = nullptr);
void TransferInventory_Delete(InventoryTransfer* transfer);
