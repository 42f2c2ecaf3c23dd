// Several real programs on one company file: the data-file lock, events
// delivered at commit, a killed lock holder, exclusive opens, a backup taken
// while another program writes, and kill -9 in the middle of updates.
#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <thread>

#include "child_process.h"
#include "company_sql.h"
#include "engine_fixture.h"

namespace enginetest {
namespace {

class MultiProcess : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ReopenShared();
  }
  void ReopenShared() {
    ASSERT_TRUE(DMCloseDataFile(db_, 0));
    ASSERT_TRUE(DMOpenDataFile(db_, path_.c_str(), "company", 0, 1, kDMOpenShared)) << DMGetError(db_);
    ASSERT_TRUE(OpenAllFiles(db_));
  }

  // Set id -> records carrying it, over every record of the test type.
  static std::map<std::int32_t, int> PairsIn(DMHandle db) {
    std::map<std::int32_t, int> sets;
    for (std::uint8_t* r = DMFirstRecord(db, kType, 1, 0); r; r = DMNextRecord(db, kType, 1, 0)) {
      std::int32_t id, set;
      std::memcpy(&id, r + 8, 4);
      std::memcpy(&set, r + kU32, 4);
      ++sets[set];
      DMReleaseRecord(db, kType, id);
    }
    return sets;
  }
  // Whether what a killed program held is free: the kernel drops a file
  // lock at once, the server a few moments later, when the dead program's
  // connection ends (waited for generously: a loaded machine is slow).
  template <class Free>
  static bool AfterAKill(Free free) {
    bool done = free();
    for (int wait = 0; wait < 3000 && !done && OnServer(); ++wait) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      done = free();
    }
    return done;
  }
  // Whether the answer to sql becomes want within moments (a program's
  // read position on the server lands with its lease's next beat).
  static bool Lands(const std::string& path, const std::string& sql, std::int64_t want) {
    const auto start = std::chrono::steady_clock::now();
    while (AskFile(path, sql.c_str()) != want && std::chrono::steady_clock::now() - start < std::chrono::seconds(20)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return AskFile(path, sql.c_str()) == want;
  }
  static void ExpectWholePairs(DMHandle db) {
    for (const auto& [set, n] : PairsIn(db)) EXPECT_EQ(n, 2) << "set " << set;
    EXPECT_TRUE(DMVerifyFile(db, 0));
    EXPECT_TRUE(DMVerifyFile(db, kType)) << DMGetError(db);
  }
};

TEST_F(MultiProcess, SecondProgramGetsLockedUntilTheFirstUnlocks) {
  ChildProcess other("lock", path_);
  ASSERT_EQ(other.ReadLine(), "locked");
  EXPECT_FALSE(DMLockFile(db_));
  EXPECT_EQ(DMGetError(db_), kDMErrLocked);
  EXPECT_EQ(DMIsFileLocked(db_), 1);
  other.End();
  EXPECT_EQ(DMIsFileLocked(db_), 0);
  EXPECT_TRUE(DMLockFile(db_));
  EXPECT_TRUE(DMUnlockFile(db_));
}

TEST_F(MultiProcess, EventOfACommittedUpdateArrivesOnceAndAnAbortedOneNever) {
  IMInitBlock block{};
  IMHandle im = IMInitialize(&block);
  DMHandle db = StartEngine(im);
  ASSERT_TRUE(DMOpenDataFile(db, path_.c_str(), "company", 0, 1, kDMOpenShared));
  DMUserBlock user{};
  IMStatus status{};
  ASSERT_TRUE(IMRegisterUser(im, 1, "here", 1, 0, &user, &status, kDMOpenShared, db));
  ASSERT_TRUE(DMRegisterUser(db, 1, &user, kDMOpenShared));
  {
    ChildProcess aborted("send", path_, "abort");
    ASSERT_EQ(aborted.ReadLine(), "sent");
    ChildProcess committed("send", path_, "commit");
    ASSERT_EQ(committed.ReadLine(), "sent");
  }
  EXPECT_TRUE(IMRPreProcessEvents(im, &status));
  EXPECT_TRUE(IMRProcessEvents(im, &status));
  std::int16_t list = 0;
  std::uint8_t params[kIMMaxParams];
  std::int32_t length = -1;
  ASSERT_TRUE(IMRGetListUpdateEvent(im, &list, params, &length, &status));
  EXPECT_EQ(list, 62);
  EXPECT_EQ(length, 0);
  EXPECT_FALSE(IMRGetListUpdateEvent(im, &list, params, &length, &status));
  EXPECT_EQ(status.code, kIMNoMoreEvents);
  EXPECT_FALSE(IMRProcessEvents(im, &status));
  EXPECT_EQ(status.code, kIMNoNewEvents);
  std::int32_t ids[4], count = 0;
  ASSERT_TRUE(DMGetNodeStoredUserIDs(db, ids, 4, &count));
  EXPECT_EQ(count, 1);  // the children have gone
  DMExit(db);
  IMExit(im);
}

// A program registered for events on the shared file, as a second user in
// this process.
struct EventUser {
  IMHandle im = 0;
  DMHandle db = 0;
  explicit EventUser(const std::string& path) {
    IMInitBlock block{};
    im = IMInitialize(&block);
    db = StartEngine(im);
    DMUserBlock user{};
    IMStatus status{};
    EXPECT_TRUE(DMOpenDataFile(db, path.c_str(), "company", 0, 1, kDMOpenShared));
    EXPECT_TRUE(IMRegisterUser(im, 1, "here", 1, 0, &user, &status, kDMOpenShared, db));
    EXPECT_TRUE(DMRegisterUser(db, 1, &user, kDMOpenShared));
  }
  ~EventUser() {
    DMExit(db);
    IMExit(im);
  }
  void SendInOneUpdate(std::initializer_list<std::int16_t> lists) {
    IMStatus status{};
    ASSERT_TRUE(DMLockFile(db) && DMBeginTransaction(db));
    for (std::int16_t list : lists) EXPECT_TRUE(IMRAddListUpdateEvent(im, list, nullptr, 0, &status));
    ASSERT_TRUE(DMCommitTransaction(db) && DMUnlockFile(db));
  }
  // The list events that arrived from other programs.
  std::vector<std::int16_t> Received() {
    IMStatus status{};
    std::vector<std::int16_t> lists;
    std::int16_t list = 0;
    std::uint8_t params[kIMMaxParams];
    std::int32_t length = 0;
    EXPECT_TRUE(IMRPreProcessEvents(im, &status));
    IMRProcessEvents(im, &status);
    while (IMRGetListUpdateEvent(im, &list, params, &length, &status)) lists.push_back(list);
    return lists;
  }
};

// A repeated event of one update reaches the others once; a program alone
// on the file drops its own events once they are committed, so the file
// does not grow with them.
TEST_F(MultiProcess, AnUpdateSendsEachEventOnceAndALoneProgramPrunesItsOwn) {
  {
    EventUser sender(path_), receiver(path_);
    sender.SendInOneUpdate({5, 6, 5, 5});
    EXPECT_EQ(receiver.Received(), (std::vector<std::int16_t>{5, 6}));
  }
  EventUser alone(path_);
  constexpr int kUpdates = 200;
  for (int i = 0; i < kUpdates; ++i) alone.SendInOneUpdate({static_cast<std::int16_t>(i)});
  EXPECT_LT(AskFile(path_, "SELECT count(*) FROM event"), kUpdates / 2);
}

