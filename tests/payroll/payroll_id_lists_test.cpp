// Payroll id lists stored in records of 20 ids: a list takes as many
// records as it needs, in sequence, its last slots zero, and a shorter list
// written over it reuses the first records and deletes the rest.
#include <gtest/gtest.h>

#include <map>
#include <numeric>
#include <vector>

#include "data/record_navigation.h"
#include "objects/payroll_id_lists.h"
#include "payroll_fixture.h"

namespace datatest {
namespace {

using Ids = std::vector<std::int32_t>;

class PayrollIdListsTest : public PayrollTest {
 protected:
  static constexpr std::int16_t kKind = payroll_id_list::kEmployeeCategories;
  static constexpr std::int16_t kOwnerType = 11;
  // Each record of the list by its sequence number: its id and its slots.
  static std::map<std::int32_t, std::pair<std::int32_t, Ids>> Stored(std::int32_t owner) {
    std::map<std::int32_t, std::pair<std::int32_t, Ids>> records;
    for (std::uint8_t* r = FirstRecord(kRecordTypePayrollIdList, 1); r != nullptr;
         r = NextRecord(kRecordTypePayrollIdList, 1)) {
      const std::int32_t id = RecordImageId(r);
      if (GetField<std::int32_t>(r, payroll_id_list::kOwner) == owner) {
        Ids slots;
        for (int k = 0; k < payroll_id_list::kSlots; ++k) slots.push_back(GetField<std::int32_t>(r, payroll_id_list::kIds + 4 * k));
        records[GetField<std::int32_t>(r, payroll_id_list::kSequence)] = {id, slots};
      }
      ReleaseRecord(kRecordTypePayrollIdList, id);
    }
    return records;
  }
  static void Store(std::int32_t owner, const Ids& ids) {
    ASSERT_TRUE(BeginUpdate());
    StoreIdList(kKind, kOwnerType, owner, ids);
    EndUpdate();
  }
  static Ids Range(std::int32_t first, std::size_t count) {
    Ids ids(count);
    std::iota(ids.begin(), ids.end(), first);
    return ids;
  }
};

TEST_F(PayrollIdListsTest, FortyOneIdsTakeThreeRecordsAndFiveThenOne) {
  const Ids many = Range(100, 41);
  Store(7, many);
  auto stored = Stored(7);
  ASSERT_EQ(stored.size(), 3u);
  EXPECT_EQ(stored[0].second, Range(100, 20));
  EXPECT_EQ(stored[1].second, Range(120, 20));
  Ids last(20, 0);
  last[0] = 140;
  EXPECT_EQ(stored[2].second, last) << "one id and 19 zero slots";
  EXPECT_EQ(LoadIdList(kKind, kOwnerType, 7), many);
  const std::int32_t first = stored[0].first;
  Store(7, Range(500, 5));
  stored = Stored(7);
  ASSERT_EQ(stored.size(), 1u) << "the other two records are deleted";
  EXPECT_EQ(stored[0].first, first) << "the first record is reused";
  Ids five = Range(500, 5);
  five.resize(20, 0);
  EXPECT_EQ(stored[0].second, five);
  EXPECT_EQ(LoadIdList(kKind, kOwnerType, 7), Range(500, 5));
}

TEST_F(PayrollIdListsTest, EdgesOfAListsStorage) {
  Store(8, Range(1, 20));
  EXPECT_EQ(Stored(8).size(), 1u) << "exactly 20 ids fill one record";
  Store(8, Range(1, 21));
  EXPECT_EQ(Stored(8).size(), 2u);
  Store(8, {});
  EXPECT_TRUE(Stored(8).empty()) << "an empty list leaves no record";
  EXPECT_TRUE(LoadIdList(kKind, kOwnerType, 8).empty());
  Store(0, Range(1, 3));
  EXPECT_TRUE(Stored(0).empty()) << "owner 0 stores nothing";
  Store(9, {4, 0, 5});
  EXPECT_EQ(LoadIdList(kKind, kOwnerType, 9), (Ids{4, 5})) << "a zero slot is empty";
  Store(10, {1, 2});
  EXPECT_EQ(LoadIdList(kKind, kOwnerType, 9), (Ids{4, 5})) << "another owner's list stays";
}

}  // namespace
}  // namespace datatest
