// The window procedure registry (see procedure_registry.h).
#include "windows/procedure_registry.h"

#include "core/failure.h"
#include "core/memory.h"
#include "windows/class_factory.h"
#include "windows/event_queues.h"
#include "windows/procedure_tables.h"
#include "windows/window_controller.h"
#include "windows/window_table.h"

namespace {

constexpr std::int16_t kCloseWindowsOfKindQueue = 2;

KindProc registered[kProcTablePositions][kWindowKindCount];
UpdateProc registeredUpdates[kUpdateProcCount];
KindProc slotless[kProcTablePositions][kWindowKindCount];

struct Registry {
  KindProc* tables[kProcTablePositions];
  UpdateProc* updates;
  WindowController* controllers[kWindowKindCount];
};
Registry* registry = nullptr;

bool IsKind(std::int32_t kind) { return kind >= 0 && kind < kWindowKindCount; }

std::int32_t ResolveKind(std::int32_t kind) {
  if (kind != -1) return kind;
  const AppWindowSlot* slot = CurrentSlot();
  return slot == nullptr ? -1 : slot->kind;
}

// Looks the kind up: its plain procedure, else its controller.
struct Target {
  std::int32_t kind;
  KindProc proc;
  WindowController* controller;
};
Target Find(std::int32_t table, std::int32_t kind) {
  Target target{ResolveKind(kind), nullptr, nullptr};
  target.proc = ProcTable_Entry(table, target.kind);
  if (target.proc == nullptr) target.controller = GetKindController(target.kind);
  return target;
}

template <typename Op>
std::int32_t Standard(std::int32_t table, std::int32_t kind, std::int32_t argument, Op controllerOp) {
  Target t = Find(table, kind);
  if (t.proc != nullptr) {
    t.proc(argument);
    return 1;
  }
  return t.controller != nullptr ? controllerOp(t.controller) : 0;
}

}  // namespace

bool RegisterKindProc(std::int32_t table, std::int32_t kind, KindProc proc) {
  if (!KindHasTableEntry(table, kind)) return false;
  registered[table][kind] = proc;
  return true;
}

bool RegisterUpdateProc(std::int32_t number, UpdateProc proc) {
  if (number < 0 || number >= kUpdateProcCount) return false;
  registeredUpdates[number] = proc;
  return true;
}

bool RegisterSlotlessKindProc(std::int32_t table, std::int32_t kind, KindProc proc) {
  if (!KindHasTableEntry(table, kind)) return false;
  slotless[table][kind] = proc;
  return true;
}

KindProc SlotlessKindProc(std::int32_t table, std::int32_t kind) {
  return KindHasTableEntry(table, kind) ? slotless[table][kind] : nullptr;
}

void ClearKindProcRegistrations() {
  for (auto& table : slotless) {
    for (KindProc& proc : table) proc = nullptr;
  }
  for (auto& table : registered) {
    for (KindProc& proc : table) proc = nullptr;
  }
  for (UpdateProc& proc : registeredUpdates) proc = nullptr;
}

void WindowProcRegistry_Construct() {
  if (registry != nullptr) WindowProcRegistry_Destruct();
  registry = new Registry{};
  // ProcTable_LoadAll: each table one cleared block filled from the modules'
  // registrations.
  for (std::int32_t t = 0; t < kProcTablePositions; ++t) {
    if (!IsKindTable(t)) continue;
    auto* table = static_cast<KindProc*>(NewPtr(static_cast<std::int32_t>(sizeof(KindProc) * kWindowKindCount)));
    for (std::int32_t k = 0; k < kWindowKindCount; ++k) table[k] = registered[t][k];
    registry->tables[t] = table;
  }
  registry->updates = static_cast<UpdateProc*>(NewPtr(static_cast<std::int32_t>(sizeof(UpdateProc) * kUpdateProcCount)));
  for (std::int32_t n = 0; n < kUpdateProcCount; ++n) registry->updates[n] = registeredUpdates[n];
}

void WindowProcRegistry_Destruct() {
  if (registry == nullptr) return;
  DestroyKindControllers(-1);
  for (KindProc* table : registry->tables) {
    if (table != nullptr) DisposePtr(table);
  }
  DisposePtr(registry->updates);
  delete registry;
  registry = nullptr;
}

bool WindowProcRegistryExists() { return registry != nullptr; }

WindowController* GetKindController(std::int32_t kind) {
  if (registry == nullptr || !IsKind(kind)) return nullptr;
  return registry->controllers[kind];
}

