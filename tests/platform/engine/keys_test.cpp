// Key order, transform and reversal, bounds, duplicates, and every walk and
// search on a small real company file.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "engine_fixture.h"

namespace enginetest {
namespace {

using Ids = std::vector<std::int32_t>;

class KeyWalks : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Add({300, -5, 7, 2.5, "beta", "zed"});         // 1
    Add({20, 100, 1, -1.25, "Alpha", "ab"});       // 2
    Add({5000, -5, 9, 1e6, "alpha", "ab"});        // 3
    Add({20, 0, 3, 0.0, "Gamma", "abc"});          // 4
    Add({1, -32000, 2, -999999.5, "ALPHA", ""});   // 5
  }

  Ids WalkKeys(std::int16_t index, bool forward) {
    Ids ids = WalkKeyIds(db_, index, forward);
    EXPECT_EQ(DMGetError(db_), kDMErrNotFound);
    return ids;
  }

  Ids WalkRecords(std::int16_t index) {
    Ids ids;
    for (std::uint8_t* r = DMFirstRecord(db_, kType, index, 0); r; r = DMNextRecord(db_, kType, index, 0)) {
      std::int32_t id;
      std::memcpy(&id, r + 8, 4);
      ids.push_back(id);
      EXPECT_TRUE(DMReleaseRecord(db_, kType, id));
    }
    return ids;
  }

  // Records 6 to last after the fixture's five, each with the 32-bit field
  // start + its id, in one update.
  void AddRecordsUpTo(std::int32_t last, std::uint32_t start) {
    ASSERT_TRUE(DMLockFile(db_) && DMBeginTransaction(db_));
    for (std::int32_t i = 6; i <= last; ++i) {
      std::int32_t id = 0;
      ASSERT_TRUE(DMNewRecord(db_, kType, 7, &id));
      std::uint8_t* r = DMUseRecord(db_, kType, id, nullptr);
      Fill(r, {static_cast<std::uint16_t>(id), 0, start + static_cast<std::uint32_t>(id), 0.0, "t", "c"});
      ASSERT_TRUE(DMReleaseRecord(db_, kType, id));
    }
    ASSERT_TRUE(DMCommitTransaction(db_) && DMUnlockFile(db_));
  }

  // The 32-bit field of each record a visit of the ids hands out, checking
  // each is handed out once.
  using Seen = std::map<std::int32_t, std::uint32_t>;
  Seen VisitedValues(const Ids& ids) {
    Seen seen;
    std::int32_t visits = 0;
    struct Context {
      Seen* seen;
      std::int32_t* visits;
    } context{&seen, &visits};
    const DMRecordVisitor visit = [](void* data, std::int32_t id, const std::uint8_t* body, std::int32_t length) {
      auto* c = static_cast<Context*>(data);
      std::uint32_t value = 0;
      if (length >= static_cast<std::int32_t>(kU32 + 4)) std::memcpy(&value, body + kU32, 4);
      std::int32_t own = 0;
      std::memcpy(&own, body + 8, 4);
      EXPECT_EQ(own, id);
      (*c->seen)[id] = value;
      ++*c->visits;
    };
    EXPECT_TRUE(DMVisitRecords(db_, kType, ids.data(), static_cast<std::int32_t>(ids.size()), visit, &context));
    EXPECT_EQ(visits, static_cast<std::int32_t>(seen.size())) << "each record once";
    return seen;
  }

  // Inside an open update: a new record with the 16-bit field, and a change of it.
  std::int32_t NewWithU16(std::uint16_t value) {
    std::int32_t id = 0;
    EXPECT_TRUE(DMNewRecord(db_, kType, 7, &id));
    SetU16(id, value);
    return id;
  }
  void SetU16(std::int32_t id, std::uint16_t value) {
    std::uint8_t* r = DMUseRecord(db_, kType, id, nullptr);
    ASSERT_NE(r, nullptr);
    std::memcpy(r + kU16, &value, 2);
    EXPECT_TRUE(DMReleaseRecord(db_, kType, id));
  }

  std::int32_t IdOf(const std::uint8_t* r) {
    if (r == nullptr) return 0;
    std::int32_t id;
    std::memcpy(&id, r + 8, 4);
    DMReleaseRecord(db_, kType, id);
    return id;
  }
};

TEST_F(KeyWalks, EveryIndexWalksInItsOrderBothWays) {
  struct Case {
    std::int16_t index;
    Ids order;
  } cases[] = {
      {0, {1, 2, 3, 4, 5}},  // the engine's own order
      {1, {1, 2, 3, 4, 5}},  // id
      {2, {5, 2, 4, 1, 3}},  // unsigned, then id
      {3, {5, 2, 3, 1, 4}},  // text by collation (case folded), then bytes, then id
      {4, {5, 1, 3, 4, 2}},  // signed, duplicates by id
      {5, {5, 2, 4, 1, 3}},  // reals, negative ones first
      {6, {5, 2, 3, 4, 1}},  // text to its NUL, then unsigned
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(WalkKeys(c.index, true), c.order);
    EXPECT_EQ(WalkRecords(c.index), c.order);
    Ids backward(c.order.rbegin(), c.order.rend());
    EXPECT_EQ(WalkKeys(c.index, false), backward);
  }
}

