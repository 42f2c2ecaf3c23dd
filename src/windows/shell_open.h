// Small shared window services: opening a document or address with the
// desktop's own program, repainting a window at once, and the face name
// of a device context's font.
#pragma once

#include <string>

#include "gfx/gdi.h"
#include "win/window.h"

// Asks the desktop to open the path (default verb, owned by the frame);
// nothing for an empty path, and a failure is not reported.
void ShellOpenFile(const char* path);
void UpdateWindowNow(win::HWND window);
// The face name of the context's font, at most maxLength characters.
std::string GetTextFaceString(gdi::HDC dc, int maxLength);
