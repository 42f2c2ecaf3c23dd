// The Start a New Fiscal Year assistant worked as a person works it, on a
// company file as File > New makes it (fiscal year 2024 ending in
// December) with one sale of 2024: Next through the pages, a year typed
// that the program cannot keep or that lies out of reach refused on the
// year page, then Start: the year moves on, the sale's income closes into
// retained earnings, and the file leaves single-user mode and its
// maintenance mark. Opening again while open changes nothing; Cancel
// changes nothing.
#include "setup/new_fiscal_year_window.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/company_links.h"
#include "core/string_lists.h"
#include "data/company_record.h"
#include "data/updates.h"
#include "inventory/cost_layer_record.h"
#include "objects/linked_accounts.h"
#include "objects/posting.h"
#include "objects/window_kinds.h"
#include "setup/new_company_fixture.h"
#include "setup/new_fiscal_year.h"
#include "setup/purge_window.h"
#include "setup/setup_windows.h"
#include "win/controls.h"
#include "win/dialogs.h"
#include "win/headless.h"
#include "win/input.h"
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
#include "windows/progress_window.h"
#include "win/input.h"

namespace datatest {
namespace {

class NewFiscalYearWindowTest : public NewCompanyTest {
 protected:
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
    bank_ = FirstDetail(0);
    income_ = FirstDetail(3);
    ASSERT_NE(bank_, 0);
    ASSERT_NE(income_, 0);
    PostSale(DayNumberOf(2024, 5, 10), 500);
    alertsShown.clear();
  }
  // A sale of the day into the bank, in an update of its own.
  void PostSale(DayNumber day, double amount) const {
    ASSERT_TRUE(BeginUpdate());
    TransactionHeader* header = nullptr;
    TransactionLine* lines = nullptr;
    NewZeroedBlock(&header, sizeof(TransactionHeader));
    header->date = day;
    header->sourceKind = 19;
    header->secondKind = 19;
    Lines_Insert(&lines, 0);
    Lines_Insert(&lines, 1);
    lines[0].account = bank_;
    lines[0].debit = amount;
    lines[1].account = income_;
    lines[1].credit = amount;
    PostTransactionLines(header, &lines, TransactionCurrency{});
    FreeTransaction(&header, &lines);
    EndUpdate();
  }
  void TearDown() override {
    CloseNewFiscalYearWindow();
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
  static win::HWND Item(int id) { return FindChildWindowById(id, FindWindowSlot(kNewFiscalYearKind)); }
  // Clicks a control of the assistant where it shows.
  static void Click(int id) {
    win::HWND control = Item(id);
    ASSERT_NE(control, nullptr) << id;
    win::RECT r{};
    win::GetWindowRect(control, &r);
    win::headless::Click(win::POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    Settle();
  }
  // Clicks a control and hands on the window messages only, leaving the
  // program's queued events.
  static void ClickLeavingEvents(int id) {
    win::RECT r{};
    win::GetWindowRect(Item(id), &r);
    win::headless::Click(win::POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    win::MSG msg;
    while (win::PeekMessage(&msg, nullptr, 0, 0, win::PM_REMOVE)) {
      win::TranslateMessage(&msg);
      win::DispatchMessage(&msg);
    }
  }
  static void TypeYear(const char* text) { TypeNewFiscalYear(text); }
  static bool Shown(int id) { return win::IsWindowVisible(Item(id)) != 0; }
  // Whether the periods pop-up is enabled (on whichever page is shown).
  static bool PeriodsOffered() {
    const std::int32_t slot = FindWindowSlot(kNewFiscalYearKind);
    const std::int32_t index = FindFieldIndexById(kNewYearPeriods + 1, slot);
    return index >= 0 && (AppWindows[slot].fields[index].flags & kFieldEnabled) != 0;
  }
  static double Balance(std::int32_t id) {
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, id, account::kSize);
    const double value = GetField<double>(r, account::kBalance);
    ReleaseRecord(kRecordTypeAccount, id);
    return value;
  }

  std::int32_t bank_ = 0;
  std::int32_t income_ = 0;
};

TEST_F(NewFiscalYearWindowTest, NextThroughThePagesRefusesAYearOutOfReachAndStartMovesTheYearOn) {
  const double retainedBefore = Balance(GetLinkedAccount(1, 0));
  PostAppEvent(kOpenKindQueue, kNewFiscalYearKind, 0);
  Settle();
  ASSERT_NE(NewFiscalYearWindowHandle(), nullptr);
  char title[64] = {};
  win::GetWindowText(NewFiscalYearWindowHandle(), title, sizeof title);
  EXPECT_STREQ(title, "Start a New Fiscal Year") << "the kind's own window resource";
  EXPECT_EQ(NewFiscalYearPage(), kNewYearIntroPage);
  EXPECT_FALSE(Shown(kNewYearStart));
  Click(kNewYearNext);
  EXPECT_EQ(NewFiscalYearPage(), kNewYearBackUpPage);
  EXPECT_TRUE(Shown(kNewYearBackUp));
  Click(kNewYearNext);
  ASSERT_EQ(NewFiscalYearPage(), kNewYearChoicePage);
  EXPECT_EQ(NewFiscalYearTyped(), "2025") << "the year after the current one";

  struct Refusal {
    const char* typed;
    std::int16_t item;
  };
  const Refusal refusals[] = {{"", kNewYearBadYearItem}, {"2x25", kNewYearBadYearItem},
                              {"2027", kNewYearOutOfReachItem}, {"2023", kNewYearBeforeConversionItem}};
  for (const Refusal& r : refusals) {
    TypeYear(r.typed);
    alertsShown.clear();
    Click(kNewYearNext);
    EXPECT_EQ(NewFiscalYearPage(), kNewYearChoicePage) << r.typed;
    EXPECT_EQ(alertsShown.size(), 1u) << r.typed;
    EXPECT_EQ(std::string(GetParamText(0).c_str()), std::string(GetIndString(kNewYearTexts, r.item).c_str()))
        << r.typed;
    ProgramFailureFlag = 0;
  }
  EXPECT_EQ(GetCurrentFiscalYear(), 2024) << "a refusal changes nothing";

  TypeYear("25");  // two digits are taken as 1925, out of reach
  Click(kNewYearNext);
  EXPECT_EQ(NewFiscalYearPage(), kNewYearChoicePage);
  ProgramFailureFlag = 0;
  // After a refusal the year is in edit with the keys: typed again, it is
  // taken.
  win::headless::PressKey(win::VK_END);
  for (int i = 0; i < 4; ++i) win::headless::PressKey(win::VK_BACK);
  win::headless::TypeText("2025");
  Settle();
  for (int shown = kNewYearProtectPage; shown <= kNewYearConfirmPage; ++shown) {
    Click(kNewYearNext);
    ASSERT_EQ(NewFiscalYearPage(), shown);
  }
  EXPECT_TRUE(Shown(kNewYearStart));
  EXPECT_FALSE(Shown(kNewYearNext));
  alertsShown.clear();
  Click(kNewYearStart);
  EXPECT_EQ(NewFiscalYearWindowHandle(), nullptr) << "Start ends in the window's close";
  EXPECT_EQ(alertsShown.size(), 1u) << "the new year is announced";
  EXPECT_EQ(GetCurrentFiscalYear(), 2025);
  EXPECT_EQ(CompanyFiscal.currentYear, 2025);
  EXPECT_DOUBLE_EQ(Balance(income_), 0.0) << "the income of 2024 closed";
  EXPECT_DOUBLE_EQ(Balance(GetLinkedAccount(0, 0)), 0.0) << "current earnings starts the year empty";
  EXPECT_DOUBLE_EQ(Balance(GetLinkedAccount(1, 0)), retainedBefore - 500.0) << "the profit is retained";
  EXPECT_DOUBLE_EQ(Balance(bank_), 500.0);
  EXPECT_EQ(CompanyFile.singleUserDepth, 0);
}

TEST_F(NewFiscalYearWindowTest, OpeningAgainKeepsThePageAndCancelChangesNothing) {
  OpenNewFiscalYearWindow(0);
  ASSERT_NE(NewFiscalYearWindowHandle(), nullptr);
  EXPECT_GT(CompanyFile.singleUserDepth, 0);
  Click(kNewYearNext);
  OpenNewFiscalYearWindow(0);
  EXPECT_EQ(NewFiscalYearPage(), kNewYearBackUpPage);
  Click(kNewYearNext);
  Click(kNewYearCancel);
  EXPECT_EQ(NewFiscalYearWindowHandle(), nullptr);
  EXPECT_EQ(GetCurrentFiscalYear(), 2024);
  EXPECT_DOUBLE_EQ(Balance(income_), -500.0);
  EXPECT_EQ(CompanyFile.singleUserDepth, 0);
}

// Back Up asks the backup command to close the assistant first and open it
// again afterwards, at its first page with its defaults.
TEST_F(NewFiscalYearWindowTest, BackUpReopensTheAssistantAtItsFirstPage) {
  OpenNewFiscalYearWindow(0);
  Click(kNewYearNext);
  ASSERT_EQ(NewFiscalYearPage(), kNewYearBackUpPage);
  ClearAppEventQueues();
  ClickLeavingEvents(kNewYearBackUp);
  EXPECT_EQ(CountAppEvents(kMenuCommandQueue), 1) << "the backup command is queued";
  EXPECT_EQ(TakeBackUpReopenKind(), kNewFiscalYearKind);
  EXPECT_EQ(NewFiscalYearWindowHandle(), nullptr) << "closed for the backup";
  EXPECT_EQ(CompanyFile.singleUserDepth, 0);
  EXPECT_EQ(TakeBackUpReopenKind(), 0) << "asked once";
  OpenNewFiscalYearWindow(0);
  EXPECT_EQ(NewFiscalYearPage(), kNewYearIntroPage);
  ClearAppEventQueues();
}

// Amounts held in period 13 keep the periods per year: the choice is
// greyed on the year page.
TEST_F(NewFiscalYearWindowTest, AmountsInPeriod13KeepThePeriodsPerYear) {
  EXPECT_FALSE(HasPeriod13History());
  OpenNewFiscalYearWindow(0);
  EXPECT_TRUE(PeriodsOffered());
  CloseNewFiscalYearWindow();
  ASSERT_TRUE(BeginUpdate());
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, income_, account::kSize);
  PutField<double>(r, 248, -25.0);  // this year's period 13
  ReleaseRecord(kRecordTypeAccount, income_);
  EndUpdate();
  EXPECT_TRUE(HasPeriod13History());
  OpenNewFiscalYearWindow(0);
  EXPECT_FALSE(PeriodsOffered());
}

// Cost records of items sold before they were in stock bring alert 695 at
// Start; Cancel there leaves the year and the window as they were.
TEST_F(NewFiscalYearWindowTest, CancelAtTheCostRecordsQuestionStartsNothing) {
  ASSERT_TRUE(BeginUpdate());
  std::int32_t layer = 0;
  NewRecord(kRecordTypeCostLayer, kKindCostLayer, &layer);
  EndUpdate();
  OpenNewFiscalYearWindow(0);
  while (NewFiscalYearPage() < kNewYearConfirmPage) Click(kNewYearNext);
  ASSERT_EQ(NewFiscalYearPage(), kNewYearConfirmPage);
  alertAnswer = 2;
  alertsShown.clear();
  Click(kNewYearStart);
  alertAnswer = 1;
  EXPECT_EQ(alertsShown, std::vector<std::int16_t>{695});
  EXPECT_NE(NewFiscalYearWindowHandle(), nullptr);
  EXPECT_EQ(GetCurrentFiscalYear(), 2024);
  Click(kNewYearStart);
  EXPECT_EQ(GetCurrentFiscalYear(), 2025) << "the first button goes on";
}

// Started on 17 December of the year it closes, the assistant asks first
// (Cancel there changes nothing); by default last year's history stays, so
// its sale is still in the journal for last year's ledger and statements.
TEST_F(NewFiscalYearWindowTest, StartingBeforeTheYearEndsAsksAndLastYearStaysReportable) {
  const DayNumber today = TodayDayNumber;
  const DateRec todayRec = TodayDateRec;
  TodayDayNumber = DayNumberOf(2024, 12, 17);
  DayNumberToDateRec(TodayDayNumber, &TodayDateRec);
  // The sale's journal lines, by id.
  const auto saleLines = [] {
    std::vector<std::int32_t> ids;
    for (std::int32_t id = 1; id <= 2; ++id) {
      if (UseRecord(kRecordTypeJournal, id) == nullptr) continue;
      ReleaseRecord(kRecordTypeJournal, id);
      ids.push_back(id);
    }
    return ids;
  };
  ASSERT_EQ(saleLines().size(), 2u);
  OpenNewFiscalYearWindow(0);
  while (NewFiscalYearPage() < kNewYearConfirmPage) Click(kNewYearNext);
  alertAnswer = 2;
  alertsShown.clear();
  Click(kNewYearStart);
  EXPECT_EQ(alertsShown, std::vector<std::int16_t>{132});
  EXPECT_NE(std::string(GetParamText(0).c_str()).find("12/31/24"), std::string::npos) << GetParamText(0).c_str();
  EXPECT_NE(NewFiscalYearWindowHandle(), nullptr);
  EXPECT_EQ(GetCurrentFiscalYear(), 2024);
  alertAnswer = 1;
  Click(kNewYearStart);
  EXPECT_EQ(GetCurrentFiscalYear(), 2025) << "the first button goes on";
  EXPECT_EQ(saleLines().size(), 2u) << "last year's entries are kept";
  TodayDayNumber = today;
  TodayDateRec = todayRec;
}

// The bar's right end as each step of the year change begins.
std::vector<std::int32_t> barAtStep;
void NoteBarAtStep(FiscalYearStep step) {
  ShowFiscalYearStep(step);
  barAtStep.push_back(CurrentProgress->barEnd);
}

// What the application's window procedure does for the progress window: a
// click on Stop raises the failure flag.
win::WNDPROC progressProc = nullptr;
win::LRESULT StopRaisesTheFlag(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  if (message == win::WM_COMMAND && IsProgressWindow(hwnd)) ProgramFailureFlag = 1;
  return win::CallWindowProc(progressProc, hwnd, message, wParam, lParam);
}

// Taking the lines out of the history and placing them in the new year
// each move the bar from its start to its end, line by line; Stop, seen at
// the bar's first move in the placing, ends that step with the bar part
// way and nothing changed.
TEST_F(NewFiscalYearWindowTest, TakingOutAndPlacingTheLinesMoveTheBar) {
  for (int day = 1; day <= 9; ++day) PostSale(DayNumberOf(2024, 6, day), 10.0 * day);
  ASSERT_EQ(OpenProgressWindow(nullptr), 1);
  SetProgressTitle("Starting a new fiscal year", 0, false, "Progress");
  const win::RECT bar = CurrentProgress->BarInside();
  barAtStep.clear();
  ASSERT_TRUE(NewFiscalYear_Run(2025, 12, 12, NoteBarAtStep));
  ASSERT_EQ(barAtStep.size(), 5u);
  EXPECT_LE(barAtStep[0], bar.left) << "nothing moved the bar before the lines are taken out";
  EXPECT_EQ(barAtStep[1], bar.right) << "every line taken out";
  const std::size_t placing = static_cast<std::size_t>(FiscalYearStep::kReapplyLines);
  EXPECT_EQ(barAtStep[placing + 1], bar.right) << "every line placed";
  EXPECT_EQ(GetCurrentFiscalYear(), 2025);

  // Stop clicked as the lines start: the first pump sees it.
  ASSERT_EQ(OpenProgressWindow(nullptr), 1);
  SetProgressTitle("Starting a new fiscal year", 0, false, "Progress");
  progressProc = reinterpret_cast<win::WNDPROC>(win::SetWindowLongPtr(
      CurrentProgress->window, win::GWL_WNDPROC, reinterpret_cast<win::LONG_PTR>(StopRaisesTheFlag)));
  barAtStep.clear();
  auto clickStopAtPlacing = [](FiscalYearStep step) {
    NoteBarAtStep(step);
    if (step != FiscalYearStep::kReapplyLines) return;
    win::RECT stop{};
    win::GetWindowRect(CurrentProgress->stopButton, &stop);
    win::headless::Click(win::POINT{(stop.left + stop.right) / 2, (stop.top + stop.bottom) / 2});
    CurrentProgress->nextPumpTime = 0;
  };
  EXPECT_FALSE(NewFiscalYear_Run(2026, 12, 12, clickStopAtPlacing));
  EXPECT_EQ(barAtStep.size(), placing + 1) << "no step after the placing";
  EXPECT_GT(CurrentProgress->barEnd, bar.left) << "the first line moved the bar";
  EXPECT_LT(CurrentProgress->barEnd, bar.right) << "the step ended part way";
  EXPECT_EQ(GetCurrentFiscalYear(), 2025) << "nothing changed";
  EXPECT_EQ(CompanyFiscal.currentYear, 2025) << "the settings in memory read again";
  ProgramFailureFlag = 0;
  CloseProgressWindow();
}

}  // namespace
}  // namespace datatest
