// The recurring transactions list, the reminders and the recorded
// transactions windows over a few templates, driven as a person would:
// select a row, press Use, Delete, Record, Remind Tomorrow, Close.
// Pictures go to ZORV_SCREENSHOTS.
#include <gtest/gtest.h>

#include "core/port_text_style.h"
#include "ledger/chart_fixture.h"
#include "objects/print_order_capture.h"
#include "ledger/recurring_recording.h"
#include "ledger/recurring_cards_window.h"
#include "ledger/recurring_save_window.h"
#include "ledger/recurring_schedule.h"
#include "ledger/recurring_templates.h"
#include "ledger/recurring_windows.h"
#include "objects/display_names.h"
#include "objects/list_refresh.h"
#include "objects/record_lists.h"
#include "data/record_navigation.h"
#include "win/headless.h"
#include "win/input.h"
#include "windows/control_drawing.h"
#include "windows/event_queues.h"
#include "windows/field_validation.h"
#include "windows/list_scrolling.h"
#include "windows/posted_commands.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_closing.h"
#include "windows/window_test_support.h"

namespace ledgertest {
namespace {

std::vector<std::int16_t> alerts;
std::int16_t answer = 1;
std::int16_t Answer(std::int16_t alertId) {
  alerts.push_back(alertId);
  return answer;
}
std::vector<std::int32_t> journalOpens;

DayNumber D(int y, int m, int d) { return DayNumberOf(y, m, d); }

class RecurringWindows : public ChartTest {
 protected:
  void SetUp() override {
    ChartTest::SetUp();
    TodayDayNumber = D(2025, 6, 10);
    win::headless::Reset();
    SetUpDefaultFonts("MS Sans Serif", 8, "MS Sans Serif", 8, "MS Sans Serif", 8, false);
    InitStandardColours();
    ResetWindowTable();
    ClearFieldLinkIndex();
    RegisterRecurringWindowProcedures();
    SetListShownTest(IsListShownByOpenWindow);
    RegisterKindProc(1, 19, [](std::int32_t id) { journalOpens.push_back(id); });
    WindowProcRegistry_Construct();
    InstallDialogManager();
    window_test::MakeFrame();
    alerts.clear();
    journalOpens.clear();
    answer = 1;
    SetAlertResponder(Answer);
    cash_ = Make(0, 1100, false);
    income_ = Make(3, 4100, false);
    ClearAppEventQueues();
  }
  void TearDown() override {
    while (RecurringRecordingStep()) {
    }
    SetAlertResponder(nullptr);
    SetListShownTest(nullptr);
    while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
    WindowProcRegistry_Destruct();
    ClearKindProcRegistrations();
    ClearControllerClasses();
    ClearFieldLinkIndex();
    ClearAppEventQueues();
    for (const std::int16_t n :
         {kRecurringListRecords, kRecurringRecordedRecords, kRecurringRemindersRecords, kUseRecurringRecords}) {
      FreeRecordList(n);
    }
    SetPort(nullptr);
    DisposeAllPortRecords();
    DisposeStandardFonts();
    FrameWindow = nullptr;
    MdiClientWindow = nullptr;
    win::headless::Reset();
    ChartTest::TearDown();
  }
  static void Settle() {
    for (int i = 0; i < 3; ++i) {
      window_test::Pump();
      ProcessAppEvents();
    }
  }
  template <typename T>
  static T* Open(std::int32_t kind) {
    PostAppEvent(kOpenKindQueue, kind);
    Settle();
    CurrentWindow = FindWindowSlot(kind);
    return dynamic_cast<T*>(GetKindController(kind));
  }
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
    Settle();
    EXPECT_TRUE(win::headless::SaveWindowPNG(AppWindows[n].hwnd, window_test::PicturePath(name).c_str()));
  }
  static std::vector<std::int32_t> Listed(std::int16_t n) {
    const std::int32_t* block = RecordListBlock(n);
    return {block, block + RecordListCount(n)};
  }

