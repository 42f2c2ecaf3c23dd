// The fixture of the job tests: the chart's company file with one income,
// one cost-of-sales and one expense account, helpers that create jobs in
// their own update, post allocations to them and read their amounts.
#pragma once

#include <gtest/gtest.h>

#include "data/record_access.h"
#include "data/updates.h"
#include "ledger/chart_fixture.h"
#include "ledger/job_object.h"
#include "ledger/job_tree.h"
#include "objects/balance_updaters.h"
#include "objects/record_fields.h"

namespace ledgertest {

class JobTest : public ChartTest {
 protected:
  void SetUp() override {
    ChartTest::SetUp();
    income_ = Make(3, 1000, false);
    costOfSales_ = Make(4, 1000, false);
    expense_ = Make(5, 1000, false);
  }

  // A job of that number under the parent (0 for the top), in an update.
  static std::int32_t NewJob(const std::string& number, std::int32_t parent, bool header) {
    EXPECT_TRUE(BeginUpdate());
    JobObject job;
    JobObject_Construct(job, 0);
    JobObject_SetHeader(job, header);
    EXPECT_EQ(JobObject_SetNumber(job, number), 0);
    if (parent != 0) {
      EXPECT_EQ(JobObject_SetParent(job, parent), 0);
    }
    EndUpdate();
    return job.jobId;
  }

  template <typename Change>
  static std::int32_t InUpdate(std::int32_t jobId, Change change) {
    EXPECT_TRUE(BeginUpdate());
    JobObject job;
    JobObject_Construct(job, jobId);
    std::int32_t result = change(job);
    EndUpdate();
    return result;
  }

  // Posts a signed amount (credits negative) on an account to a job in a
  // period of a fiscal year (1 the current one) as posting does; gives
  // the allocation.
  static std::int32_t Allocate(std::int32_t jobId, std::int32_t accountId, double amount, std::int16_t yearIndex,
                               std::int16_t period, std::int32_t lineId = 0) {
    EXPECT_TRUE(BeginUpdate());
    std::int32_t id = 0;
    NewRecord(kRecordTypeAllocation, kKindJobAllocation, &id);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeAllocation, id, allocation::kSize);
    PutField<double>(r, allocation::kAmount, amount < 0 ? -amount : amount);
    PutField<std::uint32_t>(r, allocation::kFlags, amount < 0 ? allocation::kCredit : 0);
    PutField<std::int32_t>(r, allocation::kJournalLine, lineId);
    PutField<std::int32_t>(r, allocation::kTarget, jobId);
    PutField<std::int32_t>(r, allocation::kAccount, accountId);
    PutField<std::int16_t>(r, allocation::kPeriod, period);
    PutField<std::int16_t>(r, allocation::kYearIndex, yearIndex);
    ReleaseRecord(kRecordTypeAllocation, id);
    Allocation_PostToJob(id);
    EndUpdate();
    return id;
  }

  static double Amount(std::int32_t jobId, int i) {
    JobObject job;
    JobObject_Construct(job, jobId);
    return JobObject_GetAmount(job, i);
  }

  static double JobDouble(std::int32_t jobId, int offset) {
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJob, jobId, job::kSize);
    if (r == nullptr) return 0;
    double value = GetField<double>(r, offset);
    ReleaseRecord(kRecordTypeJob, jobId);
    return value;
  }

  std::int32_t income_ = 0;
  std::int32_t costOfSales_ = 0;
  std::int32_t expense_ = 0;
};

}  // namespace ledgertest
