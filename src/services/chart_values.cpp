// The chart's top values (see chart_values.h).
#include "services/chart_values.h"

#include "services/chart_component.h"

namespace {
constexpr int kTopSlots = kChartOthersSlot;  // the twelve largest
}

void ChartTopValues_Add(double value, std::int32_t id, ChartValueList* list) {
  if (list == nullptr || ChartComponentTable() == nullptr || !(value > 0)) return;
  list->total += value;
  int at = 0;
  while (at < list->count && at < kTopSlots && !(value > list->values[at])) ++at;
  if (at == kTopSlots) {  // below the twelve largest
    if (list->count < kChartSlots) {
      list->values[kChartOthersSlot] = value;
      list->ids[kChartOthersSlot] = id;
      list->count = kChartSlots;
    } else {
      list->values[kChartOthersSlot] += value;
      list->ids[kChartOthersSlot] = kChartOthersId;
    }
    return;
  }
  const double dropped = list->values[kTopSlots - 1];
  const std::int32_t droppedId = list->ids[kTopSlots - 1];
  const bool wasFull = list->count >= kTopSlots;
  for (int slot = kTopSlots - 1; slot > at; --slot) {
    list->values[slot] = list->values[slot - 1];
    list->ids[slot] = list->ids[slot - 1];
  }
  list->values[at] = value;
  list->ids[at] = id;
  if (!wasFull) {
    ++list->count;
  } else if (list->count < kChartSlots) {
    list->values[kChartOthersSlot] = dropped;
    list->ids[kChartOthersSlot] = droppedId;
    list->count = kChartSlots;
  } else {
    list->values[kChartOthersSlot] += dropped;
    list->ids[kChartOthersSlot] = kChartOthersId;
  }
}
