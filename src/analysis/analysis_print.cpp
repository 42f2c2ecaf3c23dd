// What the account analyses print (analysis_print.h).
#include "analysis/analysis_print.h"

#include <algorithm>

#include "objects/fiscal_periods.h"

namespace {

constexpr std::int32_t kLastMonthPeriod = 12;

DayNumber PeriodDay(std::int32_t period, std::int32_t yearsBack, bool firstDay) {
  DayNumber day = 0;
  std::int32_t isPeriod13 = 0;
  FiscalPeriodToDate(static_cast<std::int16_t>(std::min(period, kLastMonthPeriod)), static_cast<std::int16_t>(1 - yearsBack),
                     firstDay, &day, &isPeriod13);
  return day;
}

}  // namespace

ReportPrintOrder AnalysisPrint_PeriodsOrder(const AnalysisReport& report, std::int32_t first, std::int32_t last,
                                            std::int32_t yearsBack, std::int32_t level) {
  ReportPrintOrder order;
  order.reportId = report.reportId;
  order.group = report.group;
  order.subKey = report.subKey;
  order.listNumber = report.listNumber;
  order.datesSet = true;
  order.fromDate = PeriodDay(first, yearsBack, true);
  order.toDate = PeriodDay(last, yearsBack, false);
  order.asOfSet = true;
  order.asOfDate = order.toDate;
  order.fiscalYear = 1 - yearsBack;
  order.accountLevel = level;
  return order;
}
