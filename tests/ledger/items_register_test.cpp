// The Items Register: which lines its list holds for each view and date
// range, its running quantity and value against the item's figures as of
// each date on random adjustments, and the window opened for an item.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <vector>

#include "core/alerts.h"
#include "core/port_text_style.h"
#include "data/company_record.h"
#include "data/record_access.h"
#include "ledger/chart_fixture.h"
#include "ledger/items_register.h"
#include "ledger/items_register_window.h"
#include "objects/adjustment_recording.h"
#include "objects/item_as_of_date.h"
#include "objects/item_record.h"
#include "objects/location_object.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_list_setup.h"
#include "objects/record_lists.h"
#include "win/headless.h"
#include "windows/control_drawing.h"
#include "windows/event_queues.h"
#include "windows/posted_commands.h"
#include "windows/window_accessors.h"
#include "windows/window_closing.h"
#include "windows/window_test_support.h"

namespace ledgertest {
namespace {

std::vector<std::int16_t>& Alerts() {
  static std::vector<std::int16_t> alerts;
  return alerts;
}
std::int16_t RecordAlert(std::int16_t alertId) {
  Alerts().push_back(alertId);
  return 1;
}

class ItemsRegisterTest : public ChartTest {
 protected:
  void SetUp() override {
    ChartTest::SetUp();
    win::headless::Reset();
    SetUpDefaultFonts("MS Sans Serif", 8, "MS Sans Serif", 8, "MS Sans Serif", 8, false);
    InitStandardColours();
    ResetWindowTable();
    ClearFieldLinkIndex();
    InstallRecordListServices();
    FreeAllRecordLists();
    RegisterItemsRegisterProcedures();
    WindowProcRegistry_Construct();
    InstallDialogManager();
    window_test::MakeFrame();
    Alerts().clear();
    SetAlertResponder(RecordAlert);
    TodayDayNumber = DayNumberOf(2025, 6, 20);
    ItemsRegister_ResetSession(TodayDayNumber);
    ASSERT_TRUE(BeginUpdate());
    asset_ = Make(0, 1300, false);
    equity_ = Make(2, 3100, false);
    EndUpdate();
    LocationObject location;
    LocationObject_Construct(location, 0);
    ASSERT_TRUE(LocationObject_CreateWithCode(location, "MAIN"));
    location_ = location.id;
    ASSERT_TRUE(BeginUpdate());
    bolt_ = MakeItem("B-1");
    nut_ = MakeItem("N-1");
    EndUpdate();
    ClearAppEventQueues();
  }
  void TearDown() override {
    SetAlertResponder(nullptr);
    ProgramFailureFlag = 0;
    while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
    WindowProcRegistry_Destruct();
    ClearKindProcRegistrations();
    ClearControllerClasses();
    ClearFieldLinkIndex();
    ClearAppEventQueues();
    SetPort(nullptr);
    DisposeAllPortRecords();
    DisposeStandardFonts();
    FrameWindow = nullptr;
    MdiClientWindow = nullptr;
    win::headless::Reset();
    FreeAllRecordLists();
    ChartTest::TearDown();
  }
  std::int32_t MakeItem(const char* number) const {
    std::int32_t id = 0;
    NewRecord(kRecordTypeItem, kKindItemRecord, &id);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeItem, id, item::kSize);
    PutField<std::int16_t>(r, item::kInventoried, 1);
    PutField<std::int32_t>(r, item::kAssetAccount, asset_);
    std::snprintf(reinterpret_cast<char*>(r + item::kNumber), item::kTextLength, "%s", number);
    MarkRecordChanged(item::kFieldWhole, id);
    ReleaseRecord(kRecordTypeItem, id);
    return id;
  }
  void Adjust(std::int32_t item, DayNumber date, double quantity, double amount) const {
    InventoryAdjustment a;
    a.date = date;
    AdjustmentLine line;
    line.item = item;
    line.location = location_;
    line.quantity = quantity;
    line.amount = amount;
    line.unitCost = quantity != 0 ? amount / quantity : 0;
    line.account = equity_;
    a.lines.push_back(line);
    AdjustInventory_Record(&a);
    ASSERT_EQ(ProgramFailureFlag, 0);
  }
  static std::vector<std::int32_t> Lines() {
    ResetRecordList(kItemsRegisterList);
    BuildRecordList(kItemsRegisterList);
    const std::int32_t* block = RecordListBlock(kItemsRegisterList);
    return {block, block + RecordListCount(kItemsRegisterList)};
  }
  static void Settle() {
    for (int i = 0; i < 3; ++i) {
      window_test::PumpAsMainLoop();
      ProcessAppEvents();
    }
  }

