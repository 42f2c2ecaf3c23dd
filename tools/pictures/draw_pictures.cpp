// Draws the program's own numbered pictures ("PICT" + number) and its
// icons with simple shapes and writes each as a PNG file into the folder
// given as argument:
//   build/release/bin/draw_pictures resources/program/pictures
// A picture whose number is followed by a mask (n + 1) is black where the
// picture shows and white where the background shows through; the picture
// itself is black where it is transparent. An icon ("icon_" + its name in
// small letters) is see-through wherever it was left in the key colour.

#include <png.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "gfx/gdi.h"

namespace {

using namespace gdi;

struct Canvas {
  HDC dc;
  HBITMAP bitmap;
  int width, height;
};

Canvas NewCanvas(int width, int height, COLORREF background) {
  HDC screen = CreateScreenDC();
  Canvas c{CreateCompatibleDC(screen), CreateCompatibleBitmap(screen, width, height), width, height};
  DeleteDC(screen);
  SelectObject(c.dc, c.bitmap);
  RECT all{0, 0, width, height};
  HBRUSH brush = CreateSolidBrush(background);
  FillRect(c.dc, &all, brush);
  DeleteObject(brush);
  return c;
}

void Box(const Canvas& c, RECT r, COLORREF fill, COLORREF line) {
  HBRUSH brush = CreateSolidBrush(fill);
  HPEN pen = CreatePen(PS_SOLID, 1, line);
  HGDIOBJ oldBrush = SelectObject(c.dc, brush), oldPen = SelectObject(c.dc, pen);
  Rectangle(c.dc, r.left, r.top, r.right, r.bottom);
  SelectObject(c.dc, oldBrush);
  SelectObject(c.dc, oldPen);
  DeleteObject(brush);
  DeleteObject(pen);
}

void Disc(const Canvas& c, RECT r, COLORREF fill, COLORREF line) {
  HBRUSH brush = CreateSolidBrush(fill);
  HPEN pen = CreatePen(PS_SOLID, 1, line);
  HGDIOBJ oldBrush = SelectObject(c.dc, brush), oldPen = SelectObject(c.dc, pen);
  Ellipse(c.dc, r.left, r.top, r.right, r.bottom);
  SelectObject(c.dc, oldBrush);
  SelectObject(c.dc, oldPen);
  DeleteObject(brush);
  DeleteObject(pen);
}

void Poly(const Canvas& c, std::vector<POINT> points, COLORREF fill, COLORREF line) {
  HBRUSH brush = CreateSolidBrush(fill);
  HPEN pen = CreatePen(PS_SOLID, 1, line);
  HGDIOBJ oldBrush = SelectObject(c.dc, brush), oldPen = SelectObject(c.dc, pen);
  Polygon(c.dc, points.data(), static_cast<int>(points.size()));
  SelectObject(c.dc, oldBrush);
  SelectObject(c.dc, oldPen);
  DeleteObject(brush);
  DeleteObject(pen);
}

void Line(const Canvas& c, int x1, int y1, int x2, int y2, int width, COLORREF colour) {
  HPEN pen = CreatePen(PS_SOLID, width, colour);
  HGDIOBJ old = SelectObject(c.dc, pen);
  MoveToEx(c.dc, x1, y1, nullptr);
  LineTo(c.dc, x2, y2);
  SelectObject(c.dc, old);
  DeleteObject(pen);
}

void Text(const Canvas& c, int x, int y, const char* text, int height, bool bold, COLORREF colour) {
  LOGFONT lf{};
  lf.lfHeight = -height;
  lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
  std::strcpy(lf.lfFaceName, "Arial");
  HFONT font = CreateFontIndirect(&lf);
  HGDIOBJ old = SelectObject(c.dc, font);
  SetBkMode(c.dc, TRANSPARENT);
  SetTextColor(c.dc, colour);
  TextOut(c.dc, x, y, text, static_cast<int>(std::strlen(text)));
  SelectObject(c.dc, old);
  DeleteObject(font);
}

// The canvas's pixels, top row first, blue-green-red-unused.
std::vector<std::uint8_t> CanvasPixels(const Canvas& c) {
  BITMAPINFO info{};
  info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), c.width, -c.height, 1, 32};
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(c.width) * c.height * 4);
  SelectObject(c.dc, GetStockObject(WHITE_BRUSH));
  HDC screen = CreateScreenDC();
  DeleteDC(c.dc);  // the bitmap may not stay selected while its bits are read
  GetDIBits(screen, c.bitmap, 0, static_cast<UINT>(c.height), pixels.data(), &info, DIB_RGB_COLORS);
  DeleteDC(screen);
  DeleteObject(c.bitmap);
  return pixels;
}

