// Input: the events the back end takes in, the key and button state, and
// turning events into keyboard and mouse messages for the window under the
// mouse, the capture or the focus.
#include "win/input.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <deque>

#include "win/backend.h"
#include "win/clock.h"
#include "win/focus.h"
#include "win/inputInt.h"
#include "win/mdi.h"
#include "win/rects.h"
#include "win/sysmetrics.h"
#include "win/winInt.h"

namespace win::internal {
namespace {

// Input passes through two stages, each with its own picture of the keys. QueueInput either holds
// an event in scheduled until PollInput finds it due, or hands it to Arrive, which updates
// asyncState and the cursor at once and appends it to arrived. TakeInputMessage later chooses a
// window for each event, and only when it removes one does keyState catch up and activation
// follow. asyncState can therefore run ahead of keyState, and the target window depends on
// capture, focus and windows at reading time, not at arrival.
constexpr UINT kDoubleClickTime = 500;
constexpr LPARAM kTextFollows = kTextFollowsMask();

// PollInput and NextScheduledInput look only at the front, so held-back events arrive in the order
// they were queued.
std::deque<InputEvent> scheduled;  // headless input not due yet
std::deque<InputEvent> arrived;
BYTE keyState[256];
BYTE asyncState[256];
// x is in the high 32 bits and y in the low, so one atomic load yields both halves of the same
// position.
std::atomic<std::uint64_t> cursorPacked{0};
InputEvent lastDown{};

std::uint64_t Pack(POINT p) {
  // Going through uint32 stops a negative y from spreading its sign over x: y = -1 fills only the
  // low half with FFFFFFFF.
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(p.x)) << 32) | static_cast<std::uint32_t>(p.y);
}

bool IsButtonDown(UINT m) { return m == WM_LBUTTONDOWN || m == WM_RBUTTONDOWN || m == WM_MBUTTONDOWN; }
bool IsButtonUp(UINT m) { return m == WM_LBUTTONUP || m == WM_RBUTTONUP || m == WM_MBUTTONUP; }
bool IsMouse(UINT m) { return m >= WM_MOUSEFIRST && m <= WM_MOUSELAST; }
bool IsKey(UINT m) { return m == WM_KEYDOWN || m == WM_KEYUP || m == WM_SYSKEYDOWN || m == WM_SYSKEYUP; }

UINT ButtonVk(UINT m) {
  switch (m) {
    case WM_LBUTTONDOWN: case WM_LBUTTONUP: return VK_LBUTTON;
    case WM_RBUTTONDOWN: case WM_RBUTTONUP: return VK_RBUTTON;
    default: return VK_MBUTTON;
  }
}

void ApplyKey(BYTE* state, UINT vk, bool down) {
  if (vk > 0xFF) return;
  if (down) {
    // The toggle bit flips only when the key was up, so auto-repeat leaves it alone. From 0x00 a
    // press gives 0x81, a repeat 0x81, the release 0x01, and the next press 0x80.
    if ((state[vk] & 0x80) == 0) state[vk] ^= 0x01;
    state[vk] |= 0x80;
  } else {
    state[vk] &= static_cast<BYTE>(~0x80);
  }
}

// Serves both arrays: asyncState on arrival, keyState on reading. RouteKey changes a key to its
// WM_SYSKEY form only in the outgoing message, so a WM_KEYDOWN event typed with Alt still counts
// here.
void ApplyEvent(BYTE* state, const InputEvent& e) {
  if (IsButtonDown(e.message)) ApplyKey(state, ButtonVk(e.message), true);
  if (IsButtonUp(e.message)) ApplyKey(state, ButtonVk(e.message), false);
  if (e.message == WM_KEYDOWN) ApplyKey(state, static_cast<UINT>(e.wParam), true);
  if (e.message == WM_KEYUP) ApplyKey(state, static_cast<UINT>(e.wParam), false);
}

