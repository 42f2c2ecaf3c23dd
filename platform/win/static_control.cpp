// The static control: a label (left, centred or right, "&" marking an
// access letter unless SS_NOPREFIX) or an icon (SS_ICON) named by its text:
// a system icon by number ("#32516" and the like), else the program file's
// icon of that name. Setting the text shows another icon. A black
// rectangle (SS_BLACKRECT) is filled with the window frame colour.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "gfx/gdi.h"
#include "win/controlsInt.h"
#include "win/cursor.h"
#include "win/painting.h"
#include "win/program_resources.h"
#include "win/sysmetrics.h"

namespace win::internal {
namespace {

// The classic system icons: an error is a red disc with a white cross, a
// warning a yellow triangle with a black mark, a question or information a
// white speech balloon with a blue mark.
enum class IconShape { kDisc, kTriangle, kBalloon };

struct IconLook {
  IconShape shape;
  COLORREF fill;
  COLORREF ink;
  char sign;
};

IconLook LookOf(int icon) {
  switch (icon) {
    case IDI_HAND: return {IconShape::kDisc, RGB(200, 40, 40), RGB(255, 255, 255), 'x'};
    case IDI_QUESTION: return {IconShape::kBalloon, RGB(255, 255, 255), RGB(0, 0, 200), '?'};
    case IDI_EXCLAMATION: return {IconShape::kTriangle, RGB(255, 255, 0), RGB(0, 0, 0), '!'};
    default: return {IconShape::kBalloon, RGB(255, 255, 255), RGB(0, 0, 200), 'i'};
  }
}

// The shape in the square, answering where its mark goes.
RECT PaintIconShape(HDC dc, const IconLook& look, int size) {
  HBRUSH fill = gdi::CreateSolidBrush(look.fill);
  HPEN pen = gdi::CreatePen(gdi::PS_SOLID, 1, look.shape == IconShape::kDisc ? look.fill : RGB(0, 0, 0));
  HGDIOBJ oldBrush = gdi::SelectObject(dc, fill);
  HGDIOBJ oldPen = gdi::SelectObject(dc, pen);
  RECT mark{0, 0, size, size};
  if (look.shape == IconShape::kDisc) {
    gdi::Ellipse(dc, 0, 0, size, size);
  } else if (look.shape == IconShape::kTriangle) {
    POINT corners[] = {{size / 2, 1}, {size - 1, size - 2}, {0, size - 2}};
    gdi::Polygon(dc, corners, 3);
    mark = RECT{0, size / 4, size, size};
  } else {
    POINT tail[] = {{size / 4, size * 3 / 4 - 2}, {size / 8, size - 1}, {size / 2, size * 3 / 4}};
    gdi::Polygon(dc, tail, 3);
    gdi::Ellipse(dc, 0, 0, size, size * 4 / 5);
    mark = RECT{0, 0, size, size * 4 / 5};
  }
  gdi::SelectObject(dc, oldBrush);
  gdi::SelectObject(dc, oldPen);
  gdi::DeleteObject(fill);
  gdi::DeleteObject(pen);
  return mark;
}

struct IconPixels {
  int width = 0;
  int height = 0;
  const std::uint8_t* bgra = nullptr;
};

int Word16(const std::uint8_t* data) { return data[0] | data[1] << 8; }

// The program's icon of the name; false when there is none or its sizes do
// not agree with its length.
bool FindProgramIcon(const char* name, IconPixels* icon) {
  const ProgramResource* r = FindProgramResourceByName(RT_ICON, name);
  if (r == nullptr || r->size < 4) return false;
  icon->width = Word16(r->data);
  icon->height = Word16(r->data + 2);
  icon->bgra = r->data + 4;
  return r->size == 4 + static_cast<std::size_t>(icon->width) * icon->height * 4;
}

// The icon at its own size from the control's top-left corner. Pixels of
// at least half opacity cover the background; the others leave it showing:
// the background is cleared under a mask, then the picture added.
void PaintProgramIcon(HDC dc, const IconPixels& icon) {
  const std::size_t count = static_cast<std::size_t>(icon.width) * icon.height;
  std::vector<std::uint32_t> mask(count), picture(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* p = icon.bgra + 4 * i;
    const bool opaque = p[3] >= 128;
    mask[i] = opaque ? 0 : 0x00FFFFFF;
    picture[i] = opaque ? static_cast<std::uint32_t>(p[0] | p[1] << 8 | p[2] << 16) : 0;
  }
  gdi::BITMAPINFO info{};
  info.bmiHeader = gdi::BITMAPINFOHEADER{sizeof(gdi::BITMAPINFOHEADER), icon.width, -icon.height, 1, 32};
  gdi::StretchDIBits(dc, 0, 0, icon.width, icon.height, 0, 0, icon.width, icon.height, mask.data(), &info,
                     gdi::DIB_RGB_COLORS, gdi::SRCAND);
  gdi::StretchDIBits(dc, 0, 0, icon.width, icon.height, 0, 0, icon.width, icon.height, picture.data(), &info,
                     gdi::DIB_RGB_COLORS, gdi::SRCPAINT);
}

void PaintIcon(HDC dc, HWND hwnd, const RECT& client) {
  char text[64];
  GetWindowText(hwnd, text, sizeof text);
  if (text[0] != '#') {
    IconPixels icon;
    if (FindProgramIcon(text, &icon)) PaintProgramIcon(dc, icon);
    return;
  }
  IconLook look = LookOf(std::atoi(text + 1));
  int size = std::min<int>(32, std::min(client.right, client.bottom));
  RECT mark = PaintIconShape(dc, look, size);
  gdi::LOGFONT lf{};
  lf.lfHeight = -(size * 2 / 3);
  lf.lfWeight = gdi::FW_BOLD;
  std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", "Times New Roman");
  HFONT font = gdi::CreateFontIndirect(&lf);
  HGDIOBJ oldFont = gdi::SelectObject(dc, font);
  gdi::SetBkMode(dc, gdi::TRANSPARENT);
  gdi::SetTextColor(dc, look.ink);
  gdi::DrawText(dc, &look.sign, 1, &mark, gdi::DT_CENTER | gdi::DT_VCENTER | gdi::DT_SINGLELINE | gdi::DT_NOPREFIX);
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
  auto style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
  const DWORD type = style & SS_TYPEMASK;
  HBRUSH brush = type == SS_BLACKRECT ? GetSysColorBrush(COLOR_WINDOWFRAME) : ControlBrush(hwnd, dc, WM_CTLCOLORSTATIC);
  gdi::FillRect(dc, &client, brush);
  if (type == SS_ICON) {
    PaintIcon(dc, hwnd, client);
  } else if (type != SS_BLACKRECT) {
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
