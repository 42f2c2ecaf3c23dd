// Window table accessors (see window_accessors.h).
#include "windows/window_accessors.h"

#include "core/drawing_primitives.h"
#include "core/field_text.h"
#include "core/resource_layouts.h"
#include "core/toolbox_windows.h"
#include "win/controls.h"
#include "win/painting.h"
#include "win/sysmetrics.h"
#include "windows/field_state.h"
#include "windows/posted_commands.h"

namespace {

constexpr std::int32_t kListCellControlId = 399;
constexpr std::uint32_t kCheckBoxFieldType = 6;
constexpr std::int32_t kCheckBoxSide = 9;
constexpr std::int32_t kCheckBoxInset = 4;
constexpr std::uint32_t kAlignRight = 2;
constexpr int kCheckMarkDivisor = 3;

// Refilled on every miss, so a caller writing into one changes nothing.
FieldEntry neutralField;
DisplayItemEntry neutralItem;
AppWindowSlot neutralWindow;

AppWindowSlot* NeutralWindow() {
  neutralWindow = AppWindowSlot{};
  neutralWindow.kind = -1;
  neutralWindow.windowNumber = -1;
  return &neutralWindow;
}

bool IsValidFieldIndex(std::int32_t i, std::int32_t n) {
  return IsValidWindowNumber(n) && i >= 0 && i < AppWindows[n].fieldCount;
}

const FieldEntry* Field(std::int32_t i, std::int32_t n) {
  return IsValidFieldIndex(i, n) ? &AppWindows[n].fields[i] : nullptr;
}

std::uint32_t FlagsOf(std::int32_t i, std::int32_t n) {
  const FieldEntry* f = Field(i, n);
  return f == nullptr ? 0 : f->flags;
}

bool TypeHasControl(std::int32_t type) { return type == 3 || type == 6 || type == 7 || type == 8 || type == 13; }

void ShowCompanion(std::int32_t fieldId, bool usable) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return;
  win::HWND control = FindChildWindowById(fieldId, CurrentWindow);
  if (control == nullptr) return;
  win::EnableWindow(control, usable ? win::TRUE : win::FALSE);
  win::ShowWindow(control, usable ? win::SW_SHOW : win::SW_HIDE);
}

}  // namespace

bool IsValidWindowKind(std::int32_t kind) { return kind >= 0 && kind < kWindowKindCount; }
bool IsValidWindowNumber(std::int32_t n) { return n >= 0 && n < WindowCount; }

AppWindowSlot* GetWindowRecord(std::int32_t n) { return IsValidWindowNumber(n) ? &AppWindows[n] : NeutralWindow(); }

AppWindowSlot* GetCurrentWindowRecord() { return GetWindowRecord(CurrentWindow); }

std::int32_t GetWindowKind(std::int32_t n) { return IsValidWindowNumber(n) ? AppWindows[n].kind : -1; }

std::int32_t FindWindowNumberOfKind(std::int32_t kind) { return FindWindowSlot(kind); }
void InvalidateWindowClient(std::int32_t n) {
  if (!IsValidWindowNumber(n)) return;
  win::InvalidateRect(AppWindows[n].hwnd, nullptr, win::TRUE);
}

win::HWND FindChildWindowById(std::int32_t id, std::int32_t n) {
  if (!IsValidWindowNumber(n)) return nullptr;
  const AppWindowSlot& slot = AppWindows[n];
  for (win::HWND child = win::GetWindow(slot.hwnd, win::GW_CHILD); child != nullptr;
       child = win::GetWindow(child, win::GW_HWNDNEXT)) {
    if (child != slot.editHwnd && (win::GetDlgCtrlID(child) & kChildIdMask) == id) return child;
  }
  return nullptr;
}

bool HasChildWindowWithId(std::int32_t id, std::int32_t n) { return FindChildWindowById(id, n) != nullptr; }

std::int32_t GetControlId(win::HWND hwnd) { return hwnd == nullptr ? -1 : (win::GetDlgCtrlID(hwnd) & kChildIdMask); }

