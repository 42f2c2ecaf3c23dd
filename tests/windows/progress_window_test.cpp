// The progress window driven as a long loop would drive it, on the virtual
// clock: the bar grows and never shrinks, Stop is seen at the next pump and
// ends the loop at its next check, and entry points do nothing while no
// display is open.
#include "windows/progress_window.h"

#include "core/failure.h"
#include "win/headless.h"
#include "win/sysmetrics.h"
#include "window_test_support.h"

namespace {

using window_test::WindowTest;

// The application window procedure's part: a control notification from the
// progress window sets the failure flag.
win::LRESULT AppDialogProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  if (message == win::WM_COMMAND && IsProgressWindow(hwnd)) ProgramFailureFlag = 1;
  return window_test::DialogProc(hwnd, message, wParam, lParam);
}

class ProgressWindowTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    win::UnregisterClass(kDialogWindowClass, nullptr);
    win::WNDCLASS dialogClass{0,       AppDialogProc, 0,       kToolboxWindowExtraBytes, nullptr, nullptr, nullptr,
                              nullptr, nullptr,       kDialogWindowClass};
    win::RegisterClass(&dialogClass);
    ProgramFailureFlag = 0;
  }
  void TearDown() override {
    CloseProgressWindow();
    ProgramFailureFlag = 0;
    WindowTest::TearDown();
  }
  static bool Filled(std::int32_t x) {
    win::RECT inside = CurrentProgress->BarInside();
    win::POINT p{x, (inside.top + inside.bottom) / 2};
    win::COLORREF c = win::GetSysColor(win::COLOR_HIGHLIGHT);  // 0x00BBGGRR
    win::DWORD rgb = ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
    return win::headless::GetWindowPixel(CurrentProgress->window, p) == rgb;
  }
  static std::int32_t At(int percent) {
    win::RECT inside = CurrentProgress->BarInside();
    return inside.left + (inside.right - inside.left) * percent / 100;
  }
};

TEST_F(ProgressWindowTest, NothingHappensWithoutADisplay) {
  EXPECT_EQ(CloseProgressWindow(), 0);
  EXPECT_EQ(SetProgressMessage("x", true), 0);
  SetProgressPosition(5, 10);
  UpdateProgress(1, 2, "a", "b");
  SetProgressTitle("t", 0, false, "w");
  char saved[8] = {};
  SaveProgressMessage(saved, sizeof saved);
  EXPECT_STREQ(saved, "");
  EXPECT_FALSE(IsProgressWindow(FrameWindow));
}

TEST_F(ProgressWindowTest, TheBarOnlyGrows) {
  ASSERT_EQ(OpenProgressWindow(nullptr), 1);
  SetProgressTitle("Reviewing Upgraded File...Please Wait", 0, true, "");
  SetProgressMessage("Step", true);
  SetProgressPosition(50, 100);
  EXPECT_TRUE(Filled(At(45)));
  EXPECT_FALSE(Filled(At(55)));
  SetProgressPosition(40, 100);
  EXPECT_TRUE(Filled(At(45)));
  SetProgressPosition(5, 0);
  SetProgressPosition(101, 100);
  EXPECT_FALSE(Filled(At(55)));
  UpdateProgress(80, 100, "Reviewing Upgraded File...Please Wait", "Step");
  EXPECT_TRUE(Filled(At(75)));
  char saved[64] = {};
  SaveProgressMessage(saved, sizeof saved);
  EXPECT_STREQ(saved, "Step");
}

TEST_F(ProgressWindowTest, StopEndsTheLoopAtItsNextStep) {
  ASSERT_EQ(OpenProgressWindow(nullptr), 1);
  SetProgressTitle("Fixing Payroll History... Please Wait", 0, false, "Progress");
  SetProgressMessage("Record 0", true);
  ASSERT_NE(CurrentProgress->stopButton, nullptr);
  win::RECT stop{};
  win::GetWindowRect(CurrentProgress->stopButton, &stop);
  int steps = 0;
  for (int i = 0; i < 100 && ProgramFailureFlag == 0; ++i, ++steps) {
    if (i == 30) win::headless::Click(win::POINT{(stop.left + stop.right) / 2, (stop.top + stop.bottom) / 2});
    win::headless::AdvanceClock(100);
    SetProgressPosition(i, 100);
  }
  EXPECT_EQ(ProgramFailureFlag, 1);
  EXPECT_GE(steps, 31);
  EXPECT_LE(steps, 37);  // seen at the next pump, at most 500 ms later
  win::headless::SaveWindowPNG(CurrentProgress->window, window_test::PicturePath("progress_window.png").c_str());
}

// A step that tells nothing of its progress (a commit on a worker thread):
// each wait moves the bar on, a full bar starts again, and a click on Stop
// meanwhile is not taken, so the step cannot be taken for stopped.
TEST_F(ProgressWindowTest, WaitingMovesTheBarAndTakesNoClick) {
  ASSERT_EQ(OpenProgressWindow(nullptr), 1);
  SetProgressTitle("Saving", 0, false, "Progress");
  SetProgressMessage("Step", true);
  SetProgressPosition(90, 100);
  win::RECT stop{};
  win::GetWindowRect(CurrentProgress->stopButton, &stop);
  win::headless::Click(win::POINT{(stop.left + stop.right) / 2, (stop.top + stop.bottom) / 2});
  std::int32_t last = CurrentProgress->barEnd;
  for (int i = 0; i < 20; ++i) {
    MoveProgressWhileWaiting();
    EXPECT_GT(CurrentProgress->barEnd, last) << i;
    last = CurrentProgress->barEnd;
  }
  EXPECT_TRUE(Filled(At(95)));
  for (int i = 0; i < 1000 && CurrentProgress->barEnd >= last; ++i) {
    last = CurrentProgress->barEnd;
    MoveProgressWhileWaiting();
  }
  EXPECT_LT(CurrentProgress->barEnd, At(10)) << "a full bar starts again";
  EXPECT_FALSE(Filled(At(50)));
  EXPECT_EQ(ProgramFailureFlag, 0);
}

TEST_F(ProgressWindowTest, ASecondDisplayClosesTheFirst) {
  ASSERT_EQ(OpenProgressWindow(nullptr), 1);
  win::HWND first = CurrentProgress->window;
  ASSERT_EQ(OpenProgressWindow(nullptr), 1);
  EXPECT_FALSE(win::IsWindow(first));
  EXPECT_EQ(CurrentWindow, CurrentProgress->savedCurrentWindow);
  EXPECT_EQ(CloseProgressWindow(), 1);
  EXPECT_EQ(CurrentProgress, nullptr);
}

}  // namespace
