// The settings store's hives as text files (see registry.h). A hive file
// holds one "[key path]" line per key in the order the keys were made, then
// one "name=type:data" line per value; names and data are bytes with "%XX"
// standing for any byte below 0x21, above 0x7E or among "%=[]@", and "@"
// alone names the default value. Every call reads the hive afresh, so two
// programs see each other's writes.
#include "sys/registry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

#include "sys/cstring.h"
#include "sys/errors.h"
#include "sys/paths.h"
#include "sys/profile.h"

namespace sys {

struct RegistryKey {
  int hive = 0;  // 0 the user's, 1 the machine's
  std::string path;
  DWORD access = 0;
  LONG lastWrite = ERROR_SUCCESS;
};

namespace {

RegistryKey gUserRoot{0, "", KEY_READ | KEY_WRITE, ERROR_SUCCESS};
RegistryKey gMachineRoot{1, "", KEY_READ | KEY_WRITE, ERROR_SUCCESS};

struct Value {
  std::string name;
  DWORD type = REG_NONE;
  std::string data;
};

struct Key {
  std::string path;
  std::vector<Value> values;
};

using Hive = std::vector<Key>;

bool IsRoot(HKEY key) { return key == &gUserRoot || key == &gMachineRoot; }

bool SameName(const std::string& a, const std::string& b) {
  return CString(a.c_str()).CompareNoCase(b.c_str()) == 0;
}

std::string HiveFolder() {
  const char* override = std::getenv("ZORV_REGISTRY_DIR");
  if (override != nullptr && *override != 0) return NativePath(override);
  const std::string profile = NativePath(SystemProfilePath().c_str());
  return profile.substr(0, profile.rfind('/'));
}

std::string HiveFile(int hive) { return HiveFolder() + (hive == 0 ? "/user.reg" : "/machine.reg"); }

bool NeedsEscape(unsigned char c) { return c < 0x21 || c > 0x7E || std::strchr("%=[]@", c) != nullptr; }

std::string Escaped(const std::string& bytes) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string text;
  for (unsigned char c : bytes) {
    if (!NeedsEscape(c)) {
      text += static_cast<char>(c);
      continue;
    }
    text += '%';
    text += kHex[c >> 4];
    text += kHex[c & 15];
  }
  return text;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string Unescaped(const std::string& text) {
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 && HexDigit(text[i + 2]) >= 0) {
      bytes += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
      i += 2;
    } else {
      bytes += text[i];
    }
  }
  return bytes;
}

// Folds repeated and outer separators: "A\\B\" is "A\B".
std::string CleanPath(LPCSTR path) {
  std::string clean;
  for (const char* p = path != nullptr ? path : ""; *p != 0; ++p) {
    if (*p == '\\' && (clean.empty() || clean.back() == '\\')) continue;
    clean += *p;
  }
  if (!clean.empty() && clean.back() == '\\') clean.pop_back();
  return clean;
}

std::string JoinPath(const std::string& base, const std::string& sub) {
  if (base.empty()) return sub;
  return sub.empty() ? base : base + "\\" + sub;
}

Hive ReadHive(int hive) {
  Hive keys;
  std::ifstream in(HiveFile(hive), std::ios::binary);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      keys.push_back(Key{Unescaped(line.substr(1, line.size() - 2)), {}});
      continue;
    }
    const std::size_t equals = line.find('=');
    const std::size_t colon = line.find(':', equals);
    if (keys.empty() || equals == std::string::npos || colon == std::string::npos) continue;
    const std::string name = line.substr(0, equals);
    Value value{name == "@" ? "" : Unescaped(name),
                static_cast<DWORD>(std::strtoul(line.substr(equals + 1, colon - equals - 1).c_str(), nullptr, 10)),
                Unescaped(line.substr(colon + 1))};
    keys.back().values.push_back(value);
  }
  return keys;
}

bool SyncFile(int fd) { return fsync(fd) == 0; }

