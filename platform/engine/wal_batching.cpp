// A file layer over the system's own SQLite file layer that gathers the
// writes of a company file's write-ahead log into one system call.
//
// SQLite writes every page of a commit to the log as two writes (a frame
// header and the page), so a commit that changes 70 pages makes 140 system
// calls before its sync. Here the log's writes that follow one another are
// kept in memory and written in one piece before anything that must see
// them: a sync, a read of the log, its size, a truncation, a close, a
// write elsewhere in it, or the end of a commit's last frame. Nothing is
// lost by waiting: SQLite publishes a commit to other programs (and counts
// it done) only after its last frame, whether it syncs then
// (synchronous=FULL) or not (NORMAL, while a run of updates defers its
// syncs): the frames are in the system's hands before anyone can look for
// them, and a killed program leaves none half written.
// The database file itself, the shared-memory index and every other file
// pass straight through.
#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "engine/engineInt.h"

namespace eng {

namespace {

constexpr std::size_t kMaxHeldBytes = std::size_t{1} << 20;  // written at once beyond this
constexpr std::size_t kPieceBytes = 124 * 1024;               // bytes one write call takes
constexpr int kFrameHeaderBytes = 24;  // a log frame's header, written apart from its page

// The wrapped file: our header, then the system layer's own file object.
struct HeldFile {
  sqlite3_file base;
  std::vector<unsigned char>* held;  // the log's writes not yet made; null for other files
  sqlite3_int64 heldStart;           // file offset of held's first byte
  bool commitFrame;                  // the last write was the header of a commit's last frame
};

sqlite3_vfs* systemVfs = nullptr;
sqlite3_vfs batchingVfs;
sqlite3_io_methods logMethods;
sqlite3_io_methods plainMethods;

sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<sqlite3_file*>(reinterpret_cast<HeldFile*>(f) + 1); }
HeldFile* Held(sqlite3_file* f) { return reinterpret_cast<HeldFile*>(f); }

// A write the system refused for want of room is a full disk to SQLite
// whatever the room was: the disk (which the system layer says already),
// the user's quota or the largest file this program may write.
int WriteResult(int rc) {
  if (rc == SQLITE_IOERR_WRITE && (errno == EFBIG || errno == EDQUOT)) return SQLITE_FULL;
  return rc;
}

// Writes what the log holds, in pieces the system layer takes whole (it
// writes less than 128 KB a call); SQLite's result code.
int Flush(sqlite3_file* f) {
  HeldFile* h = Held(f);
  if (h->held == nullptr || h->held->empty()) return SQLITE_OK;
  sqlite3_file* real = Real(f);
  int rc = SQLITE_OK;
  for (std::size_t done = 0; done < h->held->size() && rc == SQLITE_OK; done += kPieceBytes) {
    std::size_t piece = std::min(kPieceBytes, h->held->size() - done);
    rc = WriteResult(real->pMethods->xWrite(real, h->held->data() + done, static_cast<int>(piece),
                                            h->heldStart + static_cast<sqlite3_int64>(done)));
  }
  h->held->clear();
  return rc;
}

int LogClose(sqlite3_file* f) {
  int flushed = Flush(f);
  sqlite3_file* real = Real(f);
  int rc = real->pMethods != nullptr ? real->pMethods->xClose(real) : SQLITE_OK;
  delete Held(f)->held;
  Held(f)->held = nullptr;
  return flushed != SQLITE_OK ? flushed : rc;
}

int LogRead(sqlite3_file* f, void* data, int amount, sqlite3_int64 offset) {
  if (int rc = Flush(f)) return rc;
  return Real(f)->pMethods->xRead(Real(f), data, amount, offset);
}

// A frame header's bytes 4-7 hold the file's size in pages after the
// commit for a commit's last frame, and zero for every other frame.
bool IsCommitFrameHeader(const void* data, int amount) {
  if (amount != kFrameHeaderBytes) return false;
  const auto* bytes = static_cast<const unsigned char*>(data);
  return (bytes[4] | bytes[5] | bytes[6] | bytes[7]) != 0;
}

int LogWrite(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
  HeldFile* h = Held(f);
  const bool commitPage = h->commitFrame;
  h->commitFrame = IsCommitFrameHeader(data, amount);
  std::vector<unsigned char>& held = *h->held;
  bool follows = !held.empty() && offset == h->heldStart + static_cast<sqlite3_int64>(held.size());
  if (!follows) {
    if (int rc = Flush(f)) return rc;
    h->heldStart = offset;
  }
  const auto* bytes = static_cast<const unsigned char*>(data);
  held.insert(held.end(), bytes, bytes + amount);
  return held.size() >= kMaxHeldBytes || commitPage ? Flush(f) : SQLITE_OK;
}

int LogTruncate(sqlite3_file* f, sqlite3_int64 size) {
  if (int rc = Flush(f)) return rc;
  return Real(f)->pMethods->xTruncate(Real(f), size);
}

int LogSync(sqlite3_file* f, int flags) {
  if (int rc = Flush(f)) return rc;
  return Real(f)->pMethods->xSync(Real(f), flags);
}

int LogFileSize(sqlite3_file* f, sqlite3_int64* size) {
  if (int rc = Flush(f)) return rc;
  return Real(f)->pMethods->xFileSize(Real(f), size);
}

int PlainClose(sqlite3_file* f) {
  sqlite3_file* real = Real(f);
  return real->pMethods != nullptr ? real->pMethods->xClose(real) : SQLITE_OK;
}
int PlainRead(sqlite3_file* f, void* data, int amount, sqlite3_int64 offset) {
  return Real(f)->pMethods->xRead(Real(f), data, amount, offset);
}
int PlainWrite(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
  return WriteResult(Real(f)->pMethods->xWrite(Real(f), data, amount, offset));
}
int PlainTruncate(sqlite3_file* f, sqlite3_int64 size) { return Real(f)->pMethods->xTruncate(Real(f), size); }
int PlainSync(sqlite3_file* f, int flags) { return Real(f)->pMethods->xSync(Real(f), flags); }
int PlainFileSize(sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); }

