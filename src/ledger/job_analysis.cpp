// The analysis of a job by account (see job_analysis.h).
#include "ledger/job_analysis.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "core/rounding.h"
#include "core/string_lists.h"
#include "data/company_record.h"
#include "data/key_walks.h"
#include "data/keys.h"
#include "data/record_access.h"
#include "ledger/job_budget_object.h"
#include "ledger/job_tree.h"
#include "objects/display_names.h"
#include "objects/job_accounts.h"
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
constexpr std::int16_t kAnalysisTexts = 2060;
constexpr std::int16_t kTotalPrefixItem = 9;
constexpr std::int16_t kGrossProfitItem = 10;
constexpr std::int16_t kOperatingProfitItem = 11;
constexpr std::int16_t kIncome = 3;
constexpr std::int16_t kOtherIncome = 7;

bool IsMarkerRow(std::int32_t row) { return row >= kAnalysisGrossProfitRow; }

std::int16_t AccountClassification(std::int32_t accountId) {
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, accountId, account::kSize);
  if (r == nullptr) return -1;
  const std::int16_t classification = GetField<std::int16_t>(r, account::kClassification);
  ReleaseRecord(kRecordTypeAccount, accountId);
  return classification;
}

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

namespace {

// Adds the accounts of one classification down to the level, a total row
// (the negated header) after the accounts under each header.
void AppendClassificationRows(std::int32_t top, std::int16_t level, std::vector<std::int32_t>& rows) {
  std::vector<std::int32_t> accounts = AccountsOf(top);
  if (std::find(accounts.begin(), accounts.end(), top) == accounts.end()) accounts.insert(accounts.begin(), top);
  std::vector<std::pair<std::int32_t, std::int16_t>> openHeaders;  // header, its level
  const auto closeDownTo = [&](std::int16_t accountLevel) {
    while (!openHeaders.empty() && openHeaders.back().second >= accountLevel) {
      rows.push_back(-openHeaders.back().first);
      openHeaders.pop_back();
    }
  };
  for (std::int32_t id : accounts) {
    const std::int16_t accountLevel = AccountLevel(id);
    if (accountLevel > level) continue;
    closeDownTo(accountLevel);
    rows.push_back(id);
    if (accountLevel < level && IsHeaderAccount(id)) openHeaders.emplace_back(id, accountLevel);
  }
  closeDownTo(0);
}

bool HasAccountsBelowTop(std::int16_t classification) {
  const std::int32_t top = GetAccountByClassKey(classification);
  return top != 0 && AccountsOf(top).size() > 1;
}

struct DetailJob {
  std::int32_t jobId;
  double percent;
};

// The detail jobs whose amounts a job's analysis adds: the job itself, or
// every detail job of a header job's subtree with its own percent complete.
void CollectDetailJobs(const JobObject& job, std::set<std::int32_t>& passed, std::vector<DetailJob>& jobs) {
  if (job.jobId == 0 || !passed.insert(job.jobId).second) return;
  if (job.header == 0) {
    jobs.push_back({job.jobId, JobObject_GetPercentComplete(job)});
    return;
  }
  for (std::int32_t id = JobObject_FirstSubJob(job); id != 0 && passed.count(id) == 0;) {
    JobObject sub;
    JobObject_Load(sub, id);
    CollectDetailJobs(sub, passed, jobs);
    id = JobObject_NextSibling(sub);
  }
}

// Every account's amounts over the detail jobs, read in one walk of each
// detail job's account records.
class RowTotaller {
 public:
  explicit RowTotaller(const JobObject& job) {
    std::set<std::int32_t> passed;
    std::vector<DetailJob> jobs;
    CollectDetailJobs(job, passed, jobs);
    for (const DetailJob& j : jobs) AddJobRecords(j);
  }

  void AddSubtree(std::int32_t accountId, JobAnalysisAmounts& sums) const {
    for (std::int32_t id : AccountsOf(accountId)) {
      const auto it = accounts_.find(id);
      if (it == accounts_.end()) continue;
      sums.budget += it->second.budget;
      sums.actual += it->second.actual;
      sums.earned += it->second.earned;
    }
  }

