#include "interchange/inventory_adjustment_import.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "core/alerts.h"
#include "core/dates.h"
#include "core/failure.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/updates.h"
#include "interchange/importer_fixture.h"
#include "interchange/record_importers.h"
#include "inventory/adjustment_recording.h"
#include "inventory/item_locations.h"
#include "inventory/location_object.h"
#include "ledger/category_allocation.h"
#include "ledger/category_object.h"
#include "objects/item_record.h"
#include "objects/record_fields.h"

namespace {

std::int16_t AnswerFirst(std::int16_t) { return 1; }

// Items B-1 (10 units worth 25.00 at MAIN), N-1 (none) and the
// non-inventoried S-1; location MAIN, and BACK where a test adds it.
// Every field of kind 27 in its own column, in field order.
class InventoryAdjustmentImportTest : public importertest::ImporterTest {
 protected:
  void SetUp() override {
    ImporterTest::SetUp();
    SetAlertResponder(AnswerFirst);
    RegisterRecordImporters();
    MatchInOrder(kInventoryAdjustmentImportKind);
    TodayDayNumber = CalendarDayNumber = DayNumberOf(2025, 6, 20);
    ASSERT_TRUE(BeginUpdate());
    asset_ = Make(0, 1300, false);
    equity_ = Make(2, 3100, false);
    bolt_ = MakeItem("B-1", true);
    nut_ = MakeItem("N-1", true);
    service_ = MakeItem("S-1", false);
    EndUpdate();
    main_ = MakeLocation("MAIN");
    InventoryAdjustment a;
    a.date = DayNumberOf(2025, 3, 1);
    a.memo = "Opening stock";
    AdjustmentLine line;
    line.item = bolt_;
    line.location = main_;
    line.quantity = 10;
    line.amount = 25;
    line.unitCost = 2.5;
    line.account = equity_;
    a.lines.push_back(line);
    AdjustInventory_Record(&a);
    ASSERT_EQ(ProgramFailureFlag, 0);
  }
  void TearDown() override {
    SetAlertResponder(nullptr);
    ImporterTest::TearDown();
  }

  static std::int32_t MakeItem(const char* number, bool inventoried) {
    std::int32_t id = 0;
    NewRecord(kRecordTypeItem, kKindItemRecord, &id);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeItem, id, item::kSize);
    PutField<std::int16_t>(r, item::kInventoried, inventoried ? 1 : 0);
    PutField<std::int32_t>(r, item::kAssetAccount, inventoried ? asset_ : 0);
    std::snprintf(reinterpret_cast<char*>(r + item::kNumber), item::kTextLength, "%s", number);
    MarkRecordChanged(item::kFieldWhole, id);
    ReleaseRecord(kRecordTypeItem, id);
    return id;
  }
  static std::int32_t MakeLocation(const char* code) {
    LocationObject location;
    LocationObject_Construct(location, 0);
    EXPECT_TRUE(LocationObject_CreateWithCode(location, code));
    return location.id;
  }
  static double ItemField(std::int32_t id, int offset) {
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypeItem, id, item::kSize);
    const double value = r != nullptr ? GetField<double>(r, offset) : 0;
    if (r != nullptr) ReleaseRecord(kRecordTypeItem, id);
    return value;
  }
  static double OnHand(std::int32_t id) { return ItemField(id, item::kOnHand); }
  static double Value(std::int32_t id) { return ItemField(id, item::kValue); }
  static std::int32_t JournalLines() { return GetRecordCount(kRecordTypeJournal); }
  static std::vector<std::int32_t> LineIds() {
    std::vector<std::int32_t> ids;
    for (std::uint8_t* r = FirstRecord(kRecordTypeJournal, 1); r != nullptr; r = NextRecord(kRecordTypeJournal, 1)) {
      ids.push_back(RecordImageId(r));
      ReleaseRecord(kRecordTypeJournal, ids.back());
    }
    return ids;
  }
  // The category of every journal line not among those given.
  static std::vector<std::int32_t> NewLineCategories(const std::vector<std::int32_t>& before) {
    std::vector<std::int32_t> out;
    for (const std::int32_t id : LineIds()) {
      if (std::find(before.begin(), before.end(), id) != before.end()) continue;
      std::int32_t cursor = 0;
      out.push_back(AllocationObject_FindCategory(id, true, &cursor));
    }
    return out;
  }

  // One record: the given fields, every other column empty.
  static std::string Row(const std::map<int, std::string>& fields) { return CommaRow(fields, 12); }
  // A line of B-1 at MAIN dated and with a memo, the given fields added.
  static std::string Line(std::map<int, std::string> fields) {
    fields.insert({{2, "6/15/2025"}, {3, "Counted"}, {4, "B-1"}, {5, "MAIN"}, {9, "3-3100"}});
    return Row(fields);
  }
  // The code the log gives the first logged group; 0 when nothing was logged.
  std::int32_t FirstLoggedCode() const {
    const std::string log = Log();
    return log.empty() ? 0 : std::atoi(log.c_str());
  }

  static inline std::int32_t asset_ = 0;
  std::int32_t equity_ = 0, bolt_ = 0, nut_ = 0, service_ = 0, main_ = 0;
};

