// Lock-date and open-history tests (open_history_fields.h).
#include "reports/fields/open_history_fields.h"

#include "core/dates.h"
#include "data/company_record.h"
#include "objects/fiscal_periods.h"
#include "objects/record_fields.h"
#include "reports/fields/record_image.h"
#include "reports/fields/report_request.h"

namespace {

constexpr std::int32_t kOpenHistoryChoice = 6;
constexpr std::int32_t kJobBalancesReport = 426;

const ReportRequest& Request() { return CurrentReportRequest; }

// Whether the day (with its flag) lies before the limit; never before a
// limit of day 0.
bool Before(DayNumber day, std::int32_t flag, DayNumber limit, std::int32_t limitFlag) {
  return limit != 0 && FiscalDateBefore(day, flag, limit, limitFlag) != 0;
}

bool InOpenHistory(DayNumber day, std::int32_t flag) {
  if (Before(day, flag, static_cast<DayNumber>(GetEarliestEntryDate()), 0)) return false;
  if (Before(day, flag, static_cast<DayNumber>(GetLockPeriodDate()), 0)) return false;
  return !Before(day, flag, GetFiscalYearStartDate(1), 0);
}

void PutFlag(char* out, bool value) { out[0] = value ? 1 : 0; }

}  // namespace

std::int32_t IsFromDateOnOrAfterLockDate() {
  return Before(Request().fromDate, Request().fromAdjustment, static_cast<DayNumber>(GetLockPeriodDate()), 0) ? 0 : 1;
}

std::int32_t IsFromDateInOpenHistory() { return InOpenHistory(Request().fromDate, Request().fromAdjustment) ? 1 : 0; }

std::int32_t IsAsOfDateInOpenHistory() { return InOpenHistory(Request().asOfDate, Request().asOfAdjustment) ? 1 : 0; }

std::int32_t IsConversionBeforeSelectedYear() {
  std::int32_t year = 0;
  std::int16_t period = 0;
  Date_ToFiscalPeriod(static_cast<DayNumber>(GetEarliestEntryDate()), false, &year, &period);
  return year < Request().fiscalYear || (year == Request().fiscalYear && period == 1) ? 1 : 0;
}

void FromDateOnOrAfterLockDateField(std::int32_t /*id*/, char* out) { PutFlag(out, IsFromDateOnOrAfterLockDate() != 0); }

void FromDateInOpenHistoryField(std::int32_t /*id*/, char* out) { PutFlag(out, IsFromDateInOpenHistory() != 0); }

void ConversionBeforeSelectedYearField(std::int32_t /*id*/, char* out) {
  PutFlag(out, IsConversionBeforeSelectedYear() != 0);
}

void OpenHistoryRowField(std::int32_t id, char* out) {
  const ReportRequest& r = Request();
  PutFlag(out, r.reportMode == kOpenHistoryChoice && IsFromDateInOpenHistory() != 0 && id != 0 && r.jobDetailOff == 0 &&
                   r.auxiliaryFlag == 0);
}

void AllocationInRangeField(std::int32_t id, char* out) {
  const ReportRequest& r = Request();
  if (r.fiscalYear <= 1 || r.reportNumber == kJobBalancesReport) {
    PutFlag(out, true);
    return;
  }
  const RecordImage row(kRecordTypeAllocation, id);
  if (id <= 0 || !row.Exists()) {
    PutFlag(out, false);
    return;
  }
  const std::int32_t flag = (row.Get<std::uint32_t>(allocation::kFlags) & allocation::kYearEnd) != 0 ? 1 : 0;
  PutFlag(out, FiscalDateInRange(row.Get<DayNumber>(allocation::kDate), flag, r.fromDate, r.fromAdjustment, r.toDate,
                                 r.toAdjustment) != 0);
}
