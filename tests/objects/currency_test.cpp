// Currency records, the currency cache and the transaction currency on a
// real company file: the field rules of a currency, the local currency's
// defaults, the conversions against exact decimal arithmetic, replacing a
// stored transaction currency, and the currency of records that name others.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/string_lists.h"
#include "data/engine_errors.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/updates.h"
#include "objects/currency_cache.h"
#include "objects/currency_fields.h"
#include "objects/posting_fixture.h"
#include "objects/record_fields.h"
#include "objects/transaction_currency.h"
#include "sys/codepage.h"
#include "windows/event_queues.h"
#include "windows/field_validation.h"

namespace {

std::vector<std::int16_t> shownAlerts;
std::int16_t RecordAlert(std::int16_t alertId) {
  shownAlerts.push_back(alertId);
  return 1;
}

// Rounds n / d half away from zero, in integers: the exact decimal result
// the program's doubles must reach.
std::int64_t RoundedQuotient(__int128 n, __int128 d) {
  const bool negative = (n < 0) != (d < 0);
  if (n < 0) n = -n;
  if (d < 0) d = -d;
  const __int128 q = (2 * n + d) / (2 * d);
  return static_cast<std::int64_t>(negative ? -q : q);
}

class CurrencyTest : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    objectstest::ObjectsTest::SetUp();
    shownAlerts.clear();
    SetAlertResponder(RecordAlert);
    LoadLocalCurrencyId();
    FlushCurrencyCache();
  }
  void TearDown() override {
    FlushCurrencyCache();
    SetAlertResponder(nullptr);
    ProgramFailureFlag = 0;
    sys::SetACP(1252);
    objectstest::ObjectsTest::TearDown();
  }
  // A currency made as the currency window makes one; the first is local.
  static std::int32_t MakeCurrency(const char* code, double rate, std::int32_t decimals = 2) {
    CurrencyRecordObject made(0);
    EXPECT_TRUE(made.SetCode(code));
    made.SetDecimals(decimals);
    made.SetName(code);
    const std::int32_t id = made.Create();
    EXPECT_NE(id, 0);
    if (GetLocalCurrencyId() == 0) {
      EXPECT_TRUE(BeginUpdate());
      SetLocalCurrencyId(id);
      EndUpdate();
    } else {
      EXPECT_TRUE(CurrencyRecordObject(id).SetRate(rate));
    }
    return id;
  }
  static std::int32_t MakeRecord(std::int16_t type, std::int16_t kind, std::int32_t size, int offset, std::int32_t value) {
    EXPECT_TRUE(BeginUpdate());
    std::int32_t id = 0;
    NewRecord(type, kind, &id);
    std::uint8_t* r = UseRecordAtLeast(type, id, size);
    PutField<std::int32_t>(r, offset, value);
    MarkRecordChanged(type * 525, id);
    ReleaseRecord(type, id);
    EndUpdate();
    return id;
  }
};

TEST_F(CurrencyTest, WithoutCurrencyRecordsEveryQuestionAnswersLocal) {
  CurrencyObject* local = GetCurrencyObject(77);
  EXPECT_EQ(local, GetLocalCurrencyObject());
  EXPECT_EQ(local->GetId(), 0);
  EXPECT_EQ(local->GetName(true), GetIndString(kCurrencyMessageList, 29));
  EXPECT_FALSE(local->GetName(true).IsEmpty());
  EXPECT_TRUE(local->GetCode().IsEmpty());
  EXPECT_EQ(local->GetRate(), 1.0);
  EXPECT_TRUE(IsLocalCurrency(77));
  SetFlag(kPrefMultiCurrency, 1);
  EXPECT_FALSE(IsLocalCurrency(77));
  EXPECT_TRUE(IsLocalCurrency(0));
}

TEST_F(CurrencyTest, CodesAreThreeLettersUpperCasedAndUnique) {
  const std::int32_t usd = MakeCurrency("usd", 1);
  EXPECT_EQ(CurrencyRecordObject(usd).GetCode(), "USD");
  EXPECT_EQ(FindCurrencyByCode("Usd", true), usd);
  struct Case {
    const char* code;
    std::int32_t error;
  } cases[] = {{"EU", currency_error::kCodeLength}, {"EURO", currency_error::kCodeLength},
               {"usd", currency_error::kDuplicateCode}, {"eur", 0}};
  for (const Case& c : cases) {
    CurrencyRecordObject made(0);
    EXPECT_EQ(made.SetCode(c.code), c.error == 0) << c.code;
    EXPECT_EQ(made.GetError(), c.error) << c.code;
  }
}

