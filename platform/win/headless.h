// The test interface of the headless back end: input as a person would make
// it, the virtual clock, and pictures of windows.
//
// Injected input reaches the program the way a display's input does: it is
// "now" at once for GetAsyncKeyState and GetCursorPos, and it becomes
// messages in the queue. Input given a delay is held back until the virtual
// clock reaches it, so a loop that polls the clock or the mouse sees it
// arrive while it polls.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/wintypes.h"

namespace win::headless {

// Destroys every window and forgets queue, timers, input, caret, clipboard
// and classes other than the system ones; makes sure the back end is
// headless with a virtual clock.
void Reset();

// Message boxes are written to standard error and answered with their
// first button, so that a test never waits on one; with true they show as
// on a display, to be answered with injected input. Reset goes back to false.
void ShowMessageBoxes(bool show);

// Moves the virtual clock on; the caret blinks as the time passes (and only
// then: waiting for a timer leaves it as it was).
void AdvanceClock(DWORD ms);

void InjectKey(UINT vk, bool down, DWORD delayMs = 0);
// Key down and up.
void PressKey(UINT vk);
// A character that arrives without a key (WM_CHAR), Windows-1252.
void InjectChar(char ch, DWORD delayMs = 0);
// Types the text: keys (with Shift where needed) for what the keyboard
// has, characters for the rest.
void TypeText(const std::string& text);
void InjectMouseMove(POINT screen, DWORD delayMs = 0);
// button is VK_LBUTTON, VK_RBUTTON or VK_MBUTTON, at the cursor position.
void InjectMouseButton(UINT button, bool down, DWORD delayMs = 0);
// Moves to the point and presses and releases the left button.
void Click(POINT screen);
void InjectWheel(int delta);
// Drops files (UTF-8 names) at the point; false when no window takes them.
bool InjectDropFiles(POINT screen, const std::vector<std::string>& files);
// The program gains or loses activation, as when the user switches away.
void InjectAppActivation(bool active);

// The pixel (0x00RRGGBB) at a client point of a window; 0 outside.
DWORD GetWindowPixel(HWND hwnd, POINT client);
// The same pixel as a display showed it when the program last waited for
// input (0 before that). Negative client points reach the frame, caption
// and menu bar.
DWORD GetShownPixel(HWND hwnd, POINT client);
// Writes the top-level window (frame and everything in it) as a PNG file.
bool SaveWindowPNG(HWND hwnd, const char* path);

// The beeps sounded since the last Reset.
int BeepCount();

// The caret belongs to the window and shows now.
bool CaretShownIn(HWND hwnd);

// The documents ShellExecute was asked to open (UTF-8), oldest first.
const std::vector<std::string>& OpenedDocuments();
// With true the desktop's opener refuses every document, as on a machine
// without a browser; Reset goes back to false.
void RefuseOpenDocuments(bool refuse);

// The cursor a display would show now. A system shape has no size; a
// cursor of the program's own has its picture's.
struct ShownCursor {
  bool visible = false;
  int width = 0;
  int height = 0;
  POINT hotSpot{};
  const std::uint8_t* bgra = nullptr;  // top row first, blue-green-red-alpha
};
ShownCursor CurrentCursor();

}  // namespace win::headless
