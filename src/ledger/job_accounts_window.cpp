// The job budgets, job opening balances and jobs analysis windows (see
// job_accounts_window.h).
#include "ledger/job_accounts_window.h"

#include <algorithm>
#include <cmath>

#include "core/drawing_primitives.h"
#include "core/failure.h"
#include "core/number_format.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "core/string_utils.h"
#include "data/company_record.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "ledger/job_analysis.h"
#include "ledger/job_budget_object.h"
#include "ledger/job_field.h"
#include "ledger/job_tree.h"
#include "objects/display_names.h"
#include "objects/lookup_list_window.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "objects/report_print_order.h"
#include "objects/window_messages.h"
#include "win/controls.h"
#include "win/painting.h"
#include "windows/class_factory.h"
#include "windows/field_key_filters.h"
#include "windows/field_state.h"
#include "windows/field_validation.h"
#include "windows/focus_navigation.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

// Runs three window kinds with one class: two keep an amount per account of a detail job, the
// third shows computed sums per account row. job_ is the job shown, rows_ the ids behind the grid,
// totals_ the analysis sums parallel to rows_, and firstRow_ the first row in view. A new job or
// level rebuilds the rows; ApplyFieldStates then maps them onto the fixed fields and repaints,
// which asks FieldText for each text. Edits return through OnFieldEditEnd to StoreField. This
// display mode is global, so it outlasts the window.
std::int32_t JobAnalysisDisplayMode = 0;

namespace {

constexpr std::int16_t kProfitAndLossAccounts = 81;
constexpr std::int16_t kBudgetTexts = 2075;
constexpr std::int16_t kAnalysisTexts = 2060;
constexpr std::int16_t kJobGoneItem = 5;
constexpr std::int16_t kOpeningJobGoneItem = 6;
constexpr std::int16_t kNoEarnedItem = 8;
constexpr std::int16_t kAnalysisJobGoneItem = 12;
constexpr std::int32_t kIndentPerLevel = 10;
// Print prints the jobs analysis report of the job to the window's level.
constexpr std::int32_t kJobAnalysisReport = 98;
constexpr std::int32_t kAccountReports = 1;
constexpr std::int32_t kJobAccountTotalsReportList = 388;
constexpr std::int32_t kJobSelection = 4;

// The defaults serve for an account that can't be read: not a header, and level 1, so its title is
// drawn without indent.
struct AccountFacts {
  bool found = false;
  bool header = false;
  std::int16_t level = 1;
  std::int16_t classification = 0;
};

AccountFacts ReadAccount(std::int32_t accountId) {
  AccountFacts facts;
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, accountId, account::kSize);
  // A missing or too short record leaves before ReleaseRecord, as there is nothing to release;
  // otherwise the facts are copied out first, so no caller holds the record.
  if (r == nullptr) return facts;
  facts.found = true;
  facts.header = GetField<std::int16_t>(r, account::kHeader) != 0;
  facts.level = GetField<std::int16_t>(r, account::kLevel);
  facts.classification = GetField<std::int16_t>(r, account::kClassification);
  ReleaseRecord(kRecordTypeAccount, accountId);
  return facts;
}

// Row values from kAnalysisGrossProfitRow upward are profit rows, not account ids, so this is
// tested before a row's value is used to read an account.
bool IsMarkerRow(std::int32_t row) { return row >= kAnalysisGrossProfitRow; }

// Builds a fresh object from the id and compares the ids, so a job deleted since job_ was loaded
// is noticed. Job 0 is never there. The header result is false when the job can't be loaded.
bool JobStillThere(std::int32_t jobId, bool* header) {
  JobObject probe;
  JobObject_Construct(probe, jobId);
  if (header != nullptr) *header = probe.jobId != 0 && JobObject_IsHeader(probe);
  return jobId != 0 && probe.jobId == jobId;
}

sys::CString Trimmed(const sys::CString& typed) {
  sys::CString text = typed;
  text.TrimLeft();
  text.TrimRight();
  return text;
}

}  // namespace