TEST_F(KeyWalks, NativeKeysTransformAndComeBack) {
  struct Case {
    std::int16_t index;
    std::int32_t id;
    std::vector<std::uint8_t> native;
  } cases[] = {
      {1, 5, {5, 0, 0, 0}},
      {2, 2, {20, 0, 2, 0, 0, 0}},
      {3, 5, {'A', 'L', 'P', 'H', 'A', 0, 0, 0, 'A', 'L', 'P', 'H', 'A', 0, 0, 0, 5, 0, 0, 0}},
      {4, 5, {0x00, 0x83, 0, 0, 0, 5}},  // -32000, then the id big-endian
      {6, 2, {'a', 'b', 0, 0, 0, 0, 0, 0, 'a', 'b', 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    std::uint8_t stored[kDMKeyBufferSize] = {};
    ASSERT_TRUE(DMBuildKey(db_, kType, c.index, c.id, stored));
    std::vector<std::uint8_t> key = c.native;
    ASSERT_TRUE(DMTransformKey(db_, kType, c.index, key.data(), static_cast<std::int32_t>(key.size())));
    EXPECT_EQ(0, std::memcmp(key.data(), stored, key.size()));
    EXPECT_NE(key, c.native);
    ASSERT_TRUE(DMUntransformKey(db_, kType, c.index, 2, key.data(), static_cast<std::int32_t>(key.size())));
    EXPECT_EQ(key, c.native);
  }
}

// The native bounds (0x00 or 0xFF fill, signed fields at ±32767, reals at
// ±999,999,999.99) are the lowest and highest keys of the index.
TEST_F(KeyWalks, BoundsFindTheFirstAndLastKeys) {
  struct Case {
    std::int16_t index;
    int boundOffset;  // -1: none
    bool real;
    std::int32_t first, last;
  } cases[] = {
      {2, -1, false, 5, 3}, {3, -1, false, 5, 4}, {4, 0, false, 5, 2}, {5, 0, true, 5, 3}, {6, -1, false, 5, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    for (bool high : {false, true}) {
      std::uint8_t key[kDMKeyBufferSize];
      std::memset(key, high ? 0xFF : 0x00, sizeof key);
      if (c.boundOffset >= 0 && c.real) {
        double bound = high ? 999999999.99 : -999999999.99;
        std::memcpy(key + c.boundOffset, &bound, 8);
      } else if (c.boundOffset >= 0) {
        std::int16_t bound = high ? 32767 : -32767;
        std::memcpy(key + c.boundOffset, &bound, 2);
      }
      std::int32_t pos = 0;
      auto seek = high ? DMLTEKey : DMGTEKey;
      ASSERT_TRUE(seek(db_, kType, c.index, kDMKeyNativeIn, key, sizeof key, &pos));
      EXPECT_EQ(pos, high ? c.last : c.first);
    }
  }
}

TEST_F(KeyWalks, DuplicateIndexesNeedTheIdSuffix) {
  EXPECT_EQ(DMGetIndexDupsAllowed(db_, kType, 4), 1);
  EXPECT_EQ(DMGetIndexDupsAllowed(db_, kType, 2), 0);
  EXPECT_EQ(DMGetKeyLength(db_, kType, 4), 2);
  std::uint8_t key[6];
  std::int32_t pos = 0;
  EXPECT_FALSE(DMFirstKey(db_, kType, 4, 0, key, 2, &pos));
  EXPECT_EQ(DMGetError(db_), kDMErrBadArgument);
  EXPECT_TRUE(DMFirstKey(db_, kType, 4, 0, key, 6, &pos));
}

std::vector<std::uint8_t> U16Key(std::uint16_t v, std::uint32_t id) {
  std::vector<std::uint8_t> k(kDMKeyBufferSize);
  std::memcpy(k.data(), &v, 2);
  std::memcpy(k.data() + 2, &id, 4);
  return k;
}
std::vector<std::uint8_t> S16Key(std::int16_t v, std::uint8_t suffixFill) {
  std::vector<std::uint8_t> k(kDMKeyBufferSize, suffixFill);
  std::memcpy(k.data(), &v, 2);
  return k;
}

TEST_F(KeyWalks, PositionedSearchesByKeyAndByRecord) {
  using Search = std::uint8_t* (*)(DMHandle, std::int16_t, std::int16_t, const std::uint8_t*, std::int16_t,
                                   std::int32_t*);
  using KeySeek = int (*)(DMHandle, std::int16_t, std::int16_t, std::int16_t, std::uint8_t*, std::int32_t,
                          std::int32_t*);
  struct Case {
    const char* name;
    std::int16_t index;
    std::vector<std::uint8_t> key;
    Search record;
    KeySeek byKey;
    std::int32_t expected;  // 0: none
  } cases[] = {
      {"GTE equal", 2, U16Key(20, 0), DMGTERecord, DMGTEKey, 2},
      {"GT past one", 2, U16Key(20, 2), DMGTRecord, DMGTKey, 4},
      {"LTE below next", 2, U16Key(20, 0xFFFFFFFF), DMLTERecord, DMLTEKey, 4},
      {"LT below", 2, U16Key(20, 0), DMLTRecord, DMLTGetKey, 5},
      {"GTE past the end", 2, U16Key(6000, 0), DMGTERecord, DMGTEKey, 0},
      {"LT before the start", 2, U16Key(1, 0), DMLTRecord, DMLTGetKey, 0},
      {"GTE duplicates first", 4, S16Key(-5, 0x00), DMGTERecord, DMGTEKey, 1},
      {"GT over duplicates", 4, S16Key(-5, 0xFF), DMGTRecord, DMGTKey, 4},
      {"LTE duplicates last", 4, S16Key(-5, 0xFF), DMLTERecord, DMLTEKey, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IdOf(c.record(db_, kType, c.index, c.key.data(), 0, nullptr)), c.expected);
    std::vector<std::uint8_t> key = c.key;
    std::int32_t pos = 0;
    int found = c.byKey(db_, kType, c.index, kDMKeyNativeIn, key.data(), static_cast<std::int32_t>(key.size()), &pos);
    EXPECT_EQ(found ? pos : 0, c.expected);
    if (!found) {
      EXPECT_EQ(DMGetError(db_), kDMErrNotFound);
    }
  }
}

TEST_F(KeyWalks, ExactKeyLookupTellsWhetherARecordExists) {
  std::uint8_t key[4] = {3, 0, 0, 0};
  std::int32_t pos = 0;
  EXPECT_TRUE(DMGetKey(db_, kType, 1, kDMKeyNativeIn, key, 4, &pos));
  EXPECT_EQ(pos, 3);
  key[0] = 9;
  EXPECT_FALSE(DMGetKey(db_, kType, 1, kDMKeyNativeIn, key, 4, &pos));
  EXPECT_EQ(DMGetError(db_), kDMErrNotFound);
}

TEST_F(KeyWalks, APositionServesEveryIndexAndNestedWalksRestoreIt) {
  EXPECT_EQ(IdOf(DMFirstRecord(db_, kType, 2, 0)), 5);
  EXPECT_EQ(IdOf(DMNextRecord(db_, kType, 2, 0)), 2);
  std::int32_t saved = 0;
  ASSERT_TRUE(DMGetCurrentPosition(db_, kType, 2, &saved));
  EXPECT_EQ(saved, 2);
  EXPECT_EQ(IdOf(DMFirstRecord(db_, kType, 2, 0)), 5);  // a nested walk moves it
  ASSERT_TRUE(DMSetCurrentPosition(db_, kType, 2, saved));
  EXPECT_EQ(IdOf(DMNextRecord(db_, kType, 2, 0)), 4);
  ASSERT_TRUE(DMSetCurrentPosition(db_, kType, 4, 1));  // taken on index 2, used on index 4
  EXPECT_EQ(IdOf(DMNextRecord(db_, kType, 4, 0)), 3);
  EXPECT_EQ(IdOf(DMPrevRecord(db_, kType, 4, 0)), 1);
  EXPECT_FALSE(DMSetCurrentPosition(db_, kType, 4, 99));

  // The record at a saved position deleted by the nested walk: the position
  // comes back at its key, and the walk goes on after it.
  EXPECT_EQ(IdOf(DMFirstRecord(db_, kType, 2, 0)), 5);
  EXPECT_EQ(IdOf(DMNextRecord(db_, kType, 2, 0)), 2);
  ASSERT_TRUE(DMGetCurrentPosition(db_, kType, 2, &saved));
  ASSERT_TRUE(DMLockFile(db_) && DMBeginTransaction(db_));
  ASSERT_TRUE(DMDeleteRecord(db_, kType, 2));
  ASSERT_TRUE(DMCommitTransaction(db_) && DMUnlockFile(db_));
  EXPECT_EQ(IdOf(DMFirstRecord(db_, kType, 2, 0)), 5);
  ASSERT_TRUE(DMSetCurrentPosition(db_, kType, 2, saved)) << DMGetError(db_);
  EXPECT_EQ(IdOf(DMNextRecord(db_, kType, 2, 0)), 4);
  EXPECT_FALSE(DMSetCurrentPosition(db_, kType, 4, saved)) << "a deleted record's key is known on its own index only";
}

TEST_F(KeyWalks, BatchesReadAheadAndStopAtTheEnd) {
  ASSERT_TRUE(DMStartIndexBatch(db_, kType, 6));
  std::uint8_t key[kDMKeyBufferSize] = {'a', 'b', 0, 0, 0, 0, 0, 0, 'a', 'b'};
  EXPECT_EQ(IdOf(DMEQLRecordBatch(db_, kType, 6, key, 0, 16, nullptr)), 2);
  EXPECT_EQ(IdOf(DMNextRecordBatch(db_, kType, 6, 0)), 3);
  EXPECT_EQ(IdOf(DMNextRecordBatch(db_, kType, 6, 0)), 4);
  std::uint8_t missing[kDMKeyBufferSize] = {'z', 'z', 0, 0, 0, 0, 0, 0, 'z', 'z'};
  EXPECT_EQ(IdOf(DMEQLRecordBatch(db_, kType, 6, missing, 0, 16, nullptr)), 0);
  EXPECT_EQ(IdOf(DMGTERecordBatch(db_, kType, 6, missing, 0, 16, nullptr)), 0);
  Ids all;
  for (std::uint8_t* r = DMFirstRecordBatch(db_, kType, 6, 0); r; r = DMNextRecordBatch(db_, kType, 6, 0)) {
    all.push_back(IdOf(r));
    if (all.size() == 2) Add({2, 2, 2, 2, "new", "abd"});  // a write between reads is seen
  }
  EXPECT_EQ(all, (Ids{5, 2, 3, 4, 6, 1}));
  EXPECT_TRUE(DMEndIndexBatch(db_, kType, 6));
  EXPECT_FALSE(DMNextRecordBatch(db_, kType, 6, 0));
}

// A walk reads the records of its keys ahead, 64 at a time, and a run of
// uses by id may read its records ahead too: what they hand out is what the
// file holds at each step, across the chunks' boundaries, after changes
// stored since and with changes the open update holds.
TEST_F(KeyWalks, RecordsReadAheadAreTheFilesAtEveryStep) {
  constexpr std::uint32_t kStart = 1000;
  AddRecordsUpTo(200, kStart);
  auto u32Of = [](const std::uint8_t* r) {
    std::uint32_t v;
    std::memcpy(&v, r + kU32, 4);
    return v;
  };
  auto setU32 = [&](std::int32_t id, std::uint32_t value) {
    std::uint8_t* r = DMUseRecord(db_, kType, id, nullptr);
    ASSERT_NE(r, nullptr);
    std::memcpy(r + kU32, &value, 4);
    ASSERT_TRUE(DMReleaseRecord(db_, kType, id));
  };
  std::uint32_t expected[201] = {};
  for (std::int32_t id = 6; id <= 200; ++id) expected[id] = kStart + static_cast<std::uint32_t>(id);
  auto seen = [&](const std::uint8_t* r, std::int32_t* id) {
    std::memcpy(id, r + 8, 4);
    const std::uint32_t value = u32Of(r);
    EXPECT_TRUE(DMReleaseRecord(db_, kType, *id));
    return value;
  };

  // A plain walk on index 2 (u16 order, ids 6 to 200 after the fixture's
  // five), changing records ahead of it as it goes: one in an update of its
  // own, then one held by an open update around the rest of the walk.
  std::int32_t walked = 0;
  for (std::uint8_t* r = DMFirstRecord(db_, kType, 2, 0); r; r = DMNextRecord(db_, kType, 2, 0)) {
    std::int32_t id = 0;
    const std::uint32_t value = seen(r, &id);
    if (id >= 6) EXPECT_EQ(value, expected[id]) << "record " << id;
    ++walked;
    if (id == 64) {  // the next chunk of bodies holds 65 onward
      ASSERT_TRUE(DMLockFile(db_) && DMBeginTransaction(db_));
      setU32(66, expected[66] = 66);
      ASSERT_TRUE(DMCommitTransaction(db_) && DMUnlockFile(db_));
    }
    if (id == 100) {
      ASSERT_TRUE(DMLockFile(db_) && DMBeginTransaction(db_));
      setU32(129, expected[129] = 129);
    }
  }
  ASSERT_TRUE(DMCommitTransaction(db_) && DMUnlockFile(db_));
  EXPECT_EQ(walked, 200);

  // Backwards, then a batch, over the records as they now stand.
  walked = 0;
  for (std::uint8_t* r = DMLastRecord(db_, kType, 2, 0); r; r = DMPrevRecord(db_, kType, 2, 0)) {
    std::int32_t id = 0;
    const std::uint32_t value = seen(r, &id);
    if (id >= 6) EXPECT_EQ(value, expected[id]) << "record " << id;
    ++walked;
  }
  EXPECT_EQ(walked, 200);
  ASSERT_TRUE(DMStartIndexBatch(db_, kType, 2));
  walked = 0;
  for (std::uint8_t* r = DMFirstRecordBatch(db_, kType, 2, 0); r; r = DMNextRecordBatch(db_, kType, 2, 0)) {
    std::int32_t id = 0;
    const std::uint32_t value = seen(r, &id);
    if (id >= 6) EXPECT_EQ(value, expected[id]) << "record " << id;
    ++walked;
  }
  EXPECT_TRUE(DMEndIndexBatch(db_, kType, 2));
  EXPECT_EQ(walked, 200);

  // Uses by id after their records were read ahead: a change stored since is
  // seen, a change held by the open update is seen, an id without a record
  // is none.
  std::vector<std::int32_t> ids;
  for (std::int32_t id = 6; id <= 200; ++id) ids.push_back(id);
  ids.push_back(9999);
  ASSERT_TRUE(DMReadAhead(db_, kType, ids.data(), static_cast<std::int32_t>(ids.size())));
  ASSERT_TRUE(DMLockFile(db_) && DMBeginTransaction(db_));
  setU32(7, expected[7] = 7);
  ASSERT_TRUE(DMCommitTransaction(db_) && DMUnlockFile(db_));
  const std::uint8_t* seven = DMUseRecord(db_, kType, 7, nullptr);
  ASSERT_NE(seven, nullptr);
  EXPECT_EQ(u32Of(seven), 7u) << "read ahead before the change";
  ASSERT_TRUE(DMReleaseRecord(db_, kType, 7));
  ASSERT_TRUE(DMReadAhead(db_, kType, ids.data(), static_cast<std::int32_t>(ids.size())));
  ASSERT_TRUE(DMLockFile(db_) && DMBeginTransaction(db_));
  setU32(8, expected[8] = 8);
  for (std::int32_t id = 6; id <= 200; ++id) {
    const std::uint8_t* r = DMUseRecord(db_, kType, id, nullptr);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(u32Of(r), expected[id]) << "record " << id;
    ASSERT_TRUE(DMReleaseRecord(db_, kType, id));
  }
  EXPECT_EQ(DMUseRecord(db_, kType, 9999, nullptr), nullptr);
  EXPECT_EQ(DMGetError(db_), kDMErrNotFound);
  ASSERT_TRUE(DMAbortTransaction(db_) && DMUnlockFile(db_));
  const std::uint8_t* r = DMUseRecord(db_, kType, 8, nullptr);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(u32Of(r), kStart + 8) << "the aborted change is gone";
  ASSERT_TRUE(DMReleaseRecord(db_, kType, 8));
}

// A visit hands out each record once as a use would show it: across the
// store's batches, with an open update's released change, a change still in
// use, a deletion and a new record; ids without a record are left out, and
// after the update is aborted the file's own values come back.
TEST_F(KeyWalks, VisitedRecordsAreWhatAUseWouldShow) {
  constexpr std::uint32_t kStart = 1000;
  constexpr std::int32_t kLast = 1505;  // ids 6 to 1505: more than one batch
  AddRecordsUpTo(kLast, kStart);
  auto visitAll = [&](const std::vector<std::int32_t>& ids) { return VisitedValues(ids); };
  std::vector<std::int32_t> ids;
  for (std::int32_t id = kLast; id >= 6; --id) ids.push_back(id);
  ids.push_back(9999);
  Seen stored;
  for (std::int32_t id = 6; id <= kLast; ++id) stored[id] = kStart + static_cast<std::uint32_t>(id);
  EXPECT_EQ(visitAll(ids), stored);

  ASSERT_TRUE(DMLockFile(db_) && DMBeginTransaction(db_));
  Seen expected = stored;
  std::uint8_t* r = DMUseRecord(db_, kType, 8, nullptr);
  const std::uint32_t released = 8;
  std::memcpy(r + kU32, &released, 4);
  ASSERT_TRUE(DMReleaseRecord(db_, kType, 8));
  expected[8] = 8;
  std::uint8_t* held = DMUseRecord(db_, kType, 1100, nullptr);
  const std::uint32_t inUse = 1100;
  std::memcpy(held + kU32, &inUse, 4);
  ASSERT_TRUE(DMSetFldChanged(db_, kType * 525, 1100));
  expected[1100] = 1100;
  ASSERT_TRUE(DMDeleteRecord(db_, kType, 9));
  expected.erase(9);
  std::int32_t fresh = 0;
  ASSERT_TRUE(DMNewRecord(db_, kType, 7, &fresh));
  std::uint8_t* made = DMUseRecord(db_, kType, fresh, nullptr);
  Fill(made, {1, 0, 77, 0.0, "n", "n"});
  ASSERT_TRUE(DMReleaseRecord(db_, kType, fresh));
  expected[fresh] = 77;
  ids.push_back(fresh);
  EXPECT_EQ(visitAll(ids), expected);
  ASSERT_TRUE(DMReleaseRecord(db_, kType, 1100));
  ASSERT_TRUE(DMAbortTransaction(db_) && DMUnlockFile(db_));
  EXPECT_EQ(visitAll(ids), stored) << "the aborted update's changes are gone";
}

// Ids far apart overall, so the storage reads them by id: runs of close ids
// (gaps up to four) are read as ranges of ids, the rest one by one, and
// either way exactly the records asked for come out, as a use would show
// them, inside an update as well.
TEST_F(KeyWalks, SparseVisitsGiveExactlyTheRecordsAskedForInRunsAndApart) {
  constexpr std::uint32_t kStart = 1000;
  constexpr std::int32_t kLast = 1505;
  AddRecordsUpTo(kLast, kStart);
  Ids everyTwentieth;
  for (std::int32_t id = 20; id <= kLast; id += 20) {
    for (std::int32_t k = 0; k < 5; ++k) everyTwentieth.push_back(id + k);
  }
  const struct {
    const char* name;
    Ids ids;
  } cases[] = {
      {"runs of five in every twenty", everyTwentieth},
      {"gaps of four join a run, gaps of five part it", {112, 100, 104, 108, 200, 205, 210, 215, 220}},
      {"runs shorter than four", {300, 301, 302, 400, 401, 500}},
      {"a run over missing ids and repeats", {1503, 1500, 1501, 1503, 1504, 1505, 1506, 1507, 9999}},
  };
  for (const bool inUpdate : {false, true}) {
    if (inUpdate) {
      ASSERT_TRUE(DMLockFile(db_) && DMBeginTransaction(db_));
      std::uint8_t* r = DMUseRecord(db_, kType, 104, nullptr);
      const std::uint32_t changed = 4;
      std::memcpy(r + kU32, &changed, 4);
      ASSERT_TRUE(DMReleaseRecord(db_, kType, 104));
      ASSERT_TRUE(DMDeleteRecord(db_, kType, 1501));
    }
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << (inUpdate ? ", inside an update" : ""));
      Seen expected;
      for (const std::int32_t id : c.ids) {
        if (id >= 6 && id <= kLast) expected[id] = kStart + static_cast<std::uint32_t>(id);
      }
      if (inUpdate && expected.count(104) != 0) expected[104] = 4;
      if (inUpdate) expected.erase(1501);
      EXPECT_EQ(VisitedValues(c.ids), expected);
    }
  }
  ASSERT_TRUE(DMAbortTransaction(db_) && DMUnlockFile(db_));
}

// The key of the current position is the record's key while the position is
// on it, and none for another id.
TEST_F(KeyWalks, CurrentKeyIsThePositionsRecordsKey) {
  std::uint8_t built[kDMKeyBufferSize] = {};
  std::uint8_t current[kDMKeyBufferSize] = {};
  for (std::uint8_t* r = DMFirstRecord(db_, kType, 3, 0); r; r = DMNextRecord(db_, kType, 3, 0)) {
    std::int32_t id;
    std::memcpy(&id, r + 8, 4);
    ASSERT_TRUE(DMGetCurrentKey(db_, kType, 3, id, current)) << DMGetError(db_);
    ASSERT_TRUE(DMBuildKey(db_, kType, 3, id, built));
    EXPECT_EQ(std::memcmp(current, built, 12), 0) << "record " << id;
    EXPECT_FALSE(DMGetCurrentKey(db_, kType, 3, id + 100, current));
    EXPECT_EQ(DMGetError(db_), kDMErrNotFound);
    ASSERT_TRUE(DMReleaseRecord(db_, kType, id));
  }
}

// The index rows an update writes wait in the storage until a read of the
// type's keys needs them: each kind of key read (a seek, a step forward, a
// step back, a count) sees the rows written just before it, and an abort
// leaves none of them.
TEST_F(KeyWalks, KeyReadsInsideAnUpdateSeeTheKeysItWrote) {
  std::uint8_t key[kDMKeyBufferSize];
  std::int32_t pos = 0;
  ASSERT_TRUE(DMLockFile(db_) && DMBeginTransaction(db_));
  std::int32_t ten = NewWithU16(10);
  std::vector<std::uint8_t> seek = U16Key(10, 0);
  ASSERT_TRUE(DMGTEKey(db_, kType, 2, kDMKeyNativeIn, seek.data(), static_cast<std::int32_t>(seek.size()), &pos));
  EXPECT_EQ(pos, ten);

  ASSERT_TRUE(DMFirstKey(db_, kType, 2, 0, key, sizeof key, &pos));
  EXPECT_EQ(pos, 5);
  std::int32_t two = NewWithU16(2);
  ASSERT_TRUE(DMNextKey(db_, kType, 2, 0, key, sizeof key, &pos));
  EXPECT_EQ(pos, two);

  ASSERT_TRUE(DMLastKey(db_, kType, 2, 0, key, sizeof key, &pos));
  EXPECT_EQ(pos, 3);
  SetU16(4, 4000);  // its key moves from 20 to just below record 3's
  ASSERT_TRUE(DMPrevKey(db_, kType, 2, 0, key, sizeof key, &pos));
  EXPECT_EQ(pos, 4);

  for (std::int32_t id : {1, 2, 3, 4, 5, ten, two}) ASSERT_TRUE(DMDeleteRecord(db_, kType, id));
  EXPECT_TRUE(DMVerifyFile(db_, kType)) << DMGetError(db_);  // counts every index's keys: none left

  ASSERT_TRUE(DMAbortTransaction(db_) && DMUnlockFile(db_));
  EXPECT_EQ(WalkKeys(2, true), (Ids{5, 2, 4, 1, 3}));
  EXPECT_TRUE(DMVerifyFile(db_, kType)) << DMGetError(db_);
}

// The ids of the keys with a native prefix, as a plain walk of the index's
// native keys gives them.
TEST_F(KeyWalks, KeyIdsWithAPrefixAreThoseOfAPlainWalkWithThatPrefix) {
  AddRecordsUpTo(700, 1000);  // u16 the id, s16 0, ctext "c": hundreds of keys under one prefix
  const auto walked = [&](std::int16_t index, const std::vector<std::uint8_t>& prefix) {
    std::uint8_t key[kDMKeyBufferSize];
    std::int32_t pos = 0;
    Ids ids;
    for (int ok = DMFirstKey(db_, kType, index, kDMKeyNativeOut, key, sizeof key, &pos); ok;
         ok = DMNextKey(db_, kType, index, kDMKeyNativeOut, key, sizeof key, &pos)) {
      if (std::equal(prefix.begin(), prefix.end(), key)) ids.push_back(pos);
    }
    return ids;
  };
  const auto withPrefix = [&](std::int16_t index, const std::vector<std::uint8_t>& prefix) {
    Ids ids = {-1};
    EXPECT_TRUE(DMKeyIdsWithPrefix(db_, kType, index, prefix.data(), static_cast<std::int32_t>(prefix.size()), &ids))
        << DMGetError(db_);
    return ids;
  };
  const auto s16 = [](std::int16_t v) {  // also a 16-bit unsigned value's bytes
    std::vector<std::uint8_t> b(2);
    std::memcpy(b.data(), &v, 2);
    return b;
  };
  const auto text = [](const char* t) {
    std::vector<std::uint8_t> b(8, 0);
    std::memcpy(b.data(), t, std::strlen(t));
    return b;
  };
  struct Case {
    std::int16_t index;
    std::vector<std::uint8_t> prefix;
    std::size_t count;
  } cases[] = {
      {4, s16(-5), 2},    {4, s16(0), 696},   {4, s16(100), 1},  {4, s16(123), 0},  {4, s16(-32000), 1},
      {6, text("ab"), 2}, {6, text("c"), 695}, {6, text(""), 1}, {2, {}, 700},        {2, s16(20), 3},
  };
  const auto expectAll = [&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "index " << c.index << ", " << c.prefix.size() << " bytes");
      const Ids ids = withPrefix(c.index, c.prefix);
      EXPECT_EQ(ids, walked(c.index, c.prefix));
      EXPECT_EQ(ids.size(), c.count);
    }
  };
  expectAll();

  // Inside an update: a new record and a moved key count, and a walk in
  // progress goes on from where it was.
  ASSERT_TRUE(DMLockFile(db_) && DMBeginTransaction(db_));
  std::uint8_t key[kDMKeyBufferSize];
  std::int32_t pos = 0;
  ASSERT_TRUE(DMFirstKey(db_, kType, 4, 0, key, sizeof key, &pos));
  ASSERT_EQ(pos, 5);
  std::int32_t added = 0;
  ASSERT_TRUE(DMNewRecord(db_, kType, 7, &added));
  Fill(DMUseRecord(db_, kType, added, nullptr), {9, -5, 1, 0.0, "n", "ab"});
  std::uint8_t* moved = DMUseRecord(db_, kType, 1, nullptr);
  const std::int16_t away = 123;
  std::memcpy(moved + kS16, &away, 2);
  ASSERT_TRUE(DMReleaseRecord(db_, kType, 1));
  EXPECT_EQ(withPrefix(4, s16(-5)), (Ids{3, added}));
  EXPECT_EQ(withPrefix(4, s16(123)), (Ids{1}));
  ASSERT_TRUE(DMNextKey(db_, kType, 4, 0, key, sizeof key, &pos));
  EXPECT_EQ(pos, 3);
  ASSERT_TRUE(DMReleaseRecord(db_, kType, added));
  ASSERT_TRUE(DMAbortTransaction(db_) && DMUnlockFile(db_));
  expectAll();

  Ids none;
  const std::vector<std::uint8_t> tooLong(3, 0);
  EXPECT_FALSE(DMKeyIdsWithPrefix(db_, kType, 4, tooLong.data(), 3, &none));
  EXPECT_EQ(DMGetError(db_), kDMErrBadArgument);
}

