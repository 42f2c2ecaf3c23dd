// Job deletion and the checks of where a job is used. Deleting a job
// deletes its sub-jobs, takes it off every recorded transaction line,
// deletes its allocations and job-and-account records and clears it from
// every other record that names it, all inside the caller's update.
#pragma once

#include <cstdint>

#include "ledger/job_object.h"

bool JobObject_HasAllocations(const JobObject& job);
bool JobObject_SubtreeHasAllocations(const JobObject& job);
bool JobObject_SubtreeUsedBySlips(const JobObject& job);
bool JobObject_SubtreeUsedByType8(const JobObject& job);
bool JobObject_SubtreeUsedByType22(const JobObject& job);

// 0, or 1000 + the kind of an open window that uses the job.
std::int32_t JobObject_CheckOpenWindows(const JobObject& job);
std::int32_t JobObject_CheckSubtreeOpenWindows(const JobObject& job);

// Deletes the job and its subtree: 0 on success (the object then holds no
// job), else the error code and nothing changed.
std::int32_t JobObject_Delete(JobObject& job);
std::int32_t JobObject_DeleteSubJobs(JobObject& job);
// Removes every reference to the job; with subtractFromAncestors its
// amounts leave its ancestors, with deleteRecord its records go too.
void JobObject_Detach(JobObject& job, bool subtractFromAncestors, bool deleteRecord);
// For a journal line with several jobs: the job left when jobId goes, 0
// when none is left, its negated id when more than one is left.
std::int32_t JobObject_OtherJobOfLine(std::int32_t lineId, std::int32_t jobId);
