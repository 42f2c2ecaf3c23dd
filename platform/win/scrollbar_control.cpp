// The scroll-bar control (class "ScrollBar", SBS_HORZ or SBS_VERT). Its
// range and position are those of SetScrollRange / SetScrollPos with
// SB_CTL, kept in the control's own scroll record. Clicks on the arrows and
// the track send the parent WM_HSCROLL / WM_VSCROLL with SB_LINE* and
// SB_PAGE*; dragging the thumb sends SB_THUMBTRACK and, on release,
// SB_THUMBPOSITION; every action ends with SB_ENDSCROLL. A drag cut short
// by the loss of the capture ends with no more messages, the thumb back at
// the bar's position. A disabled bar does nothing.
#include <algorithm>

#include "gfx/gdi.h"
#include "win/controlsInt.h"
#include "win/rects.h"
#include "win/cursor.h"
#include "win/focus.h"
#include "win/painting.h"
#include "win/scrollbars.h"
#include "win/sysmetrics.h"

namespace win::internal {
namespace {

bool Vertical(HWND hwnd) { return (GetWindowLong(hwnd, GWL_STYLE) & SBS_VERT) != 0; }

struct Geometry {
  RECT first{}, second{}, thumb{};
  int trackStart = 0, trackLength = 0, thumbLength = 0;
};

Geometry Layout(HWND hwnd) {
  Geometry g;
  RECT r;
  GetClientRect(hwnd, &r);
  bool vertical = Vertical(hwnd);
  int length = vertical ? r.bottom : r.right;
  int arrow = std::min(vertical ? r.right : r.bottom, length / 2);
  g.first = vertical ? RECT{0, 0, r.right, arrow} : RECT{0, 0, arrow, r.bottom};
  g.second = vertical ? RECT{0, length - arrow, r.right, length} : RECT{length - arrow, 0, length, r.bottom};
  g.trackStart = arrow;
  g.trackLength = length - 2 * arrow;
  if (!IsWindowEnabled(hwnd)) return g;
  ThumbSpan t = ScrollThumb(FindWindow(hwnd)->vscroll, g.trackLength, arrow);
  g.thumbLength = t.length;
  if (t.length == 0) return g;
  int at = g.trackStart + t.offset;
  g.thumb = vertical ? RECT{0, at, r.right, at + g.thumbLength} : RECT{at, 0, at + g.thumbLength, r.bottom};
  return g;
}

void Arrow(HDC dc, const RECT& box, bool vertical, bool backward, COLORREF ink) {
  int cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
  for (int i = 0; i < 4; ++i) {
    int step = backward ? i : 3 - i;
    if (vertical) {
      DrawLine(dc, cx - step, cy - 2 + i, cx + step + 1, cy - 2 + i, ink);
    } else {
      DrawLine(dc, cx - 2 + i, cy - step, cx - 2 + i, cy + step + 1, ink);
    }
  }
}

void Paint(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  if (dc == nullptr) return;
  RECT r;
  GetClientRect(hwnd, &r);
  gdi::FillRect(dc, &r, ScrollTrackBrush());
  Geometry g = Layout(hwnd);
  COLORREF ink = GetSysColor(IsWindowEnabled(hwnd) ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
  for (const RECT* box : {&g.first, &g.second, &g.thumb}) {
    if (IsRectEmpty(box)) continue;
    gdi::FillRect(dc, box, GetSysColorBrush(COLOR_BTNFACE));
    DrawBevel(dc, *box, false);
  }
  Arrow(dc, g.first, Vertical(hwnd), true, ink);
  Arrow(dc, g.second, Vertical(hwnd), false, ink);
  EndPaint(hwnd, &ps);
}

void Notify(HWND hwnd, WORD code, int pos) {
  SendMessage(GetParent(hwnd), Vertical(hwnd) ? WM_VSCROLL : WM_HSCROLL,
              static_cast<WPARAM>(static_cast<DWORD>(MAKELONG(code, static_cast<WORD>(pos)))),
              reinterpret_cast<LPARAM>(hwnd));
}

int Along(HWND hwnd, LPARAM lParam) {
  auto v = static_cast<std::uintptr_t>(lParam);
  return Vertical(hwnd) ? static_cast<SHORT>(HIWORD(v)) : static_cast<SHORT>(LOWORD(v));
}

// While the thumb is dragged: where in the thumb it was taken.
int dragOffset = -1;

// Moves the shown thumb under the mouse and answers its position.
int TrackThumb(HWND hwnd, int along) {
  Geometry g = Layout(hwnd);
  ScrollInfo& s = FindWindow(hwnd)->vscroll;
  s.trackPos = ScrollPosAtOffset(s, along - dragOffset - g.trackStart, g.trackLength - g.thumbLength);
  InvalidateRect(hwnd, nullptr, FALSE);
  return s.trackPos;
}

void MouseDown(HWND hwnd, LPARAM lParam) {
  if (!IsWindowEnabled(hwnd)) return;
  Geometry g = Layout(hwnd);
  int at = Along(hwnd, lParam);
  bool vertical = Vertical(hwnd);
  int thumbStart = vertical ? g.thumb.top : g.thumb.left;
  int firstEnd = vertical ? g.first.bottom : g.first.right;
  int secondStart = vertical ? g.second.top : g.second.left;
  if (!IsRectEmpty(&g.thumb) && at >= thumbStart && at < thumbStart + g.thumbLength) {
    dragOffset = at - thumbStart;
    ScrollInfo& s = FindWindow(hwnd)->vscroll;
    s.tracking = true;
    s.trackPos = s.pos;
    SetCapture(hwnd);
    return;
  }
  WORD code = at < firstEnd ? SB_LINEUP : at >= secondStart ? SB_LINEDOWN : at < thumbStart ? SB_PAGEUP : SB_PAGEDOWN;
  Notify(hwnd, code, 0);
  if (IsWindow(hwnd)) Notify(hwnd, SB_ENDSCROLL, 0);
}

void MouseUp(HWND hwnd, LPARAM lParam) {
  if (GetCapture() != hwnd) return;
  int pos = TrackThumb(hwnd, Along(hwnd, lParam));
  dragOffset = -1;
  ReleaseCapture();
  Notify(hwnd, SB_THUMBPOSITION, pos);
  if (!IsWindow(hwnd)) return;
  // The thumb stays where it was let go until the parent has answered.
  FindWindow(hwnd)->vscroll.tracking = false;
  InvalidateRect(hwnd, nullptr, FALSE);
  Notify(hwnd, SB_ENDSCROLL, 0);
}

void CaptureLost(HWND hwnd) {
  if (dragOffset < 0) return;  // released: MouseUp ends the drag
  dragOffset = -1;
  FindWindow(hwnd)->vscroll.tracking = false;
  InvalidateRect(hwnd, nullptr, FALSE);
}

LRESULT ScrollBarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: {
      ScrollInfo& s = FindWindow(hwnd)->vscroll;
      s = ScrollInfo{0, 0, 0, 0, true};
      return 0;
    }
    case WM_PAINT: Paint(hwnd); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: MouseDown(hwnd, lParam); return 0;
    case WM_MOUSEMOVE:
      if (GetCapture() == hwnd) Notify(hwnd, SB_THUMBTRACK, TrackThumb(hwnd, Along(hwnd, lParam)));
      return 0;
    case WM_LBUTTONUP: MouseUp(hwnd, lParam); return 0;
    case WM_CAPTURECHANGED: CaptureLost(hwnd); return 0;
    case SBM_SETPOS: return SetScrollPos(hwnd, SB_CTL, static_cast<int>(wParam), static_cast<BOOL>(lParam));
    case SBM_GETPOS: return GetScrollPos(hwnd, SB_CTL);
    case SBM_SETRANGE: return SetScrollRange(hwnd, SB_CTL, static_cast<int>(wParam), static_cast<int>(lParam), FALSE);
    default: return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

}  // namespace

bool IsScrollBarControl(const Window* w) { return w != nullptr && w->cls != nullptr && w->cls->info.lpfnWndProc == ScrollBarProc; }

void RegisterScrollBarClass() {
  WNDCLASS wc{CS_PARENTDC | CS_GLOBALCLASS | CS_DBLCLKS, ScrollBarProc, 0, 0, nullptr, nullptr,
              LoadCursor(nullptr, IDC_ARROW), nullptr, nullptr, WC_SCROLLBAR};
  RegisterClass(&wc);
}

}  // namespace win::internal
