// Draws a sample of everything the drawing layer offers into one surface and
// writes it as a PNG for a person to look at: the file named by
// ZORV_GFX_SAMPLE_PNG, or gfx_sample.png in the temporary folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "gfx_test_canvas.h"
#include "picture_folder.h"

namespace gdi_test {
namespace {

// The brush is never selected into the context, so it can be deleted straight after use.
void Fill(HDC dc, RECT r, COLORREF c) {
  HBRUSH b = CreateSolidBrush(c);
  FillRect(dc, &r, b);
  DeleteObject(b);
}

// The pixel at (x2, y2) is not drawn, as LineTo stops short of its end; callers allow for that.
// The old pen goes back first because a selected pen can't be deleted.
void Line(HDC dc, int x1, int y1, int x2, int y2, COLORREF c) {
  HPEN pen = CreatePen(PS_SOLID, 1, c);
  HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, x1, y1, nullptr);
  LineTo(dc, x2, y2);
  SelectObject(dc, old);
  DeleteObject(pen);
}

// A raised or sunken bevel two pixels deep, as buttons and fields draw them.
void Bevel(HDC dc, RECT r, bool raised) {
  // The face is painted first, since the edges are drawn over it.
  Fill(dc, r, RGB(192, 192, 192));
  const COLORREF light = raised ? RGB(255, 255, 255) : RGB(128, 128, 128);
  const COLORREF dark = raised ? RGB(128, 128, 128) : RGB(255, 255, 255);
  // Each pass draws a ring one pixel further in.
  for (int i = 0; i < 2; ++i) {
    Line(dc, r.left + i, r.bottom - 1 - i, r.left + i, r.top + i, light);
    Line(dc, r.left + i, r.top + i, r.right - 1 - i, r.top + i, light);
    // Running to bottom - i, one past the last row, makes the line include the lower right corner.
    // The top right corner is dark as well, because the light line before it stops one pixel
    // short.
    Line(dc, r.right - 1 - i, r.top + i, r.right - 1 - i, r.bottom - i, dark);
    // Drawn last, so it repaints the lower left pixel that the first light line had coloured.
    Line(dc, r.left + i, r.bottom - 1 - i, r.right - 1 - i, r.bottom - 1 - i, dark);
  }
}

void PatternSwatches(HDC dc, int top) {
  const BYTE patterns[][8] = {{0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55},
                              {0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x88, 0x22},
                              {0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88},
                              {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80}};
  int x = 10;
  for (const auto& p : patterns) {
    BYTE rows[16] = {};
    // Each one-bit row takes two bytes, hence the step of 2. The byte is inverted so that a set
    // pattern bit becomes a 0, drawn in the text colour: 0x88 is stored as 0x77.
    for (int i = 0; i < 8; ++i) rows[i * 2] = static_cast<BYTE>(~p[i]);
    HBITMAP bitmap = CreateBitmap(8, 8, 1, 1, rows);
    HBRUSH brush = CreatePatternBrush(bitmap);
    RECT r{x, top, x + 40, top + 30};
    FillRect(dc, &r, brush);
    DeleteObject(brush);
    DeleteObject(bitmap);
    x += 50;
  }
  // Relies on the hatch styles being consecutive numbers. The swatches carry on from x = 210,
  // after four patterns 50 apart, and the sixth ends at 440, inside the 480-pixel surface.
  for (int hatch = HS_HORIZONTAL; hatch <= HS_DIAGCROSS; ++hatch) {
    HBRUSH brush = CreateHatchBrush(hatch, RGB(0, 0, 160));
    RECT r{x, top, x + 30, top + 30};
    FillRect(dc, &r, brush);
    DeleteObject(brush);
    x += 40;
  }
}

void Shapes(HDC dc, int top) {
  // Keeps the two-pixel outline within each shape's bounds instead of centring it on the edge.
  HPEN pen = CreatePen(PS_INSIDEFRAME, 2, RGB(0, 0, 0));
  HBRUSH brush = CreateSolidBrush(RGB(255, 255, 160));
  HGDIOBJ oldPen = SelectObject(dc, pen), oldBrush = SelectObject(dc, brush);
  Rectangle(dc, 10, top, 70, top + 40);
  RoundRect(dc, 80, top, 150, top + 40, 16, 16);
  Ellipse(dc, 160, top, 230, top + 40);
  const POINT arrow[] = {{260, top + 20}, {280, top}, {280, top + 12}, {310, top + 12},
                         {310, top + 28}, {280, top + 28}, {280, top + 40}};
  // Polygon joins the seventh point back to the first, so the arrow needs no closing point.
  Polygon(dc, arrow, 7);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(pen);
  DeleteObject(brush);
  RECT focus{330, top, 400, top + 40};
  DrawFocusRect(dc, &focus);
  RECT inverted{410, top, 470, top + 40};
  Fill(dc, inverted, RGB(0, 128, 255));
  // Inverts only the middle 20 rows, turning 0, 128, 255 into 255, 127, 0 between two untouched
  // bands.
  RECT half{410, top + 10, 470, top + 30};
  InvertRect(dc, &half);
}

void Texts(HDC dc, int top) {
  const char* faces[] = {"MS Sans Serif", "Arial", "Times New Roman", "Courier New"};
  // A negative height asks for the character height without internal leading, where a positive one
  // would mean the whole cell.
  const LONG sizes[] = {-11, -13, -16};
  SetBkMode(dc, TRANSPARENT);
  int y = top;
  for (const char* face : faces) {
    int x = 10;
    for (LONG size : sizes) {
      for (LONG weight : {FW_NORMAL, FW_BOLD}) {
        LOGFONT lf{};
        lf.lfHeight = size;
        lf.lfWeight = weight;
        // Copies at most 31 characters; the zeroed structure supplies the terminator in the 32nd
        // place.
        std::strncpy(lf.lfFaceName, face, 31);
        HFONT font = CreateFontIndirect(&lf);
        HGDIOBJ old = SelectObject(dc, font);
        // Bytes are Windows-1252: 0xE9 is e acute and 0x80 the euro sign. The literal is split
        // because the digit 1 would otherwise be read as part of the hex escape.
        const char* text = "Caf\xE9 \x80" "1,234.56";
        TextOut(dc, x, y, text, static_cast<int>(std::strlen(text)));
        SIZE extent;
        GetTextExtentPoint32(dc, text, static_cast<int>(std::strlen(text)), &extent);
        // Widths vary with face, size and weight, so each sample starts 12 pixels after the
        // measured end of the last.
        x += extent.cx + 12;
        SelectObject(dc, old);
        DeleteObject(font);
      }
    }
    y += 22;
  }
  RECT box{10, y + 4, 200, y + 60};
  // The bevel is two pixels deep but starts three outside the box, leaving a one-pixel grey line
  // around the white.
  Bevel(dc, {box.left - 3, box.top - 3, box.right + 3, box.bottom + 3}, false);
  Fill(dc, box, RGB(255, 255, 255));
  DrawText(dc, "Word-wrapped text in a box, centred on each line by DrawText.", -1, &box, DT_WORDBREAK | DT_CENTER);
  SetBkMode(dc, OPAQUE);
  SetBkColor(dc, RGB(0, 0, 128));
  SetTextColor(dc, RGB(255, 255, 255));
  RECT bar{220, y + 4, 470, y + 24};
  DrawText(dc, "Opaque, right-aligned", -1, &bar, DT_RIGHT | DT_SINGLELINE | DT_VCENTER);
  // Puts the text colour back to black; the opaque mode and the dark blue background stay set on
  // the context.
  SetTextColor(dc, RGB(0, 0, 0));
}

void Picture(HDC dc, int top) {
  // With no file name the metafile is kept in memory. Calls on this context are recorded for
  // PlayMetaFile.
  HDC rec = CreateMetaFile(nullptr);
  HBRUSH brush = CreateSolidBrush(RGB(200, 0, 0));
  HGDIOBJ old = SelectObject(rec, brush);
  Ellipse(rec, 0, 0, 40, 40);
  SelectObject(rec, old);
  // Deleted before the picture is played, so playback has to work from what was recorded and not
  // from this handle.
  DeleteObject(brush);
  TestCanvas tile(16, 16, RGB(0, 160, 0));
  Fill(tile.dc(), {4, 4, 12, 12}, RGB(255, 255, 0));
  BitBlt(rec, 44, 12, 16, 16, tile.dc(), 0, 0, SRCCOPY);
  HMETAFILE picture = CloseMetaFile(rec);
  for (int i = 0; i < 3; ++i) {
    // The recording starts at 0, 0; moving the origin puts the three copies at x = 10, 80 and 150.
    SetViewportOrgEx(dc, 10 + i * 70, top, nullptr);
    PlayMetaFile(dc, picture);
  }
  // Without this reset everything below would land 150 pixels too far right and top pixels too
  // low.
  SetViewportOrgEx(dc, 0, 0, nullptr);
  DeleteMetaFile(picture);
  SetStretchBltMode(dc, COLORONCOLOR);
  StretchBlt(dc, 230, top, 48, 48, tile.dc(), 0, 0, 16, 16, SRCCOPY);
  Fill(dc, {290, top, 338, top + 48}, RGB(255, 128, 0));
  // And at the left end, exclusive-or at the right end of the same orange strip. The tile's yellow
  // centre leaves the orange unchanged here and gives 0, 127, 0 there.
  BitBlt(dc, 290, top, 16, 16, tile.dc(), 0, 0, SRCAND);
  BitBlt(dc, 322, top, 16, 16, tile.dc(), 0, 0, SRCINVERT);
}

TEST(Sample, DrawsEverythingIntoAPng) {
  Surface* surface = CreateSurface(480, 400);
  ASSERT_NE(surface, nullptr);
  HDC dc = CreateSurfaceDC(surface, {0, 0}, {}, nullptr);
  Fill(dc, {0, 0, 480, 400}, RGB(212, 208, 200));
  Bevel(dc, {10, 10, 110, 36}, true);
  Bevel(dc, {120, 10, 220, 36}, false);
  PatternSwatches(dc, 50);
  Shapes(dc, 95);
  Texts(dc, 150);
  Picture(dc, 330);
  DeleteSurfaceDC(dc);
  const char* env = std::getenv("ZORV_GFX_SAMPLE_PNG");
  const std::string path =
      env && *env ? env : PictureFile("gfx_sample.png");
  EXPECT_TRUE(WriteSurfacePNG(surface, path.c_str())) << path;
  // Only a coarse check that a real image was written; whether it looks right is left to the
  // person viewing it. file_size throws if there is no file.
  EXPECT_GT(std::filesystem::file_size(path), 1000u);
  DestroySurface(surface);
}

}  // namespace
}  // namespace gdi_test
