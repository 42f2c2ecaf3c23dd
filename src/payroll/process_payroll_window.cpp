// The Process Payroll window; see process_payroll_window.h.
#include "payroll/process_payroll_window.h"

#include <cstdio>
#include <string>

#include "core/drawing_primitives.h"
#include "core/failure.h"
#include "core/field_text.h"
#include "core/intl_settings.h"
#include "core/port_text_style.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "core/string_utils.h"
#include "data/company_record.h"
#include "data/updates.h"
#include "objects/display_names.h"
#include "objects/date_text_fields.h"
#include "objects/linked_accounts.h"
#include "objects/payroll_categories.h"
#include "objects/record_lists.h"
#include "payroll/pay_period_dates.h"
#include "payroll/pay_periods_window.h"
#include "payroll/pay_run_building.h"
#include "payroll/pay_run_confirmation.h"
#include "payroll/pay_run_printing.h"
#include "payroll/pay_run_report_rows.h"
#include "payroll/pay_run_selection.h"
#include "windows/class_factory.h"
#include "windows/field_validation.h"
#include "windows/event_queues.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

constexpr std::int16_t kFrequencyNames = 16201;
constexpr std::int16_t kRunTexts = 16200;
constexpr std::int32_t kPayRunReport = 224;
constexpr std::int16_t kItemChoose = 50;
constexpr std::int16_t kItemReview = 51;
constexpr std::int16_t kItemRecorded = 52;
constexpr std::int16_t kItemMethodTotals = 53;
constexpr std::int32_t kLinkedCash = 19;
constexpr std::int32_t kLinkedCheque = 20;
constexpr std::int32_t kLinkedElectronic = 3;
constexpr std::int32_t kNameCell = 1;
constexpr std::int32_t kChequeCell = 2;
constexpr std::int32_t kGrossCell = 3;
constexpr std::int32_t kNetCell = 4;
constexpr std::int32_t kArrowIndent = 12;

std::string Amount(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", RoundToDecimals(2, value));
  return text;
}

// The gross pay: the wage lines from line 1 on, debit less credit.
double GrossPay(const TransactionLine* lines) {
  double gross = 0;
  for (std::int32_t i = 1; i < LineCount(lines); ++i) {
    if (PayrollCategory_GetTypeCode(lines[i].payrollCategory) != payroll_category::kWages) continue;
    gross = RoundToDecimals(2, gross + lines[i].debit - lines[i].credit);
  }
  return gross;
}

double NetPay(const TransactionLine* lines) {
  return LineCount(lines) > 0 ? RoundToDecimals(2, lines[0].credit - lines[0].debit) : 0;
}

}  // namespace

ProcessPayrollWindow::ProcessPayrollWindow() : ListWindowController(kProcessPayrollKind, kPayRunEmployees, -1) {}

ProcessPayrollWindow::~ProcessPayrollWindow() {
  if (ProcessPayroll_OpenRun() == &run_) ProcessPayroll_SetOpenRun(nullptr);
}

std::int32_t ProcessPayrollWindow::OnOpen() {
  if (ControllerWindowIndex() == -1) {
    run_ = PayRun{};
    step_ = 0;
    periodPart_ = 1.0;
    wholePeriods_ = 0.0;
    run_.payDate = run_.periodEnd = TodayDayNumber;
    run_.periodStart = PayPeriodStartDate(run_.runCode - 1, run_.periodEnd, 1);
    run_.cashAccount = GetLinkedAccount(kLinkedCash, 0);
    run_.chequeAccount = GetLinkedAccount(kLinkedCheque, 0);
    run_.electronicAccount = GetLinkedAccount(kLinkedElectronic, 0);
    ProcessPayroll_SetOpenRun(nullptr);
    FreeRecordList(kPayRunEmployees);
    // The choices belong to the company, as its payroll settings do.
    SetRecordKey(0, GetCompanyInfoRecord());
  }
  if (OpenBuiltList() == 0 || ControllerWindowIndex() == -1) return 0;
  EnableChoices();
  BeginEditField(kRunPayDateField);
  return 1;
}

std::int32_t ProcessPayrollWindow::OnOpenWithRecord(std::int32_t employee, std::int32_t /*doOpen*/) {
  if (ControllerWindowIndex() == -1 || employee == 0 || step_ != 1) return OnOpen();
  const PayRunWorkingPaycheck working = PayRun_WorkingPaycheck();
  if (working.paycheck == nullptr || working.lines == nullptr) return 1;
  ProcessPayroll_TakeBack(&run_, employee, working.paycheck, working.lines);
  PayRunTotals_Recompute(&run_);
  ShowRunRows();
  Redraw();
  return 1;
}

