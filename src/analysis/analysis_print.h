// What the analyses print: the report the catalogue holds for the view's
// figures, over the whole fiscal periods the window shows, in the year it
// shows and, for the accounts, to its level.
#pragma once

#include <cstdint>

#include "analysis/balance_sheet_analysis.h"
#include "analysis/profit_loss_analysis.h"
#include "objects/report_print_order.h"

// An order for the report (its number, catalogue group and sub-key, and
// record list) over fiscal periods first to last of this year (yearsBack
// 0) or last year (1): from the first period's first day to the last one's
// last day (period 13, the year-end adjustments, on the year's last day as
// a year-end date), with the as-of date on that last day, listing accounts
// down to level (0: the report's own).
//
// The budgets read are this year's. A report that compares lists every
// account, as the analysis does, and reads its comparison from its
// variant (1 the budget, 2 last year; 0 none).
struct AnalysisReport {
  std::int32_t reportId = 0;
  std::int32_t group = 0;
  std::int32_t subKey = 0;
  std::int32_t listNumber = 0;
  std::int32_t variant = 0;
  bool compares = false;
};
// The catalogue group of the reports only the analyses print.
constexpr std::int32_t kAnalysisReportGroup = -1;
ReportPrintOrder AnalysisPrint_PeriodsOrder(const AnalysisReport& report, std::int32_t first, std::int32_t last,
                                            std::int32_t yearsBack, std::int32_t level);

// The report a view prints. The balance sheet analysis: this year's and
// last year's balances the Balance Sheet, the comparing view beside last
// year's, the budget views beside the budget. The profit and loss
// analysis: this year's and last year's amounts the Profit & Loss, the
// comparing views beside last year's or the budget, as amounts or as
// shares of income; the budget view beside this year's, or while its chart
// shows, each month's budget.
AnalysisReport BalanceSheetAnalysis_PrintedReport(std::int32_t view);
AnalysisReport ProfitLossAnalysis_PrintedReport(const ProfitLossAnalysisState& state);
// What Print orders: the view's report over the window's periods, in the
// view's year (last year in view 1), to the window's level; the balance
// sheet as of the period's last day.
ReportPrintOrder BalanceSheetAnalysis_PrintOrder(const BalanceSheetAnalysisState& state);
ReportPrintOrder ProfitLossAnalysis_PrintOrder(const ProfitLossAnalysisState& state);