// Once every event is read by all and pruned, the next one still gets a
// higher number than any before, after a reopen too: a program that has
// read up to the last number gets it.
TEST_F(MultiProcess, EventNumbersGoOnAfterEveryEventIsPrunedAndAfterAReopen) {
  constexpr int kSent = 100;
  std::int64_t last = 0;
  {
    EventUser sender(path_);
    IMStatus status{};
    for (int i = 0; i < kSent; ++i) ASSERT_TRUE(IMRAddListUpdateEvent(sender.im, 1, nullptr, 0, &status));
    ASSERT_TRUE(DMBroadcastEvents(sender.db));
    EventUser receiver(path_);  // starts after them
    IMRProcessEvents(sender.im, &status);  // the sender sees the sign-on and passes its own events
    sender.SendInOneUpdate({});  // prunes what both have read
    sender.SendInOneUpdate({7});
    EXPECT_EQ(receiver.Received(), (std::vector<std::int16_t>{7}));
    last = AskFile(path_, "SELECT max(seq) FROM event");
    EXPECT_EQ(last, kSent + 1);
  }
  EventUser sender(path_), receiver(path_);
  sender.SendInOneUpdate({8});
  EXPECT_EQ(receiver.Received(), (std::vector<std::int16_t>{8}));
  EXPECT_EQ(AskFile(path_, "SELECT max(seq) FROM event"), last + 1);
}

// More events than one read takes, the reader's own among them, all reach
// it once and in order; the next look finds only what came after.
TEST_F(MultiProcess, EventsPastOneReadArriveOnceAndInOrderAroundTheReadersOwn) {
  EventUser sender(path_), receiver(path_);
  constexpr int kSent = 300;
  std::vector<std::int16_t> sent;
  for (int i = 0; i < kSent; ++i) {
    sent.push_back(static_cast<std::int16_t>(i));
    sender.SendInOneUpdate({sent.back()});
    if (i == 100 || i == kSent - 1) receiver.SendInOneUpdate({-1});
  }
  EXPECT_EQ(receiver.Received(), sent);
  sender.SendInOneUpdate({7});
  EXPECT_EQ(receiver.Received(), (std::vector<std::int16_t>{7}));
  EXPECT_EQ(receiver.Received(), (std::vector<std::int16_t>{}));
}

// A program that read a few events and then sits idle holds pruning back
// for a moment at most: the next prune drops what every live program has
// read, and nothing one of them has not. (On the server its read position
// lands with the lease's next beat.)
TEST_F(MultiProcess, APruneDropsWhatAnIdleReaderReadAndNothingItHasNot) {
  EventUser sender(path_), receiver(path_);
  receiver.SendInOneUpdate({0});
  sender.SendInOneUpdate({1});
  sender.SendInOneUpdate({2});
  EXPECT_EQ(receiver.Received(), (std::vector<std::int16_t>{1, 2}));
  EXPECT_EQ(sender.Received(), (std::vector<std::int16_t>{0}));  // and passes its own
  const std::int64_t read = AskFile(path_, "SELECT max(seq) FROM event");
  if (OnServer()) ASSERT_TRUE(Lands(path_, "SELECT count(*) FROM slotseq WHERE seq=" + std::to_string(read), 2));
  std::vector<std::int16_t> sent;
  for (std::int16_t list = 100; list < 164; ++list) {  // a prune comes among them
    sender.SendInOneUpdate({list});
    sent.push_back(list);
  }
  const std::string kept = "SELECT count(*) FROM event WHERE seq<=" + std::to_string(read);
  EXPECT_EQ(AskFile(path_, kept.c_str()), 0);
  EXPECT_EQ(receiver.Received(), sent);
}

#ifdef ZORV_SERVER_STORE
// On the server a program's read position goes without waiting for the
// answer, and only with the lease's beat until it has moved well on; a
// write of it the server refused fails a later read of events, and once the
// server takes it again the position lands and reads go on.
TEST_F(MultiProcess, ARefusedReadPositionIsReportedAndWrittenAgain) {
  if (!OnServer()) GTEST_SKIP() << "the read position is a table row on the server only";
  EventUser sender(path_), receiver(path_);
  const std::string company = ServerCompany(path_);
  ASSERT_EQ(RunOnServer(company, "CREATE FUNCTION refuse_seq() RETURNS trigger LANGUAGE plpgsql AS"
                                 " $$BEGIN RAISE EXCEPTION 'refused'; END$$;"
                                 " CREATE TRIGGER refuse_seq BEFORE UPDATE ON slotseq FOR EACH ROW"
                                 " EXECUTE FUNCTION refuse_seq()"),
            0);
  // Sends one event at a time, each read by the receiver, until a read
  // fails or the time is up; whether one failed.
  std::vector<std::int16_t> sent, got;
  std::int16_t next = 0;
  IMStatus status{};
  auto readUntilFailed = [&](std::chrono::seconds limit) {
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < limit) {
      sender.SendInOneUpdate({next});
      sent.push_back(next++);
      const bool ok = IMRProcessEvents(receiver.im, &status);
      for (std::int16_t list : receiver.Received()) got.push_back(list);
      if (!ok) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  };
  ASSERT_TRUE(readUntilFailed(std::chrono::seconds(20)));
  EXPECT_EQ(status.code, kIMFailed);
  EXPECT_EQ(status.value1, kDMErrDiskFull);
  EXPECT_EQ(got, sent);  // the events came all the same

  ASSERT_EQ(RunOnServer(company, "DROP TRIGGER refuse_seq ON slotseq"), 0);
  readUntilFailed(std::chrono::seconds(3));  // the write the failed read sent, refused, may be reported
  EXPECT_FALSE(readUntilFailed(std::chrono::seconds(3)));
  EXPECT_EQ(got, sent);
  EXPECT_TRUE(Lands(path_, "SELECT count(*) FROM slotseq WHERE seq=(SELECT max(seq) FROM event)", 1));
}

// After a program's own commit, its next look for commits reads the events
// after its last in the same round trip. What it hands out is what a plain
// read would then: events of a commit made after its own but before the
// look, none read in an earlier snapshot, and, when the server ended the
// connection meanwhile, the events read on a connection made again.
TEST_F(MultiProcess, EventsReadWithTheLookAfterAnOwnCommitAreThoseOfTheLooksSnapshot) {
  if (!OnServer()) GTEST_SKIP() << "the look reads events in its round trip on the server only";
  EventUser sender(path_), receiver(path_);
  IMStatus status{};
  receiver.SendInOneUpdate({-1});
  EXPECT_EQ(receiver.Received(), (std::vector<std::int16_t>{}));
  receiver.SendInOneUpdate({-2});
  sender.SendInOneUpdate({5});
  EXPECT_EQ(receiver.Received(), (std::vector<std::int16_t>{5}));

  receiver.SendInOneUpdate({-3});
  EXPECT_TRUE(IMRPreProcessEvents(receiver.im, &status));
  sender.SendInOneUpdate({6});
  EXPECT_EQ(receiver.Received(), (std::vector<std::int16_t>{6}));

  // Events read in that look and not taken before a hold's snapshot began
  // are read again in it.
  sender.SendInOneUpdate({9});
  receiver.SendInOneUpdate({-4});
  EXPECT_TRUE(IMRPreProcessEvents(receiver.im, &status));
  sender.SendInOneUpdate({10});
  ASSERT_TRUE(DMHoldReads(receiver.db, 1));
  EXPECT_EQ(receiver.Received(), (std::vector<std::int16_t>{9, 10}));
  ASSERT_TRUE(DMHoldReads(receiver.db, 0));

  receiver.SendInOneUpdate({-5});
  sender.SendInOneUpdate({7});
  EXPECT_EQ(sender.Received(), (std::vector<std::int16_t>{-1, -2, -3, -4, -5}));
  // The receiver's store connection is the one whose last word was its commit.
  ASSERT_EQ(AskFile(path_, "SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity"
                           " WHERE datname=current_database() AND state='idle' AND query LIKE 'NOTIFY%'"),
            1);
  EXPECT_EQ(receiver.Received(), (std::vector<std::int16_t>{7}));
  sender.SendInOneUpdate({8});
  EXPECT_EQ(receiver.Received(), (std::vector<std::int16_t>{8}));
}
#endif