// A record created in an update waits in memory until it is released or
// its type's keys are read: a key walk stores it then, with the bytes it
// has (marked changed) and not the zeroed body it was created with, and a
// later release moves its keys on.
TEST_F(KeyWalks, RecordsCreatedInAnUpdateAreWalkedBeforeTheyAreReleased) {
  ASSERT_TRUE(DMLockFile(db_) && DMBeginTransaction(db_));
  std::int32_t untouched = 0, held = 0;
  ASSERT_TRUE(DMNewRecord(db_, kType, 7, &untouched));
  ASSERT_TRUE(DMNewRecord(db_, kType, 7, &held));
  std::uint8_t* r = DMUseRecord(db_, kType, held, nullptr);
  ASSERT_NE(r, nullptr);
  std::uint16_t value = 25;
  std::memcpy(r + kU16, &value, 2);
  ASSERT_TRUE(DMSetFldChanged(db_, kType * 525 + 1, held));
  EXPECT_EQ(WalkKeys(2, true), (Ids{untouched, 5, 2, 4, held, 1, 3}));
  EXPECT_EQ(DMGetRecordCount(db_, kType), 7);

  value = 4000;  // moves past record 1's key once released
  std::memcpy(r + kU16, &value, 2);
  ASSERT_TRUE(DMReleaseRecord(db_, kType, held));
  EXPECT_EQ(WalkKeys(2, false), (Ids{3, held, 1, 4, 2, 5, untouched}));
  ASSERT_TRUE(DMCommitTransaction(db_) && DMUnlockFile(db_));
  EXPECT_EQ(WalkKeys(2, true), (Ids{untouched, 5, 2, 4, 1, held, 3}));
  EXPECT_EQ(DMGetRecordCount(db_, kType), 7);
  EXPECT_TRUE(DMVerifyFile(db_, kType)) << DMGetError(db_);
}

