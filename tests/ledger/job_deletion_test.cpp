// Job deletion: the subtree goes with its allocations and job-and-account
// records, its amounts leave the ancestors, and the journal lines it was on
// keep the jobs that remain with their several-jobs flag right.
#include <gtest/gtest.h>

#include <vector>

#include "data/preferences.h"
#include "data/record_navigation.h"
#include "ledger/job_deletion.h"
#include "ledger/job_fixture.h"
#include "objects/audit_log.h"
#include "objects/job_accounts.h"

namespace ledgertest {
namespace {

class JobDeletionTest : public JobTest {
 protected:
  // A journal line naming the first job, flagged as having several jobs
  // when there are more, with one allocation per job.
  std::int32_t LineOn(const std::vector<std::int32_t>& jobs, std::int32_t namedJob) {
    EXPECT_TRUE(BeginUpdate());
    std::int32_t line = 0;
    NewRecord(kRecordTypeJournal, kKindJournalLine, &line);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, line, journal::kSize);
    PutField<std::int32_t>(r, journal::kJob, namedJob);
    PutField<std::uint32_t>(r, journal::kFlags, jobs.size() > 1 ? journal::kSplitJobs : 0);
    PutField<std::int32_t>(r, journal::kAccount, expense_);
    ReleaseRecord(kRecordTypeJournal, line);
    EndUpdate();
    for (std::int32_t j : jobs) Allocate(j, expense_, 10, 1, 4, line);
    return line;
  }

  static std::int32_t LineJob(std::int32_t line) {
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, line, journal::kSize);
    std::int32_t value = GetField<std::int32_t>(r, journal::kJob);
    ReleaseRecord(kRecordTypeJournal, line);
    return value;
  }

  static bool LineSplit(std::int32_t line) {
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, line, journal::kSize);
    bool value = (journal::Flags(r) & journal::kSplitJobs) != 0;
    ReleaseRecord(kRecordTypeJournal, line);
    return value;
  }

  static std::int32_t Delete(std::int32_t jobId) {
    return InUpdate(jobId, [](JobObject& j) { return JobObject_Delete(j); });
  }

  static bool Exists(std::int16_t type, std::int32_t id) {
    const std::uint8_t* r = UseRecord(type, id);
    if (r != nullptr) ReleaseRecord(type, id);
    return r != nullptr;
  }
};

TEST_F(JobDeletionTest, LinesKeepTheJobsThatRemain) {
  std::int32_t a = NewJob("A", 0, false);
  std::int32_t b = NewJob("B", 0, false);
  std::int32_t c = NewJob("C", 0, false);
  struct Case {
    const char* name;
    std::int32_t line;
    std::int32_t job;
    bool several;
  };
  const Case cases[] = {
      {"A alone", LineOn({a}, a), 0, false},
      {"A and B", LineOn({a, b}, a), b, false},
      {"A, B and C", LineOn({a, b, c}, a), b, true},
      {"A and B, naming B", LineOn({b, a}, b), b, false},
  };
  ASSERT_EQ(Delete(a), 0);
  for (const Case& c : cases) {
    EXPECT_EQ(LineJob(c.line), c.job) << c.name;
    EXPECT_EQ(LineSplit(c.line), c.several) << c.name;
  }
  std::uint8_t prefix[4];
  PutField<std::int32_t>(prefix, 0, a);
  EXPECT_EQ(FindRecordId(kRecordTypeAllocation, allocation::kIndexTarget, prefix, 4, kRelationEqual), 0);
  EXPECT_EQ(JobAccount_Find(a, expense_, false), 0);
  EXPECT_NE(JobAccount_Find(b, expense_, false), 0);
}

// With the audit trail on, each line the deleted job leaves is audited as a
// change of its transaction's job; a line that keeps its job is not.
TEST_F(JobDeletionTest, EachLineTheJobLeavesIsAudited) {
  std::int32_t a = NewJob("A", 0, false);
  std::int32_t b = NewJob("B", 0, false);
  LineOn({a}, a);
  LineOn({a, b}, a);
  LineOn({b, a}, b);
  for (const bool on : {false, true}) {
    SCOPED_TRACE(on ? "audit trail on" : "audit trail off");
    SetPreferenceFlag(kPrefAuditTrail, on ? 1 : 0);
    const std::int32_t job = on ? a : NewJob("C", 0, false);
    if (!on) LineOn({job}, job);
    const std::int32_t before = GetRecordCount(kRecordTypeAudit);
    ASSERT_EQ(Delete(job), 0);
    EXPECT_EQ(GetRecordCount(kRecordTypeAudit) - before, on ? 2 : 0);
  }
  SetPreferenceFlag(kPrefAuditTrail, 0);
}

TEST_F(JobDeletionTest, EveryJobAndAccountRecordOfTheJobGoes) {
  std::int32_t a = NewJob("A", 0, false);
  for (std::int32_t account : {income_, costOfSales_, expense_}) Allocate(a, account, 10, 1, 4);
  ASSERT_EQ(Delete(a), 0);
  for (std::int32_t account : {income_, costOfSales_, expense_}) EXPECT_EQ(JobAccount_Find(a, account, false), 0);
}

TEST_F(JobDeletionTest, AHeaderGoesWithItsSubJobsAndLeavesItsAncestorsRight) {
  std::int32_t top = NewJob("T", 0, true);
  std::int32_t header = NewJob("H", top, true);
  std::int32_t used = NewJob("H1", header, false);
  std::int32_t unused = NewJob("H2", header, false);
  std::int32_t other = NewJob("O", top, false);
  std::int32_t line = LineOn({used}, used);
  Allocate(other, expense_, 5, 1, 4);
  JobObject h;
  JobObject_Construct(h, header);
  EXPECT_TRUE(JobObject_SubtreeHasAllocations(h));
  EXPECT_FALSE(JobObject_HasAllocations(h));
  ASSERT_EQ(Delete(header), 0);
  for (std::int32_t id : {header, used, unused}) EXPECT_FALSE(Exists(kRecordTypeJob, id)) << id;
  EXPECT_EQ(LineJob(line), 0);
  EXPECT_EQ(Amount(top, 2 * job::kBlockSlots + job::kTotalSlot), 5) << "only the remaining sub-job's amount";
}

TEST_F(JobDeletionTest, OtherJobOfLineCountsTheRemainingJobs) {
  std::int32_t a = NewJob("A", 0, false);
  std::int32_t b = NewJob("B", 0, false);
  std::int32_t c = NewJob("C", 0, false);
  EXPECT_EQ(JobObject_OtherJobOfLine(LineOn({a}, a), a), 0);
  EXPECT_EQ(JobObject_OtherJobOfLine(LineOn({a, b}, a), a), b);
  EXPECT_EQ(JobObject_OtherJobOfLine(LineOn({a, b, c}, a), a), -b);
}

}  // namespace
}  // namespace ledgertest
