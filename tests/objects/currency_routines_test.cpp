// The small currency and tax routines other areas call: amounts of journal
// lines and documents in their own currencies, a window's currency copied
// to another and compared with a stored rate, the check that a transaction
// has at most one threshold line, accounts fit for currencies, and the
// audit entries of the exchange account.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/number_format.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/updates.h"
#include "objects/audit_log.h"
#include "objects/currency_cache.h"
#include "objects/currency_records.h"
#include "objects/multi_currency.h"
#include "objects/posting_fixture.h"
#include "objects/record_fields.h"
#include "objects/tax_code_records.h"
#include "objects/tax_codes.h"
#include "objects/transaction_amounts.h"
#include "objects/transaction_currency.h"
#include "objects/transaction_lines.h"
#include "objects/transaction_windows.h"
#include "win/headless.h"
#include "windows/window_accessors.h"
#include "windows/window_opening.h"
#include "windows/window_test_support.h"

namespace {

std::vector<std::int16_t> alerts;
std::int16_t Answer(std::int16_t alertId) {
  alerts.push_back(alertId);
  return 1;
}

class CurrencyRoutinesTest : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    objectstest::ObjectsTest::SetUp();
    win::headless::Reset();
    ResetWindowTable();
    WindowProcRegistry_Construct();
    InstallDialogManager();
    window_test::MakeFrame();
    alerts.clear();
    SetAlertResponder(Answer);
    LoadLocalCurrencyId();
  }
  void TearDown() override {
    FlushCurrencyCache();
    while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
    WindowProcRegistry_Destruct();
    SetAlertResponder(nullptr);
    FrameWindow = nullptr;
    MdiClientWindow = nullptr;
    win::headless::Reset();
    ProgramFailureFlag = 0;
    objectstest::ObjectsTest::TearDown();
  }
  template <typename Fill>
  static std::int32_t Make(std::int16_t type, std::int16_t kind, std::int32_t size, Fill fill) {
    EXPECT_TRUE(BeginUpdate());
    std::int32_t id = 0;
    NewRecord(type, kind, &id);
    std::uint8_t* r = UseRecordAtLeast(type, id, size);
    fill(r);
    MarkRecordChanged(type * 525, id);
    ReleaseRecord(type, id);
    EndUpdate();
    return id;
  }
  // A stored transaction currency of the currency at the rate.
  static std::int32_t Held(std::int32_t currency, double rate) {
    return Make(kRecordTypeTransactionCurrency, transaction_currency::kKind, transaction_currency::kSize,
                [&](std::uint8_t* r) {
                  PutField<double>(r, transaction_currency::kRate, rate);
                  PutField<std::int32_t>(r, transaction_currency::kCurrency, currency);
                });
  }
  static std::int32_t Line(std::int32_t set, std::int32_t number, double amount, std::uint32_t flags,
                           std::int32_t held) {
    return Make(kRecordTypeJournal, kKindJournalLine, journal::kSize, [&](std::uint8_t* r) {
      PutField<std::int32_t>(r, journal::kSetId, set);
      PutField<std::int32_t>(r, journal::kLineNumber, number);
      PutField<double>(r, journal::kAmount, amount);
      PutField<std::uint32_t>(r, journal::kFlags, flags);
      PutField<std::int32_t>(r, journal::kCurrencyRecord, held);
    });
  }
  static std::int32_t Account(std::int32_t number, std::int32_t currency, std::int32_t exchange) {
    return Make(kRecordTypeAccount, kKindAccount, account::kSize, [&](std::uint8_t* r) {
      PutField<std::int32_t>(r, account::kNumber, number);
      PutField<std::int16_t>(r, account::kDetail, 1);
      PutField<std::int32_t>(r, account::kCurrency, currency);
      PutField<std::int32_t>(r, account::kExchangeAccount, exchange);
    });
  }
};

