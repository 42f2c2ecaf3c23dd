// Focus and keyboard navigation (focus_navigation.h).
#include "windows/focus_navigation.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/drawing_port.h"
#include "core/drawing_primitives.h"
#include "core/port_text_style.h"
#include "core/toolbox_windows.h"
#include "core/dates.h"
#include "core/failure.h"
#include "core/intl_settings.h"
#include "core/string_utils.h"
#include "win/controls.h"
#include "win/rects.h"
#include "win/focus.h"
#include "win/messages.h"
#include "windows/class_factory.h"
#include "windows/window_decorations.h"
#include "windows/event_queues.h"
#include "windows/field_editing.h"
#include "windows/field_key_filters.h"
#include "windows/field_validation.h"
#include "windows/grid_cells.h"
#include "windows/list_navigation.h"
#include "windows/posted_commands.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_controller.h"
#include "windows/window_opening.h"
#include "windows/window_table.h"

std::int32_t NavigationState = kNavigationNone;
std::int32_t FocusMoveCount = 0;

namespace {

constexpr std::uint32_t kEmptyFocusOrder = 0xffff;
constexpr std::int32_t kRadioGroupShift = 29;
constexpr std::int32_t kRadioGroupMask = 3;
constexpr std::int32_t kCompanionFieldTypes[] = {3, 6, 7, 8, 13};
constexpr std::int32_t kControllerDrawnFieldType = 8;
constexpr std::int32_t kPopupFieldType = 3;
constexpr std::int32_t kDatePopupKind = 187;
constexpr std::int32_t kCalculatorPopupKind = 188;
constexpr const char* kDateOperators = "+- =";
constexpr const char* kNumberOperators = "+-*/= ";

win::LRESULT DialogCode(win::HWND w) {
  if (w == nullptr || win::IsWindow(w) == 0) return 0;
  return win::SendMessage(w, win::WM_GETDLGCODE, 0, 0);
}

bool IsPushButtonCode(win::LRESULT code) {
  return (code & (win::DLGC_DEFPUSHBUTTON | win::DLGC_UNDEFPUSHBUTTON)) != 0;
}

void SetButtonStyle(win::HWND w, win::DWORD style) {
  win::SendMessage(w, win::BM_SETSTYLE, style, 1);
}

const FocusOrderEntry* FocusEntry(std::int32_t i, std::int32_t n) {
  if (!IsValidWindowNumber(n) || i < 0 || i >= AppWindows[n].focusOrderCount) return nullptr;
  return &AppWindows[n].focusOrder[i];
}

bool HasCompanionControl(std::int32_t type) {
  for (std::int32_t t : kCompanionFieldTypes) {
    if (t == type) return true;
  }
  return false;
}

// The child that holds the focus for an entry (none for an entry without a
// control).
win::HWND EntryChild(const FocusOrderEntry& entry, std::int32_t n) {
  return entry.controlId < 0 ? nullptr : FocusOrderChild(entry.controlId, n);
}

// Fields per row of the list whose control id is listControlId.
std::int32_t CellsPerRow(std::int32_t listControlId, std::int32_t n) {
  const std::int32_t index = FindListControlIndex(kControlIdBase + listControlId, n);
  if (index < 0) return 0;
  return AppWindows[n].controls[index].cellsPerRow;
}

// For Enter in a list cell: the position of the last focus-order entry of
// the cell's row, so that the step leaves the row.
std::int32_t LastEntryOfRow(std::int32_t p, std::int32_t fieldId, std::int32_t n) {
  const std::int32_t list = fieldId / 4001;
  const std::int32_t perRow = CellsPerRow(list * 8 + 1, n);
  if (perRow <= 0) return p;
  const std::int32_t row = (fieldId - 4001 * list) / perRow;
  while (const FocusOrderEntry* next = FocusEntry(p + 1, n)) {
    const std::int32_t id = next->fieldId;
    if (id < 4001 * list || id >= 4001 * (list + 1) || (id - 4001 * list) / perRow != row) break;
    ++p;
  }
  return p;
}

bool StepRadioGroup(std::int32_t n, std::int32_t p, win::HWND start) {
  const auto group = static_cast<std::int32_t>((win::GetDlgCtrlID(start) >> kRadioGroupShift) & kRadioGroupMask);
  const std::int32_t count = AppWindows[n].focusOrderCount;
  const std::int32_t step = NavigationState == kNavigationForwardArrow ? 1 : -1;
  for (std::int32_t turns = 0; turns < count; ++turns) {
    p = (p + step + count) % count;
    const FocusOrderEntry& entry = AppWindows[n].focusOrder[p];
    if (entry.controlId < 0) continue;
    win::HWND child = EntryChild(entry, n);
    if (child == nullptr) continue;
    const bool sameGroup =
        static_cast<std::int32_t>((win::GetDlgCtrlID(child) >> kRadioGroupShift) & kRadioGroupMask) == group;
    if (child == start ||
        (win::IsWindowEnabled(child) != 0 && win::IsWindowVisible(child) != 0 && IsRadioButton(child) != 0 &&
         sameGroup)) {
      SetCurrentField(n, entry.fieldId > 0 ? kFocusKindListCell : kFocusKindControl, child, entry.fieldId, 1);
      return true;
    }
  }
  return false;
}

// Whether the entry is a list's own (its scroll bar with a cell) and the
// list holds rows: its scroll bar is greyed while every row shows, yet the
// rows are there to be chosen with the keys.
bool IsListWithRows(const FocusOrderEntry& entry, std::int32_t n) {
  if (entry.fieldId < kGridFirstCellId) return false;
  const std::int32_t index = FindListControlIndex(entry.controlId, n);
  return index >= 0 && AppWindows[n].controls[index].rowCount > 0;
}

// Whether a focus-order entry can take the focus now.
bool CanTakeFocus(const FocusOrderEntry& entry, std::int32_t n) {
  if (entry.fieldId > 0 && FindFieldIndexById(entry.fieldId, n) >= 0 &&
      (GetFieldEntryById(entry.fieldId, n).flags & kFieldEnabled) == 0) {
    return false;
  }
  if (entry.controlId < 0) return entry.fieldId > 0 && IsFieldUsableById(entry.fieldId, n);
  win::HWND child = EntryChild(entry, n);
  if (child == nullptr || win::IsWindowVisible(child) == 0) return false;
  if (win::IsWindowEnabled(child) == 0 && !IsListWithRows(entry, n)) return false;
  if (IsRadioButton(child) != 0 && entry.fieldId <= 0) {
    return win::SendMessage(child, win::BM_GETCHECK, 0, 0) == win::BST_CHECKED;
  }
  // A radio button of a list row only while the row holds the current record.
  if (IsRadioButton(child) != 0 && entry.fieldId >= kGridFirstCellId) return IsRowCurrentRecord(n, entry.fieldId) != 0;
  return true;
}

sys::CString EditControlText(win::HWND edit) {
  if (edit == nullptr) return sys::CString();
  char text[sizeof(AppWindowSlot::savedEditText)] = {};
  win::GetWindowText(edit, text, sizeof text);
  return sys::CString(text);
}

bool IsArrowMove() {
  return NavigationState == kNavigationForwardArrow || NavigationState == kNavigationBackArrow;
}

// An arrow that would leave a list which can still scroll that way scrolls
// it by a row instead; the focus stays on the same cell.
bool ScrollInsteadOfLeaving(std::int32_t n, std::int32_t index, std::int32_t step) {
  if (NavigationState != kNavigationForwardArrow && NavigationState != kNavigationBackArrow) return false;
  const FocusOrderEntry* current = FocusEntry(index, n);
  if (current == nullptr || current->fieldId < kGridFirstCellId) return false;
  const std::int32_t count = AppWindows[n].focusOrderCount;
  const FocusOrderEntry& next = AppWindows[n].focusOrder[(index + step + count) % count];
  if (next.fieldId >= kGridFirstCellId && next.fieldId / 4001 == current->fieldId / 4001) return false;
  const std::int32_t list = current->fieldId / 4001;
  const std::int32_t direction = step > 0 ? kScrollDown : kScrollUp;
  if (CanScrollList(n, list, direction) == 0) return false;
  ScrollListOneRow(n, direction, list * 8 + 1);
  // A cell listed as a plain field (no control) stays one.
  const std::int32_t kind = current->controlId < 0 ? kFocusKindField : kFocusKindListCell;
  SetCurrentField(n, kind, EntryChild(*current, n), current->fieldId, 1);
  return true;
}

// The first position from index by the step, wrapping, whose entry can take
// the focus; -1 when none can.
std::int32_t NextFocusPosition(std::int32_t n, std::int32_t index, std::int32_t step) {
  const std::int32_t count = AppWindows[n].focusOrderCount;
  std::int32_t p = index;
  for (std::int32_t turns = 0; turns < count; ++turns) {
    p += step;
    if (p < 0) p = count - 1;
    if (p >= count) p = 0;
    if (CanTakeFocus(AppWindows[n].focusOrder[p], n)) return p;
  }
  return -1;
}

bool IsTabOrEnterMove() {
  return NavigationState == kNavigationTab || NavigationState == kNavigationShiftTab ||
         NavigationState == kNavigationEnter;
}

// The focus-order position of the first (step > 0) or last (step < 0) cell
// of a shown row of list `list`; -1 when the row has no entry.
std::int32_t RowEdgePosition(std::int32_t n, std::int32_t list, std::int32_t row, std::int32_t perRow,
                             std::int32_t step) {
  std::int32_t found = -1;
  for (std::int32_t p = 0; p < AppWindows[n].focusOrderCount; ++p) {
    const std::int32_t id = AppWindows[n].focusOrder[p].fieldId;
    if (id < 4001 * list || id >= 4001 * (list + 1) || (id - 4001 * list) / perRow != row) continue;
    if (step > 0) return p;
    found = p;
  }
  return found;
}

// In the transaction grids, a Tab, Shift+Tab or Enter whose walk would leave
// the list of the current cell (or wrap round inside it) while the list can
// still scroll that way scrolls it by a row instead; the walk then goes on from the edge of the
// current cell's row, whose cells now show the row that came into view.
std::int32_t ScrollRowInInsteadOfLeaving(std::int32_t n, std::int32_t index, std::int32_t target, std::int32_t step) {
  if (!IsTabOrEnterMove() || !ListsFollowPlainRule(n)) return target;
  const std::int32_t current = AppWindows[n].focusOrder[index].fieldId;
  if (current < kGridFirstCellId) return target;
  const std::int32_t list = current / 4001;
  const std::int32_t next = AppWindows[n].focusOrder[target].fieldId;
  const bool wrapped = step > 0 ? target <= index : target >= index;
  if (next / 4001 == list && next >= kGridFirstCellId && !wrapped) return target;
  const std::int32_t direction = step > 0 ? kScrollDown : kScrollUp;
  const std::int32_t perRow = CellsPerRow(list * 8 + 1, n);
  if (perRow <= 0 || CanScrollList(n, list, direction) == 0) return target;
  ScrollListOneRow(n, direction, list * 8 + 1);
  const std::int32_t edge = RowEdgePosition(n, list, (current - 4001 * list) / perRow, perRow, step);
  if (edge < 0) return target;
  const std::int32_t p = NextFocusPosition(n, edge - step, step);
  return p >= 0 ? p : target;
}

// The entry at position p becomes the window's current field.
void TakeFocusEntry(std::int32_t n, std::int32_t p) {
  const FocusOrderEntry entry = AppWindows[n].focusOrder[p];
  if (entry.controlId < 0) {
    const std::int32_t fieldIndex = FindFieldIndexById(entry.fieldId, n);
    if (IsFieldClickable(fieldIndex, n)) {
      const std::int32_t kind = AppWindows[n].kind;
      if (DispatchKindTable24(fieldIndex, kind) == 0) DispatchKindTable6(fieldIndex, kind);
    }
    // A pop-up field's companion button takes the keyboard, so that Space
    // drops its list as a click does.
    win::HWND keyboard = GetFieldType(fieldIndex, n) == kPopupFieldType ? FindChildWindowById(entry.fieldId, n) : nullptr;
    SetCurrentField(n, kFocusKindField, keyboard, entry.fieldId, 1);
    return;
  }
  AppWindows[n].promptIndex = -1;
  SetCurrentField(n, entry.fieldId > 0 ? kFocusKindListCell : kFocusKindControl, EntryChild(entry, n), entry.fieldId,
                  1);
}

}  // namespace

