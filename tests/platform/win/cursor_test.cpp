// The program's own cursors, built from the pictures in its resources and
// shown with SetCursor.
#include <gtest/gtest.h>

#include "win/cursor.h"
#include "win/headless.h"

namespace win {
namespace {

// Any non-null instance stands for the program's own.
const HINSTANCE kProgram = reinterpret_cast<HINSTANCE>(1);

// Pixels are four bytes each, row after row with no padding, and the fourth byte is alpha. For a
// width of 32, the point (13, 4) reads byte (4 * 32 + 13) * 4 + 3 = 567. The picture must be
// non-null and the point inside it, as neither is checked here.
int AlphaAt(const headless::ShownCursor& shown, POINT p) {
  return shown.bgra[(static_cast<std::size_t>(p.y) * shown.width + p.x) * 4 + 3];
}

class CursorTest : public ::testing::Test {
 protected:
  void SetUp() override { headless::Reset(); }
  // Leaves a system shape current, so a program cursor set by one test does not outlast it.
  void TearDown() override { SetCursor(LoadCursor(nullptr, IDC_ARROW)); }
};

TEST_F(CursorTest, ProgramCursorsShowTheirPictureWithItsHotSpot) {
  struct Case {
    const char* name;
    POINT hotSpot;
  } cases[] = {{"ZORVhand", {13, 4}}, {"ZORVGlas", {12, 12}}, {"ZORVFing", {12, 1}}, {"ZORVCGui", {15, 15}}};
  for (const Case& c : cases) {
    HCURSOR cursor = LoadCursor(kProgram, c.name);
    ASSERT_NE(cursor, nullptr) << c.name;
    // Loading the same name again must give the same handle, not a second cursor.
    EXPECT_EQ(LoadCursor(kProgram, c.name), cursor) << c.name;
    SetCursor(cursor);
    EXPECT_EQ(GetCursor(), cursor);
    headless::ShownCursor shown = headless::CurrentCursor();
    EXPECT_TRUE(shown.visible) << c.name;
    EXPECT_EQ(shown.width, 32) << c.name;
    EXPECT_EQ(shown.height, 32) << c.name;
    EXPECT_EQ(shown.hotSpot.x, c.hotSpot.x) << c.name;
    EXPECT_EQ(shown.hotSpot.y, c.hotSpot.y) << c.name;
    // The hot spot lies on the drawing; the corner is see-through.
    ASSERT_NE(shown.bgra, nullptr);
    EXPECT_EQ(AlphaAt(shown, c.hotSpot), 255) << c.name;
    EXPECT_EQ(AlphaAt(shown, POINT{0, 0}), 0) << c.name;
  }
}

TEST_F(CursorTest, SystemShapesHaveNoPictureAndUnknownNamesNoCursor) {
  EXPECT_EQ(LoadCursor(kProgram, "ZORVnone"), nullptr);
  EXPECT_EQ(LoadCursor(kProgram, MAKEINTRESOURCE(77)), nullptr);
  // The name exists, but only under the program's instance; a null instance looks among the
  // system's cursors.
  EXPECT_EQ(LoadCursor(nullptr, "ZORVhand"), nullptr);
  // A picture cursor goes first, so the zero width and null picture below show that the system
  // shape replaced it.
  SetCursor(LoadCursor(kProgram, "ZORVGlas"));
  SetCursor(LoadCursor(nullptr, IDC_WAIT));
  headless::ShownCursor shown = headless::CurrentCursor();
  EXPECT_TRUE(shown.visible);
  EXPECT_EQ(shown.width, 0);
  EXPECT_EQ(shown.bgra, nullptr);
  ShowCursor(FALSE);
  EXPECT_FALSE(headless::CurrentCursor().visible);
  ShowCursor(TRUE);
  EXPECT_TRUE(headless::CurrentCursor().visible);
}

}  // namespace
}  // namespace win
