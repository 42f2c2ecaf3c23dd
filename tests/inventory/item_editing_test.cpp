// The item window's editing without the window: loading an item into the
// window state, creating and renumbering items, the flags and the checks
// that refuse them, buying and selling details, the quantity breaks of
// the price matrix, history cells (against a separate sum on random
// values) and deleting an item with each refusal.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "core/alerts.h"
#include "core/number_format.h"
#include "core/string_lists.h"
#include "data/company_record.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/text_records.h"
#include "inventory/item_deletion.h"
#include "inventory/item_editing.h"
#include "inventory/item_locations.h"
#include "ledger/chart_fixture.h"
#include "objects/display_names.h"
#include "objects/item_history.h"
#include "objects/item_record.h"
#include "objects/record_fields.h"
#include "objects/record_texts.h"

namespace ledgertest {
namespace {

// The messages shown, as their texts, and the answer every alert gets.
std::vector<std::string>& Messages() {
  // The list is static, so it outlives a single test; SetUp empties it, and table-driven tests
  // empty it again before each row, so that a comparison sees the messages of one call alone.
  static std::vector<std::string> messages;
  return messages;
}
// Answer 1 lets a question go ahead and 2 cancels it. Tests change this value directly, so SetUp
// puts it back to 1 for the next one.
std::int16_t answer = 1;
// Ignores the alert number it is given and reads parameter text 0 instead, which holds the
// message. The text is copied into the list at once, so a later alert cannot change what was
// recorded.
std::int16_t RecordMessage(std::int16_t) {
  Messages().push_back(GetParamText(0).c_str());
  return answer;
}

// Gives the bare list entry, for messages without parameters; Expected fills in up to two
// parameters. Both build the whole text, so a test compares complete messages and not just their
// numbers.
std::string Text(std::int16_t item) { return GetIndString(kItemTexts, item).c_str(); }
std::string Expected(std::int16_t item, const std::string& text0, const std::string& text1 = {}) {
  return NewListStringParams2(kItemTexts, item, text0.c_str(), text1.c_str(), "", "").c_str();
}

// Runs the item window's functions on a chart of accounts without opening a window. Tests act
// through the shared ItemState and the ItemInformation functions, then check the stored record
// with ItemField, so state and record are verified separately.
class ItemEditingTest : public ChartTest {
 protected:
  void SetUp() override {
    ChartTest::SetUp();
    Messages().clear();
    answer = 1;
    // From here on alerts are answered by RecordMessage, so a refusal or question returns at once
    // and leaves its text in the list.
    SetAlertResponder(RecordMessage);
    ItemWindow_ResetState();
    // The year is set after the reset, here and in Create, so that history cells belong to the
    // current fiscal year unless a test chooses another.
    ItemState().historyYear = GetCurrentFiscalYear();
    // The three accounts and the location are made within one update, which has to be closed
    // before the tests call functions or helpers that open their own.
    ASSERT_TRUE(BeginUpdate());
    asset_ = Make(0, 1300, false);
    income_ = Make(3, 4100, false);
    cost_ = Make(4, 5100, false);
    NewRecord(kRecordTypeLocation, 1, &location_);
    EndUpdate();
    // The failure flag is global. It is cleared here and again before many of the later calls, so
    // that a step does not start with a failure left by the one before.
    ProgramFailureFlag = 0;
  }
  // Undoes SetUp in reverse: the responder and the window state go first, while the base fixture
  // still stands, and the base fixture is taken down last.
  void TearDown() override {
    SetAlertResponder(nullptr);
    ItemWindow_ResetState();
    ChartTest::TearDown();
  }
  // A new item made through the window state, sold and inventoried with
  // its accounts, as the window makes it when its number is committed.
  std::int32_t Create(const std::string& number) {
    // Starting from a reset state makes the number count as typed for a new item, so an item shown
    // before is left in place and is neither renamed nor deleted.
    ItemWindow_ResetState();
    ItemWindowState& s = ItemState();
    s.historyYear = GetCurrentFiscalYear();
    s.sold = s.inventoried = true;
    s.incomeAccount = income_;
    s.costOfSalesAccount = cost_;
    s.assetAccount = asset_;
    s.basePrice = 12.5;
    // EXPECT is used because the ASSERT macros return without a value and do not compile in a
    // function that returns one. After a failure the caller still gets whatever id the state
    // holds.
    EXPECT_EQ(ItemInformation_CommitNumber(number), NumberResult::kCreated);
    return s.item;
  }
  // Reads from the stored record, not from the window state. A missing record yields T{}, so a
  // result of 0 can mean an empty field or no item at all. The value is copied out before the
  // record is released, because the pointer is not to be used after that.
  template <typename T>
  static T ItemField(std::int32_t id, int offset) {
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypeItem, id, item::kSize);
    if (r == nullptr) return T{};
    const T value = GetField<T>(r, offset);
    ReleaseRecord(kRecordTypeItem, id);
    return value;
  }
  // Writes straight into the record, past the checks of the window functions and without touching
  // ItemState. Tests use it to set up stock or accounts that the window would not store this way.
  template <typename T>
  static void SetItemField(std::int32_t id, int offset, T value) {
    // In a void helper a failed ASSERT leaves only the helper; the calling test records the
    // failure and runs on.
    ASSERT_TRUE(BeginUpdate());
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeItem, id, item::kSize);
    PutField<T>(r, offset, value);
    MarkRecordChanged(item::kFieldWhole, id);
    ReleaseRecord(kRecordTypeItem, id);
    EndUpdate();
  }
  // The record is released only when it was found, since a null result took nothing into use.
  static bool Exists(std::int32_t id) {
    if (UseRecord(kRecordTypeItem, id) == nullptr) return false;
    ReleaseRecord(kRecordTypeItem, id);
    return true;
  }

