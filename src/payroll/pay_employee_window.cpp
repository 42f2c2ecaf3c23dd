// The Pay Employee window; see pay_employee_window.h.
#include "payroll/pay_employee_window.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/alerts.h"
#include "core/memory.h"
#include "core/failure.h"
#include "core/field_text.h"
#include "core/intl_settings.h"
#include "core/number_format.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "core/string_utils.h"
#include "data/preferences.h"
#include "data/updates.h"
#include "objects/account_balances.h"
#include "objects/change_rules.h"
#include "objects/date_text_fields.h"
#include "objects/display_names.h"
#include "objects/document_numbers.h"
#include "objects/linked_accounts.h"
#include "objects/lookup_fields.h"
#include "objects/payroll_categories.h"
#include "objects/lookup_list_window.h"
#include "objects/payroll_standard_pay.h"
#include "objects/posted_snapshot.h"
#include "objects/record_fields.h"
#include "objects/reversal.h"
#include "objects/user_restrictions.h"
#include "objects/window_messages.h"
#include "payroll/job_allocation_window.h"
#include "payroll/line_detail_window.h"
#include "payroll/pay_employee_edits.h"
#include "payroll/pay_employee_state.h"
#include "payroll/paycheck_details_edits.h"
#include "payroll/paycheck_details_window.h"
#include "payroll/paycheck_checks.h"
#include "payroll/paycheck_lines.h"
#include "payroll/paycheck_record.h"
#include "payroll/recorded_paycheck.h"
#include "win/controls.h"
#include "win/painting.h"
#include "windows/control_drawing.h"
#include "windows/event_queues.h"
#include "windows/field_key_filters.h"
#include "windows/field_state.h"
#include "windows/field_validation.h"
#include "windows/focus_navigation.h"
#include "windows/grid_cells.h"
#include "windows/menu_command_list.h"
#include "windows/posted_commands.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

constexpr std::int32_t kGrid = 9;
constexpr std::int32_t kAlignField = 502;
constexpr std::int16_t kTexts = 7050;
constexpr std::int16_t kCategoryItem = 15;
constexpr std::int16_t kExpenseHeadingItem = 17;
constexpr std::int16_t kEditItemBase = 18;
constexpr std::int16_t kMirroredRowItem = 39;
constexpr std::int16_t kNotChequeItem = 40;
constexpr std::int16_t kTimesheetReversalItem = 43;
constexpr std::int16_t kAccrualHeadingItem = 44;
constexpr std::int16_t kNoEmployeeItem = 46;
constexpr std::int16_t kChangedElsewhereItem = 47;
constexpr std::int16_t kPrintRestrictedItem = 50;
constexpr std::int16_t kPeriodOrderItem = 70;
constexpr std::int16_t kNegativeNetItem = 30;
constexpr std::int16_t kZeroNetItem = 31;
constexpr std::int16_t kOkItem = 33;
constexpr std::int16_t kSaveItem = 34;
constexpr std::int16_t kElectronicOffItem = 88;
constexpr std::int16_t kBankDetailsItem = 74;
constexpr std::int32_t kBankDetailsIncomplete = 28;
// The clearing account of electronic payments missing: the banking texts'
// message, and the set-up navigator opened on its accounts.
constexpr std::int32_t kNoClearingAccount = 8;
constexpr std::int16_t kBankingTexts = 1400;
constexpr std::int16_t kNoClearingItem = 69;
constexpr std::int32_t kSetUpNavigatorKind = 4;
constexpr std::int32_t kAccountsSection = 3;
constexpr std::int16_t kDeductionLimitItem = 27;
constexpr std::int16_t kExpenseLimitItem = 28;
constexpr std::int16_t kMethods = 1727;
constexpr std::int16_t kDeliveryChoices = 1728;
constexpr std::int16_t kShellTexts = 20071;
constexpr std::int16_t kNumberUsedItem = 22;
constexpr std::int16_t kSeveralJobsItem = 175;
constexpr std::int16_t kMarkedForChange = 1;
constexpr std::int16_t kDateCheckChange = 4;
constexpr std::int16_t kQuestionStyle = 2;
constexpr std::int16_t kUserDisplayPrinting = 804;
constexpr std::int32_t kPrintingFromPaycheck = 4;
constexpr std::int32_t kPayrollMenu = 14;
constexpr std::int32_t kPrintPaychecksItem = 6;
constexpr std::int32_t kChequeFormType = 0;
constexpr std::int32_t kPrintProcedureTable = 19;
constexpr std::int32_t kOpenTable = 16;
constexpr std::int32_t kOpenWithValueTable = 1;
constexpr std::int32_t kAddressLength = 255;
constexpr std::int32_t kMemoLength = 255;
constexpr std::int32_t kHoursKeys = 8;
constexpr std::int32_t kAmountKeys = 15;
// The linked accounts that pay by cash, by check and electronically.
constexpr std::int32_t kMethodAccounts[3] = {19, 20, 3};

PaycheckModel& Model() { return *PayEmployee_WorkingPaycheck(); }
TransactionLine*& Lines() { return *PayEmployee_WorkingLines(); }
std::int32_t State() { return Model().mode; }
bool Recorded() { return State() == kPaycheckStateChangeable || State() == kPaycheckStateFixed; }

TransactionLine* LineAt(std::int32_t line) { return line >= 1 && line < LineCount(Lines()) ? &Lines()[line] : nullptr; }