// Each record released looks for other programs' commits; the keys a batch
// walk read ahead are kept while none came, and read again once one is
// seen, so the rest of the walk meets the keys it added.
TEST_F(MultiProcess, ABatchWalkMeetsTheKeysAnotherProgramAddsAhead) {
  EventUser walker(path_), writer(path_);
  ASSERT_TRUE(OpenAllFiles(walker.db) && OpenAllFiles(writer.db));
  std::set<std::pair<int, std::int32_t>> keys;
  const auto add = [&](const std::vector<int>& values) {
    ASSERT_TRUE(DMLockFile(writer.db) && DMBeginTransaction(writer.db));
    for (int value : values) {
      std::int32_t id = 0;
      ASSERT_TRUE(DMNewRecord(writer.db, kType, 7, &id));
      Fill(DMUseRecord(writer.db, kType, id, nullptr), {static_cast<std::uint16_t>(value), 0, 0, 0, "", ""});
      ASSERT_TRUE(DMReleaseRecord(writer.db, kType, id));
      keys.insert({value, id});
    }
    ASSERT_TRUE(DMCommitTransaction(writer.db) && DMUnlockFile(writer.db));
  };
  std::vector<int> values;
  for (int i = 0; i < 200; ++i) values.push_back(1000 + 2 * i);
  add(values);

  IMStatus status{};
  const auto released = [&](std::uint8_t* r, std::vector<std::int32_t>* walked) {
    std::int32_t id = 0;
    std::memcpy(&id, r + 8, 4);
    walked->push_back(id);
    EXPECT_TRUE(DMReleaseRecord(walker.db, kType, id));
    EXPECT_TRUE(IMRPreProcessEvents(walker.im, &status));
  };
  EXPECT_TRUE(IMRPreProcessEvents(walker.im, &status));
  ASSERT_TRUE(DMStartIndexBatch(walker.db, kType, 2));
  std::vector<std::int32_t> walked;
  for (std::uint8_t* r = DMFirstRecordBatch(walker.db, kType, 2, 0); r != nullptr && walked.size() < 10;
       r = walked.size() < 10 ? DMNextRecordBatch(walker.db, kType, 2, 0) : nullptr) {
    released(r, &walked);
  }
  ASSERT_EQ(walked.size(), 10u);
  add({1041, 1301});  // one inside the keys read ahead, one past them
  for (std::uint8_t* r = DMNextRecordBatch(walker.db, kType, 2, 0); r != nullptr;
       r = DMNextRecordBatch(walker.db, kType, 2, 0)) {
    released(r, &walked);
  }
  EXPECT_TRUE(DMEndIndexBatch(walker.db, kType, 2));
  std::vector<std::int32_t> expected;
  for (const auto& [value, id] : keys) expected.push_back(id);
  EXPECT_EQ(walked, expected);
}

// A walk reads its records with its keys, in chunks that grow as it goes
// on. Each record it hands out is what a plain read of that record gives at
// that step: across the chunks' edges and inside a chunk, with another
// program changing, deleting and adding records ahead of it (seen at the
// look every release makes, or not at all while reads are held) and with
// this program deleting one ahead.
TEST_F(MultiProcess, EachRecordAWalkHandsOutIsWhatAPlainReadGivesThen) {
  EventUser walker(path_), writer(path_);
  ASSERT_TRUE(OpenAllFiles(walker.db) && OpenAllFiles(writer.db));
  using Model = std::map<std::pair<int, std::int32_t>, std::uint32_t>;  // index 2's key (u16, id) -> u32
  Model model;
  std::map<std::int32_t, int> keyOf;  // id -> u16
  const auto inUpdate = [](DMHandle db, const auto& change) {
    ASSERT_TRUE(DMLockFile(db) && DMBeginTransaction(db));
    change();
    ASSERT_TRUE(DMCommitTransaction(db) && DMUnlockFile(db)) << DMGetError(db);
  };
  std::uint32_t nextU32 = 1;
  const auto add = [&](DMHandle db, int u16) {
    std::int32_t id = 0;
    ASSERT_TRUE(DMNewRecord(db, kType, 7, &id));
    Fill(DMUseRecord(db, kType, id, nullptr), {static_cast<std::uint16_t>(u16), 0, nextU32, 0, "", ""});
    ASSERT_TRUE(DMReleaseRecord(db, kType, id));
    model[{u16, id}] = nextU32++;
    keyOf[id] = u16;
  };
  const auto change = [&](DMHandle db, std::int32_t id) {
    std::uint8_t* r = DMUseRecord(db, kType, id, nullptr);
    ASSERT_NE(r, nullptr);
    std::memcpy(r + kU32, &nextU32, 4);
    ASSERT_TRUE(DMReleaseRecord(db, kType, id));
    model[{keyOf[id], id}] = nextU32++;
  };
  const auto remove = [&](DMHandle db, std::int32_t id) {
    ASSERT_TRUE(DMDeleteRecord(db, kType, id));
    model.erase({keyOf[id], id});
  };
  inUpdate(writer.db, [&] {
    for (int i = 0; i < 600; ++i) add(writer.db, 1000 + 4 * i);
  });
  const auto plainRead = [&](std::int32_t id) {
    std::vector<std::uint8_t> body(kRecordSize);
    std::int32_t length = 0;
    EXPECT_TRUE(DMReadRecord(walker.db, kType, id, body.data(), kRecordSize, &length)) << "record " << id;
    body.resize(std::min<std::size_t>(kRecordSize, std::max(length, 0)));
    return body;
  };

  struct WalkKind {
    const char* name;
    bool held;  // inside held reads: the bodies are read plainly after the walk, in the same snapshot
    std::uint8_t* (*first)(DMHandle);
    std::uint8_t* (*next)(DMHandle);
  };
  const auto firstBatch = [](DMHandle db) { return DMFirstRecordBatch(db, kType, 2, 0); };
  const auto nextBatch = [](DMHandle db) { return DMNextRecordBatch(db, kType, 2, 0); };
  const auto first = [](DMHandle db) { return DMFirstRecord(db, kType, 2, 0); };
  const auto next = [](DMHandle db) { return DMNextRecord(db, kType, 2, 0); };
  const WalkKind kinds[] = {
      {"batch", false, firstBatch, nextBatch},
      {"plain", false, first, next},
      {"batch, reads held", true, firstBatch, nextBatch},
      {"plain, reads held", true, first, next},
  };
  // Steps at the edges of the chunks of both walks (8, 16, 32... keys after
  // the first; 64, 128, 256... for a batch) and inside them.
  const std::set<std::size_t> othersChange = {9, 25, 64, 100, 192, 249, 448};
  const std::size_t ownChange = 300;
  IMStatus status{};
  for (const WalkKind& kind : kinds) {
    SCOPED_TRACE(kind.name);
    const Model atStart = model;
    const Model& seen = kind.held ? atStart : model;
    std::vector<std::pair<std::int32_t, std::vector<std::uint8_t>>> handedOut;
    EXPECT_TRUE(IMRPreProcessEvents(walker.im, &status));  // sees what the writer committed
    if (kind.held) ASSERT_TRUE(DMHoldReads(walker.db, 1));
    ASSERT_TRUE(DMStartIndexBatch(walker.db, kType, 2));
    std::pair<int, std::int32_t> at{-1, 0};
    for (std::uint8_t* r = kind.first(walker.db); r != nullptr; r = kind.next(walker.db)) {
      std::int32_t id = 0;
      std::uint32_t u32 = 0;
      std::memcpy(&id, r + 8, 4);
      std::memcpy(&u32, r + kU32, 4);
      handedOut.push_back({id, std::vector<std::uint8_t>(r, r + kRecordSize)});
      if (!kind.held) EXPECT_EQ(handedOut.back().second, plainRead(id)) << "record " << id;
      const auto expected = seen.upper_bound(at);
      ASSERT_NE(expected, seen.end()) << "record " << id << " after the last";
      EXPECT_EQ(expected->first.second, id) << "step " << handedOut.size();
      EXPECT_EQ(expected->second, u32) << "record " << id;
      at = {keyOf[id], id};
      ASSERT_TRUE(DMReleaseRecord(walker.db, kType, id));
      EXPECT_TRUE(IMRPreProcessEvents(walker.im, &status));
      auto ahead = model.upper_bound(at);
      if (std::distance(ahead, model.end()) < 4) continue;
      const std::int32_t nextId = ahead->first.second, afterNext = std::next(ahead)->first.second;
      const int between = std::next(ahead, 2)->first.first + 1;
      if (othersChange.count(handedOut.size()) != 0) {
        inUpdate(writer.db, [&] { change(writer.db, nextId); });
        inUpdate(writer.db, [&] {
          remove(writer.db, afterNext);
          add(writer.db, between);
        });
        EXPECT_TRUE(IMRPreProcessEvents(walker.im, &status));
      }
      if (handedOut.size() == ownChange && !kind.held) {
        inUpdate(walker.db, [&] {
          change(walker.db, nextId);
          remove(walker.db, afterNext);
        });
      }
    }
    EXPECT_EQ(DMGetError(walker.db), kDMErrNotFound);
    EXPECT_EQ(handedOut.size(), seen.size());
    EXPECT_TRUE(DMEndIndexBatch(walker.db, kType, 2));
    if (!kind.held) continue;
    for (const auto& [id, body] : handedOut) EXPECT_EQ(body, plainRead(id)) << "record " << id;
    ASSERT_TRUE(DMHoldReads(walker.db, 0));
  }
  EXPECT_TRUE(DMVerifyFile(walker.db, kType)) << DMGetError(walker.db);
}

