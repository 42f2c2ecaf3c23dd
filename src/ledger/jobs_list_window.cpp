// The jobs list window (see jobs_list_window.h).
#include "ledger/jobs_list_window.h"

#include "core/alerts.h"
#include "core/drawing_port.h"
#include "core/number_format.h"
#include "core/port_text_style.h"
#include "gfx/gdi.h"
#include "core/string_lists.h"
#include "ledger/job_object.h"
#include "objects/display_names.h"
#include "objects/record_list_cases.h"
#include "objects/record_lists.h"
#include "objects/report_print_order.h"
#include "windows/field_validation.h"
#include "windows/class_factory.h"
#include "windows/grid_cells.h"
#include "windows/posted_commands.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"
#include "win/controls.h"

namespace {

constexpr std::int32_t kColumns = 10;
constexpr std::int32_t kZoomColumn = 0;
constexpr std::int32_t kNumberColumn = 2;
constexpr std::int32_t kNameColumn = 3;
constexpr std::int32_t kFirstAmountColumn = 6;
constexpr std::int32_t kIndentPerLevel = 12;
constexpr std::int16_t kChooseFirstItem = 7;
constexpr int kIncomeBlock = 0;
constexpr int kCostOfSalesBlock = 1;
constexpr int kExpenseBlock = 2;
constexpr int kTotalSlot = 29;
constexpr std::int16_t kSearchByNames = 2071;

// The text of a cell, or null for a column that shows nothing.
const sys::CString* CellText(const JobRowTexts& row, std::int32_t column) {
  if (column == kNumberColumn) return &row.texts[0];
  if (column == kNameColumn) return &row.texts[1];
  if (column >= kFirstAmountColumn && column < kColumns) return &row.texts[2 + column - kFirstAmountColumn];
  return nullptr;
}

}  // namespace

JobRowTexts JobsList_Row(std::int32_t jobId) {
  JobRowTexts row;
  JobObject job;
  JobObject_Construct(job, jobId);
  if (job.jobId == 0) return row;
  row.found = true;
  row.header = JobObject_IsHeader(job);
  const std::int32_t level = JobObject_GetLevel(job);
  row.indent = kIndentPerLevel * (level > 1 ? level - 1 : 0);
  row.texts[0] = Job_GetNumberText(job).c_str();
  row.texts[1] = JobObject_GetName(job).c_str();
  const double income = JobObject_GetSlot(job, kIncomeBlock, kTotalSlot, false);
  const double costOfSales = JobObject_GetSlot(job, kCostOfSalesBlock, kTotalSlot, false);
  const double expenses = JobObject_GetSlot(job, kExpenseBlock, kTotalSlot, false);
  row.texts[2] = FormatAmount(-income, 0);
  row.texts[3] = FormatAmount(costOfSales, 0);
  row.texts[4] = FormatAmount(expenses, 0);
  row.texts[5] = FormatAmount(-(income + expenses + costOfSales), 0);
  return row;
}

ListSearch& JobsList_Search() {
  static ListSearch search;
  return search;
}

bool JobsList_Filter(std::int32_t jobId) {
  const ListSearch& search = JobsList_Search();
  if (search.text.empty()) return true;
  JobObject job;
  JobObject_Construct(job, jobId);
  if (job.jobId == 0) return false;
  std::string value;
  switch (search.by) {
    case 0: value = Job_GetNumberText(job).c_str(); break;
    case 1: value = JobObject_GetName(job).c_str(); break;
    default: {
      const std::int32_t customer = JobObject_GetCustomerId(job);
      if (customer == 0) return false;
      value = Card_GetDisplayName(customer).c_str();
      break;
    }
  }
  return ListSearch_Matches(search, value);
}

JobsListWindow::JobsListWindow()
    : SearchListWindow(kJobsListKind, kJobsListRecords, kJobWindowKind, JobsList_Search(), kSearchByNames,
                       kSearchField) {}

std::int32_t JobsListWindow::OnOpenWithRecord(std::int32_t jobId, std::int32_t doOpen) {
  if (doOpen == 0) return 0;
  if (OpenBuiltList() == 0) return 0;
  if (jobId > 0 && jobId != SelectedRecord()) SelectRecord(jobId);
  UpdateBudgetsButton();
  return 1;
}

