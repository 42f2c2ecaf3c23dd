// Account value fields on a small company file: the working-value
// difference in the account's balance sign, the balance with its companion
// account's, the balance converted at its currency's current rate (against
// a model in whole cents over random balances and rates), the note shown
// only under its preference, the group captions and kinds, and the tax code
// text.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>

#include "core/alerts.h"
#include "core/string_lists.h"
#include "data/preferences.h"
#include "data/text_records.h"
#include "objects/account_group_analysis.h"
#include "objects/currency_cache.h"
#include "objects/currency_records.h"
#include "objects/field_dictionary.h"
#include "objects/posting_fixture.h"
#include "objects/record_fields.h"
#include "objects/tax_code_records.h"
#include "reports/fields/field_registration.h"
#include "reports/fields/report_request.h"
#include "reports/fields/report_run_values.h"
#include "card_field_records.h"

namespace {

using namespace cardfields;

// Account fields are tested by creating records, calling the callback registered for a field
// number with a row id, and decoding the value it writes into a buffer as a double, a short or
// text. Row 0 and the unknown id 99999 stand for no account and give 0 or empty text unless the
// field does not depend on the account. Preferences, working values and the report number are
// globals that a test sets just before reading. Expected captions are fetched from the string list
// with the helper here, so they follow the list's wording.
std::string Item(std::int32_t item) { return GetIndString(20056, item).c_str(); }

// Tests name just the members they need and the rest stay 0. Designated initializers must follow
// the order of declaration, so reordering members breaks the callers.
struct AccountValues {
  double balance = 0;
  bool credit = false;
  std::int16_t group = 0;
  std::int16_t type = 0;
  std::int32_t companion = 0;
  std::int32_t currency = 0;
  std::int32_t taxCode = 0;
};

class AccountValueFields : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    // Answers each alert with 1, so a test does not wait for a user.
    SetAlertResponder([](std::int16_t) -> std::int16_t { return 1; });
    RegisterDataFields();
    CurrentReportRequest = ReportRequest{};
    ClearReportRunValues();
    // The local currency is loaded and the cache emptied once the base fixture is up, so no
    // currency of an earlier test remains. TearDown empties the cache again before the base goes
    // down.
    LoadLocalCurrencyId();
    FlushCurrencyCache();
  }
  void TearDown() override {
    FlushCurrencyCache();
    SetAlertResponder(nullptr);
    CurrentReportRequest = ReportRequest{};
    FreeFieldTables();
    ObjectsTest::TearDown();
  }
  // Opens and closes an update of its own; the tests here call it when they have none open.
  static std::int32_t Account(const AccountValues& values) {
    EXPECT_TRUE(BeginUpdate());
    const std::int32_t id = Make(kRecordTypeAccount, kKindAccount, account::kSize, [&](std::uint8_t* r) {
      PutField<double>(r, account::kBalance, values.balance);
      PutField<std::uint32_t>(r, account::kFlags, values.credit ? account::kCreditNormalBit : 0);
      PutField<std::int16_t>(r, account::kGroup, values.group);
      PutField<std::int16_t>(r, account::kType, values.type);
      PutField<std::int32_t>(r, account::kExchangeAccount, values.companion);
      PutField<std::int32_t>(r, account::kCurrency, values.currency);
      PutField<std::int32_t>(r, account::kTaxCode, values.taxCode);
    });
    EndUpdate();
    return id;
  }
  static std::int32_t Currency(double rate) {
    SetFlag(kPrefMultiCurrency, 1);
    // The local currency is made on the first call and reused by later ones. Its id is stored
    // inside an update.
    if (GetLocalCurrencyId() == 0) {
      CurrencyRecordObject local(0);
      local.SetCode("USD");
      local.SetName("US Dollar");
      const std::int32_t id = local.Create();
      EXPECT_TRUE(BeginUpdate());
      SetLocalCurrencyId(id);
      EndUpdate();
    }
    // The counter lives across tests, so codes run QAA, QAB and on; at 27 it gives QBB, since 27 /
    // 26 is 1 and the remainder is 1. After 676 codes they repeat.
    static int made = 0;
    const std::string code = {'Q', static_cast<char>('A' + made / 26 % 26), static_cast<char>('A' + made % 26)};
    ++made;
    CurrencyRecordObject record(0);
    EXPECT_TRUE(record.SetCode(code.c_str()));
    record.SetName("Foreign");
    record.SetDecimals(2);
    const std::int32_t id = record.Create();
    // The rate is set through a second object opened on the new id. The cache is emptied
    // afterwards so that the next conversion reads this rate.
    EXPECT_TRUE(CurrencyRecordObject(id).SetRate(rate));
    FlushCurrencyCache();
    return id;
  }
  // Clearing the buffer first means that a callback that writes nothing reads as 0 or empty text,
  // not as stack contents.
  static void Value(std::int32_t field, std::int32_t row, char* out) {
    std::memset(out, 0, kReportValueSize);
    ComputedFieldCallbackOf(field)(row, out);
  }
  static double Money(std::int32_t field, std::int32_t row) {
    char out[kReportValueSize];
    Value(field, row, out);
    double value = 0;
    // Copied bytewise because a char buffer need not be aligned for a double.
    std::memcpy(&value, out, sizeof value);
    return value;
  }
  static std::int16_t Short(std::int32_t field, std::int32_t row) {
    char out[kReportValueSize];
    Value(field, row, out);
    std::int16_t value = 0;
    std::memcpy(&value, out, sizeof value);
    return value;
  }
  static std::string Text(std::int32_t field, std::int32_t row) {
    char out[kReportValueSize];
    Value(field, row, out);
    return out;
  }
};