win::HWND FocusOrderChild(std::int32_t controlId, std::int32_t n) {
  win::HWND child = FindChildWindowById(controlId, n);
  if (child == nullptr && controlId < kControlIdBase) child = FindChildWindowById(kControlIdBase + controlId, n);
  return child;
}

std::int32_t SetCurrentField(std::int32_t n, std::int32_t focusKind, win::HWND w, std::int32_t fieldId,
                             std::int32_t redraw) {
  if (n < 0 || !IsValidWindowNumber(n)) return 0;
  AppWindowSlot& slot = AppWindows[n];
  const win::LRESULT newCode = DialogCode(w);
  win::HWND oldFocus = slot.focusHwnd;
  const win::LRESULT oldCode = DialogCode(oldFocus);
  if ((oldCode & win::DLGC_DEFPUSHBUTTON) != 0 && oldFocus != slot.defaultButton && oldFocus != w) {
    SetButtonStyle(oldFocus, win::BS_PUSHBUTTON);
  }
  if (redraw != 0 && slot.focusKind == kFocusKindListCell) {
    RedrawCurrentCellByKind(n, fieldId == slot.focusFieldId ? 1 : 0);
  }
  // A field the keyboard leaves or reaches draws again, with or without
  // its focus frame (a list cell redraws by its kind above and below).
  if (redraw != 0 && fieldId != slot.focusFieldId) {
    if (slot.focusKind == kFocusKindField) InvalidateFieldInWindow(slot.focusFieldId, n);
    if (focusKind == kFocusKindField) InvalidateFieldInWindow(fieldId, n);
  }
  slot.focusKind = focusKind;
  slot.focusHwnd = w;
  slot.focusFieldId = fieldId;
  if (focusKind == kFocusKindField) {
    slot.focusPosition = FindFocusOrderEntry(n, -1, fieldId);
  } else if (focusKind == kFocusKindControl || focusKind == kFocusKindListCell) {
    std::int32_t controlId = GetControlId(w) & kChildIdMask;
    if (controlId > kControlIdBase) controlId -= kControlIdBase;
    slot.focusPosition = FindFocusOrderEntry(n, controlId, focusKind == kFocusKindListCell ? fieldId : -1);
  }
  // An item without a window of its own leaves the keyboard focus with the
  // window, so that the next key still reaches it.
  win::HWND keyboard = w != nullptr ? w : slot.hwnd;
  if (win::GetFocus() != keyboard && FrontWindow() == slot.hwnd) win::SetFocus(keyboard);
  if (slot.controlCount > 1 && fieldId >= 4001) {
    const std::int32_t index = FindListControlIndex(kControlIdBase + (fieldId - 4001) / 4001 * 8 + 9, n);
    slot.focusListIndex = index + 1;
  }
  if (focusKind == kFocusKindControl && IsPushButtonCode(newCode)) {
    if ((newCode & win::DLGC_DEFPUSHBUTTON) == 0) SetButtonStyle(w, win::BS_DEFPUSHBUTTON);
    if (slot.defaultButton != nullptr && slot.defaultButton != w &&
        (DialogCode(slot.defaultButton) & win::DLGC_DEFPUSHBUTTON) != 0) {
      SetButtonStyle(slot.defaultButton, win::BS_PUSHBUTTON);
    }
  } else if (slot.defaultButton != nullptr && (DialogCode(slot.defaultButton) & win::DLGC_DEFPUSHBUTTON) == 0) {
    SetButtonStyle(slot.defaultButton, win::BS_DEFPUSHBUTTON);
  }
  if (redraw != 0 && focusKind == kFocusKindListCell) return RedrawCurrentCellByKind(n, 1);
  return redraw;
}

