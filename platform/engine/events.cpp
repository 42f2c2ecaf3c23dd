// Notifications between programs that share a company file.
//
// Design notes.
// Events are rows (seq, sender slot, kind, a, b, params) of the company
// file's event table.
//   - Added inside a transaction, an event waits in the update (Db::events)
//     until its outermost commit, which writes all of them in its
//     transaction, packed: one row of kind kPacked holds many events (see
//     the packed layout below). Other programs can see them exactly when
//     the transaction commits, and never when it aborts; an aborted
//     savepoint level drops the events added inside it.
//   - Added outside one, it waits in the program until DMBroadcastEvents
//     writes it, a row of its own kind, in a short transaction of its own.
// Receiving: each registered program remembers the last seq it has read
// (lastSeq, also written to its slot in the lock file for pruning; on a
// server company a little behind, see server_locks.cpp), and
// IMRProcessEvents reads the rows after it, keeping the events of other
// slots in four queues, one per kind, which the IMRGet... calls drain. A
// packed row that does not parse is skipped whole.
// Waking: a commit by another connection changes the storage's data
// version. A small thread with its own read connection waits for the
// server's notice of it, or on SQLite polls it, and
// posts the pre-process message to the frame; IMRPreProcessEvents compares
// the version on the program's own connection and, when new rows from
// others are there, posts the events-waiting message.
// Invariants:
//   1. Seq numbers grow in commit order: writers are serialised by the
//      storage's write lock, so a reader never skips a row committed later
//      with a lower number.
//   2. A registering program starts after the last seq, so it never sees
//      events sent before it joined.
//   3. Rows at or below every live registered program's lastSeq may go (see
//      PruneReadEvents); none other is removed, nor ever the newest row: a
//      new row is numbered one past the highest there, so numbers never go
//      back, across prunes and reopens alike.
//   4. Exclusive or unregistered programs send and receive nothing (status
//      kIMInactive).
//   5. Passing and pre-processing read only seq and slot, as one query for
//      the first event of another slot; only ReadEvents reads whole rows,
//      and only other programs'.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "engine/engineInt.h"
#include "win/message_queue.h"