TEST_F(AccountValueFields, DifferenceAndCompanionBalances) {
  const std::int32_t debit = Account({.balance = 40});
  const std::int32_t credit = Account({.balance = 25, .credit = true, .companion = debit});
  const std::int32_t lone = Account({.balance = 7.5, .companion = 99999});
  ReportWorkingValues[0] = 100;
  ReportWorkingValues[1] = 30;
  // The difference is 100 - 30 = 70, turned to -70 on the credit account. With its companion that
  // account gives -25 + 40 = 15; a companion that does not exist adds nothing, so 7.5 stays.
  struct Case {
    std::int32_t row;
    double difference, withCompanion;
  } cases[] = {{debit, 70, 40}, {credit, -70, 15}, {lone, 70, 7.5}, {0, 70, 0}, {99999, 70, 0}};
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(Money(26444, c.row), c.difference) << c.row;
    EXPECT_DOUBLE_EQ(Money(26443, c.row), c.withCompanion) << c.row;
  }
}

TEST_F(AccountValueFields, BalanceInTheAccountsCurrencyMatchesACentsModel) {
  std::mt19937 random(138);
  std::uniform_int_distribution<std::int64_t> cents(-5000000, 5000000);
  std::uniform_int_distribution<std::int64_t> rateUnits(1, 40000);  // ten-thousandths
  for (int n = 0; n < 40; ++n) {
    const std::int64_t balance = cents(random);
    const std::int64_t rate = rateUnits(random);
    const bool credit = n % 3 == 0;
    const std::int32_t id = Account({.balance = static_cast<double>(balance) / 100, .credit = credit,
                                     .currency = Currency(static_cast<double>(rate) / 10000)});
    // The product is in cents times ten-thousandths, at most 5000000 * 40000, well within 64 bits.
    // Adding or subtracting 5000 before the truncating division rounds halves away from zero: 1
    // cent at 0.5 gives (5000 + 5000) / 10000 = 1, and -1 cent gives -1.
    const std::int64_t product = (credit ? -balance : balance) * rate;
    const std::int64_t expected = (product >= 0 ? product + 5000 : product - 5000) / 10000;
    EXPECT_EQ(std::llround(Money(26442, id) * 100), expected) << balance << " at " << rate;
  }
  // An account without a currency keeps its balance unconverted.
  EXPECT_DOUBLE_EQ(Money(26442, Account({.balance = 12.34})), 12.34);
  EXPECT_DOUBLE_EQ(Money(26442, 0), 0);
  EXPECT_DOUBLE_EQ(Money(26442, 99999), 0);
}

TEST_F(AccountValueFields, NoteShowsOnlyUnderItsPreference) {
  const std::int32_t id = Account({});
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t text = SetType2Text(1, kRecordTypeAccount, id, 0, "Kept for the bank loan");
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, id, account::kSize);
  // The text record alone is not enough: the account must hold its id for the field to find the
  // note.
  PutField<std::int32_t>(r, account::kTextRecord, text);
  MarkRecordChanged(kRecordTypeAccount * 525, id);
  ReleaseRecord(kRecordTypeAccount, id);
  EndUpdate();
  SetPreferenceFlag(915, 0);
  EXPECT_EQ(Text(26783, id), "");
  SetPreferenceFlag(915, 1);
  EXPECT_EQ(Text(26783, id), "Kept for the bank loan");
  EXPECT_EQ(Text(26783, Account({})), "");
  EXPECT_EQ(Text(26783, 99999), "");
}

TEST_F(AccountValueFields, GroupCaptionsAndKinds) {
  // The caption is item 114 plus the group and the name item 117 plus the group: group 3 gives 117
  // and 120. Report 443 changes the caption alone, to 124 for group 2 and to 125 or 126 for group
  // 4 by type. The kind is 3 outside group 4; within it type 1 gives 1 and the other types tried
  // give 2.
  struct Case {
    std::int16_t group, type;
    std::int32_t report;
    std::string caption, name;
    std::int16_t kind;
  } cases[] = {
      {0, 0, 0, Item(114), Item(117), 3}, {3, 1, 0, Item(117), Item(120), 3},
      {4, 1, 0, Item(118), Item(121), 1}, {4, 0, 0, Item(118), Item(121), 2},
      {4, 1, 443, Item(125), Item(121), 1}, {4, 2, 443, Item(126), Item(121), 2},
      {2, 1, 443, Item(124), Item(119), 3},
  };
  for (const Case& c : cases) {
    const std::int32_t id = Account({.group = c.group, .type = c.type});
    CurrentReportRequest.reportNumber = c.report;
    EXPECT_EQ(Text(26924, id), c.caption) << c.group << "/" << c.type << " in " << c.report;
    EXPECT_EQ(Text(26925, id), c.name) << c.group;
    EXPECT_EQ(Short(27013, id), c.kind) << c.group << "/" << c.type;
  }
  EXPECT_EQ(Text(26924, 99999), "");
  EXPECT_EQ(Text(26925, 99999), "");
  EXPECT_EQ(Short(27013, 99999), 0);
}

TEST_F(AccountValueFields, TaxCodeText) {
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t code = objectstest::MakeTaxCode("GST");
  // Closed before Account opens its own update below.
  EndUpdate();
  EXPECT_EQ(Text(25320, Account({.taxCode = code})), "GST");
  EXPECT_EQ(Text(25320, Account({})), "");
  EXPECT_EQ(Text(25320, 99999), "");
}

}  // namespace