// Aborting an inner level takes exactly the index rows written inside it,
// whether they still waited or a read inside the level had stored them; the
// outer level's rows stay until the outer abort takes them too.
TEST_F(KeyWalks, AnAbortedLevelTakesExactlyItsOwnKeys) {
  for (bool readInside : {false, true}) {
    SCOPED_TRACE(readInside);
    ASSERT_TRUE(DMLockFile(db_) && DMBeginTransaction(db_));
    std::int32_t outer = NewWithU16(10);
    ASSERT_TRUE(DMLockFile(db_) && DMBeginTransaction(db_));
    std::int32_t inner = NewWithU16(11);
    SetU16(4, 4000);
    if (readInside) {
      EXPECT_EQ(WalkKeys(2, true), (Ids{5, outer, inner, 2, 1, 4, 3}));
    }
    ASSERT_TRUE(DMAbortTransaction(db_) && DMUnlockFile(db_));
    EXPECT_EQ(WalkKeys(2, true), (Ids{5, outer, 2, 4, 1, 3}));
    EXPECT_TRUE(DMVerifyFile(db_, kType)) << DMGetError(db_);
    ASSERT_TRUE(DMAbortTransaction(db_) && DMUnlockFile(db_));
    EXPECT_EQ(WalkKeys(2, true), (Ids{5, 2, 4, 1, 3}));
    EXPECT_TRUE(DMVerifyFile(db_, kType)) << DMGetError(db_);
  }
}