namespace eng {

namespace {

constexpr int kReadChunk = 256;  // rows
constexpr auto kWakeInterval = std::chrono::milliseconds(200);
enum EventKind : std::int16_t { kFieldChanged = 0, kListUpdate = 1, kFcnUpdate = 2, kChkWind = 3, kPacked = 4 };

// A packed row's a counts its events; its params hold them one after
// another, each a header and then its params.
constexpr std::size_t kPackedKind = 0;    // 16-bit
constexpr std::size_t kPackedA = 2;       // 32-bit
constexpr std::size_t kPackedB = 6;       // 32-bit
constexpr std::size_t kPackedLength = 10;  // 16-bit, of the params that follow
constexpr std::size_t kPackedHeader = 12;
// A row takes events while its params stay within this size; a row holds
// at least one.
constexpr std::size_t kPackedRowLimit = 256 * 1024;

bool Active(const Im& im) { return im.registered && im.db && im.db->store && !im.db->exclusive; }

// Whether another connection committed since the last look.
Err NewCommits(Im& im, bool* changed) {
  // No other program commits while this one's update holds the write lock;
  // what they committed before it began is seen once it ends.
  // A held read snapshot is left alone until its hold ends.
  if (im.db->txnLevel > 0 || im.db->readHolds > 0) {
    *changed = false;
    return 0;
  }
  std::int64_t version = 0;
  if (!im.db->store->DataVersion(&version)) return StoreFailure(im);
  *changed = version != im.seenDataVersion;
  im.seenDataVersion = version;
  return 0;
}

// What tells an event from another, for dropping repeats.
std::string SentKey(const PendingEvent& event) {
  std::string key(reinterpret_cast<const char*>(&event.kind), sizeof event.kind);
  key.append(reinterpret_cast<const char*>(&event.a), sizeof event.a);
  key.append(reinterpret_cast<const char*>(&event.b), sizeof event.b);
  key.append(event.params.begin(), event.params.end());
  return key;
}

// Keeps the event in the open update, or for DMBroadcastEvents outside one.
void QueueEvent(Im& im, PendingEvent event) {
  Db& db = *im.db;
  if (db.txnLevel == 0) {
    im.outside.push_back(std::move(event));
    return;
  }
  if (!db.eventsSent.insert(SentKey(event)).second) return;  // the update already tells the others
  db.events.push_back(std::move(event));
}

void AppendPacked(const PendingEvent& event, Bytes* out) {
  std::size_t at = out->size();
  out->resize(at + kPackedHeader + event.params.size());
  std::uint8_t* p = out->data() + at;
  PutU16(p + kPackedKind, static_cast<std::uint16_t>(event.kind));
  PutU32(p + kPackedA, static_cast<std::uint32_t>(event.a));
  PutU32(p + kPackedB, static_cast<std::uint32_t>(event.b));
  PutU16(p + kPackedLength, static_cast<std::uint16_t>(event.params.size()));
  std::copy(event.params.begin(), event.params.end(), p + kPackedHeader);
}

// The events of a packed row, in order; false when the row is damaged: a
// header or params running past its end, an unknown kind, params longer
// than an event may have, or a count other than the row's.
bool UnpackEvents(const EventRow& row, std::vector<PendingEvent>* out) {
  out->clear();
  const Bytes& packed = row.params;
  std::size_t at = 0;
  while (at < packed.size()) {
    if (packed.size() - at < kPackedHeader) return false;
    const std::uint8_t* p = packed.data() + at;
    auto kind = static_cast<std::int16_t>(GetU16(p + kPackedKind));
    std::size_t length = GetU16(p + kPackedLength);
    if (kind < kFieldChanged || kind > kChkWind || length > static_cast<std::size_t>(kIMMaxParams) ||
        packed.size() - at - kPackedHeader < length) {
      return false;
    }
    const std::uint8_t* params = p + kPackedHeader;
    out->push_back({kind, static_cast<std::int32_t>(GetU32(p + kPackedA)),
                    static_cast<std::int32_t>(GetU32(p + kPackedB)), Bytes(params, params + length)});
    at += kPackedHeader + length;
  }
  return static_cast<std::int64_t>(out->size()) == row.a;
}

// What a written event row counts toward a prune: one, and one more for
// each 4 KB of its params, so that large rows are pruned sooner.
std::uint64_t EventPages(const EventRow& row) { return 1 + row.params.size() / 4096; }

std::int32_t AddEvent(IMHandle handle, IMStatus* status, EventKind kind, std::int32_t a, std::int32_t b,
                      const std::uint8_t* params, std::int32_t length) {
  return ImCall(handle, status, [&](Im& im) {
    if (!Active(im)) return kIMInactive;
    if (length < 0 || length > kIMMaxParams || (length > 0 && params == nullptr)) {
      return ImFailed(im, kDMErrBadArgument);
    }
    QueueEvent(im, {kind, a, b, Bytes(params, params + length)});
    return kIMOk;
  });
}

std::int32_t TakeEvent(IMHandle handle, IMStatus* status, EventKind kind, PendingEvent* out) {
  return ImCall(handle, status, [&](Im& im) {
    auto& queue = im.queues[kind];
    if (queue.empty()) return kIMNoMoreEvents;
    *out = std::move(queue.front());
    queue.pop_front();
    return kIMOk;
  });
}

int TakeWithParams(IMHandle handle, IMStatus* status, EventKind kind, std::int16_t* value, std::uint8_t* params,
                   std::int32_t* length) {
  PendingEvent e{};
  int ok = TakeEvent(handle, status, kind, &e);
  if (!ok) return 0;
  if (value) *value = static_cast<std::int16_t>(e.a);
  if (params) std::copy(e.params.begin(), e.params.end(), params);
  if (length) *length = static_cast<std::int32_t>(e.params.size());
  return 1;
}

// Whether another program's event follows the last one read, however many
// of this program's own come first.
Err OthersWaiting(Im& im, bool* waiting) {
  std::int64_t ownEnd = 0, last = 0;
  if (!im.db->store->OwnEventsEnd(im.lastSeq, im.db->slot, &ownEnd) || !im.db->store->LastEventSeq(&last)) {
    return StoreFailure(im);
  }
  *waiting = ownEnd < last;
  return 0;
}

// Queues the events other programs committed after the last one read, and
// passes this program's own; *any says whether there were some. The last
// read, which comes short, tells where this program's own events after
// the others' end.
Err ReadEvents(Im& im, bool* any) {
  Db& db = *im.db;
  std::vector<EventRow> rows;
  std::vector<PendingEvent> packed;
  std::int64_t ownEnd = im.lastSeq;
  *any = false;
  do {
    if (!db.store->EventsWithOwnEnd(im.lastSeq, db.slot, kReadChunk, &rows, &ownEnd)) return StoreFailure(im);
    for (EventRow& e : rows) {
      im.lastSeq = e.seq;
      if (e.kind == kPacked && UnpackEvents(e, &packed)) {
        for (PendingEvent& p : packed) im.queues[p.kind].push_back(std::move(p));
        *any = *any || !packed.empty();
      } else if (e.kind >= kFieldChanged && e.kind <= kChkWind) {
        im.queues[e.kind].push_back({e.kind, e.a, e.b, std::move(e.params)});
        *any = true;
      }
    }
  } while (rows.size() == static_cast<std::size_t>(kReadChunk));
  im.lastSeq = ownEnd;
  return db.locks->WriteLastSeq(db.slot, im.lastSeq);
}

// Without its connection the waker stops; the main loop still calls the
// pre-process step on every pass. A back end that hears of commits (the
// server's notifications) wakes the program at once; otherwise the storage's
// data version is polled.
void WakeLoop(std::stop_token stop, std::string path, win::HWND frame, win::UINT message) {
  std::mutex m;
  std::condition_variable_any cv;
  std::unique_ptr<Store> store;
  DMErrorDetail detail{};
  std::int64_t seen = 0;
  if (OpenStore(path, StoreOpen::kReadOnly, false, &store, &detail) != 0 || !store->DataVersion(&seen)) return;
  bool arrived = false;
  if (store->AwaitCommits(std::chrono::milliseconds(0), &arrived)) {
    while (!stop.stop_requested()) {
      if (!store->AwaitCommits(kWakeInterval, &arrived)) return;
      if (arrived) win::PostMessage(frame, message, 0, 0);
    }
    return;
  }
  std::unique_lock lock(m);
  // The wait answers its predicate, false even when a stop was asked, so the
  // stop is tested on its own.
  while (!stop.stop_requested()) {
    cv.wait_for(lock, stop, kWakeInterval, [] { return false; });
    if (stop.stop_requested()) break;
    std::int64_t version = 0;
    if (!store->DataVersion(&version)) return;
    if (version != seen) win::PostMessage(frame, message, 0, 0);
    seen = version;
  }
}

}  // namespace

void StartWaker(Im& im, const std::string& path) {
  StopWaker(im);
  if (im.frame == nullptr || im.preProcessMessage == 0) return;
  im.waker = std::jthread(WakeLoop, path, im.frame, im.preProcessMessage);
}

void StopWaker(Im& im) {
  if (im.waker.joinable()) {
    im.waker.request_stop();
    im.waker.join();
  }
}

Err PassOwnEvents(Im& im) {
  Db& db = *im.db;
  std::int64_t passed = 0;
  if (!db.store->OwnEventsEnd(im.lastSeq, db.slot, &passed)) return StoreFailure(im);
  if (passed == im.lastSeq) return 0;
  im.lastSeq = passed;
  return db.locks->WriteLastSeq(db.slot, passed);
}

Err StoreFailure(Im& im) { return im.db->store->LastFailure(&im.detail); }

void BeginEventLevel(Db& db) { db.eventLevels.push_back(db.events.size()); }

void ReleaseEventLevel(Db& db) {
  if (!db.eventLevels.empty()) db.eventLevels.pop_back();
}

void DropEventLevel(Db& db) {
  std::size_t from = db.eventLevels.empty() ? 0 : db.eventLevels.back();
  ReleaseEventLevel(db);
  for (std::size_t i = from; i < db.events.size(); ++i) db.eventsSent.erase(SentKey(db.events[i]));
  db.events.resize(from);
}

void ForgetUpdateEvents(Db& db) {
  db.events.clear();
  db.eventsSent.clear();
  db.eventLevels.clear();
}

Err WriteUpdateEvents(Db& db) {
  std::size_t written = 0;
  EventRow row{0, db.slot, kPacked, 0, 0, {}};
  while (written < db.events.size()) {
    std::size_t end = written;
    row.params.clear();
    do {
      AppendPacked(db.events[end++], &row.params);
    } while (end < db.events.size() &&
             row.params.size() + kPackedHeader + db.events[end].params.size() <= kPackedRowLimit);
    row.a = static_cast<std::int32_t>(end - written);
    if (!db.store->AddEvent(row)) break;
    db.eventsUnpruned += EventPages(row);
    written = end;
  }
  db.events.erase(db.events.begin(), db.events.begin() + static_cast<std::ptrdiff_t>(written));
  return db.events.empty() ? 0 : StoreFailure(db);
}

void ResetEvents(Im& im) {
  StopWaker(im);
  im.registered = false;
  im.waiting = false;
  im.seenDataVersion = -1;
  im.outside.clear();
  for (auto& queue : im.queues) queue.clear();
}

}  // namespace eng

