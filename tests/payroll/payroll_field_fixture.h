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
#include "windows/field_entry_support.h"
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
    window_test::OpenFieldTestWindow(kFieldKind, FieldProcedure);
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

  using Outcome = FieldEntryOutcome;
  static Outcome Enter(const char* typed, std::int32_t cause) { return EnterInFirstWindow(typed, cause); }
  static std::string EditText() { return FirstWindowEditText(); }
};

}  // namespace payroll_field_test
