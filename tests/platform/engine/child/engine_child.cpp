// The other program of the engine's multi-process tests. It opens the
// company file named on its command line, does one scenario, reports each
// step as a line on its standard output, and waits for its standard input
// to close before it ends (unless it is killed first).
//   lock <file>      holds the data-file lock until told to end
//   open <file> [quiet]  keeps the file open (shared) until told to end;
//                    quiet: without registering as a user
//   send <file> commit|abort   one update that adds a list-update event
//   hold <file>      begins an update, writes a record and stays inside it
//   write <file> [deferred]  updates forever: each adds a pair of records
//                    sharing a set id and reports the first id after its
//                    commit; deferred: commits do not wait for the disk,
//                    which is synced after every tenth
//   syncs <file> each|deferred  50 such updates, the syncs deferred to every
//                    tenth or not; reports how many times the disk was synced
//   change <file> <id>  sets the record's 16-bit field to 99 in one update
//   full <file>      an update that adds list event 70 and fails to commit
//                    on a full disk (a file size limit), then tries to write
//                    on inside it (and adds event 72); reports each call's
//                    error; then commits an update that adds list event 71
//                    ("sent 0")
//   contend <file> <n>  program n of eight: 500 updates, each adding a record
//                    and a list event that carry n and the update's number,
//                    reading the others' events as it goes and after, until
//                    all of theirs came; reports "done <events received>
//                    <received out of order> <failed commits>"
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine_files.h"

using namespace enginetest;

namespace {

int DiskSyncs = 0;

}  // namespace

// SQLite syncs its files through fdatasync: counted here, in front of the C
// library's, for the syncs scenario.
extern "C" int fdatasync(int fd) {
  ++DiskSyncs;
  return static_cast<int>(::syscall(SYS_fdatasync, fd));
}

