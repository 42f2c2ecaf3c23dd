// Closing windows through their kind (window_closing.h).
#include "windows/window_closing.h"

#include "core/failure.h"
#include "core/memory.h"
#include "core/string_lists.h"
#include "windows/event_queues.h"
#include "windows/field_editing.h"
#include "windows/focus_navigation.h"
#include "windows/grid_cells.h"
#include "windows/menu_bar.h"
#include "windows/posted_commands.h"
#include "windows/procedure_registry.h"
#include "windows/window_controller.h"
#include "windows/window_opening.h"
#include "windows/field_state.h"
#include "windows/field_validation.h"
#include "windows/window_table.h"

std::int32_t LookupOwnerKind = -1;

namespace {

constexpr std::uint32_t kLeaveFieldUncommitted = 0x20;
constexpr std::int32_t kLookupKinds[] = {71, 182, 198};
constexpr std::int32_t kEditMenuDefaults = 20071;
constexpr int kEraseItem = 7;
constexpr std::int32_t kEraseDefaultText = 17;
constexpr int kSelectAllItem = 15;
constexpr std::int32_t kSelectAllDefaultText = 50;
constexpr std::int32_t kEraseTextTable = 11;
constexpr std::int32_t kSelectAllTable = 22;
constexpr std::int32_t kAccountsKind = 16;
constexpr std::int32_t kLedgerTransferKind = 119;

LedgerReminderCheck ledgerReminderCheck = nullptr;
WindowClosedNotice windowClosedNotice = nullptr;

bool KindAnswersTable(std::int32_t table, std::int32_t kind) {
  return ProcTable_Entry(table, kind) != nullptr || GetKindController(kind) != nullptr;
}

void SetEditItemText(int item, std::int32_t textItem) {
  if (MenuHandles.size() <= static_cast<std::size_t>(kEditMenu)) return;
  PostMenuItemTextChange(MenuHandles[kEditMenu], MapMenuItemIndex(kEditMenu, item),
                         GetIndString(kEditMenuDefaults, textItem).c_str());
}

void Activate(AppWindowSlot& slot) {
  const std::int32_t kind = slot.kind;
  if (ControllerWantsActivateNotice(slot.hwnd) != 0) GetKindController(kind)->OnActivateNotice();
  if (KindAnswersTable(kEraseTextTable, kind)) {
    DispatchKindTable11(1, kind);
  } else {
    SetEditItemText(kEraseItem, kEraseDefaultText);
  }
  if (KindAnswersTable(kSelectAllTable, kind)) {
    DispatchKindTable22(1, kind);
  } else {
    SetEditItemText(kSelectAllItem, kSelectAllDefaultText);
  }
  EnableWindowScrollBars();
  SetEditCommandsEnabled(0);
  if (IsEditingInEditControl(CurrentWindow) != 0) {
    ShowCurrentFieldEditor();
  } else if (slot.editInputKind == 8) {
    SetEditCommandsEnabled(1);
  }
  EnableAllMenus();
}

void Deactivate(AppWindowSlot& slot) {
  if (IsEditingInEditControl(CurrentWindow) != 0) DisableCurrentField();
  if (slot.hoverField != -1) {
    InvalidateFieldById(slot.hoverField, 0);
    slot.hoverField = -1;
  }
  DisableWindowScrollBars();
  if (slot.kind == kAccountsKind && ledgerReminderCheck != nullptr && ledgerReminderCheck()) {
    PostAppEvent(kOpenKindForValueQueue, kLedgerTransferKind, 0);
  }
}

}  // namespace

void CloseAppWindow(win::HWND hwnd) {
  if (!SelectWindowByHwnd(hwnd)) return;
  SelectWindowPort(CurrentWindow);
  AppWindowSlot& slot = AppWindows[CurrentWindow];
  if ((slot.windowFlags & kLeaveFieldUncommitted) != 0) slot.editFieldId = 0;
  // Text its field's type refuses (letters in a date) can never be
  // committed: closing leaves that field as it was stored, so that Cancel,
  // Escape and the close box still close the window.
  if (slot.editFieldId != 0 && ValidateEditText() == 0) slot.editFieldId = 0;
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
  if (windowClosedNotice != nullptr) windowClosedNotice(kind);
}

void SetLedgerTransferReminderCheck(LedgerReminderCheck check) { ledgerReminderCheck = check; }

void SetWindowClosedNotice(WindowClosedNotice notice) { windowClosedNotice = notice; }

void RestoreMemoryReserve() {
  if (!MemoryReserveExists()) MakeMemoryReserve();
}

void ActivateAppWindow(win::HWND hwnd, std::int32_t active) {
  if (!SelectWindowByHwnd(hwnd)) return;
  SelectWindowPort(CurrentWindow);
  if (active != 0) {
    Activate(AppWindows[CurrentWindow]);
  } else {
    Deactivate(AppWindows[CurrentWindow]);
  }
}
