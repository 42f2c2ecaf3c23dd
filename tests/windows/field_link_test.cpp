// The field link index and field state: which fields show a record field,
// and what a change of one marks for redrawing, across two windows.
#include <gtest/gtest.h>

#include "win/painting.h"
#include "window_test_support.h"
#include "windows/event_queues.h"
#include "windows/field_redraw.h"
#include "windows/field_state.h"
#include "windows/window_accessors.h"

namespace window_test {
namespace {

std::int32_t PairCount(std::int32_t key) {
  std::int32_t position = 0, count = 0;
  if (FieldLinkFind(key, &position) == 0) return 0;
  LinkEntryPairs(kWindowLinks, position, &count);
  return count;
}

class LinkIndexTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearFieldLinkIndex();
    ClearAppEventQueues();
  }
  void TearDown() override { ClearFieldLinkIndex(); }
};

TEST_F(LinkIndexTest, PairsAreKeptOnceAndKeysInOrder) {
  AddFieldLinkEntry(kWindowLinks, 2101, 19, 3);
  AddFieldLinkEntry(kWindowLinks, 2101, 19, 3);
  EXPECT_EQ(PairCount(2101), 1);
  AddFieldLinkEntry(kWindowLinks, 3000, 19, 4);
  AddFieldLinkEntry(kWindowLinks, -5, 20, 1);  // keys compare as signed 16-bit values
  AddFieldLinkEntry(kWindowLinks, 0x10000, 20, 1);  // low 16 bits 0: never stored
  std::int32_t position = 0;
  EXPECT_EQ(FieldLinkFind(-5, &position), 1);
  EXPECT_EQ(position, 0);
  EXPECT_EQ(FieldLinkFind(0, &position), 0);

  RemoveFieldLink(kWindowLinks, 2101, 19, 3);
  EXPECT_EQ(FieldLinkFind(2101, &position), 0);
  EXPECT_EQ(position, 1);  // where 2101 would go, before 3000
  RemoveFieldLink(kWindowLinks, 2101, 19, 3);  // absent: nothing

  AddFieldLinkEntry(kWindowLinks, 3000, 21, 0);
  AddFieldLinkEntry(kWindowLinks, 3001, 19, 0);
  RemoveKindFromLinkIndex(19);
  EXPECT_EQ(PairCount(3000), 1);
  EXPECT_EQ(PairCount(3001), 0);
}

TEST_F(LinkIndexTest, UpdateLinksPostTheirProceduresForTheirRecordOnly) {
  AddFieldLink(2100, 7, 4);
  AddFieldLink(2100, 8, 6);
  std::int32_t position = 0, count = 0;
  ASSERT_EQ(UpdateLinkFind(2100, &position), 1);
  const LinkPair* pairs = LinkEntryPairs(kUpdateLinks, position, &count);
  PostLinkedUpdates(pairs, count, 7);
  ASSERT_EQ(CountAppEvents(5), 1);
  EXPECT_EQ(GetAppEvent(5, 0).first, 4);
  RemoveUpdateLink(2100, 7, 4);
  RemoveUpdateLink(2100, 8, 6);
  EXPECT_EQ(UpdateLinkFind(2100, &position), 0);
}

using RedrawTest = WindowTest;

bool HasUpdate(win::HWND hwnd) {
  win::RECT r;
  return win::GetUpdateRect(hwnd, &r, win::FALSE) != 0;
}

