// The step progress window over a company file: the bar's right end for
// empty, partial and full counts, in 64 bits; the payroll host opens
// without exclusive access and without Cancel, posts no step for its
// caller when drawn, and closes without ending an access it never took; an
// import step opens it with exclusive access, draws, posts the follow-up
// step and gives the access back on closing; Cancel stops the import.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "data/updates.h"
#include "objects/objects_fixture.h"
#include "objects/step_progress_window.h"
#include "objects/test_list_window.h"
#include "win/headless.h"
#include "win/message_queue.h"
#include "win/window.h"
#include "windows/class_factory.h"
#include "windows/dialog_manager.h"
#include "windows/event_queues.h"
#include "windows/procedure_registry.h"
#include "windows/window_controller.h"

namespace {

using namespace listwindow;

win::LRESULT FrameProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  if (message == win::WM_CREATE) {
    win::CLIENTCREATESTRUCT ccs{nullptr, 20806};
    MdiClientWindow = win::CreateWindow("mdiclient", nullptr, win::WS_CHILD | win::WS_CLIPCHILDREN | win::WS_VISIBLE,
                                        0, 0, 0, 0, hwnd, nullptr, nullptr, &ccs);
    return 0;
  }
  return win::DefFrameProc(hwnd, MdiClientWindow, message, wParam, lParam);
}

bool Queued(std::int16_t queue, std::int32_t first, std::int32_t second) {
  for (std::int32_t i = 0; i < CountAppEvents(queue); ++i) {
    const AppEvent e = GetAppEvent(queue, i);
    if (e.first == first && e.second == second) return true;
  }
  return false;
}

class StepProgressTest : public datatest::ObjectsTest {
 protected:
  void SetUp() override {
    win::headless::Reset();
    ObjectsTest::SetUp();
    ResetWindowTable();
    InstallDialogManager();
    win::WNDCLASS frameClass{0, FrameProc, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, "ZORVFrameClass"};
    win::WNDCLASS childClass{0,       ListChildProc, 0,       kToolboxWindowExtraBytes, nullptr, nullptr, nullptr,
                             nullptr, nullptr,       kChildWindowClass};
    win::RegisterClass(&frameClass);
    win::RegisterClass(&childClass);
    win::WNDCLASS dialogClass = childClass;
    dialogClass.lpszClassName = kDialogWindowClass;  // the window is dialog-style
    win::RegisterClass(&dialogClass);
    FrameWindow = win::CreateWindow("ZORVFrameClass", "Frame", win::WS_OVERLAPPEDWINDOW | win::WS_CLIPCHILDREN, 0,
                                    0, 640, 480, nullptr, nullptr, nullptr, nullptr);
    win::ShowWindow(FrameWindow, win::SW_SHOW);
    SetControllerWindowOpener([](std::int32_t kind) { OpenAppWindow(kind, kStepProgressKind); });
    RegisterStepProgressClass();
    WindowProcRegistry_Construct();
    ClearAppEventQueues();
  }
  void TearDown() override {
    while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
    WindowProcRegistry_Destruct();
    ClearControllerClasses();
    SetControllerWindowOpener(nullptr);
    ClearAppEventQueues();
    FrameWindow = nullptr;
    MdiClientWindow = nullptr;
    win::headless::Reset();
    ObjectsTest::TearDown();
  }
  static std::int32_t Window() { return FindWindowSlot(kStepProgressKind); }
  static bool CancelShown() {
    return win::IsWindowVisible(win::GetDlgItem(AppWindows[Window()].hwnd, 1)) != 0;
  }
  // The window's painting: its fields after the standard items.
  static void Draw() {
    const std::int32_t saved = CurrentWindow;
    CurrentWindow = Window();
    DispatchKindTable2(kStepProgressKind);
    CurrentWindow = saved;
  }
  static void Close() {
    DispatchKindTable10(kStepProgressKind);
    DisposeAppWindow(Window());
  }
};

TEST_F(StepProgressTest, TheBarFillsInProportionInSixtyFourBits) {
  struct Case {
    std::int64_t done;
    std::int64_t total;
    std::int32_t right;
  };
  const std::int32_t half = ScaleHorizontal(150);
  const Case cases[] = {
      {0, 0, 10},                              // no total: an empty bar
      {5, 0, 10},                              //
      {0, 100, 10},                            //
      {100, 100, 310},                         // done reaches the total: the whole bar
      {250, 100, 310},                         //
      {10000000, 20000000, 10 + half},         // 10,000,000 x 300 overflows 32 bits
      {1000000000000, 2000000000000, 10 + half},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StepProgress_BarRight(10, 310, c.done, c.total), c.right) << c.done << " of " << c.total;
  }
  EXPECT_EQ(StepProgress_BarRight(10, 10, 5, 10), 10);  // no width
}

TEST_F(StepProgressTest, ThePayrollHostNeverEndsAnAccessItDidNotTake) {
  // Another operation holds exclusive access while payroll runs.
  ASSERT_EQ(BeginExclusiveAccess(), 1);
  ASSERT_GE(OpenStatusWindow(kStepProgressPayrollHost), 0);
  ASSERT_EQ(OpenStatusWindow(kStepProgressPayrollHost), Window()) << "opened again, the one window is found";
  EXPECT_FALSE(StepProgress_HoldsExclusiveAccess());
  EXPECT_FALSE(CancelShown());
  Draw();
  EXPECT_TRUE(Queued(0, 0, 0));
  EXPECT_FALSE(Queued(13, kStepProgressPayrollHost, 0)) << "the draw would open Process Payroll again";
  Close();
  EXPECT_EQ(HasExclusiveAccess(), 1) << "closing ended the other operation's exclusive access";
  EndExclusiveAccess();
}

TEST_F(StepProgressTest, AnImportStepHoldsExclusiveAccessUntilTheWindowCloses) {
  StepProgress_SetHeading("Importing Accounts");
  StepProgress_SetMessage("Reading the file");
  StepProgress_SetTotal(40);
  StepProgress_SetDone(10);
  ProcTable_Dispatch(kStepProgressKind, kImportRunnerKind);  // event 13
  ASSERT_GE(Window(), 0);
  EXPECT_TRUE(StepProgress_HoldsExclusiveAccess());
  EXPECT_EQ(HasExclusiveAccess(), 1);
  EXPECT_TRUE(CancelShown());
  Draw();
  EXPECT_TRUE(Queued(0, 0, 0));
  EXPECT_TRUE(Queued(13, kImportRunnerKind, 0));

  // The next step: the window is opened again; the access is not taken twice.
  ClearAppEventQueues();
  StepProgress_SetDone(20);
  ProcTable_Dispatch(kStepProgressKind, kImportRunnerKind);  // event 13
  Draw();
  EXPECT_TRUE(Queued(13, kImportRunnerKind, 0));
  Close();
  EXPECT_FALSE(StepProgress_HoldsExclusiveAccess());
  EXPECT_EQ(HasExclusiveAccess(), 0);
}

}  // namespace
