// The inventory projection before a sale or purchase of items is recorded:
// what the change would do to each item's quantity on hand and value,
// overall and per location, worked out by taking the stored version back
// and adding the document as it now stands. It refuses a change that
// would take an item (or, with several locations, a location) below zero
// or further below than it was, leave a value without a quantity or of the
// wrong sign, or take away supply that sales have already used; on the
// sales side it collects the stock shortfalls per location. It writes no
// records: a refusal shows its message and sets the failure flag.
// Quantities are kept to 3 places throughout, so a shortfall of a
// thousandth is seen.
#pragma once

#include <cstdint>
#include <vector>

#include "objects/sale_purchase_document.h"
#include "trade/record_check_options.h"

// One location an item would be short at: quantity short, item, location.
struct StockShortfall {
  double quantity;
  std::int32_t item;
  std::int32_t location;
};
// The shortfalls the last projection for a window found, and whether the
// document has an order of its own stored beside it; read by the
// item-status window.
const std::vector<StockShortfall>& StockShortfalls();
bool ShortfallsHaveOtherDocument();

// Runs for the item and time-billing layouts past the quote stage; true
// when recording may go on.
bool SalePurchase_ProjectInventory(const SalePurchaseDocument& document, const RecordCheckOptions& options);
