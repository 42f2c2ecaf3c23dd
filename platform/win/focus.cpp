// Focus, activation and capture (see focus.h).
#include "win/focus.h"

#include <algorithm>

#include "win/backend.h"
#include "win/winInt.h"

namespace win::internal {
namespace {

WPARAM ActivateParam(WORD how, HWND hwnd) {
  Window* w = FindWindow(hwnd);
  WORD minimised = w != nullptr && (w->style & WS_MINIMIZE) ? 1 : 0;
  return static_cast<WPARAM>(MAKELONG(how, minimised));
}

// The end of a window's chain of owners (itself when it has no owner): as
// in Windows, the top-level owner remembers the last active popup of all
// the popups it owns, directly or through other popups.
Window* TopLevelOwner(Window* w) {
  for (int depth = 0; w != nullptr && w->owner != nullptr && depth < 64; ++depth) {
    Window* owner = FindWindow(w->owner);
    if (owner == nullptr) break;
    w = owner;
  }
  return w;
}

void SendActivateApp(BOOL active) {
  std::vector<HWND> tops = GetState().topLevel;
  for (HWND top : tops) {
    if (FindLiveWindow(top) != nullptr) SendMessage(top, WM_ACTIVATEAPP, active, 0);
  }
}

void MoveToFront(HWND hwnd) {
  std::vector<HWND>& tops = GetState().topLevel;
  Window* w = FindWindow(hwnd);
  std::erase(tops, hwnd);
  auto at = tops.begin();
  if ((w->exStyle & WS_EX_TOPMOST) == 0) {
    while (at != tops.end() && (FindWindow(*at)->exStyle & WS_EX_TOPMOST)) ++at;
  }
  tops.insert(at, hwnd);
}

bool IsOwnedBy(const Window* w, HWND owner) {
  int depth = 0;
  for (w = FindLiveWindow(w->owner); w != nullptr && depth < 64; w = FindLiveWindow(w->owner), ++depth) {
    if (w->hwnd == owner) return true;
  }
  return false;
}

// An owned window is always in front of its owner: the owner's owned
// windows go back in front of it, keeping their order.
void KeepOwnedInFront(HWND owner) {
  std::vector<HWND> owned;
  for (HWND top : GetState().topLevel) {
    const Window* w = FindLiveWindow(top);
    if (w != nullptr && (w->style & WS_VISIBLE) && IsOwnedBy(w, owner)) owned.push_back(top);
  }
  for (auto it = owned.rbegin(); it != owned.rend(); ++it) MoveToFront(*it);
}

bool CanActivate(HWND hwnd, HWND leaving) {
  Window* w = FindLiveWindow(hwnd);
  return w != nullptr && hwnd != leaving && (w->style & WS_VISIBLE) && (w->style & WS_DISABLED) == 0;
}

// A top-level window being left notes the control that has the keyboard,
// which it gives back when activated again.
void RememberFocus(HWND top) {
  Window* w = FindWindow(top);
  HWND focus = GetState().focus;
  if (w != nullptr && focus != nullptr && focus != top && IsDescendant(top, focus)) w->lastFocus = focus;
}

}  // namespace

void ActivateTopLevel(HWND hwnd, WORD how) {
  State& s = GetState();
  Window* w = FindLiveWindow(TopLevelOf(hwnd));
  if (w == nullptr) return;
  hwnd = w->hwnd;
  if (s.active == hwnd && s.appActive) return;
  HWND old = s.active;
  s.active = hwnd;
  if (old != nullptr && old != hwnd && FindWindow(old) != nullptr) {
    RememberFocus(old);
    FindWindow(old)->ncDirty = true;
    SendMessage(old, WM_ACTIVATE, ActivateParam(WA_INACTIVE, old), reinterpret_cast<LPARAM>(hwnd));
  }
  if (!s.appActive) {
    s.appActive = true;
    SendActivateApp(TRUE);
  }
  if ((w = FindLiveWindow(hwnd)) == nullptr || s.active != hwnd) return;
  MoveToFront(hwnd);
  KeepOwnedInFront(hwnd);
  w->ncDirty = true;
  // The window last active among an owner and the windows it owns: an
  // owner activated again is its own, though its owned windows stay in
  // front of it.
  if (Window* owner = TopLevelOwner(w); owner != w) {
    owner->lastActivePopup = hwnd;
  } else {
    w->lastActivePopup = nullptr;
  }
  GetBackend().WindowChanged(w);
  SendMessage(hwnd, WM_ACTIVATE, ActivateParam(how, hwnd), reinterpret_cast<LPARAM>(old));
}

HWND DisplayFocusTarget(HWND gained) {
  const State& s = GetState();
  if (!s.appActive || s.active == nullptr) return gained;
  int depth = 0;
  for (const Window* w = FindLiveWindow(s.active); w != nullptr && depth < 64; w = FindLiveWindow(w->owner), ++depth) {
    if (w->owner == gained) return s.active;
  }
  return gained;
}

void ActivateNextTopLevel(HWND leaving) {
  Window* w = FindWindow(leaving);
  HWND next = nullptr;
  if (w != nullptr && CanActivate(w->owner, leaving)) {
    next = w->owner;
  } else {
    for (HWND top : GetState().topLevel) {
      if (CanActivate(top, leaving)) {
        next = top;
        break;
      }
    }
  }
  if (next != nullptr) {
    ActivateTopLevel(next, WA_ACTIVE);
    return;
  }
  GetState().active = nullptr;
  GetState().focus = nullptr;
}

void FocusLeavesWindow(HWND hwnd) {
  if (const Window* w = FindWindow(hwnd); w != nullptr && IsTopLevel(w)) RememberFocus(hwnd);
  HWND focus = GetState().focus;
  if (focus != nullptr && IsDescendant(hwnd, focus)) {
    GetState().focus = nullptr;
    SendMessage(focus, WM_KILLFOCUS, 0, 0);
  }
}

// As in Windows, a child window hidden or closed while the keyboard is in
// it hands the keyboard to its parent: otherwise no window would hold it,
// and every key would reach the active window as a system key. (One that
// is disabled leaves the keyboard with no window, as in Windows.)
HWND ParentTakingFocus(HWND hwnd) {
  const Window* w = FindLiveWindow(hwnd);
  HWND focus = GetState().focus;
  if (w == nullptr || w->parent == nullptr) return nullptr;
  return focus != nullptr && IsDescendant(hwnd, focus) ? w->parent : nullptr;
}

// Only while nothing else took the keyboard meanwhile.
void FocusToParent(HWND parent) {
  if (parent != nullptr && GetState().focus == nullptr && FindLiveWindow(parent) != nullptr) SetFocus(parent);
}

// Moves the capture, telling the window that loses it which gains it.
void MoveCapture(HWND to) {
  State& s = GetState();
  HWND from = s.capture;
  if (from == to) return;
  s.capture = to;
  if (FindWindow(from) != nullptr) SendMessage(from, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(to));
}

void CaptureLeavesWindow(HWND hwnd) {
  HWND capture = GetState().capture;
  if (capture != nullptr && IsDescendant(hwnd, capture)) MoveCapture(nullptr);
}

void ForgetWindowFocus(HWND hwnd) {
  State& s = GetState();
  if (s.focus == hwnd) s.focus = nullptr;
  if (s.active == hwnd) s.active = nullptr;
  if (s.capture == hwnd) s.capture = nullptr;
  for (auto& w : s.windows) {
    if (w && w->lastActivePopup == hwnd) w->lastActivePopup = nullptr;
  }
}

void SetAppActive(bool active) {
  State& s = GetState();
  if (s.appActive == active) return;
  if (active) {
    HWND target = s.active != nullptr ? s.active : (s.topLevel.empty() ? nullptr : s.topLevel.front());
    s.active = nullptr;
    if (target != nullptr) {
      ActivateTopLevel(target, WA_ACTIVE);
    } else {
      s.appActive = true;
    }
    return;
  }
  HWND old = s.active;
  s.appActive = false;
  if (old != nullptr) {
    RememberFocus(old);
    FocusLeavesWindow(old);
    SendMessage(old, WM_ACTIVATE, ActivateParam(WA_INACTIVE, old), 0);
    if (Window* w = FindWindow(old)) w->ncDirty = true;
  }
  SendActivateApp(FALSE);
}

}  // namespace win::internal