namespace {

void Say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

void WaitForEnd() {
  char c;
  while (::read(0, &c, 1) > 0) {
  }
}

// Two records tied by one set id, stored in one update.
std::int32_t WritePair(DMHandle db) {
  while (!DMLockFile(db)) ::usleep(1000);
  DMBeginTransaction(db);
  std::int32_t set = DMGetNextSetID(db, kType);
  std::int32_t first = 0;
  for (int i = 0; i < 2; ++i) {
    std::int32_t id = 0;
    DMNewRecord(db, kType, 7, &id);
    std::uint8_t* r = DMUseRecord(db, kType, id, nullptr);
    std::memcpy(r + kU32, &set, 4);
    DMReleaseRecord(db, kType, id);
    if (i == 0) first = id;
  }
  DMCommitTransaction(db);
  DMUnlockFile(db);
  return first;
}

void ChangeRecord(DMHandle db, std::int32_t id) {
  DMLockFile(db);
  DMBeginTransaction(db);
  std::uint8_t* r = DMUseRecord(db, kType, id, nullptr);
  std::uint16_t value = 99;
  std::memcpy(r + kU16, &value, 2);
  DMReleaseRecord(db, kType, id);
  bool committed = DMCommitTransaction(db);
  DMUnlockFile(db);
  // Said only once the lock is free, so the other program can take it at once.
  Say(committed ? "changed" : "change failed");
}

// No file may grow past its present size: the update's commit cannot write
// its journal.
void NoteWait() {}

// The first commit runs as asked: in place, or on a worker thread while this
// one waits.
void FillDisk(DMHandle db, IMHandle im, const char* path, bool aside) {
  ::signal(SIGXFSZ, SIG_IGN);
  IMStatus status{};
  DMLockFile(db);
  DMBeginTransaction(db);
  IMRAddListUpdateEvent(im, 70, nullptr, 0, &status);
  for (int i = 0; i < 300; ++i) {
    std::int32_t id = 0;
    DMNewRecord(db, kType, 7, &id);
  }
  struct stat wal {};
  ::stat((std::string(path) + "-wal").c_str(), &wal);
  rlimit limit{static_cast<rlim_t>(wal.st_size), RLIM_INFINITY};
  ::setrlimit(RLIMIT_FSIZE, &limit);
  const int committed = aside ? DMCommitTransactionWhile(db, NoteWait, 1) : DMCommitTransaction(db);
  Say("commit " + std::to_string(committed ? 0 : DMGetError(db)));
  limit.rlim_cur = RLIM_INFINITY;
  ::setrlimit(RLIMIT_FSIZE, &limit);
  std::int32_t id = 0;
  Say("new " + std::to_string(DMNewRecord(db, kType, 7, &id) ? 0 : DMGetError(db)));
  IMRAddListUpdateEvent(im, 72, nullptr, 0, &status);
  Say("commit " + std::to_string(DMCommitTransaction(db) ? 0 : DMGetError(db)));
  Say("abort " + std::to_string(DMAbortTransaction(db) ? 0 : DMGetError(db)));
  Say("in update " + std::to_string(DMIsInTransaction(db)));
  DMBeginTransaction(db);
  IMRAddListUpdateEvent(im, 71, nullptr, 0, &status);
  Say("sent " + std::to_string(DMCommitTransaction(db) ? 0 : DMGetError(db)));
  DMUnlockFile(db);
}

constexpr int kContenders = 8;
constexpr int kContendedUpdates = 500;
constexpr int kSessionSlotsSeen = 64;

// The others' list events that arrived, each program's numbers checked to
// come in order.
struct Arrivals {
  int received = 0;
  int outOfOrder = 0;
  int next[kContenders] = {};
  void Take(IMHandle im) {
    IMStatus status{};
    IMRPreProcessEvents(im, &status);
    IMRProcessEvents(im, &status);
    std::int16_t list = 0;
    std::uint8_t params[kIMMaxParams];
    std::int32_t length = 0;
    while (IMRGetListUpdateEvent(im, &list, params, &length, &status)) {
      std::int32_t from = -1, n = -1;
      if (length == 8) {
        std::memcpy(&from, params, 4);
        std::memcpy(&n, params + 4, 4);
      }
      if (from < 0 || from >= kContenders || n != next[from]) {
        ++outOfOrder;
      } else {
        ++next[from];
      }
      ++received;
    }
  }
};

// Waits until every contender is registered: a program registering later
// would never see the events sent before it joined.
void WaitForContenders(DMHandle db) {
  std::int32_t ids[kSessionSlotsSeen], count = 0;
  for (int wait = 0; wait < 3000; ++wait) {
    if (DMGetNodeStoredUserIDs(db, ids, kSessionSlotsSeen, &count) && count >= kContenders) return;
    ::usleep(10000);
  }
}

void Contend(DMHandle db, IMHandle im, std::int32_t me) {
  WaitForContenders(db);
  Arrivals arrivals;
  int failed = 0;
  for (std::int32_t n = 0; n < kContendedUpdates; ++n) {
    while (!DMLockFile(db)) {
      arrivals.Take(im);
      ::usleep(200);
    }
    DMBeginTransaction(db);
    std::int32_t id = 0, tag = me * 1000 + n;
    DMNewRecord(db, kType, 7, &id);
    std::uint8_t* r = DMUseRecord(db, kType, id, nullptr);
    if (r != nullptr) std::memcpy(r + kU32, &tag, 4);
    DMReleaseRecord(db, kType, id);
    std::uint8_t params[8];
    std::memcpy(params, &me, 4);
    std::memcpy(params + 4, &n, 4);
    IMStatus status{};
    IMRAddListUpdateEvent(im, 80, params, sizeof params, &status);
    if (!DMCommitTransaction(db)) {
      ++failed;
      DMAbortTransaction(db);
    }
    DMUnlockFile(db);
  }
  const int expected = (kContenders - 1) * kContendedUpdates;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (arrivals.received < expected && std::chrono::steady_clock::now() < deadline) {
    arrivals.Take(im);
    ::usleep(1000);
  }
  Say("done " + std::to_string(arrivals.received) + " " + std::to_string(arrivals.outOfOrder) + " " +
      std::to_string(failed));
}

int Run(const std::string& scenario, const char* path, const char* arg) {
  IMInitBlock imBlock{};
  IMHandle im = IMInitialize(&imBlock);
  DMHandle db = StartEngine(im);
  if (!DMOpenDataFile(db, path, "company", 0, 1, kDMOpenShared) || !OpenAllFiles(db)) {
    Say("open failed " + std::to_string(DMGetError(db)));
    return 1;
  }
  DMUserBlock user{};
  IMStatus status{};
  if (std::strcmp(arg, "quiet") != 0) {
    IMRegisterUser(im, 2, "child", 1, 0, &user, &status, kDMOpenShared, db);
    DMRegisterUser(db, 1, &user, kDMOpenShared);
  }
  if (scenario == "lock") {
    Say(DMLockFile(db) ? "locked" : "lock failed");
    WaitForEnd();
    DMUnlockFile(db);
  } else if (scenario == "open") {
    Say("open");
    WaitForEnd();
  } else if (scenario == "send") {
    DMLockFile(db);
    DMBeginTransaction(db);
    std::int32_t id = 0;
    DMNewRecord(db, kType, 7, &id);
    IMRAddListUpdateEvent(im, std::strcmp(arg, "commit") == 0 ? 62 : 63, nullptr, 0, &status);
    std::strcmp(arg, "commit") == 0 ? DMCommitTransaction(db) : DMAbortTransaction(db);
    DMUnlockFile(db);
    Say("sent");
    WaitForEnd();
  } else if (scenario == "hold") {
    DMLockFile(db);
    DMBeginTransaction(db);
    std::int32_t id = 0;
    DMNewRecord(db, kType, 7, &id);
    Say("holding");
    WaitForEnd();
  } else if (scenario == "write") {
    const bool deferred = std::strcmp(arg, "deferred") == 0;
    if (deferred) DMSetSyncEachCommit(db, 0);
    for (int n = 1;; ++n) {
      Say(std::to_string(WritePair(db)));
      if (deferred && n % 10 == 0) DMSyncFile(db);
    }
  } else if (scenario == "syncs") {
    const bool deferred = std::strcmp(arg, "deferred") == 0;
    if (deferred) DMSetSyncEachCommit(db, 0);
    DiskSyncs = 0;
    for (int n = 1; n <= 50; ++n) {
      WritePair(db);
      if (deferred && n % 10 == 0) DMSyncFile(db);
    }
    Say(std::to_string(DiskSyncs));
    WaitForEnd();
  } else if (scenario == "add") {
    DMLockFile(db);
    DMBeginTransaction(db);
    std::int32_t id = 0;
    DMNewRecord(db, kType, 7, &id);
    bool committed = DMCommitTransaction(db);
    DMUnlockFile(db);
    Say(committed ? std::to_string(id) + " " + std::to_string(DMGetRecordCount(db, kType)) : "add failed");
    WaitForEnd();
  } else if (scenario == "change") {
    ChangeRecord(db, std::atoi(arg));
    WaitForEnd();
  } else if (scenario == "full" || scenario == "full-aside") {
    FillDisk(db, im, path, scenario == "full-aside");
  } else if (scenario == "contend") {
    Contend(db, im, std::atoi(arg));
    WaitForEnd();
  }
  DMExit(db);
  IMExit(im);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  return Run(argv[1], argv[2], argc > 3 ? argv[3] : "");
}
