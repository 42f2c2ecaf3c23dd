// The message queue: order of posted and sent messages, filters, quitting,
// registered messages, posting from another thread, and what a display
// shows while the program waits.
#include <gtest/gtest.h>

#include <map>
#include <thread>
#include <vector>

#include "gfx/gdi.h"
#include "win/headless.h"
#include "win/message_queue.h"
#include "win/painting.h"
#include "win/timers.h"
#include "win/window.h"

namespace win {
namespace {

std::vector<UINT> received;

LRESULT RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message >= WM_USER) received.push_back(message);
  return DefWindowProc(hwnd, message, wParam, lParam);
}

class MessageQueueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::Reset();
    received.clear();
    WNDCLASS wc{0, RecordingProc, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, "QueueTestClass"};
    ASSERT_NE(RegisterClass(&wc), 0);
    a = CreateWindow("QueueTestClass", "a", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
    b = CreateWindow("QueueTestClass", "b", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
  }
  void TearDown() override { headless::Reset(); }

  void Drain() {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
  }

  // Fills a client rectangle of a window through a context and presents it.
  void FillAndPresent(HWND window, const RECT& r, COLORREF colour) {
    HDC dc = GetDC(window);
    HBRUSH brush = gdi::CreateSolidBrush(colour);
    gdi::FillRect(dc, &r, brush);
    gdi::DeleteObject(brush);
    ReleaseDC(window, dc);
    Drain();
  }

  // Waits for input once, as the main loop does when it has nothing to do.
  void WaitOnce() {
    SetTimer(a, 1, 10, nullptr);
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0) && msg.message != WM_TIMER) DispatchMessage(&msg);
    KillTimer(a, 1);
  }

  HWND a = nullptr;
  HWND b = nullptr;
};

TEST_F(MessageQueueTest, SendRunsAtOncePostWaitsForTheLoop) {
  PostMessage(a, WM_USER + 1, 0, 0);
  SendMessage(a, WM_USER + 2, 0, 0);
  EXPECT_EQ(received, std::vector<UINT>({WM_USER + 2}));
  Drain();
  EXPECT_EQ(received, std::vector<UINT>({WM_USER + 2, WM_USER + 1}));
}

TEST_F(MessageQueueTest, PeekFiltersByWindowAndRangeAndCanLeaveTheMessage) {
  PostMessage(a, WM_USER + 1, 0, 0);
  PostMessage(b, WM_USER + 2, 0, 0);
  PostMessage(a, WM_USER + 3, 0, 0);
  MSG msg;
  ASSERT_TRUE(PeekMessage(&msg, b, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(msg.message, WM_USER + 2u);
  ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_USER + 3, WM_USER + 3, PM_REMOVE));
  EXPECT_EQ(msg.hwnd, a);
  EXPECT_FALSE(PeekMessage(&msg, nullptr, WM_USER + 3, WM_USER + 3, PM_REMOVE));
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_USER + 1u);
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_USER + 2u);
}

// The cheap look answers what a peek that leaves the message would, for
// each window and range filter, and takes nothing.
TEST_F(MessageQueueTest, HasPostedMessageAnswersAsALeavingPeekAndTakesNothing) {
  PostMessage(a, WM_USER + 1, 0, 0);
  PostMessage(b, WM_USER + 3, 0, 0);
  struct Case {
    HWND window;
    UINT first, last;
  } const cases[] = {
      {a, WM_USER + 1, WM_USER + 1}, {b, WM_USER + 1, WM_USER + 1}, {nullptr, WM_USER + 1, WM_USER + 1},
      {a, WM_USER + 2, WM_USER + 2}, {b, WM_USER + 2, WM_USER + 3}, {nullptr, WM_USER + 4, WM_USER + 9},
      {a, 0, 0},
  };
  for (const Case& c : cases) {
    MSG msg;
    const BOOL peeked = PeekMessage(&msg, c.window, c.first, c.last, PM_NOREMOVE);
    EXPECT_EQ(HasPostedMessage(c.window, c.first, c.last), peeked)
        << (c.window == a ? "a" : c.window == b ? "b" : "any") << " " << c.first - WM_USER << "-" << c.last - WM_USER;
  }
  Drain();
  EXPECT_EQ(received, std::vector<UINT>({WM_USER + 1, WM_USER + 3}));
  EXPECT_FALSE(HasPostedMessage(nullptr, 0, 0));
}

