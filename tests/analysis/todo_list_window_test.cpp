// The To Do List window on a small file of open purchases and contacts to
// follow up: it opens on the requested tab and keeps the tab it closed on,
// a tab change clears the marks, Mark All marks every row and then clears
// them, the action with nothing marked only says so, on the payables tab it
// asks for the date first and on the contacts tab it clears the marked
// follow-ups at once, the zoom arrow opens the row's record where it is
// handled, and each tab's row shows its figures.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "analysis/analysis_window_fixture.h"
#include "analysis/date_entry_popup.h"
#include "analysis/todo_list_actions.h"
#include "analysis/todo_list_entries.h"
#include "analysis/todo_list_marks.h"
#include "analysis/todo_list_window.h"
#include "core/alerts.h"
#include "core/dates.h"
#include "data/preferences.h"
#include "objects/fiscal_periods.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "objects/card_updates.h"
#include "objects/item_record.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "reports/report_list_test_support.h"

namespace {

using reportlisttest::Make;

int gAlerts = 0;
std::int16_t gAnswer = 1;

DayNumber May(int day) { return DayNumberOf(2006, 5, day); }

class ToDoListWindowTest : public analysistest::AnalysisWindowTest {
 protected:
  void SetUp() override {
    SetUpWindows([] {
      RegisterToDoListWindow();
      RegisterDateEntryPopupClass();
    });
    gAnswer = 1;
    CreateCompanyAndUser();
    InstallToDoListCase();
    savedToday_ = TodayDayNumber;
    TodayDayNumber = May(15);
    gAlerts = 0;
    SetAlertResponder([](std::int16_t) -> std::int16_t {
      ++gAlerts;
      return gAnswer;
    });
    ASSERT_TRUE(BeginUpdate());
    firstBill_ = Bill(May(1), 100);
    secondBill_ = Bill(May(3), 40);
    firstContact_ = Contact(May(2));
    secondContact_ = Contact(May(10));
    Contact(May(30));  // not due yet
    EndUpdate();
  }
  void TearDown() override {
    SetAlertResponder(nullptr);
    ToDoList_MarkAllRows(false);
    ToDoList_RequestedTab() = 0;
    ToDoListSettingsNow() = ToDoListSettings{};
    TodayDayNumber = savedToday_;
    AnalysisWindowTest::TearDown();
    FreeAllRecordLists();
  }

  static std::int32_t Bill(DayNumber date, double balance) {
    return Make(kRecordTypeDocument, 23, 200, [=](std::uint8_t* r) {
      PutField<std::int16_t>(r, 136, 2);
      PutField<DayNumber>(r, 120, date);
      PutField<double>(r, document::kAmountDue, -balance);
    });
  }
  static std::int32_t Contact(DayNumber followUp) {
    return Make(kRecordTypeContactLog, kRecordTypeContactLog, contact_log::kSize,
                [=](std::uint8_t* r) { PutField<DayNumber>(r, contact_log::kRecontactDate, followUp); });
  }
  static DayNumber FollowUp(std::int32_t id) {
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypeContactLog, id, contact_log::kSize);
    const auto day = GetField<DayNumber>(r, contact_log::kRecontactDate);
    ReleaseRecord(kRecordTypeContactLog, id);
    return day;
  }

  ToDoListWindow* OpenOn(std::int32_t tab) {
    ToDoList_RequestedTab() = tab;
    OpenKind(kToDoListKind);
    auto* window = dynamic_cast<ToDoListWindow*>(GetKindController(kToDoListKind));
    EXPECT_NE(window, nullptr);
    return window;
  }
  static std::vector<std::int32_t> Rows() {
    const std::int32_t* block = RecordListBlock(kToDoList);
    return block == nullptr ? std::vector<std::int32_t>{}
                            : std::vector<std::int32_t>(block, block + RecordListCount(kToDoList));
  }
  static std::int32_t MarkedCount() { return ToDoList_MarkedList().count; }

  DayNumber savedToday_ = 0;
  std::int32_t firstBill_ = 0, secondBill_ = 0, firstContact_ = 0, secondContact_ = 0;
};

TEST_F(ToDoListWindowTest, OpensOnTheRequestedTabAndKeepsTheTabItClosedOn) {
  ToDoListWindow* window = OpenOn(8);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->Tab(), 8);
  std::vector<std::int32_t> rows = Rows();
  std::sort(rows.begin(), rows.end());
  EXPECT_EQ(rows, (std::vector<std::int32_t>{firstContact_, secondContact_}));
  ToDoList_SetMark(1, firstContact_);
  window->SwitchTab(1);
  EXPECT_EQ(window->Tab(), 1);
  EXPECT_EQ(Rows(), (std::vector<std::int32_t>{firstBill_, secondBill_}));
  EXPECT_EQ(MarkedCount(), 0) << "a tab change clears the marks";
  CloseAppWindow(AppWindows[FindWindowSlot(kToDoListKind)].hwnd);
  EXPECT_EQ(FindWindowSlot(kToDoListKind), -1);
  EXPECT_EQ(ToDoList_RequestedTab(), 1);
}

