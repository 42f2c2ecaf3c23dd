// The decorations. Lines go through the port's pen in the shade set with
// SetPortColours, so with colour drawing off every line takes the port's
// own colour and the routines fall back to their plain frames.

#include "windows/window_decorations.h"

#include <algorithm>
#include <cstring>

#include "core/drawing_port.h"
#include "core/field_text.h"
#include "core/memory.h"
#include "core/checked_calls.h"
#include "core/pictures.h"
#include "core/port_text_style.h"
#include "core/resource_files.h"
#include "core/resource_layouts.h"
#include "core/string_lists.h"
#include "windows/control_drawing.h"
#include "windows/field_state.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"
#include "win/sysmetrics.h"

namespace {

// Saves the port's colours on construction and puts them back at the end.
class SavedColours {
 public:
  // SetPortColours runs again in the destructor, so early returns in the drawing routines restore
  // the port too. Objects nest: a routine called from another puts back the colours its caller had
  // set, not the original ones.
  SavedColours() { SavePortColours(&foreground_, &background_); }
  ~SavedColours() { SetPortColours(foreground_, background_); }
  // A copy would put the colours back a second time, at the end of its own life, so copying is
  // ruled out.
  SavedColours(const SavedColours&) = delete;
  SavedColours& operator=(const SavedColours&) = delete;
  gdi::COLORREF background() const { return background_; }

