// System metrics and colours of the window system's plain style.
#include "win/sysmetrics.h"

#include <array>

#include "gfx/gdi.h"
#include "win/backend.h"

namespace win {
namespace {

constexpr std::array<COLORREF, kSystemColourCount> kColours = {
    RGB(200, 200, 200),  // scroll bar
    RGB(58, 110, 165),   // desktop
    RGB(40, 80, 140),    // active caption
    RGB(160, 170, 180),  // inactive caption
    RGB(240, 240, 240),  // menu
    RGB(255, 255, 255),  // window
    RGB(0, 0, 0),        // window frame
    RGB(0, 0, 0),        // menu text
    RGB(0, 0, 0),        // window text
    RGB(255, 255, 255),  // caption text
    RGB(180, 180, 180),  // active border
    RGB(210, 210, 210),  // inactive border
    RGB(128, 128, 128),  // MDI workspace
    RGB(50, 100, 180),   // highlight
    RGB(255, 255, 255),  // highlight text
    RGB(224, 224, 224),  // button face
    RGB(160, 160, 160),  // button shadow
    RGB(128, 128, 128),  // grey text
    RGB(0, 0, 0),        // button text
    RGB(235, 235, 235),  // inactive caption text
    RGB(255, 255, 255),  // button highlight
    RGB(64, 64, 64),     // dark shadow
    RGB(235, 235, 235),  // 3-D light
    RGB(0, 0, 0),        // tooltip text
    RGB(255, 255, 225),  // tooltip background
};

}  // namespace

int GetSystemMetrics(int index) {
  RECT screen = internal::GetBackend().ScreenRect();
  RECT work = internal::GetBackend().WorkArea();
  switch (index) {
    case SM_CXSCREEN: return screen.right - screen.left;
    case SM_CYSCREEN: return screen.bottom - screen.top;
    case SM_CXFULLSCREEN: return work.right - work.left;
    case SM_CYFULLSCREEN: return work.bottom - work.top - 20;
    case SM_CXMAXIMIZED: return work.right - work.left + 8;
    case SM_CYMAXIMIZED: return work.bottom - work.top + 8;
    case SM_CXVSCROLL: case SM_CYHSCROLL: case SM_CYVSCROLL: case SM_CXHSCROLL: return 16;
    case SM_CYVTHUMB: case SM_CXHTHUMB: return 16;
    case SM_CYCAPTION: return 20;
    case SM_CYSMCAPTION: return 16;
    case SM_CXSIZE: case SM_CYSIZE: return 18;
    case SM_CXBORDER: case SM_CYBORDER: return 1;
    case SM_CXEDGE: case SM_CYEDGE: return 2;
    case SM_CXDLGFRAME: case SM_CYDLGFRAME: return 3;
    case SM_CXFRAME: case SM_CYFRAME: return 4;
    case SM_CYMENU: return 20;
    case SM_CXICON: case SM_CYICON: case SM_CXCURSOR: case SM_CYCURSOR: return 32;
    case SM_SWAPBUTTON: return 0;
    case SM_CXMIN: return 112;
    case SM_CYMIN: return 27;
    case SM_CXMINIMIZED: return 160;
    case SM_CYMINIMIZED: return 28;
    case SM_CXDOUBLECLK: case SM_CYDOUBLECLK: return 4;
    case SM_CMOUSEBUTTONS: return 3;
    case SM_MOUSEWHEELPRESENT: return 1;
    default: return 0;
  }
}

COLORREF GetSysColor(int index) {
  if (index < 0 || index >= kSystemColourCount) return 0;
  return kColours[static_cast<size_t>(index)];
}

HBRUSH GetSysColorBrush(int index) {
  static std::array<HBRUSH, kSystemColourCount> brushes{};
  if (index < 0 || index >= kSystemColourCount) return nullptr;
  HBRUSH& brush = brushes[static_cast<size_t>(index)];
  if (brush == nullptr) brush = gdi::CreateSolidBrush(GetSysColor(index));
  return brush;
}

BOOL SystemParametersInfo(UINT action, UINT, void* value, UINT) {
  if (value == nullptr) return FALSE;
  switch (action) {
    case SPI_GETWORKAREA:
      *static_cast<RECT*>(value) = internal::GetBackend().WorkArea();
      return TRUE;
    case SPI_GETWHEELSCROLLLINES:
      *static_cast<UINT*>(value) = 3;
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace win