WindowController** KindControllerSlot(std::int32_t kind) {
  static WindowController* none = nullptr;
  if (registry == nullptr || !IsKind(kind)) return &none;
  return &registry->controllers[kind];
}

void DestroyKindControllers(std::int32_t kind) {
  if (registry == nullptr) return;
  if (kind == -1) {
    for (std::int32_t k = 0; k < kWindowKindCount; ++k) DestroyKindControllers(k);
    return;
  }
  if (!IsKind(kind)) return;
  delete registry->controllers[kind];
  registry->controllers[kind] = nullptr;
}

KindProc ProcTable_Entry(std::int32_t table, std::int32_t kind) {
  kind = ResolveKind(kind);
  if (registry == nullptr || !IsKindTable(table) || !IsKind(kind)) return nullptr;
  return registry->tables[table][kind];
}

std::int32_t ProcTable_Lookup(std::int32_t* kind, WindowController** controller, std::int32_t table) {
  *kind = ResolveKind(*kind);
  if (ProcTable_Entry(table, *kind) != nullptr) {
    *controller = nullptr;
    return 1;
  }
  *controller = GetKindController(*kind);
  return 0;
}

namespace {

KindOpenBar kindOpenBar = nullptr;

// Whether the installed bar refuses the kind, which it says; the error flag
// is set for a refused one.
bool IsKindOpenBarred(std::int32_t kind) {
  if (kindOpenBar == nullptr || !kindOpenBar(kind)) return false;
  ProgramFailureFlag = 1;
  return true;
}

}  // namespace

void SetKindOpenBar(KindOpenBar bar) { kindOpenBar = bar; }

std::int32_t ProcTable_Dispatch(std::int32_t kind, std::int32_t parameter) {
  if (IsKindOpenBarred(kind)) return 1;
  Target t = Find(1, kind);
  if (t.proc != nullptr) {
    t.proc(parameter);
    return 1;
  }
  bool made = false;
  if (t.controller == nullptr) {
    t.controller = CreateClassWindowByKind(t.kind, parameter);
    if (t.controller == nullptr) return 0;
    made = true;
  }
  if (t.controller->OnOpenWithRecord(parameter, 1) == 0 && made) PostAppEvent(kCloseWindowsOfKindQueue, t.kind, 0);
  return 1;
}

std::int32_t DispatchKindOpen(std::int32_t kind) {
  if (IsKindOpenBarred(kind)) return 1;
  Target t = Find(16, kind);
  if (t.proc != nullptr) {
    t.proc(0);
    return 1;
  }
  bool made = false;
  if (t.controller == nullptr) {
    t.controller = CreateClassWindowByKind(t.kind, 0);
    if (t.controller == nullptr) return 0;
    made = true;
  }
  std::int32_t result = t.controller->OnOpen();
  if (result == 0 && made) DestroyKindControllers(t.kind);
  return result;
}

std::int32_t DispatchKindTable2(std::int32_t kind) {
  return Standard(2, kind, 0, [](WindowController* c) { return c->OnPaintExtra(0); });
}
std::int32_t DispatchKindTable3(win::HWND control, std::int32_t kind) {
  return Standard(3, kind, static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(control)),
                  [control](WindowController* c) { return c->OnItemHit(control); });
}
std::int32_t DispatchKindTable4(win::HWND control, std::int32_t kind) {
  Target t = Find(4, kind);
  if (t.proc != nullptr) {
    if (WindowController::HandleCommonWindowButton(control) == 0) {
      t.proc(static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(control)));
    }
    return 1;
  }
  return t.controller != nullptr ? t.controller->OnItemHit(control) : 0;
}
std::int32_t DispatchKindTable5(std::int32_t kind, std::int32_t slot) {
  std::int32_t saved = CurrentWindow;
  CurrentWindow = slot;
  std::int32_t result = Standard(5, kind, 0, [](WindowController* c) { return c->OnRefresh(); });
  CurrentWindow = saved;
  return result;
}
std::int32_t DispatchKindTable6(std::int32_t field, std::int32_t kind) {
  return Standard(6, kind, field, [field](WindowController* c) { return c->OnFieldHit(field); });
}
std::int32_t DispatchKindTable7(std::int32_t rows, std::int32_t kind) {
  return Standard(7, kind, rows, [rows](WindowController* c) { return c->LoadList(rows); });
}
std::int32_t DispatchKindTable8(std::int32_t kind) {
  return Standard(8, kind, 0, [](WindowController* c) { return c->LoadAllFields(); });
}
std::int32_t DispatchKindTable9(std::int32_t mode, std::int32_t kind) {
  Target t = Find(9, kind);
  if (t.proc != nullptr) {
    t.proc(mode);
    return ProgramFailureFlag == 0 ? 1 : 0;
  }
  if (t.controller == nullptr) return 0;
  if (mode == 1) {
    sys::CString text;
    return t.controller->OnFieldEditBegin(text);
  }
  return t.controller->OnFieldEditEnd(ProgramFailureFlag);
}
std::int32_t DispatchKindTable10(std::int32_t kind) {
  return Standard(10, kind, 0, [](WindowController* c) { return c->OnClose(); });
}
std::int32_t DispatchKindTable11(std::int32_t flag, std::int32_t kind) {
  return Standard(11, kind, flag, [flag](WindowController* c) {
    if (flag == 0) return c->Revert();
    sys::CString text;
    return c->SetEraseItemText(text);
  });
}
std::int32_t DispatchKindTable13(std::int32_t kind) {
  return Standard(13, kind, 0, [](WindowController* c) { return c->OnFocusOutOfView(); });
}
std::int32_t DispatchKindTable14(std::int32_t kind) {
  return Standard(14, kind, 0, [](WindowController* c) { return c->OnTabKey(); });
}
std::int32_t DispatchKindTable17(std::int32_t item, std::int32_t kind) {
  return Standard(17, kind, item, [item](WindowController* c) { return c->OnLineCommand(item); });
}
gdi::HDC PrintProcedureContext = nullptr;

