// Records by type and id, nested updates and their aborts, the refusals the
// engine gives, and the file-level calls.
#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "company_sql.h"
#include "engine/engineInt.h"
#include "engine_fixture.h"

namespace enginetest {
namespace {

class Records : public EngineTest {
 protected:
  // A copy of a stored record's row under another id, without its keys,
  // as a damaged file may hold one.
  bool CopyRow(std::int32_t from, std::int32_t to) {
    return ChangeFile(path_, "INSERT INTO rec(type, id, kind, flags, ver, body) SELECT type, " + std::to_string(to) +
                                 ", kind, flags, ver, body FROM rec WHERE type=4 AND id=" + std::to_string(from));
  }
  bool DeleteRow(std::int32_t id) {
    return ChangeFile(path_, "DELETE FROM rec WHERE type=4 AND id=" + std::to_string(id));
  }
};

TEST_F(Records, IdsFollowInSequenceAndADeletedIdIsNotGivenAgain) {
  std::int32_t a = Add({1, 1, 1, 1, "a", "a"}), b = Add({2, 2, 2, 2, "b", "b"});
  EXPECT_EQ(b, a + 1);
  ASSERT_TRUE(DMLockFile(db_) && DMBeginTransaction(db_));
  EXPECT_TRUE(DMDeleteRecord(db_, kType, b));
  ASSERT_TRUE(DMCommitTransaction(db_) && DMUnlockFile(db_));
  EXPECT_EQ(Add({3, 3, 3, 3, "c", "c"}), b + 1);
  EXPECT_EQ(DMGetRecordCount(db_, kType), 2);
  std::int32_t numbered = 40;
  EXPECT_TRUE(DMNewNumberedRecord(db_, kType, 9, &numbered));
  EXPECT_EQ(Add({4, 4, 4, 4, "d", "d"}), 41);
  std::int32_t set = DMGetNextSetID(db_, kType);
  EXPECT_EQ(DMGetNextSetID(db_, kType), set + 1);
}

TEST_F(Records, UsedBytesAreStoredAndNewBodiesKeepTheirId) {
  std::int32_t id = Add({1, 1, 1, 1, "a", "a"});
  std::int32_t length = 0;
  std::uint8_t* r = DMUseRecord(db_, kType, id, &length);
  ASSERT_EQ(length, kRecordSize);
  EXPECT_EQ(DMUseRecord(db_, kType, id, nullptr), r);  // a second use shares the block
  r[kU16] = 77;
  EXPECT_TRUE(DMReleaseRecord(db_, kType, id));
  EXPECT_TRUE(DMReleaseRecord(db_, kType, id));
  std::uint8_t copy[kRecordSize];
  ASSERT_TRUE(DMReadRecord(db_, kType, id, copy, sizeof copy, &length));
  EXPECT_EQ(copy[kU16], 77);
  std::uint8_t body[100] = {};
  ASSERT_NE(DMUseRecord(db_, kType, id, nullptr), nullptr);
  std::uint8_t* stored = DMSetRecHandle(db_, kType, id, body, sizeof body);
  ASSERT_NE(stored, nullptr);
  std::int32_t own;
  std::memcpy(&own, stored + 8, 4);
  EXPECT_EQ(own, id);
  EXPECT_TRUE(DMReleaseRecord(db_, kType, id));
  ASSERT_TRUE(DMReadRecord(db_, kType, id, nullptr, 0, &length));
  EXPECT_EQ(length, 100);
  EXPECT_TRUE(DMSetRecordFlag(db_, kType, id, 16));
  EXPECT_EQ(DMGetRecordFlag(db_, kType, id, 16), 1);
  EXPECT_TRUE(DMClearRecordFlag(db_, kType, id, 16));
  EXPECT_EQ(DMGetRecordFlag(db_, kType, id, 16), 0);
}

TEST_F(Records, AnAbortUndoesItsOwnLevelOnly) {
  std::int32_t kept = Add({1, 1, 1, 1, "a", "a"});
  ASSERT_TRUE(DMLockFile(db_) && DMBeginTransaction(db_));
  std::uint8_t* r = DMUseRecord(db_, kType, kept, nullptr);
  r[kU16] = 10;
  std::int32_t outer = 0, inner = 0;
  ASSERT_TRUE(DMNewRecord(db_, kType, 7, &outer));
  ASSERT_TRUE(DMLockFile(db_) && DMBeginTransaction(db_));
  r[kU16] = 20;
  ASSERT_TRUE(DMNewRecord(db_, kType, 7, &inner));
  ASSERT_TRUE(DMAbortTransaction(db_) && DMUnlockFile(db_));
  EXPECT_EQ(r[kU16], 10);  // the used record shows what the file holds again
  EXPECT_EQ(DMGetRecordPosition(db_, kType, inner), 0);
  EXPECT_EQ(DMGetError(db_), kDMErrNotFound);
  EXPECT_TRUE(DMReleaseRecord(db_, kType, kept));
  ASSERT_TRUE(DMCommitTransaction(db_) && DMUnlockFile(db_));
  EXPECT_EQ(DMGetRecordPosition(db_, kType, outer), outer);
  EXPECT_EQ(DMGetRecordCount(db_, kType), 2);
  ASSERT_TRUE(DMLockFile(db_) && DMBeginTransaction(db_));
  ASSERT_TRUE(DMDeleteRecord(db_, kType, outer));
  ASSERT_TRUE(DMAbortTransaction(db_) && DMUnlockFile(db_));
  EXPECT_EQ(DMGetRecordCount(db_, kType), 2);
}

int asideWaits = 0;
std::int32_t countSeenFromTheWait = -1;
DMHandle waitingDb = 0;

void CountAsideWait() {
  if (asideWaits++ == 0) countSeenFromTheWait = DMGetRecordCount(waitingDb, kType);
}

// A long commit run on a worker thread (3,000 records changed in the
// update are stored by the commit): the wait is called while it runs, an
// engine call from the wait waits for the commit and then sees it, and the
// update ends committed with every change in the file.
TEST_F(Records, ACommitRunAsideCallsTheWaitWhileItRuns) {
  constexpr int kCount = 3000;
  std::vector<std::int32_t> ids(kCount);
  ASSERT_TRUE(DMLockFile(db_) && DMBeginTransaction(db_));
  for (std::int32_t& id : ids) {
    ASSERT_TRUE(DMNewRecord(db_, kType, 7, &id));
    Fill(DMUseRecord(db_, kType, id, nullptr), {1, 1, 1, 1, "a", "a"});
    DMReleaseRecord(db_, kType, id);
  }
  ASSERT_TRUE(DMCommitTransaction(db_) && DMUnlockFile(db_));
  ASSERT_TRUE(DMLockFile(db_) && DMBeginTransaction(db_));
  for (std::int32_t id : ids) {
    DMUseRecord(db_, kType, id, nullptr)[kU16] = 2;
    DMReleaseRecord(db_, kType, id);
  }
  asideWaits = 0;
  waitingDb = db_;
  ASSERT_TRUE(DMCommitTransactionWhile(db_, CountAsideWait, 1)) << DMGetError(db_);
  ASSERT_TRUE(DMUnlockFile(db_));
  EXPECT_GE(asideWaits, 1);
  EXPECT_EQ(countSeenFromTheWait, kCount);
  EXPECT_EQ(DMIsInTransaction(db_), 0);
  int changed = 0;
  for (std::int32_t id : ids) {
    changed += DMUseRecord(db_, kType, id, nullptr)[kU16] == 2 ? 1 : 0;
    DMReleaseRecord(db_, kType, id);
  }
  EXPECT_EQ(changed, kCount);
  EXPECT_TRUE(DMVerifyFile(db_, kType)) << DMGetError(db_);
}

// Deleted records wait and go by runs of ids: each reads as missing at
// once, one deleted inside an aborted level comes back, and the commit
// takes exactly the deleted ones with their index rows.
TEST_F(Records, DeletionsInRunsReadAsMissingAndAnAbortedLevelKeepsItsOwn) {
  std::vector<std::int32_t> ids;
  for (std::uint16_t i = 0; i < 12; ++i) ids.push_back(Add({i, 1, i, 1.5, "k", "k"}));
  const std::vector<std::int32_t> gone = {ids[1], ids[2], ids[3], ids[4], ids[7], ids[10], ids[11]};
  ASSERT_TRUE(DMLockFile(db_) && DMBeginTransaction(db_));
  for (std::int32_t id : {ids[4], ids[2], ids[3], ids[1], ids[7], ids[11], ids[10]}) {
    ASSERT_TRUE(DMDeleteRecord(db_, kType, id));
    EXPECT_EQ(DMGetRecordPosition(db_, kType, id), 0) << id;
  }
  ASSERT_TRUE(DMLockFile(db_) && DMBeginTransaction(db_));
  ASSERT_TRUE(DMDeleteRecord(db_, kType, ids[5]));
  ASSERT_TRUE(DMDeleteRecord(db_, kType, ids[6]));
  ASSERT_TRUE(DMAbortTransaction(db_) && DMUnlockFile(db_));
  EXPECT_EQ(DMGetRecordPosition(db_, kType, ids[6]), ids[6]);
  EXPECT_EQ(DMGetRecordPosition(db_, kType, ids[3]), 0);
  ASSERT_TRUE(DMCommitTransaction(db_) && DMUnlockFile(db_));
  for (std::int32_t id : ids) {
    const bool deleted = std::find(gone.begin(), gone.end(), id) != gone.end();
    EXPECT_EQ(DMGetRecordPosition(db_, kType, id), deleted ? 0 : id) << id;
  }
  EXPECT_EQ(DMGetRecordCount(db_, kType), 5);
  EXPECT_TRUE(DMVerifyFile(db_, kType)) << DMGetError(db_);
}

// Records created in an update and not yet stored are found by id at once;
// an aborted level, inner or whole, leaves none of them nor their count,
// and a buffer the program holds stays where it is.
TEST_F(Records, RecordsCreatedAndNotYetStoredAreFoundAndGoWithAnAbort) {
  Add({1, 1, 1, 1, "a", "a"});
  ASSERT_TRUE(DMLockFile(db_) && DMBeginTransaction(db_));
  std::int32_t outer = 0, inner = 0, held = 0;
  ASSERT_TRUE(DMNewRecord(db_, kType, 7, &outer));
  ASSERT_TRUE(DMLockFile(db_) && DMBeginTransaction(db_));
  ASSERT_TRUE(DMNewRecord(db_, kType, 7, &inner));
  ASSERT_TRUE(DMNewRecord(db_, kType, 7, &held));
  std::uint8_t* r = DMUseRecord(db_, kType, held, nullptr);
  ASSERT_NE(r, nullptr);
  r[kU16] = 5;
  std::int32_t length = 0;
  std::uint8_t copy[kRecordSize];
  ASSERT_TRUE(DMReadRecord(db_, kType, inner, copy, sizeof copy, &length));
  EXPECT_EQ(length, kRecordSize);
  EXPECT_EQ(DMGetRecordPosition(db_, kType, held), held);
  std::int32_t taken = inner;
  EXPECT_FALSE(DMNewNumberedRecord(db_, kType, 7, &taken));
  EXPECT_EQ(DMGetRecordCount(db_, kType), 4);

  ASSERT_TRUE(DMAbortTransaction(db_) && DMUnlockFile(db_));
  EXPECT_EQ(DMGetRecordCount(db_, kType), 2);
  for (std::int32_t id : {inner, held}) {
    EXPECT_EQ(DMGetRecordPosition(db_, kType, id), 0);
    EXPECT_EQ(DMGetError(db_), kDMErrNotFound);
  }
  EXPECT_EQ(r[kU16], 5);  // still the program's buffer
  EXPECT_TRUE(DMReleaseRecord(db_, kType, held));
  EXPECT_EQ(DMGetRecordPosition(db_, kType, outer), outer);
  ASSERT_TRUE(DMCommitTransaction(db_) && DMUnlockFile(db_));
  EXPECT_EQ(DMGetRecordCount(db_, kType), 2);
  EXPECT_TRUE(DMVerifyFile(db_, kType)) << DMGetError(db_);

  ASSERT_TRUE(DMLockFile(db_) && DMBeginTransaction(db_));
  std::int32_t dropped = 0;
  ASSERT_TRUE(DMNewRecord(db_, kType, 7, &dropped));
  ASSERT_TRUE(DMAbortTransaction(db_) && DMUnlockFile(db_));
  EXPECT_EQ(DMGetRecordPosition(db_, kType, dropped), 0);
  EXPECT_EQ(DMGetRecordCount(db_, kType), 2);
  EXPECT_GT(Add({2, 2, 2, 2, "b", "b"}), outer);  // a committed id is never given again
  EXPECT_EQ(DMGetRecordCount(db_, kType), 3);
  EXPECT_TRUE(DMVerifyFile(db_, kType)) << DMGetError(db_);
}

// A record given a shorter body inside a level keeps its buffer when the
// level is aborted and the longer body comes back.
TEST_F(Records, AnAbortKeepsTheBufferOfARecordWhoseSizeChanged) {
  std::int32_t id = Add({1, 1, 1, 1, "a", "a"});
  ASSERT_TRUE(DMLockFile(db_) && DMBeginTransaction(db_));
  std::uint8_t* r = DMUseRecord(db_, kType, id, nullptr);
  ASSERT_TRUE(DMLockFile(db_) && DMBeginTransaction(db_));
  std::uint8_t* shorter = DMSetRecHandle(db_, kType, id, r, 32);
  ASSERT_NE(shorter, nullptr);
  ASSERT_TRUE(DMAbortTransaction(db_) && DMUnlockFile(db_));
  std::int32_t length = 0;
  EXPECT_EQ(DMUseRecord(db_, kType, id, &length), shorter);
  EXPECT_EQ(length, kRecordSize);
  EXPECT_EQ(shorter[kU16], 1);
  DMReleaseRecord(db_, kType, id);
  DMReleaseRecord(db_, kType, id);
  ASSERT_TRUE(DMCommitTransaction(db_) && DMUnlockFile(db_));
}

// Inside an update flags change in memory and reach the file once, at
// commit: an aborted inner level takes back its own changes only, and a
// record deleted after its flag changed stays deleted.
TEST_F(Records, FlagsChangedInAnUpdateAreStoredAtItsCommit) {
  std::int32_t kept = Add({1, 1, 1, 1, "a", "a"}), gone = Add({2, 2, 2, 2, "b", "b"});
  ASSERT_TRUE(DMLockFile(db_) && DMBeginTransaction(db_));
  ASSERT_TRUE(DMSetRecordFlag(db_, kType, kept, 3) && DMSetRecordFlag(db_, kType, kept, 4));
  ASSERT_TRUE(DMClearRecordFlag(db_, kType, kept, 4));
  EXPECT_EQ(DMGetRecordFlag(db_, kType, kept, 3), 1);
  EXPECT_EQ(DMGetRecordFlag(db_, kType, kept, 4), 0);
  ASSERT_TRUE(DMBeginTransaction(db_));
  ASSERT_TRUE(DMClearRecordFlag(db_, kType, kept, 3));
  EXPECT_EQ(DMGetRecordFlag(db_, kType, kept, 3), 0);
  ASSERT_TRUE(DMAbortTransaction(db_));
  EXPECT_EQ(DMGetRecordFlag(db_, kType, kept, 3), 1);
  ASSERT_TRUE(DMSetRecordFlag(db_, kType, gone, 5));
  ASSERT_TRUE(DMDeleteRecord(db_, kType, gone));
  ASSERT_TRUE(DMCommitTransaction(db_) && DMUnlockFile(db_));
  EXPECT_EQ(DMGetRecordFlag(db_, kType, kept, 3), 1);
  EXPECT_EQ(DMGetRecordFlag(db_, kType, kept, 4), 0);
  EXPECT_EQ(DMGetRecordPosition(db_, kType, gone), 0);
  EXPECT_EQ(DMGetRecordCount(db_, kType), 1);
  EXPECT_TRUE(DMVerifyFile(db_, kType)) << DMGetError(db_);
}

// A record used inside an update brings its flags along: a look at them
// is what the file holds, another program's change committed before the
// update included, and a change made after the use is stored at commit.
TEST_F(Records, FlagsOfARecordUsedInAnUpdateAreTheFilesUntilChanged) {
  const std::int32_t id = Add({1, 1, 1, 1, "a", "a"});
  DMHandle other = OpenSharedInAnother();
  ASSERT_TRUE(DMLockFile(other) && DMBeginTransaction(other));
  ASSERT_TRUE(DMSetRecordFlag(other, kType, id, 6));
  ASSERT_TRUE(DMCommitTransaction(other) && DMUnlockFile(other));
  ASSERT_TRUE(DMLockFile(db_) && DMBeginTransaction(db_));
  ASSERT_NE(DMUseRecord(db_, kType, id, nullptr), nullptr);
  EXPECT_EQ(DMGetRecordFlag(db_, kType, id, 6), 1);
  EXPECT_EQ(DMGetRecordFlag(db_, kType, id, 7), 0);
  ASSERT_TRUE(DMClearRecordFlag(db_, kType, id, 6) && DMSetRecordFlag(db_, kType, id, 7));
  ASSERT_TRUE(DMReleaseRecord(db_, kType, id));
  ASSERT_TRUE(DMCommitTransaction(db_) && DMUnlockFile(db_));
  EXPECT_EQ(DMGetRecordFlag(db_, kType, id, 6), 0);
  EXPECT_EQ(DMGetRecordFlag(db_, kType, id, 7), 1);
  DMExit(other);
}

// What one update read or wrote is read again by the next one from memory
// only while no other program committed in between and nothing was aborted:
// each read below must see the file as it is.
TEST_F(Records, AnUpdateSeesWhatAnotherProgramCommittedSinceTheLastOne) {
  DMHandle other = OpenSharedInAnother();
  ASSERT_FALSE(HasFailure());
  std::int32_t id = Add({1, 1, 1, 1, "a", "a"});
  // Reads the record's 16-bit field in an update, and writes `value` there
  // when one is given, committed or aborted after it was stored.
  auto update = [&](DMHandle h, int value, bool commit) {
    EXPECT_TRUE(DMLockFile(h) && DMBeginTransaction(h));
    std::uint8_t* r = DMUseRecord(h, kType, id, nullptr);
    std::uint16_t seen = 0;
    if (r != nullptr) std::memcpy(&seen, r + kU16, 2);
    if (r != nullptr && value >= 0) std::memcpy(r + kU16, &value, 2);
    EXPECT_TRUE(DMReleaseRecord(h, kType, id));
    // A nested level stores the change before the outer one ends.
    EXPECT_TRUE(DMBeginTransaction(h) && DMCommitTransaction(h));
    EXPECT_TRUE(commit ? DMCommitTransaction(h) : DMAbortTransaction(h));
    EXPECT_TRUE(DMUnlockFile(h));
    return seen;
  };
  EXPECT_EQ(update(db_, -1, true), 1);
  EXPECT_EQ(update(db_, -1, true), 1);
  EXPECT_EQ(update(other, 2, true), 1);
  EXPECT_EQ(update(db_, -1, true), 2);
  ASSERT_TRUE(DMLockFile(other) && DMBeginTransaction(other));
  std::int32_t theirs = 0;
  ASSERT_TRUE(DMNewRecord(other, kType, 7, &theirs));
  ASSERT_TRUE(DMCommitTransaction(other) && DMUnlockFile(other));
  EXPECT_EQ(Add({4, 4, 4, 4, "d", "d"}), theirs + 1);
  EXPECT_EQ(update(db_, 3, false), 2);
  EXPECT_EQ(update(db_, -1, true), 2);
  EXPECT_EQ(update(other, 5, true), 2);
  EXPECT_EQ(update(db_, -1, true), 5);
  DMExit(other);
}

// Ends the program's read snapshot: its next read sees what others
// committed since.
void SeeNow(DMHandle db) {
  DMHoldReads(db, 1);
  DMHoldReads(db, 0);
}

// The 16-bit field of a record as the file holds it now; -1 when the
// record is gone.
int StoredU16(DMHandle db, std::int32_t id) {
  SeeNow(db);
  const std::uint8_t* r = DMUseRecord(db, kType, id, nullptr);
  std::uint16_t value = 0;
  if (r != nullptr) std::memcpy(&value, r + kU16, 2);
  if (r != nullptr) DMReleaseRecord(db, kType, id);
  return r == nullptr ? -1 : value;
}

std::int32_t StoredCount(DMHandle db) {
  SeeNow(db);
  return DMGetRecordCount(db, kType);
}

using Key = std::vector<std::uint8_t>;

// The stored key of the record on each of the test indexes (2 to 6).
std::vector<Key> KeysOf(DMHandle db, std::int32_t id) {
  std::vector<Key> keys;
  for (std::int16_t index = 2; index <= 6; ++index) {
    std::uint8_t key[kDMKeyBufferSize] = {};
    EXPECT_TRUE(DMBuildKey(db, kType, index, id, key)) << index;
    const std::int32_t length = DMGetKeyLength(db, kType, index) + (DMGetIndexDupsAllowed(db, kType, index) ? 4 : 0);
    keys.emplace_back(key, key + length);
  }
  return keys;
}

// What the program's walks and seeks of each index find: every key of the
// kept records, in key order both ways, and none of the gone one's.
void ExpectIndexesHold(DMHandle db, const std::vector<std::pair<std::int32_t, std::vector<Key>>>& kept,
                       const std::vector<Key>& gone) {
  for (std::size_t at = 0; at < gone.size(); ++at) {
    const auto index = static_cast<std::int16_t>(2 + at);
    SCOPED_TRACE(index);
    auto ordered = kept;
    std::sort(ordered.begin(), ordered.end(), [at](const auto& a, const auto& b) { return a.second[at] < b.second[at]; });
    std::vector<std::int32_t> forward;
    for (const auto& [id, keys] : ordered) forward.push_back(id);
    EXPECT_EQ(WalkKeyIds(db, index, true), forward);
    EXPECT_EQ(WalkKeyIds(db, index, false), std::vector<std::int32_t>(forward.rbegin(), forward.rend()));
    for (const auto& [id, keys] : kept) {
      Key key = keys[at];
      std::int32_t pos = 0;
      EXPECT_TRUE(DMGetKey(db, kType, index, 0, key.data(), static_cast<std::int32_t>(key.size()), &pos)) << id;
      EXPECT_EQ(pos, id);
    }
    Key key = gone[at];
    std::int32_t pos = 0;
    EXPECT_FALSE(DMGetKey(db, kType, index, 0, key.data(), static_cast<std::int32_t>(key.size()), &pos));
  }
}

// A program that deletes the record another one added last, alone or
// inside an update, then sees the keys the other program adds next: its
// walks and seeks of every index find the kept records and not the deleted
// one, and it verifies the file sound, as the adding program does.
TEST_F(Records, ADeletionOfTheLastAddedRecordLeavesTheDeletersIndexesWhole) {
  DMHandle other = OpenSharedInAnother();
  ASSERT_FALSE(HasFailure());
  std::vector<std::pair<std::int32_t, std::vector<Key>>> kept;
  auto keep = [&](const Fields& f) {
    const std::int32_t id = Add(f);
    kept.emplace_back(id, KeysOf(db_, id));
  };
  for (bool inUpdate : {false, true}) {
    SCOPED_TRACE(inUpdate ? "inside an update" : "alone");
    keep({1, 1, 1, 1, "a", "a"});
    const std::int32_t last = Add({2, -2, 2, 2, "b", "b"});
    const std::vector<Key> gone = KeysOf(db_, last);
    SeeNow(other);
    ASSERT_TRUE(!inUpdate || (DMLockFile(other) && DMBeginTransaction(other))) << DMGetError(other);
    ASSERT_TRUE(DMDeleteRecord(other, kType, last)) << DMGetError(other);
    ASSERT_TRUE(!inUpdate || (DMCommitTransaction(other) && DMUnlockFile(other))) << DMGetError(other);
    keep({3, -3, 3, 3, "c", "c"});
    SeeNow(other);
    for (DMHandle db : {other, db_}) {
      ExpectIndexesHold(db, kept, gone);
      EXPECT_TRUE(DMVerifyFile(db, kType)) << DMGetError(db);
    }
  }
  DMExit(other);
}

// A change the engine acts on the answer of fails the update as when the
// engine waits for that answer, wherever the answer is read: a body
// another program changed since this one read it fails it locked, a record
// another program deleted meanwhile not found. Nothing of the update is
// stored (neither the change nor a new record written before it), and the
// next update records.
TEST_F(Records, AChangeToARecordChangedOrGoneMeanwhileFailsTheUpdateAndStoresNothing) {
  DMHandle other = OpenSharedInAnother();
  ASSERT_FALSE(HasFailure());
  const std::function<bool(std::int32_t)> change = [&](std::int32_t id) {
    SeeNow(other);
    std::uint8_t* r = DMUseRecord(other, kType, id, nullptr);
    if (r != nullptr) r[kU16] = 50;
    return r != nullptr && DMReleaseRecord(other, kType, id);
  };
  const std::function<bool(std::int32_t)> remove = [&](std::int32_t id) {
    SeeNow(other);
    return DMDeleteRecord(other, kType, id) != 0;
  };
  const struct {
    const char* what;
    const std::function<bool(std::int32_t)>& meanwhile;
    std::int16_t error;
    bool atCommit;  // else at a read of the keys the change moved
  } cases[] = {
      {"changed, found at commit", change, kDMErrLocked, true},
      {"changed, found at a read of keys", change, kDMErrLocked, false},
      {"deleted, found at commit", remove, kDMErrNotFound, true},
      {"deleted, found at a read of keys", remove, kDMErrNotFound, false},
  };
  for (const auto& c : cases) {
    const std::int32_t id = Add({1, 1, 1, 1, "a", "a"});
    ASSERT_TRUE(DMLockFile(db_)) << c.what;
    std::uint8_t* r = DMUseRecord(db_, kType, id, nullptr);
    ASSERT_NE(r, nullptr) << c.what;
    ASSERT_TRUE(c.meanwhile(id)) << c.what;
    const std::int32_t count = StoredCount(other);
    const int left = StoredU16(other, id);
    ASSERT_TRUE(DMBeginTransaction(db_)) << c.what;
    const std::int32_t added = UseNew({2, 2, 2, 2, "b", "b"});
    ASSERT_TRUE(DMReleaseRecord(db_, kType, added)) << c.what;
    r[kU16] = 60;
    ASSERT_TRUE(DMReleaseRecord(db_, kType, id)) << c.what;
    std::uint8_t key[6];
    std::int32_t position = 0;
    EXPECT_FALSE(c.atCommit ? DMCommitTransaction(db_) : DMFirstKey(db_, kType, 2, 0, key, 6, &position)) << c.what;
    EXPECT_EQ(DMGetError(db_), c.error) << c.what;
    EXPECT_TRUE(DMAbortTransaction(db_)) << c.what;
    EXPECT_TRUE(DMUnlockFile(db_)) << c.what;

    EXPECT_EQ(StoredCount(other), count) << c.what;
    EXPECT_EQ(StoredU16(other, added), -1) << c.what;
    EXPECT_EQ(StoredU16(other, id), left) << c.what;
    EXPECT_EQ(Add({3, 3, 3, 3, "c", "c"}), added) << c.what;
    EXPECT_EQ(StoredU16(other, added), 3) << c.what;
    EXPECT_TRUE(DMVerifyFile(db_, kType)) << c.what << ": " << DMGetError(db_);
  }
  DMExit(other);
}

// A new record under the id its counters give, which a record already
// holds (a damaged record file), fails the update as damage at the first
// call that learns of it; nothing of the update is stored, and once the
// stray record is gone the next update takes the id.
TEST_F(Records, ANewRecordUnderAnIdAlreadyHeldFailsTheUpdateAsDamage) {
  const std::int32_t kept = Add({1, 1, 1, 1, "a", "a"});
  ASSERT_TRUE(CopyRow(kept, kept + 1));
  ASSERT_TRUE(DMLockFile(db_) && DMBeginTransaction(db_));
  std::uint8_t* r = DMUseRecord(db_, kType, kept, nullptr);
  ASSERT_NE(r, nullptr);
  r[kU16] = 9;
  ASSERT_TRUE(DMReleaseRecord(db_, kType, kept));
  const std::int32_t id = UseNew({2, 2, 2, 2, "b", "b"});
  ASSERT_EQ(id, kept + 1);
  EXPECT_FALSE(DMReleaseRecord(db_, kType, id) && DMCommitTransaction(db_));
  EXPECT_EQ(DMGetError(db_), kDMErrDamagedRecordFile);
  EXPECT_TRUE(DMAbortTransaction(db_));
  EXPECT_TRUE(DMUnlockFile(db_));

  DMHandle other = OpenSharedInAnother();
  EXPECT_EQ(StoredCount(other), 1);
  EXPECT_EQ(StoredU16(other, kept), 1);
  EXPECT_EQ(StoredU16(other, id), 1);  // the stray record, as it was
  ASSERT_TRUE(DeleteRow(id));
  EXPECT_EQ(Add({3, 3, 3, 3, "c", "c"}), id);
  EXPECT_EQ(StoredU16(other, id), 3);
  EXPECT_TRUE(DMVerifyFile(other, kType)) << DMGetError(other);
  DMExit(other);
}

// A level aborted inside an update takes back the count and the ids of
// the records it added, those a level inside it added and stored too; the
// update goes on from there and commits what is left.
TEST_F(Records, ALevelAbortedInsideAnUpdateTakesBackItsCountAndIds) {
  const std::int32_t first = Add({1, 1, 1, 1, "a", "a"});
  std::int32_t kept = 0, undone = 0, inner = 0, after = 0;
  ASSERT_TRUE(DMLockFile(db_) && DMBeginTransaction(db_));
  ASSERT_TRUE(DMNewRecord(db_, kType, 7, &kept));
  ASSERT_TRUE(DMBeginTransaction(db_));
  ASSERT_TRUE(DMNewRecord(db_, kType, 7, &undone));
  ASSERT_TRUE(DMBeginTransaction(db_));  // stores the counts as they stand
  ASSERT_TRUE(DMNewRecord(db_, kType, 7, &inner));
  ASSERT_TRUE(DMCommitTransaction(db_));
  EXPECT_EQ(DMGetRecordCount(db_, kType), 4);
  ASSERT_TRUE(DMAbortTransaction(db_));
  EXPECT_EQ(DMGetRecordCount(db_, kType), 2);
  ASSERT_TRUE(DMNewRecord(db_, kType, 7, &after));
  EXPECT_EQ(after, undone);
  ASSERT_TRUE(DMCommitTransaction(db_) && DMUnlockFile(db_));
  EXPECT_EQ(kept, first + 1);
  EXPECT_EQ(inner, undone + 1);
  DMHandle other = OpenSharedInAnother();
  EXPECT_EQ(DMGetRecordCount(other, kType), 3);
  EXPECT_EQ(Add({2, 2, 2, 2, "b", "b"}), after + 1);
  EXPECT_TRUE(DMVerifyFile(other, kType)) << DMGetError(other);
  DMExit(other);
}

// A failed change written inside a nested level goes with that level,
// whether its failure was read before the level's abort or only by it: the
// outer level's own new record commits. Written in the outer level, it is
// found as the nested level begins, which fails, and the whole update goes.
// Until the level is aborted, the failed call fails again when retried.
TEST_F(Records, AFailedChangeInsideANestedLevelGoesWithThatLevelOnly) {
  DMHandle other = OpenSharedInAnother();
  ASSERT_FALSE(HasFailure());
  enum Where { kInnerFoundAtItsCommit, kInnerAbortedUnread, kOuterFoundAtInnerBegin };
  for (Where where : {kInnerFoundAtItsCommit, kInnerAbortedUnread, kOuterFoundAtInnerBegin}) {
    const std::int32_t id = Add({1, 1, 1, 1, "a", "a"});
    ASSERT_TRUE(DMLockFile(db_)) << where;
    std::uint8_t* r = DMUseRecord(db_, kType, id, nullptr);
    ASSERT_NE(r, nullptr) << where;
    SeeNow(other);
    std::uint8_t* theirs = DMUseRecord(other, kType, id, nullptr);
    ASSERT_NE(theirs, nullptr) << where;
    theirs[kU16] = 50;
    ASSERT_TRUE(DMReleaseRecord(other, kType, id)) << where;
    const std::int32_t stray = id + 2;  // the id the nested level's new record takes
    if (where == kInnerAbortedUnread) ASSERT_TRUE(CopyRow(id, stray)) << where;
    ASSERT_TRUE(DMBeginTransaction(db_)) << where;
    const std::int32_t outer = UseNew({2, 2, 2, 2, "b", "b"});
    ASSERT_TRUE(DMReleaseRecord(db_, kType, outer)) << where;
    if (where != kOuterFoundAtInnerBegin) ASSERT_TRUE(DMBeginTransaction(db_)) << where;
    if (where == kInnerAbortedUnread) {
      ASSERT_EQ(UseNew({4, 4, 4, 4, "d", "d"}), stray) << where;
      // Refused here where the answer is waited for.
      if (!DMReleaseRecord(db_, kType, stray)) EXPECT_EQ(DMGetError(db_), kDMErrDamagedRecordFile) << where;
    } else {
      r[kU16] = 60;
      ASSERT_TRUE(DMReleaseRecord(db_, kType, id)) << where;
    }
    // Tried again, the call fails again: nothing goes on past the failure.
    for (int attempt = 0; attempt < 2 && where != kInnerAbortedUnread; ++attempt) {
      EXPECT_FALSE(where == kInnerFoundAtItsCommit ? DMCommitTransaction(db_) : DMBeginTransaction(db_))
          << where << attempt;
      EXPECT_EQ(DMGetError(db_), kDMErrLocked) << where << attempt;
    }
    EXPECT_TRUE(DMAbortTransaction(db_)) << where;
    // A release refused at once left the stray record held: it is let go.
    if (where == kInnerAbortedUnread) DMReleaseRecord(db_, kType, stray);
    if (where != kOuterFoundAtInnerBegin) EXPECT_TRUE(DMCommitTransaction(db_)) << where << ": " << DMGetError(db_);
    EXPECT_TRUE(DMUnlockFile(db_)) << where;

    EXPECT_EQ(StoredU16(other, outer), where == kOuterFoundAtInnerBegin ? -1 : 2) << where;
    EXPECT_EQ(StoredU16(other, id), 50) << where;
    if (where == kInnerAbortedUnread) {
      EXPECT_EQ(StoredU16(other, stray), 50) << where;  // the stray record, as it was
      ASSERT_TRUE(DeleteRow(stray)) << where;
    }
    EXPECT_TRUE(DMVerifyFile(db_, kType)) << where << ": " << DMGetError(db_);
  }
  DMExit(other);
}

// A record an update stored is read back as stored; a level's rollback
// takes back what the level stored, and the next update reads what
// another program committed since.
TEST_F(Records, ARecordStoredInAnUpdateReadsBackAsTheFileHoldsIt) {
  DMHandle other = OpenSharedInAnother();
  auto field = [&](DMHandle h, std::int32_t id) {
    std::uint8_t r[kRecordSize] = {};
    std::int32_t length = 0;
    std::uint16_t u16 = 0;
    EXPECT_TRUE(DMReadRecord(h, kType, id, r, sizeof r, &length)) << DMGetError(h);
    std::memcpy(&u16, r + kU16, 2);
    return u16;
  };
  auto change = [&](DMHandle h, std::int32_t id, std::uint16_t u16) {
    std::uint8_t* r = DMUseRecord(h, kType, id, nullptr);
    ASSERT_NE(r, nullptr) << DMGetError(h);
    std::memcpy(r + kU16, &u16, 2);
    EXPECT_TRUE(DMSetFldChanged(h, kType * 525, id));
    EXPECT_TRUE(DMReleaseRecord(h, kType, id));
  };
  ASSERT_TRUE(DMLockFile(db_) && DMBeginTransaction(db_));
  std::int32_t id = 0;
  ASSERT_TRUE(DMNewRecord(db_, kType, 7, &id));
  change(db_, id, 1);
  EXPECT_EQ(field(db_, id), 1);
  ASSERT_TRUE(DMBeginTransaction(db_));
  change(db_, id, 2);
  EXPECT_EQ(field(db_, id), 2);
  ASSERT_TRUE(DMAbortTransaction(db_));
  EXPECT_EQ(field(db_, id), 1);
  ASSERT_TRUE(DMSetRecordFlag(db_, kType, id, 3));
  change(db_, id, 4);
  EXPECT_EQ(field(db_, id), 4);
  EXPECT_EQ(DMGetRecordFlag(db_, kType, id, 3), 1);
  ASSERT_TRUE(DMCommitTransaction(db_) && DMUnlockFile(db_));

  ASSERT_TRUE(DMLockFile(other) && DMBeginTransaction(other));
  change(other, id, 5);
  ASSERT_TRUE(DMClearRecordFlag(other, kType, id, 3));
  ASSERT_TRUE(DMCommitTransaction(other) && DMUnlockFile(other));
  ASSERT_TRUE(DMLockFile(db_) && DMBeginTransaction(db_));
  EXPECT_EQ(field(db_, id), 5);
  EXPECT_EQ(DMGetRecordFlag(db_, kType, id, 3), 0);
  ASSERT_TRUE(DMCommitTransaction(db_) && DMUnlockFile(db_));
  DMExit(other);
}

// A record whose flag was stored as a nested level began, then changed
// and deleted inside that level, leaves none of its keys behind: the
// deletion takes the keys of the body last written, not of the one stored
// with the flag.
TEST_F(Records, ARecordFlaggedThenChangedAndDeletedInOneUpdateLeavesNoKey) {
  Add({2, 2, 2, 2, "b", "b"});
  const std::int32_t id = Add({1, 1, 1, 1, "a", "a"});
  ASSERT_TRUE(DMLockFile(db_) && DMBeginTransaction(db_));
  ASSERT_TRUE(DMSetRecordFlag(db_, kType, id, 3));
  ASSERT_TRUE(DMBeginTransaction(db_));  // stores the flag
  std::uint8_t* r = DMUseRecord(db_, kType, id, nullptr);
  ASSERT_NE(r, nullptr);
  std::strncpy(reinterpret_cast<char*>(r + kText), "moved", 8);
  r[kU16] = 9;
  ASSERT_TRUE(DMReleaseRecord(db_, kType, id));
  ASSERT_TRUE(DMBeginTransaction(db_));  // stores the change
  ASSERT_TRUE(DMDeleteRecord(db_, kType, id)) << DMGetError(db_);
  ASSERT_TRUE(DMCommitTransaction(db_) && DMCommitTransaction(db_));
  ASSERT_TRUE(DMCommitTransaction(db_) && DMUnlockFile(db_)) << DMGetError(db_);
  EXPECT_EQ(DMGetRecordCount(db_, kType), 1);
  EXPECT_TRUE(DMVerifyFile(db_, kType)) << DMGetError(db_);
}

TEST_F(Records, RefusalsCarryTheirCodes) {
  std::int32_t id = 0;
  // Each refused call answers 0 and sets its own code.
  EXPECT_EQ((DMUseRecord(db_, kType, 99, nullptr), DMGetError(db_)), kDMErrNotFound);
  EXPECT_EQ((DMReleaseRecord(db_, kType, 99), DMGetError(db_)), kDMErrNotInUse);
  EXPECT_EQ((DMBeginTransaction(db_), DMGetError(db_)), kDMErrNotLocked);
  EXPECT_EQ((DMCommitTransaction(db_), DMGetError(db_)), kDMErrNotInTransaction);
  EXPECT_EQ((DMUnlockFile(db_), DMGetError(db_)), kDMErrNotLocked);
  EXPECT_EQ((DMNewRecord(db_, 48, 1, &id), DMGetError(db_)), kDMErrBadArgument);
  ASSERT_TRUE(DMCloseFile(db_, 5));
  EXPECT_EQ((DMNewRecord(db_, 5, 1, &id), DMGetError(db_)), kDMErrRecordFileClosed);
  ASSERT_TRUE(DMCloseDataFile(db_, 0));
  EXPECT_EQ((DMGetRecordCount(db_, kType), DMGetError(db_)), kDMErrNoDataFile);
}

TEST_F(Records, FilesAreCreatedOpenedAndIdentified) {
  EXPECT_FALSE(CreateFile(db_, path_));
  EXPECT_EQ(DMGetError(db_), kDMErrFileExists);
  std::uint8_t block[kDMVersionBlockSize];
  ASSERT_TRUE(DMGetVersionInfoForFile(db_, path_.c_str(), block));
  EXPECT_EQ(std::memcmp(block + 4, "ZRVP", 4), 0);
  block[22] = 4;
  ASSERT_TRUE(DMSetVersionInfo(db_, block));
  std::uint8_t table[512];
  ASSERT_TRUE(DMGetAlternateSequence(db_, 1, 3, table));
  EXPECT_EQ(table[2 * 'a'], 'A');
  EXPECT_TRUE(DMCloseDataFile(db_, 0));
  EXPECT_FALSE(DMOpenDataFile(db_, dir_.Native("none.dat").c_str(), "none", 0, 1, kDMOpenShared));
  EXPECT_EQ(DMGetError(db_), kDMErrFileNotFound);
  std::string other = dir_.Native("other.dat");
  FILE* f = std::fopen(other.c_str(), "w");
  std::fputs("not a company file, only text that is long enough to be read as a header", f);
  std::fclose(f);
  EXPECT_FALSE(DMOpenDataFile(db_, other.c_str(), "other", 0, 1, kDMOpenShared));
  EXPECT_EQ(DMGetError(db_), kDMErrNotCompanyFile);
  ASSERT_TRUE(DMOpenDataFile(db_, path_.c_str(), "company", 0, 1, kDMOpenShared));
  ASSERT_TRUE(DMGetVersionInfo(db_, block));
  EXPECT_EQ(block[22], 4);
  EXPECT_EQ(DMCountUsers(db_), 1);
  EXPECT_EQ(DMHasExclusiveAccess(db_), 0);
}

// The log's writes of one update are gathered in memory and written in
// pieces: an update of several megabytes must reach the file whole, every
// record with its own bytes, as another program opening it sees them.
TEST_F(Records, AnUpdateOfManyMegabytesIsStoredWhole) {
  constexpr int kRecords = 3000;
  constexpr std::int32_t kBodySize = 1500;
  std::vector<std::int32_t> ids;
  ASSERT_TRUE(DMLockFile(db_) && DMBeginTransaction(db_));
  for (int i = 0; i < kRecords; ++i) {
    std::int32_t id = 0;
    ASSERT_TRUE(DMNewRecord(db_, kType, 7, &id));
    ASSERT_NE(DMUseRecord(db_, kType, id, nullptr), nullptr);
    std::vector<std::uint8_t> body(kBodySize, static_cast<std::uint8_t>(i * 7));
    std::uint8_t* r = DMSetRecHandle(db_, kType, id, body.data(), kBodySize);
    ASSERT_NE(r, nullptr);
    Fill(r, {static_cast<std::uint16_t>(i), 0, static_cast<std::uint32_t>(i), 0.0, "t", "c"});
    ASSERT_TRUE(DMReleaseRecord(db_, kType, id));
    ids.push_back(id);
  }
  ASSERT_TRUE(DMCommitTransaction(db_) && DMUnlockFile(db_));
  ASSERT_TRUE(DMCloseDataFile(db_, 0));
  ASSERT_TRUE(DMOpenDataFile(db_, path_.c_str(), "company", 0, 1, kDMOpenShared));
  ASSERT_TRUE(OpenAllFiles(db_));
  std::vector<std::uint8_t> copy(kBodySize);
  for (int i = 0; i < kRecords; ++i) {
    std::int32_t length = 0;
    ASSERT_TRUE(DMReadRecord(db_, kType, ids[i], copy.data(), kBodySize, &length));
    ASSERT_EQ(length, kBodySize);
    std::uint16_t u16 = 0;
    std::memcpy(&u16, copy.data() + kU16, 2);
    EXPECT_EQ(u16, i);
    EXPECT_EQ(copy[kBodySize - 1], static_cast<std::uint8_t>(i * 7)) << "record " << i;
  }
  EXPECT_EQ(DMGetRecordCount(db_, kType), kRecords);
}

TEST(NetworkFileSystems, SharedOpensAreRefusedOnRemoteFileSystems) {
  struct Case {
    long magic;
    const char* type;
    bool remote;
  } cases[] = {
      {0x6969, "nfs", true},          {0xFF534D42, "cifs", true},      {0xFE534D42, "smb3", true},
      {0x517B, "smbfs", true},        {0x65735546, "fuse.sshfs", true}, {0x65735546, "fuse.rclone", true},
      {0x65735546, "fuse.fuse-overlayfs", false}, {0xEF53, "ext4", false}, {0x01021994, "tmpfs", false},
  };
  for (const Case& c : cases) EXPECT_EQ(eng::IsNetworkFsType(c.magic, c.type), c.remote) << c.type;
}

}  // namespace
}  // namespace enginetest
