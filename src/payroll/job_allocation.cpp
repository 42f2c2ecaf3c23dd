#include "payroll/job_allocation.h"

#include "core/memory.h"
#include "core/rounding.h"

namespace {

bool Valid(const JobAllocation& a, std::int32_t row) {
  return row >= 0 && row < static_cast<std::int32_t>(a.rows.size());
}

}  // namespace

JobAllocation JobAllocation_Build(const std::vector<std::int32_t>& jobs, const AllocationEntry* entries,
                                  double lineAmount) {
  JobAllocation a;
  a.lineAmount = lineAmount;
  for (std::int32_t job : jobs) {
    JobAllocationRow row;
    row.job = job;
    for (std::int32_t i = 0; i < AllocationCount(entries); ++i) {
      if (entries[i].target != job) continue;
      row.debit = entries[i].debit;
      row.credit = entries[i].credit;
      row.ticked = true;
      break;
    }
    a.rows.push_back(row);
  }
  return a;
}

double JobAllocation_Amount(const JobAllocation& a, std::int32_t row) {
  if (!Valid(a, row)) return 0;
  const JobAllocationRow& r = a.rows[static_cast<std::size_t>(row)];
  return r.debit != 0 ? r.debit : -r.credit;
}

void JobAllocation_SetAmount(JobAllocation* a, std::int32_t row, double amount) {
  if (!Valid(*a, row)) return;
  JobAllocationRow& r = a->rows[static_cast<std::size_t>(row)];
  const double rounded = RoundToDecimals(2, amount);
  r.debit = rounded > 0 ? rounded : 0;
  r.credit = rounded > 0 ? 0 : RoundToDecimals(2, -rounded);
}

double JobAllocation_Total(const JobAllocation& a) {
  double total = 0;
  for (std::int32_t i = 0; i < static_cast<std::int32_t>(a.rows.size()); ++i) {
    if (a.rows[static_cast<std::size_t>(i)].ticked) total += JobAllocation_Amount(a, i);
  }
  return RoundToDecimals(2, total);
}

double JobAllocation_Remaining(const JobAllocation& a) { return RoundToDecimals(2, a.lineAmount - JobAllocation_Total(a)); }

void JobAllocation_Tick(JobAllocation* a, std::int32_t row, bool ticked) {
  if (!Valid(*a, row)) return;
  const double remaining = JobAllocation_Remaining(*a);
  a->rows[static_cast<std::size_t>(row)].ticked = ticked;
  JobAllocation_SetAmount(a, row, ticked ? remaining : 0);
}

void JobAllocation_SelectOnly(JobAllocation* a, std::int32_t row) {
  for (JobAllocationRow& r : a->rows) r = JobAllocationRow{r.job, 0, 0, false};
  if (!Valid(*a, row)) return;
  a->rows[static_cast<std::size_t>(row)].ticked = true;
  JobAllocation_SetAmount(a, row, a->lineAmount);
}

AllocationEntry* JobAllocation_Export(const JobAllocation& a) {
  std::vector<AllocationEntry> kept;
  for (const JobAllocationRow& r : a.rows) {
    if (r.ticked && (r.debit != 0 || r.credit != 0)) kept.push_back({r.debit, r.credit, r.job, 0, 0});
  }
  if (kept.empty()) return nullptr;
  AllocationEntry* block = nullptr;
  NewZeroedBlock(&block, static_cast<std::int32_t>(kept.size() * sizeof(AllocationEntry)));
  for (std::size_t i = 0; i < kept.size(); ++i) block[i] = kept[i];
  return block;
}
