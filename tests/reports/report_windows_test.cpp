// The report list and the preview over a company with a few posted
// transactions: the list shows every report of the catalogue, Display runs
// the selected one into the preview, a date typed in the preview runs it
// again over the new range, and a date the report cannot take is refused
// with the range kept.
#include "reports/list/report_list_window.h"

#include <gtest/gtest.h>

#include <string>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/port_text_style.h"
#include "data/company_record.h"
#include "objects/books.h"
#include "objects/field_dictionary.h"
#include "objects/posting.h"
#include "objects/posting_fixture.h"
#include "objects/record_list_setup.h"
#include "objects/record_lists.h"
#include "reports/customise/report_option_setup.h"
#include "reports/engine/report_account_lists.h"
#include "reports/engine/report_catalog.h"
#include "reports/engine/request_report.h"
#include "reports/fields/field_registration.h"
#include "reports/list/report_dispatch.h"
#include "reports/preview/report_preview_window.h"
#include "win/headless.h"
#include "windows/control_drawing.h"
#include "windows/event_queues.h"
#include "windows/field_validation.h"
#include "windows/window_table.h"
#include "core/intl_settings.h"
#include "objects/fiscal_periods.h"
#include "windows/window_accessors.h"
#include "windows/window_closing.h"
#include "windows/window_test_support.h"
#include "temp_folder.h"

namespace {

constexpr int kTransactions = 200;

class ReportWindows : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    objectstest::ObjectsTest::SetUp();
    win::headless::Reset();
    SetUpDefaultFonts("MS Sans Serif", 8, "MS Sans Serif", 8, "MS Sans Serif", 8, false);
    InitStandardColours();
    ResetWindowTable();
    ClearFieldLinkIndex();
    InstallRecordListServices();
    RegisterDataFields();
    RegisterReportAccountLists();
    RegisterReportListWindow();
    RegisterReportPreviewWindow();
    WindowProcRegistry_Construct();
    InstallDialogManager();
    window_test::MakeFrame();
    SetAlertResponder([](std::int16_t) -> std::int16_t { return 1; });
    ClearAppEventQueues();
    PostBooks();
    ResetPreviousRequest();
    ProgramFailureFlag = 0;
  }
  // A small chart with a few hundred transactions.
  static void PostBooks() {
    TempFolder folder;
    ASSERT_TRUE(books::Generate(kTransactions, folder.Path()));
    books::Books b = books::Read(folder.Path());
    ASSERT_TRUE(BeginUpdate());
    books::CreateAccounts(&b);
    for (const books::Transaction& t : b.transactions) {
      TransactionHeader* header = nullptr;
      TransactionLine* lines = nullptr;
      books::MakeTransaction(b, t, &header, &lines);
      PostTransactionLines(header, &lines, TransactionCurrency{});
      FreeTransaction(&header, &lines);
    }
    EndUpdate();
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
    FreeRecordList(kReportListRows);
    FreeRecordList(kPreviewRows);
    FreeReportCatalog();
    FreeFieldTables();
    SetPort(nullptr);
    DisposeAllPortRecords();
    DisposeStandardFonts();
    FrameWindow = nullptr;
    MdiClientWindow = nullptr;
    win::headless::Reset();
    objectstest::ObjectsTest::TearDown();
  }
  static void Pump() {
    for (int i = 0; i < 3; ++i) {
      window_test::Pump();
      ProcessAppEvents();
    }
  }
  template <typename Window>
  static Window* Open(std::int32_t kind) {
    PostAppEvent(kOpenKindQueue, kind, 0);
    Pump();
    CurrentWindow = FindWindowSlot(kind);
    return dynamic_cast<Window*>(GetKindController(kind));
  }
  static void SavePicture(std::int32_t kind, const char* name) {
    window_test::Pump();
    EXPECT_TRUE(win::headless::SaveWindowPNG(AppWindows[FindWindowSlot(kind)].hwnd, window_test::PicturePath(name).c_str()));
  }
};

