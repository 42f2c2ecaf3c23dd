// The caret: one per program, belonging to one window, shown while its hide
// count is zero. It is drawn by inverting its rectangle, taken away while
// its window's top-level surface is drawn and put back afterwards. It
// blinks by the window system's clock, turning every caret blink time; it
// shows again at once when it is shown or moved. Headless it turns only
// when a test moves the clock on, so pictures stay the same from run to run.
#pragma once

#include "win/window.h"

namespace win {

// bitmap is accepted for the call's shape and not drawn; a zero width or
// height takes the border width / the system's caret height.
BOOL CreateCaret(HWND hwnd, HBITMAP bitmap, int width, int height);
BOOL DestroyCaret();
BOOL ShowCaret(HWND hwnd);
BOOL HideCaret(HWND hwnd);
BOOL SetCaretPos(int x, int y);
BOOL GetCaretPos(POINT* point);
UINT GetCaretBlinkTime();
BOOL SetCaretBlinkTime(UINT ms);

}  // namespace win
