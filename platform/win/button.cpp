// The button control: push and default push buttons, check boxes, radio
// buttons, group boxes and owner-drawn buttons.
//
// State lives in the first window word: the check (BST_CHECKED /
// BST_INDETERMINATE), BST_PUSHED while held down, BST_FOCUS while focused.
// A click is a press and a release inside the button, by the mouse or the
// space bar; it toggles automatic check boxes, checks automatic radio
// buttons (unchecking the rest of the group) and notifies BN_CLICKED.
#include <cstring>

#include "gfx/gdi.h"
#include "win/controlsInt.h"
#include "win/rects.h"
#include "win/cursor.h"
#include "win/dialogs.h"
#include "win/focus.h"
#include "win/input.h"
#include "win/painting.h"
#include "win/sysmetrics.h"

namespace win::internal {
namespace {

constexpr LRESULT kCheckMask = 3;

LRESULT State(HWND hwnd) { return static_cast<LRESULT>(GetWindowLong(hwnd, 0)); }

void SetState(HWND hwnd, LRESULT state) {
  if (State(hwnd) == state) return;
  SetWindowLong(hwnd, 0, state);
  InvalidateRect(hwnd, nullptr, TRUE);
}

void SetStateBit(HWND hwnd, LRESULT bit, bool on) { SetState(hwnd, on ? (State(hwnd) | bit) : (State(hwnd) & ~bit)); }

DWORD Type(HWND hwnd) { return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)) & BS_TYPEMASK; }

bool IsPush(DWORD type) { return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON; }
bool IsRadio(DWORD type) { return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON; }

void UncheckGroupOf(HWND hwnd) {
  HWND parent = GetParent(hwnd);
  for (HWND other = GetNextDlgGroupItem(parent, hwnd, FALSE); other != nullptr && other != hwnd;
       other = GetNextDlgGroupItem(parent, other, FALSE)) {
    if (ButtonType(other) == BS_AUTORADIOBUTTON) SendMessage(other, BM_SETCHECK, BST_UNCHECKED, 0);
  }
}

void Click(HWND hwnd) {
  DWORD type = Type(hwnd);
  if (type == BS_AUTOCHECKBOX) {
    SendMessage(hwnd, BM_SETCHECK, (State(hwnd) & kCheckMask) ? BST_UNCHECKED : BST_CHECKED, 0);
  } else if (type == BS_AUTORADIOBUTTON) {
    SendMessage(hwnd, BM_SETCHECK, BST_CHECKED, 0);
    UncheckGroupOf(hwnd);
  }
  NotifyParent(hwnd, BN_CLICKED);
}

bool Inside(HWND hwnd, LPARAM lParam) {
  RECT r;
  GetClientRect(hwnd, &r);
  POINT p{static_cast<SHORT>(LOWORD(static_cast<std::uintptr_t>(lParam))),
          static_cast<SHORT>(HIWORD(static_cast<std::uintptr_t>(lParam)))};
  return PtInRect(&r, p) != FALSE;
}

// The label, and, for check boxes and radio buttons, the focus rectangle
// round it.
void DrawLabel(HDC dc, HWND hwnd, RECT r, UINT format, bool focusRound) {
  char text[256];
  int n = GetWindowText(hwnd, text, sizeof text);
  DrawControlText(dc, text, n, r, format | gdi::DT_SINGLELINE | gdi::DT_VCENTER, IsWindowEnabled(hwnd) != FALSE,
                  GetSysColor(COLOR_BTNTEXT));
  if (focusRound && (State(hwnd) & BST_FOCUS)) {
    RECT box = r;
    gdi::DrawText(dc, text, n, &box, format | gdi::DT_SINGLELINE | gdi::DT_CALCRECT);
    int height = box.bottom - box.top;
    int dx = (format & gdi::DT_CENTER) ? ((r.right - r.left) - (box.right - box.left)) / 2 : 0;
    box = RECT{r.left + dx - 2, (r.top + r.bottom - height) / 2 - 1, r.left + dx + (box.right - box.left) + 2,
               (r.top + r.bottom + height) / 2 + 1};
    if (n > 0) gdi::DrawFocusRect(dc, &box);
  }
}

void PaintPush(HDC dc, HWND hwnd, RECT r) {
  LRESULT state = State(hwnd);
  bool isDefault = Type(hwnd) == BS_DEFPUSHBUTTON;
  gdi::FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
  if (isDefault) {
    gdi::FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
    InflateRect(&r, -1, -1);
  }
  if (state & BST_PUSHED) {
    gdi::FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
  } else {
    DrawBevel(dc, r, false);
  }
  RECT label{r.left + 4, r.top + 2, r.right - 4, r.bottom - 2};
  if (state & BST_PUSHED) OffsetRect(&label, 1, 1);
  DrawLabel(dc, hwnd, label, gdi::DT_CENTER, false);
  // The focus rectangle sits inside the bevel, one pixel clear of it.
  if (state & BST_FOCUS) {
    RECT focus = r;
    InflateRect(&focus, -3, -3);
    gdi::DrawFocusRect(dc, &focus);
  }
}

