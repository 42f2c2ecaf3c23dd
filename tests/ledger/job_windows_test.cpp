// The jobs list and the job information window over a few jobs, driven as
// a person would: typing a new job's number, name and percent complete,
// making a header job and placing a job under it, the list showing the
// tree, deleting from the Edit menu, and the job field resolving typed
// numbers by its mode. Pictures go to ZORV_SCREENSHOTS.
#include <gtest/gtest.h>

#include "core/dates.h"
#include "core/number_format.h"
#include "core/port_text_style.h"
#include "core/string_lists.h"

#include <algorithm>
#include <tuple>
#include "data/preferences.h"
#include "ledger/allocation_lookups.h"
#include "ledger/job_accounts_window.h"
#include "ledger/job_analysis.h"
#include "ledger/job_budget_object.h"
#include "ledger/job_deletion.h"
#include "ledger/job_field.h"
#include "ledger/job_fixture.h"
#include "ledger/job_window.h"
#include "ledger/jobs_list_window.h"
#include "objects/report_print_order.h"
#include "objects/display_names.h"
#include "objects/lookup_list_window.h"
#include "objects/record_list_setup.h"
#include "objects/print_order_capture.h"
#include "objects/record_lists.h"
#include "win/headless.h"
#include "win/input.h"
#include "windows/control_drawing.h"
#include "windows/event_queues.h"
#include "windows/field_editing.h"
#include "windows/field_validation.h"
#include "windows/grid_cells.h"
#include "windows/posted_commands.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_closing.h"
#include "windows/window_test_support.h"

namespace ledgertest {
namespace {

// The ids of the alerts raised, in order. SetUp empties it, so a test sees only its own alerts.
std::vector<std::int16_t> alerts;
// Takes the place of the person at an alert: it notes the id and answers 1 at once, so no test
// waits for a button.
std::int16_t Answer(std::int16_t alertId) {
  alerts.push_back(alertId);
  return 1;
}

// Adds a headless window system to the job fixture. The static helpers find a window by its kind,
// act on it with clicks and keys, and then pump messages and app events until the effects have
// arrived.
class JobWindows : public JobTest {
 protected:
  void SetUp() override {
    // The company file comes first, since the windows opened later read jobs and accounts from it.
    JobTest::SetUp();
    win::headless::Reset();
    SetUpDefaultFonts("MS Sans Serif", 8, "MS Sans Serif", 8, "MS Sans Serif", 8, false);
    InitStandardColours();
    ResetWindowTable();
    ClearFieldLinkIndex();
    InstallRecordListServices();
    RegisterJobsListProcedures();
    RegisterJobWindowProcedures();
    RegisterJobAccountsProcedures();
    RegisterLookupListProcedures();
    WindowProcRegistry_Construct();
    InstallDialogManager();
    window_test::MakeFrame();
    alerts.clear();
    SetAlertResponder(Answer);
    ClearAppEventQueues();
  }
  void TearDown() override {
    SetAlertResponder(nullptr);
    // A test may end with a refused edit, so the flag is cleared before the windows go. They are
    // then disposed from the last slot down until none is left.
    ProgramFailureFlag = 0;
    while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
    WindowProcRegistry_Destruct();
    ClearKindProcRegistrations();
    ClearControllerClasses();
    ClearFieldLinkIndex();
    ClearAppEventQueues();
    // These lists hold ids of this test's company file and must not be met by the next test, which
    // has another.
    FreeRecordList(kJobsListRecords);
    FreeRecordList(81);
    // No port may be current while the port records are disposed, or the current port would point
    // to a record that is gone.
    SetPort(nullptr);
    DisposeAllPortRecords();
    DisposeStandardFonts();
    // Both globals name windows of the headless system that the reset below clears, so they are
    // emptied first.
    FrameWindow = nullptr;
    MdiClientWindow = nullptr;
    win::headless::Reset();
    // The company file is closed down last, after everything that could still read from it.
    JobTest::TearDown();
  }
  // Each round pumps the window messages and then runs the app events. An event can post new
  // messages and a message a new event, so one round is not enough for a command that opens a
  // window.
  static void Settle() {
    for (int i = 0; i < 3; ++i) {
      window_test::Pump();
      ProcessAppEvents();
    }
  }
  // Opens the window of a kind through its registry command and makes it the current one. If the
  // window is already open the same controller comes back. The result is null when the kind's
  // controller is not a T, so callers check it before use.
  template <typename T>
  static T* Open(std::int32_t kind, std::int32_t parameter) {
    PostRegistryCommand(kind, parameter);
    Settle();
    CurrentWindow = FindWindowSlot(kind);
    return dynamic_cast<T*>(GetKindController(kind));
  }
  // A failed ASSERT ends just this helper and the calling test runs on; the same holds for the
  // other helpers with ASSERT.
  static void Click(std::int32_t kind, std::int32_t controlId) {
    const std::int32_t n = FindWindowSlot(kind);
    ASSERT_NE(n, -1);
    CurrentWindow = n;
    win::HWND control = FindChildWindowById(controlId, n);
    ASSERT_NE(control, nullptr) << controlId;
    ClickControl(control);
    Settle();
  }
  static void Picture(std::int32_t kind, const char* name) {
    const std::int32_t n = FindWindowSlot(kind);
    ASSERT_NE(n, -1);
    // Pending work is finished first, so the picture shows the window's final state.
    Settle();
    EXPECT_TRUE(win::headless::SaveWindowPNG(AppWindows[n].hwnd, window_test::PicturePath(name).c_str()));
  }
  // Works like Settle but pumps through PumpAsMainLoop; the helpers that send clicks and keys to
  // fields use this one.
  static void PumpKeys() {
    for (int i = 0; i < 3; ++i) {
      window_test::PumpAsMainLoop();
      ProcessAppEvents();
    }
  }
  // Clicks into a field of the job window, types over its text and Tabs.
  static void Type(std::int32_t fieldId, const std::string& text, std::int32_t kind = JobWindow::kKind) {
    const std::int32_t n = FindWindowSlot(kind);
    ASSERT_NE(n, -1);
    CurrentWindow = n;
    const win::RECT r = GetFieldRectById(fieldId, n);
    win::POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    // Field rectangles are in the window's own coordinates while the headless click takes screen
    // coordinates, hence the conversion.
    win::ClientToScreen(AppWindows[n].hwnd, &p);
    win::headless::Click(p);
    PumpKeys();
    // If the click did not start the edit, the keys below would go to another field, so the helper
    // stops here.
    ASSERT_EQ(AppWindows[n].editFieldId, fieldId);
    win::headless::PressKey(win::VK_END);
    // From the end of the text, 30 backspaces clear up to 30 characters. A field with a longer
    // text would keep its beginning in front of what is typed.
    for (int i = 0; i < 30; ++i) win::headless::PressKey(win::VK_BACK);
    win::headless::TypeText(text);
    PumpKeys();
    // Leaving the field with Tab commits the edit, so the field's checks and changes have run when
    // Type returns.
    win::headless::PressKey(win::VK_TAB);
    PumpKeys();
  }
  // Clicks the middle of a cell of the list's visible row.
  static void ClickCell(std::int32_t kind, std::int32_t row, std::int32_t column) {
    const std::int32_t n = FindWindowSlot(kind);
    ASSERT_NE(n, -1);
    // The cells of a row have consecutive ids, so the column is added to the id of the row's first
    // cell. Rows and columns count from 0.
    const win::RECT r = GetFieldRectById(GridRowFirstCellId(row, n) + column, n);
    win::POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    win::ClientToScreen(AppWindows[n].hwnd, &p);
    win::headless::Click(p);
    PumpKeys();
  }
  // Returns a copy, so rebuilding the list later does not change a result already taken.
  static std::vector<std::int32_t> Listed() {
    const std::int32_t* block = RecordListBlock(kJobsListRecords);
    return {block, block + RecordListCount(kJobsListRecords)};
  }
  static bool IsHeader(std::int32_t id) {
    JobObject job = Job(id);
    return JobObject_IsHeader(job);
  }
  // Builds a new job object from the id on each call, so a test reads the job as it is now and not
  // as an earlier object saw it.
  static JobObject Job(std::int32_t id) {
    JobObject job;
    JobObject_Construct(job, id);
    return job;
  }
};

TEST_F(JobWindows, AJobIsMadeChangedNestedListedAndDeleted) {
  // Parameter 0 opens the window without a job; a job's id as the parameter shows that job.
  JobWindow* w = Open<JobWindow>(JobWindow::kKind, 0);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Shown(), 0);
  Type(JobWindow::kNumberField, "J100");
  const std::int32_t detail = w->Shown();
  ASSERT_NE(detail, 0) << "the number creates the job";
  Type(JobWindow::kNameField, "Kitchen remodel");
  Type(JobWindow::kPercentField, "50");
  JobObject job = Job(detail);
  EXPECT_EQ(JobObject_GetName(job), "Kitchen remodel");
  EXPECT_DOUBLE_EQ(JobObject_GetPercentComplete(job), 50.0);
  Type(JobWindow::kPercentField, "150");
  EXPECT_FALSE(alerts.empty()) << "above 100 is refused with its message";
  EXPECT_DOUBLE_EQ(JobObject_GetPercentComplete(job), 50.0);
  // The refused 150 leaves the failure flag set. It is cleared so that the next steps don't start
  // as a failed edit.
  ProgramFailureFlag = 0;

