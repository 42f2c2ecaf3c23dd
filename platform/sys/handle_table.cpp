// The table behind the stand-in's handles.
#include "sys/handle_table.h"

#include <cstdint>
#include <deque>
#include <dlfcn.h>
#include <mutex>
#include <sys/wait.h>
#include <unistd.h>

#include "sys/errors.h"
#include "sys/files.h"

namespace sys {

namespace {

std::mutex gMutex;
std::deque<HandleEntry> gTable;  // slot i is handle i + 1; entries never move

std::size_t SlotOf(win::HANDLE handle) { return static_cast<std::size_t>(reinterpret_cast<std::uintptr_t>(handle)) - 1; }

}  // namespace

win::HANDLE AddHandle(HandleEntry entry) {
  std::lock_guard<std::mutex> lock(gMutex);
  std::size_t slot = 0;
  while (slot < gTable.size() && gTable[slot].kind != HandleKind::kFree) ++slot;
  if (slot == gTable.size()) gTable.emplace_back();
  gTable[slot] = std::move(entry);
  return reinterpret_cast<win::HANDLE>(static_cast<std::uintptr_t>(slot + 1));
}

HandleEntry* FindAnyHandle(win::HANDLE handle) {
  std::lock_guard<std::mutex> lock(gMutex);
  std::size_t slot = SlotOf(handle);
  if (slot >= gTable.size() || gTable[slot].kind == HandleKind::kFree) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return &gTable[slot];
}

HandleEntry* FindHandle(win::HANDLE handle, HandleKind kind) {
  HandleEntry* entry = FindAnyHandle(handle);
  if (entry && entry->kind != kind) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return entry;
}

void RemoveHandle(win::HANDLE handle) {
  std::lock_guard<std::mutex> lock(gMutex);
  std::size_t slot = SlotOf(handle);
  if (slot < gTable.size()) gTable[slot] = HandleEntry();
}

BOOL CloseHandle(HANDLE handle) {
  HandleEntry* entry = FindAnyHandle(handle);
  if (!entry) return FALSE;
  if (entry->kind == HandleKind::kFile) close(entry->fd);
  if (entry->kind == HandleKind::kLibrary) dlclose(entry->library);
  // A process that has already ended is reaped now; one still running goes
  // on, as a closed handle does not end it.
  if (entry->kind == HandleKind::kProcess && !entry->ended) waitpid(entry->pid, nullptr, WNOHANG);
  RemoveHandle(handle);
  return TRUE;
}

}  // namespace sys
