// Paycheck checks before recording; see paycheck_checks.h.
#include "payroll/paycheck_checks.h"

#include "core/rounding.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "objects/currency_records.h"
#include "objects/fiscal_periods.h"
#include "objects/record_fields.h"

namespace {

constexpr std::int16_t kPrefElectronicPayments = 958;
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

}  // namespace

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
