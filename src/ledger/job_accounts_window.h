// The three windows that show one job against the accounts: the job
// budgets (kind 130) and job opening balances (kind 134), where a detail
// job's budget or opening balance is typed for each profit-and-loss
// account, and the jobs analysis (kind 129), which compares any job's
// budget, budget earned and actual activity by account and lets a detail
// job's percent complete be changed, and prints it. Each has a job field
// that takes a job by number (a number it does not resolve opens the job
// lookup list) and a band of account rows moved with the Up and Down
// buttons.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "core/field_text.h"
#include "ledger/job_analysis.h"
#include "ledger/job_object.h"
#include "windows/window_controller.h"

constexpr std::int32_t kJobAnalysisKind = 129;
constexpr std::int32_t kJobBudgetsKind = 130;
constexpr std::int32_t kJobOpeningKind = 134;

class JobAccountsWindow : public WindowController {
 public:
  static constexpr std::int32_t kJobField = 1;
  static constexpr std::int32_t kNameField = 2;
  static constexpr std::int32_t kPercentField = 4;
  static constexpr std::int32_t kVarianceHeading = 9;
  static constexpr std::int32_t kRows = 12;
  // Row r: its account in field 100 + r, its amounts in 120 + r (the
  // budget, opening balance, or the analysis budget), and in the analysis
  // the budget earned in 140 + r, actual 160 + r and variance 180 + r.
  static constexpr std::int32_t kFirstAccountField = 100;
  static constexpr std::int32_t kFirstAmountField = 120;
  static constexpr std::int32_t kColumnStep = 20;
  static constexpr std::int32_t kUpButton = 30;
  static constexpr std::int32_t kDownButton = 31;
  static constexpr std::int32_t kAmountsButton = 6;
  static constexpr std::int32_t kPercentButton = 7;
  // The analysis shows accounts down to a level (1 to 4): one level less
  // and one level more.
  static constexpr std::int32_t kFewerLevelsButton = 4;
  static constexpr std::int32_t kMoreLevelsButton = 5;
  static constexpr std::int16_t kDeepestLevel = 4;

  explicit JobAccountsWindow(std::int32_t kind) : WindowController(kind, kJobField, 199, 0) {}

  std::int32_t OnOpen() override { return OnOpenWithRecord(0, 1); }
  // Above 0 the job to show.
  std::int32_t OnOpenWithRecord(std::int32_t jobId, std::int32_t doOpen) override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnFieldEditEnd(std::int32_t failed) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  std::int32_t OnRefresh() override;
  std::int32_t OnClose() override;
  // The analysis prints the jobs analysis report of its job to its level.
  std::int32_t OnPrint() override;
  std::int32_t AcceptHandedRecord(sys::CString& text, std::int32_t value, std::int32_t queryOnly) override;
  sys::CString FieldText(std::int32_t fieldId) override;

  // Shows a job (0 none); a job the window does not take is refused.
  bool ShowJob(std::int32_t jobId);
  // Commits a field's text as the field edit would; false when refused.
  bool StoreField(std::int32_t fieldId, const sys::CString& text);
  // Moves the band of rows so that the row of the list is its first.
  void ScrollTo(std::int32_t firstRow);
  // 0 amounts, 1 percentages (the analysis' variance column).
  void SetDisplayMode(std::int32_t mode);
  // The analysis' account level, kept within 1 to 4; the rows follow it.
  void SetLevel(std::int16_t level);
  std::int16_t Level() const { return level_; }

  std::int32_t Shown() const { return job_.jobId; }
  const std::vector<std::int32_t>& Rows() const { return rows_; }
  // The field of a row's column (0 account, 1 to 4 amounts), 0 when the
  // row is not in the band.
  std::int32_t FieldOf(std::int32_t row, std::int32_t column) const;

 private:
  bool IsAnalysis() const { return Kind() == kJobAnalysisKind; }
  bool TakesJob(std::int32_t jobId);
  void BuildRows();
  void ApplyFieldStates();
  std::int32_t EditFieldId() const;
  std::int32_t RowOfField(std::int32_t fieldId, std::int32_t* column) const;
  double CellAmount(std::int32_t account) const;
  bool StoreAmount(std::int32_t account, double amount);
  sys::CString AnalysisText(std::size_t row, std::int32_t column) const;
  void ComputeAnalysis();
  bool StoreJobField();
  bool StorePercent(const sys::CString& text);

  JobObject job_;
  std::vector<std::int32_t> rows_;
  // The analysis' amounts of each row, computed when the rows are built or
  // the job's amounts change, never while drawing.
  std::vector<JobAnalysisAmounts> totals_;
  std::int32_t firstRow_ = 0;
  std::int16_t level_ = kDeepestLevel;
  // The layout's flags of each field, kept the first time: a row without
  // an account hides its fields.
  std::map<std::int32_t, std::uint32_t> layoutFlags_;
};

// The display mode of the analysis, kept between openings.
extern std::int32_t JobAnalysisDisplayMode;

void RegisterJobAccountsProcedures();
