// Index rows of small updates go to the index log, those of large ones to
// the index table, and a full log moves into the table: every read sees one
// index, in this program and in another one on the same file, and a file
// made before the log gets it when it is opened.
#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "engine_fixture.h"

namespace enginetest {
namespace {

using Ids = std::vector<std::int32_t>;

class IndexLog : public EngineTest {
 protected:
  // Records with these 16-bit values, created in one update.
  Ids AddInOneUpdate(DMHandle db, const std::vector<std::uint16_t>& values) {
    Ids ids;
    EXPECT_TRUE(DMLockFile(db) && DMBeginTransaction(db));
    for (std::uint16_t value : values) {
      std::int32_t id = 0;
      EXPECT_TRUE(DMNewRecord(db, kType, 7, &id));
      std::uint8_t* r = DMUseRecord(db, kType, id, nullptr);
      std::memcpy(r + kU16, &value, 2);
      EXPECT_TRUE(DMReleaseRecord(db, kType, id));
      ids.push_back(id);
      expected_.emplace_back(value, id);
    }
    EXPECT_TRUE(DMCommitTransaction(db) && DMUnlockFile(db));
    return ids;
  }
  void ChangeU16(DMHandle db, std::int32_t id, std::uint16_t value) {
    ASSERT_TRUE(DMLockFile(db) && DMBeginTransaction(db));
    std::uint8_t* r = DMUseRecord(db, kType, id, nullptr);
    ASSERT_NE(r, nullptr);
    std::memcpy(r + kU16, &value, 2);
    ASSERT_TRUE(DMReleaseRecord(db, kType, id));
    ASSERT_TRUE(DMCommitTransaction(db) && DMUnlockFile(db));
    for (auto& [v, i] : expected_) {
      if (i == id) v = value;
    }
  }
  static Ids Walk(DMHandle db, bool forward) { return WalkKeyIds(db, 2, forward); }
  // The ids in index 2's order (the 16-bit value, then the id), forward.
  Ids Expected() const {
    std::vector<std::pair<std::uint16_t, std::int32_t>> sorted = expected_;
    std::sort(sorted.begin(), sorted.end());
    Ids ids;
    for (const auto& entry : sorted) ids.push_back(entry.second);
    return ids;
  }
  void ExpectOneIndex(DMHandle db) {
    ASSERT_TRUE(DMLockFile(db) && DMUnlockFile(db));  // reads from now on see every commit so far
    Ids forward = Expected(), backward(forward.rbegin(), forward.rend());
    EXPECT_EQ(Walk(db, true), forward);
    EXPECT_EQ(Walk(db, false), backward);
    EXPECT_TRUE(DMVerifyFile(db, kType)) << DMGetError(db);
  }
  std::vector<std::pair<std::uint16_t, std::int32_t>> expected_;
};

std::vector<std::uint16_t> Values(int count, int first, int step) {
  std::vector<std::uint16_t> values;
  for (int i = 0; i < count; ++i) values.push_back(static_cast<std::uint16_t>(first + i * step));
  return values;
}

// Keys of small updates (logged) and of a large one (stored in the index at
// once) interleave; seeks take the nearer key of either; a changed key moves
// out of the log; once the log is full it moves into the index table.
TEST_F(IndexLog, SmallAndLargeUpdatesWalkAndSeekAsOneIndex) {
  Ids small = AddInOneUpdate(db_, Values(20, 5, 10));    // 5, 15, ... 195: logged
  Ids large = AddInOneUpdate(db_, Values(400, 0, 1));    // 0 .. 399: past a logged update's size
  ExpectOneIndex(db_);

  using SeekCall = int (*)(DMHandle, std::int16_t, std::int16_t, std::int16_t, std::uint8_t*, std::int32_t,
                           std::int32_t*);
  struct Case {
    SeekCall seek;
    std::uint16_t value;
    std::int32_t id;
    std::int32_t want;  // 0: none
  };
  // Value 15 is logged under small[1] (id 2) and stored under large[15] (id 36).
  const Case cases[] = {
      {DMGTEKey, 15, 0, small[1]},  {DMGTKey, 15, 2, large[15]},  {DMGTEKey, 16, 0, large[16]},
      {DMLTEKey, 15, 10, small[1]}, {DMLTEKey, 16, 0, large[15]}, {DMLTGetKey, 15, 2, large[14]},
      {DMGTEKey, 400, 0, 0},        {DMLTEKey, 0, 0, 0},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> key(kDMKeyBufferSize);
    std::memcpy(key.data(), &c.value, 2);
    std::memcpy(key.data() + 2, &c.id, 4);
    std::int32_t pos = 0;
    bool found = c.seek(db_, kType, 2, kDMKeyNativeIn, key.data(), static_cast<std::int32_t>(key.size()), &pos);
    EXPECT_EQ(found ? pos : 0, c.want) << c.value << "/" << c.id;
  }

  ChangeU16(db_, small[0], 1000);  // out of the log, into it again
  ChangeU16(db_, large[0], 1001);  // out of the index table, into the log
  ExpectOneIndex(db_);

  // 17 updates of 170 records, 6 index rows each: the log fills and moves.
  for (int round = 0; round < 17; ++round) AddInOneUpdate(db_, Values(170, 2000 + round, 17));
  ExpectOneIndex(db_);
  sqlite3* file = nullptr;
  ASSERT_EQ(sqlite3_open(path_.c_str(), &file), SQLITE_OK);
  sqlite3_stmt* count = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(file, "SELECT count(*) FROM idxlog", -1, &count, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(count), SQLITE_ROW);
  EXPECT_LT(sqlite3_column_int(count, 0), 16384);
  sqlite3_finalize(count);
  sqlite3_close(file);
}

// Another program sees the keys this one logs, moves and drops, and this
// one sees the other's, whichever table holds them.
TEST_F(IndexLog, AnotherProgramReadsTheSameIndex) {
  DMHandle other = OpenSharedInAnother();
  ASSERT_FALSE(HasFailure());
  Ids mine = AddInOneUpdate(db_, Values(10, 100, 1));
  ExpectOneIndex(other);
  ChangeU16(db_, mine[3], 7);
  ExpectOneIndex(other);
  AddInOneUpdate(other, Values(300, 50, 2));
  ExpectOneIndex(db_);
  ASSERT_TRUE(DMLockFile(db_) && DMBeginTransaction(db_));
  ASSERT_TRUE(DMDeleteRecord(db_, kType, mine[4]));
  ASSERT_TRUE(DMCommitTransaction(db_) && DMUnlockFile(db_));
  std::erase_if(expected_, [&](const auto& entry) { return entry.second == mine[4]; });
  ExpectOneIndex(other);
  ExpectOneIndex(db_);
  DMExit(other);
}

// A file made before the index log is given it when opened for use, and
// its keys are read as before.
TEST_F(IndexLog, AFileWithoutTheLogGetsIt) {
  AddInOneUpdate(db_, Values(5, 10, 10));
  ASSERT_TRUE(DMCloseDataFile(db_, 0));
  sqlite3* file = nullptr;
  ASSERT_EQ(sqlite3_open(path_.c_str(), &file), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(file,
                         "BEGIN; INSERT INTO idx SELECT type, ix, key, id FROM idxlog; DROP TABLE idxlog;"
                         " PRAGMA user_version=1; COMMIT",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(file);
  ASSERT_TRUE(DMOpenDataFile(db_, path_.c_str(), "company", 0, 1, kDMOpenShared)) << DMGetError(db_);
  ASSERT_TRUE(OpenAllFiles(db_));
  ExpectOneIndex(db_);
  AddInOneUpdate(db_, Values(5, 15, 10));
  ExpectOneIndex(db_);
}

}  // namespace
}  // namespace enginetest