 private:
  void AddJobRecords(const DetailJob& j) {
    std::uint8_t prefix[4];
    PutField<std::int32_t>(prefix, 0, j.jobId);
    std::vector<std::int32_t> ids;
    std::set<std::int32_t> seen;
    for (std::int32_t id = GetRecordRefByKey(kRecordTypeJobAccount, job_account::kIndexJobAccount, prefix,
                                             sizeof prefix, kRelationEqual);
         id != 0 && seen.insert(id).second;
         id = NextKeyRecordId(kRecordTypeJobAccount, job_account::kIndexJobAccount, prefix, sizeof prefix,
                              kRelationEqual)) {
      ids.push_back(id);
    }
    for (std::int32_t id : ids) {
      const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJobAccount, id, job_account::kSize);
      if (r == nullptr) continue;
      JobAnalysisAmounts& sums = accounts_[GetField<std::int32_t>(r, job_account::kAccount)];
      const double budget = RoundToDecimals(2, GetField<double>(r, job_account::kBudget));
      sums.budget += budget;
      sums.actual += GetField<double>(r, job_account::kTotal);
      sums.earned += j.percent * budget / 100.0;
      ReleaseRecord(kRecordTypeJobAccount, id);
    }
  }

  std::map<std::int32_t, JobAnalysisAmounts> accounts_;
};

}  // namespace

std::vector<std::int32_t> JobAnalysis_Rows(std::int16_t level) {
  std::vector<std::int32_t> rows;
  for (std::int16_t c = 3; c <= 8; ++c) {
    const std::int32_t top = GetAccountByClassKey(c);
    if (top != 0 && (c == 3 || c == 5 || HasAccountsBelowTop(c))) {
      if (!rows.empty()) rows.push_back(0);
      AppendClassificationRows(top, level, rows);
    }
    if (c == 4 && HasAccountsBelowTop(3)) rows.insert(rows.end(), {0, kAnalysisGrossProfitRow});
    if (c == 5 && (HasAccountsBelowTop(7) || HasAccountsBelowTop(8))) {
      rows.insert(rows.end(), {0, kAnalysisOperatingProfitRow});
    }
  }
  const std::int32_t totals = GetFirstAccountKey3();
  if (totals != 0) rows.insert(rows.end(), {0, totals});
  return rows;
}

bool JobAnalysis_RowHasAmounts(std::int32_t row, std::int16_t level) {
  if (row == 0) return false;
  if (row < 0 || IsMarkerRow(row) || row == GetFirstAccountKey3()) return true;
  return !IsHeaderAccount(row) || AccountLevel(row) >= level;
}

double JobAnalysis_RowSign(std::int32_t row) {
  if (IsMarkerRow(row) || row == GetFirstAccountKey3()) return -1;
  const std::int16_t classification = AccountClassification(row < 0 ? -row : row);
  return classification == kIncome || classification == kOtherIncome ? -1 : 1;
}

sys::CString JobAnalysis_RowTitle(std::int32_t row) {
  if (row == 0) return {};
  if (row == kAnalysisGrossProfitRow) return GetIndString(kAnalysisTexts, kGrossProfitItem);
  if (row == kAnalysisOperatingProfitRow) return GetIndString(kAnalysisTexts, kOperatingProfitItem);
  if (row < 0) return GetIndString(kAnalysisTexts, kTotalPrefixItem) + Account_GetName(-row);
  return Account_GetName(row);
}

std::vector<JobAnalysisAmounts> JobAnalysis_RowTotals(const JobObject& job, const std::vector<std::int32_t>& rows) {
  RowTotaller totaller(job);
  std::vector<JobAnalysisAmounts> totals;
  totals.reserve(rows.size());
  const std::int32_t jobTotals = GetFirstAccountKey3();
  for (std::int32_t row : rows) {
    JobAnalysisAmounts sums;
    if (row == 0 || job.jobId == 0) {
      totals.push_back(sums);
      continue;
    }
    if (row == jobTotals) {
      totals.push_back(JobObject_AnalysisTotals(job, row));
      continue;
    }
    if (row >= kFirstMarkerRow) {
      const std::int16_t lastClass = row == kAnalysisGrossProfitRow ? 4 : 5;
      for (std::int16_t c = 3; c <= lastClass; ++c) {
        const std::int32_t top = GetAccountByClassKey(c);
        if (top != 0) totaller.AddSubtree(top, sums);
      }
    } else {
      totaller.AddSubtree(row < 0 ? -row : row, sums);
    }
    sums.budget = RoundToDecimals(2, sums.budget);
    sums.actual = RoundToDecimals(2, sums.actual);
    sums.earned = RoundToDecimals(2, sums.earned);
    totals.push_back(sums);
  }
  return totals;
}
