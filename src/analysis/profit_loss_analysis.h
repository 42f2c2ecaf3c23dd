// The profit and loss analysis's rows and figures: the income and expense
// accounts in chart order down to a level (record list 14), classification
// by classification (income and expenses always, the others when they hold
// accounts below their top one), a blank row before each but the first, a
// total row after the sub-accounts of a header marked for one, the gross
// profit after cost of sales, the operating profit after expenses and the
// net profit at the end; each row's amount over a range of fiscal periods
// in the view chosen, its second amount (the year to date, last year or
// the budget), what it is compared with and its share of income.
#pragma once

#include <cstdint>
#include <vector>

constexpr std::int16_t kProfitLossRows = 14;
// Rows that sum classifications 3 to 4, 3 to 5, and 3 to 8.
constexpr std::int32_t kProfitLossGrossProfitRow = 2147483641;
constexpr std::int32_t kProfitLossOperatingProfitRow = 2147483642;
constexpr std::int32_t kProfitLossNetProfitRow = 2147483645;

// Views: 0 this year, 1 last year, 2 this year against last year, 3 the
// budget, 4 this year against the budget. Displays of views 0, 1 and 3: 0
// the list, 1 the chart; of views 2 and 4: 1 the difference in money, 2 in
// percent, 3 the shares of income, 4 the chart.
struct ProfitLossAnalysisState {
  std::int32_t view = 0;
  std::int32_t first = 1;
  std::int32_t last = 1;
  std::int32_t level = 4;
  std::int32_t display = 0;
};
ProfitLossAnalysisState& ProfitLossAnalysisNow();

bool ProfitLossView_Compares(std::int32_t view);

// An account's (or a profit row's) figures in the view: the amount over the
// range, the second amount, and in views 2 and 4 what it is compared with.
struct ProfitLossFigures {
  double range = 0;
  double second = 0;
  double comparison = 0;
};
ProfitLossFigures ProfitLoss_Figures(std::int32_t rowId, const ProfitLossAnalysisState& state);

// A row as the window shows it; shown is false for a blank row and an
// account that cannot be read, amounts false also for a header above the
// level, whose total row carries its amounts. The percents are valid only
// with their flags: the change against the comparison, and the shares of
// the income top account's range amount and comparison.
struct ProfitLossRow {
  bool shown = false;
  bool amounts = false;
  bool bold = false;
  bool total = false;
  bool profit = false;
  std::int32_t account = 0;
  std::int32_t level = 1;
  ProfitLossFigures figures;
  double change = 0;
  bool hasChange = false;
  double incomeShare = 0;
  bool hasIncomeShare = false;
  double comparisonShare = 0;
  bool hasComparisonShare = false;
};
ProfitLossRow ProfitLoss_Row(std::int32_t rowId, const ProfitLossAnalysisState& state);

constexpr std::int32_t kProfitLossChartDisplay = 1;
constexpr std::int32_t kProfitLossComparingChartDisplay = 4;
bool ProfitLoss_ChartShown(const ProfitLossAnalysisState& state);

// The chart's bars, one for each period of the range: the net profit over
// that period alone in the view, and in views 2 and 4 what it is compared
// with (empty in the other views).
struct ProfitLossChartSeries {
  std::vector<double> amounts;
  std::vector<double> comparisons;
};
ProfitLossChartSeries ProfitLoss_ChartSeries(const ProfitLossAnalysisState& state);

// Registers list 14, built for the level of ProfitLossAnalysisNow().
void InstallProfitLossRows();
