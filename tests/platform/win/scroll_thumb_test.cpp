// Dragging a scroll bar's thumb with the mouse: a window's own bars and the
// scroll-bar control, driven by injected mouse input.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "win/controls.h"
#include "win/focus.h"
#include "win/headless.h"
#include "win/input.h"
#include "win/scrollbars.h"
#include "win/sysmetrics.h"
#include "win/window.h"

namespace win {
namespace {

// One scroll message as the window saw it, with the bar's state meanwhile.
struct Scroll {
  UINT message;
  WORD code;
  int pos;
  int barPos;    // the bar's own position when it came
  int trackPos;  // SIF_TRACKPOS when it came
};
std::vector<Scroll> scrolls;
HWND thief = nullptr;  // takes the capture at the first SB_THUMBTRACK

// Acts on SB_THUMBPOSITION only, as the program does.
LRESULT ScrollingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_VSCROLL && message != WM_HSCROLL) return DefWindowProc(hwnd, message, wParam, lParam);
  HWND source = lParam != 0 ? reinterpret_cast<HWND>(lParam) : hwnd;
  int bar = lParam != 0 ? SB_CTL : message == WM_VSCROLL ? SB_VERT : SB_HORZ;
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_TRACKPOS, 0, 0, 0, 0, 0};
  GetScrollInfo(source, bar, &info);
  scrolls.push_back(Scroll{message, LOWORD(wParam), HIWORD(wParam), GetScrollPos(source, bar), info.nTrackPos});
  if (LOWORD(wParam) == SB_THUMBPOSITION) SetScrollPos(source, bar, HIWORD(wParam), TRUE);
  if (LOWORD(wParam) == SB_THUMBTRACK && thief != nullptr) SetCapture(std::exchange(thief, nullptr));
  return 0;
}

class ScrollThumbTest : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::Reset();
    scrolls.clear();
    WNDCLASS wc{0, ScrollingProc, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, "Scrolling"};
    ASSERT_NE(RegisterClass(&wc), 0);
    top = CreateWindow("Scrolling", "Top", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 400, 300, nullptr, nullptr,
                       nullptr, nullptr);
    ASSERT_NE(top, nullptr);
  }
  void TearDown() override { headless::Reset(); }

  void Pump() {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
  }

  // Presses at the point, moves along the bar by each step in turn
  // (vertical or horizontal), lets go after the last, and runs it all.
  void Drag(POINT from, bool vertical, const std::vector<int>& steps) {
    headless::InjectMouseMove(from);
    headless::InjectMouseButton(VK_LBUTTON, true);
    DWORD delay = 0;
    for (int step : steps) {
      POINT p{from.x + (vertical ? 0 : step), from.y + (vertical ? step : 0)};
      headless::InjectMouseMove(p, delay += 10);
    }
    headless::InjectMouseButton(VK_LBUTTON, false, delay + 10);
    headless::AdvanceClock(delay + 10);
    Pump();
  }

  HWND top = nullptr;
};

// The release lands a quarter of the way along; on the way the thumb went
// half way and past the end. The bar's own position waits for the program.
std::vector<Scroll> ExpectedDrag(UINT message) {
  return {{message, SB_THUMBTRACK, 50, 0, 50},
          {message, SB_THUMBTRACK, 100, 0, 100},
          {message, SB_THUMBTRACK, 25, 0, 25},
          {message, SB_THUMBPOSITION, 25, 0, 25},
          {message, SB_ENDSCROLL, 0, 25, 25}};
}

bool operator==(const Scroll& a, const Scroll& b) {
  return a.message == b.message && a.code == b.code && a.pos == b.pos && a.barPos == b.barPos &&
         a.trackPos == b.trackPos;
}

void PrintTo(const Scroll& s, std::ostream* out) {
  *out << "{" << s.message << " code " << s.code << " pos " << s.pos << " bar " << s.barPos << " track "
       << s.trackPos << "}";
}

