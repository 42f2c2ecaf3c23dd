// Multiple currencies turned on and off on a company file: the exchange
// account and the starting currencies, every refused case with its message
// and nothing changed, the exchange account kept once used, and the
// company-open path that only applies the look.
#include "objects/multi_currency.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/string_lists.h"
#include "data/company_record.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/updates.h"
#include "objects/currency_cache.h"
#include "objects/linked_accounts.h"
#include "objects/posting_fixture.h"
#include "objects/record_fields.h"
#include "objects/transaction_lines.h"
#include "windows/window_test_support.h"

namespace {

// Runs SetMultiCurrencyEnabled against a fresh company and checks the result through record
// counts, the company record's reference 5 and the local currency id. The fixture replaces the
// alert display with a recorder, so a refusal can be read back as data. Most tests begin with
// TurnOn and then change state through their own update, closed again before the switch is tried.
// ExpectStillOn is the shared check that nothing was lost.
std::vector<std::int16_t> shownAlerts;
// Grows in step with shownAlerts, but SetUp empties only the ids, so a test that reads the texts
// clears this list first.
std::vector<sys::CString> shownTexts;
std::int16_t RecordAlert(std::int16_t alertId) {
  shownAlerts.push_back(alertId);
  // The text is copied while the alert is being answered, because a later alert may set parameter
  // 0 again.
  shownTexts.push_back(GetParamText(0));
  return 1;
}

std::int32_t CountRecords(std::int16_t type, std::int16_t index) {
  std::int32_t n = 0;
  // An id of 0 ends the walk. NextRecordId is given no id to continue from, so the loop must not
  // move through the same index in between.
  for (std::int32_t id = FirstRecordId(type, index); id != 0; id = NextRecordId(type, index)) ++n;
  return n;
}

class MultiCurrencyTest : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    objectstest::ObjectsTest::SetUp();
    win::headless::Reset();
    ResetWindowTable();
    WindowProcRegistry_Construct();
    InstallDialogManager();
    window_test::MakeFrame();
    shownAlerts.clear();
    SetAlertResponder(RecordAlert);
    LoadLocalCurrencyId();
  }
  void TearDown() override {
    // Done while the company file is still open, so that no cached currency outlives the company
    // it came from.
    FlushCurrencyCache();
    while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
    WindowProcRegistry_Destruct();
    SetAlertResponder(nullptr);
    FrameWindow = nullptr;
    MdiClientWindow = nullptr;
    win::headless::Reset();
    // The flag is global; a failure raised in one test would otherwise still be set in the next.
    ProgramFailureFlag = 0;
    objectstest::ObjectsTest::TearDown();
  }
  static std::int32_t MakeAccount(std::int16_t classification, std::int32_t number, std::int32_t currency) {
    // EXPECT rather than ASSERT, since ASSERT can only be used in a function that returns void.
    EXPECT_TRUE(BeginUpdate());
    std::int32_t id = 0;
    NewRecord(kRecordTypeAccount, kKindAccount, &id);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, id, account::kSize);
    PutField<std::int16_t>(r, account::kClassification, classification);
    PutField<std::int32_t>(r, account::kNumber, number);
    PutField<std::int32_t>(r, account::kCurrency, currency);
    MarkRecordChanged(kRecordTypeAccount * 525, id);
    ReleaseRecord(kRecordTypeAccount, id);
    EndUpdate();
    return id;
  }
  static std::int32_t MakeCard(std::int32_t currency) {
    EXPECT_TRUE(BeginUpdate());
    std::int32_t id = 0;
    NewRecord(kRecordTypeCard, kKindCustomerCard, &id);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeCard, id, card::kSize);
    PutField<std::int32_t>(r, card::kCurrency, currency);
    MarkRecordChanged(kRecordTypeCard * 525, id);
    ReleaseRecord(kRecordTypeCard, id);
    EndUpdate();
    return id;
  }
  static std::int32_t AccountNumber(std::int32_t id) {
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, id, account::kSize);
    const std::int32_t number = GetField<std::int32_t>(r, account::kNumber);
    ReleaseRecord(kRecordTypeAccount, id);
    return number;
  }
  // Turns them on and checks the state every refusal must leave alone.
  void TurnOn() {
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_TRUE(SetMultiCurrencyEnabled(true));
    ASSERT_TRUE(IsMultiCurrencyEnabled());
    ASSERT_NE(GetLocalCurrencyId(), 0);
  }
  // The caller passes the number of currency records it expects, 18 for the untouched starting
  // set.
  void ExpectStillOn(std::int32_t currencies) {
    EXPECT_TRUE(IsMultiCurrencyEnabled());
    EXPECT_EQ(CountRecords(kRecordTypeCurrency, 1), currencies);
    EXPECT_NE(GetLocalCurrencyId(), 0);
    EXPECT_NE(GetCompanyRecordRef(5), 0);
  }
};

