// The export window's open: the report another window prepared is written
// to the file the user names, in the form its destination asks for; the
// spreadsheet destination merges instead.
#include "reports/list/report_export_window.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/port_text_style.h"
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
#include "reports/fields/report_request.h"
#include "reports/list/report_dispatch.h"
#include "scoped_env.h"
#include "temp_folder.h"
#include "win/headless.h"
#include "win/input.h"
#include "windows/event_queues.h"
#include "windows/procedure_registry.h"
#include "windows/window_test_support.h"

namespace {

class ReportExportWindow : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    objectstest::ObjectsTest::SetUp();
    win::headless::Reset();
    SetUpDefaultFonts("MS Sans Serif", 8, "MS Sans Serif", 8, "MS Sans Serif", 8, false);
    InstallRecordListServices();
    RegisterDataFields();
    RegisterReportAccountLists();
    window_test::MakeFrame();
    SetAlertResponder([](std::int16_t) -> std::int16_t { return 1; });
    ResetPreviousRequest();
    ProgramFailureFlag = 0;
    TempFolder folder;
    ASSERT_TRUE(books::Generate(40, folder.Path()));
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
    FreeRecordList(kRequestedReportList);
    FreeReportCatalog();
    FreeFieldTables();
    ClearAppEventQueues();
    DisposeAllPortRecords();
    DisposeStandardFonts();
    FrameWindow = nullptr;
    MdiClientWindow = nullptr;
    win::headless::Reset();
    objectstest::ObjectsTest::TearDown();
  }
  // The trial balance prepared as a window that exports it leaves it.
  static void PrepareTrialBalance(std::int32_t destination) {
    const std::int32_t report = FindReportCatalogEntry(1, 1, 0);
    ASSERT_TRUE(PrepareReportRun(report, 0));
    CurrentReportRequest.destination = destination;
    ResetRecordList(kRequestedReportList);
    AppendToRecordList(kRequestedReportList, report);
  }
  static void NameTheFile(const std::string& path) {
    win::headless::InjectKey(win::VK_CONTROL, true);
    win::headless::PressKey('A');
    win::headless::InjectKey(win::VK_CONTROL, false);
    win::headless::TypeText(path);
    win::headless::PressKey(win::VK_RETURN);
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
};

TEST_F(ReportExportWindow, ThePreparedReportIsWrittenInItsDestinationsForm) {
  struct Case {
    std::int32_t destination;
    const char* file;
    const char* holds;
  } cases[] = {
      {kDestinationCommas, "tb.csv", ","},
      {kDestinationTabs, "tb.txt", "\t"},
      {kDestinationHtml, "tb.htm", "<TR><TD>"},
      {kDestinationPrinter, "tb-other.txt", "\t"},
  };
  TempFolder folder;
  for (const Case& c : cases) {
    PrepareTrialBalance(c.destination);
    NameTheFile(folder.Native(c.file));
    EXPECT_TRUE(ExportToFile()) << c.file;
    const std::string written = Read(folder.Native(c.file));
    EXPECT_NE(written.find(c.holds), std::string::npos) << c.file << "\n" << written;
    EXPECT_NE(written.find("\r\n"), std::string::npos) << c.file;
  }
  // The spreadsheet destination merges, asking for no file: with no
  // spreadsheet target set up, nothing is written.
  ScopedEnv profile("ZORV_SYSTEM_PROFILE", folder.Native("win.ini").c_str());
  PrepareTrialBalance(kDestinationSpreadsheet);
  EXPECT_FALSE(ExportToFile());
  EXPECT_EQ(ProgramFailureFlag, 1);
  EXPECT_TRUE(KindHasTableEntry(16, kReportExportKind));
}

TEST_F(ReportExportWindow, CancellingTheFileDialogWritesNothing) {
  PrepareTrialBalance(kDestinationCommas);
  win::headless::PressKey(win::VK_ESCAPE);
  EXPECT_FALSE(ExportToFile());
  EXPECT_NE(ProgramFailureFlag, 0);
}

}  // namespace