  // New only empties the window. The next job comes into being when its number is committed, as
  // with J100.
  Click(JobWindow::kKind, kNewButtonId);
  EXPECT_EQ(w->Shown(), 0);
  Type(JobWindow::kNumberField, "H1");
  const std::int32_t header = w->Shown();
  Click(JobWindow::kKind, JobWindow::kHeaderRadio);
  EXPECT_TRUE(IsHeader(header)) << "the header radio button";
  // A header's percentage follows from its sub-jobs, so the field can't be typed into once the job
  // is a header.
  EXPECT_FALSE(IsFieldUsableById(JobWindow::kPercentField, FindWindowSlot(JobWindow::kKind)));

  // The window already open is used again for the other job, so the pointer w stays valid through
  // the test.
  ASSERT_EQ(Open<JobWindow>(JobWindow::kKind, detail), w);
  // The parent is typed by its number, and the window turns it into the job's id.
  Type(JobWindow::kParentField, "H1");
  job = Job(detail);
  EXPECT_EQ(JobObject_GetParentId(job), header);
  EXPECT_EQ(JobObject_GetLevel(job), 2);
  Picture(JobWindow::kKind, "job_information.png");

  JobsListWindow* list = Open<JobsListWindow>(kJobsListKind, 0);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(Listed(), (std::vector<std::int32_t>{header, detail})) << "the header above its sub-job";
  const JobRowTexts row = JobsList_Row(detail);
  // The job stands on level 2, which the list shows by an indent of 12.
  EXPECT_EQ(row.indent, 12);
  EXPECT_TRUE(JobsList_Row(header).header);
  Picture(kJobsListKind, "jobs_list.png");