bool IsHeading(const TransactionLine& line) {
  return line.payrollCategory == kAccrualGroupMarker || line.payrollCategory == kExpenseGroupMarker;
}

double NetPay() { return LineCount(Lines()) > 0 ? Lines()[0].credit - Lines()[0].debit : 0; }

// A paycheck paid out by cheque or electronically, or a deposit, shows its
// net pay; an electronic paycheck has no cheque flag of its own.
bool ShowsNetPay(const PaycheckModel& m) {
  return m.chequeFlag || m.depositFlag || m.payMethod == kPayMethodElectronic;
}

sys::CString Money(double x) { return FormatCurrency(x, 2, 1); }
sys::CString MoneyOrBlank(double x) { return x != 0 ? Money(x) : sys::CString(); }

sys::CString Hours(double hours) {
  if (hours == 0) return {};
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", hours);
  return text;
}

sys::CString DateText(DayNumber day) { return day != 0 ? FormatDate(day, 0) : sys::CString(); }

std::int32_t LineJob(const TransactionLine& line) {
  return AllocationCount(line.jobAllocations) > 0 ? line.jobAllocations[0].target : 0;
}

void SetLineJob(TransactionLine& line, std::int32_t job) {
  DisposeAndClear(&line.jobAllocations);
  if (job == 0) return;
  NewZeroedBlock(&line.jobAllocations, sizeof(AllocationEntry));
  if (line.jobAllocations != nullptr) line.jobAllocations[0] = {line.debit, line.credit, job, 0, 0};
}

// A single job follows its line's new amount.
void FollowAmount(TransactionLine& line) {
  if (AllocationCount(line.jobAllocations) != 1) return;
  line.jobAllocations[0].debit = line.debit;
  line.jobAllocations[0].credit = line.credit;
}

bool IsCategoryLine(const TransactionLine& line) { return line.payrollCategory > 0 && !IsHeading(line); }

PayEmployeeWindow* Controller() {
  WindowController** slot = KindControllerSlot(kPayEmployeeWindowKind);
  if (*slot == nullptr) *slot = new PayEmployeeWindow();
  return static_cast<PayEmployeeWindow*>(*slot);
}

}  // namespace

PayEmployeeWindow::PayEmployeeWindow() : WindowController(kPayEmployeeWindowKind, kPayChequeNumberField, kPayMemoField) {}

// The window shows a paycheck it was opened with and nothing else.
std::int32_t PayEmployeeWindow::OnOpen() { return 0; }

std::int32_t PayEmployeeWindow::OnOpenWithRecord(std::int32_t parameter, std::int32_t doOpen) {
  if (doOpen == 0) return 0;
  const bool wasOpen = IsKindOpen(kPayEmployeeWindowKind);
  OpenControllerWindow(kPayEmployeeWindowKind);
  if (ProgramFailureFlag != 0 || CurrentSlot() == nullptr) return 0;
  if (wasOpen) {
    if (CommitCurrentField(1) == 0) return 1;
    if (changed_) {
      AlertInvalidEntry();
      ProgramFailureFlag = 1;
      return 1;
    }
  } else {
    AlignControlToField(kGrid, kAlignField);
  }
  CommitCurrentField(0);
  const bool shown = parameter == kShowStagedPaycheck ? ShowStaged() : ShowRecorded(parameter);
  if (!shown) {
    Close(true);
    return 1;
  }
  changed_ = false;
  closeWithoutAsking_ = false;
  RefreshAll();
  if (State() == kPaycheckStateNew) {
    BeginEditField(kPayMemoField);
  } else if (State() == kPaycheckStateChangeable) {
    AlertIfTransactionMarked(kMarkedForChange, Model().recordedId);
  }
  return 1;
}

bool PayEmployeeWindow::ShowStaged() { return PayEmployee_TakeStaged(); }

bool PayEmployeeWindow::ShowRecorded(std::int32_t firstLine) {
  PayEmployee_FreePaycheck();
  NewZeroedBlock(&Lines(), 0);
  return RecordedPaycheck_Load(&Model(), GetTransactionFirstLine(firstLine), &Lines()) >= 0;
}

// --- Fields and rows by state -------------------------------------------------------------

void PayEmployeeWindow::RefreshAll() {
  RefreshFields();
  RefreshRows();
  sys::CString text;
  SetEraseItemText(text);
  if (AppWindowSlot* slot = CurrentSlot()) win::InvalidateRect(slot->contentHwnd, nullptr, 1);
}

void PayEmployeeWindow::RefreshFields() {
  const std::int32_t state = State();
  const PaycheckModel& m = Model();
  const struct {
    std::int32_t id;
    bool enabled;
  } fields[] = {
      {kPayChequeNumberField, state == kPaycheckStateNew || state == kPaycheckStateReversal},
      {kPayDateField, state == kPaycheckStateReversal},
      {kPayPeriodStartField, state == kPaycheckStateChangeable},
      {kPayPeriodEndField, state == kPaycheckStateChangeable},
      {kPayAddressField, state == kPaycheckStateNew && m.chequeFlag && m.payMethod != kPayMethodElectronic},
      {kPayMemoField, state == kPaycheckStateNew || state == kPaycheckStateReversal},
      {kPayMethodField, state == kPaycheckStateNew || state == kPaycheckStateChangeable},
      {kPayDeliveryField, true},
  };
  for (const auto& f : fields) {
    const std::int32_t i = FindFieldIndexById(f.id, CurrentWindow);
    if (i >= 0) SetFieldState(i, 1, f.enabled ? 1 : 0, 0, CurrentWindow);
  }
  SetItemVisible(kPayPrintedBox, m.chequeFlag ? 1 : 0);
  SetItemCheck(kPayPrintedBox, m.printed ? 1 : 0);
  SetItemEnabled(kPayPrintButton, Recorded() && m.chequeFlag ? 1 : 0);
  SetItemVisible(kPayPaymentDetailsButton, m.payMethod == kPayMethodElectronic ? 1 : 0);
  if (win::HWND ok = FindChildWindowById(kPayOkButton, CurrentWindow)) {
    win::SetWindowText(ok, GetIndString(kTexts, Recorded() ? kSaveItem : kOkItem).c_str());
  }
}

