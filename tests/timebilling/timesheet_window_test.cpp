// The timesheet window as a person uses it: opening refused while
// timesheets are off, the week of today by the first weekday with its title
// and headings, the entry row only with an employee, a row started by its
// category that must get hours before it is left, hours typed by day into
// lines with their totals, and the week copied and erased by the buttons.
#include "timebilling/timesheet_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cards/employee_payroll.h"
#include "cards/employee_standard_pay.h"
#include "data/company_record.h"
#include "data/preferences.h"
#include "data/record_layout.h"
#include "objects/lookup_fields.h"
#include "objects/payroll_categories.h"
#include "objects/payroll_run.h"
#include "objects/payroll_standard_pay.h"
#include "objects/record_lists.h"
#include "objects/shared_operations.h"
#include "timebilling/record_list_slips.h"
#include "timebilling/slip_payroll_category.h"
#include "timebilling/time_billing_windows.h"
#include "windows/grid_cells.h"

namespace {

using timebillingtest::Shown;
using timebillingtest::SlipValue;

constexpr std::int16_t kPrefTimesheets = 1011;
constexpr int kCompanyFirstWeekday = 422;
// SetUp never sets the jobs preference; only the job prompt's test turns it on, so the rows the
// other tests start can take hours without that question.
constexpr std::int16_t kPrefJobs = 953;

// Handed to SetUpWindows as the registration step. The slip list cases and the pay category lists
// are installed before the window kind itself is registered.
void RegisterTimesheet() {
  InstallSlipListCases();
  InstallSlipPayCategoryLists();
  RegisterTimesheetWindow();
}

class TimesheetWindowTest : public timebillingtest::TimeBillingWindowTest {
 protected:
  // The base fixture and the window registration come first, because everything after them writes
  // to the company file or the window state they prepare. Today is fixed so that the literal dates
  // in the tests hold on whatever day they run: with Monday as first weekday, December 16 lies in
  // the week of December 14 to 20.
  void SetUp() override {
    TimeBillingWindowTest::SetUp();
    SetUpWindows(RegisterTimesheet);
    TodayDayNumber = DayNumberOf(2026, 12, 16);  // a Wednesday
    Timesheet_ResetForCompanyFile();
    SlipListSettingsNow() = SlipListSettings{};
    MakeEmployee();
    SetTimesheets(1);
    // Last on purpose, so that events queued while the employee and the preference were written do
    // not reach a window that a test opens.
    ClearAppEventQueues();
  }
  // The two record lists, the employee the pay categories were listed for and the slip list
  // settings are global and would outlive the test. They are put back before the base fixture
  // takes down what lies under them.
  void TearDown() override {
    FreeRecordList(kTimesheetGroupsList);
    FreeRecordList(kTimesheetPayCategoriesList);
    SlipPayCategoriesEmployee(true) = 0;
    SlipListSettingsNow() = SlipListSettings{};
    TimeBillingWindowTest::TearDown();
  }
  // Preferences are written inside an update. A failed ASSERT here leaves only this helper, not
  // the test that called it.
  static void SetTimesheets(std::int32_t on) {
    ASSERT_TRUE(BeginUpdate());
    SetPreferenceFlag(kPrefTimesheets, on);
    EndUpdate();
  }
  // NewRecord fills employee_, and the record is then used, written and released within the same
  // update. The hourly category comes last because it is linked to employee_, which has to be
  // known by then.
  void MakeEmployee() {
    ASSERT_TRUE(BeginUpdate());
    NewRecord(kRecordTypeCard, kKindEmployeeCard, &employee_);
    std::uint8_t* c = UseRecordAtLeast(kRecordTypeCard, employee_, card::kRecordLength);
    PutField<std::int16_t>(c, card::kType, kKindEmployeeCard);
    PutFieldText(c, card::kName, "Ames", card::kLastNameLength);
    PutField<std::int32_t>(c, card::kTaxRef308, 5);
    PutField<std::int32_t>(c, card::kTaxRef312, 6);
    ReleaseRecord(kRecordTypeCard, employee_);
    EndUpdate();
    hourly_ = Category("Hourly", payroll_category::kHourlyBit);
  }
  // Looked up afresh at each call, since tests close and reopen the window. The result is null
  // when the controller of this kind is not a TimesheetWindow, and the other helpers use it
  // without checking.
  static TimesheetWindow* Sheet() { return dynamic_cast<TimesheetWindow*>(GetKindController(kTimesheetWindowKind)); }
  // The window is focused first so that the field is read from the timesheet. The text is copied
  // into a std::string, which lets tests compare it with plain literals.
  std::string Text(std::int32_t field) const {
    Focus();
    return Sheet()->FieldText(field).c_str();
  }
  // Field ids run on row after row: the same cell one row down is kTimesheetCellsPerRow higher.
  // Both row and cell count from 0, and the pop-up arrows are cells of the row too, numbered 40 to
  // 45.
  static std::int32_t Cell(std::int32_t row, std::int32_t cell) {
    return kGridFirstCellId + row * kTimesheetCellsPerRow + cell;
  }
  // Here day counts from 1 at the first day of the week shown, not from a fixed weekday. With
  // Monday first, Day(0, 3) is Wednesday of the top row; with Sunday first it would be Tuesday.
  static std::int32_t Day(std::int32_t row, std::int32_t day) { return Cell(row, timesheet_cell::kFirstDay + day - 1); }
  // The record is handed over before the name is typed, so that it is there when the typed text is
  // looked up.
  void ChooseEmployee() {
    SetHandedLookupRecord(employee_);
    TypeInto(kTimesheetEmployeeField, "Ames");
  }
  // The category stands in cell 0 of the first layout and in cell 1 of the payroll-only one, so
  // the layout has to be settled, with the window open, before this is called.
  void ChooseCategory(std::int32_t row) {
    SetHandedLookupRecord(hourly_);
    TypeInto(Cell(row, TimesheetNow().layoutMode == 0 ? 0 : 1), "Hourly");
  }
  // Makes a slip directly, without the window, with a category but no activity, job or customer. A
  // window that is already open has to be told of it, as the refresh test does with event 7.
  std::int32_t Entry(DayNumber date, double hours) const {
    TimesheetRowValues row;
    row.category = hourly_;
    // EXPECT and not ASSERT, because ASSERT can only be used in a function that returns void.
    EXPECT_TRUE(BeginUpdate());
    const std::int32_t id = Timesheet_CreateSlip(row, employee_, date, hours);
    EndUpdate();
    return id;
  }
  // Gives eight texts: the seven days from the week's first, then the row's total. A day without
  // an entry is an empty string, not 0.00.
  std::vector<std::string> DayTexts(std::int32_t row) const {
    std::vector<std::string> texts;
    for (std::int32_t day = 1; day <= 7; ++day) texts.push_back(Text(Day(row, day)));
    texts.push_back(Text(Cell(row, timesheet_cell::kRowTotal)));
    return texts;
  }
  // The item number counts from 1 while the slot's array counts from 0, so ItemTexts(5) reads
  // items[4] to items[10]. It returns the ids of the texts shown, not the texts.
  std::vector<std::int16_t> ItemTexts(std::int32_t firstItem) const {
    Focus();
    std::vector<std::int16_t> ids;
    for (std::int32_t i = 0; i < 7; ++i) ids.push_back(CurrentSlot()->items[firstItem - 1 + i].id);
    return ids;
  }

