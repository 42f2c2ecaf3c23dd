// The companion lock file beside a file company ("<file>.lck"): the locks
// and the session slots that several programs share.
//
// Design notes. Every lock is an open-file-description lock (F_OFD_SETLK):
// it belongs to this program's open of the lock file, never blocks, and the
// kernel drops it when the program ends in any way, so a killed program
// leaves no lock behind.
//   byte 0             the data-file lock: write-locked by the program that
//                      holds the file for an update
//   byte 1             the open lock: read-locked by every shared open,
//                      write-locked by an exclusive (or single-user) open
//   bytes 2 to 65      session slots: each open program write-locks one;
//                      a slot not locked by anyone is free, whatever the
//                      company file's session table still says about it
//   4096 + 8 × slot    the last event number the slot's program has read,
//                      written only by that program (no lock needed)
// Invariants:
//   1. A program holds byte 0 only while its lock depth is above 0.
//   2. A program holds byte 1 and exactly one slot while it has the file open.
//   3. Counting users and listing them read the slot locks, so a dead
//      program stops counting the moment the kernel drops its locks.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "engine/engineInt.h"

namespace eng {

namespace {
constexpr off_t kDataByte = 0;
constexpr off_t kOpenByte = 1;
constexpr off_t kFirstSlotByte = 2;
constexpr off_t kLastSeqBase = 4096;
}  // namespace

CompanionLockFile::~CompanionLockFile() { Close(); }

Err CompanionLockFile::Open(const std::string& companyPath) {
  Close();
  std::string path = companyPath + ".lck";
  // Made with the company file's own mode: those who may not open the file
  // have no business with its lock file either.
  const mode_t mode = CompanyFileMode(companyPath);
  fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  made_ = fd_ >= 0;
  if (made_) ::fchmod(fd_, mode);
  if (!made_) fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, mode);
  return fd_ < 0 ? kDMErrAccessDenied : 0;
}

void CompanionLockFile::Close() {
  if (fd_ >= 0) ::close(fd_);  // drops every lock of this open
  fd_ = -1;
  slot_ = -1;
  made_ = false;
}

Err CompanionLockFile::TryLock(off_t start, off_t length, short type, bool* got) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = start;
  fl.l_len = length;
  *got = ::fcntl(fd_, F_OFD_SETLK, &fl) == 0;
  return *got || errno == EAGAIN || errno == EACCES ? 0 : kDMErrAccessDenied;
}

Err CompanionLockFile::HeldByOther(off_t start, short type, bool* held) const {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = start;
  fl.l_len = 1;
  if (::fcntl(fd_, F_OFD_GETLK, &fl) != 0) return kDMErrAccessDenied;
  *held = fl.l_type != F_UNLCK;
  return 0;
}

Err CompanionLockFile::TryDataLock(bool* got) { return TryLock(kDataByte, 1, F_WRLCK, got); }
Err CompanionLockFile::DataUnlock() {
  bool done = false;
  return TryLock(kDataByte, 1, F_UNLCK, &done);
}
Err CompanionLockFile::DataLockedByOther(bool* held) const { return HeldByOther(kDataByte, F_WRLCK, held); }
Err CompanionLockFile::TryOpenLock(bool exclusive, bool* got) {
  return TryLock(kOpenByte, 1, exclusive ? F_WRLCK : F_RDLCK, got);
}

Err CompanionLockFile::TakeSlot(int* slot) {
  *slot = -1;
  for (int candidate = 0; candidate < kSessionSlots; ++candidate) {
    bool got = false;
    if (Err e = TryLock(kFirstSlotByte + candidate, 1, F_WRLCK, &got)) return e;
    if (got) {
      *slot = slot_ = candidate;
      return 0;
    }
  }
  return 0;
}

Err CompanionLockFile::SlotLive(int slot, bool* live) const {
  *live = slot == slot_;
  return *live ? 0 : HeldByOther(kFirstSlotByte + slot, F_WRLCK, live);
}

Err CompanionLockFile::WriteLastSeq(int slot, std::int64_t seq) {
  return ::pwrite(fd_, &seq, sizeof seq, kLastSeqBase + 8 * slot) == sizeof seq ? 0 : kDMErrDiskFull;
}

std::int64_t CompanionLockFile::ReadLastSeq(int slot) const {
  std::int64_t seq = 0;
  if (::pread(fd_, &seq, sizeof seq, kLastSeqBase + 8 * slot) != sizeof seq) return 0;
  return seq;
}

}  // namespace eng