using namespace eng;

int IMRAddFieldChangedEvent(IMHandle im, std::int16_t fieldId, std::int32_t recordId, IMStatus* status) {
  return AddEvent(im, status, kFieldChanged, fieldId, recordId, nullptr, 0);
}
int IMRAddListUpdateEvent(IMHandle im, std::int16_t list, const std::uint8_t* params, std::int32_t length,
                          IMStatus* status) {
  return AddEvent(im, status, kListUpdate, list, 0, params, length);
}
int IMRAddFcnUpdateEvent(IMHandle im, std::int16_t procedure, const std::uint8_t* params, std::int32_t length,
                         IMStatus* status) {
  return AddEvent(im, status, kFcnUpdate, procedure, 0, params, length);
}
int IMRAddChkWindEvent(IMHandle im, std::int16_t kind, const std::uint8_t* params, std::int32_t length,
                       IMStatus* status) {
  return AddEvent(im, status, kChkWind, kind, 0, params, length);
}

int DMBroadcastEvents(DMHandle handle) {
  return DbCall(handle, [&](Db& db) -> Err {
    if (Err e = OpenDb(db)) return e;
    if (db.im == nullptr || db.im->outside.empty()) return 0;
    Err e = InWriteScope(db, [&]() -> Err {
      for (const PendingEvent& p : db.im->outside) {
        if (!db.store->AddEvent({0, db.slot, p.kind, p.a, p.b, p.params})) return StoreFailure(db);
        ++db.eventsUnpruned;
      }
      return 0;
    });
    if (e == 0) db.im->outside.clear();
    return e;
  });
}

