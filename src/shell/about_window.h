// The About window: a small window over the frame with the program's title
// and resource version; it closes with its close box or Escape.
#pragma once

#include "win/window.h"

void OpenAboutWindow();
void CloseAboutWindow();
// The open About window, null when none.
win::HWND AboutWindowHandle();
