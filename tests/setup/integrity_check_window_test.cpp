// The integrity check window worked as a person works it, on a company file
// as File > New makes it (fiscal year 2024) with one sale of May 2024 and
// the session date June 30, 2024: the range starts at the fiscal year and
// ends on the session date; Run on a sound file finds no problem; a line
// dated after the end makes that check, and no other, find one; a range
// that ends before it starts is refused; a changed date clears the page.
#include "setup/integrity_check_window.h"

#include <gtest/gtest.h>

#include "core/intl_settings.h"
#include "core/string_lists.h"
#include "data/company_record.h"
#include "data/updates.h"
#include "objects/posting.h"
#include "objects/window_kinds.h"
#include "objects/field_dictionary.h"
#include "objects/linked_accounts.h"
#include "objects/payroll_categories.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "setup/integrity_summary.h"
#include "setup/new_company_fixture.h"
#include "data/preferences.h"
#include "setup/setup_windows.h"
#include "win/controls.h"
#include "win/dialogs.h"
#include "win/headless.h"
#include "win/message_queue.h"
#include "win/messages.h"
#include "windows/dialog_manager.h"
#include "windows/event_queues.h"
#include "windows/procedure_registry.h"
#include "windows/window_test_support.h"
#include "core/port_text_style.h"
#include "windows/control_drawing.h"
#include "windows/field_link_index.h"
#include "windows/window_accessors.h"
#include "windows/window_opening.h"
#include "win/input.h"

