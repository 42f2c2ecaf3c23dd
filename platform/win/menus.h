// Menus: the frame's menu bar, drop-down and pop-up menus, and tracking
// them with the mouse and the keyboard.
//
// Policy. A menu handle that does not exist answers FALSE, null or -1 as
// the classic calls do. Items are found by command id (MF_BYCOMMAND, also
// inside pop-ups) or by position (MF_BYPOSITION). Choosing an item of the
// menu bar posts WM_COMMAND (the id, 0) to the window; before a drop-down
// opens its owner gets WM_INITMENUPOPUP, and each selection change sends
// WM_MENUSELECT (MAKELONG(id or pop-up position, flags), menu). Tracking is
// a modal loop: it ends when an item is chosen, on Escape, or on a click
// outside. The Window menu of an MDI frame shows the client's children
// after its own items; choosing one activates it.
#pragma once

#include "win/window.h"

namespace win {

constexpr UINT MF_INSERT = 0x0000;
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_MENUBARBREAK = 0x0020;
constexpr UINT MF_MENUBREAK = 0x0040;
constexpr UINT MF_HILITE = 0x0080;
constexpr UINT MF_OWNERDRAW = 0x0100;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_SEPARATOR = 0x0800;
constexpr UINT MF_SYSMENU = 0x2000;
constexpr UINT MF_MOUSESELECT = 0x8000;

constexpr UINT TPM_LEFTBUTTON = 0x0000;
constexpr UINT TPM_RIGHTBUTTON = 0x0002;
constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_CENTERALIGN = 0x0004;
constexpr UINT TPM_RIGHTALIGN = 0x0008;
constexpr UINT TPM_TOPALIGN = 0x0000;
constexpr UINT TPM_BOTTOMALIGN = 0x0020;
constexpr UINT TPM_NONOTIFY = 0x0080;
constexpr UINT TPM_RETURNCMD = 0x0100;

HMENU CreateMenu();
// The menu resource of the program file with the name, as a menu bar: a
// classic menu template (a 4-byte header, then per item a flags word, the
// command word unless it is a pop-up, and a zero-terminated text; flag 0x80
// ends a level). Null when there is none or it is malformed. The instance is
// ignored.
HMENU LoadMenu(HINSTANCE instance, LPCSTR name);
HMENU CreatePopupMenu();
// Destroys the menu and the pop-ups it holds.
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);
// With MF_POPUP, idOrPopup is the pop-up menu; with MF_OWNERDRAW, text is
// the item's data handed back in WM_MEASUREITEM / WM_DRAWITEM.
BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR idOrPopup, LPCSTR text);
BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, LPCSTR text);
BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, LPCSTR text);
// Takes the item out; RemoveMenu keeps a pop-up it held, DeleteMenu
// destroys it.
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);
// Both answer the item's previous state (MF_GRAYED | MF_DISABLED, resp.
// MF_CHECKED), -1 when there is no such item.
UINT EnableMenuItem(HMENU menu, UINT item, UINT flags);
DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags);
// The item's flags (a pop-up's item count in the high byte); -1 when none.
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
// Copies at most size - 1 characters; answers the number copied.
int GetMenuString(HMENU menu, UINT item, LPSTR buffer, int size, UINT flags);
int GetMenuItemCount(HMENU menu);
// -1 for a pop-up or no item.
UINT GetMenuItemID(HMENU menu, int position);
HMENU GetSubMenu(HMENU menu, int position);

HMENU GetMenu(HWND hwnd);
// The window's system menu (Restore, Move, Size, Minimize, Maximize,
// Close), made on first use and destroyed with the window. Its Close
// greyed greys the caption's close button, which then closes nothing.
HMENU GetSystemMenu(HWND hwnd, BOOL revert);
// Gives a top-level window its menu bar (null: none); the client area
// shrinks or grows to make room.
BOOL SetMenu(HWND hwnd, HMENU menu);

// Shows the pop-up at the screen point and tracks it. With TPM_RETURNCMD
// the answer is the chosen id (0 when none) and nothing is posted; else
// WM_COMMAND is posted to the window and the answer is TRUE when an item
// was chosen. TPM_NONOTIFY leaves out WM_INITMENUPOPUP and WM_MENUSELECT.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND hwnd, const RECT* reservedRect);

}  // namespace win
