// Lists of the test window: cell-id arithmetic, the scroll bar kept in step
// with the rows (steps for very long lists, a disabled bar for a list that
// fits), scrolling that redraws only the rows that came into view, the
// list's scroll bar, the wheel, and laying a list out to a taller window
// (new cells continue the list's ids, are linked and join the focus order);
// the rules by which keyboard moves may scroll a list, and the record a
// list row stands for; and the window's labels drawn where their alignment
// puts them.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "core/memory.h"
#include "win/headless.h"
#include "win/input.h"
#include "win/messages.h"
#include "win/painting.h"
#include "win/scrollbars.h"
#include "window_test_support.h"
#include "windows/display_items.h"
#include "windows/focus_navigation.h"
#include "windows/grid_cells.h"
#include "windows/list_navigation.h"
#include "windows/list_scrolling.h"
#include "windows/window_accessors.h"

namespace window_test {
namespace {

constexpr std::int32_t kKind = 30;
std::vector<std::int32_t> redrawnRows;

class ListScrollingTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    redrawnRows.clear();
    WindowProcRegistry_Destruct();
    RegisterKindProc(7, kKind, [](std::int32_t rows) { redrawnRows.push_back(rows); });
    WindowProcRegistry_Construct();
    ASSERT_EQ(OpenAppWindow(kKind, kTestWindow), 1);
    PumpAsMainLoop();
    bar_ = FindChildWindowById(kControlIdBase + 9, 0);
    ASSERT_NE(bar_, nullptr);
  }
  static ControlEntry& List() { return AppWindows[0].controls[0]; }
  static win::RECT ChildRect(std::int32_t id) {
    win::RECT r{};
    win::GetWindowRect(FindChildWindowById(id, 0), &r);
    return r;
  }
  win::HWND bar_ = nullptr;
};

TEST_F(ListScrollingTest, CellIdsCountRowMajorByTheColumnsOfTheList) {
  List().cellsPerRow = 3;
  CurrentListControl = 0;
  EXPECT_EQ(GridRowFirstCellId(2, 0), 4007);
  EXPECT_EQ(GridCellColumn(4008, 0), 1);
  EXPECT_EQ(GridCellIndex(4000, 0), -1);
  EXPECT_EQ(GridCellColumn(12, 0), -1);
}

// Another window's list index left behind (one past this window's controls,
// or a control that is no list) still finds this window's own list.
TEST_F(ListScrollingTest, AListIndexLeftByAnotherWindowFindsThisWindowsList) {
  List().cellsPerRow = 3;
  for (const std::int32_t left : {AppWindows[0].controlCount, AppWindows[0].controlCount + 7}) {
    CurrentListControl = left;
    EXPECT_EQ(GridColumnCount(0), 3) << left;
    EXPECT_EQ(CurrentListControl, 0) << left;
  }
}

TEST_F(ListScrollingTest, TheScrollBarFollowsTheRowCount) {
  struct Case {
    std::int32_t rows, step, maximum;
    bool enabled;
  };
  // The bar works in steps of rows so its range stays within 32767.
  const Case cases[] = {{100000, 4, (4 + 100000 - 3 - 1) / 4, true}, {10, 1, 7, true}, {3, 1, 0, false},
                        {0, 1, 0, false}};
  for (const Case& c : cases) {
    SetControlData(9, c.rows);
    int minimum = -1, maximum = -1;
    win::GetScrollRange(bar_, win::SB_CTL, &minimum, &maximum);
    EXPECT_EQ(List().scrollStep, c.step) << c.rows;
    EXPECT_EQ(maximum, c.maximum) << c.rows;
    EXPECT_EQ(minimum, 0);
    EXPECT_EQ(win::IsWindowEnabled(bar_) != 0, c.enabled) << c.rows;
  }
}