  // The category is linked to the employee as wages, and flags decides whether it is hourly:
  // kHourlyBit for hours, 0 for wages that are not paid by the hour.
  std::int32_t Category(const char* name, std::uint32_t flags) const {
    return timebillingtest::MakeLinkedCategory(employee_, name, payroll_category::kWages, flags);
  }
  // The employee's standard pay with the hours of a pay period of each
  // category given, at the pay frequency.
  void StandardPay(std::int16_t frequency, const std::vector<std::pair<std::int32_t, double>>& hours) const {
    // The frequency is written to the card before the lines are rebuilt from that employee. The
    // hours are then put into the rebuilt lines and the whole is saved back to the card.
    ASSERT_TRUE(BeginUpdate());
    std::uint8_t* c = UseRecordAtLeast(kRecordTypeCard, employee_, card::kRecordLength);
    PutField<std::int16_t>(c, card::kLayout, frequency);
    ReleaseRecord(kRecordTypeCard, employee_);
    // Filled by StandardPay_Rebuild and released by FreeTransaction at the end. There is no header
    // to go with the lines, so a null one is passed there.
    TransactionLine* lines = nullptr;
    StandardPay_Rebuild(employee_, 0, &lines, false);
    EndUpdate();
    // Hours are matched to lines by category. A category for which the rebuild gave no line is
    // passed over without a failure, so its hours would simply be missing from the saved pay.
    for (std::int32_t i = 0; i < LineCount(lines); ++i) {
      for (const auto& [category, h] : hours) {
        if (lines[i].payrollCategory == category) lines[i].quantity = h;
      }
    }
    CardInfo_SaveStandardPay(employee_, lines, 0);
    TransactionHeader* none = nullptr;
    FreeTransaction(&none, &lines);
  }

  // A click on the field, as the window's field hit takes it.
  void HitField(std::int32_t id) const {
    Focus();
    const AppWindowSlot* slot = CurrentSlot();
    // OnFieldHit takes the position of the field in the slot, not its id, so the id is searched
    // for first. An id that is not in the window fails the test instead of passing as a click that
    // did nothing.
    for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
      if (slot->fields[i].id == id) {
        Sheet()->OnFieldHit(i);
        Settle();
        return;
      }
    }
    ADD_FAILURE() << "no field " << id;
  }

  // Record numbers set by MakeEmployee; 0 stands for no record.
  std::int32_t employee_ = 0, hourly_ = 0;
};

// A static, because the lambda that fills it captures nothing and so can reach only storage of
// this kind. It keeps its contents between uses, and the test clears it before each answer.
std::vector<std::int32_t>& MenuCommands() {
  static std::vector<std::int32_t> commands;
  return commands;
}

// Both answers to the one message leave the window closed. They differ only in the menu command:
// answer 1 sends one, answer 2 sends none.
TEST_F(TimesheetWindowTest, OpeningWhileTimesheetsAreOffOffersThePreferencesAndStaysClosed) {
  SetTimesheets(0);
  // The environment is shared by the whole program, so it is kept here and put back at the end;
  // otherwise later tests would go on recording their menu commands here.
  const AppEventEnvironment kept = GetAppEventEnvironment();
  AppEventEnvironment environment = kept;
  environment.doMenuCommand = [](std::int32_t packed) { MenuCommands().push_back(packed); };
  SetAppEventEnvironment(environment);
  for (const std::int16_t answer : {1, 2}) {
    SCOPED_TRACE(answer);
    timebillingtest::Answer() = answer;
    Shown().clear();
    MenuCommands().clear();
    OpenKind(kTimesheetWindowKind);
    EXPECT_LT(FindWindowSlot(kTimesheetWindowKind), 0);
    ASSERT_EQ(Shown().size(), 1u);
    // The packed command carries 206 in its high word and 4 in its low word, which makes 206 *
    // 65536 + 4 = 13500420.
    EXPECT_EQ(Shown()[0], GetIndString(8060, 51).c_str());
    EXPECT_EQ(MenuCommands(), answer == 1 ? std::vector<std::int32_t>{(206 << 16) + 4} : std::vector<std::int32_t>{})
        << "the Preferences";
  }
  SetAppEventEnvironment(kept);
}

