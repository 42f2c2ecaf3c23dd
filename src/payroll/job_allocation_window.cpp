// The job allocation window; see job_allocation_window.h.
#include "payroll/job_allocation_window.h"

#include <algorithm>
#include <vector>

#include "core/failure.h"
#include "core/field_text.h"
#include "core/number_format.h"
#include "core/string_utils.h"
#include "objects/display_names.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "payroll/pay_employee_window.h"
#include "win/painting.h"
#include "windows/class_factory.h"
#include "windows/event_queues.h"
#include "windows/field_key_filters.h"
#include "windows/field_state.h"
#include "windows/field_validation.h"
#include "windows/grid_cells.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

constexpr std::int16_t kJobsList = 269;
constexpr std::int32_t kGrid = 9;
constexpr std::int32_t kAlignField = 502;
constexpr std::int32_t kFindLength = 15;
constexpr std::int32_t kAmountKeys = 15;

sys::CString Money(double x) { return FormatCurrency(x, 2, 1); }

bool IsShareCell(std::int32_t id) {
  return id >= kGridFirstCellId && (id - kGridFirstCellId) % kJobColumns == kJobColumnShare;
}

std::vector<std::int32_t> AllJobs() {
  BuildRecordList(kJobsList);
  const std::int32_t* ids = RecordListBlock(kJobsList);
  return std::vector<std::int32_t>(ids, ids + RecordListCount(kJobsList));
}

}  // namespace

StagedJobAllocation& StagedJobs() {
  static StagedJobAllocation staged;
  return staged;
}

void StageJobAllocation(std::int32_t line, const AllocationEntry* entries, double lineAmount) {
  StagedJobs().line = line;
  StagedJobs().allocation = JobAllocation_Build(AllJobs(), entries, lineAmount);
}

JobAllocationWindow::JobAllocationWindow() : WindowController(kJobAllocationKind, kJobFindField, kJobFindField) {}

std::int32_t JobAllocationWindow::OnOpenWithRecord(std::int32_t readOnly, std::int32_t doOpen) {
  if (doOpen == 0 || StagedJobs().line == 0) return 0;
  OpenControllerWindow(kJobAllocationKind);
  if (ProgramFailureFlag != 0 || CurrentSlot() == nullptr) return 0;
  AlignControlToField(kGrid, kAlignField);
  readOnly_ = readOnly != 0;
  RefreshRows();
  if (!readOnly_) BeginEditField(kJobFindField);
  return 1;
}

std::int32_t JobAllocationWindow::RowOfCell(std::int32_t cellId) const { return ListRowOfCell(kGrid, kJobColumns, cellId); }

// The tick of a row is editable unless the window only shows; the share of
// a ticked row only.
void JobAllocationWindow::RefreshRows() {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return;
  const JobAllocation& a = StagedJobs().allocation;
  SetControlData(kGrid, static_cast<std::int32_t>(a.rows.size()));
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    const std::int32_t id = slot->fields[i].id;
    if (id == kJobFindField) {
      SetFieldState(i, 1, readOnly_ ? 0 : 1, 0, CurrentWindow);
      continue;
    }
    if (id < kGridFirstCellId) continue;
    const std::int32_t row = RowOfCell(id);
    const bool exists = row >= 0 && row < static_cast<std::int32_t>(a.rows.size());
    const std::int32_t column = (id - kGridFirstCellId) % kJobColumns;
    bool enabled = exists && !readOnly_ && (column == kJobColumnTick || column == kJobColumnShare);
    if (enabled && column == kJobColumnShare) enabled = a.rows[static_cast<std::size_t>(row)].ticked;
    SetFieldState(i, exists ? 1 : 0, enabled ? 1 : 0, 0, CurrentWindow);
  }
  win::InvalidateRect(slot->contentHwnd, nullptr, 1);
}

std::int32_t JobAllocationWindow::LoadList(std::int32_t) {
  RefreshRows();
  return 1;
}

std::int32_t JobAllocationWindow::RefreshList(std::int32_t) {
  RefreshRows();
  return 1;
}

sys::CString JobAllocationWindow::ShownText(std::int32_t fieldId) const {
  const JobAllocation& a = StagedJobs().allocation;
  if (fieldId == kJobRemainingField) return Money(JobAllocation_Remaining(a));
  if (fieldId < kGridFirstCellId) return {};
  const std::int32_t row = RowOfCell(fieldId);
  if (row < 0 || row >= static_cast<std::int32_t>(a.rows.size())) return {};
  const JobAllocationRow& r = a.rows[static_cast<std::size_t>(row)];
  switch ((fieldId - kGridFirstCellId) % kJobColumns) {
    case kJobColumnTick: return r.ticked ? "X" : "";
    case kJobColumnJob: return Job_GetText(r.job);
    case kJobColumnName: return Job_GetDescription(r.job);
    case kJobColumnShare: return r.ticked ? Money(JobAllocation_Amount(a, row)) : sys::CString();
    default: return {};
  }
}