void SetWindowScreenRect(const win::RECT& rect, std::int32_t n) {
  const AppWindowSlot* current = CurrentSlot();
  if (!IsValidWindowNumber(n) || current == nullptr) return;
  win::RECT r = rect;
  win::MapWindowPoints(current->hwnd, nullptr, reinterpret_cast<win::POINT*>(&r), 2);
  AppWindows[n].screenRect = r;
}

void SetWindowScaledValue(double value, std::int32_t n) {
  if (IsValidWindowNumber(n)) AppWindows[n].scaledValue = static_cast<std::int32_t>(value * 100);
}

win::RECT FullScreenClientRect(win::HWND w) {
  win::RECT area{0, 0, 0, 0};
  if (IsDialogStyleWindow(w)) {
    win::SystemParametersInfo(win::SPI_GETWORKAREA, 0, &area, 0);
  } else if (MdiClientWindow != nullptr) {
    win::GetClientRect(MdiClientWindow, &area);
  }
  area.bottom += win::GetSystemMetrics(win::SM_CYCAPTION);
  return area;
}

std::int32_t FindFieldIndexById(std::int32_t id, std::int32_t n) {
  if (!IsValidWindowNumber(n)) return -1;
  const AppWindowSlot& slot = AppWindows[n];
  for (std::int32_t i = 0; i < slot.fieldCount; ++i) {
    if (slot.fields[i].id == static_cast<std::int16_t>(id)) return i;
  }
  return -1;
}

std::int32_t GetFieldCount(std::int32_t n) { return IsValidWindowNumber(n) ? AppWindows[n].fieldCount : 0; }
std::int32_t GetFieldIdAt(std::int32_t i, std::int32_t n) {
  const FieldEntry* f = Field(i, n);
  return f == nullptr ? 0 : f->id;
}
win::RECT GetFieldRect(std::int32_t i, std::int32_t n) {
  const FieldEntry* f = Field(i, n);
  return f == nullptr ? win::RECT{0, 0, 0, 0} : f->rect;
}
win::RECT GetFieldRectById(std::int32_t id, std::int32_t n) { return GetFieldRect(FindFieldIndexById(id, n), n); }
std::int32_t GetFieldLinkKey(std::int32_t i, std::int32_t n) {
  const FieldEntry* f = Field(i, n);
  return f == nullptr ? 0 : f->linkKey;
}
std::int32_t GetWindowFieldValue(std::int32_t i, std::int32_t n) {
  const FieldEntry* f = Field(i, n);
  return f == nullptr ? 0 : f->value;
}
std::int32_t GetWindowFieldValueById(std::int32_t id, std::int32_t n) {
  return GetWindowFieldValue(FindFieldIndexById(id, n), n);
}
std::int32_t GetFieldType(std::int32_t i, std::int32_t n) { return static_cast<std::int32_t>((FlagsOf(i, n) >> 8) & 0xFF); }
std::int32_t GetFieldTypeById(std::int32_t id, std::int32_t n) { return GetFieldType(FindFieldIndexById(id, n), n); }
std::int32_t GetFieldAlignment(std::int32_t i, std::int32_t n) { return static_cast<std::int32_t>((FlagsOf(i, n) >> 2) & 3); }
bool IsFieldClickable(std::int32_t i, std::int32_t n) { return (FlagsOf(i, n) & kFieldClickable) != 0; }
bool HasInsetFrame(std::int32_t i, std::int32_t n) { return (FlagsOf(i, n) & kFieldInsetFrame) != 0; }
bool IsFieldChangedBit(std::int32_t i, std::int32_t n) { return (FlagsOf(i, n) & kFieldChanged) != 0; }
bool IsFieldGrowing(std::int32_t i, std::int32_t n) { return (FlagsOf(i, n) & kFieldEditGrows) != 0; }
bool IsFieldHidden(std::int32_t i, std::int32_t n) { return Field(i, n) == nullptr || (FlagsOf(i, n) & kFieldHidden) != 0; }
bool IsFieldHiddenById(std::int32_t id, std::int32_t n) { return IsFieldHidden(FindFieldIndexById(id, n), n); }
bool IsFieldUsable(std::int32_t i, std::int32_t n) {
  return (FlagsOf(i, n) & kFieldEnabled) != 0 && !IsFieldHidden(i, n);
}
bool IsFieldUsableById(std::int32_t id, std::int32_t n) { return IsFieldUsable(FindFieldIndexById(id, n), n); }