std::int32_t PayEmployeeWindow::LineOfCell(std::int32_t cellId) const {
  const std::int32_t row = ListRowOfCell(kGrid, kPayColumns, cellId);
  return row < 0 ? -1 : row + 1;
}

// Only a new paycheck's cells are edited: hours of an hourly wage or an
// accrual, the amount of any line but an accrual, and the job of a line
// with an account that is no accrual.
bool PayEmployeeWindow::CellEnabled(std::int32_t line, std::int32_t column) const {
  const TransactionLine* l = LineAt(line);
  if (l == nullptr || State() != kPaycheckStateNew || !IsCategoryLine(*l)) return false;
  const bool accrual = PayrollCategory_GetTypeCode(l->payrollCategory) == payroll_category::kAccruals;
  switch (column) {
    case kPayColumnHours: return IsHoursPayrollCategory(l->payrollCategory);
    case kPayColumnAmount: return !accrual;
    case kPayColumnJob: return !accrual && l->account != 0;
    default: return false;
  }
}

void PayEmployeeWindow::RefreshRows() {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return;
  SetControlData(kGrid, LineCount(Lines()) > 0 ? LineCount(Lines()) - 1 : 0);
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    const std::int32_t id = slot->fields[i].id;
    if (id < kGridFirstCellId) continue;
    const std::int32_t line = LineOfCell(id);
    const std::int32_t column = (id - kGridFirstCellId) % kPayColumns;
    // A line's category cell is never edited but takes clicks in every
    // state: a click there picks the line for Line Detail and Jobs.
    const bool exists = LineAt(line) != nullptr;
    const bool enabled = column == kPayColumnCategory ? exists : CellEnabled(line, column);
    SetFieldState(i, exists ? 1 : 0, enabled ? 1 : 0, 0, CurrentWindow);
  }
}

std::int32_t PayEmployeeWindow::LoadList(std::int32_t) {
  RefreshRows();
  return 1;
}

std::int32_t PayEmployeeWindow::RefreshList(std::int32_t) {
  RefreshRows();
  if (AppWindowSlot* slot = CurrentSlot()) win::InvalidateRect(slot->contentHwnd, nullptr, 1);
  return 1;
}

// --- Drawing -------------------------------------------------------------------------------

sys::CString PayEmployeeWindow::ShownText(std::int32_t fieldId) const {
  if (fieldId >= kGridFirstCellId) return CellText(LineOfCell(fieldId), (fieldId - kGridFirstCellId) % kPayColumns);
  const PaycheckModel& m = Model();
  switch (fieldId) {
    case kPayAccountField: return m.payFromAccount != 0 ? Account_GetNumberText(m.payFromAccount, true) : sys::CString();
    case kPayAccountNameField: return m.payFromAccount != 0 ? Account_GetName(m.payFromAccount) : sys::CString();
    case kPayBalanceField: return m.payFromAccount != 0 ? Money(AccountBalance(m.payFromAccount)) : sys::CString();
    case kPayChequeNumberField: return m.reference.c_str();
    case kPayDateField: return DateText(m.payDate);
    case kPayPeriodStartField: return DateText(m.periodStart);
    case kPayPeriodEndField: return DateText(m.periodEnd);
    case kPayEmployeeField: return m.employee != 0 ? Card_GetName(m.employee) : sys::CString();
    case kPayAddressField: return m.payeeAddress.c_str();
    case kPayMemoField: return m.memo.c_str();
    case kPayMethodField: return GetIndString(kMethods, m.payMethod + 1);
    case kPayNetField: return ShowsNetPay(m) ? Money(NetPay()) : sys::CString();
    case kPayDeliveryField: return GetIndString(kDeliveryChoices, m.deliveryStatus + 1);
    default: return {};
  }
}

sys::CString PayEmployeeWindow::CellText(std::int32_t line, std::int32_t column) const {
  const TransactionLine* l = LineAt(line);
  if (l == nullptr) return {};
  if (IsHeading(*l)) {
    if (column != kPayColumnCategory) return {};
    return GetIndString(kTexts, l->payrollCategory == kExpenseGroupMarker ? kExpenseHeadingItem : kAccrualHeadingItem);
  }
  switch (column) {
    case kPayColumnCategory:
      if (l->payrollCategory < 0) return GetIndString(kTexts, kMirroredRowItem);
      return NewListStringParams2(kTexts, kCategoryItem, PayrollCategory_GetName(l->payrollCategory).c_str(), "", "", "");
    case kPayColumnHours: return IsHoursPayrollCategory(std::abs(l->payrollCategory)) ? Hours(l->quantity) : sys::CString();
    case kPayColumnAccount: return l->account != 0 ? Account_GetNumberText(l->account, true) : sys::CString();
    case kPayColumnAccountName: return l->account != 0 ? Account_GetName(l->account) : sys::CString();
    case kPayColumnAmount: return MoneyOrBlank(GetLineAmount(*l));
    case kPayColumnJob:
      if (AllocationCount(l->jobAllocations) > 1) return GetIndString(kShellTexts, kSeveralJobsItem);
      return LineJob(*l) != 0 ? Job_GetText(LineJob(*l)) : sys::CString();
    default: return {};
  }
}

