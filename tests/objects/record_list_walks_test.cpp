// The walks that fill record lists, over a real company file: the key-prefix
// walk both ways, with criteria and with the user's restricted kinds; the
// subtree of a levelled index; the job tree in depth-first order; the line
// walk that takes only lines of tracked items.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "data/data_fixture.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "objects/document_snapshot.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_list_walks.h"
#include "objects/record_lists.h"
#include "objects/restricted_kinds.h"

namespace {

using namespace datatest;

constexpr std::int16_t kList = 30;

std::vector<std::int32_t> Values(std::int16_t n) {
  const std::int32_t* block = RecordListBlock(n);
  return {block, block + RecordListCount(n)};
}

void Put16(std::int16_t type, std::int32_t id, int offset, std::int16_t value) {
  std::memcpy(UseRecord(type, id) + offset, &value, 2);
  ReleaseRecord(type, id);
}

class RecordListWalksTest : public DataTest {
 protected:
  void TearDown() override {
    FreeAllRecordLists();
    SetCriteriaCount(0);
    ClearRestrictedKinds();
    DataTest::TearDown();
  }
  // A fresh, built list to walk into.
  static void Start() {
    FreeRecordList(kList);
    ResetRecordList(kList);
  }
  // A walk-type record: position at offset 16 (index 2 orders by it), a
  // 16-bit level at offset 20.
  std::int32_t AddLevelled(std::uint32_t position, std::int16_t level) {
    const std::int32_t id = AddWalkRecord(1, position);
    EXPECT_TRUE(BeginUpdate());
    Put16(kWalkType, id, 20, level);
    EndUpdate();
    return id;
  }
};

TEST_F(RecordListWalksTest, AKeyPrefixWalkGoesEitherWayAndHonoursCriteria) {
  const std::int32_t a = AddWalkRecord(1, 5), b = AddWalkRecord(1, 7), c = AddWalkRecord(1, 9);
  AddWalkRecord(2, 6);  // another kind, outside the prefix
  const std::int16_t kind = 1;
  Start();
  AppendRecordsByKey(kList, kWalkType, 3, reinterpret_cast<const std::uint8_t*>(&kind), 2, true, true);
  EXPECT_EQ(Values(kList), (std::vector<std::int32_t>{a, b, c}));
  Start();
  AppendRecordsByKey(kList, kWalkType, 3, reinterpret_cast<const std::uint8_t*>(&kind), 2, false, false);
  EXPECT_EQ(Values(kList), (std::vector<std::int32_t>{c, b, a}));

  // With a criterion the records are read: value at 16 greater than 6.
  const std::int32_t six = 6;
  std::uint8_t operand[8] = {};
  std::memcpy(operand, &six, 4);
  SetFieldDescriptor(1, kWalkType, -1, kWalkValueOffset, 0, 5);
  SetFieldCriterion(0, 1, kGreater, operand);
  SetCriteriaCount(1);
  for (bool forwards : {true, false}) {
    const std::vector<std::int32_t> expected = forwards ? std::vector<std::int32_t>{b, c} : std::vector<std::int32_t>{c, b};
    Start();
    AppendRecordsByKey(kList, kWalkType, 3, reinterpret_cast<const std::uint8_t*>(&kind), 2, forwards, false);
    EXPECT_EQ(Values(kList), expected);
    Start();
    AppendRecordsByKeyIf(kList, kWalkType, 3, reinterpret_cast<const std::uint8_t*>(&kind), 2, forwards, false, 0);
    EXPECT_EQ(Values(kList), expected);
  }
}

TEST_F(RecordListWalksTest, RestrictedTransactionKindsAreLeftOutOnlyWhenAsked) {
  constexpr int kTransactionKindOffset = 108;
  std::vector<std::int32_t> lines;
  ASSERT_TRUE(BeginUpdate());
  for (std::int16_t kind : {22, 19, 22, 60}) {
    std::int32_t id = 0;
    NewRecord(kRecordTypeJournal, kKindJournalLine, &id);
    Put16(kRecordTypeJournal, id, kTransactionKindOffset, kind);
    lines.push_back(id);
  }
  EndUpdate();
  EXPECT_FALSE(HasRestrictedKinds(kRecordTypeJournal));
  Start();
  AppendRecordsByKey(kList, kRecordTypeJournal, 2, nullptr, 0, true, true);
  EXPECT_EQ(Values(kList), lines);  // an empty set leaves out nothing

  SetKindRestricted(22, true);
  SetKindRestricted(60, true);  // not a kind that matters for journal lines alone
  EXPECT_TRUE(HasRestrictedKinds(kRecordTypeJournal));
  EXPECT_FALSE(HasRestrictedKinds(kRecordTypeAccount));
  Start();
  AppendRecordsByKey(kList, kRecordTypeJournal, 2, nullptr, 0, true, true);
  EXPECT_EQ(Values(kList), (std::vector<std::int32_t>{lines[1]}));
  Start();
  AppendRecordsByKey(kList, kRecordTypeJournal, 2, nullptr, 0, true, false);
  EXPECT_EQ(Values(kList), lines);
}

TEST_F(RecordListWalksTest, ASubtreeEndsAtTheFirstRecordNotDeeperThanItsStart) {
  const std::int32_t top = AddLevelled(1, 1), child = AddLevelled(2, 2), grandchild = AddLevelled(3, 3),
                     sibling = AddLevelled(4, 2), next = AddLevelled(5, 1);
  AddLevelled(6, 2);
  struct Case {
    std::int32_t start;
    std::vector<std::int32_t> expected;
  };
  const Case cases[] = {{top, {top, child, grandchild, sibling}},
                        {child, {child, grandchild}},
                        {grandchild, {grandchild}},
                        {next, {next, next + 1}}};
  for (const Case& c : cases) {
    Start();
    AppendRecordsFromIndex(kList, 20, kWalkType, 2, c.start);
    EXPECT_EQ(Values(kList), c.expected) << c.start;
  }
  // Criteria still apply: leave out level 3 (descriptor 1; 0 is the level's).
  const std::int32_t three = 3;
  std::uint8_t operand[8] = {};
  std::memcpy(operand, &three, 4);
  SetFieldDescriptor(1, kWalkType, -1, 20, 0, 5);
  SetFieldCriterion(0, 1, kNotEqual, operand);
  SetCriteriaCount(1);
  Start();
  AppendRecordsFromIndex(kList, 20, kWalkType, 2, top);
  EXPECT_EQ(Values(kList), (std::vector<std::int32_t>{top, child, sibling}));
}

std::int32_t excludedJob = 0;

TEST_F(RecordListWalksTest, TheJobTreeDescendsIntoEachHeaderAtOnce) {
  struct Job {
    const char* name;
    int parent;  // index into the jobs made before, -1 for the top
    bool header, inactive;
  };
  const Job jobs[] = {{"B", -1, false, false}, {"A", -1, true, false}, {"A2", 1, true, true},
                      {"A1", 1, false, false}, {"A2x", 2, false, false}};
  std::vector<std::int32_t> ids;
  ASSERT_TRUE(BeginUpdate());
  for (const Job& j : jobs) {
    std::int32_t id = 0;
    NewRecord(kRecordTypeJob, 20, &id);
    std::uint8_t* record = UseRecord(kRecordTypeJob, id);
    const std::int32_t parent = j.parent < 0 ? 0 : ids[static_cast<std::size_t>(j.parent)];
    std::memcpy(record + job::kParent, &parent, 4);
    std::strcpy(reinterpret_cast<char*>(record) + 788, j.name);
    const std::int16_t header = j.header ? 1 : 0, inactive = j.inactive ? 1 : 0;
    std::memcpy(record + job::kHeader, &header, 2);
    std::memcpy(record + job::kInactive, &inactive, 2);
    ReleaseRecord(kRecordTypeJob, id);
    ids.push_back(id);
  }
  EndUpdate();
  const std::int32_t b = ids[0], a = ids[1], a2 = ids[2], a1 = ids[3], a2x = ids[4];
  struct Case {
    bool headersOnly, activeOnly;
    JobTest test;
    std::vector<std::int32_t> expected;
  };
  excludedJob = a;
  const Case cases[] = {
      {false, false, nullptr, {a, a1, a2, a2x, b}},
      {true, false, nullptr, {a, a2}},
      {false, true, nullptr, {a, a1, a2x, b}},
      {false, false, [](std::int32_t id) { return id != excludedJob; }, {a1, a2, a2x, b}},
  };
  for (const Case& c : cases) {
    Start();
    AppendJobTree(kList, 0, c.headersOnly, c.activeOnly, c.test);
    EXPECT_EQ(Values(kList), c.expected) << c.headersOnly << c.activeOnly;
  }
  Start();
  AppendJobTree(kList, a2, false, false, nullptr);
  EXPECT_EQ(Values(kList), (std::vector<std::int32_t>{a2x}));
}

TEST_F(RecordListWalksTest, TheLinkedItemTestTakesOnlyLinesOfTrackedItems) {
  ASSERT_TRUE(BeginUpdate());
  auto item = [](std::int16_t flag) {
    std::int32_t id = 0;
    NewRecord(kRecordTypeItem, 8, &id);
    PutField<std::int16_t>(UseRecordAtLeast(kRecordTypeItem, id, item::kSize), item::kInventoried, flag);
    ReleaseRecord(kRecordTypeItem, id);
    return id;
  };
  auto line = [](std::int32_t document, std::int32_t itemId) {
    std::int32_t id = 0;
    NewRecord(kRecordTypeDocumentLine, kKindPurchaseLine, &id);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeDocumentLine, id, sale_line::kSize);
    PutField<std::int32_t>(r, sale_line::kDocument, document);
    PutField<std::int32_t>(r, sale_line::kItem, itemId);
    ReleaseRecord(kRecordTypeDocumentLine, id);
    return id;
  };
  const std::int32_t tracked = item(1), untracked = item(0);
  const std::int32_t a = line(500, tracked), b = line(500, untracked), c = line(500, 0), d = line(500, 9999);
  line(501, tracked);
  EndUpdate();
  const std::int32_t document = 500;
  const auto* prefix = reinterpret_cast<const std::uint8_t*>(&document);
  Start();
  AppendRecordsByKeyIf(kList, kRecordTypeDocumentLine, 7, prefix, 4, true, false, kLinkedItemFlagTest);
  EXPECT_EQ(Values(kList), (std::vector<std::int32_t>{a})) << "untracked, none and missing items are left out";
  Start();
  AppendRecordsByKeyIf(kList, kRecordTypeDocumentLine, 7, prefix, 4, true, false, 0);
  EXPECT_EQ(Values(kList), (std::vector<std::int32_t>{a, b, c, d}));
}

}  // namespace
