// The window machinery the analysis windows' tests run on, headless: fonts,
// colours, the window table and resources, the record lists and a frame,
// with the tested kind's procedures registered; the pieces of a window
// opened and closed in one test are put away after it.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "core/port_text_style.h"
#include "objects/posting_fixture.h"
#include "objects/report_print_order.h"
#include "services/chart_window.h"
#include "objects/record_list_setup.h"
#include "objects/window_kinds.h"
#include "win/headless.h"
#include "windows/class_factory.h"
#include "windows/control_drawing.h"
#include "windows/event_queues.h"
#include "windows/posted_commands.h"
#include "windows/window_accessors.h"
#include "windows/window_closing.h"
#include "windows/window_table.h"
#include "windows/window_test_support.h"

namespace analysistest {

// The headless window machinery: fonts, colours, the window table and
// resources, the record lists and a frame, with the kinds registerKind
// registers; StopWindows closes every window and puts it all away.
inline void StartWindows(void (*registerKind)()) {
  win::headless::Reset();
  SetUpDefaultFonts("MS Sans Serif", 8, "MS Sans Serif", 8, "MS Sans Serif", 8, false);
  InitStandardColours();
  ResetWindowTable();
  ClearFieldLinkIndex();
  InstallRecordListServices();
  ASSERT_TRUE(LoadWindowResourceTable());
  registerKind();
  WindowProcRegistry_Construct();
  InstallDialogManager();
  window_test::MakeFrame();
}

inline void StopWindows() {
  while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
  WindowProcRegistry_Destruct();
  ClearKindProcRegistrations();
  ClearControllerClasses();
  ClearFieldLinkIndex();
  ClearAppEventQueues();
  FreeWindowResourceTable();
  SetPort(nullptr);
  DisposeAllPortRecords();
  DisposeStandardFonts();
  FrameWindow = nullptr;
  MdiClientWindow = nullptr;
  win::headless::Reset();
}

class AnalysisWindowTest : public objectstest::ObjectsTest {
 protected:
  void SetUpWindows(void (*registerKind)()) {
    ObjectsTest::SetUp();
    StartWindows(registerKind);
  }

  // Opens the kind as the main loop does and makes its window current.
  static void OpenKind(std::int32_t kind) {
    PostOpenWindowOfKind(kind);
    for (int i = 0; i < 3; ++i) {
      window_test::PumpAsMainLoop();
      ProcessAppEvents();
    }
    CurrentWindow = FindWindowSlot(kind);
  }

  // The chart the kind's window shows in its list's place; null without
  // one.
  static win::HWND ChartOfKind(std::int32_t kind) {
    CurrentWindow = FindWindowSlot(kind);
    return CurrentChartWindow();
  }

  // Keeps each print order a window hands over instead of printing it,
  // until the test ends.
  static std::vector<ReportPrintOrder>& PrintOrders() {
    static std::vector<ReportPrintOrder> orders;
    return orders;
  }
  static void CapturePrintOrders() {
    PrintOrders().clear();
    SetReportPrintRunner([](const ReportPrintOrder& order) {
      PrintOrders().push_back(order);
      return true;
    });
  }

  static void CloseAllWindows() {
    while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
  }

  void TearDown() override {
    SetReportPrintRunner(nullptr);
    StopWindows();
    ObjectsTest::TearDown();
  }
};

}  // namespace analysistest