// The calls both kinds of file pass straight through.
int Lock(sqlite3_file* f, int level) { return Real(f)->pMethods->xLock(Real(f), level); }
int Unlock(sqlite3_file* f, int level) { return Real(f)->pMethods->xUnlock(Real(f), level); }
int CheckReservedLock(sqlite3_file* f, int* out) { return Real(f)->pMethods->xCheckReservedLock(Real(f), out); }
int FileControl(sqlite3_file* f, int op, void* arg) { return Real(f)->pMethods->xFileControl(Real(f), op, arg); }
int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
int DeviceCharacteristics(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }
int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
  return Real(f)->pMethods->xShmMap(Real(f), region, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
  return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
}
void ShmBarrier(sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); }
int ShmUnmap(sqlite3_file* f, int deleteFlag) { return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag); }
int Fetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
  return Real(f)->pMethods->xFetch(Real(f), offset, amount, out);
}
int Unfetch(sqlite3_file* f, sqlite3_int64 offset, void* page) {
  return Real(f)->pMethods->xUnfetch(Real(f), offset, page);
}

// Methods for a file whose system methods are realMethods: the wrapper
// offers only the calls the system layer offers.
void FillMethods(sqlite3_io_methods* m, const sqlite3_io_methods* realMethods, bool log) {
  m->iVersion = realMethods->iVersion;
  m->xClose = log ? LogClose : PlainClose;
  m->xRead = log ? LogRead : PlainRead;
  m->xWrite = log ? LogWrite : PlainWrite;
  m->xTruncate = log ? LogTruncate : PlainTruncate;
  m->xSync = log ? LogSync : PlainSync;
  m->xFileSize = log ? LogFileSize : PlainFileSize;
  m->xLock = Lock;
  m->xUnlock = Unlock;
  m->xCheckReservedLock = CheckReservedLock;
  m->xFileControl = FileControl;
  m->xSectorSize = SectorSize;
  m->xDeviceCharacteristics = DeviceCharacteristics;
  m->xShmMap = realMethods->iVersion >= 2 ? ShmMap : nullptr;
  m->xShmLock = realMethods->iVersion >= 2 ? ShmLock : nullptr;
  m->xShmBarrier = realMethods->iVersion >= 2 ? ShmBarrier : nullptr;
  m->xShmUnmap = realMethods->iVersion >= 2 ? ShmUnmap : nullptr;
  m->xFetch = realMethods->iVersion >= 3 ? Fetch : nullptr;
  m->xUnfetch = realMethods->iVersion >= 3 ? Unfetch : nullptr;
}

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
  HeldFile* h = Held(f);
  h->base.pMethods = nullptr;
  h->held = nullptr;
  h->heldStart = 0;
  h->commitFrame = false;
  sqlite3_file* real = Real(f);
  int rc = systemVfs->xOpen(systemVfs, name, real, flags, outFlags);
  if (real->pMethods == nullptr) return rc;
  bool log = (flags & SQLITE_OPEN_WAL) != 0;
  sqlite3_io_methods* methods = log ? &logMethods : &plainMethods;
  // Every file of the system layer shares one method table per kind of file.
  if (methods->xClose == nullptr) FillMethods(methods, real->pMethods, log);
  if (log) h->held = new std::vector<unsigned char>();
  h->base.pMethods = methods;
  return rc;
}