  std::int32_t Template(const char* name, DayNumber next, void (*adjust)(RecurringSchedule&) = nullptr) {
    TransactionLine* lines = nullptr;
    Lines_Insert(&lines, 0);
    Lines_Insert(&lines, 1);
    lines[0].account = cash_;
    lines[0].debit = 75.5;
    lines[1].account = income_;
    lines[1].credit = 75.5;
    RecurringSchedule s = NewRecurringSchedule(19, name, next);
    s.user = CompanyFile.userId;
    if (adjust != nullptr) adjust(s);
    const std::int32_t id = SaveRecurringFromWindow(s, lines, name);
    TransactionHeader* none = nullptr;
    FreeTransaction(&none, &lines);
    return id;
  }
  static RecurringSchedule Load(std::int32_t id) {
    RecurringSchedule s;
    EXPECT_TRUE(LoadRecurringSchedule(id, &s));
    return s;
  }

  std::int32_t cash_ = 0;
  std::int32_t income_ = 0;
};

TEST_F(RecurringWindows, ListShowsTemplatesByNameUsesAndDeletes) {
  const std::int32_t rent = Template("Rent", D(2025, 7, 1));
  const std::int32_t fees = Template("Bank fees", D(2025, 6, 30));
  RecurringListWindow* list = Open<RecurringListWindow>(kRecurringListKind);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(Listed(kRecurringListRecords), (std::vector<std::int32_t>{fees, rent}));
  EXPECT_EQ(list->SelectedRecord(), fees);
  const std::vector<std::string> cells = list->CellTexts(rent);
  ASSERT_EQ(cells.size(), 6u);
  EXPECT_EQ(cells[0], "Rent");
  EXPECT_EQ(cells[1], "General Journal");
  EXPECT_EQ(cells[2], "Monthly");
  EXPECT_EQ(cells[3], "");
  EXPECT_NE(cells[5].find("75.50"), std::string::npos);
  Picture(kRecurringListKind, "recurring_list.png");
  ASSERT_TRUE(list->SelectRecord(rent));
  Click(kRecurringListKind, kRecurringUseButton);
  EXPECT_EQ(journalOpens, (std::vector<std::int32_t>{-rent}));
  EXPECT_TRUE(TakeRecurringUseFlag(19));
  answer = 2;
  Click(kRecurringListKind, kRecurringDeleteButton);
  EXPECT_EQ(Listed(kRecurringListRecords).size(), 2u) << "the question was declined";
  answer = 1;
  Click(kRecurringListKind, kRecurringDeleteButton);
  EXPECT_EQ(Listed(kRecurringListRecords), (std::vector<std::int32_t>{fees}));
  RecurringSchedule gone;
  EXPECT_FALSE(LoadRecurringSchedule(rent, &gone));
  Click(kRecurringListKind, kRecurringCloseButton);
  EXPECT_EQ(FindWindowSlot(kRecurringListKind), -1);
}

// The report reads journal templates as negative entries, so the list's
// journal templates go over with their signs flipped, in the list's order.
TEST_F(RecurringWindows, PrintAsksForTheRecurringReportOverTheListedTemplates) {
  const std::int32_t rent = Template("Rent", D(2025, 7, 1));
  const std::int32_t fees = Template("Bank fees", D(2025, 6, 30));
  ASSERT_NE(Open<RecurringListWindow>(kRecurringListKind), nullptr);
  objectstest::PrintOrderCapture capture;
  Click(kRecurringListKind, kRecurringPrintButton);
  ASSERT_EQ(capture.Orders().size(), 1u);
  const ReportPrintOrder& order = capture.Orders()[0];
  EXPECT_EQ(order.reportId, 200);
  EXPECT_EQ(order.group, 1);
  EXPECT_EQ(order.listNumber, 450);
  EXPECT_EQ(order.filterSlot, 0);
  EXPECT_EQ(order.filterRecords, (std::vector<std::int32_t>{-fees, -rent}));
}

TEST_F(RecurringWindows, EmptyListSaysSoAndOffersNeitherEditNorDelete) {
  ASSERT_NE(Open<RecurringListWindow>(kRecurringListKind), nullptr);
  const std::int32_t slot = FindWindowSlot(kRecurringListKind);
  EXPECT_EQ(win::IsWindowEnabled(FindChildWindowById(kRecurringEditButton, slot)), 0);
  EXPECT_EQ(win::IsWindowEnabled(FindChildWindowById(kRecurringDeleteButton, slot)), 0);
  EXPECT_NE(win::IsWindowEnabled(FindChildWindowById(kRecurringUseButton, slot)), 0);
  Picture(kRecurringListKind, "recurring_list_empty.png");
  Click(kRecurringListKind, kRecurringUseButton);
  EXPECT_TRUE(journalOpens.empty());
}

TEST_F(RecurringWindows, RemindersRecordSkipAndRemindLater) {
  const auto remind = [](RecurringSchedule& s) {
    s.reminderKind = 2;
    s.daysInAdvance = 10;
  };
  const std::int32_t today = Template("Payroll tax", D(2025, 6, 10), remind);
  const std::int32_t later = Template("Insurance", D(2025, 6, 18), remind);
  // Opening the company file shows the reminders, with nothing to record.
  RecordDueRecurringTransactions();
  EXPECT_FALSE(IsRecurringRecordingRunning());
  Settle();
  CurrentWindow = FindWindowSlot(kRecurringRemindersKind);
  ASSERT_NE(CurrentWindow, -1);
  auto* window = dynamic_cast<RecurringRemindersWindow*>(GetKindController(kRecurringRemindersKind));
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(Listed(kRecurringRemindersRecords), (std::vector<std::int32_t>{today, later}));
  Picture(kRecurringRemindersKind, "recurring_reminders.png");
  const std::int32_t slot = FindWindowSlot(kRecurringRemindersKind);
  EXPECT_EQ(win::IsWindowEnabled(FindChildWindowById(kReminderTomorrowButton, slot)), 0) << "due today";
  ASSERT_TRUE(window->SelectRecord(later));
  EXPECT_NE(win::IsWindowEnabled(FindChildWindowById(kReminderTomorrowButton, slot)), 0);
  Click(kRecurringRemindersKind, kReminderTomorrowButton);
  EXPECT_EQ(Load(later).daysCurrent, 7);
  EXPECT_EQ(Listed(kRecurringRemindersRecords), (std::vector<std::int32_t>{today}));
  const std::int32_t journals = GetRecordCount(kRecordTypeJournal);
  ASSERT_TRUE(window->SelectRecord(today));
  Click(kRecurringRemindersKind, kReminderRecordButton);
  EXPECT_EQ(GetRecordCount(kRecordTypeJournal), journals + 2);
  EXPECT_EQ(Load(today).nextDate, D(2025, 7, 10));
  EXPECT_EQ(Load(today).lastUse, TodayDayNumber);
  EXPECT_TRUE(Listed(kRecurringRemindersRecords).empty());
  // Used, the template gets its full reminder days back.
  ASSERT_TRUE(BeginUpdate());
  AdvanceRecurringSchedule(later, 0);
  EndUpdate();
  EXPECT_EQ(Load(later).daysCurrent, 10);
}

TEST_F(RecurringWindows, RecordedWindowOpensEntriesAndClosingAcknowledges) {
  const auto automatic = [](RecurringSchedule& s) {
    s.remind = false;
    s.automatic = true;
  };
  const std::int32_t id = Template("Loan repayment", D(2025, 6, 1), automatic);
  RecordDueRecurringTransactions();
  while (RecurringRecordingStep()) {
  }
  Settle();
  ASSERT_NE(FindWindowSlot(kRecurringRecordedKind), -1) << "opened once the recording finished";
  CurrentWindow = FindWindowSlot(kRecurringRecordedKind);
  RecurringRecordedWindow* window = dynamic_cast<RecurringRecordedWindow*>(GetKindController(kRecurringRecordedKind));
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(Listed(kRecurringRecordedRecords), (std::vector<std::int32_t>{id}));
  const std::int32_t entry = RecurringRecordedEntry(id);
  EXPECT_NE(entry, 0);
  Picture(kRecurringRecordedKind, "recurring_recorded.png");
  Click(kRecurringRecordedKind, kNoticeOpenButton);
  EXPECT_EQ(journalOpens, (std::vector<std::int32_t>{entry}));
  Click(kRecurringRecordedKind, kNoticeCloseButton);
  EXPECT_EQ(FindWindowSlot(kRecurringRecordedKind), -1);
  EXPECT_EQ(RecurringRecordedEntry(id), 0);
  EXPECT_FALSE(HasRecurringRecordedEntries());
}

TEST_F(RecurringWindows, UseRecurringHandsTheChosenTemplateBack) {
  const std::int32_t due = Template("Rent", D(2025, 6, 1));
  const std::int32_t later = Template("Fees", D(2025, 8, 1));
  const std::int32_t spend = Template("Petty cash", D(2025, 6, 1), [](RecurringSchedule& s) { s.sourceKind = 22; });
  OpenUseRecurring(19, 0);
  Settle();
  CurrentWindow = FindWindowSlot(kUseRecurringKind);
  auto* window = dynamic_cast<UseRecurringWindow*>(GetKindController(kUseRecurringKind));
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(Listed(kUseRecurringRecords), (std::vector<std::int32_t>{later, due})) << spend << " is not offered";
  EXPECT_EQ(window->SelectedRecord(), later) << "the first row is selected";
  EXPECT_EQ(window->CellTexts(due)[4], "Overdue");
  EXPECT_EQ(window->CellTexts(later)[4], "");
  Picture(kUseRecurringKind, "use_recurring.png");
  ASSERT_TRUE(window->SelectRecord(due));
  Click(kUseRecurringKind, kUseRecurringUseButton);
  EXPECT_EQ(journalOpens, (std::vector<std::int32_t>{-due}));
  EXPECT_EQ(FindWindowSlot(kUseRecurringKind), -1);
  EXPECT_TRUE(TakeRecurringUseFlag(19));
}

TEST_F(RecurringWindows, UseRecurringWithNothingOfferedOnlyCloses) {
  OpenUseRecurring(206, 0);
  Settle();
  ASSERT_NE(FindWindowSlot(kUseRecurringKind), -1);
  EXPECT_TRUE(Listed(kUseRecurringRecords).empty());
  Click(kUseRecurringKind, kUseRecurringUseButton);
  EXPECT_EQ(FindWindowSlot(kUseRecurringKind), -1);
  EXPECT_TRUE(journalOpens.empty());
}

// A new schedule from a general journal entry: a count of five monthly from
// 31 January ends on 31 May with five uses left.
TEST_F(RecurringWindows, SaveAsRecurringStoresTheScheduleTyped) {
  TodayDayNumber = D(2025, 1, 31);
  TransactionLine* lines = nullptr;
  Lines_Insert(&lines, 0);
  Lines_Insert(&lines, 1);
  lines[0].account = cash_;
  lines[0].debit = 20;
  lines[1].account = income_;
  lines[1].credit = 20;
  OpenSaveAsRecurring(19, lines, "Parking\r\nstaff lot", TodayDayNumber, 0, 0);
  TransactionHeader* none = nullptr;
  FreeTransaction(&none, &lines);
  Settle();
  const std::int32_t slot = FindWindowSlot(kSaveRecurringKind);
  ASSERT_NE(slot, -1);
  CurrentWindow = slot;
  auto* window = dynamic_cast<SaveRecurringWindow*>(GetKindController(kSaveRecurringKind));
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->Schedule().name, "Parking");
  EXPECT_EQ(window->FieldText(kSaveFrequencyField), sys::CString("Monthly"));
  Click(kSaveRecurringKind, kSaveNumberOfTimes);
  CurrentWindow = slot;
  window->BeginEditField(kSaveCountField);
  win::headless::TypeText("5");
  Settle();
  Picture(kSaveRecurringKind, "save_as_recurring.png");
  Click(kSaveRecurringKind, kOkButtonId);
  EXPECT_EQ(FindWindowSlot(kSaveRecurringKind), -1);
  InstallRecurringLists();
  RecurringSchedule stored;
  ASSERT_TRUE(LoadRecurringSchedule(FirstRecordId(kRecurringTemplateType, 1), &stored));
  EXPECT_EQ(stored.name, "Parking");
  EXPECT_EQ(stored.endDate, D(2025, 5, 31));
  EXPECT_EQ(stored.remaining, 5);
  EXPECT_TRUE(stored.monthEnd);
}