std::int32_t FocusFieldInWindow(std::int32_t fieldId, std::int32_t redraw, std::int32_t n) {
  if (FindFieldIndexById(fieldId, n) < 0) return -1;
  win::HWND w = HasCompanionControl(GetFieldTypeById(fieldId, n)) ? FindChildWindowById(fieldId, n) : nullptr;
  return SetCurrentField(n, FocusKindOfField(fieldId, n), w, fieldId, redraw);
}

void FocusChildWindow(win::HWND child, std::int32_t redraw, std::int32_t n) {
  if (!IsValidWindowNumber(n) || child == nullptr) return;
  SetCurrentField(n, FocusKindOfChild(child, n), child, -1, redraw);
}

void SetFocusToFieldId(std::int32_t n, std::int32_t focusKind, std::int32_t controlId, std::int32_t fieldId,
                       std::int32_t redraw) {
  win::HWND w = controlId == -1 ? nullptr : GetFieldWindow(controlId);
  SetCurrentField(n, focusKind, w, fieldId, redraw);
}

std::int32_t FocusKindOfChild(win::HWND child, std::int32_t n) {
  if (!IsValidWindowNumber(n) || child == nullptr) return -1;
  if (child == AppWindows[n].editHwnd) return kFocusKindField;
  const std::int32_t i = FindFocusOrderIndexOfChild(child, n);
  const FocusOrderEntry* entry = FocusEntry(i, n);
  return entry != nullptr && entry->fieldId > 0 ? kFocusKindListCell : kFocusKindControl;
}