int Delete(sqlite3_vfs*, const char* name, int syncDir) { return systemVfs->xDelete(systemVfs, name, syncDir); }
int Access(sqlite3_vfs*, const char* name, int flags, int* out) {
  return systemVfs->xAccess(systemVfs, name, flags, out);
}
int FullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
  return systemVfs->xFullPathname(systemVfs, name, size, out);
}
void* DlOpen(sqlite3_vfs*, const char* name) { return systemVfs->xDlOpen(systemVfs, name); }
void DlError(sqlite3_vfs*, int size, char* out) { systemVfs->xDlError(systemVfs, size, out); }
void (*DlSym(sqlite3_vfs*, void* handle, const char* symbol))(void) {
  return systemVfs->xDlSym(systemVfs, handle, symbol);
}
void DlClose(sqlite3_vfs*, void* handle) { systemVfs->xDlClose(systemVfs, handle); }
int Randomness(sqlite3_vfs*, int size, char* out) { return systemVfs->xRandomness(systemVfs, size, out); }
int Sleep(sqlite3_vfs*, int micro) { return systemVfs->xSleep(systemVfs, micro); }
int CurrentTime(sqlite3_vfs*, double* out) { return systemVfs->xCurrentTime(systemVfs, out); }
int GetLastError(sqlite3_vfs*, int size, char* out) { return systemVfs->xGetLastError(systemVfs, size, out); }
int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) { return systemVfs->xCurrentTimeInt64(systemVfs, out); }

}  // namespace

const char* BatchingVfsName() {
  static const bool registered = [] {
    systemVfs = sqlite3_vfs_find(nullptr);
    if (systemVfs == nullptr) return false;
    sqlite3_vfs& v = batchingVfs;
    v.iVersion = 2;
    v.szOsFile = static_cast<int>(sizeof(HeldFile)) + systemVfs->szOsFile;
    v.mxPathname = systemVfs->mxPathname;
    v.zName = "zorv-batching";
    v.xOpen = Open;
    v.xDelete = Delete;
    v.xAccess = Access;
    v.xFullPathname = FullPathname;
    v.xDlOpen = DlOpen;
    v.xDlError = DlError;
    v.xDlSym = DlSym;
    v.xDlClose = DlClose;
    v.xRandomness = Randomness;
    v.xSleep = Sleep;
    v.xCurrentTime = CurrentTime;
    v.xGetLastError = GetLastError;
    v.xCurrentTimeInt64 = CurrentTimeInt64;
    return sqlite3_vfs_register(&batchingVfs, 0) == SQLITE_OK;
  }();
  return registered ? batchingVfs.zName : nullptr;
}

}  // namespace eng
