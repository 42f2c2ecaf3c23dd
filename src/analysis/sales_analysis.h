// The sales analysis's rows and figures: the sold items (record list 15,
// rows 0) or the cards of one kind (rows 1 customers, 2 card-kind 17), each
// with its sales history over a range of fiscal periods of this year, last
// year or both. Modes: 0 this year, 1 last year, 2 this year against last
// year in amounts, 3 the same in percent (items only). Displays by mode
// and rows (list displays only): items 1 sales, cost and profit, 2 with the
// margin, 3 with units and the average cost; items against last year 7
// sales, 8 units, 9 profit, and in percent 12 to 14 the same, 15 the
// margins; cards 16 the amount and its share of all cards, 18 against last
// year, 19 in percent. Chart displays: items 4 the largest sales and 5
// the largest profits, 6 the sales of each period; against last year 10
// the sales and 11 the profit of each period; cards 17 and, against last
// year, 20 the sales of each period.
#pragma once

#include <cstdint>
#include <vector>

#include "services/chart_values.h"

#include "sys/cstring.h"

constexpr std::int16_t kSalesAnalysisRows = 15;

struct SalesAnalysisState {
  std::int32_t first = 1;
  std::int32_t last = 1;
  std::int32_t mode = 0;
  std::int32_t rows = 0;
  std::int32_t display = 1;
};
SalesAnalysisState& SalesAnalysisNow();

// The list displays the rows and mode offer, in their order.
struct SalesDisplayGroup {
  std::int32_t count = 0;
  std::int32_t displays[6] = {};
};
SalesDisplayGroup SalesAnalysis_Displays(std::int32_t rows, std::int32_t mode);
// The chart displays the rows and mode offer, in their order.
SalesDisplayGroup SalesAnalysis_ChartDisplays(std::int32_t rows, std::int32_t mode);
bool SalesAnalysis_IsTopChart(std::int32_t display);
bool SalesAnalysis_IsPeriodChart(std::int32_t display);

// One year's history over the state's range; found is false without a
// history record of that year.
struct SalesYear {
  bool found = false;
  double sales = 0;
  double cost = 0;
  double units = 0;
  double profit = 0;
};
// yearsBack 0 this fiscal year, 1 last year.
SalesYear SalesAnalysis_ItemYear(std::int32_t item, std::int32_t yearsBack, const SalesAnalysisState& state);
SalesYear SalesAnalysis_CardYear(std::int32_t card, std::int32_t yearsBack, const SalesAnalysisState& state);
// The sum of every listed card's amount over the range in the chosen year.
double SalesAnalysis_CardTotal(const SalesAnalysisState& state);

// A figure cell: blank, money, units, a percent, or the text for a percent
// of nothing.
struct SalesCell {
  enum Kind { kBlank, kMoney, kUnits, kPercent, kNoPercent } kind = kBlank;
  double value = 0;
};
struct SalesRowCells {
  SalesCell cells[4];
};
SalesRowCells SalesAnalysis_Cells(std::int32_t rowId, const SalesAnalysisState& state, double cardTotal);

// Adds to the chart's list each listed item's sales (display 4, last
// year's in mode 1) or profit (display 5, last year's in modes 1 to 3)
// over the range; the list keeps the twelve largest above 0 and sums the
// rest.
void SalesAnalysis_AddTopValues(const SalesAnalysisState& state, ChartValueList* list);

// The bars of a chart of periods, one for each period of the range: the
// sum over all listed rows of the cards' sales, or the items' sales
// (displays 6 and 10) or profit (display 11), of the chosen year, and in
// mode 2 this year's and last year's.
struct SalesChartSeries {
  std::vector<double> values;
  std::vector<double> lastYear;  // mode 2 only
};
SalesChartSeries SalesAnalysis_PeriodSeries(const SalesAnalysisState& state);

// Registers list 15, built for the rows of SalesAnalysisNow().
void InstallSalesAnalysisRows();