  // Record ids made in SetUp: one asset, one income and one cost account, and a location. In an
  // item's account field 0 means that no account is set.
  std::int32_t asset_ = 0;
  std::int32_t income_ = 0;
  std::int32_t cost_ = 0;
  std::int32_t location_ = 0;
};

TEST_F(ItemEditingTest, ACommittedNumberCreatesTheItemFromTheWindowState) {
  const std::int32_t id = Create("W-1");
  ASSERT_NE(id, 0);
  EXPECT_EQ(ItemField<std::int16_t>(id, item::kSold), 1);
  EXPECT_EQ(ItemField<std::int16_t>(id, item::kInventoried), 1);
  EXPECT_EQ(ItemField<std::int16_t>(id, item::kBought), 0);
  EXPECT_EQ(ItemField<std::int32_t>(id, item::kIncomeAccount), income_);
  EXPECT_EQ(ItemField<std::int32_t>(id, item::kCostAccount), cost_);
  EXPECT_EQ(ItemField<std::int32_t>(id, item::kAssetAccount), asset_);
  EXPECT_EQ(ItemField<std::int16_t>(id, item::kItemsPerSellingUnit), 1);
  // Reads row 0 of the matrix. Prices are doubles side by side, so level 3 lies at kPriceMatrix +
  // 24.
  for (int level = 0; level < kPriceLevels; ++level) {
    EXPECT_EQ(ItemField<double>(id, item::kPriceMatrix + 8 * level), 12.5) << "every level starts at the base price";
  }
  // The item has no name yet, and then list text 91 is given in its place. Later tests therefore
  // expect text 91 as the item's name inside messages.
  EXPECT_EQ(Item_GetName(id), Text(91).c_str());
  EXPECT_FALSE(ItemState().touched) << "a record made from a typed number is untouched";
}

TEST_F(ItemEditingTest, NumbersTypedForNewAndShownItems) {
  const std::int32_t first = Create("A-1");
  // Storing a name makes the item touched, so it is kept when the test moves on to other numbers.
  ASSERT_TRUE(ItemInformation_StoreName("Anvil"));

  // An existing number typed into a fresh record loads that item.
  ItemInformation_ResetItem();
  // Clears the flag by hand so that the number is typed into a record nobody has worked on; the
  // number then loads the existing item instead of being refused as a duplicate.
  ItemState().touched = false;
  EXPECT_EQ(ItemInformation_CommitNumber("A-1"), NumberResult::kLoaded);
  EXPECT_EQ(ItemState().item, first);

  // Typed for a record made a moment ago, it deletes that record first.
  const std::int32_t fresh = Create("B-1");
  // B-1 was created but not changed, so it can be dropped in favour of A-1. Compare the touched
  // item C-1 below, where typing A-1 is refused with text 95.
  EXPECT_EQ(ItemInformation_CommitNumber("A-1"), NumberResult::kLoaded);
  EXPECT_EQ(ItemState().item, first);
  EXPECT_FALSE(Exists(fresh));

  struct Case {
    const char* typed;
    NumberResult result;
    std::int16_t message;  // 0: none
  };
  Create("C-1");
  ASSERT_TRUE(ItemInformation_StoreName("Chisel"));  // touched: it is kept
  // The rows run in order on the same item. The row that types C-1 must come before the one that
  // renames the item to C-2, or it would be a rename rather than no change.
  const Case cases[] = {
      {"", NumberResult::kRefused, 92},
      {"C-1", NumberResult::kUnchanged, 0},
      {"A-1", NumberResult::kRefused, 95},
      {"C-2", NumberResult::kRenamed, 0},
  };
  for (const Case& c : cases) {
    Messages().clear();
    ProgramFailureFlag = 0;
    EXPECT_EQ(ItemInformation_CommitNumber(c.typed), c.result) << c.typed;
    // The whole list is compared, so a second, unexpected message fails the test just as a missing
    // one does.
    if (c.message != 0) EXPECT_EQ(Messages(), std::vector<std::string>{Text(c.message)}) << c.typed;
    else EXPECT_TRUE(Messages().empty()) << c.typed;
  }
  EXPECT_EQ(Item_GetNumber(ItemState().item), "C-2");

  // For a new item an empty number does nothing.
  ItemInformation_ResetItem();
  Messages().clear();
  // Here no item is shown, so an empty number is simply ignored; for the existing item in the
  // table above the same input was refused with text 92.
  EXPECT_EQ(ItemInformation_CommitNumber(""), NumberResult::kUnchanged);
  EXPECT_TRUE(Messages().empty());
}

TEST_F(ItemEditingTest, ViewsFollowTheItemAndItsFlags) {
  struct Case {
    bool item, bought, sold, inventoried, locations;
    bool available[7];
  };
  // Read by column: view 0 is open in every row, view 1 needs an item, view 2 follows bought and
  // view 3 follows sold. View 4 opens for a bought item as well as for a sold one, and view 6
  // closes when the locations switch is off.
  const Case cases[] = {
      {false, true, true, true, true, {true, false, false, false, false, false, false}},
      {true, false, false, false, true, {true, true, false, false, false, false, false}},
      {true, true, false, false, true, {true, true, true, false, true, false, false}},
      {true, false, true, true, true, {true, true, false, true, true, true, true}},
      {true, false, true, true, false, {true, true, false, true, true, true, false}},
  };
  for (const Case& c : cases) {
    ItemWindowState& s = ItemState();
    // Any id other than 0 stands for a shown item; this test makes no item record, and the flags
    // come from the state set here.
    s.item = c.item ? 7 : 0;
    s.bought = c.bought;
    s.sold = c.sold;
    s.inventoried = c.inventoried;
    SetItemLocationsSwitch(c.locations);
    for (std::int32_t view = 0; view < 7; ++view) {
      EXPECT_EQ(ItemInformation_ViewAvailable(view), c.available[view]) << "view " << view;
    }
    // Indexes just outside the seven views, on both sides, must be answered with false.
    EXPECT_FALSE(ItemInformation_ViewAvailable(7));
    EXPECT_FALSE(ItemInformation_ViewAvailable(-1));
  }
  // The last row leaves the switch off. It is not part of the item state, so it is turned on again
  // here for the tests that follow.
  SetItemLocationsSwitch(true);
}