namespace datatest {
namespace {

// The details runner in the tests below writes here in place of opening a report. Being at
// namespace scope, both variables can be reached by a lambda without captures, but they outlive a
// test, so a test clears detailsRun before it installs its runner.
std::vector<IntegrityDetails> detailsRun;
IntegrityRange detailsRange;

// Builds enough of the program around the window for it to be worked with the mouse: the window
// table, the registered procedures, the dialog manager, a frame and the fonts. Tests click
// controls at their place on the screen, let messages and application events run out with Settle,
// and read the outcome through the IntegrityCheck functions.
class IntegrityCheckWindowTest : public NewCompanyTest {
 protected:
  // Order matters here: the tables are emptied and the window procedures registered before the
  // frame is made, and the session date is set before any test opens the window, whose range ends
  // on it. The alerts are cleared last, so a test counts just its own.
  void SetUp() override {
    NewCompanyTest::SetUp();
    win::headless::Reset();
    ResetWindowTable();
    ClearFieldLinkIndex();
    RegisterSetupWindows();
    WindowProcRegistry_Construct();
    InstallDialogManager();
    window_test::MakeFrame();
    SetUpDefaultFonts("MS Sans Serif", 8, "MS Sans Serif", 8, "MS Sans Serif", 8, false);
    InitStandardColours();
    ASSERT_TRUE(LoadWindowResourceTable());
    today_ = TodayDayNumber;
    TodayDayNumber = DayNumberOf(2024, 6, 30);
    Post(DayNumberOf(2024, 5, 10));
    alertsShown.clear();
  }
  // The check window is closed and the session date restored while the window system still stands.
  // After that the windows are disposed of from the last slot down, and then the tables, fonts and
  // queues they used are freed.
  void TearDown() override {
    CloseIntegrityCheck();
    TodayDayNumber = today_;
    while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
    FreeWindowResourceTable();
    WindowProcRegistry_Destruct();
    ClearKindProcRegistrations();
    ClearFieldLinkIndex();
    DisposeStandardFonts();
    ClearAppEventQueues();
    FrameWindow = nullptr;
    MdiClientWindow = nullptr;
    win::headless::Reset();
    NewCompanyTest::TearDown();
  }
  // Posts a balanced entry of 500.00 on the day, in an update of its own. An account of 0 for the
  // debit stands for FirstDetail(0); a test passes another account to throw that one out of step
  // with the records behind it.
  void Post(DayNumber day, std::int32_t debited = 0) {
    ASSERT_TRUE(BeginUpdate());
    TransactionHeader* header = nullptr;
    TransactionLine* lines = nullptr;
    NewZeroedBlock(&header, sizeof(TransactionHeader));
    header->date = day;
    header->sourceKind = 19;
    header->secondKind = 19;
    // Lines_Insert is given the address of the pointer and may replace the block, so both lines
    // are inserted before either is filled in.
    Lines_Insert(&lines, 0);
    Lines_Insert(&lines, 1);
    lines[0].account = debited != 0 ? debited : FirstDetail(0);
    lines[0].debit = 500;
    lines[1].account = FirstDetail(3);
    lines[1].credit = 500;
    PostTransactionLines(header, &lines, TransactionCurrency{});
    FreeTransaction(&header, &lines);
    EndUpdate();
  }
  // Handling an application event can post messages and a message can post events, so a single
  // pass could leave work waiting. Three rounds of both let such chains finish before a test looks
  // at the window.
  static void Settle() {
    for (int i = 0; i < 3; ++i) {
      win::MSG msg;
      while (win::PeekMessage(&msg, nullptr, 0, 0, win::PM_REMOVE)) {
        if (SetupDialogHandle() != nullptr && win::IsDialogMessage(SetupDialogHandle(), &msg)) continue;
        win::TranslateMessage(&msg);
        win::DispatchMessage(&msg);
      }
      ProcessAppEvents();
    }
  }
  static win::HWND Item(int id) { return FindChildWindowById(id, FindWindowSlot(kIntegrityCheckKind)); }
  // Clicks a control of the window where it shows.
  static void Click(int id) {
    win::HWND control = Item(id);
    ASSERT_NE(control, nullptr) << id;
    win::RECT r{};
    win::GetWindowRect(control, &r);
    // The click goes to the middle of the control in screen coordinates, so it takes the route of
    // a real mouse click: a control running from 100 to 180 across is hit at 140.
    win::headless::Click(win::POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    Settle();
  }
  // Lists just the checks that found a problem. A check that has not run is left out like a clean
  // one, so an empty list alone does not show that anything ran.
  static std::vector<int> Problems() {
    std::vector<int> found;
    for (int check = kIntegrityFirstCheck; check <= kIntegrityLastCheck; ++check) {
      if (IntegrityCheckResult(check) == CheckResult::kProblem) found.push_back(check);
    }
    return found;
  }

  DayNumber today_ = 0;
};

TEST_F(IntegrityCheckWindowTest, ASoundFileFindsNoProblemAndALineAfterTheEndOnlyItsOwn) {
  PostAppEvent(kOpenKindQueue, kIntegrityCheckKind, 0);
  Settle();
  ASSERT_NE(IntegrityCheckHandle(), nullptr);
  EXPECT_EQ(IntegrityCheckPage(), 0);
  // Two steps forward lead from page 0 to page 2, which holds the dates and checks 34 to 43.
  // Checks 44 and 45 are on page 3 with a Run of their own.
  Click(kIntegrityNext);
  Click(kIntegrityNext);
  ASSERT_EQ(IntegrityCheckPage(), 2);
  EXPECT_EQ(IntegrityCheckRange().start.day, DayNumberOf(2024, 1, 1));
  EXPECT_EQ(IntegrityCheckRange().end.day, DayNumberOf(2024, 6, 30));
  Click(kIntegrityRun);
  for (int check = 34; check <= 43; ++check) {
    EXPECT_EQ(IntegrityCheckResult(check), CheckResult::kClean) << check;
  }
  EXPECT_EQ(IntegrityCheckResult(44), CheckResult::kNotRun) << "page 3 runs on its own";
  Click(kIntegrityNext);
  Click(kIntegrityRun);
  EXPECT_EQ(IntegrityCheckResult(44), CheckResult::kClean);
  EXPECT_EQ(IntegrityCheckResult(45), CheckResult::kClean);

  // July 2 is two days after the end of the range. Running page 2 a second time has to replace the
  // clean result check 37 got before, while the others stay without a problem.
  Post(DayNumberOf(2024, 7, 2));
  Click(kIntegrityBack);
  Click(kIntegrityRun);
  EXPECT_EQ(Problems(), std::vector<int>{37});
}

TEST_F(IntegrityCheckWindowTest, ARangeEndingBeforeItStartsIsRefusedAndADateChangeClearsThePage) {
  OpenIntegrityCheck(0);
  Click(kIntegrityNext);
  Click(kIntegrityNext);
  Click(kIntegrityRun);
  ASSERT_EQ(IntegrityCheckResult(37), CheckResult::kClean);
  struct Case {
    const char* start;
    const char* end;
    bool refused;
  };
  // In the first case July 1 lies after June 30, so Next stays on page 2 with one alert. In the
  // second, both dates are June 30, and a range of a single day is accepted. The start differs
  // from the one before it in both cases, so the earlier result is cleared either way.
  const Case cases[] = {{"7/1/2024", "6/30/2024", true}, {"6/30/2024", "6/30/2024", false}};
  for (const Case& c : cases) {
    TypeIntegrityDate(kIntegrityStart, c.start);
    TypeIntegrityDate(kIntegrityEnd, c.end);
    alertsShown.clear();
    Click(kIntegrityNext);
    EXPECT_EQ(IntegrityCheckPage(), c.refused ? 2 : 3) << c.start;
    EXPECT_EQ(alertsShown.size(), c.refused ? 1u : 0u) << c.start;
    // The flag is lowered by hand so that a refusal in one case cannot affect the next. Back is
    // clicked only after an accepted range, which leaves both cases on page 2.
    ProgramFailureFlag = 0;
    if (!c.refused) Click(kIntegrityBack);
    EXPECT_EQ(IntegrityCheckResult(37), CheckResult::kNotRun) << "the start date changed: " << c.start;
  }
  CloseIntegrityCheck();
  OpenIntegrityCheck(0);
  EXPECT_EQ(IntegrityCheckRange().start.day, DayNumberOf(2024, 6, 30)) << "the range stays for the program's run";
}

// The summary's rows: the facts, an account each, the checks with their
// results (empty before a check runs); record list 455 leaves out the
// third fact, the payroll rows without payroll and the job checks without
// jobs; the report fields give each row's texts.
TEST_F(IntegrityCheckWindowTest, TheSummaryRowsCarryTheFactsAndTheResultsThatRan) {
  OpenIntegrityCheck(0);
  IntegrityCheck_BuildSummaryRows();
  // The reference is taken once and read again after the second build, so the rows must be rebuilt
  // inside the same vector.
  const std::vector<IntegrityReportRow>& rows = IntegritySummaryRows();
  const std::size_t accounts = IntegrityReconciledAccounts().size();
  // Ten rows of facts come first, then a row for each reconciled account, then twelve for checks
  // 34 to 45. With two accounts the first check is therefore row 12, and check 37 is row 15.
  ASSERT_EQ(rows.size(), 10 + accounts + 12);
  EXPECT_EQ(rows[0].value, "harbor.zrv");
  for (std::size_t i = 10 + accounts; i < rows.size(); ++i) EXPECT_EQ(rows[i].value, "") << "no check ran: " << i;
  Click(kIntegrityNext);
  Click(kIntegrityNext);
  Post(DayNumberOf(2024, 7, 2));
  Click(kIntegrityRun);
  IntegrityCheck_BuildSummaryRows();
  const std::size_t first = 10 + accounts;
  EXPECT_EQ(rows[first + 37 - 34].value, GetIndString(1850, 54).c_str()) << "a line after the end";
  EXPECT_EQ(rows[first + 34 - 34].value, GetIndString(1850, 52).c_str());
  EXPECT_EQ(rows[first + 44 - 34].value, "") << "page 3 did not run";
  EXPECT_EQ(rows[first].section, kSummaryBalancesSection);
  EXPECT_EQ(rows[first + 10].section, kSummaryTaxSection);

  struct Case {
    bool payroll, jobs;
    std::vector<std::size_t> left;  // rows (from 0) left out
  };
  // Rows first + 7 and first + 8 belong to job checks 41 and 42, first + 9 to payroll check 43,
  // and row 9 is the payroll row among the facts. Turning on payroll and then jobs brings them
  // back, and row 2 stays out throughout.
  const Case cases[] = {
      {false, false, {2, 9, first + 7, first + 8, first + 9}},
      {true, false, {2, first + 7, first + 8}},
      {true, true, {2}},
  };
  const bool payroll = PayrollAvailable;
  for (const Case& c : cases) {
    PayrollAvailable = c.payroll;
    ASSERT_TRUE(BeginUpdate());
    SetPreferenceFlag(953, c.jobs ? 1 : 0);
    EndUpdate();
    std::vector<std::size_t> left;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (!IntegritySummaryRowPrints(i)) left.push_back(i);
    }
    EXPECT_EQ(left, c.left) << c.payroll << c.jobs;
  }
  PayrollAvailable = payroll;

