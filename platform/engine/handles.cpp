// Starting and ending the two engines, their handle tables, and the error
// calls. Handles are small numbers (index + 1) so that they fit the 32-bit
// words the program keeps them in.
#include <cstring>

#include "engine/engineInt.h"

namespace eng {

namespace {
std::vector<std::unique_ptr<Db>>& Dbs() {
  static std::vector<std::unique_ptr<Db>> table;
  return table;
}
std::vector<std::unique_ptr<Im>>& Ims() {
  static std::vector<std::unique_ptr<Im>> table;
  return table;
}
// Handle 3 reads table[2]. Zero, negative and too large handles give null, and so does a handle
// whose slot was emptied by a removal.
template <class T>
T* FindIn(std::vector<std::unique_ptr<T>>& table, std::int32_t handle) {
  if (handle < 1 || static_cast<std::size_t>(handle) > table.size()) return nullptr;
  return table[handle - 1].get();
}
// The first empty slot is reused before the table grows, so the handle of a removed item can later
// name a new one. With slots 1 and 3 taken, the next item gets handle 2. Growing the vector moves
// only the unique_ptrs, so raw pointers to the items stay good.
template <class T>
std::int32_t AddTo(std::vector<std::unique_ptr<T>>& table, std::unique_ptr<T> item) {
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (!table[i]) {
      table[i] = std::move(item);
      return static_cast<std::int32_t>(i + 1);
    }
  }
  table.push_back(std::move(item));
  return static_cast<std::int32_t>(table.size());
}
// Set per thread by MarkCommitWorker. Without it, a lookup made on the committing thread would
// wait for that thread's own end.
thread_local bool onCommitWorker = false;
}  // namespace

std::int32_t ImFailed(Im& im, Err code) {
  im.failure = code;
  return kIMFailed;
}

void MarkCommitWorker() { onCommitWorker = true; }

// A commit running aside is waited for, unless this is its own thread.
void AwaitCommitAside(Db* db) {
  if (db != nullptr && !onCommitWorker && db->commitAside.valid()) db->commitAside.wait();
}

// Waits for a commit running aside before handing out the Db, so a caller on another thread does
// not work on it while the commit does.
Db* FindDb(DMHandle handle) {
  Db* db = FindIn(Dbs(), handle);
  AwaitCommitAside(db);
  return db;
}
Im* FindIm(IMHandle handle) {
  Im* im = FindIn(Ims(), handle);
  if (im != nullptr) AwaitCommitAside(im->db);
  return im;
}
DMHandle AddDb(std::unique_ptr<Db> db) { return AddTo(Dbs(), std::move(db)); }
IMHandle AddIm(std::unique_ptr<Im> im) { return AddTo(Ims(), std::move(im)); }
// FindDb checks the handle's range and waits for a running commit first, so the Db is not
// destroyed under it.
void RemoveDb(DMHandle handle) {
  if (FindDb(handle)) Dbs()[handle - 1].reset();
}
void RemoveIm(IMHandle handle) {
  if (FindIm(handle)) Ims()[handle - 1].reset();
}

}  // namespace eng

using namespace eng;

IMHandle IMInitialize(IMInitBlock* block) {
  if (block == nullptr) return 0;
  auto im = std::make_unique<Im>();
  im->frame = block->frame;
  im->preProcessMessage = block->preProcessMessage;
  im->eventWindow = block->eventWindow;
  im->eventsWaitingMessage = block->eventsWaitingMessage;
  block->status = {};
  return AddIm(std::move(im));
}

void IMExit(IMHandle handle) {
  Im* im = FindIm(handle);
  if (im == nullptr) return;
  // The waker thread is joined, and the Db's pointer back cleared, before the Im they refer to is
  // destroyed.
  StopWaker(*im);
  if (im->db) im->db->im = nullptr;
  RemoveIm(handle);
}

DMHandle DMInitialize(void* /*instance*/, DMInitBlock* block) {
  if (block == nullptr) return 0;
  if (std::memcmp(block->fileType, "DATA", 4) != 0) {
    block->error = kDMErrBadArgument;
    return 0;
  }
  auto db = std::make_unique<Db>();
  // A handle that finds no Im leaves db->im null, so the Db then works without events; code that
  // uses db->im has to test it.
  db->im = FindIm(block->im);
  Db* raw = db.get();
  if (db->im) db->im->db = raw;
  block->error = 0;
  block->versionMajor = kDMVersionMajor;
  block->versionMinor = kDMVersionMinor;
  block->stage = kDMVersionStage;
  block->build = kDMVersionBuild;
  // Zeroing the field and copying at most its size less one keeps the text terminated.
  std::memset(block->versionText, 0, sizeof block->versionText);
  std::strncpy(block->versionText, "13.0.128.3", sizeof block->versionText - 1);
  block->infoValue = kDMVersionInfoValue;
  return AddDb(std::move(db));
}

int DMSetCountryCode(DMHandle handle, std::int16_t country) {
  return DbCall(handle, [&](Db& db) -> Err {
    db.country = country;
    return 0;
  });
}

int DMExit(DMHandle handle) {
  Db* db = FindDb(handle);
  if (db == nullptr) return 0;
  // Closing goes through the handle, so it comes while the Db is still in the table. Its result is
  // not looked at: the Db is unlinked and removed either way.
  DMCloseDataFile(handle, 1);
  if (db->im) db->im->db = nullptr;
  RemoveDb(handle);
  return 1;
}

std::int16_t DMGetError(DMHandle handle) {
  Db* db = FindDb(handle);
  return db ? db->error : kDMErrBadArgument;
}

int DMGetLastError(DMHandle handle, DMErrorDetail* out) {
  Db* db = FindDb(handle);
  if (db == nullptr || out == nullptr) return 0;
  *out = db->detail;
  return 1;
}

int IMGetError(IMHandle handle, IMStatus* out) {
  Im* im = FindIm(handle);
  if (im == nullptr || out == nullptr) return 0;
  *out = im->status;
  return 1;
}

std::int32_t IMGetErrorUserID(IMHandle handle) {
  Im* im = FindIm(handle);
  return im ? im->errorUser : -1;
}