TEST_F(ItemEditingTest, LeavingAnItemReportsTheFirstMissingAccount) {
  const std::int32_t id = Create("W-1");
  struct Case {
    std::int32_t income, cost, asset;
    std::int16_t message;
    std::int32_t field;
  };
  // The result is 0 when no account is missing, otherwise the field to return to. Cost is checked
  // before the others: with all three missing, the last row expects text 90 and field 4, the same
  // as for a missing cost account alone.
  const Case cases[] = {
      {income_, cost_, asset_, 0, 0},
      {income_, 0, asset_, 90, 4},
      {0, cost_, asset_, 88, 10},
      {income_, cost_, 0, 87, 16},
      {0, 0, 0, 90, 4},
  };
  for (const Case& c : cases) {
    // All three accounts are written in each round, so a row does not inherit a gap from the row
    // before. They go into the record only, and the check must find them there.
    SetItemField<std::int32_t>(id, item::kIncomeAccount, c.income);
    SetItemField<std::int32_t>(id, item::kCostAccount, c.cost);
    SetItemField<std::int32_t>(id, item::kAssetAccount, c.asset);
    Messages().clear();
    ProgramFailureFlag = 0;
    EXPECT_EQ(ItemInformation_CheckAccounts(), c.field);
    if (c.message != 0) EXPECT_EQ(Messages(), std::vector<std::string>{Text(c.message)});
    else EXPECT_TRUE(Messages().empty());
  }
}

TEST_F(ItemEditingTest, HeaderAccountsAreStoredAsNone) {
  const std::int32_t id = Create("W-1");
  // The call succeeds although the header account is not kept: the field becomes 0 and one message
  // is shown. A true result therefore does not prove that the given account was stored.
  ASSERT_TRUE(ItemInformation_StoreAccount(kItemIncomeAccount, top_[3]));
  EXPECT_EQ(ItemField<std::int32_t>(id, item::kIncomeAccount), 0);
  EXPECT_EQ(Messages().size(), 1u);
  ASSERT_TRUE(ItemInformation_StoreAccount(kItemIncomeAccount, income_));
  EXPECT_EQ(ItemField<std::int32_t>(id, item::kIncomeAccount), income_);
}

TEST_F(ItemEditingTest, FlagChangesRefusedWhileTheItemHoldsStock) {
  const std::int32_t id = Create("W-1");
  struct Case {
    double onHand, value;
    std::string message;
  };
  // The quantity is checked before the value. The first row has both 2.5 units and a value of 10
  // and gets only the quantity message, text 80; the second has no units left but a value of 3.25
  // and gets text 81.
  const Case cases[] = {{2.5, 10, Expected(80, "2.5", Text(91))},
                        {0, 3.25, Expected(81, FormatCurrency(3.25, 2, 1).c_str(), Text(91))}};
  for (const Case& c : cases) {
    SetItemField<double>(id, item::kOnHand, c.onHand);
    SetItemField<double>(id, item::kValue, c.value);
    Messages().clear();
    ProgramFailureFlag = 0;
    // Box 4 is the inventoried flag. A refusal must leave both copies of it alone, the one in the
    // window state and the one in the record.
    EXPECT_FALSE(ItemInformation_ToggleBox(4));
    EXPECT_TRUE(ItemState().inventoried);
    EXPECT_EQ(ItemField<std::int16_t>(id, item::kInventoried), 1);
    EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
  }
  SetItemField<double>(id, item::kOnHand, 0.0);
  SetItemField<double>(id, item::kValue, 0.0);
  ProgramFailureFlag = 0;
  // With quantity and value at 0 the flag may change, and the accounts that the item no longer
  // needs are cleared along with it.
  EXPECT_TRUE(ItemInformation_ToggleBox(4));
  EXPECT_EQ(ItemField<std::int16_t>(id, item::kInventoried), 0);
  EXPECT_EQ(ItemField<std::int32_t>(id, item::kAssetAccount), 0);
  EXPECT_EQ(ItemField<std::int32_t>(id, item::kCostAccount), 0) << "a sold item that is not bought has no cost account";
}

TEST_F(ItemEditingTest, ItemsPerUnitRefusesZero) {
  Create("W-1");
  struct Case {
    bool buying;
    double typed;
    bool stored;
    std::int16_t message;
    std::int16_t after;
  };
  // The rows build on each other, and a fraction is cut off, not rounded: 12.7 is stored as 12,
  // where rounding would give 13. Refused values leave the earlier count: the buying count is
  // still 1 after 0 and after -3, and becomes 6 in the last row.
  const Case cases[] = {
      {false, 0, false, 102, 1}, {false, 12, true, 0, 12}, {false, 12.7, true, 0, 12},
      {true, 0, false, 100, 1},  {true, -3, false, 100, 1}, {true, 6, true, 0, 6},
  };
  for (const Case& c : cases) {
    Messages().clear();
    ProgramFailureFlag = 0;
    EXPECT_EQ(ItemInformation_StoreItemsPerUnit(c.buying, c.typed), c.stored) << c.typed;
    EXPECT_EQ(c.buying ? ItemState().itemsPerBuyingUnit : ItemState().itemsPerSellingUnit, c.after);
    if (c.message != 0) {
      EXPECT_EQ(Messages(), std::vector<std::string>{Text(c.message)});
    }
  }
  EXPECT_EQ(Item_GetItemsPerUnit(ItemState().item, false), 12.0);
  EXPECT_EQ(Item_GetItemsPerUnit(0, false), 1.0) << "a missing item counts one item per unit";
}

