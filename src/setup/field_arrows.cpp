// The arrow buttons of the set-up windows' account fields; see field_arrows.h.
#include "setup/field_arrows.h"

#include <cstdint>

#include "gfx/gdi.h"
#include "setup/setup_windows.h"
#include "win/controls.h"
#include "win/sysmetrics.h"

namespace {

// Creates the owner-drawn arrow buttons and paints them. AddFieldArrow stores the arrow's kind as
// a window property on the button, and DrawFieldArrow reads it back to choose the drawing, so no
// table of control ids is needed. Each drawing works from the item's rectangle and state alone.
constexpr const char* kArrowProperty = "ZORVFieldArrow";

// A control without the property gives 0, which is neither arrow; the enum's values must therefore
// stay nonzero.
FieldArrow ArrowOf(win::HWND control) {
  return static_cast<FieldArrow>(reinterpret_cast<std::uintptr_t>(win::GetProp(control, kArrowProperty)));
}

// LineTo leaves out the end point, and DrawBevel counts on that.
void Line(gdi::HDC dc, int x1, int y1, int x2, int y2) {
  gdi::MoveToEx(dc, x1, y1, nullptr);
  gdi::LineTo(dc, x2, y2);
}

// A raised (or, while pressed, sunken) box in the button colours.
void DrawBevel(gdi::HDC dc, const win::RECT& r, bool pressed) {
  gdi::FillRect(dc, &r, win::GetSysColorBrush(win::COLOR_BTNFACE));
  gdi::HPEN light = gdi::CreatePen(0, 1, win::GetSysColor(pressed ? win::COLOR_BTNSHADOW : win::COLOR_BTNHIGHLIGHT));
  gdi::HPEN dark = gdi::CreatePen(0, 1, win::GetSysColor(pressed ? win::COLOR_BTNHIGHLIGHT : win::COLOR_3DDKSHADOW));
  gdi::HGDIOBJ old = gdi::SelectObject(dc, light);
  // The four lines run clockwise from the bottom left, each starting on the pixel that the one
  // before left out, so the edge closes without overlap. The - 1 is there because a rectangle's
  // right and bottom lie just outside it.
  Line(dc, r.left, r.bottom - 1, r.left, r.top);
  Line(dc, r.left, r.top, r.right - 1, r.top);
  gdi::SelectObject(dc, dark);
  Line(dc, r.right - 1, r.top, r.right - 1, r.bottom - 1);
  Line(dc, r.right - 1, r.bottom - 1, r.left, r.bottom - 1);
  // The pens must be out of the device context before they are deleted. The system colour brush
  // used above belongs to the system and is not deleted.
  gdi::SelectObject(dc, old);
  gdi::DeleteObject(light);
  gdi::DeleteObject(dark);
}

// Polygon closes the shape itself and outlines it with the current pen, so pen and brush share one
// colour to give a solid shape.
void FillShape(gdi::HDC dc, const gdi::POINT* points, int count, gdi::COLORREF colour) {
  gdi::HBRUSH brush = gdi::CreateSolidBrush(colour);
  gdi::HPEN pen = gdi::CreatePen(0, 1, colour);
  gdi::HGDIOBJ oldBrush = gdi::SelectObject(dc, brush);
  gdi::HGDIOBJ oldPen = gdi::SelectObject(dc, pen);
  gdi::Polygon(dc, points, count);
  gdi::SelectObject(dc, oldBrush);
  gdi::SelectObject(dc, oldPen);
  gdi::DeleteObject(brush);
  gdi::DeleteObject(pen);
}

void DrawLookupArrow(gdi::HDC dc, const win::RECT& r, bool pressed, gdi::COLORREF colour) {
  DrawBevel(dc, r, pressed);
  const int cx = (r.left + r.right) / 2 + (pressed ? 1 : 0);
  const int cy = (r.top + r.bottom) / 2 + (pressed ? 1 : 0);
  const int half = (r.right - r.left) / 4;
  // In a 16 by 16 box at the origin, half is 4 and the corners are (4, 6), (12, 6) and (8, 11).
  // Pressed, all three move one pixel right and down.
  const gdi::POINT triangle[3] = {{cx - half, cy - half / 2}, {cx + half, cy - half / 2}, {cx, cy + half / 2 + 1}};
  FillShape(dc, triangle, 3, colour);
}

// An arrow pointing right: a shaft and a head, in the text colour.
void DrawZoomArrow(gdi::HDC dc, const win::RECT& r, bool pressed, gdi::COLORREF colour) {
  gdi::FillRect(dc, &r, win::GetSysColorBrush(win::COLOR_BTNFACE));
  const int shift = pressed ? 1 : 0;
  const int left = r.left + 2 + shift, right = r.right - 2 + shift;
  const int cy = (r.top + r.bottom) / 2 + shift;
  const int head = (right - left) / 2;
  // At least 1, so that small buttons keep a shaft. In a 16 by 16 box left is 2, right 14, head 6
  // and shaft 3: the shaft runs from y 6 to 10 and the head from 2 to 14, with its tip at (14, 8).
  const int shaft = head / 2 > 1 ? head / 2 : 1;
  const gdi::POINT arrow[7] = {{left, cy - shaft / 2 - 1}, {right - head, cy - shaft / 2 - 1}, {right - head, cy - head},
                               {right, cy},                {right - head, cy + head},           {right - head, cy + shaft / 2 + 1},
                               {left, cy + shaft / 2 + 1}};
  FillShape(dc, arrow, 7, colour);
}

}  // namespace

win::HWND AddFieldArrow(win::HWND window, FieldArrow arrow, int x, int y, int size, int id) {
  // No WS_TABSTOP is passed, which keeps the arrow out of the Tab order.
  win::HWND control = AddSetupControl(window, "button", "", win::BS_OWNERDRAW, x, y, size, size, id);
  if (control != nullptr) {
    win::SetProp(control, kArrowProperty, reinterpret_cast<win::HANDLE>(static_cast<std::uintptr_t>(arrow)));
  }
  return control;
}

bool DrawFieldArrow(const win::DRAWITEMSTRUCT& item) {
  const FieldArrow arrow = ArrowOf(item.hwndItem);
  // Returning before anything is drawn leaves other owner-drawn controls to the caller.
  if (arrow != FieldArrow::kLookup && arrow != FieldArrow::kZoom) return false;
  const bool pressed = (item.itemState & win::ODS_SELECTED) != 0;
  const bool enabled = (item.itemState & win::ODS_DISABLED) == 0;
  const gdi::COLORREF colour = win::GetSysColor(enabled ? win::COLOR_BTNTEXT : win::COLOR_GRAYTEXT);
  if (arrow == FieldArrow::kLookup) {
    DrawLookupArrow(item.hDC, item.rcItem, pressed, colour);
  } else {
    DrawZoomArrow(item.hDC, item.rcItem, pressed, colour);
  }
  return true;
}
