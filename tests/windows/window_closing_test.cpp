// Closing windows through their kind's close procedure: a refusal keeps the
// window open, a close frees the slot, the lookup pop-ups of the owner kind
// are sent after it, and queue 2 closes the first window of a kind.
#include <gtest/gtest.h>

#include "core/failure.h"
#include "window_test_support.h"
#include "windows/event_queues.h"
#include "windows/window_closing.h"

namespace window_test {
namespace {

// A kind whose module has a close procedure.
constexpr std::int32_t kClosingKind = 30;
int closeCalls = 0;
bool refuseClose = false;

class ClosingTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    ClearAppEventQueues();
    closeCalls = 0;
    refuseClose = false;
    WindowProcRegistry_Destruct();
    RegisterKindProc(10, kClosingKind, [](std::int32_t) {
      ++closeCalls;
      if (refuseClose) ProgramFailureFlag = 1;
    });
    WindowProcRegistry_Construct();
    ASSERT_EQ(OpenAppWindow(kClosingKind, kTestWindow), 1);
  }
  void TearDown() override {
    ProgramFailureFlag = 0;
    LookupOwnerKind = -1;
    ClearAppEventQueues();
    WindowTest::TearDown();
  }
};

TEST_F(ClosingTest, TheCloseProcedureMayRefuse) {
  refuseClose = true;
  CloseAppWindow(AppWindows[0].hwnd);
  EXPECT_EQ(closeCalls, 1);
  EXPECT_EQ(WindowCount, 1);
  EXPECT_NE(ProgramFailureFlag, 0);
  EXPECT_EQ(CountAppEvents(kCloseKindQueue), 0);

  ProgramFailureFlag = 0;
  refuseClose = false;
  CloseAppWindow(AppWindows[0].hwnd);
  EXPECT_EQ(closeCalls, 2);
  EXPECT_EQ(WindowCount, 0);
  EXPECT_FALSE(IsKindOpen(kClosingKind));
  EXPECT_EQ(CountAppEvents(kCloseKindQueue), 0);
}

TEST_F(ClosingTest, TheLookupsOfTheOwnerKindCloseLater) {
  LookupOwnerKind = kClosingKind;
  CloseAppWindow(AppWindows[0].hwnd);
  ASSERT_EQ(CountAppEvents(kCloseKindQueue), 3);
  EXPECT_EQ(GetAppEvent(kCloseKindQueue, 0).first, 71);
  EXPECT_EQ(GetAppEvent(kCloseKindQueue, 1).first, 182);
  EXPECT_EQ(GetAppEvent(kCloseKindQueue, 2).first, 198);
}

TEST_F(ClosingTest, ACloseEventClosesTheFirstWindowOfTheKind) {
  PostAppEvent(kCloseKindQueue, kClosingKind, 0);
  ProcessAppEvents();
  EXPECT_EQ(closeCalls, 1);
  EXPECT_EQ(WindowCount, 0);
}

// Deactivating the accounts window asks the ledger-transfer reminder, which
// opens its window on a later pass only when the check answers yes.
TEST_F(WindowTest, DeactivatingTheAccountsWindowOpensTheLedgerTransferReminderWhenItIsDue) {
  ClearAppEventQueues();
  ASSERT_EQ(OpenAppWindow(16, kTestWindow), 1);
  static int asked = 0;
  static bool due = false;
  asked = 0;
  SetLedgerTransferReminderCheck([] {
    ++asked;
    return due;
  });
  ActivateAppWindow(AppWindows[0].hwnd, 0);
  EXPECT_EQ(CountAppEvents(kOpenKindForValueQueue), 0);
  due = true;
  ActivateAppWindow(AppWindows[0].hwnd, 1);
  ActivateAppWindow(AppWindows[0].hwnd, 0);
  ASSERT_EQ(CountAppEvents(kOpenKindForValueQueue), 1);
  EXPECT_EQ(GetAppEvent(kOpenKindForValueQueue, 0).first, 119);
  EXPECT_EQ(GetAppEvent(kOpenKindForValueQueue, 0).second, 0);
  EXPECT_EQ(asked, 2);
  SetLedgerTransferReminderCheck(nullptr);
  ClearAppEventQueues();
}

}  // namespace
}  // namespace window_test
