/*
 * Drives the item importer with small generated files and checks both its log and the item records
 * it leaves behind. Each test describes a row as a map from column number to text, runs it through
 * the shared import fixture, then looks the item up by its number and reads fields straight from
 * the record. The importers must be registered, the columns matched and the accounts created
 * before a file is run, because the rows name accounts by number.
 */
#include "interchange/item_import.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "data/record_access.h"
#include "interchange/importer_fixture.h"
#include "interchange/record_importers.h"
#include "objects/item_record.h"
#include "objects/record_fields.h"
#include "objects/record_lookup.h"

namespace {

// Every field of kind 2 in its own column, in field order.
class ItemImportTest : public importertest::ImporterTest {
 protected:
  void SetUp() override {
    ImporterTest::SetUp();
    RegisterRecordImporters();
    MatchInOrder(kItemImportKind);
    ASSERT_TRUE(BeginUpdate());
    asset_ = Make(0, 1300, false);     // 1-1300
    income_ = Make(3, 1000, false);    // 4-1000
    cost_ = Make(4, 1000, false);      // 5-1000
    other_ = Make(0, 2345, false);     // 1-2345
    padded_ = Make(0, 2340, false);    // 1-2340
    EndUpdate();
  }
  // One record: the given fields, every other column empty.
  static std::string Row(const std::map<int, std::string>& fields) {
    std::string row;
    // Absent fields still get their comma, since a value's position is its field number. Fields 1
    // and 6 alone give "A1,,,,,1-1300" followed by 63 more commas. Values are not quoted, so one
    // holding a comma would shift the columns after it.
    for (int field = 1; field <= 69; ++field) {
      if (field > 1) row += ",";
      const auto found = fields.find(field);
      if (found != fields.end()) row += found->second;
    }
    return row + "\n";
  }
  // An id found without an exact match counts as no item, so 0 means that no item has precisely
  // this number.
  static std::int32_t ItemOf(const char* number) {
    std::int32_t id = 0, count = 0;
    bool exact = false;
    LookupRecordByText(true, number, 1, &id, &count, &exact);
    return exact ? id : 0;
  }
  static std::string Name(std::int32_t id) {
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypeItem, id, item::kSize);
    if (r == nullptr) return {};
    const char* text = reinterpret_cast<const char*>(r + item::kName);
    // The copy is made before the record is released, and its length is bounded because the text
    // may fill its field without a terminator.
    std::string name(text, strnlen(text, item::kTextLength));
    ReleaseRecord(kRecordTypeItem, id);
    return name;
  }
  // A missing record reads as T{}, so an expected value of 0 proves something only when the item
  // is known to exist.
  template <typename T>
  static T Field(std::int32_t id, int offset) {
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypeItem, id, item::kSize);
    const T value = r != nullptr ? GetField<T>(r, offset) : T{};
    if (r != nullptr) ReleaseRecord(kRecordTypeItem, id);
    return value;
  }
  // The record's text follows the code in the log, and its first column is the number. The comma
  // at the end keeps "A1" from matching "A10".
  bool Logged(std::int32_t code, const std::string& number) const {
    return Log().find(std::to_string(code) + "," + number + ",") != std::string::npos;
  }

  std::int32_t asset_ = 0, income_ = 0, cost_ = 0, other_ = 0, padded_ = 0;
};

TEST_F(ItemImportTest, FieldsAreReadByTheirRules) {
  // The sign of the code gives the outcome: above zero the record is stored with a complaint,
  // below zero it is refused.
  struct Case {
    const char* what;
    std::map<int, std::string> fields;
    std::int32_t code;  // 0: imported clean
  };
  const std::string longNumber(31, 'X');
  const Case cases[] = {
      {"an inventoried item with its asset account", {{1, "A1"}, {2, "Bolt"}, {5, "no"}, {6, "1-1300"}}, 0},
      {"an account number without its separator", {{1, "A2"}, {5, "0"}, {6, "12345"}}, 0},
      {"a short account number is padded", {{1, "A3"}, {5, "Y"}, {6, "1234"}}, 0},
      {"an income account below 4 is refused", {{1, "A4"}, {2, "Nut"}, {4, "Y"}, {7, "3-000"}}, 58},
      {"an empty number", {{2, "No Number"}}, -6},
      {"a number of 31 characters is refused, not cut", {{1, longNumber}}, -7},
      {"no name takes the default name", {{1, "A5"}}, 56},
      {"bought without a standard cost", {{1, "A6"}, {2, "Glue"}, {3, "Y"}, {8, "5-1000"}}, 604},
      {"a location nobody has", {{1, "A7"}, {2, "Tape"}, {5, "Y"}, {6, "1-1300"}, {68, "NOWHERE"}}, 615},
  };
  std::string file;
  // All cases share one file, so the refused records also show that the ones after them are still
  // imported.
  for (const Case& c : cases) file += Row(c.fields);
  Run(file);
  for (const Case& c : cases) {
    const auto number = c.fields.count(1) != 0 ? c.fields.at(1) : std::string();
    if (c.code != 0) {
      EXPECT_TRUE(Logged(c.code, number)) << c.what << "\n" << Log();
    }
    if (c.code >= 0) {
      EXPECT_NE(ItemOf(number.c_str()), 0) << c.what;
    }
  }
  EXPECT_EQ(Field<std::int32_t>(ItemOf("A1"), item::kAssetAccount), asset_);
  EXPECT_EQ(Field<std::int16_t>(ItemOf("A1"), item::kInventoried), 1) << "any text in a yes/no field means yes";
  // "12345" is split after its first digit and so finds 1-2345, while "1234" is first filled up on
  // the right and finds 1-2340.
  EXPECT_EQ(Field<std::int32_t>(ItemOf("A2"), item::kAssetAccount), other_);
  EXPECT_EQ(Field<std::int32_t>(ItemOf("A3"), item::kAssetAccount), padded_) << "1234 reads as 12340";
  EXPECT_EQ(Field<std::int16_t>(ItemOf("A4"), item::kSold), 0) << "sold needs an income account";
  EXPECT_EQ(ItemOf(longNumber.c_str()), 0);
  EXPECT_NE(Name(ItemOf("A5")), "");
}