std::int32_t ProcessPayrollWindow::OnClose() {
  if (step_ == 1 && BeginUpdate() != 0) {
    ProcessPayroll_ReopenTakenTimeEntries();
    EndUpdate();
  }
  ProcessPayroll_SetOpenRun(nullptr);
  run_.lines.clear();
  run_.reportRows.clear();
  for (const std::int16_t n : {kPayRunEmployees, kPayRunTimeEntries, kPayRunIncluded, kPayRunReportRows}) {
    FreeRecordList(n);
  }
  return ListWindowController::OnClose();
}

std::int32_t ProcessPayrollWindow::UpdateFieldEnable(std::int32_t fieldIndex, std::int32_t force,
                                                     std::int32_t recordId) {
  const std::int32_t own = ControllerWindowIndex();
  const std::int32_t id = own >= 0 ? GetFieldIdAt(fieldIndex, own) : 0;
  if (id >= 4001) return ListWindowController::UpdateFieldEnable(fieldIndex, force, recordId);
  return WindowController::UpdateFieldEnable(fieldIndex, force, GetCompanyInfoRecord());
}

void ProcessPayrollWindow::Redraw() { InvalidateWindowClient(ControllerWindowIndex()); }

// The rows follow the run's employees as they are: an employee taken out
// of the run is out of record list 285 too, so the list is not built again.
void ProcessPayrollWindow::ShowRunRows() {
  if (ControllerWindowIndex() < 0) return;
  const std::int32_t saved = CurrentWindow;
  CurrentWindow = ControllerWindowIndex();
  RefreshList(1);
  InvalidateWindowClient(CurrentWindow);
  CurrentWindow = saved;
}

void ProcessPayrollWindow::EnableChoices() {
  const std::int32_t own = ControllerWindowIndex();
  for (std::int32_t field = kRunFrequencyField; field <= kRunPeriodEndField; ++field) {
    SetFieldEnabledById(field, step_ == 0 ? 1 : 0, 1, own);
  }
  const bool printable = step_ == 2 && run_.totals.counts[kPayMethodCheque] > 0;
  if (win::HWND print = FindChildWindowById(kRunPrintPaychecksButton, own)) {
    SetChildShownAndEnabled(print, printable, printable, true);
  }
  if (win::HWND report = FindChildWindowById(kRunReportButton, own)) {
    SetChildShownAndEnabled(report, step_ == 1, step_ == 1, true);
  }
}

void ProcessPayrollWindow::SetPayPeriods(double part, double whole) {
  if (step_ != 0) return;
  periodPart_ = part;
  wholePeriods_ = whole;
  run_.payPeriods = part + whole;
  StartPeriodFromEnd();
  Redraw();
}

// The period start of a run of one frequency: as many whole periods back
// from the period end as the run pays (one at the least).
void ProcessPayrollWindow::StartPeriodFromEnd() {
  if (run_.runCode == kRunEveryEmployee) return;
  run_.periodStart = PayPeriodStartDate(run_.runCode - 1, run_.periodEnd, static_cast<std::int32_t>(run_.payPeriods));
}

void ProcessPayrollWindow::ChooseFrequency(std::int32_t code) {
  if (step_ != 0 || code < 1 || code > kRunEveryEmployee || code == run_.runCode) return;
  run_.runCode = code;
  run_.payPeriods = periodPart_ = 1.0;
  wholePeriods_ = 0.0;
  StartPeriodFromEnd();
  Redraw();
}

void ProcessPayrollWindow::Next() {
  if (CommitCurrentField(1) == 0) return;
  if (step_ == 0) {
    ProcessPayroll_SetOpenRun(&run_);
    if (!SelectionPasses()) return;
    ProcessPayroll_BuildRun(&run_, false);
    PayRunTotals_Recompute(&run_);
    step_ = 1;
    EnableChoices();
    ShowRunRows();
  } else if (step_ == 1) {
    if (!ProcessPayroll_ConfirmAndRecord(&run_)) {
      ProgramFailureFlag = 0;
      ShowRunRows();
      return;
    }
    step_ = 2;
    EnableChoices();
  } else {
    PostClose();
    return;
  }
  Redraw();
}

// Whom the run pays is checked inside an update, which takes the chosen
// time entries into the run; a file that cannot be updated keeps the
// window at its first step.
bool ProcessPayrollWindow::SelectionPasses() {
  if (BeginUpdate() == 0) return false;
  std::int32_t lacking = 0;
  const std::int32_t code = ProcessPayroll_CheckSelection(&run_, &lacking);
  if (code == 0) ProcessPayroll_TakeChosenTimeEntries();
  EndUpdate();
  if (code == 0) return true;
  // The edit goes back to the payment date before the message, which may
  // open the employee's card in front.
  BeginEditField(kRunPayDateField);
  ProcessPayroll_ShowSelectionMessage(run_, code, lacking);
  return false;
}

