// The calling thread's last-error code.
#include "sys/errors.h"

#include <cerrno>

namespace sys {

namespace {
// Each thread gets its own copy, so a failure on one thread cannot replace the code another is
// about to read, and no lock is needed.
thread_local win::DWORD gLastError = ERROR_SUCCESS;
}

win::DWORD GetLastError() { return gLastError; }

void SetLastError(win::DWORD code) { gLastError = code; }

// Pass errno before any further system call can change it. The stored code is replaced on every
// path, an error of 0 included.
win::DWORD SetLastErrorFromErrno(int error) {
  switch (error) {
    case 0: gLastError = ERROR_SUCCESS; break;
    case ENOENT: gLastError = ERROR_FILE_NOT_FOUND; break;
    case ENOTDIR: gLastError = ERROR_PATH_NOT_FOUND; break;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: gLastError = ERROR_ACCESS_DENIED; break;
    case EBADF: gLastError = ERROR_INVALID_HANDLE; break;
    case ENOMEM: gLastError = ERROR_NOT_ENOUGH_MEMORY; break;
    case EEXIST: gLastError = ERROR_ALREADY_EXISTS; break;
    // A non-blocking flock reports a conflicting lock this way, so a refused share mode in
    // CreateFile surfaces as a sharing violation.
    case EWOULDBLOCK: gLastError = ERROR_SHARING_VIOLATION; break;
    case ENOSPC:
    case EDQUOT: gLastError = ERROR_DISK_FULL; break;
    case ENOTEMPTY: gLastError = ERROR_DIR_NOT_EMPTY; break;
    case ENAMETOOLONG: gLastError = ERROR_FILENAME_EXCED_RANGE; break;
    case EINVAL: gLastError = ERROR_INVALID_PARAMETER; break;
    default: gLastError = ERROR_ACCESS_DENIED; break;
  }
  return gLastError;
}

}  // namespace sys
