// The frame window procedure: the MDI frame's registered messages (menu
// changes, engine notifications, outside requests), its menu and
// accelerator commands (the Window menu and About it handles itself, every
// other command goes to DoMenuCommand), the menu help shown in the status
// bar, and the orderly close of the program: the company file is closed
// first and the frame closes only when that succeeded.
#pragma once

#include <cstdint>

#include "win/window.h"

constexpr const char* kFrameWindowClass = "ZORVFrameClass";
constexpr std::int32_t kFirstMdiChildId = 20806;
constexpr std::int16_t kMenuHelpBase = 16400;
constexpr std::int16_t kSystemMenuHelp = 16415;

win::LRESULT FrameWndProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);
// The frame's command ids: menu x 100 + item.
void FrameCommand(std::int32_t id, win::WPARAM wParam, win::LPARAM lParam);
