// Message boxes: a dialog of the window system's own with the icon, the
// text wrapped to fit the screen and a centred row of buttons, the first
// one the default. Escape answers Cancel where there is a Cancel button and
// OK where OK is the only one; otherwise it does nothing.
#include "win/messagebox.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "gfx/gdi.h"
#include "sys/codepage.h"
#include "win/backend.h"
#include "win/controlsInt.h"
#include "win/dialogs.h"
#include "win/focus.h"
#include "win/sysmetrics.h"

namespace win {
namespace {

struct BoxButton {
  int id;
  const char* label;
};

std::vector<BoxButton> ButtonsOf(UINT type) {
  switch (type & 0xF) {
    case MB_OKCANCEL: return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO: return {{IDYES, "&Yes"}, {IDNO, "&No"}};
    case MB_YESNOCANCEL: return {{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}};
    default: return {{IDOK, "OK"}};
  }
}

WORD IconOf(UINT type) {
  switch (type & 0xF0) {
    case MB_ICONHAND: return IDI_HAND;
    case MB_ICONQUESTION: return IDI_QUESTION;
    case MB_ICONEXCLAMATION: return IDI_EXCLAMATION;
    case MB_ICONASTERISK: return IDI_ASTERISK;
    default: return 0;
  }
}

// The text's size in pixels, wrapped to at most five eighths of the screen,
// and the dialog font's base units, both in the font the box is drawn with.
struct Measures {
  SIZE text;
  SIZE base;
};

Measures Measure(const char* text) {
  HDC dc = gdi::CreateScreenDC();
  HGDIOBJ old = gdi::SelectObject(dc, internal::InterfaceFont());
  RECT r{0, 0, GetSystemMetrics(SM_CXSCREEN) * 5 / 8, 0};
  gdi::DrawText(dc, text, -1, &r, gdi::DT_CALCRECT | gdi::DT_WORDBREAK | gdi::DT_NOPREFIX);
  SIZE letters{};
  gdi::GetTextExtentPoint32(dc, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52, &letters);
  gdi::TEXTMETRIC tm{};
  gdi::GetTextMetrics(dc, &tm);
  gdi::SelectObject(dc, old);
  gdi::DeleteDC(dc);
  return Measures{SIZE{r.right - r.left, r.bottom - r.top}, SIZE{(letters.cx / 26 + 1) / 2, tm.tmHeight}};
}

// Pixels to dialog units, rounded up.
short Units(int pixels, int perUnitTimes, int base) {
  return static_cast<short>((pixels * perUnitTimes + base - 1) / base);
}

internal::DialogTemplateWriter Template(const char* text, const char* caption, UINT type) {
  constexpr short kMargin = 7, kIconWidth = 21, kIconHeight = 20, kButtonWidth = 50, kButtonHeight = 14, kGap = 4;
  WORD icon = IconOf(type);
  Measures m = Measure(text);
  short textWidth = Units(m.text.cx, 4, m.base.cx) + 1, textHeight = Units(m.text.cy, 8, m.base.cy);
  short textLeft = icon != 0 ? kMargin + kIconWidth + kMargin : kMargin;
  short top = kMargin + (icon != 0 && textHeight < kIconHeight ? (kIconHeight - textHeight) / 2 : 0);
  std::vector<BoxButton> buttons = ButtonsOf(type);
  auto count = static_cast<short>(buttons.size());
  short rowWidth = count * kButtonWidth + (count - 1) * kGap;
  short width = std::max<short>(textLeft + textWidth + kMargin, rowWidth + 2 * kMargin);
  short rowTop = std::max<short>(top + textHeight, icon != 0 ? kMargin + kIconHeight : 0) + kMargin + 2;
  internal::DialogTemplateWriter t(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER,
                                   caption, 0, 0, width, rowTop + kButtonHeight + kMargin);
  if (icon != 0) {
    char name[8];
    std::snprintf(name, sizeof name, "#%u", icon);
    t.Item(0x82, name, 0xFFFF, SS_ICON, kMargin, kMargin, kIconWidth, kIconHeight);
  }
  t.Item(0x82, text, 0xFFFF, SS_LEFT | SS_NOPREFIX, textLeft, top, textWidth, textHeight);
  short x = (width - rowWidth) / 2;
  for (size_t i = 0; i < buttons.size(); ++i) {
    DWORD style = (i == 0 ? BS_DEFPUSHBUTTON | WS_GROUP : BS_PUSHBUTTON) | WS_TABSTOP;
    t.Item(0x80, buttons[i].label, static_cast<WORD>(buttons[i].id), style, x, rowTop, kButtonWidth, kButtonHeight);
    x += kButtonWidth + kGap;
  }
  return t;
}

std::intptr_t MessageBoxProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtr(dialog, DWLP_USER, lParam);
    return TRUE;
  }
  if (message != WM_COMMAND || HIWORD(wParam) != BN_CLICKED) return FALSE;
  auto type = static_cast<UINT>(GetWindowLongPtr(dialog, DWLP_USER));
  int id = LOWORD(wParam);
  if (GetDlgItem(dialog, id) != nullptr) {
    EndDialog(dialog, id);
  } else if (id == IDCANCEL && (type & 0xF) == MB_OK) {
    EndDialog(dialog, IDOK);
  }
  return TRUE;
}

int ShowBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  internal::DialogTemplateWriter t = Template(text, caption, type);
  if (owner == nullptr) owner = GetActiveWindow();
  if (owner != nullptr) owner = GetLastActivePopup(owner);
  HWND dialog = CreateDialogIndirectParam(nullptr, t.Get(), owner, MessageBoxProc, static_cast<LPARAM>(type));
  if (dialog == nullptr) return 0;
  MessageBeep(type & 0xF0);
  return static_cast<int>(internal::RunModalDialogLoop(dialog, owner));
}

}  // namespace

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  const char* shownText = text != nullptr ? text : "";
  int answer = internal::GetBackend().MessageBox(sys::Utf8FromAnsi(shownText),
                                                 sys::Utf8FromAnsi(caption != nullptr ? caption : ""), type);
  return answer >= 0 ? answer : ShowBox(owner, shownText, caption != nullptr ? caption : "Error", type);
}

BOOL MessageBeep(UINT) {
  internal::GetBackend().Beep();
  return TRUE;
}

}  // namespace win
