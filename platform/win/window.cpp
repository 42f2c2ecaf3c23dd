// Creating and destroying windows.
#include <algorithm>

#include "win/backend.h"
#include "win/mdi.h"
#include "win/menus.h"
#include "win/rects.h"
#include "win/winInt.h"

namespace win::internal {
namespace {

// Counts top-level windows placed with a default x, so that each starts a step further along the
// cascade; ResetWindows sets it back to 0.
int nextDefaultSlot = 0;

RECT InitialRect(DWORD style, int x, int y, int width, int height) {
  if (style & WS_CHILD) {
    // For a child, each default value becomes 0 by itself, so a child made with default sizes
    // starts out empty at its position.
    return RECT{x == CW_USEDEFAULT ? 0 : x, y == CW_USEDEFAULT ? 0 : y,
                (x == CW_USEDEFAULT ? 0 : x) + (width == CW_USEDEFAULT ? 0 : width),
                (y == CW_USEDEFAULT ? 0 : y) + (height == CW_USEDEFAULT ? 0 : height)};
  }
  RECT work = GetBackend().WorkArea();
  // A default x decides the whole position: the y passed in is then ignored, as is the height when
  // the width is the default.
  if (x == CW_USEDEFAULT) {
    // Slots 0 to 7 give offsets 0 to 182; the ninth window starts again at the corner of the work
    // area.
    int step = 26 * (nextDefaultSlot++ % 8);
    x = work.left + step;
    y = work.top + step;
  }
  if (width == CW_USEDEFAULT) {
    width = (work.right - work.left) * 3 / 4;
    height = (work.bottom - work.top) * 3 / 4;
  }
  return RECT{x, y, x + width, y + height};
}

// Inserts at the top of its siblings; top-level windows that are not topmost
// go below the topmost ones.
void LinkIntoTree(Window* w) {
  std::vector<HWND>& siblings = SiblingList(w);
  auto at = siblings.begin();
  if (w->parent == nullptr && (w->exStyle & WS_EX_TOPMOST) == 0) {
    while (at != siblings.end() && (FindWindow(*at)->exStyle & WS_EX_TOPMOST)) ++at;
  }
  siblings.insert(at, w->hwnd);
}

// Marks the whole subtree before WM_DESTROY goes out, so that FindLiveWindow no longer finds these
// windows and a procedure that calls DestroyWindow on one of them gets FALSE.
void MarkDestroying(HWND hwnd) {
  Window* w = FindWindow(hwnd);
  w->destroying = true;
  for (HWND child : w->children) MarkDestroying(child);
}

void SendDestroy(HWND hwnd) {
  SendMessage(hwnd, WM_DESTROY, 0, 0);
  Window* w = FindWindow(hwnd);
  // A copy, because the procedures called below may change the child list.
  std::vector<HWND> children = w->children;
  for (HWND child : children) {
    if (FindWindow(child) != nullptr) SendDestroy(child);
  }
}

void Unlink(Window* w) {
  if (w->parent != nullptr && FindWindow(w->parent) == nullptr) return;
  std::erase(SiblingList(w), w->hwnd);
}

// Frees the descendants first, so WM_NCDESTROY reaches children before their parent, then releases
// what is tied to the handle and empties the slot last.
void FreeWindow(HWND hwnd) {
  Window* w = FindWindow(hwnd);
  std::vector<HWND> children = w->children;
  for (HWND child : children) {
    if (FindWindow(child) != nullptr) FreeWindow(child);
  }
  SendMessage(hwnd, WM_NCDESTROY, 0, 0);
  w = FindWindow(hwnd);
  // This follows WM_NCDESTROY so that timers the procedure set while handling it are removed too.
  KillWindowTimers(hwnd);
  RemovePostedMessages(hwnd);
  MarkWindowLive(hwnd, false);
  ForgetWindowFocus(hwnd);
  CaretWindowDestroyed(hwnd);
  ClipboardOwnerDestroyed(hwnd);
  Unlink(w);
  if (w->systemMenu != nullptr) DestroyMenu(w->systemMenu);
  if (w->parent == nullptr) {
    GetBackend().WindowDestroyed(w);
    DestroyWindowSurface(w);
  }
  // Handle 3 empties windows[2]; the slot itself stays, which keeps the later handles valid.
  GetState().windows[reinterpret_cast<std::uintptr_t>(hwnd) - 1].reset();
}

void DestroyOwnedWindows(HWND owner) {
  // DestroyWindow takes entries out of topLevel, so the loop runs over a copy and looks each
  // handle up again.
  std::vector<HWND> tops = GetState().topLevel;
  for (HWND top : tops) {
    Window* t = FindLiveWindow(top);
    if (t != nullptr && t->owner == owner) DestroyWindow(top);
  }
}

}  // namespace

HWND CreateWindowCore(DWORD exStyle, WindowClass* cls, LPCSTR name, DWORD style, int x, int y, int width,
                      int height, HWND parent, HMENU menu, HINSTANCE instance, void* param) {
  State& state = GetState();
  auto w = std::make_unique<Window>();
  // With four slots in the table the new handle is 5, which holds only if the push_back below
  // comes before another window is created.
  HWND hwnd = reinterpret_cast<HWND>(state.windows.size() + 1);
  w->hwnd = hwnd;
  w->cls = cls;
  w->proc = cls->info.lpfnWndProc;
  if ((style & (WS_CHILD | WS_POPUP)) == 0) style |= WS_CAPTION | WS_CLIPSIBLINGS;
  // The window stays hidden during its creation messages; the local style keeps WS_VISIBLE for the
  // ShowWindow call at the end.
  w->style = style & ~WS_VISIBLE;
  w->exStyle = exStyle;
  w->text = name != nullptr ? name : "";
  if (style & WS_CHILD) {
    w->parent = parent;
    // For a child window the menu argument carries the control id.
    w->id = reinterpret_cast<std::uintptr_t>(menu);
  } else {
    w->owner = parent != nullptr ? TopLevelOf(parent) : nullptr;
    w->menu = menu;
  }
  w->instance = instance;
  w->extra.assign(static_cast<size_t>(cls->info.cbWndExtra), 0);
  w->rect = InitialRect(style, x, y, width, height);
  w->restoreRect = w->rect;
  Window* raw = w.get();
  state.windows.push_back(std::move(w));
  MarkWindowLive(hwnd, true);
  LinkIntoTree(raw);
  if (raw->parent == nullptr) GetBackend().WindowCreated(raw);

  CREATESTRUCT cs{param, instance, menu, parent, raw->rect.bottom - raw->rect.top, raw->rect.right - raw->rect.left,
                  raw->rect.top, raw->rect.left, static_cast<LONG>(style), name, cls->name.c_str(), exStyle};
  // A refused WM_NCCREATE skips WM_CREATE. Either refusal goes through DestroyWindow, so the
  // procedure still receives WM_DESTROY and WM_NCDESTROY.
  if (!SendMessage(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs)) ||
      SendMessage(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  // The procedure may have destroyed its own window and still answered with success.
  if (FindLiveWindow(hwnd) == nullptr) return nullptr;
  SendSizeAndMove(hwnd);
  if ((style & WS_VISIBLE) && FindLiveWindow(hwnd) != nullptr) {
    ShowWindow(hwnd, (style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED : SW_SHOW);
  }
  return FindLiveWindow(hwnd) != nullptr ? hwnd : nullptr;
}

void ResetWindows() {
  std::vector<HWND> tops = GetState().topLevel;
  for (HWND top : tops) DestroyWindow(top);
  // This empties the window table and the class list as well, so handles start from 1 again.
  GetState() = State{};
  nextDefaultSlot = 0;
}

}  // namespace win::internal

namespace win {

using namespace internal;

HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU menu, HINSTANCE instance, void* param) {
  WindowClass* cls = FindClass(className);
  if (cls == nullptr) return nullptr;
  Window* p = parent != nullptr ? FindLiveWindow(parent) : nullptr;
  // A child needs a live parent; another window may have none, but a handle given for a window
  // that is gone fails the call.
  if ((parent != nullptr && p == nullptr) || ((style & WS_CHILD) && p == nullptr)) return nullptr;
  if ((exStyle & WS_EX_MDICHILD) && p != nullptr && p->mdi) {
    MDICREATESTRUCT mcs{className, windowName, instance, x, y, width, height, style, reinterpret_cast<LPARAM>(param)};
    return reinterpret_cast<HWND>(SendMessage(parent, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
  }
  return CreateWindowCore(exStyle, cls, windowName, style, x, y, width, height, parent, menu, instance, param);
}

HWND CreateWindow(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width, int height,
                  HWND parent, HMENU menu, HINSTANCE instance, void* param) {
  return CreateWindowEx(0, className, windowName, style, x, y, width, height, parent, menu, instance, param);
}

BOOL DestroyWindow(HWND hwnd) {
  if (FindLiveWindow(hwnd) == nullptr) return FALSE;
  DestroyOwnedWindows(hwnd);
  Window* w = FindLiveWindow(hwnd);
  // The procedure of an owned window may have destroyed this one already, which counts as success.
  if (w == nullptr) return TRUE;
  HWND parent = w->parent;
  bool mdiChild = IsMdiChild(w);
  if (IsShownOnScreen(hwnd)) ExposeWindowArea(w);
  // Asked while the window still holds the keyboard, since the next call takes it away; the answer
  // is used once the window is gone.
  const HWND focusParent = ParentTakingFocus(hwnd);
  FocusLeavesWindow(hwnd);
  CaptureLeavesWindow(hwnd);
  MarkDestroying(hwnd);
  if (GetState().active == hwnd) ActivateNextTopLevel(hwnd);
  SendDestroy(hwnd);
  FreeWindow(hwnd);
  // The parent handle and the MDI flag were read earlier because FreeWindow has released the
  // Window by now.
  if (mdiChild && FindLiveWindow(parent) != nullptr) MdiChildDestroyed(parent, hwnd);
  FocusToParent(focusParent);
  return TRUE;
}

}  // namespace win