// Reads asyncState, so the event must have been applied first: a left press then carries
// MK_LBUTTON and its release does not.
WPARAM MouseKeyFlags() {
  WPARAM mk = 0;
  if (asyncState[VK_LBUTTON] & 0x80) mk |= MK_LBUTTON;
  if (asyncState[VK_RBUTTON] & 0x80) mk |= MK_RBUTTON;
  if (asyncState[VK_MBUTTON] & 0x80) mk |= MK_MBUTTON;
  if (asyncState[VK_SHIFT] & 0x80) mk |= MK_SHIFT;
  if (asyncState[VK_CONTROL] & 0x80) mk |= MK_CONTROL;
  return mk;
}

bool IsDoubleClick(const InputEvent& e) {
  // The unsigned difference survives a wrap of the tick count. After a press at 1000, one at 1500
  // still counts and one at 1501 does not. A blank lastDown has message 0, which matches no press.
  return lastDown.message == e.message && e.time - lastDown.time <= kDoubleClickTime &&
         std::abs(e.pt.x - lastDown.pt.x) <= GetSystemMetrics(SM_CXDOUBLECLK) &&
         std::abs(e.pt.y - lastDown.pt.y) <= GetSystemMetrics(SM_CYDOUBLECLK);
}

void Arrive(InputEvent e) {
  if (IsMouse(e.message) && e.message != WM_MOUSEWHEEL) cursorPacked = Pack(e.pt);
  ApplyEvent(asyncState, e);
  if (IsMouse(e.message)) e.mk = MouseKeyFlags();
  // Taken after the event is applied, so the release of Alt itself has alt false; RouteKey tests
  // for VK_MENU to make up for that.
  e.alt = (asyncState[VK_MENU] & 0x80) != 0;
  if (IsButtonDown(e.message)) {
    e.doubleClick = IsDoubleClick(e);
    // A double click uses up the pair, so a quick third press counts as a first press again.
    lastDown = e.doubleClick ? InputEvent{} : e;
  }
  arrived.push_back(e);
}

// Where a message goes and what it says there.
struct Routed {
  MSG msg{};
  bool nonClient = false;
};

bool RouteMouse(const InputEvent& e, Routed* out) {
  HWND target = GetState().capture;
  if (e.message == WM_MOUSEWHEEL) {
    // The wheel follows the focus, not the mouse or the capture, and falls back to the active
    // window.
    target = GetState().focus != nullptr ? GetState().focus : GetState().active;
    if (target == nullptr) return false;
    // The delta goes in the high word above the key flags: 120 with Shift held gives 0x00780004.
    // The position stays in screen coordinates, unlike that of the other mouse messages.
    out->msg = MSG{target, e.message, e.mk | (e.wParam << 16), MAKELONG(static_cast<WORD>(e.pt.x), static_cast<WORD>(e.pt.y)), e.time, e.pt};
    return true;
  }
  if (target == nullptr) target = WindowFromPoint(e.pt);
  Window* w = FindLiveWindow(target);
  if (w == nullptr) return false;
  POINT client = e.pt;
  ScreenToClient(target, &client);
  RECT area;
  GetClientRect(target, &area);
  // Under a capture every point counts as client area, so a drag that leaves the window still gets
  // ordinary messages, with coordinates that may be negative.
  out->nonClient = GetState().capture == nullptr && !PtInRect(&area, client);
  UINT message = e.message;
  // The distance from down to double click is the same for all three buttons, so the left button's
  // serves for each. A class without CS_DBLCLKS gets a second plain press.
  if (e.doubleClick && (w->cls->info.style & CS_DBLCLKS)) message += WM_LBUTTONDBLCLK - WM_LBUTTONDOWN;
  out->msg = MSG{target, message, e.mk, MAKELONG(static_cast<WORD>(client.x), static_cast<WORD>(client.y)), e.time, e.pt};
  return true;
}