std::int32_t PayEmployeeWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 1;
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    const FieldEntry& field = slot->fields[i];
    if ((field.flags & kFieldHidden) != 0 || field.id == slot->editFieldId || field.id == kAlignField) continue;
    gdi::RECT rect = field.rect;
    // A pop-up that can no longer be chosen shows its choice as text.
    const bool popup = field.id == kPayMethodField || field.id == kPayDeliveryField;
    if (popup && (field.flags & kFieldEnabled) != 0) {
      DrawPopupFieldDefault(&rect, ShownText(field.id).c_str(), 0);
      continue;
    }
    rect.left += 3;
    rect.right -= 3;
    if (field.id == kPayAddressField) {
      // The pay-to block reads line under line from the top of its box.
      rect.top += 1;
      DrawTextInLines(ShownText(field.id).c_str(), &rect, 0, false);
      continue;
    }
    const std::int32_t column = field.id >= kGridFirstCellId ? (field.id - kGridFirstCellId) % kPayColumns : -1;
    const bool right = column == kPayColumnAmount || column == kPayColumnHours || field.id == kPayBalanceField ||
                       field.id == kPayNetField;
    DrawTextJustified(ShownText(field.id).c_str(), right ? 2 : 0, &rect);
  }
  return 1;
}

// --- Editing -------------------------------------------------------------------------------

void PayEmployeeWindow::MarkChanged() { changed_ = true; }

std::int32_t PayEmployeeWindow::OnFieldEditBegin(sys::CString& text) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 0;
  PaycheckModel& m = Model();
  const std::int32_t id = slot->editFieldId;
  std::int32_t yearEnd = 0;
  switch (id) {
    case kPayChequeNumberField: {
      sys::CString number = m.reference.c_str();
      RequiredTextField_Handle(1, &number);
      AllowTextKeys(journal::kReferenceLength);
      break;
    }
    case kPayDateField: PayrollDateField_Handle(1, &m.payDate, &yearEnd, kDateCheckChange); break;
    case kPayPeriodStartField: DateField_Display(m.periodStart, 0, 0); break;
    case kPayPeriodEndField: DateField_Display(m.periodEnd, 0, 0); break;
    case kPayAddressField: {
      sys::CString address = m.payeeAddress.c_str();
      TextField_Handle(1, &address, 4, kAddressLength);
      break;
    }
    case kPayMemoField: {
      sys::CString memo = m.memo.c_str();
      TextField_Handle(1, &memo, 1, kMemoLength);
      break;
    }
    default: {
      const std::int32_t line = LineOfCell(id);
      const std::int32_t column = id >= kGridFirstCellId ? (id - kGridFirstCellId) % kPayColumns : -1;
      if (!CellEnabled(line, column)) return 0;
      const TransactionLine& l = Lines()[line];
      currentLine_ = line;
      std::int32_t out = 0;
      if (column == kPayColumnHours) {
        AllowAmountKeys(kHoursKeys, 3, true);
        EditString = Hours(l.quantity);
      } else if (column == kPayColumnAmount) {
        AllowAmountKeys(kAmountKeys, 2, true);
        EditString = MoneyOrBlank(GetLineAmount(l));
      } else {
        JobField_Handle(1, LineJob(l), 0, &out);
      }
    }
  }
  text = EditString;
  return WindowController::OnFieldEditBegin(text);
}

void PayEmployeeWindow::CommitHeader(std::int32_t fieldId) {
  PaycheckModel& m = Model();
  sys::CString text = EditString;
  text.TrimRight();
  switch (fieldId) {
    case kPayChequeNumberField: {
      RequiredTextField_Handle(0, &text);
      if (ProgramFailureFlag != 0 || m.reference == text.c_str()) return;
      m.reference = text.c_str();
      break;
    }
    case kPayDateField: {
      const DayNumber before = m.payDate;
      std::int32_t yearEnd = 0;
      PayrollDateField_Handle(0, &m.payDate, &yearEnd, kDateCheckChange);
      if (ProgramFailureFlag != 0 || m.payDate == before) return;
      break;
    }
    case kPayPeriodStartField:
    case kPayPeriodEndField: {
      DayNumber& date = fieldId == kPayPeriodStartField ? m.periodStart : m.periodEnd;
      const DayNumber before = date;
      if (ParsedDayNumber != 0) date = ParsedDayNumber;  // an emptied date keeps the one before
      if (m.periodEnd < m.periodStart) {
        date = before;
        AlertFromStringList(kTexts, kPeriodOrderItem);
        ProgramFailureFlag = 1;
        return;
      }
      if (date == before) return;
      break;
    }
    case kPayAddressField:
    case kPayMemoField: {
      std::string& target = fieldId == kPayMemoField ? m.memo : m.payeeAddress;
      if (target == text.c_str()) return;
      target = text.c_str();
      break;
    }
    default: return;
  }
  MarkChanged();
}