const FieldEntry& GetFieldEntry(std::int32_t i, std::int32_t n) {
  const FieldEntry* f = Field(i, n);
  if (f != nullptr) return *f;
  neutralField = FieldEntry{};
  neutralField.flags = kFieldHidden;
  return neutralField;
}
const FieldEntry& GetFieldEntryById(std::int32_t id, std::int32_t n) { return GetFieldEntry(FindFieldIndexById(id, n), n); }

bool IsFieldOfType(std::int32_t type, std::int32_t i, std::int32_t n) {
  return Field(i, n) != nullptr && GetFieldType(i, n) == type;
}

bool HasFieldControl(std::int32_t i, std::int32_t n) { return Field(i, n) != nullptr && TypeHasControl(GetFieldType(i, n)); }
bool HasFieldControlById(std::int32_t id, std::int32_t n) { return HasFieldControl(FindFieldIndexById(id, n), n); }

std::int32_t GetFieldControlId(std::int32_t i, std::int32_t n) {
  if (!HasFieldControl(i, n)) return -1;
  std::int32_t id = GetFieldIdAt(i, n);
  return id > kListCellIdBase ? kListCellControlId : id;
}

bool HasControlForId(std::int32_t id, std::int32_t n) {
  if (!IsValidWindowNumber(n)) return false;
  return id == kListCellControlId || HasFieldControlById(id, n);
}

std::int32_t GetClickableControlId(std::int32_t id, std::int32_t n) {
  return HasControlForId(id, n) && id != kListCellControlId ? id : 0;
}

std::int32_t FindItemIndexById(std::int32_t id, std::int32_t n) {
  if (!IsValidWindowNumber(n)) return -1;
  const AppWindowSlot& slot = AppWindows[n];
  for (std::int32_t i = 0; i < slot.itemCount; ++i) {
    if (slot.items[i].id == static_cast<std::int16_t>(id)) return i;
  }
  return -1;
}
std::int32_t GetItemCount(std::int32_t n) { return IsValidWindowNumber(n) ? AppWindows[n].itemCount : 0; }
bool IsValidItemIndex(std::int32_t i, std::int32_t n) {
  return IsValidWindowNumber(n) && i >= 0 && i < AppWindows[n].itemCount;
}
const DisplayItemEntry& GetItemEntry(std::int32_t i, std::int32_t n) {
  if (IsValidItemIndex(i, n)) return AppWindows[n].items[i];
  neutralItem = DisplayItemEntry{};
  return neutralItem;
}
std::int32_t GetItemId(std::int32_t i, std::int32_t n) { return IsValidItemIndex(i, n) ? AppWindows[n].items[i].id : -1; }
bool IsItemEnabled(std::int32_t i, std::int32_t n) { return (GetItemEntry(i, n).flags & kItemShown) != 0; }
bool IsItemBanded(std::int32_t i, std::int32_t n) { return (GetItemEntry(i, n).flags & kItemBanded) != 0; }

void SetFieldEnabled(std::int32_t i, std::int32_t enable, std::int32_t redraw, std::int32_t value, std::int32_t n) {
  if (!IsValidFieldIndex(i, n)) return;
  if (GetFieldType(i, n) == 2) {
    SetFieldEnabled(i + 1, enable, redraw, -1, n);
    i += 2;
    if (!IsValidFieldIndex(i, n)) return;
  }
  SetFieldState(i, value == -1 ? GetWindowFieldValue(i, n) : value, enable, redraw, n);
  if (n == CurrentWindow && HasFieldControl(i, n)) ShowCompanion(GetFieldIdAt(i, n), enable != 0);
}

void SetFieldEnabledById(std::int32_t id, std::int32_t enable, std::int32_t redraw, std::int32_t n) {
  SetFieldEnabled(FindFieldIndexById(id, n), enable, redraw, -1, n);
}

