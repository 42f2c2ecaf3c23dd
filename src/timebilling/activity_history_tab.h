// What the History tab of the activity information window shows: the
// fields of its month cells, their texts, the years' totals and headings.
// The current year's block is on the left, the comparison year's on the
// right; each block has a units, a sales and a costs column of the twelve
// months of the fiscal year, with their totals below.
#pragma once

#include <cstdint>

#include "sys/cstring.h"
#include "timebilling/activity_history.h"

constexpr std::int32_t kHistoryIdentifierField = 13;
constexpr std::int32_t kHistoryNameField = 14;
constexpr std::int32_t kFirstMonthNameField = 15;  // to 26
constexpr std::int32_t kCurrentBlockField = 30;
constexpr std::int32_t kComparisonBlockField = 31;
constexpr std::int32_t kFirstTotalField = 40;  // 40-42 current, 43-45 comparison
constexpr std::int32_t kLastTotalField = 45;
constexpr std::int32_t kBackArrowField = 50;
constexpr std::int32_t kBackClickField = 51;
constexpr std::int32_t kForwardArrowField = 52;
constexpr std::int32_t kForwardClickField = 53;
constexpr std::int32_t kHistoryFrameField = 101;  // 101-103
constexpr std::int32_t kComparisonYearField = 104;
constexpr std::int32_t kHistoryHeadingField = 105;
constexpr std::int32_t kCurrentYearHeadingField = 106;
constexpr std::int32_t kComparisonYearHeadingField = 107;
constexpr std::int32_t kFirstHistoryCellField = 110;
constexpr std::int32_t kLastHistoryCellField = 181;

// A month cell: the year block, column and month (1-12) of a field.
struct ActivityHistoryCellPlace {
  bool comparison = false;
  ActivityHistoryColumn column = ActivityHistoryColumn::kUnits;
  std::int32_t month = 0;
};
// False for a field that is no month cell.
bool ActivityHistory_CellOfField(std::int32_t field, ActivityHistoryCellPlace* place);
// A total's block and column; false for a field that is no total.
bool ActivityHistory_TotalOfField(std::int32_t field, bool* comparison, ActivityHistoryColumn* column);
// The history field id that a cell shows: the record's units, sale amount
// or cost of the month.
std::int32_t ActivityHistory_CellRecordField(const ActivityHistoryCellPlace& place);

// The sum of the year's twelve months of a column: units to 3 places,
// amounts to 2; 0 without a record.
double ActivityHistory_Total(std::int32_t activity, std::int16_t year, ActivityHistoryColumn column);
// A figure as the tab shows it: units with up to 3 decimals, amounts as
// money.
sys::CString ActivityHistory_FigureText(ActivityHistoryColumn column, double value);
// The name of the calendar month that is month n (1-12) of the fiscal year.
sys::CString ActivityHistory_MonthName(std::int32_t n);
// A text of list 11000 with ^0 replaced by the year.
sys::CString ActivityHistory_YearText(std::int16_t item, std::int16_t year);
