// The chart's list of the twelve largest values and a thirteenth "others"
// slot, kept by the analysis windows for their charts. Values stay in
// descending order (a value equal to an earlier one goes after it); once
// more than thirteen have been seen, everything below the twelve largest is
// summed in the others slot under id -1. The list never grows past its
// thirteen slots.
#pragma once

#include <cstdint>

constexpr int kChartSlots = 13;
constexpr int kChartOthersSlot = 12;
constexpr std::int32_t kChartOthersId = -1;

struct ChartValueList {
  double values[kChartSlots] = {};
  double total = 0;  // of every value added
  std::int32_t ids[kChartSlots] = {};
  std::int16_t extra[kChartSlots] = {};  // kept zeroed for the caller
  std::int32_t count = 0;
};

// Adds a value greater than 0 (others, and NaN, change nothing; so does
// any value without the chart component).
void ChartTopValues_Add(double value, std::int32_t id, ChartValueList* list);
