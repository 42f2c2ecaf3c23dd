// The job roll-up property: after random postings, reversals, budgets,
// percentages and job moves, every header job's amounts equal the sums over
// its sub-jobs.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "ledger/job_fixture.h"

namespace ledgertest {
namespace {

class JobRollUp : public JobTest {
 protected:
  // Compares each header with its direct sub-jobs only. Since every header is in the list,
  // including those that are sub-jobs themselves, the sums hold from the detail jobs up to the
  // top. A header without sub-jobs must show zeros.
  void ExpectHeadersAreSums(const std::vector<std::int32_t>& headers, int step) {
    for (std::int32_t h : headers) {
      JobObject header;
      JobObject_Construct(header, h);
      double sums[job::kAmountCount] = {};
      for (std::int32_t id = JobObject_FirstSubJob(header); id != 0;) {
        JobObject sub;
        JobObject_Construct(sub, id);
        for (int i = 0; i < job::kAmountCount; ++i) sums[i] += JobObject_GetAmount(sub, i);
        id = JobObject_NextSibling(sub);
      }
      for (int i = 0; i < job::kAmountCount; ++i) {
        // Both sides add the same amounts in a different order, so they may differ by rounding;
        // half a cent is the limit.
        ASSERT_NEAR(JobObject_GetAmount(header, i), sums[i], 0.005) << "header " << h << " amount " << i
                                                                    << " after step " << step;
      }
    }
  }
};

TEST_F(JobRollUp, HeaderAmountsAreTheSumsOfTheirSubJobs) {
  // A fixed seed gives the same random numbers on each run, so a failing step can be repeated.
  std::mt19937 random(20261214);
  std::vector<std::int32_t> headers = {NewJob("A", 0, true), NewJob("B", 0, true)};
  headers.push_back(NewJob("A1", headers[0], true));
  headers.push_back(NewJob("B1", headers[1], true));
  std::vector<std::int32_t> details;
  // Two detail jobs go under each of the four headers, for example D0 and D4 under A, so sums are
  // checked over one level and over two.
  for (int i = 0; i < 8; ++i) details.push_back(NewJob("D" + std::to_string(i), headers[i % 4], false));
  const std::int32_t accounts[] = {income_, costOfSales_, expense_};
  std::vector<std::int32_t> posted;
  for (int step = 0; step < 300; ++step) {
    std::int32_t d = details[random() % details.size()];
    switch (random() % 5) {
      case 0:
      case 1: {
        // The cast to int comes before the subtraction, so the amount can be negative: 0 gives
        // -100.00 and 19999 gives 99.99.
        double amount = static_cast<double>(static_cast<int>(random() % 20000) - 10000) / 100;
        posted.push_back(Allocate(d, accounts[random() % 3], amount, static_cast<std::int16_t>(random() % 4) - 1,
                                  static_cast<std::int16_t>(1 + random() % 13)));
        break;
      }
      case 2:
        if (!posted.empty()) {
          std::size_t k = random() % posted.size();
          ASSERT_TRUE(BeginUpdate());
          // The reversal is given the allocation's id, so it runs before the record is deleted.
          // The job may have moved since the posting, and then its present ancestors must give the
          // amount back.
          Allocation_ReverseJob(true, posted[k]);
          DeleteRecord(kRecordTypeAllocation, posted[k]);
          EndUpdate();
          // Forgetting the id keeps a later step from reversing the same allocation twice.
          posted.erase(posted.begin() + static_cast<long>(k));
        }
        break;
      case 3: {
        std::int32_t to = headers[random() % headers.size()];
        InUpdate(d, [&](JobObject& j) { return JobObject_SetParent(j, to); });
        break;
      }
      default: {
        double budget = static_cast<double>(random() % 50000) / 100;
        // The remainder of 10001 reaches 10000, so the percentage runs from 0 to 100 inclusive and
        // is never refused.
        double percent = static_cast<double>(random() % 10001) / 100;
        InUpdate(d, [&](JobObject& j) {
          JobObject_SetAccountBudget(j, accounts[random() % 3], budget, false);
          return JobObject_SetPercentComplete(j, percent);
        });
      }
    }
    ExpectHeadersAreSums(headers, step);
    // A failed ASSERT leaves only the helper, so the test has to stop itself here.
    if (HasFailure()) return;
  }
}

}  // namespace
}  // namespace ledgertest
