// Painting: update areas, the WM_PAINT search, window device contexts,
// scrolling of window pixels, and handing finished surfaces to the back end.
#include "win/painting.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "gfx/gdi.h"
#include "win/backend.h"
#include "win/clock.h"
#include "win/rects.h"
#include "win/winInt.h"

namespace win::internal {
namespace {

constexpr int RGN_OR = 2;

// The device layer takes an empty list as "no limit": an empty rectangle
// stands for "nothing".
std::vector<RECT> ClipOrNothing(std::vector<RECT> rects) {
  if (rects.empty()) rects.push_back(RECT{0, 0, 0, 0});
  return rects;
}

// Screen position plus the surface's offset gives pixel coordinates in the top-level window's
// surface, where drawing and scrolling work.
POINT ClientOriginOnSurface(const Window* w) {
  POINT o = ClientOriginOnScreen(w);
  POINT s = SurfaceOffset(w);
  return POINT{o.x + s.x, o.y + s.y};
}

// Children have no surface of their own: pixels, the dirty flag and the changed area are kept at
// the top-level window, so drawing in a child is recorded there.
Window* TopWindowOf(const Window* w) { return FindWindow(TopLevelOf(w->hwnd)); }

// The part of the surface each open device context may draw on (the
// bounds of its clip): counted as drawn both when it opens and when it
// closes, so a present while it is open leaves nothing it draws unshown.
std::map<HDC, RECT> openDrawing;

// A top-level window's pixels are made when it is first drawn into, at its
// size then: a window made and sized before it shows (the frame, maximised
// at start) makes them once, and a large buffer made and copied for nothing
// cost the start-up tens of milliseconds.
HDC MakeDC(Window* w, POINT origin, const std::vector<RECT>& clip) {
  Window* top = TopWindowOf(w);
  if (top->surface == nullptr) CreateWindowSurface(top);
  if (top->surface == nullptr) return nullptr;
  // The caret must be off the surface before anything is drawn or it would be mixed into the
  // picture. FinishDC shows it again, so a context that is opened must also be closed.
  HideCaretForDrawing(w->hwnd);
  HDC dc = gdi::CreateSurfaceDC(top->surface, origin, ClipOrNothing(clip), w->hwnd);
  if (dc != nullptr) {
    const RECT area = Bounds(clip);
    openDrawing[dc] = area;
    NoteSurfaceChanged(top, area);
  }
  return dc;
}

void FinishDC(HWND hwnd, HDC dc) {
  gdi::DeleteSurfaceDC(dc);
  // The entry is taken out of the map with the context, so a later context with the same handle
  // value cannot inherit its area.
  const auto open = openDrawing.extract(dc);
  const RECT area = open ? open.mapped() : RECT{};
  // The context is deleted even if its window has gone meanwhile; only the notes on the surface
  // and the caret need the window.
  if (Window* w = FindWindow(hwnd)) {
    Window* top = TopWindowOf(w);
    top->surfaceDirty = true;
    NoteSurfaceChanged(top, area);
    ShowCaretAfterDrawing(hwnd);
  }
}

// Splits each update rectangle at the area's border: the outside part stays, the inside part moves
// and is cut to the area. With an area of y 0 to 100 and dy of -50, a rectangle from y 40 to 60
// becomes 0 to 10, and what left the area is dropped.
void ShiftUpdate(Window* w, const RECT& area, int dx, int dy) {
  std::vector<RECT> moved;
  for (const RECT& r : w->update) {
    RECT inside = Intersect(r, area);
    if (Empty(inside)) {
      moved.push_back(r);
      continue;
    }
    for (const RECT& rest : SubtractFrom({r}, area)) moved.push_back(rest);
    RECT shifted = Intersect(Offset(inside, dx, dy), area);
    if (!Empty(shifted)) moved.push_back(shifted);
  }
  w->update.clear();
  for (const RECT& r : moved) AddToList(w->update, r);
}

// Copies each pixel of dest from the place dx, dy before it, at four bytes a pixel. The caller
// must have cut dest so that this source lies inside the surface too.
void MovePixels(gdi::Surface* s, const RECT& dest, int dx, int dy) {
  int width = dest.right - dest.left;
  auto row = [s](int y) { return reinterpret_cast<std::uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->stride; };
  auto copyRow = [&](int y) {
    std::memmove(row(y) + dest.left * 4, row(y - dy) + (dest.left - dx) * 4, static_cast<size_t>(width) * 4);
  };
  // Moving down, the rows are copied from the bottom up. With dy of 3, row 10 reads row 7, which
  // must not have been overwritten yet. Overlap within one row, as in a sideways scroll, is left
  // to memmove.
  if (dy > 0) {
    for (int y = dest.bottom - 1; y >= dest.top; --y) copyRow(y);
  } else {
    for (int y = dest.top; y < dest.bottom; ++y) copyRow(y);
  }
}

// Scrolls the area (client coordinates) and answers the uncovered part.
// Moves the pixels of the area; a window scroll moves the part of the
// update region inside it along, a DC scroll leaves the region as it is
// (what was to be painted again still is).
std::vector<RECT> ScrollArea(Window* w, int dx, int dy, const RECT* scroll, const RECT* clip, bool moveUpdate) {
  RECT client;
  GetClientRect(w->hwnd, &client);
  RECT area = scroll != nullptr ? Intersect(*scroll, client) : client;
  if (clip != nullptr) area = Intersect(area, *clip);
  if (Empty(area)) return {};
  POINT o = ClientOriginOnSurface(w);
  RECT onSurface = Offset(area, o.x, o.y);
  // What remains after taking away the visible rectangles is covered by something else, and its
  // pixels on the surface are not this window's.
  std::vector<RECT> hidden = {onSurface};
  for (const RECT& r : VisibleRects(w, true)) hidden = SubtractFrom(hidden, r);
  Window* top = TopWindowOf(w);
  RECT dest = Intersect(Offset(area, dx, dy), area);
  // If any of the area is hidden, no surface exists yet or the shift is larger than the area,
  // nothing is copied and the whole area is answered as needing paint.
  if (!hidden.empty() || top->surface == nullptr || Empty(dest)) return {area};
  HideCaretForDrawing(w->hwnd);
  MovePixels(top->surface, Offset(dest, o.x, o.y), dx, dy);
  NoteSurfaceChanged(top, Offset(dest, o.x, o.y));
  ShowCaretAfterDrawing(w->hwnd);
  top->surfaceDirty = true;
  if (moveUpdate) ShiftUpdate(w, area, dx, dy);
  // For an area 100 high and dy of -20, dest is y 0 to 80 and the strip from 80 to 100 is
  // answered. A scroll by nothing answers an empty list.
  return SubtractFrom({area}, dest);
}

void FillRegion(HRGN region, const std::vector<RECT>& rects) {
  if (region == nullptr) return;
  HRGN empty = gdi::CreateRectRgn(0, 0, 0, 0);
  // Joining two empty regions empties the caller's region first, so its old content is replaced
  // and not added to.
  gdi::CombineRgn(region, empty, empty, RGN_OR);
  gdi::DeleteObject(empty);
  for (const RECT& r : rects) {
    HRGN part = gdi::CreateRectRgnIndirect(&r);
    gdi::CombineRgn(region, region, part, RGN_OR);
    gdi::DeleteObject(part);
  }
}

}  // namespace

// The rectangle is in client coordinates and is cut to the client area; null means all of it. The
// erase wish stays set once made, until BeginPaint takes it or ValidateRect clears the whole
// window.
void InvalidateWindowArea(HWND hwnd, const RECT* rect, bool erase, bool children) {
  Window* w = FindLiveWindow(hwnd);
  if (w == nullptr) return;
  RECT client;
  GetClientRect(hwnd, &client);
  RECT r = rect != nullptr ? Intersect(*rect, client) : client;
  if (Empty(r)) return;
  AddToList(w->update, r);
  w->erase = w->erase || erase;
  // A parent that clips its children does not paint over them, so they can keep their pixels
  // unless the caller asks for them too. Otherwise its painting would wipe them out.
  if (!children && (w->style & WS_CLIPCHILDREN)) return;
  POINT origin = ClientOriginOnScreen(w);
  for (HWND child : w->children) {
    Window* c = FindLiveWindow(child);
    if (c == nullptr || Empty(Intersect(c->rect, r))) continue;
    c->ncDirty = true;
    POINT co = ClientOriginOnScreen(c);
    // Goes through the screen to reach the child's coordinates. If the child's client area starts
    // at 30,40 in the parent's, the rectangle 50,50 to 70,70 becomes 20,10 to 40,30.
    RECT inChild = Offset(r, origin.x - co.x, origin.y - co.y);
    InvalidateWindowArea(child, &inChild, erase, children);
  }
}

// Has the parent repaint the place this window covers, erasing it and including the siblings
// there. A top-level window has no parent to repaint.
void ExposeWindowArea(const Window* w) {
  if (w->parent == nullptr) return;
  RECT area = w->rect;
  InvalidateWindowArea(w->parent, &area, true, true);
}

bool TakePaintMessage(HWND filter, MSG* msg) {
  // Preorder puts a parent before its children, so what it paints does not end up on top of
  // theirs.
  for (HWND hwnd : AllWindowsPreorder()) {
    Window* w = FindLiveWindow(hwnd);
    if (w == nullptr || !w->redraw || !IsShownOnScreen(hwnd)) continue;
    if (filter != nullptr && !IsDescendant(filter, hwnd)) continue;
    // Frames need no message: they are drawn during the search, even if the window then turns out
    // to have nothing to paint.
    if (w->ncDirty) DrawNonClient(hwnd);
    if (w->update.empty()) continue;
    *msg = MSG{hwnd, WM_PAINT, 0, 0, CurrentTick(), CurrentCursorPos()};
    return true;
  }
  return false;
}

void PresentDirtySurfaces() {
  for (HWND hwnd : GetState().topLevel) {
    Window* w = FindWindow(hwnd);
    // A hidden window keeps its dirty flag, and is presented once it is visible.
    if (w->surfaceDirty && (w->style & WS_VISIBLE)) {
      w->surfaceDirty = false;
      GetBackend().Present(w);
      // Emptied after Present, so the back end can still see in the window which area has changed.
      w->surfaceChanged = {};
    }
  }
}

void NoteSurfaceChanged(Window* top, const RECT& area) { UnionRect(&top->surfaceChanged, &top->surfaceChanged, &area); }

void CreateWindowSurface(Window* w) {
  // At least one pixel each way, so a window of no size still has a surface.
  w->surface = gdi::CreateSurface(std::max<int>(w->rect.right - w->rect.left, 1),
                                  std::max<int>(w->rect.bottom - w->rect.top, 1));
  if (w->surface != nullptr) NoteSurfaceChanged(w, RECT{0, 0, w->surface->width, w->surface->height});
}

void ResizeWindowSurface(Window* w) {
  // Without a surface there is nothing to resize; the first drawing makes it at the size the
  // window has then.
  if (w->surface == nullptr) return;
  gdi::ResizeSurface(w->surface, std::max<int>(w->rect.right - w->rect.left, 1),
                     std::max<int>(w->rect.bottom - w->rect.top, 1));
  NoteSurfaceChanged(w, RECT{0, 0, w->surface->width, w->surface->height});
}

void DestroyWindowSurface(Window* w) {
  if (w->surface != nullptr) gdi::DestroySurface(w->surface);
  w->surface = nullptr;
}

}  // namespace win::internal

