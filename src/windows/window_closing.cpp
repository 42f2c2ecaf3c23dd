// Closing windows through their kind (window_closing.h).
#include "windows/window_closing.h"

#include "core/failure.h"
#include "core/memory.h"
#include "windows/event_queues.h"
#include "windows/procedure_registry.h"
#include "windows/window_opening.h"
#include "windows/window_table.h"

std::int32_t LookupOwnerKind = -1;

namespace {

constexpr std::uint32_t kLeaveFieldUncommitted = 0x20;
constexpr std::int32_t kLookupKinds[] = {71, 182, 198};

}  // namespace

void CloseAppWindow(win::HWND hwnd) {
  if (!SelectWindowByHwnd(hwnd)) return;
  SelectWindowPort(CurrentWindow);
  AppWindowSlot& slot = AppWindows[CurrentWindow];
  if ((slot.windowFlags & kLeaveFieldUncommitted) != 0) slot.editFieldId = 0;
  const std::int32_t kind = slot.kind;
  DispatchKindTable10(kind);
  if (!SelectWindowByHwnd(hwnd)) return;
  SelectWindowPort(CurrentWindow);
  if (ProgramFailureFlag != 0) {
    win::BringWindowToTop(hwnd);
    return;
  }
  DisposeAppWindow(CurrentWindow);
  RestoreMemoryReserve();
  if (kind == LookupOwnerKind) {
    for (std::int32_t lookup : kLookupKinds) PostAppEvent(kCloseKindQueue, lookup, 0);
  }
}

void RestoreMemoryReserve() {
  if (!MemoryReserveExists()) MakeMemoryReserve();
}