TEST_F(ListScrollingTest, ScrollingRedrawsOnlyTheRowsThatCameIntoView) {
  SetControlData(9, 100);
  struct Step {
    std::int32_t request, thumb, firstRow, redrawn;
  };
  const Step steps[] = {
      {win::SB_LINEDOWN, 0, 1, -1}, {win::SB_PAGEDOWN, 0, 4, -3},   {win::SB_THUMBTRACK, 50, 50, -3},
      {win::SB_LINEUP, 0, 49, 1},   {win::SB_THUMBPOSITION, 99, 97, -3}, {win::SB_LINEDOWN, 0, 97, 0},
  };
  for (const Step& s : steps) {
    redrawnRows.clear();
    HandleListScrollBar(bar_, s.request, s.thumb);
    EXPECT_EQ(List().firstRow, s.firstRow) << s.request;
    EXPECT_EQ(win::GetScrollPos(bar_, win::SB_CTL), s.firstRow);
    if (s.redrawn == 0) {
      EXPECT_TRUE(redrawnRows.empty());
    } else {
      ASSERT_EQ(redrawnRows.size(), 1u);
      EXPECT_EQ(redrawnRows[0], s.redrawn) << s.request;
    }
  }
  // A list no longer than its page never moves.
  SetControlData(9, 3);
  HandleListScrollBar(bar_, win::SB_PAGEDOWN, 0);
  EXPECT_EQ(List().firstRow, 0);
}

TEST_F(ListScrollingTest, TheBarAndTheWheelScrollAsAPersonUsesThem) {
  SetControlData(9, 100);
  win::RECT r{};
  win::GetWindowRect(bar_, &r);
  win::headless::Click({(r.left + r.right) / 2, r.bottom - 4});  // the down arrow
  PumpAsMainLoop();
  EXPECT_EQ(List().firstRow, 1);
  win::headless::InjectWheel(-120);
  PumpAsMainLoop();
  EXPECT_EQ(List().firstRow, 2);
  win::headless::InjectWheel(120);
  win::headless::InjectWheel(120);
  win::headless::InjectWheel(120);
  PumpAsMainLoop();
  EXPECT_EQ(List().firstRow, 0);
}

TEST_F(ListScrollingTest, KeyboardMovesScrollAListOnlyWhereItsKindAllows) {
  SetControlData(9, 10);  // three rows shown
  struct Case {
    std::int32_t kind, firstRow, navigation, direction, expected;
  };
  const Case cases[] = {
      {kKind, 0, kNavigationForwardArrow, kScrollDown, 1},  {kKind, 7, kNavigationForwardArrow, kScrollDown, 0},
      {kKind, 0, kNavigationBackArrow, kScrollUp, 0},       {kKind, 7, kNavigationBackArrow, kScrollUp, 1},
      {kKind, 8, kNavigationNone, 2, 1},                     {kKind, 9, kNavigationNone, 2, 0},
      {kKind, 0, kNavigationTab, kScrollDown, 1},            // no controller: the plain rule
      {1, 0, kNavigationTab, kScrollDown, 0},                {1, 0, kNavigationEnter, kScrollDown, 0},
      {1, 0, kNavigationForwardArrow, kScrollDown, 1},       {236, 0, kNavigationShiftTab, kScrollDown, 1},
      {40, 0, kNavigationTab, kScrollDown, 0},
  };
  for (const Case& c : cases) {
    AppWindows[0].kind = c.kind;
    List().firstRow = c.firstRow;
    NavigationState = c.navigation;
    EXPECT_EQ(CanScrollList(0, 1, c.direction), c.expected) << c.kind << " " << c.firstRow << " " << c.navigation;
  }
  AppWindows[0].kind = kKind;
  NavigationState = kNavigationNone;
  EXPECT_EQ(CanScrollList(0, 2, kScrollDown), 0);  // no such list

  // One row at a time, and the field in edit is kept.
  List().firstRow = 0;
  AppWindows[0].editFieldId = 4002;
  ScrollListOneRow(0, kScrollDown, 9);
  EXPECT_EQ(List().firstRow, 1);
  EXPECT_EQ(AppWindows[0].editFieldId, 4002);
  ScrollListOneRow(0, kScrollUp, 9);
  EXPECT_EQ(List().firstRow, 0);
  AppWindows[0].editFieldId = 0;
}

