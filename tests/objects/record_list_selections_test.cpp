// The record lists 309 to 332 on a small company file: items with and
// without the flags their lists test, locations with every pair of flags,
// accounts in the local and a foreign currency, cards of every kind and
// payroll categories. Each row names a list and the ids it must hold.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "data/preferences.h"
#include "data/company_record.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "objects/currency_records.h"
#include "objects/display_names.h"
#include "inventory/item_locations.h"
#include "inventory/item_recipe.h"
#include "objects/item_record.h"
#include "objects/payroll_categories.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_list_payroll.h"
#include "objects/record_list_selections.h"
#include "objects/record_list_walks.h"
#include "objects/record_lists.h"
#include "objects_fixture.h"

namespace {

using datatest::ObjectsTest;
using Ids = std::vector<std::int32_t>;

// Adds one record to the open update and returns its id. Each caller begins an update first and
// ends it after its last record, so lists are built only once the records are in place. The fill
// callback gets the raw record and writes at byte offsets, so size must cover the highest field it
// touches.
std::int32_t Make(std::int16_t type, std::int16_t kind, std::int32_t size,
                  const std::function<void(std::uint8_t*)>& fill) {
  std::int32_t id = 0;
  NewRecord(type, kind, &id);
  std::uint8_t* r = UseRecordAtLeast(type, id, size);
  // The kind is written before fill runs, so a fill that wrote offset 12 would override it.
  PutField<std::int16_t>(r, 12, kind);
  fill(r);
  // Marking takes the type times 525, not the bare type: a location of type 41 passes 21525. It
  // comes before the release, while the record is still held.
  MarkRecordChanged(type * 525, id);
  ReleaseRecord(type, id);
  return id;
}

// Builds the shared company file afresh for each test and keeps the ids that the expected lists
// are written with. Records left out of the members, such as the employee or the inactive account,
// are there to be filtered out: their ids appear in no expected list.
class SelectionLists : public ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    CreateCompanyAndUser();
    // List cases are registered by list number, outside the fixture object, so all are cleared
    // before the ones under test are installed. A test needing further lists registers them
    // itself.
    for (std::int16_t n = 0; n < kRecordListCount; ++n) SetRecordListCase(n, nullptr);
    InstallSelectionListCases();
    // A fatal failure in SetUp makes the test framework skip the test body, so no list is checked
    // against a half-made file.
    ASSERT_TRUE(BeginUpdate());
    const auto item = [](std::int16_t kind, const char* number, const char* name, std::int16_t flag118,
                         std::int16_t group120, bool inactive) {
      return Make(kRecordTypeItem, kind, item::kSize, [&](std::uint8_t* r) {
        PutFieldText(r, 138, number, 32);
        PutFieldText(r, 170, name, 32);
        PutField<std::int16_t>(r, 118, flag118);
        PutField<std::int16_t>(r, 120, group120);
        PutField<std::int16_t>(r, 544, inactive ? 1 : 0);
      });
    };
    // Creation order, number order and name order all differ here, so a list in the wrong order
    // shows up. The lower-case "bolt" also checks that names sort without regard to case: plain
    // byte order would give Anchor, Widget, Zed, bolt.
    widget_ = item(8, "I-3", "Widget", 1, 1, false);
    bolt_ = item(8, "I-1", "bolt", 0, 1, false);
    anchor_ = item(8, "I-2", "Anchor", 1, 1, true);
    // Has the flag at 118 but 0 at 120, so it is missing from list 310 and from both flagged
    // lists.
    zed_ = item(8, "I-4", "Zed", 1, 0, false);
    // Carries the same flag and group as the widget but is of kind 57, so only its kind keeps it
    // out of the item lists. Its number A-1 would put it first in a list by number.
    item(57, "A-1", "Consulting", 1, 1, false);
    // The index doubles as the flag word: location 0 (code A) has neither flag, 1 (B) has bit 0, 2
    // (C) has bit 1 and 3 (D) has both. Tests depend on this match between position, code and
    // flags.
    for (std::int16_t flags = 0; flags < 4; ++flags) {
      const char code[2] = {static_cast<char>('A' + flags), 0};
      locations_.push_back(Make(41, 62, 64, [&](std::uint8_t* r) {
        PutFieldText(r, 16, code, 11);
        PutField<std::int16_t>(r, 62, flags);
      }));
    }
    const auto account = [](std::int32_t number, std::int16_t detail, bool inactive) {
      return Make(kRecordTypeAccount, kKindAccount, account::kSize, [&](std::uint8_t* r) {
        PutField<std::int32_t>(r, account::kNumber, number);
        PutField<std::int16_t>(r, account::kDetail, detail);
        PutField<std::int16_t>(r, account::kInactive, inactive ? 1 : 0);
      });
    };
    // Account 1200 is made before 1100, yet list 317 must give cash and then bank, which shows
    // that it follows the account number and not the order of creation.
    bank_ = account(1200, 1, false);
    cash_ = account(1100, 1, false);
    // These two each miss one condition of list 317: 1000 is not a detail account and 1300 is
    // inactive.
    account(1000, 0, false);
    account(1300, 1, true);
    const auto cardOf = [](std::int16_t kind, const char* name, bool inactive) {
      return Make(kRecordTypeCard, kind, card::kSize, [&](std::uint8_t* r) {
        PutFieldText(r, card::kSortName, name, card::kSortNameLength);
        PutField<std::int16_t>(r, card::kInactive, inactive ? 1 : 0);
      });
    };
    able_ = cardOf(card::kCustomer, "Able", false);
    cardOf(card::kEmployee, "Eve", false);
    // The inactive vendor separates the two card lists: 329 keeps it between Able and Vale, 319
    // drops it.
    old_ = cardOf(card::kVendor, "Old", true);
    vale_ = cardOf(card::kVendor, "Vale", false);
    // The accrual must be followed directly by the wages category. Later tests reach the wages as
    // accrual_ + 1, so a payroll category made between the two would shift that id.
    accrual_ = Make(kRecordTypePayrollCategory, payroll_category::kAccruals, payroll_category::kSize, [](std::uint8_t*) {});
    Make(kRecordTypePayrollCategory, payroll_category::kWages, payroll_category::kSize, [](std::uint8_t*) {});
    EndUpdate();
  }
  // Undoes what lives outside the fixture object: the built lists, the registered cases and the
  // card order preference.
  void TearDown() override {
    FreeAllRecordLists();
    for (std::int16_t n = 0; n < kRecordListCount; ++n) SetRecordListCase(n, nullptr);
    SetPreferenceValue(kPrefCardsById, 0);
    ObjectsTest::TearDown();
  }

 public:
  // Public because the expected-list lambdas read these through a SelectionLists pointer. Each
  // test body is a class derived from the fixture, and C++ refuses it protected members through a
  // pointer to the base.
  std::int32_t widget_ = 0, bolt_ = 0, anchor_ = 0, zed_ = 0, bank_ = 0, cash_ = 0, able_ = 0, old_ = 0, vale_ = 0,
               accrual_ = 0;
  std::vector<std::int32_t> locations_;
};

