// The message queue: posted messages, retrieval in the classic order, the
// wait for work, and the direct call of window procedures.
#include "win/message_queue.h"

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>

#include "win/backend.h"
#include "win/clock.h"
#include "win/timers.h"
#include "win/winInt.h"

namespace win::internal {
namespace {

// Everything here may be touched by another thread's PostMessage, so it is
// guarded by `mutex`; `generation` counts posts so that a waiter can tell a
// new post from one it has already looked at.
struct Queue {
  std::mutex mutex;
  std::condition_variable posted_cv;
  std::deque<MSG> posted;
  std::vector<bool> live;  // indexed by handle value
  std::map<std::string, UINT> registered;
  bool quitPending = false;
  int quitCode = 0;
  unsigned long generation = 0;
};

Queue& TheQueue() {
  static Queue queue;
  return queue;
}

DWORD lastMessageTime = 0;
POINT lastMessagePos{};

bool InFilterRange(UINT message, UINT minMsg, UINT maxMsg) {
  if (minMsg == 0 && maxMsg == 0) return true;
  return message >= minMsg && message <= maxMsg;
}

bool MatchesWindow(HWND messageWindow, HWND filter) {
  return filter == nullptr || IsDescendant(filter, messageWindow);
}

bool TakePostedMessage(HWND filter, UINT minMsg, UINT maxMsg, bool remove, MSG* msg) {
  Queue& q = TheQueue();
  std::lock_guard<std::mutex> lock(q.mutex);
  for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
    if (!InFilterRange(it->message, minMsg, maxMsg) || !MatchesWindow(it->hwnd, filter)) continue;
    *msg = *it;
    if (remove) q.posted.erase(it);
    return true;
  }
  return false;
}

bool TakeQuit(bool remove, MSG* msg) {
  Queue& q = TheQueue();
  std::lock_guard<std::mutex> lock(q.mutex);
  if (!q.quitPending) return false;
  *msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(q.quitCode), 0, CurrentTick(), CurrentCursorPos()};
  if (remove) q.quitPending = false;
  return true;
}

bool TakeNext(MSG* msg, HWND filter, UINT minMsg, UINT maxMsg, bool remove) {
  bool handledInside = true;
  while (handledInside) {
    handledInside = false;
    if (TakePostedMessage(filter, minMsg, maxMsg, remove, msg) ||
        TakeInputMessage(filter, minMsg, maxMsg, remove, msg, &handledInside)) {
      return true;
    }
  }
  return TakeQuit(remove, msg) || (InFilterRange(WM_PAINT, minMsg, maxMsg) && TakePaintMessage(filter, msg)) ||
         TakeTimerMessage(filter, minMsg, maxMsg, remove, msg);
}

// The caret blinks by the clock on a display; headless only when a test
// moves the clock on, so that waiting for a timer leaves it as it was.
bool CaretBlinksHere() { return !GetBackend().IsHeadless(); }

bool PeekCore(MSG* msg, HWND filter, UINT minMsg, UINT maxMsg, bool remove) {
  if (CaretBlinksHere()) BlinkCaret();
  PollInput();
  bool found = TakeNext(msg, filter, minMsg, maxMsg, remove);
  if (found) {
    lastMessageTime = msg->time;
    lastMessagePos = msg->pt;
  }
  return found;
}

// The earliest tick at which a timer, scheduled input or the caret's blink
// becomes due.
bool NextDueTick(DWORD* due) {
  bool found = false;
  for (bool (*next)(DWORD*) : {NextTimerDue, NextScheduledInput, NextCaretBlink}) {
    DWORD tick = 0;
    if (next == NextCaretBlink && !CaretBlinksHere()) continue;
    if (next(&tick) && (!found || static_cast<LONG>(tick - *due) < 0)) {
      *due = tick;
      found = true;
    }
  }
  return found;
}

// Blocks until there may be something new to read. Whatever was drawn
// while looking for work (a frame's menu bar, say) is shown first, so that
// the display never waits on the next input to catch up. Headless, the back
// end notes what a display would show while the program sleeps, and virtual
// time jumps to the next due timer or scheduled input instead of passing.
void WaitForWork(unsigned long seenGeneration) {
  PresentDirtySurfaces();
  DWORD due = 0;
  bool hasDue = NextDueTick(&due);
  LONG wait = hasDue ? static_cast<LONG>(due - CurrentTick()) : 0;
  Backend& backend = GetBackend();
  if (backend.IsHeadless()) {
    backend.Wait(0);
    if (hasDue) {
      if (wait > 0) AdvanceVirtualClock(static_cast<DWORD>(wait));
      return;
    }
    Queue& q = TheQueue();
    std::unique_lock<std::mutex> lock(q.mutex);
    q.posted_cv.wait(lock, [&] { return q.generation != seenGeneration || q.quitPending; });
    return;
  }
  backend.Wait(hasDue ? static_cast<DWORD>(wait > 0 ? wait : 0) : Backend::kForever);
}