bool RouteKey(const InputEvent& e, Routed* out) {
  State& s = GetState();
  HWND target = s.focus != nullptr ? s.focus : s.active;
  if (FindLiveWindow(target) == nullptr) return false;
  UINT message = e.message;
  // Alt as it was when the key came: later input may already have arrived.
  // A character's code is no key: 'y' is 0x79 like F10.
  bool alt = e.alt || (IsKey(message) && (e.wParam == VK_F10 || e.wParam == VK_MENU));
  // Without a focus window the active window gets the key in its system form, even with Alt up.
  if (IsKey(message) && (alt || s.focus == nullptr)) message += WM_SYSKEYDOWN - WM_KEYDOWN;
  if (message == WM_CHAR && alt) message = WM_SYSCHAR;
  out->msg = MSG{target, message, e.wParam, e.lParam, e.time, e.pt};
  return true;
}

// The top-level window under a mouse event that a modal window has disabled,
// or null. Without a capture such a window takes no mouse.
Window* DisabledTopLevelUnder(const InputEvent& e) {
  if (!IsMouse(e.message) || e.message == WM_MOUSEWHEEL || GetState().capture != nullptr) return nullptr;
  HWND target = WindowFromPoint(e.pt);
  Window* top = FindLiveWindow(target != nullptr ? TopLevelOf(target) : nullptr);
  return top != nullptr && (top->style & WS_DISABLED) ? top : nullptr;
}

// A click on a window disabled by a modal window brings the modal window
// forward, active, as the one window the user can work in.
void RefuseDisabledClick(const InputEvent& e, Window* top) {
  // The event is swallowed, but keyState must still follow it, or GetKeyState would go on
  // reporting the button as it was before.
  ApplyEvent(keyState, e);
  if (!IsButtonDown(e.message)) return;
  HWND popup = GetLastActivePopup(top->hwnd);
  if (popup != top->hwnd && FindLiveWindow(popup) != nullptr) ActivateTopLevel(popup, WA_CLICKACTIVE);
}

bool Route(const InputEvent& e, Routed* out) { return IsMouse(e.message) ? RouteMouse(e, out) : RouteKey(e, out); }

void ActivateForClick(HWND target, UINT button) {
  HWND top = TopLevelOf(target);
  // A window that answers MA_NOACTIVATE gets neither top-level nor MDI activation from the click;
  // the click message itself is still delivered.
  if (SendMessage(top, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top), MAKELONG(1, static_cast<WORD>(button))) ==
      MA_NOACTIVATE) {
    return;
  }
  if (GetState().active != top || !GetState().appActive) ActivateTopLevel(top, WA_CLICKACTIVE);
  HWND child = MdiChildOf(target);
  Window* c = FindLiveWindow(child);
  if (c != nullptr && FindWindow(c->parent)->mdi->active != child) {
    SendMessage(c->parent, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(child), 0);
  }
}

// What reading a message does besides handing it out.
void TakeEffects(const InputEvent& e, const Routed& r) {
  ApplyEvent(keyState, e);
  if (!IsMouse(e.message) || e.message == WM_MOUSEWHEEL) return;
  if (FindLiveWindow(r.msg.hwnd) == nullptr) return;
  SendMessage(r.msg.hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(r.msg.hwnd), MAKELONG(r.nonClient ? 0 : 1, static_cast<WORD>(e.message)));
  // The WM_SETCURSOR handler may have destroyed the window, so it is looked up again before being
  // activated.
  if (IsButtonDown(e.message) && FindLiveWindow(r.msg.hwnd) != nullptr) ActivateForClick(r.msg.hwnd, e.message);
}

bool InRange(UINT message, UINT minMsg, UINT maxMsg) {
  // A range of 0 to 0 means no filter, not message 0 alone.
  return (minMsg == 0 && maxMsg == 0) || (message >= minMsg && message <= maxMsg);
}

}  // namespace