TEST_F(SelectionLists, ListsHoldTheirRecords) {
  struct Row {
    const char* name;
    std::int16_t list;
    // A function rather than a plain list, so the ids are read from the fixture when the row is
    // checked.
    std::function<Ids(SelectionLists*)> expected;
  };
  const Row rows[] = {
      {"items of group 1 by name", 310, [](SelectionLists* t) { return Ids{t->anchor_, t->bolt_, t->widget_}; }},
      {"flagged items by number", kFlaggedItemsList, [](SelectionLists* t) { return Ids{t->anchor_, t->widget_}; }},
      {"active flagged items", kActiveFlaggedItemsList, [](SelectionLists* t) { return Ids{t->widget_}; }},
      {"locations with neither flag", 311, [](SelectionLists* t) { return Ids{t->locations_[0]}; }},
      {"locations without flag 0", 321, [](SelectionLists* t) { return Ids{t->locations_[0], t->locations_[2]}; }},
      {"locations without flag 1", 323, [](SelectionLists* t) { return Ids{t->locations_[0], t->locations_[1]}; }},
      {"active local detail accounts", 317, [](SelectionLists* t) { return Ids{t->cash_, t->bank_}; }},
      {"active cards but employees", 319, [](SelectionLists* t) { return Ids{t->able_, t->vale_}; }},
      {"cards but employees", 329, [](SelectionLists* t) { return Ids{t->able_, t->old_, t->vale_}; }},
      {"accrual categories", 327, [](SelectionLists* t) { return Ids{t->accrual_}; }},
      {"the count table's list stays empty", 312, [](SelectionLists*) { return Ids{}; }},
  };
  for (const Row& r : rows) {
    // The list is freed first so that the build starts anew and the check does not see an earlier
    // result.
    FreeRecordList(r.list);
    BuildRecordList(r.list);
    const std::int32_t* block = RecordListBlock(r.list);
    // A list without a block counts as empty, which keeps the null pointer out of the range
    // constructor.
    const Ids built = block == nullptr ? Ids{} : Ids(block, block + RecordListCount(r.list));
    EXPECT_EQ(built, r.expected(this)) << r.name;
  }
}

