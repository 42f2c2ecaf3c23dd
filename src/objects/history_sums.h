// Sums over the thirteen period values of a history: item history (units,
// sale amounts, costs) and card history amounts. Nothing here writes.
#pragma once

#include <cstdint>

constexpr int kHistoryPeriods = 13;

// The sum of the values of periods first to last (period k is element
// k - 1), unrounded; periods outside 1-13 are left out, last < first gives 0.
double History_SumPeriods(const double values[kHistoryPeriods], std::int32_t first, std::int32_t last);

// Over a history record's bytes (a null record gives 0): the item
// history's units (to 3 places), sale amounts and costs, and the card
// history's amounts (to 2 places).
double ItemHistory_SumUnits(const std::uint8_t* record, std::int32_t first, std::int32_t last);
double ItemHistory_SumSales(const std::uint8_t* record, std::int32_t first, std::int32_t last);
double ItemHistory_SumCosts(const std::uint8_t* record, std::int32_t first, std::int32_t last);
double CardHistory_SumSales(const std::uint8_t* record, std::int32_t first, std::int32_t last);