  ASSERT_EQ(Open<JobWindow>(JobWindow::kKind, header), w);
  // Clicking Detail is refused because the header still holds J100.
  Click(JobWindow::kKind, JobWindow::kDetailRadio);
  EXPECT_TRUE(IsHeader(header)) << "a header with sub-jobs stays a header";
  // The delete works on the job the window shows, which is the header, and takes the whole subtree
  // with it.
  EXPECT_EQ(w->Revert(), 1) << "the Edit menu's delete";
  // Building a job object from the id of a deleted job leaves its jobId at 0, which is how the
  // test sees that the job is gone.
  EXPECT_EQ(Job(header).jobId, 0);
  EXPECT_EQ(Job(detail).jobId, 0) << "its sub-job goes with it";
  Open<JobsListWindow>(kJobsListKind, 0);
  EXPECT_TRUE(Listed().empty());
}

TEST_F(JobWindows, TheJobFieldResolvesOnlyJobsOfItsMode) {
  const std::int32_t header = NewJob("H", 0, true);
  const std::int32_t detail = NewJob("D", header, false);
  struct Case {
    const char* typed;
    std::int32_t mode;
    std::int32_t expected;  // 0: the lookup list opens instead
  };
  // A number that exists but belongs to the wrong sort of job is treated like the unknown Q: H is
  // not found where a detail job is wanted, nor D where a header is.
  const Case cases[] = {
      {"H", kJobFieldDetail, 0}, {"D", kJobFieldDetail, detail}, {"H", kJobFieldHeader, header},
      {"D", kJobFieldHeader, 0}, {"H", kJobFieldAny, header},    {"Q", kJobFieldAny, 0},
  };
  for (const Case& c : cases) {
    // The queue is counted below, so a command left by the row before would make the count wrong.
    // The failure flag is cleared for the same reason.
    ClearAppEventQueues();
    ProgramFailureFlag = 0;
    // No window is open here. The lookup takes the typed text and the cause of the commit from
    // these globals, so the test fills them itself.
    EditString = c.typed;
    CommitCause = 12;
    // Neither 0 nor a job's id, so a resolved row shows that the lookup really wrote its result.
    std::int32_t out = -1;
    JobField_Lookup(false, false, 0, &out, c.mode);
    if (c.expected != 0) {
      EXPECT_EQ(out, c.expected) << c.typed << " in mode " << c.mode;
      EXPECT_EQ(ProgramFailureFlag, 0) << c.typed << " in mode " << c.mode;
    } else {
      EXPECT_EQ(ProgramFailureFlag, 1) << c.typed << " in mode " << c.mode << ": the edit stays open";
      EXPECT_EQ(CountAppEvents(kMenuCommandQueue), 1) << c.typed << " in mode " << c.mode << ": the list opens";
    }
  }
  // These globals outlive the test and are put back for the next one.
  ProgramFailureFlag = 0;
  CommitCause = 0;
}

TEST_F(JobWindows, AllocationsOfALineAreFoundByJob) {
  const std::int32_t a = NewJob("A", 0, false);
  const std::int32_t b = NewJob("B", 0, false);
  constexpr std::int32_t kLine = 77;
  const std::int32_t onA = Allocate(a, expense_, 10, 1, 1, kLine);
  const std::int32_t onB = Allocate(b, expense_, 20, 1, 1, kLine);
  // This allocation belongs to the next line number and must not turn up in the searches of kLine.
  Allocate(b, expense_, 30, 1, 1, kLine + 1);
  // True starts a search and false goes on from the last hit, so the position is kept between the
  // calls and their order matters.
  EXPECT_EQ(FindJobAllocationId(kLine, true, b), onB);
  EXPECT_EQ(FindJobAllocationId(kLine, false, b), 0) << "one allocation of B on the line";
  // Job 0 accepts any job. Which allocation comes first is left open, so the two ids are compared
  // by their sum; the third call finds nothing more.
  const std::int32_t first = FindJobAllocationId(kLine, true, 0);
  const std::int32_t second = FindJobAllocationId(kLine, false, 0);
  EXPECT_EQ(first + second, onA + onB) << "any job: both of the line";
  EXPECT_EQ(FindJobAllocationId(kLine, false, 0), 0);
  EXPECT_EQ(FirstCategoryOfRecord(kLine), 0);

  // Clearing the list first makes the count below that of this call: one alert for the taken
  // number.
  alerts.clear();
  EXPECT_EQ(CreateJobFromNumber("A"), 0) << "the number is taken";
  EXPECT_EQ(alerts.size(), 1u);
  ProgramFailureFlag = 0;
  EXPECT_NE(CreateJobFromNumber("C"), 0);
  // One switch is on and the other off, which separates the two answers: the option holds for
  // false and fails for true.
  SetPreferenceFlag(953, 1);
  SetPreferenceFlag(kPrefTransactionsChangeable, 0);
  EXPECT_TRUE(JobsOptionEnabled(false));
  EXPECT_FALSE(JobsOptionEnabled(true)) << "documents need both switches";
}

TEST_F(JobWindows, BudgetsAndOpeningBalancesAreTypedByAccount) {
  const std::int32_t header = NewJob("H", 0, true);
  const std::int32_t job = NewJob("D", header, false);
  auto* w = Open<JobAccountsWindow>(kJobBudgetsKind, 0);
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->Rows().empty()) << "no accounts until a job is chosen";
  // This window takes detail jobs only. The header's number leaves the window without a job and
  // the edit stays in the field.
  Type(JobAccountsWindow::kJobField, "H", kJobBudgetsKind);
  EXPECT_EQ(w->Shown(), 0) << "a header job's number opens the lookup list instead";
  EXPECT_EQ(AppWindows[FindWindowSlot(kJobBudgetsKind)].editFieldId, JobAccountsWindow::kJobField);
  ProgramFailureFlag = 0;
  // The refused number has left a command for the lookup list in the queue. Without clearing it,
  // the list would come in the way of the next typing.
  ClearAppEventQueues();
  Type(JobAccountsWindow::kJobField, "D", kJobBudgetsKind);
  ASSERT_EQ(w->Shown(), job);
  // A reference to the window's own rows, so rowOf follows later changes. An account without a row
  // gives the number of rows, which the check below catches.
  const auto& rows = w->Rows();
  const auto rowOf = [&rows](std::int32_t account) {
    return static_cast<std::int32_t>(std::find(rows.begin(), rows.end(), account) - rows.begin());
  };
  ASSERT_LT(rowOf(income_), static_cast<std::int32_t>(rows.size()));
  // The account has no budget record yet, and typing 0 must not create an empty one.
  Type(w->FieldOf(rowOf(income_), 1), "0", kJobBudgetsKind);
  EXPECT_EQ(JobBudgetObject_FindId(job, income_), 0) << "0 without a record makes none";
  // The person types 500, the job stores -500 because income is a credit, and the field shows 500
  // again.
  Type(w->FieldOf(rowOf(income_), 1), "500", kJobBudgetsKind);
  JobObject d = Job(job);
  EXPECT_DOUBLE_EQ(JobObject_GetAccountBudget(d, income_, false), -500.0) << "income is stored as a credit";
  EXPECT_STREQ(w->FieldText(w->FieldOf(rowOf(income_), 1)).c_str(), FormatAmount(500, 0).c_str());
  Picture(kJobBudgetsKind, "job_budgets.png");

