// The job tree's amounts: postings, budgets, percent complete and moves
// keep every ancestor's amounts right.
#include <gtest/gtest.h>

#include <vector>

#include "ledger/category_object.h"
#include "ledger/job_budget_object.h"
#include "ledger/job_fixture.h"
#include "objects/record_list_build.h"
#include "objects/record_list_cases.h"
#include "objects/record_lists.h"

namespace ledgertest {
namespace {

using JobTreeTest = JobTest;

// A job's amounts lie in three blocks of equal size: income, cost of sales, expense. Slot 0 of a
// block is the opening balance and kTotal its total.
constexpr int kIncomeSlot = 0;
constexpr int kCostSlot = job::kBlockSlots;
constexpr int kExpenseSlot = 2 * job::kBlockSlots;
constexpr int kTotal = job::kTotalSlot;

TEST_F(JobTreeTest, PostingsMoveTheSlotAndTotalOfTheJobAndEveryAncestor) {
  std::int32_t top = NewJob("T", 0, true);
  std::int32_t mid = NewJob("M", top, true);
  std::int32_t leaf = NewJob("L", mid, false);
  struct Case {
    std::int32_t account;
    double amount;
    std::int16_t year;
    std::int16_t period;
    int slot;  // amount index
  };
  // Year 1 period 3 lands in slot 14 + 3 = 17 and year 0 period 13 in 1 + 13 = 14. The posting for
  // year -2 goes to slot 1 and the one for year 3 to slot 28, whatever their periods.
  const Case cases[] = {{income_, -100, 1, 3, kIncomeSlot + 17}, {costOfSales_, 40, 0, 13, kCostSlot + 14},
                        {expense_, 25, -2, 1, kExpenseSlot + 1}, {expense_, 5, 3, 2, kExpenseSlot + 28}};
  double totals[3] = {};
  for (const Case& c : cases) {
    Allocate(leaf, c.account, c.amount, c.year, c.period);
    int block = c.slot / job::kBlockSlots;
    // The slots differ from row to row, so each holds its own amount alone, while the block totals
    // add up: the expense total is 25 after the third row and 30 after the fourth.
    totals[block] += c.amount;
    for (std::int32_t id : {leaf, mid, top}) {
      EXPECT_EQ(Amount(id, c.slot), c.amount) << id << " slot " << c.slot;
      EXPECT_EQ(Amount(id, block * job::kBlockSlots + kTotal), totals[block]) << id << " block " << block;
    }
  }
  JobObject job;
  JobObject_Construct(job, top);
  // The total is stored as -100; the last argument asks for it with the sign a reader expects.
  EXPECT_EQ(JobObject_GetSlot(job, 0, kTotal, true), 100) << "income shows positive";
  // Income 100 less cost of sales 40 less expenses 25 + 5 leaves 30.
  EXPECT_EQ(JobObject_GetNetProfit(job, true), 30);
}

TEST_F(JobTreeTest, EarnedBudgetAndPercentCompleteRollUp) {
  std::int32_t header = NewJob("H", 0, true);
  std::int32_t half = NewJob("H1", header, false);
  std::int32_t none = NewJob("H2", header, false);
  InUpdate(half, [&](JobObject& j) { JobObject_SetAccountBudget(j, expense_, 200, true); return 0; });
  InUpdate(none, [&](JobObject& j) { JobObject_SetAccountBudget(j, expense_, 200, true); return 0; });
  EXPECT_EQ(InUpdate(half, [](JobObject& j) { return JobObject_SetPercentComplete(j, 50); }), 0);
  struct Case {
    std::int32_t job;
    double budget, earned, percent;
  };
  // Earned is the budget times the percentage: 200 at 50 gives 100. The header's percentage is
  // never set here; it follows from its sums, 100 earned of 400, which is 25.
  const Case cases[] = {{half, 200, 100, 50}, {none, 200, 0, 0}, {header, 400, 100, 25}};
  for (const Case& c : cases) {
    EXPECT_EQ(JobDouble(c.job, job::kBudgetTotal), c.budget) << c.job;
    EXPECT_EQ(JobDouble(c.job, job::kBudgetEarned), c.earned) << c.job;
    EXPECT_EQ(JobDouble(c.job, job::kPercent), c.percent) << c.job;
  }
}

TEST_F(JobTreeTest, IncomeBudgetIsStoredByTheAccountSignUpTheTree) {
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, income_, account::kSize);
  ASSERT_NE(r, nullptr);
  // The credit bit is added to the flags already there, so the account's other flags stay.
  PutField<std::uint32_t>(r, account::kFlags, GetField<std::uint32_t>(r, account::kFlags) | account::kCreditNormalBit);
  ReleaseRecord(kRecordTypeAccount, income_);
  std::int32_t top = NewJob("T", 0, true);
  std::int32_t mid = NewJob("M", top, true);
  std::int32_t leaf = NewJob("L", mid, false);
  // With the last argument true the 1000 is given as shown to a reader, and the credit account
  // turns it into -1000 for storage. The ancestors must receive the stored sign, or their totals
  // would mix both.
  InUpdate(leaf, [&](JobObject& j) { JobObject_SetAccountBudget(j, income_, 1000, true); return 0; });
  for (std::int32_t id : {leaf, mid, top}) EXPECT_EQ(JobDouble(id, job::kBudgetTotal), -1000) << id;
  JobObject job;
  JobObject_Construct(job, leaf);
  EXPECT_EQ(JobObject_GetAccountBudget(job, income_, false), -1000);
  EXPECT_EQ(JobObject_GetAccountBudget(job, income_, true), 1000);
}

TEST_F(JobTreeTest, AMovedJobTakesItsAmountsFromTheOldHeaderToTheNew) {
  std::int32_t from = NewJob("F", 0, true);
  std::int32_t to = NewJob("T", 0, true);
  std::int32_t moved = NewJob("F1", from, false);
  std::int32_t stays = NewJob("F2", from, false);
  Allocate(moved, expense_, 70, 1, 2);
  Allocate(stays, expense_, 30, 1, 2);
  // The move has to take 70 off the old header and add it to the new one. The sub-job that stays
  // keeps its 30 there.
  EXPECT_EQ(InUpdate(moved, [&](JobObject& j) { return JobObject_SetParent(j, to); }), 0);
  EXPECT_EQ(Amount(from, kExpenseSlot + kTotal), 30);
  EXPECT_EQ(Amount(to, kExpenseSlot + kTotal), 70);
  // Year 1 period 2 is slot 14 + 2 = 16, so the period amounts move along with the total.
  EXPECT_EQ(Amount(to, kExpenseSlot + 16), 70);
}

TEST_F(JobTreeTest, OpeningBalancesReachTheJobBlocksOnlyForProfitAndLossAccounts) {
  std::int32_t asset = Make(1, 1100, false);
  std::int32_t top = NewJob("T", 0, true);
  std::int32_t leaf = NewJob("L", top, false);
  struct Case {
    std::int32_t account;
    int block;  // -1: the job blocks stay as they are
  };
  // The rows share one job, so the blocks fill up one after another. The asset row changes none of
  // them, though its own budget record still holds its 40.
  const Case cases[] = {{income_, 0}, {costOfSales_, 1}, {expense_, 2}, {asset, -1}};
  for (const Case& c : cases) {
    ASSERT_TRUE(BeginUpdate());
    JobBudgetObject b;
    JobBudgetObject_ConstructFor(b, leaf, c.account, true);
    JobBudgetObject_SetOpening(b, 12.5, false);
    // The second opening replaces the first, so the job blocks may move only by the difference,
    // 27.5. Adding the full amount would leave 52.5 instead of 40.
    JobBudgetObject_SetOpening(b, 40, false);
    EndUpdate();
    EXPECT_EQ(JobBudgetObject_GetOpening(b), 40) << c.account;
    EXPECT_EQ(JobBudgetObject_GetTotal(b, false), 40) << c.account;
    for (std::int32_t id : {leaf, top}) {
      for (int block = 0; block < 3; ++block) {
        // The cases add up: every block reached so far holds its 40.
        double expected = c.block < 0 || block <= c.block ? 40 : 0;
        EXPECT_EQ(Amount(id, block * job::kBlockSlots), expected) << c.account << " job " << id << " block " << block;
        EXPECT_EQ(Amount(id, block * job::kBlockSlots + kTotal), expected) << c.account << " job " << id;
      }
    }
  }
}

// Jobs and categories share their record file and its indexes: every job
// list leaves the categories out, and the active categories leave the
// jobs out.
TEST_F(JobTreeTest, JobListsHoldOnlyJobsAndTheCategoryListsOnlyCategories) {
  InstallRecordListCases();
  const std::int32_t header = NewJob("H1", 0, true);
  const std::int32_t detail = NewJob("D1", header, false);
  CategoryObject cat;
  CategoryObject_Construct(cat, 0);
  ASSERT_TRUE(CategoryObject_CreateNamed(cat, "Retail"));
  struct Case {
    std::int16_t list;
    std::vector<std::int32_t> held;
  };
  // The ids are compared in list order. Lists 16 and 152 hold D1 before H1, while 269 and 270 hold
  // the header before its sub-job.
  const Case cases[] = {{16, {detail, header}},  {80, {detail}},         {152, {detail, header}},
                        {158, {detail}},         {266, {header}},        {267, {header}},
                        {268, {header}},         {269, {header, detail}}, {270, {header, detail}},
                        {258, {cat.categoryId}}, {141, {cat.categoryId}}};
  for (const Case& c : cases) {
    BuildRecordList(c.list);
    const std::int32_t* block = RecordListBlock(c.list);
    std::vector<std::int32_t> held(block, block + RecordListCount(c.list));
    EXPECT_EQ(held, c.held) << c.list;
  }
  // The lists are kept outside the test and would otherwise still hold this test's ids when the
  // next one starts.
  FreeAllRecordLists();
}

}  // namespace
}  // namespace ledgertest
