// The job budget object; see job_budget_object.h.
#include "ledger/job_budget_object.h"

#include "core/rounding.h"
#include "data/record_access.h"
#include "ledger/job_object.h"
#include "ledger/job_tree.h"
#include "objects/job_accounts.h"
#include "objects/record_fields.h"

namespace {

double R2(double x) { return RoundToDecimals(2, x); }

double ReadDouble(const JobBudgetObject& b, int offset) {
  double value = 0;
  if (b.recordId == 0) return value;
  if (const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJobAccount, b.recordId, job_account::kSize)) {
    value = GetField<double>(r, offset);
    ReleaseRecord(kRecordTypeJobAccount, b.recordId);
  }
  return value;
}

void WriteDouble(const JobBudgetObject& b, int offset, double value, std::int32_t fieldId) {
  if (std::uint8_t* r = UseRecordAtLeast(kRecordTypeJobAccount, b.recordId, job_account::kSize)) {
    PutField<double>(r, offset, value);
    MarkRecordChanged(fieldId, b.recordId);
    ReleaseRecord(kRecordTypeJobAccount, b.recordId);
  }
}

}  // namespace

void JobBudgetObject_Load(JobBudgetObject& b, std::int32_t recordId) {
  b = JobBudgetObject{};
  const std::uint8_t* r = recordId == 0 ? nullptr : UseRecordAtLeast(kRecordTypeJobAccount, recordId, job_account::kSize);
  if (r == nullptr) return;
  b.recordId = recordId;
  b.accountId = GetField<std::int32_t>(r, job_account::kAccount);
  b.jobId = GetField<std::int32_t>(r, job_account::kJob);
  ReleaseRecord(kRecordTypeJobAccount, recordId);
}

void JobBudgetObject_ConstructFor(JobBudgetObject& b, std::int32_t jobId, std::int32_t accountId, bool create) {
  JobBudgetObject_Load(b, JobAccount_Find(jobId, accountId, create));
}

std::int32_t JobBudgetObject_FindId(std::int32_t jobId, std::int32_t accountId) {
  return JobAccount_Find(jobId, accountId, false);
}

void JobBudgetObject_Delete(JobBudgetObject& b) {
  if (b.recordId != 0) DeleteRecord(kRecordTypeJobAccount, b.recordId);
  b = JobBudgetObject{};
}

int JobBudgetObject_BlockKind(const JobBudgetObject& b) { return Job_BlockKindOfAccount(b.accountId); }

bool JobBudgetObject_IsCreditAccount(const JobBudgetObject& b) {
  bool credit = false;
  if (const std::uint8_t* a = UseRecordAtLeast(kRecordTypeAccount, b.accountId, account::kSize)) {
    credit = (GetField<std::uint32_t>(a, account::kFlags) & account::kCreditNormalBit) != 0;
    ReleaseRecord(kRecordTypeAccount, b.accountId);
  }
  return credit;
}

double JobBudgetObject_GetSlot(const JobBudgetObject& b, int slot) {
  if (slot < 0 || slot >= job_account::kSlotCount) return 0;
  return ReadDouble(b, job_account::kActivity + 8 * slot);
}

double JobBudgetObject_GetOpening(const JobBudgetObject& b) { return JobBudgetObject_GetSlot(b, 0); }

double JobBudgetObject_GetPeriod(const JobBudgetObject& b, int year, int periodIndex) {
  if (year < 0 || year > 1 || periodIndex < 0 || periodIndex > 12) return 0;
  return JobBudgetObject_GetSlot(b, 2 + 13 * year + periodIndex);
}

double JobBudgetObject_GetTotal(const JobBudgetObject& b, bool signedForAccount) {
  double total = JobBudgetObject_GetSlot(b, job_account::kSlotCount - 1);
  return signedForAccount && JobBudgetObject_IsCreditAccount(b) ? R2(-total) : total;
}

double JobBudgetObject_GetBudget(const JobBudgetObject& b, bool signedForAccount) {
  double budget = ReadDouble(b, job_account::kBudget);
  if (signedForAccount && JobBudgetObject_BlockKind(b) == 1) budget = -budget;
  return R2(budget);
}

double JobBudgetObject_GetEarned(const JobBudgetObject& b) {
  JobObject job;
  JobObject_Construct(job, b.jobId);
  return R2(JobBudgetObject_GetBudget(b, false) * JobObject_GetPercentComplete(job) / 100);
}

void JobBudgetObject_SetOpening(JobBudgetObject& b, double value, bool byAccountSign) {
  if (b.recordId == 0) return;
  if (byAccountSign && JobBudgetObject_IsCreditAccount(b)) value = -value;
  value = R2(value);
  double old = JobBudgetObject_GetOpening(b);
  if (value == old) return;
  WriteDouble(b, job_account::kActivity, value, job_account::kFieldActivityBase);
  JobBudgetObject_AddToTotal(b, value - old);
  JobObject job;
  JobObject_Construct(job, b.jobId);
  JobObject_AddAmountByBlockKind(job, value - old, 0, JobBudgetObject_BlockKind(b));
}

void JobBudgetObject_SetBudget(JobBudgetObject& b, double amount) {
  if (b.recordId == 0) return;
  double old = ReadDouble(b, job_account::kBudget);
  if (amount == old) return;
  WriteDouble(b, job_account::kBudget, amount, job_account::kFieldBudget);
  JobObject job;
  JobObject_Construct(job, b.jobId);
  JobObject_AddToBudget(job, R2(amount - old));
}

void JobBudgetObject_AddToTotal(JobBudgetObject& b, double delta) {
  delta = R2(delta);
  if (delta == 0 || b.recordId == 0) return;
  WriteDouble(b, job_account::kTotal, R2(ReadDouble(b, job_account::kTotal) + delta), job_account::kFieldTotal);
}
