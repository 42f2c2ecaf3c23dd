// Paths, folders and listings.
// The program writes paths with "\" separators; the system's are "/". A
// path going to the system has every "\" turned into "/" and is converted
// from Windows-1252 to UTF-8; a path coming back (module path, temp folder,
// found names, long names) is converted to Windows-1252 with "\" separators,
// so that the program's own path splitting works on it and it goes back to
// the system unchanged.
// Failures answer 0 or FALSE and set the last error (errors.h).
#pragma once

#include <cstdint>
#include <string>

#include "sys/sys_types.h"

namespace sys {

constexpr DWORD MAX_PATH = 260;

// The system form of a program path: "/" separators, UTF-8.
std::string NativePath(LPCSTR path);
// The program form of a system path: "\" separators, Windows-1252.
std::string ProgramPath(const char* nativePath);

BOOL DeleteFile(LPCSTR fileName);
BOOL MoveFile(LPCSTR existingName, LPCSTR newName);
// Copies content and permission bits; with failIfExists an existing target
// is left alone and the call fails.
BOOL CopyFile(LPCSTR existingName, LPCSTR newName, BOOL failIfExists);
BOOL CreateDirectory(LPCSTR pathName, void* security);
BOOL RemoveDirectory(LPCSTR pathName);
// FILE_ATTRIBUTE_DIRECTORY, FILE_ATTRIBUTE_READONLY or FILE_ATTRIBUTE_NORMAL,
// INVALID_FILE_ATTRIBUTES when the path names nothing.
DWORD GetFileAttributes(LPCSTR fileName);
bool FileExists(LPCSTR path);
bool IsFolder(LPCSTR path);

// The answers of the buffer calls below: the length copied without the
// terminator, or, when the buffer is too small, the size needed with it and
// nothing copied; 0 on failure.

// The full path of the running program (module is ignored: one program).
DWORD GetModuleFileName(HMODULE module, LPSTR buffer, DWORD size);
// The folder of the running program, ending in "\".
std::string GetModuleFolder();
// The user's data folder ($XDG_DATA_HOME/zorv, else ~/.local/share/zorv),
// made when missing, ending in "\".
std::string GetUserDataFolder();
// The same folder as a native path, without a trailing separator.
std::string UserDataFolderNativePath();
// The temporary folder (TMPDIR, else /tmp), ending in "\".
DWORD GetTempPath(DWORD size, LPSTR buffer);
// The full path of an existing file, with "." and ".." resolved.
DWORD GetLongPathName(LPCSTR shortPath, LPSTR longPath, DWORD size);
// Finds fileName (with extension appended when it has none) in folder, or
// as given when folder is null; filePart, when not null, receives the
// position of the name part in the buffer.
DWORD SearchPath(LPCSTR folder, LPCSTR fileName, LPCSTR extension, DWORD size, LPSTR buffer,
                 LPSTR* filePart);

struct ULARGE_INTEGER {
  std::uint64_t QuadPart;
};
// Free space of the file system holding the path (a folder or a file).
BOOL GetDiskFreeSpaceEx(LPCSTR path, ULARGE_INTEGER* freeToCaller, ULARGE_INTEGER* total,
                        ULARGE_INTEGER* totalFree);
// The older form: counts clipped to 32 bits, as the old call answered.
BOOL GetDiskFreeSpace(LPCSTR rootPath, DWORD* sectorsPerCluster, DWORD* bytesPerSector,
                      DWORD* freeClusters, DWORD* totalClusters);

// Folder searches. The pattern's last part may hold "*" and "?", matched
// without regard to case; "*.*" matches every name, "*." names without a
// dot. "." and ".." are never found.
struct WIN32_FIND_DATA {
  DWORD dwFileAttributes;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  char cFileName[MAX_PATH];
};
HANDLE FindFirstFile(LPCSTR pattern, WIN32_FIND_DATA* data);
BOOL FindNextFile(HANDLE search, WIN32_FIND_DATA* data);
BOOL FindClose(HANDLE search);

// Makes a new empty file, readable and writable by this user only, inside a
// new folder of the temporary folder that only this user can open; its path
// ends in the suffix. FALSE when either cannot be made.
BOOL CreatePrivateTempFile(LPCSTR suffix, std::string* path);
// Deletes such a file and its folder.
void RemovePrivateTempFile(const std::string& path);

// Bytes of memory still available to the program.
std::uint64_t AvailableMemoryBytes();

// Windows wildcard match of one name, without regard to case.
bool MatchesWildcard(const char* name, const char* pattern);

}  // namespace sys