// The Items List's rows (78) stay in number order; the same tab's list for
// choosing an item (79) is in name order only while items are shown by name.
TEST_F(SelectionLists, TheItemsListsTabIsByNumberUnlessItemsAreShownByName) {
  struct Row {
    std::int16_t list;
    bool byName;
    std::function<Ids(SelectionLists*)> expected;
  };
  // Numbers I-1 to I-4 give bolt, anchor, widget, zed. The inactive anchor belongs to both orders,
  // while the service item is in neither.
  const auto byNumber = [](SelectionLists* t) { return Ids{t->bolt_, t->anchor_, t->widget_, t->zed_}; };
  const auto byItemName = [](SelectionLists* t) { return Ids{t->anchor_, t->bolt_, t->widget_, t->zed_}; };
  const Row rows[] = {
      {78, false, byNumber}, {78, true, byNumber}, {79, false, byNumber}, {79, true, byItemName},
  };
  SetItemsListSelection(0, nullptr);
  for (const Row& r : rows) {
    // The preference is set before the rebuild, since the order of list 79 is decided while it is
    // built.
    SetPreferenceFlag(kPrefItemsByName, r.byName ? 1 : 0);
    FreeRecordList(r.list);
    BuildRecordList(r.list);
    const std::int32_t* block = RecordListBlock(r.list);
    const Ids built = block == nullptr ? Ids{} : Ids(block, block + RecordListCount(r.list));
    EXPECT_EQ(built, r.expected(this)) << r.list << (r.byName ? " by name" : " by number");
  }
  // TearDown does not restore this preference, so it is put back here.
  SetPreferenceFlag(kPrefItemsByName, 0);
}