// A rate of 0 or below used to be stored and later divided by.
TEST_F(CurrencyTest, RatesMustBeAboveZeroAndBelowAMillion) {
  MakeCurrency("USD", 1);
  const std::int32_t eur = MakeCurrency("EUR", 1.08);
  struct Case {
    double rate;
    bool accepted;
  } cases[] = {{999999.999999, true}, {1000000, false}, {0, false}, {-1.5, false}, {0.000001, true}};
  for (const Case& c : cases) {
    CurrencyRecordObject currency(eur);
    EXPECT_EQ(currency.SetRate(c.rate), c.accepted) << c.rate;
    EXPECT_EQ(currency.GetError(), c.accepted ? 0 : currency_error::kRate) << c.rate;
  }
  EXPECT_EQ(CurrencyRecordObject(eur).GetRate(), 0.000001);
  CurrencyRecordObject local(GetLocalCurrencyId());
  EXPECT_FALSE(local.SetRate(2));
  EXPECT_EQ(local.GetError(), currency_error::kLocalRate);
  TransactionCurrency window;
  window.currency = eur;
  EXPECT_FALSE(TransactionCurrency_SetRate(&window, 0, false));
  EXPECT_FALSE(TransactionCurrency_SetRate(&window, -2, false));
  EXPECT_EQ(window.rate, 1.0);
  EXPECT_TRUE(TransactionCurrency_SetRate(&window, 1.25, false));
}

TEST_F(CurrencyTest, ForeignDecimalsNeverExceedTheLocalOnes) {
  const std::int32_t usd = MakeCurrency("USD", 1, 2);
  const std::int32_t jpy = MakeCurrency("JPY", 0.0067, 0);
  CurrencyRecordObject yen(jpy);
  EXPECT_FALSE(yen.SetDecimals(3));
  EXPECT_EQ(yen.GetError(), currency_error::kDecimals);
  EXPECT_TRUE(yen.SetDecimals(2));
  CurrencyRecordObject local(usd);
  EXPECT_FALSE(local.SetDecimals(1));
  EXPECT_EQ(local.GetError(), currency_error::kDecimals);
  EXPECT_TRUE(local.SetDecimals(3));
}

// Names used to fill the whole field, leaving no terminator; a double-byte
// character must not be split either.
TEST_F(CurrencyTest, TextsAreCutToTheFieldLessItsTerminator) {
  const std::int32_t usd = MakeCurrency("USD", 1);
  CurrencyRecordObject currency(usd);
  EXPECT_TRUE(currency.SetName("A very long currency name that runs on and on"));
  EXPECT_EQ(currency.GetName(true).GetLength(), currency::kNameLength - 1);
  EXPECT_TRUE(currency.SetSymbol("ABCDEFGHIJ"));
  EXPECT_EQ(currency.GetSymbol(), "ABCDEFG");
  sys::SetACP(936);
  const char symbol[] = {'A', 'B', 'C', 'D', 'E', 'F', '\xB0', '\xA1', 0};
  EXPECT_TRUE(currency.SetSymbol(symbol));
  EXPECT_EQ(currency.GetSymbol(), "ABCDEF");
}

TEST_F(CurrencyTest, ACurrencyInUseCannotBeDeleted) {
  const std::int32_t usd = MakeCurrency("USD", 1);
  const std::int32_t eur = MakeCurrency("EUR", 1.1);
  const std::int32_t gbp = MakeCurrency("GBP", 1.3);
  CurrencyRecordObject local(usd);
  EXPECT_FALSE(local.Delete());
  EXPECT_EQ(local.GetError(), currency_error::kLocalCurrency);
  MakeRecord(kRecordTypeAccount, kKindAccount, account::kSize, account::kCurrency, eur);
  CurrencyRecordObject euro(eur);
  EXPECT_FALSE(euro.Delete());
  EXPECT_EQ(euro.GetError(), currency_error::kUsedByAccount);
  MakeRecord(kRecordTypeTransactionCurrency, transaction_currency::kKind, transaction_currency::kSize,
             transaction_currency::kCurrency, gbp);
  CurrencyRecordObject pound(gbp);
  EXPECT_FALSE(pound.Delete());
  EXPECT_EQ(pound.GetError(), currency_error::kUsedByTransaction);
  const std::int32_t chf = MakeCurrency("CHF", 1.1);
  EXPECT_TRUE(CurrencyRecordObject(chf).Delete());
  EXPECT_EQ(GetKey(kRecordTypeCurrency, chf), 0);
}