namespace win {

using namespace internal;

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
  if (hwnd == nullptr) {
    // A null window means every top-level window with all its children, whatever rectangle was
    // given.
    for (HWND top : GetState().topLevel) InvalidateWindowArea(top, nullptr, erase != FALSE, true);
    return TRUE;
  }
  if (FindLiveWindow(hwnd) == nullptr) return FALSE;
  InvalidateWindowArea(hwnd, rect, erase != FALSE, false);
  return TRUE;
}

BOOL InvalidateRgn(HWND hwnd, HRGN region, BOOL erase) {
  if (region == nullptr) return InvalidateRect(hwnd, nullptr, erase);
  if (FindLiveWindow(hwnd) == nullptr) return FALSE;
  for (const RECT& r : gdi::GetRegionRects(region)) InvalidateWindowArea(hwnd, &r, erase != FALSE, false);
  return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
  Window* w = FindLiveWindow(hwnd);
  if (w == nullptr) return FALSE;
  if (rect == nullptr) {
    w->update.clear();
    w->erase = false;
  } else {
    // Validating a part leaves the erase wish as it is, since other parts may still need it.
    w->update = SubtractFrom(w->update, *rect);
  }
  return TRUE;
}

BOOL ValidateRgn(HWND hwnd, HRGN region) {
  if (region == nullptr) return ValidateRect(hwnd, nullptr);
  if (FindLiveWindow(hwnd) == nullptr) return FALSE;
  for (const RECT& r : gdi::GetRegionRects(region)) ValidateRect(hwnd, &r);
  return TRUE;
}

