// The job tree walks and the amounts kept up the tree; see job_tree.h.
#include "ledger/job_tree.h"

#include <cstring>

#include "core/rounding.h"
#include "data/keys.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "ledger/job_budget_object.h"
#include "objects/job_accounts.h"
#include "objects/record_fields.h"

namespace {

// A tree of at most four levels: a longer parent chain is a damaged file.
constexpr int kChainLimit = 8;
// The count runs over the whole recursion of one depth walk, not per parent, so it bounds the
// total number of sub-jobs visited.
constexpr std::int32_t kSubJobLimit = 1000000;

// Sums are rounded to two decimals before they are stored; otherwise repeated adding would gather
// binary residue and a header's total would drift from its parts.
double R2(double x) { return RoundToDecimals(2, x); }

// A top-level job and a missing record both give 0, so a walk up the tree ends at either one.
std::int32_t ParentOf(std::int32_t jobId) {
  std::int32_t parent = 0;
  if (const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJob, jobId, job::kSize)) {
    parent = GetField<std::int32_t>(r, job::kParent);
    ReleaseRecord(kRecordTypeJob, jobId);
  }
  return parent;
}

// Stores percent = earned / budget x 100 (0 without budget) on a used record.
void StoreHeaderPercent(std::uint8_t* r, std::int32_t jobId) {
  double budget = GetField<double>(r, job::kBudgetTotal);
  double percent = budget == 0 ? 0 : R2(GetField<double>(r, job::kBudgetEarned) / budget * 100);
  // The record is written and marked only when the rounded result differs, so a refresh that
  // changes nothing leaves no changed field behind. Earned 333.33 of a budget of 1000 is stored as
  // 33.33.
  if (GetField<double>(r, job::kPercent) != percent) {
    PutField<double>(r, job::kPercent, percent);
    MarkRecordChanged(job::kFieldPercent, jobId);
  }
}

// Copies the job's own amounts first, then adds them with the given sign to each ancestor, from
// the parent up. The job's own record stays as it is.
void MoveAmountsUp(const JobObject& job, double sign) {
  double amounts[job::kAmountCount];
  bool any = false;
  for (int i = 0; i < job::kAmountCount; ++i) {
    amounts[i] = JobObject_GetAmount(job, i);
    any = any || amounts[i] != 0;
  }
  if (!any) return;
  std::int32_t id = ParentOf(job.jobId);
  for (int steps = 0; id != 0 && steps < kChainLimit; ++steps) {
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeJob, id, job::kSize);
    if (r == nullptr) return;
    for (int i = 0; i < job::kAmountCount; ++i) {
      if (amounts[i] == 0) continue;
      int offset = job::kAmounts + 8 * i;
      PutField<double>(r, offset, R2(GetField<double>(r, offset) + sign * amounts[i]));
      MarkRecordChanged(job::kFieldAmountBase + i, id);
    }
    // The amounts just moved include budget total and budget earned, so the percent has to follow
    // them. A header with 400 earned of 1000 that loses a job with 100 of 500 goes from 40 to 60
    // percent.
    StoreHeaderPercent(r, id);
    std::int32_t next = GetField<std::int32_t>(r, job::kParent);
    ReleaseRecord(kRecordTypeJob, id);
    id = next;
  }
}

// Native prefix of index 5: the parent id.
std::int32_t FirstChild(std::int32_t parent) {
  // The key holds the parent alone, without the rest of the index key, so it matches whichever
  // sub-job comes first under that parent.
  std::uint8_t prefix[4];
  PutField<std::int32_t>(prefix, 0, parent);
  return FindRecordId(kRecordTypeJob, job::kIndexParent, prefix, 4, kRelationEqual);
}

// Walks depth first and keeps the best value so far in d; d and visited are shared by all levels
// of the recursion.
void CollectDepth(std::int32_t jobId, SubtreeDepth& d, std::int32_t& visited) {
  JobObject child;
  // Finding the first sub-job needs only the id, so the object is loaded empty and the id put in
  // by hand.
  JobObject_Load(child, 0);
  child.jobId = jobId;
  for (std::int32_t id = JobObject_FirstSubJob(child); id != 0 && visited < kSubJobLimit;) {
    ++visited;
    JobObject sub;
    JobObject_Load(sub, id);
    // A header counts one level deeper than it stands: a header at level 3 gives 4, the same as a
    // detail job at level 4.
    std::int32_t value = sub.level + sub.header;
    // On a tie of a header and a detail job the header gives the depth.
    if (value > d.depth || (value == d.depth && sub.header != 0)) d = SubtreeDepth{value, sub.header != 0};
    CollectDepth(id, d, visited);
    id = JobObject_NextSibling(sub);
  }
}

}  // namespace

