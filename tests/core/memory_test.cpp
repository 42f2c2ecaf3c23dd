#include "core/memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

int gListPurges = 0;
int gCachePurges = 0;
int gBusyCachePurges = 0;
int gListPurgesThatFree = 0;
int gCachePurgesThatFree = 0;

bool PurgeLists() {
  ++gListPurges;
  if (gListPurgesThatFree == 0) return false;
  --gListPurgesThatFree;
  return true;
}
bool PurgeCache() {
  ++gCachePurges;
  if (gCachePurgesThatFree == 0) return false;
  --gCachePurgesThatFree;
  return true;
}
bool PurgeBusyCache() {
  ++gBusyCachePurges;
  return false;
}

class MemoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Reset();
  }
  void TearDown() override {
    Reset();
    ReleasePointerBlocks();
  }
  static void Reset() {
    FailNextAllocationsForTesting(0);
    SetRecordListPurgeHook(nullptr);
    SetRecordCachePurgeHook(nullptr);
    SetBusyRecordCachePurgeHook(nullptr);
    ReleaseMemoryReserve();
    gListPurges = gCachePurges = gBusyCachePurges = 0;
    gListPurgesThatFree = gCachePurgesThatFree = 0;
  }
  static bool AllBytesAre(const void* block, std::int32_t from, std::int32_t to, std::uint8_t value) {
    const auto* bytes = static_cast<const std::uint8_t*>(block);
    for (std::int32_t i = from; i < to; ++i) {
      if (bytes[i] != value) return false;
    }
    return true;
  }
};

TEST_F(MemoryTest, NewBlocksKnowTheirSizeAndAreZero) {
  for (std::int32_t size : {0, 1, 3, 4, 5, 8, 13, 4096}) {
    void* block = NewHandle(size);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(GetHandleSize(block), size);
    EXPECT_TRUE(AllBytesAre(block, 0, size, 0)) << size;
    DisposeHandle(block);
  }
  EXPECT_EQ(GetHandleSize(nullptr), 0);
}

TEST_F(MemoryTest, ResizingKeepsTheContentsAndZeroesWhatIsAdded) {
  struct Case {
    std::int32_t from, to;
    std::int32_t failures;  // resizing in place refused this many times
  };
  const Case cases[] = {{5, 100, 0}, {100, 5, 0}, {5, 5, 0}, {0, 12, 0}, {5, 100, 1}, {100, 5, 1}, {12, 0, 0}};
  for (const auto& c : cases) {
    void* block = NewHandle(c.from);
    FillBytes(block, c.from, 0xAB);
    FailNextAllocationsForTesting(c.failures);
    SetHandleSize(&block, c.to);
    std::int32_t kept = c.from < c.to ? c.from : c.to;
    EXPECT_EQ(GetHandleSize(block), c.to) << c.from << "->" << c.to;
    EXPECT_TRUE(AllBytesAre(block, 0, kept, 0xAB)) << c.from << "->" << c.to;
    EXPECT_TRUE(AllBytesAre(block, kept, c.to, 0)) << c.from << "->" << c.to;
    DisposeHandle(block);
  }
}

TEST_F(MemoryTest, ResizingANullVariableMakesABlock) {
  std::uint32_t* values = nullptr;
  SetHandleSize(&values, 8);
  ASSERT_NE(values, nullptr);
  EXPECT_EQ(GetHandleSize(values), 8);
  EXPECT_EQ(values[1], 0u);
  DisposeAndClear(&values);
  EXPECT_EQ(values, nullptr);
}

TEST_F(MemoryTest, DisposingIgnoresAddressesThatAreNotLiveBlocks) {
  std::int32_t before = LiveBlockCountForTesting();
  void* block = NewHandle(16);
  char local[16] = {};
  DisposeHandle(local);
  DisposeHandle(static_cast<char*>(block) + 4);
  DisposeHandle(nullptr);
  EXPECT_EQ(LiveBlockCountForTesting(), before + 1);
  void* variable = block;
  DisposeAndClear(&variable);
  DisposeAndClear(&variable);
  EXPECT_EQ(variable, nullptr);
  EXPECT_EQ(LiveBlockCountForTesting(), before);
  DisposeHandle(block);  // already gone
  EXPECT_EQ(LiveBlockCountForTesting(), before);
}

TEST_F(MemoryTest, CopiesMakeIndependentBlocks) {
  const char text[] = "abcdefg";
  void* original = nullptr;
  EXPECT_EQ(NewHandleFromBytes(text, 7, &original), 0);
  EXPECT_EQ(GetHandleSize(original), 7);
  void* copy = original;
  HandToHand(&copy);
  ASSERT_NE(copy, original);
  EXPECT_EQ(GetHandleSize(copy), 7);
  EXPECT_TRUE(AllBytesAre(copy, 0, 1, 'a'));
  static_cast<char*>(copy)[0] = 'z';
  EXPECT_EQ(static_cast<char*>(original)[0], 'a');

  std::int32_t before = LiveBlockCountForTesting();
  void* none = nullptr;
  HandToHand(&none);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(LiveBlockCountForTesting(), before);

  NewZeroedBlock(&copy, 3);
  EXPECT_EQ(GetHandleSize(copy), 3);
  EXPECT_TRUE(AllBytesAre(copy, 0, 3, 0));
  EXPECT_EQ(LiveBlockCountForTesting(), before);
  DisposeHandle(copy);
  DisposeHandle(original);
}

