// A list window over a company file of 300 records: rows select by Up and
// Down, Page Up, Page Down, End and Home scroll within the list (also a list
// shorter than a page), a record that leaves the list leaves no current row
// behind, and opening the selected record posts its detail kind.
#include <gtest/gtest.h>

#include "data/data_fixture.h"
#include "data/record_navigation.h"
#include "objects/list_window_controller.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "windows/event_queues.h"
#include "windows/window_table.h"

namespace {

using namespace datatest;

constexpr std::int16_t kList = 141;
constexpr std::int32_t kDetailKind = 193;
constexpr std::int32_t kVisibleRows = 10;

void WalkAll(std::int16_t n) {
  for (std::int32_t id = FirstRecordId(kWalkType, 3); id != 0; id = NextRecordId(kWalkType, 3)) AppendToRecordList(n, id);
}

class ListWindowTest : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    ASSERT_TRUE(BeginUpdate());
    for (int i = 0; i < 300; ++i) {
      std::int32_t id = 0;
      NewRecord(kWalkType, 1, &id);
    }
    EndUpdate();
    SetRecordListCase(kList, WalkAll);
    ResetWindowTable();
    control_.id = kControlIdBase + kListControl;
    control_.rows = kVisibleRows;
    WindowCount = 1;
    CurrentWindow = 0;
    AppWindows[0].kind = 192;
    AppWindows[0].controls = &control_;
    AppWindows[0].controlCount = 1;
  }
  void TearDown() override {
    ResetWindowTable();
    FreeAllRecordLists();
    SetRecordListCase(kList, nullptr);
    ClearAppEventQueues();
    DataTest::TearDown();
  }
  ControlEntry control_{};
};

TEST_F(ListWindowTest, KeysMoveTheSelectionAndScrollWithinTheList) {
  ListWindowController list(kList, kDetailKind);
  ASSERT_EQ(list.OnOpen(), 1);
  EXPECT_EQ(control_.rowCount, 300);
  EXPECT_EQ(list.CurrentRow(), 0);
  EXPECT_EQ(list.SelectedRecord(), RecordListBlock(kList)[0]);

  EXPECT_EQ(list.OnKey(kKeyUp), 1);  // Up on the first row stays
  EXPECT_EQ(list.CurrentRow(), 0);
  for (int i = 0; i < kVisibleRows; ++i) list.OnKey(kKeyDown);
  EXPECT_EQ(list.CurrentRow(), kVisibleRows);
  EXPECT_EQ(list.TopRow(), 1);  // the row below the page scrolls by one
  EXPECT_EQ(list.SelectedRecord(), RecordListBlock(kList)[kVisibleRows]);

  struct Step {
    std::int32_t key, top;
  };
  const Step steps[] = {{kKeyPageDown, 11}, {kKeyEnd, 290}, {kKeyPageDown, 290}, {kKeyPageUp, 280},
                        {kKeyHome, 0},      {kKeyPageUp, 0}, {kKeyEnd, 290}};
  for (const Step& s : steps) {
    EXPECT_EQ(list.OnKey(s.key), 1);
    EXPECT_EQ(list.TopRow(), s.top) << std::hex << s.key;
  }
  EXPECT_EQ(list.OnKey(0x125), 0);  // Left is not a list key
  list.SelectRow(299, true);
  list.OnKey(kKeyDown);  // Down on the last row stays
  EXPECT_EQ(list.CurrentRow(), 299);

  EXPECT_EQ(list.OpenSelected(), 1);
  ASSERT_EQ(CountAppEvents(kOpenKindForValueQueue), 1);
  EXPECT_EQ(GetAppEvent(kOpenKindForValueQueue, 0).first, kDetailKind);
  EXPECT_EQ(GetAppEvent(kOpenKindForValueQueue, 0).second, RecordListBlock(kList)[299]);
}

TEST_F(ListWindowTest, AListShorterThanAPageNeverScrolls) {
  SetRecordListCase(kList, [](std::int16_t n) {
    for (std::int32_t id = 1; id <= 4; ++id) AppendToRecordList(n, id);
  });
  ListWindowController list(kList, kDetailKind);
  list.OnOpen();
  for (std::int32_t key : {kKeyPageDown, kKeyEnd, kKeyPageUp, kKeyDown, kKeyDown, kKeyDown, kKeyDown, kKeyDown}) {
    list.OnKey(key);
    EXPECT_EQ(list.TopRow(), 0);
    EXPECT_LT(list.CurrentRow(), 4);
    EXPECT_NE(list.RecordIdAtVisibleRow(list.CurrentVisibleRow()), 0);
  }
  EXPECT_EQ(list.CurrentRow(), 3);
}

TEST_F(ListWindowTest, ARecordLeavingTheListTakesTheCurrentRowWithIt) {
  ListWindowController list(kList, kDetailKind);
  list.OnOpen();
  list.SelectRow(299, true);
  const std::int32_t last = list.SelectedRecord();
  ASSERT_TRUE(BeginUpdate());
  DeleteRecord(kWalkType, last);
  EndUpdate();
  BuildRecordList(kList);
  list.RefreshList(0);
  EXPECT_EQ(control_.rowCount, 299);
  EXPECT_LT(list.CurrentRow(), 299);
  EXPECT_NE(list.SelectedRecord(), last);
  EXPECT_EQ(list.SelectedRecord(), list.CurrentRecordId());
  EXPECT_LE(list.TopRow(), 289);
}

}  // namespace
