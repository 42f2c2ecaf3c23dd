// Window geometry: the non-client insets of each style, client and window
// rectangles, coordinate conversion, hit testing and the visible parts of a
// window that clipping leaves.
#include "win/controlsInt.h"
#include "win/rects.h"
#include "win/sysmetrics.h"
#include "win/winInt.h"

namespace win::internal {
namespace {

// Space each side of a window gives up to its frame, caption, menu and scroll bars. It works from
// styles alone, so AdjustWindowRectEx can use it before a window exists.
RECT InsetsFor(DWORD style, DWORD exStyle, bool menu, bool vscroll, bool hscroll) {
  int border = 0;
  // Only the widest frame style counts. WS_CAPTION contains the WS_DLGFRAME and WS_BORDER bits, so
  // a sizable window with a caption must be caught by the first test.
  if (style & WS_THICKFRAME) {
    border = GetSystemMetrics(SM_CXFRAME);
  } else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME)) {
    border = GetSystemMetrics(SM_CXDLGFRAME);
  } else if (style & WS_BORDER) {
    border = GetSystemMetrics(SM_CXBORDER);
  }
  if (exStyle & WS_EX_CLIENTEDGE) border += GetSystemMetrics(SM_CXEDGE);
  RECT in{border, border, border, border};
  // Both bits of WS_CAPTION must be set; a plain border has just one of them and gets no caption.
  if ((style & WS_CAPTION) == WS_CAPTION) {
    in.top += GetSystemMetrics((exStyle & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
  }
  // For a child window the menu takes no room.
  if (menu && (style & WS_CHILD) == 0) in.top += GetSystemMetrics(SM_CYMENU);
  if (vscroll) in.right += GetSystemMetrics(SM_CXVSCROLL);
  if (hscroll) in.bottom += GetSystemMetrics(SM_CYHSCROLL);
  return in;
}

RECT ClientRectOnScreen(const Window* w) {
  RECT in = NonClientInsets(w);
  RECT r = WindowRectOnScreen(w);
  RECT c{r.left + in.left, r.top + in.top, r.right - in.right, r.bottom - in.bottom};
  // A window smaller than its own frame gets an empty client area instead of an inverted one.
  if (c.right < c.left) c.right = c.left;
  if (c.bottom < c.top) c.bottom = c.top;
  return c;
}

// A group box only frames the controls inside it: the mouse goes through it
// to them (or to the window it lies on).
bool PassesMouseThrough(HWND hwnd) { return ButtonType(hwnd) == BS_GROUPBOX; }

// Children are listed front to back, so the first hit wins. The window and its listed children
// must exist, as the lookups are not checked.
HWND DeepestChildAt(HWND hwnd, POINT screen) {
  Window* w = FindWindow(hwnd);
  for (HWND child : w->children) {
    Window* c = FindWindow(child);
    RECT r = WindowRectOnScreen(c);
    if ((c->style & WS_VISIBLE) && PtInRect(&r, screen) && !PassesMouseThrough(child)) {
      // A disabled child gives the mouse to its parent; siblings behind it are not tried.
      if (c->style & WS_DISABLED) return hwnd;
      RECT client = ClientRectOnScreen(c);
      // A point on the child's own frame or scroll bar belongs to the child, so the search goes
      // deeper only inside its client area.
      return PtInRect(&client, screen) ? DeepestChildAt(child, screen) : child;
    }
  }
  return hwnd;
}

}  // namespace

// A scroll bar takes room only when the window has the style and the bar is currently shown.
RECT NonClientInsets(const Window* w) {
  return InsetsFor(w->style, w->exStyle, w->menu != nullptr, (w->style & WS_VSCROLL) && w->vscroll.visible,
                   (w->style & WS_HSCROLL) && w->hscroll.visible);
}

RECT FrameInsets(const Window* w) { return InsetsFor(w->style, w->exStyle, false, false, false); }

// A child's rect is relative to its parent's client area, a top-level window's to the screen. This
// and ClientOriginOnScreen call each other up the chain of parents until one has none.
RECT WindowRectOnScreen(const Window* w) {
  if (w->parent == nullptr) return w->rect;
  POINT o = ClientOriginOnScreen(FindWindow(w->parent));
  return Offset(w->rect, o.x, o.y);
}

POINT ClientOriginOnScreen(const Window* w) {
  RECT r = WindowRectOnScreen(w);
  RECT in = NonClientInsets(w);
  return POINT{r.left + in.left, r.top + in.top};
}

// Added to a screen point, this gives a point relative to the top-level window's corner: with the
// window at (100, 50), screen (130, 60) becomes (30, 10).
POINT SurfaceOffset(const Window* w) {
  Window* top = FindWindow(TopLevelOf(w->hwnd));
  return POINT{-top->rect.left, -top->rect.top};
}

// Starts with the whole area, cuts it to each ancestor's client area and takes out what lies in
// front. The result is relative to the top-level window's corner; other top-level windows are not
// taken out.
std::vector<RECT> VisibleRects(const Window* w, bool clientOnly) {
  std::vector<RECT> visible = {clientOnly ? ClientRectOnScreen(w) : WindowRectOnScreen(w)};
  for (const Window* cur = w; cur->parent != nullptr; cur = FindWindow(cur->parent)) {
    const Window* parent = FindWindow(cur->parent);
    visible = IntersectList(visible, ClientRectOnScreen(parent));
    // Checked for each ancestor too, so a sibling in front of the parent also hides parts of this
    // window if the parent clips its siblings.
    if ((cur->style & WS_CLIPSIBLINGS) == 0) continue;
    for (HWND sibling : parent->children) {
      // Siblings listed before this one are in front of it; those after it cannot cover it.
      if (sibling == cur->hwnd) break;
      const Window* s = FindWindow(sibling);
      if (s->style & WS_VISIBLE) visible = SubtractFrom(visible, WindowRectOnScreen(s));
    }
  }
  if (clientOnly && (w->style & WS_CLIPCHILDREN)) {
    for (HWND child : w->children) {
      const Window* c = FindWindow(child);
      if (c->style & WS_VISIBLE) visible = SubtractFrom(visible, WindowRectOnScreen(c));
    }
  }
  const Window* top = FindWindow(TopLevelOf(w->hwnd));
  visible = IntersectList(visible, top->rect);
  for (RECT& r : visible) r = Offset(r, -top->rect.left, -top->rect.top);
  return visible;
}

// Relative to the window's own corner, and empty without a caption. FrameInsets counts the caption
// in its top, so with a border of 3 and a caption of 19 the bar runs from 3 to 22.
RECT CaptionRect(const Window* w) {
  if ((w->style & WS_CAPTION) != WS_CAPTION) return RECT{};
  RECT in = FrameInsets(w);
  int height = GetSystemMetrics((w->exStyle & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
  return RECT{in.left, in.top - height, w->rect.right - w->rect.left - in.right, in.top};
}

void SendSizeAndMove(HWND hwnd) {
  Window* w = FindWindow(hwnd);
  if (w == nullptr) return;
  RECT c{};
  GetClientRect(hwnd, &c);
  WPARAM type = (w->style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : (w->style & WS_MINIMIZE) ? SIZE_MINIMIZED : SIZE_RESTORED;
  SendMessage(hwnd, WM_SIZE, type, MAKELONG(static_cast<WORD>(c.right), static_cast<WORD>(c.bottom)));
  // Looked up again because the WM_SIZE handler may have destroyed the window.
  w = FindWindow(hwnd);
  if (w == nullptr) return;
  // WM_MOVE carries the corner of the client area, not of the window, in the same coordinates as
  // w->rect.
  RECT in = NonClientInsets(w);
  SendMessage(hwnd, WM_MOVE, 0,
              MAKELONG(static_cast<WORD>(w->rect.left + in.left), static_cast<WORD>(w->rect.top + in.top)));
}

}  // namespace win::internal

namespace win {

using namespace internal;

BOOL GetClientRect(HWND hwnd, RECT* rect) {
  Window* w = FindWindow(hwnd);
  if (w == nullptr || rect == nullptr) return FALSE;
  RECT c = ClientRectOnScreen(w);
  *rect = RECT{0, 0, c.right - c.left, c.bottom - c.top};
  return TRUE;
}

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
  Window* w = FindWindow(hwnd);
  if (w == nullptr || rect == nullptr) return FALSE;
  *rect = WindowRectOnScreen(w);
  return TRUE;
}

BOOL ClientToScreen(HWND hwnd, POINT* point) {
  Window* w = FindWindow(hwnd);
  if (w == nullptr || point == nullptr) return FALSE;
  POINT o = ClientOriginOnScreen(w);
  point->x += o.x;
  point->y += o.y;
  return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* point) {
  Window* w = FindWindow(hwnd);
  if (w == nullptr || point == nullptr) return FALSE;
  POINT o = ClientOriginOnScreen(w);
  point->x -= o.x;
  point->y -= o.y;
  return TRUE;
}

// A null window stands for the screen, whose origin is (0, 0). With client origins at (100, 50)
// and (30, 20), each point moves by (70, 30). The answer packs that shift, so 0 can mean failure
// or simply no shift.
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
  POINT origin{0, 0};
  POINT target{0, 0};
  if ((from != nullptr && !ClientToScreen(from, &origin)) || (to != nullptr && !ClientToScreen(to, &target))) {
    return 0;
  }
  int dx = origin.x - target.x;
  int dy = origin.y - target.y;
  // Null points are allowed: the caller then gets just the shift.
  for (UINT i = 0; points != nullptr && i < count; ++i) {
    points[i].x += dx;
    points[i].y += dy;
  }
  return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}

// Grows a wanted client area to the window that holds it. Scroll bars are not counted, so a window
// showing them ends up with a smaller client area.
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle) {
  if (rect == nullptr) return FALSE;
  RECT in = InsetsFor(style, exStyle, menu != FALSE, false, false);
  *rect = RECT{rect->left - in.left, rect->top - in.top, rect->right + in.right, rect->bottom + in.bottom};
  return TRUE;
}

BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL menu) { return AdjustWindowRectEx(rect, style, menu, 0); }

HWND WindowFromPoint(POINT screen) {
  // Top-level windows are kept front to back, so the first visible one under the point hides the
  // rest.
  for (HWND top : GetState().topLevel) {
    Window* w = FindWindow(top);
    if ((w->style & WS_VISIBLE) && PtInRect(&w->rect, screen)) {
      RECT client = ClientRectOnScreen(w);
      return PtInRect(&client, screen) ? DeepestChildAt(top, screen) : top;
    }
  }
  return nullptr;
}

// Looks only at direct children and, unlike WindowFromPoint, also answers hidden, disabled and
// group box ones.
HWND ChildWindowFromPoint(HWND parent, POINT client) {
  Window* w = FindWindow(parent);
  if (w == nullptr) return nullptr;
  RECT area;
  GetClientRect(parent, &area);
  // The whole window in its own client coordinates: a point on the frame still answers the parent,
  // and only one outside the window gives null.
  RECT whole = Offset(WindowRectOnScreen(w), -ClientOriginOnScreen(w).x, -ClientOriginOnScreen(w).y);
  if (!PtInRect(&whole, client)) return nullptr;
  for (HWND child : w->children) {
    if (PtInRect(&FindWindow(child)->rect, client)) return child;
  }
  return parent;
}

}  // namespace win