int gBuilds = 0;

// A list of the tab built while the window was closed is not what it
// shows: the window lists its tab afresh, in due-date order, building the
// list once.
TEST_F(ToDoListWindowTest, OpeningListsTheTabAfreshInDueDateOrderOnce) {
  SetRecordListCase(kToDoList, [](std::int16_t n) {
    ++gBuilds;
    AppendToDoListEntries(n, ToDoListSettingsNow().tab, TodayDayNumber, true);
  });
  ToDoListSettingsNow().tab = 1;
  BuildRecordList(kToDoList);
  ASSERT_EQ(Rows(), (std::vector<std::int32_t>{firstBill_, secondBill_}));
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t earliest = Bill(May(2) - 30, 10);
  EndUpdate();
  for (const bool built : {true, false}) {
    if (!built) FreeRecordList(kToDoList);
    gBuilds = 0;
    ASSERT_NE(OpenOn(1), nullptr);
    EXPECT_EQ(Rows(), (std::vector<std::int32_t>{earliest, firstBill_, secondBill_})) << built;
    EXPECT_EQ(gBuilds, 1) << built;
    CloseAllWindows();
  }
}

TEST_F(ToDoListWindowTest, MarkAllMarksEveryRowThenClearsEveryMark) {
  ToDoListWindow* window = OpenOn(1);
  ASSERT_NE(window, nullptr);
  window->ToggleEditState(nullptr);
  EXPECT_TRUE(ToDoList_IsMarked(firstBill_));
  EXPECT_TRUE(ToDoList_IsMarked(secondBill_));
  window->ToggleEditState(nullptr);
  EXPECT_EQ(MarkedCount(), 0);
}

TEST_F(ToDoListWindowTest, TheActionAsksForTheDateOnlyWhereItRecordsTransactions) {
  struct Case {
    std::int32_t tab;
    bool marked;
    int alerts;
    int popups;
  } const cases[] = {
      {1, false, 1, 0},  // nothing marked
      {1, true, 0, 1},
      {5, true, 1, 0},  // no discount still open: no row to mark
      {2, false, 1, 0},
  };
  for (const Case& c : cases) {
    ToDoListWindow* window = OpenOn(c.tab);
    ASSERT_NE(window, nullptr);
    ClearAppEventQueues();
    gAlerts = 0;
    ToDoList_MarkAllRows(c.marked);
    window->RunAction();
    int popups = 0;
    for (std::int32_t i = 0; i < CountAppEvents(12); ++i) popups += GetAppEvent(12, i).first == kDateEntryPopupKind;
    EXPECT_EQ(gAlerts, c.alerts) << c.tab << c.marked;
    EXPECT_EQ(popups, c.popups) << c.tab << c.marked;
    CloseAllWindows();
  }
}

TEST_F(ToDoListWindowTest, TheContactsTabClearsTheMarkedFollowUpsAtOnce) {
  ToDoListWindow* window = OpenOn(8);
  ASSERT_NE(window, nullptr);
  ToDoList_SetMark(1, secondContact_);
  window->RunAction();
  EXPECT_EQ(FollowUp(secondContact_), 0);
  EXPECT_EQ(FollowUp(firstContact_), May(2));
  EXPECT_EQ(Rows(), std::vector<std::int32_t>{firstContact_});
  EXPECT_EQ(MarkedCount(), 0);
}

TEST_F(ToDoListWindowTest, ARowsZoomOpensItsRecordWhereItIsHandled) {
  struct Case {
    std::int32_t tab;
    std::int32_t kind;
  } const cases[] = {{1, 31}, {8, 42}};
  for (const Case& c : cases) {
    ToDoListWindow* window = OpenOn(c.tab);
    ASSERT_NE(window, nullptr);
    ClearAppEventQueues();
    const std::int32_t row = c.tab == 8 ? firstContact_ : firstBill_;
    window->SelectRecord(row);
    ASSERT_EQ(window->OpenSelected(), 1) << c.tab;
    ASSERT_EQ(CountAppEvents(13), 1) << c.tab;
    EXPECT_EQ(GetAppEvent(13, 0).first, c.kind) << c.tab;
    CloseAllWindows();
  }
}

