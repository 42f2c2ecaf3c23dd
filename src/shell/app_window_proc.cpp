// The content windows' procedure.
#include "shell/app_window_proc.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

#include "core/drawing_port.h"
#include "core/failure.h"
#include "core/pictures.h"
#include "core/toolbox_windows.h"
#include "gfx/gdi.h"
#include "objects/context_menus.h"
#include "reports/list/report_dispatch.h"
#include "reports/preview/report_preview_window.h"
#include "shell/command_centre.h"
#include "shell/owner_drawing.h"
#include "shell/window_painting.h"
#include "win/commctrl.h"
#include "win/controls.h"
#include "win/cursor.h"
#include "win/focus.h"
#include "win/mdi.h"
#include "win/messagebox.h"
#include "win/messages.h"
#include "win/painting.h"
#include "win/scrollbars.h"
#include "win/sysmetrics.h"
#include "windows/field_editing.h"
#include "windows/focus_navigation.h"
#include "windows/grid_cells.h"
#include "windows/list_scrolling.h"
#include "windows/menu_bar.h"
#include "windows/procedure_registry.h"
#include "windows/progress_window.h"
#include "windows/tooltips.h"
#include "windows/window_closing.h"
#include "windows/window_controller.h"
#include "windows/window_table.h"

// Receives the messages of the content windows and turns them into calls on the window table, the
// per-kind dispatch tables and the field, list and menu code. AppWindowProc first deals with what
// must work for a window outside the table, then looks up the slot and switches on the message;
// what it does not answer itself goes to DefaultHandling. Much of the called code works on
// CurrentWindow and the selected port, so handlers set both beforehand, some only for the length
// of the message through CurrentForMessage. Handlers can change the slot, so later steps read it
// again from AppWindows.
std::int32_t WheelScrollLineCount = 3;

namespace {

constexpr std::int32_t kCommandCentreKind = 0;
constexpr std::int32_t kCurrentRecordCellField = 198;
constexpr std::int32_t kWheelNotch = 120;
constexpr std::size_t kTooltipTextSize = 256;
// Any instance names the program's own cursors.
const win::HINSTANCE kProgramCursors = reinterpret_cast<win::HINSTANCE>(1);

// The tooltip control reads the text through a pointer after the message has returned, so it needs
// storage that outlives the call. Each answer overwrites the one before.
char TooltipText[kTooltipTextSize];

win::POINT PointOf(win::LPARAM lParam) {
  // The casts to short keep the sign: a low word of 0xFFFF is x = -1, not 65535, as happens left
  // of or above the client area.
  return {static_cast<short>(win::LOWORD(lParam)), static_cast<short>(win::HIWORD(lParam))};
}

win::LRESULT DefaultHandling(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  char cls[32] = {};
  win::GetClassName(hwnd, cls, sizeof cls);
  // An MDI child has to use DefMDIChildProc, which carries out activation, maximising and the
  // frame's menu work; DefWindowProc would leave these undone.
  if (std::strcmp(cls, kChildWindowClass) == 0) return win::DefMDIChildProc(hwnd, message, wParam, lParam);
  return win::DefWindowProc(hwnd, message, wParam, lParam);
}

bool IsDialogClassWindow(win::HWND hwnd) {
  char cls[32] = {};
  win::GetClassName(hwnd, cls, sizeof cls);
  return std::strcmp(cls, kDialogWindowClass) == 0;
}

// Window n is current, and its port, for the time of a message.
class CurrentForMessage {
 public:
  // The old window and port are saved before the new ones are selected, and the destructor puts
  // both back on each way out of the scope. Nested use therefore unwinds correctly, and copying is
  // forbidden because a copy would restore twice.
  explicit CurrentForMessage(std::int32_t n) : savedWindow_(CurrentWindow) {
    GetPort(&savedPort_);
    CurrentWindow = n;
    SelectWindowPort(n);
  }
  ~CurrentForMessage() {
    CurrentWindow = savedWindow_;
    SetPort(savedPort_);
  }
  CurrentForMessage(const CurrentForMessage&) = delete;
  CurrentForMessage& operator=(const CurrentForMessage&) = delete;

