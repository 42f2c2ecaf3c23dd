// The clipboard. Data handed over with SetClipboardData belongs to the
// clipboard until it is emptied or replaced: a CF_BITMAP or CF_PALETTE is
// deleted then, a CF_TEXT or CF_DIB global memory block freed. A CF_DIB
// block holds a packed device-independent bitmap (header, colours, bits);
// only this program's own pictures are held, the desktop's are not read. CF_TEXT is a global block of
// zero-ended text in the program's code page; it reaches the desktop's
// clipboard as UTF-8 when it is set, and GetClipboardData(CF_TEXT) answers
// the desktop's text as such a block (owned by the clipboard) when another
// program put it there.
#pragma once

#include "win/window.h"

namespace win {

constexpr UINT CF_TEXT = 1;
constexpr UINT CF_BITMAP = 2;
constexpr UINT CF_DIB = 8;
constexpr UINT CF_PALETTE = 9;

BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
BOOL EmptyClipboard();
HANDLE SetClipboardData(UINT format, HANDLE data);
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
HWND GetClipboardOwner();

}  // namespace win
