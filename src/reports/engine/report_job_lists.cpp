// The job and category reports' record lists (report_job_lists.h).
#include "reports/engine/report_job_lists.h"

#include <cstring>
#include <vector>

#include "data/keys.h"
#include "data/record_navigation.h"
#include "objects/job_accounts.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_list_walks.h"
#include "objects/record_lists.h"
#include "reports/engine/report_list_filters.h"
#include "reports/fields/record_image.h"
#include "reports/fields/report_request.h"

namespace {

constexpr std::int16_t kJobsByNumber = 2;
constexpr std::int16_t kTotalsOfJob = 3;
// The deepest a job can sit below a top job, and a little room for a
// damaged file whose parents loop.
constexpr int kMaxJobDepth = 8;

const ReportRequest& Request() { return CurrentReportRequest; }

std::vector<std::int32_t> AllJobsAndCategories() { return RecordIdsUnder(kRecordTypeJob, kJobsByNumber, nullptr, 0); }

bool IsCategory(const RecordImage& record) { return record.Kind() == kKindCategory; }

// Whether slot 4 takes the job or a job above it; an empty slot takes all.
bool JobOrAncestorChosen(std::int32_t job) {
  if (Request().filterSlots[4].empty()) return true;
  for (int depth = 0; depth < kMaxJobDepth && job != 0; ++depth) {
    if (SlotAccepts(4, job)) return true;
    job = RecordImage(kRecordTypeJob, job).IdAt(job::kParent);
  }
  return false;
}

std::vector<std::int32_t> TotalsOf(std::int32_t job) {
  return RecordIdsUnder(kRecordTypeJobAccount, kTotalsOfJob, &job, 4);
}

bool OnProfitAccount(std::int32_t total) {
  const std::int32_t account = RecordImage(kRecordTypeJobAccount, total).IdAt(job_account::kAccount);
  return account != 0 && RecordImage(kRecordTypeAccount, account).Get<std::int16_t>(account::kClassification) > 2;
}

std::vector<std::int32_t> ChosenJobs() {
  std::vector<std::int32_t> jobs;
  for (std::int32_t id : AllJobsAndCategories()) {
    if (!IsCategory(RecordImage(kRecordTypeJob, id)) && JobOrAncestorChosen(id)) jobs.push_back(id);
  }
  return jobs;
}

void BuildChosenJobAllocations(std::int16_t n) {
  const auto selector = static_cast<std::int16_t>(Request().selection == 1 ? 1 : 0);
  for (std::int32_t job : ChosenJobs()) AppendJobAllocations(n, job, selector, true);
}

// With no job chosen the totals come account by account, as their index
// orders them.
void BuildJobAccountTotals(std::int16_t n) {
  if (!Request().filterSlots[4].empty()) {
    for (std::int32_t job : ChosenJobs()) {
      for (std::int32_t total : TotalsOf(job)) {
        if (OnProfitAccount(total)) AppendToRecordList(n, total);
      }
    }
    return;
  }
  const std::int16_t kind = kKindJobAccount;
  const auto* key = reinterpret_cast<const std::uint8_t*>(&kind);
  std::vector<std::int32_t> totals;
  for (std::int32_t id = FindRecordId(kRecordTypeJobAccount, job_account::kIndexKindAccountJob, key, 2, kRelationEqual);
       id != 0; id = NextMatchingRecordId(kRecordTypeJobAccount, job_account::kIndexKindAccountJob, key, 2, kRelationEqual)) {
    totals.push_back(id);
  }
  for (std::int32_t total : totals) {
    if (OnProfitAccount(total)) AppendToRecordList(n, total);
  }
}

// The jobs and categories slot 7 takes: its own order when it holds any,
// else every one by number.
std::vector<std::int32_t> ChosenJobsAndCategories() {
  if (!Request().filterSlots[7].empty()) return Request().filterSlots[7];
  return AllJobsAndCategories();
}

void BuildReportCategories(std::int16_t n) {
  for (std::int32_t id : AllJobsAndCategories()) {
    if (IsCategory(RecordImage(kRecordTypeJob, id)) && SlotAccepts(7, id)) AppendToRecordList(n, id);
  }
}

void BuildJobAndCategoryTotals(std::int16_t n) {
  for (std::int32_t id : ChosenJobsAndCategories()) {
    for (std::int32_t total : TotalsOf(id)) AppendToRecordList(n, total);
  }
  SortListBy({6958, 26731}, kRecordTypeJobAccount);
}

}  // namespace

void RegisterReportJobLists() {
  SetRecordListCase(kChosenJobAllocationsList, BuildChosenJobAllocations);
  SetRecordListCase(kJobAccountTotalsList, BuildJobAccountTotals);
  SetRecordListCase(kReportCategoriesList, BuildReportCategories);
  SetRecordListCase(kJobAndCategoryTotalsList, BuildJobAndCategoryTotals);
}
