// The lines of a transaction that a payroll window keeps open over many
// events: an owned block of transaction lines with its count and an owned
// header block, and the line-level operations those windows need (the line
// of a payroll category, hours and amounts added to it, its single job
// allocation, its activity slips, memo and payroll detail).
//
// An index outside 0 to count - 1 does nothing and gives null, 0 or -1.
// Each line owns its job allocations, memo, slips and detail block; the
// category allocations and extra texts belong to whoever built the lines.
#pragma once

#include <cstdint>

#include "objects/transaction_lines.h"

class TransactionLineArray {
 public:
  TransactionLineArray();
  TransactionLineArray(const TransactionLineArray& other);
  TransactionLineArray& operator=(const TransactionLineArray& other);
  virtual ~TransactionLineArray();

  TransactionLine* lines = nullptr;
  std::int32_t count = 0;
  TransactionHeader* header = nullptr;
};

void TxnLines_Construct(TransactionLineArray* a);
void TxnLines_Destruct(TransactionLineArray* a);
void TxnLines_FreeAll(TransactionLineArray* a);
void TxnLines_CopyFrom(TransactionLineArray* a, const TransactionLineArray& other);

TransactionLine* TxnLines_GetLine(const TransactionLineArray* a, std::int32_t i);
void TxnLines_Append(TransactionLineArray* a, std::int32_t n);
// -1 removes the last line.
void TxnLines_RemoveLine(TransactionLineArray* a, std::int32_t i);
void TxnLines_SetLine(TransactionLineArray* a, std::int32_t i, const TransactionLine& source);
// -1 clears every line's amounts and quantities.
void TxnLines_ClearAmounts(TransactionLineArray* a, std::int32_t i);
// Takes a copy of the block (the lines' own blocks stay shared with it).
void TxnLines_AttachLines(TransactionLineArray* a, const TransactionLine* block);
void TxnLines_CopyLinesOut(const TransactionLineArray* a, TransactionLine** variable);
void TxnLines_SetHeader(TransactionLineArray* a, const TransactionHeader* block);

// Minus the credit when it rounds above 0, else the debit.
double GetLineAmount(const TransactionLineArray* a, std::int32_t i);

// The first line of the category (any nonzero id), or -1.
std::int32_t TxnLines_FindByCategory(const TransactionLineArray* a, std::int32_t category);
// As the above for a category id above 0 only.
std::int32_t TxnLines_FindPositiveCategory(const TransactionLineArray* a, std::int32_t category);
std::int32_t TxnLines_FindLine(const TransactionLineArray* a, std::int32_t category, std::int32_t card,
                               std::int32_t valueB);
// From line 1: the first line whose first job entry names no job.
std::int32_t TxnLines_FindLineWithoutJob(const TransactionLineArray* a, bool onlyCategorised);
// From line 1: the first line with job allocations.
std::int32_t TxnLines_FindLineWithJobs(const TransactionLineArray* a, bool skipWages);
bool TxnLines_HasSplitLineForCategory(const TransactionLineArray* a, std::int32_t category);
std::int32_t TxnLines_GetCategory(const TransactionLineArray* a, std::int32_t i);

// Account 0 keeps the old one.
void TxnLines_SetAccount(TransactionLineArray* a, std::int32_t i, std::int32_t account);
void TxnLines_SetJob(TransactionLineArray* a, std::int32_t i, std::int32_t job);
std::int32_t TxnLines_GetJob(const TransactionLineArray* a, std::int32_t i);
void TxnLines_SetMemo(TransactionLineArray* a, std::int32_t i, const char* text);
const char* TxnLines_GetMemo(const TransactionLineArray* a, std::int32_t i);
// The line text of line 0.
const char* TxnLines_GetDocumentText(const TransactionLineArray* a);
void TxnLines_SetDocumentText(TransactionLineArray* a, const char* text);

AllocationEntry* TxnLines_GetJobAllocations(const TransactionLineArray* a, std::int32_t i);
void TxnLines_SetJobAllocations(TransactionLineArray* a, std::int32_t i, const AllocationEntry* block, bool split);
void TxnLines_SetSingleJob(TransactionLineArray* a, std::int32_t i, std::int32_t job, std::int32_t value);
void TxnLines_SyncSingleJob(TransactionLineArray* a, std::int32_t i);
std::int32_t TxnLines_GetFirstJob(const TransactionLineArray* a, std::int32_t i);
bool TxnLines_HasJob(const TransactionLineArray* a, std::int32_t i, std::int32_t job);
void TxnLines_SwapAllocationSides(TransactionLineArray* a, std::int32_t i);
double TxnLines_GetAllocationTotal(const TransactionLineArray* a, std::int32_t i);
bool TxnLines_HasNonzeroAllocation(const TransactionLineArray* a, std::int32_t i);
void TxnLines_AddToJob(TransactionLineArray* a, std::int32_t i, std::int32_t job, double amount);
bool TxnLines_GetSplitFlag(const TransactionLineArray* a, std::int32_t i);
// Whether a job of the allocations (lines from 1, or line i) is flagged.
bool TxnLines_AnyJobFlagged(const TransactionLineArray* a);
bool TxnLines_LineJobFlagged(const TransactionLineArray* a, std::int32_t i);

std::int32_t* TxnLines_GetSlips(const TransactionLineArray* a, std::int32_t i);
void TxnLines_AddSlip(TransactionLineArray* a, std::int32_t i, std::int32_t slip);
void TxnLines_SetSlips(TransactionLineArray* a, std::int32_t i, const std::int32_t* block);

PayrollDetail* TxnLines_GetDetail(const TransactionLineArray* a, std::int32_t i);
void TxnLines_SetDetail(TransactionLineArray* a, std::int32_t i, const PayrollDetail* block);
void TxnLines_SetDetailValues(TransactionLineArray* a, std::int32_t i, double quantity, double valueP, double valueQ);
// Fills the detail from a stored payroll detail record; id 0 frees it.
void TxnLines_LoadDetail(TransactionLineArray* a, std::int32_t i, std::int32_t detailId);

// Adds hours (hourly categories only) and an amount to the first line of
// the category; the line index, or -1.
std::int32_t TxnLines_AddToCategoryLine(TransactionLineArray* a, std::int32_t category, double hours, double amount);
// The hours of the wage lines that follow line 0.
double TxnLines_SumLeadingWageHours(const TransactionLineArray* a);