// Writes the hive to a new file beside the old, syncs it and moves it over
// the old one; the folder is synced too, so the move survives a crash.
LONG WriteHive(int hive, const Hive& keys) {
  const std::string folder = HiveFolder();
  for (std::size_t slash = folder.find('/', 1); slash != std::string::npos; slash = folder.find('/', slash + 1))
    mkdir(folder.substr(0, slash).c_str(), 0700);
  mkdir(folder.c_str(), 0700);
  std::string text = "; settings store: [key] lines, then name=type:data\n";
  for (const Key& key : keys) {
    text += "[" + Escaped(key.path) + "]\n";
    for (const Value& value : key.values)
      text += (value.name.empty() ? std::string("@") : Escaped(value.name)) + "=" + std::to_string(value.type) + ":" +
              Escaped(value.data) + "\n";
  }
  const std::string path = HiveFile(hive);
  const std::string temporary = path + ".new";
  const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return static_cast<LONG>(SetLastErrorFromErrno(errno));
  bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && SyncFile(fd);
  const int error = errno;
  ok = close(fd) == 0 && ok;
  if (!ok || rename(temporary.c_str(), path.c_str()) != 0) {
    const int failure = ok ? errno : (error != 0 ? error : EIO);
    unlink(temporary.c_str());
    return static_cast<LONG>(SetLastErrorFromErrno(failure));
  }
  const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    SyncFile(dir);
    close(dir);
  }
  return ERROR_SUCCESS;
}

Key* FindKey(Hive& keys, const std::string& path) {
  for (Key& key : keys)
    if (SameName(key.path, path)) return &key;
  return nullptr;
}

// A key exists when it was made or a key below it was.
bool KeyExists(const Hive& keys, const std::string& path) {
  if (path.empty()) return true;
  for (const Key& key : keys) {
    if (SameName(key.path, path)) return true;
    if (key.path.size() > path.size() && key.path[path.size()] == '\\' &&
        SameName(key.path.substr(0, path.size()), path))
      return true;
  }
  return false;
}

Value* FindValue(Key* key, LPCSTR name) {
  if (key == nullptr) return nullptr;
  const std::string wanted = name != nullptr ? name : "";
  for (Value& value : key->values)
    if (SameName(value.name, wanted)) return &value;
  return nullptr;
}

LONG OpenKey(HKEY root, LPCSTR subKey, DWORD access, bool create, HKEY* result) {
  if (root == nullptr || result == nullptr) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  const std::string path = JoinPath(root->path, CleanPath(subKey));
  Hive keys = ReadHive(root->hive);
  if (!KeyExists(keys, path)) {
    if (!create) return ERROR_FILE_NOT_FOUND;
    keys.push_back(Key{path, {}});
    if (LONG error = WriteHive(root->hive, keys); error != ERROR_SUCCESS) return error;
  }
  *result = new RegistryKey{root->hive, path, access, ERROR_SUCCESS};
  return ERROR_SUCCESS;
}

}  // namespace

const HKEY HKEY_CURRENT_USER = &gUserRoot;
const HKEY HKEY_LOCAL_MACHINE = &gMachineRoot;

LONG RegOpenKeyEx(HKEY root, LPCSTR subKey, DWORD, DWORD access, HKEY* result) {
  return OpenKey(root, subKey, access, false, result);
}

LONG RegCreateKeyEx(HKEY root, LPCSTR subKey, HKEY* result) {
  return OpenKey(root, subKey, KEY_READ | KEY_WRITE, true, result);
}

LONG RegCloseKey(HKEY key) {
  if (key == nullptr) return ERROR_INVALID_HANDLE;
  if (!IsRoot(key)) delete key;
  return ERROR_SUCCESS;
}