TEST_F(RedrawTest, AChangedRecordFieldRedrawsItsFieldsInEveryWindow) {
  ASSERT_EQ(OpenAppWindow(29, kTestWindow), 1);
  ASSERT_EQ(OpenAppWindow(30, kTestCombinedWindow), 1);
  // Both windows show account 7's name in field 1; the list rows show
  // other accounts.
  for (std::int32_t w = 0; w < 2; ++w) {
    SetFieldState(0, 7, 1, 0, w);
    SetAllFieldsChanged(w, 0);
    AppWindows[w].fieldsChanged = 0;
  }
  SetFieldState(FindFieldIndexById(4001, 0), 9, 1, 0, 0);
  SetAllFieldsChanged(0, 0);
  AppWindows[0].fieldsChanged = 0;
  Pump();
  ASSERT_FALSE(HasUpdate(AppWindows[0].hwnd));
  ASSERT_FALSE(HasUpdate(AppWindows[1].hwnd));
  CurrentWindow = 1;

  RedrawFieldOfRecord(2101, 8);  // no field shows account 8
  EXPECT_FALSE(IsFieldChangedBit(0, 0));
  EXPECT_FALSE(IsFieldChangedBit(0, 1));

  RedrawFieldOfRecord(2101, 7);
  EXPECT_EQ(CurrentWindow, 1);  // put back
  for (std::int32_t w = 0; w < 2; ++w) {
    EXPECT_TRUE(IsFieldChangedBit(0, w)) << w;
    EXPECT_EQ(AppWindows[w].fieldsChanged, 1);
    EXPECT_TRUE(HasUpdate(AppWindows[w].hwnd)) << w;
  }
  EXPECT_FALSE(IsFieldChangedBit(FindFieldIndexById(4001, 0), 0));

  // A change of the whole record reaches every field of the record type.
  SetFieldState(FindFieldIndexById(2, 0), 7, 1, 0, 0);
  SetAllFieldsChanged(0, 0);
  RedrawFieldOfRecord(2100, 7);
  EXPECT_TRUE(IsFieldChangedBit(FindFieldIndexById(2, 0), 0));
  EXPECT_TRUE(IsFieldChangedBit(0, 0));

  // Re-linking a field moves its pair; closing a window removes its kind.
  CurrentWindow = 0;
  SetFieldLinkKey(2, 0, 2103);
  EXPECT_EQ(PairCount(2103), 1);
  EXPECT_EQ(GetFieldLinkKey(2, 0), 2103);
  SetFieldLinkKey(2, 2103, 0);
  EXPECT_EQ(PairCount(2103), 0);
  EXPECT_EQ(GetFieldLinkKey(2, 0), 0);
  DisposeAppWindow(1);
  EXPECT_EQ(PairCount(2101), 4);
}

// Refresh All, event (9, -1, 0), redraws every field of every open window.
TEST_F(RedrawTest, RefreshAllRedrawsEveryFieldOfEveryWindow) {
  ASSERT_EQ(OpenAppWindow(29, kTestWindow), 1);
  ASSERT_EQ(OpenAppWindow(30, kTestCombinedWindow), 1);
  for (std::int32_t w = 0; w < 2; ++w) {
    SetAllFieldsChanged(w, 0);
    AppWindows[w].fieldsChanged = 0;
  }
  Pump();
  ASSERT_FALSE(HasUpdate(AppWindows[0].hwnd));
  CurrentWindow = 1;
  PostAppEvent(9, -1, 0);
  ProcessAppEvents();
  EXPECT_EQ(CurrentWindow, 1);
  for (std::int32_t w = 0; w < 2; ++w) {
    EXPECT_TRUE(HasUpdate(AppWindows[w].hwnd)) << w;
    EXPECT_EQ(AppWindows[w].fieldsChanged, 1) << w;
    for (std::int32_t i = 0; i < AppWindows[w].fieldCount; ++i) EXPECT_TRUE(IsFieldChangedBit(i, w)) << w << " " << i;
  }
}

