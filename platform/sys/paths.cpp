// Paths, folders and folder searches over POSIX.
#include "sys/paths.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "sys/codepage.h"
#include "sys/cstring.h"
#include "sys/errors.h"
#include "sys/files.h"
#include "sys/handle_table.h"

namespace sys {

namespace {

// Copies text into a caller's buffer with the Windows answer: the length
// copied, or the size needed when it does not fit.
DWORD CopyOut(const std::string& text, LPSTR buffer, DWORD size) {
  if (text.size() + 1 > size || !buffer) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return static_cast<DWORD>(text.size() + 1);
  }
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return static_cast<DWORD>(text.size());
}

std::string WithTrailingSeparator(std::string path) {
  if (path.empty() || path.back() != '\\') path += '\\';
  return path;
}

BOOL Fail(DWORD code) {
  SetLastError(code);
  return FALSE;
}

BOOL Succeeded(int result) {
  if (result == 0) return TRUE;
  SetLastErrorFromErrno(errno);
  return FALSE;
}

bool StatPath(LPCSTR path, struct stat* info) {
  if (!path) return Fail(ERROR_INVALID_PARAMETER);
  if (stat(NativePath(path).c_str(), info) == 0) return true;
  SetLastErrorFromErrno(errno);
  return false;
}

bool CopyContent(int from, int to) {
  char buffer[65536];
  for (;;) {
    ssize_t got = read(from, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return got == 0;
    for (ssize_t done = 0; done < got;) {
      ssize_t put = write(to, buffer + done, static_cast<std::size_t>(got - done));
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) return false;
      done += put;
    }
  }
}

// Splits a native pattern into its folder ("." when none) and last part.
void SplitPattern(const std::string& pattern, std::string* folder, std::string* last) {
  std::size_t slash = pattern.rfind('/');
  *folder = slash == std::string::npos ? "." : slash == 0 ? "/" : pattern.substr(0, slash);
  *last = slash == std::string::npos ? pattern : pattern.substr(slash + 1);
}

bool FillFindData(const HandleEntry& search, const std::string& name, WIN32_FIND_DATA* data) {
  std::string ansi = AnsiFromUtf8(name.c_str());
  if (ansi.size() >= MAX_PATH) return false;
  std::memset(data, 0, sizeof *data);
  std::memcpy(data->cFileName, ansi.c_str(), ansi.size() + 1);
  struct stat info;
  if (stat((search.folder + "/" + name).c_str(), &info) == 0) {
    std::uint64_t size = S_ISDIR(info.st_mode) ? 0 : static_cast<std::uint64_t>(info.st_size);
    data->nFileSizeHigh = static_cast<DWORD>(size >> 32);
    data->nFileSizeLow = static_cast<DWORD>(size);
    data->dwFileAttributes = S_ISDIR(info.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
  }
  return true;
}

BOOL NextFound(HandleEntry* search, WIN32_FIND_DATA* data) {
  while (search->next < search->names.size()) {
    if (FillFindData(*search, search->names[search->next++], data)) return TRUE;
  }
  SetLastError(ERROR_NO_MORE_FILES);
  return FALSE;
}

}  // namespace

std::string NativePath(LPCSTR path) {
  std::string native = Utf8FromAnsi(path ? path : "");
  std::replace(native.begin(), native.end(), '\\', '/');
  return native;
}

std::string ProgramPath(const char* nativePath) {
  std::string path = AnsiFromUtf8(nativePath ? nativePath : "");
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

BOOL DeleteFile(LPCSTR fileName) {
  struct stat info;
  if (!StatPath(fileName, &info)) return FALSE;
  if (S_ISDIR(info.st_mode)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  return Succeeded(unlink(NativePath(fileName).c_str()));
}

BOOL MoveFile(LPCSTR existingName, LPCSTR newName) {
  // Windows refuses to move onto an existing file; rename would replace it.
  if (!existingName || !newName) return Fail(ERROR_INVALID_PARAMETER);
  std::string target = NativePath(newName);
  if (::access(target.c_str(), F_OK) == 0) return Fail(ERROR_ALREADY_EXISTS);
  if (rename(NativePath(existingName).c_str(), target.c_str()) == 0) return TRUE;
  // Another file system: a file is copied and the original deleted.
  if (errno != EXDEV) return Succeeded(-1);
  return CopyFile(existingName, newName, TRUE) && DeleteFile(existingName);
}

BOOL CopyFile(LPCSTR existingName, LPCSTR newName, BOOL failIfExists) {
  struct stat info;
  if (!StatPath(existingName, &info) || !newName) return FALSE;
  int from = open(NativePath(existingName).c_str(), O_RDONLY | O_CLOEXEC);
  if (from < 0) return Succeeded(-1);
  int flags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | (failIfExists ? O_EXCL : 0);
  int to = open(NativePath(newName).c_str(), flags, info.st_mode & 07777);
  if (to < 0) {
    SetLastError(errno == EEXIST ? ERROR_FILE_EXISTS : SetLastErrorFromErrno(errno));
    close(from);
    return FALSE;
  }
  bool copied = CopyContent(from, to);
  int savedErrno = errno;
  close(from);
  if (close(to) != 0 || !copied) {
    SetLastErrorFromErrno(copied ? errno : savedErrno);
    return FALSE;
  }
  return TRUE;
}

BOOL CreateDirectory(LPCSTR pathName, void*) {
  if (!pathName) return Fail(ERROR_INVALID_PARAMETER);
  return Succeeded(mkdir(NativePath(pathName).c_str(), 0777));
}

BOOL RemoveDirectory(LPCSTR pathName) {
  if (!pathName) return Fail(ERROR_INVALID_PARAMETER);
  return Succeeded(rmdir(NativePath(pathName).c_str()));
}

DWORD GetFileAttributes(LPCSTR fileName) {
  struct stat info;
  if (!StatPath(fileName, &info)) return INVALID_FILE_ATTRIBUTES;
  if (S_ISDIR(info.st_mode)) return FILE_ATTRIBUTE_DIRECTORY;
  return ::access(NativePath(fileName).c_str(), W_OK) == 0 ? FILE_ATTRIBUTE_NORMAL : FILE_ATTRIBUTE_READONLY;
}

bool FileExists(LPCSTR path) { return GetFileAttributes(path) != INVALID_FILE_ATTRIBUTES; }

bool IsFolder(LPCSTR path) { return GetFileAttributes(path) == FILE_ATTRIBUTE_DIRECTORY; }

DWORD GetModuleFileName(HMODULE, LPSTR buffer, DWORD size) {
  char native[PATH_MAX];
  ssize_t length = readlink("/proc/self/exe", native, sizeof native - 1);
  if (length < 0) {
    SetLastErrorFromErrno(errno);
    return 0;
  }
  native[length] = '\0';
  return CopyOut(ProgramPath(native), buffer, size);
}

std::string GetModuleFolder() {
  char path[MAX_PATH * 4];
  DWORD length = GetModuleFileName(nullptr, path, sizeof path);
  if (length == 0 || length >= sizeof path) return std::string();
  std::string full(path, length);
  return full.substr(0, full.rfind('\\') + 1);
}

std::string UserDataFolderNativePath() {
  const char* data = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  std::string folder = data != nullptr && data[0] == '/' ? std::string(data)
                                                         : std::string(home != nullptr ? home : "") + "/.local/share";
  folder += "/zorv";
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  return folder;
}

std::string GetUserDataFolder() { return WithTrailingSeparator(ProgramPath(UserDataFolderNativePath().c_str())); }

DWORD GetTempPath(DWORD size, LPSTR buffer) {
  const char* folder = std::getenv("TMPDIR");
  return CopyOut(WithTrailingSeparator(ProgramPath(folder && *folder ? folder : "/tmp")), buffer, size);
}

BOOL CreatePrivateTempFile(LPCSTR suffix, std::string* path) {
  const char* base = std::getenv("TMPDIR");
  std::string folder = std::string(base && *base ? base : "/tmp") + "/zorv-XXXXXX";
  if (!mkdtemp(folder.data())) return Fail(SetLastErrorFromErrno(errno));  // mkdtemp makes it 0700
  std::string file = folder + "/picture-XXXXXX" + (suffix ? suffix : "");
  int fd = mkstemps(file.data(), suffix ? static_cast<int>(std::strlen(suffix)) : 0);
  if (fd < 0) {
    int error = errno;
    rmdir(folder.c_str());
    return Fail(SetLastErrorFromErrno(error));
  }
  close(fd);
  *path = ProgramPath(file.c_str());
  return TRUE;
}

void RemovePrivateTempFile(const std::string& path) {
  std::string native = NativePath(path.c_str());
  unlink(native.c_str());
  std::size_t slash = native.find_last_of('/');
  if (slash != std::string::npos) rmdir(native.substr(0, slash).c_str());
}

std::uint64_t AvailableMemoryBytes() {
  long pages = sysconf(_SC_AVPHYS_PAGES);
  long pageSize = sysconf(_SC_PAGESIZE);
  return pages > 0 && pageSize > 0 ? static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize) : 0;
}

DWORD GetLongPathName(LPCSTR shortPath, LPSTR longPath, DWORD size) {
  char native[PATH_MAX];
  if (!shortPath) return Fail(ERROR_INVALID_PARAMETER);
  if (!realpath(NativePath(shortPath).c_str(), native)) return Succeeded(-1);
  return CopyOut(ProgramPath(native), longPath, size);
}

DWORD SearchPath(LPCSTR folder, LPCSTR fileName, LPCSTR extension, DWORD size, LPSTR buffer, LPSTR* filePart) {
  if (!fileName || !*fileName) return Fail(ERROR_INVALID_PARAMETER);
  std::string name = fileName;
  std::size_t namePart = name.find_last_of("\\/");
  bool hasExtension = name.find('.', namePart == std::string::npos ? 0 : namePart) != std::string::npos;
  if (extension && !hasExtension) name += extension;
  std::string path = folder && *folder ? WithTrailingSeparator(folder) + name : name;
  char native[PATH_MAX];
  if (!realpath(NativePath(path.c_str()).c_str(), native)) {
    SetLastErrorFromErrno(errno);
    return 0;
  }
  DWORD length = CopyOut(ProgramPath(native), buffer, size);
  if (filePart && length < size) *filePart = std::strrchr(buffer, '\\') ? std::strrchr(buffer, '\\') + 1 : buffer;
  return length;
}

BOOL GetDiskFreeSpaceEx(LPCSTR path, ULARGE_INTEGER* freeToCaller, ULARGE_INTEGER* total, ULARGE_INTEGER* totalFree) {
  struct statvfs info;
  if (!path) return Fail(ERROR_INVALID_PARAMETER);
  if (statvfs(NativePath(path).c_str(), &info) != 0) return Succeeded(-1);
  std::uint64_t unit = info.f_frsize;
  if (freeToCaller) freeToCaller->QuadPart = info.f_bavail * unit;
  if (total) total->QuadPart = info.f_blocks * unit;
  if (totalFree) totalFree->QuadPart = info.f_bfree * unit;
  return TRUE;
}

BOOL GetDiskFreeSpace(LPCSTR rootPath, DWORD* sectorsPerCluster, DWORD* bytesPerSector, DWORD* freeClusters,
                      DWORD* totalClusters) {
  struct statvfs info;
  if (!rootPath) return Fail(ERROR_INVALID_PARAMETER);
  if (statvfs(NativePath(rootPath).c_str(), &info) != 0) return Succeeded(-1);
  auto clip = [](std::uint64_t n) { return static_cast<DWORD>(std::min<std::uint64_t>(n, 0xFFFFFFFFu)); };
  if (sectorsPerCluster) *sectorsPerCluster = 1;
  if (bytesPerSector) *bytesPerSector = clip(info.f_frsize);
  if (freeClusters) *freeClusters = clip(info.f_bavail);
  if (totalClusters) *totalClusters = clip(info.f_blocks);
  return TRUE;
}

bool MatchesWildcard(const char* name, const char* pattern) {
  // "*.*" is every name; a pattern ending in "." asks for names without one.
  if (std::strcmp(pattern, "*.*") == 0) return true;
  std::size_t patternLength = std::strlen(pattern);
  if (patternLength > 1 && pattern[patternLength - 1] == '.') {
    std::string stem(pattern, patternLength - 1);
    return !std::strchr(name, '.') && MatchesWildcard(name, stem.c_str());
  }
  // Greedy match with one backtrack point for the last "*".
  const char* star = nullptr;
  const char* resume = nullptr;
  while (*name) {
    if (*pattern == '*') {
      star = pattern++;
      resume = name;
    } else if (*pattern == '?' || (*pattern && ToLower1252(*pattern) == ToLower1252(*name))) {
      ++pattern;
      ++name;
    } else if (star) {
      pattern = star + 1;
      name = ++resume;
    } else {
      return false;
    }
  }
  while (*pattern == '*') ++pattern;
  return *pattern == '\0';
}

HANDLE FindFirstFile(LPCSTR pattern, WIN32_FIND_DATA* data) {
  if (!pattern || !data) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  HandleEntry search;
  search.kind = HandleKind::kSearch;
  std::string wanted;
  SplitPattern(NativePath(pattern), &search.folder, &wanted);
  DIR* folder = opendir(search.folder.c_str());
  if (!folder) {
    SetLastError(errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : SetLastErrorFromErrno(errno));
    return INVALID_HANDLE_VALUE;
  }
  std::string wantedAnsi = AnsiFromUtf8(wanted.c_str());
  while (dirent* entry = readdir(folder)) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (MatchesWildcard(AnsiFromUtf8(name.c_str()).c_str(), wantedAnsi.c_str())) search.names.push_back(name);
  }
  closedir(folder);
  std::sort(search.names.begin(), search.names.end());
  if (!NextFound(&search, data)) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  return AddHandle(std::move(search));
}

BOOL FindNextFile(HANDLE search, WIN32_FIND_DATA* data) {
  HandleEntry* entry = FindHandle(search, HandleKind::kSearch);
  return entry && data ? NextFound(entry, data) : FALSE;
}

BOOL FindClose(HANDLE search) {
  if (!FindHandle(search, HandleKind::kSearch)) return FALSE;
  RemoveHandle(search);
  return TRUE;
}

}  // namespace sys