// A held read snapshot outlasts the change polls of a long run of reads:
// the record, its key and the count stay as they were while another
// program commits; once the hold ends, the next reads see the commit. An
// update inside the hold writes over what the other program committed.
class HeldReads : public MultiProcess {
 protected:
  void SetUp() override {
    MultiProcess::SetUp();
    reader_ = std::make_unique<EventUser>(path_);
    writer_ = std::make_unique<EventUser>(path_);
    ASSERT_TRUE(OpenAllFiles(reader_->db) && OpenAllFiles(writer_->db));
    id_ = Add({1, 1, 1, 1.0, "a", "a"});
  }
  void TearDown() override {
    reader_.reset();
    writer_.reset();
    MultiProcess::TearDown();
  }
  // Changes a field of the record in an update of the given program.
  static void Change(DMHandle db, std::int32_t id, int offset, std::int16_t value) {
    ASSERT_TRUE(DMLockFile(db) && DMBeginTransaction(db));
    std::uint8_t* r = DMUseRecord(db, kType, id, nullptr);
    ASSERT_NE(r, nullptr);
    std::memcpy(r + offset, &value, 2);
    ASSERT_TRUE(DMReleaseRecord(db, kType, id));
    ASSERT_TRUE(DMCommitTransaction(db) && DMUnlockFile(db)) << DMGetError(db);
  }
  // The reader's view after a poll: the record's two 16-bit fields, whether
  // index 2 holds the key of the first as 99, and the record count.
  std::string Seen() {
    IMStatus status{};
    EXPECT_TRUE(IMRPreProcessEvents(reader_->im, &status));
    IMRProcessEvents(reader_->im, &status);
    std::uint8_t r[kRecordSize] = {};
    std::int32_t length = 0;
    EXPECT_TRUE(DMReadRecord(reader_->db, kType, id_, r, sizeof r, &length)) << DMGetError(reader_->db);
    std::uint16_t u16 = 0;
    std::int16_t s16 = 0;
    std::memcpy(&u16, r + kU16, 2);
    std::memcpy(&s16, r + kS16, 2);
    std::uint8_t key[kDMKeyBufferSize] = {};
    const std::uint16_t moved = 99;
    std::memcpy(key, &moved, 2);
    std::memcpy(key + 2, &id_, 4);
    std::int32_t pos = 0;
    const int keyed = DMGetKey(reader_->db, kType, 2, kDMKeyNativeIn, key, sizeof key, &pos);
    return std::to_string(u16) + " " + std::to_string(s16) + (keyed ? " keyed " : " unkeyed ") +
           std::to_string(DMGetRecordCount(reader_->db, kType));
  }
  // The record's two 16-bit fields as the reader uses and releases it.
  std::string Used() {
    std::uint8_t* r = DMUseRecord(reader_->db, kType, id_, nullptr);
    EXPECT_NE(r, nullptr) << DMGetError(reader_->db);
    if (r == nullptr) return "";
    std::uint16_t u16 = 0;
    std::int16_t s16 = 0;
    std::memcpy(&u16, r + kU16, 2);
    std::memcpy(&s16, r + kS16, 2);
    EXPECT_TRUE(DMReleaseRecord(reader_->db, kType, id_));
    return std::to_string(u16) + " " + std::to_string(s16);
  }
  std::unique_ptr<EventUser> reader_, writer_;
  std::int32_t id_ = 0;
};

TEST_F(HeldReads, ReadsInsideAHoldSeeOneSnapshotUntilItEnds) {
  ASSERT_TRUE(DMHoldReads(reader_->db, 1));
  EXPECT_EQ(Seen(), "1 1 unkeyed 1");
  Change(writer_->db, id_, kU16, 99);
  Add({2, 2, 2, 2.0, "b", "b"});
  EXPECT_EQ(Seen(), "1 1 unkeyed 1");
  ASSERT_TRUE(DMHoldReads(reader_->db, 1));  // holds nest
  ASSERT_TRUE(DMHoldReads(reader_->db, 0));
  EXPECT_EQ(Seen(), "1 1 unkeyed 1");
  ASSERT_TRUE(DMHoldReads(reader_->db, 0));
  EXPECT_EQ(Seen(), "99 1 keyed 2");
  EXPECT_FALSE(DMHoldReads(reader_->db, 0));
  EXPECT_EQ(DMGetError(reader_->db), kDMErrBadArgument);
}

