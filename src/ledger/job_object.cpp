// The job object's loading, reading and field changes; see job_object.h.
// The tree walks and the amounts are in job_tree.cpp, deletion in
// job_deletion.cpp.
#include "ledger/job_object.h"

#include <cstring>

#include "core/rounding.h"
#include "core/string_lists.h"
#include "core/string_utils.h"
#include "data/keys.h"
#include "data/notifications.h"
#include "data/packed_parameters.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/text_records.h"
#include "ledger/job_deletion.h"
#include "ledger/job_tree.h"
#include "objects/record_fields.h"

namespace {

constexpr std::int16_t kJobLists[] = {16, 152, 80, 158, 266, 267, 268, 269, 270, 292};

template <typename T>
T ReadJobField(std::int32_t jobId, int offset) {
  T value{};
  if (jobId == 0) return value;
  if (const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJob, jobId, job::kSize)) {
    value = GetField<T>(r, offset);
    ReleaseRecord(kRecordTypeJob, jobId);
  }
  return value;
}

template <typename T>
void WriteJobField(std::int32_t jobId, int offset, T value, std::int32_t fieldId) {
  if (std::uint8_t* r = UseRecordAtLeast(kRecordTypeJob, jobId, job::kSize)) {
    if (GetField<T>(r, offset) != value) {
      PutField<T>(r, offset, value);
      MarkRecordChanged(fieldId, jobId);
    }
    ReleaseRecord(kRecordTypeJob, jobId);
  }
}

bool JobExists(std::int32_t jobId) {
  if (jobId == 0) return false;
  const std::uint8_t* r = UseRecord(kRecordTypeJob, jobId);
  if (r == nullptr) return false;
  bool isJob = RecordImageKind(r) == job::kKind;
  ReleaseRecord(kRecordTypeJob, jobId);
  return isJob;
}

std::string Trimmed(const std::string& text) {
  sys::CString s(text.c_str());
  TrimString(s, false);
  return s.c_str();
}

std::string GetText(const JobObject& job, std::int16_t item) {
  std::int32_t textId = ReadJobField<std::int32_t>(job.jobId, job::kTextRecord);
  if (textId == 0) return {};
  return GetType2Text(item, textId).c_str();
}

// Writes one text item when it differs and stores a changed text record id.
void SetText(const JobObject& job, std::int16_t item, const std::string& text, std::int32_t fieldId) {
  if (job.jobId == 0 || !TextDiffers(GetText(job, item).c_str(), text.c_str())) return;
  std::int32_t textId = ReadJobField<std::int32_t>(job.jobId, job::kTextRecord);
  std::int32_t stored = SetType2Text(item, kRecordTypeJob, job.jobId, textId, text.c_str());
  NotifyFieldChanged(fieldId, job.jobId);
  WriteJobField<std::int32_t>(job.jobId, job::kTextRecord, stored, job::kFieldTextRecord);
}

void* Packed(std::int16_t parameterId, std::int64_t value) {
  void* block = nullptr;
  AppendPackedParameter(&block, parameterId, kCompareEqual, &value);
  return block;
}

// The lists of a reimbursable job's allocations, by customer and by job.
void NotifyReimbursable(std::int32_t customer, std::int32_t jobId) {
  if (customer != 0) {
    NotifyJobList(82, 1231, customer);
    NotifyJobList(83, 1231, customer);
  }
  NotifyJobList(84, 1295, jobId);
  NotifyJobList(85, 1295, jobId);
}

}  // namespace

std::int32_t JobPendingCustomer = 0;

void NotifyJobList(std::int16_t list, std::int16_t parameterId, std::int64_t value) {
  NotifyListUpdate(list, Packed(parameterId, value), false);
}

void NotifyJobCheckWindow(std::int16_t windowKind, std::int16_t parameterId, std::int64_t value) {
  NotifyCheckWindow(windowKind, Packed(parameterId, value));
}

void NotifyJobListsChanged() {
  for (std::int16_t list : kJobLists) NotifyListUpdate(list, nullptr, false);
}

std::int32_t Job_FindByNumber(const std::string& number) {
  std::uint8_t image[job::kSize] = {};
  PutFieldText(image, job::kNumber, number.c_str(), job::kNumberLength);
  std::uint8_t key[kKeyBufferSize];
  std::int16_t length = kKeyBufferSize;
  MakeKey(kRecordTypeJob, job::kIndexNumber, image, job::kSize, key, &length, 0);
  return FindRecordId(kRecordTypeJob, job::kIndexNumber, key, job::kNumberKeyLength, kRelationEqual);
}

