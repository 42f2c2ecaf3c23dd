// Item history over a period column (item_history_column_fields.h).
#include "reports/fields/item_history_column_fields.h"

#include <cstring>

#include "core/rounding.h"
#include "data/company_record.h"
#include "data/keys.h"
#include "data/record_navigation.h"
#include "objects/item_history.h"
#include "reports/fields/period_cursor_fields.h"
#include "reports/fields/record_image.h"
#include "reports/fields/report_request.h"

namespace {

constexpr std::int32_t kPurchasesVariant = 9;
constexpr std::int32_t kQuantitiesSelection = 1;
constexpr std::int32_t kCostsSelection = 2;
// The sales history's costs follow its amounts.
constexpr int kCosts = 224;
constexpr std::int32_t kPeriodsPerYear = 13;

std::int32_t HistoryRecordOf(std::int16_t kind, std::int32_t itemId, std::int16_t year) {
  std::uint8_t key[8];
  std::memcpy(key, &kind, 2);
  std::memcpy(key + 2, &itemId, 4);
  std::memcpy(key + 6, &year, 2);
  return FindRecordId(kRecordTypeHistory, item_history::kIndexCodeOwnerYear, key, 8, kRelationEqual);
}

std::int32_t HistoryRecord(std::int32_t itemId) {
  const std::int16_t kind = CurrentReportRequest.variant == kPurchasesVariant ? kHistoryPurchases : kHistorySales;
  return HistoryRecordOf(kind, itemId, static_cast<std::int16_t>(GetCurrentFiscalYear() + CurrentReportRequest.fiscalYear - 1));
}

// The sales history figure at the cursor's period, from the array at base.
double SalesHistoryAtCursor(std::int32_t itemId, int base) {
  const auto year = static_cast<std::int16_t>(GetCurrentFiscalYear() - (PeriodCursor.year == 1 ? 1 : 0));
  const RecordImage history(kRecordTypeHistory, itemId > 0 ? HistoryRecordOf(kHistorySales, itemId, year) : 0);
  const std::int16_t period = PeriodCursor.period;
  return period >= 1 && period <= kPeriodsPerYear ? history.Get<double>(base + 8 * (period - 1)) : 0;
}

}  // namespace

double ItemHistoryColumnValue(std::int32_t itemId) {
  if (itemId <= 0) return 0;
  const RecordImage history(kRecordTypeHistory, HistoryRecord(itemId));
  if (!history.Exists()) return 0;
  const std::int32_t selection = CurrentReportRequest.selection;
  const int base = selection == kQuantitiesSelection ? item_history::kUnits
                   : selection == kCostsSelection    ? kCosts
                                                     : item_history::kAmounts;
  const std::int32_t decimals = selection == kQuantitiesSelection ? 3 : 2;
  double sum = 0;
  const std::int32_t first = CurrentReportRequest.firstPeriod < 1 ? 1 : CurrentReportRequest.firstPeriod;
  for (std::int32_t p = first; p <= CurrentReportRequest.lastPeriod && p <= kPeriodsPerYear; ++p) {
    sum += history.Get<double>(base + 8 * (p - 1));
  }
  return RoundToDecimals(decimals, sum);
}

void ItemHistoryColumnField(std::int32_t itemId, char* out) { WriteMoneyValue(ItemHistoryColumnValue(itemId), out); }

void ItemHistoryQuantityAtCursorField(std::int32_t itemId, char* out) {
  WriteMoneyValue(SalesHistoryAtCursor(itemId, item_history::kUnits), out);
}

void ItemHistoryAmountAtCursorField(std::int32_t itemId, char* out) {
  WriteMoneyValue(SalesHistoryAtCursor(itemId, item_history::kAmounts), out);
}

void ItemHistoryCostAtCursorField(std::int32_t itemId, char* out) {
  WriteMoneyValue(SalesHistoryAtCursor(itemId, kCosts), out);
}