TEST_F(CurrencyRoutinesTest, JournalLinesAndDocumentsGiveTheirAmountsInTheirCurrencies) {
  ASSERT_TRUE(SetMultiCurrencyEnabled(true));
  const std::int32_t euro = FindCurrencyByCode("EUR", true);
  const std::int32_t held = Held(euro, 1.25);
  const std::int32_t first = Line(40, 0, 100.0, 0, held);
  Line(40, 1, 8.505, journal::kExchangeLine | journal::kCredit, 0);
  const std::int32_t plain = Line(41, 0, 50.0, 0, held);
  Line(41, 1, 5.0, 0, 0);

  sys::CString text = "x";
  EXPECT_DOUBLE_EQ(JournalLine_GetAmount(first, &text, false), 100.0);
  EXPECT_STREQ(text.c_str(), FormatValueByFormat(100.0, euro, 0).c_str()) << "in the line's own currency";
  // Combined with its exchange line on the other side: the difference, in
  // the local format.
  EXPECT_DOUBLE_EQ(JournalLine_GetAmount(first, &text, true), 91.5);
  EXPECT_STREQ(text.c_str(), FormatValueByFormat(91.5, 0, 0).c_str());
  EXPECT_DOUBLE_EQ(JournalLine_GetAmountValue(first, true), 91.5);
  EXPECT_DOUBLE_EQ(JournalLine_GetAmountValue(plain, true), 50.0) << "a following line that is no exchange line";
  EXPECT_DOUBLE_EQ(JournalLine_GetAmountValue(9999, true), 0.0);

  const std::int32_t sale = Make(kRecordTypeDocument, 20, 176, [&](std::uint8_t* r) {
    PutField<double>(r, document::kAmountDue, 10.125);
    PutField<std::int32_t>(r, 172, held);
  });
  EXPECT_DOUBLE_EQ(Document_GetAmount(sale, &text, false), 10.125);
  EXPECT_STREQ(text.c_str(), FormatValueByFormat(10.125, euro, 0).c_str());
  EXPECT_DOUBLE_EQ(Document_GetAmount(sale, &text, true), 12.66) << "10.125 x 1.25 = 12.65625";
  EXPECT_STREQ(text.c_str(), FormatValueByFormat(12.66, 0, 0).c_str());
  EXPECT_DOUBLE_EQ(Document_GetAmount(0, nullptr, true), 0.0);
}

TEST_F(CurrencyRoutinesTest, AWindowsCurrencyIsCopiedAndComparedWithAStoredRate) {
  ASSERT_TRUE(SetMultiCurrencyEnabled(true));
  const std::int32_t euro = FindCurrencyByCode("EUR", true);
  ASSERT_EQ(OpenAppWindow(window_test::kTestKind, window_test::kTestWindow), 1);
  const std::int32_t from = FindWindowSlot(window_test::kTestKind);
  ASSERT_EQ(OpenAppWindow(window_test::kTestKind + 1, window_test::kTestWindow), 1);
  const std::int32_t to = FindWindowSlot(window_test::kTestKind + 1);
  SetWindowCurrency(euro, window_test::kTestKind);
  ASSERT_EQ(GetWindowSlotCurrency(from), euro);
  CopyWindowTransactionCurrency(window_test::kTestKind + 1, from);
  ASSERT_EQ(GetWindowSlotCurrency(to), euro);
  EXPECT_EQ(GetWindowTransactionCurrency(to)->windowKind, window_test::kTestKind + 1);
  EXPECT_EQ(GetWindowTransactionCurrency(to)->rate, GetWindowTransactionCurrency(from)->rate);

  CurrentWindow = from;
  const double rate = GetWindowTransactionCurrency(from)->rate;
  EXPECT_FALSE(IsWindowRateDifferent(Held(euro, rate)));
  EXPECT_TRUE(IsWindowRateDifferent(Held(euro, rate + 0.01)));
  // A window in the local currency holds none to compare.
  SetWindowCurrency(GetLocalCurrencyId(), window_test::kTestKind);
  EXPECT_FALSE(IsWindowRateDifferent(Held(euro, rate + 0.01)));
  CopyWindowTransactionCurrency(window_test::kTestKind + 1, from);
  EXPECT_EQ(GetWindowTransactionCurrency(to), nullptr);
}

TEST_F(CurrencyRoutinesTest, ATransactionHoldsAtMostOneThresholdLine) {
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t plain = objectstest::MakeTaxCode("GST", 9, 10);
  const std::int32_t luxury = objectstest::MakeTaxCode("LCT", 6, 25);
  const std::int32_t both = objectstest::MakeTaxCode("GL", 0, 0);
  objectstest::AddTaxComponent(both, plain, 0);
  objectstest::AddTaxComponent(both, luxury, 1);
  EndUpdate();
  ResetTransactionWindowEntry(kGeneralJournalKind);
  TransactionWindowState* entry = GetTransactionWindowState(kGeneralJournalKind);
  Lines_Insert(&entry->lines, 1);
  Lines_Insert(&entry->lines, 2);
  entry->lines[0].taxCode = plain;
  entry->lines[1].taxCode = luxury;
  entry->lines[2].taxCode = 0;
  struct Case {
    std::int32_t code;
    std::int32_t currentLine;
    bool atMostOne;
  };
  const Case cases[] = {
      {plain, 2, true},    // one threshold line so far
      {luxury, 2, false},  // a second one
      {both, 2, false},    // a consolidated code with a threshold component counts
      {both, 1, true},     // replacing the threshold line itself
      {luxury, 3, false},  // a line being added
      {plain, -1, true},   // no current line
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Transaction_AtMostOneThresholdLine(c.code, kGeneralJournalKind, c.currentLine), c.atMostOne)
        << c.code << " on line " << c.currentLine;
  }
  EXPECT_TRUE(Transaction_AtMostOneThresholdLine(luxury, 26, 0)) << "other kinds";
  ResetTransactionWindowEntry(kGeneralJournalKind);
}