std::int32_t FocusKindOfField(std::int32_t fieldId, std::int32_t n) {
  if (FindFieldIndexById(fieldId, n) < 0) return -1;
  const FocusOrderEntry* entry = FocusEntry(FindFocusOrderIndexOfField(fieldId, n), n);
  return entry == nullptr || entry->controlId < 0 ? kFocusKindField : kFocusKindListCell;
}

std::int32_t GetFocusOrderCount(std::int32_t n) {
  return IsValidWindowNumber(n) ? AppWindows[n].focusOrderCount : 0;
}

std::uint32_t GetFocusOrderEntryPacked(std::int32_t i, std::int32_t n) {
  const std::int32_t count = GetFocusOrderCount(n);
  if (count == 0) return kEmptyFocusOrder;
  if (i < 0) i = count - 1;
  if (i >= count) i = 0;
  const FocusOrderEntry& e = AppWindows[n].focusOrder[i];
  return (static_cast<std::uint32_t>(static_cast<std::uint16_t>(e.fieldId)) << 16) |
         static_cast<std::uint16_t>(e.controlId);
}

std::uint32_t StepFocusOrderIndex(std::int32_t* i, std::int32_t step, std::int32_t n) {
  const std::int32_t count = GetFocusOrderCount(n);
  *i += step;
  if (*i < 0) *i = count - 1;
  if (*i >= count) *i = 0;
  return GetFocusOrderEntryPacked(*i, n);
}

