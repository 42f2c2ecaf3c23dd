// Showing, hiding, moving, sizing, z-order and enabling of windows.
#include <algorithm>

#include "win/backend.h"
#include "win/mdi.h"
#include "win/rects.h"
#include "win/sysmetrics.h"
#include "win/winInt.h"

namespace win::internal {
namespace {

// Moves, sizes, stacks, shows and enables windows. Showing works in stages: a maximise, minimise
// or restore first goes through ApplyPlacement to SetWindowPos without activating, then the window
// is made visible, and last it is activated if this test lets the command do so. Messages sent on
// the way run window procedures that may destroy the window, so a Window pointer is fetched again
// by handle before it is used after such a step. Within SetWindowPos the old area is exposed
// before the rectangle changes and the new one invalidated after.
bool IsActivatingShow(int command) {
  return command != SW_SHOWNA && command != SW_SHOWNOACTIVATE && command != SW_SHOWMINNOACTIVE &&
         command != SW_HIDE && command != SW_MINIMIZE;
}

// Where a maximised window goes: its parent's client area with its own frame
// beyond the edges, or the work area for a top-level window.
RECT MaximisedRect(const Window* w) {
  if (w->parent == nullptr) return GetBackend().WorkArea();
  RECT area;
  GetClientRect(w->parent, &area);
  // With a 400 by 300 client area and insets of 4, but 24 at the top, the result is (-4, -24, 404,
  // 304), so the inner area fills the parent exactly.
  RECT in = NonClientInsets(w);
  return RECT{area.left - in.left, area.top - in.top, area.right + in.right, area.bottom + in.bottom};
}

// Where a minimised window goes: the first icon slot along the bottom of
// its parent that no other minimised sibling takes, row by row upwards.
RECT MinimisedRect(const Window* w) {
  RECT area{};
  if (w->parent != nullptr) GetClientRect(w->parent, &area);
  const int cx = GetSystemMetrics(SM_CXMINIMIZED);
  const int cy = GetSystemMetrics(SM_CYMINIMIZED);
  // At least one slot per row, or the modulo below would divide by zero in a parent narrower than
  // an icon.
  const int perRow = std::max(1, static_cast<int>(area.right / cx));
  for (int slot = 0;; ++slot) {
    // With three slots per row, slot 4 lands in column 1 of the second row: left is cx and top is
    // the bottom edge less 2 * cy.
    RECT r{(slot % perRow) * cx, area.bottom - (slot / perRow + 1) * cy, 0, 0};
    r.right = r.left + cx;
    r.bottom = r.top + cy;
    bool taken = false;
    for (HWND sibling : SiblingList(w)) {
      const Window* o = FindLiveWindow(sibling);
      // A slot counts as taken only on an exact match of the corner, so an icon that was moved off
      // its slot frees it.
      taken = taken || (o != nullptr && o != w && (o->style & WS_MINIMIZE) && o->rect.left == r.left && o->rect.top == r.top);
    }
    // The second test ends the search: once a row reaches the top of the area its slot is used
    // even if taken.
    if (!taken || r.top <= area.top) return r;
  }
}

void ApplyPlacement(Window* w, DWORD sizeStyle) {
  // Saved only from the normal state, so going from maximised to minimised keeps the rectangle
  // that a restore must bring back.
  if ((w->style & (WS_MAXIMIZE | WS_MINIMIZE)) == 0) w->restoreRect = w->rect;
  // The new bits go in before the target is worked out, because MaximisedRect asks for the insets
  // of this very window.
  w->style = (w->style & ~(WS_MAXIMIZE | WS_MINIMIZE)) | sizeStyle;
  RECT target = sizeStyle == WS_MAXIMIZE ? MaximisedRect(w)
              : sizeStyle == WS_MINIMIZE ? MinimisedRect(w)
                                         : w->restoreRect;
  // The frame flag makes SetWindowPos send the size and move messages even when the rectangle
  // stays the same.
  SetWindowPos(w->hwnd, nullptr, target.left, target.top, target.right - target.left, target.bottom - target.top,
               SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

// The handle must be of a live window, as the first look-up is not tested. The one after
// WM_SHOWWINDOW is, since the handler may destroy the window.
void MakeVisible(HWND hwnd) {
  Window* w = FindLiveWindow(hwnd);
  w->style |= WS_VISIBLE;
  SendMessage(hwnd, WM_SHOWWINDOW, TRUE, 0);
  if ((w = FindLiveWindow(hwnd)) == nullptr) return;
  w->ncDirty = true;
  InvalidateWindowArea(hwnd, nullptr, true, true);
  if (w->parent == nullptr) GetBackend().WindowChanged(w);
}

void MakeHidden(HWND hwnd) {
  Window* w = FindLiveWindow(hwnd);
  // Asked before FocusLeavesWindow changes the focus; the answer is used once the window is hidden
  // and has been told.
  const HWND focusParent = ParentTakingFocus(hwnd);
  FocusLeavesWindow(hwnd);
  if ((w = FindLiveWindow(hwnd)) == nullptr) return;
  ExposeWindowArea(w);
  w->style &= ~WS_VISIBLE;
  SendMessage(hwnd, WM_SHOWWINDOW, FALSE, 0);
  FocusToParent(focusParent);
  if ((w = FindLiveWindow(hwnd)) == nullptr) return;
  if (w->parent == nullptr) {
    GetBackend().WindowChanged(w);
    // Another window may have become active during the messages above, so the next one is chosen
    // only if this window still is.
    if (GetState().active == hwnd) ActivateNextTopLevel(hwnd);
  }
}

// A child that is not an MDI child is left alone. An MDI child is activated by asking its parent,
// not directly.
void Activate(HWND hwnd) {
  Window* w = FindLiveWindow(hwnd);
  if (w == nullptr) return;
  if (w->parent == nullptr) {
    ActivateTopLevel(hwnd, WA_ACTIVE);
  } else if (IsMdiChild(w)) {
    SendMessage(w->parent, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(hwnd), 0);
  }
}

// The front of the list is the top of the z-order. The window leaves the list first, so the
// position is found among the others: moving C behind A in A, B, C gives A, B and then A, C, B.
void Reorder(Window* w, HWND insertAfter) {
  std::vector<HWND>& siblings = SiblingList(w);
  std::erase(siblings, w->hwnd);
  // The topmost bit changes before the position is chosen, because the last branch reads it: a
  // plain top-level window sent to the top stops behind the topmost ones.
  if (insertAfter == HWND_TOPMOST) w->exStyle |= WS_EX_TOPMOST;
  if (insertAfter == HWND_NOTOPMOST) w->exStyle &= ~WS_EX_TOPMOST;
  auto at = siblings.begin();
  if (insertAfter == HWND_BOTTOM) {
    at = siblings.end();
  } else if (insertAfter != HWND_TOP && insertAfter != HWND_TOPMOST && insertAfter != HWND_NOTOPMOST) {
    auto found = std::find(siblings.begin(), siblings.end(), insertAfter);
    // An insertAfter that is not a sibling puts the window at the front.
    at = found == siblings.end() ? siblings.begin() : found + 1;
  } else if (w->parent == nullptr && (w->exStyle & WS_EX_TOPMOST) == 0) {
    while (at != siblings.end() && (FindWindow(*at)->exStyle & WS_EX_TOPMOST)) ++at;
  }
  siblings.insert(at, w->hwnd);
}

}  // namespace

// A sizeStyle of WS_MAXIMIZE or WS_MINIMIZE picks that placement; 0 restores the normal rectangle.
void PlaceWindow(HWND hwnd, DWORD sizeStyle) {
  if (Window* w = FindLiveWindow(hwnd)) ApplyPlacement(w, sizeStyle);
}

}  // namespace win::internal

namespace win {

using namespace internal;

BOOL ShowWindow(HWND hwnd, int command) {
  Window* w = FindLiveWindow(hwnd);
  if (w == nullptr) return FALSE;
  // Looks at the window's own bit, not its ancestors'. The function returns this earlier state,
  // not success.
  BOOL wasVisible = (w->style & WS_VISIBLE) ? TRUE : FALSE;
  if (command == SW_HIDE) {
    if (wasVisible) MakeHidden(hwnd);
    return wasVisible;
  }
  if (command == SW_SHOWMAXIMIZED) {
    ApplyPlacement(w, WS_MAXIMIZE);
  } else if (command == SW_MINIMIZE || command == SW_SHOWMINIMIZED || command == SW_SHOWMINNOACTIVE) {
    ApplyPlacement(w, WS_MINIMIZE);
  } else if ((command == SW_RESTORE || command == SW_SHOWNORMAL) && (w->style & (WS_MAXIMIZE | WS_MINIMIZE))) {
    ApplyPlacement(w, 0);
  }
  if (FindLiveWindow(hwnd) == nullptr) return wasVisible;
  if (!wasVisible) MakeVisible(hwnd);
  if (IsActivatingShow(command)) Activate(hwnd);
  return wasVisible;
}

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  Window* w = FindLiveWindow(hwnd);
  if (w == nullptr) return FALSE;
  RECT old = w->rect;
  RECT r = old;
  // The move comes first, as the size is measured from the new corner. From (10, 10, 110, 60), a
  // move to x = 20 with cx = 50 and cy = -5 gives (20, 10, 70, 10).
  if ((flags & SWP_NOMOVE) == 0) r = Offset(r, x - r.left, y - r.top);
  if ((flags & SWP_NOSIZE) == 0) {
    r.right = r.left + std::max(cx, 0);
    r.bottom = r.top + std::max(cy, 0);
  }
  bool moved = r.left != old.left || r.top != old.top;
  bool sized = (r.right - r.left) != (old.right - old.left) || (r.bottom - r.top) != (old.bottom - old.top);
  bool visible = IsShownOnScreen(hwnd);
  if (moved || sized || (flags & SWP_NOZORDER) == 0 || (flags & SWP_FRAMECHANGED)) {
    // Must run while w->rect still holds the old place, which is the area being uncovered.
    if (visible && (flags & SWP_NOREDRAW) == 0) ExposeWindowArea(w);
    w->rect = r;
    w->ncDirty = true;
    if ((flags & SWP_NOZORDER) == 0) Reorder(w, insertAfter);
    if (sized && w->parent == nullptr) ResizeWindowSurface(w);
    if (visible && (flags & SWP_NOREDRAW) == 0) InvalidateWindowArea(hwnd, nullptr, true, true);
    if (w->parent == nullptr) GetBackend().WindowChanged(w);
  }
  if (sized || (flags & SWP_FRAMECHANGED)) {
    SendSizeAndMove(hwnd);
  } else if (moved) {
    RECT in = NonClientInsets(w);
    // Reports the corner of the client area, not of the frame. Each coordinate is cut to 16 bits,
    // so -4 travels as 0xFFFC.
    SendMessage(hwnd, WM_MOVE, 0, MAKELONG(static_cast<WORD>(r.left + in.left), static_cast<WORD>(r.top + in.top)));
  }
  // SW_SHOWNA shows without activating, which leaves that decision to the flag tests below.
  if (flags & SWP_SHOWWINDOW) ShowWindow(hwnd, SW_SHOWNA);
  if (flags & SWP_HIDEWINDOW) ShowWindow(hwnd, SW_HIDE);
  w = FindLiveWindow(hwnd);
  if (w != nullptr && (flags & SWP_NOACTIVATE) == 0 && w->parent == nullptr && (w->style & WS_VISIBLE)) {
    ActivateTopLevel(hwnd, WA_ACTIVE);
  }
  // A document brought to the top of its siblings becomes the active one,
  // its caption lit and the one it covers dimmed.
  if (w != nullptr && (flags & (SWP_NOACTIVATE | SWP_NOZORDER)) == 0 && insertAfter == HWND_TOP && IsMdiChild(w) &&
      (w->style & WS_VISIBLE)) {
    Activate(hwnd);
  }
  return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  // SWP_NOZORDER is what makes the null insertAfter harmless; without it, null would mean
  // HWND_TOP.
  UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW);
  return SetWindowPos(hwnd, nullptr, x, y, width, height, flags);
}

// Without SWP_NOACTIVATE, this also activates a visible top-level window or MDI child.
BOOL BringWindowToTop(HWND hwnd) { return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

BOOL EnableWindow(HWND hwnd, BOOL enable) {
  Window* w = FindLiveWindow(hwnd);
  if (w == nullptr) return FALSE;
  BOOL wasDisabled = (w->style & WS_DISABLED) ? TRUE : FALSE;
  // Nothing is sent when the state stays the same. The negation turns any non-zero enable into a
  // plain 0 for the comparison.
  if (wasDisabled == !enable) return wasDisabled;
  if (enable) {
    w->style &= ~WS_DISABLED;
  } else {
    w->style |= WS_DISABLED;
    FocusLeavesWindow(hwnd);
    // IsDescendant counts the window itself, so the capture is dropped whether this window or one
    // inside it holds it.
    if (GetState().capture != nullptr && IsDescendant(hwnd, GetState().capture)) GetState().capture = nullptr;
  }
  if ((w = FindLiveWindow(hwnd)) != nullptr) w->ncDirty = true;
  SendMessage(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
  return wasDisabled;
}

}  // namespace win