TEST_F(ItemImportTest, QuantityBreaksOfASoldItemMustRise) {
  Run(Row({{1, "Q1"}, {2, "Rope"}, {4, "Y"}, {7, "4-1000"}, {25, "2.50"}, {31, "0"}, {32, "10"}, {33, "5"},
           {34, "20"}, {35, "30"}, {36, "2.50"}, {37, "2.40"}, {42, "2.00"}, {48, "1.90"}}));
  const std::int32_t id = ItemOf("Q1");
  ASSERT_NE(id, 0) << Log();
  EXPECT_NE(Log().find("233,"), std::string::npos) << Log();
  // The breaks 0, 10, 5, 20, 30 stop rising at 5. That break is dropped with all that follow, even
  // though 20 and 30 are above 10.
  const double expected[] = {0, 10, 0, 0, 0};
  for (int t = 0; t < 5; ++t) EXPECT_DOUBLE_EQ(Field<double>(id, item::kQuantityBreaks + 8 * t), expected[t]) << t;
  // Field 36 + n fills matrix entry n, with six levels to a row: field 37 is entry 1, field 42 is
  // entry 6 and field 48 is entry 12.
  EXPECT_DOUBLE_EQ(Field<double>(id, item::kPriceMatrix + 8 * 1), 2.40) << "level B of row 0";
  EXPECT_DOUBLE_EQ(Field<double>(id, item::kPriceMatrix + 8 * 6), 2.00) << "level A of row 1";
  EXPECT_DOUBLE_EQ(Field<double>(id, item::kPriceMatrix + 8 * 12), 0) << "row 2's break was dropped";
  EXPECT_DOUBLE_EQ(Field<double>(id, item::kPriceMatrix + 8 * 5), 2.50) << "the selling price fills empty levels";
}

TEST_F(ItemImportTest, UpdatesOnlyAddSettingsAndNeverBreakAStoredItem) {
  Run(Row({{1, "U1"}, {2, "Saw"}, {4, "Y"}, {7, "4-1000"}, {25, "9"}}));
  const std::int32_t id = ItemOf("U1");
  ASSERT_NE(id, 0) << Log();
  // With 1 a record whose number exists updates the stored item; with 0, set further down, it is
  // refused with -9.
  ImportSettings.duplicateOption = 1;
  Run(Row({{1, "U1"}, {2, "Hand Saw"}}));
  EXPECT_EQ(Field<std::int16_t>(id, item::kSold), 1) << "a record without the sold field keeps the item sold";
  EXPECT_EQ(Name(id), "Hand Saw");

  // A stored item that is sold and inventoried but has lost its cost
  // account: the record is refused whole and the item stays as it was.
  ASSERT_TRUE(BeginUpdate());
  // The fields are written directly into the record, past the importer's checks, to get a
  // combination that the next run has to refuse.
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeItem, id, item::kSize);
  PutField<std::int16_t>(r, item::kInventoried, 1);
  PutField<std::int32_t>(r, item::kAssetAccount, asset_);
  PutField<std::int32_t>(r, item::kCostAccount, 0);
  ReleaseRecord(kRecordTypeItem, id);
  EndUpdate();
  Run(Row({{1, "U1"}, {2, "Crosscut Saw"}}));
  EXPECT_TRUE(Logged(-60, "U1")) << Log();
  EXPECT_EQ(Name(id), "Hand Saw");
  EXPECT_EQ(Field<std::int16_t>(id, item::kSold), 1);
  EXPECT_EQ(Field<std::int16_t>(id, item::kInventoried), 1);

  ImportSettings.duplicateOption = 0;
  Run(Row({{1, "U1"}, {2, "Other"}}));
  EXPECT_TRUE(Logged(-9, "U1")) << Log();
}

}  // namespace
