// The offer of the session's entries before Exit, Open or New closes a real
// company file, answered as a person would: no offer without entries of the
// user since the file was opened or with preference 748 off; Continue goes
// on; the check box turns the preference off (ticked twice it stays on, but
// is written); Print hands the report of the session's entries to printing
// and stops the command, so that the user sees the report first.
// The ledger-transfer reminder is due once per run while 755 is on.
#include "shell/session_report.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <tuple>
#include <vector>

#include "core/failure.h"
#include "core/program_time.h"
#include "core/quit_flag.h"
#include "data/company_file_state.h"
#include "data/company_record.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "objects/objects_fixture.h"
#include "objects/record_fields.h"
#include "objects/report_print_order.h"
#include "objects/shared_operations.h"
#include "shell/file_commands.h"
#include "shell/menu_commands.h"
#include "win/headless.h"
#include "win/focus.h"
#include "win/input.h"
#include "win/timers.h"
#include "win/window.h"
#include "windows/dialog_manager.h"
#include "windows/window_table.h"

namespace datatest {
namespace {

constexpr std::int16_t kOfferPreference = 748;
constexpr std::int16_t kReminderPreference = 755;
// The company record's mark of a chart changed since the ledger transfer
// last sent it.
constexpr int kChartChangedOffset = 352;
constexpr std::int32_t kChartChangedField = 667;

std::deque<std::function<void(win::HWND)>> steps;

void OnTick(win::HWND, win::UINT, win::UINT_PTR id, win::DWORD) {
  win::HWND dialog = win::GetActiveWindow();
  if (steps.empty() || dialog == nullptr || dialog == FrameWindow) return;
  auto step = std::move(steps.front());
  steps.pop_front();
  step(dialog);
  if (steps.empty()) win::KillTimer(nullptr, id);
}

std::function<void(win::HWND)> Click(int item) {
  return [item](win::HWND dialog) {
    win::RECT r{};
    win::GetWindowRect(win::GetDlgItem(dialog, item), &r);
    win::headless::Click(win::POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  };
}

// The print orders the offer's Print gave.
std::vector<ReportPrintOrder> orders;
bool TakeOrder(const ReportPrintOrder& order) {
  orders.push_back(order);
  return true;
}

// Whether the offer's Print button was enabled when the step ran.
bool printEnabled = true;
void NotePrintButton(win::HWND dialog) { printEnabled = win::IsWindowEnabled(win::GetDlgItem(dialog, 2)) != 0; }

void SetPreference(std::int16_t number, std::int32_t value) {
  ASSERT_TRUE(BeginUpdate());
  SetPreferenceFlag(number, value);
  EndUpdate();
}

class SessionReportTest : public ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    CreateCompanyAndUser();
    win::headless::Reset();
    InstallDialogManager();
    win::WNDCLASS frameClass{0, win::DefWindowProc, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, "TestFrame"};
    win::RegisterClass(&frameClass);
    FrameWindow = win::CreateWindow("TestFrame", "Frame", win::WS_OVERLAPPEDWINDOW, 0, 0, 900, 640, nullptr, nullptr,
                                    nullptr, nullptr);
    win::ShowWindow(FrameWindow, win::SW_SHOW);
    steps.clear();
    orders.clear();
    SetReportPrintRunner(TakeOrder);
  }
  void TearDown() override {
    SetReportPrintRunner(nullptr);
    ClearEntriesRecordedFlag();
    ProgramFailureFlag = 0;
    win::DestroyWindow(FrameWindow);
    FrameWindow = nullptr;
    win::headless::Reset();
    ObjectsTest::TearDown();
  }
  // A journal line entered by the given user at the given time of today.
  void EnterJournalLine(std::int32_t user, std::int32_t time) {
    ASSERT_TRUE(BeginUpdate());
    std::int32_t id = 0;
    NewRecord(kRecordTypeJournal, kKindJournalLine, &id);
    std::uint8_t* r = UseRecord(kRecordTypeJournal, id);
    PutField<std::int32_t>(r, journal::kUser, user);
    PutField<DayNumber>(r, journal::kEntryDate, TodayDayNumber);
    PutField<std::int32_t>(r, journal::kEntryTime, time);
    ReleaseRecord(kRecordTypeJournal, id);
    EndUpdate();
  }
  void Answer(std::vector<std::function<void(win::HWND)>> actions) {
    steps.assign(actions.begin(), actions.end());
    win::SetTimer(nullptr, 0, 10, OnTick);
  }
};

TEST_F(SessionReportTest, TheOfferFollowsTheEntriesThePreferenceAndTheUsersAnswer) {
  // Only entries this user made since the file was opened count: another
  // user's, and this user's of earlier in the day, do not.
  RememberCompanyFileOpened(TodayDayNumber, 3600);
  EnterJournalLine(CompanyFile.userId + 1, 7200);
  EnterJournalLine(CompanyFile.userId, 1800);
  SetPreference(kOfferPreference, 1);
  SetEntriesRecordedFlag();
  Answer({Click(1)});
  OfferSessionReport(kSessionReportExit);
  EXPECT_FALSE(steps.empty()) << "no entry of this session";
  EnterJournalLine(CompanyFile.userId, 3600);
  struct Case {
    const char* name;
    bool entries;
    std::int32_t preference;
    std::vector<std::function<void(win::HWND)>> answer;
    bool offered, stopped;
    std::int32_t preferenceAfter;
    std::size_t printed = 0;
  };
  std::vector<Case> cases = {
      {"no entries made", false, 1, {Click(1)}, false, false, 1},
      {"the preference off", true, 0, {Click(1)}, false, false, 0},
      {"continue", true, 1, {Click(1)}, true, false, 1},
      {"the box ticked stops later offers", true, 1, {Click(4), Click(1)}, true, false, 0},
      {"the box ticked twice keeps them", true, 1, {Click(4), Click(4), Click(1)}, true, false, 1},
      {"print stops the command", true, 1, {Click(2)}, true, true, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetPreference(kOfferPreference, c.preference);
    if (c.entries) {
      SetEntriesRecordedFlag();
    } else {
      ClearEntriesRecordedFlag();
    }
    Answer(c.answer);
    ProgramFailureFlag = 0;
    OfferSessionReport(kSessionReportExit);
    EXPECT_EQ(steps.empty(), c.offered);
    EXPECT_EQ(ProgramFailureFlag != 0, c.stopped);
    EXPECT_EQ(GetPreferenceFlag(kOfferPreference), c.preferenceAfter);
    EXPECT_EQ(orders.size(), c.printed);
    EXPECT_EQ(GetEntriesRecordedFlag(), c.entries && c.printed == 0) << "a printed report leaves no entries to offer";
    EXPECT_EQ(WindowCount, 0);
    orders.clear();
    steps.clear();
    ProgramFailureFlag = 0;
  }
  // Reason 0 makes no offer.
  SetPreference(kOfferPreference, 1);
  SetEntriesRecordedFlag();
  Answer({Click(1)});
  OfferSessionReport(0);
  EXPECT_FALSE(steps.empty());
}

// Reopening the file for exclusive access (as Verify does) stays in the
// session and keeps its entries for the offer; a new session forgets them.
TEST_F(SessionReportTest, TheEntriesMarkOutlivesExclusiveAccessButNotANewSession) {
  SetEntriesRecordedFlag();
  ASSERT_NE(BeginExclusiveAccess(), 0);
  EndExclusiveAccess();
  ASSERT_TRUE(IsCompanyFileOpen());
  EXPECT_TRUE(GetEntriesRecordedFlag());
  ResetSessionGlobals();
  EXPECT_FALSE(GetEntriesRecordedFlag());
}

// Print in Exit's offer asks for the session's entries in the transaction
// journal report (its entry for them, whose journal choice takes the
// lines entered since the file was opened) and keeps the program open;
// the next Exit, with the entries printed, quits without an offer.
TEST_F(SessionReportTest, ExitOffersTheReportAndItsPrintStopsTheExitToShowTheReport) {
  SetPreference(kOfferPreference, 1);
  RememberCompanyFileOpened(TodayDayNumber, 0);
  EnterJournalLine(CompanyFile.userId, 10);
  SetEntriesRecordedFlag();
  printEnabled = false;
  Answer({NotePrintButton, Click(2)});
  ProgramFailureFlag = 0;
  QuitFlag = 0;
  DoMenuCommand(PackCommand(202, 23));
  EXPECT_TRUE(steps.empty()) << "the offer was made";
  EXPECT_TRUE(printEnabled);
  ASSERT_EQ(orders.size(), 1u);
  EXPECT_EQ(std::make_tuple(orders[0].reportId, orders[0].group, orders[0].subKey, orders[0].listNumber,
                            orders[0].reportMode),
            std::make_tuple(333, 1, 7, 333, 7));
  EXPECT_TRUE(IsCompanyFileOpen()) << "Print stopped the Exit";
  EXPECT_EQ(QuitFlag, 0);
  ProgramFailureFlag = 0;
  Answer({Click(2)});  // the backup reminder: Don't Back Up
  DoMenuCommand(PackCommand(202, 23));
  EXPECT_TRUE(steps.empty()) << "the backup reminder was shown";
  EXPECT_FALSE(IsCompanyFileOpen());
  EXPECT_EQ(QuitFlag, 1);
  EXPECT_EQ(orders.size(), 1u) << "no second offer";
  QuitFlag = 0;
}

// Due once a run while the link is on and the chart has changed since it
// was last sent.
TEST_F(SessionReportTest, TheLedgerTransferReminderIsDueOncePerRunWhileTheChartWaitsToBeSent) {
  ResetLedgerTransferReminder();
  const auto markChart = [](std::int16_t changed) {
    ASSERT_TRUE(BeginUpdate());
    SetCompanyShort(kChartChangedOffset, kChartChangedField, changed);
    EndUpdate();
  };
  SetPreference(kReminderPreference, 0);
  markChart(1);
  EXPECT_FALSE(LedgerTransferReminderCheck()) << "the link is off";
  SetPreference(kReminderPreference, 1);
  markChart(0);
  EXPECT_FALSE(LedgerTransferReminderCheck()) << "nothing waits to be sent";
  markChart(1);
  EXPECT_TRUE(LedgerTransferReminderCheck());
  EXPECT_FALSE(LedgerTransferReminderCheck()) << "once a run";
  markChart(0);
  SetPreference(kReminderPreference, 0);
  ResetLedgerTransferReminder();
}

}  // namespace
}  // namespace datatest
