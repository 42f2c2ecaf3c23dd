// The chart of an analysis window (chart_window.h).
#include "services/chart_window.h"

#include "services/chart_component.h"
#include "win/painting.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

constexpr char kChartProperty[] = "ChartFX Window";
// Style bits the analysis charts turn off.
constexpr std::uint32_t kClearedStyleBits = (1u << 0) | (1u << 6) | (1u << 23);

win::HWND CurrentAppWindow() {
  const AppWindowSlot* slot = GetCurrentWindowRecord();
  return slot != nullptr ? slot->hwnd : nullptr;
}

}  // namespace

win::HWND CurrentChartWindow() {
  win::HWND window = CurrentAppWindow();
  return window != nullptr ? static_cast<win::HWND>(win::GetProp(window, kChartProperty)) : nullptr;
}

void CreateChartWindow(ChartValueList** list) {
  const ChartComponent* chart = ChartComponentTable();
  win::HWND window = CurrentAppWindow();
  if (chart == nullptr || window == nullptr) return;
  if (win::HWND old = CurrentChartWindow()) {
    win::RemoveProp(window, kChartProperty);
    win::DestroyWindow(old);
  }
  win::RECT client{};
  win::GetClientRect(window, &client);
  win::HWND made = chart->create(window, 0, 0, client.right - client.left, client.bottom - client.top);
  if (made != nullptr) {
    win::SetProp(window, kChartProperty, made);
    const auto style = static_cast<std::uint32_t>(chart->send(made, kChartStyle, 1, 0));
    chart->send(made, kChartStyle, 0, static_cast<win::LPARAM>(style & ~kClearedStyleBits));
  }
  delete *list;
  *list = new ChartValueList();
}

void DestroyChartWindow(ChartValueList** list) {
  if (ChartComponentTable() == nullptr) return;
  win::HWND window = CurrentAppWindow();
  if (win::HWND chart = CurrentChartWindow()) {
    win::RemoveProp(window, kChartProperty);
    win::DestroyWindow(chart);
  }
  delete *list;
  *list = nullptr;
}

void ResizeChartWindow() {
  win::HWND chart = CurrentChartWindow();
  const AppWindowSlot* slot = GetCurrentWindowRecord();
  if (chart == nullptr || slot == nullptr || slot->itemCount < 2) return;
  const win::RECT first = GetItemEntry(0, CurrentWindow).rect;
  const win::RECT second = GetItemEntry(1, CurrentWindow).rect;
  const int left = first.left + 1;
  const int top = second.top + 1;
  win::MoveWindow(chart, left, top, first.right - 1 - left, first.bottom - 1 - top, win::TRUE);
  win::InvalidateRect(chart, nullptr, win::TRUE);
}

void FillChartValues(const ChartValueList* list, ChartLabelProc label) {
  const ChartComponent* chart = ChartComponentTable();
  win::HWND window = CurrentChartWindow();
  if (chart == nullptr || window == nullptr || list == nullptr) return;
  chart->openData(window);
  for (std::int32_t i = 0; i < list->count && i < kChartSlots; ++i) {
    chart->setValue(window, 0, i, list->values[i]);
    if (label != nullptr) {
      const char* text = list->ids[i] < 1 ? "" : label(list->ids[i]);
      chart->send(window, kChartSetLabel, static_cast<win::WPARAM>(i), reinterpret_cast<win::LPARAM>(text != nullptr ? text : ""));
    }
  }
  chart->closeData(window);
}

void SetChartTitle(const char* text) {
  const ChartComponent* chart = ChartComponentTable();
  win::HWND window = CurrentChartWindow();
  if (chart != nullptr && window != nullptr) chart->send(window, kChartSetTitle, 3, reinterpret_cast<win::LPARAM>(text));
}

void FillChartSeries(const std::vector<double>& values, const std::vector<double>& second,
                     const std::vector<std::string>& labels) {
  const ChartComponent* chart = ChartComponentTable();
  win::HWND window = CurrentChartWindow();
  if (chart == nullptr || window == nullptr) return;
  chart->openData(window);
  for (std::size_t i = 0; i < values.size(); ++i) chart->setValue(window, 0, static_cast<int>(i), values[i]);
  for (std::size_t i = 0; i < second.size(); ++i) chart->setValue(window, 1, static_cast<int>(i), second[i]);
  for (std::size_t i = 0; i < labels.size(); ++i) {
    chart->send(window, kChartSetLabel, static_cast<win::WPARAM>(i), reinterpret_cast<win::LPARAM>(labels[i].c_str()));
  }
  chart->closeData(window);
}
