// The two small settings-store helpers the fax destination and the add-on
// menus use: read one text value, write one value and make sure it is on
// disk.
#pragma once

#include <string>

#include "sys/registry.h"

// The text of the value (an empty name reads the key's default value), at
// most 254 bytes; empty when the key or the value is missing.
std::string ReadRegistryString(sys::HKEY hive, const char* key, const char* valueName);
// Sets the value of an existing key; true only when both the setting and
// the flush succeeded.
bool WriteRegistryValue(sys::HKEY hive, const char* key, const char* valueName, sys::DWORD type, const void* data,
                        sys::DWORD size);