TEST_F(MessageQueueTest, QuitComesAfterPostedMessages) {
  PostQuitMessage(3);
  PostMessage(a, WM_USER + 1, 0, 0);
  MSG msg;
  EXPECT_TRUE(GetMessage(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.message, WM_USER + 1u);
  EXPECT_FALSE(GetMessage(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.message, WM_QUIT);
  EXPECT_EQ(msg.wParam, 3u);
}

TEST_F(MessageQueueTest, DeadWindowsRefusePostsAndLoseTheirMessages) {
  PostMessage(a, WM_USER + 1, 0, 0);
  DestroyWindow(a);
  EXPECT_FALSE(PostMessage(a, WM_USER + 2, 0, 0));
  EXPECT_EQ(SendMessage(a, WM_USER + 3, 0, 0), 0);
  Drain();
  EXPECT_TRUE(received.empty());
}

TEST_F(MessageQueueTest, RegisteredMessagesAreStableAndDistinct) {
  UINT first = RegisterWindowMessage("ZORV 001");
  UINT second = RegisterWindowMessage("ZORV 002");
  EXPECT_GE(first, kFirstRegisteredMessage);
  EXPECT_NE(first, second);
  EXPECT_EQ(RegisterWindowMessage("zorv 001"), first);
  EXPECT_EQ(RegisterWindowMessage(""), 0u);
  EXPECT_EQ(RegisterWindowMessage(nullptr), 0u);
}

TEST_F(MessageQueueTest, PostFromAnotherThreadWakesGetMessage) {
  UINT wake = RegisterWindowMessage("ZORV 003");
  std::thread poster([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    PostMessage(a, wake, 7, 9);
  });
  MSG msg;
  ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
  poster.join();
  EXPECT_EQ(msg.hwnd, a);
  EXPECT_EQ(msg.message, wake);
  EXPECT_EQ(msg.wParam, 7u);
  EXPECT_EQ(msg.lParam, 9);
}

TEST_F(MessageQueueTest, ManyThreadsPostingLoseNothing) {
  constexpr int kThreads = 4;
  constexpr int kEach = 200;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < kEach; ++i) PostMessage(a, WM_USER + 5, 0, 0);
    });
  }
  int got = 0;
  MSG msg;
  while (got < kThreads * kEach && GetMessage(&msg, nullptr, 0, 0)) {
    if (msg.message == WM_USER + 5) ++got;
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(got, kThreads * kEach);
}

TEST_F(MessageQueueTest, TickCountMovesWhenPolledAndWithTheClock) {
  DWORD start = GetTickCount();
  DWORD polled = start;
  while (polled - start < 60) polled = GetTickCount();
  headless::AdvanceClock(1000);
  EXPECT_GE(GetTickCount() - start, 1060u);
}

