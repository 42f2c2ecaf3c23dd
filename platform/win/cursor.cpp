// Cursors (see cursor.h).
#include "win/cursor.h"

#include <map>
#include <string>

#include "win/backend.h"
#include "win/winInt.h"

namespace win::internal {
namespace {

struct CursorEntry {
  CursorShape shape;
};

// Cursor handles are numbered from 1 in their own table; the system ones
// are made first, once.
std::vector<CursorEntry> cursors;
std::map<std::uintptr_t, HCURSOR> systemCursors;
std::map<std::string, HCURSOR> programCursors;
HCURSOR current = nullptr;
int showCount = 0;

HCURSOR NewCursor(CursorShape shape) {
  cursors.push_back(CursorEntry{shape});
  return reinterpret_cast<HCURSOR>(cursors.size());
}

CursorShape ShapeOf(HCURSOR cursor) {
  auto index = reinterpret_cast<std::uintptr_t>(cursor);
  if (index == 0 || index > cursors.size() || showCount < 0) return CursorShape::kNone;
  return cursors[index - 1].shape;
}

bool SystemShape(std::uintptr_t id, CursorShape* shape) {
  switch (id) {
    case 32512: *shape = CursorShape::kArrow; return true;
    case 32513: *shape = CursorShape::kIBeam; return true;
    case 32514: *shape = CursorShape::kWait; return true;
    case 32515: *shape = CursorShape::kCross; return true;
    case 32646: *shape = CursorShape::kSizeAll; return true;
    case 32648: *shape = CursorShape::kArrow; return true;
    case 32649: *shape = CursorShape::kHand; return true;
    default: return false;
  }
}

}  // namespace

void ApplyClassCursor(HWND hwnd) {
  Window* w = FindWindow(hwnd);
  if (w != nullptr && w->cls->info.hCursor != nullptr) SetCursor(w->cls->info.hCursor);
}

}  // namespace win::internal

namespace win {

using namespace internal;

HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name) {
  if (name == nullptr) return nullptr;
  if (instance == nullptr) {
    auto id = reinterpret_cast<std::uintptr_t>(name);
    CursorShape shape;
    if (!IS_INTRESOURCE(name) || !SystemShape(id, &shape)) return nullptr;
    auto it = systemCursors.find(id);
    if (it != systemCursors.end()) return it->second;
    return systemCursors[id] = NewCursor(shape);
  }
  std::string key = IS_INTRESOURCE(name) ? "#" + std::to_string(reinterpret_cast<std::uintptr_t>(name)) : UpperCase(name);
  auto it = programCursors.find(key);
  if (it != programCursors.end()) return it->second;
  return programCursors[key] = NewCursor(CursorShape::kArrow);
}

HCURSOR SetCursor(HCURSOR cursor) {
  HCURSOR previous = current;
  if (cursor != current) {
    current = cursor;
    GetBackend().SetCursorShape(cursor == nullptr ? CursorShape::kNone : ShapeOf(cursor));
  }
  return previous;
}

HCURSOR GetCursor() { return current; }

int ShowCursor(BOOL show) {
  showCount += show ? 1 : -1;
  GetBackend().SetCursorShape(current == nullptr ? CursorShape::kNone : ShapeOf(current));
  return showCount;
}

}  // namespace win
