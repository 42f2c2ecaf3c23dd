// The internal event queues: 17 numbered queues (0 to 16) of pairs of 32-bit
// values, for work that must not run inside the code that asks for it
// (refreshes after a change, closes, opens, deferred messages, the reaction
// to other users' changes). A pair already waiting in a queue is not queued
// again. The main loop drains the ready queues once per pass, in queue order,
// sweeping again until a sweep runs nothing.
//
// Queues: 0 hold back until waiting messages are handled, 1 a deferred
// message, 2 close a kind, 3/4 a record list changed, 5/6 an update procedure,
// 7/8 check a kind's window, 9/10 redraw a field of a record (odd: this
// program's changes, even: other users'), 11 a company file was opened,
// 12 open a kind, 13 open a kind for a value, 14 hand a value to a kind's
// window, 15 a menu command, 16 save pending form layouts.
#pragma once

#include <cstdint>

#include "windows/deferred_messages.h"

constexpr int kAppEventQueueCount = 17;
constexpr std::int16_t kHoldBackQueue = 0;
constexpr std::int16_t kCloseKindQueue = 2;
constexpr std::int16_t kOpenKindQueue = 12;
constexpr std::int16_t kOpenKindForValueQueue = 13;
constexpr std::int16_t kHandValueQueue = 14;
constexpr std::int16_t kMenuCommandQueue = 15;
// The company preference that lets other users' changes refresh windows.
constexpr std::int16_t kRemoteRefreshPreference = 757;

struct AppEvent {
  std::int32_t first;
  std::int32_t second;
};

// What the queues need of the layers above the window manager; an absent
// member answers false or 0, and an absent handler does nothing.
struct AppEventEnvironment {
  bool (*isFileLocked)() = nullptr;
  bool (*isAlwaysRefreshedList)(std::int16_t list) = nullptr;
  std::int32_t (*preferenceValue)(std::int16_t number) = nullptr;
  void (*processMultiUserEvents)() = nullptr;
  void (*refreshDependentWindows)(std::int32_t list) = nullptr;
  void (*onCompanyFileOpened)() = nullptr;
  void (*doMenuCommand)(std::int32_t command) = nullptr;
  void (*savePendingFormLayouts)() = nullptr;
  // Null: the program is active when it has an active window.
  bool (*isProgramActive)() = nullptr;
};
void SetAppEventEnvironment(const AppEventEnvironment& environment);
// The environment as installed, for adding to it.
const AppEventEnvironment& GetAppEventEnvironment();

void PostAppEvent(std::int16_t queue, std::int32_t first, std::int32_t second = 0);
void ProcessAppEvents();
bool AppEventQueueReady(std::int16_t queue);
// True when the active window belongs to this program's interface thread.
bool IsProgramActive();

// Handlers of the queues that the window manager runs itself.
// The message kept under the number (deferred_messages.h).
void ShowDeferredMessage(std::int32_t number);
void CloseWindowsOfKind(std::int32_t kind);
void UpdateFunctionWindows(std::int32_t number);
void CheckWindowsOfKind(std::int32_t kind);
void ActivateWindowOfKind(std::int32_t kind, std::int32_t value);

std::int32_t CountAppEvents(std::int16_t queue);
// The pair at position i (from 0) of the queue.
AppEvent GetAppEvent(std::int16_t queue, std::int32_t i);
void ClearAppEventQueues();
