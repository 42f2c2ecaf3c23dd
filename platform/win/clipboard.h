// The clipboard. Data handed over with SetClipboardData belongs to the
// clipboard until it is emptied or replaced: a CF_BITMAP is deleted then,
// a CF_TEXT global memory block freed. CF_TEXT is a global block of
// zero-ended text in the program's code page; it reaches the desktop's
// clipboard as UTF-8 when it is set, and GetClipboardData(CF_TEXT) answers
// the desktop's text as such a block (owned by the clipboard) when another
// program put it there.
#pragma once

#include "win/window.h"

namespace win {

constexpr UINT CF_TEXT = 1;
constexpr UINT CF_BITMAP = 2;

BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
BOOL EmptyClipboard();
HANDLE SetClipboardData(UINT format, HANDLE data);
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
HWND GetClipboardOwner();

}  // namespace win