// Three short items of one supplier (one of them not bought), one of
// another and two without one: the zoom of the first orders it and the
// other bought item of its supplier in whole lots, nothing of the rest; an
// item without a supplier is ordered alone.
TEST_F(ToDoListWindowTest, AReorderZoomOrdersEveryListedItemOfTheSameSupplier) {
  const auto item = [](std::int16_t bought, std::int32_t supplier, double onHand, double lot) {
    return Make(kRecordTypeItem, 8, item::kSize, [=](std::uint8_t* r) {
      PutField<std::int16_t>(r, item::kBought, bought);
      PutField<std::int32_t>(r, item::kPrimarySupplier, supplier);
      PutField<double>(r, item::kOnHand, onHand);
      PutField<double>(r, item::kRestockLevel, 10);
      PutField<double>(r, item::kReorderQuantity, lot);
      PutField<std::int16_t>(r, item::kItemsPerBuyingUnit, 1);
      PutField<std::int16_t>(r, item::kItemsPerSellingUnit, 1);
    });
  };
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t first = item(1, 70, 3, 4);   // 7 short: two lots of 4
  const std::int32_t second = item(1, 70, 9, 0);  // 1 short
  const std::int32_t built = item(0, 70, 2, 0);
  const std::int32_t elsewhere = item(1, 71, 0, 0);
  const std::int32_t noSupplier = item(1, 0, 0, 0);
  const std::int32_t alsoNoSupplier = item(1, 0, 0, 0);
  EndUpdate();
  ToDoListWindow* window = OpenOn(7);
  ASSERT_NE(window, nullptr);
  std::vector<std::int32_t> rows = Rows();
  std::sort(rows.begin(), rows.end());
  ASSERT_EQ(rows, (std::vector<std::int32_t>{first, second, built, elsewhere, noSupplier, alsoNoSupplier}));
  const std::vector<ReorderEntry> order = ToDoList_OrderBlock(first);
  ASSERT_EQ(order.size(), 2u);
  EXPECT_EQ(order[0].item, first);
  EXPECT_EQ(order[0].quantity, 8);
  EXPECT_EQ(order[1].item, second);
  EXPECT_EQ(order[1].quantity, 1);
  EXPECT_TRUE(ToDoList_OrderBlock(built).empty());
  const std::vector<ReorderEntry> alone = ToDoList_OrderBlock(noSupplier);
  ASSERT_EQ(alone.size(), 1u) << "an item without a supplier is ordered alone";
  EXPECT_EQ(alone[0].item, noSupplier);
  ClearAppEventQueues();
  window->SelectRecord(elsewhere);
  ASSERT_EQ(window->OpenSelected(), 1);
  ASSERT_EQ(CountAppEvents(13), 1);
  EXPECT_EQ(GetAppEvent(13, 0).first, 27) << "a new purchase order";
  EXPECT_EQ(GetAppEvent(13, 0).second, 0);
}

TEST_F(ToDoListWindowTest, AnOrdersZoomOpensItAsTheInvoiceToRecord) {
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t order = Make(kRecordTypeDocument, 23, 200, [](std::uint8_t* r) {
    PutField<std::int16_t>(r, 136, 1);
    PutField<DayNumber>(r, 120, May(4));
  });
  EndUpdate();
  ToDoListWindow* window = OpenOn(6);
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(Rows(), std::vector<std::int32_t>{order});
  ClearAppEventQueues();
  window->SelectRecord(order);
  ASSERT_EQ(window->OpenSelected(), 1);
  ASSERT_EQ(CountAppEvents(13), 1);
  EXPECT_EQ(GetAppEvent(13, 0).first, 27);
  EXPECT_EQ(GetAppEvent(13, 0).second, order);
  SalesWindow_HandConversion(1, 0);
}

// The pop-up takes the first day of the fiscal year and refuses the day
// before; a date after today is asked about unless preference 753 is on,
// and a No keeps the pop-up open.
TEST_F(ToDoListWindowTest, ThePopupTakesOnlyADateTheBooksAllow) {
  const DayNumber firstDay = GetFiscalYearStartDate(1);
  TodayDayNumber = firstDay + 30;
  struct Case {
    const char* what;
    DayNumber date;
    bool noAfterTodayCheck;
    std::int16_t answer;
    bool accepted;
    int alerts;
  } const cases[] = {
      {"the fiscal year's first day", firstDay, false, 1, true, 0},
      {"the day before", firstDay - 1, false, 1, false, 1},
      {"after today, confirmed", firstDay + 40, false, 1, true, 1},
      {"after today, refused", firstDay + 40, false, 2, false, 1},
      {"after today with preference 753", firstDay + 40, true, 2, true, 0},
  };
  for (const Case& c : cases) {
    SetPreferenceFlag(kPrefNoDateAfterTodayCheck, c.noAfterTodayCheck ? 1 : 0);
    OpenKind(kDateEntryPopupKind);
    auto* popup = dynamic_cast<DateEntryPopup*>(GetKindController(kDateEntryPopupKind));
    ASSERT_NE(popup, nullptr) << c.what;
    EXPECT_EQ(ToDoList_ActionDate(), TodayDayNumber) << "opens on the session date";
    ASSERT_NE(popup->CommitCurrentField(1), 0) << c.what;
    ToDoList_ActionDate() = c.date;
    gAnswer = c.answer;
    gAlerts = 0;
    EXPECT_EQ(popup->Confirm(), c.accepted) << c.what;
    EXPECT_EQ(gAlerts, c.alerts) << c.what;
    CloseAllWindows();
    ClearAppEventQueues();
  }
  SetPreferenceFlag(kPrefNoDateAfterTodayCheck, 0);
}

}  // namespace