bool Save(const Canvas& c, const std::string& folder, int number) {
  const BITMAPINFOHEADER header{sizeof(BITMAPINFOHEADER), c.width, -c.height, 1, 32};
  const std::vector<std::uint8_t> pixels = CanvasPixels(c);
  std::vector<BYTE> dib(sizeof header + pixels.size());
  std::memcpy(dib.data(), &header, sizeof header);
  std::memcpy(dib.data() + sizeof header, pixels.data(), pixels.size());
  const std::string path = folder + "/pict" + std::to_string(number) + ".png";
  bool ok = SavePackedDibAsImage(dib.data(), dib.size(), "image/png", path.c_str());
  std::printf("%s %s\n", ok ? "wrote" : "FAILED", path.c_str());
  return ok;
}

constexpr COLORREF kIconKey = 0xFF00FF;

// Writes the canvas as an icon: pixels left in the key colour see-through.
bool SaveIcon(const Canvas& c, const std::string& folder, const char* name) {
  std::vector<std::uint8_t> pixels = CanvasPixels(c);
  for (std::size_t i = 0; i < pixels.size(); i += 4) {
    const bool key = pixels[i] == 0xFF && pixels[i + 1] == 0 && pixels[i + 2] == 0xFF;
    pixels[i + 3] = key ? 0 : 0xFF;
    if (key) pixels[i] = pixels[i + 2] = 0;
  }
  std::string file = "icon_";
  for (const char* p = name; *p != 0; ++p) file += static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
  const std::string path = folder + "/" + file + ".png";
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(c.width);
  image.height = static_cast<png_uint_32>(c.height);
  image.format = PNG_FORMAT_BGRA;
  const bool ok = png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr) != 0;
  std::printf("%s %s\n", ok ? "wrote" : "FAILED", path.c_str());
  return ok;
}

constexpr COLORREF kInk = 0x202020, kTeal = 0x606000, kLightTeal = 0xC8C880, kPaper = 0xFFFFFF,
                   kFace = 0xC0C0C0, kGold = 0x30A0E0, kRed = 0x3030C0, kGreen = 0x409040, kBlue = 0xB06020;

// A ledger book: the sign of the company file, used as background mark.
void Logo(const std::string& folder) {
  Canvas c = NewCanvas(160, 48, kFace);
  Box(c, {4, 6, 40, 42}, kTeal, kInk);
  for (int y = 14; y < 40; y += 6) Line(c, 10, y, 34, y, 1, kLightTeal);
  Text(c, 48, 12, "zorv", 24, true, kTeal);
  Save(c, folder, 450);
}

// A small round badge with a letter.
void Badge(const std::string& folder, int number, COLORREF colour, const char* letter) {
  Canvas c = NewCanvas(16, 16, kPaper);
  Disc(c, {0, 0, 16, 16}, colour, colour);
  Text(c, 4, 1, letter, 12, true, kPaper);
  Save(c, folder, number);
}

void Tick(const std::string& folder, int number, bool on) {
  Canvas c = NewCanvas(16, 16, kPaper);
  Box(c, {1, 1, 15, 15}, kPaper, kInk);
  if (on) {
    Line(c, 4, 8, 7, 11, 2, kGreen);
    Line(c, 7, 11, 12, 4, 2, kGreen);
  }
  Save(c, folder, number);
}

