// Global memory blocks: the movable blocks that handles name, as handed
// between the program and the common dialogs (a printer's DEVMODE and
// DEVNAMES). A block stays where it is; locking answers its address, and
// an unknown handle answers null or 0.
#pragma once

#include <cstddef>

#include "sys/sys_types.h"

namespace sys {

constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;

// Null for a size of 0.
HGLOBAL GlobalAlloc(UINT flags, std::size_t size);
void* GlobalLock(HGLOBAL block);
BOOL GlobalUnlock(HGLOBAL block);
std::size_t GlobalSize(HGLOBAL block);
// Null when freed, else the handle.
HGLOBAL GlobalFree(HGLOBAL block);

}  // namespace sys
