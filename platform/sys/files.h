// Files through handles: open, read, write, seek, size, flush, close.
// Names are the program's (Windows-1252, "\" or "/" separators) and reach
// the system as UTF-8 with "/" separators (see paths.h).
// Sharing follows the Windows rule the program relies on: a file opened
// without sharing cannot be opened a second time, by this program or
// another, until it is closed; FILE_SHARE_READ lets other readers in.
// Failures answer INVALID_HANDLE_VALUE or FALSE and set the last error.
#pragma once

#include <cstdint>

#include "sys/sys_types.h"

namespace sys {

inline const HANDLE INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1));

constexpr DWORD GENERIC_READ = 0x80000000u;
constexpr DWORD GENERIC_WRITE = 0x40000000u;

constexpr DWORD FILE_SHARE_READ = 0x1;
constexpr DWORD FILE_SHARE_WRITE = 0x2;

constexpr DWORD CREATE_NEW = 1;
constexpr DWORD CREATE_ALWAYS = 2;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD OPEN_ALWAYS = 4;
constexpr DWORD TRUNCATE_EXISTING = 5;

constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x01;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFFu;

constexpr DWORD FILE_BEGIN = 0;
constexpr DWORD FILE_CURRENT = 1;
constexpr DWORD FILE_END = 2;
constexpr DWORD INVALID_SET_FILE_POINTER = 0xFFFFFFFFu;
constexpr DWORD INVALID_FILE_SIZE = 0xFFFFFFFFu;

// The security and template arguments are accepted and ignored.
HANDLE CreateFile(LPCSTR fileName, DWORD access, DWORD shareMode, void* security, DWORD creation,
                  DWORD flagsAndAttributes, HANDLE templateFile);
// Creates a new file for writing that only its owner may read or write; an
// existing file or link of that name is refused (the last error tells).
HANDLE CreateOwnerOnlyFile(LPCSTR fileName);
BOOL ReadFile(HANDLE file, void* buffer, DWORD count, DWORD* countRead, void* overlapped);
BOOL WriteFile(HANDLE file, const void* buffer, DWORD count, DWORD* countWritten, void* overlapped);

// Answers the low 32 bits of the new position; with distanceHigh the offset
// and the answer are 64-bit. A position before the start fails.
DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD moveMethod);
DWORD GetFileSize(HANDLE file, DWORD* sizeHigh);
BOOL SetEndOfFile(HANDLE file);
BOOL FlushFileBuffers(HANDLE file);

// Closes a file, search, process or library handle.
BOOL CloseHandle(HANDLE handle);

}  // namespace sys
