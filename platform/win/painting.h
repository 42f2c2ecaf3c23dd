// Painting: update regions, WM_PAINT, device contexts on windows, scrolling.
//
// Policy. Invalidating adds to the window's update area (client
// coordinates); children are invalidated with their parent unless the parent
// clips them (WS_CLIPCHILDREN). However many times a window is invalidated,
// the queue hands out one WM_PAINT for it, covering the union, once nothing
// else is waiting; BeginPaint empties the update area. A device context of a
// window draws into its top-level window's surface, clipped to the window's
// visible part (and, from BeginPaint, to the update area). A window with
// redrawing turned off (WM_SETREDRAW FALSE) gathers invalidation but is not
// painted until it is turned back on.
#pragma once

#include "win/window.h"

namespace win {

struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase;
  RECT rcPaint;
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[32];
};

// A null window invalidates every window.
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
BOOL InvalidateRgn(HWND hwnd, HRGN region, BOOL erase);
BOOL ValidateRect(HWND hwnd, const RECT* rect);
BOOL ValidateRgn(HWND hwnd, HRGN region);
// Sends WM_PAINT at once when the window has something to paint.
BOOL UpdateWindow(HWND hwnd);
BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase);
// Sets region to the update area; answers the region's kind (NULLREGION 1,
// SIMPLEREGION 2, COMPLEXREGION 3), 0 for a bad window.
int GetUpdateRgn(HWND hwnd, HRGN region, BOOL erase);

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint);
// The window's client area; null: the whole screen.
HDC GetDC(HWND hwnd);
// The whole window, non-client parts included.
HDC GetWindowDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC dc);
HWND WindowFromDC(HDC dc);
// Has the frame's menu bar band drawn again.
BOOL DrawMenuBar(HWND hwnd);

constexpr UINT SW_SCROLLCHILDREN = 0x0001;
constexpr UINT SW_INVALIDATE = 0x0002;
constexpr UINT SW_ERASE = 0x0004;
// Moves the pixels of the area (client coordinates) by dx, dy; the part
// left uncovered is returned in updateRegion / updateRect. A part of the
// area hidden behind other windows is repainted rather than moved.
int ScrollWindowEx(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN updateRegion,
                   RECT* updateRect, UINT flags);
BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip);
// The same on a window's device context, without invalidating anything.
BOOL ScrollDC(HDC dc, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN updateRegion, RECT* updateRect);

}  // namespace win
