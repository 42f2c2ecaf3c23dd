// Item history over a period column (item_history_column_fields.h).
#include "reports/fields/item_history_column_fields.h"

#include <algorithm>
#include <cstring>

#include "core/dates.h"
#include "core/rounding.h"
#include "data/company_record.h"
#include "data/keys.h"
#include "data/record_navigation.h"
#include "objects/fiscal_periods.h"
#include "objects/item_history.h"
#include "objects/record_fields.h"
#include "objects/sale_purchase_records.h"
#include "objects/transaction_currency.h"
#include "reports/fields/period_cursor_fields.h"
#include "reports/fields/record_image.h"
#include "reports/fields/report_request.h"
#include "reports/fields/report_run_values.h"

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

constexpr std::int16_t kLinesByItem = 3;  // item, kind
// The reports that set the current year beside the chosen one.
constexpr std::int32_t kYearComparisonReports[] = {24, 116};

struct HistorySums {
  double amount = 0;
  double cost = 0;
  double quantity = 0;
  bool Any() const { return amount != 0 || cost != 0 || quantity != 0; }
};

bool IsInvoiced(std::int16_t status) {
  return status == kStatusOpen || status == kStatusCredit || status == kStatusClosed;
}

double InLocalCurrency(double amount, std::int32_t documentId) {
  const std::int32_t stored = GetRecordTransactionCurrencyId(kRecordTypeDocument, documentId);
  if (stored <= 0) return amount;
  TransactionCurrency currency;
  TransactionCurrency_Construct(&currency, stored);
  return TransactionCurrency_ApplyRate(currency, amount, 2);
}

// Whether the document lies in the report's periods of its fiscal year but
// outside its dates.
bool OutsideReportDates(const RecordImage& document) {
  const ReportRequest& request = CurrentReportRequest;
  const DayNumber date = document.Get<DayNumber>(sale::kDate);
  const std::int32_t yearEnd = (document.Get<std::uint32_t>(sale::kFlags) & sale::kFlagYearEnd) != 0;
  std::int32_t year = 0;
  std::int16_t period = 0;
  Date_ToFiscalPeriod(date, yearEnd != 0, &year, &period);
  if (year != request.fiscalYear || period < request.firstPeriod || period > request.lastPeriod) return false;
  return FiscalDateInRange(date, yearEnd, request.fromDate, request.fromAdjustment, request.toDate,
                           request.toAdjustment) == 0;
}

// The sum of a history array over the report's first to last period,
// rounded; 0 without a record.
double PeriodRangeSum(const RecordImage& history, int base, std::int32_t decimals) {
  double sum = 0;
  const std::int32_t first = std::max(CurrentReportRequest.firstPeriod, 1);
  const std::int32_t last = std::min(CurrentReportRequest.lastPeriod, kPeriodsPerYear);
  for (std::int32_t p = first; p <= last; ++p) sum += history.Get<double>(base + 8 * (p - 1));
  return RoundToDecimals(decimals, sum);
}

// The sales history's sums of the report's periods for the year; the year
// the report chose is held to its dates.
HistorySums SalesHistorySums(std::int32_t itemId, std::int64_t year) {
  HistorySums sums;
  if (year < INT16_MIN || year > INT16_MAX) return sums;
  const RecordImage history(kRecordTypeHistory, HistoryRecordOf(kHistorySales, itemId, static_cast<std::int16_t>(year)));
  if (!history.Exists()) return sums;
  sums = {PeriodRangeSum(history, item_history::kAmounts, 2), PeriodRangeSum(history, kCosts, 2),
          PeriodRangeSum(history, item_history::kUnits, 3)};
  if (year == GetCurrentFiscalYear() + std::int64_t{CurrentReportRequest.fiscalYear} - 1) {
    AdjustHistoryTotalsForDates(&sums.amount, &sums.cost, &sums.quantity, itemId);
  }
  return sums;
}

bool IsYearComparisonReport() {
  for (const std::int32_t report : kYearComparisonReports) {
    if (CurrentReportRequest.reportId == report) return true;
  }
  return false;
}

}  // namespace

void AdjustHistoryTotalsForDates(double* amount, double* cost, double* quantity, std::int32_t itemId) {
  if (itemId <= 0) return;
  std::uint8_t key[6];
  const std::int16_t kind = kKindSaleLine;
  std::memcpy(key, &itemId, 4);
  std::memcpy(key + 4, &kind, 2);
  for (std::int32_t id = FindRecordId(kRecordTypeDocumentLine, kLinesByItem, key, 6, kRelationEqual); id != 0;
       id = NextMatchingRecordId(kRecordTypeDocumentLine, kLinesByItem, key, 6, kRelationEqual)) {
    const RecordImage line(kRecordTypeDocumentLine, id);
    const std::int32_t documentId = line.IdAt(sale_line::kDocument);
    const RecordImage document(kRecordTypeDocument, documentId);
    if (!IsInvoiced(document.Get<std::int16_t>(sale::kStatus)) || !OutsideReportDates(document)) continue;
    *amount = RoundToDecimals(2, *amount - InLocalCurrency(line.Get<double>(sale_line::kAmount), documentId));
    *cost = RoundToDecimals(2, *cost - line.Get<double>(sale_line::kCostOfGoods));
    *quantity = RoundToDecimals(3, *quantity - line.Get<double>(sale_line::kQuantity));
  }
}

double ItemHistoryColumnValue(std::int32_t itemId) {
  if (itemId <= 0) return 0;
  const std::int32_t selection = CurrentReportRequest.reportMode;
  const int base = selection == kQuantitiesSelection ? item_history::kUnits
                   : selection == kCostsSelection    ? kCosts
                                                     : item_history::kAmounts;
  return PeriodRangeSum(RecordImage(kRecordTypeHistory, HistoryRecord(itemId)), base,
                        selection == kQuantitiesSelection ? 3 : 2);
}

double ItemPeriodHistory(std::int32_t itemId, std::int32_t column) {
  if (itemId <= 0) return 0;
  const auto year = static_cast<std::int16_t>(GetCurrentFiscalYear() + CurrentReportRequest.fiscalYear - 1);
  const int bases[] = {item_history::kUnits, item_history::kAmounts, kCosts};
  return PeriodRangeSum(RecordImage(kRecordTypeHistory, HistoryRecordOf(kHistorySales, itemId, year)), bases[column],
                        column == 0 ? 3 : 2);
}

template <std::int32_t Column>
void ItemPeriodHistoryField(std::int32_t itemId, char* out) {
  WriteMoneyValue(ItemPeriodHistory(itemId, Column), out);
}

template void ItemPeriodHistoryField<0>(std::int32_t, char*);
template void ItemPeriodHistoryField<1>(std::int32_t, char*);
template void ItemPeriodHistoryField<2>(std::int32_t, char*);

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

void ItemSalesHistoryFilterField(std::int32_t itemId, char* out) {
  const std::int64_t current = GetCurrentFiscalYear();
  const std::int64_t chosen = current + CurrentReportRequest.fiscalYear - 1;
  const bool comparison = IsYearComparisonReport();
  const HistorySums stored = itemId > 0 ? SalesHistorySums(itemId, comparison ? current : chosen) : HistorySums{};
  const HistorySums other = itemId > 0 && comparison ? SalesHistorySums(itemId, chosen) : HistorySums{};
  ReportWorkingValues[0] = stored.amount;
  ReportWorkingValues[1] = stored.cost;
  ReportWorkingValues[2] = stored.quantity;
  WriteFlagValue(CurrentReportRequest.includeZeroRows != 0 || stored.Any() || other.Any(), out);
}
