// The analysis chart in a window: made as the current window's child and
// property, its style bits cleared, placed between the window's first two
// display items, filled with the largest values and their labels (none for
// the others slot) and drawn as bars in proportion; without the chart
// component nothing is made and no value is kept.
#include "services/chart_window.h"

#include <gtest/gtest.h>

#include "services/chart_component.h"
#include "win/headless.h"
#include "win/painting.h"
#include "windows/window_table.h"

namespace {

const char* LabelOf(std::int32_t id) {
  static std::string text;
  text = std::to_string(id);
  return text.c_str();
}

win::LRESULT PlainProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  return win::DefWindowProc(hwnd, message, wParam, lParam);
}

class ChartWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    win::headless::Reset();
    win::WNDCLASS plain{0, PlainProc, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, "ChartTestWindow"};
    win::RegisterClass(&plain);
    window_ = win::CreateWindow("ChartTestWindow", "Analysis", win::WS_OVERLAPPEDWINDOW | win::WS_VISIBLE, 10, 10, 420,
                                320, nullptr, nullptr, nullptr, nullptr);
    items_[0].rect = {20, 40, 380, 260};
    items_[1].rect = {20, 60, 380, 80};
    AppWindows[0] = AppWindowSlot{};
    AppWindows[0].hwnd = window_;
    AppWindows[0].items = items_;
    AppWindows[0].itemCount = 2;
    WindowCount = 1;
    CurrentWindow = 0;
    SetChartComponentPresent(true);
  }
  void TearDown() override {
    DestroyChartWindow(&list_);
    win::DestroyWindow(window_);
    AppWindows[0] = AppWindowSlot{};
    WindowCount = 0;
    CurrentWindow = -1;
    SetChartComponentPresent(true);
    win::headless::Reset();
  }

  win::HWND window_ = nullptr;
  DisplayItemEntry items_[2] = {};
  ChartValueList* list_ = nullptr;
};

TEST_F(ChartWindowTest, ChartShowsTheLargestValuesAsBarsBetweenTheItems) {
  CreateChartWindow(&list_);
  win::HWND chart = CurrentChartWindow();
  ASSERT_NE(chart, nullptr);
  ASSERT_NE(list_, nullptr);
  EXPECT_EQ(win::GetParent(chart), window_);
  EXPECT_EQ(GetChartContents(chart)->style, 0u) << "bits 0, 6 and 23 cleared";
  for (int i = 1; i <= 14; ++i) ChartTopValues_Add(i == 14 ? 0.5 : i, 100 + i, list_);
  FillChartValues(list_, LabelOf);
  SetChartTitle("Largest expenses");
  ResizeChartWindow();
  const ChartContents* contents = GetChartContents(chart);
  EXPECT_EQ(contents->title, "Largest expenses");
  ASSERT_EQ(contents->values.size(), 13u);
  EXPECT_EQ(contents->values[0], 13);
  EXPECT_EQ(contents->values[12], 1.5);
  EXPECT_EQ(contents->labels[0], "113");
  EXPECT_EQ(contents->labels[12], "") << "the others slot has no label";
  win::RECT placed{};
  win::GetWindowRect(chart, &placed);
  win::POINT corner{placed.left, placed.top};
  win::ScreenToClient(window_, &corner);
  EXPECT_EQ(corner.x, 21);
  EXPECT_EQ(corner.y, 61);
  EXPECT_EQ(placed.right - placed.left, 358);
  EXPECT_EQ(placed.bottom - placed.top, 198);
  win::UpdateWindow(window_);
  win::UpdateWindow(chart);
  // The tallest bar (first) reaches higher than the smallest (last).
  win::RECT client{};
  win::GetClientRect(chart, &client);
  const int slot = (client.right - 16) / 13;
  const win::DWORD bar = 0x3465A4;  // the bars' colour as the pixel reads (0x00RRGGBB)
  EXPECT_EQ(win::headless::GetWindowPixel(chart, {8 + slot / 2, 40}), bar);
  EXPECT_NE(win::headless::GetWindowPixel(chart, {8 + 12 * slot + slot / 2, 40}), bar);
  int base = client.bottom - 1;
  while (base > 0 && win::headless::GetWindowPixel(chart, {8 + slot / 2, base}) != bar) --base;
  EXPECT_EQ(win::headless::GetWindowPixel(chart, {8 + 12 * slot + slot / 2, base - 1}), bar);
}

