#include <cstring>

#include "data/key_walks.h"
#include "data/record_navigation.h"
#include "data_fixture.h"

namespace datatest {
namespace {

// Index 3 of the walk type orders by kind, value, id:
//   (1,10) a, (1,20) b, (1,20) c, (1,30) d, (2,5) e
class WalksTest : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    a_ = AddWalkRecord(1, 10);
    d_ = AddWalkRecord(1, 30);
    b_ = AddWalkRecord(1, 20);
    e_ = AddWalkRecord(2, 5);
    c_ = AddWalkRecord(1, 20);
    prefix_ = WalkPrefix(1, 20);
  }

  std::int16_t n() const { return static_cast<std::int16_t>(prefix_.size()); }

  std::int32_t a_, b_, c_, d_, e_;
  std::vector<std::uint8_t> prefix_;
};

TEST_F(WalksTest, FindRecordInEveryMode) {
  struct { std::int16_t mode; std::int32_t first; std::int32_t last; } cases[] = {
      {kRelationLess, a_, a_},
      {kRelationLessOrEqual, a_, c_},
      {kRelationEqual, b_, c_},
      {kRelationGreaterOrEqual, b_, e_},
      {kRelationGreater, d_, e_},
  };
  for (auto& c : cases) {
    EXPECT_EQ(FindRecordId(kWalkType, 3, prefix_.data(), n(), c.mode), c.first) << "mode " << c.mode;
    EXPECT_EQ(FindLastRecordId(kWalkType, 3, prefix_.data(), n(), c.mode), c.last) << "mode " << c.mode;
    EXPECT_EQ(GetRecordRefByKey(kWalkType, 3, prefix_.data(), n(), c.mode), c.first) << "mode " << c.mode;
    EXPECT_EQ(FindLastKeyRecordId(kWalkType, 3, prefix_.data(), n(), c.mode), c.last) << "mode " << c.mode;
  }
  for (std::int32_t id : {a_, b_, c_, d_, e_}) EXPECT_FALSE(DMReleaseRecord(CompanyFile.db, kWalkType, id)) << id;
}