std::int32_t JobAccountsWindow::OnOpenWithRecord(std::int32_t jobId, std::int32_t doOpen) {
  if (doOpen == 0) return 0;
  const bool wasOpen = ControllerWindowIndex() >= 0;
  if (!wasOpen) {
    // ApplyFieldStates remembers each field's layout flags the first time it meets the field, so
    // what an earlier opening remembered has to go before the new window's fields are seen.
    layoutFlags_.clear();
    if (WindowController::OnOpen() == 0) return 0;
    // The controller outlives its window, so job and level are set afresh here; with job 0,
    // BuildRows only empties the grid.
    JobObject_Construct(job_, 0);
    level_ = kDeepestLevel;
    BuildRows();
    SetDisplayMode(JobAnalysisDisplayMode);
  }
  // An open window keeps its job, level and scroll position unless another job is handed in; 0 or
  // a negative id changes nothing.
  if (jobId > 0 && jobId != job_.jobId) ShowJob(jobId);
  ApplyFieldStates();
  BeginEditField(kJobField);
  return 1;
}

// Budgets and opening balances are kept for detail jobs only; the
// analysis takes any job.
bool JobAccountsWindow::TakesJob(std::int32_t jobId) {
  bool header = false;
  if (!JobStillThere(jobId, &header)) return false;
  return IsAnalysis() || !header;
}

bool JobAccountsWindow::ShowJob(std::int32_t jobId) {
  // Job 0 is taken without a check and empties the window. A refused job leaves job_ as it was,
  // and OnRefresh then checks that the job still shown exists.
  if (jobId != 0 && !TakesJob(jobId)) {
    OnRefresh();
    return false;
  }
  JobObject_Construct(job_, jobId);
  BuildRows();
  ApplyFieldStates();
  return true;
}

void JobAccountsWindow::BuildRows() {
  rows_.clear();
  totals_.clear();
  firstRow_ = 0;
  // Without a job there are no rows, so the grid's fields are hidden and its texts blank.
  if (job_.jobId == 0) return;
  if (IsAnalysis()) {
    rows_ = JobAnalysis_Rows(level_);
    ComputeAnalysis();
    return;
  }
  // Resetting first makes the list be built from the present accounts instead of reusing one built
  // earlier.
  ResetRecordList(kProfitAndLossAccounts);
  BuildRecordList(kProfitAndLossAccounts);
  const std::int32_t* block = RecordListBlock(kProfitAndLossAccounts);
  if (block != nullptr) rows_.assign(block, block + RecordListCount(kProfitAndLossAccounts));
}

// Works out the sums again for the rows as they stand, so the scroll position is kept. Entry i of
// totals_ belongs to entry i of rows_; whoever changes rows_ must call this before painting.
void JobAccountsWindow::ComputeAnalysis() {
  if (IsAnalysis()) totals_ = JobAnalysis_RowTotals(job_, rows_);
}

void JobAccountsWindow::ScrollTo(std::int32_t firstRow) {
  // The last page stays full: with kRows + 3 rows the highest first row is 3, so Down from 0 stops
  // at 3 and Up from there returns to 0. Fewer rows than kRows give 0.
  const std::int32_t last = std::max<std::int32_t>(0, static_cast<std::int32_t>(rows_.size()) - kRows);
  firstRow_ = std::clamp(firstRow, 0, last);
  ApplyFieldStates();
}

void JobAccountsWindow::SetLevel(std::int16_t level) {
  // The level buttons pass level_ - 1 or + 1 unchecked, so the range is kept here. The rebuild
  // also scrolls back to the top.
  level_ = std::clamp<std::int16_t>(level, 1, kDeepestLevel);
  BuildRows();
  ApplyFieldStates();
}