BOOL UpdateWindow(HWND hwnd) {
  Window* w = FindLiveWindow(hwnd);
  if (w == nullptr) return FALSE;
  if (w->ncDirty && IsShownOnScreen(hwnd)) DrawNonClient(hwnd);
  // Looked up again because w was fetched before the frame was drawn. WM_PAINT is sent directly,
  // so the window has painted by the time this returns.
  if ((w = FindLiveWindow(hwnd)) != nullptr && !w->update.empty() && w->redraw && IsShownOnScreen(hwnd)) {
    SendMessage(hwnd, WM_PAINT, 0, 0);
  }
  return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL) {
  Window* w = FindLiveWindow(hwnd);
  if (w == nullptr) return FALSE;
  RECT bounds = Bounds(w->update);
  if (rect != nullptr) *rect = bounds;
  return !Empty(bounds);
}

// Answers 0 on failure, 1 for an empty area, 2 for a single rectangle and 3 for several.
int GetUpdateRgn(HWND hwnd, HRGN region, BOOL) {
  Window* w = FindLiveWindow(hwnd);
  if (w == nullptr || region == nullptr) return 0;
  FillRegion(region, w->update);
  return w->update.empty() ? 1 : w->update.size() == 1 ? 2 : 3;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint) {
  Window* w = FindLiveWindow(hwnd);
  if (w == nullptr || paint == nullptr) return nullptr;
  if (w->ncDirty) DrawNonClient(hwnd);
  // The area and erase wish are taken before WM_ERASEBKGND goes out, so whatever the program
  // invalidates while erasing or painting counts as new.
  std::vector<RECT> update = std::move(w->update);
  bool erase = w->erase;
  w->update.clear();
  w->erase = false;
  POINT o = ClientOriginOnSurface(w);
  std::vector<RECT> onSurface;
  for (const RECT& r : update) onSurface.push_back(Offset(r, o.x, o.y));
  HDC dc = MakeDC(w, o, IntersectLists(VisibleRects(w, true), onSurface));
  *paint = PAINTSTRUCT{dc, FALSE, Bounds(update), FALSE, FALSE, {}};
  // A zero answer means the background was not erased, and fErase tells the program to do it.
  if (erase && dc != nullptr) paint->fErase = SendMessage(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
  return dc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint) {
  if (paint == nullptr || paint->hdc == nullptr) return FALSE;
  FinishDC(hwnd, paint->hdc);
  return TRUE;
}

HDC GetDC(HWND hwnd) {
  if (hwnd == nullptr) return gdi::CreateScreenDC();
  Window* w = FindLiveWindow(hwnd);
  if (w == nullptr) return nullptr;
  return MakeDC(w, ClientOriginOnSurface(w), VisibleRects(w, true));
}

HDC GetWindowDC(HWND hwnd) {
  Window* w = FindLiveWindow(hwnd);
  if (w == nullptr) return nullptr;
  RECT r = WindowRectOnScreen(w);
  POINT s = SurfaceOffset(w);
  // The origin is the window's corner, not the client area's, so the rectangles of the non-client
  // layout can be used as they are.
  return MakeDC(w, POINT{r.left + s.x, r.top + s.y}, VisibleRects(w, false));
}

int ReleaseDC(HWND hwnd, HDC dc) {
  if (dc == nullptr) return 0;
  // The window comes from the context itself and hwnd is not used. A context without an owner, as
  // for the whole screen, has no surface to note and is just deleted.
  void* owner = gdi::GetDCOwnerTag(dc);
  if (owner == nullptr) return gdi::DeleteDC(dc);
  FinishDC(static_cast<HWND>(owner), dc);
  return 1;
}

HWND WindowFromDC(HDC dc) {
  HWND hwnd = static_cast<HWND>(gdi::GetDCOwnerTag(dc));
  return FindWindow(hwnd) != nullptr ? hwnd : nullptr;
}

int ScrollWindowEx(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN updateRegion,
                   RECT* updateRect, UINT flags) {
  Window* w = FindLiveWindow(hwnd);
  if (w == nullptr) return 0;
  std::vector<RECT> exposed = ScrollArea(w, dx, dy, scroll, clip, true);
  if (flags & SW_SCROLLCHILDREN) {
    // Children move after the pixels, since ScrollArea must judge what is visible from their old
    // places. Their rectangles change without any message to them.
    for (HWND child : w->children) {
      Window* c = FindWindow(child);
      c->rect = Offset(c->rect, dx, dy);
    }
  }
  if (updateRect != nullptr) *updateRect = Bounds(exposed);
  FillRegion(updateRegion, exposed);
  if (flags & SW_INVALIDATE) {
    for (const RECT& r : exposed) InvalidateWindowArea(hwnd, &r, (flags & SW_ERASE) != 0, false);
  }
  return exposed.empty() ? 1 : 2;
}

BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip) {
  // Children move along only when the whole client area scrolls; with a rectangle given they stay
  // where they are.
  UINT flags = SW_INVALIDATE | SW_ERASE | (scroll == nullptr ? SW_SCROLLCHILDREN : 0);
  return ScrollWindowEx(hwnd, dx, dy, scroll, clip, nullptr, nullptr, flags) != 0;
}

BOOL ScrollDC(HDC dc, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN updateRegion, RECT* updateRect) {
  Window* w = FindLiveWindow(WindowFromDC(dc));
  if (w == nullptr) return FALSE;
  // Nothing is invalidated here: the caller learns the uncovered part from updateRect and
  // updateRegion and repaints it.
  std::vector<RECT> exposed = ScrollArea(w, dx, dy, scroll, clip, false);
  if (updateRect != nullptr) *updateRect = Bounds(exposed);
  FillRegion(updateRegion, exposed);
  return TRUE;
}

}  // namespace win
