// The job record and job object: a new job's fields, numbers, header and
// detail changes, percent complete and moves in the tree with their
// refusals.
#include <gtest/gtest.h>

#include "ledger/job_fixture.h"

namespace ledgertest {
namespace {

using JobObjectTest = JobTest;

// The fixture sets just the header flag and the number, and skips the parent when it is 0, so the
// other values read here come from the job's construction.
TEST_F(JobObjectTest, NewJobStartsAtTheTopWithNothingAndTheDefaultName) {
  std::int32_t id = NewJob("J100", 0, false);
  ASSERT_NE(id, 0);
  JobObject job;
  JobObject_Construct(job, id);
  EXPECT_EQ(Job_GetNumberText(job), "J100");
  EXPECT_EQ(JobObject_GetLevel(job), 1);
  EXPECT_EQ(JobObject_GetParentId(job), 0);
  EXPECT_FALSE(JobObject_IsHeader(job));
  EXPECT_EQ(JobObject_GetName(job), "New Job");
  EXPECT_EQ(JobObject_GetCustomerId(job), 0);
  for (int i = 0; i < job::kAmountCount; ++i) EXPECT_EQ(JobObject_GetAmount(job, i), 0) << i;
  EXPECT_EQ(JobObject_GetPercentComplete(job), 0);
}

TEST_F(JobObjectTest, NumbersAreTrimmedUniqueAndNeverEmpty) {
  std::int32_t a = NewJob("A", 0, false);
  NewJob("B", 0, false);
  struct Case {
    const char* text;
    std::int32_t error;
    const char* stored;
  };
  // The rows run in order on the one job, so each stored text is also the start of the next row. A
  // refusal leaves the old number, a job's own number does not count as taken, and the 17 letters
  // A to Q are cut to the first 15, A to O.
  const Case cases[] = {{"   ", kJobNumberEmpty, "A"}, {"B", kJobNumberTaken, "A"}, {"A", 0, "A"},
                        {"  C1 ", 0, "C1"}, {"ABCDEFGHIJKLMNOPQ", 0, "ABCDEFGHIJKLMNO"}};
  for (const Case& c : cases) {
    EXPECT_EQ(InUpdate(a, [&](JobObject& j) { return JobObject_SetNumber(j, c.text); }), c.error) << c.text;
    JobObject job;
    JobObject_Construct(job, a);
    EXPECT_EQ(Job_GetNumberText(job), c.stored) << c.text;
  }
  EXPECT_EQ(Job_FindByNumber("ABCDEFGHIJKLMNO"), a);
}

TEST_F(JobObjectTest, HeaderChangesFollowTheRules) {
  std::int32_t top = NewJob("T", 0, true);
  std::int32_t two = NewJob("T2", top, true);
  std::int32_t three = NewJob("T3", two, false);
  std::int32_t four = NewJob("T4", 0, false);
  // T, T2 and T3 stand on levels 1, 2 and 3. A header is allowed on level 3, so T4 can go under T3
  // as a detail job on level 4. There it can no longer become a header, and T3 can't go back to
  // detail while it holds T4.
  EXPECT_EQ(InUpdate(three, [](JobObject& j) { return JobObject_SetHeader(j, true); }), 0) << "level 3 may";
  EXPECT_EQ(InUpdate(four, [&](JobObject& j) { return JobObject_SetParent(j, three); }), 0);
  EXPECT_EQ(InUpdate(four, [](JobObject& j) { return JobObject_GetLevel(j); }), 4);
  EXPECT_EQ(InUpdate(four, [](JobObject& j) { return JobObject_SetHeader(j, true); }), kJobTooDeepForHeader);
  EXPECT_EQ(InUpdate(three, [](JobObject& j) { return JobObject_SetHeader(j, false); }), kJobHasSubJobs);
  // A fresh job on level 1 without sub-jobs, so neither the depth rule nor the sub-job rule
  // applies and the posted allocation alone causes the refusal.
  std::int32_t used = NewJob("U", 0, false);
  Allocate(used, income_, -10, 1, 1);
  EXPECT_EQ(InUpdate(used, [](JobObject& j) { return JobObject_SetHeader(j, true); }), kJobHasAllocations);
}

TEST_F(JobObjectTest, PercentCompleteIsCheckedOnDetailJobsOnly) {
  std::int32_t header = NewJob("H", 0, true);
  std::int32_t detail = NewJob("D", header, false);
  struct Case {
    std::int32_t job;
    double value;
    std::int32_t error;
  };
  // The upper limit itself is accepted, and the header takes 250 because the range is checked for
  // detail jobs alone. The header row comes last, so no later change to its sub-job comes between
  // storing 250 and reading it back.
  const Case cases[] = {{detail, -0.01, kJobPercentBelowZero}, {detail, 100.01, kJobPercentAbove100},
                        {detail, 100, 0}, {header, 250, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(InUpdate(c.job, [&](JobObject& j) { return JobObject_SetPercentComplete(j, c.value); }), c.error)
        << c.value;
  }
  EXPECT_EQ(JobDouble(header, job::kPercent), 250);
}

TEST_F(JobObjectTest, MovesAreRefusedWhereTheTreeWouldBreak) {
  std::int32_t a = NewJob("A", 0, true);
  std::int32_t a1 = NewJob("A1", a, true);
  std::int32_t a2 = NewJob("A2", a1, false);
  std::int32_t b = NewJob("B", 0, true);
  std::int32_t b1 = NewJob("B1", b, true);
  std::int32_t b2 = NewJob("B2", b1, true);
  std::int32_t d = NewJob("D", 0, false);
  struct Case {
    std::int32_t job;
    std::int32_t parent;
    std::int32_t error;
  };
  // A holds A1, which holds A2; B holds B1, which holds B2. The first seven rows are refused and
  // leave the tree as it was, so each starts from the same shape. Moving B under A1 would put B on
  // level 3, B1 on 4 and B2 on 5, too deep for headers. Only the last two rows move anything.
  const Case cases[] = {
      {a, 99999, kJobParentMissing}, {a, d, kJobParentNotHeader}, {a, a, kJobOwnParent},
      {a, a1, kJobParentInSubtree}, {b, a1, kJobMoveTooDeepHeader},
      // A1 (header, level 2) and A2 (detail, level 3) tie on depth 3: the
      // header decides the refusal.
      {a, b1, kJobMoveTooDeepHeader}, {a1, b2, kJobMoveTooDeepHeader}, {a1, b, 0}, {a1, 0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(InUpdate(c.job, [&](JobObject& j) { return JobObject_SetParent(j, c.parent); }), c.error)
        << c.job << " under " << c.parent;
  }
  EXPECT_EQ(InUpdate(a1, [](JobObject& j) { return JobObject_GetLevel(j); }), 1);
  // A2 was never moved itself. It began on level 3 under A1 on level 2, and with A1 now at the top
  // it must read 2.
  EXPECT_EQ(InUpdate(a2, [](JobObject& j) { return JobObject_GetLevel(j); }), 2) << "the subtree is levelled again";
}

TEST_F(JobObjectTest, ANewDetailJobTakesThePendingCustomerAndAHeaderKeepsNoDetailFields) {
  // The pending customer is a global that the next new job uses up. The detail job takes 77; the
  // header job discards 78 but still sets the global back to 0, so it can't reach a later job.
  JobPendingCustomer = 77;
  std::int32_t detail = NewJob("D", 0, false);
  EXPECT_EQ(JobPendingCustomer, 0);
  JobPendingCustomer = 78;
  std::int32_t header = NewJob("H", 0, true);
  EXPECT_EQ(JobPendingCustomer, 0);
  EXPECT_EQ(InUpdate(detail, [](JobObject& j) { return JobObject_GetCustomerId(j); }), 77);
  EXPECT_EQ(InUpdate(header, [](JobObject& j) { return JobObject_GetCustomerId(j); }), 0);
  // Adding the two results runs both setters in one update. The sum is not checked; what counts is
  // that neither flag reads as set on the header afterwards.
  InUpdate(header, [](JobObject& j) { return JobObject_SetReimbursable(j, true) + JobObject_SetInactive(j, true); });
  EXPECT_FALSE(InUpdate(header, [](JobObject& j) { return JobObject_IsReimbursable(j) || JobObject_IsInactive(j); }));
  InUpdate(detail, [](JobObject& j) { return JobObject_SetReimbursable(j, true) + JobObject_SetInactive(j, true); });
  EXPECT_TRUE(InUpdate(detail, [](JobObject& j) { return JobObject_IsReimbursable(j) && JobObject_IsInactive(j); }));
  // Turning the detail job into a header succeeds, but it drops the customer 77 and both flags set
  // just above.
  EXPECT_EQ(InUpdate(detail, [](JobObject& j) { return JobObject_SetHeader(j, true); }), 0);
  EXPECT_EQ(InUpdate(detail, [](JobObject& j) { return JobObject_GetCustomerId(j); }), 0);
  EXPECT_FALSE(InUpdate(detail, [](JobObject& j) { return JobObject_IsReimbursable(j) || JobObject_IsInactive(j); }));
}

}  // namespace
}  // namespace ledgertest
