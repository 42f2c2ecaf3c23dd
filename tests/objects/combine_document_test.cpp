// Combining two accounts of a real company file: the merge steps move the
// references of the merged account to the kept one and the merged account
// goes, in one update; the same account twice, an unset or a vanished
// account refuse the combine with their error codes and change nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "data/record_navigation.h"
#include "objects/combine_document.h"
#include "objects/objects_fixture.h"

namespace {

using namespace datatest;

constexpr std::int16_t kAccountType = 4;

std::uint32_t ReferenceOf(std::int32_t id) {
  std::uint32_t value;
  std::memcpy(&value, UseRecord(kWalkType, id) + kWalkValueOffset, 4);
  ReleaseRecord(kWalkType, id);
  return value;
}

// Walk-type records hold an account id at offset 16; step 1 moves them.
class AccountCombine : public CombineDocument {
 public:
  AccountCombine(std::int32_t kept, std::int32_t merged)
      : CombineDocument(new RecordObject(kAccountType, kept, 0, 0), new RecordObject(kAccountType, merged, 0, 0)) {}
  void MergeStep(int step) override {
    ++steps;
    if (step != 1) return;
    std::vector<std::int32_t> ids;
    for (std::int32_t id = FirstRecordId(kWalkType, 3); id != 0; id = NextRecordId(kWalkType, 3)) ids.push_back(id);
    const auto merged = static_cast<std::uint32_t>(Merged().GetId());
    const auto kept = static_cast<std::uint32_t>(Kept().GetId());
    for (std::int32_t id : ids) {
      if (ReferenceOf(id) != merged) continue;
      std::memcpy(UseRecord(kWalkType, id) + kWalkValueOffset, &kept, 4);
      ReleaseRecord(kWalkType, id);
    }
  }
  int steps = 0;
};

class CombineDocumentTest : public ObjectsTest {
 protected:
  std::int32_t AddAccount() {
    EXPECT_TRUE(BeginUpdate());
    std::int32_t id = 0;
    NewRecord(kAccountType, 7, &id);
    EndUpdate();
    return id;
  }
};

TEST_F(CombineDocumentTest, TheMergedAccountsReferencesMoveAndItGoes) {
  const std::int32_t kept = AddAccount(), merged = AddAccount();
  const std::int32_t r1 = AddWalkRecord(1, static_cast<std::uint32_t>(merged));
  const std::int32_t r2 = AddWalkRecord(1, static_cast<std::uint32_t>(kept));
  const std::int32_t r3 = AddWalkRecord(2, static_cast<std::uint32_t>(merged));
  AccountCombine combine(kept, merged);
  EXPECT_EQ(combine.Combine(), 1);
  EXPECT_EQ(combine.steps, kCombineMergeSteps);
  for (std::int32_t r : {r1, r2, r3}) EXPECT_EQ(ReferenceOf(r), static_cast<std::uint32_t>(kept));
  EXPECT_EQ(GetKey(kAccountType, merged), 0);
  EXPECT_NE(GetKey(kAccountType, kept), 0);
  EXPECT_EQ(GetUpdateNesting(), 0);
}

TEST_F(CombineDocumentTest, ACombineThatCannotRunChangesNothing) {
  const std::int32_t kept = AddAccount(), other = AddAccount(), gone = AddAccount();
  ASSERT_TRUE(BeginUpdate());
  DeleteRecord(kAccountType, gone);
  EndUpdate();
  const std::int32_t reference = AddWalkRecord(1, static_cast<std::uint32_t>(other));
  struct Case {
    std::int32_t kept, merged;
    std::int32_t keptError, mergedError;
  };
  const Case cases[] = {
      {kept, kept, 0, kCombineSameRecord},
      {kept, 0, 0, kCombineRecordMissing},
      {gone, other, kCombineRecordMissing, 0},
      {0, other, kCombineRecordMissing, 0},
  };
  for (const Case& c : cases) {
    AccountCombine combine(c.kept, c.merged);
    EXPECT_EQ(combine.Combine(), 0);
    EXPECT_EQ(combine.Kept().GetError(), c.keptError) << c.kept << " " << c.merged;
    EXPECT_EQ(combine.Merged().GetError(), c.mergedError) << c.kept << " " << c.merged;
    EXPECT_EQ(combine.steps, 0);
  }
  EXPECT_NE(GetKey(kAccountType, kept), 0);
  EXPECT_NE(GetKey(kAccountType, other), 0);
  EXPECT_EQ(ReferenceOf(reference), static_cast<std::uint32_t>(other));
}

}  // namespace
