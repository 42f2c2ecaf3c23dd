// The caret's blink: by the clock, and headless only when a test moves the
// clock on.
#include <gtest/gtest.h>

#include "win/caret.h"
#include "win/headless.h"
#include "win/timers.h"
#include "win/window.h"

namespace win {
namespace {

class CaretBlinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::Reset();
    top = CreateWindow("static", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 300, 200, nullptr, nullptr, nullptr,
                       nullptr);
    ASSERT_NE(top, nullptr);
    Pump();
    plain = headless::GetWindowPixel(top, kAt);
    ASSERT_TRUE(CreateCaret(top, nullptr, 2, 12));
    SetCaretPos(kAt.x, kAt.y);
    ShowCaret(top);
  }
  void TearDown() override { headless::Reset(); }

  void Pump() {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
  }
  bool CaretOn() { return headless::GetWindowPixel(top, kAt) == (plain ^ 0xFFFFFFu); }

  static constexpr POINT kAt{30, 20};
  HWND top = nullptr;
  DWORD plain = 0;
};

TEST_F(CaretBlinkTest, TurnsEachBlinkTimeAsTheClockMovesOn) {
  ASSERT_EQ(GetCaretBlinkTime(), 530u);
  ASSERT_TRUE(CaretOn());
  headless::AdvanceClock(529);
  EXPECT_TRUE(CaretOn());
  headless::AdvanceClock(1);
  EXPECT_FALSE(CaretOn());
  headless::AdvanceClock(530);
  EXPECT_TRUE(CaretOn());
  // Two turns at once leave it as it was.
  headless::AdvanceClock(2 * 530);
  EXPECT_TRUE(CaretOn());
  headless::AdvanceClock(530);
  EXPECT_FALSE(CaretOn());
  // Moving it shows it at once and starts the blink over.
  SetCaretPos(kAt.x, kAt.y);
  EXPECT_TRUE(CaretOn());
  headless::AdvanceClock(529);
  EXPECT_TRUE(CaretOn());
}

TEST_F(CaretBlinkTest, WaitingForATimerHeadlessLeavesItSteady) {
  SetTimer(top, 1, 5000, nullptr);
  MSG msg;
  ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_TIMER));
  EXPECT_TRUE(CaretOn());
  // A hidden caret does not blink back on.
  HideCaret(top);
  headless::AdvanceClock(530);
  EXPECT_EQ(headless::GetWindowPixel(top, kAt), plain);
}

}  // namespace
}  // namespace win
