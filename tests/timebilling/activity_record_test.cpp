// Activities on a small company file: what creation stores for each mix of
// hourly and chargeable, identifiers cut to their field on a character
// boundary, the delete checks in their order (slip, sale line, recurring
// line, history question) and a deletion taking the history with it.
#include "timebilling/activity_record.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/string_lists.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "objects/item_history.h"
#include "objects/objects_fixture.h"
#include "objects/record_fields.h"
#include "timebilling/activity_slip_record.h"
#include "timebilling/slip_records.h"

namespace {

using timebillingtest::Answer;
using timebillingtest::Shown;
using timebillingtest::ActivityValues;
using timebillingtest::MakeActivity;

class ActivityRecords : public timebillingtest::TimeBillingTest {
 protected:

  template <typename T>
  static T Value(std::int32_t id, int offset) {
    const std::uint8_t* a = UseRecordAtLeast(kRecordTypeItem, id, activity::kSize);
    const T value = GetField<T>(a, offset);
    ReleaseRecord(kRecordTypeItem, id);
    return value;
  }
  static std::string Text(std::int32_t id, int offset, int length) {
    const std::uint8_t* a = UseRecordAtLeast(kRecordTypeItem, id, activity::kSize);
    std::string text(reinterpret_cast<const char*>(a + offset), strnlen(reinterpret_cast<const char*>(a + offset), length));
    ReleaseRecord(kRecordTypeItem, id);
    return text;
  }
  static bool Exists(std::int32_t id) {
    const std::uint8_t* a = UseRecord(kRecordTypeItem, id);
    if (a != nullptr) ReleaseRecord(kRecordTypeItem, id);
    return a != nullptr;
  }
  // A record of the type keyed by the activity at the offset.
  static void MakeUse(std::int16_t recordType, std::int16_t kind, int offset, std::int32_t activityId) {
    ASSERT_TRUE(BeginUpdate());
    std::int32_t id = 0;
    NewRecord(recordType, kind, &id);
    std::uint8_t* r = UseRecordAtLeast(recordType, id, offset + 4);
    PutField<std::int32_t>(r, offset, activityId);
    ReleaseRecord(recordType, id);
    EndUpdate();
  }
  static std::string Item(std::int16_t item) { return GetIndString(11000, item).c_str(); }
  // The delete checks, then the deletion when they passed, as the window runs them.
  static void TryDelete(std::int32_t id) {
    ProgramFailureFlag = 0;
    CheckActivityDeletable(id);
    if (ProgramFailureFlag != 0) return;
    ASSERT_TRUE(BeginUpdate());
    DeleteActivity(id);
    EndUpdate();
  }
};

TEST_F(ActivityRecords, CreationKeepsTheFieldRulesForEveryMix) {
  struct Case {
    bool hourly, chargeable;
    double rateSourceGiven;
    std::int16_t rateSource;
    bool keepsTaxCode;
    bool hourUnit;
  } const cases[] = {
      {false, false, 1, activity::kRateOwn, false, false},
      {true, false, 1, activity::kRateOwn, false, true},
      {false, true, 1, activity::kRateOwn, true, false},
      {true, true, 1.9, activity::kRateFromCustomer, true, true},
      {true, true, 0, activity::kRateFromEmployee, true, true},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(BeginUpdate());
    std::int32_t id = 0, account = 0, taxCode = 2;
    NewActivity values;
    values.identifier = "A1";
    values.hourly = c.hourly;
    values.chargeable = c.chargeable;
    values.useDescription = true;
    values.rateSource = c.rateSourceGiven;
    std::uint8_t* a = CreateActivityRecord(&id, &account, &taxCode, values);
    ASSERT_NE(a, nullptr);
    ReleaseRecord(kRecordTypeItem, id);
    EndUpdate();
    const std::string what = std::string(c.hourly ? "hourly " : "by unit ") + (c.chargeable ? "chargeable" : "not");
    EXPECT_EQ(Value<std::int16_t>(id, activity::kRateSource), c.rateSource) << what;
    EXPECT_EQ(Value<std::int32_t>(id, activity::kTaxCode), c.keepsTaxCode ? 2 : 0) << what;
    EXPECT_EQ(taxCode, c.keepsTaxCode ? 2 : 0) << what;
    EXPECT_EQ(Value<std::uint32_t>(id, activity::kFlags), c.chargeable ? activity::kUseDescription : 0u) << what;
    EXPECT_EQ(Value<double>(id, activity::kRate), 0) << what;
    EXPECT_EQ(Value<std::int32_t>(id, activity::kIncomeAccount), 0) << what << ": no usable account was given";
    EXPECT_EQ(Value<std::int16_t>(id, activity::kCreated), 1) << what;
    EXPECT_EQ(Text(id, activity::kUnit, activity::kUnitLength), c.hourUnit ? Item(26) : "") << what;
    EXPECT_EQ(Text(id, activity::kName, activity::kNameLength), Item(19)) << what;
    EXPECT_EQ(Text(id, activity::kIdentifier, activity::kIdentifierLength), "A1") << what;
  }
  EXPECT_TRUE(Shown().empty()) << "creation drops unusable accounts without a message";
}

// A 32-byte identifier field holds 31 bytes; a character of two, three or
// four bytes that would cross that edge is left out whole.
TEST_F(ActivityRecords, IdentifiersAreCutToTheFieldOnACharacterBoundary) {
  const std::string thirty(30, 'x');
  struct Case {
    std::string typed, stored;
  } const cases[] = {
      {thirty + "y", thirty + "y"},
      {thirty + "yz", thirty + "y"},
      {thirty + "\xC3\xA9", thirty},
      {std::string(29, 'x') + "\xC3\xA9", std::string(29, 'x') + "\xC3\xA9"},
      {std::string(29, 'x') + "\xE2\x82\xAC", std::string(29, 'x')},
      {std::string(28, 'x') + "\xF0\x9F\x98\x80", std::string(28, 'x')},
      {std::string(27, 'x') + "\xF0\x9F\x98\x80", std::string(27, 'x') + "\xF0\x9F\x98\x80"},
  };
  for (const Case& c : cases) {
    ActivityValues v;
    v.identifier = c.typed.c_str();
    const std::int32_t id = MakeActivity(v);
    EXPECT_EQ(Text(id, activity::kIdentifier, activity::kIdentifierLength), c.stored) << c.typed.size();
    ASSERT_TRUE(BeginUpdate());
    Activity_SetIdentifier(id, c.typed.c_str());
    EndUpdate();
    EXPECT_EQ(Text(id, activity::kIdentifier, activity::kIdentifierLength), c.stored) << "renamed " << c.typed.size();
  }
}

TEST_F(ActivityRecords, EachUseRefusesTheDeletionWithItsOwnMessage) {
  struct Case {
    const char* what;
    std::int16_t recordType, kind;
    int offset;
    std::int16_t message;
  } const cases[] = {
      {"a slip", kRecordTypeActivitySlip, activity_slip::kKindSlip, activity_slip::kActivity, 33},
      {"a sale line", 16, 11, 60, 34},
      {"a recurring line", 22, 11, 52, 35},
  };
  for (const Case& c : cases) {
    const std::int32_t id = MakeActivity();
    MakeUse(c.recordType, c.kind, c.offset, id);
    Shown().clear();
    TryDelete(id);
    EXPECT_NE(ProgramFailureFlag, 0) << c.what;
    EXPECT_TRUE(Exists(id)) << c.what;
    ASSERT_EQ(Shown().size(), 1u) << c.what;
    EXPECT_EQ(Shown()[0], Item(c.message)) << c.what;
  }
}

TEST_F(ActivityRecords, HistoryAsksFirstAndADeletionTakesItAlong) {
  const std::int32_t kept = MakeActivity();
  const std::int32_t deleted = MakeActivity();
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t keptHistory = Type6Record_FindOrCreate(kHistorySales, kept, 1);
  const std::int32_t deletedHistory = Type6Record_FindOrCreate(kHistorySales, deleted, 1);
  EndUpdate();
  ASSERT_NE(keptHistory, 0);
  ASSERT_NE(deletedHistory, 0);

  Answer() = 2;
  TryDelete(kept);
  EXPECT_TRUE(Exists(kept)) << "button 2 keeps it";
  EXPECT_NE(UseRecord(kRecordTypeHistory, keptHistory), nullptr);
  ReleaseRecord(kRecordTypeHistory, keptHistory);

  Answer() = 1;
  TryDelete(deleted);
  EXPECT_FALSE(Exists(deleted));
  EXPECT_EQ(UseRecord(kRecordTypeHistory, deletedHistory), nullptr) << "its history went with it";
  EXPECT_EQ(Shown().size(), 2u) << "asked each time";

  const std::int32_t unused = MakeActivity();
  Shown().clear();
  TryDelete(unused);
  EXPECT_FALSE(Exists(unused));
  EXPECT_TRUE(Shown().empty()) << "nothing to ask";
}

}  // namespace

