// The batches window and the batch editor headless, as a user works them:
// New opens the editor, a name is typed and reports ticked with clicks
// (a heading-free run of rows), Record files the batch, which the batches
// window then lists; Edit reopens it with its reports ticked, and Cancel
// leaves it as it was. The editor's hold on the company file ends with it.
#include "reports/list/report_batches_window.h"

#include <gtest/gtest.h>

#include <string>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/port_text_style.h"
#include "core/string_lists.h"
#include "data/updates.h"
#include "objects/posting_fixture.h"
#include "objects/record_list_setup.h"
#include "objects/record_lists.h"
#include "reports/engine/report_catalog.h"
#include "reports/list/batch_editor_window.h"
#include "reports/list/report_batches.h"
#include "win/headless.h"
#include "win/input.h"
#include "windows/event_queues.h"
#include "windows/field_validation.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_closing.h"
#include "windows/window_table.h"
#include "windows/window_test_support.h"

namespace {

std::string gShown;

class ReportBatchesWindowTest : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    objectstest::ObjectsTest::SetUp();
    win::headless::Reset();
    SetUpDefaultFonts("MS Sans Serif", 8, "MS Sans Serif", 8, "MS Sans Serif", 8, false);
    InitStandardColours();
    ResetWindowTable();
    ClearFieldLinkIndex();
    InstallRecordListServices();
    RegisterReportBatchesWindow();
    RegisterBatchEditorWindow();
    WindowProcRegistry_Construct();
    InstallDialogManager();
    window_test::MakeFrame();
    gShown.clear();
    SetAlertResponder([](std::int16_t) -> std::int16_t {
      gShown += GetParamText(0).c_str();
      return 1;
    });
    ClearAppEventQueues();
    ProgramFailureFlag = 0;
  }
  void TearDown() override {
    SetAlertResponder(nullptr);
    ProgramFailureFlag = 0;
    while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
    WindowProcRegistry_Destruct();
    ClearKindProcRegistrations();
    ClearControllerClasses();
    ClearFieldLinkIndex();
    ClearAppEventQueues();
    FreeRecordList(kBatchRows);
    FreeRecordList(kBatchEditorRows);
    DisposeReportBatches();
    FreeReportCatalog();
    SetPort(nullptr);
    DisposeAllPortRecords();
    DisposeStandardFonts();
    FrameWindow = nullptr;
    MdiClientWindow = nullptr;
    win::headless::Reset();
    objectstest::ObjectsTest::TearDown();
  }
  static void Open(std::int32_t kind) {
    PostAppEvent(kOpenKindQueue, kind, 0);
    window_test::KindWindowDriver::Settle();
  }
  // The tick cell of the catalogue entry's row, counted from the top.
  static std::int32_t TickCellOfRow(std::int32_t row) { return 4001 + 2 * row; }
};

TEST_F(ReportBatchesWindowTest, ABatchMadeInTheEditorIsListedAndReopensTicked) {
  Open(kReportBatchesKind);
  ASSERT_GE(FindWindowSlot(kReportBatchesKind), 0);
  window_test::KindWindowDriver batches{kReportBatchesKind};
  batches.ClickButton(kBatchNewButton);
  ASSERT_GE(FindWindowSlot(kBatchEditorKind), 0) << gShown;
  window_test::KindWindowDriver editor{kBatchEditorKind};
  editor.Type(kBatchNameField, "Month End");
  win::headless::PressKey(win::VK_TAB);
  window_test::KindWindowDriver::Settle();
  for (std::int32_t row : {1, 3}) editor.ClickField(TickCellOfRow(row));
  editor.Picture("batch_editor.png");
  editor.ClickButton(kRecordButtonId);
  EXPECT_EQ(FindWindowSlot(kBatchEditorKind), -1) << gShown;
  ASSERT_TRUE(ReportBatches.has_value());
  ASSERT_EQ(ReportBatches->size(), 1u);
  EXPECT_EQ(BatchName((*ReportBatches)[0].nameTextId), "Month End");
  EXPECT_EQ(BatchReports((*ReportBatches)[0]), (std::vector<std::int32_t>{1, 3}));
  batches.Picture("report_batches.png");

  // Edit with the batch selected: the editor shows it; Cancel keeps it.
  batches.ClickField(4001);
  batches.ClickButton(kBatchEditButton);
  ASSERT_GE(FindWindowSlot(kBatchEditorKind), 0) << gShown;
  EXPECT_EQ(EditedBatchIndex(), 0);
  editor.ClickField(TickCellOfRow(2));
  editor.ClickButton(kBatchCancelButton);
  EXPECT_EQ(FindWindowSlot(kBatchEditorKind), -1);
  EXPECT_EQ(BatchReports((*ReportBatches)[0]), (std::vector<std::int32_t>{1, 3}));
  EXPECT_EQ(ReadReportBatches(), *ReportBatches);
  EXPECT_EQ(HasExclusiveAccess(), 0) << "the editor gave back the access it took";
}

TEST_F(ReportBatchesWindowTest, EditAndPrintWithoutABatchSaySo) {
  Open(kReportBatchesKind);
  window_test::KindWindowDriver batches{kReportBatchesKind};
  batches.ClickButton(kBatchEditButton);
  batches.ClickButton(kBatchPrintButton);
  EXPECT_NE(gShown.find("Select the batch to edit."), std::string::npos) << gShown;
  EXPECT_NE(gShown.find("Select the batch to print."), std::string::npos) << gShown;
  EXPECT_EQ(FindWindowSlot(kBatchEditorKind), -1);
}

}  // namespace
