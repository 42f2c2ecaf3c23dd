// Splitting a paycheck line's amount over jobs: one row per job of the
// jobs' list, each ticked or not with its share, the share of a ticked row
// its debit (a credit when negative), what is left of the line's amount,
// and the allocation handed back: the ticked rows with a share, as the
// line's job allocation entries.
#pragma once

#include <cstdint>
#include <vector>

#include "objects/transaction_lines.h"

struct JobAllocationRow {
  std::int32_t job = 0;
  double debit = 0;
  double credit = 0;
  bool ticked = false;
};

struct JobAllocation {
  std::vector<JobAllocationRow> rows;
  double lineAmount = 0;  // the line's signed amount
};

// A row per job, in the jobs' order; a job the line's entries name is
// ticked with its share.
JobAllocation JobAllocation_Build(const std::vector<std::int32_t>& jobs, const AllocationEntry* entries,
                                  double lineAmount);
// A row's share: its debit, or minus its credit.
double JobAllocation_Amount(const JobAllocation& a, std::int32_t row);
// Sets a row's share: above 0 a debit, else a credit of its magnitude.
void JobAllocation_SetAmount(JobAllocation* a, std::int32_t row, double amount);
// The ticked rows' shares added, to the cent.
double JobAllocation_Total(const JobAllocation& a);
// What is left of the line's amount.
double JobAllocation_Remaining(const JobAllocation& a);
// Ticks a row with what is left, or unticks it to nothing.
void JobAllocation_Tick(JobAllocation* a, std::int32_t row, bool ticked);
// Every row cleared, then the row ticked with the whole line's amount.
void JobAllocation_SelectOnly(JobAllocation* a, std::int32_t row);
// The ticked rows with a share as a line's allocation entries (null for
// none); the caller owns the block.
AllocationEntry* JobAllocation_Export(const JobAllocation& a);
