// The payroll tests of lookup fields: the payroll fixture with the test
// window, its one field edited by the handler the test sets, and the typing
// and committing of a person.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/failure.h"
#include "objects/record_list_build.h"
#include "objects/record_list_payroll.h"
#include "objects/record_lists.h"
#include "payroll/payroll_fixture.h"
#include "win/controls.h"
#include "windows/event_queues.h"
#include "windows/field_editing.h"
#include "windows/window_test_support.h"

namespace payroll_field_test {

using namespace window_test;

constexpr std::int32_t kFieldKind = 30;

inline std::function<void(std::int32_t)> handler;
inline void FieldProcedure(std::int32_t mode) { handler(mode); }

class PayrollFieldTest : public datatest::PayrollTest {
 protected:
  void SetUp() override {
    datatest::PayrollTest::SetUp();
    win::headless::Reset();
    ResetWindowTable();
    ClearFieldLinkIndex();
    WindowProcRegistry_Construct();
    InstallDialogManager();
    MakeFrame();
    WindowProcRegistry_Destruct();
    RegisterKindProc(9, kFieldKind, FieldProcedure);
    WindowProcRegistry_Construct();
    ASSERT_EQ(OpenAppWindow(kFieldKind, kTestWindow), 1);
    AppWindowSlot& slot = AppWindows[0];
    slot.editFieldId = slot.fields[0].id;
    slot.editHostFieldId = slot.fields[0].id;
    CurrentWindow = 0;
    InstallPayrollListCases();
  }
  void TearDown() override {
    while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
    WindowProcRegistry_Destruct();
    ClearKindProcRegistrations();
    ClearFieldLinkIndex();
    FrameWindow = nullptr;
    MdiClientWindow = nullptr;
    win::headless::Reset();
    FreeAllRecordLists();
    CommitCause = 0;
    ProgramFailureFlag = 0;
    datatest::PayrollTest::TearDown();
  }

  struct Outcome {
    bool committed;
    bool listOpened;
  };
  // Opens the edit, types the text (none: leaves the shown text) and
  // commits with the cause.
  Outcome Enter(const char* typed, std::int32_t cause) {
    ClearAppEventQueues();
    ProgramFailureFlag = 0;
    EXPECT_EQ(CommitFieldEdit(kStartEdit), 1);
    if (typed != nullptr) {
      win::SendMessage(AppWindows[0].editHwnd, win::EM_SETSEL, 0, -1);
      win::SendMessage(AppWindows[0].editHwnd, win::WM_CLEAR, 0, 0);
      win::headless::TypeText(typed);
      Pump();
    }
    CommitCause = cause;
    const bool committed = CommitFieldEdit(kCommitField) == 1;
    CommitCause = 0;
    const bool opened = AppEventQueueReady(kMenuCommandQueue);
    ProgramFailureFlag = 0;
    return {committed, opened};
  }
  static std::string EditText() {
    char text[300] = {};
    win::GetWindowText(AppWindows[0].editHwnd, text, sizeof text);
    return text;
  }
};

}  // namespace payroll_field_test