int IMRProcessEvents(IMHandle handle, IMStatus* status) {
  return ImCall(handle, status, [&](Im& im) {
    bool changed = false, any = false;
    if (!Active(im)) return kIMInactive;
    if (Err e = NewCommits(im, &changed)) return ImFailed(im, e);
    if (!changed && !im.waiting) return kIMNoNewEvents;
    im.waiting = false;
    if (Err e = ReadEvents(im, &any)) return ImFailed(im, e);
    return any ? kIMOk : kIMNoNewEvents;
  });
}

int IMRGetFieldChangedEvent(IMHandle handle, std::int16_t* fieldId, std::int32_t* recordId, IMStatus* status) {
  PendingEvent e{};
  if (!TakeEvent(handle, status, kFieldChanged, &e)) return 0;
  if (fieldId) *fieldId = static_cast<std::int16_t>(e.a);
  if (recordId) *recordId = e.b;
  return 1;
}
int IMRGetListUpdateEvent(IMHandle im, std::int16_t* list, std::uint8_t* params, std::int32_t* length,
                          IMStatus* status) {
  return TakeWithParams(im, status, kListUpdate, list, params, length);
}
int IMRGetFcnUpdateEvent(IMHandle im, std::int16_t* procedure, std::uint8_t* params, std::int32_t* length,
                         IMStatus* status) {
  return TakeWithParams(im, status, kFcnUpdate, procedure, params, length);
}
int IMRGetChkWindEvent(IMHandle im, std::int16_t* kind, std::uint8_t* params, std::int32_t* length,
                       IMStatus* status) {
  return TakeWithParams(im, status, kChkWind, kind, params, length);
}

int IMRPreProcessEvents(IMHandle handle, IMStatus* status) {
  return ImCall(handle, status, [&](Im& im) {
    bool changed = false, others = false;
    if (!Active(im)) return kIMInactive;
    if (Err e = NewCommits(im, &changed)) return ImFailed(im, e);
    if (!changed) return kIMOk;
    if (Err e = OthersWaiting(im, &others)) return ImFailed(im, e);
    if (others) {
      im.waiting = true;
      if (im.eventWindow && im.eventsWaitingMessage) win::PostMessage(im.eventWindow, im.eventsWaitingMessage, 0, 0);
    }
    return kIMOk;
  });
}

int IMRProcessMessage(IMHandle handle, win::HWND /*window*/, win::UINT message, win::WPARAM, win::LPARAM,
                      IMStatus* status) {
  return ImCall(handle, status, [&](Im& im) {
    if (!Active(im)) return kIMInactive;
    if (message == im.eventsWaitingMessage) im.waiting = true;
    return kIMOk;
  });
}
