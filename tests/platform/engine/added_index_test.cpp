// An index added to a company file that holds records already: filled from
// them, kept by later writes, refused to a program that shares the file,
// and gone again when its update is aborted.
#include <cstring>
#include <vector>

#include "engine_fixture.h"

namespace enginetest {
namespace {

using Ids = std::vector<std::int32_t>;

constexpr std::int16_t kAdded = 7;  // the 32-bit field, then the id
const DMIndexDef kAddedDef = {kType, kAdded, {{kDMSegUnsigned, 4, kU32}, {kDMSegId, 4, 8}}};

class AddedIndexes : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Add({1, 0, 30, 0.0, "c", "c"});  // 1
    Add({2, 0, 10, 0.0, "a", "a"});  // 2
    Add({3, 0, 20, 0.0, "b", "b"});  // 3
  }

  Ids WalkAdded() {
    std::uint8_t key[kDMKeyBufferSize];
    std::int32_t pos = 0;
    Ids ids;
    for (int ok = DMFirstKey(db_, kType, kAdded, 0, key, 8, &pos); ok;
         ok = DMNextKey(db_, kType, kAdded, 0, key, 8, &pos)) {
      ids.push_back(pos);
    }
    return ids;
  }

  bool AddInUpdate() {
    EXPECT_TRUE(DMLockFile(db_) && DMBeginTransaction(db_));
    return DMAddIndex(db_, &kAddedDef) != 0;
  }

  void Reopen(std::int16_t exclusive) {
    ASSERT_TRUE(DMCloseDataFile(db_, 0));
    const std::int16_t mode = exclusive ? kDMOpenSingleUser : kDMOpenShared;
    ASSERT_TRUE(DMOpenDataFile(db_, path_.c_str(), "company", exclusive, 1, mode)) << DMGetError(db_);
    ASSERT_TRUE(OpenAllFiles(db_));
  }
};

TEST_F(AddedIndexes, TheRecordsThereAndThoseWrittenAfterHaveTheirKeys) {
  EXPECT_EQ(DMGetKeyLength(db_, kType, kAdded), 0);
  ASSERT_TRUE(AddInUpdate()) << DMGetError(db_);
  // A record made in the same update, before its keys were stored.
  std::int32_t fresh = 0;
  ASSERT_TRUE(DMNewRecord(db_, kType, 7, &fresh));
  std::uint8_t* r = DMUseRecord(db_, kType, fresh, nullptr);
  Fill(r, {4, 0, 15, 0.0, "d", "d"});
  ASSERT_TRUE(DMReleaseRecord(db_, kType, fresh));
  EXPECT_EQ(WalkAdded(), (Ids{2, fresh, 3, 1}));
  ASSERT_TRUE(DMCommitTransaction(db_) && DMUnlockFile(db_));

  Reopen(0);
  EXPECT_EQ(DMGetKeyLength(db_, kType, kAdded), 8);
  const std::int32_t later = Add({5, 0, 25, 0.0, "e", "e"});
  EXPECT_EQ(WalkAdded(), (Ids{2, fresh, 3, later, 1}));
  EXPECT_TRUE(DMVerifyFile(db_, kType)) << DMGetError(db_);
  // The other indexes are as they were.
  std::uint8_t key[kDMKeyBufferSize];
  std::int32_t pos = 0;
  ASSERT_TRUE(DMFirstKey(db_, kType, 3, 0, key, 20, &pos));
  EXPECT_EQ(pos, 2);
}

TEST_F(AddedIndexes, OnlyAProgramWithTheFileAloneMayAddOne) {
  Reopen(0);
  DMHandle other = StartEngine();
  ASSERT_TRUE(DMOpenDataFile(other, path_.c_str(), "company", 0, 1, kDMOpenShared)) << DMGetError(other);
  EXPECT_FALSE(AddInUpdate());
  EXPECT_EQ(DMGetError(db_), kDMErrHeldElsewhere);
  EXPECT_TRUE(DMAbortTransaction(db_) && DMUnlockFile(db_));
  EXPECT_EQ(DMGetKeyLength(db_, kType, kAdded), 0);
  DMExit(other);
}

TEST_F(AddedIndexes, AnAbortedUpdateTakesTheIndexAway) {
  ASSERT_TRUE(AddInUpdate()) << DMGetError(db_);
  ASSERT_TRUE(DMAbortTransaction(db_) && DMUnlockFile(db_));
  EXPECT_EQ(DMGetKeyLength(db_, kType, kAdded), 0);
  // Writes after the abort keep no keys of it, and the file checks clean.
  Add({6, 0, 5, 0.0, "f", "f"});
  EXPECT_TRUE(DMVerifyFile(db_, kType)) << DMGetError(db_);
  Reopen(1);
  EXPECT_EQ(DMGetKeyLength(db_, kType, kAdded), 0);
  ASSERT_TRUE(AddInUpdate()) << DMGetError(db_);
  ASSERT_TRUE(DMCommitTransaction(db_) && DMUnlockFile(db_));
  EXPECT_EQ(WalkAdded(), (Ids{4, 2, 3, 1}));
  EXPECT_TRUE(DMVerifyFile(db_, kType)) << DMGetError(db_);
}

TEST_F(AddedIndexes, AnIndexTheFileHasOrABadDefinitionIsRefused) {
  const DMIndexDef taken = {kType, 2, {{kDMSegUnsigned, 4, kU32}}};
  const DMIndexDef badWidth = {kType, 8, {{kDMSegUnsigned, 3, kU32}}};
  const DMIndexDef badType = {0, 8, {{kDMSegUnsigned, 4, kU32}}};
  for (const DMIndexDef* def : {&taken, &badWidth, &badType}) {
    EXPECT_FALSE(DMAddIndex(db_, def)) << def->index;
    EXPECT_EQ(DMGetError(db_), kDMErrBadArgument) << def->index;
  }
  EXPECT_EQ(DMGetKeyLength(db_, kType, 8), 0);
  EXPECT_TRUE(DMVerifyFile(db_, kType)) << DMGetError(db_);
}

}  // namespace
}  // namespace enginetest
