// Account walks of the lookup lists that read index keys alone: accounts by
// name within their classification with the flags a list asks for, the
// accounts that a currency record names as one of its linked accounts, and
// the accounts that a tax code names.
//
// Account index 14 key: classification (0), the name twice (2), number
// (66), level (70), currency (72), inactive mark (76), detail flag (78),
// banking flag (80), record id. Index 5 (detail flag, classification,
// number, currency at 8, inactive mark at 12) and index 6 (detail flag, the
// name twice, currency at 66, inactive mark at 70) lead with the detail
// flag. Currency indexes 4 and 10 and tax-code indexes 3 and 4 hold an
// account id alone (not the record id).
#pragma once

#include <cstdint>

struct AccountNameFilter {
  bool activeOnly;
  bool detailOnly;
  bool bankingOnly;
  bool localOnly;
  std::int32_t currency;  // 0: any; else the local one or this one
};
// Every key of index 14 that the filter keeps.
void AppendAccountsByNameFiltered(std::int16_t n, const AccountNameFilter& filter);

// Detail accounts of a non-local currency that a currency record names:
// by name every classification, by number classification 2 only.
void AppendCurrencyLinkedAccounts(std::int16_t n, bool activeOnly, bool nameOrder);
// Active accounts of every classification, by name within classification,
// of a non-local currency that a currency record names.
void AppendAccountsUsedByCurrencies(std::int16_t n);

// Accounts, by number, that a tax code names and whose code is not of
// type 1.
void AppendAccountsWithTaxCodes(std::int16_t n);