namespace {

class ActivityChanges : public ActivityRecords {
 protected:
  static bool Refuses(void (*check)(std::int32_t, bool), std::int32_t id, bool to) {
    ProgramFailureFlag = 0;
    Shown().clear();
    check(id, to);
    const bool refused = ProgramFailureFlag != 0;
    ProgramFailureFlag = 0;
    return refused;
  }
};

}  // namespace

TEST_F(ActivityChanges, EachUseKeepsTheTypeOrStatusWithItsOwnMessage) {
  struct Case {
    const char* what;
    std::int16_t recordType, kind;
    int offset;
    bool hourly, chargeable;
    void (*check)(std::int32_t, bool);
    bool to;
    std::int16_t message;  // 0: allowed
  };
  const auto hourlyCheck = &CheckActivityHourlyChange;
  const auto chargeableCheck = &CheckActivityChargeableChange;
  const Case cases[] = {
      {"slip, to non-hourly", kRecordTypeActivitySlip, activity_slip::kKindSlip, activity_slip::kActivity, true, true,
       hourlyCheck, false, 37},
      {"slip, to hourly", kRecordTypeActivitySlip, activity_slip::kKindSlip, activity_slip::kActivity, false, true,
       hourlyCheck, true, 38},
      {"slip, to chargeable", kRecordTypeActivitySlip, activity_slip::kKindSlip, activity_slip::kActivity, true, false,
       chargeableCheck, true, 32},
      {"slip, to non-chargeable", kRecordTypeActivitySlip, activity_slip::kKindSlip, activity_slip::kActivity, true,
       true, chargeableCheck, false, 40},
      {"sale line, to non-chargeable", 16, 11, 60, true, true, chargeableCheck, false, 34},
      {"recurring line, to non-chargeable", 22, 11, 52, true, true, chargeableCheck, false, 35},
      {"sale line, to non-hourly", 16, 11, 60, true, true, hourlyCheck, false, 0},
      {"recurring line, to hourly", 22, 11, 52, false, true, hourlyCheck, true, 0},
  };
  for (const Case& c : cases) {
    ActivityValues v;
    v.hourly = c.hourly;
    v.chargeable = c.chargeable;
    const std::int32_t id = MakeActivity(v);
    const std::int32_t unused = MakeActivity(v);
    MakeUse(c.recordType, c.kind, c.offset, id);
    EXPECT_EQ(Refuses(c.check, id, c.to), c.message != 0) << c.what;
    if (c.message != 0) {
      ASSERT_EQ(Shown().size(), 1u) << c.what;
      EXPECT_EQ(Shown()[0], Item(c.message)) << c.what;
    }
    EXPECT_FALSE(Refuses(c.check, unused, c.to)) << c.what << ": an activity nothing uses";
    EXPECT_TRUE(Shown().empty()) << c.what;
  }
}

