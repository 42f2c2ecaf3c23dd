// Job deletion and use checks; see job_deletion.h.
#include "ledger/job_deletion.h"

#include <cstdlib>
#include <functional>
#include <memory>

#include "data/notifications.h"
#include "data/packed_parameters.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/text_records.h"
#include "objects/audit_log.h"
#include "objects/balance_updaters.h"
#include "objects/job_accounts.h"
#include "objects/posted_snapshot.h"
#include "ledger/job_tree.h"
#include "objects/record_fields.h"

namespace {

// Records of other areas that name a job: type, index keyed by the job,
// the job field's offset and change mark.
struct JobReference {
  std::int16_t recordType;
  std::int16_t index;
  int offset;
  std::int32_t fieldId;
};
constexpr JobReference kType8 = {8, 9, 44, 4207};
constexpr JobReference kSaleLine = {16, 5, 64, 8408};
constexpr JobReference kType22 = {22, 4, 56, 11557};
constexpr JobReference kSlip = {32, 16, 84, 16812};
constexpr JobReference kReferences[] = {kType8, kSaleLine, kType22, kSlip};

bool Named(std::int16_t recordType, std::int16_t index, std::int32_t jobId) {
  std::uint8_t prefix[4];
  PutField<std::int32_t>(prefix, 0, jobId);
  return FindRecordId(recordType, index, prefix, 4, kRelationEqual) != 0;
}

// True when the test holds for the job or any job below it.
bool AnyInSubtree(std::int32_t jobId, const std::function<bool(std::int32_t)>& test) {
  if (test(jobId)) return true;
  JobObject job;
  JobObject_Load(job, jobId);
  for (std::int32_t id = JobObject_FirstSubJob(job); id != 0;) {
    if (AnyInSubtree(id, test)) return true;
    JobObject sub;
    JobObject_Load(sub, id);
    id = JobObject_NextSibling(sub);
  }
  return false;
}

std::int32_t FirstAllocation(std::int32_t jobId) {
  std::uint8_t prefix[4];
  PutField<std::int32_t>(prefix, 0, jobId);
  return FindRecordId(kRecordTypeAllocation, allocation::kIndexTarget, prefix, 4, kRelationEqual);
}

std::int32_t AllocationLineOf(std::int32_t allocationId) {
  std::int32_t line = 0;
  if (const std::uint8_t* r = UseRecordAtLeast(kRecordTypeAllocation, allocationId, allocation::kSize)) {
    line = GetField<std::int32_t>(r, allocation::kJournalLine);
    ReleaseRecord(kRecordTypeAllocation, allocationId);
  }
  return line;
}

// Takes the job off one journal line: the line keeps the job that remains,
// and is marked as having several jobs only while more than one remains.
// The change is audited as a change of the line's transaction.
void TakeJobOffLine(std::int32_t lineId, std::int32_t jobId) {
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, lineId, journal::kSize);
  if (r == nullptr) return;
  std::uint32_t flags = journal::Flags(r);
  bool several = (flags & journal::kSplitJobs) != 0;
  std::int32_t lineJob = GetField<std::int32_t>(r, journal::kJob);
  ReleaseRecord(kRecordTypeJournal, lineId);
  if (lineJob != jobId && !several) return;
  std::int32_t other = several ? JobObject_OtherJobOfLine(lineId, jobId) : 0;
  std::int32_t newJob = std::abs(other);
  std::uint32_t newFlags = other < 0 ? (flags | journal::kSplitJobs) : (flags & ~journal::kSplitJobs);
  const std::unique_ptr<PostedTransaction> before = IsAuditTrailOn() ? std::make_unique<PostedTransaction>(lineId) : nullptr;
  r = UseRecordAtLeast(kRecordTypeJournal, lineId, journal::kSize);
  if (r == nullptr) return;
  if (lineJob != newJob) {
    PutField<std::int32_t>(r, journal::kJob, newJob);
    MarkRecordChanged(journal::kFieldJob, lineId);
  }
  if (flags != newFlags) {
    PutField<std::uint32_t>(r, journal::kFlags, newFlags);
    MarkRecordChanged(journal::kFieldSplitJobs, lineId);
  }
  ReleaseRecord(kRecordTypeJournal, lineId);
  if (before != nullptr) before->WriteAuditEntries();
}