LONG RegQueryValueEx(HKEY key, LPCSTR valueName, DWORD*, DWORD* type, BYTE* data, DWORD* size) {
  if (key == nullptr) return ERROR_INVALID_HANDLE;
  if ((key->access & KEY_QUERY_VALUE) == 0) return ERROR_ACCESS_DENIED;
  Hive keys = ReadHive(key->hive);
  const Value* value = FindValue(FindKey(keys, key->path), valueName);
  if (value == nullptr) return ERROR_FILE_NOT_FOUND;
  std::string bytes = value->data;
  if (value->type == REG_SZ) bytes += '\0';
  if (type != nullptr) *type = value->type;
  if (size == nullptr) return data == nullptr ? ERROR_SUCCESS : ERROR_INVALID_PARAMETER;
  const DWORD room = *size;
  *size = static_cast<DWORD>(bytes.size());
  if (data == nullptr) return ERROR_SUCCESS;
  if (room < bytes.size()) return ERROR_MORE_DATA;
  std::memcpy(data, bytes.data(), bytes.size());
  return ERROR_SUCCESS;
}

LONG RegSetValueEx(HKEY key, LPCSTR valueName, DWORD, DWORD type, const BYTE* data, DWORD size) {
  if (key == nullptr) return ERROR_INVALID_HANDLE;
  if ((key->access & KEY_SET_VALUE) == 0) return ERROR_ACCESS_DENIED;
  if (data == nullptr && size != 0) return ERROR_INVALID_PARAMETER;
  std::string bytes(reinterpret_cast<const char*>(data), data != nullptr ? size : 0);
  if (type == REG_SZ) bytes = bytes.substr(0, bytes.find('\0'));
  Hive keys = ReadHive(key->hive);
  Key* found = FindKey(keys, key->path);
  if (found == nullptr) {
    keys.push_back(Key{key->path, {}});
    found = &keys.back();
  }
  if (Value* value = FindValue(found, valueName); value != nullptr) {
    value->type = type;
    value->data = bytes;
  } else {
    found->values.push_back(Value{valueName != nullptr ? valueName : "", type, bytes});
  }
  key->lastWrite = WriteHive(key->hive, keys);
  return key->lastWrite;
}

LONG RegDeleteValue(HKEY key, LPCSTR valueName) {
  if (key == nullptr) return ERROR_INVALID_HANDLE;
  if ((key->access & KEY_SET_VALUE) == 0) return ERROR_ACCESS_DENIED;
  Hive keys = ReadHive(key->hive);
  Key* found = FindKey(keys, key->path);
  const Value* value = FindValue(found, valueName);
  if (value == nullptr) return ERROR_FILE_NOT_FOUND;
  found->values.erase(found->values.begin() + (value - found->values.data()));
  key->lastWrite = WriteHive(key->hive, keys);
  return key->lastWrite;
}

LONG RegEnumKeyEx(HKEY key, DWORD index, LPSTR name, DWORD* nameSize) {
  if (key == nullptr || name == nullptr || nameSize == nullptr) return ERROR_INVALID_PARAMETER;
  std::vector<std::string> children;
  const std::string prefix = key->path.empty() ? "" : key->path + "\\";
  for (const Key& each : ReadHive(key->hive)) {
    if (each.path.size() <= prefix.size() || !SameName(each.path.substr(0, prefix.size()), prefix)) continue;
    const std::string child = each.path.substr(prefix.size(), each.path.find('\\', prefix.size()) - prefix.size());
    bool known = false;
    for (const std::string& seen : children) known = known || SameName(seen, child);
    if (!known) children.push_back(child);
  }
  if (index >= children.size()) return ERROR_NO_MORE_ITEMS;
  const std::string& child = children[index];
  if (child.size() >= *nameSize) return ERROR_MORE_DATA;
  std::memcpy(name, child.c_str(), child.size() + 1);
  *nameSize = static_cast<DWORD>(child.size());
  return ERROR_SUCCESS;
}

LONG RegFlushKey(HKEY key) { return key == nullptr ? ERROR_INVALID_HANDLE : key->lastWrite; }

std::string RegistryHivePath(HKEY root) { return HiveFile(root != nullptr ? root->hive : 0); }

}  // namespace sys