namespace {

constexpr std::int32_t kReportDisplayKind = 63;
PrinterContextTaker printerContextTaker = nullptr;
PrinterContextReleaser printerContextReleaser = nullptr;

}  // namespace

void SetPrintProcedureContext(PrinterContextTaker take, PrinterContextReleaser release) {
  printerContextTaker = take;
  printerContextReleaser = release;
}

std::int32_t DispatchKindTable19(std::int32_t kind) {
  const bool withContext = kind != kReportDisplayKind && printerContextTaker != nullptr;
  gdi::HDC previous = PrintProcedureContext;
  if (withContext) PrintProcedureContext = printerContextTaker();
  const std::int32_t result = Standard(19, kind, 0, [](WindowController* c) { return c->OnPrint(); });
  if (withContext) {
    if (printerContextReleaser != nullptr) printerContextReleaser(PrintProcedureContext);
    PrintProcedureContext = previous;
  }
  return result;
}
std::int32_t DispatchKindTable20(std::int32_t kind) {
  return Standard(20, kind, 0, [](WindowController* c) { return c->OnRecap(0); });
}
std::int32_t DispatchKindTable21(std::int32_t flag, std::int32_t kind) {
  return Standard(21, kind, flag, [flag](WindowController* c) { return c->RefreshList(flag); });
}
std::int32_t DispatchKindTable22(std::int32_t flag, std::int32_t kind) {
  return Standard(22, kind, flag, [flag](WindowController* c) { return c->OnSelectAll(flag); });
}
std::int32_t DispatchKindTable23(std::int32_t value, std::int32_t kind) {
  return Standard(23, kind, value, [value](WindowController* c) {
    sys::CString text;
    return c->AcceptHandedRecord(text, value, 0);
  });
}
std::int32_t DispatchKindTable24(std::int32_t field, std::int32_t kind) {
  return Standard(24, kind, field, [field](WindowController* c) { return c->OnEnterField(field); });
}

std::int32_t RunUpdateProcedure(std::int32_t n) {
  if (registry == nullptr || n < 0 || n >= kUpdateProcCount || registry->updates[n] == nullptr) return 0;
  registry->updates[n]();
  return 1;
}

std::int32_t KindHandlesTable14(std::int32_t kind) {
  Target t = Find(14, kind);
  return t.proc != nullptr || t.controller != nullptr ? 1 : 0;
}
std::int32_t KindHandlesTable20(std::int32_t kind) {
  Target t = Find(20, kind);
  if (t.proc != nullptr) return 1;
  return t.controller != nullptr && t.controller->OnRecap(1) != 0 ? 1 : 0;
}
std::int32_t KindHandlesTable23(std::int32_t kind) {
  Target t = Find(23, kind);
  if (t.proc != nullptr) return 1;
  if (t.controller == nullptr) return 0;
  sys::CString text;
  return t.controller->AcceptHandedRecord(text, 0, 1) != 0 ? 1 : 0;
}
