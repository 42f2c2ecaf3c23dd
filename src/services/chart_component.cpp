// The built-in chart component (chart_component.h).
#include "services/chart_component.h"

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "gfx/gdi.h"
#include "services/registry_values.h"
#include "win/painting.h"

namespace {

constexpr char kChartClass[] = "ZorvChart";
constexpr std::uint32_t kInitialStyle = 0x00800041;  // bits 0, 6 and 23: what callers clear
constexpr std::size_t kMostValues = 4096;
constexpr int kMargin = 8;
constexpr int kTitleHeight = 22;
constexpr int kLabelHeight = 18;

std::map<win::HWND, ChartContents> gCharts;
bool gPresent = true;  // built in: there until the setting turns it off

constexpr int kMostLabelRows = 3;

// The rows the labels take: one while every label fits under its own bar,
// more (every second or third label a row lower) when the widest does not,
// so that each label may spread over its neighbours' room.
int LabelRows(win::HDC dc, const std::vector<std::string>& labels, int slot) {
  int widest = 0;
  for (const std::string& text : labels) {
    win::RECT r{0, 0, 0, 0};
    gdi::DrawText(dc, text.c_str(), -1, &r, gdi::DT_CALCRECT | gdi::DT_SINGLELINE | gdi::DT_NOPREFIX);
    widest = std::max(widest, static_cast<int>(r.right - r.left));
  }
  int rows = 1;
  while (rows < kMostLabelRows && widest > rows * slot - 2) ++rows;
  return rows;
}

// The lowest and highest value of the run, each taken with 0.
std::pair<double, double> ValueSpan(const ChartContents& contents) {
  double lowest = 0, highest = 0;
  for (const std::vector<double>* run : {&contents.values, &contents.second}) {
    for (double value : *run) {
      lowest = std::min(lowest, value);
      highest = std::max(highest, value);
    }
  }
  return {lowest, highest};
}

// Draws one value's bar from the zero line within [left, right).
void DrawBar(win::HDC dc, gdi::HBRUSH brush, int left, int right, int zero, double value, double scale) {
  const int height = static_cast<int>(scale * (value < 0 ? -value : value));
  if (height <= 0) return;
  win::RECT r{left, value > 0 ? zero - height : zero, right, value > 0 ? zero : zero + height};
  gdi::FillRect(dc, &r, brush);
}

// Centred under its slot, over as many slots as there are rows, so that it
// meets no label of its own row; the first and last labels move inwards
// rather than lose their ends.
void DrawLabel(win::HDC dc, const win::RECT& client, const std::string& text, int left, int slot, int rows, int row,
               int base) {
  const int centre = left + slot / 2;
  const int half = rows * slot / 2 - 1;
  win::RECT label{centre - half, base + 2 + row * kLabelHeight, centre + half, base + (row + 1) * kLabelHeight};
  const int shift = std::max(0, static_cast<int>(client.left - label.left)) -
                    std::max(0, static_cast<int>(label.right - client.right));
  label.left += shift;
  label.right += shift;
  gdi::DrawText(dc, text.c_str(), -1, &label, gdi::DT_CENTER | gdi::DT_SINGLELINE | gdi::DT_NOPREFIX);
}

void Paint(win::HWND chart) {
  win::PAINTSTRUCT paint{};
  win::HDC dc = win::BeginPaint(chart, &paint);
  win::RECT client{};
  win::GetClientRect(chart, &client);
  const ChartContents& contents = gCharts[chart];
  gdi::HBRUSH white = gdi::CreateSolidBrush(win::RGB(255, 255, 255));
  gdi::FillRect(dc, &client, white);
  gdi::DeleteObject(white);
  gdi::SetBkMode(dc, gdi::TRANSPARENT);
  win::RECT title{client.left + kMargin, client.top + 2, client.right - kMargin, client.top + kTitleHeight};
  gdi::DrawText(dc, contents.title.c_str(), -1, &title, gdi::DT_CENTER | gdi::DT_SINGLELINE | gdi::DT_NOPREFIX);
  const int count = static_cast<int>(std::max(contents.values.size(), contents.second.size()));
  const auto [lowest, highest] = ValueSpan(contents);
  const int width = client.right - client.left - 2 * kMargin;
  const int slot = count > 0 ? width / count : width;
  const int rows = slot > 0 ? LabelRows(dc, contents.labels, slot) : 1;
  const int base = client.bottom - rows * kLabelHeight - kMargin;
  const int top = client.top + kTitleHeight + kMargin;
  const double span = highest - lowest;
  const int zero = span > 0 ? top + static_cast<int>((base - top) * (highest / span)) : base;
  gdi::MoveToEx(dc, client.left + kMargin, zero, nullptr);
  gdi::LineTo(dc, client.right - kMargin, zero);
  if (count == 0 || base <= top || width <= 0) {
    win::EndPaint(chart, &paint);
    return;
  }
  // With every value 0 the labels still name the slots.
  const double scale = span > 0 ? (base - top) / span : 0;
  const bool paired = !contents.second.empty();
  gdi::HBRUSH bar = gdi::CreateSolidBrush(win::RGB(52, 101, 164));
  gdi::HBRUSH secondBar = gdi::CreateSolidBrush(win::RGB(245, 121, 0));
  for (int i = 0; i < count; ++i) {
    const int left = client.left + kMargin + i * slot;
    const int inner = left + slot / 6, outer = left + slot - slot / 6;
    const int middle = paired ? (inner + outer) / 2 : outer;
    const auto at = static_cast<std::size_t>(i);
    if (at < contents.values.size()) DrawBar(dc, bar, inner, middle, zero, contents.values[at], scale);
    if (at < contents.second.size()) DrawBar(dc, secondBar, middle, outer, zero, contents.second[at], scale);
    if (at < contents.labels.size()) DrawLabel(dc, client, contents.labels[at], left, slot, rows, i % rows, base);
  }
  gdi::DeleteObject(bar);
  gdi::DeleteObject(secondBar);
  win::EndPaint(chart, &paint);
}

win::LRESULT ChartProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  switch (message) {
    case win::WM_PAINT: Paint(hwnd); return 0;
    case win::WM_ERASEBKGND: return 1;
    case win::WM_DESTROY: gCharts.erase(hwnd); return 0;
    default: return win::DefWindowProc(hwnd, message, wParam, lParam);
  }
}

