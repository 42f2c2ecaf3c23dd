// The table of open windows and its lookups (see window_table.h).
#include "windows/window_table.h"

#include "core/drawing_port.h"
#include "core/fatal.h"

// Holds the open windows packed at the start of AppWindows, with WindowCount as the limit of valid
// indexes and CurrentWindow as the entry that calls without a window parameter act on, or -1.
// Lookups scan the counted entries in order and give the first match. Searches for a window answer
// -1 on a miss, while searches for fields, controls, items and child windows treat a miss as an
// internal error. A separate bit set records open kinds; it changes through MarkKindOpen and is
// not derived from the table.
AppWindowSlot AppWindows[kWindowTableSize];
std::int32_t WindowCount = 0;
std::int32_t CurrentWindow = -1;

namespace {

// One bit per kind from 0 to 255. Kind 65 is bit 1 of byte 8.
std::uint8_t kindsOpen[32];

constexpr std::int32_t kNoFieldError = 1100;
constexpr std::int32_t kNoControlError = 1101;
constexpr std::int32_t kNoItemError = 1102;
constexpr std::int32_t kNoWindowNumberError = 1103;
constexpr std::int32_t kNoChildWindowError = 1115;

}  // namespace

// Gives null when no window is current. The pointer names a table position, so it must not be kept
// across the removal of an entry.
AppWindowSlot* CurrentSlot() { return IsOpenWindowIndex(CurrentWindow) ? &AppWindows[CurrentWindow] : nullptr; }

bool IsOpenWindowIndex(std::int32_t index) { return index >= 0 && index < WindowCount; }

void MarkKindOpen(std::int32_t kind, bool open) {
  if (kind < 0 || kind > 255) return;
  auto bit = static_cast<std::uint8_t>(1u << (kind % 8));
  if (open) {
    kindsOpen[kind / 8] |= bit;
  } else {
    kindsOpen[kind / 8] &= static_cast<std::uint8_t>(~bit);
  }
}

bool IsKindOpen(std::int32_t kind) {
  if (kind < 0 || kind > 255) return false;
  return (kindsOpen[kind / 8] >> (kind % 8)) & 1;
}

std::int32_t FindWindowSlot(std::int32_t kind) {
  for (std::int32_t i = 0; i < WindowCount; ++i) {
    if (AppWindows[i].kind == kind) return i;
  }
  return -1;
}

std::int32_t FindWindowByHwnd(win::HWND hwnd) {
  // contentHwnd is never set, so a null handle would match every entry.
  if (hwnd == nullptr) return -1;
  for (std::int32_t i = 0; i < WindowCount; ++i) {
    if (AppWindows[i].hwnd == hwnd || AppWindows[i].contentHwnd == hwnd) return i;
  }
  return -1;
}

bool SelectWindowByHwnd(win::HWND hwnd) {
  CurrentWindow = FindWindowByHwnd(hwnd);
  return CurrentWindow != -1;
}

std::int32_t GetKindOfHwnd(win::HWND hwnd) {
  std::int32_t index = FindWindowByHwnd(hwnd);
  return index == -1 ? -1 : AppWindows[index].kind;
}

std::int32_t FindFieldIndex(std::int32_t fieldId) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot != nullptr) {
    // Entries store 16-bit ids, so the wanted id is narrowed the same way before comparing.
    auto id = static_cast<std::int16_t>(fieldId);
    for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
      if (slot->fields[i].id == id) return i;
    }
  }
  ReportInternalError(kNoFieldError, "FindFieldIndex");
}

std::int32_t FindControlIndex(std::int32_t controlId, std::int32_t windowIndex) {
  if (controlId < kControlIdBase) controlId += kControlIdBase;
  if (IsOpenWindowIndex(windowIndex)) {
    const AppWindowSlot& slot = AppWindows[windowIndex];
    for (std::int32_t i = 0; i < slot.controlCount; ++i) {
      if (slot.controls[i].id == controlId) return i;
    }
  }
  ReportInternalError(kNoControlError, "FindControlIndex");
}

