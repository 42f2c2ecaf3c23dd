// What the account analyses print (analysis_print.h).
#include "analysis/analysis_print.h"

#include <algorithm>

#include "objects/fiscal_periods.h"

namespace {

constexpr std::int32_t kLastMonthPeriod = 12;
constexpr std::int32_t kAccountsGroup = 1;
constexpr std::int32_t kBalanceSheetList = 339;
constexpr std::int32_t kProfitAndLossList = 340;
constexpr std::int32_t kBudgetVariant = 1;
constexpr std::int32_t kLastYearVariant = 2;
constexpr std::int32_t kIncomeShareDisplay = 3;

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
  order.fromYearEnd = first > kLastMonthPeriod;
  order.toYearEnd = last > kLastMonthPeriod;
  order.asOfSet = true;
  order.asOfDate = order.toDate;
  order.fiscalYear = 1 - yearsBack;
  order.accountLevel = level;
  order.thisYearBudgets = true;
  if (report.compares) {
    order.variant = report.variant;
    order.includeZeroRows = 1;
  }
  return order;
}

AnalysisReport BalanceSheetAnalysis_PrintedReport(std::int32_t view) {
  constexpr std::int32_t kBalanceSheet = 5, kComparison = 6;
  if (view == 2) return {kComparison, kAnalysisReportGroup, kLastYearVariant, kBalanceSheetList, kLastYearVariant, true};
  if (view == 3 || view == 4) {
    return {kComparison, kAnalysisReportGroup, kBudgetVariant, kBalanceSheetList, kBudgetVariant, true};
  }
  return {kBalanceSheet, kAccountsGroup, 0, kBalanceSheetList};
}

AnalysisReport ProfitLossAnalysis_PrintedReport(const ProfitLossAnalysisState& state) {
  constexpr std::int32_t kProfitAndLoss = 8, kAgainstBudget = 9, kSharesAgainstLastYear = 10, kAgainstLastYear = 12,
                         kSharesAgainstBudget = 13, kMonthlyBudgets = 85;
  const bool shares = state.display == kIncomeShareDisplay;
  const auto comparing = [](std::int32_t report) {
    return AnalysisReport{report, kAnalysisReportGroup, 0, kProfitAndLossList, 0, true};
  };
  switch (state.view) {
    case 2: return comparing(shares ? kSharesAgainstLastYear : kAgainstLastYear);
    case 3:
      return ProfitLoss_ChartShown(state) ? AnalysisReport{kMonthlyBudgets, kAccountsGroup, 0, kProfitAndLossList}
                                          : comparing(kAgainstBudget);
    case 4: return comparing(shares ? kSharesAgainstBudget : kAgainstBudget);
    default: return {kProfitAndLoss, kAccountsGroup, 0, kProfitAndLossList};
  }
}

ReportPrintOrder BalanceSheetAnalysis_PrintOrder(const BalanceSheetAnalysisState& state) {
  ReportPrintOrder order = AnalysisPrint_PeriodsOrder(BalanceSheetAnalysis_PrintedReport(state.view), state.period,
                                                      state.period, state.view == 1 ? 1 : 0, state.level);
  order.fromDate = order.toDate;
  order.fromYearEnd = order.toYearEnd;
  return order;
}

ReportPrintOrder ProfitLossAnalysis_PrintOrder(const ProfitLossAnalysisState& state) {
  return AnalysisPrint_PeriodsOrder(ProfitLossAnalysis_PrintedReport(state), state.first, state.last,
                                    state.view == 1 ? 1 : 0, state.level);
}