  std::int32_t asset_ = 0;
  std::int32_t equity_ = 0;
  std::int32_t location_ = 0;
  std::int32_t bolt_ = 0;
  std::int32_t nut_ = 0;
};

TEST_F(ItemsRegisterTest, TheListHoldsTheViewsLinesBetweenTheDates) {
  Adjust(bolt_, DayNumberOf(2025, 2, 10), 5, 10);
  Adjust(nut_, DayNumberOf(2025, 3, 5), 3, 6);
  Adjust(bolt_, DayNumberOf(2025, 4, 1), -2, -4);
  InstallItemsRegisterList();
  struct Case {
    const char* what;
    std::int32_t view;
    std::int32_t item;
    DayNumber start, end;
    std::vector<DayNumber> dates;
  };
  const DayNumber feb = DayNumberOf(2025, 2, 10), mar = DayNumberOf(2025, 3, 5), apr = DayNumberOf(2025, 4, 1);
  const Case cases[] = {
      {"all items, the whole range, by date", kRegisterAllItems, 0, DayNumberOf(2025, 1, 1), DayNumberOf(2025, 12, 31),
       {feb, mar, apr}},
      {"one item", kRegisterOneItem, bolt_, DayNumberOf(2025, 1, 1), DayNumberOf(2025, 12, 31), {feb, apr}},
      {"both ends are inside", kRegisterAllItems, 0, mar, apr, {mar, apr}},
      {"an end before the start shows nothing", kRegisterAllItems, 0, apr, mar, {}},
      {"the one-item view without an item shows nothing", kRegisterOneItem, 0, DayNumberOf(2025, 1, 1),
       DayNumberOf(2025, 12, 31), {}},
  };
  for (const Case& c : cases) {
    ItemsRegisterState& s = RegisterState();
    s.view = c.view;
    s.item = c.item;
    s.start = c.start;
    s.end = c.end;
    std::vector<DayNumber> dates;
    for (const std::int32_t line : Lines()) {
      RegisterLine l;
      ASSERT_TRUE(ItemsRegister_ReadLine(line, &l));
      dates.push_back(l.date);
      if (c.item != 0) {
        EXPECT_EQ(l.item, c.item) << c.what;
      }
    }
    EXPECT_EQ(dates, c.dates) << c.what;
  }
}

// The running figures after the last line of each day equal the item's
// quantity and value at the end of that day, on random adjustments.
TEST_F(ItemsRegisterTest, RunningFiguresEqualTheItemsFiguresAsOfEachDate) {
  std::mt19937 random(1215);
  for (int i = 0; i < 30; ++i) {
    const DayNumber date = DayNumberOf(2025, 1 + static_cast<std::int32_t>(random() % 12), 1 + random() % 28);
    const double quantity = static_cast<double>(random() % 20) + 1;
    const double amount = quantity * (static_cast<double>(random() % 900) / 100.0 + 1);
    Adjust(i % 3 == 0 ? nut_ : bolt_, date, quantity, amount);
  }
  InstallItemsRegisterList();
  ItemsRegisterState& s = RegisterState();
  s.view = kRegisterOneItem;
  s.item = bolt_;
  s.start = DayNumberOf(2025, 4, 1);
  s.end = DayNumberOf(2025, 12, 31);
  ASSERT_TRUE(ItemsRegister_RunningShown());
  ItemsRegister_UpdateOpeningBalances();
  const ItemQuantityValue opening = ItemQuantityValueBefore(bolt_, s.start, false);
  EXPECT_DOUBLE_EQ(s.openingQuantity, opening.quantity);
  EXPECT_DOUBLE_EQ(s.openingValue, opening.value);
  const std::vector<std::int32_t> lines = Lines();
  const std::vector<ItemQuantityValue> running = ItemsRegister_RunningTotals();
  ASSERT_EQ(running.size(), lines.size());
  ASSERT_FALSE(lines.empty());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    RegisterLine l, next;
    ASSERT_TRUE(ItemsRegister_ReadLine(lines[i], &l));
    if (i + 1 < lines.size() && ItemsRegister_ReadLine(lines[i + 1], &next) && next.date == l.date) continue;
    EXPECT_DOUBLE_EQ(running[i].quantity, ItemQuantityAsOf(bolt_, l.date, false)) << "row " << i;
    EXPECT_NEAR(running[i].value, ItemValueAsOf(bolt_, l.date, false), 0.005) << "row " << i;
  }
}

TEST_F(ItemsRegisterTest, OpeningForAnItemShowsItsLinesInTheOneItemView) {
  Adjust(bolt_, DayNumberOf(2025, 6, 2), 4, 8);
  Adjust(nut_, DayNumberOf(2025, 6, 3), 1, 1);
  PostAppEvent(kOpenKindForValueQueue, kItemsRegisterKind, bolt_);
  Settle();
  CurrentWindow = FindWindowSlot(kItemsRegisterKind);
  ASSERT_GE(CurrentWindow, 0);
  auto* w = dynamic_cast<ItemsRegisterWindow*>(GetKindController(kItemsRegisterKind));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(RegisterState().view, kRegisterOneItem);
  EXPECT_EQ(RegisterState().item, bolt_);
  ASSERT_EQ(RecordListCount(kItemsRegisterList), 1);
  EXPECT_STREQ(w->CellText(0, 10).c_str(), "4");
  EXPECT_STREQ(w->CellText(0, 7).c_str(), "") << "the all-items columns stay blank";

  w->ChooseView(kRegisterAllItems);
  Settle();
  EXPECT_EQ(RegisterState().item, 0) << "the all-items view forgets the item";
  EXPECT_EQ(RecordListCount(kItemsRegisterList), 2);
  CurrentWindow = FindWindowSlot(kItemsRegisterKind);
  EXPECT_STREQ(w->CellText(1, 5).c_str(), "N-1");
  EXPECT_TRUE(win::headless::SaveWindowPNG(AppWindows[CurrentWindow].hwnd,
                                           window_test::PicturePath("items_register.png").c_str()));

  w->SetDates(DayNumberOf(2025, 6, 30), false, DayNumberOf(2025, 6, 1), false);
  Settle();
  EXPECT_EQ(RecordListCount(kItemsRegisterList), 0) << "an end date before the start leaves the register empty";
}

}  // namespace
}  // namespace ledgertest
