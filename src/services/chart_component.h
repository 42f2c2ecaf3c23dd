// The chart component: the program's own bar chart, a child window drawn
// with the platform's drawing calls, reached as the analysis windows reach
// an outside component, through a table of five entry points. The table
// is there unless the settings store turns charts off (value "Charts" of
// "Software\Zorv\Components" in the user's hive is "0"); without it every
// chart operation does nothing and the windows show their text instead.
//
// A chart holds a title, a run of values with their labels and a style
// word. The calls and the messages it knows:
//   create       a chart child window of parent at (x, y), width by height;
//   send         33 (wParam 3) sets the title to the text at lParam; 37
//                sets the label of value wParam to the text at lParam; 68
//                answers the style word (wParam 1) or sets it to lParam
//                (wParam 0);
//   open data    begins a new run of values (the old ones go);
//   set value    sets value i (0 to 4095) of series 0 or 1 of the run;
//   close data   ends the run and redraws.
// Each value has its slot, a second series' bar beside the first's. Bars
// rise from the zero line, or fall from it for values below 0, in
// proportion to the span from the lowest value (or 0) to the highest (or
// 0); the zero line is the base while no value is below 0. A value of 0
// draws no bar.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "win/window.h"

struct ChartComponent {
  win::HWND (*create)(win::HWND parent, int x, int y, int width, int height);
  win::LRESULT (*send)(win::HWND chart, int message, win::WPARAM wParam, win::LPARAM lParam);
  void (*openData)(win::HWND chart);
  void (*setValue)(win::HWND chart, int series, int index, double value);
  void (*closeData)(win::HWND chart);
};

constexpr int kChartSetTitle = 33;
constexpr int kChartSetLabel = 37;
constexpr int kChartStyle = 68;
constexpr int kChartMostSeries = 2;

// Reads the setting and makes the table there or absent (start-up).
void LoadChartComponent();
// The table; null when charts are off.
const ChartComponent* ChartComponentTable();
// Turns the component on or off (tests, and the setting at start-up).
void SetChartComponentPresent(bool present);

// What a chart shows (for tests).
struct ChartContents {
  std::string title;
  std::vector<double> values;  // the first series
  std::vector<double> second;  // the second series; empty with one
  std::vector<std::string> labels;
  std::uint32_t style = 0;
};
const ChartContents* GetChartContents(win::HWND chart);
