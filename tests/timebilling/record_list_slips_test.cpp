// The record lists of activity slips on a small company file: logged slips
// of two cards on several dates and billable slips of one customer under
// both billing values. Each table row sets what the list's window would set
// and names the ids the list must hold, in order.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "core/dates.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "objects/objects_fixture.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "timebilling/record_list_slips.h"

namespace {

using datatest::ObjectsTest;
using Ids = std::vector<std::int32_t>;

constexpr std::int16_t kSlipType = 32;

struct Slip {
  std::int16_t kind;
  std::int32_t loggedCard;  // at 72, also the billing X
  std::int32_t card;        // at 76
  std::int32_t y;           // at 84
  DayNumber date;           // at 104
  std::int16_t billing;     // at 112
  std::int32_t link = 0;    // at 136, with the link mark at 128
};

DayNumber May(int day) { return DayNumberOf(2005, 5, day); }

class SlipLists : public ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    CreateCompanyAndUser();
    for (std::int16_t n = 0; n < kRecordListCount; ++n) SetRecordListCase(n, nullptr);
    InstallSlipListCases();
    SlipListSettingsNow() = SlipListSettings{};
    savedToday_ = TodayDayNumber;
    TodayDayNumber = May(10);
    ASSERT_TRUE(BeginUpdate());
    a1_ = Make({59, 7, 70, 0, May(9), 0});
    a2_ = Make({59, 7, 70, 0, May(10), 0});
    a3_ = Make({59, 7, 71, 1, May(12), 2});
    other_ = Make({59, 8, 70, 0, May(10), 0});
    unlogged_ = Make({58, 7, 70, 0, May(10), 0});
    EndUpdate();
  }
  void TearDown() override {
    TodayDayNumber = savedToday_;
    FreeAllRecordLists();
    for (std::int16_t n = 0; n < kRecordListCount; ++n) SetRecordListCase(n, nullptr);
    SlipListSettingsNow() = SlipListSettings{};
    ObjectsTest::TearDown();
  }

  static std::int32_t Make(const Slip& s) {
    std::int32_t id = 0;
    NewRecord(kSlipType, s.kind, &id);
    std::uint8_t* r = UseRecordAtLeast(kSlipType, id, 160);
    PutField<std::int16_t>(r, 12, s.kind);
    PutField<std::int32_t>(r, 72, s.loggedCard);
    PutField<std::int32_t>(r, 76, s.card);
    PutField<std::int32_t>(r, 84, s.y);
    PutField<DayNumber>(r, 104, s.date);
    PutField<std::int16_t>(r, 112, s.billing);
    PutField<std::int32_t>(r, 128, s.link != 0 ? 1 : 0);
    PutField<std::int32_t>(r, 136, s.link);
    MarkRecordChanged(kSlipType * 525, id);
    ReleaseRecord(kSlipType, id);
    return id;
  }

  Ids Built(std::int16_t n) {
    FreeRecordList(n);
    BuildRecordList(n);
    const std::int32_t* block = RecordListBlock(n);
    return block == nullptr ? Ids{} : Ids(block, block + RecordListCount(n));
  }

  DayNumber savedToday_ = 0;

 public:
  std::int32_t a1_ = 0, a2_ = 0, a3_ = 0, other_ = 0, unlogged_ = 0;
};

struct Case {
  const char* name;
  std::int16_t list;
  std::function<void(SlipListSettings&)> set;
  std::function<Ids(const SlipLists*)> expected;
};