void JobObject_Construct(JobObject& job, std::int32_t jobId) {
  job.number.clear();
  if (jobId == 0) job.header = 0;
  JobObject_Load(job, jobId);
}

void JobObject_Load(JobObject& job, std::int32_t jobId) {
  job.errorCode = 0;
  if (!JobExists(jobId)) {
    job.jobId = 0;
    job.number.clear();
    job.parentId = 0;
    job.level = 1;
    job.reimbursable = 0;
    job.inactive = 0;
    return;
  }
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJob, jobId, job::kSize);
  job.jobId = jobId;
  job.number = RecordText(kRecordTypeJob, jobId, job::kNumber, job::kNumberLength);
  job.parentId = GetField<std::int32_t>(r, job::kParent);
  job.header = GetField<std::int16_t>(r, job::kHeader) != 0 ? 1 : 0;
  job.reimbursable = (GetField<std::uint32_t>(r, job::kFlags) & job::kReimbursable) != 0 ? 1 : 0;
  job.inactive = GetField<std::int16_t>(r, job::kInactive) != 0 ? 1 : 0;
  job.level = GetField<std::int16_t>(r, job::kLevel);
  ReleaseRecord(kRecordTypeJob, jobId);
}

std::int32_t JobObject_GetId(const JobObject& job) { return job.jobId; }

std::string Job_GetNumberText(JobObject& job) {
  if (job.jobId != 0) job.number = RecordText(kRecordTypeJob, job.jobId, job::kNumber, job::kNumberLength);
  return job.number;
}

std::string JobObject_GetName(const JobObject& job) { return GetText(job, job::kTextName); }
std::string JobObject_GetDescription(const JobObject& job) { return GetText(job, job::kTextDescription); }
std::string JobObject_GetContact(const JobObject& job) { return GetText(job, job::kTextContact); }
std::string JobObject_GetManager(const JobObject& job) { return GetText(job, job::kTextManager); }

std::int32_t JobObject_GetParentId(JobObject& job) {
  if (job.jobId != 0) job.parentId = ReadJobField<std::int32_t>(job.jobId, job::kParent);
  return job.parentId;
}

std::int32_t JobObject_GetLevel(JobObject& job) {
  if (job.jobId != 0) job.level = ReadJobField<std::int16_t>(job.jobId, job::kLevel);
  return job.level;
}

bool JobObject_IsHeader(JobObject& job) {
  if (job.jobId != 0) job.header = ReadJobField<std::int16_t>(job.jobId, job::kHeader) != 0 ? 1 : 0;
  return job.header != 0;
}

bool JobObject_IsReimbursable(JobObject& job) {
  if (job.jobId != 0) {
    job.reimbursable = (ReadJobField<std::uint32_t>(job.jobId, job::kFlags) & job::kReimbursable) != 0 ? 1 : 0;
  }
  return job.reimbursable != 0;
}

bool JobObject_IsInactive(JobObject& job) {
  if (job.jobId != 0) job.inactive = ReadJobField<std::int16_t>(job.jobId, job::kInactive) != 0 ? 1 : 0;
  return job.inactive != 0;
}

std::string JobObject_GetParentNumberText(JobObject& job) {
  std::int32_t parent = JobObject_GetParentId(job);
  return parent == 0 ? std::string() : RecordText(kRecordTypeJob, parent, job::kNumber, job::kNumberLength);
}

std::int32_t JobObject_GetCustomerId(const JobObject& job) {
  return ReadJobField<std::int32_t>(job.jobId, job::kCustomer);
}

double JobObject_GetPercentComplete(const JobObject& job) { return ReadJobField<double>(job.jobId, job::kPercent); }
double JobObject_GetBudgetTotal(const JobObject& job) { return ReadJobField<double>(job.jobId, job::kBudgetTotal); }
double JobObject_GetBudgetEarned(const JobObject& job) {
  return ReadJobField<double>(job.jobId, job::kBudgetEarned);
}

double JobObject_GetSlot(const JobObject& job, int block, int slot, bool positiveIncome) {
  if (block < 0 || block > 2 || slot < 0 || slot >= job::kBlockSlots) return 0;
  double value = ReadJobField<double>(job.jobId, job::kAmounts + 8 * (job::kBlockSlots * block + slot));
  return block == 0 && positiveIncome ? RoundToDecimals(2, -value) : value;
}

double JobObject_GetAmount(const JobObject& job, int i) {
  if (i < 0 || i >= job::kAmountCount) return 0;
  return ReadJobField<double>(job.jobId, job::kAmounts + 8 * i);
}