void JobAccountsWindow::SetDisplayMode(std::int32_t mode) {
  // Stored before the window is looked for, so the mode holds for the next opening too. Both modes
  // are worked out from the same sums while painting, so a repaint is enough and nothing is
  // computed again.
  JobAnalysisDisplayMode = mode;
  const std::int32_t n = ControllerWindowIndex();
  if (n < 0) return;
  if (win::HWND h = FindChildWindowById(kAmountsButton, n)) win::SendMessage(h, win::BM_SETCHECK, mode == 0, 0);
  if (win::HWND h = FindChildWindowById(kPercentButton, n)) win::SendMessage(h, win::BM_SETCHECK, mode == 1, 0);
  if (AppWindowSlot* slot = CurrentSlot()) win::InvalidateRect(slot->contentHwnd, nullptr, 1);
}

// Gives 0 for a row scrolled out of view. This and RowOfField undo each other only while
// kFirstAmountField lies exactly one kColumnStep after kFirstAccountField.
std::int32_t JobAccountsWindow::FieldOf(std::int32_t row, std::int32_t column) const {
  const std::int32_t band = row - firstRow_;
  if (band < 0 || band >= kRows) return 0;
  return (column == 0 ? kFirstAccountField : kFirstAmountField + (column - 1) * kColumnStep) + band;
}

std::int32_t JobAccountsWindow::RowOfField(std::int32_t fieldId, std::int32_t* column) const {
  // The column is left untouched for header fields, so callers set it to 0 beforehand.
  if (fieldId < kFirstAccountField) return -1;
  const std::int32_t offset = fieldId - kFirstAccountField;
  *column = offset / kColumnStep;
  // An offset of 2 * kColumnStep + 3 is column 2, fourth line of the grid, hence row firstRow_ +
  // 3. Ids between the columns and lines past the last row give -1.
  const std::int32_t row = firstRow_ + offset % kColumnStep;
  return offset % kColumnStep < kRows && row < static_cast<std::int32_t>(rows_.size()) ? row : -1;
}

// The amount cells are open for a detail account's row of a detail job;
// percent complete for a detail job in the analysis.
void JobAccountsWindow::ApplyFieldStates() {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return;
  const bool detailJob = job_.jobId != 0 && !JobObject_IsHeader(job_);
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    FieldEntry& field = slot->fields[i];
    const std::int32_t id = field.id;
    // The loop overwrites field.flags below, so the layout's own flags are kept from the first
    // pass. Without them a cell once hidden for lack of a row could not get its look back.
    if (layoutFlags_.count(id) == 0) layoutFlags_[id] = field.flags;
    const std::uint32_t own = layoutFlags_[id];
    bool enabled = (own & kFieldClickable) != 0;
    std::int32_t column = 0;
    const std::int32_t row = RowOfField(id, &column);
    const bool shown = id < kFirstAccountField || row >= 0;
    if (id == kPercentField) enabled = enabled && detailJob;
    if (id >= kFirstAccountField) {
      // The order matters: row is known to be in range before rows_ is indexed, and the account
      // record is read only for cells that could be open at all.
      enabled = enabled && !IsAnalysis() && column == 1 && row >= 0 &&
                !ReadAccount(rows_[static_cast<std::size_t>(row)]).header;
    }
    // A cell without a row loses its fill, frame and click area as well as being hidden; the
    // regions are rebuilt after the loop to match the new flags.
    field.flags = shown ? own : (own & ~(kFieldFilled | kFieldFramed | kFieldClickable)) | kFieldHidden;
    SetFieldState(i, field.value, enabled ? 1 : 0, 1, CurrentWindow);
  }
  RebuildFieldRegions();
  const std::int32_t n = CurrentWindow;
  if (win::HWND h = FindChildWindowById(kUpButton, n)) win::EnableWindow(h, firstRow_ > 0);
  if (win::HWND h = FindChildWindowById(kFewerLevelsButton, n)) win::EnableWindow(h, job_.jobId != 0 && level_ > 1);
  if (win::HWND h = FindChildWindowById(kMoreLevelsButton, n)) {
    win::EnableWindow(h, job_.jobId != 0 && level_ < kDeepestLevel);
  }
  if (win::HWND h = FindChildWindowById(kDownButton, n)) {
    win::EnableWindow(h, firstRow_ + kRows < static_cast<std::int32_t>(rows_.size()));
  }
  // The field being edited may just have been closed, for instance when its account's row scrolled
  // away. The editor then moves to the job field, which can be judged only after the states above
  // are set.
  if (slot->editFieldId != 0) {
    const std::int32_t index = FindFieldIndexById(slot->editFieldId, n);
    if (index >= 0 && !IsFieldUsable(index, n)) BeginEditField(kJobField);
  }
  win::InvalidateRect(slot->contentHwnd, nullptr, 1);
}