 private:
  std::int32_t savedWindow_;
  PortKey savedPort_ = nullptr;
};

// A check box or radio button of a window whose focus is a list cell while
// the current-record cell is in edit: the kind takes the record first.
void TakeCurrentRecordBeforeCheck(const AppWindowSlot& slot) {
  if (slot.focusKind == kFocusKindListCell && slot.editFieldId == kCurrentRecordCellField) {
    DispatchKindTable5(slot.kind, 0);
  }
}

// A notification from one of the window's controls: a push button's click,
// or an owner-drawn button's, goes to the kind's push-button procedure, a
// choice or a check to its own.
void ControlCommand(std::int32_t index, win::WPARAM wParam, win::LPARAM lParam) {
  win::HWND control = reinterpret_cast<win::HWND>(lParam);
  const std::int32_t id = win::GetDlgCtrlID(control);
  if (id == kFieldEditControlId) return;  // the shared edit control's own notifications
  CurrentWindow = index;
  char cls[16] = {};
  win::GetClassName(control, cls, sizeof cls);
  const bool button = strcasecmp(cls, "BUTTON") == 0;
  const auto type = static_cast<win::DWORD>(win::GetWindowLongPtr(control, win::GWL_STYLE)) & win::BS_TYPEMASK;
  const win::LRESULT code = win::SendMessage(control, win::WM_GETDLGCODE, 0, 0);
  // Ordinary push buttons are known by their dialog code, owner-drawn ones by their style. A click
  // ends here; other notifications of such a button fall through and match nothing below.
  const bool pushed = (code & (win::DLGC_DEFPUSHBUTTON | win::DLGC_UNDEFPUSHBUTTON)) != 0 ||
                      (button && type == win::BS_OWNERDRAW);
  if (pushed && win::HIWORD(wParam) == win::BN_CLICKED) {
    ClickControl(control);
    return;
  }
  const std::int32_t kind = AppWindows[index].kind;
  if (strcasecmp(cls, "ComboBox") == 0) {
    // Only a changed selection counts; opening or closing the list does not reach the kind.
    if (win::HIWORD(wParam) == win::CBN_SELCHANGE) DispatchKindTable6(id, kind);
  } else if (button) {
    // These two styles do not change their own mark when clicked, so the kind's procedure has to.
    // The current record is taken first, because that procedure may depend on it.
    if (type == win::BS_CHECKBOX || type == win::BS_RADIOBUTTON) {
      TakeCurrentRecordBeforeCheck(AppWindows[index]);
      DispatchKindTable3(control, kind);
    }
  }
}

// The keyboard focus goes to the window's focus item; an unchecked radio
// button hands it to the checked, usable one of its group.
void FocusWindowItem(const AppWindowSlot& slot) {
  win::HWND focus = slot.focusHwnd;
  // An edit that ended out of view is hidden, one on a field the window
  // switched off is disabled: the window keeps the focus.
  if (focus == nullptr || focus == slot.hwnd || win::IsWindowVisible(focus) == 0 || win::IsWindowEnabled(focus) == 0) {
    return;
  }
  if (IsRadioButton(focus) != 0 && win::SendMessage(focus, win::BM_GETCHECK, 0, 0) != win::BST_CHECKED) {
    // Bits 29 and 30 of the control id hold the radio group, 0 to 3: an id of 0x40004001 shifted
    // right by 29 gives 2, so group 2. When no button of the group qualifies, the focus stays with
    // the unchecked one.
    const std::int32_t group = (win::GetDlgCtrlID(focus) >> 29) & 3;
    for (win::HWND child = win::GetWindow(slot.hwnd, win::GW_CHILD); child != nullptr;
         child = win::GetWindow(child, win::GW_HWNDNEXT)) {
      if (IsRadioButton(child) == 0 || ((win::GetDlgCtrlID(child) >> 29) & 3) != group) continue;
      if (win::IsWindowEnabled(child) == 0 || win::IsWindowVisible(child) == 0) continue;
      if (win::SendMessage(child, win::BM_GETCHECK, 0, 0) != win::BST_CHECKED) continue;
      focus = child;
      break;
    }
  }
  win::SetFocus(focus);
}

void InvalidateChildRect(win::HWND window, win::HWND child) {
  if (child == nullptr) return;
  win::RECT r{};
  win::GetWindowRect(child, &r);
  // A RECT is laid out as two POINTs, hence the count of 2: both corners are converted from screen
  // to client coordinates.
  win::MapWindowPoints(nullptr, window, reinterpret_cast<win::POINT*>(&r), 2);
  win::InvalidateRect(window, &r, win::FALSE);
}

void InvalidateScrollBarCorners(const AppWindowSlot& slot) {
  for (std::int32_t id : {1, 2}) InvalidateChildRect(slot.hwnd, win::GetDlgItem(slot.hwnd, kControlIdBase + id));
}

bool AnyControlResizes(const AppWindowSlot& slot) {
  for (std::int32_t i = 0; i < slot.controlCount; ++i) {
    if ((slot.controls[i].flags & kControlLaidOutToWindow) != 0) return true;
  }
  return false;
}

void Resize(std::int32_t n) {
  // The layout calls below take no window argument, or only a kind, so window n must be current
  // while they run.
  CurrentForMessage current(n);
  const AppWindowSlot& slot = AppWindows[n];
  if (slot.fullRedraw) win::InvalidateRect(slot.hwnd, nullptr, win::FALSE);
  if (HasScrollBars(slot.hwnd)) {
    // The bars are invalidated at their old place before the layout moves them and at their new
    // place afterwards; leaving out either would leave stale pixels there.
    InvalidateScrollBarCorners(slot);
    ResizeWindowScrollAreas();
    DispatchKindTable21(1, slot.kind);
    InvalidateScrollBarCorners(AppWindows[n]);
  }
  LayoutListsToWindow();
  // A window with both scroll bars and controls laid out to its size gets this call twice, the
  // second time after its lists have been placed.
  if (AnyControlResizes(AppWindows[n])) DispatchKindTable21(1, AppWindows[n].kind);
}

void ScrollFromBar(std::int32_t n, win::HWND bar, std::int32_t request, std::int32_t position) {
  switch (request) {
    // Tracking is ignored, so a dragged thumb scrolls the list once, when it is released and
    // SB_THUMBPOSITION arrives. SB_ENDSCROLL only marks the end of an action already handled.
    case win::SB_THUMBTRACK:
    case win::SB_TOP:
    case win::SB_BOTTOM:
    case win::SB_ENDSCROLL:
      return;
    default:
      break;
  }
  CurrentWindow = n;
  SelectWindowPort(n);
  HandleListScrollBar(bar, request, position);
}

// The wheel scrolls the window's focus list by the wheel's line count per
// notch, within the scroll bar's range; without a range, one step.
void ScrollFocusList(std::int32_t n, short delta) {
  const AppWindowSlot& slot = AppWindows[n];
  // focusListIndex counts from 1, with 0 for no list, which is why the control is read at the
  // index minus 1.
  if (slot.focusListIndex <= 0 || slot.focusListIndex > slot.controlCount || delta == 0) return;
  win::HWND bar = win::GetDlgItem(slot.hwnd, slot.controls[slot.focusListIndex - 1].id);
  if (bar == nullptr) return;
  // The division comes first and drops partial notches. With 3 lines per notch, a delta of 120
  // gives -3 (up), -240 gives 6 (down), and 60 gives 0, which does nothing.
  const std::int32_t lines = delta / -kWheelNotch * WheelScrollLineCount;
  if (lines == 0) return;
  CurrentWindow = n;
  SelectWindowPort(n);
  int low = 0, high = 0;
  win::GetScrollRange(bar, win::SB_CTL, &low, &high);
  if (high > low) {
    // Clamping keeps a large turn inside the list: from position 1 with a range from 0, a move of
    // -3 ends at 0.
    const int position = std::clamp(win::GetScrollPos(bar, win::SB_CTL) + lines, low, high);
    // The list is scrolled first and the thumb set afterwards, as if the user had released it at
    // that position.
    HandleListScrollBar(bar, win::SB_THUMBPOSITION, position);
    win::SetScrollPos(bar, win::SB_CTL, position, win::TRUE);
  } else {
    HandleListScrollBar(bar, lines < 0 ? win::SB_LINEUP : win::SB_LINEDOWN, 0);
  }
}

bool IsCheckOrRadio(win::HWND control) {
  char className[16] = {};
  win::GetClassName(control, className, sizeof className);
  if (strcasecmp(className, "button") != 0) return false;
  const auto type = static_cast<win::DWORD>(win::GetWindowLong(control, win::GWL_STYLE)) & win::BS_TYPEMASK;
  // The automatic styles count here as well, unlike in ControlCommand, since only the background
  // is in question.
  return type == win::BS_CHECKBOX || type == win::BS_AUTOCHECKBOX || type == win::BS_RADIOBUTTON ||
         type == win::BS_AUTORADIOBUTTON;
}

// A check box or radio button without a colour of its own stands on the
// window's background (white for a program window, the face colour for one
// drawn as a dialog), as the window paints it.
win::HANDLE WindowBackgroundBrush(const AppWindowSlot& slot) {
  const int colour = IsDialogStyleWindow(slot.hwnd) ? win::COLOR_BTNFACE : win::COLOR_WINDOW;
  return reinterpret_cast<win::HANDLE>(win::GetSysColorBrush(colour));
}

win::LRESULT ControlColour(const AppWindowSlot& slot, win::UINT message, win::HDC dc, win::HWND control) {
  switch (message) {
    case win::WM_CTLCOLOREDIT:
    case win::WM_CTLCOLORLISTBOX: {
      gdi::COLORREF text = win::GetSysColor(win::COLOR_WINDOWTEXT);
      const std::int32_t field = slot.editFieldId;
      // A field with a colour of its own keeps it while being edited. The current-record cell is
      // left out and uses the system's text colour.
      if (field != 0 && field != kCurrentRecordCellField) {
        for (std::int32_t i = 0; i < slot.fieldCount; ++i) {
          if (slot.fields[i].id == field && (slot.fields[i].flags & kFieldHasColour) != 0) text = slot.fields[i].colour;
        }
      }
      gdi::SetTextColor(dc, text);
      // The text background must match the white brush returned below, or the characters would
      // stand in boxes of another colour.
      gdi::SetBkColor(dc, 0xFFFFFF);
      return reinterpret_cast<win::LRESULT>(gdi::GetStockObject(gdi::WHITE_BRUSH));
    }
    case win::WM_CTLCOLORBTN:
      gdi::SetTextColor(dc, win::GetSysColor(win::COLOR_BTNTEXT));
      gdi::SetBkColor(dc, win::GetSysColor(win::COLOR_BTNFACE));
      return reinterpret_cast<win::LRESULT>(win::GetSysColorBrush(win::COLOR_BTNFACE));
    default: {
      // A brush stored on the control as a property wins; the window's background is only the
      // fallback for checks and radios. Anything else gets 0, which sends the message on to
      // default handling.
      win::HANDLE brush = win::GetProp(control, "BACKCOLOR");
      if (brush == nullptr && IsCheckOrRadio(control)) brush = WindowBackgroundBrush(slot);
      if (brush == nullptr) return 0;
      // With a transparent mode the text lets the brush show through instead of painting its own
      // background.
      gdi::SetBkMode(dc, gdi::TRANSPARENT);
      return reinterpret_cast<win::LRESULT>(brush);
    }
  }
}

void AnswerTooltip(const AppWindowSlot& slot, win::LPARAM lParam) {
  auto* info = reinterpret_cast<win::NMTTDISPINFO*>(lParam);
  if (slot.tooltips == nullptr) return;
  const sys::CString text = slot.tooltips->GetText(slot.hwnd);
  std::strncpy(TooltipText, text.c_str(), kTooltipTextSize - 1);
  // strncpy writes no terminator when the text fills the space, so one is set here; longer texts
  // are cut at 255 characters.
  TooltipText[kTooltipTextSize - 1] = '\0';
  info->lpszText = TooltipText;
}

// Over a linked figure of the report preview the cursor is the magnifying
// glass, over a column heading the hand.
void PreviewMouseMove(std::int32_t n, win::POINT mouse) {
  CurrentForMessage current(n);
  if (const char* cursor = ReportPreview_CursorAt(mouse)) win::SetCursor(win::LoadCursor(kProgramCursors, cursor));
}

void MouseMove(std::int32_t n, win::POINT mouse) {
  const AppWindowSlot& slot = AppWindows[n];
  // The preview sets its cursor independently of the highlight kinds, so this comes before the
  // test that leaves for all other kinds.
  if (slot.hwnd == FrontWindow() && slot.kind == kReportPreviewKind) PreviewMouseMove(n, mouse);
  if (slot.hwnd != FrontWindow() || !IsHighlightKind(slot.kind)) return;
  if (slot.kind == kCommandCentreKind) {
    CurrentForMessage current(n);
    CommandCentre_SetHotField(n, CommandCentreHotFieldAt(n, mouse));
  } else {
    TrackHotField(n, mouse);
  }
  // The slot is read after the tracking above has run, so the cursor follows the field now under
  // the mouse; -1 means none.
  if (AppWindows[n].hoverField != -1) win::SetCursor(win::LoadCursor(kProgramCursors, "ZORVFing"));
}

void MouseDown(std::int32_t n, win::UINT message, win::LPARAM lParam) {
  // The position is recorded even for a window that is not in front, though such a click does
  // nothing more here.
  LastMousePosition = PointOf(lParam);
  if (AppWindows[n].hwnd != FrontWindow()) return;
  CurrentWindow = n;
  SelectWindowPort(n);
  if (message == win::WM_RBUTTONDOWN) {
    NavigationState = kNavigationNone;
    ShowContextMenu();
  } else {
    HandleFieldClick();
  }
}

// A window that becomes active gets its field editor, scroll bars and Edit
// menu back; one that is left lets them go.
void MdiActivate(win::HWND hwnd, win::LPARAM lParam) {
  // Both the window being left and the one being entered receive this message; lParam names the
  // one entered, so comparing it with hwnd tells which side this is.
  const bool activated = reinterpret_cast<win::HWND>(lParam) == hwnd;
  ActivateAppWindow(hwnd, activated ? 1 : 0);
}

// The program's palette realised for the window; a window whose colours
// changed is drawn again. Answers the number of changed colours.
win::LRESULT RealizeProgramPalette(win::HWND hwnd) {
  gdi::HDC dc = win::GetDC(hwnd);
  gdi::HPALETTE previous = gdi::SelectPalette(dc, DefaultPicturePalette(), win::FALSE);
  const win::UINT changed = gdi::RealizePalette(dc);
  // The previous palette goes back into the device context before the context is released, so the
  // program's palette is not left selected in it.
  gdi::SelectPalette(dc, previous, win::FALSE);
  win::ReleaseDC(hwnd, dc);
  if (changed != 0) {
    win::InvalidateRect(hwnd, nullptr, win::FALSE);
    win::UpdateWindow(hwnd);
  }
  return static_cast<win::LRESULT>(changed);
}

}  // namespace