TEST_F(MultiCurrencyTest, TurningOnMakesTheExchangeAccountAndTheStartingCurrencies) {
  // Occupies the two highest numbers, so the exchange account has to step down past 9999 and 9998
  // to 9997.
  MakeAccount(3, 9999, 0);
  MakeAccount(3, 9998, 0);
  TurnOn();
  const std::int32_t exchange = GetCompanyRecordRef(5);
  ASSERT_NE(exchange, 0);
  EXPECT_EQ(AccountNumber(exchange), 9997);
  EXPECT_EQ(CountRecords(kRecordTypeCurrency, 1), 18);
  CurrencyRecordObject local(GetLocalCurrencyId());
  EXPECT_EQ(local.GetCode(), "USD");
  EXPECT_EQ(local.GetRate(), 1.0);
  EXPECT_EQ(CurrencyRecordObject(FindCurrencyByCode("EUR", true)).GetRate(), 1.08);
  EXPECT_TRUE(IsLocalCurrency(GetLocalCurrencyId()));
  EXPECT_FALSE(IsLocalCurrency(FindCurrencyByCode("EUR", true)));
  EXPECT_TRUE(shownAlerts.empty());
}

TEST_F(MultiCurrencyTest, TheSameStateAgainChangesNoRecord) {
  // Turning off what is already off succeeds and creates no exchange account.
  EXPECT_TRUE(SetMultiCurrencyEnabled(false));
  EXPECT_EQ(CountRecords(kRecordTypeAccount, 1), 0);
  TurnOn();
  const std::int32_t accounts = CountRecords(kRecordTypeAccount, 1);
  EXPECT_TRUE(SetMultiCurrencyEnabled(true));
  EXPECT_EQ(CountRecords(kRecordTypeAccount, 1), accounts);
  ExpectStillOn(18);
}

