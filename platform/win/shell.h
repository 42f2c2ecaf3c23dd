// Shell calls: opening a document with its program, and files dropped on a
// window.
#pragma once

#include <cstdint>

#include "win/window.h"

namespace win {

struct HDROP__;
using HDROP = HDROP__*;

// The verb "open" (or null) hands the file (program code page) to the
// desktop's opener, xdg-open, started with an argument list and waited for
// only a moment, to learn whether it found nothing to open the file with;
// headless the request is recorded (and refused when a test says so).
// Answers a value above 32 on success, 2 (file not found) for a missing file
// name, 31 (no association) for other verbs and for an opener that could
// not start or could not open the file.
constexpr std::uintptr_t SE_ERR_NOASSOC = 31;

HINSTANCE ShellExecute(HWND hwnd, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory, int show);

// Whether the window takes files dropped on it (WM_DROPFILES, wParam the
// HDROP, which the receiver ends with DragFinish).
void DragAcceptFiles(HWND hwnd, BOOL accept);
// index 0xFFFFFFFF: the number of files; otherwise copies that file's name
// (program code page) and answers its length (without the terminator).
UINT DragQueryFile(HDROP drop, UINT index, LPSTR buffer, UINT size);
BOOL DragQueryPoint(HDROP drop, POINT* point);
void DragFinish(HDROP drop);

}  // namespace win
