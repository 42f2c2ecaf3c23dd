// The bank account of a batch of checks (batch_bank_account.h).
#include "forms/batch_bank_account.h"

#include "data/record_access.h"
#include "data/record_layout.h"
#include "objects/linked_accounts.h"
#include "objects/record_fields.h"
#include "objects/record_lookup.h"

namespace {

constexpr std::int32_t kPayrollChequeAccountRole = 20;
constexpr std::int32_t kPayablesChequeAccountRole = 13;
constexpr std::int16_t kPayingAccountsLookup = 151;
constexpr std::int16_t kBankAccountsLookup = 11;
constexpr std::uint32_t kVendorPaymentsSource = 2;

bool IsBankAccount(std::int32_t account) {
  const std::uint8_t* r = account != 0 ? UseRecordAtLeast(kRecordTypeAccount, account, account::kSize) : nullptr;
  if (r == nullptr) return false;
  const bool bank = GetField<std::int16_t>(r, account::kBanking) != 0;
  ReleaseRecord(kRecordTypeAccount, account);
  return bank;
}

std::int32_t LinkedChequeAccount(const BatchSelection& s) {
  const std::uint32_t source = ChequeSourceOf(s);
  if (source == kChequeSourcePaychecks) return GetLinkedAccount(kPayrollChequeAccountRole, 0);
  if (source == kVendorPaymentsSource) return GetLinkedAccount(kPayablesChequeAccountRole, 0);
  return 0;
}

}  // namespace

std::int32_t ChooseBatchBankAccount(const BatchSelection& selection) {
  if (IsBankAccount(selection.bankAccountHandOver)) return selection.bankAccountHandOver;
  if (const std::int32_t linked = LinkedChequeAccount(selection); IsBankAccount(linked)) return linked;
  return FirstRecordOfLookups({kPayingAccountsLookup, kBankAccountsLookup});
}