std::int32_t JobAccountsWindow::EditFieldId() const {
  const AppWindowSlot* slot = CurrentSlot();
  return slot != nullptr ? slot->editFieldId : 0;
}

// The amount a budgets or opening-balances cell shows: income positive.
double JobAccountsWindow::CellAmount(std::int32_t accountId) const {
  if (Kind() == kJobBudgetsKind) return JobObject_GetAccountBudget(job_, accountId, true);
  const std::int32_t recordId = JobBudgetObject_FindId(job_.jobId, accountId);
  // No record means no opening balance. Looking the id up first lets painting show 0 without
  // touching a record.
  if (recordId == 0) return 0;
  JobBudgetObject b;
  JobBudgetObject_Load(b, recordId);
  const double opening = JobBudgetObject_GetOpening(b);
  // Credit accounts change sign for display: an opening of -500 shows as 500.
  return JobBudgetObject_IsCreditAccount(b) ? -opening : opening;
}

// A header above the chosen level shows no amounts: its total row after
// its accounts does.
sys::CString JobAccountsWindow::AnalysisText(std::size_t row, std::int32_t column) const {
  const std::int32_t accountId = rows_[row];
  // The size test keeps a row without computed sums blank instead of reading past totals_.
  if (row >= totals_.size() || !JobAnalysis_RowHasAmounts(accountId, level_)) return {};
  const JobAnalysisAmounts& sums = totals_[row];
  const double sign = JobAnalysis_RowSign(accountId);
  switch (column) {
    case 1: return FormatAmount(sign * sums.budget, 0);
    case 2: return FormatAmount(sign * sums.earned, 0);
    case 3: return FormatAmount(sign * sums.actual, 0);
    default: break;
  }
  // With a sign of -1, earned -200 and actual -250 give a variance of -50, shown as 50. The
  // percentage needs no sign, as it cancels out: -50 / -200 * 100 is 25.
  const double variance = sums.actual - sums.earned;
  if (JobAnalysisDisplayMode == 0) return FormatAmount(sign * variance, 0);
  // Nothing earned would mean dividing by zero, so a text stands in for the percentage.
  if (sums.earned == 0) return GetIndString(kAnalysisTexts, kNoEarnedItem);
  return FormatNumberWithSuffix(RoundToDecimals(3, variance / sums.earned * 100.0), 3);
}

sys::CString JobAccountsWindow::FieldText(std::int32_t id) {
  // Answered before the job test, because the heading follows the display mode and shows even
  // while no job is chosen.
  if (id == kVarianceHeading) {
    return GetIndString(kAnalysisTexts, static_cast<std::int16_t>(JobAnalysisDisplayMode == 0 ? 6 : 7));
  }
  if (job_.jobId == 0) return {};
  if (id == kJobField) return Job_GetNumberText(job_).c_str();
  if (id == kNameField) return JobObject_GetName(job_).c_str();
  if (id == kPercentField) {
    return JobObject_IsHeader(job_) && !IsAnalysis()
               ? sys::CString()
               : FormatNumberWithSuffix(JobObject_GetPercentComplete(job_), 2);
  }
  std::int32_t column = 0;
  const std::int32_t row = RowOfField(id, &column);
  if (row < 0) return {};
  const std::int32_t accountId = rows_[static_cast<std::size_t>(row)];
  if (column == 0) {
    if (accountId == 0) return {};
    return IsAnalysis() ? JobAnalysis_RowTitle(accountId) : Account_GetNumberAndName(accountId, true);
  }
  if (IsAnalysis()) return AnalysisText(static_cast<std::size_t>(row), column);
  if (column != 1 || ReadAccount(accountId).header) return {};
  return FormatAmount(CellAmount(accountId), 0);
}