TEST_F(HeldReads, AnUpdateInsideAHoldKeepsWhatAnotherProgramCommitted) {
  ASSERT_TRUE(DMHoldReads(reader_->db, 1));
  EXPECT_EQ(Seen(), "1 1 unkeyed 1");
  Change(writer_->db, id_, kU16, 99);
  Change(reader_->db, id_, kS16, -7);
  EXPECT_EQ(Seen(), "99 -7 keyed 1");
  ASSERT_TRUE(DMHoldReads(reader_->db, 0));
  EXPECT_EQ(Seen(), "99 -7 keyed 1");
}

// A record used again inside a hold is taken as it was kept at its
// release, until this program writes or the hold ends.
TEST_F(HeldReads, ARecordUsedAgainInsideAHoldIsTheSnapshotsUntilAWriteOrTheEnd) {
  ASSERT_TRUE(DMHoldReads(reader_->db, 1));
  EXPECT_EQ(Used(), "1 1");
  Change(writer_->db, id_, kU16, 99);
  EXPECT_EQ(Used(), "1 1");
  Change(reader_->db, id_, kS16, -7);
  EXPECT_EQ(Used(), "99 -7");
  Change(writer_->db, id_, kU16, 5);
  EXPECT_EQ(Used(), "99 -7");
  ASSERT_TRUE(DMHoldReads(reader_->db, 0));
  EXPECT_EQ(Used(), "5 -7");
}

// Outside a hold a record used again is taken as it was kept at its
// release while nobody committed since the last look. On a file a commit
// after the look shows at the next use, as a new read shows it; the
// server's look begins the next snapshot itself, so there it shows after
// the next look.
TEST_F(HeldReads, ARecordUsedAgainOutsideAHoldShowsACommitMadeAfterTheLastLook) {
  const auto look = [&] {
    IMStatus status{};
    EXPECT_TRUE(IMRPreProcessEvents(reader_->im, &status));
  };
  look();
  EXPECT_EQ(Used(), "1 1");
  look();
  EXPECT_EQ(Used(), "1 1");
  look();
  Change(writer_->db, id_, kU16, 99);
  if (!OnServer()) EXPECT_EQ(Used(), "99 1");
  look();
  EXPECT_EQ(Used(), "99 1");
}

// The change count stands for what the reads see: it moves with another
// program's commit once a look lets the reads see it, with this program's
// own change and with an aborted update; no two openings share one. On a
// file it stays while nothing changed and while a held snapshot hides
// another program's commit. The server's snapshot belongs to the whole
// database server, so any other database's commit may move it too: a
// needless move there only drops what was kept, so only the moves are
// checked.
TEST_F(HeldReads, TheChangeCountMovesWithEachChangeTheReadsMaySee) {
  const auto count = [](DMHandle db) {
    std::uint64_t n = 0;
    EXPECT_TRUE(DMGetChangeCount(db, &n)) << DMGetError(db);
    EXPECT_NE(n, 0u);
    return n;
  };
  std::uint64_t last = 0;
  // After a look for other programs' commits, as every record released makes.
  const auto moved = [&] {
    IMStatus status{};
    EXPECT_TRUE(IMRPreProcessEvents(reader_->im, &status));
    const std::uint64_t now = count(reader_->db);
    return std::exchange(last, now) != now;
  };
  const auto stayed = [&] { return moved() == false || OnServer(); };
  moved();
  EXPECT_TRUE(stayed()) << "nothing changed";
  EXPECT_EQ(Used(), "1 1");
  EXPECT_TRUE(stayed()) << "a read changes nothing";
  Change(writer_->db, id_, kU16, 99);
  EXPECT_TRUE(moved()) << "another program's commit";
  ASSERT_TRUE(DMHoldReads(reader_->db, 1));
  EXPECT_TRUE(stayed()) << "the hold's snapshot holds what was seen";
  Change(writer_->db, id_, kU16, 5);
  EXPECT_TRUE(stayed()) << "the held snapshot hides the commit";
  EXPECT_EQ(Used(), "99 1");
  ASSERT_TRUE(DMHoldReads(reader_->db, 0));
  EXPECT_TRUE(moved()) << "the commit the hold hid";
  Change(reader_->db, id_, kS16, -7);
  EXPECT_TRUE(moved()) << "this program's own commit";
  ASSERT_TRUE(DMLockFile(reader_->db) && DMBeginTransaction(reader_->db));
  std::uint8_t* r = DMUseRecord(reader_->db, kType, id_, nullptr);
  ASSERT_NE(r, nullptr);
  std::memset(r + kS16, 0, 2);
  ASSERT_TRUE(DMSetFldChanged(reader_->db, kType * 525, id_));
  EXPECT_TRUE(moved()) << "a change inside the update";
  ASSERT_TRUE(DMReleaseRecord(reader_->db, kType, id_));
  ASSERT_TRUE(DMAbortTransaction(reader_->db) && DMUnlockFile(reader_->db));
  EXPECT_TRUE(moved()) << "the aborted update";
  EXPECT_EQ(Used(), "5 -7");
  EXPECT_NE(count(writer_->db), count(reader_->db));
}

// One update's events, more than one packed row's worth, reach another
// program all and in the order they were added.
TEST_F(MultiProcess, AnUpdatesEventsArriveInOrderAcrossSeveralRows) {
  EventUser sender(path_), receiver(path_);
  constexpr int kEvents = 3000;  // with the longest params: several rows
  const std::int64_t before = AskFile(path_, "SELECT coalesce(max(seq), 0) FROM event");
  IMStatus status{};
  std::uint8_t params[kIMMaxParams];
  ASSERT_TRUE(DMLockFile(sender.db) && DMBeginTransaction(sender.db));
  for (std::int32_t i = 0; i < kEvents; ++i) {
    std::memset(params, i % 251, sizeof params);
    std::memcpy(params, &i, sizeof i);
    ASSERT_TRUE(IMRAddListUpdateEvent(sender.im, static_cast<std::int16_t>(i % 7), params, sizeof params, &status));
    ASSERT_TRUE(IMRAddFieldChangedEvent(sender.im, 3, i, &status));
  }
  ASSERT_TRUE(DMCommitTransaction(sender.db) && DMUnlockFile(sender.db));
  EXPECT_GT(AskFile(path_, ("SELECT count(*) FROM event WHERE seq>" + std::to_string(before)).c_str()), 1);

  ASSERT_TRUE(IMRPreProcessEvents(receiver.im, &status));
  ASSERT_TRUE(IMRProcessEvents(receiver.im, &status));
  std::int16_t list = 0, field = 0;
  std::int32_t length = 0, record = 0;
  for (std::int32_t i = 0; i < kEvents; ++i) {
    ASSERT_TRUE(IMRGetListUpdateEvent(receiver.im, &list, params, &length, &status)) << i;
    std::int32_t carried = -1;
    std::memcpy(&carried, params, sizeof carried);
    ASSERT_EQ(list, i % 7);
    ASSERT_EQ(length, kIMMaxParams);
    ASSERT_EQ(carried, i);
    ASSERT_EQ(params[kIMMaxParams - 1], i % 251);
    ASSERT_TRUE(IMRGetFieldChangedEvent(receiver.im, &field, &record, &status)) << i;
    ASSERT_EQ(record, i);
  }
  EXPECT_FALSE(IMRGetListUpdateEvent(receiver.im, &list, params, &length, &status));
  EXPECT_FALSE(IMRGetFieldChangedEvent(receiver.im, &field, &record, &status));
}