std::int32_t currentRecord = 0;
std::vector<std::int32_t> rowChanges;

TEST_F(ListScrollingTest, FocusOnAnotherRecordsRowLoadsThatRecord) {
  SetControlData(9, 10);
  AppWindowSlot& w = AppWindows[0];
  for (std::int32_t id = 4001; id <= 4003; ++id) w.fields[FindFieldIndexById(id, 0)].value = id * 10;
  currentRecord = 0;
  rowChanges.clear();
  // Without an entry every row counts as the current record's.
  EXPECT_EQ(IsRowCurrentRecord(0, 4001), 1);
  RegisterListRecordSync(kKind, {&currentRecord, [](std::int32_t id) { rowChanges.push_back(id); }, 0});
  SetCurrentField(0, kFocusKindListCell, FindChildWindowById(kControlIdBase + 9, 0), 4002, 0);
  SyncCurrentListRecord(0);
  SyncCurrentListRecord(0);  // the same row again loads nothing
  EXPECT_EQ(currentRecord, 40020);
  EXPECT_EQ(rowChanges, std::vector<std::int32_t>{40020});
  EXPECT_EQ(IsRowCurrentRecord(0, 4002), 1);
  EXPECT_EQ(IsRowCurrentRecord(0, 4003), 0);
  // Down moves the focus to the next row and loads its record.
  win::headless::PressKey(win::VK_DOWN);
  PumpAsMainLoop();
  EXPECT_EQ(w.focusFieldId, 4003);
  EXPECT_EQ(rowChanges, (std::vector<std::int32_t>{40020, 40030}));
  ForgetListRecordSyncs();
}

TEST_F(ListScrollingTest, ATallerWindowGrowsTheListByWholeRowsOfCells) {
  AppWindowSlot& w = AppWindows[0];
  List().flags |= kControlLaidOutToWindow;
  const std::int32_t cells = 3, focusEntries = w.focusOrderCount;
  win::RECT client{};
  win::GetClientRect(w.hwnd, &client);
  const std::int32_t rows = (client.bottom - List().rect.top + 1) / List().rowHeight;
  ASSERT_GT(rows, cells);
  LayoutListsToWindow();
  EXPECT_EQ(List().rows, rows);
  EXPECT_EQ(List().cellsPerRow, 1);
  std::int32_t found = 0;
  for (std::int32_t id = 4001; id < 4001 + rows; ++id) found += FindFieldIndexById(id, 0) >= 0 ? 1 : 0;
  EXPECT_EQ(found, rows);
  EXPECT_EQ(GetFieldRectById(4001 + rows - 1, 0).top - GetFieldRectById(4001, 0).top,
            (rows - 1) * List().rowHeight);
  EXPECT_EQ(w.focusOrderCount, focusEntries + rows - cells);
  EXPECT_EQ(FindFocusOrderIndexOfField(4001 + rows - 1, 0), FindFocusOrderIndexOfField(4003, 0) + rows - cells);
  std::int32_t position = 0, count = 0;
  ASSERT_EQ(FieldLinkFind(2101, &position), 1);
  LinkEntryPairs(kWindowLinks, position, &count);
  EXPECT_EQ(count, 1 + rows);  // the Name field and every cell

  // A window with move-down lists moves what they name, and nothing else.
  List().minRows = 2;
  List().maxRows = 2;
  LayoutListsToWindow();
  const std::int32_t nameTop = GetFieldRectById(1, 0).top;
  const win::RECT cancelBefore = ChildRect(16384);
  const win::RECT recordBefore = ChildRect(16385);
  w.moveDown = 1;
  NewZeroedBlock(&w.moveDownLists[kMoveFields], 2);
  static_cast<std::int16_t*>(w.moveDownLists[kMoveFields])[0] = 1;
  NewZeroedBlock(&w.moveDownLists[kMoveChildren], 4);
  static_cast<std::int32_t*>(w.moveDownLists[kMoveChildren])[0] = 16385;
  List().minRows = 4;
  List().maxRows = 4;
  LayoutListsToWindow();
  EXPECT_EQ(GetFieldRectById(1, 0).top, nameTop + 2 * List().rowHeight);
  EXPECT_EQ(ChildRect(16385).top, recordBefore.top + 2 * List().rowHeight);
  EXPECT_EQ(ChildRect(16384).top, cancelBefore.top);
  w.moveDown = 0;

  // Shrinking again removes the added rows and their focus entries.
  List().minRows = 2;
  List().maxRows = 2;
  LayoutListsToWindow();
  EXPECT_EQ(FindFieldIndexById(4003, 0), -1);
  EXPECT_EQ(w.focusOrderCount, focusEntries - 1);
}

