// The message queue of the user-interface thread.
//
// Policy: one user-interface thread owns every window and reads the queue.
// PostMessage, PostQuitMessage and RegisterWindowMessage may be called from
// any thread; PostMessage from another thread wakes a waiting GetMessage.
// Everything else belongs to the user-interface thread.
//
// Retrieval order, as the program's loops expect: posted messages first to
// last, then input (keys, characters, mouse), then WM_QUIT once asked for,
// then WM_PAINT for a window with an update region, then WM_TIMER for a
// timer that is due. Filters by window match the window and its
// descendants; a filter range of 0, 0 takes every message.
//
// Calls on a window that no longer exists answer FALSE (Post) or 0 (Send)
// and do nothing.
#pragma once

#include "base/wintypes.h"
#include "win/messages.h"

namespace win {

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
};

constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;
constexpr UINT PM_NOYIELD = 0x0002;

// Registered messages are numbered from here; the same name always gives the
// same number. 0 for an empty or null name.
constexpr UINT kFirstRegisteredMessage = 0xC000;
UINT RegisterWindowMessage(LPCSTR name);

// Appends a message for the window (null: for the thread itself, handed to
// nobody by DispatchMessage). FALSE when the window does not exist.
BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Asks the loop to end: GetMessage answers WM_QUIT (0) once the queue holds
// no posted messages.
void PostQuitMessage(int exitCode);

// Calls the window's procedure at once; 0 for a window that does not exist.
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Waits for the next message; 0 for WM_QUIT, -1 for a bad filter window.
BOOL GetMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax);
// Looks at the next message without waiting; TRUE when there was one.
BOOL PeekMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags);
// TRUE when a posted message in the filter range waits for the window or
// its descendants. Unlike PeekMessage it polls no input and takes nothing,
// so a busy loop can look often at little cost.
BOOL HasPostedMessage(HWND hwnd, UINT filterMin, UINT filterMax);
// Waits until a message is there to be read.
BOOL WaitMessage();
// Posts WM_CHAR (WM_SYSCHAR with Alt) for a key that makes a character.
BOOL TranslateMessage(const MSG* msg);
// Hands the message to its window's procedure (WM_TIMER with a callback
// calls the callback); returns what the procedure returned.
LRESULT DispatchMessage(const MSG* msg);

// Screen position of the mouse and time of the message last retrieved.
DWORD GetMessagePos();
LONG GetMessageTime();

// Milliseconds since the window system started. Headless it is a virtual
// clock that moves one millisecond on each reading, so that loops polling it
// end; tests move it on with AdvanceClock.
DWORD GetTickCount();

}  // namespace win
