// Files through handles over POSIX descriptors. Sharing is kept with flock:
// an unshared open holds an exclusive lock, a shared one a shared lock, so a
// second unshared open of the same file fails as it does on Windows.
#include "sys/files.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "sys/errors.h"
#include "sys/handle_table.h"
#include "sys/paths.h"

namespace sys {

namespace {

// Without either access bit the file opens read-only. GENERIC_WRITE with CREATE_ALWAYS gives
// O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, from which CreateFile holds back O_TRUNC.
int OpenFlags(DWORD access, DWORD creation) {
  int flags = O_CLOEXEC;
  bool reads = (access & GENERIC_READ) != 0;
  bool writes = (access & GENERIC_WRITE) != 0;
  flags |= reads && writes ? O_RDWR : writes ? O_WRONLY : O_RDONLY;
  switch (creation) {
    case CREATE_NEW: flags |= O_CREAT | O_EXCL; break;
    case CREATE_ALWAYS: flags |= O_CREAT | O_TRUNC; break;
    case OPEN_ALWAYS: flags |= O_CREAT; break;
    case TRUNCATE_EXISTING: flags |= O_TRUNC; break;
    default: break;
  }
  return flags;
}

// The lock that stands for the share mode: none when others may write.
int ShareLock(DWORD shareMode) {
  // Write sharing is tested first, so a mode of 3 (read and write) takes no lock, while 1 takes
  // LOCK_SH and 0 takes LOCK_EX.
  if (shareMode & FILE_SHARE_WRITE) return 0;
  return shareMode & FILE_SHARE_READ ? LOCK_SH : LOCK_EX;
}

// On -1 FindHandle has already set ERROR_INVALID_HANDLE, so callers just return their failure
// value.
int FileDescriptor(HANDLE file) {
  HandleEntry* entry = FindHandle(file, HandleKind::kFile);
  return entry ? entry->fd : -1;
}

}  // namespace

HANDLE CreateFile(LPCSTR fileName, DWORD access, DWORD shareMode, void*, DWORD creation, DWORD, HANDLE) {
  if (!fileName || creation < CREATE_NEW || creation > TRUNCATE_EXISTING) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  std::string path = NativePath(fileName);
  // Truncation waits until the share lock is held, so a refused open leaves
  // the other holder's file as it was.
  int flags = OpenFlags(access, creation);
  // Must be asked before open, since O_CREAT would make the file exist; the answer only affects
  // the last error reported on success.
  bool existed = ::access(path.c_str(), F_OK) == 0;
  int fd = open(path.c_str(), flags & ~O_TRUNC, 0666);
  if (fd < 0) {
    SetLastErrorFromErrno(errno);
    return INVALID_HANDLE_VALUE;
  }
  // A read-only open of a directory succeeds on POSIX, so it is turned down here with the same
  // code that EISDIR maps to.
  struct stat info;
  if (fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    close(fd);
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  int lock = ShareLock(shareMode);
  // LOCK_NB makes a conflicting open fail at once instead of waiting. The || order matters:
  // ftruncate runs only after the lock is held or none is needed.
  if ((lock && flock(fd, lock | LOCK_NB) != 0) || ((flags & O_TRUNC) && ftruncate(fd, 0) != 0)) {
    // errno is read before close, which may overwrite it.
    SetLastErrorFromErrno(errno);
    close(fd);
    return INVALID_HANDLE_VALUE;
  }
  bool reportsExisting = creation == OPEN_ALWAYS || creation == CREATE_ALWAYS;
  // A valid handle can come with ERROR_ALREADY_EXISTS, so callers must judge failure by the
  // handle, not by the last error.
  SetLastError(reportsExisting && existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  HandleEntry entry;
  entry.kind = HandleKind::kFile;
  entry.fd = fd;
  return AddHandle(entry);
}

HANDLE CreateOwnerOnlyFile(LPCSTR fileName) {
  if (!fileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  const std::string path = NativePath(fileName);
  // O_EXCL makes the existence check and the creation one step, and the 0600 mode applies from
  // creation, so the file is never open to other users in between.
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    SetLastErrorFromErrno(errno);
    return INVALID_HANDLE_VALUE;
  }
  HandleEntry entry;
  entry.kind = HandleKind::kFile;
  entry.fd = fd;
  return AddHandle(entry);
}

// Reads until count bytes have arrived or the file ends. End of file is no failure: asking for 16
// bytes with 10 left gives TRUE and a count of 10.
BOOL ReadFile(HANDLE file, void* buffer, DWORD count, DWORD* countRead, void*) {
  if (countRead) *countRead = 0;
  int fd = FileDescriptor(file);
  if (fd < 0) return FALSE;
  DWORD done = 0;
  while (done < count) {
    ssize_t got = read(fd, static_cast<char*>(buffer) + done, count - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      SetLastError(ERROR_READ_FAULT);
      return FALSE;
    }
    if (got == 0) break;
    done += static_cast<DWORD>(got);
  }
  if (countRead) *countRead = done;
  return TRUE;
}

BOOL WriteFile(HANDLE file, const void* buffer, DWORD count, DWORD* countWritten, void*) {
  if (countWritten) *countWritten = 0;
  int fd = FileDescriptor(file);
  if (fd < 0) return FALSE;
  DWORD done = 0;
  while (done < count) {
    ssize_t put = write(fd, static_cast<const char*>(buffer) + done, count - done);
    if (put < 0 && errno == EINTR) continue;
    // A write may take only part of the data, so the loop resumes at done; a result of 0 ends it,
    // as retrying could spin forever.
    if (put <= 0) {
      SetLastErrorFromErrno(errno);
      // Unlike ReadFile, which leaves its count at 0 on failure, this reports the bytes already
      // written.
      if (countWritten) *countWritten = done;
      return FALSE;
    }
    done += static_cast<DWORD>(put);
  }
  if (countWritten) *countWritten = done;
  return TRUE;
}

DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD moveMethod) {
  int fd = FileDescriptor(file);
  if (fd < 0 || moveMethod > FILE_END) {
    if (fd >= 0) SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_SET_FILE_POINTER;
  }
  // The low half goes through uint32 so that its sign does not spill over the high half: high -1
  // and low -16 combine to -16. Without distanceHigh, distance alone is sign-extended.
  off_t offset = distanceHigh ? static_cast<off_t>((static_cast<std::uint64_t>(static_cast<std::uint32_t>(*distanceHigh)) << 32) |
                                                   static_cast<std::uint32_t>(distance))
                              : static_cast<off_t>(distance);
  int whence = moveMethod == FILE_BEGIN ? SEEK_SET : moveMethod == FILE_CURRENT ? SEEK_CUR : SEEK_END;
  off_t position = lseek(fd, offset, whence);
  if (position < 0) {
    // whence is valid by now, so EINVAL means the target lies before the start of the file.
    SetLastError(errno == EINVAL ? ERROR_NEGATIVE_SEEK : SetLastErrorFromErrno(errno));
    return INVALID_SET_FILE_POINTER;
  }
  if (distanceHigh) *distanceHigh = static_cast<LONG>(static_cast<std::uint64_t>(position) >> 32);
  // The low half of a valid position can equal INVALID_SET_FILE_POINTER, as at 0x1FFFFFFFF; the
  // cleared last error is what tells that from a failure.
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(position);
}

DWORD GetFileSize(HANDLE file, DWORD* sizeHigh) {
  int fd = FileDescriptor(file);
  struct stat info;
  if (fd < 0 || fstat(fd, &info) != 0) {
    if (fd >= 0) SetLastErrorFromErrno(errno);
    return INVALID_FILE_SIZE;
  }
  std::uint64_t size = static_cast<std::uint64_t>(info.st_size);
  // A size of 0x140000000 (5 GiB) gives 1 here and returns 0x40000000; without sizeHigh the upper
  // half is lost.
  if (sizeHigh) *sizeHigh = static_cast<DWORD>(size >> 32);
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(size);
}

BOOL SetEndOfFile(HANDLE file) {
  int fd = FileDescriptor(file);
  if (fd < 0) return FALSE;
  // Seeking by 0 only reads the position, which then becomes the file's length: after a seek to
  // 100 the file is cut, or extended with zero bytes, to 100 bytes.
  off_t position = lseek(fd, 0, SEEK_CUR);
  if (position < 0 || ftruncate(fd, position) != 0) {
    SetLastErrorFromErrno(errno);
    return FALSE;
  }
  return TRUE;
}

BOOL FlushFileBuffers(HANDLE file) {
  int fd = FileDescriptor(file);
  if (fd < 0) return FALSE;
  // write may return with data still in the system's cache; fsync waits until it has been passed
  // to the storage device.
  if (fsync(fd) != 0) {
    SetLastErrorFromErrno(errno);
    return FALSE;
  }
  return TRUE;
}

}  // namespace sys
