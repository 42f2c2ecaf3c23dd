// History sums (history_sums.h).
#include "objects/history_sums.h"

#include <algorithm>
#include <cstring>

#include "core/rounding.h"
#include "objects/item_history.h"

namespace {

// Where the card history record keeps its thirteen amounts.
constexpr int kCardHistoryAmounts = 24;

// The sum over the thirteen doubles at an offset of a record's bytes.
double SumAt(const std::uint8_t* record, int offset, std::int32_t first, std::int32_t last) {
  // A null record sums to 0, so the four public sums accept one.
  if (record == nullptr) return 0;
  double values[kHistoryPeriods];
  // Copying the bytes avoids reading doubles in place, where the offset may not be aligned; the
  // record must hold all thirteen slots from the offset on.
  std::memcpy(values, record + offset, sizeof values);
  return History_SumPeriods(values, first, last);
}

}  // namespace

double History_SumPeriods(const double values[kHistoryPeriods], std::int32_t first, std::int32_t last) {
  double sum = 0;
  // Periods count from 1 and the range is clamped: 0 to 20 adds all thirteen, 12 to 13 adds
  // values[11] and values[12], and a first above last gives 0.
  for (std::int32_t k = std::max(first, 1); k <= std::min(last, kHistoryPeriods); ++k) sum += values[k - 1];
  return sum;
}

double ItemHistory_SumUnits(const std::uint8_t* record, std::int32_t first, std::int32_t last) {
  // Rounded once, after the unrounded slots are added; units keep three decimals, the money sums
  // below two.
  return RoundToDecimals(3, SumAt(record, item_history::kUnits, first, last));
}

double ItemHistory_SumSales(const std::uint8_t* record, std::int32_t first, std::int32_t last) {
  return RoundToDecimals(2, SumAt(record, item_history::kAmounts, first, last));
}

double ItemHistory_SumCosts(const std::uint8_t* record, std::int32_t first, std::int32_t last) {
  return RoundToDecimals(2, SumAt(record, item_history::kCosts, first, last));
}

double CardHistory_SumSales(const std::uint8_t* record, std::int32_t first, std::int32_t last) {
  return RoundToDecimals(2, SumAt(record, kCardHistoryAmounts, first, last));
}
