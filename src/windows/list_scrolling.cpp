// List scrolling and control clicks (list_scrolling.h).
#include "windows/list_scrolling.h"

#include "core/drawing_port.h"
#include "core/drawing_primitives.h"
#include "gfx/gdi.h"
#include "win/controls.h"
#include "win/cursor.h"
#include "win/focus.h"
#include "win/messages.h"
#include "win/painting.h"
#include "win/rects.h"
#include "win/scrollbars.h"
#include "windows/field_editing.h"
#include "windows/field_state.h"
#include "windows/focus_navigation.h"
#include "windows/procedure_registry.h"
#include "windows/window_controller.h"
#include "windows/window_decorations.h"
#include "windows/window_table.h"

ListScrollState ListScroll{};
win::HWND ClickedControl = nullptr;

namespace {

constexpr std::int32_t kListType = 1;
constexpr std::int32_t kHorizontalListType = 2;
constexpr std::int32_t kThumbCode = 5;
constexpr std::int32_t kGridKinds[] = {228, 236};
constexpr std::int32_t kGridKindWithTotals = 228;
constexpr std::int32_t kGridListControl = kControlIdBase + 9;
constexpr std::int32_t kRowMarksHatch = 1;
constexpr std::int32_t kRowMarksStripes = 2;
constexpr gdi::COLORREF kStripeColours[2] = {0xFFFFFF, 0xF0F0F0};

std::int32_t ControlType(const ControlEntry& control) { return (control.id & ~kControlIdBase) % 8; }

bool IsGridKind(std::int32_t kind) {
  for (std::int32_t k : kGridKinds) {
    if (k == kind) return true;
  }
  return false;
}

// The focus frame of the focused cell when it belongs to the list (cells
// are the list's visible rows: they stay in place while the rows scroll).
bool ToggleFocusedCellFrame(const AppWindowSlot& slot, const ControlEntry& control) {
  if (ControlType(control) != kListType || slot.focusKind != kFocusKindListCell) return false;
  const std::int32_t k = ((control.id & ~kControlIdBase) - 1) / 8;
  if (slot.focusFieldId < 4001 * k || slot.focusFieldId > 4001 * k + 4000) return false;
  for (std::int32_t i = 0; i < slot.fieldCount; ++i) {
    if (slot.fields[i].id != slot.focusFieldId) continue;
    DrawFieldFocus(&slot.fields[i].rect, FieldType(slot.fields[i]));
    return true;
  }
  return false;
}

void DrawRowMarks(const ControlEntry& control, const win::RECT& area) {
  const std::uint32_t style = (control.flags >> 1) & 0x1F;
  win::RECT rect = area;
  win::InflateRect(&rect, 1, 1);
  if (style == kRowMarksHatch) {
    DrawHatchLines(&rect, control.rowHeight);
  } else if (style == kRowMarksStripes) {
    DrawStripes(&rect, control.rowHeight, (control.firstRow % 2) == 0, kStripeColours);
  }
}

// The shown row of a cell of the list (-1 for a field that is none of its
// cells).
std::int32_t ShownRowOfCell(const ControlEntry& control, std::int32_t fieldId) {
  const std::int32_t list = ((control.id & ~kControlIdBase) - 1) / 8;
  if (control.cellsPerRow <= 0 || fieldId < 4001 * list || fieldId > 4001 * list + 4000 || fieldId < 4001) return -1;
  return (fieldId - 4001 * list) / control.cellsPerRow;
}

// Whether the kind's list refresh keeps the editor with its row itself,
// parking it on a holder field while the row is out of view.
bool KindPlacesEditor(const AppWindowSlot& slot) {
  WindowController* controller = GetKindController(slot.kind);
  return controller != nullptr && controller->OutOfViewEditField() != 0;
}

// A cell of the list in edit belongs to its row, not to the place on the
// screen: a scroll that would take the row out of view ends the edit first
// (false when the edit is refused: the list stays where it is).
bool EndEditLeavingView(AppWindowSlot& slot, const ControlEntry& control, std::int32_t old, std::int32_t position) {
  const std::int32_t shown = ShownRowOfCell(control, slot.editFieldId);
  if (shown < 0 || ControlType(control) != kListType || KindPlacesEditor(slot)) return true;
  const std::int32_t after = shown + old - position;
  if (after >= 0 && after < control.rows) return true;
  if (CommitFieldEdit(kCommitField) == 0) return false;
  // The window keeps the keyboard (the editor is hidden), so the wheel and
  // the keys still reach it.
  if (AppWindowSlot* current = CurrentSlot()) {
    current->editFieldId = 0;
    win::SetFocus(current->hwnd);
  }
  return true;
}

// ... and while the row stays in view the editor moves with it.
void MoveEditorWithRow(AppWindowSlot& slot, const ControlEntry& control, std::int32_t moved) {
  if (ShownRowOfCell(control, slot.editFieldId) < 0 || ControlType(control) != kListType || moved == 0 ||
      KindPlacesEditor(slot)) {
    return;
  }
  const std::int32_t cell = slot.editFieldId + moved * control.cellsPerRow;
  slot.editFieldId = cell;
  MoveFieldEditor(cell, 0);
}

}  // namespace