  // Given the job as its parameter, the window shows it at once and no number has to be typed.
  auto* opening = Open<JobAccountsWindow>(kJobOpeningKind, job);
  ASSERT_NE(opening, nullptr);
  ASSERT_EQ(opening->Shown(), job);
  // The row number comes from the budgets window, so this relies on both windows listing the
  // accounts in the same order.
  Type(opening->FieldOf(rowOf(income_), 1), "250", kJobOpeningKind);
  JobBudgetObject b;
  JobBudgetObject_Load(b, JobBudgetObject_FindId(job, income_));
  EXPECT_DOUBLE_EQ(JobBudgetObject_GetOpening(b), -250.0);
  // Block 0 slot 0 is the income opening. It reaches the header with the stored sign, as the 250
  // typed on its sub-job.
  EXPECT_DOUBLE_EQ(JobObject_GetSlot(Job(header), 0, 0, false), -250.0) << "the header job's income opening";
  EXPECT_STREQ(opening->FieldText(opening->FieldOf(rowOf(income_), 1)).c_str(), FormatAmount(250, 0).c_str());
}

TEST_F(JobWindows, TheAnalysisShowsBudgetEarnedUpTheTree) {
  const std::int32_t header = NewJob("H", 0, true);
  const std::int32_t half = NewJob("A", header, false);
  const std::int32_t none = NewJob("B", header, false);
  InUpdate(half, [&](JobObject& j) { JobObject_SetAccountBudget(j, expense_, 200, true); return 0; });
  InUpdate(none, [&](JobObject& j) { JobObject_SetAccountBudget(j, expense_, 200, true); return 0; });
  InUpdate(half, [&](JobObject& j) { return JobObject_SetPercentComplete(j, 50); });
  // Half has earned 50 percent of 200, none has no percentage and so no earnings, and the header
  // adds up both.
  struct Case {
    std::int32_t job;
    double budget, earned;
  } const cases[] = {{half, 200, 100}, {none, 200, 0}, {header, 400, 100}};
  for (const Case& c : cases) {
    const JobAnalysisAmounts sums = JobObject_AnalysisTotals(Job(c.job), expense_);
    EXPECT_DOUBLE_EQ(sums.budget, c.budget) << c.job;
    EXPECT_DOUBLE_EQ(sums.earned, c.earned) << c.job;
  }
  EXPECT_DOUBLE_EQ(JobObject_GetPercentComplete(Job(header)), 25.0) << "100 earned of 400";

  auto* w = Open<JobAccountsWindow>(kJobAnalysisKind, 0);
  ASSERT_NE(w, nullptr);
  Type(JobAccountsWindow::kJobField, "H", kJobAnalysisKind);
  ASSERT_EQ(w->Shown(), header) << "the analysis takes a header job";
  const auto& rows = w->Rows();
  const auto row = static_cast<std::int32_t>(std::find(rows.begin(), rows.end(), expense_) - rows.begin());
  ASSERT_LT(row, static_cast<std::int32_t>(rows.size()));
  EXPECT_STREQ(w->FieldText(JobAccountsWindow::kPercentField).c_str(), "25%");
  EXPECT_STREQ(w->FieldText(w->FieldOf(row, 1)).c_str(), FormatAmount(400, 0).c_str());
  EXPECT_STREQ(w->FieldText(w->FieldOf(row, 2)).c_str(), FormatAmount(100, 0).c_str());
  // Column 4 is what was spent less what was earned: 0 - 100 = -100.
  EXPECT_STREQ(w->FieldText(w->FieldOf(row, 4)).c_str(), FormatAmount(-100, 0).c_str()) << "nothing spent yet";
  Picture(kJobAnalysisKind, "job_analysis.png");
  // As percentages the same column is set against the earned amount: -100 of 100 is 100% with the
  // negative sign of the local number format.
  Click(kJobAnalysisKind, JobAccountsWindow::kPercentButton);
  EXPECT_STREQ(w->FieldText(w->FieldOf(row, 4)).c_str(),
               ApplyNegativeSign("100%", LocalNumberFormat.negativeStyle).c_str());
  // Goes back to amounts, since the checks below read the columns as amounts again.
  Click(kJobAnalysisKind, JobAccountsWindow::kAmountsButton);

  Type(JobAccountsWindow::kJobField, "A", kJobAnalysisKind);
  ASSERT_EQ(w->Shown(), half);
  // At 100 percent the job has earned its whole 200. The header's sum becomes 200 of 400, so its
  // own percentage rises from 25 to 50.
  Type(JobAccountsWindow::kPercentField, "100", kJobAnalysisKind);
  EXPECT_STREQ(w->FieldText(w->FieldOf(row, 2)).c_str(), FormatAmount(200, 0).c_str());
  EXPECT_DOUBLE_EQ(JobObject_GetPercentComplete(Job(header)), 50.0) << "the header follows";
}

}  // namespace
// A detail job takes its dates and linked customer typed into the window;
// the Open button beside the customer opens the customer's card, and a
// header job cannot take a customer.
TEST_F(JobWindows, DatesAndTheLinkedCustomerAreTypedIntoTheJob) {
  // The card is written field by field inside an update of its own, and is finished before the
  // window opens.
  ASSERT_TRUE(BeginUpdate());
  std::int32_t card = 0;
  NewRecord(kRecordTypeCard, kKindCustomerCard, &card);
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeCard, card, card::kSize);
  PutField<std::int16_t>(r, card::kType, kKindCustomerCard);
  PutFieldText(r, card::kName, "Harbor Cafe", card::kCompanyNameLength);
  PutFieldText(r, card::kSortName, "Harbor Cafe", card::kSortNameLength);
  MarkRecordChanged(kRecordTypeCard * 525, card);
  ReleaseRecord(kRecordTypeCard, card);
  EndUpdate();
  JobWindow* w = Open<JobWindow>(JobWindow::kKind, 0);
  ASSERT_NE(w, nullptr);
  Type(JobWindow::kNumberField, "J200");
  const std::int32_t job = w->Shown();
  ASSERT_NE(job, 0);
  // Dates are typed as month, day and year, so 3/2/2025 is the second of March.
  Type(JobWindow::kStartDateField, "3/2/2025");
  Type(JobWindow::kFinishDateField, "6/30/2025");
  EXPECT_EQ(JobObject_GetStartDate(Job(job)), static_cast<std::int32_t>(DayNumberOf(2025, 3, 2)));
  EXPECT_EQ(JobObject_GetFinishDate(Job(job)), static_cast<std::int32_t>(DayNumberOf(2025, 6, 30)));
  // The beginning of the name is enough to find the card. The field then shows the full name, not
  // the typed part.
  Type(JobWindow::kCustomerField, "Harbor");
  EXPECT_EQ(JobObject_GetCustomerId(Job(job)), card);
  EXPECT_STREQ(w->FieldText(JobWindow::kCustomerField).c_str(), "Harbor Cafe");
  Picture(JobWindow::kKind, "job_window_customer.png");
  // The arrow beside the customer opens the customers list on the field.
  const std::int32_t n = FindWindowSlot(JobWindow::kKind);
  const win::RECT arrow = GetFieldRectById(JobWindow::kCustomerArrowField, n);
  win::POINT p{(arrow.left + arrow.right) / 2, (arrow.top + arrow.bottom) / 2};
  win::ClientToScreen(AppWindows[n].hwnd, &p);
  win::headless::Click(p);
  Settle();
  // The edit stays in the customer field while the list is open, because the choice belongs to
  // that field.
  EXPECT_EQ(AppWindows[n].editFieldId, JobWindow::kCustomerField);
  // The lookup list can be open under either of two kinds. A kind without a window gives -1, so
  // the larger value is the slot of the open one.
  const std::int32_t list = std::max(FindWindowSlot(kLookupListKind), FindWindowSlot(kLookupListLaterKind));
  ASSERT_NE(list, -1) << "the lookup list opened";
  // Closes the list without choosing, so the customer typed above stays linked.
  DisposeAppWindow(list);
  CurrentWindow = FindWindowSlot(JobWindow::kKind);
  ClearAppEventQueues();
  win::HWND zoom = FindChildWindowById(JobWindow::kCustomerZoomButton, FindWindowSlot(JobWindow::kKind));
  ASSERT_NE(zoom, nullptr);
  EXPECT_NE(win::IsWindowEnabled(zoom), 0);
  ClearAppEventQueues();
  // No Settle follows, so the request is still in the queue to be counted and the card's window
  // does not open.
  ClickControl(zoom);
  EXPECT_EQ(CountAppEvents(kOpenKindForValueQueue), 1) << "the customer's card is asked for";
  ClearAppEventQueues();
  // An empty field unlinks the customer. With none linked there is no card to open, so the button
  // is disabled.
  Type(JobWindow::kCustomerField, "");
  EXPECT_EQ(JobObject_GetCustomerId(Job(job)), 0);
  EXPECT_EQ(win::IsWindowEnabled(zoom), 0);
}

