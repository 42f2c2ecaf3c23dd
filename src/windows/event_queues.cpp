#include "windows/event_queues.h"

#include <cassert>
#include <cstddef>
#include <deque>

namespace {

std::deque<AppEvent> queues[kAppEventQueueCount];

bool IsQueue(std::int16_t queue) { return queue >= 0 && queue < kAppEventQueueCount; }

}  // namespace

void PostAppEvent(std::int16_t queue, std::int32_t first, std::int32_t second) {
  assert(IsQueue(queue));
  if (!IsQueue(queue)) return;
  for (const AppEvent& event : queues[queue]) {
    if (event.first == first && event.second == second) return;
  }
  queues[queue].push_back({first, second});
}

int CountAppEvents(std::int16_t queue) { return IsQueue(queue) ? static_cast<int>(queues[queue].size()) : 0; }

AppEvent GetAppEvent(std::int16_t queue, int i) { return queues[queue].at(static_cast<std::size_t>(i)); }

bool TakeAppEvent(std::int16_t queue, AppEvent* event) {
  if (!IsQueue(queue) || queues[queue].empty()) return false;
  *event = queues[queue].front();
  queues[queue].pop_front();
  return true;
}

void ClearAppEventQueues() {
  for (auto& queue : queues) queue.clear();
}