// The count-inventory table over four locations: a group row opens each
// item's (or location's) rows, a zero quantity makes no row unless asked,
// a selection is walked in code order and a record gone since is skipped.
// A selection longer than the items list (the service item, an item twice)
// still fits the table.
TEST_F(SelectionLists, TheCountTableGroupsQuantitiesByItemOrLocation) {
  // SetUp cleared the list cases, so this test registers its own for the kind-8 items (4) and the
  // locations (302).
  SetRecordListCase(4, [](std::int16_t n) { AppendItemsByIndex(n, 8, 8, false); });
  SetRecordListCase(302, [](std::int16_t n) { AppendLocations(n, false, false); });
  ASSERT_TRUE(BeginUpdate());
  // A negative move raises the quantity held: -5 must show up as 5 in the table.
  MoveItemLocationQuantity(0, widget_, locations_[1], -5, 0, 35);
  // The extra 0.0004 checks rounding, as the table must hold exactly 2 for this pair.
  MoveItemLocationQuantity(0, widget_, locations_[3], -2.0004, 0, 35);
  MoveItemLocationQuantity(0, bolt_, locations_[0], -1, 0, 35);
  EndUpdate();
  const std::int32_t A = locations_[0], B = locations_[1], D = locations_[3];
  // What one table row must hold. Group rows have quantity 0, key 0 and group 1; quantity rows
  // have group 0 and keys that run on across groups, so the widget's rows by item get keys 2 and 3
  // after the bolt's 1.
  struct Row {
    double quantity;
    std::int32_t key, location, item, group;
  };
  struct Case {
    const char* name;
    CountInventorySelection selection;
    std::vector<Row> rows;
    std::size_t count;
  };
  // An id that belongs to no record, standing for a chosen item or location that has since been
  // deleted.
  const std::int32_t gone = 999999;
  // In the second case D is chosen before B, yet B's group must come first. The bolt's quantity is
  // missing there because its location A was not chosen. The third case leaves its rows empty,
  // which sends it to the size check alone.
  const Case cases[] = {
      {"by item",
       {},
       {{0, 0, A, bolt_, 1}, {1, 1, A, bolt_, 0}, {0, 0, B, widget_, 1}, {5, 2, B, widget_, 0}, {2, 3, D, widget_, 0}},
       5},
      {"by location, two chosen and one gone",
       {true, false, {}, {D, gone, B}},
       {{0, 0, B, widget_, 1}, {5, 1, B, widget_, 0}, {0, 0, D, widget_, 1}, {2, 2, D, widget_, 0}},
       4},
      {"by item with zero quantities, more items chosen than listed",
       {false, true, {widget_, bolt_, anchor_, widget_, gone, widget_ + 100, bolt_}, {}},
       {},
       0},
  };
  for (const Case& c : cases) {
    CountSelection() = c.selection;
    FreeRecordList(312);
    BuildRecordList(312);
    // The build fills a separate quantity table, so list 312 itself must stay empty even when that
    // table has rows.
    EXPECT_EQ(RecordListCount(312), 0) << c.name;
    const std::vector<ItemQuantityRow>& table = CountQuantityTable();
    if (c.rows.empty()) {
      // Every existing chosen item opens a group of all four locations.
      std::size_t items = 0;
      // Repeats count each time. Of the seven chosen ids, five match (widget, bolt, anchor,
      // widget, bolt); the missing id and widget_ + 100 do not. At one group row plus four
      // locations each, the table must have 25 rows.
      for (std::int32_t id : c.selection.items) items += (id == widget_ || id == bolt_ || id == anchor_) ? 1 : 0;
      EXPECT_EQ(table.size(), items * 5) << c.name;
      continue;
    }
    // Stops the test on a wrong size, since the loop below indexes the table by the expected rows
    // and could otherwise run past its end.
    ASSERT_EQ(table.size(), c.count) << c.name;
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
      const Row& want = c.rows[i];
      EXPECT_DOUBLE_EQ(table[i].quantity, want.quantity) << c.name << " row " << i;
      EXPECT_EQ(table[i].rowKey, want.key) << c.name << " row " << i;
      EXPECT_EQ(table[i].location, want.location) << c.name << " row " << i;
      EXPECT_EQ(table[i].item, want.item) << c.name << " row " << i;
      EXPECT_EQ(table[i].groupRow, want.group) << c.name << " row " << i;
      // Quantity rows must point to a stored quantity record and group rows must not. The
      // zero-quantity case skips this check.
      EXPECT_EQ(table[i].quantityRecord != 0, want.group == 0) << c.name << " row " << i;
    }
  }
  // The selection is shared state reached by reference, so it is set back to its default for later
  // tests.
  CountSelection() = {};
}