// Number and unit changes that transactions already show are asked first;
// a cancel keeps the stored value. Items per unit cannot change at all
// while recurring lines use the item.
TEST_F(ItemEditingTest, ChangesThatTransactionsShowAreAskedFirst) {
  const std::int32_t id = Create("Q-1");
  ASSERT_TRUE(ItemInformation_StoreUnit(true, "box"));
  ASSERT_TRUE(ItemInformation_StoreUnit(false, "each"));
  // Text fields have a fixed width and need not end in a zero byte when full, so the length is
  // bounded by the width. The text is copied before the record is released.
  auto storedText = [&](int offset, int width) {
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypeItem, id, item::kSize);
    const std::string text(reinterpret_cast<const char*>(r + offset),
                           strnlen(reinterpret_cast<const char*>(r + offset), static_cast<std::size_t>(width)));
    ReleaseRecord(kRecordTypeItem, id);
    return text;
  };
  enum What { kNumber, kBuyingUnit, kSellingUnit };
  struct Case {
    What what;
    std::int16_t lineType, lineKind;  // type 0: no line
    std::int16_t answer;
    std::int16_t question;  // 0: none asked
  };
  // A type 16 line of kind 24 or a type 22 line of kind 32 concerns the selling unit; kinds 25 and
  // 33 concern the buying unit. A line of the other side raises no question, as in the row with
  // the buying unit and kind 24. A number change asks for lines of either side.
  const Case cases[] = {
      {kNumber, 0, 0, 1, 0},         {kNumber, 16, 24, 2, 116},       {kNumber, 16, 25, 1, 116},
      {kNumber, 22, 33, 2, 117},     {kBuyingUnit, 16, 25, 2, 94},    {kBuyingUnit, 16, 25, 1, 94},
      {kBuyingUnit, 22, 33, 1, 111}, {kBuyingUnit, 16, 24, 1, 0},     {kSellingUnit, 16, 24, 2, 93},
      {kSellingUnit, 22, 32, 2, 110}, {kSellingUnit, 22, 32, 1, 110}, {kSellingUnit, 22, 33, 1, 0},
  };
  int n = 0;
  for (const Case& c : cases) {
    std::int32_t line = 0;
    if (c.lineType != 0) {
      ASSERT_TRUE(BeginUpdate());
      NewRecord(c.lineType, c.lineKind, &line);
      std::uint8_t* r = UseRecordAtLeast(c.lineType, line, 200);
      // The two line types keep the item id at different offsets: 60 in type 16, 52 in type 22.
      PutField<std::int32_t>(r, c.lineType == 16 ? 60 : 52, id);
      MarkRecordChanged(RecordFieldId(c.lineType, 0), line);
      ReleaseRecord(c.lineType, line);
      EndUpdate();
    }
    const int offset = c.what == kNumber ? item::kNumber : c.what == kBuyingUnit ? item::kBuyingUnit : item::kSellingUnit;
    const std::string before = storedText(offset, 30);
    // Each round types a new text, u1, u2 and so on, so it is a real change and cannot collide
    // with the item's present number.
    const std::string typed = "u" + std::to_string(++n);
    Messages().clear();
    ProgramFailureFlag = 0;
    answer = c.answer;
    const bool stored = c.what == kNumber ? ItemInformation_CommitNumber(typed) == NumberResult::kRenamed
                                          : ItemInformation_StoreUnit(c.what == kBuyingUnit, typed);
    // The change is stored when nothing was asked or the answer was 1. In the second row text 116
    // is answered with 2, so the number stays u1 and u2 is not stored.
    const bool goesAhead = c.question == 0 || c.answer == 1;
    EXPECT_EQ(stored, goesAhead) << n;
    EXPECT_EQ(storedText(offset, 30), goesAhead ? typed : before) << n;
    if (c.question != 0) EXPECT_EQ(Messages(), std::vector<std::string>{Text(c.question)}) << n;
    else EXPECT_TRUE(Messages().empty()) << n;
    // The line is removed again so that the next row meets only its own line.
    if (line != 0) {
      ASSERT_TRUE(BeginUpdate());
      DeleteRecord(c.lineType, line);
      EndUpdate();
    }
  }

  // A unit that differs only in case is no change and asks nothing.
  answer = 1;
  Messages().clear();
  const std::string unit = storedText(item::kBuyingUnit, 6);
  std::string upper = unit;
  // The cast to unsigned char is needed because toupper is undefined for negative char values. The
  // stored unit is u8 at this point, so U8 is typed and u8 must remain.
  for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  EXPECT_TRUE(ItemInformation_StoreUnit(true, upper));
  EXPECT_EQ(storedText(item::kBuyingUnit, 6), unit);

  // Items per unit: refused outright while recurring lines of the kind exist.
  for (const bool buying : {true, false}) {
    // The answer is still 1 here, so these refusals cannot be talked round as the questions above
    // could. No count was stored for this item, hence the expected 1.0 afterwards.
    std::int32_t line = 0;
    ASSERT_TRUE(BeginUpdate());
    NewRecord(22, buying ? 33 : 32, &line);
    std::uint8_t* r = UseRecordAtLeast(22, line, 200);
    PutField<std::int32_t>(r, 52, id);
    MarkRecordChanged(RecordFieldId(22, 0), line);
    ReleaseRecord(22, line);
    EndUpdate();
    Messages().clear();
    ProgramFailureFlag = 0;
    EXPECT_FALSE(ItemInformation_StoreItemsPerUnit(buying, 4));
    EXPECT_EQ(Messages(), std::vector<std::string>{Text(buying ? 112 : 113)});
    EXPECT_EQ(Item_GetItemsPerUnit(id, buying), 1.0);
    ASSERT_TRUE(BeginUpdate());
    DeleteRecord(22, line);
    EndUpdate();
  }
}