void PaintCheckMark(HDC dc, const RECT& box, LRESULT check) {
  if (check == BST_UNCHECKED) return;
  COLORREF ink = GetSysColor(check == BST_CHECKED ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
  for (int i = 0; i < 2; ++i) {
    DrawLine(dc, box.left + 3, box.top + 6 + i, box.left + 5, box.top + 8 + i, ink);
    DrawLine(dc, box.left + 5, box.top + 8 + i, box.left + 10, box.top + 3 + i, ink);
  }
}

void PaintRadioMark(HDC dc, const RECT& box, bool checked) {
  HGDIOBJ oldBrush = gdi::SelectObject(dc, GetSysColorBrush(COLOR_WINDOW));
  HPEN pen = gdi::CreatePen(gdi::PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
  HGDIOBJ oldPen = gdi::SelectObject(dc, pen);
  gdi::Ellipse(dc, box.left, box.top, box.right, box.bottom);
  if (checked) {
    gdi::SelectObject(dc, GetSysColorBrush(COLOR_WINDOWTEXT));
    gdi::Ellipse(dc, box.left + 4, box.top + 4, box.right - 4, box.bottom - 4);
  }
  gdi::SelectObject(dc, oldPen);
  gdi::SelectObject(dc, oldBrush);
  gdi::DeleteObject(pen);
}

void PaintCheckOrRadio(HDC dc, HWND hwnd, RECT r, HBRUSH background) {
  gdi::FillRect(dc, &r, background);
  RECT box{r.left, (r.top + r.bottom - kCheckBoxImageSize) / 2, r.left + kCheckBoxImageSize,
           (r.top + r.bottom - kCheckBoxImageSize) / 2 + kCheckBoxImageSize};
  LRESULT state = State(hwnd);
  PaintCheckBoxImage(dc, box, IsRadio(Type(hwnd)), state & kCheckMask, (state & BST_PUSHED) != 0);
  DrawLabel(dc, hwnd, RECT{box.right + 4, r.top, r.right, r.bottom}, gdi::DT_LEFT, true);
}

// Only the frame and the label: the controls inside the group lie under
// the box's rectangle and must stay visible.
void PaintGroupBox(HDC dc, HWND hwnd, RECT r, HBRUSH background) {
  char text[256];
  int n = GetWindowText(hwnd, text, sizeof text);
  gdi::TEXTMETRIC tm{};
  gdi::GetTextMetrics(dc, &tm);
  RECT frame{r.left, r.top + tm.tmHeight / 2, r.right, r.bottom};
  DrawEtchedFrame(dc, frame);
  if (n == 0) return;
  RECT label{r.left + 8, r.top, r.right - 8, r.top + tm.tmHeight};
  gdi::DrawText(dc, text, n, &label, gdi::DT_SINGLELINE | gdi::DT_CALCRECT);
  InflateRect(&label, 2, 0);
  gdi::FillRect(dc, &label, background);
  DrawControlText(dc, text, n, label, gdi::DT_SINGLELINE | gdi::DT_CENTER, IsWindowEnabled(hwnd) != FALSE,
                  gdi::GetTextColor(dc));
}

void PaintOwnerDraw(HDC dc, HWND hwnd, const RECT& r) {
  LRESULT state = State(hwnd);
  UINT itemState = ((state & BST_PUSHED) ? ODS_SELECTED : 0) | ((state & BST_FOCUS) ? ODS_FOCUS : 0) |
                   (IsWindowEnabled(hwnd) ? 0 : ODS_DISABLED);
  DRAWITEMSTRUCT dis{ODT_BUTTON, static_cast<UINT>(GetDlgCtrlID(hwnd)), 0, ODA_DRAWENTIRE, itemState, hwnd, dc, r, 0};
  SendMessage(GetParent(hwnd), WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
}

void Paint(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  if (dc == nullptr) return;
  RECT r;
  GetClientRect(hwnd, &r);
  HGDIOBJ oldFont = gdi::SelectObject(dc, ControlFont(hwnd));
  DWORD type = Type(hwnd);
  if (type == BS_OWNERDRAW) {
    PaintOwnerDraw(dc, hwnd, r);
  } else if (IsPush(type)) {
    PaintPush(dc, hwnd, r);
  } else if (type == BS_GROUPBOX) {
    PaintGroupBox(dc, hwnd, r, ControlBrush(hwnd, dc, WM_CTLCOLORSTATIC));
  } else {
    // As in Windows, check boxes and radio buttons ask for their colours as
    // static controls do; push buttons alone send WM_CTLCOLORBTN.
    PaintCheckOrRadio(dc, hwnd, r, ControlBrush(hwnd, dc, WM_CTLCOLORSTATIC));
  }
  gdi::SelectObject(dc, oldFont);
  EndPaint(hwnd, &ps);
}

LRESULT DialogCode(HWND hwnd) {
  DWORD type = Type(hwnd);
  if (type == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
  if (type == BS_PUSHBUTTON) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
  if (IsRadio(type)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
  if (type == BS_GROUPBOX) return DLGC_STATIC;
  return DLGC_BUTTON;
}

void SetStyle(HWND hwnd, WPARAM style, LPARAM redraw) {
  auto old = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
  SetWindowLong(hwnd, GWL_STYLE, (old & ~BS_TYPEMASK) | (static_cast<DWORD>(style) & BS_TYPEMASK));
  if (redraw) InvalidateRect(hwnd, nullptr, TRUE);
}

void Release(HWND hwnd, bool click) {
  bool wasPushed = (State(hwnd) & BST_PUSHED) != 0;
  SetStateBit(hwnd, BST_PUSHED, false);
  if (click && wasPushed) Click(hwnd);
}

LRESULT MouseMessage(HWND hwnd, UINT message, LPARAM lParam) {
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      SetCapture(hwnd);
      if (Type(hwnd) != BS_GROUPBOX) SetFocus(hwnd);
      SetStateBit(hwnd, BST_PUSHED, true);
      return 0;
    case WM_MOUSEMOVE:
      if (GetCapture() == hwnd) SetStateBit(hwnd, BST_PUSHED, Inside(hwnd, lParam));
      return 0;
    default:  // WM_LBUTTONUP
      if (GetCapture() != hwnd) return 0;
      ReleaseCapture();
      Release(hwnd, Inside(hwnd, lParam));
      return 0;
  }
}


bool IsPushButton(HWND hwnd) {
  DWORD type = ButtonType(hwnd);
  return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
}

// In a dialog the default look follows the focus among push buttons: the
// focused one shows as the default while it has the focus, and the
// dialog's own default takes the look back when the focus leaves them.
void DefaultFollowsFocus(HWND button, bool gained, HWND next) {
  HWND dialog = GetParent(button);
  char cls[16] = "";
  GetClassName(dialog, cls, sizeof cls);
  if (!IsPushButton(button) || std::strcmp(cls, WC_DIALOG) != 0) return;
  if (!gained && next != nullptr && GetParent(next) == dialog && IsPushButton(next)) return;
  for (HWND c = GetWindow(dialog, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) {
    if (ButtonType(c) == BS_DEFPUSHBUTTON && c != button) SendMessage(c, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
  }
  if (gained) {
    SendMessage(button, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    return;
  }
  SendMessage(button, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
  auto def = static_cast<std::uintptr_t>(SendMessage(dialog, DM_GETDEFID, 0, 0));
  HWND owner = HIWORD(def) == DC_HASDEFID ? GetDlgItem(dialog, LOWORD(def)) : nullptr;
  if (owner != nullptr && IsPushButton(owner)) SendMessage(owner, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
}

LRESULT ButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: Paint(hwnd); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_GETDLGCODE: return DialogCode(hwnd);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP: return MouseMessage(hwnd, message, lParam);
    case WM_KEYDOWN:
      if (wParam == VK_SPACE) SetStateBit(hwnd, BST_PUSHED, true);
      return 0;
    case WM_KEYUP:
      if (wParam == VK_SPACE) Release(hwnd, true);
      return 0;
    case WM_SETFOCUS:
      SetStateBit(hwnd, BST_FOCUS, true);
      DefaultFollowsFocus(hwnd, true, nullptr);
      return 0;
    case WM_KILLFOCUS:
      SetState(hwnd, State(hwnd) & ~(BST_FOCUS | BST_PUSHED));
      DefaultFollowsFocus(hwnd, false, reinterpret_cast<HWND>(wParam));
      if (GetCapture() == hwnd) ReleaseCapture();
      return 0;
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    case WM_SETTEXT: {
      LRESULT result = DefWindowProc(hwnd, message, wParam, lParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return result;
    }
    case BM_GETCHECK: return State(hwnd) & kCheckMask;
    case BM_SETCHECK:
      if (!IsPush(Type(hwnd))) SetState(hwnd, (State(hwnd) & ~kCheckMask) | static_cast<LRESULT>(wParam & kCheckMask));
      return 0;
    case BM_GETSTATE: return State(hwnd);
    case BM_SETSTATE: SetStateBit(hwnd, BST_PUSHED, wParam != 0); return 0;
    case BM_SETSTYLE: SetStyle(hwnd, wParam, lParam); return 0;
    case BM_CLICK: Click(hwnd); return 0;
    default: return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

}  // namespace

void PaintCheckBoxImage(HDC dc, const RECT& box, bool radio, LRESULT check, bool pushed) {
  if (radio) {
    PaintRadioMark(dc, box, check != BST_UNCHECKED);
    return;
  }
  gdi::FillRect(dc, &box, GetSysColorBrush(pushed ? COLOR_BTNFACE : COLOR_WINDOW));
  DrawBevel(dc, box, true);
  PaintCheckMark(dc, box, check);
}

void RegisterButtonClass() {
  WNDCLASS wc{CS_PARENTDC | CS_GLOBALCLASS | CS_DBLCLKS, ButtonProc, 0, 4, nullptr, nullptr,
              LoadCursor(nullptr, IDC_ARROW), nullptr, nullptr, WC_BUTTON};
  RegisterClass(&wc);
}

}  // namespace win::internal
