// The static control's program icons: the icon its text names is drawn at
// its own size from the control's corner, its see-through pixels leaving
// the control's background; a new text shows another icon, and a name the
// program file lacks, or an icon whose sizes do not fit its data, shows
// none. A black rectangle is all window frame colour, whatever its text.
#include "controls_test_support.h"

#include <cstdint>

#include "win/program_resources.h"
#include "win/sysmetrics.h"

namespace win::testing {
namespace {

// 3 x 2: red, see-through, blue / see-through, green, see-through.
const std::uint8_t kCorner[] = {3, 0, 2, 0, 0, 0, 255, 255, 9, 9, 9, 0, 255, 0, 0, 255,
                                9, 9, 9, 0, 0, 255, 0, 255, 9, 9, 9, 0};
// 2 x 2: all yellow but a see-through top left.
const std::uint8_t kSquare[] = {2, 0, 2, 0, 0, 0, 0, 0, 0, 255, 255, 255, 0, 255, 255, 255, 0, 255, 255, 255};
// Says 4 x 4 and holds one pixel.
const std::uint8_t kShort[] = {4, 0, 4, 0, 0, 0, 255, 255};
const ProgramResource kIcons[] = {{RT_ICON, -1, "CORNER", kCorner, sizeof kCorner},
                                  {RT_ICON, -1, "SQUARE", kSquare, sizeof kSquare},
                                  {RT_ICON, -1, "SHORT", kShort, sizeof kShort}};

class StaticIconTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    RegisterProgramResources(kIcons, std::size(kIcons));
  }
  void TearDown() override {
    RegisterProgramResources(nullptr, 0);
    ControlsTest::TearDown();
  }
};

TEST_F(StaticIconTest, TheNamedIconShowsOverTheBackgroundAndChangesWithTheText) {
  HWND shown = Child(WC_STATIC, "CORNER", SS_ICON, 1, RECT{10, 10, 42, 42});
  UpdateWindow(parent);
  Pump();
  const DWORD back = headless::GetWindowPixel(shown, POINT{20, 20});
  const DWORD red = 0xFF0000, green = 0x00FF00, blue = 0x0000FF, yellow = 0xFFFF00;
  ASSERT_NE(back, red);
  ASSERT_NE(back, yellow);
  const struct Case {
    const char* name;
    DWORD pixels[3][3];  // rows of three, the last row and column beyond every icon
  } cases[] = {
      {"CORNER", {{red, back, blue}, {back, green, back}, {back, back, back}}},
      {"SQUARE", {{back, yellow, back}, {yellow, yellow, back}, {back, back, back}}},
      {"SHORT", {{back, back, back}, {back, back, back}, {back, back, back}}},
      {"NOSUCHICON", {{back, back, back}, {back, back, back}, {back, back, back}}},
  };
  for (const Case& c : cases) {
    SetWindowText(shown, c.name);
    UpdateWindow(shown);
    Pump();
    for (int y = 0; y < 3; ++y) {
      for (int x = 0; x < 3; ++x) {
        EXPECT_EQ(headless::GetWindowPixel(shown, POINT{x, y}), c.pixels[y][x]) << c.name << " at " << x << "," << y;
      }
    }
  }
}

TEST_F(StaticIconTest, ABlackRectangleIsFilledWithTheFrameColourWhateverItsText) {
  HWND box = Child(WC_STATIC, "CORNER", SS_BLACKRECT, 2, RECT{10, 10, 16, 13});
  UpdateWindow(parent);
  Pump();
  const COLORREF frame = GetSysColor(COLOR_WINDOWFRAME);
  const DWORD shown = static_cast<DWORD>(GetRValue(frame)) << 16 | GetGValue(frame) << 8 | GetBValue(frame);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 6; ++x) EXPECT_EQ(headless::GetWindowPixel(box, POINT{x, y}), shown) << x << "," << y;
  }
  EXPECT_NE(headless::GetWindowPixel(parent, POINT{12, 13}), shown) << "the parent below the rectangle";
}

}  // namespace
}  // namespace win::testing