// A customer chosen in the customers' lookup list, with its Use button or
// by a double click on its row, becomes the detail job's linked customer;
// the list opened from the empty customer field does not start from the
// text searched in the header jobs' list before it.
TEST_F(JobWindows, ACustomerChosenFromTheListBecomesTheLinkedCustomer) {
  // Expects to be called inside an update, which the test opens around both calls.
  const auto customer = [](const char* name) {
    std::int32_t card = 0;
    NewRecord(kRecordTypeCard, kKindCustomerCard, &card);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeCard, card, card::kSize);
    PutField<std::int16_t>(r, card::kType, kKindCustomerCard);
    PutFieldText(r, card::kName, name, card::kCompanyNameLength);
    PutFieldText(r, card::kSortName, name, card::kSortNameLength);
    MarkRecordChanged(kRecordTypeCard * 525, card);
    ReleaseRecord(kRecordTypeCard, card);
    return card;
  };
  FreeAllRecordLists();  // the lists of the tests before, over another file
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t harbor = customer("Harbor Cafe");
  const std::int32_t hill = customer("Hill Farm");
  EndUpdate();
  // Both header jobs begin with the H typed below, so the text fits more than one of them.
  NewJob("H10", 0, true);
  NewJob("H20", 0, true);
  JobWindow* w = Open<JobWindow>(JobWindow::kKind, 0);
  ASSERT_NE(w, nullptr);
  Type(JobWindow::kNumberField, "J200");
  const std::int32_t job = w->Shown();
  ASSERT_NE(job, 0);
  const auto lookupSlot = [] { return std::max(FindWindowSlot(kLookupListKind), FindWindowSlot(kLookupListLaterKind)); };
  const auto centre = [](std::int32_t n, std::int32_t fieldId) {
    const win::RECT r = GetFieldRectById(fieldId, n);
    win::POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    win::ClientToScreen(AppWindows[n].hwnd, &p);
    return p;
  };
  // A header job's list searched for a text first: the customers' list
  // must not start from it.
  {
    const std::int32_t n = FindWindowSlot(JobWindow::kKind);
    win::headless::Click(centre(n, JobWindow::kParentField));
    PumpKeys();
    win::headless::TypeText("H");
    PumpKeys();
    // The lookup list is opened for the current window's field, so the job window has to be the
    // current one.
    CurrentWindow = n;
    ShowLookupListForCurrentField();
    PumpKeys();
  }
  ASSERT_NE(lookupSlot(), -1) << "the header jobs' list opened";
  // Escape closes the list without a parent being chosen. Only the search text could remain from
  // it, and that is what the customers' list is checked for.
  win::headless::PressKey(win::VK_ESCAPE);
  PumpKeys();
  ASSERT_EQ(lookupSlot(), -1);
  ProgramFailureFlag = 0;
  // The first row starts from an empty field. The second starts with Hill Farm linked, so it also
  // shows that a new choice replaces the old one.
  const struct {
    bool doubleClick;
    std::int32_t chosen;
  } cases[] = {{false, hill}, {true, harbor}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.doubleClick ? "double click" : "Use");
    const std::int32_t n = FindWindowSlot(JobWindow::kKind);
    CurrentWindow = n;
    win::headless::Click(centre(n, JobWindow::kCustomerArrowField));
    PumpKeys();
    const std::int32_t list = lookupSlot();
    ASSERT_NE(list, -1) << "the customers' list opened";
    char search[64] = {};
    win::GetWindowText(AppWindows[list].editHwnd, search, sizeof search);
    EXPECT_STRNE(search, "H") << "the header jobs' search text";
    std::int32_t cell = 0;
    // Finds a cell of the customer's row by its value, the card's id. Fields with ids below 4001
    // are passed over, since one of them might hold the same number by chance. Any cell of the row
    // will do for the click.
    for (std::int32_t i = 0; i < AppWindows[list].fieldCount; ++i) {
      if (AppWindows[list].fields[i].id >= 4001 && AppWindows[list].fields[i].value == c.chosen) {
        cell = AppWindows[list].fields[i].id;
      }
    }
    ASSERT_NE(cell, 0) << "the customer has a row";
    win::headless::Click(centre(list, cell));
    PumpKeys();
    if (c.doubleClick) {
      // The first click has selected the row; a second one at the same place completes the double
      // click.
      win::headless::Click(centre(list, cell));
    } else {
      // The Use button takes the row selected by the click above.
      ClickControl(FindChildWindowById(kLookupUseButton, list));
    }
    PumpKeys();
    EXPECT_EQ(lookupSlot(), -1) << "the list closed";
    EXPECT_EQ(JobObject_GetCustomerId(Job(job)), c.chosen);
    EXPECT_STREQ(w->FieldText(JobWindow::kCustomerField).c_str(), c.chosen == hill ? "Hill Farm" : "Harbor Cafe");
  }
}

