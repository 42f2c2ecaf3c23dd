// The queue table, the posting rule, the readiness rules, the sweep and the
// handlers that belong to the window manager (event_queues.h).
#include "windows/event_queues.h"

#include <cstring>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/memory.h"
#include "win/focus.h"
#include "win/message_queue.h"
#include "windows/field_redraw.h"
#include "windows/procedure_registry.h"
#include "windows/window_closing.h"
#include "windows/window_controller.h"
#include "windows/window_table.h"

namespace {

// Keeps pairs of values waiting in numbered queues until ProcessAppEvents runs them. PostAppEvent
// appends a pair unless an equal one waits, AppEventQueueReady decides whether a queue's oldest
// pair may run now, and RunHandler picks the work by queue number, either a window manager routine
// or a callback in env. A pair leaves its queue only after its handler returns, so while it runs
// it still counts as waiting.
constexpr std::int32_t kEventSize = 8;
// CheckWindowsOfKind passes over a window with this bit in its windowFlags.
constexpr std::uint32_t kWindowSkipsChecks = 0x20;
constexpr std::int32_t kAllKinds = -1;
constexpr std::int32_t kUpdateCount = 13;

// Each queue's block of 8-byte events, oldest first; null when empty.
std::uint8_t* queues[kAppEventQueueCount];
AppEventEnvironment env;

bool IsQueue(std::int16_t queue) { return queue >= 0 && queue < kAppEventQueueCount; }

// The count comes from the block's size alone: 24 bytes are 3 events. The queue number must
// already be checked.
std::int32_t EventCount(std::int16_t queue) {
  return queues[queue] == nullptr ? 0 : GetHandleSize(queues[queue]) / kEventSize;
}

AppEvent EventAt(std::int16_t queue, std::int32_t i) {
  AppEvent event;
  std::memcpy(&event.first, queues[queue] + i * kEventSize, 4);
  std::memcpy(&event.second, queues[queue] + i * kEventSize + 4, 4);
  return event;
}

// Removing the last event frees the block, which keeps null as the one sign of an empty queue.
void RemoveOldestEvent(std::int16_t queue) {
  const std::int32_t count = EventCount(queue);
  if (count <= 1) {
    DisposeAndClear(&queues[queue]);
    return;
  }
  // The move must come before the shrink, or the newest event would be cut off. With 3 events, 16
  // bytes move down and the block then shrinks to 16.
  MoveBytes(queues[queue] + kEventSize, queues[queue], (count - 1) * kEventSize);
  SetHandleSize(&queues[queue], (count - 1) * kEventSize);
}

bool RemoteRefreshOn() { return env.preferenceValue != nullptr && env.preferenceValue(kRemoteRefreshPreference) != 0; }

// The message is only looked at and stays in the thread's queue for the normal message loop.
bool MessageWaiting() {
  win::MSG msg;
  return win::PeekMessage(&msg, nullptr, 0, 0, win::PM_NOREMOVE) != 0;
}

// Runs the handler of the queue; false when queue 0 found a message waiting.
bool RunHandler(std::int16_t queue, AppEvent event) {
  switch (queue) {
    case kHoldBackQueue: return !MessageWaiting();
    case kDeferredMessageQueue: ShowDeferredMessage(event.first); break;
    case kCloseKindQueue: CloseWindowsOfKind(event.first); break;
    case 3:
    case 4:
      if (env.refreshDependentWindows != nullptr) env.refreshDependentWindows(event.first);
      break;
    case 5:
    case 6: UpdateFunctionWindows(event.first); break;
    case 7:
    case 8: CheckWindowsOfKind(event.first); break;
    case 9:
    case 10: RedrawFieldOfRecord(event.first, event.second); break;
    case 11:
      if (env.onCompanyFileOpened != nullptr) env.onCompanyFileOpened();
      break;
    case kOpenKindQueue: DispatchKindOpen(event.first); break;
    case kOpenKindForValueQueue: ProcTable_Dispatch(event.first, event.second); break;
    case kHandValueQueue: ActivateWindowOfKind(event.first, event.second); break;
    case kMenuCommandQueue:
      // The first value fills the high 16 bits and the second is added: 2 and 5 give 131077.
      // Shifting as unsigned keeps a negative first value well defined.
      if (env.doMenuCommand != nullptr) env.doMenuCommand(static_cast<std::int32_t>(static_cast<std::uint32_t>(event.first) << 16) + event.second);
      break;
    default:
      if (env.savePendingFormLayouts != nullptr) env.savePendingFormLayouts();
      break;
  }
  return true;
}

void MakeCurrentWindow(std::int32_t index) {
  CurrentWindow = index;
  SelectWindowPort(index);
}

}  // namespace

void SetAppEventEnvironment(const AppEventEnvironment& environment) { env = environment; }

const AppEventEnvironment& GetAppEventEnvironment() { return env; }

// An invalid queue number is ignored. A handler that posts its own pair again to the same queue
// adds nothing, since that pair is still there.
void PostAppEvent(std::int16_t queue, std::int32_t first, std::int32_t second) {
  if (!IsQueue(queue)) return;
  const std::int32_t count = EventCount(queue);
  for (std::int32_t i = 0; i < count; ++i) {
    const AppEvent event = EventAt(queue, i);
    if (event.first == first && event.second == second) return;
  }
  SetHandleSize(&queues[queue], (count + 1) * kEventSize);
  std::memcpy(queues[queue] + count * kEventSize, &first, 4);
  std::memcpy(queues[queue] + count * kEventSize + 4, &second, 4);
}