// Copying takes another item's parts into the shown item; an item that
// sales use but that is not inventoried takes no inventory part; the shown
// item itself is refused.
TEST_F(ItemEditingTest, CopyCommandsTakeTheOtherItemsPartsOrPrices) {
  const std::int32_t source = Create("SRC-1");
  ASSERT_TRUE(ItemInformation_StoreUnit(false, "case"));
  ASSERT_TRUE(ItemInformation_StoreItemsPerUnit(false, 12));
  ASSERT_TRUE(ItemInformation_StoreQuantityBreak(0, 10));
  ASSERT_TRUE(ItemInformation_StorePrice(1, 2, 7.25));
  ASSERT_TRUE(ItemInformation_StoreText(2, "Blue"));
  // These three go directly into the source's record. By the time of the copy the window shows the
  // target, so finding them there proves that the copy reads the source's record.
  SetItemField<std::int16_t>(source, item::kBought, 1);
  SetItemField<std::int32_t>(source, item::kBuyTaxCode, 2);
  SetItemField<double>(source, item::kReorderQuantity, 5.5);
  // One sweep in steps of 8 bytes covers the quantity breaks and the price matrix. It relies on
  // the breaks lying before the matrix with nothing but doubles in between. Exact comparison is
  // right, as copied values must be identical.
  auto sameMatrix = [&](std::int32_t a, std::int32_t b) {
    for (int offset = item::kQuantityBreaks; offset < item::kPriceMatrix + 8 * kPriceRows * kPriceLevels; offset += 8) {
      if (ItemField<double>(a, offset) != ItemField<double>(b, offset)) return false;
    }
    return true;
  };
  // A sold item that is not inventoried, with a sale line or without.
  auto makeTarget = [&](const std::string& number, bool withSale) {
    // Unlike Create, this leaves the inventoried flag and the asset account unset, so whatever the
    // target shows of them later came from the copy.
    ItemWindow_ResetState();
    ItemState().sold = true;
    ItemState().incomeAccount = income_;
    EXPECT_EQ(ItemInformation_CommitNumber(number), NumberResult::kCreated);
    const std::int32_t id = ItemState().item;
    if (withSale) {
      std::int32_t line = 0;
      EXPECT_TRUE(BeginUpdate());
      NewRecord(16, 24, &line);
      std::uint8_t* r = UseRecordAtLeast(16, line, 200);
      PutField<std::int32_t>(r, 60, id);
      MarkRecordChanged(RecordFieldId(16, 0), line);
      ReleaseRecord(16, line);
      EndUpdate();
    }
    return id;
  };
  // The first target takes the inventoried flag and the asset account; the second has a sale line
  // and must keep 0 in both. The rest, including the selling unit and its count of 12, is copied
  // in both rounds.
  for (const bool withSale : {false, true}) {
    const std::int32_t target = makeTarget(withSale ? "T-2" : "T-1", withSale);
    ProgramFailureFlag = 0;
    ASSERT_TRUE(ItemInformation_CopyFromItem(source)) << withSale;
    EXPECT_EQ(ItemField<std::int16_t>(target, item::kBought), 1);
    EXPECT_EQ(ItemField<std::int16_t>(target, item::kInventoried), withSale ? 0 : 1) << withSale;
    EXPECT_EQ(ItemField<std::int32_t>(target, item::kAssetAccount), withSale ? 0 : asset_) << withSale;
    EXPECT_EQ(ItemState().inventoried, !withSale) << "the window shows the copied flags";
    EXPECT_EQ(ItemField<std::int32_t>(target, item::kBuyTaxCode), 2);
    EXPECT_EQ(ItemField<double>(target, item::kReorderQuantity), 5.5);
    EXPECT_EQ(ItemField<std::int16_t>(target, item::kItemsPerSellingUnit), 12);
    EXPECT_EQ(ItemState().sellingUnit, "case");
    EXPECT_TRUE(sameMatrix(source, target));
    EXPECT_EQ(ItemInformation_Text(2), "Blue");
    EXPECT_EQ(Item_GetNumber(target), withSale ? "T-2" : "T-1") << "the number stays the target's";
  }

  // Prices only: the base price and the matrix, nothing else.
  const std::int32_t target = makeTarget("T-3", false);
  ASSERT_TRUE(ItemInformation_CopyPricesFromItem(source));
  EXPECT_TRUE(sameMatrix(source, target));
  EXPECT_EQ(ItemField<double>(target, item::kBasePrice), ItemField<double>(source, item::kBasePrice));
  EXPECT_EQ(ItemField<std::int16_t>(target, item::kBought), 0);
  EXPECT_EQ(ItemField<std::int16_t>(target, item::kItemsPerSellingUnit), 1);

  struct Refusal {
    bool prices;
    std::int16_t message;
  };
  // The target is the shown item, so it is asked to copy from itself. The full copy and the price
  // copy refuse this with different texts, 123 and 124.
  for (const Refusal& c : {Refusal{false, 123}, Refusal{true, 124}}) {
    Messages().clear();
    ProgramFailureFlag = 0;
    EXPECT_FALSE(c.prices ? ItemInformation_CopyPricesFromItem(target) : ItemInformation_CopyFromItem(target));
    EXPECT_EQ(Messages(), std::vector<std::string>{Text(c.message)});
  }
}