unsigned long CurrentGeneration() {
  Queue& q = TheQueue();
  std::lock_guard<std::mutex> lock(q.mutex);
  return q.generation;
}

}  // namespace

void MarkWindowLive(HWND hwnd, bool live) {
  Queue& q = TheQueue();
  std::lock_guard<std::mutex> lock(q.mutex);
  auto index = reinterpret_cast<std::uintptr_t>(hwnd);
  if (q.live.size() <= index) q.live.resize(index + 1, false);
  q.live[index] = live;
}

void RemovePostedMessages(HWND hwnd) {
  Queue& q = TheQueue();
  std::lock_guard<std::mutex> lock(q.mutex);
  std::erase_if(q.posted, [hwnd](const MSG& m) { return m.hwnd == hwnd; });
}

void WakeQueue() {
  Queue& q = TheQueue();
  {
    std::lock_guard<std::mutex> lock(q.mutex);
    ++q.generation;
  }
  q.posted_cv.notify_all();
  GetBackend().Wake();
}

void ResetQueue() {
  Queue& q = TheQueue();
  std::lock_guard<std::mutex> lock(q.mutex);
  q.posted.clear();
  q.quitPending = false;
  q.quitCode = 0;
}

LRESULT CallWindowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = FindWindow(hwnd);
  if (w == nullptr || w->proc == nullptr) return 0;
  return w->proc(hwnd, message, wParam, lParam);
}

}  // namespace win::internal

namespace win {

using namespace internal;

UINT RegisterWindowMessage(LPCSTR name) {
  if (name == nullptr || *name == '\0') return 0;
  Queue& q = TheQueue();
  std::lock_guard<std::mutex> lock(q.mutex);
  std::string key = UpperCase(name);
  auto it = q.registered.find(key);
  if (it != q.registered.end()) return it->second;
  if (q.registered.size() >= 0x4000) return 0;
  UINT message = kFirstRegisteredMessage + static_cast<UINT>(q.registered.size());
  q.registered.emplace(key, message);
  return message;
}

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Queue& q = TheQueue();
  {
    std::lock_guard<std::mutex> lock(q.mutex);
    auto index = reinterpret_cast<std::uintptr_t>(hwnd);
    if (hwnd != nullptr && (index >= q.live.size() || !q.live[index])) return FALSE;
    q.posted.push_back(MSG{hwnd, message, wParam, lParam, CurrentTick(), CurrentCursorPos()});
  }
  WakeQueue();
  return TRUE;
}

void PostQuitMessage(int exitCode) {
  Queue& q = TheQueue();
  {
    std::lock_guard<std::mutex> lock(q.mutex);
    q.quitPending = true;
    q.quitCode = exitCode;
  }
  WakeQueue();
}

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return CallWindowProcedure(hwnd, message, wParam, lParam);
}

BOOL GetMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax) {
  if (hwnd != nullptr && FindWindow(hwnd) == nullptr) return -1;
  for (;;) {
    unsigned long generation = CurrentGeneration();
    if (PeekCore(msg, hwnd, filterMin, filterMax, true)) return msg->message == WM_QUIT ? FALSE : TRUE;
    WaitForWork(generation);
  }
}

BOOL PeekMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags) {
  return PeekCore(msg, hwnd, filterMin, filterMax, (removeFlags & PM_REMOVE) != 0) ? TRUE : FALSE;
}

BOOL HasPostedMessage(HWND hwnd, UINT filterMin, UINT filterMax) {
  Queue& q = TheQueue();
  std::lock_guard<std::mutex> lock(q.mutex);
  for (const MSG& m : q.posted) {
    if (InFilterRange(m.message, filterMin, filterMax) && MatchesWindow(m.hwnd, hwnd)) return TRUE;
  }
  return FALSE;
}

BOOL WaitMessage() {
  MSG msg;
  for (;;) {
    unsigned long generation = CurrentGeneration();
    if (PeekCore(&msg, nullptr, 0, 0, false)) return TRUE;
    WaitForWork(generation);
  }
}

LRESULT DispatchMessage(const MSG* msg) {
  if (msg == nullptr) return 0;
  if (msg->message == WM_TIMER && msg->lParam != 0) {
    auto callback = reinterpret_cast<TIMERPROC>(msg->lParam);
    callback(msg->hwnd, WM_TIMER, msg->wParam, msg->time);
    return 0;
  }
  if (msg->hwnd == nullptr) return 0;
  return CallWindowProcedure(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

DWORD GetMessagePos() {
  return static_cast<DWORD>(MAKELONG(static_cast<WORD>(lastMessagePos.x), static_cast<WORD>(lastMessagePos.y)));
}

LONG GetMessageTime() { return static_cast<LONG>(lastMessageTime); }

}  // namespace win
