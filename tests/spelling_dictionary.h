// A small American English dictionary of the test's own for the spelling
// library, named in the machine's settings (ZORV_REGISTRY_DIR must point
// into a test folder first), so spelling tests do not depend on the
// system's dictionary.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "services/registry_values.h"
#include "sys/registry.h"

inline bool WriteTestDictionary(const std::string& folder) {
  std::filesystem::create_directories(folder);
  std::ofstream(folder + "/en_US.aff") << "SET UTF-8\nTRY esianrtolcdugmphbyfvkwzq'\n";
  std::ofstream(folder + "/en_US.dic")
      << "16\nthis\nis\na\ntest\nthe\ninvoice\nfor\nten\nboxes\nof\npaper\nwell\nknown\nbook\nconsulting\ntravel\n";
  const char* key = "Software\\Zorv\\Spelling";
  sys::HKEY opened = nullptr;
  if (sys::RegCreateKeyEx(sys::HKEY_LOCAL_MACHINE, key, &opened) != 0) return false;
  sys::RegCloseKey(opened);
  return WriteRegistryValue(sys::HKEY_LOCAL_MACHINE, key, "Dictionaries", sys::REG_SZ, folder.c_str(),
                            static_cast<sys::DWORD>(folder.size() + 1));
}