// Each job field names its prompt while it is edited, by the jobs it takes:
// any job in the analysis, a detail job in the budgets, a header job as
// the parent in the job window.
TEST_F(JobWindows, JobFieldsNameTheirPromptByTheJobsTheyTake) {
  struct Case {
    std::int32_t kind, field, prompt;
  } const cases[] = {{kJobAnalysisKind, JobAccountsWindow::kJobField, 27},
                     {kJobBudgetsKind, JobAccountsWindow::kJobField, 13},
                     {JobWindow::kKind, JobWindow::kParentField, 106}};
  for (const Case& c : cases) {
    if (c.kind == JobWindow::kKind) {
      ASSERT_NE(Open<JobWindow>(c.kind, 0), nullptr);
      // The parent field needs a job in the window, and committing a number creates one.
      Type(JobWindow::kNumberField, "J300");
    } else {
      ASSERT_NE(Open<JobAccountsWindow>(c.kind, 0), nullptr);
    }
    const std::int32_t n = FindWindowSlot(c.kind);
    const win::RECT r = GetFieldRectById(c.field, n);
    win::POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    win::ClientToScreen(AppWindows[n].hwnd, &p);
    win::headless::Click(p);
    PumpKeys();
    ASSERT_EQ(AppWindows[n].editFieldId, c.field) << c.kind;
    EXPECT_EQ(AppWindows[n].promptIndex, c.prompt) << c.kind;
    // The prompt index is one below the number of its string, so 27 reads string 28. The three
    // fields use different strings that all say Job.
    EXPECT_STREQ(GetIndString(517, c.prompt + 1).c_str(), "Job") << c.kind;
  }
}