PayRunLine* ProcessPayrollWindow::LineOfEmployee(std::int32_t employee) {
  const std::int32_t index = FindInRecordList(employee, kPayRunEmployees);
  if (index < 0 || index >= static_cast<std::int32_t>(run_.lines.size())) return nullptr;
  return run_.lines[static_cast<std::size_t>(index)].get();
}

sys::CString ProcessPayrollWindow::FieldText(std::int32_t fieldId) {
  switch (fieldId) {
    case kRunFrequencyField: return GetIndString(kFrequencyNames, static_cast<std::int16_t>(run_.runCode));
    case kRunPayDateField: return FormatDate(run_.payDate, 0);
    case kRunPeriodStartField: return FormatDate(run_.periodStart, 0);
    case kRunPeriodEndField: return FormatDate(run_.periodEnd, 0);
    case kRunPeriodsField: {
      char text[32];
      std::snprintf(text, sizeof text, "%.3f", run_.payPeriods);
      return text;
    }
    case kRunNetField: return step_ == 0 ? sys::CString() : sys::CString(Amount(PayRunTotals_Net(run_.included)).c_str());
    case kRunStepField: {
      if (step_ == 0) return GetIndString(kRunTexts, kItemChoose);
      if (step_ == 1) return GetIndString(kRunTexts, kItemReview);
      const PayRunMethodTotals& t = run_.totals;
      const std::string counts[3] = {std::to_string(t.counts[0]), std::to_string(t.counts[1]), std::to_string(t.counts[2])};
      sys::CString text = GetIndString(kRunTexts, kItemMethodTotals);
      SubstituteParams(text, (counts[0] + " / " + Amount(t.amounts[0])).c_str(),
                       (counts[1] + " / " + Amount(t.amounts[1])).c_str(),
                       (counts[2] + " / " + Amount(t.amounts[2])).c_str(), "");
      return (std::string(GetIndString(kRunTexts, kItemRecorded).c_str()) + " " + text.c_str()).c_str();
    }
    default: return sys::CString();
  }
}

DayNumber* ProcessPayrollWindow::DateOfField(std::int32_t field) {
  switch (field) {
    case kRunPayDateField: return &run_.payDate;
    case kRunPeriodStartField: return &run_.periodStart;
    case kRunPeriodEndField: return &run_.periodEnd;
    default: return nullptr;
  }
}

std::int32_t ProcessPayrollWindow::OnFieldEditBegin(sys::CString& text) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 0;
  DayNumber* day = DateOfField(slot->editFieldId);
  if (day == nullptr) return ListWindowController::OnFieldEditBegin(text);
  std::int32_t yearEnd = 0;
  if (slot->editFieldId == kRunPayDateField) {
    PayrollDateField_Handle(1, day, &yearEnd, 0);
  } else {
    DateField_Display(*day, 0, 0);
  }
  text = EditString;
  return WindowController::OnFieldEditBegin(text);
}

// The pay date must lie in the payroll year and pass the date rules; a new
// period end moves the period's start back by the run's frequency. A period
// that ends on the pay date, as it does when the window opens, moves with a
// new pay date.
std::int32_t ProcessPayrollWindow::OnFieldEditEnd(std::int32_t failed) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 0;
  const std::int32_t field = slot->editFieldId;
  DayNumber* day = DateOfField(field);
  if (failed == 0 && ProgramFailureFlag == 0 && day != nullptr) {
    std::int32_t yearEnd = 0;
    const DayNumber payDate = run_.payDate;
    if (field == kRunPayDateField) {
      PayrollDateField_Handle(0, day, &yearEnd, 0);
    } else {
      *day = ParsedDayNumber;
    }
    const bool periodMoves = field == kRunPayDateField && run_.periodEnd == payDate && run_.payDate != payDate;
    if (periodMoves) run_.periodEnd = run_.payDate;
    if (field == kRunPeriodEndField || periodMoves) StartPeriodFromEnd();
    Redraw();
  }
  return ListWindowController::OnFieldEditEnd(failed);
}

std::int32_t ProcessPayrollWindow::OnFieldHit(std::int32_t fieldIndex) {
  const AppWindowSlot* slot = CurrentSlot();
  const std::int32_t id = slot != nullptr && fieldIndex >= 0 && fieldIndex < slot->fieldCount ? slot->fields[fieldIndex].id : 0;
  if (id != kRunFrequencyField) return ListWindowController::OnFieldHit(fieldIndex);
  if (step_ != 0 || CommitCurrentField(1) == 0) return 1;
  ChooseFrequency(PopupFieldSelectAt(fieldIndex, kFrequencyNames, run_.runCode - 1) + 1);
  return 1;
}

