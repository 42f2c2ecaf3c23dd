// Private declarations of the menus: the menu records, the menu bar and
// the tracking loop.
#pragma once

#include <string>
#include <vector>

#include "win/menus.h"
#include "win/winInt.h"

namespace win::internal {

struct MenuItem {
  UINT flags = 0;  // MF_ state and kind bits
  UINT_PTR id = 0;
  HMENU popup = nullptr;
  std::string text;
  std::uintptr_t data = 0;  // owner-drawn items
};

struct Menu {
  std::vector<MenuItem> items;
};

Menu* FindMenu(HMENU menu);

// The menu bar band of a top-level window, in window coordinates.
RECT MenuBarBand(const Window* w);
// The bar titles' rectangles, in window coordinates.
std::vector<RECT> MenuBarTitleRects(HWND hwnd, HDC dc);
void DrawMenuBarTitles(HWND hwnd, HDC dc, int selected);

// Tracking (menu_tracking.cpp). barIndex: the bar title to start at;
// open: drop it down at once.
void TrackMenuBar(HWND hwnd, int barIndex, bool open, bool byMouse);
// The bar title being tracked for the window, -1 when none.
int TrackedBarTitle(HWND hwnd);

void RegisterMenuClass();

}  // namespace win::internal

namespace win::internal {

// Hooks of the window system's frame handling (nonclient.cpp,
// defwindowproc.cpp): drawing the bar's titles into its band, a press in
// the band, and Alt, F10 and Alt+letter.
void PaintMenuBar(HWND hwnd, HDC dc);
bool MenuBarMouseDown(HWND hwnd, POINT windowPoint);
void MenuBarKeyMessage(HWND hwnd, UINT message, WPARAM wParam);

// An item's access letter (after a single "&"), lower case; 0 without one.
char MenuAccessLetter(const std::string& text);
// The Window menu's item for document index (from 0) of that title: its
// number, the first nine marked as access keys, then the title with each
// "&" shown as itself.
std::string MdiWindowListItemText(size_t index, const std::string& title);

}  // namespace win::internal