std::int32_t FindFocusOrderIndexOfChild(win::HWND child, std::int32_t n) {
  if (child == nullptr) return -1;
  std::int32_t id = GetControlId(child);
  if (id > kControlIdBase) id -= kControlIdBase;
  return FindFocusOrderEntry(n, id, -1) - 1;
}

std::int32_t FindFocusOrderIndexOfField(std::int32_t fieldId, std::int32_t n) {
  return FindFocusOrderEntry(n, -1, fieldId) - 1;
}

std::int32_t GetFocusFieldId(std::int32_t n) { return IsValidWindowNumber(n) ? AppWindows[n].focusFieldId : 0; }
win::HWND GetFocusWindow(std::int32_t n) { return IsValidWindowNumber(n) ? AppWindows[n].focusHwnd : nullptr; }
std::int32_t GetFocusKind(std::int32_t n) { return IsValidWindowNumber(n) ? AppWindows[n].focusKind : -1; }
std::int32_t GetFocusOrderIndex(std::int32_t n) {
  return IsValidWindowNumber(n) ? AppWindows[n].focusPosition - 1 : -1;
}

std::int32_t IsEditingInEditControl(std::int32_t n) {
  if (!IsValidWindowNumber(n)) return 0;
  const AppWindowSlot& slot = AppWindows[n];
  return slot.editFieldId != 0 && slot.focusHwnd != nullptr && slot.focusHwnd == slot.editHwnd ? 1 : 0;
}

std::int32_t IsRadioButton(win::HWND w) { return (DialogCode(w) & win::DLGC_RADIOBUTTON) != 0 ? 1 : 0; }

std::int32_t MoveFocusToNextField() {
  ++FocusMoveCount;
  const std::int32_t n = CurrentWindow;
  if (!IsValidWindowNumber(n)) return 0;
  AppWindowSlot& slot = AppWindows[n];
  if (NavigationState >= kNavigationForwardArrow && IsEditingInEditControl(n) != 0) slot.editFieldId = 0;
  std::int32_t p = slot.focusPosition - 1;
  const FocusOrderEntry* entry = FocusEntry(p, n);
  const std::int32_t fieldId = entry != nullptr ? entry->fieldId : 0;
  win::HWND child = entry != nullptr ? EntryChild(*entry, n) : nullptr;
  const bool arrow = NavigationState == kNavigationForwardArrow || NavigationState == kNavigationBackArrow;
  if (arrow && child != nullptr && IsRadioButton(child) != 0 && StepRadioGroup(n, p, child)) {
    return NotifyFocusMovedByKind(n);
  }
  if (NavigationState >= kNavigationForwardArrow) {
    const std::int32_t step = NavigationState < kNavigationBackArrow ? 1 : -1;
    if (NavigationState == kNavigationEnter && fieldId >= 4001 && slot.kind != 0) p = LastEntryOfRow(p, fieldId, n);
    MoveFocusInOrder(n, p, step);
  }
  return NotifyFocusMovedByKind(n);
}