TEST_F(TimesheetWindowTest, TheWeekOfTodayStartsOnTheFirstWeekdayWithItsTitleAndHeadings) {
  OpenKind(kTimesheetWindowKind);
  ASSERT_NE(Sheet(), nullptr);
  EXPECT_EQ(EditingField(), kTimesheetEmployeeField);
  EXPECT_EQ(Text(kTimesheetTitleField), "December 14 to December 20, 2026");
  EXPECT_EQ(ItemTexts(5), (std::vector<std::int16_t>{3, 4, 5, 6, 7, 8, 9})) << "Monday first";
  // The text id of a date is its day of the month plus 15: the 14th gives 29 and the 20th gives
  // 35. Over the year end below, the 28th to the 31st give 43 to 46, and the 1st to the 3rd start
  // again at 16 to 18.
  EXPECT_EQ(ItemTexts(21), (std::vector<std::int16_t>{29, 30, 31, 32, 33, 34, 35})) << "the 14th to the 20th";
  EXPECT_EQ(Sheet()->RowCount(), 0) << "no entry row without an employee";
  Click(kTimesheetNextWeek);
  Click(kTimesheetNextWeek);
  EXPECT_EQ(Text(kTimesheetTitleField), "December 28, 2026 to January 3, 2027") << "across the year end";
  EXPECT_EQ(ItemTexts(21), (std::vector<std::int16_t>{43, 44, 45, 46, 16, 17, 18}));
  Click(kTimesheetPreviousWeek);
  EXPECT_EQ(Text(kTimesheetTitleField), "December 21 to December 27, 2026");
  ChooseEmployee();
  EXPECT_EQ(TimesheetNow().employee, employee_);
  EXPECT_EQ(Sheet()->RowCount(), 1) << "one entry row";

  Click(kCloseButtonId);
  EXPECT_LT(FindWindowSlot(kTimesheetWindowKind), 0);
  ASSERT_TRUE(BeginUpdate());
  // The value 6 makes Sunday the first weekday. It is changed while the window is closed, so the
  // next opening works the week out anew.
  SetCompanyShort(kCompanyFirstWeekday, RecordFieldId(1, 0), 6);
  EndUpdate();
  OpenKind(kTimesheetWindowKind);
  // Closing keeps the week but not the employee. The week last shown began on Monday December 21;
  // counted from Sunday, the week holding that day begins on the 20th. Today's week would have
  // begun on December 13.
  EXPECT_EQ(Text(kTimesheetTitleField), "December 20 to December 26, 2026") << "the last week shown, from Sunday";
  EXPECT_EQ(ItemTexts(5), (std::vector<std::int16_t>{9, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(TimesheetNow().employee, 0) << "closing forgot the employee";
}

// Choosing a category only marks the row as pending. The first hours typed turn it into a real
// line, and a fresh entry row then appears below it.
TEST_F(TimesheetWindowTest, ARowStartedByItsCategoryMustGetHoursAndThenTakesHoursByDay) {
  OpenKind(kTimesheetWindowKind);
  ChooseEmployee();
  ChooseCategory(0);
  EXPECT_TRUE(TimesheetNow().rowPending);
  EXPECT_EQ(Text(Cell(0, TimesheetNow().layoutMode == 0 ? 0 : 1)), "Hourly");
  Shown().clear();
  // The refusal shows in two ways: the message comes once, and the title still names the old week.
  Click(kTimesheetNextWeek);
  ASSERT_EQ(Shown().size(), 1u) << "a new row without hours is not left";
  EXPECT_EQ(Shown()[0], GetIndString(8060, 70).c_str());
  EXPECT_EQ(Text(kTimesheetTitleField), "December 14 to December 20, 2026");

  TypeInto(Day(0, 3), "7.5");
  EXPECT_FALSE(TimesheetNow().rowPending);
  EXPECT_EQ(Sheet()->RowCount(), 2) << "the line and a new entry row";
  TypeInto(Day(0, 4), "8");
  EXPECT_EQ(DayTexts(0), (std::vector<std::string>{"", "", "7.50", "8.00", "", "", "", "15.50"}));
  EXPECT_EQ(Text(kTimesheetWeekTotalField), "15.50");
  // The day totals are consecutive fields, so adding 2 gives the third day, Wednesday.
  EXPECT_EQ(Text(kTimesheetFirstTotalField + 2), "7.50");
  EXPECT_EQ(Text(kTimesheetFirstTotalField), "") << "an empty day shows no total";
  // In the groups list the slip of day n of the first line is at index n, so index 3 is Wednesday
  // and index 4 Thursday. Both carry the same timesheet line number, which is what holds them
  // together as one row.
  const std::int32_t wednesday = RecordListBlock(kTimesheetGroupsList)[3];
  EXPECT_EQ(SlipValue<DayNumber>(wednesday, activity_slip::kDate), DayNumberOf(2026, 12, 16));
  EXPECT_EQ(SlipValue<std::int32_t>(wednesday, activity_slip::kPayrollCategory), hourly_);
  EXPECT_EQ(SlipValue<std::int32_t>(wednesday, activity_slip::kTimesheetLine),
            SlipValue<std::int32_t>(RecordListBlock(kTimesheetGroupsList)[4], activity_slip::kTimesheetLine));

  TypeInto(Day(0, 3), "0");
  EXPECT_EQ(DayTexts(0), (std::vector<std::string>{"", "", "", "8.00", "", "", "", "8.00"})) << "0 hours delete the entry";
}

TEST_F(TimesheetWindowTest, TheButtonsCopyTheLatestEarlierWeekAndEraseWhatPayrollHasNotTaken) {
  const DayNumber shown = DayNumberOf(2026, 12, 14);
  // The entries fall on November 30 and December 2, two weeks back. The week of December 7 has
  // none, so copying must look past it. Each entry keeps its weekday: 8 on Monday and 6.25 on
  // Wednesday, 14.25 in all.
  Entry(shown - 14, 8);
  Entry(shown - 12, 6.25);
  OpenKind(kTimesheetWindowKind);
  ChooseEmployee();
  Click(kTimesheetCopyWeek);
  EXPECT_EQ(DayTexts(0), (std::vector<std::string>{"8.00", "", "6.25", "", "", "", "", "14.25"}));
  EXPECT_EQ(Text(kTimesheetWeekTotalField), "14.25");
  // This is the slip the copy made in the week shown, not the one from November 30. Marking it as
  // taken by payroll makes the erase leave it and say so once, while Wednesday's slip goes.
  const std::int32_t monday = RecordListBlock(kTimesheetGroupsList)[1];
  ASSERT_TRUE(BeginUpdate());
  std::uint8_t* s = UseRecordAtLeast(kRecordTypeActivitySlip, monday, activity_slip::kSize);
  PutField<std::uint32_t>(s, activity_slip::kPayrollFlags, 0x10 | 2);
  ReleaseRecord(kRecordTypeActivitySlip, monday);
  EndUpdate();
  Shown().clear();
  Click(kTimesheetErase);
  EXPECT_EQ(DayTexts(0), (std::vector<std::string>{"8.00", "", "", "", "", "", "", "8.00"})) << "taken by payroll, kept";
  ASSERT_EQ(Shown().size(), 1u);
  EXPECT_EQ(Shown()[0], GetIndString(8060, 76).c_str());
}

// Print asks for the payroll group's timesheet report of the employee,
// both its dates the first day of the week shown.
// The employee's arrows: the look-up arrow edits the employee and asks for
// its list; the zoom arrow opens the chosen employee's card, and nothing
// before one is chosen.
TEST_F(TimesheetWindowTest, TheEmployeesArrowsAskForItsListAndOpenItsCard) {
  // Static because the two recording lambdas capture nothing; they are cleared first since they
  // would keep values from an earlier run of the test.
  static std::vector<std::int32_t> commands, cards;
  commands.clear();
  cards.clear();
  AppEventEnvironment environment = GetAppEventEnvironment();
  environment.doMenuCommand = [](std::int32_t command) { commands.push_back(command); };
  SetAppEventEnvironment(environment);
  RegisterKindProc(1, 40, [](std::int32_t card) { cards.push_back(card); });
  WindowProcRegistry_Destruct();
  WindowProcRegistry_Construct();
  OpenKind(kTimesheetWindowKind);
  ASSERT_NE(FindWindowSlot(kTimesheetWindowKind), -1);
  // Unlike HitField, this sends a real mouse click: the field's rectangle is turned into screen
  // coordinates and its centre clicked, so the window has to find the field by itself.
  const auto clickField = [this](std::int32_t field) {
    Focus();
    win::RECT r = GetFieldRectById(field, CurrentWindow);
    ClientRectToScreen(AppWindows[CurrentWindow].hwnd, &r);
    win::headless::Click(win::POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    Settle();
  };
  clickField(kTimesheetEmployeeZoom);
  EXPECT_TRUE(cards.empty());
  ChooseEmployee();
  clickField(kTimesheetEmployeeZoom);
  EXPECT_EQ(cards, std::vector<std::int32_t>{employee_});
  clickField(kTimesheetEmployeeArrow);
  EXPECT_EQ(EditingField(), kTimesheetEmployeeField);
  EXPECT_EQ(commands, std::vector<std::int32_t>{(203 << 16) + 16});
  // Detaches the recorder, so that menu commands from later tests are not added to this test's
  // list.
  environment.doMenuCommand = nullptr;
  SetAppEventEnvironment(environment);
}

TEST_F(TimesheetWindowTest, PrintAsksForTheEmployeesTimesheetReportOfTheWeekShown) {
  // Has to exist before Print is clicked, since it is what collects the orders.
  timebillingtest::CaughtPrintOrders caught;
  const std::vector<ReportPrintOrder>& printed = caught.Orders();
  OpenKind(kTimesheetWindowKind);
  ChooseEmployee();
  Click(kTimesheetNextWeek);
  Click(kTimesheetPrint);
  ASSERT_EQ(printed.size(), 1U);
  const ReportPrintOrder& o = printed[0];
  EXPECT_EQ(o.reportId, 211);
  EXPECT_EQ(o.group, 7);
  EXPECT_EQ(o.listNumber, 460);
  EXPECT_EQ(o.filterSlot, 0);
  EXPECT_EQ(o.filterRecord, employee_);
  EXPECT_TRUE(o.datesSet);
  // After one step forward both dates are December 21, the first day of the week shown. The last
  // check compares with December 14, the start of today's week, so an order built from today's
  // date would fail.
  EXPECT_EQ(o.fromDate, TimesheetNow().weekStart);
  EXPECT_EQ(o.toDate, TimesheetNow().weekStart);
  EXPECT_NE(o.fromDate, GetWeekStart(TodayDayNumber, TimesheetNow().firstWeekday)) << "the week shown, not today's";
}

TEST_F(TimesheetWindowTest, ARowBeingStartedKeepsTheClicksUntilItHasHoursOrIsEmptied) {
  OpenKind(kTimesheetWindowKind);
  ChooseEmployee();
  ChooseCategory(0);
  EXPECT_EQ(TimesheetHeldCategory(), hourly_) << "the row's category is held";
  Shown().clear();
  // Even a click on the employee field is refused while the row is pending, with the same message
  // 70 as a change of week.
  HitField(kTimesheetEmployeeField);
  ASSERT_EQ(Shown().size(), 1u);
  EXPECT_EQ(Shown()[0], GetIndString(8060, 70).c_str());
  EXPECT_TRUE(TimesheetNow().rowPending);
  // Handing over record 0 together with an empty text clears the category. That ends the pending
  // state and releases the held category, after which the same click passes without a message.
  SetHandedLookupRecord(0);
  TypeInto(Cell(0, TimesheetNow().layoutMode == 0 ? 0 : 1), "");
  EXPECT_FALSE(TimesheetNow().rowPending) << "an emptied category abandons the row";
  EXPECT_EQ(TimesheetHeldCategory(), 0);
  Shown().clear();
  HitField(kTimesheetEmployeeField);
  EXPECT_TRUE(Shown().empty());
}

// Payroll only (preference 1012): the category, job and notes columns of
// the second layout, the activity and customer columns hidden.
TEST_F(TimesheetWindowTest, PayrollOnlyShowsTheCategoryJobAndNotesColumns) {
  // Set before the window opens, because the layout is read right after opening and everything
  // below depends on it.
  ASSERT_TRUE(BeginUpdate());
  SetPreferenceFlag(1012, 1);
  EndUpdate();
  OpenKind(kTimesheetWindowKind);
  EXPECT_EQ(TimesheetNow().layoutMode, 1);
  Focus();
  const AppWindowSlot* slot = CurrentSlot();
  // A field id that is not in the slot counts as hidden, so the cells expected to be hidden pass
  // whether they are flagged or absent.
  const auto hidden = [slot](std::int32_t id) {
    for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
      if (slot->fields[i].id == id) return (slot->fields[i].flags & kFieldHidden) != 0;
    }
    return true;
  };
  const struct {
    std::int32_t cell;
    bool hidden;
  } cells[] = {{0, true}, {1, false}, {2, true}, {3, true}, {4, false}, {5, true}, {6, true}, {7, false}, {10, false}};
  for (const auto& c : cells) EXPECT_EQ(hidden(Cell(0, c.cell)), c.hidden) << c.cell;
  EXPECT_EQ(slot->items[2].flags & kItemShown, 0u) << "the first layout's category heading";
  EXPECT_NE(slot->items[3].flags & kItemShown, 0u) << "this layout's";
  ChooseEmployee();
  ChooseCategory(0);
  TypeInto(Day(0, 2), "3.25");
  EXPECT_EQ(Text(Cell(0, 1)), "Hourly");
  EXPECT_EQ(DayTexts(0), (std::vector<std::string>{"", "3.25", "", "", "", "", "", "3.25"}));
}

// With jobs on, a new row without a job asks first; its second button keeps
// the row without an entry.
TEST_F(TimesheetWindowTest, ANewRowWithoutAJobAsksWhileJobsAreOn) {
  ASSERT_TRUE(BeginUpdate());
  SetPreferenceFlag(kPrefJobs, 1);
  EndUpdate();
  OpenKind(kTimesheetWindowKind);
  ChooseEmployee();
  ChooseCategory(0);
  // The order matters. Answer 2 leaves the row pending without an entry, so the same cell can be
  // typed into again; answer 1 then makes the entry and ends the pending state.
  for (const std::int16_t answer : {2, 1}) {
    SCOPED_TRACE(answer);
    timebillingtest::Answer() = answer;
    Shown().clear();
    Focus();
    ProgramFailureFlag = 0;
    ASSERT_NE(Sheet()->BeginEditField(Day(0, 1)), 0);
    Type("6");
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0], GetIndString(8060, 71).c_str());
    EXPECT_EQ(TimesheetNow().rowPending, answer == 2);
    EXPECT_EQ(Text(Day(0, 1)), answer == 2 ? "" : "6.00");
  }
}

TEST_F(TimesheetWindowTest, DeletingALineKeepsOnlyWhatPayrollHasTaken) {
  const DayNumber week = DayNumberOf(2026, 12, 14);
  const std::int32_t monday = Entry(week, 8);
  const std::int32_t tuesday = Entry(week + 1, 7);
  ASSERT_TRUE(BeginUpdate());
  std::uint8_t* s = UseRecordAtLeast(kRecordTypeActivitySlip, tuesday, activity_slip::kSize);
  // Only Tuesday's slip is marked as taken by payroll. Deleting the line therefore removes
  // Monday's 8 hours and keeps the row alive with 7.00.
  PutField<std::uint32_t>(s, activity_slip::kPayrollFlags, 0x10 | 2);
  ReleaseRecord(kRecordTypeActivitySlip, tuesday);
  EndUpdate();
  OpenKind(kTimesheetWindowKind);
  ChooseEmployee();
  ASSERT_EQ(DayTexts(0), (std::vector<std::string>{"8.00", "7.00", "", "", "", "", "", "15.00"}));
  Focus();
  // The command acts on the row in edit, so some cell of it must be in edit first. An empty day
  // will do, as Wednesday does here.
  ASSERT_NE(Sheet()->BeginEditField(Day(0, 3)), 0);
  EXPECT_EQ(Sheet()->OnLineCommand(kTimesheetLineDeleteItem), 1);
  EXPECT_EQ(DayTexts(0), (std::vector<std::string>{"", "7.00", "", "", "", "", "", "7.00"}));
  EXPECT_EQ(SlipValue<std::int32_t>(monday, activity_slip::kEmployee), 0) << "deleted";
  EXPECT_EQ(EditingField(), kTimesheetEmployeeField);
}

TEST_F(TimesheetWindowTest, AnEntryOrTheWeekCalendarsDayShowsItsWeek) {
  const std::int32_t entry = Entry(DayNumberOf(2027, 1, 6), 4);
  // With a slip's number as its value, the event opens the window on that slip's employee and
  // week. January 6, 2027 is a Wednesday, so its hours stand in the third day.
  PostAppEvent(kOpenKindForValueQueue, kTimesheetWindowKind, entry);
  Settle();
  Focus();
  ASSERT_NE(Sheet(), nullptr);
  EXPECT_EQ(TimesheetNow().employee, employee_);
  EXPECT_EQ(Text(kTimesheetTitleField), "January 4 to January 10, 2027");
  EXPECT_EQ(DayTexts(0), (std::vector<std::string>{"", "", "4.00", "", "", "", "", "4.00"}));
  // The value -1 below names no entry, and the week is taken from this date instead, so it has to
  // be set before the event is handled. November 26 is a Thursday, and its week begins on Monday
  // the 23rd.
  AppWindows[FindWindowSlot(kTimesheetWindowKind)].dateValue = static_cast<std::int32_t>(DayNumberOf(2026, 11, 26));
  PostAppEvent(kOpenKindForValueQueue, kTimesheetWindowKind, -1);
  Settle();
  EXPECT_EQ(Text(kTimesheetTitleField), "November 23 to November 29, 2026");
  EXPECT_EQ(TimesheetNow().employee, employee_) << "the employee stays";
  // The calendar button beside the title opens the week calendar on the week shown.
  const std::int32_t slot = FindWindowSlot(kTimesheetWindowKind);
  win::HWND calendar = FindChildWindowById(kTimesheetChooseWeek, slot);
  EXPECT_EQ(timebillingtest::CodedButtonPictureOf(calendar), 5093);
  CurrentWindow = slot;
  ClickControl(calendar);
  Settle();
  // The button writes the first day of the week shown, the 23rd, over the 26th that was put there
  // before.
  EXPECT_EQ(AppWindows[slot].dateValue, static_cast<std::int32_t>(DayNumberOf(2026, 11, 23)));
}

// The standard pay's hours a week go on the week's first day, only for the
// employee's hourly wages and only when not 0; a frequency without weekly
// hours gives none.
TEST_F(TimesheetWindowTest, StandardHoursComeAsWeeklyHoursOnTheFirstDayForTheHourlyWages) {
  // These two give nothing for different reasons: overtime is hourly but gets 0 hours, and the
  // bonus gets 10 but is not hourly.
  const std::int32_t overtime = Category("Overtime", payroll_category::kHourlyBit);
  const std::int32_t bonus = Category("Bonus", 0);
  const struct {
    const char* what;
    std::int16_t frequency;
    std::vector<std::string> days;
  } cases[] = {
      {"every other week: half the 80 hours", 2, {"40.00", "", "", "", "", "", "", "40.00"}},
      {"weekly", 1, {"80.00", "", "", "", "", "", "", "80.00"}},
      {"a frequency without weekly hours", 7, {"", "", "", "", "", "", "", ""}},
  };
  OpenKind(kTimesheetWindowKind);
  ChooseEmployee();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The 80 hours are those of one pay period: frequency 2 covers two weeks and gives 80 / 2 =
    // 40, while frequency 1 gives all 80.
    StandardPay(c.frequency, {{hourly_, 80}, {overtime, 0}, {bonus, 10}});
    Click(kTimesheetStandardHours);
    EXPECT_EQ(DayTexts(0), c.days);
    EXPECT_EQ(Text(Cell(1, TimesheetNow().layoutMode == 0 ? 0 : 1)), "") << "no second line";
    // Empties the week, so that each case starts without the line of the one before.
    Click(kTimesheetErase);
  }
}

}  // namespace

