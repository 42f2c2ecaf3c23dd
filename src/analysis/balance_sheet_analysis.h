// The balance sheet analysis's rows and figures: the accounts of assets,
// liabilities and equity in chart order down to a level (record list 13),
// a blank row before liabilities and before equity, and after the
// sub-accounts of a header marked for a total, a total row (the header's id
// negated); each row's balance at the end of a fiscal period in the view
// chosen, what it is compared with, and its share of its classification.
#pragma once

#include <cstdint>

#include "services/chart_values.h"

constexpr std::int16_t kBalanceSheetRows = 13;

// Views: 0 this year, 1 last year, 2 this year against last year, 3 the
// budget, 4 this year against the budget. Displays of views 0, 1 and 3: 1
// the list, 2 to 4 the chart of assets, liabilities or equity; of views 2
// and 4: 1 the difference in money, 2 the difference in percent.
struct BalanceSheetAnalysisState {
  std::int32_t view = 0;
  std::int32_t period = 1;
  std::int32_t level = 4;
  std::int32_t display = 1;
};
BalanceSheetAnalysisState& BalanceSheetAnalysisNow();

bool BalanceSheetView_Compares(std::int32_t view);

// The balance of the account (a total row's header) in the view.
double BalanceSheet_Balance(std::int32_t account, std::int32_t view, std::int32_t period);
// What views 2 and 4 compare it with: last year, or the budget; 0 in the
// other views.
double BalanceSheet_Comparison(std::int32_t account, std::int32_t view, std::int32_t period);

// A row's figures as the window shows them; shown is false for a blank
// row and an account that cannot be read, amounts false also for a header
// above the level, whose total row carries its amounts.
struct BalanceSheetRow {
  bool shown = false;
  bool amounts = false;
  bool header = false;
  bool total = false;
  std::int32_t account = 0;
  std::int32_t level = 0;
  double balance = 0;
  double comparison = 0;
  // The share of the classification's top account in percent, or the
  // change against the comparison in percent; valid only when hasPercent.
  double percent = 0;
  bool hasPercent = false;
};
BalanceSheetRow BalanceSheet_Row(std::int32_t rowId, const BalanceSheetAnalysisState& state);

constexpr std::int32_t kBalanceSheetListDisplay = 1;
constexpr std::int32_t kBalanceSheetLastDisplay = 4;
constexpr std::int32_t kBalanceSheetMoneyDisplay = 1;
constexpr std::int32_t kBalanceSheetPercentDisplay = 2;
// The highest display the view offers.
std::int32_t BalanceSheet_LastDisplay(std::int32_t view);

// Which of a row's last two columns the view and display show: the
// difference from the comparison in money, and the percent (the change
// against the comparison in the comparing views, else the share of the
// classification).
struct BalanceSheetColumns {
  bool difference = false;
  bool percent = false;
};
BalanceSheetColumns BalanceSheet_ShownColumns(const BalanceSheetAnalysisState& state);
// The classification the display charts; -1 for the list, and in the
// comparing views, which chart nothing.
std::int32_t BalanceSheet_ChartClassification(const BalanceSheetAnalysisState& state);

// Adds to the chart's list the balance in the view of every account of
// list 13 (built here when it is not) in the classification that is a
// detail account or a header at the level; the list keeps the twelve
// largest above 0 and sums the rest.
void BalanceSheet_AddChartValues(std::int32_t classification, const BalanceSheetAnalysisState& state,
                                 ChartValueList* list);

// Registers list 13, built for the level of BalanceSheetAnalysisNow().
void InstallBalanceSheetRows();
