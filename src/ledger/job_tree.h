// The job tree and its amounts: walks over a job's sub-jobs and ancestors,
// and the operations that keep every header job's amounts, budget total,
// budget earned and percent complete equal to what its sub-jobs give when
// an amount, a budget or a percent complete changes or a job moves.
#pragma once

#include <cstdint>

#include "ledger/job_object.h"

// The first sub-job's id in number order, 0 when none.
std::int32_t JobObject_FirstSubJob(const JobObject& job);
// The next job after this one with the same parent, 0 after the last.
std::int32_t JobObject_NextSibling(const JobObject& job);
// True when jobId is a sub-job of the job at any depth.
bool JobObject_IsDescendant(const JobObject& job, std::int32_t jobId);
// The largest (level + header flag) over the job's descendants, and the
// header flag of the job that gives it; (0, 0) without descendants.
struct SubtreeDepth {
  std::int32_t depth = 0;
  bool header = false;
};
SubtreeDepth JobObject_MaxLevelInSubtree(const JobObject& job);
// Sets every descendant's level to its parent's level + 1.
void JobObject_RelevelSubtree(const JobObject& job);

// Adds one amount to a block slot (field id 6828 + 30 x block + slot) and
// to that block's total, here and in every ancestor.
void JobObject_AddAmount(const JobObject& job, double value, std::int32_t fieldId);
// Block kind 1 income, 2 expenses, 3 cost of sales; 0 or slot -1 is nothing.
void JobObject_AddAmountByBlockKind(const JobObject& job, double value, int slot, int blockKind);
void JobObject_SubtractFromAncestors(const JobObject& job);
void JobObject_AddToAncestors(const JobObject& job);
void JobObject_AddToBudget(const JobObject& job, double delta);
void JobObject_RecomputeEarned(const JobObject& job, double delta);
void JobObject_RecomputeHeaderPercent(JobObject& job);
double JobObject_GetAccountBudget(const JobObject& job, std::int32_t accountId, bool signedForAccount);
void JobObject_SetAccountBudget(const JobObject& job, std::int32_t accountId, double amount, bool byAccountSign);

// Block kind of an account from its classification: 1 income, 2 expenses,
// 3 cost of sales, 0 none.
int Job_BlockKindOfAccount(std::int32_t accountId);