namespace {

// Told by another window or user that records changed, the timesheet
// empties each value of the row being started that no longer holds, with
// its message, and keeps the others; an entry in edit that is gone takes
// the edit back to the employee.
TEST_F(TimesheetWindowTest, ARefreshDropsTheStartedRowsValuesThatNoLongerHoldAndLeavesAGoneEntry) {
  timebillingtest::ActivityValues hourly;
  hourly.identifier = "SITE";
  const std::int32_t site = timebillingtest::MakeActivity(hourly);
  timebillingtest::ActivityValues byUnit;
  byUnit.identifier = "COPIES";
  byUnit.hourly = false;
  const std::int32_t copies = timebillingtest::MakeActivity(byUnit);
  std::int32_t customer = 0;
  ASSERT_TRUE(BeginUpdate());
  CreateCard(&customer, 1, "Acme Stores", "", false, false, false);
  EndUpdate();
  // A number that belongs to no record, used in turn for the category, the activity and the job.
  constexpr std::int32_t kGone = 999;
  OpenKind(kTimesheetWindowKind);
  ChooseEmployee();

  // The values stand in the order category, activity, job, customer. In the last case the customer
  // is the employee's own card: the record exists, but it is of the wrong kind and is dropped all
  // the same.
  const struct {
    const char* what;
    TimesheetRowValues values;
    std::int16_t item;  // 0: nothing to tell
    TimesheetRowValues left;
  } cases[] = {
      {"all still hold", {hourly_, site, 0, customer}, 0, {hourly_, site, 0, customer}},
      {"a category gone", {kGone, site, 0, customer}, 72, {0, site, 0, customer}},
      {"an activity gone", {hourly_, kGone, 0, 0}, 61, {hourly_, 0, 0, 0}},
      {"an activity billed by the unit", {hourly_, copies, 0, 0}, 62, {hourly_, 0, 0, 0}},
      {"a job gone", {hourly_, site, kGone, 0}, 63, {hourly_, site, 0, 0}},
      {"a customer that is no customer", {hourly_, site, 0, employee_}, 60, {hourly_, site, 0, 0}},
  };
  for (const auto& c : cases) {
    // The started row is set directly, since values such as a missing record could not be chosen
    // in the window. Event 7 then makes the window check them.
    TimesheetNow().rowPending = true;
    TimesheetNow().pending = c.values;
    Shown().clear();
    PostAppEvent(7, kTimesheetWindowKind);
    Settle();
    const TimesheetRowValues& left = TimesheetNow().pending;
    EXPECT_EQ(Shown(), c.item == 0 ? std::vector<std::string>{} : std::vector<std::string>{GetIndString(8060, c.item).c_str()})
        << c.what;
    EXPECT_EQ(std::vector<std::int32_t>({left.category, left.activity, left.job, left.customer}),
              std::vector<std::int32_t>({c.left.category, c.left.activity, c.left.job, c.left.customer}))
        << c.what;
  }
  // Clears the started row before the second part, which is about a saved entry only.
  TimesheetNow().rowPending = false;
  TimesheetNow().pending = {};

  const std::int32_t wednesday = Entry(DayNumberOf(2026, 12, 16), 8);
  // The window is told of the new slip first, so that Day(0, 3) is that slip's cell when it is put
  // in edit. Only then is the slip deleted and the window told again.
  PostAppEvent(7, kTimesheetWindowKind);
  Settle();
  Focus();
  ASSERT_NE(Sheet()->BeginEditField(Day(0, 3)), 0);
  ASSERT_TRUE(BeginUpdate());
  DeleteActivitySlip(wednesday, true);
  EndUpdate();
  Shown().clear();
  PostAppEvent(7, kTimesheetWindowKind);
  Settle();
  EXPECT_EQ(Shown(), std::vector<std::string>{GetIndString(8060, 59).c_str()});
  EXPECT_EQ(EditingField(), kTimesheetEmployeeField);
  EXPECT_EQ(Text(Day(0, 3)), "") << "the week without the entry";
}

}  // namespace

