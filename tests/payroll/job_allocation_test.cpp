// Splitting a paycheck line over jobs: what ticking gives each row, a
// negative line allocated as credits, rows of no share left out of what is
// handed back, and an allocation built again from what it handed back.
#include <gtest/gtest.h>

#include <vector>

#include "core/memory.h"
#include "payroll/job_allocation.h"

namespace {

const std::vector<std::int32_t> kJobs = {11, 12, 13};

TEST(JobAllocation, TickingRowsInTurnGivesEachWhatIsLeft) {
  const struct {
    const char* name;
    double line;
    std::vector<int> ticks;        // rows ticked in turn
    std::vector<double> expected;  // each row's share after
    double remaining;
  } cases[] = {
      {"nothing ticked", 1000.00, {}, {0, 0, 0}, 1000.00},
      {"two rows in turn", 1000.00, {0, 1}, {1000.00, 0, 0}, 0},
      {"a negative line", -50.00, {2}, {0, 0, -50.00}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    JobAllocation a = JobAllocation_Build(kJobs, nullptr, c.line);
    for (int row : c.ticks) JobAllocation_Tick(&a, row, true);
    for (int row = 0; row < 3; ++row) EXPECT_DOUBLE_EQ(JobAllocation_Amount(a, row), c.expected[row]) << row;
    EXPECT_DOUBLE_EQ(JobAllocation_Remaining(a), c.remaining);
  }
  JobAllocation negative = JobAllocation_Build(kJobs, nullptr, -50.00);
  JobAllocation_Tick(&negative, 0, true);
  EXPECT_DOUBLE_EQ(negative.rows[0].credit, 50.00) << "held on the credit side";
  EXPECT_DOUBLE_EQ(negative.rows[0].debit, 0);
}

TEST(JobAllocation, ASixtyFortySplitIsHandedBackWithoutRowsOfNoShareAndBuildsAgain) {
  JobAllocation a = JobAllocation_Build(kJobs, nullptr, 1000.00);
  JobAllocation_Tick(&a, 0, true);
  JobAllocation_SetAmount(&a, 0, 600.00);
  JobAllocation_Tick(&a, 2, true);
  JobAllocation_Tick(&a, 1, true);  // ticked with nothing left
  EXPECT_DOUBLE_EQ(JobAllocation_Amount(a, 2), 400.00);
  EXPECT_DOUBLE_EQ(JobAllocation_Amount(a, 1), 0);
  AllocationEntry* entries = JobAllocation_Export(a);
  ASSERT_EQ(AllocationCount(entries), 2);
  EXPECT_EQ(entries[0].target, 11);
  EXPECT_DOUBLE_EQ(entries[0].debit, 600.00);
  EXPECT_EQ(entries[1].target, 13);
  EXPECT_DOUBLE_EQ(entries[1].debit, 400.00);

  const JobAllocation again = JobAllocation_Build(kJobs, entries, 1000.00);
  EXPECT_TRUE(again.rows[0].ticked);
  EXPECT_FALSE(again.rows[1].ticked);
  EXPECT_TRUE(again.rows[2].ticked);
  EXPECT_DOUBLE_EQ(JobAllocation_Remaining(again), 0);
  DisposeAndClear(&entries);

  JobAllocation_SelectOnly(&a, 1);
  EXPECT_DOUBLE_EQ(JobAllocation_Amount(a, 1), 1000.00) << "the job searched for takes the whole line";
  EXPECT_FALSE(a.rows[0].ticked);
  EXPECT_DOUBLE_EQ(JobAllocation_Amount(a, 0), 0);
  JobAllocation_Tick(&a, 1, false);
  EXPECT_EQ(JobAllocation_Export(a), nullptr) << "nothing ticked hands back nothing";
}

}  // namespace