void QueueInput(InputEvent e) {
  // The signed difference keeps the order right across a wrap: with now at 0xFFFFFFF0, a time of
  // 0x10 is 0x20 ahead and so is later.
  if (static_cast<LONG>(e.time - CurrentTick()) > 0) {
    scheduled.push_back(e);
  } else {
    // An event already due takes the present tick as its time; a held-back one keeps its due time
    // when it arrives. Double clicks are measured by these times.
    e.time = CurrentTick();
    Arrive(e);
  }
}

// Bypasses Arrive, because the press has already changed asyncState and been judged for a double
// click; doing that twice could make it a false double click.
void PutBackInput(const InputEvent& e) { arrived.push_front(e); }

// GetAsyncKeyState and GetCursorPos call this, so a loop that only polls them still lets scheduled
// input arrive.
void PollInput() {
  GetBackend().Poll();
  // Loops that poll the mouse without reading messages still show what
  // they draw.
  PresentDirtySurfaces();
  DWORD now = CurrentTick();
  while (!scheduled.empty() && static_cast<LONG>(now - scheduled.front().time) >= 0) {
    Arrive(scheduled.front());
    scheduled.pop_front();
  }
}

POINT PendingCursorPos() {
  // Searched from the newest back, since the last move or button event decides where the mouse
  // ends up. The wheel is skipped because it does not move the cursor.
  for (auto it = scheduled.rbegin(); it != scheduled.rend(); ++it) {
    if (IsMouse(it->message) && it->message != WM_MOUSEWHEEL) return it->pt;
  }
  return CurrentCursorPos();
}

// Leaves due unwritten when nothing is held back.
bool NextScheduledInput(DWORD* due) {
  if (scheduled.empty()) return false;
  *due = scheduled.front().time;
  return true;
}

POINT CurrentCursorPos() {
  std::uint64_t packed = cursorPacked;
  return POINT{static_cast<LONG>(static_cast<std::uint32_t>(packed >> 32)), static_cast<LONG>(static_cast<std::uint32_t>(packed))};
}

// Returns true with msg filled, or false with handledInside set when an event on a window's frame
// was dealt with here. handledInside is never cleared, so the caller must start it at false. In
// the loop, every branch steps i, erases the event at i or returns.
bool TakeInputMessage(HWND filter, UINT minMsg, UINT maxMsg, bool remove, MSG* msg, bool* handledInside) {
  for (size_t i = 0; i < arrived.size();) {
    Routed r;
    if (Window* disabled = DisabledTopLevelUnder(arrived[i]); disabled != nullptr) {
      // A look without removal must have no side effects, so the refused click stays for a
      // removing read and the search goes on behind it.
      if (!remove) {
        ++i;
        continue;
      }
      InputEvent e = arrived[i];
      // Copied and erased before its effects run: activation sends messages whose handlers may
      // read or queue input and so change arrived.
      arrived.erase(arrived.begin() + static_cast<long>(i));
      RefuseDisabledClick(e, disabled);
      continue;
    }
    // An event without a live target is dropped even when the caller only looks.
    if (!Route(arrived[i], &r)) {
      arrived.erase(arrived.begin() + static_cast<long>(i));
      continue;
    }
    // Tested before the message range and window filter, so a removing read handles a frame event
    // whatever the caller asked for.
    if (r.nonClient) {
      if (!remove) {
        ++i;
        continue;
      }
      InputEvent e = arrived[i];
      arrived.erase(arrived.begin() + static_cast<long>(i));
      TakeEffects(e, r);
      if (IsButtonDown(e.message) && FindLiveWindow(r.msg.hwnd) != nullptr) NonClientMouseDown(r.msg.hwnd, e.pt, e.doubleClick && e.message == WM_LBUTTONDOWN ? WM_LBUTTONDBLCLK : e.message);
      *handledInside = true;
      return false;
    }
    // Events that do not match stay in place, keeping their order for a later read with another
    // filter.
    if (!InRange(r.msg.message, minMsg, maxMsg) || (filter != nullptr && !IsDescendant(filter, r.msg.hwnd))) {
      ++i;
      continue;
    }
    *msg = r.msg;
    // Looking alone leaves keyState, the cursor shape and activation as they were.
    if (remove) {
      InputEvent e = arrived[i];
      arrived.erase(arrived.begin() + static_cast<long>(i));
      TakeEffects(e, r);
    }
    return true;
  }
  return false;
}