TEST_F(RecurringWindows, SaveAsRecurringRefusesAutomaticRecordingInThePast) {
  OpenSaveAsRecurring(19, nullptr, "Rent", D(2025, 6, 1), 0, 0);
  Settle();
  CurrentWindow = FindWindowSlot(kSaveRecurringKind);
  auto* window = dynamic_cast<SaveRecurringWindow*>(GetKindController(kSaveRecurringKind));
  ASSERT_NE(window, nullptr);
  Click(kSaveRecurringKind, kSaveAutomatic);
  EXPECT_FALSE(window->Schedule().automatic);
  EXPECT_TRUE(window->Schedule().remind);
  EXPECT_EQ(alerts.size(), 1u);
}

TEST_F(RecurringWindows, ScheduleOfAStoredTemplateIsEditedInPlace) {
  const std::int32_t id = Template("Rent", D(2025, 7, 1));
  RecurringListWindow* list = Open<RecurringListWindow>(kRecurringListKind);
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(list->SelectRecord(id));
  Click(kRecurringListKind, kRecurringScheduleButton);
  const std::int32_t slot = FindWindowSlot(kSaveRecurringKind);
  ASSERT_NE(slot, -1);
  CurrentWindow = slot;
  auto* window = dynamic_cast<SaveRecurringWindow*>(GetKindController(kSaveRecurringKind));
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->Schedule().name, "Rent");
  window->ChooseFrequency(9);
  Click(kSaveRecurringKind, kOkButtonId);
  EXPECT_EQ(FindWindowSlot(kSaveRecurringKind), -1);
  EXPECT_NE(FindWindowSlot(kRecurringListKind), -1) << "the list stays open";
  EXPECT_EQ(Load(id).frequency, 9);
  EXPECT_EQ(Load(id).nextDate, D(2025, 7, 1));
  EXPECT_EQ(list->CellTexts(id)[2], "Quarterly");
}