void SetFieldHidden(std::int32_t i, std::int32_t hidden, std::int32_t invalidate, std::int32_t n) {
  if (!IsValidFieldIndex(i, n)) return;
  std::int32_t first = i, last = i;
  switch (GetFieldType(i, n)) {
    case 2: return;
    case 7:
      if (GetFieldType(i - 2, n) == 2) return;
      break;
    case 16:
      first = i - 1;
      last = i + 1;
      break;
    default: break;
  }
  for (std::int32_t k = first; k <= last; ++k) {
    if (!IsValidFieldIndex(k, n)) continue;
    FieldEntry& field = AppWindows[n].fields[k];
    bool isHidden = (field.flags & kFieldHidden) != 0;
    if (isHidden != (hidden != 0)) {
      if (hidden != 0) {
        field.flags |= kFieldHidden;
      } else {
        field.flags &= ~kFieldHidden;
      }
      UpdateHiddenFieldRegions(field, n);
      if (invalidate != 0) InvalidateField(k, 0, n);
    }
    if (k == last && n == CurrentWindow && HasFieldControl(k, n)) ShowCompanion(field.id, hidden == 0);
  }
}

void SetFieldHiddenById(std::int32_t id, std::int32_t hidden, std::int32_t invalidate, std::int32_t n) {
  SetFieldHidden(FindFieldIndexById(id, n), hidden, invalidate, n);
}

void UpdateHiddenFieldRegions(const FieldEntry& field, std::int32_t n) {
  if ((field.flags & kFieldHidden) == 0 && (field.flags & kFieldFramed) != 0) {
    AddRectToFieldRegions(field.rect, n);
  } else if ((field.flags & (kFieldFramed | kFieldFilled)) != 0) {
    ClearRectFromFieldRegions(field.rect, n);
  }
}

void SetEditTextChangedFlag(std::int32_t n) {
  if (IsValidWindowNumber(n)) AppWindows[n].windowFlags |= kWindowEditTextChanged;
}

void InvalidateFieldInWindow(std::int32_t id, std::int32_t n) {
  std::int32_t i = FindFieldIndexById(id, n);
  if (i != -1) InvalidateField(i, 0, n);
}

void InvalidateFieldAt(std::int32_t i, std::int32_t n) {
  if (IsValidFieldIndex(i, n)) InvalidateField(i, 0, n);
}

bool SetChildShownAndEnabled(win::HWND w, bool show, bool enable, bool invalidate) {
  if (w == nullptr) return false;
  bool changed = false;
  if ((win::IsWindowVisible(w) != 0) != show) {
    ShowChildWindow(w, show);
    changed = true;
  }
  if ((win::IsWindowEnabled(w) != 0) != enable) {
    win::EnableWindow(w, enable ? 1 : 0);
    changed = true;
  }
  const AppWindowSlot* slot = CurrentSlot();
  if (changed && invalidate && slot != nullptr) {
    win::RECT rect{};
    win::GetWindowRect(w, &rect);
    win::MapWindowPoints(nullptr, slot->hwnd, reinterpret_cast<win::POINT*>(&rect), 2);
    win::InvalidateRect(slot->hwnd, &rect, 1);
  }
  return changed;
}

void DrawFieldHighlight(std::int32_t i, bool on) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || i < 0 || i >= slot->fieldCount) return;
  const FieldEntry& field = slot->fields[i];
  if (((field.flags & kFieldTypeMask) >> 8) != kCheckBoxFieldType) return;
  const std::int32_t width = ScaleHorizontal(kCheckBoxSide);
  const std::int32_t height = ScaleVertical(kCheckBoxSide);
  gdi::RECT box{};
  box.left = ((field.flags & kFieldAlignmentMask) >> 2) == kAlignRight ? field.rect.right - kCheckBoxInset - width
                                                                         : field.rect.left + kCheckBoxInset;
  box.top = field.rect.top + (field.rect.bottom - field.rect.top - height) / 2;
  box.right = box.left + width;
  box.bottom = box.top + height;
  EraseRect(&box);
  if (on) DrawCheckMark(box.left, box.top, box.right, box.bottom, kCheckMarkDivisor, 1);
}