// One search tells whether any key of a kind has a value in a range.
TEST_F(WalksTest, AKindsValuesAreFoundInARangeUpToBothEnds) {
  struct {
    std::int16_t kind;
    std::int32_t low, high;
    bool found;
  } cases[] = {
      {1, 0, 9, false},  {1, 0, 10, true},  {1, 10, 10, true}, {1, 11, 19, false}, {1, 21, 30, true},
      {1, 30, 30, true}, {1, 31, 99, false}, {2, 1, 4, false},  {2, 5, 5, true},    {3, 0, 1000, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(KeyWithKindAndValueInRange(kWalkType, 3, c.kind, c.low, c.high), c.found)
        << "kind " << c.kind << " from " << c.low << " to " << c.high;
  }
}

TEST_F(WalksTest, PrefixSearchesWithoutACompanyFileFindNothing) {
  CloseCompanyFile();
  const std::uint8_t* p = prefix_.data();
  std::int32_t found[] = {
      FindRecordId(kWalkType, 3, p, n(), kRelationEqual),
      FindLastRecordId(kWalkType, 3, p, n(), kRelationEqual),
      NextMatchingRecordId(kWalkType, 3, p, n(), kRelationEqual),
      PrevMatchingRecordId(kWalkType, 3, p, n(), kRelationEqual),
      FindRecordBatchId(kWalkType, 3, p, n(), kRelationEqual),
      NextMatchingRecordBatchId(kWalkType, 3, p, n(), kRelationEqual),
      GetRecordRefByKey(kWalkType, 3, p, n(), kRelationEqual),
      FindLastKeyRecordId(kWalkType, 3, p, n(), kRelationEqual),
  };
  for (std::int32_t id : found) EXPECT_EQ(id, 0);
  EXPECT_TRUE(alertsShown.empty());
  EXPECT_EQ(ProgramFailureFlag, 0);
}

TEST_F(WalksTest, ModesThatFindNothing) {
  auto low = WalkPrefix(0, 0);
  auto high = WalkPrefix(3, 0);
  EXPECT_EQ(FindRecordId(kWalkType, 3, low.data(), 6, kRelationLess), 0);
  EXPECT_EQ(FindRecordId(kWalkType, 3, low.data(), 6, kRelationEqual), 0);
  EXPECT_EQ(FindRecordId(kWalkType, 3, high.data(), 6, kRelationGreaterOrEqual), 0);
  EXPECT_EQ(FindLastRecordId(kWalkType, 3, high.data(), 6, kRelationGreaterOrEqual), 0);
  EXPECT_EQ(GetRecordRefByKey(kWalkType, 3, low.data(), 6, kRelationEqual), 0);
}

TEST_F(WalksTest, PrefixWalksForwardBackwardAndInBatches) {
  std::uint8_t* record = FindRecord(kWalkType, 3, prefix_.data(), n(), kRelationEqual);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(RecordImageId(record), b_);
  ReleaseRecord(kWalkType, b_);
  EXPECT_EQ(NextMatchingRecordId(kWalkType, 3, prefix_.data(), n(), kRelationEqual), c_);
  EXPECT_EQ(NextMatchingRecordId(kWalkType, 3, prefix_.data(), n(), kRelationEqual), 0);

  EXPECT_EQ(FindLastRecordId(kWalkType, 3, prefix_.data(), n(), kRelationEqual), c_);
  EXPECT_EQ(PrevMatchingRecordId(kWalkType, 3, prefix_.data(), n(), kRelationEqual), b_);
  EXPECT_EQ(PrevMatchingRecordId(kWalkType, 3, prefix_.data(), n(), kRelationEqual), 0);

  ASSERT_TRUE(StartIndexBatch(kWalkType, 3));
  EXPECT_EQ(FindRecordBatchId(kWalkType, 3, prefix_.data(), n(), kRelationEqual), b_);
  EXPECT_EQ(NextMatchingRecordBatchId(kWalkType, 3, prefix_.data(), n(), kRelationEqual), c_);
  EXPECT_EQ(NextMatchingRecordBatchId(kWalkType, 3, prefix_.data(), n(), kRelationEqual), 0);
  // The walk stopped at d, the first key above the prefix, rather than
  // reading on to the end of the index.
  EXPECT_EQ(NextRecordBatchId(kWalkType, 3), e_);
  EXPECT_TRUE(EndIndexBatch(kWalkType, 3));

  EXPECT_EQ(FirstRecordId(kWalkType, 0), a_);
  EXPECT_EQ(NextRecordId(kWalkType, 0), d_);
  EXPECT_EQ(LastRecordId(kWalkType, 3), e_);
  EXPECT_EQ(PrevRecordId(kWalkType, 3), d_);
}

TEST_F(WalksTest, LongPrefixAndPositions) {
  std::vector<std::uint8_t> longPrefix(300, 0);
  std::memcpy(longPrefix.data(), prefix_.data(), 6);
  EXPECT_EQ(FindRecordId(kWalkType, 3, longPrefix.data(), 300, kRelationGreaterOrEqual), b_);

  EXPECT_EQ(FindRecordId(kWalkType, 3, prefix_.data(), n(), kRelationEqual), b_);
  std::int32_t saved = 0;
  ASSERT_TRUE(GetCurrentPosition(kWalkType, 3, &saved));
  EXPECT_EQ(FirstRecordId(kWalkType, 3), a_);
  ASSERT_TRUE(SetCurrentPosition(kWalkType, 3, saved));
  EXPECT_EQ(NextMatchingRecordId(kWalkType, 3, prefix_.data(), n(), kRelationEqual), c_);

  ASSERT_TRUE(PositionOnRecord(kWalkType, 3, d_));
  EXPECT_EQ(NextRecordId(kWalkType, 3), e_);
  EXPECT_EQ(PositionOnRecord(kWalkType, 3, 999), 0);

  EXPECT_EQ(GetKey(kWalkType, c_), 1);
  EXPECT_EQ(GetKey(kWalkType, 999), 0);
  EXPECT_EQ(GetKey(kWalkType, 0), 0);
}

TEST_F(WalksTest, FindRecordInIndexPassesOverDuplicates) {
  std::uint8_t* record = FindRecordInIndex(kWalkType, 3, c_);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(RecordImageId(record), c_);
  ReleaseRecord(kWalkType, c_);
  EXPECT_FALSE(DMReleaseRecord(CompanyFile.db, kWalkType, b_));
  EXPECT_EQ(NextRecordId(kWalkType, 3), d_);
  EXPECT_EQ(FindRecordInIndex(kWalkType, 3, 0), nullptr);
}

TEST_F(WalksTest, KeysTransformAndComeBack) {
  std::uint8_t key[kKeyBufferSize] = {};
  ASSERT_EQ(BuildKey(kWalkType, 3, b_, key), 1);
  std::uint8_t native[kKeyBufferSize];
  std::memcpy(native, key, sizeof native);
  UntransformKey(kWalkType, 3, kKeyResultNative, native, GetKeyLength(kWalkType, 3));
  EXPECT_EQ(std::memcmp(native, prefix_.data(), 6), 0);
  std::int32_t id = 0;
  KeyBufferRecordId(kWalkType, 3, native, &id);
  EXPECT_EQ(id, b_);
  TransformKey(kWalkType, 3, native, GetKeyLength(kWalkType, 3));
  EXPECT_EQ(std::memcmp(native, key, 10), 0);
  EXPECT_EQ(BuildKey(kWalkType, 3, 999, key), 0);

  std::int16_t length = kKeyBufferSize;
  std::int32_t position = 0;
  ASSERT_TRUE(FirstKey(kWalkType, 3, kKeyResultNative, key, &length, &position));
  EXPECT_EQ(length, 10);
  EXPECT_EQ(FirstKeyRecordId(kWalkType, 3), a_);
  EXPECT_EQ(LastKeyRecordId(kWalkType, 3), e_);
}

TEST_F(WalksTest, DuplicateIndexesNeedFourMoreBytes) {
  // Index 2 of journal lines holds no id, so its entries may repeat.
  EXPECT_TRUE(IndexAllowsDuplicates(kRecordTypeJournal, 2));
  EXPECT_FALSE(IndexAllowsDuplicates(kWalkType, 3));
  std::uint8_t key[kKeyBufferSize];
  std::int16_t length = 12;
  std::int32_t position = 0;
  EXPECT_EQ(FirstKey(kRecordTypeJournal, 2, 0, key, &length, &position), 0);
  EXPECT_EQ(length, 12);
  length = 8;
  EXPECT_DEATH(FirstKey(kRecordTypeJournal, 2, 0, key, &length, &position), "");
}

}  // namespace
}  // namespace datatest
