// The fixture of the payroll window tests: the payroll fixture with the
// frame, a fresh window table and procedure registry holding what the test
// registers, and the settling of the program's events; a window of a kind
// is shown by the open-for-a-value event the menus and buttons post.
#pragma once

#include <gtest/gtest.h>

#include "objects/record_lists.h"
#include "payroll_fixture.h"
#include "windows/window_test_support.h"

namespace datatest {

class PayrollWindowTest : public PayrollTest {
 protected:
  void SetUp() override {
    PayrollTest::SetUp();
    win::headless::Reset();
    ResetWindowTable();
    ClearFieldLinkIndex();
    RegisterProcedures();
    WindowProcRegistry_Construct();
    InstallDialogManager();
    window_test::MakeFrame();
    ClearAppEventQueues();
  }
  void TearDown() override {
    while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
    WindowProcRegistry_Destruct();
    ClearKindProcRegistrations();
    ClearControllerClasses();
    ClearFieldLinkIndex();
    ClearAppEventQueues();
    FreeAllRecordLists();
    FrameWindow = nullptr;
    MdiClientWindow = nullptr;
    win::headless::Reset();
    PayrollTest::TearDown();
  }
  // The kind procedures the test's windows need.
  virtual void RegisterProcedures() = 0;

  static void Settle() {
    for (int i = 0; i < 3; ++i) {
      window_test::Pump();
      ProcessAppEvents();
    }
  }
  template <typename Window>
  static Window* Show(std::int32_t kind, std::int32_t value) {
    PostAppEvent(kOpenKindForValueQueue, kind, value);
    Settle();
    CurrentWindow = FindWindowSlot(kind);
    return dynamic_cast<Window*>(GetKindController(kind));
  }
};

}  // namespace datatest