// Each record that carries a foreign currency refuses turning off with
// message 15, and the refusal changes nothing. Each case's record is
// removed before the next, so each refuses on its own.
TEST_F(MultiCurrencyTest, ForeignAccountsCardsAndTransactionsRefuseTurningOff) {
  TurnOn();
  const std::int32_t eur = FindCurrencyByCode("EUR", true);
  const sys::CString message = GetIndString(5200, 53);
  // An empty message would also match an alert without text, and the comparison below would prove
  // nothing.
  ASSERT_FALSE(message.IsEmpty());
  // In the two rows given as plain numbers the currency is the last four bytes of the record: 120
  // + 4 = 124 and 56 + 4 = 60.
  struct Case {
    const char* what;
    std::int16_t type;
    std::int16_t kind;
    std::int32_t size;
    int offset;  // of the currency; -1: a transaction currency record
  } const cases[] = {
      {"account", kRecordTypeAccount, kKindAccount, account::kSize, account::kCurrency},
      {"card", kRecordTypeCard, kKindCustomerCard, card::kSize, card::kCurrency},
      {"record of type 8", 8, 1, 124, 120},
      {"record of type 21", 21, 1, 60, 56},
      {"transaction currency", kRecordTypeTransactionCurrency, transaction_currency::kKind, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(BeginUpdate());
    std::int32_t id = 0;
    NewRecord(c.type, c.kind, &id);
    // With offset -1 no field is written; the mere presence of a transaction currency record must
    // cause the refusal.
    if (c.offset >= 0) {
      std::uint8_t* r = UseRecordAtLeast(c.type, id, c.size);
      PutField<std::int32_t>(r, c.offset, eur);
      MarkRecordChanged(c.type * 525, id);
      ReleaseRecord(c.type, id);
    }
    EndUpdate();
    shownAlerts.clear();
    shownTexts.clear();
    EXPECT_FALSE(CanTurnOffMultiCurrency(false));
    EXPECT_FALSE(SetMultiCurrencyEnabled(false));
    // One alert for both calls together: the query and the refused switch must not each show the
    // message.
    ASSERT_EQ(shownAlerts.size(), 1u);
    EXPECT_STREQ(shownTexts[0].c_str(), message.c_str());
    ExpectStillOn(18);
    ASSERT_TRUE(BeginUpdate());
    DeleteRecord(c.type, id);
    EndUpdate();
  }
  // With every case's record deleted the answer turns to yes, so the refusals came from those
  // records and not from something left by TurnOn.
  EXPECT_TRUE(CanTurnOffMultiCurrency(false));
}

TEST_F(MultiCurrencyTest, TurningOffRemovesTheCurrenciesAndTheUnusedExchangeAccount) {
  TurnOn();
  // Read before turning off, which clears the reference; the id is needed afterwards to show that
  // the account record itself is gone.
  const std::int32_t exchange = GetCompanyRecordRef(5);
  EXPECT_TRUE(SetMultiCurrencyEnabled(false));
  EXPECT_FALSE(IsMultiCurrencyEnabled());
  EXPECT_EQ(CountRecords(kRecordTypeCurrency, 1), 0);
  EXPECT_EQ(GetLocalCurrencyId(), 0);
  EXPECT_EQ(GetCompanyRecordRef(5), 0);
  EXPECT_EQ(GetKey(kRecordTypeAccount, exchange), 0);
  // While multiple currencies are off any id counts as local, even one with no record, and the
  // lookup still returns an object, with id 0.
  EXPECT_TRUE(IsLocalCurrency(12345));
  EXPECT_EQ(GetCurrencyObject(12345)->GetId(), 0);
}

TEST_F(MultiCurrencyTest, AUsedExchangeAccountIsKept) {
  TurnOn();
  const std::int32_t exchange = GetCompanyRecordRef(5);
  ASSERT_TRUE(BeginUpdate());
  std::int32_t line = 0;
  NewRecord(kRecordTypeJournal, kKindJournalLine, &line);
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, line, journal::kSize);
  // One journal line naming the account is enough to make it used. The line carries no foreign
  // currency, so turning off still succeeds: the account record stays and only the company's
  // reference to it is cleared.
  PutField<std::int32_t>(r, journal::kAccount, exchange);
  MarkRecordChanged(journal::kFieldWhole, line);
  ReleaseRecord(kRecordTypeJournal, line);
  EndUpdate();
  EXPECT_TRUE(SetMultiCurrencyEnabled(false));
  EXPECT_NE(GetKey(kRecordTypeAccount, exchange), 0);
  EXPECT_EQ(GetCompanyRecordRef(5), 0);
}

// Opening a company used to turn multiple currencies off, deleting every
// currency; reloading the settings now only applies the company's state.
TEST_F(MultiCurrencyTest, ReloadingTheCompanyOnlyAppliesItsState) {
  TurnOn();
  SetCurrencySettingsProc(InitCurrencySettings);
  ReloadCompanySettings();
  // The procedure is a global setting, so it is removed before the checks and does not reach later
  // tests.
  SetCurrencySettingsProc(nullptr);
  ExpectStillOn(18);
}

}  // namespace