bool JobsListWindow::SelectRecord(std::int32_t id) {
  const bool selected = ListWindowController::SelectRecord(id);
  UpdateBudgetsButton();
  return selected;
}

void JobsListWindow::UpdateBudgetsButton() {
  JobObject job;
  JobObject_Construct(job, SelectedRecord());
  const bool detail = job.jobId != 0 && !JobObject_IsHeader(job);
  const std::int32_t n = ControllerWindowIndex();
  if (n < 0) return;
  if (win::HWND h = FindChildWindowById(kBudgetsButton, n)) win::EnableWindow(h, detail ? 1 : 0);
}

std::int32_t JobsListWindow::OnPrint() {
  constexpr std::int32_t kJobListReport = 49;
  constexpr std::int32_t kAccountsReports = 1;
  constexpr std::int32_t kReportJobsList = 353;
  constexpr std::int32_t kJobsSlot = 4;
  ReportPrintOrder order;
  order.reportId = kJobListReport;
  order.group = kAccountsReports;
  order.listNumber = kReportJobsList;
  const std::int32_t* shown = RecordListBlock(kJobsListRecords);
  if (!JobsList_Search().text.empty() && shown != nullptr) {
    order.filterSlot = kJobsSlot;
    order.filterRecords.assign(shown, shown + RecordListCount(kJobsListRecords));
  }
  RunReportPrintOrder(order);
  return 1;
}

std::int32_t JobsListWindow::OnItemHit(win::HWND control) {
  if (GetControlId(control) == kBudgetsButton) {
    JobObject job;
    JobObject_Construct(job, SelectedRecord());
    if (job.jobId == 0 || JobObject_IsHeader(job)) RebuildShownList(true);
    else PostRegistryCommand(kJobBudgetsWindowKind, job.jobId);
    UpdateBudgetsButton();
    return 1;
  }
  if (GetControlId(control) == kOpenButtonId) {
    if (SelectedRecord() == 0) {
      AlertFromStringList(kJobsListTexts, kChooseFirstItem);
      return 1;
    }
    // A job deleted meanwhile is not opened: the list is built again.
    JobObject job;
    JobObject_Construct(job, SelectedRecord());
    if (job.jobId == 0) {
      RebuildShownList(true);
      return 1;
    }
  }
  return ListWindowController::OnItemHit(control);
}

std::int32_t JobsListWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  if (ControllerWindowIndex() == -1) return 0;
  DrawSearchFields();
  DrawRows(0, VisibleRows() - 1);
  return 1;
}

void JobsListWindow::ApplySearch() {
  SetJobListFilter(JobsList_Filter);
  RebuildShownList(true);
  UpdateBudgetsButton();
}

void JobsListWindow::DrawRows(std::int32_t first, std::int32_t last) {
  PaintRows(first, last, [this](const RowPaint& p) {
    const JobRowTexts row = p.id != 0 ? JobsList_Row(p.id) : JobRowTexts{};
    for (std::int32_t k = 0; k < kColumns; ++k) {
      if (k == MarkColumn()) continue;
      win::RECT cell = GetFieldRectById(p.firstCell + k, CurrentWindow);
      gdi::FillRect(p.dc, &cell, p.white);
      if (!row.found) continue;
      if (k == kZoomColumn) {
        DrawZoomArrow(p.dc, cell.left + 5, (cell.top + cell.bottom) / 2);
        continue;
      }
      const sys::CString* text = CellText(row, k);
      if (text == nullptr) continue;
      // A header job's number and name are bold.
      const bool amount = k >= kFirstAmountColumn;
      DrawCellText(p.dc, cell, text->c_str(), amount ? 0 : row.indent, amount ? gdi::DT_RIGHT : gdi::DT_LEFT,
                   row.header && !amount);
    }
  });
}

namespace {

WindowController* JobsListController() {
  WindowController** slot = KindControllerSlot(kJobsListKind);
  if (*slot == nullptr) *slot = new JobsListWindow();
  return *slot;
}

}  // namespace

void RegisterJobsListProcedures() {
  RegisterKindProc(16, kJobsListKind, [](std::int32_t) { JobsListController()->OnOpen(); });
  RegisterKindProc(1, kJobsListKind, [](std::int32_t job) { JobsListController()->OnOpenWithRecord(job, 1); });
}
