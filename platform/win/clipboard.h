// The clipboard. Data handed over with SetClipboardData belongs to the
// clipboard until it is emptied: a CF_BITMAP is deleted then. CF_TEXT
// handles are kept and handed back as they are (the program's global memory
// blocks); text with no block from the program arrives from the display as
// bytes, read with GetClipboardText.
#pragma once

#include <string>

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

// The clipboard's text in the program's code page, whoever put it there;
// false when it holds none.
bool GetClipboardText(std::string* text);
// Puts text (program's code page) on the clipboard, as the program's
// CF_TEXT block would, for the display and for GetClipboardText.
void SetClipboardText(const std::string& text);

}  // namespace win