void ClearReferences(const JobReference& ref, std::int32_t jobId) {
  std::uint8_t prefix[4];
  PutField<std::int32_t>(prefix, 0, jobId);
  for (std::int32_t id = FindRecordId(ref.recordType, ref.index, prefix, 4, kRelationEqual); id != 0;
       id = FindRecordId(ref.recordType, ref.index, prefix, 4, kRelationEqual)) {
    std::uint8_t* r = UseRecord(ref.recordType, id);
    if (r == nullptr || GetRecordSize(r) < ref.offset + 4) {
      if (r != nullptr) ReleaseRecord(ref.recordType, id);
      return;
    }
    PutField<std::int32_t>(r, ref.offset, 0);
    MarkRecordChanged(ref.fieldId, id);
    ReleaseRecord(ref.recordType, id);
  }
}

void DeleteJobAccounts(std::int32_t jobId) {
  std::uint8_t prefix[4];
  PutField<std::int32_t>(prefix, 0, jobId);
  for (std::int32_t id = FindRecordId(kRecordTypeJobAccount, job_account::kIndexJobAccount, prefix, 4, kRelationEqual);
       id != 0; id = FindRecordId(kRecordTypeJobAccount, job_account::kIndexJobAccount, prefix, 4, kRelationEqual)) {
    if (DeleteRecord(kRecordTypeJobAccount, id) == 0) return;
  }
}

}  // namespace

bool JobObject_HasAllocations(const JobObject& job) { return job.jobId != 0 && FirstAllocation(job.jobId) != 0; }

bool JobObject_SubtreeHasAllocations(const JobObject& job) {
  return job.jobId != 0 && AnyInSubtree(job.jobId, [](std::int32_t id) { return FirstAllocation(id) != 0; });
}

bool JobObject_SubtreeUsedBySlips(const JobObject& job) {
  return job.jobId != 0 &&
         AnyInSubtree(job.jobId, [](std::int32_t id) { return Named(kSlip.recordType, kSlip.index, id); });
}

bool JobObject_SubtreeUsedByType8(const JobObject& job) {
  return job.jobId != 0 &&
         AnyInSubtree(job.jobId, [](std::int32_t id) { return Named(kType8.recordType, kType8.index, id); });
}

bool JobObject_SubtreeUsedByType22(const JobObject& job) {
  return job.jobId != 0 &&
         AnyInSubtree(job.jobId, [](std::int32_t id) { return Named(kType22.recordType, kType22.index, id); });
}

// No transaction or slip window that carries jobs is built yet, so no open
// window can hold one.
std::int32_t JobObject_CheckOpenWindows(const JobObject&) { return 0; }

std::int32_t JobObject_CheckSubtreeOpenWindows(const JobObject& job) {
  for (std::int32_t id = JobObject_FirstSubJob(job); id != 0;) {
    JobObject sub;
    JobObject_Load(sub, id);
    std::int32_t code = sub.header != 0 ? JobObject_CheckSubtreeOpenWindows(sub) : JobObject_CheckOpenWindows(sub);
    if (code != 0) return code;
    id = JobObject_NextSibling(sub);
  }
  return 0;
}

std::int32_t JobObject_Delete(JobObject& job) {
  if (job.jobId == 0) return 0;
  std::int32_t error = JobObject_CheckOpenWindows(job);
  if (error == 0) error = JobObject_DeleteSubJobs(job);
  if (error == 0) JobObject_Detach(job, true, true);
  return job.errorCode = error;
}