 private:
  gdi::COLORREF foreground_ = 0, background_ = 0xFFFFFF;
};

// Changes the pen shade only. The background goes back to the one held in saved, so a background
// set by hand since then is lost with the next Shade.
void Shade(gdi::COLORREF colour, const SavedColours& saved) { SetPortColours(colour, saved.background()); }

void HLine(int x1, int x2, int y) {
  MoveTo(x1, y);
  LineTo(x2, y);
}
void VLine(int x, int y1, int y2) {
  MoveTo(x, y1);
  LineTo(x, y2);
}

// Left and top in one shade, right and bottom in another, inside the rectangle.
void Ring(const gdi::RECT& r, gdi::COLORREF topLeft, gdi::COLORREF bottomRight, const SavedColours& saved) {
  // The second shade is drawn last and so wins the two shared corners: the bottom line starts at
  // the left edge and the right line starts at the top edge.
  Shade(topLeft, saved);
  HLine(r.left, r.right - 1, r.top);
  VLine(r.left, r.top, r.bottom - 1);
  Shade(bottomRight, saved);
  HLine(r.left, r.right, r.bottom - 1);
  VLine(r.right - 1, r.top, r.bottom - 1);
}

void Frame(const gdi::RECT& r) { FrameRect(&r); }

// Negative amounts shrink the rectangle. Nothing stops a small one from turning inside out: a
// width of 1 shrunk by 1 on both sides becomes -1.
gdi::RECT Inflated(const gdi::RECT* rect, int dx, int dy) {
  return gdi::RECT{rect->left - dx, rect->top - dy, rect->right + dx, rect->bottom + dy};
}

gdi::RECT Offset(gdi::RECT r, int dx, int dy) { return gdi::RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

// The pen stays in this shade afterwards, so a later line in another shade needs its own Shade
// call.
void FramedInShade(const gdi::RECT& r, gdi::COLORREF colour, const SavedColours& saved) {
  Shade(colour, saved);
  Frame(r);
}

// Draws the caption in the label font and the given shade; answers its width.
int Caption(const char* text, const gdi::RECT& box, bool bold, gdi::COLORREF colour, std::int32_t code,
            const SavedColours& saved) {
  // The port's font, style and size are kept here and put back before returning, but the text
  // colour is left to the caller's SavedColours.
  PortKey port = CurrentPortKey();
  std::int16_t font = 0, size = 0;
  std::uint16_t style = 0;
  GetPortTextState(port, &font, &style, &size);
  SetTextStyle(LabelFont.fontNumber, bold ? kStyleBold : 0, LabelFont.pointSize);
  Shade(colour, saved);
  DrawTextJustified(text, code, &box);
  // Measured while the label font is still set, so that the width matches the text just drawn.
  // Callers use it to start their lines beyond the caption.
  const int width = TextWidthForDevice(text, true, false);
  SetTextStyle(font, style, size);
  return width;
}

}  // namespace

// Draws outside the given rectangle, 3 pixels to each side and 2 above and below, so callers must
// leave that margin free. For {10, 10, 50, 30} the outer edge is {7, 8, 53, 32}.
void DrawButtonBevel(const gdi::RECT* rect, bool pressed) {
  SavedColours saved;
  gdi::RECT r = Inflated(rect, 3, 2);
  // The plain form looks the same pressed or not: a frame with its left and top lines doubled.
  if (!ColourDrawing) {
    Frame(r);
    HLine(r.left + 1, r.right - 1, r.top + 1);
    VLine(r.left + 1, r.top + 1, r.bottom - 1);
    return;
  }
  // The pressed form spends the outermost ring on an extra sunken edge and moves the rest in by
  // one pixel, so both states keep the same outer bounds.
  if (pressed) {
    Ring(r, kShadeShadow, kShadeLight, saved);
    r = Inflated(&r, -1, -1);
  }
  FramedInShade(r, kShadeFace, saved);
  gdi::RECT inner = Inflated(&r, -1, -1);
  Shade(pressed ? kShadeShadow : kShadeLight, saved);
  HLine(inner.left, inner.right - 1, inner.top);
  VLine(inner.left, inner.top, inner.bottom - 1);
  Shade(pressed ? kShadeLight : kShadeShadow, saved);
  VLine(inner.right - 1, inner.top, inner.bottom);
  HLine(inner.left, inner.right, inner.bottom - 1);
}

// A box with a square drop-down part at its right end, as wide as the box is high. For {0, 0, 100,
// 20} the split is at 80, so the box should be wider than it is high. The raised flag changes only
// the ring inside the outer frame, and the plain form ignores it.
void DrawBevelBox(const gdi::RECT* rect, bool raised) {
  SavedColours saved;
  const int height = rect->bottom - rect->top;
  const int split = rect->right - height;
  if (!ColourDrawing) {
    Frame(*rect);
    VLine(rect->left + 1, rect->top + 1, rect->bottom - 1);
    VLine(rect->right - 2, rect->top + 1, rect->bottom - 1);
    return;
  }
  FramedInShade(*rect, kShadeShadow, saved);
  gdi::RECT inner = Inflated(rect, -1, -1);
  Ring(inner, raised ? kShadeLight : kShadeShadow, raised ? kShadeShadow : kShadeLight, saved);
  gdi::RECT square{split, rect->top, rect->right, rect->bottom};
  // Goes over the right end of the shadow frame drawn above, so that part of the edge ends up in
  // the face shade.
  FramedInShade(square, kShadeFace, saved);
  Shade(kShadeLight, saved);
  VLine(split + 1, rect->top + 1, rect->bottom - 1);
  Pattern solid{};
  GetIndPattern(&solid, kPatternBlack);
  // The arrow keeps a quarter of the height free at the sides and a third above and below. With
  // {0, 0, 100, 20} its box is {85, 6, 95, 14}, which gives a triangle with its tip at (90, 14).
  const gdi::RECT arrowBox{split + height / 4, rect->top + height / 3, rect->right - height / 4, rect->bottom - height / 3};
  void* arrow = MakeArrowPolygon(&arrowBox, 2);
  Shade(kShadeDark, saved);
  FillPoly(arrow, solid);
  // The polygon from MakeArrowPolygon belongs to the caller and has to be disposed of here.
  DisposeHandle(arrow);
}

// Each ring lies one pixel inside the last: depth 2 on {0, 0, 40, 20} draws on that rectangle and
// on {1, 1, 39, 19}. A depth of zero or less draws nothing in colour, while the plain form draws
// its frame whatever the depth.
void DrawInsetFrame(const gdi::RECT* rect, int depth) {
  SavedColours saved;
  if (!ColourDrawing) {
    Frame(*rect);
    return;
  }
  gdi::RECT r = *rect;
  for (int ring = 0; ring < depth; ++ring) {
    Ring(r, kShadeShadow, kShadeLight, saved);
    r = Inflated(&r, -1, -1);
  }
}

void DrawShadowBox(const gdi::RECT* rect) {
  SavedColours saved;
  if (!ColourDrawing) {
    Frame(*rect);
    return;
  }
  // The light frame is shifted by one pixel, so its left and top lines fall just inside the box.
  // Its right and bottom lines land where the first shadow row goes and are mostly covered by it.
  FramedInShade(Offset(*rect, 1, 1), kShadeLight, saved);
  FramedInShade(*rect, kShadeShadow, saved);
  // The shadow lies outside the rectangle, on the three rows from bottom to bottom + 2 and the
  // three columns from right to right + 2. The one nearest the box is dark, the other two take the
  // accent shade. Starting 2 pixels in makes the shadow look offset.
  for (int row = 0; row < 3; ++row) {
    Shade(row == 0 ? kShadeDark : kShadeAccent, saved);
    HLine(rect->left + 2, rect->right + row, rect->bottom + row);
    VLine(rect->right + row, rect->top + 2, rect->bottom + row);
  }
}

void DrawEtchedFrame(const gdi::RECT* rect) {
  SavedColours saved;
  if (!ColourDrawing) {
    Frame(*rect);
    return;
  }
  FramedInShade(*rect, kShadeShadow, saved);
  Shade(kShadeDark, saved);
  HLine(rect->left + 1, rect->right - 1, rect->bottom - 2);
  VLine(rect->right - 2, rect->top + 1, rect->bottom - 1);
}

void FrameRectInColour(const gdi::RECT* rect) {
  SavedColours saved;
  if (ColourDrawing) Shade(kShadeDark, saved);
  Frame(*rect);
}

void DrawShadowedFrame(const gdi::RECT* rect) {
  SavedColours saved;
  if (!ColourDrawing) {
    Frame(*rect);
    return;
  }
  // The light copy reaches one pixel beyond the right and bottom edges. It goes first so that the
  // dark frame wins where the two cross.
  FramedInShade(Offset(*rect, 1, 1), kShadeLight, saved);
  FramedInShade(*rect, kShadeDark, saved);
}

// The caller chooses the fill by setting the port's background beforehand: FramedInShade keeps
// that background, and EraseRect then fills with it.
void FillRectInColour(const gdi::RECT* rect) {
  SavedColours saved;
  if (!ColourDrawing) {
    Frame(*rect);
    gdi::RECT inside = Inflated(rect, -1, -1);
    HiliteRect(&inside, false);
    return;
  }
  FramedInShade(*rect, kShadeDark, saved);
  gdi::RECT inside = Inflated(rect, -1, -1);
  EraseRect(&inside);
}

void DrawSunkenFrame(const gdi::RECT* rect) {
  SavedColours saved;
  if (!ColourDrawing) {
    Frame(*rect);
    // Shrunk by 2 rather than 1, which leaves a gap of one pixel between the frame and the
    // highlighted inside.
    gdi::RECT inside = Inflated(rect, -2, -2);
    HiliteRect(&inside, false);
    return;
  }
  Ring(*rect, kShadeLight, kShadeShadow, saved);
}

void DrawBevelRing(const gdi::RECT* rect, bool raised) {
  SavedColours saved;
  if (!ColourDrawing) {
    Frame(*rect);
    return;
  }
  if (raised) {
    Ring(*rect, kShadeLight, kShadeShadow, saved);
  } else {
    Ring(*rect, kShadeShadow, kShadeLight, saved);
  }
}

// Unlike most of the routines here it has no plain form and draws nothing without colour drawing.
// Only left, right and top of the rectangle count; the light line goes on the row below top.
void DrawEtchedLine(const gdi::RECT* rect, bool on) {
  if (!on || !ColourDrawing) return;
  SavedColours saved;
  Shade(kShadeShadow, saved);
  HLine(rect->left, rect->right, rect->top);
  Shade(kShadeLight, saved);
  HLine(rect->left, rect->right, rect->top + 1);
}

void DrawCaptionedBox(const char* text, const gdi::RECT* rect, bool grouped, bool bold) {
  SavedColours saved;
  if (grouped) {
    const int width = Caption(text, *rect, bold, win::GetSysColor(win::COLOR_BTNTEXT), kJustifyLeft, saved);
    gdi::TEXTMETRIC tm{};
    GetPortTextMetrics(&tm);
    // Finds the top of vertically centred text, then goes down two thirds of the ascent plus 2.
    // With top 100, height 20, ascent 12 and descent 3 that is 100 + 2 + 8 + 2 = 112. Caption has
    // put the port's font back by now, so the metrics are those of that font.
    const int y = rect->top + (rect->bottom - rect->top - tm.tmAscent - tm.tmDescent) / 2 + tm.tmAscent * 2 / 3 + 2;
    const gdi::RECT line{rect->left + width + 4, y, rect->right, y + 2};
    // A caption that fills the box leaves no room for the etched line, which is then left out.
    if (line.left < line.right) DrawEtchedLine(&line, true);
    // DrawEtchedLine does nothing without colour drawing, so the plain form draws its single line
    // here.
    if (!ColourDrawing) HLine(line.left, line.right, y);
    return;
  }
  const gdi::RECT inside = Inflated(rect, -2, -2);
  if (ColourDrawing) {
    // FillRectInColour erases with the port's background, so the caption colour has to be in place
    // before the call.
    SetPortColours(win::GetSysColor(win::COLOR_CAPTIONTEXT), win::GetSysColor(win::COLOR_ACTIVECAPTION));
    FillRectInColour(rect);
    SetPortColours(win::GetSysColor(win::COLOR_CAPTIONTEXT), win::GetSysColor(win::COLOR_ACTIVECAPTION));
    // Has to follow the fill, which would erase the text. The Shade in Caption also brings back
    // the background from before this routine.
    Caption(text, inside, bold, win::GetSysColor(win::COLOR_CAPTIONTEXT), kJustifyCentre, saved);
  } else {
    // The order is reversed in the plain form: the text goes first and FillRectInColour then
    // highlights the inside over it.
    Caption(text, inside, bold, 0, kJustifyCentre, saved);
    FillRectInColour(rect);
  }
}

void DrawGroupBox(const char* text, const gdi::RECT* rect) {
  SavedColours saved;
  gdi::TEXTMETRIC tm{};
  GetPortTextMetrics(&tm);
  // Puts the top line of the box at about half the height of the caption's letters, so that the
  // caption seems to sit in the line.
  const int lineY = rect->top + tm.tmAscent / 2 + 1;
  const gdi::RECT captionBox{rect->left + 10, rect->top, rect->right, rect->top + tm.tmHeight + 2};
  const int width = Caption(text, captionBox, false, win::GetSysColor(win::COLOR_BTNTEXT), kJustifyLeft, saved);
  // The top line is drawn in two pieces around the caption, which starts at left + 10. With left 0
  // and a width of 50, the pieces run from 1 to 9 and from 63 to the right edge. The shift dx
  // moves the whole outline right and down.
  auto outline = [&](int dx, gdi::COLORREF colour) {
    if (ColourDrawing) Shade(colour, saved);
    HLine(rect->left + 1 + dx, rect->left + 9 + dx, lineY + dx);
    HLine(rect->left + width + 13 + dx, rect->right - 1 + dx, lineY + dx);
    VLine(rect->left + dx, lineY + dx, rect->bottom - 1 + dx);
    VLine(rect->right - 1 + dx, lineY + dx, rect->bottom - 1 + dx);
    HLine(rect->left + dx, rect->right + dx, rect->bottom - 1 + dx);
  };
  // The light copy goes one pixel right and down and comes first, so that the shadow outline stays
  // whole where they meet.
  if (ColourDrawing) outline(1, kShadeLight);
  outline(0, kShadeShadow);
}

void DrawFolderTab(const gdi::RECT* rect, int bottom, const char* text, bool selected) {
  SavedColours saved;
  // Starts 2 pixels below the top and 1 in from the sides, so erasing it leaves the area around
  // the cut corners alone.
  gdi::RECT body{rect->left + 1, rect->top + 2, rect->right - 1, bottom};
  if (ColourDrawing) {
    // The background matters here, as EraseRect fills the tab with it. The Shade calls below undo
    // it, which is why the button colours are set again before the text is drawn.
    SetPortColours(kShadeDark, win::GetSysColor(win::COLOR_BTNFACE));
    EraseRect(&body);
    Shade(kShadeLight, saved);
    VLine(rect->left, rect->top + 2, bottom);
    HLine(rect->left + 2, rect->right - 2, rect->top);
    MoveTo(rect->left, rect->top + 2);  // the curved corners
    LineTo(rect->left + 2, rect->top);
    Shade(kShadeDark, saved);
    VLine(rect->right - 1, rect->top + 2, bottom);
    MoveTo(rect->right - 2, rect->top);
    LineTo(rect->right, rect->top + 2);
    Shade(kShadeAccent, saved);
    VLine(rect->right - 2, rect->top + 2, bottom);
    SetPortColours(win::GetSysColor(win::COLOR_BTNTEXT), win::GetSysColor(win::COLOR_BTNFACE));
  } else {
    EraseRect(&body);
    VLine(rect->left, rect->top + 2, bottom);
    HLine(rect->left + 2, rect->right - 2, rect->top);
    VLine(rect->right - 1, rect->top + 2, bottom);
  }
  PortKey port = CurrentPortKey();
  std::int16_t font = 0, size = 0;
  std::uint16_t style = 0;
  GetPortTextState(port, &font, &style, &size);
  SetTextStyle(LabelFont.fontNumber, selected ? kStyleBold : 0, LabelFont.pointSize);
  gdi::RECT textBox{rect->left + 2, rect->top + 2, rect->right - 2, bottom};
  DrawTextBoxPrefix(text, -1, &textBox, gdi::DT_CENTER | gdi::DT_VCENTER | gdi::DT_SINGLELINE);
  SetTextStyle(font, style, size);
  // The line along the bottom closes off an unselected tab. A selected one stays open there, so it
  // runs into the page below.
  if (!selected) {
    if (ColourDrawing) Shade(kShadeLight, saved);
    HLine(rect->left, rect->right, bottom);
  }
}

// Draws a circle of the given size centred in the rectangle: size 10 in {0, 0, 40, 20} starts at
// (15, 5). A size larger than the rectangle spills over its edges. It uses GDI directly and does
// not depend on colour drawing.
void DrawEllipseInRect(const gdi::RECT* rect, int brushKind, int size) {
  bool mustRelease = false;
  gdi::HDC dc = GetPortDC(&mustRelease);
  if (dc == nullptr) return;
  gdi::COLORREF back = 0xFFFFFF;
  GetPortBackColour(&back);
  const gdi::COLORREF fill = brushKind == 1 ? 0xFFFFFF : brushKind == 2 ? 0 : brushKind == 4 ? kShadeShadow : back;
  gdi::HBRUSH brush = gdi::CreateSolidBrush(fill);
  gdi::HGDIOBJ previous = gdi::SelectObject(dc, brush);
  const int left = rect->left + (rect->right - rect->left - size) / 2;
  const int top = rect->top + (rect->bottom - rect->top - size) / 2;
  gdi::Ellipse(dc, left, top, left + size, top + size);
  // The old brush must be selected again first, since GDI does not delete a brush that is still
  // selected into a device context.
  gdi::SelectObject(dc, previous);
  gdi::DeleteObject(brush);
  if (mustRelease) ReleasePortDC(dc);
}

void DrawHatchLines(const gdi::RECT* rect, int step) {
  // A step of zero or less would keep the loop below from ever reaching the bottom.
  if (!ColourDrawing || step <= 0) return;
  SavedColours saved;
  Shade(kShadeHatch, saved);
  // The first line lies one step below the top and none touches the bottom edge: with top 0,
  // bottom 50 and step 16 the lines are at 16, 32 and 48.
  for (int y = rect->top + step; y < rect->bottom - 1; y += step) HLine(rect->left + 1, rect->right - 2, y);
}

void DrawStripes(const gdi::RECT* rect, int step, bool startWithGap, const gdi::COLORREF colours[2]) {
  if (step <= 0) return;
  SavedColours saved;
  gdi::COLORREF back0 = 0xFFFFFF;
  GetPortBackColour(&back0);
  // Even bands are painted and odd ones are gaps. Starting at 1 skips the first band, and the
  // first painted one is then band 2, which takes colours[1].
  int band = startWithGap ? 1 : 0;
  for (int y = rect->top + 1; y < rect->bottom - 1; y += step, ++band) {
    if (band % 2 != 0) continue;
    // The last stripe is cut short so that it does not run over the bottom edge of the surrounding
    // frame.
    gdi::RECT stripe{rect->left + 1, y, rect->right - 1, std::min(y + step, static_cast<int>(rect->bottom) - 1)};
    // Halving the band number counts painted stripes only: bands 0, 2 and 4 take colours 0, 1 and
    // 0.
    const gdi::COLORREF colour = colours[(band / 2) % 2];
    SetPortBackColour(&colour);
    EraseRect(&stripe);
  }
  SetPortBackColour(&back0);
}

void DrawPolygonAt(void* polygon, gdi::POINT point, const Pattern& pattern) {
  SavedColours saved;
  gdi::COLORREF text = 0;
  GetPortTextColour(&text);
  const gdi::COLORREF white = 0xFFFFFF;
  gdi::COLORREF back = 0xFFFFFF;
  GetPortBackColour(&back);
  SetPortBackColour(&white);
  // Moves the caller's polygon itself rather than a copy. The opposite move below must match it
  // exactly, or the shape would drift a little with each drawing.
  OffsetPoly(polygon, point.x, point.y);
  FillPoly(polygon, pattern);
  FramePoly(polygon);
  OffsetPoly(polygon, -point.x, -point.y);
  SetPortBackColour(&back);
}

void FillPolygonInColour(void* polygon, gdi::POINT point, gdi::COLORREF colour) {
  SavedColours saved;
  gdi::COLORREF text = 0;
  GetPortTextColour(&text);
  // The solid pattern is painted in the port's text colour, so setting that colour is what chooses
  // the fill.
  SetPortTextColour(colour);
  Pattern solid{};
  GetIndPattern(&solid, kPatternBlack);
  OffsetPoly(polygon, point.x, point.y);
  FillPoly(polygon, solid);
  OffsetPoly(polygon, -point.x, -point.y);
  SetPortTextColour(text);
}

// Without a device context the measured box keeps its starting values, so the result has the full
// width and no height, at the middle of the rectangle.
void CenterTextInRect(const gdi::RECT* rect, gdi::RECT* out, const char* text) {
  gdi::RECT measured{0, 0, rect->right - rect->left, 0};
  bool mustRelease = false;
  gdi::HDC dc = GetPortDC(&mustRelease);
  if (dc != nullptr) gdi::DrawText(dc, text, -1, &measured, gdi::DT_CALCRECT | gdi::DT_WORDBREAK | gdi::DT_NOPREFIX);
  if (mustRelease) ReleasePortDC(dc);
  // Measuring with DT_CALCRECT can widen the box for a word longer than the line and makes it as
  // tall as the text needs, so both sizes are limited here.
  const int width = std::min<int>(measured.right - measured.left, rect->right - rect->left);
  const int height = std::min<int>(measured.bottom - measured.top, rect->bottom - rect->top);
  out->left = rect->left + (rect->right - rect->left - width) / 2;
  out->top = rect->top + (rect->bottom - rect->top - height) / 2;
  out->right = out->left + width;
  out->bottom = out->top + height;
}

// Levels -1, 0 and 1 change nothing. Level 3 shifts by 3 * 12 - 12 = 24 units before scaling. A
// positive level moves the whole rectangle; a negative one moves only the left edge and so narrows
// it.
void IndentRect(gdi::RECT* rect, int level) {
  const int depth = level < 0 ? -level : level;
  if (depth < 2) return;
  const int shift = ScaleHorizontal(depth * 12 - 12);
  rect->left += shift;
  if (level > 0) rect->right += shift;
}

// The caller owns the polygon returned and disposes of it with DisposeHandle, as DrawBevelBox
// does. Any direction other than 0, 1 or 2 points left.
void* MakeArrowPolygon(const gdi::RECT* rect, int direction) {
  const int L = rect->left, T = rect->top, R = rect->right, B = rect->bottom;
  const int mx = (L + R) / 2, my = (T + B) / 2;
  gdi::POINT p[3];
  switch (direction) {
    case 0: p[0] = {mx, T}, p[1] = {R, B}, p[2] = {L, B}; break;
    case 1: p[0] = {R, my}, p[1] = {L, B}, p[2] = {L, T}; break;
    case 2: p[0] = {mx, B}, p[1] = {L, T}, p[2] = {R, T}; break;
    default: p[0] = {L, my}, p[1] = {R, T}, p[2] = {R, B}; break;
  }
  return NewPolygon(3, p);
}

namespace {

bool PointInRect(gdi::POINT point, const gdi::RECT& rect) {
  return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

}  // namespace

// Expects the mouse button to be down on the polygon already, so the highlight is drawn before the
// pointer is first read. The polygon is not moved here and must already be at its place in the
// port.
bool TrackPolygonButton(void* polygon, const gdi::RECT* rect, const Pattern& pattern) {
  Pattern solid{};
  GetIndPattern(&solid, kPatternBlack);
  bool inside = false, shownInside = false;
  FillPoly(polygon, solid);
  shownInside = true;
  while (StillDown()) {
    gdi::POINT mouse{};
    GetMouse(&mouse);
    inside = mouse.x >= rect->left && mouse.x < rect->right && mouse.y >= rect->top && mouse.y < rect->bottom;
    // Redraws only when the pointer crosses the edge, which avoids flicker while it stays on one
    // side.
    if (inside != shownInside) {
      FillPoly(polygon, inside ? solid : pattern);
      FramePoly(polygon);
      shownInside = inside;
    }
  }
  gdi::POINT mouse{};
  // The pointer is read again after the release, so the answer follows the final position and
  // holds even if the loop never ran.
  GetMouse(&mouse);
  inside = mouse.x >= rect->left && mouse.x < rect->right && mouse.y >= rect->top && mouse.y < rect->bottom;
  FillPoly(polygon, pattern);
  FramePoly(polygon);
  return inside;
}

bool TrackPopupArrowButton(const gdi::RECT* rect) {
  // The pixels must be saved before the first drawing of the button, or the button itself would be
  // put back at the end.
  gdi::HBITMAP under = SaveRectBits(rect);
  bool shownInside = true;
  DrawPopupArrowButton(true, rect);
  while (StillDown()) {
    gdi::POINT mouse{};
    GetMouse(&mouse);
    const bool inside = PointInRect(mouse, *rect);
    if (inside != shownInside) {
      DrawPopupArrowButton(inside, rect);
      shownInside = inside;
    }
  }
  gdi::POINT mouse{};
  GetMouse(&mouse);
  RestoreRectBits(rect, under);
  FreeRectBits(under);
  return PointInRect(mouse, *rect);
}

namespace {

constexpr std::int32_t kWindowPicture = 450;
constexpr gdi::RECT kEmptyRect{0, 0, 0, 0};

// Each side of the result depends only on the same side of the inputs, so out may be one of them.
// Rectangles that merely touch count as apart, and out is then left empty or inside out.
bool Intersect(const gdi::RECT& a, const gdi::RECT& b, gdi::RECT* out) {
  out->left = std::max(a.left, b.left);
  out->top = std::max(a.top, b.top);
  out->right = std::min(a.right, b.right);
  out->bottom = std::min(a.bottom, b.bottom);
  return out->left < out->right && out->top < out->bottom;
}

// Answers null when there is no current window or no such control. The pointer leads into the
// window's own control table, so it is meant for use at once, not for keeping.
const ControlEntry* CurrentControl(std::int32_t controlId) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return nullptr;
  const std::int32_t index = FindControlIndex(controlId, CurrentWindow);
  return index < 0 || index >= slot->controlCount ? nullptr : &slot->controls[index];
}

// The field whose picture the window kind draws over its background.
std::int32_t KindPictureField(std::int32_t kind) {
  if (kind == 59 || (kind >= 143 && kind <= 145)) return 120;
  if (kind == 141 || kind == 142) return 2;
  // Zero means that the kind has no picture of its own, and DrawPictureBackground stops there.
  return 0;
}

}  // namespace

void DrawListColumnLines(std::int32_t columnsId, std::int32_t controlId) {
  const ControlEntry* control = CurrentControl(controlId);
  void* columns = GetResource(MakeResType("Ints"), columnsId);
  if (control == nullptr || columns == nullptr) {
    // The resource may have loaded although the control was not found, and it still has to be
    // released.
    if (columns != nullptr) ReleaseResource(columns);
    return;
  }
  std::int16_t count = 0;
  std::memcpy(&count, columns, 2);
  // The resource holds a 16-bit count followed by 16-bit positions. The count is limited to what
  // the handle can hold: 10 bytes have room for 4, so a count of 7 becomes 4 and the loop stays
  // within the data.
  const std::int32_t room = (GetHandleSize(columns) - 2) / 2;
  count = static_cast<std::int16_t>(std::clamp<std::int32_t>(count, 0, room));
  SavedColours saved;
  Shade(kShadeShadow, saved);
  for (std::int32_t i = 0; i < count; ++i) {
    std::int16_t position = 0;
    std::memcpy(&position, static_cast<std::uint8_t*>(columns) + 2 + 2 * i, 2);
    const int x = control->rect.left + ScaleHorizontal(position);
    if (x <= control->rect.left || x >= control->rect.right) continue;
    VLine(x, control->rect.top, control->rect.bottom - 1);
  }
  ReleaseResource(columns);
}

// Draws nothing itself; it only changes the field rectangles. The left edge is worked out from the
// right one, which stays put, so calling it again gives the same result.
void DrawTitledFieldBox(std::int32_t listId, std::int32_t firstItem) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || slot->hotFields == nullptr) return;
  PortKey port = CurrentPortKey();
  std::int16_t font = 0, size = 0;
  std::uint16_t style = 0;
  GetPortTextState(port, &font, &style, &size);
  // The titles are measured in this font, so it must be set before the loop and the port's own put
  // back after it.
  SetTextStyle(LabelFont.fontNumber, kStyleBold, LabelFont.pointSize);
  const std::int32_t count = GetHandleSize(slot->hotFields) / 2;
  for (std::int32_t i = 0; i < count; ++i) {
    const std::int32_t index = FindFieldIndexById(slot->hotFields[i], CurrentWindow);
    // A field that is not found is skipped but still uses up its number, so later fields keep
    // their own titles.
    if (index < 0 || index >= slot->fieldCount) continue;
    const sys::CString title = GetIndString(listId, firstItem + i);
    gdi::RECT& rect = slot->fields[index].rect;
    // With a right edge of 300, a title 80 wide and no scaling, the left edge becomes 300 - 80 -
    // 13 - 10 = 197.
    rect.left = rect.right - TextWidthForDevice(title, true, false) - ScaleHorizontal(13) - 10;
  }
  SetTextStyle(font, style, size);
}

