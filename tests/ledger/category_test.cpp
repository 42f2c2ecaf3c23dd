// Categories: names and their refusals, the first category switching
// tracking on (and not when its update fails), renaming and deleting, and
// the spreading of a category over a transaction's lines, a deposit of
// categorised receipts among them.
#include <gtest/gtest.h>

#include <cstring>

#include "core/string_lists.h"
#include "data/preferences.h"
#include "windows/window_table.h"
#include "ledger/category_allocation.h"
#include "ledger/category_object.h"
#include "transaction_fixture.h"

namespace ledgertest {
namespace {

class CategoryTest : public TransactionTest {
 protected:
  static std::int32_t NewCategory(const std::string& name) {
    CategoryObject cat;
    CategoryObject_Construct(cat, 0);
    EXPECT_TRUE(CategoryObject_CreateNamed(cat, name)) << name;
    return cat.categoryId;
  }

  // Posts a receipt of the amount into cash from sales under the category;
  // gives the cash line.
  std::int32_t PostReceipt(double amount, std::int32_t categoryId) {
    TransactionHeader* header = nullptr;
    NewZeroedBlock(&header, sizeof(TransactionHeader));
    header->date = Day(2025, 3, 1);
    header->sourceKind = 23;
    header->secondKind = 23;
    std::strncpy(header->reference, "R1", sizeof header->reference - 1);
    TransactionLine* lines = nullptr;
    Lines_Insert(&lines, 0);
    Lines_Insert(&lines, 1);
    lines[0].account = cash_;
    lines[0].debit = amount;
    lines[1].account = sales_;
    lines[1].credit = amount;
    Transaction_AssignCategories(lines, categoryId);
    EXPECT_TRUE(BeginUpdate());
    const std::int32_t first = PostTransactionLines(header, &lines, TransactionCurrency{});
    EndUpdate();
    FreeTransaction(&header, &lines);
    return first;
  }