// Labels wider than a bar's room go on staggered rows (up to three), each
// over its neighbours' room, and the bars rise from higher to leave them
// room; the row of the base line shows how many rows the labels took.
TEST_F(ChartWindowTest, LabelsTooWideForTheirBarsAreStaggeredOverMoreRows) {
  struct Case {
    const char* label;
    int rows;
  } cases[] = {{"7", 1}, {"Office Equipment", 3}};
  for (const Case& c : cases) {
    CreateChartWindow(&list_);
    win::HWND chart = CurrentChartWindow();
    ASSERT_NE(chart, nullptr);
    for (int i = 1; i <= 12; ++i) ChartTopValues_Add(i, i, list_);
    static std::string label;
    label = c.label;
    FillChartValues(list_, [](std::int32_t) { return label.c_str(); });
    ResizeChartWindow();
    win::UpdateWindow(chart);
    win::RECT client{};
    win::GetClientRect(chart, &client);
    const int base = client.bottom - c.rows * 18 - 8;
    EXPECT_EQ(win::headless::GetWindowPixel(chart, {client.right - 9, base}), 0x000000u) << c.label;
    EXPECT_EQ(win::headless::GetWindowPixel(chart, {client.right - 9, base - 1}), 0xFFFFFFu) << c.label;
  }
}

// Two series share each label's slot, the second's bar beside the first's;
// a value below 0 hangs from the zero line, which then rises off the base.
TEST_F(ChartWindowTest, ASecondSeriesStandsBesideTheFirstAndLossesHangBelowTheZeroLine) {
  CreateChartWindow(&list_);
  win::HWND chart = CurrentChartWindow();
  ASSERT_NE(chart, nullptr);
  FillChartSeries({3, -1}, {2, 0}, {"Jan", "Feb"});
  ResizeChartWindow();
  const ChartContents* contents = GetChartContents(chart);
  EXPECT_EQ(contents->values, (std::vector<double>{3, -1}));
  EXPECT_EQ(contents->second, (std::vector<double>{2, 0}));
  EXPECT_EQ(contents->labels, (std::vector<std::string>{"Jan", "Feb"}));
  win::UpdateWindow(window_);
  win::UpdateWindow(chart);
  win::RECT client{};
  win::GetClientRect(chart, &client);
  int zero = client.bottom - 1;
  while (zero > 0 && win::headless::GetWindowPixel(chart, {client.right - 9, zero}) != 0x000000u) --zero;
  EXPECT_LT(zero, client.bottom - 18 - 8 - 10) << "the zero line stands above the base to leave the loss room";
  const int slot = (client.right - 16) / 2;
  const win::DWORD first = 0x3465A4, second = 0xF57900, white = 0xFFFFFF;
  struct Probe {
    const char* what;
    int x, dy;
    win::DWORD colour;
  } const probes[] = {
      {"January's first series rises", 8 + slot / 6 + 2, -5, first},
      {"nothing of it below the line", 8 + slot / 6 + 2, 5, white},
      {"January's second series beside it", 8 + slot - slot / 6 - 3, -5, second},
      {"February's loss hangs below", 8 + slot + slot / 6 + 2, 5, first},
      {"nothing of it above the line", 8 + slot + slot / 6 + 2, -5, white},
      {"February's second series is 0", 8 + 2 * slot - slot / 6 - 3, -5, white},
  };
  for (const Probe& p : probes) EXPECT_EQ(win::headless::GetWindowPixel(chart, {p.x, zero + p.dy}), p.colour) << p.what;
}

// A run of nothing but zeros (a quiet year) still names its slots.
TEST_F(ChartWindowTest, ARunOfZerosStillShowsItsLabels) {
  CreateChartWindow(&list_);
  win::HWND chart = CurrentChartWindow();
  ASSERT_NE(chart, nullptr);
  FillChartSeries({0, 0, 0}, {}, {"January", "February", "March"});
  ResizeChartWindow();
  win::UpdateWindow(window_);
  win::UpdateWindow(chart);
  win::RECT client{};
  win::GetClientRect(chart, &client);
  int inked = 0;
  for (int y = client.bottom - 8 - 18 + 2; y < client.bottom - 8; ++y) {  // under the base line
    for (int x = 8; x < client.right - 8; ++x) inked += win::headless::GetWindowPixel(chart, {x, y}) != 0xFFFFFFu ? 1 : 0;
  }
  EXPECT_GT(inked, 50) << "the labels' row holds their text";
}

TEST_F(ChartWindowTest, WithoutTheComponentNothingIsMadeOrKept) {
  SetChartComponentPresent(false);
  CreateChartWindow(&list_);
  EXPECT_EQ(list_, nullptr);
  EXPECT_EQ(CurrentChartWindow(), nullptr);
  ChartValueList list;
  ChartTopValues_Add(5, 1, &list);
  EXPECT_EQ(list.count, 0);
  EXPECT_EQ(list.total, 0);
  SetChartTitle("ignored");
  FillChartValues(&list, LabelOf);
}

}  // namespace