void PayEmployeeWindow::CommitCell(std::int32_t line, std::int32_t column) {
  TransactionLine* l = LineAt(line);
  if (l == nullptr) return;
  PaycheckModel& m = Model();
  if (column == kPayColumnJob) {
    const std::int32_t before = LineJob(*l);
    std::int32_t job = before;
    JobField_Handle(0, before, 0, &job);
    if (ProgramFailureFlag != 0 || job == before) return;
    SetLineJob(*l, job);
    MarkChanged();
    return;
  }
  const double typed = ParseDouble(EditString.c_str(), column == kPayColumnHours ? 3 : 2);
  if (column == kPayColumnHours) {
    if (!PayEmployee_SetLineHours(&m, Lines(), line, typed)) return;
  } else {
    double over = 0;
    if (!PayEmployee_SetLineAmount(&m, Lines(), line, typed, &over)) return;
    if (over > 0) {
      const std::int16_t type = PayrollCategory_GetTypeCode(Lines()[line].payrollCategory);
      const bool expense = type == payroll_category::kExpenses ||
                           (type == payroll_category::kContributions &&
                            PayrollModeIsCounted(PayrollCategory_GetModeBits(Lines()[line].payrollCategory)));
      AlertListStringParams(kTexts, expense ? kExpenseLimitItem : kDeductionLimitItem, Money(over).c_str(), "", "", "");
    }
  }
  FollowAmount(Lines()[line]);
  MarkChanged();
}

std::int32_t PayEmployeeWindow::OnFieldEditEnd(std::int32_t failed) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 0;
  const std::int32_t id = slot->editFieldId;
  if (failed == 0 && ProgramFailureFlag == 0) {
    if (id >= kGridFirstCellId) CommitCell(LineOfCell(id), (id - kGridFirstCellId) % kPayColumns);
    else CommitHeader(id);
  }
  ProgramFailureFlag = ProgramFailureFlag != 0 || failed != 0 ? 1 : 0;
  if (ProgramFailureFlag != 0) return 0;
  RefreshAll();
  editing_ = 0;
  if (NavigationState >= kNavigationForwardArrow) OnTabKey();
  return 1;
}

std::int32_t PayEmployeeWindow::AcceptHandedRecord(sys::CString& text, std::int32_t value, std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || slot->editFieldId < kGridFirstCellId) return 0;
  if ((slot->editFieldId - kGridFirstCellId) % kPayColumns != kPayColumnJob) return 0;
  TakeLookupChoice(&text, value);
  return WindowController::AcceptHandedRecord(text, value, queryOnly);
}

std::int32_t PayEmployeeWindow::OnFieldHit(std::int32_t fieldIndex) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || fieldIndex < 0 || fieldIndex >= slot->fieldCount) return 0;
  const std::int32_t id = slot->fields[fieldIndex].id;
  if (id == kPayMethodField) {
    ChooseMethod(fieldIndex);
    return 1;
  }
  if (id == kPayDeliveryField) {
    ChooseDelivery(fieldIndex);
    return 1;
  }
  if (id >= kGridFirstCellId && LineAt(LineOfCell(id)) != nullptr) currentLine_ = LineOfCell(id);
  return WindowController::OnFieldHit(fieldIndex);
}

// A new method pays from its linked account; electronic payment needs the
// company's electronic payments.
void PayEmployeeWindow::ChooseMethod(std::int32_t fieldIndex) {
  PaycheckModel& m = Model();
  if ((State() != kPaycheckStateNew && State() != kPaycheckStateChangeable) || CommitCurrentField(1) == 0) return;
  const std::int32_t chosen = PopupFieldSelectAt(fieldIndex, kMethods, m.payMethod);
  if (chosen < 0 || chosen > kPayMethodElectronic || chosen == m.payMethod) return;
  PaycheckModel trial;
  trial.payMethod = chosen;
  if (PaycheckCheck_ElectronicEnabled(trial) != 0) {
    AlertListStringParams(kTexts, kElectronicOffItem, Card_GetName(m.employee).c_str(), "", "", "");
    return;
  }
  Paycheck_SetPayMethod(&m, Lines(), chosen, GetLinkedAccount(kMethodAccounts[chosen], 0));
  if (chosen == kPayMethodElectronic) GivePaymentDetailsTheNetPay();
  MarkChanged();
  RefreshAll();
}

void PayEmployeeWindow::ChooseDelivery(std::int32_t fieldIndex) {
  PaycheckModel& m = Model();
  if (CommitCurrentField(1) == 0) return;
  const std::int32_t chosen = PopupFieldSelectAt(fieldIndex, kDeliveryChoices, m.deliveryStatus);
  if (chosen < 0 || chosen == m.deliveryStatus) return;
  m.deliveryStatus = static_cast<std::int16_t>(chosen);
  MarkChanged();
  RefreshAll();
}

// --- OK, Cancel, the checks ---------------------------------------------------------------

// The checks of a new paycheck before it goes back to its run, in order;
// the code of the first that stops it, 0 when it may go.
std::int32_t PayEmployeeWindow::CheckNewPaycheck() {
  const PaycheckModel& m = Model();
  if (PaycheckCheck_EmployeeExists(m) != 0) return 3;
  if (const EmployeePaySnapshot* snapshot = PayEmployee_RunSnapshot()) {
    const std::int32_t change = EmployeePaySnapshot_Compare(*snapshot);
    if (change != 0) {
      ShowEmployeeChange(change, *snapshot, false);
      return 15;
    }
  }
  if (PaycheckCheck_NetPayNotNegative(Lines()) != 0) return 11;
  if (const std::int32_t code = PaycheckCheck_ElectronicSetup(&Model())) return code;
  if (PaycheckCheck_ElectronicEnabled(m) != 0) {
    if (!AskQuestionFromList(kTexts, kElectronicOffItem, kQuestionStyle, 1)) return 22;
    Paycheck_SetPayMethod(&Model(), Lines(), 1, GetLinkedAccount(kMethodAccounts[1], 0));
    RefreshAll();
  }
  if (PaycheckCheck_NetPayNotZero(Lines()) != 0) {
    ParamText(Money(0).c_str(), "", "", "");
    if (!AskQuestionFromList(kTexts, kZeroNetItem, kQuestionStyle, 1)) return 13;
  }
  ProgramFailureFlag = 0;
  return 0;
}

