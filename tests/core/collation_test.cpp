/*
 * Builds the collation table for each test, then checks the order it gives the bytes and the
 * comparison of whole strings, which returns -1, 0 or 1.
 */
#include "core/collation.h"

#include <gtest/gtest.h>

namespace {

class CollationTest : public ::testing::Test {
 protected:
  void SetUp() override { BuildCollationTable(); }
  void TearDown() override { DisposeCollationTable(); }
};

TEST_F(CollationTest, TheTableIsAnOrderOfEveryByte) {
  bool seen[kCollationTableSize] = {};
  for (int c = 0; c < kCollationTableSize; ++c) {
    // These two must stop the test on failure, because the value is used as an index into seen. In
    // range and without repeats, the values form a permutation.
    ASSERT_GE(CollationTable[c], 0);
    ASSERT_LT(CollationTable[c], kCollationTableSize);
    EXPECT_FALSE(seen[CollationTable[c]]) << c;
    seen[CollationTable[c]] = true;
  }
  EXPECT_EQ(CollationTable[0], 0);
  EXPECT_EQ(CollationTable[255], 255);  // outside the sort
  // The table keeps a before A, yet CompareNoCase treats the two as equal.
  EXPECT_LT(CollationTable[int{'a'}], CollationTable[int{'A'}]);
  EXPECT_LT(CollationTable[int{'A'}], CollationTable[int{'b'}]);
  EXPECT_LT(CollationTable[int{'9'}], CollationTable[int{'a'}]);
}

TEST_F(CollationTest, ComparesWithoutCaseAndPrefixesFirst) {
  struct Case {
    const char* a;
    const char* b;
    int result;
  };
  const Case cases[] = {
      {"Smith", "sMITH", 0}, {"", "", 0},          {"Smith", "Smithson", -1}, {"Smithson", "Smith", 1},
      {"", "a", -1},         {"apple", "Banana", -1}, {"b", "A", 1},            {"\xe9t\xe9", "\xc9T\xc9", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(CompareNoCase(c.a, c.b), c.result) << c.a << " / " << c.b;
}

}  // namespace
