/*
 * Splits, joins and copies path texts, without shared state. NameStart and ExtensionDot find the
 * positions where a path divides, and the functions returning CString cut there. The Copy
 * functions for path parts take those results and pass them through CopyText to CopyTextBounded,
 * which does the capacity check for them all.
 */
#include "data/path_text.h"

#include <cstring>
#include <filesystem>
#include <system_error>

#include "sys/paths.h"

namespace {

bool IsSeparator(char ch) { return ch == '\\' || ch == '/'; }

// Index just past the last separator (0 when there is none).
int NameStart(const char* path) {
  int start = 0;
  for (int i = 0; path[i] != 0; ++i) {
    if (IsSeparator(path[i])) start = i + 1;
  }
  return start;
}

// Index of the dot that starts the extension, or -1.
int ExtensionDot(const char* path) {
  // Only the last dot counts, and a separator after it means the dot belongs to a folder:
  // "C:\data.v2\readme" gives -1.
  const char* dot = std::strrchr(path, '.');
  if (dot == nullptr) return -1;
  for (const char* p = dot + 1; *p != 0; ++p) {
    if (IsSeparator(*p)) return -1;
  }
  return static_cast<int>(dot - path);
}

CString ShortenName(const char* name) {
  int length = static_cast<int>(std::strlen(name));
  if (length - NameStart(name) <= kMaxNameLength) return name;
  const char* dot = std::strrchr(name, '.');
  if (dot == nullptr) return CString(name, kMaxNameLength);
  int extLength = static_cast<int>(std::strlen(dot));
  return CString(name, kMaxNameLength - extLength) + dot;
}

}  // namespace

CString JoinPath(const char* folder, const char* name) {
  folder = folder ? folder : "";
  name = name ? name : "";
  if (*folder == 0 && *name == 0) return CString();
  const char* separator = EndsWithSeparator(folder) ? "" : "\\";
  CString shortName = ShortenName(name);
  // Measured after the name is shortened, so an overlong name is cut first and refused only if the
  // join is still too long.
  if (std::strlen(folder) + std::strlen(separator) + shortName.GetLength() > kPathCapacity) return CString();
  return CString(folder) + separator + shortName;
}

CString GetDirectoryPart(const char* path) {
  if (path == nullptr) return CString();
  // The separator stays: "C:\data\report.txt" gives the 8 characters "C:\data\", and a bare name
  // gives an empty text.
  return CString(path, NameStart(path));
}

CString GetCurrentFolder() {
  std::error_code error;
  // The error_code form reports failure through error instead of throwing, and the caller then
  // gets an empty text.
  std::filesystem::path current = std::filesystem::current_path(error);
  if (error) return CString();
  CString folder = sys::ProgramPath(current.c_str()).c_str();
  if (folder.GetLength() >= kPathCapacity) return CString();
  if (!EndsWithSeparator(folder)) folder += '\\';
  return folder;
}

bool EndsWithSeparator(const char* text) {
  if (text == nullptr || *text == 0) return false;
  return IsSeparator(text[std::strlen(text) - 1]);
}

void RemoveTrailingSeparator(CString& text) {
  // Takes off one separator at most, so "C:\" becomes "C:".
  if (EndsWithSeparator(text)) text.Delete(text.GetLength() - 1);
}

CString RemoveExtension(const char* text) {
  // text goes straight to strrchr and must not be null, unlike in the functions below.
  const char* dot = std::strrchr(text, '.');
  if (dot == nullptr) return text;
  return CString(text, static_cast<int>(dot - text));
}

CString FileNamePart(const char* path) {
  if (path == nullptr) return CString();
  return path + NameStart(path);
}

CString BaseNamePart(const char* path) {
  CString name = FileNamePart(path);
  int dot = ExtensionDot(name);
  // Only the last extension goes: "a.tar.gz" gives "a.tar", and ".cfg" gives an empty base name.
  return dot < 0 ? name : name.Left(dot);
}

CString ExtensionPart(const char* path) {
  if (path == nullptr) return CString();
  int dot = ExtensionDot(path);
  return dot < 0 ? CString() : CString(path + dot + 1);
}

bool ComposeFileName(char* buffer, int capacity, const char* name, const char* ext) {
  CString result;
  bool whole = ComposeFileName(result, name, ext);
  // The copy runs before whole is looked at, so a text cut to 259 characters still reaches a
  // buffer that can hold it, and the result is false.
  return CopyText(buffer, capacity, result) && whole;
}

bool ComposeFileName(CString& result, const char* name, const char* ext) {
  result = name ? name : "";
  // An empty ext adds no dot either, so the name stays as given.
  if (ext != nullptr && *ext != 0) {
    if (*ext != '.') result += '.';
    result += ext;
  }
  if (result.GetLength() >= kPathCapacity) {
    result = result.Left(kPathCapacity - 1);
    return false;
  }
  return true;
}

bool CopyText(char* buffer, int capacity, const char* text) {
  return CopyTextBounded(buffer, capacity, text, text ? static_cast<int>(std::strlen(text)) : 0);
}

bool CopyTextBounded(char* buffer, int capacity, const char* text, int n) {
  if (buffer == nullptr || capacity <= 0) return false;
  // strnlen stops at n, so text needs no NUL within its first n characters. A null text counts as
  // empty and clears the buffer.
  int length = (text == nullptr || n <= 0) ? 0 : static_cast<int>(strnlen(text, static_cast<size_t>(n)));
  // The equal case fails because the NUL needs a byte: capacity 8 takes at most 7 characters.
  if (length >= capacity) return false;
  // The buffer is cleared before the copy, so text must not point into it.
  std::memset(buffer, 0, static_cast<size_t>(capacity));
  if (length > 0) std::memcpy(buffer, text, static_cast<size_t>(length));
  return true;
}

bool AppendText(char* buffer, int capacity, const char* text) {
  return AppendTextBounded(buffer, capacity, text, text ? static_cast<int>(std::strlen(text)) : 0);
}

bool AppendTextBounded(char* buffer, int capacity, const char* text, int n) {
  if (buffer == nullptr || capacity <= 0) return false;
  if (text == nullptr || n <= 0) return true;
  // Without a NUL in the buffer, used equals capacity and the append fails below. With capacity 8
  // and "abc" held, four more characters fit and five do not.
  int used = static_cast<int>(strnlen(buffer, static_cast<size_t>(capacity)));
  int length = static_cast<int>(strnlen(text, static_cast<size_t>(n)));
  if (used + length >= capacity) return false;
  std::memcpy(buffer + used, text, static_cast<size_t>(length));
  std::memset(buffer + used + length, 0, static_cast<size_t>(capacity - used - length));
  return true;
}

bool CopyFileNamePart(char* buffer, int capacity, const char* path) {
  // The temporary CString lives until the whole expression ends, so its c_str() stays valid during
  // the copy.
  return CopyText(buffer, capacity, path ? FileNamePart(path).c_str() : nullptr);
}

bool CopyBaseNamePart(char* buffer, int capacity, const char* path) {
  return CopyText(buffer, capacity, path ? BaseNamePart(path).c_str() : nullptr);
}

bool CopyExtensionPart(char* buffer, int capacity, const char* path) {
  if (path == nullptr) return CopyText(buffer, capacity, nullptr);
  CString ext = ExtensionPart(path);
  // A path ending in a dot has an empty extension, and then the dot is left out too.
  return CopyText(buffer, capacity, ext.IsEmpty() ? "" : ("." + ext).c_str());
}
