// Recording, changing and deleting an inventory adjustment: the journal it
// consists of (one line per account side, merged where consecutive lines
// share account, job and side, then one line per item on the item's asset
// account), the checks before anything is written, the posting with the
// cost layers' steps before and after it, and the automatic cost
// corrections it causes. Each operation runs in one update: a refusal or a
// failed posting aborts it, leaving the company file and the adjustment as
// they were; the adjustment is emptied only after the update committed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/dates.h"
#include "inventory/inventory_lines.h"
#include "objects/transaction_lines.h"

constexpr std::int16_t kAdjustmentTexts = 1620;
constexpr std::int32_t kAdjustmentKind = 35;

enum AdjustmentMode : std::int32_t {
  kAdjustmentNew = 0,
  kAdjustmentRecorded = 2,  // may be changed
  kAdjustmentLocked = 3,    // may only be reversed
  kAdjustmentReversal = 4,
};

struct InventoryAdjustment {
  DayNumber date = 0;
  bool yearEnd = false;
  std::string number;  // empty: the next inventory journal number
  std::string memo;
  std::int32_t mode = kAdjustmentNew;
  std::int32_t firstLine = 0;  // the recorded adjustment, 0 when new
  std::int32_t category = 0;   // every journal line's category, 0 for none
  std::vector<AdjustmentLine> lines;
};

// A new header and line block; the caller frees them (FreeTransaction).
void AdjustInventory_BuildJournal(const InventoryAdjustment& adjustment, TransactionHeader** header,
                                  TransactionLine** lines);
// Reads a recorded adjustment from any of its journal lines; its mode is
// 2 when it may still be changed, else 3. False when it cannot be read.
bool AdjustInventory_Load(std::int32_t journalLine, InventoryAdjustment* adjustment);
// The item of the first line that takes units out of an item whose units
// were received at a cost still open; 0 when none.
std::int32_t AdjustInventory_FirstBlockedItem(const std::vector<AdjustmentLine>& lines);
// Records a new adjustment, the changed version of a recorded one, or a
// reversal. A recorded adjustment changed so that no line moves anything
// is deleted instead, with the deletion's checks. Gives the first journal
// line posted (0 when none was); failure by the failure flag. The
// assigner, when given, puts the adjustment's category on the lines.
std::int32_t AdjustInventory_Record(InventoryAdjustment* adjustment, LineCategoryAssigner assignCategory = nullptr);
// Deletes a recorded adjustment that may still be changed, giving its
// journal number back; failure by the failure flag.
void AdjustInventory_Delete(InventoryAdjustment* adjustment);