namespace win {

using namespace internal;

HWND SetFocus(HWND hwnd) {
  State& s = GetState();
  HWND previous = s.focus;
  if (hwnd == nullptr) {
    if (previous != nullptr) {
      s.focus = nullptr;
      SendMessage(previous, WM_KILLFOCUS, 0, 0);
    }
    return previous;
  }
  if (FindLiveWindow(hwnd) == nullptr) return nullptr;
  if (hwnd == previous) return previous;
  HWND top = TopLevelOf(hwnd);
  if (s.active != top || !s.appActive) ActivateTopLevel(top, WA_ACTIVE);
  HWND old = s.focus;
  if (old == hwnd || FindLiveWindow(hwnd) == nullptr) return previous;
  s.focus = hwnd;
  if (old != nullptr && FindWindow(old) != nullptr) {
    SendMessage(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
  }
  if (s.focus == hwnd && FindLiveWindow(hwnd) != nullptr) {
    SendMessage(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  }
  return previous;
}

HWND GetFocus() { return GetState().focus; }

HWND GetActiveWindow() { return GetState().appActive ? GetState().active : nullptr; }

HWND SetActiveWindow(HWND hwnd) {
  HWND previous = GetActiveWindow();
  if (FindLiveWindow(hwnd) == nullptr) return nullptr;
  ActivateTopLevel(hwnd, WA_ACTIVE);
  return previous;
}

HWND GetForegroundWindow() { return GetActiveWindow(); }

BOOL SetForegroundWindow(HWND hwnd) {
  if (FindLiveWindow(hwnd) == nullptr) return FALSE;
  ActivateTopLevel(hwnd, WA_ACTIVE);
  return TRUE;
}

HWND GetLastActivePopup(HWND owner) {
  Window* w = FindWindow(owner);
  if (w == nullptr) return nullptr;
  Window* popup = FindLiveWindow(w->lastActivePopup);
  if (popup != nullptr && popup != w && internal::TopLevelOwner(popup) == w && (popup->style & WS_VISIBLE)) {
    return popup->hwnd;
  }
  return owner;
}

HWND SetCapture(HWND hwnd) {
  HWND previous = GetState().capture;
  if (FindLiveWindow(hwnd) != nullptr) MoveCapture(hwnd);
  return previous;
}

BOOL ReleaseCapture() {
  MoveCapture(nullptr);
  return TRUE;
}

HWND GetCapture() { return GetState().capture; }

}  // namespace win
