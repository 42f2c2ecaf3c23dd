// The fixture of the payment tests: the chart fixture's company (fiscal
// year 2025) with every account a payment posts to linked, a customer and a
// vendor, invoices and bills recorded through the sale and purchase
// recording, and readers of document balances and journal sums.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/record_navigation.h"
#include "data/updates.h"
#include "ledger/chart_fixture.h"
#include "objects/document_numbers.h"
#include "objects/currency_cache.h"
#include "objects/currency_records.h"
#include "objects/linked_accounts.h"
#include "objects/record_fields.h"
#include "objects/record_list_documents.h"
#include "trade/payment_application.h"
#include "trade/sale_purchase_recording.h"
#include "test_currencies.h"

namespace tradetest {

enum PaymentRole {
  kBank,
  kUndeposited,
  kReceivables,
  kPayables,
  kSaleDeposits,
  kPurchaseDeposits,
  kSaleDiscounts,
  kPurchaseDiscounts,
  kSaleFinance,
  kPurchaseFinance,
  kIncome,
  kExpense,
  kPaymentRoleCount
};

// A new customer (side 0) or vendor (side 1) card.
inline std::int32_t NewPaymentCard(std::int32_t side) {
  EXPECT_TRUE(BeginUpdate());
  std::int32_t id = 0;
  NewRecord(kRecordTypeCard, static_cast<std::int16_t>(card::kCustomer + side), &id);
  UseRecordAtLeast(kRecordTypeCard, id, card::kSize);
  ReleaseRecord(kRecordTypeCard, id);
  EndUpdate();
  return id;
}

// Records an invoice (side 0) or bill (side 1) of the total on one line of
// the account, with early-payment terms of percent in days; an order with
// order set; in the currency given. Gives its id.
inline std::int32_t RecordDocument(std::int32_t side, std::int32_t card, std::int32_t account, double total,
                                   DayNumber date, double percent = 0, std::int16_t days = 0, bool order = false,
                                   const TransactionCurrency& currency = TransactionCurrency{}) {
  SalePurchaseDocument d;
  SalePurchaseHeader& h = d.header;
  h.IsPurchase = side;
  h.CardId = card;
  h.Date = date;
  h.SourceKind = 26 + side;
  h.DocumentStage = order ? kStageOrder : kStageInvoice;
  h.Uninvoiced = order ? 1 : 0;
  h.Subtotal = side == 0 ? total : -total;
  h.TermsDiscountPercent = percent;
  h.TermsDiscountDays = days;
  h.TermsBalanceDueDays = 30;
  std::strcpy(h.DocumentNumber, SalePurchaseNumber_Next(side).c_str());
  SalePurchaseLine line;
  line.AccountId = account;
  line.Amount = h.Subtotal;
  d.lines = {line};
  std::int32_t id = 0;
  EXPECT_EQ(SalePurchase_Record(&d, currency, &id), kRecorded);
  return id;
}

// A currency record; the first one made becomes the local currency.
inline std::int32_t MakeCurrency(const char* code, double rate) { return MakeTestCurrency(code, rate); }

inline void SetCurrencyRate(std::int32_t currency, double rate) {
  EXPECT_TRUE(CurrencyRecordObject(currency).SetRate(rate));
  FlushCurrencyCache();
}

// Inside the caller's update: the account is kept in the currency with the
// exchange account as its local counterpart.
inline void KeepAccountIn(std::int32_t account, std::int32_t currency, std::int32_t exchange, bool bank) {
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, account, account::kSize);
  PutField<std::int32_t>(r, account::kCurrency, currency);
  PutField<std::int32_t>(r, account::kExchangeAccount, exchange);
  if (bank) PutField<std::int16_t>(r, account::kBanking, 1);
  ReleaseRecord(kRecordTypeAccount, account);
}

// Inside the caller's update: the currency's accounts of the per-currency
// roles, as (role, account) pairs.
inline void LinkCurrencyRoles(std::int32_t currency, const std::vector<std::pair<std::int32_t, std::int32_t>>& roles) {
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeCurrency, currency, currency::kFlags + 2);
  for (const auto& [role, account] : roles) PutField<std::int32_t>(r, currency::kAccounts + 4 * (role - 6), account);
  ReleaseRecord(kRecordTypeCurrency, currency);
}

inline void KeepCardIn(std::int32_t card, std::int32_t currency) {
  EXPECT_TRUE(BeginUpdate());
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeCard, card, card::kSize);
  PutField<std::int32_t>(r, card::kCurrency, currency);
  ReleaseRecord(kRecordTypeCard, card);
  EndUpdate();
}

// Multiple currencies end with the test: the local currency is cached
// program-wide and the next test's file has none.
inline void ForgetCurrencies() {
  EXPECT_TRUE(BeginUpdate());
  SetLocalCurrencyId(0);
  EndUpdate();
  FlushCurrencyCache();
}

// An account's sum in a journal map, 0 when it has no line.
inline long Sum(const std::map<std::int32_t, long>& journal, std::int32_t account) {
  const auto found = journal.find(account);
  return found == journal.end() ? 0 : found->second;
}