  static void SetTracking(bool on) {
    EXPECT_TRUE(BeginUpdate());
    SetCategoryTracking(on);
    EndUpdate();
  }
};

TEST_F(CategoryTest, NamesAreTrimmedUniqueAndAtMostFifteenCharacters) {
  std::int32_t taken = NewCategory("Retail");
  struct Case {
    const char* name;
    std::int32_t error;
  };
  const Case cases[] = {{"ABCDEFGHIJKLMNO", 0},
                        {"ABCDEFGHIJKLMNOP", kCategoryNameTooLong},
                        {"   ", kCategoryNameEmpty},
                        {"Retail", kCategoryNameTaken},
                        {" Retail ", kCategoryNameTaken},
                        {"retail", 0}};
  for (const Case& c : cases) {
    CategoryObject cat;
    CategoryObject_Construct(cat, 0);
    EXPECT_EQ(CategoryObject_ValidateName(cat, c.name), c.error) << c.name;
  }
  CategoryObject cat;
  CategoryObject_Construct(cat, 0);
  EXPECT_FALSE(CategoryObject_CreateNamed(cat, "ABCDEFGHIJKLMNOP"));
  EXPECT_EQ(cat.errorCode, kCategoryNameTooLong);
  EXPECT_NE(GetIndString(kCategoryMessageList, kCategoryFirstError + kCategoryNameTooLong - 1), "");
  EXPECT_EQ(NewCategory("  Wholesale  ") != 0, true);
  EXPECT_NE(FindCategoryByName("Wholesale"), 0);
  EXPECT_EQ(FindCategoryByName("Retail"), taken);
  EXPECT_EQ(CategoryLookupId("rETAIL", false), taken);
  EXPECT_EQ(GetCategoryDescription(taken), GetIndString(kCategoryMessageList, kCategoryItemNewDescription).c_str());

  // Its own name in another letter case is stored without a refusal.
  ASSERT_TRUE(BeginUpdate());
  CategoryObject own;
  CategoryObject_Construct(own, taken);
  EXPECT_EQ(CategoryObject_SetName(own, "RETAIL"), 0);
  CategoryObject_SetDescription(own, "Shop counter sales and the web store's");
  CategoryObject_SetInactive(own, true);
  EndUpdate();
  EXPECT_EQ(GetCategoryName(taken), "RETAIL");
  EXPECT_EQ(GetCategoryDescription(taken), "Shop counter sales and the web");
  EXPECT_TRUE(CategoryObject_IsInactive(own));
}

TEST_F(CategoryTest, TheFirstCategorySwitchesTrackingOnOnlyWhenItsUpdateCommits) {
  ASSERT_FALSE(CategoryTrackingOn());
  MarkKindOpen(19, true);  // a journal window that shows category controls
  // The switch made inside an update that fails: neither the preference
  // nor the refresh of the windows may stay.
  ASSERT_TRUE(BeginUpdate());
  SetCategoryTracking(true);
  MarkUpdateForAbort();
  EndUpdate();
  EXPECT_FALSE(CategoryTrackingOn());
  EXPECT_EQ(CategoryRefreshCounter(), 0);

  // The first category takes exclusive access and switches tracking on
  // with its own update; the windows are told after the commit.
  std::int32_t first = NewCategory("Kept");
  EXPECT_TRUE(CategoryExists(first));
  EXPECT_TRUE(CategoryTrackingOn());
  EXPECT_EQ(CategoryRefreshCounter(), 1);
  CategoryRefreshCounter_Take();
  MarkKindOpen(19, false);
}

TEST_F(CategoryTest, TrackingOffLeavesTheLinesAloneAndZeroEmptiesThem) {
  TransactionLine* lines = nullptr;
  Lines_Insert(&lines, 0);
  lines[0].debit = 5;
  Transaction_AssignCategories(lines, 7);
  EXPECT_EQ(lines[0].categoryAllocations, nullptr);
  std::int32_t x = NewCategory("X");
  Transaction_AssignCategories(lines, x);
  ASSERT_EQ(AllocationCount(lines[0].categoryAllocations), 1);
  EXPECT_EQ(lines[0].categoryAllocations[0].target, x);
  EXPECT_EQ(lines[0].categoryAllocations[0].debit, 5);
  lines[0].windowValue4 = kLineStateIgnored;
  Transaction_AssignCategories(lines, 0);
  EXPECT_EQ(AllocationCount(lines[0].categoryAllocations), 1) << "an ignored line keeps its list";
  lines[0].windowValue4 = 0;
  Transaction_AssignCategories(lines, 0);
  EXPECT_EQ(lines[0].categoryAllocations, nullptr);
  DisposeLineCategoryLists(lines);
  DisposeAndClear(&lines);
}

TEST_F(CategoryTest, ADepositOfReceiptsAllocatesTheirCategoriesOnOppositeSides) {
  std::int32_t x = NewCategory("X");
  std::int32_t y = NewCategory("Y");
  std::int32_t receiptX = PostReceipt(100, x);
  std::int32_t receiptY = PostReceipt(40, y);
  std::int32_t cursor = 0;
  ASSERT_EQ(AllocationObject_FindCategory(receiptX, true, &cursor), x);
  EXPECT_EQ(StoredCategoryOfRecord({kCategoryRefJournalLine, receiptY}), y);

  TransactionLine* lines = nullptr;
  for (int i = 0; i < 3; ++i) Lines_Insert(&lines, i);
  lines[0].debit = 140;  // the bank account takes the deposit
  lines[1].credit = 100;
  lines[1].valueA = receiptX;
  lines[2].credit = 40;
  lines[2].valueA = receiptY;
  Transaction_AssignCategories(lines, kCategoryFromSource);
  struct Want {
    int line;
    int entry;
    std::int32_t category;
    double debit;
    double credit;
  };
  const Want wants[] = {{0, 0, x, 100, 0}, {0, 1, y, 40, 0}, {1, 0, x, 0, 100}, {2, 0, y, 0, 40}};
  EXPECT_EQ(AllocationCount(lines[0].categoryAllocations), 2);
  EXPECT_EQ(AllocationCount(lines[1].categoryAllocations), 1);
  EXPECT_EQ(AllocationCount(lines[2].categoryAllocations), 1);
  for (const Want& w : wants) {
    const AllocationEntry& e = lines[w.line].categoryAllocations[w.entry];
    EXPECT_EQ(e.target, w.category) << w.line << "/" << w.entry;
    EXPECT_EQ(e.debit, w.debit) << w.line << "/" << w.entry;
    EXPECT_EQ(e.credit, w.credit) << w.line << "/" << w.entry;
  }
  DisposeLineCategoryLists(lines);
  DisposeAndClear(&lines);
}

TEST_F(CategoryTest, DeletingACategoryRemovesItsAllocationsAndTextRecord) {
  std::int32_t x = NewCategory("Gone");
  std::int32_t line = PostReceipt(25, x);
  std::int32_t cursor = 0;
  ASSERT_EQ(AllocationObject_FindCategory(line, true, &cursor), x);
  ASSERT_TRUE(CategoryInUse(x));
  CategoryObject cat;
  CategoryObject_Construct(cat, x);
  EXPECT_TRUE(CategoryObject_Delete(cat, false));
  EXPECT_FALSE(CategoryExists(x));
  EXPECT_FALSE(CategoryInUse(x));
  EXPECT_EQ(AllocationObject_FindCategory(line, true, &cursor), 0);
  EXPECT_EQ(FindCategoryByName("Gone"), 0);
}

TEST_F(CategoryTest, RecordingChecksTheCategoryAgainstTheRequiredSwitch) {
  std::int32_t x = NewCategory("X");
  ASSERT_TRUE(BeginUpdate());
  SetPreferenceFlag(kPrefCategoryRequired, 1);
  EndUpdate();
  CategoryRecordRef none;
  EXPECT_FALSE(CategoryField_Validate(0, none, 19, false));
  EXPECT_TRUE(CategoryField_Validate(x, none, 19, false));
  EXPECT_FALSE(CategoryField_Validate(x + 1000, none, 19, false)) << "a category that is gone";
  SetTracking(false);
  EXPECT_TRUE(CategoryField_Validate(0, none, 19, false));
}

TEST_F(CategoryTest, TheCategoryFieldTakesANameOrReopensWithTheLookup) {
  std::int32_t retail = NewCategory("Retail");
  std::int32_t trade = NewCategory("Trade");
  struct Case {
    const char* typed;
    std::int32_t current;
    bool required;
    CategoryEditExit exit;
    std::int32_t want;
    bool reopen;
  };
  const Case cases[] = {
      {"trade", retail, false, CategoryEditExit::kNavigation, trade, false},
      {"RETAIL", retail, false, CategoryEditExit::kNavigation, retail, false},
      {"Nowhere", retail, false, CategoryEditExit::kNavigation, retail, true},
      {"", retail, false, CategoryEditExit::kNavigation, 0, false},
      {"", retail, true, CategoryEditExit::kNavigation, retail, true},
      {"", retail, true, CategoryEditExit::kOther, 0, false},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(BeginUpdate());
    SetPreferenceFlag(kPrefCategoryRequired, c.required ? 1 : 0);
    EndUpdate();
    bool reopen = false;
    EXPECT_EQ(CategoryField_EditEnd(c.typed, c.current, c.exit, &reopen), c.want) << c.typed << c.required;
    EXPECT_EQ(reopen, c.reopen) << c.typed << c.required;
  }
  // Recording with no category while one is required is refused.
  EXPECT_FALSE(CategoryField_Validate(0, CategoryRecordRef{}, 19, false));
}

}  // namespace
}  // namespace ledgertest
