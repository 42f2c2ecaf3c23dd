// A card's history over the report's periods (card_period_sums.h).
#include "reports/fields/card_period_sums.h"

#include <algorithm>
#include <cstring>

#include "cards/card_services.h"
#include "core/rounding.h"
#include "data/company_record.h"
#include "data/keys.h"
#include "data/record_navigation.h"
#include "objects/fiscal_periods.h"
#include "objects/record_fields.h"
#include "objects/sale_purchase_records.h"
#include "reports/fields/period_cursor_fields.h"
#include "reports/fields/record_image.h"
#include "reports/fields/report_request.h"
#include "reports/fields/report_run_values.h"

namespace {

// Card history record: 13 period amounts from offset 24.
constexpr int kHistoryAmounts = 24;
constexpr std::int32_t kPeriods = 13;
constexpr std::int16_t kDocumentsByCard = 4;  // card, status
constexpr int kDepositBalance = card::kBalanceBase + 16;

const ReportRequest& Request() { return CurrentReportRequest; }

double Round2(double x) { return RoundToDecimals(2, x); }

// An invoiced sale or purchase (open, credit or closed) has added its
// subtotal to its card's history in the period of its date.
bool IsInvoiced(std::int16_t status) {
  return status == kStatusOpen || status == kStatusCredit || status == kStatusClosed;
}

// The history's amounts of the report's first to last period.
double PeriodRangeSum(const RecordImage& history) {
  double sum = 0;
  const std::int32_t first = std::max(Request().firstPeriod, 1);
  const std::int32_t last = std::min(Request().lastPeriod, kPeriods);
  for (std::int32_t p = first; p <= last; ++p) sum += history.Get<double>(kHistoryAmounts + 8 * (p - 1));
  return Round2(sum);
}

double CardPeriodSumOfYear(std::int32_t card, bool useCurrentYear) {
  const std::int32_t current = GetCurrentFiscalYear();
  const std::int64_t year = useCurrentYear ? current : std::int64_t{current} + Request().fiscalYear - 1;
  if (year < INT16_MIN || year > INT16_MAX) return 0;
  const RecordImage history(card_history::kRecordType, FindCardHistory(card, static_cast<std::int16_t>(year)));
  if (!history.Exists()) return 0;
  double sum = PeriodRangeSum(history);
  // The report's dates lie in the year it chose: the current year's
  // history read beside another year is shown whole.
  if (useCurrentYear && Request().fiscalYear != 1) return sum;
  AdjustCardTotalForDates(RecordImage(kRecordTypeCard, card).Kind(), &sum, card, Request().firstPeriod,
                          Request().lastPeriod, Request().fiscalYear, Request().fromDate, Request().fromAdjustment,
                          Request().toDate, Request().toAdjustment);
  return sum;
}

void StoreWorkingValue(std::int32_t slot, double value) { ReportWorkingValues[slot] = value; }

}  // namespace

void AdjustCardTotalForDates(std::int16_t cardKind, double* total, std::int32_t card, std::int32_t firstPeriod,
                             std::int32_t lastPeriod, std::int32_t yearIndex, DayNumber fromDate,
                             std::int32_t fromFlag, DayNumber toDate, std::int32_t toFlag) {
  if ((cardKind != kKindCustomerCard && cardKind != kKindVendorCard) || card <= 0) return;
  std::uint8_t key[4];
  std::memcpy(key, &card, 4);
  for (std::int32_t id = FindRecordId(kRecordTypeDocument, kDocumentsByCard, key, 4, kRelationEqual); id != 0;
       id = NextMatchingRecordId(kRecordTypeDocument, kDocumentsByCard, key, 4, kRelationEqual)) {
    const RecordImage document(kRecordTypeDocument, id);
    if (!IsInvoiced(document.Get<std::int16_t>(sale::kStatus))) continue;
    const DayNumber date = document.Get<DayNumber>(sale::kDate);
    const std::int32_t yearEnd = (document.Get<std::uint32_t>(sale::kFlags) & sale::kFlagYearEnd) != 0;
    std::int32_t year = 0;
    std::int16_t period = 0;
    Date_ToFiscalPeriod(date, yearEnd != 0, &year, &period);
    if (year != yearIndex || period < firstPeriod || period > lastPeriod) continue;
    if (FiscalDateInRange(date, yearEnd, fromDate, fromFlag, toDate, toFlag) != 0) continue;
    const double subtotal = document.Get<double>(sale::kSubtotal);
    *total = Round2(*total - (cardKind == kKindVendorCard ? -subtotal : subtotal));
  }
}

double CardPeriodSum(std::int32_t card, bool useCurrentYear) {
  return card > 0 ? CardPeriodSumOfYear(card, useCurrentYear) : 0;
}

void CardColumnsActivityField(std::int32_t card, char* out) {
  WriteMoneyValue(CardPeriodSum(card, Request().fiscalYear == 1), out);
}

void CardYearsActivityFilterField(std::int32_t card, char* out) {
  StoreWorkingValue(0, CardPeriodSum(card, true));
  StoreWorkingValue(1, CardPeriodSum(card, false));
  WriteFlagValue(Request().includeZeroRows != 0 || ReportWorkingValues[0] != 0 || ReportWorkingValues[1] != 0, out);
}

void CardActivityFilterField(std::int32_t card, char* out) {
  StoreWorkingValue(0, CardPeriodSum(card, Request().fiscalYear == 1));
  WriteFlagValue(Request().includeZeroRows != 0 || ReportWorkingValues[0] != 0, out);
}

void CardBalanceByKindField(std::int32_t cardId, char* out) {
  const RecordImage card(kRecordTypeCard, cardId);
  const double balance = card.Get<double>(kDepositBalance);
  const std::int16_t kind = card.Kind();
  WriteMoneyValue(kind == kKindCustomerCard ? -balance : kind == kKindVendorCard ? balance : 0.0, out);
}

void CardHistoryAtCursorField(std::int32_t card, char* out) {
  const std::int32_t year = GetCurrentFiscalYear() - (PeriodCursor.year == 1 ? 1 : 0);
  const std::int16_t period = PeriodCursor.period;
  const RecordImage history(card_history::kRecordType,
                            card > 0 ? FindCardHistory(card, static_cast<std::int16_t>(year)) : 0);
  WriteMoneyValue(period >= 1 && period <= kPeriods ? history.Get<double>(kHistoryAmounts + 8 * (period - 1)) : 0.0,
                  out);
}
