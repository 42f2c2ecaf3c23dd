// Paycheck checks before recording; see paycheck_checks.h.
#include "payroll/paycheck_checks.h"

#include "core/memory.h"
#include "core/rounding.h"
#include "data/company_record.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "ledger/category_object.h"
#include "objects/change_rules.h"
#include "objects/currency_records.h"
#include "objects/payroll_categories.h"
#include "objects/fiscal_periods.h"
#include "objects/linked_accounts.h"
#include "objects/record_fields.h"
#include "payroll/recorded_paycheck.h"

namespace {

constexpr std::int16_t kPrefElectronicPayments = 958;
constexpr std::int32_t kLinkedElectronicClearing = 3;
constexpr std::int16_t kPrefJobsOnLines = 953;
constexpr std::int16_t kPrefChequeNumbers = 750;
constexpr int kThirdReservedWage = 296 + 4 * 2;
constexpr std::int32_t kModeYearEnd = 4;
constexpr std::int16_t kDateMessageYearEnd = 32;
constexpr std::int16_t kDateMessage = 22;

// Line 0's credit less its debit in cents; false without a line 0.
bool NetPay(const TransactionLine* lines, double* net) {
  if (LineCount(lines) < 1) return false;
  *net = RoundToDecimals(2, lines[0].credit - lines[0].debit);
  return true;
}

bool AccountTakesPostings(std::int32_t account) {
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, account, account::kSize);
  if (r == nullptr) return false;
  const bool takes = GetField<std::int16_t>(r, account::kDetail) != 0 &&
                     IsLocalCurrency(GetField<std::int32_t>(r, account::kCurrency));
  ReleaseRecord(kRecordTypeAccount, account);
  return takes;
}

bool JobUsable(std::int32_t id) {
  const std::uint8_t* r = id > 0 ? UseRecordAtLeast(kRecordTypeJob, id, job::kInactive + 2) : nullptr;
  if (r == nullptr) return false;
  const bool active = GetField<std::uint16_t>(r, job::kInactive) == 0;
  ReleaseRecord(kRecordTypeJob, id);
  return active;
}

// An expense line, or a contribution counted as one, mirrored into the pay.
bool IsMirroredExpenseLine(const TransactionLine& line) {
  if (line.flagI == 0) return false;
  const std::int16_t type = PayrollCategory_GetTypeCode(line.payrollCategory);
  return type == payroll_category::kExpenses ||
         (type == payroll_category::kContributions &&
          PayrollModeIsCounted(PayrollCategory_GetModeBits(line.payrollCategory)));
}

bool NeedsJob(const TransactionLine& line) {
  if (line.jobAllocations != nullptr || line.job != 0) return false;
  if (line.debit == 0 && line.credit == 0 && line.quantity == 0) return false;
  if (PayrollCategory_GetTypeCode(line.payrollCategory) == payroll_category::kAccruals) return false;
  if (IsMirroredExpenseLine(line)) return false;
  return line.payrollCategory != GetCompanyLong(kThirdReservedWage);
}

// Takes the shares of unusable jobs off the line; true when one went.
bool DropUnusableShares(TransactionLine& line) {
  const std::int32_t count = AllocationCount(line.jobAllocations);
  std::int32_t kept = 0;
  for (std::int32_t i = 0; i < count; ++i) {
    if (JobUsable(line.jobAllocations[i].target)) line.jobAllocations[kept++] = line.jobAllocations[i];
  }
  if (kept == count) return false;
  if (kept == 0) {
    DisposeAndClear(&line.jobAllocations);
  } else {
    SetHandleSize(&line.jobAllocations, static_cast<std::int32_t>(kept * sizeof(AllocationEntry)));
  }
  if (kept > 1) line.split = 1;
  return true;
}

}  // namespace