class PaymentTest : public ledgertest::ChartTest {
 protected:
  void SetUp() override {
    ChartTest::SetUp();
    InstallDocumentListCases();
    ASSERT_TRUE(BeginUpdate());
    for (int r = 0; r < kPaymentRoleCount; ++r) accounts_[r] = Make(r == kIncome ? 4 : r == kExpense ? 5 : 0, 1000 + r, false);
    const std::int32_t bank = accounts_[kBank];
    std::uint8_t* a = UseRecordAtLeast(kRecordTypeAccount, bank, account::kSize);
    PutField<std::int16_t>(a, account::kBanking, 1);
    ReleaseRecord(kRecordTypeAccount, bank);
    const struct {
      std::int32_t role;
      PaymentRole account;
    } links[] = {{4, kUndeposited},     {6, kReceivables},    {7, kBank},           {9, kSaleDeposits},
                 {10, kSaleDiscounts},  {11, kSaleFinance},   {12, kPayables},      {13, kBank},
                 {16, kPurchaseDeposits}, {17, kPurchaseDiscounts}, {18, kPurchaseFinance}};
    for (const auto& link : links) SetCompanyLinkedAccount(link.role, accounts_[link.account]);
    EndUpdate();
    customer_ = NewCard(0);
    vendor_ = NewCard(1);
  }

  static std::int32_t NewCard(std::int32_t side) { return NewPaymentCard(side); }

  std::int32_t Document(std::int32_t side, std::int32_t card, double total, DayNumber date, double percent = 0,
                        std::int16_t days = 0, bool order = false) {
    return RecordDocument(side, card, accounts_[side == 0 ? kIncome : kExpense], total, date, percent, days, order);
  }

  static PaymentDocument Read(std::int32_t document) { return PaymentDocument_Read(document); }

  // Signed journal sums per account (debits positive), in cents.
  static std::map<std::int32_t, long> Journal() {
    std::map<std::int32_t, long> sums;
    for (std::int32_t id = FirstRecordId(kRecordTypeJournal, 1); id != 0; id = NextRecordId(kRecordTypeJournal, 1)) {
      const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, id, journal::kSize);
      sums[GetField<std::int32_t>(r, journal::kAccount)] += std::lround(journal::SignedAmount(r) * 100);
      ReleaseRecord(kRecordTypeJournal, id);
    }
    return sums;
  }

  // The number of transactions (distinct set ids) in the journal.
  static std::size_t TransactionCount() {
    std::map<std::int32_t, int> sets;
    for (std::int32_t id = FirstRecordId(kRecordTypeJournal, 1); id != 0; id = NextRecordId(kRecordTypeJournal, 1)) {
      const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, id, journal::kSize);
      ++sets[GetField<std::int32_t>(r, journal::kSetId)];
      ReleaseRecord(kRecordTypeJournal, id);
    }
    return sets.size();
  }

  static DayNumber June(int day) { return DayNumberOf(2025, 6, day); }

  struct Euros {
    std::int32_t currency, exchange, bank, receivables, payables;
  };
  // Dollars become the local currency and euros a second one: a local
  // exchange account, and a euro bank, receivables and payables each with
  // its local counterpart take the currency's trade and money roles; its
  // other roles stay on this test's local accounts.
  Euros StartEuros() {
    RegisterCurrencyHooks();
    SetFlag(kPrefMultiCurrency, 1);
    LoadLocalCurrencyId();
    MakeCurrency("USD", 1);
    LoadLocalCurrencyId();
    Euros e{};
    e.currency = MakeCurrency("EUR", 1.25);
    EXPECT_TRUE(BeginUpdate());
    e.exchange = Make(4, 4900, false);
    SetCompanyLinkedAccount(kRoleExchange, e.exchange);
    const auto foreign = [&](std::int32_t number, std::int32_t counterpartNumber, bool bank) {
      const std::int32_t counterpart = Make(0, counterpartNumber, false);
      const std::int32_t id = Make(0, number, false);
      KeepAccountIn(id, e.currency, counterpart, bank);
      return id;
    };
    e.bank = foreign(1150, 1190, true);
    e.receivables = foreign(1250, 1290, false);
    e.payables = foreign(2150, 2190, false);
    LinkCurrencyRoles(e.currency, {{6, e.receivables},
                                   {7, e.bank},
                                   {9, accounts_[kSaleDeposits]},
                                   {10, accounts_[kSaleDiscounts]},
                                   {11, accounts_[kSaleFinance]},
                                   {12, e.payables},
                                   {13, e.bank},
                                   {16, accounts_[kPurchaseDeposits]},
                                   {17, accounts_[kPurchaseDiscounts]},
                                   {18, accounts_[kPurchaseFinance]}});
    EndUpdate();
    FlushCurrencyCache();
    return e;
  }

  std::int32_t accounts_[kPaymentRoleCount] = {};
  std::int32_t customer_ = 0;
  std::int32_t vendor_ = 0;
};

}  // namespace tradetest