TEST_F(ItemEditingTest, QuantityBreaksOpenAndCloseRowsOfThePriceMatrix) {
  const std::int32_t id = Create("W-1");
  // Gives row 0 different prices, 12.5 at level 0 and then 11, 12, 13 and so on, so that a wrongly
  // copied level would show.
  for (int level = 1; level < kPriceLevels; ++level) ASSERT_TRUE(ItemInformation_StorePrice(0, level, 10 + level));

  // Break t governs row t + 1 and rowInUse[t]: storing break 0 opens row 1, while row 0 needs no
  // break.
  ASSERT_TRUE(ItemInformation_StoreQuantityBreak(0, 10));
  EXPECT_TRUE(ItemState().rowInUse[0]);
  for (int level = 0; level < kPriceLevels; ++level) {
    EXPECT_EQ(ItemInformation_Price(1, level), ItemInformation_Price(0, level)) << "row 1 starts as a copy of row 0";
  }
  // Makes row 1 differ from row 0, which has 12 at this level. The later check for 9.75 in row 2
  // thus shows from which row it was copied.
  ASSERT_TRUE(ItemInformation_StorePrice(1, 2, 9.75));

  struct Case {
    int t;
    double value;
    bool stored;
    std::string message;
  };
  // Here t counts from 0, while the notes beside the rows count breaks from 1. The order matters:
  // 25 must be stored by the third row before 30 and 0 can be refused for break 0. Breaks must
  // rise strictly, so an equal value is refused too.
  const Case cases[] = {
      {1, 10, false, Expected(121, "10")},  // break 2 must lie above break 1
      {1, 5, false, Expected(121, "10")},
      {1, 25, true, ""},
      {0, 30, false, Expected(120, "0", "25")},  // break 1 must stay below break 2
      {0, 0, false, Expected(120, "0", "25")},   // and cannot empty its row while row 2 is in use
      {2, 25, false, Expected(121, "25")},
  };
  for (const Case& c : cases) {
    Messages().clear();
    ProgramFailureFlag = 0;
    EXPECT_EQ(ItemInformation_StoreQuantityBreak(c.t, c.value), c.stored) << c.t << " " << c.value;
    // An empty message stands for no message, so it is compared with an empty list and not with a
    // list holding one empty text.
    EXPECT_EQ(Messages(), c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
  }
  EXPECT_EQ(ItemInformation_QuantityBreak(0), 10.0);
  EXPECT_EQ(ItemInformation_QuantityBreak(1), 25.0);
  EXPECT_EQ(ItemInformation_Price(2, 2), 9.75) << "row 2 starts as a copy of row 1";

  // Emptying the last break empties its row.
  ProgramFailureFlag = 0;
  // A value of 0 is accepted this time because no later row is in use: break 2 was refused above.
  ASSERT_TRUE(ItemInformation_StoreQuantityBreak(1, 0));
  EXPECT_FALSE(ItemState().rowInUse[1]);
  for (int level = 0; level < kPriceLevels; ++level) EXPECT_EQ(ItemInformation_Price(2, level), 0.0);
  EXPECT_EQ(ItemField<double>(id, item::kQuantityBreaks + 8), 0.0);
}

TEST_F(ItemEditingTest, BasePriceFillsOnlyEmptyLevels) {
  Create("W-1");
  ASSERT_TRUE(ItemInformation_StorePrice(0, 3, 0));
  ASSERT_TRUE(ItemInformation_StorePrice(0, 4, 11));
  ASSERT_TRUE(ItemInformation_StoreBasePrice(14));
  // Level 0 takes the new base price although it held 12.5. Level 3 was emptied and takes 14 as
  // well; level 4 keeps its own 11 and the others keep 12.5.
  const double expected[kPriceLevels] = {14, 12.5, 12.5, 14, 11, 12.5};
  for (int level = 0; level < kPriceLevels; ++level) EXPECT_EQ(ItemInformation_Price(0, level), expected[level]);
}

// History cells against a sum kept apart: totals take the twelve months
// only, and a record whose every bucket is zero again is deleted.
TEST_F(ItemEditingTest, HistoryCellsMatchASeparateSum) {
  ItemState().bought = true;
  const std::int32_t id = Create("W-1");
  ItemState().historyYear = static_cast<std::int16_t>(GetCurrentFiscalYear() - 1);
  // A fixed seed gives the same steps in each run, so a failure can be repeated and the step
  // number in its message stays useful.
  std::mt19937 random(48);
  std::uniform_int_distribution<int> row(0, 4), month(0, 11), cents(-50000, 50000);
  double model[5][12] = {};
  for (int step = 0; step < 200; ++step) {
    const int r = row(random);
    const int m = month(random);
    // Rows 0 and 2 get three decimals and the others two: 12345 becomes 12.345 or 123.45.
    const double value = cents(random) / (r == 0 || r == 2 ? 1000.0 : 100.0);
    ASSERT_TRUE(ItemInformation_StoreHistoryCell(r, m, value));
    // Storing replaces the cell's old value and does not add to it, so the model is overwritten in
    // the same way.
    model[r][m] = value;
    double total = 0;
    for (const double v : model[r]) total += v;
    // The total may gather small floating-point errors, so half of the smallest step, 0.001, is
    // allowed. A single cell must come back exactly.
    ASSERT_NEAR(ItemInformation_HistoryTotal(r), total, 0.0005) << "step " << step;
    ASSERT_EQ(ItemInformation_HistoryCell(r, m), value);
  }
  for (int r = 0; r < 5; ++r) {
    for (int m = 0; m < 12; ++m) ASSERT_TRUE(ItemInformation_StoreHistoryCell(r, m, 0));
  }
  // The search key is the start of the index over code, owner and year: two bytes of code and four
  // of item id. Leaving out the year makes the search find a record of any year.
  std::uint8_t prefix[6];
  for (const std::int16_t code : {kHistoryPurchases, kHistorySales}) {
    PutField<std::int16_t>(prefix, 0, code);
    PutField<std::int32_t>(prefix, 2, id);
    EXPECT_EQ(FindRecordId(kRecordTypeHistory, item_history::kIndexCodeOwnerYear, prefix, 6, kRelationEqual), 0)
        << "zeroing every bucket deletes the record of code " << code;
  }
}

TEST_F(ItemEditingTest, TheTotalLeavesOutPeriodThirteen) {
  ItemState().bought = true;
  const std::int32_t id = Create("W-1");
  ASSERT_TRUE(ItemInformation_StoreHistoryCell(0, 0, 4));
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t record = Type6Record_FindOrCreate(kHistoryPurchases, id, ItemState().historyYear);
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeHistory, record, item_history::kSize);
  // Bucket 12, counted from 0, is the thirteenth period. It is written directly into the record,
  // and the total must stay 4 instead of becoming 13.
  PutField<double>(r, item_history::kUnits + 8 * 12, 9);
  ReleaseRecord(kRecordTypeHistory, record);
  EndUpdate();
  EXPECT_EQ(ItemInformation_HistoryTotal(0), 4.0);
  // Clears the last month that held a value. Only the thirteenth period is filled now, and that
  // must be enough to keep the record.
  ASSERT_TRUE(ItemInformation_StoreHistoryCell(0, 0, 0));
  EXPECT_NE(UseRecord(kRecordTypeHistory, record), nullptr) << "period 13 still holds a value";
  ReleaseRecord(kRecordTypeHistory, record);
}