TEST_F(RedrawTest, FieldStateMovesRectanglesBetweenTheRegions) {
  ASSERT_EQ(OpenAppWindow(29, kTestWindow), 1);
  const AppWindowSlot& w = AppWindows[0];
  std::int32_t check = FindFieldIndexById(4, 0);  // framed, clickable, enabled
  win::POINT inside{w.fields[check].rect.left + 2, w.fields[check].rect.top + 2};
  EXPECT_TRUE(gdi::PtInRegion(w.frameRegion, inside.x, inside.y));
  EXPECT_FALSE(gdi::PtInRegion(w.fillRegion, inside.x, inside.y));
  // A list cell ends the region walk.
  win::POINT cell{w.fields[7].rect.left + 2, w.fields[7].rect.top + 2};
  EXPECT_FALSE(gdi::PtInRegion(w.fillRegion, cell.x, cell.y));

  AppWindows[0].fieldsChanged = 0;
  SetFieldState(check, 0, 1, 1, 0);  // same value and state: nothing
  EXPECT_EQ(w.fieldsChanged, 0);
  SetFieldState(check, 0, 0, 1, 0);
  EXPECT_FALSE(gdi::PtInRegion(w.frameRegion, inside.x, inside.y));
  EXPECT_TRUE(gdi::PtInRegion(w.fillRegion, inside.x, inside.y));
  EXPECT_EQ(w.fieldsChanged, 1);
  SetFieldState(check, 0, 1, 1, 0);
  EXPECT_TRUE(gdi::PtInRegion(w.frameRegion, inside.x, inside.y));

  // A list cell is one of the list's shown rows and stays in its place
  // when the list scrolls: it is invalidated there (it was moved up by the
  // scroll, out of the list or onto the row above).
  Pump();
  AppWindows[0].controls[0].firstRow = 10;
  ASSERT_EQ(InvalidateField(7, 0, 0), 1);
  win::RECT invalid{};
  win::GetUpdateRect(w.hwnd, &invalid, win::FALSE);
  EXPECT_LT(invalid.top, w.fields[7].rect.bottom);
  EXPECT_GT(invalid.bottom, w.fields[7].rect.top);
  AppWindows[0].controls[0].firstRow = 0;
  EXPECT_EQ(InvalidateField(7, 0, 0), 1);

  // Colours and pictures by id; a missing id does nothing.
  SetFieldColour(1, 0x00FF00, 1);
  EXPECT_TRUE(w.fields[0].flags & kFieldHasColour);
  EXPECT_EQ(w.fields[0].colour, 0x00FF00u);
  ClearFieldColour(1, 0);
  EXPECT_FALSE(w.fields[0].flags & kFieldHasColour);
  SetFieldPicture(99, 3, 1);
  AddWindowHotField(3, 0);
  AddWindowHotField(5, 0);
  EXPECT_EQ(w.hotFields[1], 5);
  ClearWindowHotFields(0);
  EXPECT_EQ(w.hotFields, nullptr);
}

// Two framed fields in one place (pages of one window): hiding one keeps
// the other's frame; a hidden field is in neither region, and shown again
// it is framed once more.
TEST_F(RedrawTest, HidingAFieldKeepsTheRegionsOfAFieldInTheSamePlace) {
  ASSERT_EQ(OpenAppWindow(29, kTestWindow), 1);
  AppWindowSlot& w = AppWindows[0];
  const std::int32_t shown = FindFieldIndexById(4, 0);  // framed, clickable, enabled
  const std::int32_t twin = 1;
  ASSERT_NE(shown, twin);
  w.fields[twin].rect = w.fields[shown].rect;
  w.fields[twin].flags |= kFieldFramed | kFieldEnabled;
  CurrentWindow = 0;
  RebuildFieldRegions();
  const win::POINT inside{w.fields[shown].rect.left + 2, w.fields[shown].rect.top + 2};
  ASSERT_TRUE(gdi::PtInRegion(w.frameRegion, inside.x, inside.y));
  SetFieldHidden(twin, 1, 1, 0);
  EXPECT_TRUE(gdi::PtInRegion(w.frameRegion, inside.x, inside.y)) << "the field left in place keeps its frame";
  EXPECT_FALSE(gdi::PtInRegion(w.fillRegion, inside.x, inside.y));
  SetFieldHidden(shown, 1, 1, 0);
  EXPECT_FALSE(gdi::PtInRegion(w.frameRegion, inside.x, inside.y)) << "both hidden";
  EXPECT_FALSE(gdi::PtInRegion(w.fillRegion, inside.x, inside.y)) << "a hidden field is not filled either";
  SetFieldHidden(twin, 0, 1, 0);
  EXPECT_TRUE(gdi::PtInRegion(w.frameRegion, inside.x, inside.y));
}

TEST_F(RedrawTest, InvalidatingAFieldTakesOneUnitAboveRightAndBelow) {
  ASSERT_EQ(OpenAppWindow(29, kTestWindow), 1);
  Pump();
  AppWindows[0].fields[2].rect = win::RECT{10, 10, 50, 30};
  ASSERT_EQ(InvalidateField(2, 0, 0), 1);
  win::RECT r;
  win::GetUpdateRect(AppWindows[0].hwnd, &r, win::FALSE);
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.top, 9);
  EXPECT_EQ(r.right, 51);
  EXPECT_EQ(r.bottom, 31);
}

}  // namespace
}  // namespace window_test
