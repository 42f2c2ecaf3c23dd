// Resizing and moving a window's entries: the bottom and right edges of a
// control entry and a display item, and a control moved keeping its size;
// each extends the caller's change rectangle over the old and new areas,
// a display item's by its painted extra.
#include "windows/field_state.h"

#include <gtest/gtest.h>

#include "windows/window_table.h"

namespace {

bool Same(const win::RECT& a, const win::RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

class EntryGeometryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AppWindows[0] = AppWindowSlot{};
    controls_[0] = ControlEntry{};
    controls_[0].rect = win::RECT{10, 20, 110, 80};
    items_[0] = DisplayItemEntry{};
    items_[0].rect = win::RECT{10, 100, 60, 120};
    items_[0].flags = 0x10;  // painted beyond its rectangle
    AppWindows[0].controls = controls_;
    AppWindows[0].controlCount = 1;
    AppWindows[0].items = items_;
    AppWindows[0].itemCount = 1;
    WindowCount = 1;
    CurrentWindow = 0;
  }
  void TearDown() override {
    AppWindows[0] = AppWindowSlot{};
    WindowCount = 0;
    CurrentWindow = -1;
  }
  ControlEntry controls_[1];
  DisplayItemEntry items_[1];
};

TEST_F(EntryGeometryTest, ControlsAndItemsResizeAndMoveAndReportTheirChange) {
  win::RECT change{};
  SetControlBottom(0, 90, 130, &change);
  EXPECT_TRUE(Same(controls_[0].rect, win::RECT{10, 20, 130, 90}));
  EXPECT_TRUE(Same(change, win::RECT{10, 20, 130, 90}));  // the bottom strip and the right strip

  change = win::RECT{};
  MoveControlTo(0, 200, 300, &change);
  EXPECT_TRUE(Same(controls_[0].rect, win::RECT{300, 200, 420, 270}));
  EXPECT_TRUE(Same(change, win::RECT{10, 20, 420, 270}));

  change = win::RECT{};
  SetControlBottom(0, 270, 420, &change);  // nothing changes
  EXPECT_TRUE(Same(change, win::RECT{}));

  change = win::RECT{};
  SetItemBottom(0, 130, 60, &change);
  EXPECT_TRUE(Same(items_[0].rect, win::RECT{10, 100, 60, 130}));
  // Item type 0 with flag 0x10 paints one unit beyond its right and bottom.
  EXPECT_TRUE(Same(change, win::RECT{10, 120, 61, 131}));

  change = win::RECT{};
  SetControlBottom(5, 1, 1, &change);  // no such entry
  SetItemBottom(-1, 1, 1, &change);
  EXPECT_TRUE(Same(change, win::RECT{}));
}

}  // namespace
