// System metrics and colours of the window system's classic 3D style: one
// face grey (192, 192, 192) for dialogs, menus and controls.
#include "win/sysmetrics.h"

#include <array>

#include "gfx/gdi.h"
#include "win/backend.h"

namespace win {
namespace {

constexpr std::array<COLORREF, kSystemColourCount> kColours = {
    RGB(192, 192, 192),  // scroll bar
    RGB(0, 128, 128),    // desktop
    RGB(0, 0, 128),      // active caption
    RGB(128, 128, 128),  // inactive caption
    RGB(192, 192, 192),  // menu
    RGB(255, 255, 255),  // window
    RGB(0, 0, 0),        // window frame
    RGB(0, 0, 0),        // menu text
    RGB(0, 0, 0),        // window text
    RGB(255, 255, 255),  // caption text
    RGB(192, 192, 192),  // active border
    RGB(192, 192, 192),  // inactive border
    RGB(128, 128, 128),  // MDI workspace
    RGB(0, 0, 128),      // highlight
    RGB(255, 255, 255),  // highlight text
    RGB(192, 192, 192),  // button face
    RGB(128, 128, 128),  // button shadow
    RGB(128, 128, 128),  // grey text
    RGB(0, 0, 0),        // button text
    RGB(192, 192, 192),  // inactive caption text
    RGB(255, 255, 255),  // button highlight
    RGB(0, 0, 0),        // dark shadow
    RGB(223, 223, 223),  // 3-D light
    RGB(0, 0, 0),        // tooltip text
    RGB(255, 255, 225),  // tooltip background
};

}  // namespace

int GetSystemMetrics(int index) {
  // Only the screen's own metrics ask the display.
  switch (index) {
    case SM_CXSCREEN: case SM_CYSCREEN: {
      const RECT screen = internal::GetBackend().ScreenRect();
      return index == SM_CXSCREEN ? screen.right - screen.left : screen.bottom - screen.top;
    }
    case SM_CXFULLSCREEN: case SM_CYFULLSCREEN: case SM_CXMAXIMIZED: case SM_CYMAXIMIZED: {
      const RECT work = internal::GetBackend().WorkArea();
      if (index == SM_CXFULLSCREEN) return work.right - work.left;
      if (index == SM_CYFULLSCREEN) return work.bottom - work.top - 20;
      return index == SM_CXMAXIMIZED ? work.right - work.left + 8 : work.bottom - work.top + 8;
    }
    default: break;
  }
  switch (index) {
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