// A command centre button face, plain or hot.
void CentreButton(const std::string& folder, int number, bool hot) {
  Canvas c = NewCanvas(32, 32, hot ? kLightTeal : kFace);
  Box(c, {6, 4, 26, 28}, kPaper, kInk);
  for (int y = 9; y < 26; y += 4) Line(c, 9, y, 23, y, 1, hot ? kTeal : 0x808080);
  Save(c, folder, number);
}

void Arrow(const std::string& folder, int number, bool right) {
  Canvas c = NewCanvas(24, 16, kPaper);
  Line(c, 2, 8, 18, 8, 2, kTeal);
  if (right)
    Poly(c, {{16, 3}, {22, 8}, {16, 13}}, kTeal, kTeal);
  else
    Poly(c, {{8, 3}, {2, 8}, {8, 13}}, kTeal, kTeal);
  Save(c, folder, number);
}

void Connector(const std::string& folder) {
  Canvas c = NewCanvas(32, 8, kPaper);
  Line(c, 0, 4, 32, 4, 2, kTeal);
  Save(c, folder, 9058);
}

// The centre icons: one shape per centre, plain and current.
void CentreIcon(const std::string& folder, int centre, bool current) {
  Canvas c = NewCanvas(40, 40, current ? kLightTeal : kFace);
  const COLORREF colours[] = {kTeal, kBlue, kGold, kRed, kGreen, 0x805080};
  const COLORREF colour = colours[(centre - 1) % 6];
  switch ((centre - 1) % 3) {
    case 0: Box(c, {8, 8, 32, 32}, colour, kInk); break;
    case 1: Disc(c, {8, 8, 32, 32}, colour, kInk); break;
    default: Poly(c, {{20, 6}, {34, 32}, {6, 32}}, colour, kInk); break;
  }
  if (current) Box(c, {1, 1, 39, 39}, kLightTeal, kTeal), Box(c, {8, 8, 32, 32}, colour, kInk);
  Save(c, folder, 9060 + 10 * (centre - 1) + (current ? 1 : 0));
}

// A stopwatch face: a crown on top, the dial, and a green start triangle
// while stopped or a red stop square while running.
void Stopwatch(const std::string& folder, int number, bool running) {
  Canvas c = NewCanvas(16, 16, kPaper);
  Box(c, {6, 0, 10, 2}, kInk, kInk);
  Line(c, 8, 2, 8, 3, 1, kInk);
  Disc(c, {1, 3, 15, 16}, kPaper, kInk);
  if (running)
    Box(c, {5, 7, 11, 13}, kRed, kRed);
  else
    Poly(c, {{6, 6}, {11, 9}, {6, 13}}, kGreen, kGreen);
  Save(c, folder, number);
}

// A calendar page: the coloured binding strip and a grid of days.
void CalendarButton(const std::string& folder, int number) {
  Canvas c = NewCanvas(16, 16, kPaper);
  Box(c, {1, 2, 15, 15}, kPaper, kInk);
  Box(c, {1, 2, 15, 6}, kRed, kInk);
  for (int x = 4; x < 12; x += 3) {
    for (int y = 8; y < 14; y += 3) Box(c, {x, y, x + 2, y + 2}, kTeal, kTeal);
  }
  Save(c, folder, number);
}

// The zoom arrow of a button that opens the record its field names: a
// triangle pointing right on the button's face.
void ZoomArrow(const std::string& folder, int number) {
  Canvas c = NewCanvas(12, 12, kFace);
  Poly(c, {{4, 1}, {9, 6}, {4, 11}}, kInk, kInk);
  Save(c, folder, number);
}

// A round seal with its mask: drawn over a pattern it shows the pattern
// around the circle.
void Seal(const std::string& folder, int number) {
  Canvas picture = NewCanvas(48, 48, 0x000000);
  Disc(picture, {2, 2, 46, 46}, kGold, kInk);
  Poly(picture, {{24, 8}, {29, 20}, {42, 20}, {31, 28}, {35, 41}, {24, 33}, {13, 41}, {17, 28}, {6, 20}, {19, 20}},
       kPaper, kInk);
  Save(picture, folder, number);
  Canvas mask = NewCanvas(48, 48, kPaper);
  Disc(mask, {2, 2, 46, 46}, 0x000000, 0x000000);
  Save(mask, folder, number + 1);
}

