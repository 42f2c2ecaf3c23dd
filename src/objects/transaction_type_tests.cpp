// Transaction type, status and account tests; see transaction_type_tests.h.
#include "objects/transaction_type_tests.h"

#include "core/alerts.h"
#include "core/rounding.h"
#include "data/record_access.h"
#include "objects/record_fields.h"
#include "objects/transaction_lines.h"

namespace {

constexpr std::int16_t kAccountAlerts = 20007;

}  // namespace

bool TxnType_Is1or3(std::int32_t code) { return code == 1 || code == 3; }

bool IsPostedTransactionType(std::int32_t type, std::int32_t flag, const void* pointer) {
  if (type == 2 || type == 3) return true;
  if (type == 4) return flag != 0;
  return (type == 6 || type == 7) && pointer != nullptr;
}

bool TxnType_Is4or5(std::int32_t type) { return type == 4 || type == 5; }

bool TxnType_IsZeroOr2to5(std::int32_t type) { return type == 0 || (type >= 2 && type <= 5); }

bool TxnType_Is6or7(std::int32_t type) { return type == 6 || type == 7; }

bool Status_IsOrderClass(std::int32_t status) { return status == 1 || status == 5; }

bool Status_IsInvoiceClass(std::int32_t status) { return status >= 2 && status <= 4; }

bool Status_IsUninvoiced(std::int32_t status) { return status < 2 || status == 5; }

std::int16_t Status_DocumentStage(std::int32_t status) {
  if (Status_IsInvoiceClass(status)) return 2;
  return Status_IsOrderClass(status) ? 1 : 0;
}

bool Account_IsUnusable(std::int32_t accountId) {
  const std::uint8_t* r = accountId != 0 ? UseRecordAtLeast(kRecordTypeAccount, accountId, account::kSize) : nullptr;
  if (r == nullptr) return true;
  const bool unusable = GetField<std::int16_t>(r, account::kDetail) == 0;
  ReleaseRecord(kRecordTypeAccount, accountId);
  if (unusable) AlertFromStringList(kAccountAlerts, 39);
  return unusable;
}

bool Account_IsForeignCurrency(std::int32_t accountId) {
  if (!IsMultiCurrencyEnabled()) return false;
  const std::uint8_t* r = accountId != 0 ? UseRecordAtLeast(kRecordTypeAccount, accountId, account::kSize) : nullptr;
  if (r == nullptr) return true;
  const bool foreign = GetField<std::int32_t>(r, account::kCurrency) != 0;
  ReleaseRecord(kRecordTypeAccount, accountId);
  if (foreign) AlertFromStringList(kAccountAlerts, 40);
  return foreign;
}

double Line_SumExtraTax(const double* taxByType) {
  double sum = 0;
  for (int type : {1, 2, 4, 6, 9, 10}) sum += RoundToDecimals(2, taxByType[type]);
  return sum;
}
