// The last-error code of the calling thread, set by the failing calls of this
// stand-in, with the codes the program tests.
#pragma once

#include "base/wintypes.h"

namespace sys {

constexpr win::DWORD ERROR_SUCCESS = 0;
constexpr win::DWORD ERROR_FILE_NOT_FOUND = 2;
constexpr win::DWORD ERROR_PATH_NOT_FOUND = 3;
constexpr win::DWORD ERROR_ACCESS_DENIED = 5;
constexpr win::DWORD ERROR_INVALID_HANDLE = 6;
constexpr win::DWORD ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr win::DWORD ERROR_NO_MORE_FILES = 18;
constexpr win::DWORD ERROR_WRITE_FAULT = 29;
constexpr win::DWORD ERROR_READ_FAULT = 30;
constexpr win::DWORD ERROR_SHARING_VIOLATION = 32;
constexpr win::DWORD ERROR_HANDLE_DISK_FULL = 39;
constexpr win::DWORD ERROR_FILE_EXISTS = 80;
constexpr win::DWORD ERROR_INVALID_PARAMETER = 87;
constexpr win::DWORD ERROR_DISK_FULL = 112;
constexpr win::DWORD ERROR_INSUFFICIENT_BUFFER = 122;
constexpr win::DWORD ERROR_MOD_NOT_FOUND = 126;
constexpr win::DWORD ERROR_PROC_NOT_FOUND = 127;
constexpr win::DWORD ERROR_NEGATIVE_SEEK = 131;
constexpr win::DWORD ERROR_DIR_NOT_EMPTY = 145;
constexpr win::DWORD ERROR_ALREADY_EXISTS = 183;
constexpr win::DWORD ERROR_FILENAME_EXCED_RANGE = 206;

win::DWORD GetLastError();
void SetLastError(win::DWORD code);

// Sets the last error from an errno value and answers it.
win::DWORD SetLastErrorFromErrno(int error);

}  // namespace sys
