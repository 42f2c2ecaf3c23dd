// Registering programs with both engines, counting them and listing their
// users. A program counts while it holds its session slot in the lock file;
// the session table only adds who it is, so a dead program's row is ignored
// at once and removed at the next registration.
#include <algorithm>
#include <cstring>

#include "engine/engineInt.h"

namespace eng {

namespace {

constexpr std::int16_t kHighestConnectionKind = 3;

Db& RegisteredDb(Im& im) {
  if (im.db == nullptr || !im.db->store) Fail(kDMErrNotRegistered);
  return *im.db;
}

void RemoveDeadSessions(Db& db) {
  for (const SessionRow& s : db.store->Sessions()) {
    if (!db.locks.SlotLive(s.slot)) db.store->DeleteSession(s.slot);
  }
}

}  // namespace

}  // namespace eng

using namespace eng;

int IMRegisterUser(IMHandle handle, std::int32_t userId, const char* workstation, std::int16_t count,
                   std::int16_t connectionKind, DMUserBlock* block, IMStatus* status, std::int16_t openMode,
                   DMHandle dbHandle) {
  return ImCall(handle, status, [&](Im& im) {
    Db* db = FindDb(dbHandle);
    if (db == nullptr || !db->store || db->exclusive || block == nullptr) return kIMInactive;
    im.db = db;
    db->im = &im;
    *block = {};
    block->userId = userId;
    block->slot = db->slot;
    block->count = count;
    block->connectionKind = connectionKind;
    block->openMode = openMode;
    std::strncpy(block->workstation, workstation ? workstation : "", sizeof block->workstation - 1);
    im.lastSeq = db->store->LastEventSeq();
    db->locks.WriteLastSeq(db->slot, im.lastSeq);
    im.registered = true;
    StartWaker(im, db->path);
    return kIMOk;
  });
}

int DMRegisterUser(DMHandle handle, std::int16_t count, DMUserBlock* block, std::int16_t openMode) {
  return DbCall(handle, [&](Db& db) {
    if (!db.store || block == nullptr) Fail(kDMErrNotRegistered);
    if (db.registered) Fail(kDMErrAlreadyRegistered);
    if (block->connectionKind < 0 || block->connectionKind > kHighestConnectionKind) Fail(kDMErrBadConnection);
    InWriteScope(db, [&] {
      RemoveDeadSessions(db);
      if (db.store->Sessions().size() >= static_cast<std::size_t>(kSessionSlots)) Fail(kDMErrTooManyUsers);
      db.store->PutSession({db.slot, block->userId, block->workstation, count, block->connectionKind, openMode});
    });
    db.registered = true;
    block->registered = 1;
    return 1;
  });
}

int DMUnregisterUser(DMHandle handle) {
  return DbCall(handle, [&](Db& db) {
    if (!db.store || !db.registered) Fail(kDMErrNotRegistered);
    InWriteScope(db, [&] { db.store->DeleteSession(db.slot); });
    db.registered = false;
    return 1;
  });
}

int IMUnregisterUser(IMHandle handle, IMStatus* status) {
  return ImCall(handle, status, [&](Im& im) {
    if (!im.registered) return kIMInactive;
    ResetEvents(im);
    return kIMOk;
  });
}

std::int32_t DMCountUsers(DMHandle handle) {
  return DbCall(handle, [&](Db& db) {
    OpenDb(db);
    std::int32_t users = 0;
    for (int slot = 0; slot < kSessionSlots; ++slot) users += db.locks.SlotLive(slot) ? 1 : 0;
    return users;
  });
}

int DMHasExclusiveAccess(DMHandle handle) {
  return DbCall(handle, [&](Db& db) { return OpenDb(db).exclusive ? 1 : 0; });
}

int DMGetNodeStoredUserIDs(DMHandle handle, std::int32_t* ids, std::int32_t capacity, std::int32_t* count) {
  return DbCall(handle, [&](Db& db) {
    OpenDb(db);
    if (count == nullptr || (ids == nullptr && capacity > 0)) Fail(kDMErrBadArgument);
    std::int32_t n = 0;
    for (const SessionRow& s : db.store->Sessions()) {
      if (!db.locks.SlotLive(s.slot)) continue;
      if (n < capacity) ids[n] = s.user;
      ++n;
    }
    *count = n;
    return 1;
  });
}

// Whether the user wants other programs' events changes nothing here: the
// program itself filters what it receives (some lists refresh regardless).
int IMSetNotificationsRequested(IMHandle handle, DMHandle /*db*/, std::int16_t /*on*/, IMStatus* status) {
  return ImCall(handle, status, [&](Im& im) {
    RegisteredDb(im);
    return im.registered ? kIMOk : kIMInactive;
  });
}