void Banner(const std::string& folder, int number, const char* text, COLORREF colour) {
  Canvas c = NewCanvas(120, 24, colour);
  Text(c, 6, 4, text, 14, true, kPaper);
  Save(c, folder, number);
}

// The introduction of the account group analysis: three groups stacked
// against the balance of one account, and the transfer that covers the
// shortfall between them.
void GroupAnalysis(const std::string& folder, int number) {
  Canvas c = NewCanvas(240, 110, kPaper);
  Line(c, 10, 100, 230, 100, 1, kInk);
  Box(c, {30, 70, 80, 100}, kTeal, kInk);
  Box(c, {30, 45, 80, 71}, kBlue, kInk);
  Box(c, {30, 20, 80, 46}, kGold, kInk);
  Box(c, {160, 35, 210, 100}, kGreen, kInk);
  Line(c, 158, 20, 212, 20, 1, kRed);
  Line(c, 100, 60, 138, 60, 2, kRed);
  Poly(c, {{136, 54}, {146, 60}, {136, 66}}, kRed, kRed);
  Save(c, folder, number);
}

// The payroll introduction's picture: an employee beside the paycheck
// paid to them.
void PayrollIntroduction(const std::string& folder, int number) {
  Canvas c = NewCanvas(80, 64, kPaper);
  Disc(c, {6, 6, 26, 26}, kGold, kInk);
  Poly(c, {{2, 58}, {6, 32}, {26, 32}, {30, 58}}, kTeal, kInk);
  Box(c, {36, 20, 78, 52}, kLightTeal, kInk);
  Line(c, 40, 28, 62, 28, 1, kInk);
  Line(c, 40, 44, 74, 44, 1, kInk);
  Text(c, 64, 24, "$", 14, true, kGreen);
  Save(c, folder, number);
}

// One pay period's paycheck, shown in a row along the introduction.
void PayPeriodCheck(const std::string& folder, int number) {
  Canvas c = NewCanvas(56, 32, kPaper);
  Box(c, {2, 4, 54, 30}, kLightTeal, kInk);
  Line(c, 6, 12, 30, 12, 1, kInk);
  Line(c, 6, 24, 50, 24, 1, kInk);
  Text(c, 38, 6, "$", 12, true, kGreen);
  Save(c, folder, number);
}

// The new company assistant's panel behind its step list: a pale field,
// a teal edge, and low down a ruled ledger page with a small rising chart,
// kept faint so that the step names stay easy to read over it.
void AssistantPanel(const std::string& folder, int number) {
  constexpr COLORREF kPale = 0xF2F4EE, kRule = 0xE0DCC8, kPage = 0xFBFCF8, kSoftTeal = 0xD8D8A8;
  Canvas c = NewCanvas(180, 440, kPale);
  Box(c, {0, 0, 4, 440}, kTeal, kTeal);
  Box(c, {28, 250, 152, 410}, kPage, kRule);
  Line(c, 60, 252, 60, 408, 1, kRule);
  for (int y = 270; y < 408; y += 14) Line(c, 30, y, 150, y, 1, kRule);
  const int heights[] = {26, 40, 34, 58, 72};
  for (int k = 0; k < 5; ++k) Box(c, {72 + 15 * k, 398 - heights[k], 82 + 15 * k, 398}, kSoftTeal, kLightTeal);
  Line(c, 68, 398, 148, 398, 1, kLightTeal);
  Save(c, folder, number);
}

// The welcome window's background: a pale panel with the ledger sign above
// the buttons, a faint ruled page at the foot (the window draws its heading
// and question as text).
void WelcomeBackground(const std::string& folder) {
  constexpr COLORREF kPale = 0xF2F4EE, kRule = 0xE0DCC8;
  Canvas c = NewCanvas(360, 292, kPale);
  Box(c, {0, 0, 360, 4}, kTeal, kTeal);
  Box(c, {16, 14, 40, 38}, kTeal, kInk);
  for (int y = 20; y < 36; y += 5) Line(c, 20, y, 36, y, 1, kLightTeal);
  for (int y = 262; y < 292; y += 8) Line(c, 16, y, 344, y, 1, kRule);
  Save(c, folder, 8000);
}

