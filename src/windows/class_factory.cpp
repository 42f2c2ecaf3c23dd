// The class factory (see class_factory.h).
#include "windows/class_factory.h"

#include "core/failure.h"
#include "windows/procedure_registry.h"
#include "windows/window_controller.h"
#include "windows/window_table.h"

namespace {

constexpr std::int32_t kCurrencyInformationKind = 161;

// The class-based kinds.
constexpr std::int32_t kClassKinds[] = {161, 162, 163, 164, 180, 186, 187, 188, 192, 193, 197, 202, 203, 204,
                                        205, 206, 207, 208, 209, 213, 218, 219, 220, 225, 226, 227, 229, 230,
                                        231, 232, 233, 234, 236, 237, 238, 240, 241, 243, 246, 247, 248};

ControllerMaker makers[kWindowKindCount];
ExclusiveAccessBegin beginExclusive = nullptr;
ExclusiveAccessEnd endExclusive = nullptr;

bool IsKind(std::int32_t kind) { return kind >= 0 && kind < kWindowKindCount; }

}  // namespace

bool KindHasClass(std::int32_t kind) {
  for (std::int32_t k : kClassKinds) {
    if (k == kind) return true;
  }
  return false;
}

bool RegisterControllerClass(std::int32_t kind, ControllerMaker maker) {
  if (!KindHasClass(kind)) return false;
  makers[kind] = maker;
  return true;
}

void ClearControllerClasses() {
  for (ControllerMaker& maker : makers) maker = nullptr;
}

void SetExclusiveAccessProcs(ExclusiveAccessBegin begin, ExclusiveAccessEnd end) {
  beginExclusive = begin;
  endExclusive = end;
}

WindowController* CreateClassWindowByKind(std::int32_t kind, std::int32_t parameter) {
  if (!IsKind(kind) || GetKindController(kind) != nullptr || makers[kind] == nullptr) return nullptr;
  WindowController* controller = nullptr;
  if (kind == kCurrencyInformationKind) {
    // The controller ends the exclusive access itself once it was made.
    if (parameter < 0) return nullptr;
    if (beginExclusive != nullptr && beginExclusive() == 0) {
      ProgramFailureFlag = 1;
      return nullptr;
    }
    controller = makers[kind](parameter);
    if (controller == nullptr && endExclusive != nullptr) endExclusive();
  } else {
    controller = makers[kind](parameter);
  }
  *KindControllerSlot(kind) = controller;
  return controller;
}
