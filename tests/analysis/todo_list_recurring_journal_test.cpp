// Recording recurring journal entries from the To Do List against the
// reminders window: twin templates due on the day, one marked and recorded
// from the To Do List, the other recorded with the reminders window's
// Record; both post the same lines on the day and move their schedules on
// alike. Marked again, an entry is recorded again; one that cannot be
// recorded alone stays marked, and a retry records nothing twice.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "analysis/analysis_window_fixture.h"
#include "analysis/todo_list_actions.h"
#include "analysis/todo_list_marks.h"
#include "core/alerts.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/record_navigation.h"
#include "ledger/chart_fixture.h"
#include "ledger/recurring_recording.h"
#include "ledger/recurring_schedule.h"
#include "ledger/recurring_templates.h"
#include "ledger/recurring_windows.h"
#include "objects/list_refresh.h"
#include "objects/record_fields.h"
#include "objects/record_lists.h"
#include "windows/event_queues.h"
#include "windows/list_scrolling.h"
#include "windows/posted_commands.h"
#include "windows/window_accessors.h"
#include "windows/window_closing.h"
#include "windows/window_test_support.h"

namespace {

std::map<std::int16_t, int> gAlerts;

// A posted line: account, debit less credit, date and source kind.
struct PostedLine {
  std::int32_t account;
  double amount;
  DayNumber date;
  std::int16_t sourceKind;
  bool operator==(const PostedLine&) const = default;
};

class ToDoListRecurringJournal : public ledgertest::ChartTest {
 protected:
  void SetUp() override {
    ChartTest::SetUp();
    savedToday_ = TodayDayNumber;
    TodayDayNumber = DayNumberOf(2025, 6, 10);
    ToDoList_ActionDate() = TodayDayNumber;
    analysistest::StartWindows(RegisterRecurringWindowProcedures);
    SetListShownTest(IsListShownByOpenWindow);
    gAlerts.clear();
    SetAlertResponder([](std::int16_t id) -> std::int16_t {
      ++gAlerts[id];
      return 1;
    });
    ToDoList_MarkAllRows(false);
    cash_ = Make(0, 1100, false);
    rent_ = Make(5, 6100, false);
    ClearAppEventQueues();
  }
  void TearDown() override {
    while (RecurringRecordingStep()) {
    }
    ToDoList_MarkAllRows(false);
    SetAlertResponder(nullptr);
    SetListShownTest(nullptr);
    analysistest::StopWindows();
    FreeAllRecordLists();
    TodayDayNumber = savedToday_;
    ChartTest::TearDown();
  }
  static void Settle() {
    for (int i = 0; i < 3; ++i) {
      window_test::Pump();
      ProcessAppEvents();
    }
  }

  // Monthly rent of 1,250.40 from cash to the account (the rent account
  // unless given), due today, with a reminder.
  std::int32_t Rent(const char* name, std::int32_t account = 0) const {
    TransactionLine* lines = nullptr;
    Lines_Insert(&lines, 0);
    Lines_Insert(&lines, 1);
    lines[0].account = account != 0 ? account : rent_;
    lines[0].debit = 1250.4;
    lines[1].account = cash_;
    lines[1].credit = 1250.4;
    RecurringSchedule s = NewRecurringSchedule(19, name, TodayDayNumber);
    s.user = CompanyFile.userId;
    s.reminderKind = 2;
    s.daysInAdvance = 10;
    const std::int32_t id = SaveRecurringFromWindow(s, lines, name);
    TransactionHeader* none = nullptr;
    FreeTransaction(&none, &lines);
    return id;
  }
  static RecurringSchedule Schedule(std::int32_t id) {
    RecurringSchedule s;
    EXPECT_TRUE(LoadRecurringSchedule(id, &s));
    return s;
  }
  // The lines of the transactions posted, in the order posted, from the
  // journal line count `since`.
  static std::vector<PostedLine> PostedSince(std::int32_t since) {
    std::vector<PostedLine> lines;
    std::int32_t seen = 0;
    for (std::uint8_t* r = FirstRecord(kRecordTypeJournal, 1); r != nullptr; r = NextRecord(kRecordTypeJournal, 1)) {
      const std::int32_t id = RecordImageId(r);
      if (seen++ >= since) {
        const double cents = std::round(journal::SignedAmount(r) * 100);
        const std::int32_t account = GetField<std::int32_t>(r, journal::kAccount);
        lines.push_back({account, cents / 100, GetField<DayNumber>(r, journal::kDate),
                         GetField<std::int16_t>(r, journal::kSourceKind)});
      }
      ReleaseRecord(kRecordTypeJournal, id);
    }
    return lines;
  }