double JobObject_GetNetProfit(const JobObject& job, bool negate) {
  double sum = RoundToDecimals(2, JobObject_GetSlot(job, 0, job::kTotalSlot, false) +
                                      JobObject_GetSlot(job, 1, job::kTotalSlot, false) +
                                      JobObject_GetSlot(job, 2, job::kTotalSlot, false));
  return negate ? RoundToDecimals(2, -sum) : sum;
}

bool JobObject_CanDelete(JobObject& job) { return !JobObject_IsHeader(job) || JobObject_FirstSubJob(job) == 0; }

std::int32_t JobObject_SetNumber(JobObject& job, const std::string& text) {
  std::string number = Trimmed(text);
  if (number.size() >= static_cast<size_t>(job::kNumberLength)) number.resize(job::kNumberLength - 1);
  if (number.empty()) return job.errorCode = kJobNumberEmpty;
  std::int32_t other = Job_FindByNumber(number);
  if (other != 0 && other != job.jobId) return job.errorCode = kJobNumberTaken;
  if (job.jobId == 0) {
    job.number = number;
    return JobObject_Create(job);
  }
  if (number != Job_GetNumberText(job)) JobObject_Rename(job, number);
  return 0;
}

std::int32_t JobObject_Create(JobObject& job) {
  std::int32_t id = 0;
  NewRecord(kRecordTypeJob, job::kKind, &id);
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeJob, id, job::kSize);
  if (r == nullptr) return 0;
  PutField<std::int16_t>(r, job::kLevel, 1);
  PutField<std::int16_t>(r, job::kHeader, job.header);
  std::int32_t customer = job.header == 0 ? JobPendingCustomer : 0;
  JobPendingCustomer = 0;
  if (job.header == 0) {
    PutField<std::uint32_t>(r, job::kFlags, job.reimbursable != 0 ? job::kReimbursable : 0);
    PutField<std::int16_t>(r, job::kInactive, static_cast<std::int16_t>(job.inactive != 0 ? 1 : 0));
    PutField<std::int32_t>(r, job::kCustomer, customer);
  }
  PutFieldText(r, job::kNumber, job.number.c_str(), job::kNumberLength);
  ReleaseRecord(kRecordTypeJob, id);
  std::int32_t textId = SetType2Text(job::kTextName, kRecordTypeJob, id, 0, GetIndString(kJobMessageList, 1));
  WriteJobField<std::int32_t>(id, job::kTextRecord, textId, job::kFieldTextRecord);
  MarkRecordChanged(job::kFieldWhole, id);
  JobObject_Load(job, id);
  if (customer != 0) NotifyJobList(205, 1254, customer);
  NotifyJobListsChanged();
  return 0;
}

void JobObject_Rename(JobObject& job, const std::string& text) {
  if (std::uint8_t* r = UseRecordAtLeast(kRecordTypeJob, job.jobId, job::kSize)) {
    PutFieldText(r, job::kNumber, text.c_str(), job::kNumberLength);
    MarkRecordChanged(job::kFieldNumber, job.jobId);
    ReleaseRecord(kRecordTypeJob, job.jobId);
  }
  Job_GetNumberText(job);
  NotifyJobList(269, 629, 0);
  std::int32_t customer = JobObject_GetCustomerId(job);
  if (customer != 0 && JobObject_IsReimbursable(job)) NotifyReimbursable(customer, job.jobId);
  NotifyJobList(205, 1254, customer);
  NotifyJobListsChanged();
}

void JobObject_SetName(JobObject& job, const std::string& text) {
  std::string name = Trimmed(text);
  if (job.jobId == 0 || !TextDiffers(GetText(job, job::kTextName).c_str(), name.c_str())) return;
  SetText(job, job::kTextName, name, job::kFieldName);
  NotifyJobList(269, 629, 1);
}
void JobObject_SetDescription(JobObject& job, const std::string& text) {
  SetText(job, job::kTextDescription, text, job::kFieldDescription);
}
void JobObject_SetContact(JobObject& job, const std::string& text) {
  SetText(job, job::kTextContact, text, job::kFieldContact);
}
void JobObject_SetManager(JobObject& job, const std::string& text) {
  SetText(job, job::kTextManager, text, job::kFieldManager);
}

void JobObject_SetCustomer(JobObject& job, std::int32_t cardId) {
  std::int32_t old = JobObject_GetCustomerId(job);
  if (job.jobId == 0 || old == cardId) return;
  WriteJobField<std::int32_t>(job.jobId, job::kCustomer, cardId, job::kFieldCustomer);
  NotifyJobCheckWindow(13, 1260, job.jobId);
  if (!JobObject_IsHeader(job) && JobObject_IsReimbursable(job)) {
    NotifyReimbursable(cardId, job.jobId);
    if (old != 0) NotifyReimbursable(old, job.jobId);
  }
  NotifyJobList(205, 1254, cardId);
  NotifyJobList(205, 1254, old);
}