// A record changed and released inside an update stays with the program
// until a read needs it stored: walks of an index its change did not touch
// give its new bytes, a walk of the index it moved on finds it at its new
// key, and the built key is that key; a released record is not in use.
TEST_F(KeyWalks, ARecordReleasedInAnUpdateIsStoredWhenAReadNeedsIt) {
  std::uint8_t key[kDMKeyBufferSize], built[kDMKeyBufferSize];
  std::int32_t pos = 0;
  ASSERT_TRUE(DMLockFile(db_) && DMBeginTransaction(db_));
  std::uint8_t* r = DMUseRecord(db_, kType, 2, nullptr);
  ASSERT_NE(r, nullptr);
  std::memcpy(r + kText, "Zulu\0\0\0\0", 8);
  ASSERT_TRUE(DMReleaseRecord(db_, kType, 2));
  std::uint8_t* body = DMGTERecord(db_, kType, 2, U16Key(20, 0).data(), kDMKeyNativeIn, nullptr);
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(std::memcmp(body + kText, "Zulu", 4), 0);
  EXPECT_EQ(IdOf(body), 2);
  EXPECT_EQ(WalkKeys(2, true), (Ids{5, 2, 4, 1, 3}));
  EXPECT_EQ(WalkKeys(3, true), (Ids{5, 3, 1, 4, 2}));
  ASSERT_TRUE(DMLastKey(db_, kType, 3, 0, key, sizeof key, &pos));
  ASSERT_TRUE(DMBuildKey(db_, kType, 3, 2, built));
  EXPECT_EQ(std::memcmp(key, built, 16 + 4), 0);
  std::uint8_t copy[kRecordSize];
  ASSERT_TRUE(DMReadRecord(db_, kType, 2, copy, sizeof copy, nullptr));
  EXPECT_EQ(std::memcmp(copy + kText, "Zulu", 4), 0);
  EXPECT_EQ(DMSetRecHandle(db_, kType, 2, copy, sizeof copy), nullptr);
  EXPECT_EQ(DMGetError(db_), kDMErrNotInUse);
  ASSERT_TRUE(DMCommitTransaction(db_) && DMUnlockFile(db_));
  EXPECT_EQ(WalkKeys(3, true), (Ids{5, 3, 1, 4, 2}));
  EXPECT_TRUE(DMVerifyFile(db_, kType)) << DMGetError(db_);
}