TEST_F(ItemEditingTest, HistoryYearStepsFiveBackAndOneAhead) {
  const std::int16_t current = GetCurrentFiscalYear();
  struct Case {
    int offset;
    bool back, forward;
  };
  // The years run from five before the current one to one after it. At -4 a step back is still
  // possible, as it lands on -5; at -5 and at +1 the step outwards is refused.
  const Case cases[] = {{0, true, true}, {1, true, false}, {-4, true, true}, {-5, false, true}};
  for (const Case& c : cases) {
    ItemState().historyYear = static_cast<std::int16_t>(current + c.offset);
    EXPECT_EQ(ItemInformation_CanStepHistory(false), c.back) << c.offset;
    EXPECT_EQ(ItemInformation_CanStepHistory(true), c.forward) << c.offset;
  }
}

TEST_F(ItemEditingTest, DeletionIsRefusedWhileTheItemIsInUse) {
  const std::int32_t id = Create("W-1");
  // Makes the item that the recipe case needs as its built item. Create changes the shown item, so
  // the earlier one is remembered and loaded again.
  const std::int32_t other = [&] {
    const std::int32_t keep = ItemState().item;
    const std::int32_t made = Create("K-1");
    ItemInformation_LoadItem(keep);
    return made;
  }();
  ItemInformation_LoadItem(id);
  std::int32_t component = 0;
  const std::string name = Text(91);
  struct Case {
    const char* what;
    std::function<void()> arrange, undo;
    std::string message;
  };
  std::int32_t locationRecord = 0;
  // A row puts one obstacle in the way and takes it away afterwards. The ids of the records made
  // are kept in variables outside the table, which the lambdas capture by reference, so that undo
  // finds what arrange created.
  const Case cases[] = {
      {"units on hand", [&] { SetItemField<double>(id, item::kOnHand, 3); },
       [&] { SetItemField<double>(id, item::kOnHand, 0.0); }, Expected(80, "3", name)},
      {"a value", [&] { SetItemField<double>(id, item::kValue, 1.5); },
       [&] { SetItemField<double>(id, item::kValue, 0.0); }, Expected(81, FormatCurrency(1.5, 2, 1).c_str(), name)},
      {"a location record",
       [&] {
         ASSERT_TRUE(BeginUpdate());
         NewRecord(kRecordTypeItemLocation, kKindItemLocation, &locationRecord);
         std::uint8_t* r = UseRecordAtLeast(kRecordTypeItemLocation, locationRecord, item_location::kSize);
         PutField<std::int32_t>(r, item_location::kItem, id);
         PutField<std::int32_t>(r, item_location::kLocation, location_);
         MarkRecordChanged(item_location::kFieldWhole, locationRecord);
         ReleaseRecord(kRecordTypeItemLocation, locationRecord);
         EndUpdate();
       },
       [&] {
         ASSERT_TRUE(BeginUpdate());
         DeleteRecord(kRecordTypeItemLocation, locationRecord);
         EndUpdate();
       },
       Text(141)},
      {"a recipe that uses it",
       [&] {
         ASSERT_TRUE(BeginUpdate());
         NewRecord(kRecordTypeItemComponent, 1, &component);
         std::uint8_t* r = UseRecordAtLeast(kRecordTypeItemComponent, component, item_component::kSize);
         PutField<std::int32_t>(r, item_component::kBuiltItem, other);
         PutField<std::int32_t>(r, item_component::kComponent, id);
         PutField<std::int32_t>(r, item_component::kLineNumber, 1);
         MarkRecordChanged(RecordFieldId(kRecordTypeItemComponent, 0), component);
         ReleaseRecord(kRecordTypeItemComponent, component);
         EndUpdate();
       },
       [&] {
         ASSERT_TRUE(BeginUpdate());
         DeleteRecord(kRecordTypeItemComponent, component);
         EndUpdate();
       },
       Expected(84, name)},
  };
  // A line of another record file that names the item at the offset.
  std::int32_t line = 0;
  auto lineNaming = [&](std::int16_t type, std::int16_t kind, int offset) {
    // Type, kind and offset are captured by value because they are parameters and end when
    // lineNaming returns. The id and the line belong to the test and live long enough to be
    // captured by reference.
    return std::function<void()>([&, type, kind, offset] {
      ASSERT_TRUE(BeginUpdate());
      NewRecord(type, kind, &line);
      std::uint8_t* r = UseRecordAtLeast(type, line, 200);
      PutField<std::int32_t>(r, offset, id);
      MarkRecordChanged(RecordFieldId(type, 0), line);
      ReleaseRecord(type, line);
      EndUpdate();
    });
  };
  auto removeLine = [&](std::int16_t type) {
    // Deletes whatever line holds when undo runs, not when the table is built. One variable is
    // enough because the cases run one after another.
    return std::function<void()>([&, type] {
      ASSERT_TRUE(BeginUpdate());
      DeleteRecord(type, line);
      EndUpdate();
    });
  };
  const Case lineCases[] = {
      {"a journal line", lineNaming(7, 1, 152), removeLine(7), Text(137)},
      {"a sale line", lineNaming(16, 24, 60), removeLine(16), Text(114)},
      {"a recurring line", lineNaming(22, 32, 52), removeLine(22), Text(115)},
  };
  // Pointers let one loop run through both tables without copying their function objects; the
  // tables outlive the vector.
  std::vector<const Case*> all;
  for (const Case& c : cases) all.push_back(&c);
  for (const Case& c : lineCases) all.push_back(&c);
  for (const Case* each : all) {
    const Case& c = *each;
    c.arrange();
    Messages().clear();
    ProgramFailureFlag = 0;
    // Alerts are answered with 1 here, so the refusal does not depend on the answer. Exactly one
    // message is expected, which also shows that the previous obstacle was properly removed.
    EXPECT_FALSE(ItemInformation_DeleteCommand()) << c.what;
    EXPECT_TRUE(Exists(id)) << c.what;
    EXPECT_EQ(Messages(), std::vector<std::string>{c.message}) << c.what;
    c.undo();
  }
}

