/*
 * Checks how records are used, changed, deleted and visited, first straight from the engine and
 * then through the record cache. A use hands out a pointer that must be matched by one release; in
 * cache mode the use is counted on the cache's own copy, and the engine's record is let go. Purges
 * may run at any time to free memory, so most cache tests check that copies in use survive at the
 * same address while unused ones go. The caches are global, so a test that turns the mode on ends
 * by giving back its uses and flushing.
 */
#include <cstring>
#include <map>
#include <vector>

#include "core/memory.h"
#include "data/record_cache.h"
#include "data_fixture.h"

namespace datatest {
namespace {

using RecordsTest = DataTest;

// It finds out by releasing, so a true result has also taken one use away. It therefore suits
// checks that expect false.
bool InUseByEngine(std::int16_t type, std::int32_t id) {
  // The engine refuses to release a record nobody uses.
  if (DMReleaseRecord(CompanyFile.db, type, id)) return true;
  return false;
}

TEST_F(RecordsTest, UseReleaseCreateDelete) {
  // Id 0 and an id without a record both give null and raise no alert, so callers have to test the
  // pointer.
  EXPECT_EQ(UseRecord(kWalkType, 0), nullptr);
  EXPECT_EQ(UseRecord(kWalkType, 99), nullptr);
  EXPECT_TRUE(alertsShown.empty());

  std::int32_t id = AddWalkRecord(4, 1234);
  std::uint8_t* record = UseRecord(kWalkType, id);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(RecordImageId(record), id);
  EXPECT_EQ(RecordImageKind(record), 4);
  EXPECT_GE(GetRecordSize(record), 24);
  ReleaseRecord(kWalkType, id);
  EXPECT_FALSE(InUseByEngine(kWalkType, id));
  EXPECT_EQ(GetRecordCount(kWalkType), 1);

  // The record is released first and the deletion is made inside an update. Id 0 is refused with
  // 0.
  ASSERT_TRUE(BeginUpdate());
  EXPECT_EQ(DeleteRecord(kWalkType, id), 1);
  EndUpdate();
  EXPECT_EQ(GetRecordCount(kWalkType), 0);
  EXPECT_EQ(DeleteRecord(kWalkType, 0), 0);
}

TEST_F(RecordsTest, ResizedBodyIsStoredAtCommit) {
  std::int32_t id = AddWalkRecord(1, 7);
  ASSERT_TRUE(BeginUpdate());
  std::uint8_t* record = UseRecord(kWalkType, id);
  // The call takes the address of the pointer because the record can move when it grows; older
  // copies of the pointer must not be used afterwards.
  ResizeRecordBody(kWalkType, id, &record, 200);
  ASSERT_EQ(GetRecordSize(record), 200);
  // The last of the 200 bytes shows that the whole new length is stored, not only the old one.
  record[199] = 0x5A;
  ReleaseRecord(kWalkType, id);
  EndUpdate();
  record = UseRecord(kWalkType, id);
  EXPECT_EQ(GetRecordSize(record), 200);
  EXPECT_EQ(record[199], 0x5A);
  ReleaseRecord(kWalkType, id);
}

TEST_F(RecordsTest, CacheModeKeepsOneCopyAndCountsUses) {
  std::int32_t id = AddWalkRecord(1, 10);
  SetRecordCacheMode(true);
  std::uint8_t* first = UseRecord(kWalkType, id);
  std::uint8_t* second = UseRecord(kWalkType, id);
  // Both uses share one copy, so a change made through one pointer is seen through the other.
  EXPECT_EQ(first, second);
  // The cache has copied the record and already given it back to the engine.
  EXPECT_FALSE(InUseByEngine(kWalkType, id));
  std::int32_t index = -1;
  ASSERT_TRUE(RecordCache_Find(kWalkType, id, &index));
  EXPECT_EQ(RecordCaches[kWalkType].entries[index].useCount, 2);
  ReleaseRecord(kWalkType, id);
  ReleaseRecord(kWalkType, id);
  // An entry without uses stays in the cache for the next caller until a purge or flush takes it.
  EXPECT_EQ(RecordCaches[kWalkType].entries[index].useCount, 0);
  // A release without a matching use ends the process. The death test runs it in a child process,
  // so the counts here are not changed.
  EXPECT_DEATH(ReleaseRecord(kWalkType, id), "");
  FlushRecordCache();
  EXPECT_FALSE(IsRecordCacheMode());
  EXPECT_EQ(RecordCaches[kWalkType].count, 0);
  // A second flush, with the mode already off, is allowed.
  FlushRecordCache();
}

// Records used in any order are found by id; a missing id gives the index
// a new entry takes. The table starts at a hundred entries and doubles.
TEST_F(RecordsTest, CacheFindsRecordsUsedInAnyOrderAndDoublesItsTable) {
  std::int32_t first = AddWalkRecord(1, 1);
  ASSERT_TRUE(BeginUpdate());
  // With the first record this makes 201, and the test counts on their ids following one another
  // from first on.
  for (int i = 0; i < 200; ++i) {
    std::int32_t id = 0;
    NewRecord(kWalkType, 1, &id);
  }
  EndUpdate();
  SetRecordCacheMode(true);
  RecordCacheSlot& slot = RecordCaches[kWalkType];
  std::vector<std::int32_t> order;
  // 37 and 100 share no factor, so the steps reach each of the 100 ids once, in the order 0, 37,
  // 74, 11 and so on.
  for (std::int32_t i = 0; i < 100; ++i) order.push_back(first + (i * 37) % 100);
  for (std::int32_t id : order) ReleaseRecord(kWalkType, RecordImageId(UseRecord(kWalkType, id)));
  EXPECT_EQ(slot.capacity, 100);
  for (std::int32_t id : order) {
    std::int32_t index = -1;
    ASSERT_TRUE(RecordCache_Find(kWalkType, id, &index)) << id;
    EXPECT_EQ(slot.entries[index].id, id);
    EXPECT_EQ(RecordImageId(slot.entries[index].copy), id);
  }
  std::int32_t index = -1;
  EXPECT_FALSE(RecordCache_Find(kWalkType, first + 100, &index));
  // The id is higher than the hundred held, so its place is after entries 0 to 99.
  EXPECT_EQ(index, 100);
  // The 101st entry does not fit into 100, and the table doubles to 200.
  ReleaseRecord(kWalkType, RecordImageId(UseRecord(kWalkType, first + 100)));
  EXPECT_EQ(slot.capacity, 200);
  EXPECT_EQ(slot.count, 101);
  // These hundred bring the count to 201, which doubles the table once more.
  for (std::int32_t id = first + 101; id <= first + 200; ++id) ReleaseRecord(kWalkType, RecordImageId(UseRecord(kWalkType, id)));
  EXPECT_EQ(slot.capacity, 400);
  EXPECT_EQ(slot.count, 201);
  // A purge of some entries leaves the others found.
  std::uint8_t* held = UseRecord(kWalkType, order[3]);
  EXPECT_TRUE(PurgeRecordCaches());
  EXPECT_EQ(slot.count, 1);
  ASSERT_TRUE(RecordCache_Find(kWalkType, order[3], &index));
  // The entry moved within the table, but the copy kept its address, so a pointer held by a caller
  // stays good.
  EXPECT_EQ(slot.entries[index].copy, held);
  EXPECT_FALSE(RecordCache_Find(kWalkType, order[4], &index));
  ReleaseRecord(kWalkType, order[3]);
  FlushRecordCache();
}

// Records read ahead into the cache are the file's bytes, kept without a
// use; ids without a record, those of 0 and below and copies already held
// are left alone; outside cache mode nothing is kept.
TEST_F(RecordsTest, RecordsReadAheadIntoTheCacheAreTheFilesBytes) {
  std::vector<std::int32_t> ids;
  for (std::uint32_t v = 1; v <= 5; ++v) ids.push_back(AddWalkRecord(1, 100 + v));
  // Reading ahead is only a hint: outside cache mode the call returns without keeping anything.
  CacheRecordsAhead(kWalkType, ids.data(), static_cast<std::int32_t>(ids.size()));
  EXPECT_EQ(RecordCaches[kWalkType].count, 0) << "outside cache mode";
  SetRecordCacheMode(true);
  std::uint8_t* held = UseRecord(kWalkType, ids[1]);
  // Besides four real ids this holds 0, a negative id and one past the last record, in no order.
  const std::vector<std::int32_t> asked = {ids[4], ids[1], 0, -ids[0], ids[4] + 50, ids[2], ids[0]};
  CacheRecordsAhead(kWalkType, asked.data(), static_cast<std::int32_t>(asked.size()));
  EXPECT_EQ(RecordCaches[kWalkType].count, 4) << "ids 4, 1 (held), 2 and 0 of the five";
  std::int32_t index = -1;
  ASSERT_TRUE(RecordCache_Find(kWalkType, ids[1], &index));
  EXPECT_EQ(RecordCaches[kWalkType].entries[index].copy, held);
  // Still the one use made above: reading ahead adds none and does not replace the held copy.
  EXPECT_EQ(RecordCaches[kWalkType].entries[index].useCount, 1);
  ASSERT_TRUE(RecordCache_Find(kWalkType, ids[4], &index));
  EXPECT_EQ(RecordCaches[kWalkType].entries[index].useCount, 0);
  for (std::size_t i : {0u, 2u, 4u}) {
    const std::uint8_t* r = UseRecord(kWalkType, ids[i]);
    ASSERT_NE(r, nullptr);
    std::uint32_t value = 0;
    std::memcpy(&value, r + kWalkValueOffset, 4);
    // Index i was created with v = i + 1 and so holds 100 + v, which is 103 for index 2.
    EXPECT_EQ(value, 101 + i);
    EXPECT_EQ(RecordImageId(r), ids[i]);
    ReleaseRecord(kWalkType, ids[i]);
  }
  // Index 3 was never asked for, so finding it would mean that the cache took in neighbours.
  EXPECT_FALSE(RecordCache_Find(kWalkType, ids[3], &index));
  ReleaseRecord(kWalkType, ids[1]);
  FlushRecordCache();
}

// The cache finds each id it holds however the ids fall on its index and
// however many entries a purge took out between them, and none it lost.
TEST_F(RecordsTest, TheCacheFindsEveryIdItHoldsAfterAPurgeOfOthers) {
  SetRecordCacheMode(true);
  std::vector<std::int32_t> ids;
  for (std::int32_t i = 1; i <= 1500; ++i) ids.push_back(i);
  // These ids all have the same low twelve bits, which crowds them together in an index that uses
  // the low bits. The smallest is 4103, so none repeats an id of the first group.
  for (std::int32_t i = 1; i <= 1500; ++i) ids.push_back(i * 4096 + 7);
  for (std::int32_t id : ids) {
    // The image is empty except for the id at byte 8. No such records are in the file, so an id
    // lost from the cache could not be quietly loaded again.
    std::uint8_t image[24] = {};
    std::memcpy(image + 8, &id, 4);
    RecordCache_Keep(kWalkType, image, sizeof image);
  }
  std::vector<std::int32_t> held;
  // Every third id is put in use, 1000 of the 3000, so the purge takes out two entries between
  // each pair that stays.
  for (std::size_t i = 0; i < ids.size(); i += 3) {
    ASSERT_NE(RecordCache_Use(kWalkType, ids[i]), nullptr);
    held.push_back(ids[i]);
  }
  EXPECT_TRUE(PurgeRecordCaches());
  ASSERT_EQ(RecordCaches[kWalkType].count, static_cast<std::int32_t>(held.size()));
  for (std::size_t i = 0; i < ids.size(); ++i) {
    std::int32_t index = -1;
    const bool found = RecordCache_Find(kWalkType, ids[i], &index);
    ASSERT_EQ(found, i % 3 == 0) << ids[i];
    if (!found) continue;
    const std::uint8_t* copy = RecordCaches[kWalkType].entries[index].copy;
    EXPECT_EQ(RecordImageId(copy), ids[i]);
    EXPECT_EQ(GetRecordSize(copy), 24);
  }
  // Released through the cache itself, since these records exist nowhere else.
  for (std::int32_t id : held) RecordCache_Release(kWalkType, id);
  FlushRecordCache();
}

TEST_F(RecordsTest, PurgeFreesUnusedCopiesOnly) {
  std::int32_t kept = AddWalkRecord(1, 1);
  std::int32_t unused = AddWalkRecord(1, 2);
  SetRecordCacheMode(true);
  std::uint8_t* held = UseRecord(kWalkType, kept);
  ReleaseRecord(kWalkType, RecordImageId(UseRecord(kWalkType, unused)));
  EXPECT_TRUE(PurgeRecordCaches());
  EXPECT_EQ(RecordCaches[kWalkType].count, 1);
  EXPECT_EQ(RecordCaches[kWalkType].entries[0].copy, held);
  // Nothing more can be freed, and the call says so; a true result here would tell the caller that
  // memory was gained.
  EXPECT_FALSE(PurgeRecordCaches());

  // In a busy cache the purge frees the unused copies that have a handle of
  // their own (a large record's); the small ones placed in the cache's
  // chunks stay until the cache is emptied.
  std::vector<std::uint8_t> large(70000);
  // A zeroed image under the id of a real record, so a later load from the file can be told apart
  // by its size.
  std::memcpy(large.data() + 8, &unused, 4);
  RecordCache_Keep(kWalkType, large.data(), static_cast<std::int32_t>(large.size()));
  std::int32_t index = -1;
  ASSERT_TRUE(RecordCache_Find(kWalkType, unused, &index));
  EXPECT_EQ(GetRecordSize(RecordCaches[kWalkType].entries[index].copy), 70000);
  RecordCaches[kWalkType].busy = 1;
  ReleaseRecord(kWalkType, kept);
  // Set again so that the purge sees a busy cache whatever the release did to the mark.
  RecordCaches[kWalkType].busy = 1;
  EXPECT_TRUE(PurgeBusyRecordCaches());
  RecordCaches[kWalkType].busy = 0;
  ASSERT_TRUE(RecordCache_Find(kWalkType, kept, &index));
  EXPECT_EQ(RecordCaches[kWalkType].entries[index].copy, held);
  ASSERT_TRUE(RecordCache_Find(kWalkType, unused, &index));
  // The entry stays in the table and only its copy is gone, so code that finds an entry must be
  // ready for a null copy.
  EXPECT_EQ(RecordCaches[kWalkType].entries[index].copy, nullptr);
  // Using such an entry reads the record from the file again.
  std::uint8_t* reloaded = UseRecord(kWalkType, unused);
  ASSERT_NE(reloaded, nullptr);
  EXPECT_EQ(RecordImageId(reloaded), unused);
  EXPECT_LT(GetRecordSize(reloaded), 70000) << "the file's record again";
  ReleaseRecord(kWalkType, unused);
  FlushRecordCache();
}

TEST_F(RecordsTest, PurgeThatOnlyShrinksACacheTableFreesMemory) {
  std::int32_t kept = AddWalkRecord(1, 1);
  SetRecordCacheMode(true);
  std::uint8_t* held = UseRecord(kWalkType, kept);
  ASSERT_NE(held, nullptr);
  ASSERT_GT(RecordCaches[kWalkType].capacity, 1);
  // The only copy is in use and cannot go, but cutting the table to one entry still frees memory,
  // so the purge reports true. The second call finds nothing left to cut.
  EXPECT_TRUE(PurgeRecordCaches());
  EXPECT_EQ(RecordCaches[kWalkType].capacity, 1);
  EXPECT_FALSE(PurgeRecordCaches());
  ReleaseRecord(kWalkType, kept);
  FlushRecordCache();
}

TEST_F(RecordsTest, PurgeStepsAreRegisteredWithTheMemoryManager) {
  std::int32_t id = AddWalkRecord(1, 1);
  SetRecordCacheMode(true);
  ReleaseRecord(kWalkType, RecordImageId(UseRecord(kWalkType, id)));
  EXPECT_EQ(GetRecordPosition(kWalkType, id), GetRecordPosition(kWalkType, id));
  EXPECT_NE(GetRecordPosition(kWalkType, id), 0);
  ASSERT_EQ(RecordCaches[kWalkType].count, 1);
  // The cache is not called directly here: the general purge reaches it through the step
  // registered with the memory manager.
  PurgeMemory();
  EXPECT_EQ(RecordCaches[kWalkType].count, 0);
  FlushRecordCache();
}

// Flags are changed inside an update and can be read outside one. Each call for a set id returns a
// higher number than the one before, so asking for one uses it up.
TEST_F(RecordsTest, FlagsAndSetIds) {
  std::int32_t id = AddWalkRecord(1, 1);
  ASSERT_TRUE(BeginUpdate());
  SetRecordFlag(kWalkType, id, 16);
  EndUpdate();
  EXPECT_EQ(GetRecordFlag(kWalkType, id, 16), 1);
  ASSERT_TRUE(BeginUpdate());
  ClearRecordFlag(kWalkType, id, 16);
  EndUpdate();
  EXPECT_EQ(GetRecordFlag(kWalkType, id, 16), 0);
  std::int32_t set = GetNextSetID(kRecordTypeJournal);
  EXPECT_GT(GetNextSetID(kRecordTypeJournal), set);
  // Position 0 means that there is no record.
  EXPECT_EQ(GetRecordPosition(kWalkType, 0), 0);
  EXPECT_NE(GetRecordPosition(kWalkType, id), 0);
}

// In record-cache mode a visit hands over the cache's copy of a record it
// holds, which may differ from the file, and the file's bytes of the others,
// which do not enter the cache.
TEST_F(RecordsTest, AVisitInCacheModeTakesTheCachesCopiesAndKeepsNoOthers) {
  std::vector<std::int32_t> ids;
  for (std::uint32_t v = 1; v <= 3; ++v) ids.push_back(AddWalkRecord(1, 200 + v));
  SetRecordCacheMode(true);
  std::uint8_t* held = UseRecord(kWalkType, ids[1]);
  const std::uint32_t changed = 999;
  // Written to the cached copy only and outside an update, so the file still holds 202 for this
  // record.
  std::memcpy(held + kWalkValueOffset, &changed, 4);
  ReleaseRecord(kWalkType, ids[1]);
  std::map<std::int32_t, std::uint32_t> seen;
  // The values are gathered by id, so the result does not depend on the order in which the records
  // are visited.
  VisitRecords(kWalkType, ids.data(), static_cast<std::int32_t>(ids.size()),
               [&seen](const std::uint8_t* r, std::int32_t) {
                 std::uint32_t value = 0;
                 std::memcpy(&value, r + kWalkValueOffset, 4);
                 seen[RecordImageId(r)] = value;
               });
  EXPECT_EQ(seen, (std::map<std::int32_t, std::uint32_t>{{ids[0], 201}, {ids[1], 999}, {ids[2], 203}}));
  EXPECT_EQ(RecordCaches[kWalkType].count, 1) << "only the record used before";
  FlushRecordCache();
}

}  // namespace
}  // namespace datatest