std::int32_t PaycheckCheck_JobsRequired(const TransactionLine* lines, std::int32_t* line) {
  *line = -1;
  if (GetPreferenceFlag(kPrefJobsOnLines) == 0) return 0;
  for (std::int32_t i = 1; i < LineCount(lines); ++i) {
    if (lines[i].payrollCategory <= 0 || !NeedsJob(lines[i])) continue;
    *line = i;
    return 12;
  }
  return 0;
}

std::int32_t PaycheckCheck_DropInactiveJobs(TransactionLine* lines) {
  bool dropped = false;
  for (std::int32_t i = 0; i < LineCount(lines); ++i) dropped = DropUnusableShares(lines[i]) || dropped;
  return dropped ? 27 : 0;
}

std::int32_t PaycheckCheck_Category(const PaycheckModel& model) {
  const bool prompt = CategoryPromptEnabled(true);
  if (model.trackingCategory == 0) return prompt ? 26 : 0;
  if (CategoryExists(model.trackingCategory)) return 0;
  return prompt ? 25 : 24;
}

std::int32_t PaycheckCheck_ChequeNumber(const PaycheckModel& model) {
  if (!model.chequeFlag || model.reference.empty() || model.reference == ChequeNumberPlaceholder()) return 0;
  if (GetPreferenceFlag(kPrefChequeNumbers) == 0 && model.payFromAccount != 0) return 0;
  const std::int32_t self = model.mode == kPaycheckModeChanging ? model.recordedId : 0;
  return IsReferenceNumberUsed(model.payFromAccount, model.reference.c_str(), self) ? 16 : 0;
}

std::int32_t PaycheckCheck_LineAccounts(const TransactionLine* lines) {
  for (std::int32_t i = 1; i < LineCount(lines); ++i) {
    if (lines[i].account != 0 && !AccountTakesPostings(lines[i].account)) return 32;
  }
  return 0;
}

std::int32_t PaycheckCheck_EmployeeExists(const PaycheckModel& model) {
  const std::uint8_t* r =
      model.employee > 0 ? UseRecordAtLeast(kRecordTypeCard, model.employee, card::kRecordLength) : nullptr;
  if (r == nullptr) return 3;
  ReleaseRecord(kRecordTypeCard, model.employee);
  return 0;
}

std::int32_t PaycheckCheck_NetPayNotZero(const TransactionLine* lines) {
  double net = 0;
  return !NetPay(lines, &net) || net == 0 ? 13 : 0;
}

std::int32_t PaycheckCheck_NetPayNotNegative(const TransactionLine* lines) {
  double net = 0;
  return NetPay(lines, &net) && net < 0 ? 11 : 0;
}

std::int32_t PaycheckCheck_ElectronicEnabled(const PaycheckModel& model) {
  return model.payMethod == kPayMethodElectronic && GetPreferenceFlag(kPrefElectronicPayments) == 0 ? 22 : 0;
}

std::int32_t PaycheckCheck_ElectronicSetup(PaycheckModel* model) {
  if (model->payMethod != kPayMethodElectronic) return 0;
  const std::int32_t clearing = GetLinkedAccount(kLinkedElectronicClearing, 0);
  if (clearing == 0) return 8;
  model->payFromAccount = clearing;
  const BankDetails* details = model->paymentDetails.get();
  return details == nullptr || details->count < 1 || details->Validate() != 0 ? 28 : 0;
}

std::int32_t CheckPayrollDate(DayNumber date, std::int32_t mode, bool message) {
  if (!IsDateInCurrentPayrollYear(date)) return 14;
  const std::int32_t dateClass = ClassifyDate(date, false);
  if (dateClass < kDateBeforeFiscalYear || dateClass > kDateLocked) return 0;
  if (message) AlertDateClass(dateClass, mode == kModeYearEnd ? kDateMessageYearEnd : kDateMessage);
  return 28 + dateClass;
}

std::int32_t PaycheckCheck_PayDate(const PaycheckModel& model, bool message) {
  return CheckPayrollDate(model.payDate, model.mode, message);
}
