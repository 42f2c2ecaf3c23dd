#include "core/delay.h"

#include "sys/ticks.h"

std::uint32_t Delay(std::uint32_t ticks) {
  std::uint32_t start = sys::GetTickCount60();
  std::uint32_t now = start;
  while (now - start < ticks) now = sys::GetTickCount60();
  return now;
}
