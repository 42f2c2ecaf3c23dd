// Keyboard navigation in dialogs (see dialogs.h): the tab and group order
// of the controls, and IsDialogMessage.
//
// The order is the z-order of the dialog's children, which for a dialog
// made from a template is the template's order.
#include <cctype>
#include <vector>

#include "win/controlsInt.h"
#include "win/dialogs.h"
#include "win/focus.h"
#include "win/input.h"
#include "win/messagebox.h"

namespace win::internal {
namespace {

std::vector<HWND> Controls(HWND dialog) {
  std::vector<HWND> controls;
  for (HWND c = GetWindow(dialog, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) controls.push_back(c);
  return controls;
}

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)); }

// Visible and enabled in itself, whether or not the dialog is shown yet.
bool Usable(HWND hwnd) { return (StyleOf(hwnd) & (WS_VISIBLE | WS_DISABLED)) == WS_VISIBLE; }

int IndexOf(const std::vector<HWND>& controls, HWND hwnd) {
  for (size_t i = 0; i < controls.size(); ++i) {
    if (controls[i] == hwnd) return static_cast<int>(i);
  }
  return -1;
}

// The direct child of the dialog that holds the window.
HWND ControlOf(HWND dialog, HWND hwnd) {
  while (hwnd != nullptr && GetParent(hwnd) != dialog) hwnd = GetParent(hwnd);
  return hwnd;
}

// The message goes along in lParam so that a control can decide key by key; a null message asks
// for its general answer.
LRESULT DialogCode(HWND hwnd, MSG* msg) {
  return SendMessage(hwnd, WM_GETDLGCODE, msg != nullptr ? msg->wParam : 0, reinterpret_cast<LPARAM>(msg));
}

void MoveFocusTo(HWND control) {
  if (control == nullptr) return;
  SetFocus(control);
  if (DialogCode(control, nullptr) & DLGC_HASSETSEL) SendMessage(control, EM_SETSEL, 0, -1);
}

void PressButton(HWND dialog, HWND control) {
  LRESULT code = DialogCode(control, nullptr);
  // For a push button the dialog gets the command directly; check boxes and radio buttons are sent
  // BM_CLICK so that they also change their state.
  if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
    SendMessage(dialog, WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID(control)), reinterpret_cast<LPARAM>(control));
  } else {
    SendMessage(control, BM_CLICK, 0, 0);
  }
}

void PressReturn(HWND dialog, HWND focus) {
  if (focus != nullptr && (DialogCode(focus, nullptr) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) {
    if (IsWindowEnabled(focus)) PressButton(dialog, focus);
    return;
  }
  LRESULT def = SendMessage(dialog, DM_GETDEFID, 0, 0);
  // The high word tells a real default id from the answer of a window that has none. The command
  // is sent for the id even if no such control exists, with a null lParam.
  int id = HIWORD(static_cast<std::uintptr_t>(def)) == DC_HASDEFID ? LOWORD(static_cast<std::uintptr_t>(def)) : IDOK;
  HWND button = GetDlgItem(dialog, id);
  if (button != nullptr && !IsWindowEnabled(button)) {
    MessageBeep(0);
    return;
  }
  SendMessage(dialog, WM_COMMAND, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(button));
}

void MoveInGroup(HWND dialog, HWND focus, bool previous) {
  HWND next = GetNextDlgGroupItem(dialog, focus, previous ? TRUE : FALSE);
  if (next == nullptr || next == focus) return;
  MoveFocusTo(next);
  // An automatic radio button is clicked so that the check follows the focus; other controls get
  // the focus alone.
  if (ButtonType(next) == BS_AUTORADIOBUTTON) SendMessage(next, BM_CLICK, 0, 0);
}

// The character after a single "&" in the text, lower case; 0 without one.
char AccessLetter(const char* text) {
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p != '&') continue;
    // A doubled "&" is a literal one and is skipped as a pair: "Save && E&xit" gives 'x'.
    if (p[1] == '&') {
      ++p;
      continue;
    }
    return static_cast<char>(std::tolower(static_cast<unsigned char>(p[1])));
  }
  return 0;
}