void BeginListScroll(win::HWND bar, std::int32_t controlIndex, std::int32_t code, std::int32_t requested) {
  ClickedControl = bar;
  const AppWindowSlot* slot = CurrentSlot();
  ListScroll.code = code;
  ListScroll.controlIndex = controlIndex;
  ListScroll.newPosition = requested;
  ListScroll.lowerBoundFactor = 0;
  ListScroll.oldPosition =
      slot != nullptr && controlIndex >= 0 && controlIndex < slot->controlCount ? slot->controls[controlIndex].firstRow
                                                                                : 0;
}

void ScrollListControl(win::HWND bar, std::int32_t code) {
  if (code != ListScroll.code) return;
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || ListScroll.controlIndex < 0 || ListScroll.controlIndex >= slot->controlCount) return;
  ClickedControl = bar;
  win::RECT pending{};
  if (win::GetUpdateRect(slot->hwnd, &pending, 0) != 0) win::UpdateWindow(slot->hwnd);
  ControlEntry& control = slot->controls[ListScroll.controlIndex];
  const std::int32_t step = control.scrollStep > 0 ? control.scrollStep : 1;
  std::int32_t most = control.rowCount - control.rows;
  if (most < 0) most = 0;
  const std::int32_t page = most >= 1 ? control.rows : 0;
  const std::int32_t old = ListScroll.oldPosition;
  std::int32_t position = ListScroll.newPosition;
  switch (code) {
    case 0: position = old - 1; break;
    case 1: position = old + 1; break;
    case 2: position = old - page; break;
    case 3: position = old + page; break;
    default: break;
  }
  if (position < ListScroll.lowerBoundFactor * step) position = ListScroll.lowerBoundFactor * step;
  if (position > most) position = most;
  ListScroll.newPosition = position;
  if (position == old) return;
  if (!EndEditLeavingView(*slot, control, old, position)) return;
  slot = CurrentSlot();
  if (slot == nullptr || ListScroll.controlIndex >= slot->controlCount) return;

  bool mustRelease = false;
  gdi::HDC dc = GetPortDC(&mustRelease);
  const bool toggled = ToggleFocusedCellFrame(*slot, slot->controls[ListScroll.controlIndex]);
  ApplyListScrollPosition(0);
  slot = CurrentSlot();
  ControlEntry& list = slot->controls[ListScroll.controlIndex];
  const std::int32_t moved = old - position;
  MoveEditorWithRow(*slot, list, moved);
  const bool horizontal = ControlType(list) == kHorizontalListType;
  if ((list.flags & kControlUpdateWholeWindow) != 0) {
    win::InvalidateRect(slot->hwnd, nullptr, 0);
    win::UpdateWindow(slot->hwnd);
  } else if (dc != nullptr) {
    win::RECT uncovered{};
    const std::int32_t shift = moved * list.rowHeight;
    win::ScrollDC(dc, horizontal ? shift : 0, horizontal ? 0 : shift, &list.rect, &list.rect, nullptr, &uncovered);
    const std::int32_t uncoveredExtent =
        horizontal ? uncovered.right - uncovered.left : uncovered.bottom - uncovered.top;
    std::int32_t rows = 0;
    if (list.rowHeight > 0) {
      std::int32_t fit = (list.rowHeight + uncoveredExtent - 1) / list.rowHeight;
      if (fit > list.rows) fit = list.rows;
      // The kind draws the first n rows for n >= 0 and the last -n rows for
      // n < 0: rows that came in at the top when scrolling back, at the
      // bottom when scrolling on.
      const std::int32_t delta = old - position;
      rows = delta > 0 ? (delta < fit ? delta : fit) : (delta > -fit ? delta : -fit);
    }
    if (toggled) ToggleFocusedCellFrame(*slot, list);
    gdi::FillRect(dc, &uncovered, BackgroundBrush());
    const int saved = gdi::SaveDC(dc);
    gdi::IntersectClipRect(dc, uncovered.left, uncovered.top, uncovered.right, uncovered.bottom);
    if (horizontal) {
      if (IsGridKind(slot->kind)) {
        const std::int32_t grid = [&] {
          for (std::int32_t i = 0; i < slot->controlCount; ++i) {
            if (slot->controls[i].id == kGridListControl) return i;
          }
          return -1;
        }();
        if (grid >= 0) DrawRowMarks(slot->controls[grid], slot->controls[grid].rect);
        if (slot->kind == kGridKindWithTotals) InvalidateFieldById(1, 0);
      }
      DispatchKindTable8(-1);
    } else {
      DrawRowMarks(list, list.rect);
      DispatchKindTable7(rows, -1);
    }
    gdi::RestoreDC(dc, saved);
  }
  if (dc != nullptr && mustRelease) ReleasePortDC(dc);
  ListScroll.oldPosition = position;
  win::SetScrollPos(bar, win::SB_CTL, position / step, 1);
}

