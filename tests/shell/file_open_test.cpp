// File > Open as a person meets it: the dialog starts in the folder of the
// company file that was open, the file chosen there is the one the sign-on
// window then offers (not the one open before), Cancel leaves no file named
// in the title, and the next Open starts in the same folder again; the
// closed file's record lists and spelling session go with it.
#include "shell/file_commands.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "core/dates.h"
#include "core/failure.h"
#include "data/company_file_state.h"
#include "data/preferences.h"
#include "data/updates.h"
#include "data/file_spec.h"
#include "core/port_text_style.h"
#include "objects/batch_selection.h"
#include "objects/objects_fixture.h"
#include "objects/record_list_documents.h"
#include "objects/record_list_forms.h"
#include "objects/record_lists.h"
#include "objects/saved_batch_selection.h"
#include "objects/window_kinds.h"
#include "reports/customise/report_option_setup.h"
#include "reports/engine/request_report.h"
#include "reports/fields/report_request.h"
#include "scoped_env.h"
#include "services/spell_checker.h"
#include "shell/backup_reminder.h"
#include "shell/sign_on_window.h"
#include "spelling_test_support.h"
#include "temp_folder.h"
#include "win/headless.h"
#include "win/input.h"
#include "win/timers.h"
#include "windows/control_drawing.h"
#include "windows/event_queues.h"
#include "windows/procedure_registry.h"
#include "windows/window_table.h"
#include "windows/window_test_support.h"

namespace {

// What the person does in the dialog, one timer tick after it shows.
std::string typedName;
void AnswerTheDialog(win::HWND, win::UINT, win::UINT_PTR id, win::DWORD) {
  win::KillTimer(nullptr, id);
  if (typedName.empty()) {
    win::headless::PressKey(win::VK_ESCAPE);
    return;
  }
  win::headless::TypeText(typedName);
  win::headless::PressKey(win::VK_RETURN);
}

std::string TitleOf(win::HWND hwnd) {
  char title[256] = {};
  win::GetWindowText(hwnd, title, sizeof title);
  return title;
}

class FileOpenTest : public datatest::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    CreateCompanyAndUser();
    // The user asked not to be reminded to back up: closing the file for
    // another goes straight on to the Open dialog.
    ASSERT_TRUE(BeginUpdate());
    SetPreferenceFlag(kPrefBackupReminder, 0);
    EndUpdate();
    win::headless::Reset();
    ResetWindowTable();
    ASSERT_TRUE(LoadWindowResourceTable());
    WindowProcRegistry_Construct();
    window_test::MakeFrame();
    SetUpDefaultFonts("MS Sans Serif", 8, "MS Sans Serif", 8, "MS Sans Serif", 8, false);
    InitStandardColours();
    InstallFileSpecDialogHooks();
    first_ = CompanyFileSpec.GetPath().c_str();
    companyFolder_ = first_.substr(0, first_.find_last_of('/'));
    std::ofstream(companyFolder_ + "/Second.zrv") << "x";
    win::SetWindowText(FrameWindow, "ZORV Tarvel Accounting - company.zrv");
  }
  void TearDown() override {
    CloseSignOnWindow();
    while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
    WindowProcRegistry_Destruct();
    FreeWindowResourceTable();
    DisposeStandardFonts();
    FrameWindow = nullptr;
    win::headless::Reset();
    ClearAppEventQueues();
    ProgramFailureFlag = 0;
    ObjectsTest::TearDown();
  }
  void Open(const std::string& name) {
    typedName = name;
    win::SetTimer(nullptr, 0, 50, AnswerTheDialog);
    ProgramFailureFlag = 0;
    OpenCompanyFileCommand();
  }
  std::string first_;
  std::string companyFolder_;
};

TEST_F(FileOpenTest, TheChosenFileIsTheOneOfferedAndTheDialogKeepsItsFolder) {
  Open("Second.zrv");
  EXPECT_FALSE(IsCompanyFileOpen());
  EXPECT_EQ(std::string(CompanyFileSpec.GetPath().c_str()), companyFolder_ + "/Second.zrv");
  ASSERT_NE(SignOnWindowHandle(), nullptr);
  EXPECT_EQ(TitleOf(SignOnWindowHandle()), "Sign-on - Second.zrv");
  CloseSignOnWindow();

  CompanyFileSpec.SetPath("");  // no file open now: the dialog still starts there
  Open("Second.zrv");
  EXPECT_EQ(std::string(CompanyFileSpec.GetPath().c_str()), companyFolder_ + "/Second.zrv");
}

