// The activities import: records created by the field rules with each
// field's code, and existing activities updated only in the fields given
// while they keep their hourly and chargeable flags.
#include "interchange/activity_import.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "core/string_lists.h"
#include "data/record_access.h"
#include "data/text_records.h"
#include "interchange/importer_fixture.h"
#include "interchange/record_importers.h"
#include "objects/record_fields.h"
#include "objects/record_lookup.h"
#include "timebilling/activity_record.h"

namespace {

// The file's columns: identifier, name, description, use description, not
// hourly, not chargeable, rate source, rate, income account, taxed, unit,
// inactive.
class ActivityImportTest : public importertest::ImporterTest {
 protected:
  void SetUp() override {
    ImporterTest::SetUp();
    RegisterRecordImporters();
    MatchInOrder(kActivityImportKind);
    ASSERT_TRUE(BeginUpdate());
    income_ = Make(3, 1000, false);  // 4-1000
    EndUpdate();
  }
  static std::string Row(const std::map<int, std::string>& fields) { return CommaRow(fields, 12); }
  static std::int32_t Find(const char* identifier) {
    std::int32_t id = 0, count = 0;
    bool exact = false;
    LookupRecordByText(true, identifier, 136, &id, &count, &exact);
    return exact ? id : 0;
  }
  template <typename T>
  static T Value(const char* identifier, int offset) {
    const std::int32_t id = Find(identifier);
    const std::uint8_t* a = id != 0 ? UseRecordAtLeast(kRecordTypeItem, id, activity::kSize) : nullptr;
    if (a == nullptr) return T{};
    const T value = GetField<T>(a, offset);
    ReleaseRecord(kRecordTypeItem, id);
    return value;
  }
  static std::string Text(const char* identifier, int offset, int length) {
    const std::int32_t id = Find(identifier);
    const std::uint8_t* a = id != 0 ? UseRecordAtLeast(kRecordTypeItem, id, activity::kSize) : nullptr;
    if (a == nullptr) return {};
    std::string text(reinterpret_cast<const char*>(a + offset), strnlen(reinterpret_cast<const char*>(a + offset), length));
    ReleaseRecord(kRecordTypeItem, id);
    return text;
  }
  bool Logged(std::int32_t code, const std::string& row) const {
    return Log().find(std::to_string(code) + "," + row) != std::string::npos;
  }

