// An activity's history by month (activity_history.h).
#include "timebilling/activity_history.h"

#include "core/rounding.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "objects/item_history.h"
#include "objects/record_fields.h"

namespace {

int Offset(ActivityHistoryColumn column, std::int32_t month) {
  const int base = column == ActivityHistoryColumn::kUnits   ? item_history::kUnits
                   : column == ActivityHistoryColumn::kSales ? item_history::kAmounts
                                                             : item_history::kCosts;
  return base + (month - 1) * 8;
}

std::int32_t FieldId(ActivityHistoryColumn column, std::int32_t month) {
  const std::int32_t base = column == ActivityHistoryColumn::kUnits   ? item_history::kFieldUnitsBase
                            : column == ActivityHistoryColumn::kSales ? item_history::kFieldAmountsBase
                                                                      : item_history::kFieldCostsBase;
  return base + month;
}

bool ValidMonth(std::int32_t month) { return month >= 1 && month <= 12; }

}  // namespace

std::int32_t ActivityHistory_Find(std::int32_t activity, std::int16_t year) {
  return Type6Record_Find(kHistorySales, activity, year);
}

double ActivityHistory_Cell(std::int32_t activity, std::int16_t year, ActivityHistoryColumn column,
                            std::int32_t month) {
  const std::int32_t id = activity != 0 && ValidMonth(month) ? ActivityHistory_Find(activity, year) : 0;
  const std::uint8_t* r = id != 0 ? UseRecordAtLeast(kRecordTypeHistory, id, item_history::kSize) : nullptr;
  if (r == nullptr) return 0;
  const double value = GetField<double>(r, Offset(column, month));
  ReleaseRecord(kRecordTypeHistory, id);
  return value;
}

bool ActivityHistory_StoreCell(std::int32_t activity, std::int16_t year, ActivityHistoryColumn column,
                               std::int32_t month, double value) {
  if (activity == 0 || !ValidMonth(month) || BeginUpdate() == 0) return false;
  const std::int32_t id = Type6Record_FindOrCreate(kHistorySales, activity, year);
  std::uint8_t* r = id != 0 ? UseRecordAtLeast(kRecordTypeHistory, id, item_history::kSize) : nullptr;
  if (r == nullptr) {
    MarkUpdateForAbort();
    EndUpdate();
    return false;
  }
  const double v = RoundToDecimals(column == ActivityHistoryColumn::kUnits ? 3 : 2, value);
  if (GetField<double>(r, Offset(column, month)) != v) {
    PutField<double>(r, Offset(column, month), v);
    MarkRecordChanged(FieldId(column, month), id);
  }
  const bool empty = Type6Record_AllZero(r);
  ReleaseRecord(kRecordTypeHistory, id);
  if (empty) DeleteRecord(kRecordTypeHistory, id);
  EndUpdate();
  return true;
}

bool ActivityHistory_CellEditable(std::int32_t yearIndex, std::int32_t month, std::int32_t todayYearIndex,
                                  std::int32_t todayPeriod) {
  return yearIndex < todayYearIndex || (yearIndex == todayYearIndex && month < todayPeriod);
}

bool ActivityHistory_CanStepYear(std::int16_t comparison, std::int16_t current, bool forward) {
  return forward ? comparison < current + 1 : comparison > current - 5;
}

std::int16_t ActivityHistory_StepYear(std::int16_t comparison, std::int16_t current, bool forward) {
  if (!ActivityHistory_CanStepYear(comparison, current, forward)) return comparison;
  const std::int16_t step = forward ? 1 : -1;
  std::int16_t next = static_cast<std::int16_t>(comparison + step);
  if (next == current) next = static_cast<std::int16_t>(next + step);
  return next;
}