std::int32_t JobObject_SetReimbursable(JobObject& job, bool on) {
  job.reimbursable = on ? 1 : 0;
  if (job.jobId == 0 || (JobObject_IsHeader(job) && on)) return 1;
  std::uint32_t flags = ReadJobField<std::uint32_t>(job.jobId, job::kFlags);
  std::uint32_t wanted = on ? (flags | job::kReimbursable) : (flags & ~job::kReimbursable);
  if (wanted == flags) return 1;
  WriteJobField<std::uint32_t>(job.jobId, job::kFlags, wanted, job::kFieldFlags);
  job.reimbursable = on ? 1 : 0;
  std::int32_t customer = JobObject_GetCustomerId(job);
  if (customer != 0) NotifyReimbursable(customer, job.jobId);
  NotifyJobCheckWindow(13, 1260, job.jobId);
  return 1;
}

std::int32_t JobObject_SetInactive(JobObject& job, bool on) {
  job.inactive = on ? 1 : 0;
  if (job.jobId == 0 || (JobObject_IsHeader(job) && on)) return 1;
  std::int16_t wanted = static_cast<std::int16_t>(on ? 1 : 0);
  if (ReadJobField<std::int16_t>(job.jobId, job::kInactive) == wanted) return 1;
  WriteJobField<std::int16_t>(job.jobId, job::kInactive, wanted, job::kFieldInactive);
  for (std::int16_t list : {152, 270, 158, 267, 268, 292}) NotifyListUpdate(list, nullptr, false);
  NotifyJobCheckWindow(13, 1260, job.jobId);
  return 1;
}

std::int32_t JobObject_SetPercentComplete(JobObject& job, double value) {
  if (job.jobId == 0) return 0;
  bool header = JobObject_IsHeader(job);
  if (!header && value < 0) return job.errorCode = kJobPercentBelowZero;
  if (!header && value > 100) return job.errorCode = kJobPercentAbove100;
  if (ReadJobField<double>(job.jobId, job::kPercent) == value) return 0;
  WriteJobField<double>(job.jobId, job::kPercent, value, job::kFieldPercent);
  NotifyJobList(205, 1254, JobObject_GetCustomerId(job));
  if (!header) JobObject_RecomputeEarned(job, 0);
  return 0;
}

std::int32_t JobObject_GetStartDate(const JobObject& job) {
  return ReadJobField<std::int32_t>(job.jobId, job::kStartDate);
}

std::int32_t JobObject_GetFinishDate(const JobObject& job) {
  return ReadJobField<std::int32_t>(job.jobId, job::kFinishDate);
}

void JobObject_SetStartDate(JobObject& job, std::int32_t day) {
  if (job.jobId != 0) WriteJobField<std::int32_t>(job.jobId, job::kStartDate, day, job::kFieldStartDate);
}

void JobObject_SetFinishDate(JobObject& job, std::int32_t day) {
  if (job.jobId != 0) WriteJobField<std::int32_t>(job.jobId, job::kFinishDate, day, job::kFieldFinishDate);
}

void JobObject_SetLevel(JobObject& job, std::int32_t level) {
  if (job.jobId == 0) return;
  if (level == 0) {
    std::int32_t parent = JobObject_GetParentId(job);
    level = parent == 0 ? 1 : ReadJobField<std::int16_t>(parent, job::kLevel) + 1;
  }
  WriteJobField<std::int16_t>(job.jobId, job::kLevel, static_cast<std::int16_t>(level), job::kFieldLevel);
  job.level = level;
}

namespace {

std::int32_t RefuseHeader(JobObject& job) {
  if (JobObject_GetLevel(job) > job::kMaxHeaderLevel) return kJobTooDeepForHeader;
  if (JobObject_SubtreeHasAllocations(job)) return kJobHasAllocations;
  if (JobObject_SubtreeUsedBySlips(job)) return kJobUsedBySlips;
  for (int block = 0; block < 3; ++block) {
    if (JobObject_GetSlot(job, block, job::kTotalSlot, false) != 0) return kJobHasAmounts;
  }
  return JobObject_CheckOpenWindows(job);
}

// What a job gives up on becoming a header: its references, customer,
// inactive flag and reimbursable bit.
void ClearDetailFields(JobObject& job) {
  JobObject_Detach(job, true, false);
  WriteJobField<std::int32_t>(job.jobId, job::kCustomer, 0, job::kFieldCustomer);
  WriteJobField<std::int16_t>(job.jobId, job::kInactive, 0, job::kFieldInactive);
  std::uint32_t flags = ReadJobField<std::uint32_t>(job.jobId, job::kFlags);
  WriteJobField<std::uint32_t>(job.jobId, job::kFlags, flags & ~job::kReimbursable, job::kFieldFlags);
  static constexpr std::int16_t kKinds[][2] = {{130, 1293}, {134, 1294}, {19, 1268}, {22, 1363}, {35, 1209},
                                               {36, 1334}, {23, 1301}, {26, 1283}, {27, 1284}, {8, 1251},
                                               {9, 1252}, {156, 1218}, {221, 1341}, {1, 1225}};
  for (const auto& k : kKinds) NotifyJobCheckWindow(k[0], k[1], job.jobId);
}

}  // namespace