void ResetInput() {
  scheduled.clear();
  arrived.clear();
  std::memset(keyState, 0, sizeof keyState);
  std::memset(asyncState, 0, sizeof asyncState);
  cursorPacked = 0;
  lastDown = InputEvent{};
}

// Must be called before the event is queued, since bit 30 tells whether the key was already down.
// For 'A' (0x41) a first press gives 0x00410001, a repeat 0x40410001 and a release 0xC0410001;
// text that follows adds 0x02000000.
LPARAM KeyParam(UINT vk, bool down, bool textFollows) {
  LPARAM lParam = 1 | (static_cast<LPARAM>(vk & 0xFF) << 16);
  if (!down) lParam |= static_cast<LPARAM>(0xC0000000u);
  if (down && (asyncState[vk & 0xFF] & 0x80)) lParam |= 1 << 30;
  if (textFollows) lParam |= kTextFollows;
  return lParam;
}

bool TextFollows(LPARAM lParam) { return (lParam & kTextFollows) != 0; }

}  // namespace win::internal

namespace win {

using namespace internal;

SHORT GetKeyState(int vk) {
  if (vk < 0 || vk > 0xFF) return 0;
  BYTE s = keyState[vk];
  return static_cast<SHORT>(((s & 0x80) ? 0x8000 : 0) | (s & 0x01));
}

SHORT GetAsyncKeyState(int vk) {
  if (vk < 0 || vk > 0xFF) return 0;
  PollInput();
  // Unlike GetKeyState, reports no toggle bit.
  return (asyncState[vk] & 0x80) ? static_cast<SHORT>(0x8000) : 0;
}

BOOL GetKeyboardState(BYTE* state) {
  if (state == nullptr) return FALSE;
  std::memcpy(state, keyState, sizeof keyState);
  return TRUE;
}

BOOL SetKeyboardState(const BYTE* state) {
  if (state == nullptr) return FALSE;
  // Changes only the state as of the last message read; GetAsyncKeyState does not see it.
  std::memcpy(keyState, state, sizeof keyState);
  return TRUE;
}

BOOL GetCursorPos(POINT* point) {
  if (point == nullptr) return FALSE;
  PollInput();
  *point = CurrentCursorPos();
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  // Stores the position without queueing a mouse move, so no window hears of it from here.
  cursorPacked = Pack(POINT{x, y});
  return TRUE;
}

UINT GetDoubleClickTime() { return kDoubleClickTime; }

bool KeyTextFollows(LPARAM keyParam) { return internal::TextFollows(keyParam); }

BOOL TranslateMessage(const MSG* msg) {
  if (msg == nullptr || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
  WORD chars = 0;
  // Uses keyState, not asyncState, so Shift counts as it was when this key was read, even if it
  // has been released since.
  int count = ToAscii(static_cast<UINT>(msg->wParam), 0, keyState, &chars, 0);
  if (count <= 0) return TRUE;
  BYTE ch = static_cast<BYTE>(chars & 0xFF);
  bool control = ch < 0x20 || ch == 0x7F;
  // The printing character arrives as its own event, and posting it here too would type it twice.
  // Control characters such as Enter (13) or Ctrl+A (1) are still posted from here.
  if (TextFollows(msg->lParam) && !control) return TRUE;
  UINT message = msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
  PostMessage(msg->hwnd, message, ch, msg->lParam & ~kTextFollowsMask());
  return TRUE;
}

}  // namespace win