TEST_F(ItemEditingTest, DeletingAnItemRemovesItsDependents) {
  ItemState().bought = true;
  const std::int32_t id = Create("W-1");
  ASSERT_TRUE(ItemInformation_StoreText(5, "A sturdy widget"));
  ASSERT_TRUE(ItemInformation_StoreHistoryCell(2, 0, 5));
  // The id has to be read now, because the item's record is gone when the text record is looked
  // for.
  const std::int32_t textId = ItemField<std::int32_t>(id, item::kTextRecord);
  ASSERT_NE(textId, 0);

  answer = 2;  // the history question is answered with Cancel
  ProgramFailureFlag = 0;
  EXPECT_FALSE(ItemInformation_DeleteCommand());
  EXPECT_TRUE(Exists(id));

  // The same item is deleted on the second try, so the cancelled first try must have left it
  // usable.
  answer = 1;
  ProgramFailureFlag = 0;
  Messages().clear();
  EXPECT_TRUE(ItemInformation_DeleteCommand());
  EXPECT_FALSE(Exists(id));
  EXPECT_EQ(ItemState().item, 0);
  EXPECT_EQ(UseRecord(2, textId), nullptr) << "its text record is gone";
  std::uint8_t prefix[6];
  for (const std::int16_t code : {kHistoryPurchases, kHistorySales, kHistoryInventory}) {
    PutField<std::int16_t>(prefix, 0, code);
    PutField<std::int32_t>(prefix, 2, id);
    EXPECT_EQ(FindRecordId(kRecordTypeHistory, item_history::kIndexCodeOwnerYear, prefix, 6, kRelationEqual), 0)
        << code;
  }
}

TEST_F(ItemEditingTest, BuildQuantityIsTheRecipeHeadingsOrOne) {
  const std::int32_t id = Create("W-1");
  // Without a recipe the quantity is 1, so it can be used as a divisor.
  EXPECT_EQ(ItemInformation_BuildQuantity(id), 1.0);
  ASSERT_TRUE(BeginUpdate());
  std::int32_t heading = 0;
  NewRecord(kRecordTypeItemComponent, 1, &heading);
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeItemComponent, heading, item_component::kSize);
  PutField<std::int32_t>(r, item_component::kBuiltItem, id);
  // The component record with line number 0 is the heading, and its quantity is the number of
  // items that the recipe builds at a time, here 4.
  PutField<std::int32_t>(r, item_component::kLineNumber, 0);
  PutField<double>(r, item_component::kQuantity, 4);
  MarkRecordChanged(RecordFieldId(kRecordTypeItemComponent, 0), heading);
  ReleaseRecord(kRecordTypeItemComponent, heading);
  EndUpdate();
  EXPECT_EQ(ItemInformation_BuildQuantity(id), 4.0);
}

}  // namespace
}  // namespace ledgertest