  std::int32_t income_ = 0;
};

TEST_F(ActivityImportTest, ANewActivityFollowsTheFieldRules) {
  struct Case {
    const char* what;
    std::map<int, std::string> fields;
    std::int32_t code;  // 0: none logged
    bool chargeable, hourly;
    std::int16_t rateSource;
    double rate;
    std::int32_t taxCode;
    const char* unit;  // null: the hour text
  } const cases[] = {
      {"an identifier alone", {{1, "A1"}}, 190, false, true, 2, 0, 0, nullptr},
      {"no name", {{1, "A0"}, {9, "4-1000"}}, 191, true, true, 0, 0, 1, nullptr},
      {"an account and a rate without a source", {{1, "A2"}, {2, "Work"}, {8, "75.00"}, {9, "4-1000"}}, 281, true, true, 0, 0, 1,
       nullptr},
      {"the rate from the activity", {{1, "A3"}, {2, "Work"}, {7, "A"}, {8, "75.1234"}, {9, "4-1000"}}, 0, true, true, 2, 75.1234, 1,
       nullptr},
      {"an account written without its separator", {{1, "A4"}, {2, "Work"}, {7, "c"}, {9, "41000"}, {10, "Y"}}, 0, true, true, 1,
       0, 2, nullptr},
      {"by unit", {{1, "A5"}, {2, "Work"}, {5, "X"}, {7, "E"}, {8, "12.5"}, {9, "4-1000"}, {11, "Page"}}, 199, true, false, 2, 12.5,
       1, "Page"},
      {"a unit for an hourly activity", {{1, "A6"}, {2, "Work"}, {9, "4-1000"}, {11, "Days"}}, 201, true, true, 0, 0, 1, nullptr},
      {"not chargeable with a rate", {{1, "A7"}, {2, "Work"}, {6, "X"}, {8, "9"}}, 200, false, true, 2, 0, 0, nullptr},
      {"not chargeable with an account", {{1, "A8"}, {2, "Work"}, {6, "X"}, {9, "4-1000"}}, 189, false, true, 2, 0, 0, nullptr},
      {"an account that is not there", {{1, "A9"}, {2, "Work"}, {9, "4-9999"}}, 203, false, true, 2, 0, 0, nullptr},
      {"a rate that is no number", {{1, "B1"}, {2, "Work"}, {7, "A"}, {8, "7x"}, {9, "4-1000"}}, 186, true, true, 2, 0, 1, nullptr},
      {"an unknown rate source", {{1, "B2"}, {2, "Work"}, {7, "Q"}, {9, "4-1000"}}, 196, true, true, 0, 0, 1, nullptr},
      {"an unknown tax word", {{1, "B3"}, {2, "Work"}, {9, "4-1000"}, {10, "maybe"}}, 355, true, true, 0, 0, 1, nullptr},
      {"a use-description mark when not chargeable", {{1, "B4"}, {2, "Work"}, {4, "X"}, {6, "X"}}, 204, false, true, 2, 0, 0,
       nullptr},
  };
  for (const Case& c : cases) {
    const std::string row = Row(c.fields);
    Run(row);
    ASSERT_NE(Find(c.fields.at(1).c_str()), 0) << c.what << "\n" << Log();
    const char* id = c.fields.at(1).c_str();
    if (c.code != 0) EXPECT_TRUE(Logged(c.code, row)) << c.what << "\n" << Log();
    EXPECT_EQ(Value<std::int16_t>(id, activity::kChargeable) != 0, c.chargeable) << c.what;
    EXPECT_EQ(Value<std::int16_t>(id, activity::kHourly) != 0, c.hourly) << c.what;
    EXPECT_EQ(Value<std::int16_t>(id, activity::kRateSource), c.rateSource) << c.what;
    EXPECT_DOUBLE_EQ(Value<double>(id, activity::kRate), c.rate) << c.what;
    EXPECT_EQ(Value<std::int32_t>(id, activity::kTaxCode), c.taxCode) << c.what;
    EXPECT_EQ(Value<std::int32_t>(id, activity::kIncomeAccount), c.chargeable ? income_ : 0) << c.what;
    EXPECT_EQ(Text(id, activity::kUnit, activity::kUnitLength), c.unit != nullptr ? c.unit : ActivityHourText())
        << c.what;
  }
  EXPECT_EQ(Text("A1", activity::kName, activity::kNameLength), GetIndString(11000, 19).c_str());
}

TEST_F(ActivityImportTest, RefusalsNamesDescriptionsAndTheInactiveField) {
  const std::string tooLong(31, 'x');
  struct Case {
    std::map<int, std::string> fields;
    std::int32_t code;
  } const cases[] = {
      {{{2, "No Identifier"}}, -56},
      {{{1, tooLong}}, -61},
      {{{1, "C1"}, {2, std::string(31, 'n')}, {9, "4-1000"}}, 193},
      {{{1, "C2"}, {3, std::string(256, 'd')}}, 134},
      {{{1, "C3"}, {2, "Work"}, {9, "4-1000"}, {12, "Nope"}}, 401},
  };
  for (const auto& c : cases) {
    const std::string row = Row(c.fields);
    Run(row);
    EXPECT_TRUE(Logged(c.code, row)) << row << Log();
  }
  EXPECT_EQ(Find(tooLong.c_str()), 0);
  EXPECT_EQ(Text("C1", activity::kName, activity::kNameLength), std::string(30, 'n')) << "the cut name";
  const std::int32_t description = Value<std::int32_t>("C2", activity::kDescription);
  EXPECT_EQ(std::string(GetType2Text(5, description).c_str()), std::string(255, 'd'));
  Run(Row({{1, "D1"}, {12, "n"}}) + Row({{1, "D2"}, {12, "Y"}}));
  EXPECT_EQ(Value<std::int16_t>("D1", activity::kInactive), 0);
  EXPECT_EQ(Value<std::int16_t>("D2", activity::kInactive), 1);
}

TEST_F(ActivityImportTest, AnExistingActivityChangesOnlyInTheFieldsGiven) {
  Run(Row({{1, "E1"}, {2, "Design"}, {7, "A"}, {8, "50"}, {9, "4-1000"}, {10, "Y"}}));
  const std::string again = Row({{1, "E1"}, {2, "Other"}});
  Run(again);
  EXPECT_TRUE(Logged(-59, again)) << Log();
  EXPECT_EQ(Text("E1", activity::kName, activity::kNameLength), "Design");

  ImportSettings.duplicateOption = 1;
  const std::string notCharged = Row({{1, "E1"}, {2, "Drafting"}, {6, "X"}, {8, "60"}});
  Run(notCharged);
  EXPECT_TRUE(Logged(188, notCharged)) << Log();
  const std::string notHourly = Row({{1, "E1"}, {5, "X"}});
  Run(notHourly);
  EXPECT_TRUE(Logged(194, notHourly)) << Log();
  EXPECT_EQ(Text("E1", activity::kName, activity::kNameLength), "Drafting");
  EXPECT_DOUBLE_EQ(Value<double>("E1", activity::kRate), 60);
  EXPECT_EQ(Value<std::int16_t>("E1", activity::kHourly), 1) << "stays hourly";
  EXPECT_EQ(Value<std::int16_t>("E1", activity::kChargeable), 1) << "stays chargeable";
  EXPECT_EQ(Value<std::int32_t>("E1", activity::kTaxCode), 2) << "not given: kept";
  EXPECT_EQ(Value<std::int32_t>("E1", activity::kIncomeAccount), income_);

  const std::string toCard = Row({{1, "E1"}, {7, "E"}});
  Run(toCard);
  EXPECT_EQ(Value<std::int16_t>("E1", activity::kRateSource), activity::kRateFromEmployee);
  EXPECT_DOUBLE_EQ(Value<double>("E1", activity::kRate), 0) << "a card's rate clears the activity's";
}

}  // namespace