// List 43 by item and by location, with its group keys in list 314, and
// the open documents of one item; list 106, the recipe lines of an item.
TEST_F(SelectionLists, InventoryAnalysisRowsAndRecipeLines) {
  ASSERT_TRUE(BeginUpdate());
  MoveItemLocationQuantity(0, widget_, locations_[1], -5, 0, 35);
  MoveItemLocationQuantity(0, bolt_, locations_[0], -1, 0, 35);
  const std::int32_t sale = Make(15, 22, 200, [](std::uint8_t* r) { PutField<std::int16_t>(r, 136, 1); });
  // Differs from the open sale only in the word at 136. Both documents get a line for each of the
  // two items, so the missing lines cannot be what keeps this one off the list.
  const std::int32_t closed = Make(15, 22, 200, [](std::uint8_t* r) { PutField<std::int16_t>(r, 136, 2); });
  for (const std::int32_t document : {sale, closed}) {
    for (const std::int32_t line : {bolt_, widget_}) {
      Make(16, 24, 140, [&](std::uint8_t* r) {
        PutField<std::int32_t>(r, 56, document);
        PutField<std::int32_t>(r, 60, line);
      });
    }
  }
  // The first pair names the item being made and the rest are its components, so the widget's
  // recipe is bolt and then anchor.
  ItemRecipe_Write({{2, widget_}, {3, bolt_}, {1, anchor_}});
  EndUpdate();
  const std::int32_t A = locations_[0], B = locations_[1], C = locations_[2], D = locations_[3];
  auto ids = [](std::int16_t n) {
    const std::int32_t* block = RecordListBlock(n);
    return block == nullptr ? Ids{} : Ids(block, block + RecordListCount(n));
  };
  struct Case {
    const char* name;
    InventoryAnalysisSelection selection;
    // Rows mixes two kinds of id: items are positive and locations negated. Groups has one entry
    // for each row, the positive id of the group it falls in, so by location the rows -A, bolt go
    // with A, A.
    Ids rows, groups;
  } const cases[] = {
      {"by item, pairs held", {0, false, 0}, {bolt_, -A, widget_, -B}, {bolt_, bolt_, widget_, widget_}},
      {"by location, pairs held", {1, false, 0}, {-A, bolt_, -B, widget_}, {A, A, B, B}},
      {"by item, every pair (first group)", {0, true, 0}, {bolt_, -A, -B, -C, -D}, {bolt_, bolt_, bolt_, bolt_, bolt_}},
      {"open sales of an item", {2, false, widget_}, {sale}, {}},
      {"documents without an item", {2, false, 0}, {}, {}},
  };
  for (const Case& c : cases) {
    SetInventoryAnalysisSelection(c.selection);
    // Building 43 also fills 314, so the keys of the case before are cleared first. The document
    // cases expect no keys at all.
    ResetRecordList(314);
    FreeRecordList(43);
    BuildRecordList(43);
    Ids rows = ids(43);
    Ids groups = ids(314);
    // All pairs give 4 items times (1 heading + 4 locations) = 20 rows, of which only the bolt's
    // five are compared. Had the build come out short, resize would pad with zeros and the
    // comparison would fail without reading past the end.
    if (c.selection.allCombinations) {
      EXPECT_EQ(rows.size(), 20u) << c.name << ": four items by four locations";
      rows.resize(5);
      groups.resize(5);
    }
    EXPECT_EQ(rows, c.rows) << c.name;
    EXPECT_EQ(groups, c.groups) << c.name;
  }
  SetInventoryAnalysisSelection({});

  SetRecipeListItem(widget_);
  FreeRecordList(106);
  BuildRecordList(106);
  Ids components;
  // List 106 holds the ids of component records, not of items, so each record is opened to read
  // which item it names and released again.
  for (const std::int32_t id : ids(106)) {
    const std::uint8_t* r = UseRecord(kRecordTypeItemComponent, id);
    components.push_back(GetField<std::int32_t>(r, item_component::kComponent));
    ReleaseRecord(kRecordTypeItemComponent, id);
  }
  EXPECT_EQ(components, (Ids{bolt_, anchor_})) << "the heading is left out";
  SetRecipeListItem(bolt_);
  FreeRecordList(106);
  BuildRecordList(106);
  EXPECT_EQ(RecordListCount(106), 0) << "an item without a recipe";
  // The recipe item is kept outside the fixture, so it is cleared once both recipes have been
  // checked.
  SetRecipeListItem(0);
}

