// The settings store: the registry calls the program makes, over one small
// settings file per hive. HKEY_CURRENT_USER is "user.reg" and
// HKEY_LOCAL_MACHINE "machine.reg", both in the folder $ZORV_REGISTRY_DIR
// names (tests), else in the user's settings folder beside win.ini.
//
// Keys are paths of names separated by "\", found without regard to case;
// each key holds named values of a type (text, binary, 32-bit number). A
// key exists when it was created or one of its subkeys was.
//
// Failure policy: every call answers ERROR_SUCCESS or a system error code.
// A value set is written through at once: the whole hive goes to a new file
// beside the old one, is synced and moved over it, so the file on disk is
// always whole; a failed write leaves the old file and the old value and
// answers its error, as does the next RegFlushKey of that key. Two programs
// writing one hive at once keep the later file (the last writer wins).
#pragma once

#include <string>

#include "sys/sys_types.h"

namespace sys {

struct RegistryKey;
using HKEY = RegistryKey*;
using BYTE = win::BYTE;

extern const HKEY HKEY_CURRENT_USER;
extern const HKEY HKEY_LOCAL_MACHINE;

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;

constexpr DWORD KEY_QUERY_VALUE = 0x0001;
constexpr DWORD KEY_SET_VALUE = 0x0002;
constexpr DWORD KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr DWORD KEY_READ = 0x20019;
constexpr DWORD KEY_WRITE = 0x20006;

constexpr LONG ERROR_MORE_DATA = 234;
constexpr LONG ERROR_NO_MORE_ITEMS = 259;

// Opens an existing key; ERROR_FILE_NOT_FOUND when there is none.
LONG RegOpenKeyEx(HKEY root, LPCSTR subKey, DWORD options, DWORD access, HKEY* result);
// Opens the key, creating it (and the keys above it) when missing.
LONG RegCreateKeyEx(HKEY root, LPCSTR subKey, HKEY* result);
LONG RegCloseKey(HKEY key);

// Copies the value into data (a text gets its terminating zero); *size is
// the room on entry and the value's size on return. Null data asks only for
// the type and size; too little room answers ERROR_MORE_DATA.
LONG RegQueryValueEx(HKEY key, LPCSTR valueName, DWORD* reserved, DWORD* type, BYTE* data, DWORD* size);
// Sets the value (an empty or null name is the key's default value). Needs
// a key opened with KEY_SET_VALUE.
LONG RegSetValueEx(HKEY key, LPCSTR valueName, DWORD reserved, DWORD type, const BYTE* data, DWORD size);
LONG RegDeleteValue(HKEY key, LPCSTR valueName);
// The name of the index-th direct subkey, in the order they were created;
// ERROR_NO_MORE_ITEMS past the last.
LONG RegEnumKeyEx(HKEY key, DWORD index, LPSTR name, DWORD* nameSize);
// The result of the key's last write: ERROR_SUCCESS when its values are on
// disk.
LONG RegFlushKey(HKEY key);

// The file that holds the hive of a root key.
std::string RegistryHivePath(HKEY root);

}  // namespace sys