void PayEmployeeWindow::ShowCheckMessage(std::int32_t code) {
  switch (code) {
    case 3: {
      const EmployeePaySnapshot* snapshot = PayEmployee_RunSnapshot();
      AlertListStringParams(kTexts, kNoEmployeeItem, snapshot != nullptr ? snapshot->displayName.c_str() : "", "", "",
                            "");
      break;
    }
    case 11: AlertFromStringList(kTexts, kNegativeNetItem); break;
    case kNoClearingAccount:
      AlertFromStringList(kBankingTexts, kNoClearingItem);
      PostAppEvent(kOpenKindForValueQueue, kSetUpNavigatorKind, kAccountsSection);
      break;
    case kBankDetailsIncomplete:
      AlertFromStringList(kTexts, kBankDetailsItem);
      OpenPaymentDetails();
      break;
    case 16: AlertListStringParams(kShellTexts, kNumberUsedItem, Model().reference.c_str(), "", "", ""); break;
    default: break;
  }
  ProgramFailureFlag = 1;
}

// A new paycheck goes back to its run, or the run drops the employee when
// the card or its pay settings changed.
bool PayEmployeeWindow::Ok() {
  if (CommitCurrentField(1) == 0) return false;
  if (State() == kPaycheckStateChangeable || State() == kPaycheckStateFixed) return OkRecorded();
  if (State() == kPaycheckStateReversal) return OkReversal();
  const std::int32_t code = CheckNewPaycheck();
  const std::int32_t employee = Model().employee;
  if (code == 3 || code == 15) {
    if (code == 3) ShowCheckMessage(code);
    changed_ = false;
    Close(true);
    PostRegistryCommand(kProcessPayrollKind, -employee);
    return true;
  }
  if (code != 0) {
    if (code == 11 || code == kNoClearingAccount || code == kBankDetailsIncomplete) ShowCheckMessage(code);
    ProgramFailureFlag = 1;
    return false;
  }
  if (Model().payMethod == kPayMethodElectronic) GivePaymentDetailsTheNetPay();
  changed_ = false;
  PostAppEvent(kCloseKindQueue, kPayEmployeeWindowKind);
  PostRegistryCommand(kProcessPayrollKind, employee);
  return true;
}

bool PayEmployeeWindow::ElectronicSetupPasses() {
  const std::int32_t code = PaycheckCheck_ElectronicSetup(&Model());
  if (code != 0) ShowCheckMessage(code);
  return code == 0;
}

bool PayEmployeeWindow::OkRecorded() {
  if (!changed_) {
    Close(true);
    return true;
  }
  if (!ElectronicSetupPasses()) return false;
  ProgramFailureFlag = 0;
  if (!BeginUpdate()) return false;
  if (IsTransactionChangeable(kRecordTypeJournal, Model().recordedId) == 0 && State() == kPaycheckStateChangeable) {
    MarkUpdateForAbort();
  } else {
    RecordedPaycheck_SaveChanges(&Model(), Lines());
  }
  EndUpdate();
  if (ProgramFailureFlag != 0) return false;
  Close(true);
  return true;
}

// The reversal is recorded in its own update; the window closes only once
// it was committed.
bool PayEmployeeWindow::OkReversal() {
  std::int32_t failed = 0;
  const std::int32_t reversal = RecordedPaycheck_RecordReversal(&Model(), Lines(), &failed);
  if (reversal == 0) {
    if (failed != 0) ShowCheckMessage(failed);
    ProgramFailureFlag = 0;
    BeginEditField(kPayDateField);
    ProgramFailureFlag = 1;
    return false;
  }
  Close(true);
  return true;
}

bool PayEmployeeWindow::Cancel() {
  if (State() == kPaycheckStateNew) {
    if (CommitCurrentField(1) == 0) return false;
    if (const EmployeePaySnapshot* snapshot = PayEmployee_RunSnapshot()) {
      const std::int32_t change = EmployeePaySnapshot_Compare(*snapshot);
      if (change != 0) {
        ShowEmployeeChange(change, *snapshot, false);
        changed_ = false;
        PostRegistryCommand(kProcessPayrollKind, -Model().employee);
      }
    }
  } else {
    CommitCurrentField(0);
  }
  ProgramFailureFlag = 0;
  PostAppEvent(kCloseKindQueue, kPayEmployeeWindowKind);
  return true;
}

void PayEmployeeWindow::Close(bool withoutAsking) {
  closeWithoutAsking_ = withoutAsking;
  if (withoutAsking) changed_ = false;
  PostAppEvent(kCloseKindQueue, kPayEmployeeWindowKind);
}

// --- Delete, reverse, print ---------------------------------------------------------------

void SetEditItemOfState(std::int16_t list, std::int16_t base, std::int32_t state, sys::CString* text) {
  if (state == kPaycheckStateNew) {
    SetEditMenuItemTextDefault();
    return;
  }
  const auto item = static_cast<std::int16_t>(base + state);
  *text = GetIndString(list, item);
  SetEditMenuItemText(list, item);
}