  std::int32_t cash_ = 0;
  std::int32_t rent_ = 0;
  DayNumber savedToday_ = 0;
};

TEST_F(ToDoListRecurringJournal, AMarkedEntryPostsWhatTheRemindersWindowRecordsForItsTwin) {
  const std::int32_t listed = Rent("Shop rent");
  const std::int32_t twin = Rent("Office rent");
  ToDoList_SetMark(1, listed);
  const std::int32_t before = GetRecordCount(kRecordTypeJournal);
  ASSERT_TRUE(ToDoList_DoTabAction(2));
  EXPECT_EQ(ToDoList_MarkedList().count, 0);
  const std::vector<PostedLine> fromList = PostedSince(before);
  const std::int32_t between = GetRecordCount(kRecordTypeJournal);

  RecordDueRecurringTransactions();
  Settle();
  CurrentWindow = FindWindowSlot(kRecurringRemindersKind);
  auto* reminders = dynamic_cast<RecurringRemindersWindow*>(GetKindController(kRecurringRemindersKind));
  ASSERT_NE(reminders, nullptr);
  ASSERT_TRUE(reminders->SelectRecord(twin));
  win::HWND record = FindChildWindowById(kReminderRecordButton, CurrentWindow);
  ASSERT_NE(record, nullptr);
  ClickControl(record);
  Settle();
  const std::vector<PostedLine> fromWindow = PostedSince(between);

  ASSERT_EQ(fromList.size(), 2u);
  EXPECT_EQ(fromList, fromWindow);
  EXPECT_EQ(fromList[0].date, TodayDayNumber);
  EXPECT_EQ(Schedule(listed).nextDate, Schedule(twin).nextDate);
  EXPECT_EQ(Schedule(listed).lastUse, Schedule(twin).lastUse);
  EXPECT_EQ(Schedule(listed).nextDate, DayNumberOf(2025, 7, 10));

  // An entry whose account has become a header fails: it alone stays
  // marked, and the retry posts nothing.
  const std::int32_t storage = Make(5, 6200, false);
  const std::int32_t failing = Rent("Storage rent", storage);
  ASSERT_TRUE(BeginUpdate());
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, storage, account::kSize);
  PutField<std::int16_t>(r, account::kHeader, 1);
  PutField<std::int16_t>(r, account::kDetail, 0);
  ReleaseRecord(kRecordTypeAccount, storage);
  EndUpdate();
  ToDoList_SetMark(1, failing);
  ToDoList_SetMark(1, listed);
  ASSERT_TRUE(ToDoList_DoTabAction(2));
  EXPECT_EQ(GetRecordCount(kRecordTypeJournal), between + 4) << "the entry marked again is recorded again";
  ASSERT_EQ(ToDoList_MarkedList().count, 1);
  EXPECT_EQ(ToDoList_MarkedList().block[0], failing);
  EXPECT_EQ(gAlerts[kToDoNotProcessedAlert], 1);
  ASSERT_TRUE(ToDoList_DoTabAction(2));
  EXPECT_EQ(GetRecordCount(kRecordTypeJournal), between + 4) << "the retry records nothing twice";
  EXPECT_EQ(ToDoList_MarkedList().count, 1);
  EXPECT_EQ(gAlerts[kToDoNotProcessedAlert], 2);
}

}  // namespace
