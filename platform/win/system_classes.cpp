// The classes that exist before the program registers its own. Controls
// ("button", "edit", "listbox", "scrollbar") join this list when they are
// built; until then "static" is the one the program copies.
#include "gfx/gdi.h"
#include "win/controlsInt.h"
#include "win/cursor.h"
#include "win/painting.h"
#include "win/sysmetrics.h"
#include "win/winInt.h"

namespace win::internal {
namespace {

constexpr DWORD SS_CENTER = 0x0001;
constexpr DWORD SS_RIGHT = 0x0002;
constexpr DWORD SS_NOPREFIX = 0x0080;

void PaintStatic(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  if (dc == nullptr) return;
  Window* w = FindWindow(hwnd);
  HWND parent = w->parent != nullptr ? w->parent : hwnd;
  auto brush = reinterpret_cast<HBRUSH>(SendMessage(parent, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                                    reinterpret_cast<LPARAM>(hwnd)));
  if ((w = FindWindow(hwnd)) != nullptr) {
    RECT client;
    GetClientRect(hwnd, &client);
    if (brush != nullptr) gdi::FillRect(dc, &client, brush);
    HGDIOBJ oldFont = w->font != nullptr ? gdi::SelectObject(dc, w->font) : nullptr;
    gdi::SetBkMode(dc, gdi::TRANSPARENT);
    UINT format = gdi::DT_WORDBREAK | ((w->style & SS_NOPREFIX) ? gdi::DT_NOPREFIX : 0) |
                  ((w->style & SS_CENTER) ? gdi::DT_CENTER : (w->style & SS_RIGHT) ? gdi::DT_RIGHT : gdi::DT_LEFT);
    gdi::DrawText(dc, w->text.c_str(), static_cast<int>(w->text.size()), &client, format);
    if (oldFont != nullptr) gdi::SelectObject(dc, oldFont);
  }
  EndPaint(hwnd, &ps);
}

LRESULT StaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      PaintStatic(hwnd);
      return 0;
    case WM_SETTEXT: {
      LRESULT result = DefWindowProc(hwnd, message, wParam, lParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return result;
    }
    default:
      return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

}  // namespace

void RegisterSystemClasses() {
  RegisterControlClasses();
  WNDCLASS staticClass{CS_PARENTDC | CS_GLOBALCLASS, StaticProc, 0, 0, nullptr, nullptr,
                       LoadCursor(nullptr, IDC_ARROW), nullptr, nullptr, "Static"};
  RegisterClass(&staticClass);
  RegisterMdiClientClass();
}

}  // namespace win::internal