// Fewer Levels leaves the deeper accounts out, their header standing for
// them with their amounts; More Levels brings them back.
TEST_F(JobWindows, TheAnalysisShowsAccountsDownToTheChosenLevel) {
  const std::int32_t job = NewJob("A", 0, false);
  InUpdate(job, [&](JobObject& j) { JobObject_SetAccountBudget(j, expense_, 200, true); return 0; });
  auto* w = Open<JobAccountsWindow>(kJobAnalysisKind, 0);
  ASSERT_NE(w, nullptr);
  Type(JobAccountsWindow::kJobField, "A", kJobAnalysisKind);
  ASSERT_EQ(w->Shown(), job);
  const auto listed = [w](std::int32_t account) {
    return std::find(w->Rows().begin(), w->Rows().end(), account) != w->Rows().end();
  };
  // An account without a parent of its own falls back on the top account of its class.
  const std::int32_t parent = Parent(expense_) != 0 ? Parent(expense_) : top_[5];
  const std::int16_t level = Level(expense_);
  // On level 1 there would be no higher level to hide the account at, and the clicks below would
  // prove nothing.
  ASSERT_GT(level, 1);
  EXPECT_TRUE(listed(expense_));
  const auto rowOf = [w](std::int32_t id) {
    return static_cast<std::int32_t>(std::find(w->Rows().begin(), w->Rows().end(), id) - w->Rows().begin());
  };
  // A header's total row is listed under the negative of its id, so -parent finds the total and
  // parent the header's own row.
  const std::int32_t totalRow = rowOf(-parent);
  ASSERT_LT(totalRow, static_cast<std::int32_t>(w->Rows().size())) << "a total row follows the header's accounts";
  EXPECT_GT(totalRow, rowOf(expense_));
  w->ScrollTo(totalRow);
  EXPECT_STREQ(w->FieldText(w->FieldOf(totalRow, 0)).c_str(), (sys::CString("Total ") + Account_GetName(parent)).c_str());
  EXPECT_STREQ(w->FieldText(w->FieldOf(totalRow, 1)).c_str(), FormatAmount(200, 0).c_str());
  w->ScrollTo(rowOf(parent));
  // The amounts stand in the total row below, so showing them here too would give them twice.
  EXPECT_STREQ(w->FieldText(w->FieldOf(rowOf(parent), 1)).c_str(), "") << "a header above the level shows no amounts";
  // Clicks until the level is just above the account's. From level 4 with the account on 2 that is
  // three clicks, ending on 1.
  for (std::int16_t l = w->Level(); l >= level; --l) Click(kJobAnalysisKind, JobAccountsWindow::kFewerLevelsButton);
  EXPECT_EQ(w->Level(), level - 1);
  EXPECT_FALSE(listed(expense_));
  EXPECT_FALSE(listed(-parent)) << "a header at the level stands for its accounts";
  ASSERT_TRUE(listed(parent));
  // Rows have left the list, so the header's place is looked up again.
  const auto row = static_cast<std::int32_t>(std::find(w->Rows().begin(), w->Rows().end(), parent) - w->Rows().begin());
  w->ScrollTo(row);
  EXPECT_STREQ(w->FieldText(w->FieldOf(row, 1)).c_str(), FormatAmount(200, 0).c_str());
  // More clicks than there are levels: the level stops at 1 and the button is disabled there.
  for (int k = 0; k < 5; ++k) Click(kJobAnalysisKind, JobAccountsWindow::kFewerLevelsButton);
  EXPECT_EQ(w->Level(), 1);
  win::HWND fewer = FindChildWindowById(JobAccountsWindow::kFewerLevelsButton, FindWindowSlot(kJobAnalysisKind));
  EXPECT_EQ(win::IsWindowEnabled(fewer), 0);
  for (int k = 0; k < 3; ++k) Click(kJobAnalysisKind, JobAccountsWindow::kMoreLevelsButton);
  EXPECT_EQ(w->Level(), JobAccountsWindow::kDeepestLevel);
  EXPECT_TRUE(listed(expense_));
}

// The search keeps the jobs whose number, name or customer begins with or
// contains the text, ignoring case; closing the list ends it.
TEST_F(JobWindows, TheJobsListSearchKeepsTheMatchingJobs) {
  const std::int32_t kitchen = NewJob("K100", 0, false);
  const std::int32_t bath = NewJob("B200", 0, false);
  InUpdate(kitchen, [](JobObject& j) { JobObject_SetName(j, "Kitchen remodel"); return 0; });
  InUpdate(bath, [](JobObject& j) { JobObject_SetName(j, "Bath and kitchen tiles"); return 0; });
  JobsListWindow* list = Open<JobsListWindow>(kJobsListKind, 0);
  ASSERT_NE(list, nullptr);
  // The search settings are shared state outside the window. Field 0 is the number, 1 the name and
  // 2 the customer; match 0 means begins with and 1 contains.
  JobsList_Search().by = 1;
  // The r after the space tells the names apart: the other job's name goes on with tiles, so this
  // holds for either kind of match.
  Type(JobsListWindow::kSearchField, "kitchen r", kJobsListKind);
  EXPECT_EQ(Listed(), std::vector<std::int32_t>{kitchen}) << "the typed search of names";
  struct Case {
    std::int32_t by, match;
    const char* text;
    std::vector<std::int32_t> shown;
  };
  // By name, kitchen is contained in both jobs but begins only one. The customer row finds nothing
  // because neither job has a customer, and an empty text ends the search.
  const Case cases[] = {{1, 1, "kitchen", {bath, kitchen}},
                        {1, 0, "kitchen", {kitchen}},
                        {0, 0, "b2", {bath}},
                        {0, 1, "00", {bath, kitchen}},
                        {2, 1, "a", {}},
                        {1, 1, "", {bath, kitchen}}};
  for (const Case& c : cases) {
    JobsList_Search().by = c.by;
    JobsList_Search().match = c.match;
    list->Search(c.text);
    std::vector<std::int32_t> shown = Listed();
    // Both sides are sorted because this checks which jobs are kept, not their order.
    std::sort(shown.begin(), shown.end());
    std::vector<std::int32_t> wanted = c.shown;
    std::sort(wanted.begin(), wanted.end());
    EXPECT_EQ(shown, wanted) << c.by << " " << c.match << " " << c.text;
  }
  // Leaves a search that hides every job, so the full list after reopening shows that closing the
  // window ended it.
  list->Search("zzz");
  EXPECT_TRUE(Listed().empty());
  CloseAppWindow(AppWindows[FindWindowSlot(kJobsListKind)].hwnd);
  PumpKeys();
  EXPECT_TRUE(JobsList_Search().text.empty());
  Open<JobsListWindow>(kJobsListKind, 0);
  EXPECT_EQ(Listed().size(), 2u) << "every job again";
}

