// Toolbox windows: every window of the program is made from a 'WIND'
// resource by GetNewWindow, as an MDI child of the frame's client or, for a
// reference value of 1, as a free-standing dialog-style window; it is placed
// at its kind's remembered place, centred over the client (dialog-style) or
// cascaded from the front window. Around it, the small window services the
// window manager uses.
//
// Policy: a missing 'WIND' ends the program with its message; an MDI child
// the client refuses gives null.
#pragma once

#include <cstdint>

#include "base/wintypes.h"
#include "win/controls.h"
#include "win/menus.h"
#include "win/window.h"

constexpr const char* kChildWindowClass = "ZORVChildClass";
constexpr const char* kDialogWindowClass = "ZORVDialogClass";
constexpr std::int32_t kStrWindowNotAvailable = 297;
// The window resource that may open free-standing.
constexpr std::int32_t kFreeStandingWindowId = 9500;
// Extra window bytes the two classes need: the reference value in word 0.
constexpr int kToolboxWindowExtraBytes = 16;

// The frame window and its MDI client, set by the shell at start-up.
extern win::HWND FrameWindow;
extern win::HWND MdiClientWindow;

// Kind whose window resource is being turned into a window; -1 for none.
// GetNewWindow reads it for the remembered placement and resets it.
extern std::int32_t KindBeingOpened;
// The one-shot request that makes window resource 9500 free-standing.
extern bool FreeStandingWindowRequest;

// The remembered placement of a window kind, as the signed-on user's
// settings keep it (packed left, top, right, bottom in resource units);
// answers false when there is none or placements are not remembered.
using PlacementReader = bool (*)(std::int32_t kind, std::int16_t rect[4]);
void SetPlacementReader(PlacementReader reader);
// Keeps a window kind's placement (its client rectangle in MDI client
// coordinates, on the screen) for the signed-on user.
using PlacementWriter = void (*)(std::int32_t kind, const win::RECT& client);
void SetPlacementWriter(PlacementWriter writer);
// Remembers the placement of a closing MDI child of the kind through the
// writer (nothing for a dialog-style window, or with no writer).
void SaveWindowPlacement(std::int32_t kind, win::HWND hwnd);

// Marks the cached copy of window resource id as a dialog-class pop-up
// (window type and reference value 1) for as long as someone holds it.
void ForceDialogWindowResource(std::int32_t id);
win::HWND GetNewWindow(std::int32_t id);
win::HWND FrontWindow();
void AdjustWindowRectForFrame(win::RECT* rect, bool dialogFrame);
void ScreenRectToParent(win::HWND hwnd, win::RECT* rect);
void GetWindowRectInParent(win::HWND hwnd, win::RECT* rect);
void MoveWindowTo(win::HWND hwnd, std::int32_t x, std::int32_t y);
void EnableWindowIf(win::HWND hwnd, bool disable);
std::int32_t GetScrollMin(win::HWND scrollBar);
std::int32_t GetScrollMax(win::HWND scrollBar);
win::HWND NextSiblingWindow(win::HWND hwnd);
std::int32_t FindMenuBarIndex(win::HMENU popup);

// The style of the shared field edit control: a hidden multi-line child
// that scrolls sideways.
constexpr win::DWORD kFieldEditStyle = win::WS_CHILD | win::ES_MULTILINE | win::ES_AUTOHSCROLL;
// The shared field edit control (id 0x8000000) of the window of the current
// port, at the rectangle, with the style given (kFieldEditStyle unless the
// field's alignment or input kind asks for more); null when the current port
// is not a window or the control cannot be made.
win::HWND CreateFieldEditControl(const win::RECT& rect, win::DWORD style = kFieldEditStyle);
