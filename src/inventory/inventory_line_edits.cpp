// The arithmetic of an inventory line as it is typed (see inventory_line_edits.h).
#include "inventory/inventory_line_edits.h"

#include "core/rounding.h"
#include "data/record_access.h"
#include "inventory/item_costs.h"
#include "objects/record_fields.h"

namespace {

double R2(double x) { return RoundToDecimals(2, x); }
double R3(double x) { return RoundToDecimals(3, x); }
double R4(double x) { return RoundToDecimals(4, x); }

struct Stock {
  bool inventoried = false;
  double onHand = 0;
  double value = 0;
  double averageCost = 0;
};

// The item's units and value on hand; all 0 for a missing item or one
// that is not inventoried.
Stock ReadStock(std::int32_t item) {
  Stock s;
  const std::uint8_t* r = item != 0 ? UseRecordAtLeast(kRecordTypeItem, item, item::kSize) : nullptr;
  if (r == nullptr) return s;
  if (GetField<std::int16_t>(r, item::kInventoried) != 0) {
    s.inventoried = true;
    s.onHand = GetField<double>(r, item::kOnHand);
    s.value = GetField<double>(r, item::kValue);
    // With no units on hand the average cost stays 0, so choosing such an item puts unit cost 0 on
    // the line.
    if (s.onHand != 0) s.averageCost = GetItemAverageCost(r, false, false, false);
  }
  ReleaseRecord(kRecordTypeItem, item);
  return s;
}

// The item's average cost on the line; a line that takes away every unit
// on hand takes the whole value.
template <class Line>
bool PutItem(Line* line, std::int32_t item) {
  const Stock s = ReadStock(item);
  const double cost = R4(s.averageCost);
  // Compares the cost already rounded to 4 decimals, as the line stores it; an unrounded 1.33333
  // would look like a change each time. Choosing the same item after typing another unit cost does
  // count as a change and brings the average cost back.
  if (line->item == item && line->unitCost == cost) return false;
  line->unitCost = cost;
  line->item = item;
  // Must come before the amount is worked out from the quantity.
  if (item == 0) line->quantity = 0;
  // With 4 units worth 10.00 on hand, quantity -4 gives -10.00 and -1 gives -2.50.
  line->amount = R3(s.onHand + line->quantity) != 0 ? R2(cost * line->quantity) : R2(-s.value);
  return true;
}

template <class Line>
bool PutQuantity(Line* line, double quantity) {
  if (quantity == line->quantity) return false;
  line->quantity = quantity;
  double amount = R2(quantity * line->unitCost);
  if (quantity < 0) {
    const Stock s = ReadStock(line->item);
    // With 3 units worth 10.00 on hand, -3 gives amount -10.00 and unit cost 3.3333, whatever cost
    // was typed before.
    if (s.inventoried && R3(-s.onHand) == quantity) amount = R2(-s.value);
    // Follows the rounded amount: -1 at 3.3333 gives -3.33 and so unit cost 3.33. The quantity is
    // below 0 here, so the division cannot be by zero.
    line->unitCost = R4(amount / quantity);
  }
  line->amount = amount;
  return true;
}

template <class Line>
bool PutUnitCost(Line* line, double unitCost) {
  if (unitCost == line->unitCost) return false;
  line->unitCost = unitCost;
  // The typed cost wins here even on a line that takes the last units; the item's value is not
  // looked up.
  line->amount = R2(unitCost * line->quantity);
  return true;
}

template <class Line>
bool PutAmount(Line* line, double amount) {
  if (amount == line->amount) return false;
  line->amount = amount;
  // Without units the amount stands alone as a change of value, and there is nothing to divide by.
  if (line->quantity == 0) return true;
  // The typed amount is kept as it is: 10.00 on 3 units gives unit cost 3.3333, and the amount is
  // not recomputed to 9.9999.
  const double cost = R4(amount / line->quantity);
  // The quantity takes the amount's sign; the unit cost stays positive.
  if (cost >= 0) {
    line->unitCost = cost;
  } else {
    line->unitCost = R4(-cost);
    // Typing -20.00 on 5 units at 4.00 gives quantity -5 and leaves the unit cost at 4.00.
    line->quantity = R3(-line->quantity);
  }
  return true;
}

}  // namespace

bool AdjustmentLine_SetItem(AdjustmentLine* line, std::int32_t item) {
  if (!PutItem(line, item)) return false;
  if (item == 0) {
    line->location = line->loadedLocation = 0;
    line->account = 0;
    line->job = 0;
  }
  return true;
}

bool AdjustmentLine_SetQuantity(AdjustmentLine* line, double quantity) { return PutQuantity(line, quantity); }
bool AdjustmentLine_SetUnitCost(AdjustmentLine* line, double unitCost) { return PutUnitCost(line, unitCost); }
bool AdjustmentLine_SetAmount(AdjustmentLine* line, double amount) { return PutAmount(line, amount); }

// PutItem touches only item, quantity, unit cost and amount, and a transfer line has no account to
// clear.
bool TransferLine_SetItem(TransferLine* line, std::int32_t item) { return PutItem(line, item); }
bool TransferLine_SetQuantity(TransferLine* line, double quantity) { return PutQuantity(line, quantity); }
bool TransferLine_SetUnitCost(TransferLine* line, double unitCost) { return PutUnitCost(line, unitCost); }
bool TransferLine_SetAmount(TransferLine* line, double amount) { return PutAmount(line, amount); }