bool PressAccessLetter(HWND dialog, char letter) {
  std::vector<HWND> controls = Controls(dialog);
  letter = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
  for (size_t i = 0; i < controls.size(); ++i) {
    HWND c = controls[i];
    LRESULT code = DialogCode(c, nullptr);
    if (!Usable(c) || (code & (DLGC_BUTTON | DLGC_STATIC)) == 0) continue;
    if ((code & DLGC_STATIC) && (StyleOf(c) & SS_NOPREFIX)) continue;
    char text[256];
    GetWindowText(c, text, sizeof text);
    // Zero is what a text without a mark gives, so a letter of 0 must not count as a match. The
    // first match in z-order ends the search.
    if (AccessLetter(text) != letter || letter == 0) continue;
    if (code & DLGC_STATIC) {
      // A label does not take the focus itself, so it goes to the next tab stop after it.
      MoveFocusTo(GetNextDlgTabItem(dialog, c, FALSE));
    } else {
      SetFocus(c);
      PressButton(dialog, c);
    }
    return true;
  }
  return false;
}

bool KeyDown(HWND dialog, MSG* msg, LRESULT code) {
  HWND focus = GetFocus();
  bool shift = GetKeyState(VK_SHIFT) < 0;
  switch (msg->wParam) {
    case VK_TAB:
      if (code & (DLGC_WANTTAB | DLGC_WANTALLKEYS)) return false;
      // The focus can sit inside a control made of several windows; ControlOf climbs to the
      // dialog's direct child, which is what the tab order knows.
      MoveFocusTo(GetNextDlgTabItem(dialog, ControlOf(dialog, focus), shift ? TRUE : FALSE));
      return true;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
      if (code & (DLGC_WANTARROWS | DLGC_WANTALLKEYS)) return false;
      MoveInGroup(dialog, ControlOf(dialog, focus), msg->wParam == VK_LEFT || msg->wParam == VK_UP);
      return true;
    case VK_RETURN:
      if (code & DLGC_WANTALLKEYS) return false;
      PressReturn(dialog, focus);
      return true;
    case VK_ESCAPE:
      if (code & DLGC_WANTALLKEYS) return false;
      SendMessage(dialog, WM_COMMAND, IDCANCEL, reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
      return true;
    default:
      return false;
  }
}

}  // namespace
}  // namespace win::internal

namespace win {

using namespace internal;

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
  std::vector<HWND> controls = Controls(dialog);
  int n = static_cast<int>(controls.size());
  if (n == 0) return nullptr;
  int start = IndexOf(controls, control);
  // An unknown start is placed so that the first step lands on an end: forward from n - 1 to 0,
  // backward from 0 to n - 1.
  if (start < 0) start = previous ? 0 : n - 1;
  for (int step = 1; step <= n; ++step) {
    // Adding n before the second remainder keeps the index from going negative: with n = 4, one
    // step back from 0 is -1 % 4 = -1, then 3. The last step, n, comes back to the start itself.
    HWND c = controls[((start + (previous ? -step : step)) % n + n) % n];
    if ((StyleOf(c) & WS_TABSTOP) && Usable(c)) return c;
  }
  return control;
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
  std::vector<HWND> controls = Controls(dialog);
  int at = IndexOf(controls, control);
  if (at < 0) return nullptr;
  int first = at;
  while (first > 0 && (StyleOf(controls[first]) & WS_GROUP) == 0) --first;
  // The search for the end starts after the control, which may itself carry WS_GROUP. With
  // WS_GROUP on 0 and 3, a control at 1 gives first 0, end 3 and size 3.
  int end = at + 1;
  while (end < static_cast<int>(controls.size()) && (StyleOf(controls[end]) & WS_GROUP) == 0) ++end;
  int size = end - first;
  for (int step = 1; step < size; ++step) {
    int offset = ((at - first + (previous ? -step : step)) % size + size) % size;
    HWND c = controls[first + offset];
    if (Usable(c)) return c;
  }
  return control;
}

BOOL IsDialogMessage(HWND dialog, MSG* msg) {
  if (msg == nullptr || dialog == nullptr || (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd))) return FALSE;
  LRESULT code = DialogCode(msg->hwnd, msg);
  bool taken = false;
  if (msg->message == WM_KEYDOWN) {
    taken = KeyDown(dialog, msg, code);
  } else if (msg->message == WM_SYSCHAR) {
    taken = PressAccessLetter(dialog, static_cast<char>(msg->wParam));
  } else if (msg->message == WM_CHAR && (code & (DLGC_WANTCHARS | DLGC_WANTALLKEYS)) == 0) {
    taken = PressAccessLetter(dialog, static_cast<char>(msg->wParam));
  }
  // Messages the dialog does not use are translated and dispatched here, so the caller must not
  // dispatch again after TRUE. A key that was taken is not translated and so yields no WM_CHAR.
  if (!taken) {
    TranslateMessage(msg);
    DispatchMessage(msg);
  }
  return TRUE;
}

}  // namespace win