std::int32_t PayEmployeeWindow::SetEraseItemText(sys::CString& text) {
  SetEditItemOfState(kTexts, kEditItemBase, State(), &text);
  return 1;
}

bool PayEmployeeWindow::DeleteOrReverse() {
  CommitCurrentField(0);
  ProgramFailureFlag = 0;
  PaycheckModel& m = Model();
  switch (State()) {
    case kPaycheckStateChangeable:
      if (!RecordedPaycheck_Delete(m)) return false;
      Close(true);
      return true;
    case kPaycheckStateFixed:
      if (RecordedPaycheck_UsesTimesheets(m.recordedId)) {
        AlertFromStringList(kTexts, kTimesheetReversalItem);
        return false;
      }
      if (GetTransactionFirstLine(m.recordedId) != m.recordedId ||
          IsTransactionChangeable(kRecordTypeJournal, m.recordedId) != 0) {
        PostAppEvent(7, kPayEmployeeWindowKind);
        ProgramFailureFlag = 1;
        return false;
      }
      RecordedPaycheck_PrepareReversal(&m, Lines());
      changed_ = true;
      RefreshAll();
      BeginEditField(kPayDateField);
      return true;
    default:
      if (State() == kPaycheckStateReversal && m.reference != ChequeNumberPlaceholder()) {
        ReleaseDocumentNumber(kDocumentJournal, m.reference.c_str());
      }
      Close(true);
      return true;
  }
}

std::int32_t PayEmployeeWindow::Revert() { return DeleteOrReverse() ? 1 : 0; }

std::int32_t PayEmployeeWindow::OnRecap(std::int32_t query) {
  if (query != 0) return LineCount(Lines()) > 0 ? 1 : 0;
  CommitCurrentField(1);
  ProgramFailureFlag = 0;
  return PaycheckModel_BuildRecap(Model(), Lines()) ? 1 : 0;
}

bool PayEmployeeWindow::Print() {
  if (IsCommandRestricted(kPayrollMenu, kPrintPaychecksItem)) {
    AlertFromStringList(kTexts, kPrintRestrictedItem);
    return false;
  }
  const PaycheckModel& m = Model();
  if (LineCount(Lines()) > 0 && !m.chequeFlag) {
    AlertFromStringList(kTexts, kNotChequeItem);
    return false;
  }
  if (CommitCurrentField(1) == 0) return false;
  std::int32_t record = Recorded() ? m.recordedId : 0;
  if (Recorded() && changed_) {
    if (!ElectronicSetupPasses()) return false;
    ProgramFailureFlag = 0;
    if (!BeginUpdate()) return false;
    record = RecordedPaycheck_SaveChanges(&Model(), Lines());
    EndUpdate();
    if (ProgramFailureFlag != 0) record = 0;
    if (record != 0) changed_ = false;
  }
  if (record == 0) {
    AlertFromStringList(kTexts, kNotChequeItem);
    ProgramFailureFlag = 1;
    return false;
  }
  SetUserDisplayOption(kUserDisplayPrinting, kPrintingFromPaycheck, false);
  PrintFormThroughServices(kChequeFormType, record);
  return true;
}

bool PayEmployeeWindow::OpenLineDetail(std::int32_t line) {
  const TransactionLine* l = LineAt(line);
  if (l == nullptr || !IsCategoryLine(*l)) return false;
  currentLine_ = line;
  StagedLineDetail staged;
  staged.line = line;
  staged.employee = Model().employee;
  staged.category = l->payrollCategory;
  if (l->payrollDetail != nullptr) {
    staged.detail = *l->payrollDetail;
  } else {
    staged.detail.valueP = Model().periodStart;
    staged.detail.valueQ = Model().periodEnd;
    staged.detail.quantity = l->quantity;
  }
  // A line whose hours cell takes no hours (a salary) keeps its hours: its
  // amount is not worked out from them.
  const bool hoursKept = State() == kPaycheckStateNew && !CellEnabled(line, kPayColumnHours);
  const std::int32_t mode = hoursKept ? kLineDetailHoursKept : State();
  StageLineDetail(staged, mode);
  PostRegistryCommand(kLineDetailKind, mode);
  return true;
}

// The detail the line detail window handed back, when it was not dropped.
void PayEmployeeWindow::TakeLineDetail() {
  if (StagedLineDetailMode() < 0) return;
  const StagedLineDetail staged = StagedDetail();
  ClearStagedLineDetail();
  if (PayEmployee_TakeLineDetail(&Model(), Lines(), staged.line, staged.detail)) {
    FollowAmount(Lines()[staged.line]);
    MarkChanged();
  }
  RefreshAll();
}

bool PayEmployeeWindow::OpenJobAllocation(std::int32_t line) {
  const TransactionLine* l = LineAt(line);
  const bool mayTakeJob = l != nullptr && IsCategoryLine(*l) &&
                          PayrollCategory_GetTypeCode(l->payrollCategory) != payroll_category::kAccruals &&
                          l->account != 0;
  if (!mayTakeJob) return false;
  currentLine_ = line;
  StageJobAllocation(line, l->jobAllocations, GetLineAmount(*l));
  PostRegistryCommand(kJobAllocationKind, State() == kPaycheckStateNew ? 0 : 1);
  return true;
}

