// Global memory blocks (see global_memory.h): a table from handle to bytes.
#include "sys/global_memory.h"

#include <cstdint>
#include <map>
#include <vector>

namespace sys {
namespace {

// Handles count up from a base no other handle kind uses.
constexpr std::uintptr_t kFirstHandle = 0x47000000;

std::map<HGLOBAL, std::vector<unsigned char>>& Blocks() {
  static std::map<HGLOBAL, std::vector<unsigned char>> blocks;
  return blocks;
}

std::vector<unsigned char>* Find(HGLOBAL block) {
  auto it = Blocks().find(block);
  return it != Blocks().end() ? &it->second : nullptr;
}

}  // namespace

HGLOBAL GlobalAlloc(UINT, std::size_t size) {
  static std::uintptr_t next = kFirstHandle;
  if (size == 0) return nullptr;
  auto handle = reinterpret_cast<HGLOBAL>(next++);
  Blocks()[handle].assign(size, 0);
  return handle;
}

void* GlobalLock(HGLOBAL block) {
  std::vector<unsigned char>* bytes = Find(block);
  return bytes != nullptr ? bytes->data() : nullptr;
}

BOOL GlobalUnlock(HGLOBAL block) { return Find(block) != nullptr ? win::TRUE : win::FALSE; }

std::size_t GlobalSize(HGLOBAL block) {
  std::vector<unsigned char>* bytes = Find(block);
  return bytes != nullptr ? bytes->size() : 0;
}

HGLOBAL GlobalFree(HGLOBAL block) { return Blocks().erase(block) != 0 ? nullptr : block; }

}  // namespace sys
