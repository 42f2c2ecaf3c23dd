// The record list store: growth and trimming, searches from either end, the
// capacity limit, extra blocks, nested holds against the memory purge, and
// the build frame with its stable multi-key sort over a real company file.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/memory.h"
#include "data/data_fixture.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "objects/field_dictionary.h"

namespace {

std::vector<std::int32_t> Values(std::int16_t n) {
  const std::int32_t* block = RecordListBlock(n);
  return {block, block + RecordListCount(n)};
}

class RecordListsTest : public ::testing::Test {
 protected:
  void TearDown() override {
    FreeAllRecordLists();
    for (std::int16_t n = 0; n < kRecordListCount; ++n) {
      while (IsRecordListInUse(n)) ReleaseRecordList(n);
      SetRecordListCase(n, nullptr);
    }
    SetListIncompleteFlag(false);
  }
};

TEST_F(RecordListsTest, GrowsByDoublingAndTrimsToTheExactSize) {
  ResetRecordList(7);
  EXPECT_TRUE(IsRecordListBuilt(7));
  EXPECT_TRUE(IsRecordListInUse(7));
  for (std::int32_t i = 0; i < 100; ++i) AppendToRecordList(7, i);
  EXPECT_EQ(RecordListArray(7).capacity, 100);
  // Inserting at the front of a full list grows it and shifts every value.
  EXPECT_EQ(InsertIntoRecordList(7, -5, 0), 101);
  EXPECT_EQ(RecordListArray(7).capacity, 200);
  EXPECT_EQ(Values(7)[0], -5);
  EXPECT_EQ(Values(7)[100], 99);
  for (std::int32_t i = 101; i < 201; ++i) AppendToRecordList(7, i);
  EXPECT_EQ(RecordListArray(7).capacity, 400);
  TrimRecordList(7);
  EXPECT_EQ(RecordListArray(7).capacity, 201);
  EXPECT_EQ(GetHandleSize(RecordListBlock(7)), 201 * 4);
  EXPECT_FALSE(IsRecordListInUse(7));

  // A reset at once trimmed is a built, empty list.
  ResetRecordList(8);
  TrimRecordList(8);
  EXPECT_TRUE(IsRecordListBuilt(8));
  EXPECT_EQ(RecordListCount(8), 0);
}

TEST_F(RecordListsTest, SearchesFindTheLastOrFirstOccurrence) {
  const std::int32_t values[] = {4, 9, 4, 0, -1};
  SetRecordListFromArray(values, 5, 3);
  EXPECT_EQ(FindInRecordList(4, 3), 2);
  EXPECT_EQ(FindFirstInRecordList(4, 3), 0);
  EXPECT_EQ(FindInRecordList(77, 3), -1);
  EXPECT_FALSE(IsInRecordList(77, 4));  // an unbuilt list searches as empty
  RemoveFromRecordList(3, 4);
  EXPECT_EQ(Values(3), (std::vector<std::int32_t>{4, 9, 0, -1}));
  RemoveFromRecordList(3, 77);
  EXPECT_EQ(RecordListCount(3), 4);

  IntArray copy;
  CopyRecordListToIntArray(copy, 3);
  EXPECT_EQ(copy.count, 4);
  EXPECT_EQ(copy.capacity, 4);
  AppendRecordListToList(3, 3);
  EXPECT_EQ(Values(3), (std::vector<std::int32_t>{4, 9, 0, -1, 4, 9, 0, -1}));
  FreeIntArray(copy);
}

TEST_F(RecordListsTest, AFullArrayAtTheCapacityLimitRefusesTheValue) {
  IntArray array;
  InitIntArray(array);
  std::int32_t* const block = array.block;
  array.capacity = kMaxIntArrayCapacity;
  array.count = kMaxIntArrayCapacity;
  EXPECT_EQ(AppendToIntArray(array, 1), kMaxIntArrayCapacity);
  EXPECT_TRUE(ListIncompleteFlag());
  EXPECT_EQ(array.block, block);
  // The largest block stays inside what a 32-bit block size can describe.
  EXPECT_LE(static_cast<std::size_t>(kMaxIntArrayCapacity) * 4, 0x7FFFFFFFu - 16);
  array.count = 0;
  FreeIntArray(array);
}

TEST_F(RecordListsTest, ExtraBlocksGoWithTheirOwnListsOnly) {
  for (std::int16_t n : {kItemLocationPairsList, kReportBlockList, kSlipGroupsList}) {
    ResetRecordList(n);
    NewZeroedBlock(RecordListExtraBlock(n), 16);
  }
  ResetRecordList(5);
  EXPECT_EQ(RecordListExtraBlock(5), nullptr);
  FreeRecordList(5);
  EXPECT_NE(*RecordListExtraBlock(kReportBlockList), nullptr);
  FreeRecordList(kReportBlockList);
  EXPECT_EQ(*RecordListExtraBlock(kReportBlockList), nullptr);
  EXPECT_NE(*RecordListExtraBlock(kSlipGroupsList), nullptr);
}

TEST_F(RecordListsTest, ANestedBuildDuringAWalkKeepsTheListFromThePurge) {
  SetRecordListPurgeHook(PurgeRecordLists);
  SetRecordListCase(20, [](std::int16_t n) {
    for (std::int32_t id = 1; id <= 300; ++id) AppendToRecordList(n, id);
  });
  SetRecordListCase(21, [](std::int16_t n) {
    BuildRecordList(20);  // a case walking another list builds it nested
    AppendToRecordList(n, 1);
  });
  BuildRecordList(20);
  std::int64_t sum = 0;
  {
    RecordListInUse walk(20);
    for (std::int32_t i = 0; i < RecordListCount(20); ++i) {
      if (i == 150) {
        BuildRecordList(20);
        BuildRecordList(21);
        EXPECT_EQ(PurgeMemory(), kPurgeFreedLists);  // list 21 goes, list 20 stays
      }
      sum += RecordListBlock(20)[i];
    }
    EXPECT_TRUE(IsRecordListInUse(20));
    EXPECT_FALSE(IsRecordListBuilt(21));
  }
  EXPECT_EQ(sum, 300 * 301 / 2);
  EXPECT_FALSE(IsRecordListInUse(20));
  PurgeMemory();
  EXPECT_FALSE(IsRecordListBuilt(20));
  SetRecordListPurgeHook(nullptr);
}

TEST_F(RecordListsTest, AListWithoutACaseBuildsEmpty) {
  const std::int32_t values[] = {1, 2};
  SetRecordListFromArray(values, 2, 331);
  TrimRecordList(331);
  BuildRecordList(331);
  EXPECT_TRUE(IsRecordListBuilt(331));
  EXPECT_EQ(RecordListCount(331), 0);
  EXPECT_FALSE(IsRecordListInUse(331));
}

// The sort over records of the walk type: key A the 32-bit value at 16,
// key B a second value at 20.
class RecordListSortTest : public datatest::DataTest {
 protected:
  static constexpr std::int32_t kFieldA = datatest::kWalkType * kFieldsPerTable + 50;
  static constexpr std::int32_t kFieldB = datatest::kWalkType * kFieldsPerTable + 51;