// A welcome button in its three states: plain, under the pointer and
// pressed, each with its small sign at the left (the window draws the
// caption as text).
void WelcomeButton(const std::string& folder, int number, int sign) {
  for (int state = 0; state < 3; ++state) {
    const COLORREF face = state == 0 ? kPaper : state == 1 ? kLightTeal : kTeal;
    const COLORREF ink = state == 2 ? kPaper : kInk;
    const int shift = state == 2 ? 1 : 0;
    Canvas c = NewCanvas(240, 28, face);
    Box(c, {0, 0, 240, 28}, face, state == 0 ? 0x909090 : kTeal);
    const RECT mark{10 + shift, 6 + shift, 26 + shift, 22 + shift};
    switch (sign) {
      case 0: Box(c, mark, kGold, ink); break;
      case 1: Box(c, mark, kPaper, ink), Line(c, 14 + shift, 14 + shift, 22 + shift, 14 + shift, 2, kGreen),
              Line(c, 18 + shift, 10 + shift, 18 + shift, 18 + shift, 2, kGreen); break;
      case 2: Disc(c, mark, kBlue, ink); break;
      case 3: Disc(c, mark, kBlue, ink), Text(c, 14 + shift, 6 + shift, "?", 13, true, kPaper); break;
      default: Poly(c, {{10 + shift, 14 + shift}, {20 + shift, 6 + shift}, {20 + shift, 22 + shift}}, kRed, ink); break;
    }
    Save(c, folder, number + state);
  }
}

// The report list's group pictures (10000 + 2 x group): a banner across
// the rows with the group's sign and name.
void ReportGroupBanner(const std::string& folder, int group, const char* name) {
  constexpr COLORREF kPale = 0xF2F4EE;
  Canvas c = NewCanvas(300, 32, kPale);
  Box(c, {0, 30, 300, 32}, kTeal, kTeal);
  const COLORREF colours[] = {kGold, kTeal, kBlue, kGreen, kRed, kGold, 0x805080, kBlue, kGreen, kTeal};
  const COLORREF colour = colours[group % 10];
  switch (group % 3) {
    case 0: Box(c, {6, 5, 26, 25}, colour, kInk); break;
    case 1: Disc(c, {6, 5, 26, 25}, colour, kInk); break;
    default: Poly(c, {{16, 4}, {27, 25}, {5, 25}}, colour, kInk); break;
  }
  Text(c, 36, 7, name, 15, true, kTeal);
  Save(c, folder, 10000 + 2 * group);
}


// The customise-form chooser's previews: a page of the form kind in
// miniature. A preprinted form shows its printed stock tinted, a plain
// paper one only the lines the program prints.
enum class Sketch { kCheck, kInvoice, kLabelSheet, kLabel, kTaxForm, kReceipt, kPayStub, kRemittance, kEmployee };

// The picture a new picture element of the form designer starts with: a
// framed landscape standing in for the company's own picture.
void NewFormPicture(const std::string& folder) {
  Canvas c = NewCanvas(120, 80, kPaper);
  Box(c, {0, 0, 120, 80}, kPaper, kInk);
  Disc(c, {84, 10, 104, 30}, kGold, kGold);
  Poly(c, {{6, 72}, {42, 28}, {68, 58}, {84, 44}, {114, 72}}, kLightTeal, kTeal);
  Save(c, folder, 4079);
}

void Rows(const Canvas& c, int left, int top, int right, int bottom, int step, COLORREF colour) {
  for (int y = top; y < bottom; y += step) Line(c, left, y, right, y, 1, colour);
}

