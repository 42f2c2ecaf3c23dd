#include "payroll/pay_run_recording.h"

#include <cstdlib>
#include <string>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/string_lists.h"
#include "core/toolbox_windows.h"
#include "core/rounding.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "objects/change_rules.h"
#include "objects/display_names.h"
#include "objects/linked_accounts.h"
#include "objects/payroll_categories.h"
#include "objects/payroll_standard_pay.h"
#include "objects/record_fields.h"
#include "objects/record_lists.h"
#include "objects/step_progress_window.h"
#include "payroll/paycheck_checks.h"
#include "payroll/paycheck_record.h"
#include "payroll/paycheck_standard_pay.h"
#include "payroll/recorded_paycheck.h"
#include "timebilling/activity_slip_record.h"
#include "windows/posted_commands.h"
#include "windows/progress_window.h"
#include "windows/window_closing.h"
#include "windows/window_table.h"

namespace {

constexpr std::int16_t kRunMessages = 16200;
constexpr std::int16_t kChangeTexts = 16203;
constexpr std::int16_t kAdviceItem = 20;
constexpr std::int16_t kAdviceAlert = 647;
constexpr std::int16_t kPayDateAlert = 7050;
constexpr std::int16_t kNegativeNetItem = 97;
constexpr std::int16_t kNotRecordedItem = 138;
constexpr std::int16_t kRecordingItem = 77;
constexpr std::int16_t kNotInRunItem = 139;
constexpr std::int32_t kLinkedCash = 19;
constexpr std::int32_t kLinkedCheque = 20;
constexpr std::int32_t kLinkedElectronic = 3;
constexpr std::int32_t kPayMethodCash = 0;
constexpr std::int32_t kChangedSettings = 15;
constexpr std::int32_t kLineAccountMissing = 32;
constexpr std::int16_t kLineAccountItem = 137;
constexpr std::int16_t kCategoryGoneItem = 112;
constexpr std::int16_t kCategoryGonePromptItem = 126;
constexpr std::int16_t kCategoryMissingItem = 96;
constexpr std::int16_t kInactiveJobsItem = 95;
constexpr std::int16_t kBankDetailsItem = 119;
constexpr std::int32_t kBankDetailsMissing = 28;
constexpr std::int32_t kSetUpNavigatorKind = 4;
constexpr std::int32_t kTimeEntryFieldStatus = 16824;
constexpr std::uint32_t kTimeEntryTaken = 2;
constexpr std::uint32_t kTimeEntryOpen = 0;

PayRunLineHandOff lineHandOff = nullptr;
PayRunWorkingSource workingSource = nullptr;

// The slot of a pay method in the totals: cash, cheque (any other), electronic.
int MethodSlot(std::int32_t method) { return method == kPayMethodCash ? 0 : method == kPayMethodElectronic ? 2 : 1; }

struct MethodAccount {
  std::int32_t account;
  std::int32_t linkedRole;
  std::int32_t code;
};

MethodAccount RunAccountOf(const PayRun& run, std::int32_t method) {
  const std::int32_t account = PayRun_AccountOfMethod(run, method);
  if (method == kPayMethodCash) return {account, kLinkedCash, 5};
  if (method == kPayMethodElectronic) return {account, kLinkedElectronic, 7};
  return {account, kLinkedCheque, 6};
}

double NetPay(const TransactionLine* lines) {
  return LineCount(lines) == 0 ? 0 : RoundToDecimals(2, lines[0].credit - lines[0].debit);
}

void ShowWithAdvice(const std::string& text) {
  ParamText(text.c_str(), GetIndString(kChangeTexts, kAdviceItem).c_str(), "", "");
  AlertKind2(kAdviceAlert);
}

std::string EmployeeName(std::int32_t employee) { return Card_GetDisplayName(employee).c_str(); }

std::string ItemWithName(std::int16_t item, const std::string& name) {
  sys::CString text = GetIndString(kRunMessages, item);
  SubstituteParams(text, name.c_str(), name.c_str(), "", "");
  return text.c_str();
}

void ShowCheckMessage(const PayRunLine& line, std::int32_t code) {
  const std::string name = EmployeeName(line.paycheck.employee);
  switch (code) {
    case 24:
      ShowWithAdvice(ItemWithName(kCategoryGoneItem, name));
      return;
    case 25:
      ShowWithAdvice(ItemWithName(kCategoryGonePromptItem, name));
      return;
    case 26:
      ShowWithAdvice(ItemWithName(kCategoryMissingItem, name));
      return;
    case 27:
      ShowWithAdvice(ItemWithName(kInactiveJobsItem, name));
      return;
    case kBankDetailsMissing:
      ShowWithAdvice(ItemWithName(kBankDetailsItem, name));
      return;
    case 5:
    case 6:
    case 7:
      AlertFromStringList(kRunMessages, static_cast<std::int16_t>(71 + code - 5));
      return;
    case 11:
      ShowWithAdvice(GetIndString(kRunMessages, kNegativeNetItem).c_str());
      return;
    case 14:
      AlertKind2(kPayDateAlert);
      return;
    case 29:
    case 30:
    case 31:
      PaycheckCheck_PayDate(line.paycheck, true);
      return;
    default:
      return;
  }
}

// The employee's entry: its place in record list 285; -1 when it is not
// there or its paycheck was never built.
std::int32_t IndexOfEmployee(const PayRun& run, std::int32_t employee) {
  const std::int32_t index = FindInRecordList(employee, kPayRunEmployees);
  if (index < 0 || index >= static_cast<std::int32_t>(run.lines.size()) || run.lines[index] == nullptr) return -1;
  return index;
}

void ResetWorking(PaycheckModel* working, TransactionLine** workingLines) {
  TransactionHeader* none = nullptr;
  FreeTransaction(&none, workingLines);
  *working = PaycheckModel{};
}

// The set-up navigator opened on the linked payroll account a pay-from
// account check names.
void OpenLinkedAccountSetUp(std::int32_t code) {
  static constexpr std::int32_t kRoles[] = {kLinkedCash, kLinkedCheque, kLinkedElectronic};
  if (code >= 5 && code <= 7) PostRegistryCommand(kSetUpNavigatorKind, kRoles[code - 5]);
}

// A paycheck stopped by these checks is opened for the user to put right.
bool OpensForEditing(std::int32_t code) {
  return code == 11 || (code >= 24 && code <= 26) || code == kBankDetailsMissing;
}

// Stops at the first included paycheck that fails a check; its message is
// shown after the update ended. Gives whether all passed.
bool CheckIncludedLines(PayRun* run) {
  for (std::size_t i = 0; i < run->lines.size(); ++i) {
    PayRunLine* line = run->lines[i].get();
    if (line == nullptr || !line->included) continue;
    const std::int32_t code = PayRun_CheckLine(*run, *line);
    if (code == 0) continue;
    EndUpdate();
    if (code >= 24 && code <= 26) line->paycheck.trackingCategory = 0;
    if (code == kChangedSettings) {
      ShowEmployeeChange(EmployeePaySnapshot_Compare(line->snapshot), line->snapshot, false);
      ProcessPayroll_RemoveEmployee(run, static_cast<std::int32_t>(i));
    } else if (code == kLineAccountMissing) {
      const std::string name = EmployeeName(line->paycheck.employee);
      ProcessPayroll_RemoveEmployee(run, static_cast<std::int32_t>(i));
      AlertListStringParams(kRunMessages, kLineAccountItem, name.c_str(), "", "", "");
    } else {
      ShowCheckMessage(*line, code);
      OpenLinkedAccountSetUp(code);
      if (OpensForEditing(code)) ProcessPayroll_EditLine(run, static_cast<std::int32_t>(i));
    }
    return false;
  }
  return true;
}

// A paycheck without a reference, or with the number still to be given that
// Pay Employee shows, takes its account's next free number; a new
// paycheck's reference becomes the account's cheque number.
void NumberCheque(PaycheckModel& paycheck) {
  if (paycheck.reference.empty() || paycheck.reference == ChequeNumberPlaceholder()) {
    char text[32] = {};
    NextFreeNumberText(paycheck.payFromAccount, text, sizeof(text));
    paycheck.reference = text;
  }
  if (paycheck.mode <= 1 && !paycheck.reference.empty()) {
    Account_SetNextChequeNumber(paycheck.payFromAccount, paycheck.reference.c_str());
  }
}

// The total a line of the category adds to, a mirrored line (its negated
// id) to its category's, so that the totals add up to the net pay; none for
// markers, expenses, accruals and the contributions that behave as expenses.
double* TotalOfCategory(PayRunTotals* totals, std::int32_t row) {
  const std::int32_t category = std::abs(row);
  if (category == 0 || category >= kAccrualGroupMarker) return nullptr;
  switch (PayrollCategory_GetTypeCode(category)) {
    case payroll_category::kWages:
      return &totals->wages;
    case payroll_category::kDeductions:
      return &totals->deductions;
    case payroll_category::kTaxes:
      return &totals->taxes;
    case payroll_category::kContributions:
      return PayrollModeIsCounted(PayrollCategory_GetModeBits(category)) ? nullptr : &totals->deductions;
    default:
      return nullptr;
  }
}

// The recording's progress, shown where there is a display: over the
// status window opened for Process Payroll, which takes no exclusive
// access for it, or in a window of its own when that cannot open.
bool OpenRecordingProgress() {
  if (FrameWindow == nullptr) return false;
  const std::int32_t host = OpenStatusWindow(kStepProgressPayrollHost);
  return OpenProgressWindow(host >= 0 ? AppWindows[host].hwnd : nullptr) != 0;
}

// Closes the progress and the status window under it; a failure of the
// recording stays flagged through the closing.
void CloseRecordingProgress(bool progress) {
  if (progress) CloseProgressWindow();
  const std::int32_t host = FindWindowSlot(kStepProgressKind);
  if (host < 0) return;
  const std::int32_t failure = ProgramFailureFlag;
  ProgramFailureFlag = 0;
  CloseAppWindow(AppWindows[host].hwnd);
  ProgramFailureFlag = failure;
}

}  // namespace