std::int32_t RedrawCurrentCellByKind(std::int32_t n, std::int32_t /*sameCell*/) {
  if (!IsValidWindowNumber(n)) return 0;
  const AppWindowSlot& slot = AppWindows[n];
  if (slot.focusFieldId == 0) return 0;
  const std::int32_t index = FindFieldIndexById(slot.focusFieldId, n);
  if (index < 0) return -1;
  const FieldEntry& field = slot.fields[index];
  if (FieldType(field) == kControllerDrawnFieldType && GetKindController(slot.kind) != nullptr) {
    InvalidateFieldAt(index, n);
    return 0;
  }
  const std::int32_t saved = CurrentWindow;
  SelectWindowPort(n);
  DrawFieldFocus(&field.rect, FieldType(field));
  SelectWindowPort(saved);
  return 1;
}

std::int32_t FindFieldIndexInCurrentWindow(std::int32_t fieldId) { return FindFieldIndexById(fieldId, CurrentWindow); }

void MoveFocusInOrder(std::int32_t n, std::int32_t index, std::int32_t step) {
  if (GetFocusOrderCount(n) == 0) return;
  if (ScrollInsteadOfLeaving(n, index, step)) return;
  const bool enterIn236 = NavigationState == kNavigationEnter && AppWindows[n].kind == 236;
  if (!IsArrowMove() && !enterIn236 && KeepRowVisible(n, index, step) != 0) return;
  std::int32_t p = NextFocusPosition(n, index, step);
  if (p < 0) return;
  p = ScrollRowInInsteadOfLeaving(n, index, p, step);
  TakeFocusEntry(n, p);
}

std::int32_t NotifyFocusMovedByKind(std::int32_t n) {
  if (!IsValidWindowNumber(n)) return 0;
  const AppWindowSlot& slot = AppWindows[n];
  WindowController* controller = GetKindController(slot.kind);
  if (controller == nullptr) return 0;
  const std::int32_t index = FindFieldIndexById(slot.focusFieldId, n);
  if (index >= 0 && FieldType(slot.fields[index]) == kControllerDrawnFieldType) return controller->OnFieldHit(index);
  return controller->OnFocusMoved(slot.focusFieldId);
}

std::int32_t GetEditFieldId(std::int32_t n) { return IsValidWindowNumber(n) ? AppWindows[n].editFieldId : 0; }
std::int32_t GetEditHostFieldId(std::int32_t n) {
  return IsValidWindowNumber(n) ? AppWindows[n].editHostFieldId : 0;
}
std::int32_t IsEditTextChanged(std::int32_t n) {
  return IsValidWindowNumber(n) && (AppWindows[n].windowFlags & kWindowEditTextChanged) != 0 ? 1 : 0;
}

sys::CString GetEditFieldText(std::int32_t n) {
  if (n == CurrentWindow && IsValidWindowNumber(n)) return EditString;
  return GetEditControlTextOfWindow(n);
}

sys::CString GetEditControlTextOfWindow(std::int32_t n) {
  if (!IsValidWindowNumber(n) || AppWindows[n].editHostFieldId == 0) return sys::CString();
  return EditControlText(AppWindows[n].editHwnd);
}

std::int32_t IsFocusOnEditHost() {
  const AppWindowSlot* slot = CurrentSlot();
  return slot != nullptr && slot->focusFieldId > 0 && slot->focusFieldId == slot->editHostFieldId ? 1 : 0;
}

std::int32_t SetEditTextOfWindow(const sys::CString& text, std::int32_t n) {
  if (n == CurrentWindow && IsValidWindowNumber(n)) {
    EditString = text;
    return 1;
  }
  SetEditControlTextAndCommit(text, 0, n);
  return 0;
}

