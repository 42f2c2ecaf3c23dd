// Private input declarations: the events the back ends hand to the queue.
#pragma once

#include "base/wintypes.h"
#include "win/messages.h"

namespace win::internal {

// One key, character or mouse event as the back end saw it. For mouse
// events pt is the screen position and wParam of WM_MOUSEWHEEL the signed
// delta; for keys wParam is the virtual key and lParam the key data.
struct InputEvent {
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  POINT pt{};
  DWORD time = 0;  // when it happens; later than now: held back until then
  WPARAM mk = 0;
  bool doubleClick = false;
  bool alt = false;  // Alt was held when the key or character came
};

void QueueInput(InputEvent e);
// A press taken and then left unanswered (a menu ending on it) goes back to
// the front of the queue, to reach the window under it once the capture is
// gone.
void PutBackInput(const InputEvent& e);
// Where the mouse is once the input held back has arrived.
POINT PendingCursorPos();
// Key data for a key event; textFollows says the back end delivers the
// character of a printing key separately, so translation must not.
LPARAM KeyParam(UINT vk, bool down, bool textFollows);
constexpr LPARAM kTextFollowsMask() { return 1 << 25; }

}  // namespace win::internal