void FormPreview(const std::string& folder, int number, Sketch sketch, bool preprinted, int columns) {
  constexpr COLORREF kStock = 0xD8F0D8, kRule = 0xA0A0A0;
  const COLORREF tint = preprinted ? kStock : kPaper;
  Canvas c = NewCanvas(110, 140, kPaper);
  Box(c, {0, 0, 110, 140}, kPaper, kRule);
  switch (sketch) {
    case Sketch::kCheck:
      Box(c, {6, 6, 104, 50}, tint, kInk);
      Line(c, 12, 22, 70, 22, 1, kInk);
      Box(c, {76, 14, 98, 24}, kPaper, kInk);
      Line(c, 12, 34, 98, 34, 1, kInk);
      Line(c, 60, 44, 98, 44, 1, kInk);
      Rows(c, 8, 62, 102, 134, 10, kRule);
      break;
    case Sketch::kInvoice:
    case Sketch::kReceipt:
    case Sketch::kRemittance:
      Box(c, {6, 6, 50, 16}, preprinted ? kTeal : kInk, kInk);
      Box(c, {6, 22, 52, 42}, tint, kInk);
      Box(c, {58, 22, 104, 42}, tint, kInk);
    {
      const int tableBottom = sketch == Sketch::kReceipt ? 90 : 120;
      Box(c, {6, 48, 104, tableBottom}, kPaper, kInk);
      Box(c, {6, 48, 104, 56}, tint, kInk);
      for (int k = 1; k < columns; ++k) Line(c, 6 + 98 * k / columns, 48, 6 + 98 * k / columns, tableBottom, 1, kRule);
      Rows(c, 8, 64, 102, tableBottom - 2, 8, kRule);
      if (sketch == Sketch::kRemittance) Box(c, {64, 124, 104, 134}, tint, kInk);
      else Box(c, {64, 122, 104, 132}, kPaper, kInk);
      break;
    }
    case Sketch::kLabelSheet:
      for (int row = 0; row < 7; ++row)
        for (int col = 0; col < 3; ++col) Box(c, {6 + col * 34, 6 + row * 19, 36 + col * 34, 21 + row * 19}, tint, kRule);
      break;
    case Sketch::kLabel:
      Box(c, {10, 50, 100, 90}, tint, kInk);
      Rows(c, 16, 60, 90, 86, 8, kInk);
      break;
    case Sketch::kTaxForm:
      for (int row = 0; row < 6; ++row)
        for (int col = 0; col < 2; ++col)
          Box(c, {6 + col * 50, 6 + row * 21, 54 + col * 50, 25 + row * 21}, tint, preprinted ? kRed : kInk);
      break;
    case Sketch::kPayStub:
      Box(c, {6, 6, 104, 20}, tint, kInk);
      Box(c, {6, 24, 104, 104}, kPaper, kInk);
      Line(c, 55, 24, 55, 104, 1, kRule);
      Rows(c, 8, 32, 102, 102, 8, kRule);
      Box(c, {56, 110, 104, 124}, tint, kInk);
      break;
    case Sketch::kEmployee:
      Box(c, {6, 6, 60, 16}, kInk, kInk);
      for (int row = 0; row < 8; ++row) {
        Line(c, 8, 30 + row * 13, 40, 30 + row * 13, 1, kRule);
        Line(c, 46, 30 + row * 13, 102, 30 + row * 13, 1, kInk);
      }
      break;
  }
  Save(c, folder, number);
}

// The signs of an element's place and size: a measure from the sheet's
// top or left edge, an element's height or width between its edges, a
// line's length, and a horizontal or vertical line. 16 by 16 pixels.
enum class Measure { kFromTop, kFromLeft, kHeight, kWidth, kLineLength, kHorizontalLine, kVerticalLine };

