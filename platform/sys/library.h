// Shared libraries loaded at run time by name.
#pragma once

#include "base/wintypes.h"

namespace sys {

using FARPROC = void (*)();

// The name is a path or a library name the system's loader finds.
win::HMODULE LoadLibrary(const char* fileName);
FARPROC GetProcAddress(win::HMODULE module, const char* procName);
win::BOOL FreeLibrary(win::HMODULE module);

}  // namespace sys