std::int32_t JobAccountsWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 1;
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    const FieldEntry& field = slot->fields[i];
    // A copy, so the margins and indents below don't add up in the field itself from one paint to
    // the next.
    gdi::RECT rect = field.rect;
    // The field being edited is left out, since the editor shows its text.
    if ((field.flags & kFieldHidden) != 0 || field.id == slot->editFieldId) continue;
    if ((field.flags & kFieldFilled) == 0) EraseRect(&rect);
    std::int32_t column = 0;
    const std::int32_t row = RowOfField(field.id, &column);
    const bool amount = field.id >= kFirstAmountField || field.id == kPercentField;
    if (amount) rect.right -= 3;
    else rect.left += 3;
    bool bold = false;
    if (row >= 0 && column == 0 && IsAnalysis()) {
      const std::int32_t accountId = rows_[static_cast<std::size_t>(row)];
      // A negative value is the total row of the account with that id, which takes its indent and
      // weight from the same account record.
      const AccountFacts facts =
          IsMarkerRow(accountId) ? AccountFacts{} : ReadAccount(accountId < 0 ? -accountId : accountId);
      // Level 1 is not indented; level 3 moves in by (3 - 1) * 10 = 20.
      rect.left += kIndentPerLevel * (facts.level > 1 ? facts.level - 1 : 0);
      bold = IsMarkerRow(accountId) || facts.header;
    }
    const sys::CString text = FieldText(field.id);
    DrawTextJustified(text.c_str(), amount ? 2 : 0, &rect);
    // A header account's and a profit row's title is bold: the text again one pixel over.
    if (bold) {
      rect.left += 1;
      DrawTextJustified(text.c_str(), 0, &rect);
    }
  }
  return 1;
}

std::int32_t JobAccountsWindow::OnRefresh() {
  bool header = false;
  // A job that became a header counts as gone for budgets and opening balances, while the analysis
  // goes on showing it.
  if (job_.jobId != 0 && (!JobStillThere(job_.jobId, &header) || (header && !IsAnalysis()))) {
    const std::int16_t list = IsAnalysis() ? kAnalysisTexts : kBudgetTexts;
    const std::int16_t item =
        IsAnalysis() ? kAnalysisJobGoneItem : (Kind() == kJobOpeningKind ? kOpeningJobGoneItem : kJobGoneItem);
    ShowWindowMessageText(GetIndString(list, item).c_str(), Kind());
    JobObject_Construct(job_, 0);
    BuildRows();
  } else if (job_.jobId != 0) {
    // Loads the job afresh to pick up changes made elsewhere; rows and scroll position stay.
    JobObject_Construct(job_, job_.jobId);
    ComputeAnalysis();
  }
  ApplyFieldStates();
  return 1;
}

std::int32_t JobAccountsWindow::OnFieldEditBegin(sys::CString& text) {
  const std::int32_t id = EditFieldId();
  text = FieldText(id);
  if (id == kJobField) {
    std::int32_t unused = 0;
    // The second argument tells the start of editing (true) from its end (false, in
    // StoreJobField). No choice can come back yet, and the text to edit is taken from EditString.
    if (IsAnalysis()) JobField_LookupInJobWindow(true, true, job_.jobId, &unused, kJobFieldAny);
    else JobField_Edit(true, true, job_.jobId, &unused, kJobFieldDetail, true);
    text = EditString;
  } else if (id == kPercentField) {
    AllowPercentKeys(5, 2, false);
    text = FormatNumberWithSuffix(JobObject_GetPercentComplete(job_), 2);
  } else if (id >= kFirstAmountField) {
    AllowAmountKeys(15, 2, true);
    std::int32_t column = 0;
    const std::int32_t row = RowOfField(id, &column);
    text = row >= 0 ? FormatNumberWithSuffix(CellAmount(rows_[static_cast<std::size_t>(row)]), 2) : sys::CString();
  }
  return WindowController::OnFieldEditBegin(text);
}

