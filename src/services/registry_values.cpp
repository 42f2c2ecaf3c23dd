// The settings-store helpers (see registry_values.h).
#include "services/registry_values.h"

#include "sys/errors.h"

namespace {
constexpr sys::DWORD kTextRoom = 255;
}

std::string ReadRegistryString(sys::HKEY hive, const char* key, const char* valueName) {
  sys::HKEY open = nullptr;
  if (sys::RegOpenKeyEx(hive, key, 0, sys::KEY_READ, &open) != sys::ERROR_SUCCESS) return {};
  char buffer[kTextRoom] = {};
  sys::DWORD size = kTextRoom - 1;
  sys::DWORD type = 0;
  const bool read = sys::RegQueryValueEx(open, valueName != nullptr ? valueName : "", nullptr, &type,
                                         reinterpret_cast<sys::BYTE*>(buffer), &size) == sys::ERROR_SUCCESS;
  sys::RegCloseKey(open);
  return read && type == sys::REG_SZ ? std::string(buffer) : std::string();
}

bool WriteRegistryValue(sys::HKEY hive, const char* key, const char* valueName, sys::DWORD type, const void* data,
                        sys::DWORD size) {
  sys::HKEY open = nullptr;
  if (sys::RegOpenKeyEx(hive, key, 0, sys::KEY_WRITE, &open) != sys::ERROR_SUCCESS) return false;
  const bool set = sys::RegSetValueEx(open, valueName, 0, type, static_cast<const sys::BYTE*>(data), size) ==
                   sys::ERROR_SUCCESS;
  const bool flushed = sys::RegFlushKey(open) == sys::ERROR_SUCCESS;
  sys::RegCloseKey(open);
  return set && flushed;
}
