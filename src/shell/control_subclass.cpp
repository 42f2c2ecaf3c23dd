// The program's buttons' own procedure (control_subclass.h).
#include "shell/control_subclass.h"

#include <cstdint>

#include "core/drawing_port.h"
#include "gfx/gdi.h"
#include "shell/window_painting.h"
#include "win/controls.h"
#include "win/focus.h"
#include "windows/dialog_manager.h"
#include "windows/field_state.h"
#include "windows/focus_navigation.h"
#include "windows/posted_commands.h"
#include "windows/window_table.h"

namespace {

// Stands in front of the buttons' earlier window procedure. ControlSubclassProc looks up the
// parent's slot in AppWindows, lets focus and paint messages act on that slot, and passes messages
// on to PreviousControlProc, except a refused focus. TakeFocus and GiveFocusToEdit keep the slot's
// current field in step with the real keyboard focus. For a parent that is not in the table (n
// below 0), only the forwarding and the cleanup on destruction take place.
constexpr std::int32_t kValueCodeFirst = 2048;
constexpr std::int32_t kSpendMoneyKind = 22;
constexpr std::int32_t kSpendMoneyFramedControl = 92;

win::LRESULT CallPrevious(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  if (PreviousControlProc == nullptr) return win::DefWindowProc(hwnd, message, wParam, lParam);
  return win::CallWindowProc(PreviousControlProc, hwnd, message, wParam, lParam);
}

void ReleaseControl(win::HWND hwnd) {
  // RemoveProp returns the value it removes, so the code is read and dropped in one call.
  const auto code = static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(win::RemoveProp(hwnd, "PROCID")));
  if (code >= kValueCodeFirst || win::GetProp(hwnd, "TVVAL") != nullptr) win::RemoveProp(hwnd, "TVVAL");
  win::HANDLE brush = win::RemoveProp(hwnd, "BACKCOLOR");
  // A shared brush outlives this control, so only a brush of its own is deleted.
  if (brush != nullptr && !IsSharedBackBrush(brush)) gdi::DeleteObject(reinterpret_cast<gdi::HGDIOBJ>(brush));
  if (PreviousControlProc != nullptr) {
    // With the earlier procedure back in place, messages that follow WM_DESTROY, such as
    // WM_NCDESTROY, no longer come through here.
    win::SetWindowLongPtr(hwnd, win::GWL_WNDPROC, reinterpret_cast<win::LONG_PTR>(PreviousControlProc));
  }
  DisposePortRecord(hwnd);
}

// The field id the window's focus order gives the control; -1 for none.
std::int32_t FocusOrderFieldOf(win::HWND control, std::int32_t n) {
  const std::int32_t i = FindFocusOrderIndexOfChild(control, n);
  if (i < 0 || i >= AppWindows[n].focusOrderCount) return -1;
  const std::int32_t field = AppWindows[n].focusOrder[i].fieldId;
  // Ids of 0 and below also become -1, so callers need only test for field > 0.
  return field > 0 ? field : -1;
}

bool IsUsableWindow(win::HWND w) { return w != nullptr && win::IsWindowEnabled(w) != 0 && win::IsWindowVisible(w) != 0; }

// The control takes the focus: it becomes the window's current field, or,
// when it is disabled or hidden, gives the focus back. False when refused.
bool TakeFocus(win::HWND control, std::int32_t n) {
  AppWindowSlot& slot = AppWindows[n];
  // The slot already names this control, so there is no field change to make.
  if (slot.focusHwnd == control) return true;
  if (!IsUsableWindow(control)) {
    // SetFocus sends its focus messages before it returns, so the focus has already moved on when
    // the caller sees false.
    win::SetFocus(IsUsableWindow(slot.focusHwnd) ? slot.focusHwnd : slot.hwnd);
    return false;
  }
  const std::int32_t savedWindow = CurrentWindow;
  // InvalidateFieldById is given no window, so CurrentWindow points at the control's window for
  // these calls and is put back afterwards.
  CurrentWindow = n;
  const std::int32_t field = FocusOrderFieldOf(control, n);
  // A control with a field in the focus order, say 12, is recorded as a list cell with that field;
  // one without is recorded as a plain control with field -1.
  SetCurrentField(n, field > 0 ? kFocusKindListCell : kFocusKindControl, control, field, 1);
  if (field > 0 && IsRadioButton(control) != 0) InvalidateFieldById(field, 0);
  CurrentWindow = savedWindow;
  return true;
}

// The focus goes from the control to the shared edit control: the field in
// edit becomes current again.
void GiveFocusToEdit(win::HWND control, std::int32_t n, win::HWND next) {
  AppWindowSlot& slot = AppWindows[n];
  // WM_KILLFOCUS names the window gaining the focus, or null; any target but this window's edit
  // control leaves the current field alone.
  if (slot.focusHwnd != control || next == nullptr || next != slot.editHwnd) return;
  SetCurrentField(n, kFocusKindField, slot.editHwnd, slot.editFieldId, 0);
}

// Spend money's control 92 paints over the frame of the edit control.
void RedrawEditFrameAfterPaint(win::HWND control, std::int32_t n) {
  const AppWindowSlot& slot = AppWindows[n];
  if (slot.kind != kSpendMoneyKind || (win::GetDlgCtrlID(control) & kChildIdMask) != kSpendMoneyFramedControl) return;
  if (slot.editFieldId == 0 || slot.focusFrameWord == 0) return;
  PortKey saved = nullptr;
  GetPort(&saved);
  SetPort(slot.hwnd);
  FrameSharedEditControl(slot);
  SetPort(saved);
}

}  // namespace

win::LRESULT ControlSubclassProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  const std::int32_t n = FindWindowByHwnd(win::GetParent(hwnd));
  switch (message) {
    case win::WM_DESTROY: {
      win::WNDPROC previous = PreviousControlProc;
      ReleaseControl(hwnd);
      return previous != nullptr ? win::CallWindowProc(previous, hwnd, message, wParam, lParam)
                                 : win::DefWindowProc(hwnd, message, wParam, lParam);
    }
    case win::WM_SETFOCUS:
      // Returning 0 here keeps the earlier procedure from treating the button as focused after the
      // focus was handed back.
      if (n >= 0 && !TakeFocus(hwnd, n)) return 0;
      break;
    case win::WM_KILLFOCUS:
      if (n >= 0) GiveFocusToEdit(hwnd, n, reinterpret_cast<win::HWND>(wParam));
      break;
    case win::WM_PAINT: {
      // The button must paint first, or it would cover the frame drawn next.
      const win::LRESULT result = CallPrevious(hwnd, message, wParam, lParam);
      if (n >= 0) RedrawEditFrameAfterPaint(hwnd, n);
      return result;
    }
    default:
      break;
  }
  return CallPrevious(hwnd, message, wParam, lParam);
}