// The events added in an aborted savepoint level never arrive, nor keep a
// later repeat of one from arriving; the outer level's arrive once. An
// aborted update sends nothing.
TEST_F(MultiProcess, AnAbortedLevelsEventsNeverArriveButALaterRepeatDoes) {
  EventUser sender(path_), receiver(path_);
  IMStatus status{};
  auto send = [&](std::initializer_list<std::int16_t> lists) {
    for (std::int16_t list : lists) EXPECT_TRUE(IMRAddListUpdateEvent(sender.im, list, nullptr, 0, &status));
  };
  ASSERT_TRUE(DMLockFile(sender.db) && DMBeginTransaction(sender.db));
  send({1});
  ASSERT_TRUE(DMBeginTransaction(sender.db));
  send({2, 3, 1});
  ASSERT_TRUE(DMBeginTransaction(sender.db));
  send({4});
  ASSERT_TRUE(DMCommitTransaction(sender.db));  // 4 joins the level that aborts
  ASSERT_TRUE(DMAbortTransaction(sender.db));
  send({3, 1});
  ASSERT_TRUE(DMBeginTransaction(sender.db));
  send({5});
  ASSERT_TRUE(DMCommitTransaction(sender.db));
  ASSERT_TRUE(DMCommitTransaction(sender.db) && DMUnlockFile(sender.db));
  EXPECT_EQ(receiver.Received(), (std::vector<std::int16_t>{1, 3, 5}));

  ASSERT_TRUE(DMLockFile(sender.db) && DMBeginTransaction(sender.db));
  send({6});
  ASSERT_TRUE(DMAbortTransaction(sender.db) && DMUnlockFile(sender.db));
  sender.SendInOneUpdate({7, 6});
  EXPECT_EQ(receiver.Received(), (std::vector<std::int16_t>{7, 6}));
}

// A damaged copy of a packed row is skipped whole, without harm to the
// reader; the events after it still arrive. Each case rewrites the sent row
// (an event of list 5 carrying "abc", its params' last five bytes being the
// 16-bit length of "abc" and "abc").
TEST_F(MultiProcess, ADamagedPackedRowIsSkipped) {
  EventUser sender(path_), receiver(path_);
  IMStatus status{};
  const std::uint8_t abc[] = {'a', 'b', 'c'};
  ASSERT_TRUE(DMLockFile(sender.db) && DMBeginTransaction(sender.db));
  ASSERT_TRUE(IMRAddListUpdateEvent(sender.im, 5, abc, sizeof abc, &status));
  ASSERT_TRUE(DMCommitTransaction(sender.db) && DMUnlockFile(sender.db));
  ASSERT_EQ(receiver.Received(), (std::vector<std::int16_t>{5}));
  const std::int64_t sent = AskFile(path_, "SELECT max(seq) FROM event");
  struct Damage {
    const char* what;
    const char* count;   // SQL of the row's event count, from a
    const char* params;  // SQL of the row's params
  };
  const Damage damages[] = {
      {"params cut short", "a", "substr(params, 1, length(params) - 1)"},
      {"a length one past the end", "a",
       "substr(params, 1, length(params) - 5) || x'0400' || substr(params, length(params) - 2)"},
      {"a header cut short", "a", "substr(params, 1, 5)"},
      {"a byte too many", "a", "params || x'00'"},
      {"more events counted than held", "a + 1", "params"},
      {"an unknown event kind", "a", "x'0900' || substr(params, 3)"},
      {"no params", "a", "x''"},
  };
  for (const Damage& d : damages) {
    std::string sql = std::string("INSERT INTO event(slot, kind, a, b, params) SELECT slot, kind, ") + d.count +
                      ", b, CAST(" + d.params + " AS BLOB) FROM event WHERE seq=" + std::to_string(sent);
    ASSERT_TRUE(ChangeFile(path_, sql)) << d.what;
    sender.SendInOneUpdate({9});
    EXPECT_EQ(receiver.Received(), (std::vector<std::int16_t>{9})) << d.what;
  }
}

TEST_F(MultiProcess, KilledLockHolderLeavesNoLockAndNoPartialUpdate) {
  std::int32_t before = DMGetRecordCount(db_, kType);
  ChildProcess holder("hold", path_);
  ASSERT_EQ(holder.ReadLine(), "holding");
  EXPECT_EQ(DMCountUsers(db_), 2);
  EXPECT_FALSE(DMLockFile(db_));
  holder.Kill();
  EXPECT_TRUE(AfterAKill([&] { return DMLockFile(db_) != 0; }));
  EXPECT_EQ(DMCountUsers(db_), 1);
  EXPECT_EQ(DMGetRecordCount(db_, kType), before);
  EXPECT_TRUE(DMUnlockFile(db_));
  ExpectWholePairs(db_);
}

TEST_F(MultiProcess, ExclusiveOpenIsRefusedWhileAnotherProgramHasTheFile) {
  ChildProcess other("open", path_);
  ASSERT_EQ(other.ReadLine(), "open");
  ASSERT_TRUE(DMCloseDataFile(db_, 0));
  EXPECT_FALSE(DMOpenDataFile(db_, path_.c_str(), "company", 1, 1, kDMOpenShared));
  EXPECT_EQ(DMGetError(db_), kDMErrHeldElsewhere);
  other.End();
  EXPECT_TRUE(DMOpenDataFile(db_, path_.c_str(), "company", 1, 1, kDMOpenShared));
  EXPECT_EQ(DMHasExclusiveAccess(db_), 1);
}

// In one step, and a step at a time with progress told (where the other
// program's commits start the copy again until it is taken in one step).
TEST_F(MultiProcess, BackupTakenWhileAnotherProgramWritesIsConsistent) {
  for (DMCopyProgress progress : {DMCopyProgress{nullptr}, DMCopyProgress{[](void*, std::int64_t, std::int64_t) {
                                    return true;
                                  }}}) {
    ChildProcess writer("write", path_);
    for (int i = 0; i < 5; ++i) ASSERT_FALSE(writer.ReadLine().empty());
    char snapshot[260];
    ASSERT_TRUE(DMBeginBackup(db_, snapshot, 1, progress, nullptr)) << DMGetError(db_);
    writer.Kill();
    DMHandle copy = StartEngine();
    ASSERT_TRUE(DMOpenDataFile(copy, snapshot, "copy", 1, 1, kDMOpenSingleUser)) << DMGetError(copy);
    ASSERT_TRUE(OpenAllFiles(copy));
    EXPECT_GE(DMGetRecordCount(copy, kType), 10);
    ExpectWholePairs(copy);
    DMExit(copy);
    EXPECT_TRUE(DMEndBackup(db_));
  }
}

// kill -9 at random moments of a run of updates, each commit synced or the
// syncs deferred to every tenth: every update the writer saw committed is
// there, none is there in part, and the file checks sound.
TEST_F(MultiProcess, KillDuringUpdatesKeepsEveryCommitAndNoHalf) {
  std::mt19937 random(std::random_device{}());
  for (const char* mode : {"", "deferred"}) {
    for (int round = 0; round < 3; ++round) {
      ChildProcess writer("write", path_, mode);
      ASSERT_FALSE(writer.ReadLine().empty()) << mode;
      std::this_thread::sleep_for(std::chrono::milliseconds(50 + random() % 400));
      writer.Kill();
      std::vector<std::string> committed = writer.RemainingLines();
      ReopenShared();
      for (const std::string& id : committed) {
        EXPECT_EQ(DMGetRecordPosition(db_, kType, std::stoi(id)), std::stoi(id)) << mode;
      }
      ExpectWholePairs(db_);
    }
  }
}

