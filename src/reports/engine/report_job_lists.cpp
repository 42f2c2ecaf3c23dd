// The job and category reports' record lists (report_job_lists.h).
#include "reports/engine/report_job_lists.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "core/rounding.h"

#include "data/keys.h"
#include "data/record_navigation.h"
#include "ledger/transaction_row_matchers.h"
#include "objects/fiscal_periods.h"
#include "objects/job_accounts.h"
#include "objects/linked_accounts.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_list_walks.h"
#include "objects/record_lists.h"
#include "objects/report_selection_tests.h"
#include "objects/restricted_kinds.h"
#include "objects/transaction_currency.h"
#include "reports/engine/report_list_filters.h"
#include "reports/fields/job_analysis_report_fields.h"
#include "reports/fields/job_fields.h"
#include "reports/fields/record_image.h"
#include "reports/fields/report_request.h"

namespace {

constexpr std::int16_t kJobsByNumber = 2;
constexpr std::int16_t kTotalsOfJob = 3;
constexpr std::int16_t kCardsOfKind = 4;
constexpr std::int16_t kCustomerKind = 15;
constexpr std::int16_t kAllocationsOfLine = 2;  // kind, journal line, target
constexpr std::int16_t kAllocationsByTarget = 5;
constexpr std::int16_t kAllocationsByAccount = 6;
constexpr std::int16_t kDetailAccountsList = 10;
constexpr std::int16_t kAccountsByHeaderAndClass = 4;
// The jobs analysis, which lists its rows over the job account totals list.
constexpr std::int32_t kJobAnalysisReport = 98;
constexpr std::int32_t kEveryJournal = 6;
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
  const auto selector = static_cast<std::int16_t>(Request().reportMode == 1 ? 1 : 0);
  for (std::int32_t job : ChosenJobs()) AppendJobAllocations(n, job, selector, true);
}

