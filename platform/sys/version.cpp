#include "sys/version.h"

namespace sys {

namespace {
constexpr DWORD kMajorVersion = 5;
constexpr DWORD kMinorVersion = 1;
}  // namespace

BOOL GetVersionEx(OSVERSIONINFO* info) {
  if (info == nullptr || info->dwOSVersionInfoSize != sizeof(OSVERSIONINFO)) return win::FALSE;
  *info = OSVERSIONINFO{sizeof(OSVERSIONINFO), kMajorVersion, kMinorVersion, 0, VER_PLATFORM_WIN32_NT, {}};
  return win::TRUE;
}

}  // namespace sys
