// An order whose receipts are posted, worked again after the cost-layer
// conversion priced its lines by what they received: its taxes and totals
// are recomputed by the line changes of the sales and purchases windows and
// written back to its line records, its record and its tax summary.
#pragma once

#include <cstdint>

// Inside the caller's update; a missing document changes nothing.
void SalePurchase_RecalculateReceivedOrder(std::int32_t documentId);
