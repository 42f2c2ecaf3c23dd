// Cursors (see cursor.h).
#include "win/cursor.h"

#include <map>
#include <string>

#include "win/backend.h"
#include "win/program_resources.h"
#include "win/winInt.h"

namespace win::internal {
namespace {

// A system shape, or the program's own picture when it has pixels.
struct CursorEntry {
  CursorShape shape;
  CursorPicture picture;
};

// Cursor handles are numbered from 1 in their own table; the system ones
// are made first, once.
std::vector<CursorEntry> cursors;
std::map<std::uintptr_t, HCURSOR> systemCursors;
std::map<std::string, HCURSOR> programCursors;
HCURSOR current = nullptr;
int showCount = 0;

HCURSOR NewCursor(CursorShape shape, const CursorPicture& picture = {}) {
  cursors.push_back(CursorEntry{shape, picture});
  return reinterpret_cast<HCURSOR>(cursors.size());
}

// Hands the back end what the cursor looks like; nothing while hidden.
void ShowOnDisplay(HCURSOR cursor) {
  auto index = reinterpret_cast<std::uintptr_t>(cursor);
  if (index == 0 || index > cursors.size() || showCount < 0) {
    GetBackend().SetCursorShape(CursorShape::kNone);
  } else if (cursors[index - 1].picture.bgra != nullptr) {
    GetBackend().SetCursorPicture(cursors[index - 1].picture);
  } else {
    GetBackend().SetCursorShape(cursors[index - 1].shape);
  }
}

int Word16(const std::uint8_t* data) { return data[0] | data[1] << 8; }

// Reads a cursor resource (see RT_CURSOR); false when its sizes do not
// agree with its length or the hot spot lies outside the picture.
bool ReadCursorResource(const ProgramResource& r, CursorPicture* picture) {
  if (r.size < 8) return false;
  picture->hotSpot = POINT{Word16(r.data), Word16(r.data + 2)};
  picture->width = Word16(r.data + 4);
  picture->height = Word16(r.data + 6);
  picture->bgra = r.data + 8;
  return r.size == 8 + static_cast<std::size_t>(picture->width) * picture->height * 4 &&
         picture->hotSpot.x < picture->width && picture->hotSpot.y < picture->height;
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
  auto id = static_cast<std::int32_t>(reinterpret_cast<std::uintptr_t>(name));
  std::string key = IS_INTRESOURCE(name) ? "#" + std::to_string(id) : std::string(name);
  auto it = programCursors.find(key);
  if (it != programCursors.end()) return it->second;
  const ProgramResource* r = IS_INTRESOURCE(name) ? FindProgramResource(RT_CURSOR, id) : FindProgramResourceByName(RT_CURSOR, name);
  CursorPicture picture;
  if (r == nullptr || !ReadCursorResource(*r, &picture)) return nullptr;
  return programCursors[key] = NewCursor(CursorShape::kArrow, picture);
}

HCURSOR SetCursor(HCURSOR cursor) {
  HCURSOR previous = current;
  if (cursor != current) {
    current = cursor;
    ShowOnDisplay(cursor);
  }
  return previous;
}

HCURSOR GetCursor() { return current; }

int ShowCursor(BOOL show) {
  showCount += show ? 1 : -1;
  ShowOnDisplay(current);
  return showCount;
}

}  // namespace win
