// The checks made before an adjustment or transfer is recorded, changed or
// deleted: its lines (and, negated, the lines of the recorded version they
// replace) are summed per item and per item and location, and the
// quantities and values they would leave are refused when inconsistent: a
// negative value, units without value or value without units, a negative
// quantity where negative stock is not allowed, a missing location, or a
// recorded line reduced below the units later sales already took from it.
// Nothing here writes to the company file; a simulated supply of earlier
// shortfalls books into a list that is thrown away.
//
// Problems are numbered; list 1630 item problem + 15 says each one (36 is
// alert 637 with item 51) and every problem sets the failure flag.
#pragma once

#include <cstdint>
#include <vector>

#include "inventory/inventory_lines.h"
#include "objects/transaction_lines.h"

constexpr std::int16_t kInventoryMessages = 1630;
constexpr std::int16_t kLocationShortAlert = 637;
constexpr std::int16_t kLocationShortQuestion = 689;

enum InventoryProblem : std::int32_t {
  kStockProblemNone = 0,
  kStockNoAssetAccount = 1,
  kStockBelowZero = 2,
  kStockValueBelowZero = 3,
  kStockValueWithoutUnits = 4,
  kStockBelowZeroAtLocation = 36,
  kStockNoLocation = 37,
  kStockNegativeWithValue = 38,
  kStockPositiveWithNegativeValue = 39,
  kStockBelowUnitsSold = 45,
  kStockDeclinedAtLocation = 46,
};

// One item's (or one item's at one location) change.
struct InventoryChangeEntry {
  double quantityChange = 0;    // 3 decimals
  double recordedQuantity = 0;  // of the first recorded line summed
  double soldFromLine = 0;      // units later sales took from the line's layers
  double unitCost = 0;
  double amountChange = 0;       // 2 decimals
  double shortfallQuantity = 0;  // earlier shortfalls the incoming units fill
  double shortfallValue = 0;     // the cost those fills and revaluations book
  double quantityBefore = 0;
  double valueBefore = 0;  // 0 per location
  std::int32_t soldLayerCount = 0;
  std::int32_t item = 0;
  std::int32_t location = 0;  // 0 per item
  std::int32_t recordedLocation = 0;
  std::int32_t job = 0;
  std::int32_t replacedLine = 0;
  bool exempt = false;  // a recorded line being undone: its location may stay short
};
using InventoryChanges = std::vector<InventoryChangeEntry>;

// Subtracts the loaded transaction's item lines; with undo, a location the
// recorded version already took below its figure is exempt.
std::int32_t InventoryChange_FromPostedLines(const TransactionHeader* header, const TransactionLine* lines,
                                             InventoryChanges* entries, bool undo, bool byLocation);
// Adds transfer lines; count grows by one per line taken in; an item
// without asset account is given back (per item only).
std::int32_t InventoryChange_AddLines(const std::vector<TransferLine>& lines, InventoryChanges* entries,
                                      std::int32_t* count, std::int32_t* itemWithoutAccount, bool byLocation);
// Adds adjustment lines; count grows by one per line with a quantity or
// amount; a line with an amount and no account gives its item back.
std::int32_t AdjustInventory_SummarizeLines(const std::vector<AdjustmentLine>& lines, InventoryChanges* entries,
                                            std::int32_t* count, std::int32_t* itemWithoutAccount, bool byLocation);

// The first problem of the entries, reported; 0 when there is none. For an
// adjustment, a location taken below 0 while negative stock is allowed and
// the item's total stays at or above 0 is asked about (alert 689), and
// declining gives problem 46 without a message; its value checks leave the
// cost of filled shortfalls out except where stock was below 0. A
// transfer's value checks always count it.
enum class InventoryChangeKind { kAdjustment, kTransfer };
std::int32_t InventoryChange_CheckResult(const InventoryChanges& perItem, const InventoryChanges& perLocation,
                                         bool severalLocations, InventoryChangeKind kind);
// Whether deleting the recorded transaction of a line (kind 35 adjustment,
// 36 transfer) leaves acceptable figures; false after a message.
bool InventoryTransaction_CheckRemoval(std::int32_t journalLine, std::int32_t kind);

// The journal lines that post the transfer lines against the items' asset
// accounts; the memo texts are copied into new text blocks.
TransactionLine* TransferLines_ToTransactionLines(const std::vector<TransferLine>& lines);