// Top-level jobs have parent 0, so without this test an empty job object would get the first
// top-level job as its sub-job.
std::int32_t JobObject_FirstSubJob(const JobObject& job) { return job.jobId == 0 ? 0 : FirstChild(job.jobId); }

std::int32_t JobObject_NextSibling(const JobObject& job) {
  const std::uint8_t* own = job.jobId == 0 ? nullptr : UseRecordAtLeast(kRecordTypeJob, job.jobId, job::kSize);
  if (own == nullptr) return 0;
  std::uint8_t key[kKeyBufferSize];
  std::int16_t length = kKeyBufferSize;
  // The index position is rebuilt from the job's stored record, so the search goes on from where
  // the job stands now.
  MakeKey(kRecordTypeJob, job::kIndexParent, own, job::kSize, key, &length, 0);
  std::int32_t parent = GetField<std::int32_t>(own, job::kParent);
  ReleaseRecord(kRecordTypeJob, job.jobId);
  std::uint8_t* r = GTRecord(kRecordTypeJob, job::kIndexParent, key);
  if (r == nullptr) return 0;
  std::int32_t id = RecordImageId(r);
  // The next index entry may already belong to another parent; that ends the row of siblings.
  bool sameParent = GetField<std::int32_t>(r, job::kParent) == parent;
  ReleaseRecord(kRecordTypeJob, id);
  return sameParent ? id : 0;
}

// Climbs from jobId instead of searching downwards, so it reads at most one record per level. The
// job is not its own descendant, and an empty job object has none.
bool JobObject_IsDescendant(const JobObject& job, std::int32_t jobId) {
  std::int32_t id = ParentOf(jobId);
  for (int steps = 0; id != 0 && steps < kChainLimit; ++steps) {
    if (id == job.jobId) return true;
    id = ParentOf(id);
  }
  return false;
}

SubtreeDepth JobObject_MaxLevelInSubtree(const JobObject& job) {
  SubtreeDepth d;
  std::int32_t visited = 0;
  if (job.jobId != 0) CollectDepth(job.jobId, d, visited);
  return d;
}

void JobObject_RelevelSubtree(const JobObject& job) {
  for (std::int32_t id = JobObject_FirstSubJob(job); id != 0;) {
    JobObject sub;
    JobObject_Load(sub, id);
    // A sub-job gets its level before the walk goes below it, because its own sub-jobs take theirs
    // from it. The level of the job passed in must therefore be right already.
    JobObject_SetLevel(sub, 0);
    JobObject_RelevelSubtree(sub);
    id = JobObject_NextSibling(sub);
  }
}

void JobObject_AddAmount(const JobObject& job, double value, std::int32_t fieldId) {
  value = R2(value);
  // The test follows the rounding, so 0.004 changes and marks nothing.
  if (value == 0) return;
  int index = fieldId - job::kFieldAmountBase;
  // Only slots of the three blocks are accepted; budget total and budget earned lie behind them
  // and have their own operations. Index 35 is block 1, slot 5, and its total is the total slot of
  // block 1.
  if (index < 0 || index >= 3 * job::kBlockSlots) return;
  int block = index / job::kBlockSlots;
  int slotOffset = job::kAmounts + 8 * index;
  int totalOffset = job::kAmounts + 8 * (job::kBlockSlots * block + job::kTotalSlot);
  std::int32_t totalField = job::kFieldAmountBase + job::kBlockSlots * block + job::kTotalSlot;
  std::int32_t id = job.jobId;
  for (int steps = 0; id != 0 && steps < kChainLimit; ++steps) {
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeJob, id, job::kSize);
    if (r == nullptr) return;
    // When the field is the block total itself, the value is added once, by the lines below.
    if (slotOffset != totalOffset) {
      PutField<double>(r, slotOffset, R2(GetField<double>(r, slotOffset) + value));
      MarkRecordChanged(fieldId, id);
    }
    PutField<double>(r, totalOffset, R2(GetField<double>(r, totalOffset) + value));
    MarkRecordChanged(totalField, id);
    std::int32_t next = GetField<std::int32_t>(r, job::kParent);
    ReleaseRecord(kRecordTypeJob, id);
    id = next;
  }
}

void JobObject_AddAmountByBlockKind(const JobObject& job, double value, int slot, int blockKind) {
  // Block kinds and stored blocks are ordered differently: kind 2, expenses, is the third block
  // and kind 3, cost of sales, the second. Entry 0 only fills the place of the kind refused below.
  static constexpr std::int32_t kFirstField[4] = {0, job::kFieldIncome, job::kFieldExpense, job::kFieldCostOfSales};
  if (slot == -1 || blockKind < 1 || blockKind > 3) return;
  JobObject_AddAmount(job, value, kFirstField[blockKind] + slot);
}

// The ancestors are found through the parent stored at the time of the call, so a move subtracts
// before the parent changes and adds after it.
void JobObject_SubtractFromAncestors(const JobObject& job) { MoveAmountsUp(job, -1); }

