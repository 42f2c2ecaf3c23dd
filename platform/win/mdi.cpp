// MDI: the client window's procedure, child activation, tiling, cascading
// and the default frame and child procedures (see mdi.h).
#include "win/mdi.h"

#include <algorithm>
#include <cmath>

#include "win/focus.h"
#include "win/input.h"
#include "win/sysmetrics.h"
#include "win/winInt.h"

namespace win::internal {
namespace {

// Implements the MDI client window, which keeps the list of document windows, and the default
// procedures behind frames and documents. The shared state is the MdiClient record attached to the
// client's Window at WM_CREATE; ClientData returns null for a window without one, which is how the
// other functions tell a client from an ordinary window. Requests reach MdiClientProc as WM_MDI
// messages, and ActivateChild is where a new active child is chosen, raised and notified. Messages
// sent on the way can run application code that destroys windows, so several steps look handles up
// again afterwards.
MdiClient* ClientData(HWND client) {
  Window* w = FindLiveWindow(client);
  return w != nullptr ? w->mdi.get() : nullptr;
}

// Children in z-order, front first, that tile and cascade move.
std::vector<HWND> ArrangeableChildren(HWND client, bool minimised) {
  // The result is a copy, so callers can restack or move children without disturbing the list they
  // are walking. The client must be an existing window.
  std::vector<HWND> out;
  for (HWND child : FindWindow(client)->children) {
    Window* c = FindLiveWindow(child);
    if (c != nullptr && IsMdiChild(c) && (c->style & WS_VISIBLE) && ((c->style & WS_MINIMIZE) != 0) == minimised) {
      out.push_back(child);
    }
  }
  return out;
}

// While the active document is maximised the frame's title is "Frame -
// [Document]", and its menu bar carries the document's buttons.
void UpdateFrame(HWND client) {
  MdiClient* m = ClientData(client);
  HWND frame = GetParent(client);
  Window* f = FindLiveWindow(frame);
  if (m == nullptr || f == nullptr) return;
  HWND shown = IsZoomed(m->active) ? m->active : nullptr;
  if (shown != nullptr) {
    // The plain title is saved only on the first change to a document title. Going from a
    // maximised "a" to a maximised "b" under the frame "Edit" therefore gives "Edit - [b]", not
    // "Edit - [a] - [b]".
    if (!m->frameTitled) m->frameTitle = f->text;
    m->frameTitled = true;
    std::string title = m->frameTitle + " - [" + FindWindow(shown)->text + "]";
    // An unchanged title is not set again, so repeated calls from WM_SIZE cause no needless text
    // changes.
    if (title != f->text) SetWindowText(frame, title.c_str());
  } else if (m->frameTitled) {
    m->frameTitled = false;
    SetWindowText(frame, m->frameTitle.c_str());
  }
  // Setting the title sends messages that may destroy the frame, so it is looked up again before
  // its non-client area is marked for repainting.
  if ((f = FindLiveWindow(frame)) != nullptr) f->ncDirty = true;
}

// Tile and Cascade call this before they measure and move anything, so that no child is still in
// the maximised state when it gets its new rectangle.
void RestoreMaximised(const std::vector<HWND>& children) {
  for (HWND child : children) {
    if (IsZoomed(child)) PlaceWindow(child, 0);
  }
}

// The order matters: m->active changes before any message goes out, so a handler that asks for the
// active child, or asks for the same activation again, sees the new state and the second request
// returns at once. A child that is not yet in m->children is refused; null only deactivates the
// old child.
void ActivateChild(HWND client, HWND child) {
  MdiClient* m = ClientData(client);
  if (m == nullptr || child == m->active) return;
  if (child != nullptr && (FindLiveWindow(child) == nullptr || std::find(m->children.begin(), m->children.end(), child) == m->children.end())) return;
  HWND old = m->active;
  bool oldMaximised = IsZoomed(old) != FALSE;
  m->active = child;
  if (Window* o = FindLiveWindow(old)) {
    o->ncDirty = true;
    SendMessage(old, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(old), reinterpret_cast<LPARAM>(child));
  }
  // The handler of the child losing activation may have destroyed the new one, so it is checked
  // again before it is raised.
  if (child == nullptr || FindLiveWindow(child) == nullptr) return;
  SetWindowPos(child, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // The new child is maximised before the old one is restored. If restoring the old one leads to
  // UpdateFrame through WM_SIZE, the active child is already zoomed and the frame keeps its
  // document title.
  if (oldMaximised && FindLiveWindow(old) != nullptr) {
    PlaceWindow(child, WS_MAXIMIZE);
    PlaceWindow(old, 0);
  }
  FindWindow(child)->ncDirty = true;
  UpdateFrame(client);
  SendMessage(child, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(old), reinterpret_cast<LPARAM>(child));
  // Focus moves only when the client's top-level window is the active one, and not when it is
  // already on the child or a control inside it, so a focused control is not robbed of it.
  if (FindLiveWindow(child) != nullptr && GetState().active == TopLevelOf(client) && GetFocus() != child &&
      !IsChild(child, GetFocus())) {
    SetFocus(child);
  }
}

// Takes the frontmost child that is not minimised, and a minimised one only when there is no
// other. Passing null as the child excludes nothing.
HWND NextChildAfter(HWND client, HWND child) {
  for (HWND c : ArrangeableChildren(client, false)) {
    if (c != child) return c;
  }
  for (HWND c : ArrangeableChildren(client, true)) {
    if (c != child) return c;
  }
  return nullptr;
}

HWND CreateChild(HWND client, const MDICREATESTRUCT* mcs) {
  MdiClient* m = ClientData(client);
  WindowClass* cls = FindClass(mcs != nullptr ? mcs->szClass : nullptr);
  if (m == nullptr || cls == nullptr) return nullptr;
  DWORD style = mcs->style | WS_CHILD | WS_CLIPSIBLINGS | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME |
                WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
  // Read before the new window exists: a child opened while the active one is maximised comes up
  // maximised too.
  bool maximise = (style & WS_MAXIMIZE) || IsZoomed(m->active);
  // The window is created hidden and in its normal state; the ShowWindow call below applies
  // visibility and maximising once the child is in the client's list.
  style &= ~(WS_VISIBLE | WS_MAXIMIZE | WS_MINIMIZE);
  RECT area;
  GetClientRect(client, &area);
  int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
  // Default positions step down and right and start over after eight children: with 9 children
  // present the slot is 1, one step from the corner.
  int slot = static_cast<int>(m->children.size() % 8);
  int x = mcs->x == CW_USEDEFAULT ? slot * step : mcs->x;
  // The default marker in x decides for y as well, and the one in cx decides for cy, so a caller
  // asks for both by setting the first.
  int y = mcs->x == CW_USEDEFAULT ? slot * step : mcs->y;
  int cx = mcs->cx == CW_USEDEFAULT ? area.right * 3 / 4 : mcs->cx;
  int cy = mcs->cx == CW_USEDEFAULT ? area.bottom * 3 / 4 : mcs->cy;
  // Equals the index the child will have in m->children plus firstChildId, the relation by which
  // DefFrameProc turns a command id back into a child.
  auto id = m->firstChildId + static_cast<UINT>(m->children.size());
  MDICREATESTRUCT params = *mcs;
  HWND child = CreateWindowCore(WS_EX_MDICHILD, cls, mcs->szTitle, style, x, y, cx, cy, client,
                                reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(id)), mcs->hOwner, &params);
  // Creation runs the child's own handlers, which may destroy the client, so its record is fetched
  // again before the list is touched.
  if (child == nullptr || (m = ClientData(client)) == nullptr) return nullptr;
  // Must come before ShowWindow: ActivateChild ignores a child missing from this list, so an
  // activation caused by showing it would be lost.
  m->children.push_back(child);
  ShowWindow(child, maximise ? SW_SHOWMAXIMIZED : SW_SHOW);
  return FindLiveWindow(child) != nullptr ? child : nullptr;
}

// The next child is activated while this one still exists, so ActivateChild can notify it and hand
// its maximised state on. With no other child, m->active is left for MdiChildDestroyed to clear.
void DestroyChild(HWND client, HWND child) {
  MdiClient* m = ClientData(client);
  if (m == nullptr || FindLiveWindow(child) == nullptr) return;
  if (m->active == child) {
    HWND next = NextChildAfter(client, child);
    if (next != nullptr) ActivateChild(client, next);
  }
  DestroyWindow(child);
  UpdateFrame(client);
}

// The smallest size the window may take.
POINT MinimumSize(HWND child) {
  // The structure starts zeroed, so a minimum that no handler fills in counts as 0 and puts no
  // limit on the tile.
  MINMAXINFO limits{};
  SendMessage(child, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
  return limits.ptMinTrackSize;
}

// A tile no smaller than the window's own minimum size: a window whose
// layout does not shrink overlaps its neighbour, moved back inside the
// area so that its right and bottom edges stay in sight.
void MoveToTile(HWND child, const RECT& area, int x, int y, int cx, int cy) {
  const POINT minimum = MinimumSize(child);
  cx = std::max<int>(cx, minimum.x);
  cy = std::max<int>(cy, minimum.y);
  // With an area 800 wide, a tile at 700 that needs 200 moves to 600. If the window is wider than
  // the area, the outer max wins and its left edge stays at 0.
  x = std::max<int>(0, std::min<int>(x, area.right - cx));
  y = std::max<int>(0, std::min<int>(y, area.bottom - cy));
  MoveWindow(child, x, y, cx, cy, TRUE);
}

// The lengths of parts that share a total: each its equal share, or its
// minimum where that is more, the others sharing what is left over.
std::vector<int> ShareLength(int total, const std::vector<int>& minimums) {
  const size_t n = minimums.size();
  std::vector<int> sizes(n, 0);
  std::vector<bool> fixed(n, false);
  int left = total;
  int open = static_cast<int>(n);
  for (bool changed = true; changed && open > 0;) {
    changed = false;
    const int share = left / open;
    for (size_t i = 0; i < n; ++i) {
      if (fixed[i] || minimums[i] <= share) continue;
      fixed[i] = true;
      sizes[i] = minimums[i];
      left -= minimums[i];
      --open;
      changed = true;
    }
  }
  // Minimums can add up to more than the total; parts still open then get 0, not a negative
  // length.
  left = std::max(left, 0);
  for (size_t i = 0, k = 0; i < n; ++i) {
    if (fixed[i]) continue;
    // Subtracting running totals spreads the rounding so that the parts add up exactly: 100 over
    // three gives 33, 33 and 34. When all parts are fixed, open is 0, but each one is skipped
    // above and the division is not reached.
    sizes[i] = left * static_cast<int>(k + 1) / open - left * static_cast<int>(k) / open;
    ++k;
  }
  return sizes;
}

// Side by side in columns (or stacked in rows), each window at least its
// minimum size: a window that does not shrink keeps its whole width and
// its neighbours share the rest.
void Tile(HWND client, WPARAM how) {
  std::vector<HWND> children = ArrangeableChildren(client, false);
  if (children.empty()) return;
  RestoreMaximised(children);
  RECT area;
  GetClientRect(client, &area);
  // Leaves one row free at the bottom for the minimised children that ArrangeIcons lines up there.
  if (!ArrangeableChildren(client, true).empty()) area.bottom -= GetSystemMetrics(SM_CYMINIMIZED);
  int n = static_cast<int>(children.size());
  // Five windows give ceil(2.24) = 3 lines, and 5 % 3 = 2 extra windows go to the last two, so the
  // lines hold 1, 2 and 2.
  int lines = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
  bool columns = (how & MDITILE_HORIZONTAL) == 0;
  int across = columns ? area.right : area.bottom;
  int along = columns ? area.bottom : area.right;
  // The lines at the end take the windows that do not divide evenly.
  std::vector<std::vector<HWND>> members(static_cast<size_t>(lines));
  for (int line = 0, index = 0; line < lines; ++line) {
    int count = n / lines + (line >= lines - n % lines ? 1 : 0);
    for (int k = 0; k < count; ++k, ++index) {
      members[static_cast<size_t>(line)].push_back(children[static_cast<size_t>(index)]);
    }
  }
  std::vector<int> lineMinimums;
  for (const std::vector<HWND>& line : members) {
    int widest = 0;
    // A line is as thick as its most demanding window needs, so the largest minimum among its
    // members stands for the whole line.
    for (HWND c : line) widest = std::max<int>(widest, columns ? MinimumSize(c).x : MinimumSize(c).y);
    lineMinimums.push_back(widest);
  }
  const std::vector<int> lineSizes = ShareLength(across, lineMinimums);
  int a0 = 0;
  for (size_t line = 0; line < members.size(); ++line) {
    // Each line starts where the one before ended, and the same holds for windows within a line,
    // so no gaps arise from rounding.
    const int a1 = a0 + lineSizes[line];
    std::vector<int> minimums;
    for (HWND c : members[line]) minimums.push_back(columns ? MinimumSize(c).y : MinimumSize(c).x);
    const std::vector<int> sizes = ShareLength(along, minimums);
    int b0 = 0;
    for (size_t k = 0; k < members[line].size(); ++k) {
      const int b1 = b0 + sizes[k];
      if (columns) {
        MoveToTile(members[line][k], area, a0, b0, a1 - a0, b1 - b0);
      } else {
        MoveToTile(members[line][k], area, b0, a0, b1 - b0, a1 - a0);
      }
      b0 = b1;
    }
    a0 = a1;
  }
}

void Cascade(HWND client) {
  std::vector<HWND> children = ArrangeableChildren(client, false);
  if (children.empty()) return;
  RestoreMaximised(children);
  RECT area;
  GetClientRect(client, &area);
  int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
  int n = static_cast<int>(children.size());
  // Each window is narrowed by the total offset so that the last one still ends at the edge: 4
  // windows with a step of 20 in a width of 800 are 740 wide, and the last runs from 60 to 800.
  // Half the area is the lower limit when there are many.
  int cx = std::max(area.right - step * (n - 1), area.right / 2);
  int cy = std::max(area.bottom - step * (n - 1), area.bottom / 2);
  // Back to front, so that the front window ends lowest and rightmost.
  for (int i = 0; i < n; ++i) MoveWindow(children[static_cast<size_t>(n - 1 - i)], i * step, i * step, cx, cy, TRUE);
}

void ArrangeIcons(HWND client) {
  std::vector<HWND> icons = ArrangeableChildren(client, true);
  RECT area;
  GetClientRect(client, &area);
  int cx = GetSystemMetrics(SM_CXMINIMIZED);
  int cy = GetSystemMetrics(SM_CYMINIMIZED);
  // At least one icon per row, so a client narrower than an icon does not lead to a division by
  // zero below. Rows fill upwards: with 3 per row, the fourth icon starts the second row from the
  // bottom.
  int perRow = std::max(1, static_cast<int>(area.right / cx));
  for (int i = 0; i < static_cast<int>(icons.size()); ++i) {
    MoveWindow(icons[static_cast<size_t>(i)], (i % perRow) * cx, area.bottom - (i / perRow + 1) * cy, cx, cy, TRUE);
  }
}

// With A, B, C front to back and A active, next sends A to the back and gives B, C, A, while
// previous raises C and gives C, A, B. Repeated steps thus visit all the children instead of
// swapping two.
void ActivateNext(HWND client, HWND from, bool previous) {
  MdiClient* m = ClientData(client);
  if (m == nullptr) return;
  if (from == nullptr) from = m->active;
  std::vector<HWND> order = ArrangeableChildren(client, false);
  if (order.size() < 2) return;
  if (previous) {
    ActivateChild(client, order.back());
    return;
  }
  HWND next = order[1];
  SetWindowPos(from, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  ActivateChild(client, next);
}

// A maximised child does not follow the client by itself; placing it again as maximised fits it to
// the new size.
void RefitMaximised(HWND client) {
  for (HWND child : FindWindow(client)->children) {
    if (IsZoomed(child)) PlaceWindow(child, WS_MAXIMIZE);
  }
}

LRESULT MdiClientProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: {
      auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
      auto data = std::make_unique<MdiClient>();
      // Creation parameters are optional; without them the record keeps its initial menu and first
      // id.
      if (auto* ccs = static_cast<CLIENTCREATESTRUCT*>(cs->lpCreateParams)) {
        data->windowMenu = ccs->hWindowMenu;
        data->firstChildId = ccs->idFirstChild;
      }
      // Children stay within the workspace, so its scroll bars are never needed.
      Window* w = FindWindow(hwnd);
      w->mdi = std::move(data);
      w->hscroll.visible = false;
      w->vscroll.visible = false;
      return 0;
    }
    case WM_MDICREATE:
      return reinterpret_cast<LRESULT>(CreateChild(hwnd, reinterpret_cast<const MDICREATESTRUCT*>(lParam)));
    case WM_MDIACTIVATE:
      // Sent to the client, wParam names the child to activate; the same message sent on to the
      // children carries the old and the new child instead.
      ActivateChild(hwnd, reinterpret_cast<HWND>(wParam));
      return 0;
    case WM_MDIDESTROY:
      DestroyChild(hwnd, reinterpret_cast<HWND>(wParam));
      return 0;
    case WM_MDIGETACTIVE: {
      HWND active = ClientData(hwnd)->active;
      if (lParam != 0) *reinterpret_cast<BOOL*>(lParam) = IsZoomed(active);
      return reinterpret_cast<LRESULT>(active);
    }
    case WM_MDITILE:
      Tile(hwnd, wParam);
      return TRUE;
    case WM_MDICASCADE:
      Cascade(hwnd);
      return TRUE;
    case WM_MDIICONARRANGE:
      ArrangeIcons(hwnd);
      return 0;
    case WM_MDIMAXIMIZE:
      ShowWindow(reinterpret_cast<HWND>(wParam), SW_SHOWMAXIMIZED);
      return 0;
    case WM_MDIRESTORE:
      ShowWindow(reinterpret_cast<HWND>(wParam), SW_RESTORE);
      return 0;
    case WM_MDINEXT:
      ActivateNext(hwnd, reinterpret_cast<HWND>(wParam), lParam != 0);
      return 0;
    case WM_MDISETMENU: {
      MdiClient* m = ClientData(hwnd);
      if (lParam != 0) m->windowMenu = reinterpret_cast<HMENU>(lParam);
      return 0;
    }
    case WM_MDIREFRESHMENU:
      return 0;
    case WM_SIZE:
      RefitMaximised(hwnd);
      return 0;
    case WM_SETFOCUS:
      if (HWND active = ClientData(hwnd)->active) SetFocus(active);
      return 0;
    default:
      return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

}  // namespace

void RegisterMdiClientClass() {
  WNDCLASS wc{0, MdiClientProc, 0, 0, nullptr, nullptr, nullptr,
              reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_APPWORKSPACE + 1)), nullptr, "MDIClient"};
  RegisterClass(&wc);
}

HWND MaximisedMdiChild(HWND frame) {
  Window* f = FindLiveWindow(frame);
  if (f == nullptr) return nullptr;
  for (HWND c : f->children) {
    Window* w = FindLiveWindow(c);
    if (w != nullptr && w->mdi != nullptr && IsZoomed(w->mdi->active)) return w->mdi->active;
  }
  return nullptr;
}

// The style bit alone is not enough: the parent must carry an MdiClient record too. The pointer
// must not be null.
bool IsMdiChild(const Window* w) {
  if ((w->exStyle & WS_EX_MDICHILD) == 0 || w->parent == nullptr) return false;
  Window* parent = FindWindow(w->parent);
  return parent != nullptr && parent->mdi != nullptr;
}

// Walks up from the window itself, so a control inside a document yields the document, and a
// document yields itself.
HWND MdiChildOf(HWND hwnd) {
  for (Window* w = FindWindow(hwnd); w != nullptr; w = FindWindow(w->parent)) {
    if (IsMdiChild(w)) return w->hwnd;
  }
  return nullptr;
}

// Ids are renumbered at once to keep id minus firstChildId equal to the list index: with ids 100,
// 101, 102, losing 101 turns 102 into 101. The active child is cleared before a successor is
// chosen, so ActivateChild does not take the destroyed window for the one losing activation.
void MdiChildDestroyed(HWND client, HWND child) {
  MdiClient* m = ClientData(client);
  if (m == nullptr) return;
  std::erase(m->children, child);
  for (size_t i = 0; i < m->children.size(); ++i) FindWindow(m->children[i])->id = m->firstChildId + i;
  if (m->active != child) return;
  m->active = nullptr;
  if (HWND next = NextChildAfter(client, nullptr)) ActivateChild(client, next);
}

}  // namespace win::internal

