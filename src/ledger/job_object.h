// The job object: the in-memory handle on one job record. Every change of
// a job's stored fields goes through these operations, which check the
// rules of the job tree, keep every header job's amounts equal to the sums
// over its sub-jobs, mark the changed fields and refresh the job lists.
// Changing operations run inside an update opened by their caller; they
// return 0 or the error code of the refused rule, also kept in the object.
#pragma once

#include <cstdint>
#include <string>

// Refusals of the changing operations.
enum JobError : std::int32_t {
  kJobNumberEmpty = 1,
  kJobNumberTaken = 2,
  kJobOwnParent = 3,
  kJobTooDeepForHeader = 4,
  kJobHasAmounts = 5,
  kJobHasAllocations = 7,
  kJobHasSubJobs = 8,
  kJobUsedBySlips = 9,
  kJobPercentBelowZero = 10,
  kJobPercentAbove100 = 11,
  kJobParentMissing = 16,
  kJobParentNotHeader = 17,
  kJobParentInSubtree = 18,
  kJobMoveTooDeepDetail = 19,
  kJobMoveTooDeepHeader = 20,
};

struct JobObject {
  std::int32_t jobId = 0;
  std::int32_t parentId = 0;
  std::int32_t level = 1;
  std::int32_t errorCode = 0;
  std::int16_t header = 0;
  std::int32_t reimbursable = 0;
  std::int32_t inactive = 0;
  std::string number;
};

// The string list of the default job name (item 1) and the refusal
// messages (item code + 1).
constexpr std::int32_t kJobMessageList = 20107;

void JobObject_Construct(JobObject& job, std::int32_t jobId);
void JobObject_Load(JobObject& job, std::int32_t jobId);
std::int32_t JobObject_GetId(const JobObject& job);

// Reading: each reads the record afresh; a missing record gives 0 or empty.
std::string Job_GetNumberText(JobObject& job);
std::string JobObject_GetName(const JobObject& job);
std::string JobObject_GetDescription(const JobObject& job);
std::string JobObject_GetContact(const JobObject& job);
std::string JobObject_GetManager(const JobObject& job);
std::int32_t JobObject_GetParentId(JobObject& job);
std::int32_t JobObject_GetLevel(JobObject& job);
bool JobObject_IsHeader(JobObject& job);
bool JobObject_IsReimbursable(JobObject& job);
bool JobObject_IsInactive(JobObject& job);
std::string JobObject_GetParentNumberText(JobObject& job);
std::int32_t JobObject_GetCustomerId(const JobObject& job);
double JobObject_GetPercentComplete(const JobObject& job);
double JobObject_GetBudgetTotal(const JobObject& job);
double JobObject_GetBudgetEarned(const JobObject& job);
// Slot 0 to 29 of a block (0 income, 1 cost of sales, 2 expenses); income
// comes out positive when positiveIncome is set.
double JobObject_GetSlot(const JobObject& job, int block, int slot, bool positiveIncome);
// Amount i (0 to 91) of the record: the three blocks, budget total, earned.
double JobObject_GetAmount(const JobObject& job, int i);
double JobObject_GetNetProfit(const JobObject& job, bool negate);
bool JobObject_CanDelete(JobObject& job);

// Changing operations.
std::int32_t JobObject_SetNumber(JobObject& job, const std::string& text);
std::int32_t JobObject_Create(JobObject& job);
void JobObject_Rename(JobObject& job, const std::string& text);
void JobObject_SetName(JobObject& job, const std::string& text);
void JobObject_SetDescription(JobObject& job, const std::string& text);
void JobObject_SetContact(JobObject& job, const std::string& text);
void JobObject_SetManager(JobObject& job, const std::string& text);
void JobObject_SetCustomer(JobObject& job, std::int32_t cardId);
std::int32_t JobObject_SetReimbursable(JobObject& job, bool on);
std::int32_t JobObject_SetInactive(JobObject& job, bool on);
std::int32_t JobObject_SetPercentComplete(JobObject& job, double value);
std::int32_t JobObject_GetStartDate(const JobObject& job);
std::int32_t JobObject_GetFinishDate(const JobObject& job);
void JobObject_SetStartDate(JobObject& job, std::int32_t day);
void JobObject_SetFinishDate(JobObject& job, std::int32_t day);
void JobObject_SetLevel(JobObject& job, std::int32_t level);
std::int32_t JobObject_SetHeader(JobObject& job, bool header);
std::int32_t JobObject_SetParent(JobObject& job, std::int32_t newParent);
std::int32_t JobObject_SetParentByNumber(JobObject& job, const std::string& text);

// The customer card a new detail job is linked to, set by the card that
// opens a new job and cleared by every creation.
extern std::int32_t JobPendingCustomer;

// The job of that number (exact), 0 when none.
std::int32_t Job_FindByNumber(const std::string& number);
// Refreshes the job lists after a job is created, renumbered, deleted,
// moved or changes between header and detail.
void NotifyJobListsChanged();
// Refreshes one list, or one window kind, with one packed parameter.
void NotifyJobList(std::int16_t list, std::int16_t parameterId, std::int64_t value);
void NotifyJobCheckWindow(std::int16_t windowKind, std::int16_t parameterId, std::int64_t value);
