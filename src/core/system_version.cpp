/*
 * Classifies the running Windows and finds its temporary folder. The version tests all query the
 * system afresh through one helper, so they share no state and can be called in any order.
 */
#include "core/system_version.h"

#include "sys/paths.h"
#include "sys/version.h"

namespace {

constexpr std::int32_t kWindows2000Code = 0x500;
constexpr std::int32_t kTempPathBufferSize = 260;

sys::OSVERSIONINFO SystemVersion() {
  sys::OSVERSIONINFO info{};
  // GetVersionEx fails unless the structure's size is filled in first.
  info.dwOSVersionInfoSize = sizeof info;
  sys::GetVersionEx(&info);
  return info;
}

}  // namespace

bool IsWindowsNT() { return SystemVersion().dwPlatformId == sys::VER_PLATFORM_WIN32_NT; }

bool IsWindows98OrLater() {
  sys::OSVERSIONINFO info = SystemVersion();
  if (info.dwPlatformId != sys::VER_PLATFORM_WIN32_WINDOWS) return false;
  return info.dwMajorVersion > 4 || (info.dwMajorVersion == 4 && info.dwMinorVersion != 0);
}

std::int32_t GetWindowsVersionCode() {
  sys::OSVERSIONINFO info = SystemVersion();
  auto major = static_cast<std::int32_t>(info.dwMajorVersion);
  auto minor = static_cast<std::int32_t>(info.dwMinorVersion);
  // The minor version's tens and units take one hex digit each: 5.12 would give (80 + 1) << 4 | 2
  // = 0x512, so codes still compare in version order.
  return ((major * 16 + minor / 10) << 4) | (minor % 10);
}

bool IsWindows2000OrLater() { return GetWindowsVersionCode() >= kWindows2000Code; }

std::int32_t GetTempPathString(std::int32_t size, sys::CString& path) {
  std::int32_t length = static_cast<std::int32_t>(sys::GetTempPath(size, path.GetBuffer(size)));
  path.ReleaseBuffer();
  return length;
}

sys::CString GetTempFolderPath() {
  sys::CString path;
  GetTempPathString(kTempPathBufferSize, path);
  // The empty test comes first, since an empty path has no last character to index.
  if (path.IsEmpty() || (path[path.GetLength() - 1] != '\\' && path[path.GetLength() - 1] != '/')) path += "\\";
  return path;
}