void ApplyListScrollPosition(std::int32_t invalidate) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || ListScroll.controlIndex < 0 || ListScroll.controlIndex >= slot->controlCount) return;
  ControlEntry& control = slot->controls[ListScroll.controlIndex];
  control.firstRow = ListScroll.newPosition;
  if (ListScroll.newPosition != ListScroll.oldPosition && (control.id & kControlIdBase) != 0) {
    DispatchKindTable21(0, -1);
  }
  slot = CurrentSlot();
  if (invalidate != 0 && slot != nullptr) {
    win::InvalidateRect(slot->hwnd, &slot->controls[ListScroll.controlIndex].rect, 0);
  }
}

void HandleListScrollBar(win::HWND bar, std::int32_t request, std::int32_t thumbPosition) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || bar == nullptr) return;
  std::int32_t index = -1;
  const std::int32_t id = win::GetDlgCtrlID(bar) & kChildIdMask;
  for (std::int32_t i = 0; i < slot->controlCount; ++i) {
    if (slot->controls[i].id == id) index = i;
  }
  if (index < 0) return;
  std::int32_t code = request;
  std::int32_t requested = slot->controls[index].firstRow;
  if (request == win::SB_THUMBTRACK || request == win::SB_THUMBPOSITION) {
    code = kThumbCode;
    requested = thumbPosition * (slot->controls[index].scrollStep > 0 ? slot->controls[index].scrollStep : 1);
  } else if (request > 3) {
    return;
  }
  BeginListScroll(bar, index, code, requested);
  ScrollListControl(bar, code);
}

std::int32_t ClickControl(win::HWND control) {
  if (control == nullptr || win::IsWindowEnabled(control) == 0) return 0;
  ClickedControl = control;
  win::SendMessage(control, win::BM_SETSTATE, 1, 0);
  win::SendMessage(control, win::BM_SETSTATE, 0, 0);
  ListScroll.code = -1;
  DispatchControlClick();
  win::SetCursor(win::LoadCursor(nullptr, win::IDC_ARROW));
  return 1;
}

void DispatchControlClick() {
  win::SetCursor(win::LoadCursor(nullptr, win::IDC_WAIT));
  DispatchKindTable4(ClickedControl, -1);
}

void ClickDefaultButton() {
  if (const AppWindowSlot* slot = CurrentSlot()) ClickControl(slot->defaultButton);
}

void ClickCancelButton() {
  if (const AppWindowSlot* slot = CurrentSlot()) ClickControl(slot->cancelButton);
}