void MeasureSign(const Canvas& c, Measure measure) {
  switch (measure) {
    case Measure::kFromTop:
      Box(c, {1, 0, 15, 2}, kInk, kInk);
      Box(c, {7, 2, 9, 11}, kBlue, kBlue);
      Poly(c, {{3, 10}, {12, 10}, {8, 15}, {7, 15}}, kBlue, kBlue);
      break;
    case Measure::kFromLeft:
      Box(c, {0, 1, 2, 15}, kInk, kInk);
      Box(c, {2, 7, 11, 9}, kBlue, kBlue);
      Poly(c, {{10, 3}, {10, 12}, {15, 8}, {15, 7}}, kBlue, kBlue);
      break;
    case Measure::kHeight:
      Box(c, {2, 0, 14, 1}, kInk, kInk);
      Box(c, {2, 15, 14, 16}, kInk, kInk);
      Box(c, {7, 5, 9, 11}, kBlue, kBlue);
      Poly(c, {{7, 2}, {8, 2}, {12, 6}, {3, 6}}, kBlue, kBlue);
      Poly(c, {{3, 9}, {12, 9}, {8, 13}, {7, 13}}, kBlue, kBlue);
      break;
    case Measure::kWidth:
      Box(c, {0, 2, 1, 14}, kInk, kInk);
      Box(c, {15, 2, 16, 14}, kInk, kInk);
      Box(c, {5, 7, 11, 9}, kBlue, kBlue);
      Poly(c, {{2, 7}, {2, 8}, {6, 12}, {6, 3}}, kBlue, kBlue);
      Poly(c, {{9, 3}, {9, 12}, {13, 8}, {13, 7}}, kBlue, kBlue);
      break;
    case Measure::kLineLength:
      Box(c, {4, 4, 12, 6}, kBlue, kBlue);
      Poly(c, {{1, 4}, {1, 5}, {5, 9}, {5, 0}}, kBlue, kBlue);
      Poly(c, {{10, 0}, {10, 9}, {14, 5}, {14, 4}}, kBlue, kBlue);
      Box(c, {1, 11, 15, 14}, kInk, kInk);
      break;
    case Measure::kHorizontalLine: Box(c, {1, 6, 15, 10}, kInk, kInk); break;
    case Measure::kVerticalLine: Box(c, {6, 1, 10, 15}, kInk, kInk); break;
  }
}

void MeasureIcon(const std::string& folder, Measure measure, const char* name) {
  Canvas c = NewCanvas(16, 16, kIconKey);
  MeasureSign(c, measure);
  SaveIcon(c, folder, name);
}

// The info palette's pictures of the element's place and size (4030 from
// the top, 4031 from the left, 4032 height, 4033 width), on white.
void MeasurePicture(const std::string& folder, Measure measure, int number) {
  Canvas c = NewCanvas(16, 16, kPaper);
  MeasureSign(c, measure);
  Save(c, folder, number);
}

// The form designer's tools (4040 select, 4041 text field, 4042 picture,
// 4043 rectangle, 4044 line), on the tool buttons' face.
enum class Tool { kSelect, kText, kPicture, kRectangle, kLine };

constexpr COLORREF kToolFace = 0xF0F0F0;

