// The profit and loss analysis's rows and figures (profit_loss_analysis.h).
#include "analysis/profit_loss_analysis.h"

#include <vector>

#include "analysis/analysis_account_rows.h"
#include "analysis/period_balances.h"
#include "core/rounding.h"
#include "data/company_record.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"

namespace {

constexpr std::int16_t kIncome = 3, kCostOfSales = 4, kExpenses = 5, kUnused = 6, kOtherIncome = 7,
                       kOtherExpenses = 8;

ProfitLossAnalysisState state;

void AppendAfterBlank(std::vector<std::int32_t>* rows, std::int32_t row) {
  rows->push_back(0);
  rows->push_back(row);
}

void ProfitLossRowsCase(std::int16_t n) {
  bool deeper[kOtherExpenses + 1] = {};
  for (std::int16_t c = kIncome; c <= kOtherExpenses; ++c) deeper[c] = AnalysisAccount_ClassHasSubAccounts(c, n);
  std::vector<std::int32_t> rows;
  for (std::int16_t c = kIncome; c <= kOtherExpenses; ++c) {
    if (c == kIncome || c == kExpenses || deeper[c]) {
      std::vector<std::int32_t> classRows;
      AnalysisAccount_AppendClassRows(&classRows, c, state.level, n);
      if (!rows.empty() && !classRows.empty()) rows.push_back(0);
      rows.insert(rows.end(), classRows.begin(), classRows.end());
    }
    if (c == kCostOfSales && deeper[kIncome] && deeper[kCostOfSales]) {
      AppendAfterBlank(&rows, kProfitLossGrossProfitRow);
    }
    if (c == kExpenses && (deeper[kOtherIncome] || deeper[kOtherExpenses])) {
      AppendAfterBlank(&rows, kProfitLossOperatingProfitRow);
    }
  }
  AppendAfterBlank(&rows, kProfitLossNetProfitRow);
  ResetRecordList(n);
  SetRecordListFromArray(rows.data(), static_cast<std::int32_t>(rows.size()), n);
}

bool IsProfitRow(std::int32_t rowId) {
  return rowId == kProfitLossGrossProfitRow || rowId == kProfitLossOperatingProfitRow ||
         rowId == kProfitLossNetProfitRow;
}

std::int16_t LastClassOf(std::int32_t profitRow) {
  if (profitRow == kProfitLossGrossProfitRow) return kCostOfSales;
  if (profitRow == kProfitLossOperatingProfitRow) return kExpenses;
  return kOtherExpenses;
}

ProfitLossFigures AccountFigures(std::int32_t account, const ProfitLossAnalysisState& s) {
  ProfitLossFigures f;
  const std::int32_t yearIndex = s.view == 1 ? 0 : 1;
  switch (s.view) {
    case 3:
      f.range = Account_SumPeriodRange(account, s.first, s.last, true);
      f.second = Account_SumPeriodRange(account, 1, s.last, true);
      break;
    case 4:
      f.range = Account_RangeTotal(account, yearIndex, s.first, s.last);
      f.second = Account_SumPeriodRange(account, s.first, s.last, true);
      f.comparison = f.second;
      break;
    case 2:
      f.range = Account_RangeTotal(account, yearIndex, s.first, s.last);
      f.second = Account_RangeTotal(account, 0, s.first, s.last);
      f.comparison = f.second;
      break;
    default:
      f.range = Account_RangeTotal(account, yearIndex, s.first, s.last);
      f.second = Account_RangeTotal(account, yearIndex, 1, s.last);
      break;
  }
  return f;
}

// Each classification's top account's figures, income positive (an
// account kept on the debit side taken off), summed to cents.
ProfitLossFigures ProfitFigures(std::int32_t profitRow, const ProfitLossAnalysisState& s) {
  ProfitLossFigures sum;
  for (std::int16_t c = kIncome; c <= LastClassOf(profitRow); ++c) {
    if (c == kUnused) continue;
    const std::int32_t top = GetAccountByClassKey(c);
    const AnalysisAccountFacts facts = AnalysisAccount_Read(top);
    if (!facts.found) continue;
    const double sign = facts.creditNormal ? 1 : -1;
    const ProfitLossFigures f = AccountFigures(top, s);
    sum.range = RoundToDecimals(2, sum.range + sign * f.range);
    sum.second = RoundToDecimals(2, sum.second + sign * f.second);
    sum.comparison = RoundToDecimals(2, sum.comparison + sign * f.comparison);
  }
  return sum;
}

bool Share(double part, double whole, double* percent) {
  if (whole == 0) return false;
  *percent = part * 100 / whole;
  return true;
}

}  // namespace

ProfitLossAnalysisState& ProfitLossAnalysisNow() { return state; }

bool ProfitLossView_Compares(std::int32_t view) { return view == 2 || view == 4; }

ProfitLossFigures ProfitLoss_Figures(std::int32_t rowId, const ProfitLossAnalysisState& s) {
  if (IsProfitRow(rowId)) return ProfitFigures(rowId, s);
  return AccountFigures(rowId < 0 ? -rowId : rowId, s);
}

ProfitLossRow ProfitLoss_Row(std::int32_t rowId, const ProfitLossAnalysisState& s) {
  ProfitLossRow row;
  if (rowId == 0) return row;
  row.profit = IsProfitRow(rowId);
  row.total = rowId < 0;
  row.account = row.total ? -rowId : rowId;
  if (!row.profit) {
    const AnalysisAccountFacts f = AnalysisAccount_Read(row.account);
    if (!f.found) return row;
    row.level = f.level;
    row.bold = f.header && !row.total;
    row.shown = true;
    // A header above the level shows its name alone; its total row, when it
    // has one, carries the amounts.
    if (f.header && f.level < s.level && !row.total) return row;
  }
  row.shown = true;
  row.bold = row.bold || row.profit;
  row.amounts = true;
  row.figures = ProfitLoss_Figures(rowId, s);
  if (!ProfitLossView_Compares(s.view)) return row;
  row.hasChange = Share(row.figures.range - row.figures.comparison, row.figures.comparison, &row.change);
  const ProfitLossFigures income = ProfitLoss_Figures(GetAccountByClassKey(kIncome), s);
  row.hasIncomeShare = Share(row.figures.range, income.range, &row.incomeShare);
  row.hasComparisonShare = Share(row.figures.comparison, income.comparison, &row.comparisonShare);
  return row;
}

bool ProfitLoss_ChartShown(const ProfitLossAnalysisState& s) {
  return s.display == (ProfitLossView_Compares(s.view) ? kProfitLossComparingChartDisplay : kProfitLossChartDisplay);
}

ProfitLossChartSeries ProfitLoss_ChartSeries(const ProfitLossAnalysisState& s) {
  ProfitLossChartSeries series;
  for (std::int32_t p = s.first; p <= s.last; ++p) {
    ProfitLossAnalysisState one = s;
    one.first = one.last = p;
    const ProfitLossFigures f = ProfitFigures(kProfitLossNetProfitRow, one);
    series.amounts.push_back(f.range);
    if (ProfitLossView_Compares(s.view)) series.comparisons.push_back(f.comparison);
  }
  return series;
}

void InstallProfitLossRows() { SetRecordListCase(kProfitLossRows, ProfitLossRowsCase); }