std::int32_t PayRun_AccountOfMethod(const PayRun& run, std::int32_t method) {
  if (method == kPayMethodCash) return run.cashAccount;
  if (method == kPayMethodElectronic) return run.electronicAccount;
  return run.chequeAccount;
}

PayRunLine::~PayRunLine() {
  TransactionHeader* none = nullptr;
  FreeTransaction(&none, &lines);
}

std::int32_t PayRun_CheckLine(const PayRun& run, PayRunLine& line) {
  if (const std::int32_t code = PaycheckCheck_PayDate(line.paycheck, false)) return code;
  const MethodAccount method = RunAccountOf(run, line.paycheck.payMethod);
  if (method.account == 0 || method.account != GetLinkedAccount(method.linkedRole, 0)) return method.code;
  if (const std::int32_t code = PaycheckCheck_LineAccounts(line.lines)) return code;
  if (const std::int32_t code = PaycheckCheck_EmployeeExists(line.paycheck)) return code;
  if (EmployeePaySnapshot_Compare(line.snapshot) != 0) return kChangedSettings;
  if (const std::int32_t code = PaycheckCheck_NetPayNotNegative(line.lines)) return code;
  if (const std::int32_t code = PaycheckCheck_DropInactiveJobs(line.lines)) return code;
  if (const std::int32_t code = PaycheckCheck_Category(line.paycheck)) return code;
  // A missing clearing account already failed the pay-from account check.
  const std::int32_t code = PaycheckCheck_ElectronicSetup(&line.paycheck);
  return code == kBankDetailsMissing ? code : 0;
}