// While another program defers its syncs, each of its commits is there for
// this one at once, whole.
TEST_F(MultiProcess, AnotherProgramsDeferredCommitsAreSeenAtOnce) {
  ChildProcess writer("write", path_, "deferred");
  std::vector<std::string> seen;
  for (int i = 0; i < 10; ++i) {
    std::string id = writer.ReadLine();
    if (id.empty()) break;
    bool locked = false;
    for (int wait = 0; wait < 5000 && !locked; ++wait) {  // the writer holds the lock while it updates
      locked = DMLockFile(db_) != 0;
      if (!locked) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!locked) break;
    if (DMGetRecordPosition(db_, kType, std::stoi(id)) == std::stoi(id)) seen.push_back(id);
    ExpectWholePairs(db_);
    DMUnlockFile(db_);
  }
  writer.Kill();
  EXPECT_EQ(seen.size(), 10u);
}

// 50 updates sync the disk at least once each; deferred to every tenth,
// five times and once or twice more for the file's own bookkeeping.
TEST_F(MultiProcess, DeferredSyncsWaitForTheDiskOnlyWhenAsked) {
  struct Case {
    const char* mode;
    int least;
    int most;
  };
  for (const Case& c : {Case{"each", 50, 1000}, Case{"deferred", 5, 8}}) {
    ChildProcess writer("syncs", path_, c.mode);
    const std::string syncs = writer.ReadLine();
    ASSERT_FALSE(syncs.empty()) << c.mode;
    EXPECT_GE(std::stoi(syncs), c.least) << c.mode;
    EXPECT_LE(std::stoi(syncs), c.most) << c.mode;
  }
}

// Another program's update stores its index rows as it commits: once this
// program sees the commit, the changed record's key has moved.
TEST_F(MultiProcess, AnotherProgramsKeysAreThereOnceItsUpdateCommits) {
  std::int32_t id = Add({1, 1, 1, 1.0, "a", "a"});
  ChildProcess other("change", path_, std::to_string(id));
  ASSERT_EQ(other.ReadLine(), "changed");
  ASSERT_TRUE(DMLockFile(db_));  // ends this program's read snapshot
  for (std::uint16_t value : {1, 99}) {
    std::uint8_t key[kDMKeyBufferSize] = {};
    std::memcpy(key, &value, 2);  // index 2: the 16-bit field, then the id
    std::memcpy(key + 2, &id, 4);
    std::int32_t pos = 0;
    EXPECT_EQ(DMGetKey(db_, kType, 2, kDMKeyNativeIn, key, sizeof key, &pos), value == 99 ? 1 : 0);
  }
  EXPECT_TRUE(DMVerifyFile(db_, kType)) << DMGetError(db_);
  ASSERT_TRUE(DMUnlockFile(db_));
}

// The counters an update holds in memory reach the file at its commit:
// another program then counts the new records and numbers its own after
// them, and this program, in its next update, after that one's.
TEST_F(MultiProcess, AnotherProgramNumbersAfterTheRecordsOfACommittedUpdate) {
  ASSERT_TRUE(DMLockFile(db_) && DMBeginTransaction(db_));
  std::int32_t last = 0;
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(DMNewRecord(db_, kType, 7, &last));
  ASSERT_TRUE(DMCommitTransaction(db_) && DMUnlockFile(db_));
  ChildProcess other("add", path_);
  EXPECT_EQ(other.ReadLine(), std::to_string(last + 1) + " 4");
  EXPECT_EQ(Add({1, 1, 1, 1.0, "a", "a"}), last + 2);
  EXPECT_EQ(DMGetRecordCount(db_, kType), 5);
  EXPECT_TRUE(DMVerifyFile(db_, kType)) << DMGetError(db_);
}

// This program uses a record; another changes one field of it and commits;
// this program then changes another field of its copy: both changes stay.
TEST_F(MultiProcess, AnUpdateKeepsWhatAnotherProgramCommittedToAUsedRecord) {
  std::int32_t id = Add({1, 1, 1, 1.0, "a", "a"});
  std::uint8_t* mine = DMUseRecord(db_, kType, id, nullptr);
  ChildProcess other("change", path_, std::to_string(id));
  ASSERT_EQ(other.ReadLine(), "changed");
  ASSERT_TRUE(DMLockFile(db_) && DMBeginTransaction(db_));
  EXPECT_EQ(DMUseRecord(db_, kType, id, nullptr), mine);  // the buffer stays where it was
  std::int16_t s16 = -7;
  std::memcpy(mine + kS16, &s16, 2);
  ASSERT_TRUE(DMReleaseRecord(db_, kType, id));
  ASSERT_TRUE(DMReleaseRecord(db_, kType, id));
  ASSERT_TRUE(DMCommitTransaction(db_)) << DMGetError(db_);
  ASSERT_TRUE(DMUnlockFile(db_));
  std::uint8_t stored[kRecordSize];
  ASSERT_TRUE(DMReadRecord(db_, kType, id, stored, sizeof stored, nullptr));
  std::uint16_t u16 = 0;
  std::memcpy(&u16, stored + kU16, 2);
  std::memcpy(&s16, stored + kS16, 2);
  EXPECT_EQ(u16, 99);
  EXPECT_EQ(s16, -7);
  EXPECT_TRUE(DMVerifyFile(db_, kType)) << DMGetError(db_);
}

// Hundreds of this program's own unread events come first; another
// program's event after them still arrives.
TEST_F(MultiProcess, AnotherProgramsEventArrivesBehindManyOwnOnes) {
  IMInitBlock block{};
  IMHandle im = IMInitialize(&block);
  DMHandle db = StartEngine(im);
  ASSERT_TRUE(DMOpenDataFile(db, path_.c_str(), "company", 0, 1, kDMOpenShared));
  DMUserBlock user{};
  IMStatus status{};
  ASSERT_TRUE(IMRegisterUser(im, 1, "here", 1, 0, &user, &status, kDMOpenShared, db));
  ASSERT_TRUE(DMRegisterUser(db, 1, &user, kDMOpenShared));
  ASSERT_TRUE(DMLockFile(db) && DMBeginTransaction(db));
  for (int i = 0; i < 300; ++i) ASSERT_TRUE(IMRAddListUpdateEvent(im, 5, nullptr, 0, &status));
  ASSERT_TRUE(DMCommitTransaction(db) && DMUnlockFile(db));
  {
    ChildProcess sender("send", path_, "commit");
    ASSERT_EQ(sender.ReadLine(), "sent");
  }
  ASSERT_TRUE(IMRPreProcessEvents(im, &status));
  ASSERT_TRUE(IMRProcessEvents(im, &status)) << status.code;
  std::int16_t list = 0;
  std::int32_t length = 0;
  std::uint8_t params[kIMMaxParams];
  ASSERT_TRUE(IMRGetListUpdateEvent(im, &list, params, &length, &status));
  EXPECT_EQ(list, 62);
  DMExit(db);
  IMExit(im);
}

