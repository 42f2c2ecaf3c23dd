// The job allocation of a paycheck line (kind 213): every job with a tick
// and a share (job_allocation.h), what is left of the line's amount (3)
// and a job to find (2), which takes the whole line. The Pay Employee
// window stages the line's allocation and opens the window, read-only for a
// recorded paycheck; OK hands the allocation back, Cancel drops it.
#pragma once

#include <cstdint>

#include "payroll/job_allocation.h"
#include "windows/window_controller.h"

constexpr std::int32_t kJobAllocationKind = 213;
constexpr std::int32_t kJobFindField = 2;
constexpr std::int32_t kJobRemainingField = 3;
constexpr std::int32_t kJobColumns = 4;
constexpr std::int32_t kJobColumnTick = 0;
constexpr std::int32_t kJobColumnJob = 1;
constexpr std::int32_t kJobColumnName = 2;
constexpr std::int32_t kJobColumnShare = 3;

// The allocation being edited and the line it belongs to; the line is 0
// while nothing is staged.
struct StagedJobAllocation {
  std::int32_t line = 0;
  JobAllocation allocation;
};
// Stages the line's allocation over every job (record list 269).
void StageJobAllocation(std::int32_t line, const AllocationEntry* entries, double lineAmount);
StagedJobAllocation& StagedJobs();

class JobAllocationWindow : public WindowController {
 public:
  JobAllocationWindow();
  std::int32_t OnOpenWithRecord(std::int32_t readOnly, std::int32_t doOpen) override;
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnFieldEditEnd(std::int32_t failed) override;
  std::int32_t OnFieldHit(std::int32_t fieldIndex) override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  std::int32_t LoadList(std::int32_t rows) override;
  std::int32_t RefreshList(std::int32_t flag) override;
  std::int32_t UpdateFieldEnable(std::int32_t, std::int32_t, std::int32_t) override { return 1; }

  sys::CString ShownText(std::int32_t fieldId) const;
  void Tick(std::int32_t row, bool ticked);
  void Ok();
  void Cancel();

 private:
  void RefreshRows();
  std::int32_t RowOfCell(std::int32_t cellId) const;
  bool readOnly_ = false;
};

void RegisterJobAllocationClass();