// An update that changes more records than it keeps released stores them
// all, each with its keys.
TEST_F(KeyWalks, AnUpdateChangingThousandsOfRecordsStoresEveryOne) {
  constexpr int kCount = 2100;
  std::vector<std::int32_t> ids;
  ASSERT_TRUE(DMLockFile(db_) && DMBeginTransaction(db_));
  for (int i = 0; i < kCount; ++i) ids.push_back(NewWithU16(static_cast<std::uint16_t>(10000 + i)));
  ASSERT_TRUE(DMCommitTransaction(db_));
  ASSERT_TRUE(DMBeginTransaction(db_));
  for (int i = 0; i < kCount; ++i) SetU16(ids[static_cast<std::size_t>(i)], static_cast<std::uint16_t>(30000 - i));
  ASSERT_TRUE(DMCommitTransaction(db_) && DMUnlockFile(db_));
  Ids walked = WalkKeys(2, false);
  ASSERT_EQ(walked.size(), static_cast<std::size_t>(kCount + 5));
  EXPECT_EQ(Ids(walked.begin(), walked.begin() + kCount), ids);  // 30000 down to 27901, in id order
  EXPECT_TRUE(DMVerifyFile(db_, kType)) << DMGetError(db_);
}

// A long walk of the 16-bit index (the server reads its next keys ahead)
// stopped midway by an update that moves a key it passed to the end, one
// ahead of it to before it, and adds one ahead: it goes on from where it
// was over the keys as the update left them.
TEST_F(KeyWalks, ALongWalkGoesOnOverTheKeysAnUpdateMidwayLeft) {
  constexpr int kCount = 1500;
  constexpr std::size_t kStepsBefore = 700;
  std::set<std::pair<int, std::int32_t>> keys = {{1, 5}, {20, 2}, {20, 4}, {300, 1}, {5000, 3}};
  std::vector<std::int32_t> ids;
  ASSERT_TRUE(DMLockFile(db_) && DMBeginTransaction(db_));
  for (int i = 0; i < kCount; ++i) {
    ids.push_back(NewWithU16(static_cast<std::uint16_t>(10000 + 2 * i)));
    keys.insert({10000 + 2 * i, ids.back()});
  }
  ASSERT_TRUE(DMCommitTransaction(db_));
  std::uint8_t key[kDMKeyBufferSize];
  std::int32_t pos = 0;
  Ids walked;
  for (int ok = DMFirstKey(db_, kType, 2, 0, key, sizeof key, &pos); ok && walked.size() < kStepsBefore;
       ok = walked.size() < kStepsBefore ? DMNextKey(db_, kType, 2, 0, key, sizeof key, &pos) : 0) {
    walked.push_back(pos);
  }
  ASSERT_EQ(walked.size(), kStepsBefore);
  Ids expected;
  for (auto it = keys.begin(); expected.size() < kStepsBefore; ++it) expected.push_back(it->second);
  const std::pair<int, std::int32_t> at = *std::next(keys.begin(), kStepsBefore - 1);
  const struct {
    std::size_t i;
    int value;
  } moves[] = {{100, 20001}, {1000, 9000}};
  ASSERT_TRUE(DMBeginTransaction(db_));
  for (const auto& m : moves) {
    SetU16(ids[m.i], static_cast<std::uint16_t>(m.value));
    keys.erase({10000 + 2 * static_cast<int>(m.i), ids[m.i]});
    keys.insert({m.value, ids[m.i]});
  }
  const std::int32_t added = NewWithU16(11601);
  keys.insert({11601, added});
  ASSERT_TRUE(DMCommitTransaction(db_) && DMUnlockFile(db_));
  while (DMNextKey(db_, kType, 2, 0, key, sizeof key, &pos)) walked.push_back(pos);
  EXPECT_EQ(DMGetError(db_), kDMErrNotFound);
  for (auto it = keys.upper_bound(at); it != keys.end(); ++it) expected.push_back(it->second);
  EXPECT_EQ(walked, expected);
}


