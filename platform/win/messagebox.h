// Message boxes and the warning sounds.
#pragma once

#include "base/wintypes.h"

namespace win {

constexpr UINT MB_OK = 0x0000;
constexpr UINT MB_OKCANCEL = 0x0001;
constexpr UINT MB_YESNOCANCEL = 0x0003;
constexpr UINT MB_YESNO = 0x0004;
constexpr UINT MB_ICONHAND = 0x0010;
constexpr UINT MB_ICONERROR = MB_ICONHAND;
constexpr UINT MB_ICONQUESTION = 0x0020;
constexpr UINT MB_ICONEXCLAMATION = 0x0030;
constexpr UINT MB_ICONASTERISK = 0x0040;
constexpr UINT MB_TASKMODAL = 0x2000;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Shows a modal message box and returns the button pressed. Text and caption
// are in the program's code page; a null caption reads "Error". It is a
// dialog of the window system's own, modal to its owner (the active window
// when none is given). Headless, unless headless::ShowMessageBoxes says
// otherwise, the box is written to standard error and answered with its
// first button.
int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

// Sounds the warning of the given message-box icon type (0xFFFFFFFF: a beep).
BOOL MessageBeep(UINT type);

}  // namespace win