std::int32_t SetEditControlTextAndCommit(const sys::CString& text, std::int32_t commit, std::int32_t n) {
  if (!IsValidWindowNumber(n) || AppWindows[n].editHostFieldId == 0) return 0;
  SetEditControlText(AppWindows[n].editHwnd, text.c_str(), 0, -1);
  if (commit == 0) return 1;
  const std::int32_t savedWindow = CurrentWindow;
  const std::int32_t savedState = NavigationState;
  CurrentWindow = n;
  SelectWindowPort(n);
  NavigationState = kNavigationTab;
  CommitFieldEdit(kCommitField);
  if (ProgramFailureFlag == 0) {
    NavigationState = kNavigationNone;
    CommitFieldEdit(kStartEdit);
  }
  NavigationState = savedState;
  CurrentWindow = savedWindow;
  SelectWindowPort(savedWindow);
  return 1;
}

void SetEditControlText(win::HWND edit, const char* text, std::int32_t selStart, std::int32_t selEnd) {
  if (edit == nullptr) return;
  win::SendMessage(edit, win::EM_SETSEL, 0, static_cast<win::LPARAM>(-1));
  win::SetWindowText(edit, text);
  win::SendMessage(edit, win::EM_SETSEL, static_cast<win::WPARAM>(selStart), static_cast<win::LPARAM>(selEnd));
}

void GetEditSelection(std::int32_t* start, std::int32_t* end, std::int32_t n) {
  *start = 0;
  *end = 0;
  if (!IsValidWindowNumber(n) || AppWindows[n].editHwnd == nullptr) return;
  const auto answer = static_cast<std::uint32_t>(win::SendMessage(AppWindows[n].editHwnd, win::EM_GETSEL, 0, 0));
  *start = static_cast<std::int32_t>(answer & 0xFFFF);
  *end = static_cast<std::int32_t>(answer >> 16);
}

sys::CString GetEditTextWithoutSelection(std::int32_t n, std::int32_t mode) {
  if (!IsValidWindowNumber(n)) return sys::CString();
  const std::string text = EditControlText(AppWindows[n].editHwnd).c_str();
  std::int32_t start = 0, end = 0;
  GetEditSelection(&start, &end, n);
  const auto length = static_cast<std::int32_t>(text.size());
  if (start > length) start = length;
  if (end > length) end = length;
  if (end < start) end = start;
  std::string kept;
  if (mode <= 0) kept += text.substr(0, static_cast<std::size_t>(start));
  if (mode >= 0) kept += text.substr(static_cast<std::size_t>(end));
  return sys::CString(kept.c_str());
}

void RequestEditField(std::int32_t fieldId, std::int32_t hostFieldId) {
  ::RequestEditField();
  AppWindowSlot* slot = CurrentSlot();
  if (fieldId == 0 || slot == nullptr) {
    ProgramFailureFlag = 1;
    return;
  }
  slot->editFieldId = fieldId;
  slot->editHostFieldId = hostFieldId != 0 ? hostFieldId : fieldId;
  CommitFieldEdit(kStartEdit);
}

void ReopenCurrentFieldEdit(std::int32_t fieldId) {
  CommitFieldEdit(kCommitField);
  if (ProgramFailureFlag == 0) RequestEditField(fieldId, 0);
}

std::int32_t FindUsableClickableField(std::int32_t fieldId, std::int32_t n) {
  if (!IsValidWindowNumber(n)) return 0;
  const std::int32_t index = FindFieldIndexById(fieldId, n);
  if (index >= 0 && IsFieldUsable(index, n) && IsFieldClickable(index, n)) return fieldId;
  const std::int32_t count = GetFocusOrderCount(n);
  const std::int32_t step = NavigationState >= kNavigationBackArrow ? -1 : 1;
  std::int32_t p = AppWindows[n].focusPosition - 1;
  for (std::int32_t turns = 0; turns < count; ++turns) {
    const auto packed = StepFocusOrderIndex(&p, step, n);
    const auto id = static_cast<std::int16_t>(packed >> 16);
    const std::int32_t i = FindFieldIndexById(id, n);
    if (i >= 0 && IsFieldUsable(i, n) && IsFieldClickable(i, n)) return id;
  }
  return 0;
}

