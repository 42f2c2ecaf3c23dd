// The lines of the two inventory transaction windows as they are edited:
// an Adjust Inventory line changes the quantity and value of one item at
// one location against an account; a Transfer Inventory line moves units
// and value of one item in or out of stock. Lines loaded from a recorded
// transaction remember what was recorded, so that a change can be undone
// against the cost layers the recorded line supplied.
#pragma once

#include <cstdint>
#include <string>

struct TransactionLine;

// Spreads a category over an inventory transaction's journal lines just
// before they are posted, inside the recording's update. The windows and
// the import hand in the category allocation; without one the lines carry
// no category.
using LineCategoryAssigner = void (*)(TransactionLine* lines, std::int32_t categoryId);

struct AdjustmentLine {
  double quantity = 0;        // 3 decimals; negative takes units out
  double loadedQuantity = 0;  // as recorded; 0 for a new line
  double unitCost = 0;        // 4 decimals
  double amount = 0;          // change of value, 2 decimals
  double loadedAmount = 0;    // as recorded; 0 for a new line
  std::int32_t journalLine = 0;  // the recorded journal line, 0 for a new line
  std::int32_t item = 0;
  std::int32_t loadedItem = 0;
  std::int32_t account = 0;  // takes the other side of the amount
  std::int32_t job = 0;
  std::int32_t location = 0;
  std::int32_t loadedLocation = 0;
  std::string memo;
};

struct TransferLine {
  double quantity = 0;          // 3 decimals; negative takes units out
  double recordedQuantity = 0;  // as recorded; 0 for a new line
  double unitCost = 0;          // 4 decimals
  double amount = 0;            // 2 decimals, the sign of the quantity
  std::int32_t item = 0;
  std::int32_t location = 0;
  std::int32_t recordedLocation = 0;
  std::int32_t job = 0;
  std::int32_t replacedLine = 0;  // the recorded journal line it replaces
  std::string memo;
};