std::int32_t FindItemIndex(std::int32_t itemId) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot != nullptr) {
    auto id = static_cast<std::int16_t>(itemId);
    for (std::int32_t i = 0; i < slot->itemCount; ++i) {
      if (slot->items[i].id == id) return i;
    }
  }
  ReportInternalError(kNoItemError, "FindItemIndex");
}

win::HWND GetFieldWindow(std::int32_t id) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot != nullptr) {
    for (win::HWND child = win::GetWindow(slot->hwnd, win::GW_CHILD); child != nullptr;
         child = win::GetWindow(child, win::GW_HWNDNEXT)) {
      // The floating field editor is also a child of the window and must not be taken for a
      // field's control.
      if (child == slot->editHwnd) continue;
      if ((win::GetDlgCtrlID(child) & kChildIdMask) == id) return child;
    }
  }
  ReportInternalError(kNoChildWindowError, "GetFieldWindow");
}

// Gives the lowest number no counted entry uses: with 0, 1 and 3 taken, 2. OpenAppWindow calls it
// before counting the new entry, whose cleared number would otherwise take part in the search.
std::int32_t AllocWindowNumber() {
  for (std::int32_t candidate = 0; candidate < kWindowTableSize; ++candidate) {
    bool used = false;
    for (std::int32_t i = 0; i < WindowCount && !used; ++i) used = AppWindows[i].windowNumber == candidate;
    if (!used) return candidate;
  }
  ReportInternalError(kNoWindowNumberError, "AllocWindowNumber");
}

void SetAllFieldsChanged(std::int32_t windowIndex, std::int32_t flag) {
  if (!IsOpenWindowIndex(windowIndex)) return;
  AppWindowSlot& slot = AppWindows[windowIndex];
  for (std::int32_t i = 0; i < slot.fieldCount; ++i) {
    // Just bit 0 of flag is looked at, so 2 clears the mark as 0 does.
    if (flag & 1) {
      slot.fields[i].flags |= kFieldChanged;
    } else {
      slot.fields[i].flags &= ~kFieldChanged;
    }
  }
}

std::int32_t ListControlOfCell(std::int32_t fieldId) {
  if (fieldId <= kListCellIdBase) return 0;
  // List ids go up in steps of 8. Cell id 8002 gives 2 * 8 + 1 = 17 above kControlIdBase, and 8001
  // still gives 9.
  return (fieldId / 4001) * 8 + 1 + kControlIdBase;
}

// The value packs the style number in its low 16 bits and the scroll bars in bits 16 and 17.
// 0x30005 is a dialog-style window with both bars. A null handle gives 0, which IsPlainStyleWindow
// accepts as plain.
std::int32_t WindowStyleValue(win::HWND hwnd) {
  return hwnd == nullptr ? 0 : static_cast<std::int32_t>(win::GetWindowLongPtr(hwnd, 0));
}
bool IsDialogStyleWindow(win::HWND hwnd) {
  std::int32_t low = WindowStyleValue(hwnd) & 0xFFFF;
  return low == 1 || low == 5;
}
bool HasScrollBars(win::HWND hwnd) { return (WindowStyleValue(hwnd) & 0x30000) != 0; }
bool HasVerticalScrollBar(win::HWND hwnd) { return (WindowStyleValue(hwnd) & 0x10000) != 0; }
bool HasHorizontalScrollBar(win::HWND hwnd) { return (WindowStyleValue(hwnd) & 0x20000) != 0; }
bool IsPlainStyleWindow(win::HWND hwnd) {
  std::int32_t low = WindowStyleValue(hwnd) & 0xFFFF;
  return low == 0 || low == 8;
}

// Clears the entries without freeing the blocks, regions or objects they point to; ReleaseEntry is
// what frees those.
void ResetWindowTable() {
  for (AppWindowSlot& slot : AppWindows) slot = AppWindowSlot{};
  WindowCount = 0;
  CurrentWindow = -1;
  KindBeingOpened = -1;
  for (std::uint8_t& byte : kindsOpen) byte = 0;
}

void SelectWindowPort(std::int32_t index) { SetPort(IsOpenWindowIndex(index) ? AppWindows[index].hwnd : nullptr); }