TEST_F(ReportWindows, TheListShowsTheCatalogueAndDisplayOpensThePreview) {
  ReportListWindow* list = Open<ReportListWindow>(kReportListKind);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(RecordListCount(kReportListRows), CountListedReports());
  const std::int32_t balanceSheet = FindReportCatalogEntry(5, 1, 0);
  ASSERT_GE(balanceSheet, 0);
  ASSERT_TRUE(list->SelectRecord(balanceSheet + 1));
  SavePicture(kReportListKind, "report_list.png");
  list->OpenSelected();
  Pump();
  ASSERT_NE(FindWindowSlot(kReportPreviewKind), -1);
  EXPECT_EQ(PreviewReport, balanceSheet);
  ASSERT_FALSE(PreviewLines().empty());
  EXPECT_NE(PreviewLines().front().find("As of"), std::string::npos) << PreviewLines().front();
  EXPECT_EQ(RecordListCount(kPreviewRows), static_cast<std::int32_t>(PreviewLines().size()));
  SavePicture(kReportPreviewKind, "report_preview.png");
}

TEST_F(ReportWindows, AReportWithNothingToShowSaysSoAndOpensNoPreview) {
  int alerts = 0;
  static int* counter = &alerts;
  SetAlertResponder([](std::int16_t) -> std::int16_t {
    ++*counter;
    return 1;
  });
  // The ledger of a month before every transaction, without empty accounts.
  PreviousRequest.listNumber = kLedgerLinesList;
  PreviousRequest.includeZeroRows = 0;
  PreviousRequest.fromDate = DayNumberOf(2001, 1, 1);
  PreviousRequest.toDate = DayNumberOf(2001, 1, 31);
  RunReport(kDestinationScreen, FindReportCatalogEntry(12, 1, 0), kReportListKind);
  Pump();
  EXPECT_EQ(FindWindowSlot(kReportPreviewKind), -1);
  EXPECT_EQ(alerts, 1);
  EXPECT_TRUE(PreviewLines().empty());
}

// Types a date into the preview's field as the edit would leave it.
void TypeDate(ReportPreviewWindow* preview, std::int32_t field, DayNumber day) {
  AppWindowSlot* slot = CurrentSlot();
  ASSERT_NE(slot, nullptr);
  slot->editFieldId = field;
  EditString = FormatDate(day, 0);
  preview->OnFieldEditEnd(0);
  slot->editFieldId = 0;
}

TEST_F(ReportWindows, ATypedDateRunsTheReportAgainAndARefusedOneKeepsTheRange) {
  const std::int32_t year = GetCurrentFiscalYear();
  struct Case {
    std::int32_t reportId;
    std::int32_t field;
    DayNumber day;
    bool taken;
    const char* heading;
  } cases[] = {
      {5, kPreviewFromField, DayNumberOf(year, 3, 31), true, "As of 3/31/"},
      {8, kPreviewFromField, DayNumberOf(year, 2, 1), true, "February"},
      {8, kPreviewToField, DayNumberOf(year, 4, 30), true, "April"},
      {8, kPreviewToField, DayNumberOf(year + 3, 4, 30), false, nullptr},
      {5, kPreviewToField, DayNumberOf(year, 4, 30), false, nullptr},
  };
  for (const Case& c : cases) {
    ProgramFailureFlag = 0;
    const std::int32_t report = FindReportCatalogEntry(c.reportId, 1, 0);
    RunReport(kDestinationScreen, report, kReportListKind);
    auto* preview = Open<ReportPreviewWindow>(kReportPreviewKind);
    ASSERT_NE(preview, nullptr) << c.reportId;
    const ReportRequest before = CurrentReportRequest;
    TypeDate(preview, c.field, c.day);
    if (c.taken) {
      EXPECT_EQ(ProgramFailureFlag, 0) << c.reportId;
      EXPECT_EQ(c.field == kPreviewFromField ? CurrentReportRequest.fromDate : CurrentReportRequest.toDate, c.day);
      ASSERT_FALSE(PreviewLines().empty());
      EXPECT_NE(PreviewLines().front().find(c.heading), std::string::npos) << PreviewLines().front();
      EXPECT_EQ(PreviousRequest.fromDate, CurrentReportRequest.fromDate) << "the new dates are kept";
    } else {
      EXPECT_EQ(ProgramFailureFlag, 1) << c.reportId;
      EXPECT_EQ(CurrentReportRequest.fromDate, before.fromDate);
      EXPECT_EQ(CurrentReportRequest.toDate, before.toDate);
    }
  }
  ProgramFailureFlag = 0;
}

}  // namespace