TEST_F(SlipLists, ListsHoldTheWindowsSlips) {
  static std::uint8_t table[3 * kBillingRowSize];
  const std::vector<Case> cases = {
      {"log without a card", kActivityLogList, [](SlipListSettings&) {}, [](const SlipLists*) { return Ids{}; }},
      {"log of the session date", kActivityLogList, [](SlipListSettings& s) { s.logCard = 7; },
       [](const SlipLists* t) { return Ids{t->a2_}; }},
      {"log over dates", kActivityLogList,
       [](SlipListSettings& s) {
         s.logCard = 7;
         s.logFrom = May(1);
         s.logTo = May(31);
       },
       [](const SlipLists* t) { return Ids{t->a1_, t->a2_, t->a3_}; }},
      {"billing without flag A or Y", kBillableSlipsList, [](SlipListSettings& s) { s.billingCard = 70; },
       [](const SlipLists*) { return Ids{}; }},
      {"billing A by card and X", kBillableSlipsList,
       [](SlipListSettings& s) {
         s.flagA = true;
         s.billingCard = 70;
         s.billingSecond = 7;
       },
       [](const SlipLists* t) { return Ids{t->a1_, t->a2_, t->unlogged_}; }},
      {"billing B with Y, grouped", kBillableSlipsList,
       [](SlipListSettings& s) {
         s.flagB = true;
         s.billingMode = 'g';
         s.billingCard = 71;
         s.billingThird = 1;
       },
       [](const SlipLists* t) { return Ids{t->a3_}; }},
      {"billing B with A, by card", kBillableSlipsList,
       [](SlipListSettings& s) {
         s.flagA = true;
         s.flagB = true;
         s.billingCard = 70;
       },
       [](const SlipLists* t) { return Ids{t->a1_, t->a2_, t->unlogged_, t->other_}; }},  // date, then X
      {"billing lines with an amount and the card", kBillingLineSlipsList,
       [this](SlipListSettings& s) {
         const std::int32_t slips[3] = {a2_, a1_, a3_};
         const double amounts[3] = {5, 0, 4};
         for (int row = 0; row < 3; ++row) {
           PutField<double>(table + row * kBillingRowSize, kBillingRowSecondAmount, amounts[row]);
           PutField<std::int32_t>(table + row * kBillingRowSize, kBillingRowSlip, slips[row]);
         }
         s.lineTable = table;
         s.lineCount = 3;
         s.lineCard = 70;
       },
       [](const SlipLists* t) { return Ids{t->a2_}; }},
  };
  for (const Case& c : cases) {
    SlipListSettingsNow() = SlipListSettings{};
    c.set(SlipListSettingsNow());
    EXPECT_EQ(Built(c.list), c.expected(this)) << c.name;
  }
}

// The log's walk ends at the card's first slip past the to date: the slips
// after it are not read, however many there are.
TEST_F(SlipLists, TheActivityLogStopsAtTheFirstSlipPastItsToDate) {
  constexpr int kLater = 40;
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t lastDay = Make({59, 7, 70, 0, May(13), 0});
  for (int i = 0; i < kLater; ++i) Make({59, 7, 70, 0, May(14 + i % 18), 0});
  EndUpdate();
  SlipListSettings& s = SlipListSettingsNow();
  s.logCard = 7;
  s.logFrom = May(10);
  s.logTo = May(13);
  const std::int64_t before = RecordReadCountOf(kSlipType);
  EXPECT_EQ(Built(kActivityLogList), (Ids{a2_, a3_, lastDay}));
  EXPECT_LT(RecordReadCountOf(kSlipType) - before, kLater);
}

TEST_F(SlipLists, SlipGroupsGatherAWeeksLinkedSlips) {
  ASSERT_TRUE(BeginUpdate());
  // Employee 9, week of May 2 to May 8: link 100 on Monday, Tuesday and
  // twice on Wednesday; link 200 alone on Thursday; one slip without a link;
  // one of link 100 a day after the week.
  const std::int32_t mon = Make({59, 9, 0, 0, May(2), 0, 100});
  const std::int32_t tue = Make({59, 9, 0, 0, May(3), 0, 100});
  const std::int32_t wed = Make({59, 9, 0, 0, May(4), 0, 100});
  const std::int32_t wed2 = Make({220, 9, 0, 0, May(4), 0, 100});
  const std::int32_t thu = Make({59, 9, 0, 0, May(5), 0, 200});
  Make({59, 9, 0, 0, May(6), 0, 0});
  Make({59, 9, 0, 0, May(9), 0, 100});
  EndUpdate();
  SlipListSettings& s = SlipListSettingsNow();
  s.groupEmployee = 9;
  s.groupStart = May(2);
  s.groupEnd = May(9);
  EXPECT_EQ(Built(kTimesheetGroupsList), (Ids{mon, mon, tue, wed, 0, 0, 0, 0,  //
                                         thu, 0, 0, 0, thu, 0, 0, 0,      //
                                         wed2, 0, 0, wed2, 0, 0, 0, 0}));
  s.groupEmployee = 0;
  EXPECT_EQ(Built(kTimesheetGroupsList), Ids{});
}

}  // namespace
