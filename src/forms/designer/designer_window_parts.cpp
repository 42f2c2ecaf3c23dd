// Pieces the designer's windows share (designer_window_parts.h).
#include "forms/designer/designer_window_parts.h"

#include "core/alerts.h"
#include "core/failure.h"
#include "core/intl_settings.h"
#include "win/painting.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

constexpr std::int16_t kTooLargeList = 4020;
constexpr std::int16_t kTooLargeMetricItem = 4;
constexpr std::int16_t kTooLargeInchesItem = 5;

}  // namespace

void ReportMeasurementTooLarge() {
  AlertFromStringList(kTooLargeList, UsesMetric() != 0 ? kTooLargeMetricItem : kTooLargeInchesItem);
  ProgramFailureFlag = 1;
}

void RepaintWindowClient(std::int32_t own) {
  if (own == -1) return;
  InvalidateWindowClient(own);
  if (AppWindows[own].contentHwnd != nullptr) win::InvalidateRect(AppWindows[own].contentHwnd, nullptr, 1);
}

bool WindowFieldEnabled(std::int32_t own, std::int32_t id) {
  const std::int32_t index = FindFieldIndexById(id, own);
  return index >= 0 && (AppWindows[own].fields[index].flags & kFieldEnabled) != 0;
}
