// The History tab's fields and texts (activity_history_tab.h).
#include "timebilling/activity_history_tab.h"

#include <string>

#include "core/number_format.h"
#include "core/string_lists.h"
#include "data/company_record.h"
#include "data/record_access.h"
#include "objects/history_sums.h"
#include "objects/item_history.h"
#include "objects/record_fields.h"

namespace {

constexpr std::int32_t kMonths = 12;
constexpr std::int32_t kBlockCells = 3 * kMonths;
constexpr std::int16_t kMonthNames = 513;
constexpr std::int16_t kActivityTexts = 11000;

ActivityHistoryColumn ColumnAt(std::int32_t n) { return static_cast<ActivityHistoryColumn>(n); }

}  // namespace

bool ActivityHistory_CellOfField(std::int32_t field, ActivityHistoryCellPlace* place) {
  if (field < kFirstHistoryCellField || field > kLastHistoryCellField) return false;
  const std::int32_t n = field - kFirstHistoryCellField;
  place->comparison = n >= kBlockCells;
  place->column = ColumnAt((n % kBlockCells) / kMonths);
  place->month = n % kMonths + 1;
  return true;
}

bool ActivityHistory_TotalOfField(std::int32_t field, bool* comparison, ActivityHistoryColumn* column) {
  if (field < kFirstTotalField || field > kLastTotalField) return false;
  *comparison = field - kFirstTotalField >= 3;
  *column = ColumnAt((field - kFirstTotalField) % 3);
  return true;
}

std::int32_t ActivityHistory_CellRecordField(const ActivityHistoryCellPlace& place) {
  const std::int32_t base = place.column == ActivityHistoryColumn::kUnits   ? item_history::kFieldUnitsBase
                            : place.column == ActivityHistoryColumn::kSales ? item_history::kFieldAmountsBase
                                                                            : item_history::kFieldCostsBase;
  return base + place.month;
}

double ActivityHistory_Total(std::int32_t activity, std::int16_t year, ActivityHistoryColumn column) {
  const std::int32_t id = activity != 0 ? ActivityHistory_Find(activity, year) : 0;
  const std::uint8_t* r = id != 0 ? UseRecordAtLeast(kRecordTypeHistory, id, item_history::kSize) : nullptr;
  if (r == nullptr) return 0;
  const double total = column == ActivityHistoryColumn::kUnits   ? ItemHistory_SumUnits(r, 1, kMonths)
                       : column == ActivityHistoryColumn::kSales ? ItemHistory_SumSales(r, 1, kMonths)
                                                                 : ItemHistory_SumCosts(r, 1, kMonths);
  ReleaseRecord(kRecordTypeHistory, id);
  return total;
}

sys::CString ActivityHistory_FigureText(ActivityHistoryColumn column, double value) {
  return column == ActivityHistoryColumn::kUnits ? FormatGroupedNumberTrimmed(value, 3) : FormatAmount(value, 0);
}

sys::CString ActivityHistory_MonthName(std::int32_t n) {
  const std::int32_t month = (GetLastFiscalMonth() + n - 1) % kMonths + 1;
  return GetIndString(kMonthNames, static_cast<std::int16_t>(month));
}

sys::CString ActivityHistory_YearText(std::int16_t item, std::int16_t year) {
  sys::CString text = GetIndString(kActivityTexts, item);
  text.Replace("^0", std::to_string(year).c_str());
  return text;
}
