// Profile (INI) files kept as lines, so that writing one key leaves every
// other line, comments included, as it was.
#include "sys/profile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "sys/cstring.h"
#include "sys/errors.h"
#include "sys/intl_source.h"
#include "sys/paths.h"

namespace sys {

namespace {

using Lines = std::vector<std::string>;

std::string Trimmed(const std::string& text) {
  CString trimmed(text.c_str(), static_cast<int>(text.size()));
  trimmed.Trim();
  return trimmed.c_str();
}

bool SameName(const std::string& a, const char* b) { return CString(a.c_str()).CompareNoCase(b) == 0; }

// The section named by a "[name]" line, or false for any other line.
bool SectionOfLine(const std::string& line, std::string* name) {
  std::string text = Trimmed(line);
  if (text.size() < 2 || text.front() != '[') return false;
  std::size_t close = text.find(']');
  if (close == std::string::npos) return false;
  *name = Trimmed(text.substr(1, close - 1));
  return true;
}

// The key and value of a "key=value" line, or false for any other line.
bool EntryOfLine(const std::string& line, std::string* key, std::string* value) {
  std::string text = Trimmed(line);
  std::size_t equals = text.find('=');
  if (text.empty() || text[0] == ';' || text[0] == '[' || equals == std::string::npos) return false;
  *key = Trimmed(text.substr(0, equals));
  *value = Trimmed(text.substr(equals + 1));
  if (value->size() >= 2 && (value->front() == '"' || value->front() == '\'') && value->back() == value->front()) {
    *value = value->substr(1, value->size() - 2);
  }
  return true;
}

// The native path of a profile file; a bare name lives in the folder of the
// system profile, as bare names live in the system folder on Windows.
std::string ProfileFile(LPCSTR fileName) {
  if (std::strpbrk(fileName, "\\/")) return NativePath(fileName);
  std::string folder = NativePath(SystemProfilePath().c_str());
  return folder.substr(0, folder.rfind('/') + 1) + NativePath(fileName);
}

Lines ReadLines(const std::string& path) {
  Lines lines;
  std::ifstream in(path, std::ios::binary);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// The folders a profile is made in are the user's alone: the program's
// settings folder also keeps the service key.
void MakeFolders(const std::string& path) {
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
    mkdir(path.substr(0, slash).c_str(), 0700);
  }
}

// Writes the lines to a new file beside the profile and moves it in place,
// so that a failed write leaves the old file whole.
bool WriteLines(const std::string& path, const Lines& lines) {
  MakeFolders(path);
  std::string temporary = path + ".new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    for (const std::string& line : lines) out << line << "\r\n";
    out.flush();
    if (!out) {
      SetLastError(ERROR_WRITE_FAULT);
      unlink(temporary.c_str());
      return false;
    }
  }
  if (rename(temporary.c_str(), path.c_str()) != 0) {
    SetLastErrorFromErrno(errno);
    unlink(temporary.c_str());
    return false;
  }
  return true;
}

// The range [*first, *end) of the section's lines after its header; false
// when the file has no such section.
bool FindSection(const Lines& lines, LPCSTR section, std::size_t* header, std::size_t* end) {
  std::string name;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!SectionOfLine(lines[i], &name) || !SameName(name, section)) continue;
    *header = i;
    *end = i + 1;
    while (*end < lines.size() && !SectionOfLine(lines[*end], &name)) ++*end;
    return true;
  }
  return false;
}

bool FindKey(const Lines& lines, std::size_t first, std::size_t end, LPCSTR key, std::size_t* at, std::string* value) {
  std::string name;
  std::string found;
  for (std::size_t i = first; i < end; ++i) {
    if (EntryOfLine(lines[i], &name, &found) && SameName(name, key)) {
      *at = i;
      if (value) *value = found;
      return true;
    }
  }
  return false;
}

bool ReadValue(LPCSTR section, LPCSTR key, LPCSTR fileName, std::string* value) {
  if (!section || !key || !fileName) return false;
  Lines lines = ReadLines(ProfileFile(fileName));
  std::size_t header;
  std::size_t end;
  std::size_t at;
  return FindSection(lines, section, &header, &end) && FindKey(lines, header + 1, end, key, &at, value);
}

DWORD CopyValue(const std::string& value, LPSTR buffer, DWORD size) {
  if (!buffer || size == 0) return 0;
  std::size_t length = value.size() < size ? value.size() : size - 1;
  std::memcpy(buffer, value.data(), length);
  buffer[length] = '\0';
  return static_cast<DWORD>(length);
}

UINT LeadingNumber(const std::string& value) {
  return static_cast<UINT>(std::strtol(value.c_str(), nullptr, 10));
}

// The system profile's value, the locale's for the international section.
bool ReadSystemValue(LPCSTR section, LPCSTR key, std::string* value) {
  std::string file = SystemProfilePath();
  if (ReadValue(section, key, file.c_str(), value)) return true;
  return section && key && CString(section).CompareNoCase("intl") == 0 && IntlLocaleValue(key, value);
}

}  // namespace

std::string SystemProfilePath() {
  const char* override = std::getenv("ZORV_SYSTEM_PROFILE");
  if (override && *override) return ProgramPath(override);
  const char* config = std::getenv("XDG_CONFIG_HOME");
  const char* home = std::getenv("HOME");
  std::string folder = config && *config ? config : std::string(home ? home : "") + "/.config";
  return ProgramPath((folder + "/zorv/win.ini").c_str());
}

DWORD GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size,
                              LPCSTR fileName) {
  std::string value;
  if (!ReadValue(section, key, fileName, &value)) value = Trimmed(defaultValue ? defaultValue : "");
  return CopyValue(value, buffer, size);
}

UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName) {
  std::string value;
  return ReadValue(section, key, fileName, &value) ? LeadingNumber(value) : static_cast<UINT>(defaultValue);
}

BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName) {
  if (!section || !fileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string path = ProfileFile(fileName);
  Lines lines = ReadLines(path);
  std::size_t header = 0;
  std::size_t end = 0;
  bool hasSection = FindSection(lines, section, &header, &end);
  std::size_t at = 0;
  bool hasKey = hasSection && key && FindKey(lines, header + 1, end, key, &at, nullptr);
  if ((!key && !hasSection) || (key && !value && !hasKey)) return TRUE;
  if (!key) {
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(header), lines.begin() + static_cast<std::ptrdiff_t>(end));
  } else if (!value) {
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at));
  } else if (hasKey) {
    lines[at] = std::string(key) + "=" + value;
  } else {
    if (!hasSection) {
      lines.push_back(std::string("[") + section + "]");
      header = lines.size() - 1;
      end = lines.size();
    }
    // After the section's last line that is not blank.
    std::size_t insert = end;
    while (insert > header + 1 && Trimmed(lines[insert - 1]).empty()) --insert;
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insert), std::string(key) + "=" + value);
  }
  return WriteLines(path, lines) ? TRUE : FALSE;
}

DWORD GetProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size) {
  std::string value;
  if (!ReadSystemValue(section, key, &value)) value = Trimmed(defaultValue ? defaultValue : "");
  return CopyValue(value, buffer, size);
}

UINT GetProfileInt(LPCSTR section, LPCSTR key, INT defaultValue) {
  std::string value;
  return ReadSystemValue(section, key, &value) ? LeadingNumber(value) : static_cast<UINT>(defaultValue);
}

BOOL WriteProfileString(LPCSTR section, LPCSTR key, LPCSTR value) {
  return WritePrivateProfileString(section, key, value, SystemProfilePath().c_str());
}

}  // namespace sys
