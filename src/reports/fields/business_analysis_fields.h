// The business analysis report: a chosen measure (the analysis kind in the
// request's reportChoice2) against income, month by month over three fiscal
// years, and a summary of the profit-and-loss lines of the request's fiscal
// year; with the ratio of the two as a percentage or, for the balance-sheet
// measures, as a number of days.
//
// Row numbers: 60 and below are month rows, row / 20 the year block (0 the
// year before the current fiscal year, 1 the current, 2 the next) and
// row % 20 the fiscal period; above 60 a summary row, row % 10 its line.
// Nothing here writes a record or begins an update.
#pragma once

#include <cstdint>

// The kinds of analysis.
enum AnalysisKind : std::int32_t {
  kAnalysisGrossProfit = 0,
  kAnalysisOperatingProfit = 1,
  kAnalysisNetProfit = 2,
  kAnalysisReceivables = 3,
  kAnalysisPayables = 4,
  kAnalysisInventory = 5,
  kAnalysisCurrentRatio = 6,
  kAnalysisProfitAndLoss = 7,
};

// The measure and the income of a row; previousYear moves a summary row one
// fiscal year back (month rows ignore it).
double GetAnalysisMeasure(std::int32_t row, bool previousYear);
double GetAnalysisIncome(std::int32_t row, bool previousYear);

// The fields (the id is the row number).
void AnalysisTitleField(std::int32_t row, char* out);
void AnalysisYearLabelField(std::int32_t row, char* out);
void AnalysisRowHeadingField(std::int32_t row, char* out);
void AnalysisMeasureHeadingField(std::int32_t row, char* out);
void AnalysisIncomeHeadingField(std::int32_t row, char* out);
void AnalysisRatioHeadingField(std::int32_t row, char* out);
void AnalysisRowNameField(std::int32_t row, char* out);
void AnalysisMeasureField(std::int32_t row, char* out);
void AnalysisIncomeField(std::int32_t row, char* out);
void AnalysisRatioField(std::int32_t row, char* out);
