// The job-and-account amounts records; see job_accounts.h.
#include "objects/job_accounts.h"

#include "core/rounding.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "objects/record_fields.h"

namespace {

// Keeps the amounts of a job or category on an account, in records found by kind, account and job.
// The kind comes from the job record: a category gets its own kind, and anything else, a missing
// job included, counts as a job. Adding an amount finds or makes the record, updates one period
// and the total, and then drops the record if nothing is left in it. The methods pass ids to each
// other, and each one uses and releases the record for itself.
std::int16_t JobAccountKindOf(std::int32_t jobOrCategory) {
  std::int16_t kind = kKindJobAccount;
  if (const std::uint8_t* r = UseRecord(kRecordTypeJob, jobOrCategory)) {
    if (RecordImageKind(r) == kKindCategory) kind = kKindCategoryAccount;
    ReleaseRecord(kRecordTypeJob, jobOrCategory);
  }
  return kind;
}

}  // namespace

std::int32_t JobAccount_Find(std::int32_t jobOrCategory, std::int32_t accountId, bool make) {
  if (jobOrCategory == 0 || accountId == 0) return 0;
  std::int16_t kind = JobAccountKindOf(jobOrCategory);
  // The key is packed without gaps in index order: kind in bytes 0-1, account in 2-5, job in 6-9.
  std::uint8_t prefix[10];
  PutField<std::int16_t>(prefix, 0, kind);
  PutField<std::int32_t>(prefix, 2, accountId);
  PutField<std::int32_t>(prefix, 6, jobOrCategory);
  std::int32_t id = FindRecordId(kRecordTypeJobAccount, job_account::kIndexKindAccountJob, prefix, 10, kRelationEqual);
  if (id != 0 || !make) return id;
  NewRecord(kRecordTypeJobAccount, kind, &id);
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeJobAccount, id, job_account::kSize);
  if (r == nullptr) r = UseRecordOrFail(kRecordTypeJobAccount, id);
  PutField<std::int32_t>(r, job_account::kAccount, accountId);
  PutField<std::int32_t>(r, job_account::kJob, jobOrCategory);
  MarkRecordChanged(job_account::kFieldAccount, id);
  MarkRecordChanged(job_account::kFieldJob, id);
  ReleaseRecord(kRecordTypeJobAccount, id);
  return id;
}

std::int32_t JobAccount_RemoveIfEmpty(std::int32_t id) {
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJobAccount, id, job_account::kSize);
  if (r == nullptr) return id;
  bool empty = GetField<double>(r, job_account::kBudget) == 0;
  // The 30 slots end with the total at 16 + 8 * 29 = 248. Testing each slot keeps a record whose
  // periods cancel out, such as 5.00 and -5.00, although its total is 0.
  for (int slot = 0; empty && slot < job_account::kSlotCount; ++slot) {
    empty = GetField<double>(r, job_account::kActivity + 8 * slot) == 0;
  }
  ReleaseRecord(kRecordTypeJobAccount, id);
  if (!empty) return id;
  DeleteRecord(kRecordTypeJobAccount, id);
  return 0;
}

void JobAccount_AddAmount(std::int32_t jobOrCategory, std::int32_t accountId, std::int32_t position, double amount) {
  std::int32_t id = JobAccount_Find(jobOrCategory, accountId, true);
  std::uint8_t* r = id != 0 ? UseRecordAtLeast(kRecordTypeJobAccount, id, job_account::kSize) : nullptr;
  if (r == nullptr) return;
  // The position is not range-checked. Position 27 gives 24 + 216 = 240, the last slot before the
  // total at 248, so 28 would hit the total itself.
  int offset = job_account::kEarlierYears + 8 * position;
  amount = RoundToDecimals(2, amount);
  PutField<double>(r, offset, RoundToDecimals(2, GetField<double>(r, offset) + amount));
  PutField<double>(r, job_account::kTotal, RoundToDecimals(2, GetField<double>(r, job_account::kTotal) + amount));
  MarkRecordChanged(job_account::kFieldEarlierYears + position, id);
  MarkRecordChanged(job_account::kFieldTotal, id);
  ReleaseRecord(kRecordTypeJobAccount, id);
  JobAccount_RemoveIfEmpty(id);
}