TEST_F(RecurringWindows, AGeneralJournalTemplateIsCopiedOnceWithoutACard) {
  const std::int32_t rent = Template("Rent", D(2025, 7, 1), [](RecurringSchedule& s) {
    s.numberOfTimes = true;
    s.indefinitely = false;
    s.count = 6;
  });
  ASSERT_TRUE(BeginUpdate());
  AdvanceRecurringSchedule(rent, D(2025, 7, 1));
  EndUpdate();
  EXPECT_FALSE(RecurringTemplateTakesCard(rent));
  const std::vector<std::int32_t> made = CopyRecurringTemplate(rent, {}, {"Rent Copy"});
  ASSERT_EQ(made.size(), 1u);
  const RecurringSchedule copy = Load(made[0]);
  EXPECT_EQ(copy.name, "Rent Copy");
  EXPECT_EQ(copy.nextDate, D(2025, 8, 1)) << "the copy runs on from where the template is";
  EXPECT_EQ(copy.lastUse, 0u) << "and has not been used";
  EXPECT_EQ(copy.remaining, 6) << "with every use given back";
  TransactionLine* lines = nullptr;
  std::string memo;
  ASSERT_EQ(LoadRecurringLines(made[0], &lines, &memo), 2);
  EXPECT_EQ(lines[0].account, cash_);
  EXPECT_DOUBLE_EQ(lines[0].debit, 75.5);
  EXPECT_DOUBLE_EQ(lines[1].credit, 75.5);
  TransactionHeader* none = nullptr;
  FreeTransaction(&none, &lines);
}

}  // namespace
}  // namespace ledgertest

