// Recurring schedules: date steps, counts, saving and replacing templates,
// the automatic recording of due templates and reminders, and the overdue
// mark of a template due on a closed day.
#include <gtest/gtest.h>

#include <cstring>

#include "analysis/business_calendar.h"
#include "chart_fixture.h"
#include "core/company_links.h"
#include "data/fiscal_year_records.h"
#include "data/record_navigation.h"
#include "ledger/recurring_recording.h"
#include "ledger/recurring_schedule.h"
#include "ledger/recurring_templates.h"
#include "ledger/recurring_windows.h"
#include "objects/record_lists.h"
#include "objects/record_list_build.h"
#include "win/headless.h"
#include "windows/dialog_manager.h"
#include "windows/window_test_support.h"

namespace {

DayNumber D(int y, int m, int d) { return DayNumberOf(y, m, d); }

struct StepCase {
  const char* what;
  DayNumber from;
  std::int32_t frequency;
  bool monthEnd;
  std::int32_t day;
  DayNumber limit;
  std::int32_t n;
  DayNumber expected;
};

TEST(RecurringSchedule, StepsByFrequency) {
  const StepCase cases[] = {
      {"month end from 31 Jan", D(2025, 1, 31), 7, true, 31, 0, 1, D(2025, 2, 28)},
      {"month end, leap year", D(2024, 1, 31), 7, true, 31, 0, 1, D(2024, 2, 29)},
      {"month end from 28 Feb", D(2025, 2, 28), 7, true, 28, 0, 1, D(2025, 3, 31)},
      {"month end from 31 Mar", D(2025, 3, 31), 7, true, 31, 0, 1, D(2025, 4, 30)},
      {"day 30 without month end", D(2025, 2, 28), 7, false, 30, 0, 1, D(2025, 3, 30)},
      {"successive use passes 28", D(2025, 2, 28), 7, false, 28, 0, 1, D(2025, 3, 28)},
      {"back one month", D(2025, 3, 31), 7, true, 31, 0, -1, D(2025, 2, 28)},
      {"quarterly twice", D(2025, 1, 15), 9, false, 15, 0, 2, D(2025, 7, 15)},
      {"weekly ignores n", D(2025, 1, 1), 2, false, 1, 0, 5, D(2025, 1, 8)},
      {"four weeks back", D(2025, 1, 29), 6, false, 29, 0, -1, D(2025, 1, 1)},
      {"day at the largest", kLargestDayNumber, 1, false, 1, 0, 1, kLargestDayNumber},
      {"day back from 0", 0, 1, false, 1, 0, -1, 0},
      {"week past the range", kLargestDayNumber - 3, 2, false, 1, 0, 1, kLargestDayNumber - 3},
      {"yearly from 29 Feb", D(2024, 2, 29), 12, false, 29, 0, 1, D(2025, 3, 1)},
      {"frequency none", D(2025, 5, 5), 0, false, 5, 0, 1, D(2025, 5, 5)},
      {"after the limit", D(2025, 5, 5), 7, false, 5, D(2025, 5, 1), 1, D(2025, 5, 5)},
      {"12 months past Dec 9999", D(9999, 12, 15), 7, false, 15, 0, 12, D(9999, 12, 15)},
      {"a month past Dec 9999", D(9999, 12, 15), 7, false, 15, 0, 1, D(9999, 1, 15)},
      {"yearly past 9999", D(9999, 6, 1), 12, false, 1, 0, 3, D(9999, 6, 1)},
      {"yearly before 100", D(101, 6, 1), 12, false, 1, 0, -5, D(100, 6, 1)},
  };
  for (const StepCase& c : cases) {
    EXPECT_EQ(NextRecurringDate(c.from, c.frequency, c.monthEnd, c.day, c.limit, c.n, nullptr), c.expected) << c.what;
  }
}

TEST(RecurringSchedule, TwiceAMonthAlternates) {
  DayNumber date = D(2025, 1, 1);
  DayNumber second = D(2025, 1, 15);
  const DayNumber expected[] = {D(2025, 1, 15), D(2025, 2, 1), D(2025, 2, 15), D(2025, 3, 1)};
  for (const DayNumber e : expected) {
    date = NextRecurringDate(date, kFrequencyTwiceMonthly, false, DayOfMonth(date), 0, 1, &second);
    EXPECT_EQ(date, e);
  }
}

TEST(RecurringSchedule, CountsGiveEndDates) {
  EXPECT_EQ(EndDateForCount(D(2025, 1, 31), 7, true, 5, 0), D(2025, 5, 31));
  EXPECT_EQ(EndDateForCount(D(2025, 1, 30), 7, false, 3, 0), D(2025, 3, 30));
  EXPECT_EQ(EndDateForCount(D(2025, 1, 1), 2, false, 1, 0), D(2025, 1, 1));
  EXPECT_EQ(EndDateForCount(D(2025, 1, 1), kFrequencyTwiceMonthly, false, 4, D(2025, 1, 15)), D(2025, 2, 15));
  EXPECT_TRUE(IsScheduleRunning(rtpl::kNumberOfTimes, 1, 0, 0));
  EXPECT_FALSE(IsScheduleRunning(rtpl::kNumberOfTimes, 0, 0, 0));
  EXPECT_TRUE(IsScheduleRunning(rtpl::kUntilEndDate, 0, D(2025, 3, 1), D(2025, 3, 1)));
  EXPECT_FALSE(IsScheduleRunning(rtpl::kUntilEndDate, 0, D(2025, 3, 2), D(2025, 3, 1)));
}

TEST(RecurringSchedule, CardSourceCodesMapBothWays) {
  for (std::int32_t stored = 0; stored < 4; ++stored) {
    EXPECT_EQ(MapFrequencyForSource(StoredToWindowFrequency(stored, kCardSourceKind), kCardSourceKind), stored);
  }
  EXPECT_EQ(StoredToWindowFrequency(3, kCardSourceKind), kFrequencyMonthly);
  EXPECT_EQ(StoredToWindowFrequency(3, 19), 3);
  EXPECT_EQ(MapFrequencyForSource(12, kCardSourceKind), 12);
}

class RecurringTemplateTest : public ledgertest::ChartTest {
 protected:
  void SetUp() override {
    ChartTest::SetUp();
    win::headless::Reset();
    InstallDialogManager();
    window_test::MakeFrame();
    SetAlertResponder([](std::int16_t) -> std::int16_t { return 1; });
    TodayDayNumber = D(2025, 6, 10);
    ASSERT_TRUE(BeginUpdate());
    cash_ = Make(0, 1100, false);
    income_ = Make(3, 4100, false);
    EndUpdate();
  }
  void TearDown() override {
    while (RecurringRecordingStep()) {
    }
    SetAlertResponder(nullptr);
    ProgramFailureFlag = 0;
    win::DestroyWindow(FrameWindow);
    FrameWindow = nullptr;
    MdiClientWindow = nullptr;
    win::headless::Reset();
    ChartTest::TearDown();
  }