// File > Print on the jobs list hands the report engine the job list
// report: of every job, or while a search is set of the jobs it keeps.
TEST_F(JobWindows, TheJobsListPrintsTheJobListReportOfTheJobsItShows) {
  // Static, so the runner can reach it without a capture. It therefore outlives the test and is
  // emptied at the start.
  static std::vector<ReportPrintOrder> orders;
  orders.clear();
  SetReportPrintRunner([](const ReportPrintOrder& order) {
    orders.push_back(order);
    return true;
  });
  const std::int32_t kitchen = NewJob("K100", 0, false);
  NewJob("B200", 0, false);
  JobsListWindow* list = Open<JobsListWindow>(kJobsListKind, 0);
  ASSERT_NE(list, nullptr);
  CurrentWindow = FindWindowSlot(kJobsListKind);
  // The first print runs before any search is set and must carry no filter.
  EXPECT_EQ(DispatchKindTable19(kJobsListKind), 1);
  JobsList_Search().by = 0;
  JobsList_Search().match = 0;
  list->Search("K1");
  ASSERT_EQ(Listed(), std::vector<std::int32_t>{kitchen});
  // The print procedure works on the current window, so it is set again before the second print.
  CurrentWindow = FindWindowSlot(kJobsListKind);
  EXPECT_EQ(DispatchKindTable19(kJobsListKind), 1);
  list->Search("");
  // The runner is taken out before the checks below, so a failing one can't leave it installed for
  // later tests.
  SetReportPrintRunner(nullptr);
  ASSERT_EQ(orders.size(), 2u);
  for (const ReportPrintOrder& order : orders) {
    EXPECT_EQ(std::tie(order.reportId, order.group, order.listNumber), std::make_tuple(49, 1, 353));
  }
  EXPECT_TRUE(orders[0].filterRecords.empty()) << "every job";
  EXPECT_EQ(orders[1].filterRecords, std::vector<std::int32_t>{kitchen}) << "the jobs the search keeps";
  EXPECT_EQ(orders[1].filterSlot, 4);
}

// A click on a row's zoom arrow opens that row's job; a click on its
// number only selects the row.
TEST_F(JobWindows, TheJobsListsZoomArrowOpensTheRowsJob) {
  NewJob("A100", 0, false);
  const std::int32_t second = NewJob("B200", 0, false);
  ASSERT_NE(Open<JobsListWindow>(kJobsListKind, 0), nullptr);
  // Rows count from 0, so row 1 is B200. Column 2 holds the number and column 0 the zoom arrow.
  ClickCell(kJobsListKind, 1, 2);
  EXPECT_EQ(FindWindowSlot(JobWindow::kKind), -1) << "the number selects only";
  ClickCell(kJobsListKind, 1, 0);
  ASSERT_NE(FindWindowSlot(JobWindow::kKind), -1) << "the zoom arrow opens the job";
  EXPECT_EQ(dynamic_cast<JobWindow*>(GetKindController(JobWindow::kKind))->Shown(), second);
}

// The analysis's Print asks for the File menu's Print, whose print
// procedure orders the jobs analysis report of the job on show to the
// window's level; with no job nothing prints.
TEST_F(JobWindows, TheAnalysisPrintsTheJobsAnalysisOfItsJobToItsLevel) {
  objectstest::PrintOrderCapture capture;
  const std::int32_t job = NewJob("A", 0, false);
  auto* w = Open<JobAccountsWindow>(kJobAnalysisKind, 0);
  ASSERT_NE(w, nullptr);
  CurrentWindow = FindWindowSlot(kJobAnalysisKind);
  // Without a job the procedure runs but must hand over no order.
  DispatchKindTable19(kJobAnalysisKind);
  EXPECT_TRUE(capture.Orders().empty()) << "no job yet";
  Type(JobAccountsWindow::kJobField, "A", kJobAnalysisKind);
  ASSERT_EQ(w->Shown(), job);
  for (const std::int16_t level : {4, 2}) {
    w->SetLevel(level);
    // Emptied in each round, so the check sees just the command of this click.
    capture.Commands().clear();
    Click(kJobAnalysisKind, kPrintButtonId);
    EXPECT_EQ(capture.Commands(), std::vector<std::int32_t>{capture.kFilePrint});
    // The button only asks for the Print command, which the capture holds back. The test therefore
    // calls the print procedure itself, with the analysis as the current window.
    CurrentWindow = FindWindowSlot(kJobAnalysisKind);
    DispatchKindTable19(kJobAnalysisKind);
  }
  ASSERT_EQ(capture.Orders().size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    const ReportPrintOrder& o = capture.Orders()[i];
    EXPECT_EQ(std::make_tuple(o.reportId, o.group, o.subKey, o.listNumber), std::make_tuple(98, 1, 0, 388)) << i;
    EXPECT_EQ(std::make_tuple(o.filterSlot, o.filterRecord), std::make_tuple(4, job)) << i;
  }
  // The orders come in the sequence of the loop, each with the level that was set when it was
  // printed.
  EXPECT_EQ(capture.Orders()[0].accountLevel, 4);
  EXPECT_EQ(capture.Orders()[1].accountLevel, 2);
}

}  // namespace ledgertest