bool RegisterChartClass() {
  win::WNDCLASS chartClass{0, ChartProc, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, kChartClass};
  if (win::GetClassInfo(nullptr, kChartClass, &chartClass)) return true;
  return win::RegisterClass(&chartClass) != 0;
}

win::HWND Create(win::HWND parent, int x, int y, int width, int height) {
  if (!RegisterChartClass()) return nullptr;
  win::HWND chart = win::CreateWindow(kChartClass, nullptr, win::WS_CHILD | win::WS_VISIBLE, x, y, width, height, parent,
                                      nullptr, nullptr, nullptr);
  if (chart != nullptr) gCharts[chart].style = kInitialStyle;
  return chart;
}

ChartContents* Find(win::HWND chart) {
  auto found = gCharts.find(chart);
  return found != gCharts.end() ? &found->second : nullptr;
}

win::LRESULT Send(win::HWND chart, int message, win::WPARAM wParam, win::LPARAM lParam) {
  ChartContents* contents = Find(chart);
  if (contents == nullptr) return 0;
  const char* text = reinterpret_cast<const char*>(lParam);
  switch (message) {
    case kChartSetTitle:
      contents->title = text != nullptr ? text : "";
      win::InvalidateRect(chart, nullptr, win::TRUE);
      return 1;
    case kChartSetLabel:
      if (wParam >= kMostValues) return 0;
      if (contents->labels.size() <= wParam) contents->labels.resize(wParam + 1);
      contents->labels[wParam] = text != nullptr ? text : "";
      return 1;
    case kChartStyle:
      if (wParam == 1) return static_cast<win::LRESULT>(contents->style);
      contents->style = static_cast<std::uint32_t>(lParam);
      return 1;
    default: return 0;
  }
}

void OpenData(win::HWND chart) {
  if (ChartContents* contents = Find(chart)) {
    contents->values.clear();
    contents->second.clear();
    contents->labels.clear();
  }
}

void SetValue(win::HWND chart, int series, int index, double value) {
  ChartContents* contents = Find(chart);
  if (contents == nullptr || series < 0 || series >= kChartMostSeries || index < 0 ||
      static_cast<std::size_t>(index) >= kMostValues) {
    return;
  }
  std::vector<double>& run = series == 0 ? contents->values : contents->second;
  if (run.size() <= static_cast<std::size_t>(index)) run.resize(static_cast<std::size_t>(index) + 1);
  run[static_cast<std::size_t>(index)] = value;
}

void CloseData(win::HWND chart) {
  if (Find(chart) != nullptr) win::InvalidateRect(chart, nullptr, win::TRUE);
}

const ChartComponent kComponent{Create, Send, OpenData, SetValue, CloseData};

}  // namespace

void LoadChartComponent() {
  gPresent = ReadRegistryString(sys::HKEY_CURRENT_USER, "Software\\Zorv\\Components", "Charts") != "0";
}

const ChartComponent* ChartComponentTable() { return gPresent ? &kComponent : nullptr; }

void SetChartComponentPresent(bool present) { gPresent = present; }

const ChartContents* GetChartContents(win::HWND chart) { return Find(chart); }
