// Key-only account walks of the lookup lists (record_list_accounts.h).
#include "objects/record_list_accounts.h"

#include <cstring>

#include "core/company_links.h"
#include "data/key_walks.h"
#include "data/keys.h"
#include "data/record_navigation.h"
#include "objects/record_fields.h"
#include "objects/record_lists.h"
#include "objects/tax_codes.h"

namespace {

constexpr std::int16_t kAccountsByClassName = 14;
constexpr int kClassNameCurrency = 72;
constexpr int kClassNameInactive = 76;
constexpr int kClassNameDetail = 78;
constexpr int kClassNameBanking = 80;

constexpr std::int16_t kAccountsByDetailNumber = 5;
constexpr int kDetailNumberCurrency = 8;
constexpr int kDetailNumberInactive = 12;
constexpr std::int16_t kAccountsByDetailName = 6;
constexpr int kDetailNameCurrency = 66;
constexpr int kDetailNameInactive = 70;
constexpr std::int16_t kLinkedClassification = 2;

constexpr std::int16_t kCurrencyIndexesNamingAccounts[] = {4, 10};
constexpr std::int16_t kTaxCodeIndexesNamingAccounts[] = {3, 4};
constexpr std::int16_t kExcludedTaxCodeType = 1;

std::int16_t Key16(const std::uint8_t* key, int offset) {
  std::int16_t value;
  std::memcpy(&value, key + offset, 2);
  return value;
}

std::int32_t Key32(const std::uint8_t* key, int offset) {
  std::int32_t value;
  std::memcpy(&value, key + offset, 4);
  return value;
}

bool IsLocal(std::int32_t currency) { return currency == 0 || CompanyIsLocalCurrency(currency) != 0; }

// Walks the keys of the index under the prefix, handing each key and its
// record id to the visitor.
template <typename Visit>
void WalkKeys(std::int16_t type, std::int16_t index, const std::uint8_t* prefix, std::int16_t prefixLength,
              Visit visit) {
  const std::int16_t flags = kKeyPrefixNative | kKeyResultNative;
  std::uint8_t key[kKeyBufferSize] = {};
  std::int16_t length = kKeyBufferSize;
  std::int32_t found = FindByKey(type, index, flags, prefix, prefixLength, kRelationEqual, key, &length, nullptr);
  while (found != 0) {
    std::int32_t id = 0;
    if (KeyBufferRecordId(type, index, key, &id) != 0 && id != 0) visit(key, id);
    length = kKeyBufferSize;
    found = FindNextKeyMatch(type, index, flags, prefix, prefixLength, kRelationEqual, key, &length, nullptr);
  }
}

// These indexes end without the record id, so the record is found and
// released.
bool NamedByKeyOf(std::int16_t type, const std::int16_t (&indexes)[2], std::int32_t account, std::int32_t* record) {
  for (const std::int16_t index : indexes) {
    *record = FindRecordId(type, index, reinterpret_cast<const std::uint8_t*>(&account), 4, kRelationEqual);
    if (*record != 0) return true;
  }
  return false;
}

bool NamedByCurrency(std::int32_t account) {
  std::int32_t currency = 0;
  return NamedByKeyOf(kRecordTypeCurrency, kCurrencyIndexesNamingAccounts, account, &currency);
}

}  // namespace

void AppendAccountsByNameFiltered(std::int16_t n, const AccountNameFilter& filter) {
  WalkKeys(kRecordTypeAccount, kAccountsByClassName, nullptr, 0, [&](const std::uint8_t* key, std::int32_t id) {
    const std::int32_t currency = Key32(key, kClassNameCurrency);
    if (filter.activeOnly && Key16(key, kClassNameInactive) != 0) return;
    if (filter.detailOnly && Key16(key, kClassNameDetail) == 0) return;
    if (filter.bankingOnly && Key16(key, kClassNameBanking) == 0) return;
    if (filter.localOnly && !IsLocal(currency)) return;
    if (filter.currency != 0 && !IsLocal(currency) && currency != filter.currency) return;
    AppendToRecordList(n, id);
  });
}

void AppendCurrencyLinkedAccounts(std::int16_t n, bool activeOnly, bool nameOrder) {
  const std::int16_t detail = 1;
  std::uint8_t prefix[4];
  std::memcpy(prefix, &detail, 2);
  std::memcpy(prefix + 2, &kLinkedClassification, 2);
  const std::int16_t index = nameOrder ? kAccountsByDetailName : kAccountsByDetailNumber;
  const int currencyAt = nameOrder ? kDetailNameCurrency : kDetailNumberCurrency;
  const int inactiveAt = nameOrder ? kDetailNameInactive : kDetailNumberInactive;
  WalkKeys(kRecordTypeAccount, index, prefix, nameOrder ? 2 : 4, [&](const std::uint8_t* key, std::int32_t id) {
    if (Key32(key, currencyAt) == 0 || (activeOnly && Key16(key, inactiveAt) != 0)) return;
    if (NamedByCurrency(id)) AppendToRecordList(n, id);
  });
}

void AppendAccountsUsedByCurrencies(std::int16_t n) {
  WalkKeys(kRecordTypeAccount, kAccountsByClassName, nullptr, 0, [n](const std::uint8_t* key, std::int32_t id) {
    if (Key32(key, kClassNameCurrency) == 0 || Key16(key, kClassNameInactive) != 0) return;
    if (NamedByCurrency(id)) AppendToRecordList(n, id);
  });
}

void AppendAccountsWithTaxCodes(std::int16_t n) {
  WalkKeys(kRecordTypeAccount, kAccountsByDetailNumber, nullptr, 0, [n](const std::uint8_t*, std::int32_t id) {
    std::int32_t code = 0;
    if (NamedByKeyOf(kRecordTypeTaxCode, kTaxCodeIndexesNamingAccounts, id, &code) &&
        GetTaxCodeType(code) != kExcludedTaxCodeType) {
      AppendToRecordList(n, id);
    }
  });
}
