// The jobs list (window kind 12): every job of record list 269 in tree
// order, its number and name indented by its level (bold for a header job)
// with its income, cost of sales, expenses and net profit. From it a job is
// opened in the job information window (kind 13), a new job started, or a
// detail job's budgets opened (kind 130). A search keeps only the jobs
// whose number, name or linked customer begins with or contains the
// search text (field 202, chosen with pop-ups 200 and 201).
#pragma once

#include <cstdint>
#include <string>

#include "core/field_text.h"
#include "ledger/list_search.h"

constexpr std::int32_t kJobsListKind = 12;
constexpr std::int32_t kJobWindowKind = 13;
constexpr std::int32_t kJobBudgetsWindowKind = 130;
constexpr std::int16_t kJobsListRecords = 269;
constexpr std::int16_t kJobsListTexts = 2070;

// What a row shows of a job: number, name, the four amounts (income
// positive, net profit as income less costs) and the indent of its level.
struct JobRowTexts {
  bool found = false;
  bool header = false;
  std::int32_t indent = 0;
  sys::CString texts[6];
};
JobRowTexts JobsList_Row(std::int32_t jobId);

// The search of the jobs list: by 0 number, 1 name, 2 linked customer's
// name.
ListSearch& JobsList_Search();
// Whether the job passes the search (every job while the text is empty).
bool JobsList_Filter(std::int32_t jobId);

class JobsListWindow : public SearchListWindow {
 public:
  JobsListWindow();
  std::int32_t OnOpen() override {
    const std::int32_t opened = OpenBuiltList();
    UpdateBudgetsButton();
    return opened;
  }
  // Opens the list with the job selected (0: the first job).
  std::int32_t OnOpenWithRecord(std::int32_t jobId, std::int32_t doOpen) override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  void DrawRows(std::int32_t first, std::int32_t last) override;
  std::int32_t MarkColumn() override { return 1; }
  std::int32_t ZoomColumn() override { return 0; }
  // The current job's row, right of its zoom arrow.
  ColumnRange SelectionBand() override { return {1, LastColumn()}; }
  std::int32_t WantsActivateNotice() override { return 1; }
  void OnActivateNotice() override { RebuildShownList(true); }
  std::int32_t OnRefresh() override {
    RebuildShownList(true);
    return 1;
  }
  std::int32_t IsColumnEnabled(std::int32_t column) override { return column >= 0 ? 1 : 0; }
  // Keeps the Budgets button enabled for a selected detail job only.
  bool SelectRecord(std::int32_t id) override;
  // Prints the job list report: of every job, or while a search is set of
  // the jobs the list shows.
  std::int32_t OnPrint() override;

  static constexpr std::int32_t kBudgetsButton = 5;
  static constexpr std::int32_t kSearchField = 202;

 protected:
  void ApplySearch() override;

 private:
  void UpdateBudgetsButton();
};

void RegisterJobsListProcedures();
