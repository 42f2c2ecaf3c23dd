// Decorations that read the window table: column lines over a list, titled
// hot fields, text in a scrolled list control, the background picture.
#include <gtest/gtest.h>

#include "core/drawing_port.h"
#include "core/field_text.h"
#include "core/port_text_style.h"
#include "core/resource_layouts.h"
#include "window_test_support.h"
#include "windows/field_state.h"
#include "windows/window_accessors.h"
#include "windows/window_decorations.h"

namespace window_test {
namespace {

constexpr std::int32_t kColumns = 9994;
constexpr std::int32_t kListControl = 9;

class DecorationsInWindows : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    SetUpDefaultFonts("MS Sans Serif", 8, "MS Sans Serif", 8, "MS Sans Serif", 8, false);
    ASSERT_EQ(OpenAppWindow(kTestKind, kTestWindow), 1);
    slot_ = CurrentSlot();
    ASSERT_NE(slot_, nullptr);
    win::ShowWindow(slot_->hwnd, win::SW_SHOW);
    SetPort(slot_->hwnd);
    bool release = false;
    held_ = GetPortDC(&release);
    gdi::RECT all{0, 0, 2000, 2000};
    EraseRect(&all);
  }
  void TearDown() override {
    ReleasePortDC(held_);
    SetPort(nullptr);
    DisposeAllPortRecords();
    DisposeStandardFonts();
    WindowTest::TearDown();
  }
  win::DWORD Pixel(int x, int y) { return win::headless::GetWindowPixel(slot_->hwnd, win::POINT{x, y}); }
  AppWindowSlot* slot_ = nullptr;
  gdi::HDC held_ = nullptr;
};

TEST_F(DecorationsInWindows, ColumnLinesInsideTheListOnly) {
  const std::int32_t index = FindControlIndex(kListControl, CurrentWindow);
  ASSERT_GE(index, 0);
  const gdi::RECT list = slot_->controls[index].rect;
  DrawListColumnLines(kColumns, kListControl);
  const int x = list.left + ScaleHorizontal(50);
  const int mid = (list.top + list.bottom) / 2;
  EXPECT_EQ(Pixel(x, mid), 0x808080u);
  EXPECT_EQ(Pixel(x + 1, mid), 0xFFFFFFu);
  int lines = 0;
  for (int px = list.left; px < list.right; ++px) lines += Pixel(px, mid) == 0x808080u;
  EXPECT_EQ(lines, 1);  // the position past the right edge is skipped
  DrawListColumnLines(1, kListControl);  // no such resource: nothing
}

TEST_F(DecorationsInWindows, TitledHotFieldsMakeRoomForTheirTitles) {
  AddWindowHotField(1, CurrentWindow);
  AddWindowHotField(2, CurrentWindow);
  const gdi::RECT first = slot_->fields[FindFieldIndexById(1, CurrentWindow)].rect;
  const gdi::RECT second = slot_->fields[FindFieldIndexById(2, CurrentWindow)].rect;
  DrawTitledFieldBox(kColumns, 1);
  const gdi::RECT a = slot_->fields[FindFieldIndexById(1, CurrentWindow)].rect;
  const gdi::RECT b = slot_->fields[FindFieldIndexById(2, CurrentWindow)].rect;
  EXPECT_EQ(a.right, first.right);
  EXPECT_LT(a.left, first.right);
  // The longer title takes more room.
  EXPECT_GT(second.right - b.left, first.right - a.left);
}

TEST_F(DecorationsInWindows, TextInAListControlIsClippedToIt) {
  const std::int32_t index = FindControlIndex(kListControl, CurrentWindow);
  const gdi::RECT list = slot_->controls[index].rect;
  gdi::RECT below{list.left, list.bottom + 10, list.right, list.bottom + 30};
  DrawTextJustifiedInControl("WWWW", kJustifyLeft, &below, kListControl);
  bool drawn = false;
  for (int x = list.left; x < list.right; ++x)
    for (int y = list.bottom; y < list.bottom + 40; ++y) drawn |= Pixel(x, y) != 0xFFFFFFu;
  EXPECT_FALSE(drawn);  // outside the list: nothing
  gdi::RECT inside{list.left + 2, list.top + 2, list.right - 2, list.top + 20};
  DrawTextJustifiedInControl("WWWW", kJustifyLeft, &inside, kListControl);
  for (int x = list.left; x < list.right; ++x)
    for (int y = list.top; y < list.top + 22; ++y) drawn |= Pixel(x, y) != 0xFFFFFFu;
  EXPECT_TRUE(drawn);
}

TEST_F(DecorationsInWindows, BackgroundPictureLeavesTheHotFieldsAlone) {
  AddWindowHotField(1, CurrentWindow);
  slot_->backgroundPicture = 9150;
  DrawPictureBackground(CurrentWindow);
  const gdi::RECT field = slot_->fields[FindFieldIndexById(1, CurrentWindow)].rect;
  EXPECT_EQ(Pixel((field.left + field.right) / 2, (field.top + field.bottom) / 2), 0xFFFFFFu);
  EXPECT_NE(Pixel(field.left - 10, field.top - 10), 0xFFFFFFu);  // the picture around it
  slot_->backgroundPicture = 0;
  DrawPictureBackground(CurrentWindow);
  EXPECT_EQ(Pixel(field.left - 10, field.top - 10), 0xFFFFFFu);  // erased
}

}  // namespace
}  // namespace window_test
