// The job budget object: the handle on the record of one job's amounts on
// one account (its activity by period, opening balance and budget). The
// opening balance and budget entered for a job go through it, and reach
// the job's own blocks and budget total and those of its ancestors.
#pragma once

#include <cstdint>

struct JobBudgetObject {
  std::int32_t recordId = 0;
  std::int32_t accountId = 0;
  std::int32_t jobId = 0;
};

void JobBudgetObject_Load(JobBudgetObject& b, std::int32_t recordId);
// The record of the job and account; made when missing and create is set.
void JobBudgetObject_ConstructFor(JobBudgetObject& b, std::int32_t jobId, std::int32_t accountId, bool create);
std::int32_t JobBudgetObject_FindId(std::int32_t jobId, std::int32_t accountId);
void JobBudgetObject_Delete(JobBudgetObject& b);
int JobBudgetObject_BlockKind(const JobBudgetObject& b);
bool JobBudgetObject_IsCreditAccount(const JobBudgetObject& b);
// Slot 0 to 29 of the activity (0 opening, 29 total).
double JobBudgetObject_GetSlot(const JobBudgetObject& b, int slot);
double JobBudgetObject_GetOpening(const JobBudgetObject& b);
double JobBudgetObject_GetPeriod(const JobBudgetObject& b, int year, int periodIndex);
// The total, negated for a credit-normal account when signed.
double JobBudgetObject_GetTotal(const JobBudgetObject& b, bool signedForAccount);
// The budget, negated for an income account when signed.
double JobBudgetObject_GetBudget(const JobBudgetObject& b, bool signedForAccount);
double JobBudgetObject_GetEarned(const JobBudgetObject& b);
void JobBudgetObject_SetOpening(JobBudgetObject& b, double value, bool byAccountSign);
void JobBudgetObject_SetBudget(JobBudgetObject& b, double amount);
void JobBudgetObject_AddToTotal(JobBudgetObject& b, double delta);