// Each file is one adjustment of B-1 (10 units worth 25.00 on hand).
TEST_F(InventoryAdjustmentImportTest, EachFileRecordsOrRefusesItsAdjustment) {
  struct Case {
    const char* what;
    std::string file;
    std::int32_t code;  // the group's code; 0 clean
    double onHand, value;  // B-1 afterwards
  };
  const Case cases[] = {
      {"quantity, cost and amount agree", Line({{6, "2"}, {7, "12"}, {8, "24"}}), 0, 12, 49},
      {"the amount is worked out", Line({{6, "2"}, {7, "12"}}), 837, 12, 49},
      {"a differing amount is kept", Line({{6, "3"}, {7, "1"}, {8, "4"}}), 838, 13, 29},
      {"the unit cost is worked out", Line({{6, "4"}, {8, "10"}}), 835, 14, 35},
      {"the quantity is worked out", Line({{7, "2.5"}, {8, "5"}}), 832, 12, 30},
      {"an amount alone", Line({{8, "5"}}), 830, 10, 30},
      {"a quantity alone", Line({{6, "1"}, {9, ""}}), 834, 11, 25},
      {"a decrease at its cost", Line({{6, "-4"}, {7, "2.5"}}), 837, 6, 15},
      {"a cost with quantity 0", Line({{6, "0"}, {7, "5"}}), -274, 10, 25},
      {"nothing to adjust", Line({{7, "5"}}), -274, 10, 25},
      {"an amount against the quantity's sign", Line({{6, "2"}, {7, "1"}, {8, "-2"}}), -274, 10, 25},
      {"below zero units", Line({{6, "-11"}, {8, "-27.5"}}), -275, 10, 25},
      {"a negative value", Line({{6, "-1"}, {8, "-26"}}), -276, 10, 25},
      {"no units left but a value", Line({{6, "-10"}, {8, "-20"}}), -277, 10, 25},
      {"all units and all value out", Line({{6, "-10"}, {8, "-25"}}), 835, 0, 0},
      {"an amount without account", Line({{6, "1"}, {8, "3"}, {9, ""}}), -278, 10, 25},
      {"an account nobody has", Line({{6, "1"}, {8, "3"}, {9, "3-3999"}}), -279, 10, 25},
      {"an account with letters", Line({{6, "1"}, {8, "3"}, {9, "3-31A"}}), -280, 10, 25},
      {"no item", Line({{4, ""}, {6, "1"}}), -6, 10, 25},
      {"an unknown item", Line({{4, "X-9"}, {6, "1"}}), -271, 10, 25},
      {"an item not inventoried", Line({{4, "S-1"}, {6, "1"}}), -272, 10, 25},
      {"a date that is none", Line({{2, "6/45/2025"}, {6, "1"}}), -10, 10, 25},
      {"a date before the year", Line({{2, "6/15/2024"}, {6, "1"}}), -11, 10, 25},
      {"one location: an unknown code", Line({{5, "NOWHERE"}, {6, "1"}}), 829, 11, 25},
      {"one location: no code", Line({{5, ""}, {6, "1"}}), 829, 11, 25},
      {"a bad journal number", Line({{1, "IA-1"}, {6, "1"}}), 826, 11, 25},
      {"no memo", Line({{3, ""}, {6, "1"}}), 422, 11, 25},
      {"a refusal on a later line refuses the first",
       Line({{6, "5"}, {7, "1"}}) + Line({{4, "X-9"}, {6, "1"}}), -271, 10, 25},
      {"two decreases that only fit one at a time",
       Line({{6, "-6"}, {7, "2.5"}}) + Line({{6, "-6"}, {7, "2.5"}}), -275, 10, 25},
      {"two decreases that together leave a negative value",
       Line({{6, "-2"}, {8, "-20"}}) + Line({{6, "-1"}, {8, "-6"}}), -276, 10, 25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const double onHand = OnHand(bolt_);
    const double value = Value(bolt_);
    const std::int32_t lines = JournalLines();
    Run(c.file);
    EXPECT_EQ(FirstLoggedCode(), c.code) << Log();
    EXPECT_DOUBLE_EQ(OnHand(bolt_), c.onHand);
    EXPECT_DOUBLE_EQ(Value(bolt_), c.value);
    if (c.code < 0) {
      EXPECT_EQ(JournalLines(), lines) << "a refused adjustment writes nothing";
    }
    // Back to the starting stock for the next case.
    if (OnHand(bolt_) != onHand || Value(bolt_) != value) {
      const double q = onHand - OnHand(bolt_);
      const double a = value - Value(bolt_);
      char row[160];
      std::snprintf(row, sizeof row, ",6/15/2025,Back,B-1,MAIN,%.3f,,%.2f,3-3100,,\n", q, a);
      Run(row);
      ASSERT_EQ(OnHand(bolt_), onHand) << Log();
      ASSERT_EQ(Value(bolt_), value) << Log();
    }
  }
}

TEST_F(InventoryAdjustmentImportTest, BlankRecordsSeparateAdjustmentsAndTheNumberIsTakenOnce) {
  const std::string first =
      Line({{1, "IA77"}, {6, "1"}, {7, "2"}}) + Line({{6, "1"}, {7, "2"}}) + Line({{4, "N-1"}, {6, "3"}, {7, "1"}});
  const std::string file = first + "\n" + Line({{6, "1"}, {7, "2"}}) + Line({{4, "N-1"}, {6, "1"}, {7, "1"}});
  const std::int32_t lines = JournalLines();
  Run(file);
  EXPECT_NE(Summary().find("Records imported with warnings: 2"), std::string::npos) << Summary();
  EXPECT_EQ(OnHand(bolt_), 13);
  EXPECT_EQ(OnHand(nut_), 4);
  // Each adjustment posts its account line and one line per item line.
  EXPECT_EQ(JournalLines(), lines + 4 + 3);
  std::int32_t withNumber = 0;
  for (std::int32_t id = 1; id <= GetRecordCount(kRecordTypeJournal); ++id) {
    const std::uint8_t* r = UseRecord(kRecordTypeJournal, id);
    if (r == nullptr) continue;
    if (std::string(reinterpret_cast<const char*>(r + journal::kReference), 4) == "IA77") ++withNumber;
    ReleaseRecord(kRecordTypeJournal, id);
  }
  EXPECT_EQ(withNumber, 4) << "the second group takes the next number, not IA77";
}

TEST_F(InventoryAdjustmentImportTest, SeveralLocationsNeedAKnownCode) {
  const std::int32_t back = MakeLocation("BACK");
  struct Case {
    const char* what;
    std::string file;
    std::int32_t code;
  };
  const Case cases[] = {
      {"no code", Line({{5, ""}, {6, "1"}, {7, "1"}}), -227},
      {"an unknown code", Line({{5, "NOWHERE"}, {6, "1"}, {7, "1"}}), -273},
      {"more than the location holds", Line({{5, "BACK"}, {6, "-1"}, {7, "2.5"}}), -275},
      {"the second location", Line({{5, "BACK"}, {6, "2"}, {7, "1"}}), 837},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Run(c.file);
    EXPECT_EQ(FirstLoggedCode(), c.code) << Log();
  }
  EXPECT_EQ(GetItemOnHandAtLocation(bolt_, back), 2);
  EXPECT_EQ(GetItemOnHandAtLocation(bolt_, main_), 10);
}

// Random files against a model of their lines written apart from the
// importer: quantity per item and location, value per item, and which
// adjustments are refused for leaving an item short, negative or with a
// value and no units.
TEST_F(InventoryAdjustmentImportTest, StockAfterRandomFilesMatchesAModelOfTheirLines) {
  const std::int32_t back = MakeLocation("BACK");
  const std::int32_t items[2] = {bolt_, nut_};
  const char* itemNumbers[2] = {"B-1", "N-1"};
  const std::int32_t locations[2] = {main_, back};
  const char* codes[2] = {"MAIN", "BACK"};
  std::map<std::pair<int, int>, double> units = {{{0, 0}, 10}};
  double itemUnits[2] = {10, 0};
  double itemValue[2] = {25, 0};
  std::mt19937 random(20251216);
  for (int round = 0; round < 12; ++round) {
    std::string file;
    for (int group = 0; group < 3; ++group) {
      auto groupUnits = units;
      double groupItemUnits[2] = {itemUnits[0], itemUnits[1]};
      double groupItemValue[2] = {itemValue[0], itemValue[1]};
      bool refused = false;
      const int count = 1 + static_cast<int>(random() % 3);
      for (int n = 0; n < count; ++n) {
        const int i = static_cast<int>(random() % 2);
        const int l = static_cast<int>(random() % 2);
        const int q = static_cast<int>(random() % 13) - 5;
        if (q == 0) continue;
        const int cents = 50 + static_cast<int>(random() % 400);
        const double cost = cents / 100.0;
        const double amount = std::round(cost * q * 100) / 100;
        char quantity[16], unitCost[16];
        std::snprintf(quantity, sizeof quantity, "%d", q);
        std::snprintf(unitCost, sizeof unitCost, "%.2f", cost);
        file += Row({{2, "6/15/2025"}, {3, "Random"}, {4, itemNumbers[i]}, {5, codes[l]}, {6, quantity}, {7, unitCost},
                     {9, "3-3100"}});
        groupUnits[{i, l}] += q;
        groupItemUnits[i] += q;
        groupItemValue[i] = std::round((groupItemValue[i] + amount) * 100) / 100;
        const bool shortAtLocation = groupUnits[{i, l}] < 0;
        const bool shortOfItem = groupItemUnits[i] < 0;
        const bool negativeValue = groupItemValue[i] < 0;
        const bool valueWithoutUnits = groupItemUnits[i] == 0 && groupItemValue[i] != 0;
        refused = refused || shortAtLocation || shortOfItem || negativeValue || valueWithoutUnits;
      }
      file += "\n";
      if (refused) continue;
      units = groupUnits;
      for (int i = 0; i < 2; ++i) {
        itemUnits[i] = groupItemUnits[i];
        itemValue[i] = groupItemValue[i];
      }
    }
    Run(file);
    SCOPED_TRACE(file);
    for (int i = 0; i < 2; ++i) {
      EXPECT_NEAR(OnHand(items[i]), itemUnits[i], 0.0005) << i;
      EXPECT_NEAR(Value(items[i]), itemValue[i], 0.005) << i;
      for (int l = 0; l < 2; ++l) {
        EXPECT_NEAR(GetItemOnHandAtLocation(items[i], locations[l]), (units[{i, l}]), 0.0005) << i << " " << l;
      }
    }
  }
}

// The category column: while categories are tracked a known category goes
// on every journal line; one that cannot be taken is left out, or refuses
// the adjustment while categories are required, as does a missing one.
TEST_F(InventoryAdjustmentImportTest, TheCategoryColumnGoesOnEveryLine) {
  CategoryObject cat;
  CategoryObject_Construct(cat, 0);
  ASSERT_TRUE(CategoryObject_CreateNamed(cat, "Retail"));
  const std::int32_t retail = cat.categoryId;
  struct Case {
    const char* what;
    bool tracking, required;
    const char* category;
    std::int32_t code;
    std::int32_t onLines;  // -1: nothing recorded
  };
  const Case cases[] = {
      {"a known category", true, false, "Retail", 0, retail},
      {"an unknown one is left out", true, false, "Wholesale", 458, 0},
      {"none given", true, false, "", 0, 0},
      {"an unknown one while required", true, true, "Wholesale", -281, -1},
      {"one too long while required", true, true, "RetailRetailRetail", -281, -1},
      {"none while required", true, true, "", -171, -1},
      {"a known one while required", true, true, "Retail", 0, retail},
      {"one given while not tracked", false, false, "Retail", 460, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(BeginUpdate());
    SetPreferenceFlag(kPrefCategoryTracking, c.tracking ? 1 : 0);
    SetPreferenceFlag(kPrefCategoryRequired, c.required ? 1 : 0);
    EndUpdate();
    const std::vector<std::int32_t> before = LineIds();
    // One unit in and, in a second record, one out: four journal lines.
    Run(Line({{6, "1"}, {7, "2.5"}, {8, "2.5"}, {12, c.category}}) + Line({{6, "-1"}, {7, "2.5"}, {8, "-2.5"}}));
    EXPECT_EQ(FirstLoggedCode(), c.code) << Log();
    const std::vector<std::int32_t> categories = NewLineCategories(before);
    if (c.onLines < 0) {
      EXPECT_TRUE(categories.empty());
      continue;
    }
    EXPECT_EQ(categories, std::vector<std::int32_t>(categories.size(), c.onLines));
    EXPECT_GE(categories.size(), 2u);
  }
}

}  // namespace
