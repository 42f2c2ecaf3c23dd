// Categories: names and their refusals, the first category switching
// tracking on (and not when its update fails), renaming and deleting, and
// the spreading of a category over a transaction's lines, a deposit of
// categorised receipts among them.
#include <gtest/gtest.h>

#include <cstring>
#include <tuple>
#include <vector>

#include "core/string_lists.h"
#include "data/preferences.h"
#include "data/record_navigation.h"
#include "objects/currency_cache.h"
#include "objects/record_fields.h"
#include "objects/currency_records.h"
#include "objects/linked_accounts.h"
#include "objects/transaction_currency.h"
#include "windows/window_table.h"
#include "ledger/category_allocation.h"
#include "ledger/category_controls.h"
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

  // Multiple currencies on with the local dollar and the euro at 1.1;
  // gives the euro.
  static std::int32_t TurnOnEuros() {
    SetFlag(kPrefMultiCurrency, 1);
    LoadLocalCurrencyId();
    CurrencyRecordObject usd(0);
    EXPECT_TRUE(usd.SetCode("USD"));
    const std::int32_t local = usd.Create();
    EXPECT_TRUE(BeginUpdate());
    SetLocalCurrencyId(local);
    EndUpdate();
    CurrencyRecordObject eur(0);
    EXPECT_TRUE(eur.SetCode("EUR"));
    const std::int32_t euro = eur.Create();
    EXPECT_TRUE(CurrencyRecordObject(euro).SetRate(1.1));
    return euro;
  }
  // A sale (22) or purchase (23) under the category, in the local currency.
  static std::int32_t NewDocument(std::int16_t kind, std::int32_t categoryId) {
    EXPECT_TRUE(BeginUpdate());
    std::int32_t id = 0;
    NewRecord(kRecordTypeDocument, kind, &id);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeDocument, id, 200);
    PutField<std::int16_t>(r, 12, kind);
    PutField<std::int32_t>(r, 188, categoryId);
    MarkRecordChanged(kRecordTypeDocument * 525, id);
    ReleaseRecord(kRecordTypeDocument, id);
    EndUpdate();
    return id;
  }
  // A purchase under the category, kept in euros at 1.1.
  static std::int32_t NewEuroPurchase(std::int32_t categoryId, std::int32_t euro) {
    const std::int32_t id = NewDocument(kKindPurchase, categoryId);
    EXPECT_TRUE(BeginUpdate());
    TransactionCurrency currency;
    TransactionCurrency_SetCurrency(&currency, euro, true);
    const std::int32_t stored = TransactionCurrency_SaveFor(&currency, kRecordTypeDocument, id);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeDocument, id, 200);
    PutField<std::int32_t>(r, 172, stored);
    MarkRecordChanged(kRecordTypeDocument * 525, id);
    ReleaseRecord(kRecordTypeDocument, id);
    EndUpdate();
    return id;
  }
  // The category entries of a line as (category, debit, credit).
  static std::vector<std::tuple<std::int32_t, double, double>> Entries(const TransactionLine& line) {
    std::vector<std::tuple<std::int32_t, double, double>> out;
    for (std::int32_t k = 0; k < AllocationCount(line.categoryAllocations); ++k) {
      const AllocationEntry& e = line.categoryAllocations[k];
      out.emplace_back(e.target, e.debit, e.credit);
    }
    return out;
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

// Outside a payment or deposit a category from the source takes each
// line's own document's (-1), or the first line's for every line (-2); a
// first document without one leaves every line without.
TEST_F(CategoryTest, ACategoryFromTheSourceIsEachLinesDocumentsOrTheFirstLinesForAll) {
  const std::int32_t x = NewCategory("X");
  const std::int32_t y = NewCategory("Y");
  constexpr std::int16_t kSale = 22;
  const std::int32_t saleX = NewDocument(kSale, x), saleY = NewDocument(kSale, y), plain = NewDocument(kSale, 0);
  using E = std::vector<std::tuple<std::int32_t, double, double>>;
  const struct {
    const char* what;
    std::vector<std::int32_t> documents;
    std::int32_t form;
    std::vector<E> entries;
  } cases[] = {
      {"one line, its own document's", {saleX}, kCategoryFromSource, {E{{x, 10, 0}}}},
      {"each line its own document's", {saleX, saleY}, kCategoryFromSource, {E{{x, 10, 0}}, E{{y, 0, 10}}}},
      {"the first line's for every line", {saleY, saleX}, kCategoryFromFirstSource, {E{{y, 10, 0}}, E{{y, 0, 10}}}},
      {"a first document without one", {plain, saleX}, kCategoryFromFirstSource, {E{}, E{}}},
  };
  for (const auto& c : cases) {
    TransactionLine* lines = nullptr;
    for (std::size_t i = 0; i < c.documents.size(); ++i) {
      Lines_Insert(&lines, static_cast<std::int32_t>(i));
      lines[i].document = c.documents[i];
      (i == 0 ? lines[i].debit : lines[i].credit) = 10;
    }
    Transaction_AssignCategories(lines, c.form);
    for (std::size_t i = 0; i < c.documents.size(); ++i) {
      EXPECT_EQ(Entries(lines[i]), c.entries[i]) << c.what << " " << i;
    }
    DisposeLineCategoryLists(lines);
    DisposeAndClear(&lines);
  }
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

// A payment of two euro purchases: each line takes its purchase's
// category, the bank line the mirror of both, and each line's exchange
// difference goes onto an appended exchange pair, the first on the
// purchases' exchange account, the second on the gains and losses
// account, on opposite sides. Assigning again does not add the
// differences twice.
TEST_F(CategoryTest, APaymentOfEuroPurchasesCarriesTheirCategoriesOntoTheExchangePair) {
  const std::int32_t euro = TurnOnEuros();
  const std::int32_t x = NewCategory("X");
  const std::int32_t y = NewCategory("Y");
  const std::int32_t p1 = NewEuroPurchase(x, euro);
  const std::int32_t p2 = NewEuroPurchase(y, euro);
  TransactionLine* lines = nullptr;
  for (int i = 0; i < 3; ++i) Lines_Insert(&lines, i);
  lines[0].credit = 150;
  lines[1].debit = 100;
  lines[1].document = p1;
  lines[2].debit = 50;
  lines[2].document = p2;
  lines[2].windowValue5 = 6;  // a line kind the exchange categories pass by
  AssignExchangeCategories(&lines, euro);
  ASSERT_EQ(TransactionLineCount(lines), 5) << "the pair appended once";
  EXPECT_EQ(lines[1].windowValue1, 10) << "100 euros at 1.1";
  EXPECT_EQ(lines[2].windowValue1, 0);
  EXPECT_EQ(lines[3].account, GetLinkedAccount(12, euro));
  EXPECT_EQ(lines[4].account, GetLinkedAccount(5, euro));
  using E = std::vector<std::tuple<std::int32_t, double, double>>;
  EXPECT_EQ(Entries(lines[3]), (E{{x, 10, 0}}));
  EXPECT_EQ(Entries(lines[4]), (E{{x, 0, 10}}));

  lines[2].windowValue1 = -2.5;
  for (int pass = 0; pass < 2; ++pass) {
    Transaction_AssignCategoriesFx(&lines, euro, kCategoryFromSource);
    ASSERT_EQ(TransactionLineCount(lines), 5);
    EXPECT_EQ(Entries(lines[0]), (E{{x, 0, 100}, {y, 0, 50}})) << pass;
    EXPECT_EQ(Entries(lines[1]), (E{{x, 100, 0}})) << pass;
    EXPECT_EQ(Entries(lines[2]), (E{{y, 50, 0}})) << pass;
    EXPECT_EQ(Entries(lines[3]), (E{{x, 10, 0}, {y, 0, 2.5}})) << pass;
    EXPECT_EQ(Entries(lines[4]), (E{{x, 0, 10}, {y, 2.5, 0}})) << pass;
  }
  // A category given outright goes on every line, the pair's included,
  // with each line's own amounts.
  const std::int32_t z = NewCategory("Z");
  lines[3].debit = 7.5;
  Transaction_AssignCategoriesFx(&lines, euro, z);
  EXPECT_EQ(Entries(lines[3]), (E{{z, 7.5, 0}}));
  EXPECT_EQ(Entries(lines[1]), (E{{z, 100, 0}}));
  DisposeLineCategoryLists(lines);
  DisposeAndClear(&lines);
}

// A deposit line whose receipt was split over two categories shares its
// exchange difference between them in proportion, the last taking what is
// left, so the pair carries exactly the difference.
TEST_F(CategoryTest, AnExchangeDifferenceSharedOverCategoriesAddsUpToItself) {
  const std::int32_t euro = TurnOnEuros();
  const std::int32_t x = NewCategory("X");
  const std::int32_t y = NewCategory("Y");
  // A receipt of 100: 60 under X and 40 under Y.
  TransactionHeader* header = nullptr;
  NewZeroedBlock(&header, sizeof(TransactionHeader));
  header->date = Day(2025, 3, 1);
  header->sourceKind = 23;
  header->secondKind = 23;
  TransactionLine* receipt = nullptr;
  Lines_Insert(&receipt, 0);
  Lines_Insert(&receipt, 1);
  receipt[0].account = cash_;
  receipt[0].debit = 100;
  receipt[1].account = sales_;
  receipt[1].credit = 100;
  Transaction_AssignCategories(receipt, x);
  for (TransactionLine* line : {&receipt[0], &receipt[1]}) {
    line->categoryAllocations[0].debit *= 0.6;
    line->categoryAllocations[0].credit *= 0.6;
  }
  AddLineCategory(receipt, y, 0, 0);
  receipt[0].categoryAllocations[1].debit = 40;
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t cashLine = PostTransactionLines(header, &receipt, TransactionCurrency{});
  EndUpdate();
  FreeTransaction(&header, &receipt);
  ASSERT_NE(cashLine, 0);

  struct Case {
    double difference, x, y;
  };
  const Case cases[] = {{0.05, 0.03, 0.02}, {-0.05, -0.03, -0.02}, {0.01, 0.01, 0}, {10.01, 6.01, 4.0}};
  for (const Case& c : cases) {
    TransactionLine* lines = nullptr;
    Lines_Insert(&lines, 0);
    Lines_Insert(&lines, 1);
    lines[0].debit = 100;
    lines[1].credit = 100;
    lines[1].valueA = cashLine;
    lines[1].windowValue1 = c.difference;
    Transaction_AssignCategoriesFx(&lines, euro, kCategoryFromSource);
    ASSERT_EQ(TransactionLineCount(lines), 4) << c.difference;
    double sum = 0;
    for (const auto& [category, debit, credit] : Entries(lines[2])) {
      const double share = debit - credit;
      sum += share;
      EXPECT_DOUBLE_EQ(share, category == x ? c.x : c.y) << c.difference << " " << category;
    }
    EXPECT_DOUBLE_EQ(sum, c.difference);
    EXPECT_EQ(Entries(lines[2]).size(), c.y == 0 ? 1u : 2u) << "a zero share adds nothing";
    DisposeLineCategoryLists(lines);
    DisposeAndClear(&lines);
  }
}

// An entry in euros under a category, as the journal records one: each
// line's category share is its euro amount, and the exchange line posting
// adds after it carries the rest, so each account's shares add up to its
// local amount.
TEST_F(CategoryTest, AEuroEntryAllocatesItsCategoryInLocalAmountsThroughItsExchangeLines) {
  const std::int32_t euro = TurnOnEuros();
  struct Case {
    const char* category;
    double amount, local;
  };
  const Case cases[] = {{"A", 100, 110}, {"B", 33.33, 36.66}, {"C", 0.01, 0.01}, {"D", 1234.57, 1358.03}};
  for (const Case& c : cases) {
    const std::int32_t x = NewCategory(c.category);
    TransactionHeader* header = nullptr;
    NewZeroedBlock(&header, sizeof(TransactionHeader));
    header->date = Day(2025, 3, 1);
    header->sourceKind = 19;
    header->secondKind = 19;
    TransactionLine* lines = nullptr;
    Lines_Insert(&lines, 0);
    Lines_Insert(&lines, 1);
    lines[0].account = cash_;
    lines[0].debit = c.amount;
    lines[1].account = sales_;
    lines[1].credit = c.amount;
    Transaction_AssignCategories(lines, x);
    TransactionCurrency currency;
    TransactionCurrency_SetCurrency(&currency, euro, true);
    ASSERT_TRUE(BeginUpdate());
    ASSERT_NE(PostTransactionLines(header, &lines, currency), 0);
    EndUpdate();
    FreeTransaction(&header, &lines);
    double cash = 0;
    double sales = 0;
    std::uint8_t key[4];
    std::memcpy(key, &x, 4);
    std::int32_t previous = 0;
    for (std::int32_t id = FindRecordId(kRecordTypeAllocation, allocation::kIndexTarget, key, 4, kRelationEqual);
         id != 0 && id != previous;
         id = NextMatchingRecordId(kRecordTypeAllocation, allocation::kIndexTarget, key, 4, kRelationEqual)) {
      previous = id;
      const std::uint8_t* r = UseRecordAtLeast(kRecordTypeAllocation, id, allocation::kSize);
      ASSERT_NE(r, nullptr);
      const double amount = GetField<double>(r, allocation::kAmount);
      const bool credit = (GetField<std::uint32_t>(r, allocation::kFlags) & allocation::kCredit) != 0;
      (GetField<std::int32_t>(r, allocation::kAccount) == cash_ ? cash : sales) += credit ? -amount : amount;
      ReleaseRecord(kRecordTypeAllocation, id);
    }
    EXPECT_DOUBLE_EQ(cash, c.local) << c.amount;
    EXPECT_DOUBLE_EQ(sales, -c.local) << c.amount;
  }
}

}  // namespace
}  // namespace ledgertest