TEST_F(ActivityChanges, HistoryAsksBeforeTheActivityBecomesNonChargeableWhichClearsWhatOnlyChargeableOnesKeep) {
  ActivityValues v;
  v.rate = 85;
  const std::int32_t id = MakeActivity(v);
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t history = Type6Record_FindOrCreate(kHistorySales, id, 1);
  ChargeableValues kept;
  kept.taxCode = 2;
  kept.useDescription = true;
  kept.rateSource = activity::kRateFromCustomer;
  Activity_SetChargeable(id, true, kept);
  EndUpdate();
  ASSERT_NE(history, 0);
  EXPECT_EQ(Value<std::int32_t>(id, activity::kTaxCode), 2);
  EXPECT_EQ(Value<std::int16_t>(id, activity::kRateSource), activity::kRateFromCustomer);

  Answer() = 2;
  EXPECT_TRUE(Refuses(&CheckActivityChargeableChange, id, false)) << "button 2 keeps it chargeable";
  ASSERT_EQ(Shown().size(), 1u);
  EXPECT_EQ(Shown()[0], Item(36));
  Answer() = 1;
  EXPECT_FALSE(Refuses(&CheckActivityChargeableChange, id, false));

  ASSERT_TRUE(BeginUpdate());
  Activity_SetChargeable(id, false, kept);
  EndUpdate();
  EXPECT_EQ(UseRecord(kRecordTypeHistory, history), nullptr) << "a non-chargeable activity has no history";
  EXPECT_EQ(Value<std::int16_t>(id, activity::kChargeable), 0);
  EXPECT_EQ(Value<std::int32_t>(id, activity::kTaxCode), 0);
  EXPECT_EQ(Value<double>(id, activity::kRate), 0);
  EXPECT_EQ(Value<std::uint32_t>(id, activity::kFlags) & activity::kUseDescription, 0u);
  EXPECT_EQ(Value<std::int16_t>(id, activity::kRateSource), activity::kRateOwn);
}

TEST_F(ActivityChanges, AChangedTypeSetsTheUnitAndTheRateSource) {
  const std::int32_t id = MakeActivity();
  ASSERT_TRUE(BeginUpdate());
  Activity_SetHourly(id, false, activity::kRateFromEmployee);
  EndUpdate();
  EXPECT_EQ(Value<std::int16_t>(id, activity::kHourly), 0);
  EXPECT_EQ(Text(id, activity::kUnit, activity::kUnitLength), "") << "a non-hourly activity's unit is its own";
  EXPECT_EQ(Value<std::int16_t>(id, activity::kRateSource), activity::kRateOwn) << "only hourly ones take a card's rate";

  ASSERT_TRUE(BeginUpdate());
  Activity_SetHourly(id, true, activity::kRateFromEmployee);
  EndUpdate();
  EXPECT_EQ(Text(id, activity::kUnit, activity::kUnitLength), ActivityHourText());
  EXPECT_EQ(Value<std::int16_t>(id, activity::kRateSource), activity::kRateFromEmployee);
}
