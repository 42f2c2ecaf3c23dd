// The tick counts: milliseconds and 60ths of a second since an arbitrary
// start. Tests can put a virtual clock in place of the real one.
#pragma once

#include <cstdint>

#include "base/wintypes.h"

namespace sys {

// Milliseconds since start, wrapping at 2^32 as the classic call does.
win::DWORD GetTickCount();
// Milliseconds since start in 64 bits.
std::uint64_t GetTickCount64();
// 60ths of a second since start.
win::DWORD GetTickCount60();

// A source of milliseconds to use instead of the real clock; null brings
// the real clock back.
using TickSource = std::uint64_t (*)();
void SetTickSource(TickSource source);

}  // namespace sys