// With no job chosen the totals come account by account, as their index
// orders them. The jobs analysis report lists the analysis rows of its job
// instead.
void BuildJobAccountTotals(std::int16_t n) {
  if (Request().reportId == kJobAnalysisReport) {
    for (std::int32_t row : PrepareJobAnalysisReportRows()) AppendToRecordList(n, row);
    return;
  }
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


// The chosen customers' jobs' allocations, customer by customer: slot 0's
// customers in slot order, else every customer by name.
void BuildCustomerJobAllocations(std::int16_t n) {
  std::vector<std::int32_t> customers = Request().filterSlots[0];
  if (customers.empty()) customers = RecordIdsUnder(kRecordTypeCard, kCardsOfKind, &kCustomerKind, 2);
  const auto selector = static_cast<std::int16_t>(Request().reportMode == 1 ? 1 : 0);
  for (std::int32_t card : customers) {
    if (RecordImage(kRecordTypeCard, card).Kind() == kCustomerKind) AppendCustomerJobAllocations(n, card, selector);
  }
}

// Whether a line spread over several jobs has a job allocation in slot 4.
bool AnyJobAllocationChosen(std::int32_t line) {
  std::uint8_t key[6];
  std::memcpy(key, &kKindJobAllocation, 2);
  std::memcpy(key + 2, &line, 4);
  for (std::int32_t id : RecordIdsUnder(kRecordTypeAllocation, kAllocationsOfLine, key, sizeof key)) {
    if (SlotAccepts(4, RecordImage(kRecordTypeAllocation, id).IdAt(allocation::kTarget))) return true;
  }
  return false;
}

bool EntryDateInSecondRange(DayNumber entered) {
  const ReportRequest& r = Request();
  if (r.secondToDate != 0 && entered > r.secondToDate) return false;
  return r.secondFromDate == 0 || entered >= r.secondFromDate;
}

// The journal line of a category allocation against the report's filters:
// its card (slot 3), job (slot 4), number and amount ranges, memo, user
// (slot 8), currency (slot 9), entry dates and transaction kind.
bool CategoryLinePasses(std::int32_t id) {
  const ReportRequest& r = Request();
  const RecordImage line(kRecordTypeJournal, id);
  if (!line.Exists() || !SlotAccepts(3, line.IdAt(journal::kBalanceCard))) return false;
  const bool split = (line.Get<std::uint32_t>(journal::kFlags) & journal::kSplitJobs) != 0;
  if (split ? !AnyJobAllocationChosen(id) : !SlotAccepts(4, line.IdAt(journal::kJob))) return false;
  if ((r.numberFromText[0] != '\0' || r.numberToText[0] != '\0') &&
      !IsTextInRange(line.Text(journal::kReference, journal::kReferenceLength).c_str(), r.numberFromText, r.numberToText,
                     true)) {
    return false;
  }
  if (r.filterMemo[0] != '\0' && !MatchJournalText(id, r.filterMemo)) return false;
  if ((r.rangeFromAmount != 0 || r.rangeToAmount != 0) && !MatchAmountRange(id, r.rangeFromAmount, r.rangeToAmount))
    return false;
  if (!SlotAccepts(8, line.Get<std::int32_t>(journal::kUser))) return false;
  if (!SlotAccepts(9, GetRecordCurrency(kRecordTypeJournal, id, false))) return false;
  if (!EntryDateInSecondRange(line.Get<DayNumber>(journal::kEntryDate))) return false;
  return !IsKindRestricted(line.Get<std::int16_t>(journal::kSourceKind));
}

// The account's category allocations dated in the range of the journal
// the key names (6 every journal) whose category slot 7 takes.
void AppendCategoryAllocationsOfAccount(std::int16_t n, std::int32_t account, std::int32_t journalKey) {
  for (std::int32_t id : RecordIdsUnder(kRecordTypeAllocation, kAllocationsByAccount, &account, 4)) {
    const RecordImage a(kRecordTypeAllocation, id);
    if (a.Kind() != kKindCategoryAllocation || a.IdAt(allocation::kTarget) == 0) continue;
    if (!SlotAccepts(7, a.IdAt(allocation::kTarget))) continue;
    if (!InReportDateRange(a.Get<DayNumber>(allocation::kDate),
                           (a.Get<std::uint32_t>(allocation::kFlags) & allocation::kYearEnd) != 0)) {
      continue;
    }
    if (journalKey != kEveryJournal && a.Get<std::int16_t>(allocation::kJournalClass) != journalKey) continue;
    if (CategoryLinePasses(a.IdAt(allocation::kJournalLine))) AppendToRecordList(n, id);
  }
}

// The chosen accounts (slot 0, every journal) or the chart's detail accounts
// (the journal the choice names), each with its category allocations.
void AppendCategoryAllocations(std::int16_t n) {
  const std::vector<std::int32_t>& chosen = Request().filterSlots[0];
  if (!chosen.empty()) {
    for (std::int32_t account : chosen) AppendCategoryAllocationsOfAccount(n, account, kEveryJournal);
    return;
  }
  if (RecordListBlock(kDetailAccountsList) == nullptr) BuildRecordList(kDetailAccountsList);
  const RecordListInUse hold(kDetailAccountsList);
  const std::int32_t* accounts = RecordListBlock(kDetailAccountsList);
  const std::vector<std::int32_t> walked(accounts, accounts + (accounts == nullptr ? 0 : RecordListCount(kDetailAccountsList)));
  for (std::int32_t account : walked) AppendCategoryAllocationsOfAccount(n, account, Request().reportMode);
}

void BuildCategoryAllocationsByAccount(std::int16_t n) {
  AppendCategoryAllocations(n);
  SortListBy({26874, 6956}, kRecordTypeAllocation);
}

void BuildCategoryAllocationsByCategory(std::int16_t n) {
  AppendCategoryAllocations(n);
  SortListBy({6956, 26874}, kRecordTypeAllocation);
}

bool AccountIsProfitAndLoss(std::int32_t account) {
  return account != 0 && RecordImage(kRecordTypeAccount, account).Get<std::int16_t>(account::kClassification) > 2;
}

// The sum of the totals record's periods first..last of the request's
// fiscal year (0 the previous, 1 the current).
double PeriodRangeTotal(const RecordImage& total) {
  const ReportRequest& r = Request();
  double sum = 0;
  const std::int32_t year = r.fiscalYear == 0 ? 0 : 1;
  for (std::int32_t p = std::max(1, r.firstPeriod); p <= std::min(13, r.lastPeriod); ++p)
    sum += total.Get<double>(job_account::kEarlierYears + 8 * (13 * year + p));
  return RoundToDecimals(2, sum);
}

// For the next fiscal year (which no totals record holds) the job's
// allocations dated in the range; else its totals records with an amount in
// the period range. Both on income and expense accounts only.
void AppendJobActivity(std::int16_t n, std::int32_t job) {
  if (Request().fiscalYear > 1) {
    for (std::int32_t id : RecordIdsUnder(kRecordTypeAllocation, kAllocationsByTarget, &job, 4)) {
      const RecordImage a(kRecordTypeAllocation, id);
      if (!InReportDateRange(a.Get<DayNumber>(allocation::kDate),
                             (a.Get<std::uint32_t>(allocation::kFlags) & allocation::kYearEnd) != 0)) {
        continue;
      }
      if (AccountIsProfitAndLoss(a.IdAt(allocation::kAccount))) AppendToRecordList(n, id);
    }
    return;
  }
  for (std::int32_t id : TotalsOf(job)) {
    const RecordImage total(kRecordTypeJobAccount, id);
    if (AccountIsProfitAndLoss(total.IdAt(job_account::kAccount)) && PeriodRangeTotal(total) != 0)
      AppendToRecordList(n, id);
  }
}

// The detail jobs and categories slot 7 takes, each with its activity.
void BuildJobActivity(std::int16_t n) {
  for (std::int32_t id : ChosenJobsAndCategories()) {
    if (RecordImage(kRecordTypeJob, id).Get<std::int16_t>(job::kHeader) == 0) AppendJobActivity(n, id);
  }
}

// A job's amounts on the accounts at the report's to date (no date: every
// amount held). An account's amount is its job-account record's activity
// less the allocations dated after that day; the current-earnings account
// takes the job's income and expenses of the to date's fiscal year, the
// retained-earnings account those of the years before it.
class JobBalances {
 public:
  explicit JobBalances(std::int32_t job) {
    const ReportRequest& r = Request();
    std::int32_t year = 1;
    std::int16_t period = 0;
    if (r.toDate != 0) Date_ToFiscalPeriod(r.toDate, r.toAdjustment != 0, &year, &period);
    toYear_ = year;
    for (std::int32_t id : RecordIdsUnder(kRecordTypeAllocation, kAllocationsByTarget, &job, 4)) Take(id);
    for (std::int32_t id : TotalsOf(job)) {
      const RecordImage total(kRecordTypeJobAccount, id);
      double held = 0;
      for (int slot = 0; slot + 1 < job_account::kSlotCount; ++slot)
        held += total.Get<double>(job_account::kActivity + 8 * slot);
      const std::int32_t account = total.IdAt(job_account::kAccount);
      held_[account] += held;
      if (AccountIsProfitAndLoss(account)) {
        const double later = laterYears_.count(account) != 0 ? laterYears_[account] : 0;
        yearsBefore_ += held - later;
        earningsToDate_ += held - AfterToDate(account);
      }
    }
  }

  double On(std::int32_t account) const {
    if (account == GetLinkedAccount(0, 0)) return RoundToDecimals(2, earningsToDate_ - yearsBefore_);
    if (account == GetLinkedAccount(1, 0)) return RoundToDecimals(2, yearsBefore_);
    const auto held = held_.find(account);
    return held == held_.end() ? 0 : RoundToDecimals(2, held->second - AfterToDate(account));
  }

 private:
  // An allocation's signed amount (credits negative) counts after the to
  // date, and from the to date's fiscal year on.
  void Take(std::int32_t id) {
    const RecordImage a(kRecordTypeAllocation, id);
    const std::uint32_t flags = a.Get<std::uint32_t>(allocation::kFlags);
    const double amount = (flags & allocation::kCredit) != 0 ? -a.Get<double>(allocation::kAmount)
                                                             : a.Get<double>(allocation::kAmount);
    const std::int32_t account = a.IdAt(allocation::kAccount);
    const ReportRequest& r = Request();
    if (r.toDate != 0 && FiscalDateBefore(r.toDate, r.toAdjustment, a.Get<DayNumber>(allocation::kDate),
                                          (flags & allocation::kYearEnd) != 0 ? 1 : 0) != 0) {
      afterToDate_[account] += amount;
    }
    if (a.Get<std::int16_t>(allocation::kYearIndex) >= toYear_) laterYears_[account] += amount;
  }

  double AfterToDate(std::int32_t account) const {
    const auto after = afterToDate_.find(account);
    return after == afterToDate_.end() ? 0 : after->second;
  }

  std::int32_t toYear_ = 1;
  std::map<std::int32_t, double> held_;
  std::map<std::int32_t, double> afterToDate_;
  std::map<std::int32_t, double> laterYears_;
  double yearsBefore_ = 0;
  double earningsToDate_ = 0;
};

// The detail accounts of the asset, liability and equity classes, class by
// class in number order.
std::vector<std::int32_t> BalanceSheetDetailAccounts() {
  std::vector<std::int32_t> accounts;
  for (std::int16_t classification = 0; classification <= 2; ++classification) {
    const std::int16_t key[2] = {0, classification};
    for (std::int32_t id : RecordIdsUnder(kRecordTypeAccount, kAccountsByHeaderAndClass, key, 4)) accounts.push_back(id);
  }
  return accounts;
}

// A new table of (job, account, amount) entries and their numbers: job by
// job, each account with an amount; or, with the second choice 1, account by
// account the sum over the jobs (job 0).
void BuildJobBalances(std::int16_t n) {
  ClearJobAccountAmounts();
  const std::vector<std::int32_t> accounts = BalanceSheetDetailAccounts();
  std::vector<JobBalances> jobs;
  const std::vector<std::int32_t> ids = ChosenJobsAndCategories();
  for (std::int32_t id : ids) jobs.emplace_back(id);
  if (Request().yearChoice == 1) {
    for (std::int32_t account : accounts) {
      double sum = 0;
      for (const JobBalances& job : jobs) sum += job.On(account);
      sum = RoundToDecimals(2, sum);
      if (sum != 0) AppendToRecordList(n, AddJobAccountAmount(0, account, sum));
    }
    return;
  }
  for (std::size_t j = 0; j < jobs.size(); ++j) {
    for (std::int32_t account : accounts) {
      const double amount = jobs[j].On(account);
      if (amount != 0) AppendToRecordList(n, AddJobAccountAmount(ids[j], account, amount));
    }
  }
}

}  // namespace

void RegisterReportJobLists() {
  SetRecordListCase(kChosenJobAllocationsList, BuildChosenJobAllocations);
  SetRecordListCase(kJobAccountTotalsList, BuildJobAccountTotals);
  SetRecordListCase(kReportCategoriesList, BuildReportCategories);
  SetRecordListCase(kJobAndCategoryTotalsList, BuildJobAndCategoryTotals);
  SetRecordListCase(kCustomerJobAllocationsList, BuildCustomerJobAllocations);
  SetRecordListCase(kCategoryAllocationsList, BuildCategoryAllocationsByAccount);
  SetRecordListCase(kCategoryAllocationsByCategoryList, BuildCategoryAllocationsByCategory);
  SetRecordListCase(kJobActivityList, BuildJobActivity);
  SetRecordListCase(kJobActivityList2, BuildJobActivity);
  SetRecordListCase(kJobBalancesList, BuildJobBalances);
}
