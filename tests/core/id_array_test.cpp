#include "core/id_array.h"

#include <gtest/gtest.h>

#include "core/memory.h"

namespace {

TEST(IdArray, AppendsGrowsAndReads) {
  IdArray array;
  IdArray_Append(&array, 0);  // zero is never kept
  EXPECT_EQ(array.values, nullptr);
  for (std::int32_t id = 1; id <= 21; ++id) IdArray_Append(&array, id);
  EXPECT_EQ(array.count, 21);
  EXPECT_EQ(array.capacity, 120);  // 20 at first, then grown by 100
  EXPECT_EQ(IdArray_At(&array, 0), 1);
  EXPECT_EQ(IdArray_At(&array, 20), 21);
  EXPECT_EQ(IdArray_At(&array, -1), 0);
  EXPECT_EQ(IdArray_At(&array, 21), 0);
  EXPECT_TRUE(IdArray_Contains(&array, 7));
  EXPECT_FALSE(IdArray_Contains(&array, 22));
  IdArray_Free(&array);
  EXPECT_EQ(array.count, 0);
  EXPECT_EQ(array.values, nullptr);
}

TEST(IdArray, AssignsACopyAndComparesAsSets) {
  auto* block = static_cast<std::int32_t*>(NewHandle(3 * 4));
  block[0] = 5;
  block[1] = 9;
  block[2] = 7;
  IdArray array;
  IdArray_Assign(&array, block, 3);
  EXPECT_NE(array.values, block);
  EXPECT_EQ(array.capacity, 3);
  const std::int32_t same[] = {7, 5, 9};
  const std::int32_t other[] = {7, 5, 8};
  EXPECT_TRUE(IdArray_SameAs(&array, same, 3));
  EXPECT_FALSE(IdArray_SameAs(&array, other, 3));
  EXPECT_FALSE(IdArray_SameAs(&array, same, 2));
  IdArray_Assign(&array, block, 50);  // never more than the block holds
  EXPECT_EQ(array.count, 3);
  IdArray_Assign(&array, nullptr, 0);
  EXPECT_EQ(array.values, nullptr);
  DisposeHandle(block);
}

}  // namespace