std::int32_t JobAllocationWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 1;
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    const FieldEntry& field = slot->fields[i];
    if ((field.flags & kFieldHidden) != 0 || field.id == slot->editFieldId || field.id == kAlignField) continue;
    gdi::RECT rect = field.rect;
    rect.left += 3;
    rect.right -= 3;
    const std::int32_t column = field.id >= kGridFirstCellId ? (field.id - kGridFirstCellId) % kJobColumns : -1;
    const bool right = column == kJobColumnShare || field.id == kJobRemainingField;
    DrawTextJustified(ShownText(field.id).c_str(), column == kJobColumnTick ? 1 : right ? 2 : 0, &rect);
  }
  return 1;
}

std::int32_t JobAllocationWindow::OnFieldEditBegin(sys::CString& text) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 0;
  const std::int32_t id = slot->editFieldId;
  if (id == kJobFindField) {
    AllowTextKeys(kFindLength);
    EditString = "";
  } else if (IsShareCell(id)) {
    AllowAmountKeys(kAmountKeys, 2, true);
    EditString = ShownText(id);
  } else {
    // A tick reached by the keyboard is no entry: it keeps no text of the
    // last one.
    if (id >= kGridFirstCellId) EditString = "";
    return 0;
  }
  text = EditString;
  return WindowController::OnFieldEditBegin(text);
}

// A job found by the start of its text takes the whole line; a text past
// every job finds the last.
std::int32_t JobAllocationWindow::OnFieldEditEnd(std::int32_t failed) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || failed != 0 || ProgramFailureFlag != 0) return 0;
  JobAllocation& a = StagedJobs().allocation;
  sys::CString typed = EditString;
  typed.Trim();
  const std::int32_t id = slot->editFieldId;
  if (id == kJobFindField && !typed.IsEmpty() && !a.rows.empty()) {
    std::int32_t found = static_cast<std::int32_t>(a.rows.size()) - 1;
    for (std::int32_t row = 0; row < static_cast<std::int32_t>(a.rows.size()); ++row) {
      if (std::string(Job_GetText(a.rows[static_cast<std::size_t>(row)].job).c_str()) >= typed.c_str()) {
        found = row;
        break;
      }
    }
    JobAllocation_SelectOnly(&a, found);
  } else if (IsShareCell(id)) {
    JobAllocation_SetAmount(&a, RowOfCell(id), ParseDouble(typed.c_str(), 2));
  }
  RefreshRows();
  return WindowController::OnFieldEditEnd(failed);
}

void JobAllocationWindow::Tick(std::int32_t row, bool ticked) {
  if (readOnly_) return;
  JobAllocation_Tick(&StagedJobs().allocation, row, ticked);
  RefreshRows();
}

std::int32_t JobAllocationWindow::OnFieldHit(std::int32_t fieldIndex) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || fieldIndex < 0 || fieldIndex >= slot->fieldCount) return 0;
  const std::int32_t id = slot->fields[fieldIndex].id;
  if (id >= kGridFirstCellId && (id - kGridFirstCellId) % kJobColumns == kJobColumnTick) {
    const std::int32_t row = RowOfCell(id);
    const JobAllocation& a = StagedJobs().allocation;
    if (row >= 0 && row < static_cast<std::int32_t>(a.rows.size()) && CommitCurrentField(1) != 0) {
      Tick(row, !a.rows[static_cast<std::size_t>(row)].ticked);
    }
    return 1;
  }
  return WindowController::OnFieldHit(fieldIndex);
}

void JobAllocationWindow::Ok() {
  if (CommitCurrentField(1) == 0) return;
  if (!readOnly_) PayEmployee_TakeJobAllocationBack();
  StagedJobs() = StagedJobAllocation{};
  PostAppEvent(kCloseKindQueue, kJobAllocationKind);
}

void JobAllocationWindow::Cancel() {
  CommitCurrentField(0);
  ProgramFailureFlag = 0;
  StagedJobs() = StagedJobAllocation{};
  PostAppEvent(kCloseKindQueue, kJobAllocationKind);
}

std::int32_t JobAllocationWindow::OnItemHit(win::HWND control) {
  switch (GetControlId(control)) {
    case kOkButtonId: Ok(); return 1;
    case kCloseButtonId: Cancel(); return 1;
    default: return WindowController::OnItemHit(control);
  }
}

void RegisterJobAllocationClass() {
  RegisterControllerClass(kJobAllocationKind,
                          [](std::int32_t) -> WindowController* { return new JobAllocationWindow(); });
}