bool PayEmployeeWindow::OpenPaymentDetails() {
  PaycheckModel& m = Model();
  if (m.payMethod != kPayMethodElectronic) return false;
  GivePaymentDetailsTheNetPay();
  StagePaycheckDetails(*m.paymentDetails);
  const bool editable = State() == kPaycheckStateNew || State() == kPaycheckStateChangeable;
  PostRegistryCommand(kPaycheckDetailsKind, editable ? 1 : 0);
  return true;
}

// An electronic paycheck without payment details takes the card's.
void PayEmployeeWindow::GivePaymentDetailsTheNetPay() {
  PaycheckModel& m = Model();
  if (m.paymentDetails == nullptr) {
    m.paymentDetails = std::make_unique<BankDetails>(0);
    m.paymentDetails->LoadFromCard(m.employee, 0);
  }
  m.paymentDetails->SetTotal(RoundToDecimals(2, NetPay()));
  PaycheckDetails_SplitDeposits(m.paymentDetails.get());
}

void PayEmployeeWindow::TakePaymentDetails(const BankDetails& details) {
  PaycheckModel& m = Model();
  if (m.paymentDetails == nullptr) return;
  *m.paymentDetails = details;
  MarkChanged();
  RefreshAll();
}

void PayEmployeeWindow::TakeJobAllocation() {
  TransactionLine* l = LineAt(StagedJobs().line);
  if (l == nullptr || State() != kPaycheckStateNew) return;
  DisposeAndClear(&l->jobAllocations);
  l->jobAllocations = JobAllocation_Export(StagedJobs().allocation);
  MarkChanged();
  RefreshAll();
}

std::int32_t PayEmployeeWindow::OnPrint() { return Print() ? 1 : 0; }

std::int32_t PayEmployeeWindow::OnItemHit(win::HWND control) {
  switch (GetControlId(control)) {
    case kPayOkButton: Ok(); return 1;
    case kPayCancelButton: Cancel(); return 1;
    case kPayPrintButton: Print(); return 1;
    case kPayLineDetailButton:
      if (CommitCurrentField(1) != 0) OpenLineDetail(currentLine_);
      return 1;
    case kPayJobsButton:
      if (CommitCurrentField(1) != 0) OpenJobAllocation(currentLine_);
      return 1;
    case kPayPaymentDetailsButton:
      if (CommitCurrentField(1) != 0) OpenPaymentDetails();
      return 1;
    case kPayPrintedBox:
      if (LineCount(Lines()) == 0 || State() == kPaycheckStateReversal) return 1;
      Model().printed = !Model().printed;
      if (State() != kPaycheckStateNew) MarkChanged();
      RefreshFields();
      return 1;
    default: return WindowController::OnItemHit(control);
  }
}

// A recorded paycheck taken out or changed elsewhere, or whose
// changeability changed, closes the window with a message.
std::int32_t PayEmployeeWindow::OnRefresh() {
  if (CurrentSlot() == nullptr || !Recorded()) return 0;
  const std::int32_t first = Model().recordedId;
  const bool gone = GetTransactionFirstLine(first) != first;
  const bool changeable = !gone && IsTransactionChangeable(kRecordTypeJournal, first) != 0;
  if (gone || changeable != (State() == kPaycheckStateChangeable)) {
    ShowOptionalListMessage(kTexts, kChangedElsewhereItem, kPayEmployeeWindowKind, 0);
    Close(true);
    return 1;
  }
  RefreshAll();
  return 1;
}

// A changed paycheck is let go only when the user agrees; a new unchanged
// one stays for the run to take back, any other is freed.
std::int32_t PayEmployeeWindow::OnClose() {
  if (!closeWithoutAsking_ && !MayCloseEntryWindow(*this, changed_, Recorded())) {
    ReopenEditAfterRefusedClose(*this);
    return 0;
  }
  if (closeWithoutAsking_ || changed_ || State() != kPaycheckStateNew) PayEmployee_FreePaycheck();
  changed_ = false;
  closeWithoutAsking_ = false;
  return WindowController::OnClose();
}

void PayEmployee_TakeLineDetailBack() {
  if (IsKindOpen(kPayEmployeeWindowKind)) Controller()->TakeLineDetail();
}

void PayEmployee_TakeJobAllocationBack() {
  if (IsKindOpen(kPayEmployeeWindowKind)) Controller()->TakeJobAllocation();
}

void PayEmployee_TakePaymentDetailsBack(const BankDetails& details) {
  if (IsKindOpen(kPayEmployeeWindowKind)) Controller()->TakePaymentDetails(details);
}

namespace {
PayRunWorkingPaycheck WorkingPaycheckForRun() { return {PayEmployee_WorkingPaycheck(), PayEmployee_WorkingLines()}; }
}  // namespace

// The run's lines open here and the run takes the working paycheck back.
void RegisterPayEmployeeClass() {
  SetPayRunLineHandOff(PayEmployee_OpenRunLine);
  SetPayRunWorkingSource(WorkingPaycheckForRun);
  RegisterKindProc(kOpenTable, kPayEmployeeWindowKind, [](std::int32_t) { Controller()->OnOpen(); });
  RegisterKindProc(kOpenWithValueTable, kPayEmployeeWindowKind,
                   [](std::int32_t parameter) { Controller()->OnOpenWithRecord(parameter, 1); });
  RegisterKindProc(kPrintProcedureTable, kPayEmployeeWindowKind, [](std::int32_t) {
    if (IsKindOpen(kPayEmployeeWindowKind)) Controller()->Print();
  });
}