// Conversions checked against the exact decimal result: amounts in
// thousandths, rates in millionths, rounded half away from zero.
TEST_F(CurrencyTest, ConversionsRoundLikeExactDecimals) {
  struct Case {
    std::int64_t amountMilli;
    std::int64_t rateMicro;
    std::int32_t decimals;
  } cases[] = {{10125, 1000000, 2}, {10125, 500000, 2}, {-10125, 500000, 2}, {1005, 1000000, 2},
               {333333, 1234567, 2}, {99999, 3, 4},      {1, 1000000, 2},     {7777777, 999999, 0}};
  for (const Case& c : cases) {
    TransactionCurrency currency;
    currency.rate = static_cast<double>(c.rateMicro) / 1e6;
    const double amount = static_cast<double>(c.amountMilli) / 1e3;
    std::int64_t scale = 1;
    for (int i = 0; i < c.decimals; ++i) scale *= 10;
    const std::int64_t expected = RoundedQuotient(static_cast<__int128>(c.amountMilli) * c.rateMicro * scale,
                                                  static_cast<__int128>(1000) * 1000000);
    EXPECT_EQ(TransactionCurrency_ApplyRate(currency, amount, c.decimals), static_cast<double>(expected) / scale)
        << amount << " at " << currency.rate;
  }
  TransactionCurrency half;
  half.rate = 0.5;
  EXPECT_EQ(TransactionCurrency_ApplyRate(half, 10.125, 2), 5.06);
  EXPECT_EQ(TransactionCurrency_ApplyRate(TransactionCurrency{}, 10.125, 2), 10.13);
  EXPECT_EQ(TransactionCurrency_DivideByRate(half, 5.07), 10.14);
  TransactionCurrency none;
  none.rate = 0;
  EXPECT_EQ(TransactionCurrency_DivideByRate(none, 5), 0);
  TransactionCurrency quarter;
  quarter.rate = 0.25;
  EXPECT_EQ(TransactionCurrency_ConvertFrom(quarter, 10.01, half), 20.04);
}

TEST_F(CurrencyTest, RateChangeDifferencesRoundEachSideFirst) {
  struct Case {
    double amount, oldRate, newRate, expected;
  } cases[] = {{100, 1.25, 1.5, 25}, {10.005, 1, 1.5, 5.00}, {33.33, 0.333333, 0.5, 5.56}, {-100, 1.5, 1.25, 25}};
  for (const Case& c : cases) {
    EXPECT_EQ(RateChangeDifference(c.amount, c.oldRate, c.newRate, false), c.expected) << c.amount;
    EXPECT_EQ(RateChangeDifference(c.amount, c.oldRate, c.newRate, true), -c.expected) << c.amount;
  }
}

TEST_F(CurrencyTest, SavingReplacesTheOwnersRecordAndALocalCurrencyKeepsNone) {
  SetFlag(kPrefMultiCurrency, 1);
  MakeCurrency("USD", 1);
  const std::int32_t eur = MakeCurrency("EUR", 1.1);
  TransactionCurrency currency;
  TransactionCurrency_SetCurrency(&currency, eur, true);
  EXPECT_EQ(currency.rate, 1.1);
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t first = TransactionCurrency_SaveFor(&currency, kRecordTypeDocument, 40);
  const std::int32_t second = TransactionCurrency_SaveFor(&currency, kRecordTypeDocument, 40);
  EndUpdate();
  EXPECT_NE(first, 0);
  EXPECT_NE(second, first);
  EXPECT_EQ(GetKey(kRecordTypeTransactionCurrency, first), 0);
  TransactionCurrency stored;
  TransactionCurrency_Construct(&stored, second);
  EXPECT_EQ(stored.currency, eur);
  EXPECT_EQ(stored.rate, 1.1);
  EXPECT_EQ(stored.ownerType, kRecordTypeDocument);
  EXPECT_EQ(stored.ownerId, 40);
  TransactionCurrency_SetCurrency(&currency, 0, true);
  ASSERT_TRUE(BeginUpdate());
  EXPECT_EQ(TransactionCurrency_SaveFor(&currency, kRecordTypeDocument, 40), 0);
  EndUpdate();
  EXPECT_EQ(GetKey(kRecordTypeTransactionCurrency, second), 0);
}

