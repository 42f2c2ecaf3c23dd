// MDI: a frame window whose client area holds an MDI client window
// ("MDIClient"), which holds the document windows (MDI children).
//
// Policy. The client keeps its children in creation order and gives them
// the command ids firstChildId, firstChildId + 1, ... in that order, closing
// the gap when one goes; the active child is the one in front. Activating a
// child sends WM_MDIACTIVATE (wParam: the child losing activation, lParam:
// the child gaining it) first to the child losing it and then to the child
// gaining it, which also receives the focus. When a maximised child loses
// activation the child gaining it is maximised in its place.
//
// Tiling MDITILE_VERTICAL puts the children in columns side by side
// (ceil(sqrt(n)) columns, extra rows in the last columns); MDITILE_HORIZONTAL
// puts them in rows one above the other. Cascading steps each child by the
// caption height plus the frame width, the front child last. Minimised
// children are left out of both and lined up along the bottom by arrange
// icons.
#pragma once

#include <string>
#include <vector>

#include "win/window.h"

namespace win {

struct CLIENTCREATESTRUCT {
  HMENU hWindowMenu;
  UINT idFirstChild;
};

struct MDICREATESTRUCT {
  LPCSTR szClass;
  LPCSTR szTitle;
  HINSTANCE hOwner;
  int x;
  int y;
  int cx;
  int cy;
  DWORD style;
  LPARAM lParam;
};

constexpr WPARAM MDITILE_VERTICAL = 0x0000;
constexpr WPARAM MDITILE_HORIZONTAL = 0x0001;
constexpr WPARAM MDITILE_SKIPDISABLED = 0x0002;

HWND CreateMDIWindow(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width, int height,
                     HWND client, HINSTANCE instance, LPARAM param);

// Default handling of the frame: window-list commands activate their child,
// the client fills the frame's client area on WM_SIZE, focus goes on to the
// client's active child.
LRESULT DefFrameProc(HWND frame, HWND client, UINT message, WPARAM wParam, LPARAM lParam);
// Default handling of a child: close goes through the client, activation
// by the mouse or focus activates the child, system commands maximise,
// minimise and restore it.
LRESULT DefMDIChildProc(HWND child, UINT message, WPARAM wParam, LPARAM lParam);
// Ctrl+F4 closes the active child, Ctrl+F6 and Ctrl+Tab move to the next
// one; TRUE when the message was one of these.
BOOL TranslateMDISysAccel(HWND client, MSG* msg);

// One line of the Window menu's list of children, for the menu code to show.
struct MdiWindowListEntry {
  UINT id;
  HWND child;
  std::string title;
  bool active;
};
// The client's children as the Window menu lists them; empty for a window
// that is not an MDI client.
std::vector<MdiWindowListEntry> GetMdiWindowList(HWND client);
// The menu given to the client for its window list (CLIENTCREATESTRUCT or
// WM_MDISETMENU).
HMENU GetMdiWindowMenu(HWND client);

}  // namespace win
