// The internal event queues: 17 queues (0 to 16) of pairs of 32-bit values.
// A pair already waiting in a queue is not queued again. The main loop runs
// the queues; this file only keeps them.
#pragma once

#include <cstdint>

constexpr int kAppEventQueueCount = 17;

struct AppEvent {
  std::int32_t first;
  std::int32_t second;
};

void PostAppEvent(std::int16_t queue, std::int32_t first, std::int32_t second = 0);
int CountAppEvents(std::int16_t queue);
// The pair at position i (from 0) of the queue.
AppEvent GetAppEvent(std::int16_t queue, int i);
// Removes and gives the first pair; false when the queue is empty.
bool TakeAppEvent(std::int16_t queue, AppEvent* event);
void ClearAppEventQueues();