  AllocFieldTables();
  RegisterIntegritySummaryFields();
  // Any list built earlier is dropped, so the build follows the present settings. The payroll flag
  // was put back after the loop but preference 953 was not, which is why the expected rows are
  // worked out anew below.
  FreeRecordList(kIntegrityRowsList);
  BuildRecordList(kIntegrityRowsList);
  std::vector<std::int32_t> printed;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (IntegritySummaryRowPrints(i)) printed.push_back(rows[i].number);
  }
  const std::int32_t* listed = RecordListBlock(kIntegrityRowsList);
  EXPECT_EQ(std::vector<std::int32_t>(listed, listed + RecordListCount(kIntegrityRowsList)), printed);
  // A field callback takes a row's number, not its index, and writes into this buffer. Fields
  // 27180, 27182 and 27179 give text, while 27183 gives a plain 0 or 1 in the first byte.
  char value[256] = {};
  ComputedFieldCallbackOf(27180)(rows[first + 3].number, value);
  EXPECT_STREQ(value, GetIndString(1850, 54).c_str());
  ComputedFieldCallbackOf(27182)(rows[first].number, value);
  EXPECT_STREQ(value, GetIndString(1850, 57).c_str()) << "the balances section's title";
  ComputedFieldCallbackOf(27183)(rows[0].number, value);
  EXPECT_EQ(value[0], 1) << "a fact of the file";
  ComputedFieldCallbackOf(27183)(rows[first].number, value);
  EXPECT_EQ(value[0], 0);
  ComputedFieldCallbackOf(27179)(0, value);
  EXPECT_STREQ(value, "") << "row 0 has no text";
  FreeFieldTables();
}

}  // namespace
}  // namespace datatest

