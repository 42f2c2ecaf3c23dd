// Tests of the system version, and the temporary folder.
#pragma once

#include <cstdint>

#include "sys/cstring.h"

bool IsWindowsNT();
// A non-NT system above version 4.0.
bool IsWindows98OrLater();
// ((major * 16 + minor / 10) << 4) | (minor % 10): 4.10 gives 0x410, 5.1 0x501.
std::int32_t GetWindowsVersionCode();
bool IsWindows2000OrLater();

// The temporary folder copied into the string's buffer of that size; answers
// its length.
std::int32_t GetTempPathString(std::int32_t size, sys::CString& path);
// The temporary folder, ending in a separator.
sys::CString GetTempFolderPath();