TEST_F(FileOpenTest, CancelClosesTheFileAndNothingNamesIt) {
  Open("");
  EXPECT_FALSE(IsCompanyFileOpen());
  EXPECT_TRUE(CompanyFileSpec.IsEmpty());
  EXPECT_EQ(SignOnWindowHandle(), nullptr);
  EXPECT_EQ(TitleOf(FrameWindow).find("company.zrv"), std::string::npos);
}

// A list built on the file before holds its record ids (a payment's journal
// line), which mean nothing in the next file: closing the file forgets it,
// so a window opened on the next file builds its own.
TEST_F(FileOpenTest, TheClosedFilesListsAreForgotten) {
  constexpr std::int32_t kLineOfTheClosedFile = 33;
  AppendToRecordList(kReconcileList, kLineOfTheClosedFile);
  ASSERT_TRUE(IsRecordListBuilt(kReconcileList));
  Open("");
  EXPECT_FALSE(IsCompanyFileOpen());
  EXPECT_FALSE(IsRecordListBuilt(kReconcileList));
}

// The spelling session kept while a file is open ends with it: the next
// file's first check loads the dictionary again.
TEST_F(FileOpenTest, TheClosedFilesSpellingSessionEndsWithIt) {
  TempFolder folder;
  ScopedEnv registry{"ZORV_REGISTRY_DIR", folder.Native("registry").c_str()};
  ASSERT_TRUE(WriteTestDictionary(folder.Native("dictionaries")));
  ASSERT_TRUE(SpellChecker().IsReady());
  const std::int32_t loads = SpellDictionaryLoads();
  ASSERT_TRUE(SpellChecker().IsReady());
  EXPECT_EQ(SpellDictionaryLoads(), loads);
  Open("");
  ASSERT_TRUE(SpellChecker().IsReady());
  EXPECT_EQ(SpellDictionaryLoads(), loads + 1);
}

// A session's first report that takes the dates of the report before, the
// sales tax detail among them, starts at the month to date, as the opening
// of a file leaves the last report's options, not at the dates of a report
// of another session.
TEST_F(FileOpenTest, ANewSessionsFirstReportTakesTheMonthToDate) {
  constexpr std::int16_t kTaxReportList = 361;
  constexpr std::int32_t kSalesTaxDetail = 107;
  PreviousRequest = ReportRequest{};
  PreviousRequest.fromDate = DayNumberOf(2019, 3, 1);
  PreviousRequest.toDate = DayNumberOf(2019, 3, 31);
  ResetSessionGlobals();
  DateRec today{};
  DayNumberToDateRec(TodayDayNumber, &today);
  SetUpReportOptions(kTaxReportList, kSalesTaxDetail, 0);
  EXPECT_EQ(CurrentReportRequest.fromDate, DayNumberOf(today.year, today.month, 1));
  EXPECT_EQ(CurrentReportRequest.toDate, TodayDayNumber);
  CurrentReportRequest = ReportRequest{};
}

// A new session's forms batches list only what is still to be delivered,
// and purchase orders among purchases, whatever the session before chose
// and saved.
TEST_F(FileOpenTest, ANewSessionsBatchesListOnlyWhatIsStillToBeDelivered) {
  constexpr std::int16_t kOrderStatus = 1;
  BatchSelection& selection = CurrentBatchSelection();
  ChangeBatchGroup(&selection, kGroupCheques);
  selection.stillToDeliverOnly = false;
  selection.purchasesStatusChoice = 0;
  SaveBatchSelection(selection);
  ResetSessionGlobals();
  EXPECT_TRUE(CurrentBatchSelection().stillToDeliverOnly);
  EXPECT_EQ(MapFormStatusRange(CurrentBatchSelection().purchasesStatusChoice), kOrderStatus);
  RestoreBatchSelection(&CurrentBatchSelection(), kGroupCheques);
  EXPECT_TRUE(CurrentBatchSelection().stillToDeliverOnly) << "the last session's saved filter is forgotten";
  CurrentBatchSelection() = BatchSelection{};
}

}  // namespace
