// The handle table and the window tree: looking windows up, walking the
// tree and the z-order.
#include <algorithm>
#include <cctype>

#include "win/winInt.h"

namespace win::internal {

// Holds the one shared state and answers questions about the window tree. Windows refer to each
// other by handle, a position in the window table, and each step resolves it through FindWindow.
// Parent links lead upwards, while the children lists and the top-level list lead down and give
// the z-order, front first. The enumerations copy the handles before calling back, so that the
// callback may change the tree.
State& GetState() {
  static State state;
  return state;
}

Window* FindWindow(HWND hwnd) {
  auto index = reinterpret_cast<std::uintptr_t>(hwnd);
  auto& windows = GetState().windows;
  // Handles count from 1, so null is never valid. With three slots, handles 1 to 3 are in range,
  // and one whose slot has been emptied gives null as well.
  if (index == 0 || index > windows.size()) return nullptr;
  return windows[index - 1].get();
}

// For work that must not start on a window already being torn down; FindWindow still returns such
// a window.
Window* FindLiveWindow(HWND hwnd) {
  Window* w = FindWindow(hwnd);
  return w != nullptr && !w->destroying ? w : nullptr;
}

// A window counts as its own descendant. The walk follows parents, not owners.
bool IsDescendant(HWND ancestor, HWND hwnd) {
  for (Window* w = FindWindow(hwnd); w != nullptr; w = FindWindow(w->parent)) {
    if (w->hwnd == ancestor) return true;
  }
  return false;
}

HWND TopLevelOf(HWND hwnd) {
  Window* w = FindWindow(hwnd);
  while (w != nullptr && w->parent != nullptr) w = FindWindow(w->parent);
  return w != nullptr ? w->hwnd : nullptr;
}

bool IsTopLevel(const Window* w) { return w->parent == nullptr; }

bool IsShownOnScreen(HWND hwnd) {
  Window* w = FindWindow(hwnd);
  if (w == nullptr) return false;
  // A top-level window has a null parent, which FindWindow turns into null, and that ends the
  // walk.
  for (; w != nullptr; w = FindWindow(w->parent)) {
    if ((w->style & WS_VISIBLE) == 0) return false;
  }
  return true;
}

// Returns the live list, so changing it changes the z-order. The parent must still be in the
// table, as its look-up is not tested.
std::vector<HWND>& SiblingList(const Window* w) {
  if (w->parent == nullptr) return GetState().topLevel;
  return FindWindow(w->parent)->children;
}

namespace {

void AppendPreorder(HWND hwnd, std::vector<HWND>& out) {
  out.push_back(hwnd);
  Window* w = FindWindow(hwnd);
  // Children behind are painted before those in front.
  for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) AppendPreorder(*it, out);
}

}  // namespace

// Top-level windows come front to back, but the children within each come back to front.
std::vector<HWND> AllWindowsPreorder() {
  std::vector<HWND> out;
  for (HWND top : GetState().topLevel) AppendPreorder(top, out);
  return out;
}

std::string UpperCase(LPCSTR text) {
  std::string s = text != nullptr ? text : "";
  // The cast to unsigned char is needed because std::toupper is undefined for negative values
  // other than EOF.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace win::internal

namespace win {

using namespace internal;

BOOL IsWindow(HWND hwnd) { return FindWindow(hwnd) != nullptr; }

BOOL IsWindowVisible(HWND hwnd) { return IsShownOnScreen(hwnd) ? TRUE : FALSE; }

BOOL IsWindowEnabled(HWND hwnd) {
  Window* w = FindWindow(hwnd);
  return w != nullptr && (w->style & WS_DISABLED) == 0;
}

BOOL IsChild(HWND parent, HWND hwnd) {
  // IsDescendant accepts the window itself, so that case is ruled out first.
  return parent != hwnd && FindWindow(parent) != nullptr && IsDescendant(parent, hwnd);
}

BOOL IsIconic(HWND hwnd) {
  Window* w = FindWindow(hwnd);
  return w != nullptr && (w->style & WS_MINIMIZE) != 0;
}

BOOL IsZoomed(HWND hwnd) {
  Window* w = FindWindow(hwnd);
  return w != nullptr && (w->style & WS_MAXIMIZE) != 0;
}

HWND GetParent(HWND hwnd) {
  Window* w = FindWindow(hwnd);
  if (w == nullptr) return nullptr;
  // The WS_CHILD bit decides here, whereas GW_OWNER in GetWindow goes by the parent handle.
  if (w->style & WS_CHILD) return w->parent;
  return w->owner;
}

HWND GetWindow(HWND hwnd, UINT command) {
  Window* w = FindWindow(hwnd);
  if (w == nullptr) return nullptr;
  if (command == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
  if (command == GW_OWNER) return w->parent == nullptr ? w->owner : nullptr;
  const std::vector<HWND>& siblings = SiblingList(w);
  // The branches below rely on the window being in its sibling list. Next means one further back,
  // previous one nearer the front.
  auto it = std::find(siblings.begin(), siblings.end(), hwnd);
  switch (command) {
    case GW_HWNDFIRST:
      return siblings.front();
    case GW_HWNDLAST:
      return siblings.back();
    case GW_HWNDNEXT:
      return it + 1 < siblings.end() ? *(it + 1) : nullptr;
    case GW_HWNDPREV:
      return it != siblings.begin() ? *(it - 1) : nullptr;
    default:
      return nullptr;
  }
}

HWND GetTopWindow(HWND hwnd) {
  if (hwnd == nullptr) return GetState().topLevel.empty() ? nullptr : GetState().topLevel.front();
  return GetWindow(hwnd, GW_CHILD);
}

HWND GetDlgItem(HWND parent, int id) {
  Window* w = FindWindow(parent);
  if (w == nullptr) return nullptr;
  // Looks at direct children only; if several share the id, the frontmost wins.
  for (HWND child : w->children) {
    if (FindWindow(child)->id == static_cast<std::uintptr_t>(id)) return child;
  }
  return nullptr;
}

int GetDlgCtrlID(HWND hwnd) {
  Window* w = FindWindow(hwnd);
  return w != nullptr && w->parent != nullptr ? static_cast<int>(w->id) : 0;
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM data) {
  Window* w = FindWindow(parent);
  if (w == nullptr) return FALSE;
  // Each child is followed by its own descendants, as the classic call does.
  std::vector<HWND> all;
  // A stack, filled in reverse so that the front child is popped first. For children A and B,
  // where A contains C, the order becomes A, C, B.
  std::vector<HWND> pending(w->children.rbegin(), w->children.rend());
  while (!pending.empty()) {
    HWND next = pending.back();
    pending.pop_back();
    all.push_back(next);
    const std::vector<HWND>& children = FindWindow(next)->children;
    pending.insert(pending.end(), children.rbegin(), children.rend());
  }
  for (HWND child : all) {
    // An earlier callback may have destroyed this window, so it is looked up again. A callback
    // returning zero ends the walk, yet the result is still TRUE.
    if (FindWindow(child) != nullptr && !proc(child, data)) break;
  }
  return TRUE;
}

BOOL EnumWindows(WNDENUMPROC proc, LPARAM data) {
  // A copy, because a callback that creates, closes or reorders windows would upset a loop over
  // the live list.
  std::vector<HWND> tops = GetState().topLevel;
  for (HWND top : tops) {
    if (FindWindow(top) != nullptr && !proc(top, data)) break;
  }
  return TRUE;
}

}  // namespace win