// The location lists of an item (the item window's and the location
// field's), every location, and list 330's payroll categories: active
// wages, deductions, then contributions of modes 1-4 and 6 only.
TEST_F(SelectionLists, LocationAndPayrollListsHoldTheirRecords) {
  ASSERT_TRUE(BeginUpdate());
  // The move returns the id of the quantity record. D is stocked before B, yet list 309 must give
  // B first, so the order is that of the locations and not of creation.
  const std::int32_t atD = MoveItemLocationQuantity(0, widget_, locations_[3], -2, 0, 35);
  const std::int32_t atB = MoveItemLocationQuantity(0, widget_, locations_[1], -5, 0, 35);
  // Another item's quantity, which must appear in neither 309 nor 313 while the widget is
  // selected.
  MoveItemLocationQuantity(0, bolt_, locations_[0], -1, 0, 35);
  const auto category = [](std::int16_t code, std::uint32_t flags) {
    return Make(kRecordTypePayrollCategory, code, payroll_category::kSize,
                [flags](std::uint8_t* r) { PutField<std::uint32_t>(r, payroll_category::kFlags, flags); });
  };
  const std::int32_t wages = category(payroll_category::kWages, 0);
  // Wages with the salary bit set are left out of list 330, so the id is not kept.
  category(payroll_category::kWages, payroll_category::kSalaryBit);
  const std::int32_t deduction = category(payroll_category::kDeductions, 0);
  // The mode sits from bit 10 up: 0x400 is mode 1, 0x1400 is 5, 0x1C00 is 7 and 0x1800 is 6. Modes
  // 5, 7 and 0 must be left out. The two low bits added to mode 6 check that the other flags do
  // not disturb the mode.
  const std::int32_t mode1 = category(payroll_category::kContributions, 0x400);
  category(payroll_category::kContributions, 0x1400);
  category(payroll_category::kContributions, 0x1C00);
  category(payroll_category::kContributions, 0);
  const std::int32_t mode6 = category(payroll_category::kContributions, 0x1800 | 0x3);
  EndUpdate();
  // The fixture's own wages category, made after its accrual, walks first.
  const std::int32_t fixtureWages = accrual_ + 1;
  SetLocationListItems(widget_, widget_);
  struct Row {
    const char* name;
    std::int16_t list;
    Ids expected;
  };
  const Row rows[] = {
      {"the item's quantity records", 309, Ids{atB, atD}},
      {"the item's locations", 313, Ids{locations_[1], locations_[3]}},
      {"every location", 328, locations_},
      {"payroll categories of list 330", 330, Ids{fixtureWages, wages, deduction, mode1, mode6}},
  };
  for (const Row& r : rows) {
    FreeRecordList(r.list);
    BuildRecordList(r.list);
    const std::int32_t* block = RecordListBlock(r.list);
    const Ids built = block == nullptr ? Ids{} : Ids(block, block + RecordListCount(r.list));
    EXPECT_EQ(built, r.expected) << r.name;
  }
  // Clearing the selection restores the shared state and also sets up the last check.
  SetLocationListItems(0, 0);
  FreeRecordList(309);
  BuildRecordList(309);
  EXPECT_EQ(RecordListCount(309), 0) << "no item, no records";
}

// The payroll category lists by type code and the word at 64 of the
// category index (the fixture's accrual and wages come first).
TEST_F(SelectionLists, PayrollCategoryListsFollowTheirTypeCodes) {
  InstallPayrollListCases();
  ASSERT_TRUE(BeginUpdate());
  const auto category = [](std::int16_t code, std::int16_t word, std::uint32_t flags) {
    return Make(kRecordTypePayrollCategory, code, payroll_category::kSize, [=](std::uint8_t* r) {
      PutField<std::int16_t>(r, 64, word);
      PutField<std::uint32_t>(r, payroll_category::kFlags, flags);
    });
  };
  const std::int32_t fixtureWages = accrual_ + 1;
  // The first wages on the index are flagged (bit 0): one also with bit 9.
  PutField<std::uint32_t>(UseRecord(kRecordTypePayrollCategory, fixtureWages), payroll_category::kFlags,
                          payroll_category::kSalaryBit | (1u << 9));
  // This record already exists and does not pass through Make, so it is marked as changed here,
  // before its release and inside the open update.
  MarkRecordChanged(kRecordTypePayrollCategory * 525, fixtureWages);
  ReleaseRecord(kRecordTypePayrollCategory, fixtureWages);
  // Has the same flags as the unused wages below and differs in the word at 64, which is 0 here
  // and 1 there. List 60 takes only the other one.
  const std::int32_t leading = category(payroll_category::kWages, 0, payroll_category::kSalaryBit);
  const std::int32_t hourly = category(payroll_category::kWages, 1, payroll_category::kHourlyBit);
  // Flagged like the leading wages but placed behind the unflagged hourly ones, so the walk that
  // opens list 53 ends before reaching it.
  const std::int32_t unused = category(payroll_category::kWages, 1, payroll_category::kSalaryBit);
  const std::int32_t deduction = category(payroll_category::kDeductions, 0, 0);
  const std::int32_t expense = category(payroll_category::kExpenses, 0, 0);
  const std::int32_t federal = category(payroll_category::kTaxes, 0, 0);
  const std::int32_t state = category(payroll_category::kTaxes, 1, 0);
  const std::int32_t contribution = category(payroll_category::kContributions, 0, 0);
  // Mode 5 keeps this expense out of list 87, while 55 and 70 take expenses whatever their mode.
  const std::int32_t highModeExpense = category(payroll_category::kExpenses, 0, 5u << payroll_category::kModeShift);
  constexpr std::int32_t kFieldReservedCategory = 645;
  // Names the state tax as the company's reserved category, which is why list 70 leaves it out
  // although list 68 holds it.
  SetCompanyLong(kCompanyPayrollIdBOffset, kFieldReservedCategory, state);
  EndUpdate();
  struct Row {
    std::int16_t list;
    Ids expected;
  };
  // For list 53 the walk meets the fixture's wages (bit 9, skipped), takes the leading ones and
  // stops at hourly, which then follows as the ordinary part. For 77 the bit 9 test is reversed,
  // so the fixture's wages go in front instead.
  const Row rows[] = {
      {52, {hourly}},
      // The flagged leading wages go in front: without bit 9 for 53, with
      // it for 77; the walk stops at the first unflagged one.
      {53, {leading, hourly}},
      {77, {fixtureWages, hourly}},
      // Wages but those flagged with bits 0 and 9 together, then deductions.
      {56, {leading, hourly, unused, deduction}},
      {76, {hourly}},
      {54, {deduction}},
      {55, {expense, highModeExpense}},
      {58, {federal}},
      {59, {federal, deduction}},
      {60, {hourly, unused}},
      {68, {hourly, unused, deduction, state}},
      {88, {accrual_}},
      {137, {contribution}},
      // In use, not the reserved one: every code; then taxes and low-mode
      // expenses in record order.
      {70, {hourly, deduction, federal, expense, highModeExpense, accrual_, contribution}},
      {87, {expense, federal}},
  };
  for (const Row& r : rows) {
    FreeRecordList(r.list);
    BuildRecordList(r.list);
    const std::int32_t* block = RecordListBlock(r.list);
    const Ids built = block == nullptr ? Ids{} : Ids(block, block + RecordListCount(r.list));
    EXPECT_EQ(built, r.expected) << "list " << r.list;
  }
}

