// The scroll bars of a window (see scrollbars.h).
#include "win/scrollbars.h"

#include <algorithm>

#include "win/controlsInt.h"
#include "win/painting.h"

namespace win::internal {
namespace {

// The scroll-bar control keeps its state in its window's vscroll, so SB_CTL answers that, or null
// when the window is no such control. SB_BOTH and unknown values also give null, so a caller's
// single null check covers a dead window and a wrong bar alike.
ScrollInfo* Bar(HWND hwnd, int bar) {
  Window* w = FindLiveWindow(hwnd);
  if (w != nullptr && bar == SB_CTL) return IsScrollBarControl(w) ? &w->vscroll : nullptr;
  if (w == nullptr || (bar != SB_HORZ && bar != SB_VERT)) return nullptr;
  return bar == SB_HORZ ? &w->hscroll : &w->vscroll;
}

// The upper bound is raised to min because std::clamp needs low <= high. With range 0..9 and page
// 20 the last position is -10, and the position becomes 0.
void Clamp(ScrollInfo* s) { s->pos = std::clamp(s->pos, s->min, std::max(s->min, LastScrollPos(*s))); }

// Without redraw nothing is marked. A scroll-bar control also needs its client area invalidated.
void Changed(HWND hwnd, BOOL redraw) {
  Window* w = FindWindow(hwnd);
  if (w == nullptr || !redraw) return;
  if (IsScrollBarControl(w)) InvalidateRect(hwnd, nullptr, TRUE);
  w->ncDirty = true;
}

}  // namespace

// The last position is the one where the page ends at max: range 0..99 with page 10 gives 90.
int LastScrollPos(const ScrollInfo& s) { return s.page > 0 ? s.max - s.page + 1 : s.max; }

int ShownScrollPos(const ScrollInfo& s) { return s.tracking ? s.trackPos : s.pos; }

// The thumb's length is the page's share of the track, at least 8, or the arrow's length without a
// page. Range 0..99, page 10, track 200 and position 45 give length 20 and offset 180 * 45 / 90 =
// 90. An empty span means there is nothing to scroll or no room for the thumb.
ThumbSpan ScrollThumb(const ScrollInfo& s, int track, int arrow) {
  int span = LastScrollPos(s) - s.min;
  int length = s.page > 0 ? std::max(8, track * s.page / std::max(s.max - s.min + 1, 1)) : arrow;
  if (span <= 0 || length > track) return ThumbSpan{};
  return ThumbSpan{(track - length) * (ShownScrollPos(s) - s.min) / span, length};
}

// Turns a thumb offset back into a position, where room is the track less the thumb. Adding half
// of room rounds to the nearest: span 90, room 180, offset 91 gives 8280 / 180 = 46.
int ScrollPosAtOffset(const ScrollInfo& s, int offset, int room) {
  int span = std::max(LastScrollPos(s) - s.min, 0);
  if (room <= 0) return s.min;
  return s.min + (span * std::clamp(offset, 0, room) + room / 2) / room;
}

}  // namespace win::internal

namespace win {

using namespace internal;

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
  ScrollInfo* s = Bar(hwnd, bar);
  if (s == nullptr) return 0;
  int previous = s->pos;
  s->pos = pos;
  Clamp(s);
  Changed(hwnd, redraw);
  return previous;
}

int GetScrollPos(HWND hwnd, int bar) {
  ScrollInfo* s = Bar(hwnd, bar);
  return s != nullptr ? s->pos : 0;
}

BOOL SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw) {
  ScrollInfo* s = Bar(hwnd, bar);
  if (s == nullptr) return FALSE;
  s->min = minPos;
  s->max = maxPos;
  Clamp(s);
  Changed(hwnd, redraw);
  return TRUE;
}

BOOL GetScrollRange(HWND hwnd, int bar, int* minPos, int* maxPos) {
  ScrollInfo* s = Bar(hwnd, bar);
  if (s == nullptr || minPos == nullptr || maxPos == nullptr) return FALSE;
  *minPos = s->min;
  *maxPos = s->max;
  return TRUE;
}

int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* info, BOOL redraw) {
  ScrollInfo* s = Bar(hwnd, bar);
  if (s == nullptr || info == nullptr) return 0;
  if (info->fMask & SIF_RANGE) {
    s->min = info->nMin;
    s->max = info->nMax;
  }
  if (info->fMask & SIF_PAGE) s->page = static_cast<int>(info->nPage);
  if (info->fMask & SIF_POS) s->pos = info->nPos;
  // Clamped once, after all the fields are stored, so a new position is judged by the new range
  // and page: going from 0..10 to 0..100 with position 50 in one call keeps 50.
  Clamp(s);
  Changed(hwnd, redraw);
  return s->pos;
}

BOOL GetScrollInfo(HWND hwnd, int bar, SCROLLINFO* info) {
  ScrollInfo* s = Bar(hwnd, bar);
  if (s == nullptr || info == nullptr) return FALSE;
  if (info->fMask & SIF_RANGE) {
    info->nMin = s->min;
    info->nMax = s->max;
  }
  if (info->fMask & SIF_PAGE) info->nPage = static_cast<UINT>(s->page);
  if (info->fMask & SIF_POS) info->nPos = s->pos;
  if (info->fMask & SIF_TRACKPOS) info->nTrackPos = ShownScrollPos(*s);
  return TRUE;
}

BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show) {
  Window* w = FindLiveWindow(hwnd);
  if (w == nullptr) return FALSE;
  if (bar == SB_HORZ || bar == SB_BOTH) w->hscroll.visible = show != FALSE;
  if (bar == SB_VERT || bar == SB_BOTH) w->vscroll.visible = show != FALSE;
  w->ncDirty = true;
  SendSizeAndMove(hwnd);
  InvalidateWindowArea(hwnd, nullptr, true, true);
  return TRUE;
}

}  // namespace win