  void SetUp() override {
    DataTest::SetUp();
    AllocFieldTables();
    RegisterDataField(kFieldA, 16, 0, kFormatDate, 4, 0);
    RegisterDataField(kFieldB, 20, 0, kFormatDate, 4, 0);
  }
  void TearDown() override {
    FreeAllRecordLists();
    FreeFieldTables();
    SetRecordListCase(30, nullptr);
    DataTest::TearDown();
  }

  std::int32_t Add(std::uint32_t a, std::uint32_t b) {
    const std::int32_t id = AddWalkRecord(1, a);
    EXPECT_TRUE(BeginUpdate());
    std::memcpy(UseRecord(datatest::kWalkType, id) + 20, &b, 4);
    ReleaseRecord(datatest::kWalkType, id);
    EndUpdate();
    return id;
  }

  static void SetKeys(std::int32_t flagsA, std::int32_t flagsB, int count) {
    SortKeyEntry* keys = nullptr;
    NewZeroedBlock(&keys, static_cast<std::int32_t>(sizeof(SortKeyEntry)) * 2);
    keys[0] = {kFieldA, {-1, -1}, flagsA};
    keys[1] = {kFieldB, {-1, -1}, flagsB};
    SetSortKeys(keys, count, datatest::kWalkType);
  }
};

std::vector<std::int32_t> buildOrder;
std::int32_t keyFlags[2];
int keyCount;

void AppendBuildOrder(std::int16_t n) {
  for (std::int32_t id : buildOrder) AppendToRecordList(n, id);
}

TEST_F(RecordListSortTest, SortsStablyOnSeveralKeys) {
  const std::int32_t r1 = Add(2, 5), r2 = Add(1, 9), r3 = Add(2, 1), r4 = Add(1, 9), r5 = Add(2, 5);
  const std::vector<std::int32_t> made = {r1, r2, r3, r4, r5};
  const std::vector<std::int32_t> byFirstKey = {r2, r4, r1, r3, r5};
  SetRecordListCase(30, [](std::int16_t n) {
    AppendBuildOrder(n);
    SetKeys(keyFlags[0], keyFlags[1], keyCount);
    BuildRecordList(31);  // a nested build keeps the outer sort keys
  });
  struct Case {
    std::int32_t flagsA, flagsB;
    int count;
    std::vector<std::int32_t> order, expected;
  };
  const Case cases[] = {
      {0, 0, 1, made, {r2, r4, r1, r3, r5}},
      {kSortKeyDescending, 0, 1, made, {r1, r3, r5, r2, r4}},
      {0, 0, 2, made, {r2, r4, r3, r1, r5}},
      {0, kSortKeyDescending, 2, made, {r2, r4, r1, r5, r3}},
      // The walk already ordered the first key: only runs of neighbours equal
      // on it are sorted, the runs keep their places.
      {kSortKeyAlreadyInOrder, 0, 2, byFirstKey, {r2, r4, r3, r1, r5}},
      {kSortKeyAlreadyInOrder, 0, 2, {r1, r3, r2, r5, r4}, {r3, r1, r2, r5, r4}},
      {kSortKeyAlreadyInOrder, kSortKeyAlreadyInOrder, 2, made, made},
  };
  for (const Case& c : cases) {
    keyFlags[0] = c.flagsA;
    keyFlags[1] = c.flagsB;
    keyCount = c.count;
    buildOrder = c.order;
    BuildRecordList(30);
    EXPECT_EQ(Values(30), c.expected) << c.flagsA << " " << c.flagsB << " " << c.count;
  }
}

// The sort reads its keys from the snapshot the build holds; inside an
// update that is the update's own, changes not yet committed included.
TEST_F(RecordListSortTest, AListBuiltInsideAnUpdateSortsOnTheValuesTheUpdateChanged) {
  const std::int32_t first = Add(1, 0), second = Add(2, 0);
  SetRecordListCase(30, [](std::int16_t n) {
    AppendBuildOrder(n);
    SetKeys(0, 0, 1);
  });
  buildOrder = {first, second};
  ASSERT_TRUE(BeginUpdate());
  const std::uint32_t later = 3;
  std::memcpy(UseRecord(datatest::kWalkType, first) + 16, &later, 4);
  ReleaseRecord(datatest::kWalkType, first);
  BuildRecordList(30);
  EXPECT_EQ(Values(30), (std::vector<std::int32_t>{second, first}));
  EndUpdate();
}

TEST_F(RecordListSortTest, CriteriaFollowTheComparisonCodes) {
  const std::int32_t id = Add(10, 0);
  SetFieldDescriptor(0, datatest::kWalkType, -1, 16, 0, 5);
  SetFieldDescriptor(1, datatest::kWalkType, -1, 16, 1, 0);  // bit 1 of 10 is set
  struct Case {
    std::int16_t descriptor;
    std::int32_t comparison, operand;
    bool passes;
  };
  const Case cases[] = {{0, kLess, 11, true},         {0, kLess, 10, false},  {0, kLessOrEqual, 10, true},
                        {0, kEqual, 10, true},        {0, kEqual, 9, false},  {0, kGreaterOrEqual, 11, false},
                        {0, kGreater, 9, true},       {0, kNotEqual, 10, false}, {1, kEqual, 1, true}};
  for (const Case& c : cases) {
    std::uint8_t operand[8] = {};
    std::memcpy(operand, &c.operand, 4);
    SetFieldCriterion(0, c.descriptor, c.comparison, operand);
    SetCriteriaCount(1);
    EXPECT_EQ(RecordMatchesCriteria(id), c.passes) << c.descriptor << " " << c.comparison << " " << c.operand;
  }
  SetCriteriaCount(0);
  EXPECT_TRUE(RecordMatchesCriteria(id));
}

}  // namespace