std::int32_t ProcessPayroll_RecordRun(PayRun* run) {
  if (BeginUpdate() == 0) return -1;
  if (!CheckIncludedLines(run)) return -1;
  run->totals = PayRunMethodTotals{};
  // A step for each paycheck of the run, recorded or not, and one to finish.
  const bool progress = OpenRecordingProgress();
  SetProgressMessage(GetIndString(kRunMessages, kRecordingItem).c_str(), true);
  const auto steps = static_cast<std::int32_t>(run->lines.size()) + 1;
  std::int32_t recorded = 0;
  std::int32_t done = 0;
  for (const std::unique_ptr<PayRunLine>& line : run->lines) {
    SetProgressPosition(++done, steps);
    if (line == nullptr || !line->included) continue;
    PaycheckModel& paycheck = line->paycheck;
    NumberCheque(paycheck);
    const int slot = MethodSlot(paycheck.payMethod);
    run->totals.amounts[slot] = RoundToDecimals(2, run->totals.amounts[slot] + NetPay(line->lines));
    ++run->totals.counts[slot];
    if (PaycheckModel_Record(paycheck, line->lines, true) == 0) {
      CloseRecordingProgress(progress);
      MarkUpdateForAbort();
      EndUpdate();
      run->totals = PayRunMethodTotals{};
      AlertListStringParams(kRunMessages, kNotRecordedItem, EmployeeName(paycheck.employee).c_str(), "", "", "");
      ProgramFailureFlag = 1;
      return -1;
    }
    PaycheckModel_AfterRecord(paycheck, true);
    ++recorded;
  }
  ProcessPayroll_ReopenTakenTimeEntries();
  SetProgressPosition(steps, steps);
  CloseRecordingProgress(progress);
  EndUpdate();
  return recorded;
}

void PayRunTotals_Recompute(PayRun* run) {
  run->included = PayRunTotals{};
  for (const std::unique_ptr<PayRunLine>& line : run->lines) {
    if (line == nullptr || !line->included) continue;
    for (std::int32_t i = 1; i < LineCount(line->lines); ++i) {
      const TransactionLine& l = line->lines[i];
      const double amount = RoundToDecimals(2, l.credit != 0 ? -l.credit : l.debit);
      double* total = TotalOfCategory(&run->included, l.payrollCategory);
      if (total != nullptr) *total = RoundToDecimals(2, *total + amount);
    }
  }
}

