#include "windows/window_decorations.h"

#include <gtest/gtest.h>

#include "core/drawing_fixture.h"
#include "core/memory.h"
#include "core/resource_layouts.h"
#include "win/input.h"

namespace {

class Decorations : public drawing_test::DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    ColourDrawing = true;
    SetPort(window);
    bool release = false;
    held_ = GetPortDC(&release);  // drawing as inside a paint
    gdi::RECT all{0, 0, 400, 300};
    EraseRect(&all);
  }
  void TearDown() override {
    ReleasePortDC(held_);
    ColourDrawing = true;
    DrawingTest::TearDown();
  }
  gdi::HDC held_ = nullptr;
};

TEST_F(Decorations, ColourAndPlainForms) {
  gdi::RECT button{20, 20, 80, 40};
  DrawButtonBevel(&button, false);
  EXPECT_EQ(Pixel(17, 30), 0xC0C0C0u);  // the face frame around the inflated rectangle
  EXPECT_EQ(Pixel(18, 30), 0xFFFFFFu);  // light inside it
  gdi::COLORREF text = 0;
  GetPortTextColour(&text);
  EXPECT_EQ(text, 0u);  // colours put back

  ColourDrawing = false;
  EXPECT_FALSE(SetPortColours(0x0000FF, 0x00FF00));
  gdi::RECT plain{120, 20, 180, 40};
  DrawButtonBevel(&plain, false);
  EXPECT_EQ(Pixel(117, 30), 0u);  // the plain frame in the port's colour
  DrawHatchLines(&plain, 4);     // nothing in plain form
  EXPECT_EQ(Pixel(130, 28), 0xFFFFFFu);
}

TEST_F(Decorations, HatchLinesEveryStep) {
  gdi::RECT r{0, 100, 100, 110};
  DrawHatchLines(&r, 4);
  for (int y = 100; y < 110; ++y)
    EXPECT_EQ(Pixel(50, y) != 0xFFFFFFu, y == 104 || y == 108) << "y " << y;
  EXPECT_EQ(Pixel(0, 104), 0xFFFFFFu);  // from left + 1
}

TEST_F(Decorations, IndentLevels) {
  struct Case {
    int level, left, right;
  } cases[] = {{1, 10, 50}, {-1, 10, 50}, {0, 10, 50}, {-3, 10 + ScaleHorizontal(24), 50}, {2, 10 + ScaleHorizontal(12), 50 + ScaleHorizontal(12)}};
  for (const Case& c : cases) {
    gdi::RECT r{10, 0, 50, 10};
    IndentRect(&r, c.level);
    EXPECT_EQ(r.left, c.left) << c.level;
    EXPECT_EQ(r.right, c.right) << c.level;
  }
}

TEST_F(Decorations, TrackedButtonAnswersWhereItWasReleased) {
  gdi::RECT rect{200, 200, 220, 220};
  void* arrow = MakeArrowPolygon(&rect, 1);
  Pattern white{};
  GetIndPattern(&white, kPatternWhite);
  gdi::POINT inside{210, 210}, outside{300, 260};
  win::ClientToScreen(window, &inside);
  win::ClientToScreen(window, &outside);
  struct Case {
    gdi::POINT release;
    bool want;
  } cases[] = {{inside, true}, {outside, false}};
  for (const Case& c : cases) {
    win::headless::InjectMouseMove(inside);
    win::headless::InjectMouseButton(win::VK_LBUTTON, true);
    win::headless::InjectMouseMove(c.release, 20);
    win::headless::InjectMouseButton(win::VK_LBUTTON, false, 40);
    win::headless::AdvanceClock(50);  // the tracking loop polls without reading the clock
    EXPECT_EQ(TrackPolygonButton(arrow, &rect, white), c.want);
    win::MSG msg;
    while (win::PeekMessage(&msg, nullptr, 0x0200, 0x020E, win::PM_REMOVE)) {  // the mouse messages
    }
  }
  DisposeHandle(arrow);
}

}  // namespace