TEST_F(CurrencyTest, RecordsFollowTheRecordsTheyNameToTheirCurrency) {
  SetFlag(kPrefMultiCurrency, 1);
  MakeCurrency("USD", 1);
  const std::int32_t eur = MakeCurrency("EUR", 1.1);
  const std::int32_t euroAccount = MakeRecord(kRecordTypeAccount, kKindAccount, account::kSize, account::kCurrency, eur);
  const std::int32_t stored = MakeRecord(kRecordTypeTransactionCurrency, transaction_currency::kKind,
                                         transaction_currency::kSize, transaction_currency::kCurrency, eur);
  const std::int32_t line = MakeRecord(kRecordTypeJournal, kKindJournalLine, journal::kSize, journal::kAccount, euroAccount);
  EXPECT_EQ(GetRecordCurrency(kRecordTypeJournal, line, false), eur);
  EXPECT_EQ(GetRecordCurrency(kRecordTypeJournal, line, true), 0);
  const std::int32_t document = MakeRecord(kRecordTypeDocument, kKindPurchase, 176, 172, stored);
  EXPECT_EQ(GetDocumentCurrency(document), eur);
  EXPECT_EQ(GetRecordTransactionCurrencyId(kRecordTypeDocument, document), stored);
  EXPECT_TRUE(IsAccountInCurrency(euroAccount, eur, false));
  EXPECT_FALSE(IsAccountInCurrency(euroAccount, 0, true));
  EXPECT_EQ(shownAlerts.size(), 0u);
}

// A transaction-currency record that names itself as its owner used to send
// the question round for ever.
TEST_F(CurrencyTest, ACircularChainReportsTheFileDamaged) {
  SetFlag(kPrefMultiCurrency, 1);
  ASSERT_TRUE(BeginUpdate());
  std::int32_t id = 0;
  NewRecord(kRecordTypeTransactionCurrency, transaction_currency::kKind, &id);
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeTransactionCurrency, id, transaction_currency::kSize);
  PutField<std::int32_t>(r, transaction_currency::kOwnerId, id);
  PutField<std::int16_t>(r, transaction_currency::kOwnerType, kRecordTypeTransactionCurrency);
  MarkRecordChanged(kRecordTypeTransactionCurrency * 525, id);
  ReleaseRecord(kRecordTypeTransactionCurrency, id);
  EndUpdate();
  EXPECT_EQ(GetRecordCurrency(kRecordTypeTransactionCurrency, id, false), 0);
  EXPECT_EQ(ProgramFailureFlag, 1);
  ASSERT_EQ(shownAlerts.size(), 1u);
  EXPECT_EQ(shownAlerts[0], kDamagedFileAlert);
}

TEST_F(CurrencyTest, TheLocalFormatComesFromTheLocalCurrency) {
  SetFlag(kPrefMultiCurrency, 1);
  const std::int32_t usd = MakeCurrency("USD", 1, 3);
  CurrencyRecordObject local(usd);
  EXPECT_TRUE(local.SetSymbol("US$"));
  EXPECT_TRUE(local.SetDecimalSeparator(","));
  FlushCurrencyCache();
  const NumberFormat saved = LocalNumberFormat;
  ApplyLocalCurrencyFormat();
  EXPECT_EQ(LocalNumberFormat.decimals, 3);
  EXPECT_EQ(LocalNumberFormat.currencyText, "US$");
  EXPECT_EQ(LocalNumberFormat.decimalSeparator, ",");
  EXPECT_TRUE(local.SetSymbol("$"));
  EXPECT_EQ(LocalNumberFormat.currencyText, "$");
  LocalNumberFormat = saved;
  EXPECT_EQ(GetCurrencyObject(usd), GetLocalCurrencyObject());
  EXPECT_EQ(CurrencyCacheSize(), 1);
}

TEST_F(CurrencyTest, ACurrencyFieldTakesACurrencyByItsCode) {
  SetFlag(kPrefMultiCurrency, 1);
  MakeCurrency("USD", 1);
  const std::int32_t eur = MakeCurrency("EUR", 1.1);
  EXPECT_EQ(CurrencyField_Handle(1, eur), eur);
  EXPECT_EQ(EditString, "EUR");
  EditString = " eur ";
  EXPECT_EQ(CurrencyField_Handle(0, 0), eur);
  EditString = "";
  EXPECT_EQ(CurrencyField_Handle(0, eur), 0);
  EXPECT_EQ(ProgramFailureFlag, 0);
  EditString = "XYZ";
  EXPECT_EQ(CurrencyField_HandleFilter(0, eur), eur);
  EXPECT_EQ(ProgramFailureFlag, 1);
  ClearAppEventQueues();
}

}  // namespace
