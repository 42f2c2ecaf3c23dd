// The item valuation calculators: the average cost at which an item leaves
// or enters stock for one transaction, worked out before the transaction's
// own effect is in the company file. A calculator holds the transaction's
// item movements, copied from its lines, and adds them to the item's
// figures on record (on hand, value) corrected by its cost layers. The
// first answer for an item is kept for the calculator's life, so a caller
// that changes records asks for every item first (PriceAllItems).
//
// Also here: the starting figures of items before a changed sale or
// purchase is undone, and a small per-item amount table for posting.
#pragma once

#include <cstdint>
#include <vector>

#include "inventory/inventory_lines.h"
#include "objects/transaction_currency.h"
#include "objects/transaction_lines.h"

// Source kinds of movements: the window kinds of purchases, adjustments
// and transfers.
constexpr std::int32_t kMovementPurchase = 27;
constexpr std::int32_t kMovementAdjustment = 35;
constexpr std::int32_t kMovementTransfer = 36;

struct ItemMovement {
  std::int32_t reference = 0;  // the recorded line the movement stands for
  std::int32_t item = 0;
  double alternateQuantity = 0;
  double quantity = 0;
  double value = 0;
  double extraValue = 0;
  double adjustmentValue = 0;  // an adjustment line's amount as loaded
  std::int32_t sourceKind = 0;
  double addBackQuantity = 0;
  double addBackValueA = 0;
  double addBackValueB = 0;
};

// Per item: its value and quantity on hand before a changed sale or
// purchase was undone.
struct ItemStartingSnapshotEntry {
  std::int32_t item;
  double value;
  double quantity;
};
class ItemStartingSnapshot {
 public:
  std::vector<ItemStartingSnapshotEntry> entries;
};
void ItemStartingSnapshot_AddItem(ItemStartingSnapshot* snapshot, std::int32_t item);
std::int32_t ItemStartingSnapshot_Find(const ItemStartingSnapshot* snapshot, std::int32_t item);
double ItemStartingSnapshot_Value(const ItemStartingSnapshot* snapshot, std::int32_t item);
double ItemStartingSnapshot_Quantity(const ItemStartingSnapshot* snapshot, std::int32_t item);
bool ItemStartingSnapshot_IsEmpty(const ItemStartingSnapshot* snapshot);

struct ItemAmountEntry {
  std::int32_t item;
  double amount;
};
class ItemAmountTable {
 public:
  std::vector<ItemAmountEntry> entries;
};
void ItemAmountTable_Add(ItemAmountTable* table, std::int32_t item, double amount);
std::int32_t ItemAmountTable_Find(const ItemAmountTable* table, std::int32_t item);
double ItemAmountTable_Get(const ItemAmountTable* table, std::int32_t item);
bool ItemAmountTable_IsEmpty(const ItemAmountTable* table);

struct ItemCostAnswer {
  std::int32_t item;
  double averageCost;
};

class ItemValuation {
 public:
  explicit ItemValuation(bool beforeRecording) : beforeRecording(beforeRecording) {}
  std::vector<ItemMovement> movements;
  std::vector<ItemCostAnswer> cache;
  std::int32_t quantityMode = 0;  // 1: use the alternate quantities
  bool beforeRecording;
  const ItemStartingSnapshot* snapshot = nullptr;
};

// Adjustment or transfer journal lines; a line keeps its amount as loaded
// from a recorded transaction in windowValue2.
class TransactionLineValuation : public ItemValuation {
 public:
  TransactionLineValuation(bool beforeRecording, const TransactionLine* lines, std::int32_t count);
};
// The lines of a transfer or build, each standing for the line it replaces.
class ItemSummaryValuation : public ItemValuation {
 public:
  ItemSummaryValuation(bool beforeRecording, const std::vector<TransferLine>& lines);
};
class AdjustmentLineValuation : public ItemValuation {
 public:
  AdjustmentLineValuation(bool beforeRecording, const std::vector<AdjustmentLine>& lines);
};

void ItemValuation_Clear(ItemValuation* valuation);
void ItemValuation_FillTransactionLines(ItemValuation* valuation, const TransactionLine* lines, std::int32_t count);
void ItemValuation_FillSummaries(ItemValuation* valuation, const std::vector<TransferLine>& lines);
void ItemValuation_FillAdjustmentLines(ItemValuation* valuation, const std::vector<AdjustmentLine>& lines);
void ItemValuation_SetStartingSnapshot(ItemValuation* valuation, const ItemStartingSnapshot* snapshot);
void ItemValuation_SetQuantityMode(ItemValuation* valuation, std::int32_t mode);
// The item's average cost for this transaction to 6 decimals; currency
// null for none (local amounts).
double ItemValuation_GetAverageCost(ItemValuation* valuation, std::int32_t item, const TransactionCurrency* currency);
void ItemValuation_PriceAllItems(ItemValuation* valuation, const TransactionCurrency* currency);