// An update removing most of many keys: whole runs of neighbours, single
// keys between ones that stay, and a record it made, moved and deleted
// itself, while walks of another index midway store only that index's
// rows. Every index then holds exactly the records left; an aborted inner
// level puts every key back, and the commit keeps what is left.
TEST_F(KeyWalks, RemovingRunsAndSingleKeysLeavesExactlyTheRest) {
  constexpr int kCount = 600;
  std::set<std::pair<int, std::int32_t>> all = {{1, 5}, {20, 2}, {20, 4}, {300, 1}, {5000, 3}};
  std::vector<std::int32_t> ids;
  ASSERT_TRUE(DMLockFile(db_) && DMBeginTransaction(db_));
  for (int i = 0; i < kCount; ++i) {
    ids.push_back(NewWithU16(static_cast<std::uint16_t>(10000 + i)));
    all.insert({10000 + i, ids.back()});
  }
  ASSERT_TRUE(DMCommitTransaction(db_) && DMBeginTransaction(db_));
  auto inOrder = [](const std::set<std::pair<int, std::int32_t>>& keys) {
    Ids order;
    for (const auto& key : keys) order.push_back(key.second);
    return order;
  };
  for (bool abort : {true, false}) {
    SCOPED_TRACE(abort);
    ASSERT_TRUE(DMBeginTransaction(db_));
    std::set<std::pair<int, std::int32_t>> left = all;
    for (int i = 0; i < kCount; ++i) {
      const bool goes = i < 240 || (i < 480 && i % 3 == 0) || i % 100 == 7;
      if (goes) {
        ASSERT_TRUE(DMDeleteRecord(db_, kType, ids[static_cast<std::size_t>(i)]));
        left.erase({10000 + i, ids[static_cast<std::size_t>(i)]});
      }
      if (i % 150 == 0) EXPECT_EQ(WalkKeys(3, true).size(), left.size());
    }
    const std::int32_t made = NewWithU16(10500);
    SetU16(made, 2);
    EXPECT_EQ(WalkKeys(2, true).size(), left.size() + 1);
    ASSERT_TRUE(DMDeleteRecord(db_, kType, made));
    EXPECT_EQ(WalkKeys(2, true), inOrder(left));
    EXPECT_EQ(WalkKeys(2, false).size(), left.size());
    EXPECT_TRUE(DMVerifyFile(db_, kType)) << DMGetError(db_);
    if (abort) {
      ASSERT_TRUE(DMAbortTransaction(db_));
      EXPECT_EQ(WalkKeys(2, true), inOrder(all));
    } else {
      ASSERT_TRUE(DMCommitTransaction(db_));
      all = left;
    }
    EXPECT_TRUE(DMVerifyFile(db_, kType)) << DMGetError(db_);
  }
  ASSERT_TRUE(DMCommitTransaction(db_) && DMUnlockFile(db_));
  EXPECT_EQ(WalkKeys(2, true), inOrder(all));
  EXPECT_EQ(DMGetRecordCount(db_, kType), static_cast<std::int32_t>(all.size()));
  EXPECT_TRUE(DMVerifyFile(db_, kType)) << DMGetError(db_);
}

// Small updates, whose rows of every index go to the log together: a key
// moved away and back, a key moved twice, a record made and one deleted,
// each update committed, leave each index holding exactly the records'
// keys, in order.
TEST_F(KeyWalks, SmallUpdatesMovingKeysAwayAndBackLeaveEveryIndexRight) {
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(DMLockFile(db_) && DMBeginTransaction(db_));
    SetU16(4, 4000);
    SetU16(4, 20);
    SetU16(1, static_cast<std::uint16_t>(7000 + round));
    SetU16(1, 300);
    const std::int32_t made = NewWithU16(static_cast<std::uint16_t>(6000 + round));
    ASSERT_TRUE(DMDeleteRecord(db_, kType, made));
    ASSERT_TRUE(DMCommitTransaction(db_) && DMUnlockFile(db_));
    EXPECT_EQ(WalkKeys(2, true), (Ids{5, 2, 4, 1, 3}));
    EXPECT_EQ(WalkKeys(2, false), (Ids{3, 1, 4, 2, 5}));
    EXPECT_TRUE(DMVerifyFile(db_, kType)) << DMGetError(db_);
  }
}

}  // namespace
}  // namespace enginetest