  // A two-line general journal entry as the journal window prepares it.
  TransactionLine* Lines(double amount, double credit) {
    TransactionLine* lines = nullptr;
    Lines_Insert(&lines, 0);
    Lines_Insert(&lines, 1);
    lines[0].account = cash_;
    lines[0].debit = amount;
    lines[1].account = income_;
    lines[1].credit = credit;
    return lines;
  }

  std::int32_t Save(RecurringSchedule& s, double amount = 100, double credit = 100) {
    TransactionLine* lines = Lines(amount, credit);
    const std::int32_t id = SaveRecurringFromWindow(s, lines, "Monthly rent");
    TransactionHeader* none = nullptr;
    FreeTransaction(&none, &lines);
    return id;
  }

  RecurringSchedule Automatic(DayNumber next) {
    RecurringSchedule s = NewRecurringSchedule(19, "Rent\r\nfor the shop", next);
    s.remind = false;
    s.automatic = true;
    s.user = CompanyFile.userId;
    return s;
  }

  static RecurringSchedule Load(std::int32_t id) {
    RecurringSchedule s;
    EXPECT_TRUE(LoadRecurringSchedule(id, &s));
    return s;
  }

  template <typename T>
  static void PutOnSet(std::int32_t id, int offset, T value) {
    ASSERT_TRUE(BeginUpdate());
    std::uint8_t* r = UseRecordAtLeast(kRecurringTemplateType, id, rtpl::kSize);
    PutField<T>(r, offset, value);
    ReleaseRecord(kRecurringTemplateType, id);
    EndUpdate();
  }

