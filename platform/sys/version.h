// The system version the program asks about. This system answers as a
// current NT-family system.
#pragma once

#include "sys/sys_types.h"

namespace sys {

constexpr DWORD VER_PLATFORM_WIN32_WINDOWS = 1;
constexpr DWORD VER_PLATFORM_WIN32_NT = 2;

struct OSVERSIONINFO {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  char szCSDVersion[128];
};

// Fills the version; FALSE when dwOSVersionInfoSize does not name the record.
BOOL GetVersionEx(OSVERSIONINFO* info);

}  // namespace sys