namespace ledgertest {
namespace {

// The user to remind and the user to notify: the signed-on user is
// proposed, an emptied user is refused on Save with the edit back on its
// field, and the user shown is the one stored.
TEST_F(RecurringWindows, SaveAsRecurringShowsChecksAndStoresTheUserToRemindOrNotify) {
  TransactionLine* lines = nullptr;
  Lines_Insert(&lines, 0);
  Lines_Insert(&lines, 1);
  lines[0].account = cash_;
  lines[0].debit = 40;
  lines[1].account = income_;
  lines[1].credit = 40;
  OpenSaveAsRecurring(19, lines, "Rent", TodayDayNumber, 0, 0);
  TransactionHeader* none = nullptr;
  FreeTransaction(&none, &lines);
  Settle();
  const std::int32_t slot = FindWindowSlot(kSaveRecurringKind);
  ASSERT_NE(slot, -1);
  CurrentWindow = slot;
  auto* window = dynamic_cast<SaveRecurringWindow*>(GetKindController(kSaveRecurringKind));
  ASSERT_NE(window, nullptr);
  const auto typeInto = [&](std::int32_t field, const char* text) {
    CurrentWindow = slot;
    window->BeginEditField(field);
    win::SendMessage(AppWindows[slot].editHwnd, win::EM_SETSEL, 0, -1);
    win::headless::PressKey(win::VK_BACK);
    win::headless::TypeText(text);
    win::headless::PressKey(win::VK_TAB);
    for (int i = 0; i < 3; ++i) {
      window_test::PumpAsMainLoop();
      ProcessAppEvents();
    }
  };
  const sys::CString ada = User_GetName(CompanyFile.userId);
  ASSERT_FALSE(ada.IsEmpty());
  EXPECT_EQ(window->FieldText(kSaveRemindUserField), sys::CString()) << "no reminder, no user";
  EXPECT_FALSE(IsFieldUsableById(kSaveRemindUserArrow, slot));
  window->ChooseReminderKind(1);
  EXPECT_EQ(window->FieldText(kSaveRemindUserField), ada) << "the signed-on user proposed";
  // The arrow beside the user opens the users' list on the field.
  EXPECT_TRUE(IsFieldUsableById(kSaveRemindUserArrow, slot));
  EXPECT_FALSE(IsFieldUsableById(kSaveNotifyUserArrow, slot));
  static std::vector<std::int32_t> commands;
  AppEventEnvironment environment = GetAppEventEnvironment();
  environment.doMenuCommand = [](std::int32_t command) { commands.push_back(command); };
  SetAppEventEnvironment(environment);
  window_test::KindWindowDriver{kSaveRecurringKind}.ClickField(kSaveRemindUserArrow);
  environment.doMenuCommand = nullptr;
  SetAppEventEnvironment(environment);
  EXPECT_EQ(AppWindows[slot].editFieldId, kSaveRemindUserField);
  EXPECT_EQ(commands, std::vector<std::int32_t>{(203 << 16) + 16}) << "Display List asked for the users' list";
  typeInto(kSaveRemindUserField, "");
  EXPECT_EQ(window->Schedule().user, 0);
  alerts.clear();
  Click(kSaveRecurringKind, kOkButtonId);
  EXPECT_EQ(alerts.size(), 1u) << "no user to remind";
  ASSERT_NE(FindWindowSlot(kSaveRecurringKind), -1);
  EXPECT_EQ(AppWindows[slot].editFieldId, kSaveRemindUserField);

  Click(kSaveRecurringKind, kSaveAutomatic);
  ASSERT_TRUE(window->Schedule().automatic);
  EXPECT_FALSE(IsFieldUsableById(kSaveRemindUserArrow, slot));
  EXPECT_TRUE(IsFieldUsableById(kSaveNotifyUserArrow, slot));
  EXPECT_EQ(window->FieldText(kSaveRemindUserField), sys::CString());
  EXPECT_EQ(window->FieldText(kSaveNotifyUserField), ada);
  Click(kSaveRecurringKind, kOkButtonId);
  EXPECT_EQ(FindWindowSlot(kSaveRecurringKind), -1);
  InstallRecurringLists();
  EXPECT_EQ(Load(FirstRecordId(kRecurringTemplateType, 1)).user, CompanyFile.userId);
}

}  // namespace
}  // namespace ledgertest