double PayRunTotals_Net(const PayRunTotals& totals) {
  return RoundToDecimals(2, totals.taxes + totals.deductions + totals.wages);
}

void ProcessPayroll_ReopenTakenTimeEntries() {
  bool changed = false;
  const std::int32_t count = IsRecordListBuilt(kPayRunTimeEntries) ? RecordListCount(kPayRunTimeEntries) : 0;
  for (std::int32_t i = 0; i < count; ++i) {
    const std::int32_t id = RecordListBlock(kPayRunTimeEntries)[i];
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeActivitySlip, id, activity_slip::kSize);
    if (r == nullptr) continue;
    const std::uint32_t flags = GetField<std::uint32_t>(r, activity_slip::kPayrollFlags);
    if ((flags & activity_slip::kPayrollStatusMask) == kTimeEntryTaken) {
      PutField<std::uint32_t>(r, activity_slip::kPayrollFlags, (flags & ~activity_slip::kPayrollStatusMask) | kTimeEntryOpen);
      MarkRecordChanged(kTimeEntryFieldStatus, id);
      changed = true;
    }
    ReleaseRecord(kRecordTypeActivitySlip, id);
  }
  if (changed) PostRefreshAndRecord(kPayRunTimesheetRows, true);
}

void SetPayRunLineHandOff(PayRunLineHandOff handOff) { lineHandOff = handOff; }

void SetPayRunWorkingSource(PayRunWorkingSource source) { workingSource = source; }

PayRunWorkingPaycheck PayRun_WorkingPaycheck() { return workingSource != nullptr ? workingSource() : PayRunWorkingPaycheck{}; }

std::int32_t ProcessPayroll_EditLine(PayRun* run, std::int32_t index) {
  if (index < 0 || index >= static_cast<std::int32_t>(run->lines.size()) || run->lines[index] == nullptr) return -1;
  PayRunLine& line = *run->lines[index];
  const MethodAccount method = RunAccountOf(*run, line.paycheck.payMethod);
  if (method.account == 0 || method.account != GetLinkedAccount(method.linkedRole, 0)) {
    ShowCheckMessage(line, method.code);
    OpenLinkedAccountSetUp(method.code);
    return method.code;
  }
  if (PaycheckCheck_LineAccounts(line.lines) != 0) {
    const std::string name = EmployeeName(line.paycheck.employee);
    ProcessPayroll_RemoveEmployee(run, index);
    AlertListStringParams(kRunMessages, kLineAccountItem, name.c_str(), "", "", "");
    return kLineAccountMissing;
  }
  if (const std::int32_t code = PaycheckCheck_EmployeeExists(line.paycheck)) return code;
  if (const std::int32_t change = EmployeePaySnapshot_Compare(line.snapshot)) {
    ShowEmployeeChange(change, line.snapshot, true);
    ProcessPayroll_RemoveEmployee(run, index);
    return kChangedSettings;
  }
  line.paycheck.reviewed = true;
  if (lineHandOff != nullptr) lineHandOff(line);
  return 0;
}

void ProcessPayroll_RemoveEmployee(PayRun* run, std::int32_t index) {
  if (index < 0 || index >= static_cast<std::int32_t>(run->lines.size())) return;
  const std::int32_t employee = run->lines[index] != nullptr ? run->lines[index]->paycheck.employee : 0;
  run->lines.erase(run->lines.begin() + index);
  if (employee != 0) RemoveFromRecordList(kPayRunEmployees, employee);
}

void ProcessPayroll_TakeBack(PayRun* run, std::int32_t employee, PaycheckModel* working, TransactionLine** workingLines) {
  if (employee < 0) {
    ResetWorking(working, workingLines);
    ProcessPayroll_RemoveEmployee(run, IndexOfEmployee(*run, -employee));
    return;
  }
  const std::int32_t index = IndexOfEmployee(*run, employee);
  if (index < 0) {
    ResetWorking(working, workingLines);
    AlertListStringParams(kRunMessages, kNotInRunItem, EmployeeName(employee).c_str(), "", "", "");
    return;
  }
  PayRunLine& line = *run->lines[index];
  TransactionHeader* none = nullptr;
  FreeTransaction(&none, &line.lines);
  line.lines = *workingLines;
  *workingLines = nullptr;
  line.paycheck = std::move(*working);
  *working = PaycheckModel{};
}