// The payroll tax lists: by the two flag words and the tax kind, and the
// kind-34 taxes that have table rows.
TEST_F(SelectionLists, PayrollTaxListsFollowTheirKindsAndFlags) {
  InstallPayrollListCases();
  ASSERT_TRUE(BeginUpdate());
  // The two words at 20 and 22 are set independently, so a list that tests the wrong one picks the
  // wrong tax.
  const auto tax = [](std::int16_t kind, std::int16_t first, std::int16_t second) {
    return Make(23, kind, 72, [=](std::uint8_t* r) {
      PutField<std::int16_t>(r, 20, first);
      PutField<std::int16_t>(r, 22, second);
    });
  };
  // Makes a table row that refers to its tax by the id at offset 56. The row's kind varies,
  // because not all kinds count for list 57.
  const auto row = [](std::int16_t kind, std::int32_t taxId) {
    return Make(31, kind, 72, [=](std::uint8_t* r) { PutField<std::int32_t>(r, 56, taxId); });
  };
  const std::int32_t withRows = tax(34, 1, 0);
  const std::int32_t withOtherRows = tax(34, 0, 1);
  const std::int32_t bare = tax(34, 0, 0);
  const std::int32_t kind37 = tax(37, 1, 1);
  row(35, withRows);
  row(36, withOtherRows);
  // The bare tax does have a row, but of kind 40. List 57 must still leave it out, since only rows
  // of kinds 35 and 36 count there.
  row(40, bare);
  EndUpdate();
  struct Row {
    std::int16_t list;
    Ids expected;
  };
  // Lists 48 and 49 test one flag word each and take both tax kinds, so the kind-37 tax with both
  // words set is in each. Lists 50 and 51 go by kind alone, which lets the unflagged bare tax into
  // 50.
  const Row rows[] = {
      {48, {withRows, kind37}},
      {49, {withOtherRows, kind37}},
      {50, {withRows, withOtherRows, bare}},
      {51, {kind37}},
      {57, {withRows, withOtherRows}},
  };
  for (const Row& r : rows) {
    FreeRecordList(r.list);
    BuildRecordList(r.list);
    const std::int32_t* block = RecordListBlock(r.list);
    const Ids built = block == nullptr ? Ids{} : Ids(block, block + RecordListCount(r.list));
    EXPECT_EQ(built, r.expected) << "list " << r.list;
  }
}

}  // namespace
