// Opening windows by kind under the signed-on user's restrictions.
#include "objects/window_kinds.h"

#include "core/alerts.h"
#include "core/failure.h"
#include "core/memory.h"
#include "core/resource_files.h"
#include "core/resource_layouts.h"
#include "core/toolbox_windows.h"
#include "windows/event_queues.h"
#include "windows/window_opening.h"
#include "windows/window_table.h"

std::int32_t WindowWasOpen = 0;
std::int32_t WindowWasFront = 0;
std::int32_t WindowVariantFlag = 0;

namespace {

// Windows that show or change the data of another kind's window are barred
// with it: the accounts list, the account budgets and Combine Accounts with
// the account information window, Combine Cards with the card information
// window.
constexpr WindowKind kDataOwnerKinds[][2] = {{107, 16}, {228, 16}, {230, 16}, {231, 40}};

const std::int16_t* windowResources = nullptr;
std::int32_t windowResourceCount = 0;

}  // namespace

bool LoadWindowResourceTable() {
  FreeWindowResourceTable();
  void* block = GetResource(MakeResType("Fset"), kWindowResourceTableId);
  if (block == nullptr) return false;
  windowResources = static_cast<const std::int16_t*>(block);
  windowResourceCount = GetHandleSize(block) / 2;
  return true;
}

void FreeWindowResourceTable() {
  if (windowResources != nullptr) ReleaseResource(const_cast<std::int16_t*>(windowResources));
  windowResources = nullptr;
  windowResourceCount = 0;
}

std::int32_t WindowResourceOfKind(std::int32_t kind) {
  if (kind < 0 || kind >= windowResourceCount) return 0;
  return windowResources[kind];
}

bool IsWindowKindBuilt(std::int32_t kind) { return WindowResourceOfKind(kind) != kPlaceholderWindowResource; }

namespace {

// The kind whose window owns the data a window of the kind shows or
// changes; the kind itself for any other.
WindowKind DataOwnerKind(WindowKind kind) {
  for (const auto& pair : kDataOwnerKinds) {
    if (pair[0] == kind) return pair[1];
  }
  return kind;
}

}  // namespace

// Barred are the kind's bit, the contact log's feature key, and the bit of
// the kind that owns the window's data.
bool IsWindowKindRestricted(WindowKind kind, bool alert) {
  RestrictionHook();
  const WindowKind owner = DataOwnerKind(kind);
  const bool barred = IsRestrictionBitSet(UserRestrictions.barredKinds, kind) || IsContactLogRestricted(kind) ||
                      (owner != kind && IsRestrictionBitSet(UserRestrictions.barredKinds, owner));
  if (barred && alert) AlertFromStringList(kWindowRestrictionList, kWindowRestrictionItem);
  return barred;
}


std::int32_t OpenWindowOfKind(WindowKind kind) {
  const std::int32_t slot = FindWindowSlot(kind);
  WindowWasOpen = slot >= 0 ? 1 : 0;
  WindowWasFront = slot >= 0 && AppWindows[slot].hwnd == FrontWindow() ? 1 : 0;
  // A kind without a window of its own opens nothing; one already open (made
  // from a layout of its own) is brought forward as any other.
  if (IsWindowKindRestricted(kind, true) || (slot < 0 && !IsWindowKindBuilt(kind))) {
    ProgramFailureFlag = 1;
    return 1;
  }
  OpenMarkedAlreadyOpen = WindowWasOpen != 0;
  if (OpenAppWindow(kind, WindowResourceOfKind(kind)) == 0) ProgramFailureFlag = 1;
  const std::int32_t variant = WindowVariantFlag;
  WindowVariantFlag = 0;
  return variant;
}

void CloseCurrentWindowAndAbort(std::int32_t kind) {
  if (WindowWasOpen != 0) {
    PostAppEvent(kCloseKindQueue, kind, 0);
  } else if (CurrentWindow >= 0 && CurrentWindow < WindowCount) {
    DisposeAppWindow(CurrentWindow);
  }
  ProgramFailureFlag = 1;
}
