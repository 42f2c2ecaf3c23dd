// Private declarations shared by the files of the window system.
//
// Design notes
//
// Handles. A window handle is its index in `State::windows` plus one. The
// table only grows: a destroyed window leaves a null slot, so a handle is
// never reused and a stale handle finds nothing. Every public call looks its
// window up through FindWindow and answers as the classic calls do (FALSE,
// null, 0) when it is gone.
//
// Re-entrancy. Window procedures may destroy any window, their own
// included. Code that calls a procedure never keeps a Window pointer across
// the call: it keeps the handle and looks it up again.
//
// Tree. Top-level windows hang under `State::topLevel`, children under their
// parent; both lists run front to back (index 0 is the top of the z-order).
// A window's `rect` is its window rectangle in its parent's client
// coordinates (screen coordinates for a top-level window).
//
// Surfaces. Each top-level window owns a gdi::Surface as large as its
// window rectangle, made when it is first drawn into; it and all its
// descendants draw into it. The surface origin is the top-level window's
// top-left corner.
//
// Threads. Only the message queue's posted list and the table of live
// handles it keeps are touched by other threads (PostMessage); everything
// here belongs to the user-interface thread.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gfx/surface.h"
#include "win/window.h"

namespace win::internal {

struct WindowClass {
  std::string name;
  WNDCLASSEX info{};
  std::string menuName;
  std::vector<BYTE> classExtra;
  ATOM atom = 0;
};

struct ScrollInfo {
  int min = 0;
  int max = 100;
  int page = 0;
  int pos = 0;
  bool visible = true;
  // While its thumb is dragged the bar shows the thumb at trackPos; pos
  // stays until the program sets it.
  bool tracking = false;
  int trackPos = 0;
};

// State of an MDI client window.
struct MdiClient {
  HMENU windowMenu = nullptr;
  UINT firstChildId = 0;
  HWND active = nullptr;
  std::vector<HWND> children;  // in creation order; ids follow this order
  bool frameTitled = false;    // the frame's title names the maximised document
  std::string frameTitle;      // the frame's own title meanwhile
};

struct Window {
  HWND hwnd = nullptr;
  WindowClass* cls = nullptr;
  WNDPROC proc = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  std::string text;
  HWND parent = nullptr;  // child windows
  HWND owner = nullptr;   // top-level windows
  std::uintptr_t id = 0;  // child windows: control id
  HMENU menu = nullptr;   // top-level windows
  HMENU systemMenu = nullptr;  // made by the first GetSystemMenu
  HINSTANCE instance = nullptr;
  RECT rect{};
  RECT restoreRect{};  // rectangle before maximising or minimising
  std::vector<HWND> children;  // front to back
  std::vector<BYTE> extra;
  LONG_PTR userData = 0;
  std::map<std::string, HANDLE> props;  // keys upper-cased
  std::vector<RECT> update;  // client coordinates
  bool erase = false;
  bool redraw = true;
  bool destroying = false;
  bool ncDirty = true;
  HFONT font = nullptr;
  HWND lastActivePopup = nullptr;
  HWND lastFocus = nullptr;  // top-level windows: the descendant that had the keyboard when last deactivated
  ScrollInfo hscroll;
  ScrollInfo vscroll;
  gdi::Surface* surface = nullptr;  // top-level windows, once drawn into
  bool surfaceDirty = false;        // drawn since last shown on a display
  RECT surfaceChanged{};            // the part of the surface drawn since it was last presented
  void* native = nullptr;           // the back end's window
  std::unique_ptr<MdiClient> mdi;   // MDI client windows
};

struct State {
  std::vector<std::unique_ptr<Window>> windows;
  std::vector<std::unique_ptr<WindowClass>> classes;
  std::vector<HWND> topLevel;  // front to back
  HWND active = nullptr;
  HWND focus = nullptr;
  HWND capture = nullptr;
  bool appActive = false;
};

State& GetState();

Window* FindWindow(HWND hwnd);
Window* FindLiveWindow(HWND hwnd);  // not being destroyed
WindowClass* FindClass(LPCSTR name);
bool IsDescendant(HWND ancestor, HWND hwnd);  // true for the window itself
HWND TopLevelOf(HWND hwnd);
bool IsTopLevel(const Window* w);
bool IsShownOnScreen(HWND hwnd);  // visible with every ancestor visible
std::vector<HWND>& SiblingList(const Window* w);
// Windows in painting order: each top-level window front to back, parents
// before their children.
std::vector<HWND> AllWindowsPreorder();
std::string UpperCase(LPCSTR text);

// Creation (window.cpp)
HWND CreateWindowCore(DWORD exStyle, WindowClass* cls, LPCSTR name, DWORD style, int x, int y, int width,
                      int height, HWND parent, HMENU menu, HINSTANCE instance, void* param);

// Fresh state for tests (headless.cpp calls these in turn).
void ResetWindows();
void ResetClasses();
void ResetQueue();
void ResetTimers();
void ResetInput();
void ResetClipboard();

// Geometry (geometry.cpp)
RECT NonClientInsets(const Window* w);
// The frame and caption alone: what a display's own decorations stand for.
RECT FrameInsets(const Window* w);
POINT ClientOriginOnScreen(const Window* w);
RECT WindowRectOnScreen(const Window* w);
// Offset from screen coordinates to the window's top-level surface.
POINT SurfaceOffset(const Window* w);
// The parts of the window's client area (or whole window) not covered by
// anything in front, clipped by its ancestors, in surface coordinates.
std::vector<RECT> VisibleRects(const Window* w, bool clientOnly);
RECT CaptionRect(const Window* w);  // window coordinates; empty without one
void SendSizeAndMove(HWND hwnd);

// Message queue (message_queue.cpp)
void MarkWindowLive(HWND hwnd, bool live);
void RemovePostedMessages(HWND hwnd);
void WakeQueue();
LRESULT CallWindowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Painting (painting.cpp)
void InvalidateWindowArea(HWND hwnd, const RECT* rect, bool erase, bool children);
void ExposeWindowArea(const Window* w);  // after a window hides, moves or dies
bool TakePaintMessage(HWND filter, MSG* msg);
void PresentDirtySurfaces();
// Adds area (surface coordinates) to the part of the top-level window's
// surface drawn since its last present.
void NoteSurfaceChanged(Window* top, const RECT& area);
void CreateWindowSurface(Window* w);
void ResizeWindowSurface(Window* w);
// Maximises (WS_MAXIMIZE), minimises (WS_MINIMIZE) or restores (0) without
// activating (window_pos.cpp).
void PlaceWindow(HWND hwnd, DWORD sizeStyle);
void DestroyWindowSurface(Window* w);

// Scroll bars (scrollbars.cpp)
int LastScrollPos(const ScrollInfo& s);   // the highest position the page allows
int ShownScrollPos(const ScrollInfo& s);  // where the thumb is drawn
// The position for a thumb dragged offset pixels into a track with room
// pixels of travel, clamped to the range.
int ScrollPosAtOffset(const ScrollInfo& s, int offset, int room);
// The thumb along a track of track pixels between arrows of arrow pixels:
// as long as an arrow, or in proportion to the page, and placed for the
// shown position. Its length is 0 when there is none: no room for it, or
// nothing to scroll.
struct ThumbSpan {
  int offset = 0;  // from the start of the track
  int length = 0;
};
ThumbSpan ScrollThumb(const ScrollInfo& s, int track, int arrow);

// Non-client drawing (nonclient.cpp)
void DrawNonClient(HWND hwnd);
// Handles a button press in the non-client part; true when it was taken.
bool NonClientMouseDown(HWND hwnd, POINT screen, UINT message);
// For a display that moves and sizes top-level windows itself: the edges
// of the window's frame a press at the point (window coordinates) drags,
// as left 1, top 2, right 4 and bottom 8, all of them (15) for the caption,
// which moves it; 0 where the window system takes the press.
int DisplayDragEdges(HWND hwnd, POINT windowPoint);

// Focus and activation (focus.cpp)
void ActivateTopLevel(HWND hwnd, WORD how);
void FocusLeavesWindow(HWND hwnd);  // before it hides, is disabled or dies
// The parent that takes the keyboard once a shown child window holding it
// is hidden or closed (null when it is no such child); for FocusToParent.
HWND ParentTakingFocus(HWND hwnd);
void FocusToParent(HWND parent);  // after the child is hidden or gone
void CaptureLeavesWindow(HWND hwnd);  // before it dies: WM_CAPTURECHANGED to the capture in it
void ActivateNextTopLevel(HWND leaving);
void ForgetWindowFocus(HWND hwnd);
void SetAppActive(bool active);
// The top-level window to activate when the display gives its focus to
// this one: the active window itself while it is owned by it (the display
// hands the focus back to an owner when an owned window closes, yet an
// owned window stays in front of its owner), else the window itself.
HWND DisplayFocusTarget(HWND gained);

// MDI (mdi.cpp)
// The active document window of the frame's MDI client when it is
// maximised (its buttons then sit at the right of the frame's menu bar).
HWND MaximisedMdiChild(HWND frame);
void RegisterMdiClientClass();
bool IsMdiChild(const Window* w);
void MdiChildDestroyed(HWND client, HWND child);
HWND MdiChildOf(HWND hwnd);  // the MDI child containing the window, or null

// Timers (timers.cpp)
bool TakeTimerMessage(HWND filter, UINT minMsg, UINT maxMsg, bool remove, MSG* msg);
bool NextTimerDue(DWORD* due);
void KillWindowTimers(HWND hwnd);

// Input (input.cpp)
// handledInside is set when a non-client event was taken and acted on
// without a message: what it did may have posted something to read first.
bool TakeInputMessage(HWND filter, UINT minMsg, UINT maxMsg, bool remove, MSG* msg, bool* handledInside);
bool NextScheduledInput(DWORD* due);
void PollInput();
POINT CurrentCursorPos();

// Caret (caret.cpp)
void HideCaretForDrawing(HWND hwnd);
void ShowCaretAfterDrawing(HWND hwnd);
void CaretWindowDestroyed(HWND hwnd);
// The caret belongs to the window and shows on its surface now.
bool CaretDrawnIn(HWND hwnd);
// Turns the caret on or off as the clock says; and when it turns next.
void BlinkCaret();
bool NextCaretBlink(DWORD* due);

// Cursor (cursor.cpp)
void ApplyClassCursor(HWND hwnd);

// System classes (system_classes.cpp)
void RegisterSystemClasses();

// Clipboard (clipboard.cpp)
void ClipboardOwnerDestroyed(HWND hwnd);

}  // namespace win::internal
