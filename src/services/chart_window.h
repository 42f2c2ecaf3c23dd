// The chart of an analysis window: made as a child of the current window,
// filling its client area, kept as the window's property "ChartFX Window",
// placed over its display items, filled from its list of largest values
// (chart_values.h) and titled. Without the chart component every call does
// nothing, and the list is not made.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "services/chart_values.h"
#include "win/window.h"

// Gives the chart's label for an id (an account's name, for example).
using ChartLabelProc = const char* (*)(std::int32_t id);

// Replaces any chart of the current window with a new one and makes a
// zeroed list for it in *list (an old list there is freed first).
void CreateChartWindow(ChartValueList** list);
// Removes the current window's chart and frees the list.
void DestroyChartWindow(ChartValueList** list);
// Places the chart between the current window's first two display items:
// the first item's left, right and bottom, the second's top, each one
// pixel inwards.
void ResizeChartWindow();
// Hands the list's values to the chart, labelled through label (when not
// null; ids below 1 get no label).
void FillChartValues(const ChartValueList* list, ChartLabelProc label);
// Hands the chart one series of values, or two (second not empty) drawn
// side by side, each point labelled in order.
void FillChartSeries(const std::vector<double>& values, const std::vector<double>& second,
                     const std::vector<std::string>& labels);
void SetChartTitle(const char* text);
// The current window's chart; null when it has none.
win::HWND CurrentChartWindow();
