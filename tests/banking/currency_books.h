// Books kept in more than one currency for the banking tests: multiple
// currencies on with the first currency made local, a foreign currency with
// two bank accounts kept in it sharing an exchange account, and an expense
// account with its own; accounts are changed in place as another window
// would.
#pragma once

#include <cstdint>

#include "bank_fixture.h"
#include "data/preferences.h"
#include "objects/currency_cache.h"
#include "objects/currency_records.h"
#include "test_currencies.h"

namespace bankingtest {

// Makes a currency at the rate; the first one made becomes the local one.
inline std::int32_t MakeCurrency(const char* code, double rate) { return MakeTestCurrency(code, rate); }

template <typename T>
void SetAccount(std::int32_t account, int offset, T value) {
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, account, account::kSize);
  PutField<T>(r, offset, value);
  MarkRecordChanged(kRecordTypeAccount * 525, account);
  ReleaseRecord(kRecordTypeAccount, account);
}

inline void KeepIn(std::int32_t account, std::int32_t currency, std::int32_t exchange) {
  SetAccount(account, account::kCurrency, currency);
  SetAccount(account, account::kExchangeAccount, exchange);
}

// Multiple currencies on, the dollar local and the pound at 1.5; answers
// the pound.
inline std::int32_t StartCurrencies() {
  RegisterCurrencyHooks();
  EXPECT_TRUE(BeginUpdate());
  SetPreferenceFlag(kPrefMultiCurrency, 1);
  EndUpdate();
  LoadLocalCurrencyId();
  MakeCurrency("USD", 1);
  const std::int32_t gbp = MakeCurrency("GBP", 1.5);
  LoadLocalCurrencyId();
  return gbp;
}

struct ForeignBooks {
  std::int32_t currency = 0;
  std::int32_t bankExchange = 0, bank = 0, bank2 = 0, expenseExchange = 0, expense = 0;
};

// The foreign currency at 1.25 with its accounts, numbered from
// 1150 + offset and 6150 + offset, each made by the fixture's maker.
template <typename MakeAccount>
ForeignBooks MakeForeignBooks(const char* code, std::int32_t offset, MakeAccount make) {
  ForeignBooks b;
  b.currency = MakeCurrency(code, 1.25);
  EXPECT_TRUE(BeginUpdate());
  b.bankExchange = make(0, 1190 + offset, false);
  b.bank = make(0, 1150 + offset, false);
  b.bank2 = make(0, 1160 + offset, false);
  b.expenseExchange = make(5, 6190 + offset, false);
  b.expense = make(5, 6150 + offset, false);
  for (const std::int32_t bank : {b.bank, b.bank2}) {
    SetAccount(bank, account::kBanking, std::int16_t{1});
    KeepIn(bank, b.currency, b.bankExchange);
  }
  KeepIn(b.expense, b.currency, b.expenseExchange);
  EndUpdate();
  return b;
}

}  // namespace bankingtest