void JobObject_AddToAncestors(const JobObject& job) { MoveAmountsUp(job, 1); }

void JobObject_AddToBudget(const JobObject& job, double delta) {
  std::int32_t id = job.jobId;
  for (int steps = 0; id != 0 && steps < kChainLimit; ++steps) {
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeJob, id, job::kSize);
    if (r == nullptr) break;
    PutField<double>(r, job::kBudgetTotal, R2(GetField<double>(r, job::kBudgetTotal) + delta));
    MarkRecordChanged(job::kFieldBudgetTotal, id);
    std::int32_t next = GetField<std::int32_t>(r, job::kParent);
    ReleaseRecord(kRecordTypeJob, id);
    id = next;
  }
  // The budget totals must be stored first, since a detail job's earned amount is computed from
  // them. At 40 percent, a budget raised from 1000 to 1500 lifts earned from 400 to 600, and the
  // 200 goes on to the ancestors.
  JobObject self = job;
  if (!JobObject_IsHeader(self)) JobObject_RecomputeEarned(job, 0);
}

// A detail job works out its own change of earned and replaces the delta passed in; a header adds
// the delta it receives. Starting at a header thus applies the caller's delta to it and its
// ancestors.
void JobObject_RecomputeEarned(const JobObject& job, double delta) {
  std::int32_t id = job.jobId;
  for (int steps = 0; id != 0 && steps < kChainLimit; ++steps) {
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeJob, id, job::kSize);
    if (r == nullptr) return;
    double earned = GetField<double>(r, job::kBudgetEarned);
    if (GetField<std::int16_t>(r, job::kHeader) != 0) {
      if (delta != 0) {
        PutField<double>(r, job::kBudgetEarned, R2(earned + delta));
        MarkRecordChanged(job::kFieldBudgetEarned, id);
      }
      // This runs even with a delta of 0, because the header's budget total may have changed while
      // earned did not.
      StoreHeaderPercent(r, id);
    } else {
      double e = R2(GetField<double>(r, job::kPercent) * GetField<double>(r, job::kBudgetTotal) / 100);
      delta = 0;
      if (e != earned) {
        PutField<double>(r, job::kBudgetEarned, e);
        MarkRecordChanged(job::kFieldBudgetEarned, id);
        delta = R2(e - earned);
      }
    }
    std::int32_t next = GetField<std::int32_t>(r, job::kParent);
    ReleaseRecord(kRecordTypeJob, id);
    id = next;
  }
}

void JobObject_RecomputeHeaderPercent(JobObject& job) {
  // Only a header's percent is derived. On a detail job the percent is the input from which earned
  // is computed, so it must not be overwritten here.
  if (job.jobId == 0 || !JobObject_IsHeader(job)) return;
  if (std::uint8_t* r = UseRecordAtLeast(kRecordTypeJob, job.jobId, job::kSize)) {
    StoreHeaderPercent(r, job.jobId);
    ReleaseRecord(kRecordTypeJob, job.jobId);
  }
}

int Job_BlockKindOfAccount(std::int32_t accountId) {
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, accountId, account::kSize);
  // A missing account gives 0, which JobObject_AddAmountByBlockKind takes as nothing to add.
  if (r == nullptr) return 0;
  std::int16_t classification = GetField<std::int16_t>(r, account::kClassification);
  ReleaseRecord(kRecordTypeAccount, accountId);
  switch (classification) {
    case 3: case 7: return 1;
    case 4: return 3;
    case 5: case 8: return 2;
    default: return 0;
  }
}

double JobObject_GetAccountBudget(const JobObject& job, std::int32_t accountId, bool signedForAccount) {
  std::int32_t id = JobAccount_Find(job.jobId, accountId, false);
  if (id == 0) return 0;
  double budget = 0;
  if (const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJobAccount, id, job_account::kSize)) {
    budget = GetField<double>(r, job_account::kBudget);
    ReleaseRecord(kRecordTypeJobAccount, id);
  }
  // Only income accounts change sign: a stored -500 is returned as 500. Other accounts keep the
  // stored sign.
  if (signedForAccount && Job_BlockKindOfAccount(accountId) == 1) budget = -budget;
  return R2(budget);
}

void JobObject_SetAccountBudget(const JobObject& job, std::int32_t accountId, double amount, bool byAccountSign) {
  if (job.jobId == 0) return;
  JobBudgetObject b;
  b.accountId = accountId;
  // The account id is all that is filled in at this point; the object is set up for the job only
  // after sign and rounding are settled.
  if (byAccountSign && JobBudgetObject_IsCreditAccount(b)) amount = -amount;
  amount = R2(amount);
  JobBudgetObject_ConstructFor(b, job.jobId, accountId, amount != 0);
  JobBudgetObject_SetBudget(b, amount);
}