TEST_F(MemoryTest, FillAndMoveBytes) {
  std::vector<std::uint8_t> bytes(12, 0);
  FillBytes(bytes.data(), 7, 0x5A);
  EXPECT_TRUE(AllBytesAre(bytes.data(), 0, 7, 0x5A));
  EXPECT_TRUE(AllBytesAre(bytes.data(), 7, 12, 0));
  FillBytes(bytes.data(), 0, 1);
  FillBytes(bytes.data(), -3, 1);
  EXPECT_EQ(bytes[0], 0x5A);

  std::uint8_t run[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  MoveBytes(run, run + 2, 5);
  EXPECT_EQ(std::vector<std::uint8_t>(run, run + 8), (std::vector<std::uint8_t>{1, 2, 1, 2, 3, 4, 5, 8}));
  MoveBytes(run + 2, run, 5);
  EXPECT_EQ(std::vector<std::uint8_t>(run, run + 8), (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 4, 5, 8}));
}

TEST_F(MemoryTest, AFailedAllocationPurgesAndRetries) {
  SetRecordListPurgeHook(PurgeLists);
  SetRecordCachePurgeHook(PurgeCache);
  SetBusyRecordCachePurgeHook(PurgeBusyCache);
  gListPurgesThatFree = 1;
  FailNextAllocationsForTesting(1);
  void* block = NewHandle(10);
  EXPECT_EQ(GetHandleSize(block), 10);
  EXPECT_EQ(gListPurges, 1);
  EXPECT_EQ(gCachePurges, 1);
  EXPECT_EQ(gBusyCachePurges, 0);  // only when lists and cache freed nothing
  DisposeHandle(block);

  gCachePurgesThatFree = 1;
  EXPECT_EQ(PurgeMemory(), kPurgeFreedLists);
  EXPECT_EQ(gBusyCachePurges, 0);
}

TEST_F(MemoryTest, TheReserveIsTheLastResort) {
  SetBusyRecordCachePurgeHook(PurgeBusyCache);
  MakeMemoryReserve();
  ASSERT_TRUE(MemoryReserveExists());
  FailNextAllocationsForTesting(1);
  testing::internal::CaptureStderr();
  void* block = NewHandle(10);
  std::string shown = testing::internal::GetCapturedStderr();
  EXPECT_EQ(GetHandleSize(block), 10);
  EXPECT_FALSE(MemoryReserveExists());
  EXPECT_EQ(gBusyCachePurges, 1);
  EXPECT_EQ(shown, "DANGER:  Memory very low!: Please close all windows and save as soon as possible\n");
  DisposeHandle(block);

  MakeMemoryReserve();
  testing::internal::CaptureStderr();
  EXPECT_EQ(PurgeMemory(), kMemoryReserveSize);
  testing::internal::GetCapturedStderr();
}

TEST_F(MemoryTest, NothingToFreeEndsTheProgram) {
  testing::internal::CaptureStderr();
  EXPECT_EQ(PurgeMemory(), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Fatal Error: Out of memory.\n");
  EXPECT_FALSE(TryPurgeMemory());

  EXPECT_EXIT(
      {
        FailNextAllocationsForTesting(1);
        NewHandle(1000);
      },
      ::testing::ExitedWithCode(1),
      "Fatal Error: Out of memory.\nFatal Error: NewHandle got zero handle from GlobalAlloc\\(1004\\) mem 0\n");
  EXPECT_EXIT(NewHandle(-10), ::testing::ExitedWithCode(1), "GlobalAlloc\\(-6\\) mem 0");
}

// Sizes from -4 to -1 would leave room for the trailer alone: refused too.
TEST_F(MemoryTest, EveryNegativeSizeIsRefused) {
  EXPECT_EXIT(NewHandle(-1), ::testing::ExitedWithCode(1), "NewHandle got zero handle");
  EXPECT_EXIT(NewHandle(-4), ::testing::ExitedWithCode(1), "NewHandle got zero handle");
  EXPECT_EXIT(NewPtr(-3), ::testing::ExitedWithCode(1), "NewPtr");
  EXPECT_EXIT(
      {
        void* block = NewHandle(8);
        SetHandleSize(&block, -2);
      },
      ::testing::ExitedWithCode(1), "NewHandle got zero handle");
}

TEST_F(MemoryTest, PointerBlocksAreRememberedUntilDisposed) {
  CreatePointerBlockList();
  std::int32_t before = LiveBlockCountForTesting();
  void* first = NewPtr(6);
  void* second = NewPtr(0);
  void* third = NewPtr(32);
  EXPECT_EQ(PointerBlockCount(), 3);
  EXPECT_TRUE(AllBytesAre(third, 0, 32, 0));
  DisposePtr(second);
  EXPECT_EQ(PointerBlockCount(), 2);
  DisposePtr(second);
  EXPECT_EQ(PointerBlockCount(), 2);
  DisposeHandle(first);
  EXPECT_EQ(PointerBlockCount(), 1);
  ReleasePointerBlocks();
  EXPECT_EQ(PointerBlockCount(), 0);
  EXPECT_EQ(LiveBlockCountForTesting(), before - 1);  // the list itself went too
}

TEST_F(MemoryTest, AFailedPointerBlockNamesTheCall) {
  EXPECT_EXIT(
      {
        FailNextAllocationsForTesting(1);
        NewPtr(10);
      },
      ::testing::ExitedWithCode(1), "Fatal Error: Call to NewPtr\\(GlobalAlloc\\) failed.\n");
}

}  // namespace
