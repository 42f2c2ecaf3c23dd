// The stand-in's own handles: files, folder searches, processes and
// libraries share one table, so that CloseHandle closes any of them and a
// handle is a small number. Handle values start at 1 (0 is no handle, and
// all-ones is INVALID_HANDLE_VALUE); a closed slot is reused.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>
#include <cstddef>

#include "base/wintypes.h"

namespace sys {

enum class HandleKind { kFree, kFile, kSearch, kProcess, kLibrary };

struct HandleEntry {
  HandleKind kind = HandleKind::kFree;
  int fd = -1;  // kFile
  std::vector<std::string> names;  // kSearch: found names, native form
  std::string folder;  // kSearch: native folder of the names
  std::size_t next = 0;  // kSearch: index of the next name
  pid_t pid = 0;  // kProcess
  bool ended = false;  // kProcess
  int exitCode = 0;  // kProcess
  void* library = nullptr;  // kLibrary
};

win::HANDLE AddHandle(HandleEntry entry);
// The entry of a live handle of that kind, or null (last error set).
HandleEntry* FindHandle(win::HANDLE handle, HandleKind kind);
HandleEntry* FindAnyHandle(win::HANDLE handle);
void RemoveHandle(win::HANDLE handle);

}  // namespace sys
