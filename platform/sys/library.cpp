// Shared libraries through dlopen.
#include "sys/library.h"

#include <dlfcn.h>

#include "sys/errors.h"
#include "sys/files.h"
#include "sys/handle_table.h"
#include "sys/paths.h"

namespace sys {

win::HMODULE LoadLibrary(const char* fileName) {
  void* library = fileName ? dlopen(NativePath(fileName).c_str(), RTLD_NOW | RTLD_LOCAL) : nullptr;
  if (!library) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  HandleEntry entry;
  entry.kind = HandleKind::kLibrary;
  entry.library = library;
  return reinterpret_cast<win::HMODULE>(AddHandle(entry));
}

FARPROC GetProcAddress(win::HMODULE module, const char* procName) {
  HandleEntry* entry = FindHandle(reinterpret_cast<win::HANDLE>(module), HandleKind::kLibrary);
  void* address = entry && procName ? dlsym(entry->library, procName) : nullptr;
  if (!address) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  return reinterpret_cast<FARPROC>(address);
}

win::BOOL FreeLibrary(win::HMODULE module) { return CloseHandle(reinterpret_cast<win::HANDLE>(module)); }

}  // namespace sys