void ToolPicture(const std::string& folder, Tool tool) {
  Canvas c = NewCanvas(22, 16, kToolFace);
  switch (tool) {
    case Tool::kSelect:
      Poly(c, {{8, 0}, {8, 13}, {11, 10}, {13, 15}, {15, 14}, {13, 9}, {17, 9}}, kInk, kInk);
      break;
    case Tool::kText:
      Box(c, {1, 2, 21, 14}, kPaper, kInk);
      Text(c, 4, 1, "Ab", 12, true, kInk);
      break;
    case Tool::kPicture:
      Box(c, {1, 1, 21, 15}, kPaper, kInk);
      Disc(c, {13, 3, 18, 8}, kGold, kGold);
      Poly(c, {{2, 14}, {8, 6}, {12, 11}, {15, 9}, {20, 14}}, kLightTeal, kTeal);
      break;
    case Tool::kRectangle:
      Box(c, {3, 2, 19, 14}, kToolFace, kInk);
      Box(c, {4, 3, 18, 13}, kToolFace, kInk);
      break;
    case Tool::kLine: Line(c, 3, 14, 19, 1, 2, kInk); break;
  }
  Save(c, folder, 4040 + static_cast<int>(tool));
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: draw_pictures <folder>\n");
    return 2;
  }
  const std::string folder = argv[1];
  Logo(folder);
  Badge(folder, 650, kRed, "!");
  Badge(folder, 654, kBlue, "i");
  Tick(folder, 668, true);
  Tick(folder, 669, false);
  CentreButton(folder, 9040, false);
  CentreButton(folder, 9041, true);
  Arrow(folder, 9050, true);
  Badge(folder, 9052, kBlue, "?");
  Connector(folder);
  for (int centre = 1; centre <= 8; ++centre) {
    CentreIcon(folder, centre, false);
    CentreIcon(folder, centre, true);
  }
  Banner(folder, 9150, "Command Centre", kTeal);
  Banner(folder, 9160, "To Do", kBlue);
  Seal(folder, 16900);
  GroupAnalysis(folder, 15500);
  PayrollIntroduction(folder, 11000);
  PayPeriodCheck(folder, 11002);
  AssistantPanel(folder, 398);
  WelcomeBackground(folder);
  WelcomeButton(folder, 8100, 0);
  WelcomeButton(folder, 8103, 1);
  WelcomeButton(folder, 8106, 2);
  WelcomeButton(folder, 8109, 3);
  WelcomeButton(folder, 8112, 4);
  const char* groups[] = {"Custom Reports",  "Accounts Reports",  "Banking Reports",   "Sales Reports",
                          "Purchases Reports", "Inventory Reports", "Card File Reports", "Payroll Reports",
                          "Time Billing Reports", "Reports"};
  for (int group = 0; group < 10; ++group) ReportGroupBanner(folder, group, groups[group]);
  FormPreview(folder, 4060, Sketch::kCheck, true, 0);
  FormPreview(folder, 4061, Sketch::kCheck, false, 0);
  FormPreview(folder, 4062, Sketch::kInvoice, false, 2);
  FormPreview(folder, 4063, Sketch::kInvoice, false, 5);
  FormPreview(folder, 4064, Sketch::kInvoice, false, 3);
  FormPreview(folder, 4065, Sketch::kLabelSheet, true, 0);
  FormPreview(folder, 4066, Sketch::kLabel, false, 0);
  FormPreview(folder, 4067, Sketch::kLabel, true, 0);
  FormPreview(folder, 4068, Sketch::kTaxForm, true, 0);
  FormPreview(folder, 4069, Sketch::kTaxForm, false, 0);
  FormPreview(folder, 4070, Sketch::kTaxForm, true, 0);
  FormPreview(folder, 4071, Sketch::kTaxForm, false, 0);
  FormPreview(folder, 4072, Sketch::kReceipt, true, 2);
  FormPreview(folder, 4073, Sketch::kReceipt, false, 2);
  FormPreview(folder, 4074, Sketch::kTaxForm, false, 0);
  FormPreview(folder, 4075, Sketch::kRemittance, false, 4);
  FormPreview(folder, 4076, Sketch::kRemittance, false, 3);
  FormPreview(folder, 4077, Sketch::kRemittance, false, 2);
  FormPreview(folder, 4078, Sketch::kEmployee, false, 0);
  NewFormPicture(folder);
  CalendarButton(folder, 5093);
  Stopwatch(folder, 11300, false);
  Stopwatch(folder, 11302, true);
  ZoomArrow(folder, 11304);
  MeasureIcon(folder, Measure::kFromTop, "FROMTOP");
  MeasureIcon(folder, Measure::kFromLeft, "FROMLEFT");
  MeasureIcon(folder, Measure::kHeight, "HEIGHT");
  MeasureIcon(folder, Measure::kWidth, "WIDTH");
  MeasureIcon(folder, Measure::kLineLength, "LINELENGTH");
  MeasureIcon(folder, Measure::kHorizontalLine, "HORIZONTALLINE");
  MeasureIcon(folder, Measure::kVerticalLine, "VERTICALLINE");
  MeasurePicture(folder, Measure::kFromTop, 4030);
  MeasurePicture(folder, Measure::kFromLeft, 4031);
  MeasurePicture(folder, Measure::kHeight, 4032);
  MeasurePicture(folder, Measure::kWidth, 4033);
  for (Tool tool : {Tool::kSelect, Tool::kText, Tool::kPicture, Tool::kRectangle, Tool::kLine})
    ToolPicture(folder, tool);
  return 0;
}
