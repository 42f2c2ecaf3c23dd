// The caption bar the designer's element dialogs share: the kind's title
// (1097) centred at its text extent in the bar's area (1117), painted with
// the bar (1119) in the system caption colours.
#pragma once

#include <cstdint>
#include <string>

#include "gfx/gdi.h"
#include "win/window.h"

constexpr int kCaptionTitle = 1097;
constexpr int kCaptionArea = 1117;
constexpr int kCaptionBar = 1119;

void ShowCaptionTitle(win::HWND dialog, const std::string& title);
// The answer to a static asking for its colours when it belongs to the
// caption bar: the caption text colour on the active caption's brush.
// False for any other control.
bool CaptionBarColours(win::HWND dialog, gdi::HDC dc, win::HWND control, std::intptr_t* brush);