void DrawPictureBackground(std::int32_t windowIndex) {
  if (!IsOpenWindowIndex(windowIndex)) return;
  AppWindowSlot& slot = AppWindows[windowIndex];
  gdi::RECT client{};
  win::GetClientRect(slot.hwnd, &client);
  if (slot.backgroundPicture != 0) {
    // Starts as the whole client area and has the frame region, the fill region and the hot fields
    // cut out, so the picture does not paint over them.
    gdi::HRGN region = CreateRectRgnIndirectChecked(&client);
    for (gdi::HRGN cut : {slot.frameRegion, slot.fillRegion})
      if (cut != nullptr && !EmptyRgn(cut)) CombineRgnChecked(region, region, cut, gdi::RGN_DIFF);
    const std::int32_t hotCount = slot.hotFields == nullptr ? 0 : GetHandleSize(slot.hotFields) / 2;
    for (std::int32_t i = 0; i < hotCount; ++i) {
      const std::int32_t index = FindFieldIndexById(slot.hotFields[i], windowIndex);
      if (index < 0 || index >= slot.fieldCount) continue;
      // Grown by one pixel, so that a line drawn just around the field is spared as well.
      const gdi::RECT field = Inflated(&slot.fields[index].rect, 1, 1);
      gdi::HRGN hole = CreateRectRgnIndirectChecked(&field);
      CombineRgnChecked(region, region, hole, gdi::RGN_DIFF);
      gdi::DeleteObject(hole);
    }
    SetClipRegion(region);
    // The picture routines are given the last column and row themselves, hence the 1 taken off
    // right and bottom.
    const gdi::RECT inclusive{client.left, client.top, client.right - 1, client.bottom - 1};
    DrawPictureStretched(slot.backgroundPicture, 0, &inclusive, false);
    // Lifts the clipping before the region is deleted, and also lets the kind's picture below draw
    // inside a field that was cut out.
    SetClipRegion(nullptr);
    gdi::DeleteObject(region);
  } else {
    EraseRect(&client);
  }
  const std::int32_t fieldId = KindPictureField(slot.kind);
  if (fieldId == 0) return;
  const std::int32_t index = FindFieldIndexById(fieldId, windowIndex);
  if (index < 0 || index >= slot.fieldCount) return;
  const gdi::RECT& r = slot.fields[index].rect;
  const gdi::RECT inclusive{r.left, r.top, r.right - 1, r.bottom - 1};
  DrawPicture(0, kWindowPicture, &inclusive, false);
}

// With controlId 0 the rectangle is used as it stands. If the control is not found, the text is
// not clipped to it.
void DrawTextJustifiedInControl(const char* text, std::int32_t code, const gdi::RECT* rect, std::int32_t controlId) {
  gdi::RECT r = *rect;
  if (controlId != 0) {
    ScrollOffsetOfControl(controlId, &r);
    const ControlEntry* control = CurrentControl(controlId);
    // Text wholly outside the control gets an empty rectangle, which the test below turns into
    // drawing nothing. Otherwise r shrinks to the visible part, and the text is justified within
    // that.
    if (control != nullptr && !Intersect(r, control->rect, &r)) r = kEmptyRect;
  }
  if (r.left >= r.right || r.top >= r.bottom || !RectVisibleInPort(&r)) return;
  DrawTextJustified(text, code, &r);
}