// A wait shows the pixels presented last; drawing presented after it
// changes the window, not what the display showed, until the next wait.
TEST_F(MessageQueueTest, AWaitKeepsWhatItShowedUntilTheNextWait) {
  ShowWindow(a, SW_SHOW);
  const auto fill = [this](COLORREF colour) {
    HDC dc = GetDC(a);
    HBRUSH brush = gdi::CreateSolidBrush(colour);
    const RECT r{0, 0, 40, 40};
    gdi::FillRect(dc, &r, brush);
    gdi::DeleteObject(brush);
    ReleaseDC(a, dc);
  };
  const POINT at{5, 5};
  fill(RGB(255, 0, 0));
  WaitOnce();
  ASSERT_EQ(headless::GetShownPixel(a, at), 0xFF0000u);
  for (COLORREF colour : {RGB(0, 0, 255), RGB(0, 255, 0)}) {
    fill(colour);
    Drain();
  }
  EXPECT_EQ(headless::GetWindowPixel(a, at), 0x00FF00u);
  EXPECT_EQ(headless::GetShownPixel(a, at), 0xFF0000u) << "presented without a wait";
  WaitOnce();
  EXPECT_EQ(headless::GetShownPixel(a, at), 0x00FF00u);
  // Presents after later waits reuse the buffer no longer shown, never the
  // one a display shows.
  const std::pair<COLORREF, DWORD> rounds[] = {
      {RGB(0, 0, 255), 0x0000FFu}, {RGB(255, 0, 0), 0xFF0000u}, {RGB(0, 255, 0), 0x00FF00u}};
  for (const auto& [colour, pixel] : rounds) {
    const DWORD before = headless::GetShownPixel(a, at);
    fill(colour);
    Drain();
    EXPECT_EQ(headless::GetShownPixel(a, at), before) << "presented without a wait";
    WaitOnce();
    EXPECT_EQ(headless::GetShownPixel(a, at), pixel);
  }
}

// Presents between two waits copy what was drawn since the one before:
// pixels drawn through a context and pixels moved by a scroll both reach
// the display at the next wait.
TEST_F(MessageQueueTest, AWaitShowsEverythingDrawnOrMovedSinceTheLastOne) {
  ShowWindow(a, SW_SHOW);
  FillAndPresent(a, RECT{0, 0, 180, 70}, RGB(255, 255, 255));
  WaitOnce();
  FillAndPresent(a, RECT{0, 0, 40, 30}, RGB(255, 0, 0));
  FillAndPresent(a, RECT{100, 0, 140, 30}, RGB(0, 0, 255));
  const RECT column{0, 0, 40, 70};
  ScrollWindowEx(a, 0, 30, &column, nullptr, nullptr, nullptr, 0);
  Drain();
  WaitOnce();
  EXPECT_EQ(headless::GetShownPixel(a, POINT{5, 35}), 0xFF0000u) << "moved";
  EXPECT_EQ(headless::GetShownPixel(a, POINT{105, 5}), 0x0000FFu) << "drawn";
  EXPECT_EQ(headless::GetShownPixel(a, POINT{60, 5}), 0xFFFFFFu) << "untouched";
}

// The buffers a display showed before are presented into again: each must
// take what was drawn in every place since it was last shown, not only in
// the place drawn since the last wait. Each place is a child window, so a
// fill marks only its own pixels as drawn.
TEST_F(MessageQueueTest, AWaitShowsWhatEveryPresentSinceTheBufferWasShownDrew) {
  ShowWindow(a, SW_SHOW);
  FillAndPresent(a, RECT{0, 0, 200, 60}, RGB(255, 255, 255));
  WaitOnce();
  HWND places[4];
  for (int i = 0; i < 4; ++i) {
    places[i] = CreateWindow("QueueTestClass", "", WS_CHILD | WS_VISIBLE, 45 * i, 0, 40, 40, a, nullptr, nullptr,
                             nullptr);
    ASSERT_NE(places[i], nullptr);
  }
  Drain();
  const struct {
    int place;
    COLORREF colour;
    DWORD pixel;
  } rounds[] = {{0, RGB(255, 0, 0), 0xFF0000u}, {1, RGB(0, 0, 255), 0x0000FFu}, {2, RGB(0, 255, 0), 0x00FF00u},
                {3, RGB(255, 255, 0), 0xFFFF00u}, {0, RGB(0, 255, 255), 0x00FFFFu}, {2, RGB(255, 0, 255), 0xFF00FFu}};
  std::map<int, DWORD> expected;  // what each place drawn so far shows
  for (const auto& round : rounds) {
    FillAndPresent(places[round.place], RECT{0, 0, 40, 40}, round.colour);
    WaitOnce();
    expected[round.place] = round.pixel;
    for (const auto& [place, pixel] : expected) {
      EXPECT_EQ(headless::GetShownPixel(places[place], POINT{5, 5}), pixel) << "place " << place;
    }
  }
}

}  // namespace
}  // namespace win
