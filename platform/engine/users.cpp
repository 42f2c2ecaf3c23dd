// Registering programs with both engines, counting them and listing their
// users. A program counts while it holds its session slot in the lock file;
// the session table only adds who it is, so a dead program's row is ignored
// at once and removed at the next registration.
#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/engineInt.h"

namespace eng {

namespace {

constexpr std::int16_t kHighestConnectionKind = 3;

Err RemoveDeadSessions(Db& db) {
  std::vector<SessionRow> sessions;
  if (!db.store->Sessions(&sessions)) return StoreFailure(db);
  for (const SessionRow& s : sessions) {
    bool live = false;
    if (Err e = db.locks->SlotLive(s.slot, &live)) return e;
    if (!live && !db.store->DeleteSession(s.slot)) return StoreFailure(db);
  }
  return 0;
}

Err AddSession(Db& db, const SessionRow& session) {
  std::vector<SessionRow> sessions;
  if (Err e = RemoveDeadSessions(db)) return e;
  if (!db.store->Sessions(&sessions)) return StoreFailure(db);
  if (sessions.size() >= static_cast<std::size_t>(kSessionSlots)) return kDMErrTooManyUsers;
  return db.store->PutSession(session) ? 0 : StoreFailure(db);
}

// The users of the live sessions, as many as fit; *count says how many there are.
Err LiveUsers(Db& db, std::int32_t* ids, std::int32_t capacity, std::int32_t* count) {
  std::vector<SessionRow> sessions;
  if (!db.store->Sessions(&sessions)) return StoreFailure(db);
  std::int32_t n = 0;
  for (const SessionRow& s : sessions) {
    bool live = false;
    if (Err e = db.locks->SlotLive(s.slot, &live)) return e;
    if (!live) continue;
    if (n < capacity) ids[n] = s.user;
    ++n;
  }
  *count = n;
  return 0;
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
    if (!db->store->LastEventSeq(&im.lastSeq)) return ImFailed(im, StoreFailure(im));
    if (Err e = db->locks->WriteLastSeq(db->slot, im.lastSeq)) return ImFailed(im, e);
    im.registered = true;
    StartWaker(im, db->path);
    return kIMOk;
  });
}

int DMRegisterUser(DMHandle handle, std::int16_t count, DMUserBlock* block, std::int16_t openMode) {
  return DbCall(handle, [&](Db& db) -> Err {
    if (!db.store || block == nullptr) return kDMErrNotRegistered;
    if (db.registered) return kDMErrAlreadyRegistered;
    if (block->connectionKind < 0 || block->connectionKind > kHighestConnectionKind) return kDMErrBadConnection;
    SessionRow session{db.slot, block->userId, block->workstation, count, block->connectionKind, openMode};
    if (Err e = InWriteScope(db, [&] { return AddSession(db, session); })) return e;
    db.registered = true;
    block->registered = 1;
    return 0;
  });
}

int DMUnregisterUser(DMHandle handle) {
  return DbCall(handle, [&](Db& db) -> Err {
    if (!db.store || !db.registered) return kDMErrNotRegistered;
    Err e = InWriteScope(db, [&]() -> Err { return db.store->DeleteSession(db.slot) ? 0 : StoreFailure(db); });
    if (e == 0) db.registered = false;
    return e;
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
  return DbValue<std::int32_t>(handle, [&](Db& db, std::int32_t* users) -> Err {
    if (Err e = OpenDb(db)) return e;
    for (int slot = 0; slot < kSessionSlots; ++slot) {
      bool live = false;
      if (Err e = db.locks->SlotLive(slot, &live)) return e;
      *users += live ? 1 : 0;
    }
    return 0;
  });
}

int DMHasExclusiveAccess(DMHandle handle) {
  return DbValue<int>(handle, [&](Db& db, int* alone) -> Err {
    if (Err e = OpenDb(db)) return e;
    *alone = db.exclusive ? 1 : 0;
    return 0;
  });
}

int DMGetNodeStoredUserIDs(DMHandle handle, std::int32_t* ids, std::int32_t capacity, std::int32_t* count) {
  return DbCall(handle, [&](Db& db) -> Err {
    if (Err e = OpenDb(db)) return e;
    if (count == nullptr || (ids == nullptr && capacity > 0)) return kDMErrBadArgument;
    return LiveUsers(db, ids, capacity, count);
  });
}

// Whether the user wants other programs' events changes nothing here: the
// program itself filters what it receives (some lists refresh regardless).
int IMSetNotificationsRequested(IMHandle handle, DMHandle /*db*/, std::int16_t /*on*/, IMStatus* status) {
  return ImCall(handle, status, [&](Im& im) {
    if (im.db == nullptr || !im.db->store) return ImFailed(im, kDMErrNotRegistered);
    return im.registered ? kIMOk : kIMInactive;
  });
}
