// The parts of a window outside its client area, drawn by the window system
// in the classic 3D style: frame, caption with its buttons, the menu bar's band and
// the window's own scroll bars; and what a click on them does.
#include <algorithm>
#include <cstring>

#include "gfx/gdi.h"
#include "win/controlsInt.h"
#include "win/focus.h"
#include "win/menusInt.h"
#include "win/painting.h"
#include "win/rects.h"
#include "win/scrollbars.h"
#include "win/sysmetrics.h"
#include "win/winInt.h"

namespace win::internal {
namespace {

// What a press can land on, as HitTest reports it. The menu bar and the sizable frame are missing
// because NonClientMouseDown tests those itself.
enum class Part { kNone, kClose, kMaximise, kMinimise, kCaption, kVScroll, kHScroll };

// Rectangles of one window's parts, measured from the window's own top left corner, frame
// included. A part the window lacks stays all zero, which Empty recognises and no point can hit,
// so drawing and hit testing need no separate flags.
struct Layout {
  RECT window{};
  RECT client{};
  RECT caption{};
  RECT closeBox{};
  RECT maxBox{};
  RECT minBox{};
  RECT menuBar{};
  RECT vscroll{};
  RECT hscroll{};
  // A maximised MDI document's minimise, restore and close buttons, at the
  // right of the frame's menu bar.
  RECT docMin{};
  RECT docRestore{};
  RECT docClose{};
};

// Works everything out afresh from the window's style, insets and scroll state. Drawing and mouse
// handling both call it, so a change of geometry here moves the picture and the clickable place
// together.
Layout LayoutOf(const Window* w) {
  Layout l;
  int width = w->rect.right - w->rect.left;
  int height = w->rect.bottom - w->rect.top;
  RECT in = NonClientInsets(w);
  l.window = RECT{0, 0, width, height};
  l.client = RECT{in.left, in.top, width - in.right, height - in.bottom};
  l.caption = CaptionRect(w);
  if (!Empty(l.caption)) {
    // Boxes are square, two pixels inside the caption, and are laid out from the right with a gap
    // of two. For a caption from x 4 to 204 and y 4 to 22, box is 14, the close box spans 188 to
    // 202 and the maximise box 172 to 186. A button the style lacks uses no room, so the next one
    // moves right.
    int box = l.caption.bottom - l.caption.top - 4;
    int right = l.caption.right - 2;
    if (w->style & WS_SYSMENU) {
      l.closeBox = RECT{right - box, l.caption.top + 2, right, l.caption.top + 2 + box};
      right -= box + 2;
    }
    if ((w->style & WS_MAXIMIZEBOX) && (w->style & (WS_CHILD | WS_THICKFRAME))) {
      l.maxBox = RECT{right - box, l.caption.top + 2, right, l.caption.top + 2 + box};
      right -= box + 2;
    }
    if ((w->style & WS_MINIMIZEBOX) && (w->style & (WS_CHILD | WS_THICKFRAME))) {
      l.minBox = RECT{right - box, l.caption.top + 2, right, l.caption.top + 2 + box};
    }
  }
  // Only a top-level window gets a menu bar. Without a caption the bar starts below the frame, and
  // the left inset gives the frame's thickness, as in.top is where the client area begins, below
  // the bar.
  if (w->menu != nullptr && w->parent == nullptr) {
    int top = Empty(l.caption) ? in.left : l.caption.bottom;
    l.menuBar = RECT{in.left, top, width - in.left, top + GetSystemMetrics(SM_CYMENU)};
    if (MaximisedMdiChild(w->hwnd) != nullptr) {
      int box = l.menuBar.bottom - l.menuBar.top - 4, right = l.menuBar.right - 2, y = l.menuBar.top + 2;
      l.docClose = RECT{right - box, y, right, y + box};
      // The gap of two is left between close and restore, while minimise and restore touch. With
      // the bar's right edge at 200 and box 14, close spans 184 to 198, restore 168 to 182 and
      // minimise 154 to 168.
      right -= box + 2;
      l.docRestore = RECT{right - box, y, right, y + box};
      l.docMin = RECT{right - 2 * box, y, right - box, y + box};
    }
  }
  // One metric gives the thickness of both bars. They lie just outside the client rectangle, to
  // its right and below it, and each is as long as the client side it touches.
  int bar = GetSystemMetrics(SM_CXVSCROLL);
  if ((w->style & WS_VSCROLL) && w->vscroll.visible) {
    l.vscroll = RECT{l.client.right, l.client.top, l.client.right + bar, l.client.bottom};
  }
  if ((w->style & WS_HSCROLL) && w->hscroll.visible) {
    l.hscroll = RECT{l.client.left, l.client.bottom, l.client.right, l.client.bottom + bar};
  }
  return l;
}

// An MDI child looks active when its parent names it as the active document, whether or not the
// application is active. Other children look inactive, and a top-level window must be the active
// one in an active application.
bool IsActiveLook(const Window* w) {
  if (IsMdiChild(w)) return FindWindow(w->parent)->mdi->active == w->hwnd;
  if (w->parent != nullptr) return false;
  return GetState().active == w->hwnd && GetState().appActive;
}

// Skips empty rectangles, so callers may pass a part the window does not have.
void Fill(HDC dc, const RECT& r, int colour) {
  if (!Empty(r)) gdi::FillRect(dc, &r, GetSysColorBrush(colour));
}

void Line(HDC dc, int x0, int y0, int x1, int y1, COLORREF colour) {
  HPEN pen = gdi::CreatePen(0, 1, colour);
  HGDIOBJ old = gdi::SelectObject(dc, pen);
  gdi::MoveToEx(dc, x0, y0, nullptr);
  // LineTo leaves out its end point, so callers pass an end one pixel beyond the last one they
  // want inked.
  gdi::LineTo(dc, x1, y1);
  // The old pen goes back first, because a pen must not be deleted while a device context still
  // has it selected.
  gdi::SelectObject(dc, old);
  gdi::DeleteObject(pen);
}

void DrawBox(HDC dc, const RECT& r) { DrawRaisedBox(dc, r); }

// A greyed cross is embossed, as greyed text is.
void DrawCloseButton(HDC dc, const RECT& r, bool greyed = false) {
  DrawBox(dc, r);
  auto cross = [&](int dx, COLORREF ink) {
    // For a box from 0 to 14 the first diagonal inks x 4 to 9 and the second x 9 down to 4. The
    // second starts at right - 5 and ends at left + 3 because the end point is not drawn.
    Line(dc, r.left + 4 + dx, r.top + 4 + dx, r.right - 4 + dx, r.bottom - 4 + dx, ink);
    Line(dc, r.right - 5 + dx, r.top + 4 + dx, r.left + 3 + dx, r.bottom - 4 + dx, ink);
  };
  // The highlight goes down one pixel to the lower right before the shadow cross, so that the
  // shadow covers it where they overlap.
  if (greyed) cross(1, GetSysColor(COLOR_BTNHIGHLIGHT));
  cross(0, GetSysColor(greyed ? COLOR_BTNSHADOW : COLOR_BTNTEXT));
}

// The window's system menu has its Close greyed: the close button is too.
bool CloseGreyed(const Window* w) {
  // A null window, or one without a system menu of its own, counts as not greyed. Drawing and
  // clicking both ask here, so a button that looks greyed also refuses the press.
  return w != nullptr && w->systemMenu != nullptr &&
         (GetMenuState(w->systemMenu, static_cast<UINT>(SC_CLOSE), MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED)) != 0;
}

void DrawSizeButton(HDC dc, const RECT& r, bool restore) {
  DrawBox(dc, r);
  RECT glyph{r.left + 4, r.top + 4, r.right - 4, r.bottom - 4};
  // Restore shows two overlapping windows. In a box from 0 to 14 the back one is 6,4 to 10,8 and
  // the front one 4,6 to 8,10; the front is filled with the face colour first, to hide the back
  // one's lines behind it.
  if (restore) {
    RECT back{glyph.left + 2, glyph.top, glyph.right, glyph.bottom - 2};
    gdi::FrameRect(dc, &back, GetSysColorBrush(COLOR_BTNTEXT));
    glyph = RECT{glyph.left, glyph.top + 2, glyph.right - 2, glyph.bottom};
    Fill(dc, glyph, COLOR_BTNFACE);
  }
  gdi::FrameRect(dc, &glyph, GetSysColorBrush(COLOR_BTNTEXT));
}

void DrawMinimiseButton(HDC dc, const RECT& r) {
  DrawBox(dc, r);
  Line(dc, r.left + 4, r.bottom - 5, r.right - 4, r.bottom - 5, GetSysColor(COLOR_BTNTEXT));
}

void DrawCaptionButtons(HDC dc, const Window* w, const Layout& l) {
  if (!Empty(l.closeBox)) DrawCloseButton(dc, l.closeBox, CloseGreyed(w));
  if (!Empty(l.maxBox)) DrawSizeButton(dc, l.maxBox, (w->style & WS_MAXIMIZE) != 0);
  if (!Empty(l.minBox)) DrawMinimiseButton(dc, l.minBox);
}

// The buttons sit in the frame's menu bar but speak for the document, so the greyed state is taken
// from the document's system menu. The middle one is drawn as restore because these boxes exist
// only while a document is maximised.
void DrawDocumentButtons(HDC dc, const Layout& l, const Window* document) {
  if (Empty(l.docClose) || document == nullptr) return;
  DrawMinimiseButton(dc, l.docMin);
  DrawSizeButton(dc, l.docRestore, true);
  DrawCloseButton(dc, l.docClose, CloseGreyed(document));
}

void DrawCaption(HDC dc, const Window* w, const Layout& l) {
  if (Empty(l.caption)) return;
  bool active = IsActiveLook(w);
  Fill(dc, l.caption, active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
  gdi::SetBkMode(dc, gdi::TRANSPARENT);
  gdi::SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
  // The title must stop before the leftmost button. A missing button's box is all zero, and its
  // left edge would pull the minimum down to 0, so the caption's right edge stands in for it.
  int right = std::min({l.caption.right, Empty(l.minBox) ? l.caption.right : l.minBox.left,
                        Empty(l.maxBox) ? l.caption.right : l.maxBox.left,
                        Empty(l.closeBox) ? l.caption.right : l.closeBox.left});
  RECT text{l.caption.left + 6, l.caption.top, right - 4, l.caption.bottom};
  gdi::DrawText(dc, w->text.c_str(), static_cast<int>(w->text.size()), &text,
                gdi::DT_LEFT | gdi::DT_VCENTER | gdi::DT_SINGLELINE | gdi::DT_NOPREFIX);
  DrawCaptionButtons(dc, w, l);
}

// The thumb's rectangle within a bar whose arrows are square.
RECT ThumbRect(const RECT& bar, const ScrollInfo& s, bool vertical) {
  // Arrows are as long as the bar is thick, and the thumb moves in the track between them. A
  // vertical bar 16 wide from y 20 to 220 has its track start at 36 and run 168 pixels; a thumb at
  // offset 10 of length 16 lies at 46 to 62. A zero length from ScrollThumb gives an empty
  // rectangle, meaning no thumb.
  int arrow = vertical ? bar.right - bar.left : bar.bottom - bar.top;
  int start = (vertical ? bar.top : bar.left) + arrow;
  int track = (vertical ? bar.bottom - bar.top : bar.right - bar.left) - 2 * arrow;
  ThumbSpan t = ScrollThumb(s, track, arrow);
  if (t.length == 0) return RECT{};
  int at = start + t.offset;
  return vertical ? RECT{bar.left, at, bar.right, at + t.length} : RECT{at, bar.top, at + t.length, bar.bottom};
}

void DrawScrollBar(HDC dc, const RECT& bar, const ScrollInfo& s, bool vertical) {
  if (Empty(bar)) return;
  gdi::FillRect(dc, &bar, ScrollTrackBrush());
  int arrow = vertical ? bar.right - bar.left : bar.bottom - bar.top;
  RECT first = vertical ? RECT{bar.left, bar.top, bar.right, bar.top + arrow} : RECT{bar.left, bar.top, bar.left + arrow, bar.bottom};
  RECT second = vertical ? RECT{bar.left, bar.bottom - arrow, bar.right, bar.bottom} : RECT{bar.right - arrow, bar.top, bar.right, bar.bottom};
  DrawBox(dc, first);
  DrawBox(dc, second);
  COLORREF ink = GetSysColor(COLOR_BTNTEXT);
  int cx1 = (first.left + first.right) / 2, cy1 = (first.top + first.bottom) / 2;
  int cx2 = (second.left + second.right) / 2, cy2 = (second.top + second.bottom) / 2;
  // Each arrow head is four lines of 1, 3, 5 and 7 pixels. The first widens away from its tip at
  // the bar's start, the second is its mirror image pointing to the bar's end.
  for (int i = 0; i < 4; ++i) {
    if (vertical) {
      Line(dc, cx1 - i, cy1 - 2 + i, cx1 + i + 1, cy1 - 2 + i, ink);
      Line(dc, cx2 - i, cy2 + 1 - i, cx2 + i + 1, cy2 + 1 - i, ink);
    } else {
      Line(dc, cx1 - 2 + i, cy1 - i, cx1 - 2 + i, cy1 + i + 1, ink);
      Line(dc, cx2 + 1 - i, cy2 - i, cx2 + 1 - i, cy2 + i + 1, ink);
    }
  }
  RECT thumb = ThumbRect(bar, s, vertical);
  if (!Empty(thumb)) DrawBox(dc, thumb);
}

void DrawFrame(HDC dc, const Window* w, const Layout& l) {
  // Everything outside the client area is painted in the border colour first. Caption, menu band
  // and scroll bars then go on top, so DrawFrame has to run before them.
  std::vector<RECT> frame = SubtractFrom({l.window}, l.client);
  bool active = IsActiveLook(w);
  for (const RECT& r : frame) Fill(dc, r, active ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER);
  bool sunken = (w->exStyle & WS_EX_CLIENTEDGE) && !(w->style & (WS_THICKFRAME | WS_DLGFRAME | WS_BORDER));
  // A bevel needs at least two pixels of frame at the left; a thinner one gets a single line in
  // the frame colour.
  if (!frame.empty() && l.client.left - l.window.left >= 2) {
    DrawBevel(dc, l.window, sunken);
  } else if (!frame.empty()) {
    gdi::FrameRect(dc, &l.window, GetSysColorBrush(COLOR_WINDOWFRAME));
  }
}

// The buttons lie inside the caption, so they are tested before it; otherwise a press on them
// would count as a press on the caption.
Part HitTest(POINT p, const Layout& l) {
  if (PtInRect(&l.closeBox, p)) return Part::kClose;
  if (PtInRect(&l.maxBox, p)) return Part::kMaximise;
  if (PtInRect(&l.minBox, p)) return Part::kMinimise;
  if (PtInRect(&l.caption, p)) return Part::kCaption;
  if (PtInRect(&l.vscroll, p)) return Part::kVScroll;
  if (PtInRect(&l.hscroll, p)) return Part::kHScroll;
  return Part::kNone;
}

// Expects a point in the bar that is not on the thumb, as ScrollBarMouseDown ensures. Horizontal
// bars use the same codes, as SB_LINEUP and SB_LINELEFT, and the page codes likewise, share their
// values.
WORD ScrollCode(const RECT& bar, const ScrollInfo& s, bool vertical, POINT p) {
  int arrow = vertical ? bar.right - bar.left : bar.bottom - bar.top;
  int at = vertical ? p.y : p.x;
  int start = vertical ? bar.top : bar.left;
  int end = vertical ? bar.bottom : bar.right;
  if (at < start + arrow) return SB_LINEUP;
  if (at >= end - arrow) return SB_LINEDOWN;
  RECT thumb = ThumbRect(bar, s, vertical);
  int thumbStart = vertical ? thumb.top : thumb.left;
  return at < thumbStart ? SB_PAGEUP : SB_PAGEDOWN;
}

void SendScroll(HWND hwnd, UINT message, WORD code) {
  SendMessage(hwnd, message, MAKELONG(code, 0), 0);
  // The program may destroy the window while it answers the first message, so the window is looked
  // up again before the end is sent.
  if (FindLiveWindow(hwnd) != nullptr) SendMessage(hwnd, message, MAKELONG(SB_ENDSCROLL, 0), 0);
}

// The pointer leads into the Window itself. Callers that send or dispatch messages must fetch it
// again afterwards, and take null to mean that the window is gone.
ScrollInfo* BarInfo(HWND hwnd, bool vertical) {
  Window* w = FindLiveWindow(hwnd);
  if (w == nullptr) return nullptr;
  return vertical ? &w->vscroll : &w->hscroll;
}

// Where the thumb goes for a mouse at screen point p, taken grab pixels
// into the thumb.
int TrackedPos(HWND hwnd, bool vertical, POINT screen, int grab) {
  Window* w = FindWindow(hwnd);
  RECT r = WindowRectOnScreen(w);
  Layout l = LayoutOf(w);
  const RECT& bar = vertical ? l.vscroll : l.hscroll;
  const ScrollInfo& s = vertical ? w->vscroll : w->hscroll;
  RECT thumb = ThumbRect(bar, s, vertical);
  // The thumb's start can travel over the track less the thumb's own length. With a bar from y 20
  // to 220, arrows of 16 and a thumb of 16, room is 152; a mouse at 100 in the window with a grab
  // of 5 gives offset 100 - 5 - 36 = 59, which ScrollPosAtOffset turns into a position.
  int arrow = vertical ? bar.right - bar.left : bar.bottom - bar.top;
  int trackStart = (vertical ? bar.top : bar.left) + arrow;
  int room = (vertical ? bar.bottom - bar.top : bar.right - bar.left) - 2 * arrow -
             (vertical ? thumb.bottom - thumb.top : thumb.right - thumb.left);
  int along = vertical ? screen.y - r.top : screen.x - r.left;
  return ScrollPosAtOffset(s, along - grab - trackStart, room);
}

// After a release the program hears the final position and the end; a drag
// cut short just ends, the thumb back at the bar's position.
void EndThumbDrag(HWND hwnd, bool vertical, bool released) {
  UINT message = vertical ? WM_VSCROLL : WM_HSCROLL;
  ScrollInfo* s = BarInfo(hwnd, vertical);
  if (s != nullptr && released) {
    SendMessage(hwnd, message, MAKELONG(SB_THUMBPOSITION, static_cast<WORD>(s->trackPos)), 0);
    // The program has just run and may have destroyed the window.
    s = BarInfo(hwnd, vertical);
  }
  if (s == nullptr) return;
  // The thumb stays where it was let go until the program has answered.
  s->tracking = false;
  // Nothing is drawn here: the flag has the bar redrawn, with its thumb, at the next non-client
  // drawing.
  FindWindow(hwnd)->ncDirty = true;
  if (released) SendMessage(hwnd, message, MAKELONG(SB_ENDSCROLL, 0), 0);
}

// Waits, with the mouse captured, for the next mouse move or button release,
// dispatching every message that is not the mouse's; false once the capture
// or the window is gone, or the program is asked to quit.
bool NextCapturedMouseMessage(HWND hwnd, MSG* msg) {
  while (GetCapture() == hwnd && FindLiveWindow(hwnd) != nullptr) {
    if (!GetMessage(msg, nullptr, 0, 0)) {
      // GetMessage has consumed the quit message, so it is posted again with its exit code for the
      // loop outside this one.
      PostQuitMessage(static_cast<int>(msg->wParam));
      return false;
    }
    if (msg->message == WM_MOUSEMOVE || msg->message == WM_LBUTTONUP) return true;
    // Other mouse messages, such as a second button's press, are dropped here, so they cannot
    // start another action in the middle of this one.
    if (msg->message < WM_MOUSEFIRST || msg->message > WM_MOUSELAST) DispatchMessage(msg);
  }
  return false;
}

// Drags the thumb of a window's own scroll bar in a loop of its own, as the
// menus track: the mouse is captured, each move sends SB_THUMBTRACK and the
// release SB_THUMBPOSITION and SB_ENDSCROLL, all with the tracked position.
// Other messages are dispatched meanwhile; should one take the capture, the
// drag ends there with no more messages.
void TrackThumb(HWND hwnd, bool vertical, const RECT& thumb, POINT p) {
  // The distance from the thumb's start to the mouse is kept for the whole drag, so the thumb does
  // not jump to put its edge under the pointer.
  int grab = vertical ? p.y - thumb.top : p.x - thumb.left;
  ScrollInfo* s = BarInfo(hwnd, vertical);
  s->tracking = true;
  // Tracking starts from the current position, so trackPos holds a sensible value before the first
  // move arrives.
  s->trackPos = s->pos;
  SetCapture(hwnd);
  MSG msg;
  bool released = false;
  while (!released && NextCapturedMouseMessage(hwnd, &msg)) {
    // Messages dispatched while waiting, or the program's answer to the last SB_THUMBTRACK, may
    // have changed things, so the bar is fetched anew on each round.
    if ((s = BarInfo(hwnd, vertical)) == nullptr) break;
    s->trackPos = TrackedPos(hwnd, vertical, msg.pt, grab);
    FindWindow(hwnd)->ncDirty = true;
    released = msg.message == WM_LBUTTONUP;
    // The release also updates trackPos, but its position is reported by EndThumbDrag as
    // SB_THUMBPOSITION instead of one more track message.
    if (!released) {
      SendMessage(hwnd, vertical ? WM_VSCROLL : WM_HSCROLL, MAKELONG(SB_THUMBTRACK, static_cast<WORD>(s->trackPos)), 0);
    }
  }
  // If another window has taken the capture, it must keep it.
  if (GetCapture() == hwnd) ReleaseCapture();
  EndThumbDrag(hwnd, vertical, released);
}

bool ScrollBarMouseDown(HWND hwnd, const RECT& bar, bool vertical, POINT p) {
  const ScrollInfo& s = *BarInfo(hwnd, vertical);
  RECT thumb = ThumbRect(bar, s, vertical);
  if (PtInRect(&thumb, p)) {
    TrackThumb(hwnd, vertical, thumb, p);
  } else {
    SendScroll(hwnd, vertical ? WM_VSCROLL : WM_HSCROLL, ScrollCode(bar, s, vertical, p));
  }
  return true;
}

// Holds the mouse while a caption button is down: the button shows pressed
// while the mouse is over it, and counts as clicked only when released there.
bool PressCaptionButton(HWND hwnd, const RECT& box) {
  // Pressed is painted at once over the button, glyph and all. Unpressed only marks the frame
  // dirty, and the next DrawNonClient brings the normal button back.
  auto show = [&](bool pressed) {
    HDC dc = GetWindowDC(hwnd);
    if (dc == nullptr) return;
    if (pressed) {
      Fill(dc, box, COLOR_BTNFACE);
      DrawBevel(dc, box, true);
    } else {
      FindWindow(hwnd)->ncDirty = true;
    }
    ReleaseDC(hwnd, dc);
  };
  show(true);
  SetCapture(hwnd);
  MSG msg;
  bool inside = true, released = false;
  while (!released && NextCapturedMouseMessage(hwnd, &msg)) {
    // The box is relative to the window, and the window may move while messages are dispatched, so
    // its place on the screen is read for each mouse message.
    RECT r = WindowRectOnScreen(FindWindow(hwnd));
    POINT p{msg.pt.x - r.left, msg.pt.y - r.top};
    bool now = PtInRect(&box, p) != FALSE;
    if (now != inside) show(now);
    inside = now;
    released = msg.message == WM_LBUTTONUP;
  }
  if (GetCapture() == hwnd) ReleaseCapture();
  if (FindLiveWindow(hwnd) != nullptr) show(false);
  // If the capture is lost or the program quits, released is still false and the press does not
  // count, even with the mouse over the button.
  return released && inside;
}

// Bits that can be joined for a corner; kAll, 1 + 2 + 4 + 8, means a move of the whole window.
enum Edge : int { kLeft = 1, kTop = 2, kRight = 4, kBottom = 8, kAll = 15 };

// Which edges of a sizable frame the point is on; near a corner an edge
// takes the corner too.
int FrameEdges(const Window* w, const Layout& l, POINT p) {
  // A maximised or minimised window cannot be sized by its frame.
  if ((w->style & WS_THICKFRAME) == 0 || (w->style & (WS_MAXIMIZE | WS_MINIMIZE))) return 0;
  if (!PtInRect(&l.window, p)) return 0;
  int frame = GetSystemMetrics(SM_CXFRAME), corner = GetSystemMetrics(SM_CYCAPTION);
  bool left = p.x < frame, right = p.x >= l.window.right - frame;
  bool top = p.y < frame, bottom = p.y >= l.window.bottom - frame;
  if (!left && !right && !top && !bottom) return 0;
  // Say the frame is 4 and the corner 18. The point 1,10 is on the left edge and within 18 of the
  // top, so it gives kLeft and kTop; 50,1 in a window 200 wide gives kTop alone.
  if (left || right) {
    top = top || p.y < corner;
    bottom = bottom || p.y >= l.window.bottom - corner;
  } else {
    left = p.x < corner;
    right = p.x >= l.window.right - corner;
  }
  return (left ? kLeft : 0) | (top ? kTop : 0) | (right ? kRight : 0) | (bottom ? kBottom : 0);
}

// Moves (all edges) or sizes the window with the mouse until the button is
// released, as a caption or frame drag does.
bool TrackMoveOrSize(HWND hwnd, POINT start, int edges) {
  Window* w = FindWindow(hwnd);
  RECT origin = w->rect;
  SetCapture(hwnd);
  MSG msg;
  bool released = false;
  constexpr int minWidth = 112, minHeight = 27;  // room for the caption's buttons
  while (!released && NextCapturedMouseMessage(hwnd, &msg)) {
    int dx = msg.pt.x - start.x, dy = msg.pt.y - start.y;
    // Each step starts from the rectangle at the press and the whole distance since, so a drag
    // past the smallest size and back returns exactly to the mouse.
    RECT r = origin;
    // The opposite edge stays put and the dragged one stops at the smallest size. With edges at
    // 100 and 300, dragging the left one by 150 gives the lesser of 250 and 188, leaving a width
    // of 112.
    if (edges & kLeft) r.left = std::min(origin.left + dx, origin.right - minWidth);
    if (edges & kRight) r.right = std::max(origin.right + dx, origin.left + minWidth);
    if (edges & kTop) r.top = std::min(origin.top + dy, origin.bottom - minHeight);
    if (edges & kBottom) r.bottom = std::max(origin.bottom + dy, origin.top + minHeight);
    // A move replaces the clamped edges set above, so that the size stays as it was.
    if (edges == kAll) r = RECT{origin.left + dx, origin.top + dy, origin.right + dx, origin.bottom + dy};
    SetWindowPos(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
    released = msg.message == WM_LBUTTONUP;
  }
  if (GetCapture() == hwnd) ReleaseCapture();
  return true;
}

}  // namespace

void DrawNonClient(HWND hwnd) {
  Window* w = FindLiveWindow(hwnd);
  if (w == nullptr) return;
  // Cleared before any drawing, so a mark made while drawing is kept for the next time.
  w->ncDirty = false;
  RECT in = NonClientInsets(w);
  if (in.left == 0 && in.top == 0 && in.right == 0 && in.bottom == 0) return;
  Layout l = LayoutOf(w);
  HDC dc = GetWindowDC(hwnd);
  if (dc == nullptr) return;
  DrawFrame(dc, w, l);
  DrawCaption(dc, w, l);
  // The menu bar's band; the menus draw their titles into it.
  Fill(dc, l.menuBar, COLOR_MENU);
  if (!Empty(l.menuBar)) PaintMenuBar(hwnd, dc);
  DrawDocumentButtons(dc, l, FindLiveWindow(MaximisedMdiChild(hwnd)));
  DrawScrollBar(dc, l.vscroll, w->vscroll, true);
  DrawScrollBar(dc, l.hscroll, w->hscroll, false);
  // The square where the two bars meet belongs to neither of them, so it is filled here.
  if (!Empty(l.vscroll) && !Empty(l.hscroll)) {
    Fill(dc, RECT{l.vscroll.left, l.hscroll.top, l.vscroll.right, l.hscroll.bottom}, COLOR_BTNFACE);
  }
  ReleaseDC(hwnd, dc);
}

// Answers in Edge bits: a frame edge or corner, kAll for a caption that can move the window, or 0
// for no drag. Caption buttons give 0, as HitTest finds them before the caption.
int DisplayDragEdges(HWND hwnd, POINT windowPoint) {
  Window* w = FindLiveWindow(hwnd);
  if (w == nullptr || w->parent != nullptr) return 0;
  Layout l = LayoutOf(w);
  if (int edges = FrameEdges(w, l, windowPoint); edges != 0) return edges;
  bool moves = HitTest(windowPoint, l) == Part::kCaption && (w->style & (WS_MAXIMIZE | WS_MINIMIZE)) == 0;
  return moves ? kAll : 0;
}

// True means the press was used up here, even if it had no effect. The document buttons, the menu
// bar and the frame's edges are tested in that order before HitTest sees the point.
bool NonClientMouseDown(HWND hwnd, POINT screen, UINT message) {
  Window* w = FindLiveWindow(hwnd);
  if (w == nullptr || (message != WM_LBUTTONDOWN && message != WM_LBUTTONDBLCLK)) return false;
  RECT r = WindowRectOnScreen(w);
  POINT p{screen.x - r.left, screen.y - r.top};
  Layout l = LayoutOf(w);
  // A double-click on a minimised window's caption restores it.
  if (message == WM_LBUTTONDBLCLK && (w->style & WS_MINIMIZE) && HitTest(p, l) == Part::kCaption) {
    PostMessage(hwnd, WM_SYSCOMMAND, SC_RESTORE, 0);
    return true;
  }
  // These boxes lie inside the menu bar's band, so they must be tested before the menu bar takes
  // the press.
  if (HWND document = MaximisedMdiChild(hwnd); document != nullptr) {
    const std::pair<const RECT*, WPARAM> buttons[] = {
        {&l.docMin, SC_MINIMIZE}, {&l.docRestore, SC_RESTORE}, {&l.docClose, SC_CLOSE}};
    for (const auto& [box, command] : buttons) {
      if (PtInRect(box, p)) {
        bool greyed = command == SC_CLOSE && CloseGreyed(FindLiveWindow(document));
        // The press is tracked on the frame, where the button is drawn, but the command goes to
        // the document. A greyed close is swallowed without showing as pressed.
        if (!greyed && PressCaptionButton(hwnd, *box)) PostMessage(document, WM_SYSCOMMAND, command, 0);
        return true;
      }
    }
  }
  if (PtInRect(&l.menuBar, p)) return MenuBarMouseDown(hwnd, p);
  if (int edges = FrameEdges(w, l, p); edges != 0) return TrackMoveOrSize(hwnd, screen, edges);
  switch (HitTest(p, l)) {
    case Part::kClose:
      // The command is posted, not sent, so the window does not begin to close inside this mouse
      // handling.
      if (!CloseGreyed(w) && PressCaptionButton(hwnd, l.closeBox)) PostMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
      return true;
    case Part::kMaximise:
      if (PressCaptionButton(hwnd, l.maxBox)) {
        PostMessage(hwnd, WM_SYSCOMMAND, (w->style & WS_MAXIMIZE) ? SC_RESTORE : SC_MAXIMIZE, 0);
      }
      return true;
    case Part::kMinimise:
      if (PressCaptionButton(hwnd, l.minBox)) {
        PostMessage(hwnd, WM_SYSCOMMAND, (w->style & WS_MINIMIZE) ? SC_RESTORE : SC_MINIMIZE, 0);
      }
      return true;
    case Part::kCaption:
      // A top-level window's caption drag is not run here; false leaves that press to the caller.
      // A maximised or minimised child is not dragged either.
      if (w->parent == nullptr || (w->style & (WS_MAXIMIZE | WS_MINIMIZE))) return false;
      // A document comes to the front before its drag starts.
      if (IsMdiChild(w)) SendMessage(w->parent, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(hwnd), 0);
      return TrackMoveOrSize(hwnd, screen, kAll);
    case Part::kVScroll: return ScrollBarMouseDown(hwnd, l.vscroll, true, p);
    case Part::kHScroll: return ScrollBarMouseDown(hwnd, l.hscroll, false, p);
    default:
      return false;
  }
}

}  // namespace win::internal

namespace win {

// Marks the whole non-client part for redrawing, the menu bar with it. TakePaintMessage,
// UpdateWindow or BeginPaint does the drawing later, so several menu changes in a row cost one
// redraw.
BOOL DrawMenuBar(HWND hwnd) {
  internal::Window* w = internal::FindLiveWindow(hwnd);
  if (w == nullptr) return FALSE;
  w->ncDirty = true;
  return TRUE;
}

}  // namespace win
