// The analysis of a job by account (see job_analysis.h).
#include "ledger/job_analysis.h"

#include <algorithm>
#include <set>
#include <vector>

#include "core/rounding.h"
#include "data/company_record.h"
#include "data/record_access.h"
#include "ledger/job_budget_object.h"
#include "ledger/job_tree.h"
#include "objects/record_fields.h"
#include "objects/record_list_walks.h"
#include "objects/record_lists.h"

namespace {

constexpr std::int16_t kScratchList = 0;
constexpr std::int16_t kAccountChartIndex = 2;
constexpr std::int32_t kFirstMarkerRow = 2147483640;
constexpr int kIncomeBlock = 0;
constexpr int kCostOfSalesBlock = 1;
constexpr int kExpenseBlock = 2;
constexpr int kTotalSlot = 29;

bool IsHeaderAccount(std::int32_t accountId) {
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, accountId, account::kSize);
  if (r == nullptr) return false;
  const bool header = GetField<std::int16_t>(r, account::kHeader) != 0;
  ReleaseRecord(kRecordTypeAccount, accountId);
  return header;
}

std::int16_t AccountLevel(std::int32_t accountId) {
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, accountId, account::kSize);
  if (r == nullptr) return 0;
  const std::int16_t level = GetField<std::int16_t>(r, account::kLevel);
  ReleaseRecord(kRecordTypeAccount, accountId);
  return level;
}

// The account and every account under it in the chart.
std::vector<std::int32_t> AccountsOf(std::int32_t accountId) {
  if (!IsHeaderAccount(accountId)) return {accountId};
  ResetRecordList(kScratchList);
  AppendRecordsFromIndex(kScratchList, account::kLevel, kRecordTypeAccount, kAccountChartIndex, accountId);
  const std::int32_t* block = RecordListBlock(kScratchList);
  std::vector<std::int32_t> accounts(block, block + RecordListCount(kScratchList));
  FreeRecordList(kScratchList);
  return accounts;
}

void AddAccountRows(const JobObject& job, std::int32_t accountId, JobAnalysisAmounts& sums) {
  const double percent = JobObject_GetPercentComplete(job);
  for (std::int32_t id : AccountsOf(accountId)) JobObject_SumAccountBudgets(job, id, sums, percent);
}

}  // namespace

void JobObject_SumAccountBudgets(const JobObject& job, std::int32_t accountId, JobAnalysisAmounts& sums,
                                 double percent) {
  if (job.jobId == 0) return;
  if (job.header == 0) {
    const std::int32_t recordId = JobBudgetObject_FindId(job.jobId, accountId);
    if (recordId == 0) return;
    JobBudgetObject b;
    JobBudgetObject_Load(b, recordId);
    const double budget = JobBudgetObject_GetBudget(b, false);
    sums.budget += budget;
    sums.actual += JobBudgetObject_GetSlot(b, kTotalSlot);
    sums.earned += percent * budget / 100.0;
    return;
  }
  std::set<std::int32_t> passed;
  for (std::int32_t id = JobObject_FirstSubJob(job); id != 0 && passed.insert(id).second;) {
    JobObject sub;
    JobObject_Load(sub, id);
    JobObject_SumAccountBudgets(sub, accountId, sums, JobObject_GetPercentComplete(sub));
    id = JobObject_NextSibling(sub);
  }
}

JobAnalysisAmounts JobObject_AnalysisTotals(const JobObject& job, std::int32_t accountId) {
  JobAnalysisAmounts sums;
  if (accountId >= kFirstMarkerRow) {
    const std::int16_t lastClass = accountId == kAnalysisGrossProfitRow ? 4 : 5;
    for (std::int16_t c = 3; c <= lastClass; ++c) {
      const std::int32_t top = GetAccountByClassKey(c);
      if (top != 0) AddAccountRows(job, top, sums);
    }
  } else if (accountId != 0 && accountId == GetFirstAccountKey3()) {
    sums.budget = JobObject_GetBudgetTotal(job);
    sums.actual = JobObject_GetSlot(job, kIncomeBlock, kTotalSlot, false) +
                  JobObject_GetSlot(job, kCostOfSalesBlock, kTotalSlot, false) +
                  JobObject_GetSlot(job, kExpenseBlock, kTotalSlot, false);
    sums.earned = JobObject_GetBudgetEarned(job);
  } else if (accountId != 0) {
    AddAccountRows(job, accountId, sums);
  }
  sums.budget = RoundToDecimals(2, sums.budget);
  sums.actual = RoundToDecimals(2, sums.actual);
  sums.earned = RoundToDecimals(2, sums.earned);
  return sums;
}

std::vector<std::int32_t> JobAnalysis_Rows(std::int16_t level) {
  std::vector<std::int32_t> rows;
  const auto hasAccounts = [](std::int16_t c) {
    const std::int32_t top = GetAccountByClassKey(c);
    return top != 0 && AccountsOf(top).size() > 1;
  };
  for (std::int16_t c = 3; c <= 8; ++c) {
    const std::int32_t top = GetAccountByClassKey(c);
    if (top != 0) {
      std::vector<std::int32_t> accounts = AccountsOf(top);
      if (std::find(accounts.begin(), accounts.end(), top) == accounts.end()) accounts.insert(accounts.begin(), top);
      for (std::int32_t id : accounts) {
        if (AccountLevel(id) <= level) rows.push_back(id);
      }
    }
    if (c == 4) rows.push_back(kAnalysisGrossProfitRow);
    if (c == 5 && (hasAccounts(7) || hasAccounts(8))) rows.push_back(kAnalysisOperatingProfitRow);
  }
  const std::int32_t totals = GetFirstAccountKey3();
  if (totals != 0) rows.push_back(totals);
  return rows;
}