namespace win {

using namespace internal;

HWND CreateMDIWindow(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width, int height,
                     HWND client, HINSTANCE instance, LPARAM param) {
  MDICREATESTRUCT mcs{className, windowName, instance, x, y, width, height, style, param};
  if (ClientData(client) == nullptr) return nullptr;
  return reinterpret_cast<HWND>(SendMessage(client, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
}

LRESULT DefFrameProc(HWND frame, HWND client, UINT message, WPARAM wParam, LPARAM lParam) {
  MdiClient* m = ClientData(client);
  switch (message) {
    case WM_COMMAND: {
      UINT id = LOWORD(wParam);
      // The id is turned straight into an index, so the upper bound comes from the current child
      // count; with a first id of 100 and 3 children, 100 to 102 match.
      if (m != nullptr && id >= m->firstChildId && id < m->firstChildId + m->children.size()) {
        HWND child = m->children[id - m->firstChildId];
        SendMessage(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(child), 0);
        if (IsIconic(child)) ShowWindow(child, SW_RESTORE);
      }
      return 0;
    }
    case WM_SIZE:
      if (m != nullptr) {
        RECT area;
        GetClientRect(frame, &area);
        MoveWindow(client, 0, 0, area.right, area.bottom, TRUE);
      }
      return 0;
    case WM_SETFOCUS:
      if (m != nullptr) SetFocus(client);
      return 0;
    default:
      return DefWindowProc(frame, message, wParam, lParam);
  }
}

LRESULT DefMDIChildProc(HWND child, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = FindWindow(child);
  if (w == nullptr) return 0;
  HWND client = w->parent;
  switch (message) {
    case WM_CLOSE:
      // Closing goes through the client so that DestroyChild can activate a successor first.
      SendMessage(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(child), 0);
      return 0;
    case WM_SETFOCUS:
    case WM_CHILDACTIVATE:
      // ActivateChild itself sets the focus on the child, which brings WM_SETFOCUS back here; the
      // comparison with m->active ends that round trip.
      if (MdiClient* m = ClientData(client); m != nullptr && m->active != child) {
        SendMessage(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(child), 0);
      }
      return 0;
    case WM_SYSCOMMAND:
      // The low four bits of a system command are used by the system, so they are masked off
      // before comparing.
      if ((wParam & 0xFFF0) == SC_NEXTWINDOW || (wParam & 0xFFF0) == SC_PREVWINDOW) {
        SendMessage(client, WM_MDINEXT, reinterpret_cast<WPARAM>(child), (wParam & 0xFFF0) == SC_PREVWINDOW);
        return 0;
      }
      return DefWindowProc(child, message, wParam, lParam);
    case WM_MDIACTIVATE:
      return 0;
    case WM_SIZE:
    case WM_SETTEXT: {
      // The default handling runs first so that UpdateFrame reads the new text and state.
      LRESULT result = DefWindowProc(child, message, wParam, lParam);
      UpdateFrame(client);
      return result;
    }
    default:
      return DefWindowProc(child, message, wParam, lParam);
  }
}

BOOL TranslateMDISysAccel(HWND client, MSG* msg) {
  MdiClient* m = ClientData(client);
  if (m == nullptr || msg == nullptr || m->active == nullptr) return FALSE;
  if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN) return FALSE;
  // GetKeyState is negative while a key is down, so this demands Ctrl held and Alt not held.
  if (GetKeyState(VK_CONTROL) >= 0 || GetKeyState(VK_MENU) < 0) return FALSE;
  WPARAM command;
  if (msg->wParam == VK_F4) {
    command = SC_CLOSE;
  } else if (msg->wParam == VK_F6 || msg->wParam == VK_TAB) {
    command = GetKeyState(VK_SHIFT) < 0 ? SC_PREVWINDOW : SC_NEXTWINDOW;
  } else {
    return FALSE;
  }
  SendMessage(m->active, WM_SYSCOMMAND, command, 0);
  return TRUE;
}

std::vector<MdiWindowListEntry> GetMdiWindowList(HWND client) {
  std::vector<MdiWindowListEntry> list;
  MdiClient* m = ClientData(client);
  if (m == nullptr) return list;
  // The entries follow creation order, not z-order, and carry the ids that DefFrameProc accepts as
  // commands.
  for (HWND child : m->children) {
    Window* c = FindWindow(child);
    list.push_back(MdiWindowListEntry{static_cast<UINT>(c->id), child, c->text, child == m->active});
  }
  return list;
}

HMENU GetMdiWindowMenu(HWND client) {
  MdiClient* m = ClientData(client);
  return m != nullptr ? m->windowMenu : nullptr;
}

}  // namespace win