// A wider window widens a horizontal list by whole columns. Without
// move-right lists what lies right of it within its rows moves right; with
// them only what they name moves, a cell standing for its column in every
// visible row of its list.
TEST_F(ListScrollingTest, AWiderWindowWidensAHorizontalListAndMovesWhatLiesRight) {
  AppWindowSlot& w = AppWindows[0];
  SetHandleSize(&w.controls, 2 * static_cast<std::int32_t>(sizeof(ControlEntry)));
  ControlEntry& across = w.controls[1];
  across = ControlEntry{};
  across.id = kControlIdBase + 10;
  across.flags = kControlLaidOutToWindow;
  across.rowHeight = 20;
  across.rect = {400, 2, 439, 12};
  across.minRows = across.maxRows = 4;
  w.controlCount = 2;
  const std::int32_t name = FindFieldIndexById(1, 0);
  w.fields[name].rect = {450, 4, 500, 10};
  const win::RECT cellBefore = GetFieldRectById(4002, 0);
  LayoutListsToWindow();
  EXPECT_EQ(w.controls[1].rect.right, 400 + 4 * 20 - 1);
  EXPECT_EQ(w.fields[name].rect.left, 450 + 40);
  EXPECT_EQ(w.fields[name].rect.right, 500 + 40);
  EXPECT_EQ(GetFieldRectById(4002, 0).left, cellBefore.left);

  w.moveRight = 1;
  NewZeroedBlock(&w.moveRightLists[kMoveFields], 2);
  static_cast<std::int16_t*>(w.moveRightLists[kMoveFields])[0] = 4001;
  List().cellsPerRow = 1;
  w.controls[1].minRows = w.controls[1].maxRows = 6;
  LayoutListsToWindow();
  for (std::int32_t cell : {4001, 4002, 4003}) EXPECT_EQ(GetFieldRectById(cell, 0).left, cellBefore.left + 40) << cell;
  EXPECT_EQ(w.fields[name].rect.left, 450 + 40);
}

// A list shows as many rows as its record list holds, as the program counts.
TEST_F(ListScrollingTest, AnAttachedRecordListGivesTheListItsRows) {
  SetRecordListCounter([](std::int16_t list) { return list == 7 ? 25 : 0; });
  AttachRecordListToControl(9, 7);
  SetRecordListCounter(nullptr);
  EXPECT_EQ(List().rowCount, 25);
  int minimum = -1, maximum = -1;
  win::GetScrollRange(bar_, win::SB_CTL, &minimum, &maximum);
  EXPECT_EQ(maximum, 25 - List().rows);
}

}  // namespace
}  // namespace window_test

