// Scrolling a list control by its scroll bar (the pixels already drawn move,
// and the window kind draws only the rows that came into view) and clicking
// a push button or other control of a window (routed to the kind's click
// procedure).
//
// Design notes.
//  The scroll state is program-wide: the caller names the list control, the
//  scroll code it tracks, the list's first row (old position) and, for
//  thumb tracking, the requested first row, then calls ScrollListControl
//  with the scroll bar and the same code.
//  1. Codes: 0 a step back, 1 a step on, 2 a page back, 3 a page on, any
//     other the requested position.
//  2. The new first row lies in [lowerBoundFactor * scrollStep, rowCount -
//     rows]; a scroll that does not move does nothing.
//  3. The kind's row-drawing procedure (table 7) gets the signed number of
//     rows that came into view: positive at the top (the first rows),
//     negative at the bottom (the last rows), as the list controllers'
//     LoadList takes it.
#pragma once

#include <cstdint>

#include "win/window.h"

struct ListScrollState {
  std::int32_t code;
  std::int32_t controlIndex;
  std::int32_t oldPosition;
  std::int32_t newPosition;
  std::int32_t lowerBoundFactor;
};

extern ListScrollState ListScroll;
// The control last clicked, or the scroll bar last used.
extern win::HWND ClickedControl;

// Sets the scroll state for a scroll of the current window's control at
// controlIndex: its first row becomes the old position.
void BeginListScroll(win::HWND bar, std::int32_t controlIndex, std::int32_t code, std::int32_t requested);
void ScrollListControl(win::HWND bar, std::int32_t code);
void ApplyListScrollPosition(std::int32_t invalidate);

// A scroll-bar request (SB_LINEUP .. SB_THUMBTRACK) from a list's SCROLLBAR
// child of the current window, or the wheel over a list: scrolls the list.
void HandleListScrollBar(win::HWND bar, std::int32_t request, std::int32_t thumbPosition);

// 0 when the control is none or disabled.
std::int32_t ClickControl(win::HWND control);
void DispatchControlClick();
void ClickDefaultButton();
void ClickCancelButton();
