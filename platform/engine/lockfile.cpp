// The companion lock file beside a company file ("<file>.lck"): the locks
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

LockFile::~LockFile() { Close(); }

void LockFile::Open(const std::string& companyPath) {
  Close();
  fd_ = ::open((companyPath + ".lck").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd_ < 0) Fail(kDMErrAccessDenied);
}

void LockFile::Close() {
  if (fd_ >= 0) ::close(fd_);  // drops every lock of this open
  fd_ = -1;
  slot_ = -1;
}

bool LockFile::TryLock(off_t start, off_t length, short type) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = start;
  fl.l_len = length;
  if (::fcntl(fd_, F_OFD_SETLK, &fl) == 0) return true;
  if (errno != EAGAIN && errno != EACCES) Fail(kDMErrAccessDenied);
  return false;
}

bool LockFile::HeldByOther(off_t start, short type) const {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = start;
  fl.l_len = 1;
  if (::fcntl(fd_, F_OFD_GETLK, &fl) != 0) Fail(kDMErrAccessDenied);
  return fl.l_type != F_UNLCK;
}

bool LockFile::TryDataLock() { return TryLock(kDataByte, 1, F_WRLCK); }
void LockFile::DataUnlock() { TryLock(kDataByte, 1, F_UNLCK); }
bool LockFile::DataLockedByOther() const { return HeldByOther(kDataByte, F_WRLCK); }
bool LockFile::TryOpenLock(bool exclusive) { return TryLock(kOpenByte, 1, exclusive ? F_WRLCK : F_RDLCK); }

int LockFile::TakeSlot() {
  for (int slot = 0; slot < kSessionSlots; ++slot) {
    if (TryLock(kFirstSlotByte + slot, 1, F_WRLCK)) return slot_ = slot;
  }
  return -1;
}

bool LockFile::SlotLive(int slot) const { return slot == slot_ || HeldByOther(kFirstSlotByte + slot, F_WRLCK); }

void LockFile::WriteLastSeq(int slot, std::int64_t seq) {
  if (::pwrite(fd_, &seq, sizeof seq, kLastSeqBase + 8 * slot) != sizeof seq) Fail(kDMErrDiskFull);
}

std::int64_t LockFile::ReadLastSeq(int slot) const {
  std::int64_t seq = 0;
  if (::pread(fd_, &seq, sizeof seq, kLastSeqBase + 8 * slot) != sizeof seq) return 0;
  return seq;
}

}  // namespace eng
