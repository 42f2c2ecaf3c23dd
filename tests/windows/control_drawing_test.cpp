// Pop-up fields on the test window: choice lists built, loaded and read,
// the choice menu's columns, a choice picked from the menu under a field
// with the keyboard (or none), the arrow drawn in a narrow box, the colour
// saver, and the arrow button tracked and put back.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/drawing_port.h"
#include "core/memory.h"
#include "core/port_text_style.h"
#include "win/input.h"
#include "win/menus.h"
#include "window_test_support.h"
#include "windows/control_drawing.h"
#include "windows/window_accessors.h"
#include "windows/window_decorations.h"

namespace window_test {
namespace {

class ControlDrawing : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    SetUpDefaultFonts("MS Sans Serif", 8, "MS Sans Serif", 8, "MS Sans Serif", 8, false);
    InitStandardColours();
    ColourDrawing = true;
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
  // Navy as the window's pixels show it (red in the high byte).
  static constexpr win::DWORD kNavyPixel = 0x000080;
  AppWindowSlot* slot_ = nullptr;
  gdi::HDC held_ = nullptr;
};

TEST_F(ControlDrawing, ChoiceListsHoldTheirItemsInOrder) {
  void* list = NewEmptyStringList();
  EXPECT_EQ(PopupItemCount(list), 0);
  for (const char* text : {"Net 30", "", "C.O.D."}) AppendStringToList(text, &list);
  EXPECT_EQ(PopupItemCount(list), 3);
  struct Case {
    std::int32_t n;
    const char* text;
  } cases[] = {{0, ""}, {1, "Net 30"}, {2, ""}, {3, "C.O.D."}, {4, ""}, {-1, ""}};
  for (const Case& c : cases) EXPECT_STREQ(GetPopupItemText(list, c.n), c.text) << c.n;
  EXPECT_STREQ(GetPopupItemText(nullptr, 1), "");
  char buffer[256];
  CopyPopupItemText(buffer, list, 3);
  EXPECT_STREQ(buffer, "C.O.D.");
  DisposeHandle(list);

  void* loaded = LoadStringListAsChoices(kTestWindow);  // the test window's labels
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(PopupItemCount(loaded), 6);
  EXPECT_STREQ(GetPopupItemText(loaded, 1), "Name");
  EXPECT_STREQ(GetPopupItemText(loaded, 6), "Lines");
  DisposeHandle(loaded);
  EXPECT_EQ(LoadStringListAsChoices(1), nullptr);
}

TEST_F(ControlDrawing, FortyFiveChoicesShowThreeColumnsWithTheCurrentOneChecked) {
  void* list = NewEmptyStringList();
  for (int i = 1; i <= 45; ++i) AppendStringToList(std::to_string(i).c_str(), &list);
  win::HMENU menu = BuildChoiceMenu(list, 22, 0);
  ASSERT_EQ(win::GetMenuItemCount(menu), 45);
  for (int position = 0; position < 45; ++position) {
    const win::UINT state = win::GetMenuState(menu, position, win::MF_BYPOSITION);
    EXPECT_EQ((state & win::MF_MENUBARBREAK) != 0, position == 20 || position == 40) << position;
    EXPECT_EQ((state & win::MF_CHECKED) != 0, position == 22) << position;
    EXPECT_EQ(win::GetMenuItemID(menu, position), static_cast<win::UINT>(position + 1));
  }
  win::DestroyMenu(menu);
  DisposeHandle(list);
}

TEST_F(ControlDrawing, AChoiceIsPickedFromTheMenuUnderTheField) {
  const std::int32_t field = FindFieldIndexById(5, CurrentWindow);  // the Terms pop-up field
  ASSERT_GE(field, 0);
  struct Case {
    std::vector<win::UINT> keys;
    std::int32_t answer, current;
  } cases[] = {
      {{win::VK_DOWN, win::VK_DOWN, win::VK_RETURN}, 1, 2},  // the list opens on the current label
      {{win::VK_RETURN}, 0, 2},                             // the current one again
      {{win::VK_HOME, win::VK_DOWN, win::VK_RETURN}, 1, 1},
      {{win::VK_END, win::VK_RETURN}, 1, 5},
      {{win::VK_ESCAPE}, 0, 5},
  };
  std::int32_t current = 0;
  for (const Case& c : cases) {
    for (win::UINT key : c.keys) win::headless::PressKey(key);
    EXPECT_EQ(TrackFieldPopup(field, kTestWindow, &current, 0), c.answer);
    EXPECT_EQ(current, c.current);
  }
  std::int32_t oneBased = 3;
  win::headless::PressKey(win::VK_UP);
  win::headless::PressKey(win::VK_RETURN);
  EXPECT_EQ(TrackFieldPopupOneBased(field, kTestWindow, &oneBased, 0), 1);
  EXPECT_EQ(oneBased, 2);
  EXPECT_EQ(TrackFieldPopup(field, 1, &current, 0), 0);  // no such list
  Pump();
  DrawPopupFieldChoice(5, nullptr, 0, 0);
  EXPECT_EQ(Pixel(GetFieldRect(field, CurrentWindow).left + 6, GetFieldRect(field, CurrentWindow).top + 6),
            0xFFFFFFu);  // the text area
}

TEST_F(ControlDrawing, TheArrowFitsANarrowBox) {
  const gdi::RECT narrow{10, 10, 17, 30};
  DrawPopupArrow(&narrow, false);
  int navy = 0;
  for (int x = 10; x < 17; ++x)
    for (int y = 10; y < 30; ++y) navy += Pixel(x, y) == kNavyPixel;
  EXPECT_GT(navy, 0);
  EXPECT_EQ(Pixel(10, 10), 0xFFFFFFu);  // the raised bevel's light corner
  EXPECT_EQ(Pixel(16, 29), kGrey);
  DrawBevelFrame(&narrow, true);
  EXPECT_EQ(Pixel(10, 10), kGrey);
}

TEST_F(ControlDrawing, TheColourSaverPutsBackOnlyWhatItChanged) {
  gdi::COLORREF text = 0, back = 0;
  SetPortColours(0x123456, 0xABCDEF);
  { PortColourSaver untouched; }
  SavePortColours(&text, &back);
  EXPECT_EQ(text, 0x123456u);
  EXPECT_EQ(back, 0xABCDEFu);
  {
    PortColourSaver saver;
    saver.SetColours(0x0000FF, 0x00FF00);
    SavePortColours(&text, &back);
    EXPECT_EQ(text, 0x0000FFu);
  }
  SavePortColours(&text, &back);
  EXPECT_EQ(text, 0x123456u);
  EXPECT_EQ(back, 0xABCDEFu);
}

TEST_F(ControlDrawing, TheArrowButtonAnswersWhereItWasReleasedAndPutsBackWhatItCovered) {
  const gdi::RECT rect{200, 100, 218, 120};
  gdi::POINT inside{208, 110}, outside{300, 200};
  win::ClientToScreen(slot_->hwnd, &inside);
  win::ClientToScreen(slot_->hwnd, &outside);
  for (const auto& [release, want] : {std::pair{inside, true}, std::pair{outside, false}}) {
    win::headless::InjectMouseMove(inside);
    win::headless::InjectMouseButton(win::VK_LBUTTON, true);
    win::headless::InjectMouseMove(release, 20);
    win::headless::InjectMouseButton(win::VK_LBUTTON, false, 40);
    win::headless::AdvanceClock(50);
    EXPECT_EQ(TrackPopupArrowButton(&rect), want);
    EXPECT_EQ(Pixel(205, 118), 0xFFFFFFu);  // the white under the button again
    win::MSG msg;
    while (win::PeekMessage(&msg, nullptr, 0x0200, 0x020E, win::PM_REMOVE)) {
    }
  }
  DrawPopupArrowButton(false, &rect);
  EXPECT_EQ(Pixel(209, 118), kNavyPixel);  // the triangle's tip on the inner bottom
  DrawPopupArrowButtonGrey(false, &rect);
  EXPECT_EQ(Pixel(209, 118), kGrey);
}

}  // namespace
}  // namespace window_test
