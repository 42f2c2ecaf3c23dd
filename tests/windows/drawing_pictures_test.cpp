// Sheets of drawing: each test draws one sheet in a headless window, checks
// what the drawing must show where a colour, an edge or a position is fixed,
// and writes it as a PNG file (not blank) into the folder that
// ZORV_SCREENSHOTS names, or this run's own picture folder, for a person to
// look at.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/drawing_fixture.h"
#include "core/field_text.h"
#include "core/memory.h"
#include "core/number_format.h"
#include "core/pictures.h"
#include "core/settings_list.h"
#include "win/headless.h"
#include "windows/window_decorations.h"
#include "picture_folder.h"

namespace {

// Draws groups of pictures, frames and texts into a 640 by 480 window, reads pixels back to check
// them, and saves the result as a PNG. The fixture erases the window to a grey face colour and
// holds one device context from SetUp to TearDown. Each test draws first, checks through At and
// Count, and calls Save last, so the image shows the finished sheet. Positions in the checks are
// the literal coordinates used in the drawing calls, so moving a shape means moving its checks
// too. Colours are passed in with red in the low byte, but At returns red in the high byte.
class DrawingPictures : public drawing_test::DrawingTest {
 protected:
  // The base SetUp comes first because the window used here comes from it. SetPort precedes
  // GetPortDC, so the context held is that of this window, and the back colour is set before the
  // erase that paints with it.
  void SetUp() override {
    DrawingTest::SetUp();
    win::SetWindowPos(window, nullptr, 0, 0, 640, 480, 0x0004 /* no z-order */);
    ColourDrawing = true;
    SetPort(window);
    bool release = false;
    held_ = GetPortDC(&release);
    gdi::COLORREF face = kShadeFace;
    SetPortBackColour(&face);
    gdi::RECT all{0, 0, 640, 480};
    EraseRect(&all);
    SetTextStyle(DataFont.fontNumber, 0, 9);
  }
  // Undoes SetUp in reverse: the held context goes back first, and the base fixture is torn down
  // last.
  void TearDown() override {
    ReleasePortDC(held_);
    DisposePictureCache();
    DrawingTest::TearDown();
  }
  // Writes the sheet; a sheet of one colour is a drawing that drew nothing.
  void Save(const std::string& name) {
    // The bottom right point stands for the background, so a sheet must leave it undrawn. More
    // than 500 points must differ from it.
    const win::DWORD corner = At(639, 479);
    EXPECT_GT(Count(0, 0, 640, 480, [corner](win::DWORD p) { return p != corner; }), 500) << name << " is blank";
    const std::string path = PictureFile(name);
    // An assertion, not an expectation: file_size throws when the file does not exist, so a failed
    // save must end the function here.
    ASSERT_TRUE(win::headless::SaveWindowPNG(window, path.c_str()));
    EXPECT_GT(std::filesystem::file_size(path), 1000u);
  }
  // The colour at a point of the window, 0xRRGGBB.
  win::DWORD At(int x, int y) const { return win::headless::GetWindowPixel(window, win::POINT{x, y}) & 0xFFFFFF; }
  static int Brightness(win::DWORD pixel) {
    return static_cast<int>(((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF));
  }
  // The three channels add up to at most 765; below 300 means they average under 100. Black text
  // passes, while the grey 0xC0C0C0, with a sum of 576, does not.
  static bool Dark(win::DWORD pixel) { return Brightness(pixel) < 3 * 100; }
  // The points of the rectangle (right and bottom excluded) that pass.
  template <typename Test>
  int Count(int left, int top, int right, int bottom, Test test) const {
    int count = 0;
    for (int y = top; y < bottom; ++y) {
      for (int x = left; x < right; ++x) count += test(At(x, y)) ? 1 : 0;
    }
    return count;
  }
  void Label(const char* text, int x, int y) {
    gdi::RECT r{x, y, x + 300, y + 16};
    DrawTextJustified(text, kJustifyLeft, &r);
  }
  gdi::HDC held_ = nullptr;
};

// Draws one copy of every decoration within x + 20 to x + 280, so copies at x = 0 and x = 320 fit
// side by side in the window.
void DrawDecorationSheet(DrawingPictures* sheet, int x) {
  gdi::RECT r{x + 20, 30, x + 120, 50};
  DrawButtonBevel(&r, false);
  r = {x + 160, 30, x + 260, 50};
  DrawButtonBevel(&r, true);
  r = {x + 20, 70, x + 160, 90};
  DrawBevelBox(&r, true);
  r = {x + 180, 70, x + 280, 90};
  DrawInsetFrame(&r, 2);
  r = {x + 20, 110, x + 120, 150};
  DrawShadowBox(&r);
  r = {x + 150, 110, x + 280, 150};
  DrawEtchedFrame(&r);
  r = {x + 20, 170, x + 120, 200};
  DrawShadowedFrame(&r);
  r = {x + 150, 170, x + 280, 200};
  DrawSunkenFrame(&r);
  r = {x + 20, 215, x + 280, 235};
  DrawCaptionedBox("Section", &r, true, true);
  r = {x + 20, 240, x + 280, 260};
  DrawCaptionedBox("Title Bar", &r, false, false);
  r = {x + 20, 270, x + 280, 340};
  DrawGroupBox("Group", &r);
  gdi::RECT hatch{x + 30, 290, x + 270, 335};
  DrawHatchLines(&hatch, 4);
  // The second tab starts 2 pixels before the first one ends, so the two overlap at their shared
  // edge.
  gdi::RECT tab1{x + 20, 350, x + 100, 372}, tab2{x + 98, 350, x + 178, 372};
  DrawFolderTab(&tab1, 372, "&Profile", true);
  DrawFolderTab(&tab2, 372, "&Selling", false);
  gdi::RECT line{x + 20, 390, x + 280, 392};
  DrawEtchedLine(&line, true);
  gdi::RECT circle{x + 20, 400, x + 50, 430};
  DrawEllipseInRect(&circle, 1, 14);
  gdi::RECT arrowBox{x + 70, 405, x + 90, 425};
  // One polygon serves both drawings, so its handle is disposed of only after the second. The
  // offset of 30 moves the box from x + 70..x + 90 to x + 100..x + 120, which is where the test
  // looks for red.
  void* arrow = MakeArrowPolygon(&arrowBox, 1);
  Pattern solid{};
  GetIndPattern(&solid, kPatternBlack);
  DrawPolygonAt(arrow, gdi::POINT{0, 0}, solid);
  FillPolygonInColour(arrow, gdi::POINT{30, 0}, 0x0000C0);
  DisposeHandle(arrow);
  gdi::RECT stripes{x + 150, 400, x + 280, 460};
  // With red in the low byte, 0xF0F0FF is a pale red that At reports as 0xFFF0F0.
  const gdi::COLORREF bands[2] = {0xF0F0FF, 0xE0FFE0};
  DrawStripes(&stripes, 8, false, bands);
  (void)sheet;
}

TEST_F(DrawingPictures, DecorationsInColourAndPlain) {
  Label("colour", 20, 6);
  DrawDecorationSheet(this, 0);
  // A raised button is lit just above its top and shaded just below its
  // bottom; a pressed one the other way round.
  EXPECT_GT(Brightness(At(70, 29)), Brightness(At(70, 50)));
  // The pressed button is sampled on the first and last rows inside its rectangle, 30 and 49,
  // whereas the raised one is sampled one row outside, at 29 and 50. Both use the middle column.
  EXPECT_LT(Brightness(At(210, 30)), Brightness(At(210, 49)));
  // The arrow filled in colour is red, the stripes carry their first band.
  EXPECT_GT(Count(100, 405, 121, 426, [](win::DWORD p) { return p == 0xC00000; }), 20);
  EXPECT_GT(Count(150, 400, 280, 460, [](win::DWORD p) { return p == 0xFFF0F0; }), 100);
  // ColourDrawing is global and is read while drawing, so it must change before the second sheet
  // and go back afterwards.
  ColourDrawing = false;
  Label("plain", 340, 6);
  DrawDecorationSheet(this, 320);
  ColourDrawing = true;
  // The plain raised button spans x 340 to 440 and y 30 to 50, so 390 is its middle column, and
  // rows 28 and 51 are the second ones outside its top and bottom.
  EXPECT_EQ(At(390, 28), 0u) << "plain buttons are framed in black";
  EXPECT_EQ(At(390, 51), 0u);
  Save("decorations.png");
}

TEST_F(DrawingPictures, ButtonTrackingPressedAndReleased) {
  Label("released", 20, 10);
  Label("pressed", 200, 10);
  gdi::RECT released{30, 40, 130, 62}, pressed{210, 40, 310, 62};
  DrawButtonBevel(&released, false);
  DrawButtonBevel(&pressed, true);
  gdi::RECT r1{50, 90, 80, 120}, r2{230, 90, 260, 120};
  void* a = MakeArrowPolygon(&r1, 2);
  void* b = MakeArrowPolygon(&r2, 2);
  Pattern white{}, black{};
  GetIndPattern(&white, kPatternWhite);
  GetIndPattern(&black, kPatternBlack);
  // The fill comes before the frame, so the outline stays visible on top of it.
  FillPoly(a, white);  // how the tracker leaves a button on release
  FramePoly(a);
  FillPoly(b, black);  // how it shows while the pointer is inside
  FramePoly(b);
  DisposeHandle(a);
  DisposeHandle(b);
  // Only the frame of the released arrow is black; the pressed one is
  // filled.
  const int releasedBlack = Count(50, 90, 81, 121, [](win::DWORD p) { return p == 0; });
  const int pressedBlack = Count(230, 90, 261, 121, [](win::DWORD p) { return p == 0; });
  EXPECT_GT(pressedBlack, releasedBlack + 100);
  EXPECT_GT(Brightness(At(80, 39)), Brightness(At(80, 62))) << "released: lit at the top";
  EXPECT_LT(Brightness(At(260, 40)), Brightness(At(260, 61))) << "pressed: shaded at the top";
  Save("button_tracking.png");
}

TEST_F(DrawingPictures, AmountsAlignedAndTextsCut) {
  // Stands in for the settings list: item 9 gives the minus form and item 10 the bracketed one.
  // LoadNumberTexts has to run after the source changes, both here and when it is removed below.
  SettingsListSource = [](std::int16_t item) { return sys::CString(item == 9 ? "-" : item == 10 ? "(-)" : ""); };
  LoadNumberTexts();
  const NumberFormat saved = LocalNumberFormat;
  const gdi::COLORREF white = 0xFFFFFF;
  SetPortBackColour(&white);
  gdi::RECT area{0, 0, 640, 480};
  EraseRect(&area);
  Label("right-aligned (code 2)", 20, 4);
  Label("decimal-aligned (code 3)", 330, 4);
  const double values[] = {1234.56, -7.5, 0.25, -123456.0};
  int y = 24;
  // The starting values lie at the opposite ends, so the first point found replaces both. If no
  // ink is found, rightmostInk stays 0 and its check fails.
  int rightmostInk = 0, leftmostInk = 640;
  // Each style takes 16 rows for its heading, 64 for four amounts and 4 as a gap, 84 in all. Five
  // styles bring y from 24 to 444, which leaves just enough room for the last two fields above
  // 480.
  for (int style = 0; style <= 4; ++style) {
    LocalNumberFormat = NumberFormat{2, 3, 1, ".", ",", "$", 0, 0, style};
    char heading[40];
    std::snprintf(heading, sizeof heading, "negative form %d", style);
    Label(heading, 20, y);
    y += 16;
    for (double value : values) {
      const sys::CString text = FormatCurrency(value, 2, 0);
      gdi::RECT right{120, y, 300, y + 16}, decimal{430, y, 610, y + 16};
      FrameRect(&right);
      FrameRect(&decimal);
      DrawFieldTextPlain(text, kJustifyRight, &right, 0);
      DrawFieldTextPlain(text, kJustifyDecimal, &decimal, 0);
      // The scan stays inside the field, columns 122 to 298, because the black frame would
      // otherwise count as ink.
      for (int x = right.left + 2; x < right.right - 1; ++x) {
        for (int row = y + 2; row < y + 14; ++row) {
          if (!Dark(At(x, row))) continue;
          rightmostInk = std::max(rightmostInk, x);
          leftmostInk = std::min(leftmostInk, x);
        }
      }
      y += 16;
    }
    y += 4;
  }
  // Right-aligned amounts end at the field's right edge and leave its left
  // part empty.
  EXPECT_GE(rightmostInk, 300 - 10);
  EXPECT_GT(leftmostInk, 120 + 40);
  // The format, the source and the loaded texts are global, so all three are put back for the
  // tests that follow.
  LocalNumberFormat = saved;
  SettingsListSource = nullptr;
  LoadNumberTexts();
  Label("clipped:", 20, y + 6);
  gdi::RECT clipped{120, y + 4, 220, y + 22};
  FrameRect(&clipped);
  TextFormat style;
  DrawWrappedText("A description far too long for its field", &clipped, style, 0);
  Label("ellipsised:", 330, y + 6);
  gdi::TEXTMETRIC tm{};
  GetPortTextMetrics(&tm);
  gdi::RECT cut{430, y + 4, 560, y + 4 + tm.tmHeight + tm.tmExternalLeading};  // one line: the last one
  FrameRect(&cut);
  DrawTextInLines("C:\\Accounts\\Clients\\Northwind Traders\\Company.zdt", &cut, kJustifyLeft, true);
  // Neither text runs past its field.
  EXPECT_EQ(Count(222, y + 4, 325, y + 22, Dark), 0) << "the clipped text stops at its field";
  // An empty field would also pass the check for overrun, so this one demands ink inside the
  // frame. The overrun check ends at column 325, before the next label starts at 330.
  EXPECT_GT(Count(121, y + 5, 219, y + 21, Dark), 10);
  EXPECT_EQ(Count(562, y + 4, 640, cut.bottom, Dark), 0) << "the cut path stops at its field";
  EXPECT_GT(Count(431, y + 5, 559, cut.bottom - 1, Dark), 10);
  Save("field_text.png");
}

TEST_F(DrawingPictures, PicturesAlignedStretchedTiledAndMasked) {
  Label("aligned 0-4", 10, 4);
  for (int alignment = 0; alignment <= 4; ++alignment) {
    gdi::RECT box{10 + alignment * 70, 24, 10 + alignment * 70 + 59, 24 + 59};
    FrameRect(&box);
    DrawPicture(alignment, 654, &box, false);
  }
  Label("stretched, fitted, covering", 10, 94);
  gdi::RECT fill{10, 114, 209, 163}, fit{220, 114, 339, 183}, cover{350, 114, 409, 163};
  DrawPictureInRect(0, 450, &fill, 1, true);
  FrameRect(&fit);
  DrawPictureInRect(2, 450, &fit, 2, true);
  DrawPictureCentred(450, 0, &cover);
  Label("tiled", 10, 194);
  // Two rows of eight tiles, 40 pixels apart, with each rectangle 39 wide and high.
  for (int y = 214; y < 294; y += 40)
    for (int x = 10; x < 330; x += 40) {
      gdi::RECT tile{x, y, x + 39, y + 39};
      DrawPicture(0, 9070, &tile, false);
    }
  Label("masked over a pattern, and unmasked", 10, 304);
  gdi::RECT patterned{10, 324, 209, 423};
  Pattern pattern{};
  GetIndPattern(&pattern, 9);
  SetPortTextColour(0x808000);
  FillRectPattern(&patterned, pattern);
  // The text colour is port state that colours the pattern, so it goes back to black before the
  // pictures are drawn.
  SetPortTextColour(0);
  gdi::RECT seal{30, 340, 77, 387}, big{100, 330, 199, 417}, opaque{230, 340, 277, 387};
  DrawPictureInRect(0, 16900, &seal, 0, false);
  DrawPictureInRect(2, 16900, &big, 2, false);
  gdi::RECT secondPatch{220, 324, 300, 423};
  SetPortTextColour(0x808000);
  FillRectPattern(&secondPatch, pattern);
  SetPortTextColour(0);
  DrawPictureInRect(0, 16900, &opaque, 0, true);
  // Every aligned box shows its picture; the tiles repeat every 40 pixels.
  for (int alignment = 0; alignment <= 4; ++alignment) {
    const int left = 10 + alignment * 70;
    EXPECT_GT(Count(left + 1, 25, left + 59, 83, [](win::DWORD p) { return p != 0xC0C0C0; }), 50) << alignment;
  }
  EXPECT_GT(Count(10, 214, 330, 294, [](win::DWORD p) { return p != 0xC0C0C0; }), 1000);
  // Nine points of the first tile are compared with its right and lower neighbours; for example
  // (17, 225) must match (57, 225) and (17, 265).
  for (int dx : {0, 7, 19}) {
    for (int dy : {3, 11, 25}) {
      EXPECT_EQ(At(10 + dx, 214 + dy), At(50 + dx, 214 + dy)) << dx << " " << dy;
      EXPECT_EQ(At(10 + dx, 214 + dy), At(10 + dx, 254 + dy)) << dx << " " << dy;
    }
  }
  Save("pictures.png");
}

}  // namespace