// A threshold code in a window whose foreign transaction has no usable
// exchange rate: the limit cannot be worked out, so nothing is taxed above
// it; a usable rate turns the local threshold into the window's currency.
TEST_F(CurrencyRoutinesTest, AThresholdWithoutAUsableExchangeRateTaxesNothing) {
  ASSERT_TRUE(SetMultiCurrencyEnabled(true));
  const std::int32_t euro = FindCurrencyByCode("EUR", true);
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t plain = objectstest::MakeTaxCode("GST", 9, 10);
  const std::int32_t luxury = objectstest::MakeTaxCode("LCT", 6, 25);
  SetTaxCodeThreshold(luxury, 22000);
  const std::int32_t both = objectstest::MakeTaxCode("GL", 0, 0);
  objectstest::AddTaxComponent(both, plain, 0);
  objectstest::AddTaxComponent(both, luxury, 1);
  EndUpdate();
  ASSERT_EQ(OpenAppWindow(window_test::kTestKind, window_test::kTestWindow), 1);
  CurrentWindow = FindWindowSlot(window_test::kTestKind);
  SetWindowCurrency(euro, window_test::kTestKind);
  ASSERT_NE(GetWindowTransactionCurrency(CurrentWindow), nullptr);
  struct Case {
    double rate;
    double limit;  // 22000 / (rate x 1.1)
    double addedToThreshold;  // 100000 under the threshold code
    double addedToBoth;  // 100000 under the consolidated code
  };
  const Case cases[] = {
      {2.0, 10000, 122500, 132500},
      {0.0, HUGE_VAL, 100000, 110000},
      {-2.0, HUGE_VAL, 100000, 110000},
      {std::nan(""), HUGE_VAL, 100000, 110000},
  };
  for (const Case& c : cases) {
    TransactionCurrency held = *GetWindowTransactionCurrency(CurrentWindow);
    held.rate = c.rate;
    TransactionCurrency_StoreInWindow(held, window_test::kTestKind);
    EXPECT_DOUBLE_EQ(TaxThresholdLimit(luxury), c.limit) << "rate " << c.rate;
    EXPECT_EQ(AddTaxToAmount(100000, luxury), c.addedToThreshold) << "rate " << c.rate;
    EXPECT_EQ(AddTaxToAmount(-100000, luxury), -c.addedToThreshold) << "rate " << c.rate;
    EXPECT_EQ(AddTaxToAmount(100, luxury), 100) << "rate " << c.rate;
    EXPECT_EQ(AddTaxToAmount(100000, both), c.addedToBoth) << "rate " << c.rate;
    EXPECT_EQ(RemoveTaxFromAmountSimple(c.addedToThreshold, luxury, 1.0), 100000) << "rate " << c.rate;
    EXPECT_EQ(RemoveTaxFromAmount(c.addedToBoth, both, 10, nullptr, true, 1.0), 100000) << "rate " << c.rate;
  }
}

TEST_F(CurrencyRoutinesTest, AForeignAccountNeedsAnExchangeAccount) {
  const std::int32_t local = Account(11000, 0, 0);
  EXPECT_TRUE(IsAccountUsableForCurrencies(local, false)) << "multiple currencies off";
  ASSERT_TRUE(SetMultiCurrencyEnabled(true));
  const std::int32_t euro = FindCurrencyByCode("EUR", true);
  const std::int32_t bare = Account(11100, euro, 0);
  const std::int32_t linked = Account(11200, euro, local);
  alerts.clear();
  EXPECT_TRUE(IsAccountUsableForCurrencies(local, false));
  EXPECT_TRUE(IsAccountUsableForCurrencies(linked, false));
  EXPECT_TRUE(IsAccountUsableForCurrencies(0, false));
  EXPECT_TRUE(alerts.empty());
  EXPECT_FALSE(IsAccountUsableForCurrencies(bare, true));
  EXPECT_TRUE(alerts.empty()) << "silent";
  EXPECT_FALSE(IsAccountUsableForCurrencies(bare, false));
  EXPECT_EQ(alerts.size(), 1u);
}

// Once the company has transactions, the exchange account's creation and
// removal are audited; before, they are not.
TEST_F(CurrencyRoutinesTest, TheExchangeAccountIsAuditedOnceThereAreTransactions) {
  ASSERT_TRUE(BeginUpdate());
  SetPreferenceFlag(kPrefAuditTrail, true);
  EndUpdate();
  // The switch itself is audited as a preference every time.
  auto entriesOfSwitch = [](bool on) {
    const std::int32_t before = GetRecordCount(kRecordTypeAudit);
    EXPECT_TRUE(SetMultiCurrencyEnabled(on));
    return GetRecordCount(kRecordTypeAudit) - before;
  };
  const std::int32_t onWithout = entriesOfSwitch(true);
  const std::int32_t offWithout = entriesOfSwitch(false);
  Line(50, 0, 1.0, 0, 0);
  EXPECT_EQ(entriesOfSwitch(true), onWithout + 1);
  EXPECT_EQ(entriesOfSwitch(false), offWithout + 1);
}

}  // namespace