std::int32_t JobObject_SetHeader(JobObject& job, bool header) {
  job.errorCode = 0;
  if (job.jobId == 0) {
    job.header = header ? 1 : 0;
    return 0;
  }
  if (JobObject_IsHeader(job) == header) return 0;
  std::int32_t error = 0;
  if (!header && JobObject_FirstSubJob(job) != 0) error = kJobHasSubJobs;
  if (header) error = RefuseHeader(job);
  if (error != 0) return job.errorCode = error;
  if (header) ClearDetailFields(job);
  WriteJobField<double>(job.jobId, job::kBudgetTotal, 0, job::kFieldBudgetTotal);
  WriteJobField<double>(job.jobId, job::kBudgetEarned, 0, job::kFieldBudgetEarned);
  WriteJobField<double>(job.jobId, job::kPercent, 0, job::kFieldPercent);
  WriteJobField<std::int16_t>(job.jobId, job::kHeader, static_cast<std::int16_t>(header ? 1 : 0), job::kFieldHeader);
  job.header = header ? 1 : 0;
  if (header) {
    job.reimbursable = 0;
    job.inactive = 0;
  }
  NotifyJobListsChanged();
  NotifyJobCheckWindow(13, 1260, job.jobId);
  NotifyJobCheckWindow(129, 1292, job.jobId);
  return 0;
}

namespace {

std::int32_t RefuseParent(JobObject& job, std::int32_t newParent) {
  if (newParent == 0) return 0;
  if (!JobExists(newParent)) return kJobParentMissing;
  if (ReadJobField<std::int16_t>(newParent, job::kHeader) == 0) return kJobParentNotHeader;
  if (newParent == job.jobId) return kJobOwnParent;
  if (JobObject_IsDescendant(job, newParent)) return kJobParentInSubtree;
  std::int32_t parentLevel = ReadJobField<std::int16_t>(newParent, job::kLevel);
  std::int32_t level = JobObject_GetLevel(job);
  if (parentLevel < level) return 0;
  SubtreeDepth d = JobObject_MaxLevelInSubtree(job);
  std::int32_t own = level + (JobObject_IsHeader(job) ? 1 : 0);
  if (own > d.depth || (own == d.depth && JobObject_IsHeader(job))) d = SubtreeDepth{own, JobObject_IsHeader(job)};
  if (d.depth + parentLevel + 1 - level <= job::kMaxLevel) return 0;
  return d.header ? kJobMoveTooDeepHeader : kJobMoveTooDeepDetail;
}

}  // namespace

std::int32_t JobObject_SetParent(JobObject& job, std::int32_t newParent) {
  job.errorCode = 0;
  if (job.jobId == 0 || newParent == JobObject_GetParentId(job)) return 0;
  std::int32_t error = RefuseParent(job, newParent);
  if (error == kJobParentMissing || error == kJobParentNotHeader) NotifyJobListsChanged();
  if (error != 0) return job.errorCode = error;
  JobObject_SubtractFromAncestors(job);
  WriteJobField<std::int32_t>(job.jobId, job::kParent, newParent, job::kFieldParent);
  job.parentId = newParent;
  JobObject_SetLevel(job, 0);
  JobObject_AddToAncestors(job);
  JobObject_RelevelSubtree(job);
  NotifyJobCheckWindow(13, 1260, job.jobId);
  if (JobObject_IsReimbursable(job)) NotifyReimbursable(JobObject_GetCustomerId(job), job.jobId);
  NotifyJobListsChanged();
  return 0;
}

std::int32_t JobObject_SetParentByNumber(JobObject& job, const std::string& text) {
  if (job.jobId == 0) return 0;
  std::string number = Trimmed(text);
  if (number.empty()) return JobObject_SetParent(job, 0);
  std::int32_t parent = Job_FindByNumber(number);
  return parent != 0 ? JobObject_SetParent(job, parent) : 0;
}
