// The chart an analysis window shows in place of its list: made over the
// chart area of the window's layout (its first two display items), the
// list's scroll bar hidden while it is there; filled with the largest
// values or with one or two series of periods labelled by their months.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "services/chart_window.h"
#include "sys/cstring.h"

// Replaces the window's chart with an empty one and readies *values for
// it; false without the chart component.
bool AnalysisChart_Make(std::int32_t window, ChartValueList** values);
// Removes the window's chart, if it has one, and shows the list again.
void AnalysisChart_Remove(std::int32_t window, ChartValueList** values);
bool AnalysisChart_Shown(std::int32_t window);

// Hands the largest values of the list, labelled through label, to the
// window's chart under the title.
void AnalysisChart_ShowTopValues(std::int32_t window, const ChartValueList* values, ChartLabelProc label,
                                 const sys::CString& title);
// Hands one series (or two, second not empty), one value for each period
// from first on, to the window's chart, each labelled with its month.
void AnalysisChart_ShowPeriods(std::int32_t window, std::int32_t first, const std::vector<double>& values,
                               const std::vector<double>& second);

// The month name of each period from first to last (period 13 is named
// as such).
std::vector<std::string> AnalysisChart_PeriodLabels(std::int32_t first, std::int32_t last);
