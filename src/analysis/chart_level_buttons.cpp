// The account analyses' level buttons (chart_level_buttons.h).
#include "analysis/chart_level_buttons.h"

#include "win/window.h"
#include "windows/window_accessors.h"

namespace {

constexpr std::int32_t kTopLevel = 1;
constexpr std::int32_t kDeepestLevel = 4;

}  // namespace

bool StepChartLevel(std::int32_t* level, bool up) {
  const std::int32_t next = *level + (up ? -1 : 1);
  if (next < kTopLevel || next > kDeepestLevel) return false;
  *level = next;
  return true;
}

void ShowChartLevelButtons(std::int32_t window, std::int32_t level) {
  if (win::HWND up = FindChildWindowById(kChartLevelUpButton, window)) {
    win::EnableWindow(up, level > kTopLevel ? 1 : 0);
  }
  if (win::HWND down = FindChildWindowById(kChartLevelDownButton, window)) {
    win::EnableWindow(down, level < kDeepestLevel ? 1 : 0);
  }
}
