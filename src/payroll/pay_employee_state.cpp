#include "payroll/pay_employee_state.h"

#include <memory>
#include <optional>

#include "payroll/paycheck_record.h"
#include "payroll/recorded_paycheck.h"
#include "windows/posted_commands.h"

namespace {

struct HeldPaycheck {
  PaycheckModel model;
  TransactionLine* lines = nullptr;
  std::optional<EmployeePaySnapshot> snapshot;
};

HeldPaycheck& Working() {
  static HeldPaycheck held;
  return held;
}

HeldPaycheck& Staged() {
  static HeldPaycheck held;
  return held;
}

void Free(HeldPaycheck* held) {
  TransactionHeader* none = nullptr;
  FreeTransaction(&none, &held->lines);
  held->model = PaycheckModel{};
  held->snapshot.reset();
}

// Every value of the paycheck, its payment details in a block of its own.
void CopyModel(const PaycheckModel& from, PaycheckModel* to) {
  to->payDate = from.payDate;
  to->periodStart = from.periodStart;
  to->periodEnd = from.periodEnd;
  to->payPeriods = from.payPeriods;
  to->employee = from.employee;
  to->payFromAccount = from.payFromAccount;
  to->recordedId = from.recordedId;
  to->reference = from.reference;
  to->memo = from.memo;
  to->payeeAddress = from.payeeAddress;
  to->payeeBlock = from.payeeBlock;
  to->shortText = from.shortText;
  to->trackingCategory = from.trackingCategory;
  to->payMethod = from.payMethod;
  to->chequeFlag = from.chequeFlag;
  to->depositFlag = from.depositFlag;
  to->printed = from.printed;
  to->deliveryStatus = from.deliveryStatus;
  to->mode = from.mode;
  to->frequency = from.frequency;
  to->reviewed = from.reviewed;
  to->baseWageCategory = from.baseWageCategory;
  to->paymentDetails = from.paymentDetails != nullptr ? std::make_unique<BankDetails>(*from.paymentDetails) : nullptr;
  to->calculator = from.calculator;
}

}  // namespace

void PayEmployee_StagePaycheck(const PayRunLine& line) {
  Free(&Staged());
  CopyModel(line.paycheck, &Staged().model);
  Staged().lines = CopyPaycheckLines(line.lines);
  Staged().snapshot = line.snapshot;
}

void PayEmployee_OpenRunLine(const PayRunLine& line) {
  PayEmployee_StagePaycheck(line);
  PostRegistryCommand(kPayEmployeeWindowKind, kShowStagedPaycheck);
}

bool PayEmployee_TakeStaged() {
  if (Staged().lines == nullptr) return false;
  Free(&Working());
  std::swap(Working().model, Staged().model);
  std::swap(Working().lines, Staged().lines);
  std::swap(Working().snapshot, Staged().snapshot);
  Free(&Staged());
  PaycheckModel& model = Working().model;
  model.mode = kPaycheckStateNew;
  model.recordedId = 0;
  model.reviewed = true;
  if (model.reference.empty()) model.reference = ChequeNumberPlaceholder();
  return true;
}

PaycheckModel* PayEmployee_WorkingPaycheck() { return &Working().model; }
TransactionLine** PayEmployee_WorkingLines() { return &Working().lines; }

const EmployeePaySnapshot* PayEmployee_RunSnapshot() {
  return Working().snapshot.has_value() ? &*Working().snapshot : nullptr;
}

void PayEmployeeWindow_SetStandardPay(std::int32_t employee, std::int32_t standardPay) {
  std::optional<EmployeePaySnapshot>& snapshot = Working().snapshot;
  if (employee <= 0 || !snapshot.has_value() || snapshot->employee != employee) return;
  if (Working().model.mode == kPaycheckStateNew) snapshot->standardPay = standardPay;
}

void PayEmployee_FreePaycheck() { Free(&Working()); }