namespace {

// Only the cell in edit shows its pop-up arrow, in its own row; a click on
// the arrow keeps that cell in edit and asks for its look-up list.
TEST_F(TimesheetWindowTest, TheCellInEditShowsItsPopUpArrowWhichAsksForItsList) {
  static std::vector<std::int32_t> commands;
  commands.clear();
  AppEventEnvironment environment = GetAppEventEnvironment();
  environment.doMenuCommand = [](std::int32_t command) { commands.push_back(command); };
  SetAppEventEnvironment(environment);
  // One saved entry gives two rows once the employee is chosen: row 0 with the line and row 1 for
  // a new entry.
  Entry(DayNumberOf(2026, 12, 15), 4);
  OpenKind(kTimesheetWindowKind);
  const bool payrollOnly = TimesheetNow().layoutMode == 1;
  struct Pair {
    std::int32_t cell, arrow;
  };
  // An arrow's cell number is 40 plus that of the cell it serves, so cell 2 has arrow 42.
  const std::vector<Pair> pairs = payrollOnly ? std::vector<Pair>{{1, 41}, {4, 44}}
                                              : std::vector<Pair>{{0, 40}, {2, 42}, {3, 43}, {5, 45}};
  const auto shownArrows = [this] {
    Focus();
    std::vector<std::int32_t> shown;
    // Looks one row beyond the two in use, so an arrow left showing below them is found as well.
    for (std::int32_t row = 0; row < 3; ++row) {
      for (std::int32_t arrow = 40; arrow <= 45; ++arrow) {
        const std::int32_t id = Cell(row, arrow);
        if (!IsFieldHiddenById(id, CurrentWindow) && IsFieldUsableById(id, CurrentWindow)) shown.push_back(id);
      }
    }
    return shown;
  };
  EXPECT_TRUE(shownArrows().empty()) << "the employee is in edit";
  ChooseEmployee();
  ASSERT_EQ(Sheet()->RowCount(), 2);
  for (const Pair& p : pairs) {
    SCOPED_TRACE(testing::Message() << "cell " << p.cell);
    Focus();
    ASSERT_NE(Sheet()->BeginEditField(Cell(0, p.cell)), 0);
    EXPECT_EQ(shownArrows(), std::vector<std::int32_t>{Cell(0, p.arrow)});
    commands.clear();
    HitField(Cell(0, p.arrow));
    EXPECT_EQ(EditingField(), Cell(0, p.cell));
    EXPECT_EQ(commands, std::vector<std::int32_t>{(203 << 16) + 16});
  }
  Focus();
  ASSERT_NE(Sheet()->BeginEditField(Day(0, 2)), 0);
  EXPECT_TRUE(shownArrows().empty()) << "a day has no list";
  Focus();
  ASSERT_NE(Sheet()->BeginEditField(Cell(1, pairs[0].cell)), 0);
  EXPECT_EQ(shownArrows(), std::vector<std::int32_t>{Cell(1, pairs[0].arrow)}) << "the entry row's category";
  environment.doMenuCommand = nullptr;
  SetAppEventEnvironment(environment);
}

// The pop-up arrow follows the keyboard: tabbing from the entry row's
// category onto the buttons under the grid leaves no cell in edit and no
// arrow shown, and tabbing back shows the category's arrow again.
TEST_F(TimesheetWindowTest, TheArrowsFollowTheFocusOffTheGridOntoAButtonAndBack) {
  Entry(DayNumberOf(2026, 12, 15), 4);
  OpenKind(kTimesheetWindowKind);
  const std::int32_t category = TimesheetNow().layoutMode == 1 ? 1 : 0;
  const std::int32_t arrow = 40 + category;
  ChooseEmployee();
  ASSERT_EQ(Sheet()->RowCount(), 2);
  const auto shown = [this, arrow] {
    Focus();
    std::vector<std::int32_t> ids;
    for (std::int32_t row = 0; row < 3; ++row) {
      if (!IsFieldHiddenById(Cell(row, arrow), CurrentWindow)) ids.push_back(Cell(row, arrow));
    }
    return ids;
  };
  Focus();
  // Starts in row 1, the entry row, whose category is still empty.
  ASSERT_NE(Sheet()->BeginEditField(Cell(1, category)), 0);
  ASSERT_EQ(shown(), std::vector<std::int32_t>{Cell(1, arrow)});
  win::headless::PressKey(win::VK_TAB);
  Settle();
  EXPECT_LT(EditingField(), kGridFirstCellId) << "the focus is on a button";
  EXPECT_TRUE(shown().empty());
  // Shift is held down only around the Tab and released at once; left down, it would change the
  // keys that follow.
  win::headless::InjectKey(win::VK_SHIFT, true);
  win::headless::PressKey(win::VK_TAB);
  win::headless::InjectKey(win::VK_SHIFT, false);
  Settle();
  EXPECT_EQ(EditingField(), Cell(1, category));
  EXPECT_EQ(shown(), std::vector<std::int32_t>{Cell(1, arrow)});
}

// A look-up button puts its column's cell of the row in edit in edit and
// asks for the cell's list; the buttons of the other layout are hidden.
TEST_F(TimesheetWindowTest, ALookUpButtonAsksForTheListOfItsColumnInTheRowInEdit) {
  static std::vector<std::int32_t> commands;
  commands.clear();
  AppEventEnvironment environment = GetAppEventEnvironment();
  environment.doMenuCommand = [](std::int32_t command) { commands.push_back(command); };
  SetAppEventEnvironment(environment);
  Entry(DayNumberOf(2026, 12, 15), 4);
  OpenKind(kTimesheetWindowKind);
  const bool payrollOnly = TimesheetNow().layoutMode == 1;
  struct Case {
    std::int32_t button, cell;  // cell -1: hidden in this layout
  };
  // The button ids follow the columns: 16399 plus the cell number. Cell 3, for example, has button
  // 16402, which shows only in the first layout.
  const std::vector<Case> cases =
      payrollOnly ? std::vector<Case>{{16399, -1}, {16400, 1}, {16401, -1}, {16402, -1}, {16403, 4}, {16404, -1}}
                  : std::vector<Case>{{16399, 0}, {16400, -1}, {16401, 2}, {16402, 3}, {16403, -1}, {16404, 5}};
  ChooseEmployee();
  ASSERT_EQ(Sheet()->RowCount(), 2);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "button " << c.button);
    Focus();
    win::HWND button = FindChildWindowById(c.button, CurrentWindow);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(win::IsWindowVisible(button) != 0, c.cell >= 0);
    if (c.cell < 0) continue;
    // A day cell puts row 0 in edit without being the button's own column, so the check below
    // proves that the button moved the edit.
    ASSERT_NE(Sheet()->BeginEditField(Day(0, 3)), 0);
    commands.clear();
    Click(c.button);
    EXPECT_EQ(EditingField(), Cell(0, c.cell));
    EXPECT_EQ(commands, std::vector<std::int32_t>{(203 << 16) + 16});
  }
  Focus();
  // With the employee in edit there is no row for the button to work on, so even the visible
  // category button sends no command.
  ASSERT_NE(Sheet()->BeginEditField(kTimesheetEmployeeField), 0);
  commands.clear();
  Click(payrollOnly ? 16400 : 16399);
  EXPECT_TRUE(commands.empty()) << "no row in edit";
  environment.doMenuCommand = nullptr;
  SetAppEventEnvironment(environment);
}

}  // namespace