std::int32_t ProcessPayrollWindow::OnItemHit(win::HWND control) {
  if (GetControlId(control) == kRunPayPeriodsButton) {
    if (step_ == 0) PostAppEvent(kOpenKindQueue, kPayPeriodsKind);
    return 1;
  }
  if (GetControlId(control) == kRunPrintPaychecksButton) {
    if (step_ == 2 && CommitCurrentField(1) != 0) ProcessPayroll_PrintPaychecks(run_);
    return 1;
  }
  if (GetControlId(control) == kRunReportButton) {
    if (step_ == 1 && CommitCurrentField(1) != 0) ProcessPayroll_RunReport(kPayRunReport, run_);
    return 1;
  }
  if (GetControlId(control) != kOkButtonId) return ListWindowController::OnItemHit(control);
  Next();
  return 1;
}

std::int32_t ProcessPayrollWindow::IsCellChecked(std::int32_t recordId, std::int32_t /*cellId*/) {
  const PayRunLine* line = LineOfEmployee(recordId);
  return line != nullptr && line->included ? 1 : 0;
}

std::int32_t ProcessPayrollWindow::SetCellChecked(std::int32_t recordId, std::int32_t /*cellId*/,
                                                  std::int32_t checked) {
  PayRunLine* line = step_ == 1 ? LineOfEmployee(recordId) : nullptr;
  if (line == nullptr) return 0;
  line->included = checked != 0;
  PayRunTotals_Recompute(&run_);
  InvalidateFieldInWindow(kRunNetField, ControllerWindowIndex());
  return checked;
}

std::int32_t ProcessPayrollWindow::OpenSelected() {
  if (step_ != 1) return 0;
  const std::int32_t index = FindInRecordList(CurrentRecordId(), kPayRunEmployees);
  if (index < 0) return 0;
  ProcessPayroll_EditLine(&run_, index);
  ShowRunRows();
  return 1;
}

std::int32_t ProcessPayrollWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const std::int32_t own = ControllerWindowIndex();
  if (own == -1) return 0;
  SetTextStyle(DataFont.fontNumber, 0, DataFont.pointSize);
  for (std::int32_t field : {kRunFrequencyField, kRunPayDateField, kRunPeriodStartField, kRunPeriodEndField,
                             kRunPeriodsField, kRunNetField}) {
    if (AppWindows[own].editFieldId == field || FindFieldIndexById(field, own) < 0) continue;
    const gdi::RECT rect = GetFieldRectById(field, own);
    const gdi::RECT inset{rect.left + 3, rect.top + 1, rect.right - 3, rect.bottom - 1};
    DrawTextJustified(FieldText(field), field == kRunNetField ? 2 : 0, &inset);
  }
  if (FindFieldIndexById(kRunStepField, own) >= 0) {
    const gdi::RECT rect = GetFieldRectById(kRunStepField, own);
    EraseRect(&rect);
    // The step text is a sentence: it wraps at blanks.
    DrawWrappedText(FieldText(kRunStepField), &rect, TextFormat{}, 0);
  }
  DrawRows(0, VisibleRows() - 1);
  return 1;
}

void ProcessPayrollWindow::DrawRows(std::int32_t first, std::int32_t last) {
  PaintRows(first, last, [this](const RowPaint& p) {
    const PayRunLine* line = p.id != 0 ? LineOfEmployee(p.id) : nullptr;
    for (std::int32_t cell : {kNameCell, kChequeCell, kGrossCell, kNetCell}) {
      win::RECT rect = GetFieldRectById(p.firstCell + cell, CurrentWindow);
      gdi::FillRect(p.dc, &rect, p.white);
      if (p.id == 0) continue;
      if (cell == ZoomColumn()) DrawZoomArrow(p.dc, rect.left + 5, (rect.top + rect.bottom) / 2);
      std::string text;
      if (cell == kNameCell) text = Card_GetDisplayName(p.id).c_str();
      if (line != nullptr && cell == kChequeCell) text = line->paycheck.reference;
      if (line != nullptr && cell == kGrossCell) text = Amount(GrossPay(line->lines));
      if (line != nullptr && cell == kNetCell) text = Amount(NetPay(line->lines));
      DrawCellText(p.dc, rect, text.c_str(), cell == ZoomColumn() ? kArrowIndent : 0, cell >= kGrossCell ? gdi::DT_RIGHT : gdi::DT_LEFT, false);
    }
    DrawCellCheck(p.firstCell, line != nullptr && line->included ? 1 : 0);
  });
}

void RegisterProcessPayrollWindow() {
  InstallPayRunListCases();
  InstallPayRunReportList();
  RegisterControllerClass(kProcessPayrollKind, [](std::int32_t) -> WindowController* { return new ProcessPayrollWindow(); });
}
