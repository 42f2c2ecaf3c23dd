// File access in the toolbox manner: each call takes a platform file handle,
// does one thing and answers 0 for success or a non-zero error code (the
// platform's last error) for failure; FlushFile alone answers the platform's
// success value. A failed step leaves the file as the platform left it;
// nothing is retried and nothing is shown: callers keep the answer and
// report it.
#pragma once

#include <cstdint>

#include "base/wintypes.h"

using FileHandle = win::HANDLE;

// The handle a failed open stores (the platform's invalid handle, -1).
FileHandle InvalidFileHandle();

// Move methods of SetFPos: from the start, the current position, the end.
constexpr win::DWORD kFromStart = 0;
constexpr win::DWORD kFromCurrent = 1;
constexpr win::DWORD kFromEnd = 2;

// The data-access layer registers the address of its program-wide company
// data file handle; FSOpen opens a file shared for reading when it is asked
// to store the handle there, and unshared otherwise.
void SetCompanyDataFileHandleAddress(FileHandle* address);

// Opens an existing file for reading and writing; stores the handle, or the
// invalid handle on failure.
std::int32_t FSOpen(const char* path, FileHandle* handle);
// Reads up to *count bytes and stores the number read in *count.
std::int32_t FSRead(FileHandle file, std::int32_t* count, void* buffer);
// Writes *count bytes and stores the number written in *count.
std::int32_t FSWrite(FileHandle file, std::int32_t* count, const void* buffer);
std::int32_t SetFPos(FileHandle file, win::DWORD moveMethod, std::int32_t offset);
std::int32_t GetFPos(FileHandle file, std::int32_t* position);
std::int32_t GetEOF(FileHandle file, std::int32_t* size);
// Moves to offset from the start and ends the file there.
std::int32_t SetEOF(FileHandle file, std::int32_t offset);
// Non-zero when the flush worked.
win::BOOL FlushFile(FileHandle file);
std::int32_t FSClose(FileHandle file);
std::int32_t FSDelete(const char* path);
// Creates the file, readable and writable by its owner only as the company
// file, or empties an existing one (keeping its mode), and closes it again.
std::int32_t CreateEmptyFile(const char* path);
