// What the controls share: registration, fonts, notifications, colours and
// the bevels they are drawn with.
#include <cstdio>

#include "gfx/gdi.h"
#include "win/controlsInt.h"
#include "win/menusInt.h"
#include "win/sysmetrics.h"

namespace win::internal {

// Registers the window classes and gives the controls their shared drawing and messaging helpers.
// Questions travel as messages: the control itself is asked for its font, its parent for colours,
// and the parent also receives notifications. Drawing builds up from single lines to bevels to
// filled raised boxes, in system colours read at each call. The interface font and the scroll
// track brush are instead made on first use and shared from then on, so callers must not delete
// them.
void RegisterControlClasses() {
  RegisterButtonClass();
  RegisterStaticClass();
  RegisterEditClass();
  RegisterScrollBarClass();
  RegisterComboBoxClass();
  RegisterListBoxClass();
  RegisterDialogClass();
  RegisterMenuClass();
  RegisterToolTipClass();
}

HFONT InterfaceFont() {
  static HFONT font = [] {
    gdi::LOGFONT lf{};
    lf.lfHeight = -11;
    lf.lfWeight = gdi::FW_NORMAL;
    std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", "MS Sans Serif");
    return gdi::CreateFontIndirect(&lf);
  }();
  return font;
}

HFONT ControlFont(HWND hwnd) {
  auto font = reinterpret_cast<HFONT>(SendMessage(hwnd, WM_GETFONT, 0, 0));
  return font != nullptr ? font : InterfaceFont();
}

void NotifyParent(HWND control, WORD code) {
  HWND parent = GetParent(control);
  if (parent == nullptr) return;
  auto id = static_cast<WORD>(GetDlgCtrlID(control));
  // The id fills the low word and the code the high one: id 5 with EN_CHANGE (0x0300) arrives as
  // 0x03000005. Going through DWORD keeps the upper half of a 64-bit WPARAM zero.
  SendMessage(parent, WM_COMMAND, static_cast<WPARAM>(static_cast<DWORD>(MAKELONG(id, code))),
              reinterpret_cast<LPARAM>(control));
}

HBRUSH ControlBrush(HWND control, HDC dc, UINT message) {
  HWND parent = GetParent(control);
  // A control without a parent is asked itself, so DefWindowProc can still supply the colours.
  auto brush = reinterpret_cast<HBRUSH>(SendMessage(parent != nullptr ? parent : control, message,
                                                    reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control)));
  return brush != nullptr ? brush : GetSysColorBrush(message == WM_CTLCOLOREDIT ? COLOR_WINDOW : COLOR_BTNFACE);
}

void DrawLine(HDC dc, int x0, int y0, int x1, int y1, COLORREF colour) {
  HPEN pen = gdi::CreatePen(gdi::PS_SOLID, 1, colour);
  HGDIOBJ old = gdi::SelectObject(dc, pen);
  gdi::MoveToEx(dc, x0, y0, nullptr);
  gdi::LineTo(dc, x1, y1);
  // The pen must leave the context before it is deleted.
  gdi::SelectObject(dc, old);
  gdi::DeleteObject(pen);
}

void DrawBevel(HDC dc, const RECT& r, bool sunken) {
  COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), dark = GetSysColor(COLOR_3DDKSHADOW);
  COLORREF mid = GetSysColor(COLOR_BTNSHADOW), soft = GetSysColor(COLOR_3DLIGHT);
  COLORREF outerTL = sunken ? mid : soft, outerBR = sunken ? light : dark;
  COLORREF innerTL = sunken ? dark : light, innerBR = sunken ? soft : mid;
  // Right and bottom are exclusive: a box from 0 to 10 has its last pixels at 9. LineTo leaves out
  // its end point, hence the b + 1 below, which fills the bottom right corner.
  int l = r.left, t = r.top, rr = r.right - 1, b = r.bottom - 1;
  DrawLine(dc, l, b, l, t, outerTL);
  DrawLine(dc, l, t, rr, t, outerTL);
  DrawLine(dc, l, b, rr, b, outerBR);
  DrawLine(dc, rr, t, rr, b + 1, outerBR);
  DrawLine(dc, l + 1, b - 1, l + 1, t + 1, innerTL);
  DrawLine(dc, l + 1, t + 1, rr - 1, t + 1, innerTL);
  DrawLine(dc, l + 1, b - 1, rr - 1, b - 1, innerBR);
  DrawLine(dc, rr - 1, t + 1, rr - 1, b, innerBR);
}

void DrawEtchedFrame(HDC dc, const RECT& r) {
  RECT light{r.left + 1, r.top + 1, r.right, r.bottom};
  RECT shadow{r.left, r.top, r.right - 1, r.bottom - 1};
  // White goes first so that the shadow frame stays unbroken where the two cross.
  gdi::FrameRect(dc, &light, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
  gdi::FrameRect(dc, &shadow, GetSysColorBrush(COLOR_BTNSHADOW));
}

void DrawControlText(HDC dc, const char* text, int length, RECT r, UINT format, bool enabled, COLORREF ink) {
  gdi::SetBkMode(dc, gdi::TRANSPARENT);
  if (enabled) {
    gdi::SetTextColor(dc, ink);
    gdi::DrawText(dc, text, length, &r, format);
    return;
  }
  RECT below{r.left + 1, r.top + 1, r.right + 1, r.bottom + 1};
  gdi::SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
  gdi::DrawText(dc, text, length, &below, format);
  gdi::SetTextColor(dc, GetSysColor(COLOR_BTNSHADOW));
  gdi::DrawText(dc, text, length, &r, format);
}

void DrawRaisedBox(HDC dc, const RECT& r) {
  gdi::FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
  DrawBevel(dc, r, false);
}

HBRUSH ScrollTrackBrush() {
  static HBRUSH brush = [] {
    COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), face = GetSysColor(COLOR_BTNFACE);
    std::uint32_t pixels[64];
    for (int i = 0; i < 64; ++i) {
      // Row plus column decides: pixel 0 is light, 8 (row 1, column 0) face, 9 light again.
      COLORREF c = ((i / 8 + i % 8) % 2 == 0) ? light : face;
      // COLORREF keeps red in its low byte, the bitmap wants it in bits 16 to 23, so red and blue
      // change places.
      pixels[i] = (static_cast<std::uint32_t>(GetRValue(c)) << 16) | (GetGValue(c) << 8) | GetBValue(c);
    }
    HBITMAP bitmap = gdi::CreateBitmap(8, 8, 1, 32, pixels);
    HBRUSH made = gdi::CreatePatternBrush(bitmap);
    gdi::DeleteObject(bitmap);
    return made;
  }();
  return brush;
}

DWORD ButtonType(HWND hwnd) {
  Window* w = FindWindow(hwnd);
  // Zero would mean BS_PUSHBUTTON, so a window that is no button gets a value the mask can never
  // yield.
  if (w == nullptr || w->cls == nullptr || UpperCase(w->cls->name.c_str()) != "BUTTON") return 0xFFFFFFFF;
  return w->style & BS_TYPEMASK;
}

}  // namespace win::internal
