// The table of live drawing objects behind the handles.
#include <unordered_map>

#include "gfx/gdiInt.h"

namespace gdi::detail {
namespace {

// Keeps the drawing layer's live objects in one map and gives callers integer keys cast to
// handles. AddObject takes ownership under a new key, FindObject lends a pointer that lasts while
// the entry does, and TakeObject hands ownership back.
struct Table {
  std::uintptr_t next = kGdiHandleBase + 1;
  std::unordered_map<std::uintptr_t, std::unique_ptr<Object>> objects;
};

Table& TheTable() {
  static Table table;
  return table;
}

}  // namespace

HGDIOBJ AddObject(std::unique_ptr<Object> object) {
  Table& t = TheTable();
  const std::uintptr_t key = t.next++;
  t.objects.emplace(key, std::move(object));
  return reinterpret_cast<HGDIOBJ>(key);
}

Object* FindObject(HGDIOBJ handle) {
  Table& t = TheTable();
  auto it = t.objects.find(reinterpret_cast<std::uintptr_t>(handle));
  return it == t.objects.end() ? nullptr : it->second.get();
}

std::unique_ptr<Object> TakeObject(HGDIOBJ handle) {
  Table& t = TheTable();
  auto it = t.objects.find(reinterpret_cast<std::uintptr_t>(handle));
  if (it == t.objects.end()) return nullptr;
  // Moved out before the erase, so the object outlives its entry and the caller decides when it
  // dies.
  std::unique_ptr<Object> object = std::move(it->second);
  t.objects.erase(it);
  return object;
}

}  // namespace gdi::detail

namespace gdi::detail {

void ForEachObjectImpl(void (*visit)(Object&, void*), void* arg) {
  // The visitor must not add or remove objects, which could invalidate this iteration.
  for (auto& [key, object] : TheTable().objects) visit(*object, arg);
}

}  // namespace gdi::detail