std::int32_t JobObject_DeleteSubJobs(JobObject& job) {
  std::int32_t error = JobObject_CheckSubtreeOpenWindows(job);
  if (error != 0) return error;
  std::int32_t previous = 0;
  for (std::int32_t id = JobObject_FirstSubJob(job); id != 0 && id != previous; id = JobObject_FirstSubJob(job)) {
    previous = id;
    JobObject sub;
    JobObject_Load(sub, id);
    if (sub.header != 0) JobObject_DeleteSubJobs(sub);
    JobObject_Detach(sub, false, true);
  }
  return 0;
}

void JobObject_Detach(JobObject& job, bool subtractFromAncestors, bool deleteRecord) {
  std::int32_t jobId = job.jobId;
  if (jobId == 0) return;
  for (std::int32_t id = FirstAllocation(jobId), previous = 0; id != 0 && id != previous; id = FirstAllocation(jobId)) {
    previous = id;
    TakeJobOffLine(AllocationLineOf(id), jobId);
    Allocation_ReverseJob(false, id);
    DeleteRecord(kRecordTypeAllocation, id);
  }
  for (const JobReference& ref : kReferences) ClearReferences(ref, jobId);
  DeleteJobAccounts(jobId);
  if (subtractFromAncestors) JobObject_SubtractFromAncestors(job);
  std::int32_t customer = JobObject_IsReimbursable(job) ? JobObject_GetCustomerId(job) : 0;
  if (deleteRecord) {
    std::int32_t textId = 0;
    if (const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJob, jobId, job::kSize)) {
      textId = GetField<std::int32_t>(r, job::kTextRecord);
      ReleaseRecord(kRecordTypeJob, jobId);
    }
    if (textId != 0) DeleteRecord(kRecordTypeText2, textId);
    DeleteRecord(kRecordTypeJob, jobId);
    JobObject_Load(job, 0);
  }
  static constexpr std::int16_t kKinds[][2] = {{13, 1260}, {130, 1293}, {134, 1294}, {129, 1292}, {132, 1295},
                                               {19, 1268},  {22, 1363},  {23, 1301},  {26, 1283},  {27, 1284},
                                               {8, 1251},   {9, 1252},   {35, 1209},  {36, 1334},  {156, 1218},
                                               {221, 1341}, {1, 1225}};
  for (const auto& k : kKinds) NotifyJobCheckWindow(k[0], k[1], jobId);
  void* block = nullptr;
  const std::int64_t jobKind = 6;
  const std::int64_t id = jobId;
  AppendPackedParameter(&block, 625, kCompareEqual, &jobKind);
  AppendPackedParameter(&block, 1271, kCompareEqual, &id);
  NotifyCheckWindow(57, block);
  NotifyJobListsChanged();
  NotifyListUpdate(84, nullptr, false);
  NotifyListUpdate(85, nullptr, false);
  if (customer != 0) {
    NotifyJobList(205, 1254, customer);
    NotifyJobList(82, 1231, customer);
    NotifyJobList(83, 1231, customer);
  }
}

std::int32_t JobObject_OtherJobOfLine(std::int32_t lineId, std::int32_t jobId) {
  std::uint8_t prefix[6];
  PutField<std::int16_t>(prefix, 0, kKindJobAllocation);
  PutField<std::int32_t>(prefix, 2, lineId);
  std::int32_t other = 0;
  int count = 0;
  for (std::uint8_t* r = FindRecord(kRecordTypeAllocation, allocation::kIndexLine, prefix, 6, kRelationEqual);
       r != nullptr; r = NextMatchingRecord(kRecordTypeAllocation, allocation::kIndexLine, prefix, 6, kRelationEqual)) {
    std::int32_t id = RecordImageId(r);
    std::int32_t target = GetField<std::int32_t>(r, allocation::kTarget);
    ReleaseRecord(kRecordTypeAllocation, id);
    if (target == jobId) continue;
    if (other == 0) other = target;
    if (++count >= 2) break;
  }
  return count < 2 ? other : -other;
}