bool IgnoresCloseMessage(std::int32_t kind) {
  // For these kinds WM_CLOSE is swallowed, so a close request from the system has no effect on
  // them.
  switch (kind) {
    case 66: case 67: case 69: case 97: case 138: return true;
    default: return false;
  }
}

bool IsHighlightKind(std::int32_t kind) {
  // Only these kinds track a field under the mouse; kind 0, the command centre, has its own hit
  // test in MouseMove.
  switch (kind) {
    case 0: case 40: case 58: case 59: case 141: case 142: case 143: case 144: case 145:
    case 208: case 211: case 220: case 238: case 240: case 241:
      return true;
    default:
      return false;
  }
}

void ReadWheelScrollLineCount() {
  win::UINT lines = 0;
  // If the system cannot be asked, the count keeps its earlier value, at first 3.
  if (win::SystemParametersInfo(win::SPI_GETWHEELSCROLLLINES, 0, &lines, 0) != 0) {
    WheelScrollLineCount = static_cast<std::int32_t>(lines);
  }
}

win::LRESULT AppWindowProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  // A dialog-style window is modal over its parent while it exists (a
  // window closed through the table has given the parent back already).
  if ((message == win::WM_CREATE || message == win::WM_DESTROY) && IsDialogClassWindow(hwnd)) {
    win::HWND parent = win::GetParent(hwnd);
    const bool enable = message == win::WM_DESTROY;
    // The parent is switched only when its state differs, so one that has already been enabled
    // again is not touched a second time.
    if (parent != nullptr && (win::IsWindowEnabled(parent) != 0) != enable) win::EnableWindow(parent, enable);
  }
  // The window has left the table by the time it is destroyed.
  if (message == win::WM_DESTROY) DisposePortRecord(hwnd);
  // The progress window, in the table or not, answers its Stop button by
  // stopping the running operation.
  if (message == win::WM_COMMAND && lParam != 0 && IsProgressWindow(hwnd)) {
    // The flag is only raised here; the running operation has to look at it to stop. Answering
    // before the table lookup makes the button work for a progress window without a slot.
    ProgramFailureFlag = 1;
    return 0;
  }
  const std::int32_t index = FindWindowByHwnd(hwnd);
  if (index < 0) {
    if (message == win::WM_ERASEBKGND) return 0;
    return DefaultHandling(hwnd, message, wParam, lParam);
  }
  switch (message) {
    case win::WM_SIZE: {
      // Default handling goes first so that the window's own sizing is done before its contents
      // are laid out. The command centre is rearranged before the general resize works on its
      // slot.
      const win::LRESULT result = DefaultHandling(hwnd, message, wParam, lParam);
      if (AppWindows[index].kind == kCommandCentreKind) CommandCentre_Relayout(index, true);
      Resize(index);
      return result;
    }
    case win::WM_GETMINMAXINFO:
      if (AppWindows[index].kind == kCommandCentreKind) {
        reinterpret_cast<win::MINMAXINFO*>(lParam)->ptMinTrackSize.x = CommandCentreMinimumWidth(index);
        return 0;
      }
      break;
    case win::WM_CLOSE:
      // Zero is returned whether or not the window closes, so default handling never gets to
      // destroy it behind the table's back.
      if (!IgnoresCloseMessage(AppWindows[index].kind)) CloseAppWindow(hwnd);
      return 0;
    case win::WM_SYSCOMMAND:
      // Windows uses the low four bits of wParam internally, so they are masked off before the
      // comparison: 0xF063 still counts as SC_CLOSE, 0xF060. The window in slot 0 beeps instead of
      // closing.
      if ((wParam & 0xFFF0) == win::SC_CLOSE && index == 0) {
        win::MessageBeep(0);
        return 0;
      }
      break;
    case win::WM_ERASEBKGND:
    case win::WM_CANCELMODE:
      // For the erase message, 1 says the background is done, so nothing is wiped before WM_PAINT
      // and the window does not flicker.
      return 1;
    case win::WM_SETFOCUS:
      FocusWindowItem(AppWindows[index]);
      return 0;
    case win::WM_SETCURSOR:
      win::SetCursor(win::LoadCursor(nullptr, win::IDC_ARROW));
      break;
    case win::WM_PAINT:
      PaintAppWindow(index);
      return 0;
    case win::WM_DRAWITEM: {
      CurrentForMessage current(index);
      DrawOwnerItem(reinterpret_cast<const win::DRAWITEMSTRUCT*>(lParam), AppWindows[index].kind);
      return 1;
    }
    case win::WM_MEASUREITEM:
      MeasureOwnerMenuItem(hwnd, reinterpret_cast<win::MEASUREITEMSTRUCT*>(lParam));
      return 1;
    case win::WM_NOTIFY:
      if (reinterpret_cast<const win::NMHDR*>(lParam)->code == win::TTN_NEEDTEXTA) {
        AnswerTooltip(AppWindows[index], lParam);
        return 0;
      }
      break;
    case win::WM_COMMAND:
      HighlightedMenuItem = static_cast<std::int32_t>(wParam);
      // lParam is the control's handle and is 0 for a menu choice, which therefore skips
      // ControlCommand. The Edit menu is updated afterwards, because the command may have changed
      // what is being edited.
      if (lParam != 0) ControlCommand(index, wParam, lParam);
      UpdateEditMenu();
      break;
    case win::WM_HSCROLL:
    case win::WM_VSCROLL:
      // Without a handle the message comes from a scroll bar belonging to the window frame, not
      // from a control, and default handling takes it.
      if (lParam == 0) break;
      ScrollFromBar(index, reinterpret_cast<win::HWND>(lParam), win::LOWORD(wParam),
                    static_cast<short>(win::HIWORD(wParam)));
      return 0;
    case win::WM_CTLCOLOREDIT:
    case win::WM_CTLCOLORLISTBOX:
    case win::WM_CTLCOLORBTN:
    case win::WM_CTLCOLORSTATIC: {
      const win::LRESULT brush = ControlColour(AppWindows[index], message, reinterpret_cast<win::HDC>(wParam),
                                               reinterpret_cast<win::HWND>(lParam));
      // A zero result means no colour was chosen, and the control then gets the system's default.
      if (brush != 0) return brush;
      break;
    }
    case win::WM_MOUSEMOVE:
      MouseMove(index, PointOf(lParam));
      break;
    case win::WM_LBUTTONDOWN:
    case win::WM_RBUTTONDOWN:
      MouseDown(index, message, lParam);
      UpdateEditMenu();
      return 0;
    case win::WM_LBUTTONUP:
      UpdateEditMenu();
      break;
    case win::WM_MOUSEWHEEL:
      ScrollFocusList(index, static_cast<short>(win::HIWORD(wParam)));
      return 0;
    case win::WM_MDIACTIVATE:
      MdiActivate(hwnd, lParam);
      UpdateEditMenu();
      break;
    case win::WM_QUERYNEWPALETTE:
      return RealizeProgramPalette(hwnd);
    case win::WM_PALETTECHANGED:
      // wParam names the window that caused the change. Realising again in answer to its own
      // change could go on without end, so that window stays out.
      if (reinterpret_cast<win::HWND>(wParam) == hwnd) return 0;
      return RealizeProgramPalette(hwnd);
    default:
      break;
  }
  return DefaultHandling(hwnd, message, wParam, lParam);
}