std::int32_t JobAccountsWindow::OnFieldEditEnd(std::int32_t failed) {
  const std::int32_t id = EditFieldId();
  // A refused value raises ProgramFailureFlag before the base class ends the edit. Nothing is
  // stored when the edit has already failed.
  if (failed == 0 && ProgramFailureFlag == 0 && !StoreField(id, EditString)) ProgramFailureFlag = 1;
  const std::int32_t r = WindowController::OnFieldEditEnd(failed);
  if (AppWindowSlot* slot = CurrentSlot()) win::InvalidateRect(slot->contentHwnd, nullptr, 1);
  return r;
}

bool JobAccountsWindow::StoreJobField() {
  // Starting from the present job means a lookup that chooses nothing new leaves the rows and
  // scroll position alone.
  std::int32_t chosen = job_.jobId;
  if (IsAnalysis()) JobField_LookupInJobWindow(true, false, job_.jobId, &chosen, kJobFieldAny);
  else JobField_Edit(true, false, job_.jobId, &chosen, kJobFieldDetail, true);
  if (ProgramFailureFlag != 0) return false;
  if (chosen != job_.jobId && !ShowJob(chosen)) return false;
  EditString = FieldText(kJobField);
  return true;
}

bool JobAccountsWindow::StorePercent(const sys::CString& text) {
  const double value = RoundToDecimals(2, ParseDouble(Trimmed(text).c_str(), 2));
  // An unchanged percentage, or no job, counts as stored without opening an update.
  if (job_.jobId == 0 || value == JobObject_GetPercentComplete(job_)) return true;
  if (BeginUpdate() == 0) return false;
  bool header = false;
  if (!JobStillThere(job_.jobId, &header) || header) {
    // The update is ended before OnRefresh, which may put up a message; it must not stay open
    // while the user reads it.
    EndUpdate();
    OnRefresh();
    return false;
  }
  const std::int32_t error = JobObject_SetPercentComplete(job_, value);
  EndUpdate();
  if (error != 0) JobObject_ShowError(job_);
  // Done after an error too, so the window shows what job_ holds either way.
  ComputeAnalysis();
  ApplyFieldStates();
  return error == 0;
}

// Stores one account's amount for the shown job in its own update: a job
// gone or become a header refreshes the window, an account gone or become
// a header rebuilds the rows; either refuses the amount.
bool JobAccountsWindow::StoreAmount(std::int32_t accountId, double amount) {
  if (BeginUpdate() == 0) return false;
  bool header = false;
  if (!JobStillThere(job_.jobId, &header) || header) {
    EndUpdate();
    OnRefresh();
    return false;
  }
  const AccountFacts facts = ReadAccount(accountId);
  if (!facts.found || facts.header) {
    EndUpdate();
    BuildRows();
    ApplyFieldStates();
    return false;
  }
  if (Kind() == kJobBudgetsKind) {
    JobObject_SetAccountBudget(job_, accountId, amount, true);
  } else {
    JobBudgetObject b;
    // With amount 0 and no record for this job and account, recordId can be 0; nothing is stored
    // then, and CellAmount reads the missing record as 0.
    JobBudgetObject_ConstructFor(b, job_.jobId, accountId, amount != 0);
    if (b.recordId != 0) JobBudgetObject_SetOpening(b, amount, true);
  }
  EndUpdate();
  return true;
}

