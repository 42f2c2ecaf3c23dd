// The static control: a label (left, centred or right, "&" marking an
// access letter unless SS_NOPREFIX) or a system icon (SS_ICON, the icon
// named by its text "#32516" and the like).
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "gfx/gdi.h"
#include "win/controlsInt.h"
#include "win/cursor.h"
#include "win/painting.h"
#include "win/sysmetrics.h"

namespace win::internal {
namespace {

struct IconLook {
  COLORREF disc;
  char sign;
};

IconLook LookOf(int icon) {
  switch (icon) {
    case IDI_HAND: return {RGB(200, 40, 40), 'x'};
    case IDI_QUESTION: return {RGB(40, 90, 190), '?'};
    case IDI_EXCLAMATION: return {RGB(230, 180, 0), '!'};
    default: return {RGB(40, 90, 190), 'i'};
  }
}

void PaintIcon(HDC dc, HWND hwnd, const RECT& client) {
  char text[16];
  GetWindowText(hwnd, text, sizeof text);
  IconLook look = LookOf(text[0] == '#' ? std::atoi(text + 1) : IDI_ASTERISK);
  int size = std::min<int>(32, std::min(client.right, client.bottom));
  HBRUSH disc = gdi::CreateSolidBrush(look.disc);
  HPEN pen = gdi::CreatePen(gdi::PS_SOLID, 1, look.disc);
  HGDIOBJ oldBrush = gdi::SelectObject(dc, disc);
  HGDIOBJ oldPen = gdi::SelectObject(dc, pen);
  gdi::Ellipse(dc, 0, 0, size, size);
  gdi::SelectObject(dc, oldBrush);
  gdi::SelectObject(dc, oldPen);
  gdi::DeleteObject(disc);
  gdi::DeleteObject(pen);
  gdi::LOGFONT lf{};
  lf.lfHeight = -(size * 2 / 3);
  lf.lfWeight = gdi::FW_BOLD;
  std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", "Times New Roman");
  HFONT font = gdi::CreateFontIndirect(&lf);
  HGDIOBJ oldFont = gdi::SelectObject(dc, font);
  gdi::SetBkMode(dc, gdi::TRANSPARENT);
  gdi::SetTextColor(dc, RGB(255, 255, 255));
  RECT r{0, 0, size, size};
  gdi::DrawText(dc, &look.sign, 1, &r, gdi::DT_CENTER | gdi::DT_VCENTER | gdi::DT_SINGLELINE | gdi::DT_NOPREFIX);
  gdi::SelectObject(dc, oldFont);
  gdi::DeleteObject(font);
}

void PaintText(HDC dc, HWND hwnd, DWORD style, RECT client) {
  char text[1024];
  int n = GetWindowText(hwnd, text, sizeof text);
  HGDIOBJ oldFont = gdi::SelectObject(dc, ControlFont(hwnd));
  DWORD type = style & SS_TYPEMASK;
  UINT lines = (style & SS_CENTERIMAGE) ? gdi::DT_SINGLELINE | gdi::DT_VCENTER : gdi::DT_WORDBREAK;
  UINT format = lines | ((style & SS_NOPREFIX) ? gdi::DT_NOPREFIX : 0) |
                (type == SS_CENTER ? gdi::DT_CENTER : type == SS_RIGHT ? gdi::DT_RIGHT : gdi::DT_LEFT);
  DrawControlText(dc, text, n, client, format, IsWindowEnabled(hwnd) != FALSE, gdi::GetTextColor(dc));
  gdi::SelectObject(dc, oldFont);
}

void Paint(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  if (dc == nullptr) return;
  RECT client;
  GetClientRect(hwnd, &client);
  HBRUSH brush = ControlBrush(hwnd, dc, WM_CTLCOLORSTATIC);
  gdi::FillRect(dc, &client, brush);
  auto style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
  if ((style & SS_TYPEMASK) == SS_ICON) {
    PaintIcon(dc, hwnd, client);
  } else {
    PaintText(dc, hwnd, style, client);
  }
  EndPaint(hwnd, &ps);
}

LRESULT StaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: Paint(hwnd); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_GETDLGCODE: return DLGC_STATIC;
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    case WM_SETTEXT: {
      LRESULT result = DefWindowProc(hwnd, message, wParam, lParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return result;
    }
    default: return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

}  // namespace

void RegisterStaticClass() {
  WNDCLASS wc{CS_PARENTDC | CS_GLOBALCLASS, StaticProc, 0, 0, nullptr, nullptr, LoadCursor(nullptr, IDC_ARROW),
              nullptr, nullptr, WC_STATIC};
  RegisterClass(&wc);
}

}  // namespace win::internal