namespace window_test {
namespace {

// Dark pixels of the window in columns [left, right) of the rectangle.
int DarkPixels(win::HWND hwnd, const win::RECT& r, int left, int right) {
  int dark = 0;
  for (int x = left; x < right; ++x) {
    for (int y = r.top; y < r.bottom; ++y) {
      if ((win::headless::GetWindowPixel(hwnd, {x, y}) & 0xFF) < 0x80) ++dark;
    }
  }
  return dark;
}

TEST_F(WindowTest, LabelsAreDrawnWhereTheirAlignmentPutsThem) {
  ASSERT_EQ(OpenAppWindow(kTestKind, kTestWindow), 1);
  Pump();
  const AppWindowSlot& w = AppWindows[0];
  gdi::HDC dc = win::GetDC(w.hwnd);
  for (std::int32_t i = 0; i < w.itemCount; ++i) {
    gdi::FillRect(dc, &w.items[i].rect, static_cast<gdi::HBRUSH>(gdi::GetStockObject(gdi::WHITE_BRUSH)));
  }
  win::ReleaseDC(w.hwnd, dc);
  CurrentWindow = 0;
  SelectWindowPort(0);
  DrawDisplayItems();
  const win::RECT name = w.items[0].rect;  // "Name", left-aligned
  const win::RECT lines = w.items[5].rect;  // "Lines", right-aligned
  const int third = (name.right - name.left) / 3;
  EXPECT_GT(DarkPixels(w.hwnd, name, name.left, name.left + third), 0);
  EXPECT_EQ(DarkPixels(w.hwnd, name, name.right - third, name.right), 0);
  EXPECT_EQ(DarkPixels(w.hwnd, lines, lines.left, lines.left + third), 0);
  EXPECT_GT(DarkPixels(w.hwnd, lines, lines.right - third, lines.right), 0);
}

}  // namespace
}  // namespace window_test

namespace window_test {
namespace {

constexpr std::int32_t kCheckListType = 1;
std::vector<std::pair<std::int32_t, bool>> marks;

TEST_F(ListScrollingTest, DraggingFromAMarkedCellUnmarksEveryCellItCrosses) {
  marks.clear();
  SetCellMarkHandlers(
      kCheckListType, [](std::int32_t record, std::int32_t) { return record != 0; },
      [](std::int32_t cell, bool mark) { marks.emplace_back(cell, mark); });
  SetControlData(9, 4);  // one row more than the list shows
  AppWindowSlot& w = AppWindows[0];
  for (std::int32_t id = 4001; id <= 4003; ++id) w.fields[FindFieldIndexById(id, 0)].value = id;
  auto at = [&](std::int32_t y) {
    win::POINT p{w.fields[FindFieldIndexById(4001, 0)].rect.left + 5, y};
    win::ClientToScreen(w.hwnd, &p);
    return p;
  };
  const win::RECT first = GetFieldRectById(4001, 0);
  const std::int32_t row = List().rowHeight;
  win::headless::InjectMouseMove(at(first.top + 4));
  win::headless::InjectMouseButton(win::VK_LBUTTON, true);
  win::headless::InjectMouseMove(at(first.top + 4 + row), 20);
  win::headless::InjectMouseMove(at(first.top + 4 + 2 * row), 40);
  win::headless::InjectMouseMove(at(List().rect.bottom + 6), 60);
  win::headless::InjectMouseButton(win::VK_LBUTTON, false, 80);
  CurrentWindow = 0;
  SetPort(FrameWindow);  // another window's port is current, as on a display after the click
  EXPECT_EQ(FieldMouseTrack(FindFieldIndexById(4001, 0), kCheckListType), 4003);
  const std::vector<std::pair<std::int32_t, bool>> expected = {{4001, false}, {4002, false}, {4003, false}, {4003, false}};
  EXPECT_EQ(marks, expected);
  EXPECT_EQ(List().firstRow, 1);

  // A press held still on a cell marks that cell alone.
  marks.clear();
  const win::RECT second = GetFieldRectById(4002, 0);
  win::headless::InjectMouseMove(at(second.top + 2));
  win::headless::InjectMouseButton(win::VK_LBUTTON, true);
  win::headless::InjectMouseButton(win::VK_LBUTTON, false, 40);
  SetPort(FrameWindow);
  EXPECT_EQ(FieldMouseTrack(FindFieldIndexById(4002, 0), kCheckListType), 4002);
  EXPECT_EQ(marks.size(), 1u);
  SetCellMarkHandlers(kCheckListType, nullptr, nullptr);
  PumpAsMainLoop();
}

}  // namespace
}  // namespace window_test