  // The remaining count as the template's record stores it.
  static std::int16_t StoredRemaining(std::int32_t id) {
    const std::uint8_t* r = UseRecordAtLeast(kRecurringTemplateType, id, rtpl::kSize);
    const auto remaining = GetField<std::int16_t>(r, rtpl::kRemaining);
    ReleaseRecord(kRecurringTemplateType, id);
    return remaining;
  }

  static std::int32_t JournalCount() { return GetRecordCount(kRecordTypeJournal); }

  static void RunToEnd() {
    RecordDueRecurringTransactions();
    while (RecurringRecordingStep()) {
    }
  }

  std::int32_t cash_ = 0;
  std::int32_t income_ = 0;
};

TEST_F(RecurringTemplateTest, SavedFromATransactionAndLoadedBack) {
  RecurringSchedule s = NewRecurringSchedule(19, "Rent\r\nfor the shop", D(2025, 1, 31));
  s.indefinitely = false;
  s.numberOfTimes = true;
  s.count = 5;
  const std::int32_t id = Save(s);
  ASSERT_NE(id, 0);
  const RecurringSchedule back = Load(id);
  EXPECT_EQ(back.name, "Rent");
  EXPECT_EQ(back.firstDate, D(2025, 1, 31));
  EXPECT_EQ(back.endDate, D(2025, 5, 31));
  EXPECT_EQ(back.remaining, 5);
  EXPECT_TRUE(back.monthEnd);
  TransactionLine* lines = nullptr;
  std::string memo;
  ASSERT_EQ(LoadRecurringLines(id, &lines, &memo), 2);
  EXPECT_EQ(lines[0].account, cash_);
  EXPECT_EQ(lines[0].debit, 100);
  EXPECT_EQ(lines[1].credit, 100);
  EXPECT_EQ(memo, "Monthly rent");
  TransactionHeader* none = nullptr;
  FreeTransaction(&none, &lines);
}

TEST_F(RecurringTemplateTest, ChecksOfTheOkButton) {
  RecurringSchedule s = NewRecurringSchedule(19, "Rent", D(2025, 6, 10));
  EXPECT_EQ(CheckRecurringSchedule(s, false, TodayDayNumber).field, 0);
  struct Case {
    const char* what;
    void (*change)(RecurringSchedule&);
    bool editing;
    std::int32_t field;
    std::int16_t item;
  };
  const Case cases[] = {
      {"empty name", [](RecurringSchedule& x) { x.name = "  "; }, false, 1, 37},
      {"automatic in the past", [](RecurringSchedule& x) { x.automatic = true; x.nextDate -= 1; }, false, 12, 58},
      {"second date in the next month", [](RecurringSchedule& x) { x.frequency = 4; x.secondDate = x.nextDate + 25; }, false, 19, 51},
      {"the same when editing passes", [](RecurringSchedule& x) { x.frequency = 4; x.secondDate = x.nextDate + 25; x.remind = false; }, true, 0, 0},
      {"no second date", [](RecurringSchedule& x) { x.frequency = 4; }, true, 19, 49},
      {"count 100", [](RecurringSchedule& x) { x.numberOfTimes = true; x.count = 100; }, false, 18, 44},
      {"days in advance 0", [](RecurringSchedule& x) { x.reminderKind = 2; x.user = 1; }, false, 16, 45},
      {"no user to remind", [](RecurringSchedule& x) { x.reminderKind = 1; }, false, 21, 46},
      {"given number empty", [](RecurringSchedule& x) { x.useGivenNumber = true; }, false, 13, 47},
  };
  for (const Case& c : cases) {
    RecurringSchedule x = s;
    c.change(x);
    const RecurringCheck check = CheckRecurringSchedule(x, c.editing, TodayDayNumber);
    EXPECT_EQ(check.field, c.field) << c.what;
    EXPECT_EQ(check.item, c.item) << c.what;
  }
}

// Weekends closed: a template next due on Sunday 15 June 2025 is overdue
// from Friday the 13th, the open day before it.
TEST_F(RecurringTemplateTest, ATemplateDueOnAClosedDayIsOverdueFromTheOpenDayBefore) {
  const auto savedHook = YearDayBitsHook;
  InstallBusinessCalendar();
  ASSERT_TRUE(BeginUpdate());
  SetClosedWeekdays(static_cast<std::uint8_t>((1u << 1) | (1u << 7)));
  ASSERT_TRUE(Calendar_CreateYear(2025));
  EndUpdate();
  RecurringSchedule s = NewRecurringSchedule(19, "Rent", D(2025, 6, 15));
  const std::int32_t id = Save(s);
  ASSERT_NE(id, 0);
  EXPECT_FALSE(IsRecurringOverdue(id, D(2025, 6, 12)));
  EXPECT_TRUE(IsRecurringOverdue(id, D(2025, 6, 13)));
  YearDayBitsHook = nullptr;
  EXPECT_FALSE(IsRecurringOverdue(id, D(2025, 6, 13))) << "without the calendar: due on the Sunday";
  YearDayBitsHook = savedHook;
  SetFiscalYearCreator(nullptr);
}

// Card-source templates store 0 to 3: stored 0 is weekly, not "never".
TEST_F(RecurringTemplateTest, CardSourceTemplateIsDueAndStepsByItsWindowCode) {
  RecurringSchedule s = Automatic(D(2025, 6, 3));
  const std::int32_t id = Save(s);
  ASSERT_NE(id, 0);
  PutOnSet<std::int16_t>(id, rtpl::kSourceKind, static_cast<std::int16_t>(kCardSourceKind));
  PutOnSet<std::int16_t>(id, rtpl::kFrequency, 0);
  EXPECT_TRUE(IsRecurringRecordDue(id, TodayDayNumber));
  ASSERT_TRUE(BeginUpdate());
  AdvanceRecurringSchedule(id, TodayDayNumber);
  EndUpdate();
  EXPECT_EQ(Load(id).nextDate, D(2025, 6, 10));
  PutOnSet<std::int16_t>(id, rtpl::kFrequency, 3);
  ASSERT_TRUE(BeginUpdate());
  AdvanceRecurringSchedule(id, TodayDayNumber);
  EndUpdate();
  EXPECT_EQ(Load(id).nextDate, D(2025, 7, 10));
}

// A template loaded for use counts all its times again, while each use
// steps the stored count down from where it stands.
TEST_F(RecurringTemplateTest, LoadedForUseATemplateHasAllItsTimesAndEachUseStepsTheStoredCountDown) {
  RecurringSchedule s = NewRecurringSchedule(19, "Rent", D(2025, 6, 1));
  s.indefinitely = false;
  s.numberOfTimes = true;
  s.count = 4;
  const std::int32_t id = Save(s);
  ASSERT_NE(id, 0);
  for (const std::int16_t left : {3, 2, 1, 0, 0}) {
    ASSERT_TRUE(BeginUpdate());
    AdvanceRecurringSchedule(id, D(2025, 6, 1));
    EndUpdate();
    EXPECT_EQ(StoredRemaining(id), left);
    EXPECT_EQ(Load(id).remaining, 4) << "loaded for use after " << left << " left";
  }
}

// A template that is gone leaves a fresh schedule on the session date; the
// reminder, the end rule and the number of times stay as they were.
TEST_F(RecurringTemplateTest, MissingTemplateGivesAFreshScheduleOnTheSessionDate) {
  TodayDayNumber = D(2025, 9, 10);
  for (const std::int32_t missing : {4321, -4321}) {
    RecurringSchedule s = NewRecurringSchedule(22, "Old", D(2025, 1, 31));
    s.name = "Old";
    s.lastUse = s.firstDate = D(2025, 1, 1);
    s.endDate = s.secondDate = D(2025, 12, 31);
    s.currency = s.category = s.sourceFlag = s.carriedBits = s.carried184 = 7;
    s.monthEnd = true;
    s.numberText = "X1";
    s.numberOfTimes = true;
    s.count = s.remaining = 3;
    s.reminderKind = 2;
    s.daysInAdvance = 5;
    EXPECT_FALSE(LoadRecurringSchedule(missing, &s));
    EXPECT_EQ(s.name, "");
    EXPECT_EQ(s.frequency, kFrequencyTwiceMonthly);
    EXPECT_EQ(s.nextDate, D(2025, 9, 10));
    EXPECT_EQ(s.firstDate, D(2025, 9, 10));
    EXPECT_EQ(s.lastUse, D(2025, 9, 10));
    EXPECT_EQ(s.sourceKind, missing > 0 ? 19 : 26);
    for (const std::int32_t none : {s.sourceFlag, s.currency, s.category, s.carriedBits, s.carried184}) EXPECT_EQ(none, 0);
    EXPECT_EQ(s.endDate, 0u);
    EXPECT_EQ(s.secondDate, 0u);
    EXPECT_FALSE(s.monthEnd);
    EXPECT_EQ(s.numberText, "");
    EXPECT_TRUE(s.numberOfTimes);
    EXPECT_EQ(s.count, 3);
    EXPECT_EQ(s.remaining, 3);
    EXPECT_EQ(s.reminderKind, 2);
    EXPECT_EQ(s.daysInAdvance, 5);
  }
}

// Writing an edited transaction over a template keeps the uses left.
TEST_F(RecurringTemplateTest, ReplaceKeepsRemainingCountAndReminderDays) {
  RecurringSchedule s = NewRecurringSchedule(19, "Rent", D(2025, 6, 1));
  s.indefinitely = false;
  s.numberOfTimes = true;
  s.count = 5;
  s.reminderKind = 2;
  s.daysInAdvance = 10;
  s.user = CompanyFile.userId;
  const std::int32_t id = Save(s);
  ASSERT_NE(id, 0);
  ASSERT_TRUE(BeginUpdate());
  AdvanceRecurringSchedule(id, D(2025, 6, 1));
  AdvanceRecurringSchedule(id, D(2025, 7, 1));
  EndUpdate();
  PutOnSet<std::int16_t>(id, rtpl::kDaysCurrent, 3);
  TransactionLine* lines = Lines(250, 250);
  EXPECT_TRUE(ReplaceRecurringTemplate(id, true, lines, "New rent", 0));
  TransactionHeader* none = nullptr;
  FreeTransaction(&none, &lines);
  const RecurringSchedule back = Load(id);
  EXPECT_EQ(StoredRemaining(id), 3);
  EXPECT_EQ(back.daysCurrent, 3);
  EXPECT_EQ(back.nextDate, D(2025, 8, 1));
  TransactionLine* loaded = nullptr;
  ASSERT_EQ(LoadRecurringLines(id, &loaded, nullptr), 2);
  EXPECT_EQ(loaded[0].debit, 250);
  FreeTransaction(&none, &loaded);
}

TEST_F(RecurringTemplateTest, DueTemplateIsRecordedOnceAtOpenAndAdvanced) {
  RecurringSchedule s = Automatic(D(2025, 5, 10));
  const std::int32_t id = Save(s);
  ASSERT_NE(id, 0);
  const std::int32_t before = JournalCount();
  RunToEnd();
  EXPECT_EQ(JournalCount(), before + 2);
  const RecurringSchedule after = Load(id);
  EXPECT_EQ(after.nextDate, D(2025, 6, 10));
  EXPECT_EQ(after.lastUse, TodayDayNumber);
  EXPECT_TRUE(IsRecurringRecorded(id, CompanyFile.userId));
  EXPECT_TRUE(HasRecurringRecordedEntries());
  const std::uint8_t* r = UseRecordAtLeast(kRecurringTemplateType, id, rtpl::kSize);
  const std::int32_t journalId = GetField<std::int32_t>(r, rtpl::kAutoMark);
  ReleaseRecord(kRecurringTemplateType, id);
  const std::uint8_t* j = UseRecordAtLeast(kRecordTypeJournal, journalId, journal::kSize);
  ASSERT_NE(j, nullptr);
  EXPECT_NE(GetField<std::uint32_t>(j, journal::kFlags) & kJournalAutoRecorded, 0u);
  EXPECT_EQ(GetField<DayNumber>(j, journal::kDate), TodayDayNumber);
  ReleaseRecord(kRecordTypeJournal, journalId);
  // Due again today (the next date is today): recorded once more, then not.
  RunToEnd();
  EXPECT_EQ(JournalCount(), before + 4);
  RunToEnd();
  EXPECT_EQ(JournalCount(), before + 4);
  EXPECT_EQ(Load(id).nextDate, D(2025, 7, 10));
}

TEST_F(RecurringTemplateTest, CountTemplateWithNoUsesLeftIsNotRecorded) {
  RecurringSchedule s = Automatic(D(2025, 5, 10));
  s.indefinitely = false;
  s.numberOfTimes = true;
  s.count = 1;
  const std::int32_t id = Save(s);
  PutOnSet<std::int16_t>(id, rtpl::kRemaining, 0);
  const std::int32_t before = JournalCount();
  RunToEnd();
  EXPECT_EQ(JournalCount(), before);
}

// Each template is recorded, advanced and linked in its own update, a few
// per timer step: after a step nothing is left open and the templates done
// are kept; a failing template is left exactly as it was.
TEST_F(RecurringTemplateTest, RecordingRunsInBoundedStepsOneUpdatePerTemplate) {
  std::vector<std::int32_t> ids;
  for (int i = 0; i < kRecurringTemplatesPerStep + 2; ++i) {
    RecurringSchedule s = Automatic(D(2025, 6, 1));
    s.name = "T" + std::to_string(i);
    ids.push_back(Save(s));
  }
  RecurringSchedule broken = Automatic(D(2025, 5, 1));
  broken.name = "Unbalanced";
  const std::int32_t bad = Save(broken, 100, 90);
  ASSERT_NE(bad, 0);
  const std::int32_t before = JournalCount();
  RecordDueRecurringTransactions();
  EXPECT_TRUE(IsRecurringRecordingRunning());
  EXPECT_EQ(JournalCount(), before);
  EXPECT_TRUE(RecurringRecordingStep());
  EXPECT_EQ(IsInTransaction(), 0);
  EXPECT_EQ(JournalCount(), before + 2 * (kRecurringTemplatesPerStep - 1));
  EXPECT_EQ(Load(bad).nextDate, D(2025, 5, 1));
  EXPECT_EQ(Load(bad).lastUse, 0u);
  EXPECT_FALSE(RecurringRecordingStep());
  EXPECT_EQ(RecurringRecordingFailures(), 1);
  EXPECT_EQ(JournalCount(), before + 2 * static_cast<std::int32_t>(ids.size()));
  for (const std::int32_t id : ids) EXPECT_EQ(Load(id).nextDate, D(2025, 7, 1));
}

TEST_F(RecurringTemplateTest, RemindersByKindAndDays) {
  struct Case {
    std::int32_t kind;
    std::int32_t days;
    DayNumber next;
    bool due;
  };
  const Case cases[] = {
      {1, 0, D(2025, 6, 10), true},  {1, 0, D(2025, 6, 11), false}, {2, 5, D(2025, 6, 15), true},
      {2, 5, D(2025, 6, 16), false}, {0, 0, D(2025, 6, 1), false},
  };
  std::vector<std::int32_t> expected;
  for (const Case& c : cases) {
    RecurringSchedule s = NewRecurringSchedule(19, "Reminder", c.next);
    s.reminderKind = c.kind;
    s.daysInAdvance = c.days;
    s.user = CompanyFile.userId;
    const std::int32_t id = Save(s);
    EXPECT_EQ(IsRecurringReminderDue(id, CompanyFile.userId, TodayDayNumber), c.due) << c.kind << " " << c.days;
    if (c.due) expected.push_back(id);
  }
  InstallRecurringLists();
  BuildRecordList(289);
  ASSERT_EQ(RecordListCount(289), 2);
  EXPECT_EQ(RecordListBlock(289)[0], expected[0]);
  EXPECT_TRUE(HasRecurringReminders());
  FreeRecordList(289);
}

}  // namespace