namespace datatest {
namespace {

// A check that found a problem offers the report of what it found, over the
// window's range; a check that found none offers none.
TEST_F(IntegrityCheckWindowTest, ACheckThatFoundAProblemOpensItsDetailsReport) {
  detailsRun.clear();
  SetIntegrityDetailsRunner([](const IntegrityDetails& details, const IntegrityRange& range) {
    detailsRun.push_back(details);
    detailsRange = range;
  });
  // The entry raises receivables by 500.00 with no sale behind it, so check 34 finds the linked
  // account and the documents apart. The entry after it gives check 37 something to report as
  // well.
  Post(DayNumberOf(2024, 5, 12), GetLinkedAccount(6, 0));  // receivables no sale explains
  Post(DayNumberOf(2024, 7, 2));  // a line after the end: check 37
  PostAppEvent(kOpenKindQueue, kIntegrityCheckKind, 0);
  Settle();
  Click(kIntegrityNext);
  Click(kIntegrityNext);
  Click(kIntegrityRun);
  ASSERT_EQ(Problems(), (std::vector<int>{34, 37}));
  const auto shown = [](int check) {
    // The details buttons follow the order of the checks, so the button of check 37 comes three
    // after that of check 34. A missing button and a hidden one both count as not shown.
    win::HWND button = Item(check - kIntegrityFirstCheck + kIntegrityFirstDetails);
    return button != nullptr && win::IsWindowVisible(button) != 0;
  };
  EXPECT_TRUE(shown(34));
  EXPECT_FALSE(shown(35)) << "no problem found";
  EXPECT_TRUE(shown(37));
  Click(kIntegrityFirstDetails);
  Click(37 - kIntegrityFirstCheck + kIntegrityFirstDetails);
  ASSERT_EQ(detailsRun.size(), 2u);
  EXPECT_EQ(detailsRun[0].report, 192);
  EXPECT_EQ(detailsRun[0].list, 444);
  EXPECT_EQ(detailsRun[1].report, 195);
  EXPECT_EQ(detailsRun[1].list, 446);
  EXPECT_EQ(detailsRange.start.day, IntegrityCheckRange().start.day);
  EXPECT_EQ(detailsRange.end.day, IntegrityCheckRange().end.day);
  EXPECT_FALSE(ShowIntegrityDetails(35)) << "a check without a problem runs nothing";
  EXPECT_EQ(detailsRun.size(), 2u);
  SetIntegrityDetailsRunner(nullptr);
}

// With payroll and without jobs, the payroll check's problem shows on the
// button beside the job lines' place; a payroll check that found nothing
// shows no button at all.
TEST_F(IntegrityCheckWindowTest, ThePayrollChecksDetailsWithoutJobsSitOnTheJobLinesButton) {
  detailsRun.clear();
  SetIntegrityDetailsRunner([](const IntegrityDetails& details, const IntegrityRange&) { detailsRun.push_back(details); });
  PayrollAvailable = true;
  ASSERT_TRUE(BeginUpdate());
  SetPreferenceFlag(953, 0);
  std::int32_t category = 0;
  // The tax category names FirstDetail(2) as its account, which gives the payroll check an account
  // to compare. Nothing has been posted there yet, so the first run finds no problem.
  NewRecord(kRecordTypePayrollCategory, payroll_category::kTaxes, &category);
  std::uint8_t* r = UseRecordAtLeast(kRecordTypePayrollCategory, category, payroll_category::kFullSize);
  PutField<std::int32_t>(r, payroll_category::kFirstAccount, FirstDetail(2));
  MarkRecordChanged(kRecordTypePayrollCategory * 525, category);
  ReleaseRecord(kRecordTypePayrollCategory, category);
  EndUpdate();
  PostAppEvent(kOpenKindQueue, kIntegrityCheckKind, 0);
  Settle();
  Click(kIntegrityNext);
  Click(kIntegrityNext);
  const auto shown = [](int button) {
    win::HWND control = Item(button);
    return control != nullptr && win::IsWindowVisible(control) != 0;
  };
  Click(kIntegrityRun);
  EXPECT_EQ(Problems(), std::vector<int>{});
  EXPECT_FALSE(shown(17));
  EXPECT_FALSE(shown(19));

  Post(DayNumberOf(2024, 5, 12), FirstDetail(2));  // the liability account moves without a pay run
  Click(kIntegrityRun);
  ASSERT_EQ(Problems(), std::vector<int>{43});
  // Control ids are used directly here, because without jobs the button of check 43 is not the one
  // its place among the checks would give.
  EXPECT_TRUE(shown(17));
  EXPECT_FALSE(shown(19));
  Click(17);
  ASSERT_EQ(detailsRun.size(), 1u);
  EXPECT_EQ(detailsRun[0].report, 209);
  EXPECT_EQ(detailsRun[0].list, 461);
  PayrollAvailable = false;
  SetIntegrityDetailsRunner(nullptr);
}

}  // namespace
}  // namespace datatest