bool JobAccountsWindow::StoreField(std::int32_t id, const sys::CString& typed) {
  if (id == kJobField) {
    // The job field's procedures work on EditString rather than on an argument.
    EditString = typed;
    return StoreJobField();
  }
  if (id == kPercentField) return StorePercent(typed);
  std::int32_t column = 0;
  const std::int32_t row = RowOfField(id, &column);
  if (row < 0 || column != 1 || IsAnalysis() || job_.jobId == 0) return false;
  const std::int32_t accountId = rows_[static_cast<std::size_t>(row)];
  const double amount = RoundToDecimals(2, ParseDouble(Trimmed(typed).c_str(), 2));
  // Both sides are rounded: a budget of 100.004 is edited as 100.00, and merely leaving the cell
  // must not replace it with the rounded figure.
  if (amount == RoundToDecimals(2, CellAmount(accountId))) return true;
  return StoreAmount(accountId, amount);
}

std::int32_t JobAccountsWindow::OnPrint() {
  if (!IsAnalysis()) return 0;
  // Also catches an empty window, since job 0 is never there; OnRefresh reports a job that is gone
  // and nothing is printed.
  if (!JobStillThere(job_.jobId, nullptr)) return OnRefresh();
  ReportPrintOrder order;
  order.reportId = kJobAnalysisReport;
  order.group = kAccountReports;
  order.listNumber = kJobAccountTotalsReportList;
  order.accountLevel = level_;
  order.filterSlot = kJobSelection;
  order.filterRecord = job_.jobId;
  RunReportPrintOrder(order);
  return 1;
}

std::int32_t JobAccountsWindow::OnClose() {
  // A value that can't be stored keeps the window open, before anything is cleared. Without a job
  // there is nothing to store, so closing isn't held up.
  if (job_.jobId != 0 && CommitCurrentField(1) == 0 && ProgramFailureFlag != 0) return 0;
  JobObject_Construct(job_, 0);
  rows_.clear();
  totals_.clear();
  return WindowController::OnClose();
}

std::int32_t JobAccountsWindow::AcceptHandedRecord(sys::CString& text, std::int32_t value, std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  TakeLookupChoice(&text, value);
  return WindowController::AcceptHandedRecord(text, value, queryOnly);
}

std::int32_t JobAccountsWindow::OnItemHit(win::HWND control) {
  switch (GetControlId(control)) {
    // The steps may overshoot either end; ScrollTo and SetLevel bring them back into range.
    case kUpButton: ScrollTo(firstRow_ - kRows); return 1;
    case kDownButton: ScrollTo(firstRow_ + kRows); return 1;
    case kAmountsButton: SetDisplayMode(0); return 1;
    case kPercentButton: SetDisplayMode(1); return 1;
    case kFewerLevelsButton: SetLevel(static_cast<std::int16_t>(level_ - 1)); return 1;
    case kMoreLevelsButton: SetLevel(static_cast<std::int16_t>(level_ + 1)); return 1;
    default: return WindowController::OnItemHit(control);
  }
}

namespace {

// Makes the kind's controller on first use and keeps it in the kind's slot, so its members survive
// closing; OnClose and OnOpenWithRecord reset them for that reason.
template <std::int32_t Kind>
WindowController* JobAccountsController() {
  WindowController** slot = KindControllerSlot(Kind);
  if (*slot == nullptr) *slot = new JobAccountsWindow(Kind);
  return *slot;
}

// The kind is a template argument, so the lambdas need no captures. Procedure 1 passes 1 for
// doOpen, as 0 would do nothing.
template <std::int32_t Kind>
void RegisterKind() {
  RegisterKindProc(16, Kind, [](std::int32_t) { JobAccountsController<Kind>()->OnOpen(); });
  RegisterKindProc(1, Kind, [](std::int32_t job) { JobAccountsController<Kind>()->OnOpenWithRecord(job, 1); });
}

}  // namespace

// Each kind gets a controller of its own and thus its own job and level; only the display mode is
// shared.
void RegisterJobAccountsProcedures() {
  RegisterKind<kJobBudgetsKind>();
  RegisterKind<kJobOpeningKind>();
  RegisterKind<kJobAnalysisKind>();
}