TEST_F(MultiProcess, AKilledProgramIsNoLongerAUser) {
  DMUserBlock user{};
  user.userId = 1;
  ASSERT_TRUE(DMRegisterUser(db_, 1, &user, kDMOpenShared));
  ChildProcess killed("open", path_);
  ASSERT_EQ(killed.ReadLine(), "open");
  ASSERT_EQ(DMCountUsers(db_), 2);
  killed.Kill();
  EXPECT_TRUE(AfterAKill([&] { return DMCountUsers(db_) == 1; }));
  std::int32_t ids[4], count = 0;
  ASSERT_TRUE(DMGetNodeStoredUserIDs(db_, ids, 4, &count));
  EXPECT_EQ(count, 1);
  // A program that opens without registering yet takes the dead one's slot:
  // the dead one's user is not listed under it.
  ChildProcess next("open", path_, "quiet");
  ASSERT_EQ(next.ReadLine(), "open");
  EXPECT_EQ(DMCountUsers(db_), 2);
  ASSERT_TRUE(DMGetNodeStoredUserIDs(db_, ids, 4, &count));
  ASSERT_EQ(count, 1);
  EXPECT_EQ(ids[0], 1);
}

// Eight programs contend for the company, 500 updates each: no update is
// lost or stored twice, and each program sees every other's events, each
// program's in the order they were committed.
TEST_F(MultiProcess, EightContendingProgramsLoseNoUpdateAndSeeEveryEventInOrder) {
  constexpr int kPrograms = 8, kUpdates = 500;
  const std::int32_t before = DMGetRecordCount(db_, kType);
  std::vector<std::unique_ptr<ChildProcess>> programs;
  for (int i = 0; i < kPrograms; ++i) programs.push_back(std::make_unique<ChildProcess>("contend", path_, std::to_string(i)));
  const std::string expected = "done " + std::to_string((kPrograms - 1) * kUpdates) + " 0 0";
  for (auto& program : programs) EXPECT_EQ(program->ReadLine(600000), expected);
  programs.clear();
  ReopenShared();
  EXPECT_EQ(DMGetRecordCount(db_, kType), before + kPrograms * kUpdates);
  std::set<std::int32_t> tags;
  for (std::uint8_t* r = DMFirstRecord(db_, kType, 1, 0); r; r = DMNextRecord(db_, kType, 1, 0)) {
    std::int32_t id, tag;
    std::memcpy(&id, r + 8, 4);
    std::memcpy(&tag, r + kU32, 4);
    tags.insert(tag);
    DMReleaseRecord(db_, kType, id);
  }
  EXPECT_EQ(tags.size(), static_cast<std::size_t>(kPrograms * kUpdates));
  EXPECT_TRUE(DMVerifyFile(db_, kType)) << DMGetError(db_);
}

// The disk fills up under a commit, run in place or on a worker thread:
// nothing of the update reaches the file, and no later write of it commits
// on its own.
TEST_F(MultiProcess, AnUpdateWhoseCommitFailsLeavesNothingBehind) {
  std::int32_t before = DMGetRecordCount(db_, kType);
  for (const char* scenario : {"full", "full-aside"}) {
    SCOPED_TRACE(scenario);
    ChildProcess full(scenario, path_);
    std::vector<std::string> lines;
    for (int i = 0; i < 5; ++i) lines.push_back(full.ReadLine(20000));
    EXPECT_NE(lines[0], "commit 0");
    EXPECT_NE(lines[1], "new 0");     // refused: the update has failed
    EXPECT_NE(lines[2], "commit 0");  // and cannot commit
    EXPECT_EQ(lines[3], "abort 0");
    EXPECT_EQ(lines[4], "in update 0");
    full.End();
    ReopenShared();
    EXPECT_EQ(DMGetRecordCount(db_, kType), before);
    ExpectWholePairs(db_);
  }
}

// The events of an update whose commit failed, added before the commit or
// after it, never arrive, nor ride with the program's next update.
TEST_F(MultiProcess, AnUpdateWhoseCommitFailsSendsNoEvents) {
  EventUser receiver(path_);
  ChildProcess full("full", path_);
  for (int i = 0; i < 5; ++i) full.ReadLine(20000);
  ASSERT_EQ(full.ReadLine(20000), "sent 0");
  EXPECT_EQ(receiver.Received(), (std::vector<std::int16_t>{71}));
}

// How many of this program's open files are the file at the path.
int OpenDescriptorsOf(const std::string& path) {
  int count = 0;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
    std::error_code linkError;
    if (std::filesystem::read_symlink(entry.path(), linkError) == path) ++count;
  }
  return count;
}

ino_t InodeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// This program opens the file a second time itself (its wake-up timer's
// reading connection, or a read of the file's version block), then another
// program comes and goes (one that opened the file and quits, or the
// sqlite3 tool reading it). This program's write-ahead log stays the one
// on disk: what it commits afterwards is seen by others, and no id is
// handed out twice.
TEST_F(MultiProcess, AnotherProgramLeavingKeepsTheLogOfAProgramWithTwoConnections) {
  enum class Second { kWaker, kVersionRead };
  enum class Visitor { kProgramQuits, kSqliteReads };
  const struct {
    Second second;
    Visitor visitor;
  } cases[] = {
      {Second::kWaker, Visitor::kProgramQuits},
      {Second::kWaker, Visitor::kSqliteReads},
      {Second::kVersionRead, Visitor::kProgramQuits},
      {Second::kVersionRead, Visitor::kSqliteReads},
  };
  const std::string log = path_ + "-wal";
  ASSERT_TRUE(DMCloseDataFile(db_, 0));
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "second " << static_cast<int>(c.second) << " visitor "
                                    << static_cast<int>(c.visitor));
    IMInitBlock imBlock{};
    imBlock.frame = reinterpret_cast<win::HWND>(1);  // not a window: the wake-ups go nowhere
    imBlock.preProcessMessage = 0xC003;
    IMHandle im = IMInitialize(&imBlock);
    DMHandle here = StartEngine(im);
    ASSERT_TRUE(DMOpenDataFile(here, path_.c_str(), "company", 0, 1, kDMOpenShared)) << DMGetError(here);
    ASSERT_TRUE(OpenAllFiles(here));
    std::swap(db_, here);
    Add({1, 1, 1, 1.0, "a", "a"});
    if (c.second == Second::kWaker) {
      DMUserBlock user{};
      IMStatus status{};
      ASSERT_TRUE(IMRegisterUser(im, 1, "here", 1, 0, &user, &status, kDMOpenShared, db_));
      for (int wait = 0; wait < 500 && OpenDescriptorsOf(path_) < 2; ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      ASSERT_EQ(OpenDescriptorsOf(path_), 2);
    } else {
      std::uint8_t version[kDMVersionBlockSize];
      ASSERT_TRUE(DMGetVersionInfoForFile(db_, path_.c_str(), version)) << DMGetError(db_);
    }
    const ino_t ownLog = InodeOf(log);
    ASSERT_NE(ownLog, 0u);
    if (c.visitor == Visitor::kProgramQuits) {
      ChildProcess visitor("open", path_, "quiet");
      ASSERT_EQ(visitor.ReadLine(), "open");
      visitor.End();
    } else {
      ASSERT_EQ(std::system(("sqlite3 '" + path_ + "' 'SELECT count(*) FROM rec' >/dev/null").c_str()), 0);
    }
    EXPECT_EQ(InodeOf(log), ownLog);
    const std::int32_t mine = Add({2, 2, 2, 2.0, "b", "b"});
    const std::int32_t count = DMGetRecordCount(db_, kType);
    ChildProcess other("add", path_, "quiet");
    const std::string added = other.ReadLine();
    other.End();
    EXPECT_EQ(added, std::to_string(mine + 1) + " " + std::to_string(count + 1));
    std::swap(db_, here);
    DMExit(here);
    IMExit(im);
  }
}

}  // namespace
}  // namespace enginetest
