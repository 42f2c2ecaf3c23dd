// The scroll bars of a window (WS_HSCROLL, WS_VSCROLL), drawn by the window
// system in the window's frame. Clicking them sends WM_HSCROLL / WM_VSCROLL
// with SB_LINE* or SB_PAGE* and then SB_ENDSCROLL. Dragging the thumb
// captures the mouse: each move sends SB_THUMBTRACK with the tracked
// position, the release SB_THUMBPOSITION with the final one and then
// SB_ENDSCROLL; the bar's position stays until the program sets it. The
// scroll-bar control (SB_CTL) comes with the controls and drags the same.
#pragma once

#include "win/window.h"

namespace win {

constexpr int SB_HORZ = 0;
constexpr int SB_VERT = 1;
constexpr int SB_CTL = 2;
constexpr int SB_BOTH = 3;

constexpr UINT SIF_RANGE = 0x0001;
constexpr UINT SIF_PAGE = 0x0002;
constexpr UINT SIF_POS = 0x0004;
constexpr UINT SIF_TRACKPOS = 0x0010;
constexpr UINT SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;

struct SCROLLINFO {
  UINT cbSize;
  UINT fMask;
  int nMin;
  int nMax;
  UINT nPage;
  int nPos;
  int nTrackPos;
};

// Positions are kept within the range; the answer is the previous position.
// SIF_TRACKPOS reads the dragged thumb's position (the position otherwise).
int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw);
int GetScrollPos(HWND hwnd, int bar);
BOOL SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw);
BOOL GetScrollRange(HWND hwnd, int bar, int* minPos, int* maxPos);
int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* info, BOOL redraw);
BOOL GetScrollInfo(HWND hwnd, int bar, SCROLLINFO* info);
BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show);

}  // namespace win