TEST_F(ScrollThumbTest, DraggingAWindowsOwnThumbTracksAndEndsWithTheFinalPosition) {
  HWND list = CreateWindow("Scrolling", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL, 20, 20, 200, 200, top,
                           nullptr, nullptr, nullptr);
  int bar = GetSystemMetrics(SM_CXVSCROLL);
  // Each bar is 200 - bar long: two arrows and a thumb as long as an arrow.
  int room = 200 - 4 * bar;
  RECT r;
  GetWindowRect(list, &r);
  struct Case {
    POINT thumb;
    bool vertical;
    UINT message;
  } cases[] = {{{r.right - bar / 2, r.top + bar + bar / 2}, true, WM_VSCROLL},
               {{r.left + bar + bar / 2, r.bottom - bar / 2}, false, WM_HSCROLL}};
  for (const Case& c : cases) {
    scrolls.clear();
    Drag(c.thumb, c.vertical, {room / 2, room * 2, room / 4});
    EXPECT_EQ(scrolls, ExpectedDrag(c.message)) << c.vertical;
    EXPECT_EQ(GetCapture(), nullptr);
  }
  // A press beside the thumb still pages.
  scrolls.clear();
  headless::Click(POINT{r.right - bar / 2, r.bottom - 2 * bar - 2});
  Pump();
  ASSERT_EQ(scrolls.size(), 2u);
  EXPECT_EQ(scrolls[0].code, SB_PAGEDOWN);
}

TEST_F(ScrollThumbTest, DraggingTheControlsThumbTracksAndEndsWithTheFinalPosition) {
  int bar = GetSystemMetrics(SM_CXVSCROLL);
  HWND control = CreateWindow(WC_SCROLLBAR, "", WS_CHILD | WS_VISIBLE | SBS_VERT, 300, 20, bar, 200, top, nullptr,
                              nullptr, nullptr);
  ASSERT_NE(control, nullptr);
  SetScrollRange(control, SB_CTL, 0, 100, TRUE);
  int room = 200 - 3 * bar;
  POINT thumb{bar / 2, bar + bar / 2};
  ClientToScreen(control, &thumb);
  Drag(thumb, true, {room / 2, room * 2, room / 4});
  EXPECT_EQ(scrolls, ExpectedDrag(WM_VSCROLL));
  EXPECT_EQ(GetScrollPos(control, SB_CTL), 25);
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(ScrollThumbTest, ADragCutShortByTheLossOfTheCaptureEndsThereWithTheThumbBack) {
  int bar = GetSystemMetrics(SM_CXVSCROLL);
  HWND list = CreateWindow("Scrolling", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL, 20, 20, 200, 200, top, nullptr,
                           nullptr, nullptr);
  HWND control = CreateWindow(WC_SCROLLBAR, "", WS_CHILD | WS_VISIBLE | SBS_VERT, 300, 20, bar, 200, top, nullptr,
                              nullptr, nullptr);
  SetScrollRange(control, SB_CTL, 0, 100, TRUE);
  int room = 200 - 3 * bar;
  struct Case {
    HWND source;
    int bar;
    POINT thumb;  // in the source's window
  } cases[] = {{list, SB_VERT, {200 - bar / 2, bar + bar / 2}}, {control, SB_CTL, {bar / 2, bar + bar / 2}}};
  for (const Case& c : cases) {
    scrolls.clear();
    thief = top;
    RECT r;
    GetWindowRect(c.source, &r);
    Drag(POINT{r.left + c.thumb.x, r.top + c.thumb.y}, true, {room / 2, room / 4});
    ASSERT_EQ(scrolls.size(), 1u) << c.bar;
    EXPECT_EQ(scrolls[0].code, SB_THUMBTRACK);
    EXPECT_EQ(scrolls[0].pos, 50);
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_TRACKPOS, 0, 0, 0, 0, 0};
    GetScrollInfo(c.source, c.bar, &info);
    EXPECT_EQ(info.nTrackPos, 0) << c.bar;  // the thumb is back at the position
    EXPECT_EQ(GetScrollPos(c.source, c.bar), 0);
    EXPECT_EQ(GetCapture(), top);
    ReleaseCapture();
  }
}

}  // namespace
}  // namespace win
