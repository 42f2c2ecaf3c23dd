// The balance sheet analysis's rows and figures (balance_sheet_analysis.h).
#include "analysis/balance_sheet_analysis.h"

#include <vector>

#include "analysis/analysis_account_rows.h"
#include "analysis/period_balances.h"
#include "data/company_record.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"

namespace {

constexpr std::int16_t kBalanceSheetClasses = 3;

BalanceSheetAnalysisState state;

void BalanceSheetRowsCase(std::int16_t n) {
  std::vector<std::int32_t> rows;
  for (std::int16_t k = 0; k < kBalanceSheetClasses; ++k) {
    std::vector<std::int32_t> classRows;
    AnalysisAccount_AppendClassRows(&classRows, k, state.level, n);
    if (classRows.empty()) continue;
    if (!rows.empty()) rows.push_back(0);
    rows.insert(rows.end(), classRows.begin(), classRows.end());
  }
  ResetRecordList(n);
  SetRecordListFromArray(rows.data(), static_cast<std::int32_t>(rows.size()), n);
}

double Percent(double part, double whole) { return part * 100 / whole; }

}  // namespace

BalanceSheetAnalysisState& BalanceSheetAnalysisNow() { return state; }

bool BalanceSheetView_Compares(std::int32_t view) { return view == 2 || view == 4; }

double BalanceSheet_Balance(std::int32_t account, std::int32_t view, std::int32_t period) {
  if (view == 3) return Account_SumPeriods(account, period, true, false);
  return Account_GetPeriodBalance(account, period, view == 1 ? 0 : 1);
}

double BalanceSheet_Comparison(std::int32_t account, std::int32_t view, std::int32_t period) {
  if (view == 2) return Account_GetPeriodBalance(account, period, 0);
  if (view == 4) return Account_SumPeriods(account, period, true, false);
  return 0;
}

BalanceSheetRow BalanceSheet_Row(std::int32_t rowId, const BalanceSheetAnalysisState& s) {
  BalanceSheetRow row;
  row.total = rowId < 0;
  row.account = row.total ? -rowId : rowId;
  const AnalysisAccountFacts f = AnalysisAccount_Read(row.account);
  if (!f.found) return row;
  row.header = f.header;
  row.level = f.level;
  row.shown = true;
  // A header above the level shows its name alone; its total row, when it
  // has one, carries the amounts.
  if (f.header && f.level < s.level && !row.total) return row;
  row.amounts = true;
  row.balance = BalanceSheet_Balance(row.account, s.view, s.period);
  if (BalanceSheetView_Compares(s.view)) {
    row.comparison = BalanceSheet_Comparison(row.account, s.view, s.period);
    row.hasPercent = row.comparison != 0;
    if (row.hasPercent) row.percent = Percent(row.balance - row.comparison, row.comparison);
    return row;
  }
  const double whole = BalanceSheet_Balance(GetAccountByClassKey(f.classification), s.view, s.period);
  row.hasPercent = whole != 0;
  if (row.hasPercent) row.percent = Percent(row.balance, whole);
  return row;
}

std::int32_t BalanceSheet_LastDisplay(std::int32_t view) {
  return BalanceSheetView_Compares(view) ? kBalanceSheetPercentDisplay : kBalanceSheetLastDisplay;
}

BalanceSheetColumns BalanceSheet_ShownColumns(const BalanceSheetAnalysisState& s) {
  if (!BalanceSheetView_Compares(s.view)) return {false, true};
  return {s.display == kBalanceSheetMoneyDisplay, s.display == kBalanceSheetPercentDisplay};
}

std::int32_t BalanceSheet_ChartClassification(const BalanceSheetAnalysisState& s) {
  if (BalanceSheetView_Compares(s.view) || s.display <= kBalanceSheetListDisplay) return -1;
  return s.display - 2;
}

void BalanceSheet_AddChartValues(std::int32_t classification, const BalanceSheetAnalysisState& s,
                                 ChartValueList* list) {
  if (list == nullptr) return;
  if (!IsRecordListBuilt(kBalanceSheetRows)) BuildRecordList(kBalanceSheetRows);
  const std::int32_t* rows = RecordListBlock(kBalanceSheetRows);
  const std::int32_t count = RecordListCount(kBalanceSheetRows);
  for (std::int32_t i = 0; rows != nullptr && i < count; ++i) {
    if (rows[i] <= 0) continue;
    const AnalysisAccountFacts f = AnalysisAccount_Read(rows[i]);
    if (!f.found || f.classification != classification || (f.header && f.level != s.level)) continue;
    ChartTopValues_Add(BalanceSheet_Balance(rows[i], s.view, s.period), rows[i], list);
  }
}

void InstallBalanceSheetRows() { SetRecordListCase(kBalanceSheetRows, BalanceSheetRowsCase); }