bool IsProgramActive() {
  if (env.isProgramActive != nullptr) return env.isProgramActive();
  return win::GetActiveWindow() != nullptr;
}

// Only the oldest event is examined, so one that must wait also holds back those behind it. Queues
// 3, 5, 7 and 9 have no condition beyond being non-empty, while 4, 6, 8 and 10 wait until the
// program is active.
bool AppEventQueueReady(std::int16_t queue) {
  if (!IsQueue(queue) || queues[queue] == nullptr) return false;
  switch (queue) {
    case kDeferredMessageQueue: return env.isFileLocked == nullptr || !env.isFileLocked();
    case 4: {
      if (!IsProgramActive()) return false;
      const auto list = static_cast<std::int16_t>(EventAt(queue, 0).first);
      return (env.isAlwaysRefreshedList != nullptr && env.isAlwaysRefreshedList(list)) || RemoteRefreshOn();
    }
    case 6:
    case 8:
    case 10: return IsProgramActive() && RemoteRefreshOn();
    default: return true;
  }
}

// A handler may post to a queue the sweep has already passed; the outer loop sweeps again until a
// whole sweep runs nothing.
void ProcessAppEvents() {
  if (env.processMultiUserEvents != nullptr) env.processMultiUserEvents();
  bool ran = true;
  while (ran) {
    ran = false;
    for (std::int16_t queue = 0; queue < kAppEventQueueCount; ++queue) {
      while (AppEventQueueReady(queue)) {
        // The event is passed as a copy, so posting from the handler may move the block. A false
        // answer ends the whole run and leaves the hold-back event in place for the next call.
        if (!RunHandler(queue, EventAt(queue, 0))) return;
        RemoveOldestEvent(queue);
        // A failure in one handler must not be seen by the next.
        ProgramFailureFlag = 0;
        ran = true;
      }
    }
  }
}

void ShowDeferredMessage(std::int32_t number) { ShowMessage(TakeDeferredMessage(number).c_str()); }

// One call closes the single window that FindWindowSlot finds. CurrentWindow is changed even when
// there is none, and is not put back.
void CloseWindowsOfKind(std::int32_t kind) {
  CurrentWindow = FindWindowSlot(kind);
  if (CurrentWindow < 0) return;
  SelectWindowPort(CurrentWindow);
  CloseAppWindow(AppWindows[CurrentWindow].hwnd);
}

// A negative number runs all the update procedures, 0 to 12.
void UpdateFunctionWindows(std::int32_t number) {
  if (number >= 0) {
    RunUpdateProcedure(number);
    return;
  }
  for (std::int32_t n = 0; n < kUpdateCount; ++n) RunUpdateProcedure(n);
}

void CheckWindowsOfKind(std::int32_t kind) {
  const std::int32_t first = kind == kAllKinds ? 0 : kind;
  const std::int32_t last = kind == kAllKinds ? kWindowKindCount - 1 : kind;
  for (std::int32_t k = first; k <= last; ++k) {
    const std::int32_t index = FindWindowSlot(k);
    if (index < 0) {
      // A kind without an open window can still have a procedure of its own for this check.
      if (KindProc proc = SlotlessKindProc(5, k)) proc(k);
      continue;
    }
    if ((AppWindows[index].windowFlags & kWindowSkipsChecks) != 0) continue;
    // The window is put back after each kind, so the caller finds CurrentWindow and the port as
    // they were.
    const std::int32_t saved = CurrentWindow;
    MakeCurrentWindow(index);
    DispatchKindTable5(k, index);
    MakeCurrentWindow(saved);
  }
}

void ActivateWindowOfKind(std::int32_t kind, std::int32_t value) {
  if (FindWindowSlot(kind) < 0) {
    if (KindProc proc = SlotlessKindProc(23, kind)) proc(value);
    return;
  }
  bool takesValues = KindHasTableEntry(23, kind);
  if (!takesValues) {
    if (WindowController* controller = GetKindController(kind)) {
      // The controller is asked with an empty record whether it takes handed values at all; the
      // real value goes through table 23 below.
      sys::CString empty;
      takesValues = controller->AcceptHandedRecord(empty, 0, 1) != 0;
    }
  }
  // The slot is looked up again in case the controller's answer changed which windows are open.
  const std::int32_t index = FindWindowSlot(kind);
  if (!takesValues || index < 0) return;
  MakeCurrentWindow(index);
  DispatchKindTable23(value, kind);
}

std::int32_t CountAppEvents(std::int16_t queue) { return IsQueue(queue) ? EventCount(queue) : 0; }

// The caller must keep i below CountAppEvents for the same valid queue, as nothing is checked
// here.
AppEvent GetAppEvent(std::int16_t queue, std::int32_t i) { return EventAt(queue, i); }

// Waiting events are dropped without running their handlers.
void ClearAppEventQueues() {
  for (auto& queue : queues) DisposeAndClear(&queue);
}