std::int32_t MoveEditToClickableField(std::int32_t n, std::int32_t fieldId) {
  if (!IsValidWindowNumber(n)) return 0;
  AppWindowSlot& slot = AppWindows[n];
  std::int32_t from = fieldId;
  if (from == 0) from = slot.editHostFieldId;
  if (from == 0 && slot.fieldCount > 0) from = slot.fields[0].id;
  const std::int32_t target = FindUsableClickableField(from, n);
  if (target == slot.editHostFieldId) return 0;
  DisableCurrentField();
  const std::int32_t saved = CurrentWindow;
  CurrentWindow = n;
  const std::int32_t index = FindFieldIndexById(target, n);
  if (DispatchKindTable24(index, slot.kind) == 0) DispatchKindTable6(index, slot.kind);
  CommitFieldEdit(kStartEdit);
  CurrentWindow = saved;
  return 1;
}

std::int32_t PassKeyToController(const KeyEvent& key) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 0;
  WindowController* controller = GetKindController(slot->kind);
  if (controller == nullptr || controller->AcceptsKeys(1) == 0) return 0;
  return controller->OnKey(key);
}

std::int32_t DropFocusedPopupField(const KeyEvent& key) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || slot->focusKind != kFocusKindField || slot->editFieldId != 0 || !DropsPopupList(key)) return 0;
  const std::int32_t index = FindFieldIndexById(slot->focusFieldId, CurrentWindow);
  if (index < 0 || FieldType(slot->fields[index]) != kPopupFieldType || !IsFieldUsable(index, CurrentWindow)) return 0;
  DispatchKindTable6(index, slot->kind);
  return 1;
}

std::int32_t IsOperatorKeyField() {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || IsFocusOnEditHost() == 0) return 0;
  const std::int32_t kind = slot->editInputKind;
  return kind == kInputDate || kind == kInputDateOrEmpty || kind == kInputNumber || kind == kInputAmount ? 1 : 0;
}

std::int32_t HandleOperatorKey(const KeyEvent& key) {
  if (IsOperatorKeyField() == 0 || key.character <= 0 || key.character > 255) return 0;
  const AppWindowSlot* slot = CurrentSlot();
  const auto ch = static_cast<char>(key.character);
  const bool date = slot->editInputKind == kInputDate || slot->editInputKind == kInputDateOrEmpty;
  std::string operators = date ? kDateOperators : kNumberOperators;
  if (date) {
    for (char separator : std::string(GetIntlSettings().DateSeparator().c_str())) {
      operators.erase(std::remove(operators.begin(), operators.end(), separator), operators.end());
    }
  }
  const std::int32_t popupKind = date ? kDatePopupKind : kCalculatorPopupKind;
  if (operators.find(ch) == std::string::npos || slot->kind == popupKind) return 0;
  const std::string text = EditControlText(slot->editHwnd).c_str();
  if (date) {
    sys::CString parsed(text.c_str());
    if ((ch == '+' || ch == '-') && ParseDate(parsed, 0) != 0) {
      const DayNumber day = ParsedDayNumber + (ch == '+' ? 1 : -1);
      SetEditControlTextAndCommit(FormatDate(day, ParsedDateMarker), 0, CurrentWindow);
      return 1;
    }
  } else if (ch == '-') {
    std::int32_t start = 0, end = 0;
    GetEditSelection(&start, &end, CurrentWindow);
    sys::CString before = GetEditTextWithoutSelection(CurrentWindow, -1);
    before.Trim();
    sys::CString trimmed(text.c_str());
    trimmed.Trim();
    if (trimmed.IsEmpty() || end == 0 || before.IsEmpty() ||
        ValidateByInputKind(before, kInputNumber, slot->editDecimals, 0, 0, 0) == 0) {
      return 0;
    }
  }
  PostAppEvent(kOpenKindForValueQueue, popupKind, (CurrentWindow << 16) | static_cast<unsigned char>(ch));
  return 1;
}

win::RECT MeasureCentredText(const win::RECT& rect, const char* text) {
  win::RECT box{};
  CenterTextInRect(&rect, &box, text);
  return box;
}

void DrawFieldFrameWithText(const win::RECT& rect, std::int32_t bottom, const char* text, bool bold) {
  win::RECT r = rect;
  win::InflateRect(&r, -2, -4);
  r.bottom = bottom + (bold ? 2 : 0);
  win::RECT frame = r;
  if (text == nullptr || text[0] == '\0') {
    win::InflateRect(&frame, -1, -1);
  } else {
    if (bold) TextFace(kStyleBold);
    frame = MeasureCentredText(r, text);
    if (bold) TextFace(0);
  }
  DrawFieldFocus(&frame, 0);
}
