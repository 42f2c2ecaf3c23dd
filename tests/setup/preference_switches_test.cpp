// The preference switches that do more than store a bit: multiple
// currencies wait for the sales and purchases linked accounts, switching
// categories off asks once, then deletes every category, and stock may
// stop going below zero only once no cost layer is open and no location is
// below zero; locking periods that hold sales still waiting for their cost
// asks first; a refusal or a cancelled question changes nothing.
#include <gtest/gtest.h>

#include "data/preferences.h"
#include "data/updates.h"
#include "ledger/category_object.h"
#include "inventory/cost_layer_record.h"
#include "objects/currency_cache.h"
#include "inventory/item_costs.h"
#include "inventory/item_locations.h"
#include "objects/item_record.h"
#include "objects/record_fields.h"
#include "objects/multi_currency.h"
#include "objects/sale_purchase_records.h"
#include "setup/new_company_fixture.h"
#include "setup/preference_changes.h"
#include "win/headless.h"
#include "windows/window_test_support.h"

namespace datatest {
namespace {

class PreferenceSwitchesTest : public NewCompanyTest {
 protected:
  void SetUp() override {
    NewCompanyTest::SetUp();
    win::headless::Reset();
    ResetWindowTable();
    WindowProcRegistry_Construct();
    InstallDialogManager();
    window_test::MakeFrame();  // switching currencies on shows its progress
  }
  void TearDown() override {
    alertAnswer = 1;
    FlushCurrencyCache();
    while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
    WindowProcRegistry_Destruct();
    FrameWindow = nullptr;
    MdiClientWindow = nullptr;
    win::headless::Reset();
    NewCompanyTest::TearDown();
  }
};

constexpr int kSystemTab = 1;
constexpr int kCurrenciesItem = 5;
constexpr int kCategoriesItem = 8;

TEST_F(PreferenceSwitchesTest, MultipleCurrenciesWaitForTheSalesAndPurchasesLinkedAccounts) {
  const struct {
    std::int16_t unconfirmed;  // the section flag cleared first; 0 for none
    bool switched;
  } cases[] = {{787, false}, {789, false}, {0, true}};
  for (const auto& c : cases) {
    ASSERT_TRUE(BeginUpdate());
    for (std::int16_t flag : {787, 789}) SetCompanyFlagBit(flag, flag == c.unconfirmed ? 0 : 1);
    EndUpdate();
    ProgramFailureFlag = 0;
    EXPECT_EQ(ApplyPreferenceChange(kSystemTab, kCurrenciesItem, 1), c.switched ? 1 : 0) << c.unconfirmed;
    EXPECT_EQ(GetPreferenceItemState(kSystemTab, kCurrenciesItem), c.switched ? 1 : 0) << c.unconfirmed;
  }
  ProgramFailureFlag = 0;
  EXPECT_EQ(ApplyPreferenceChange(kSystemTab, kCurrenciesItem, 0), 1);
  EXPECT_EQ(GetPreferenceFlag(kPrefMultiCurrency), 0);
}

TEST_F(PreferenceSwitchesTest, CategoriesOffAsksOnceThenDeletesEveryCategory) {
  ASSERT_EQ(ApplyPreferenceChange(kSystemTab, kCategoriesItem, 1), 1);
  EXPECT_TRUE(CategoryTrackingOn());
  const std::int32_t north = CreateCategoryNamed("North");
  const std::int32_t south = CreateCategoryNamed("South");
  ASSERT_NE(north, 0);
  ASSERT_NE(south, 0);

  alertsShown.clear();
  alertAnswer = 2;  // keep them
  EXPECT_EQ(ApplyPreferenceChange(kSystemTab, kCategoriesItem, 0), 0);
  alertAnswer = 1;
  EXPECT_EQ(alertsShown.size(), 1u);
  EXPECT_TRUE(CategoryTrackingOn());
  EXPECT_TRUE(CategoryExists(north));

  alertsShown.clear();
  EXPECT_EQ(ApplyPreferenceChange(kSystemTab, kCategoriesItem, 0), 1);
  EXPECT_EQ(alertsShown.size(), 1u) << "one question for all of them";
  EXPECT_FALSE(CategoryTrackingOn());
  EXPECT_FALSE(CategoryExists(north));
  EXPECT_FALSE(CategoryExists(south));
  EXPECT_EQ(GetPreferenceItemState(kSystemTab, kCategoriesItem), 0);
}

TEST_F(PreferenceSwitchesTest, StockStaysAllowedBelowZeroWhileLayersOrLocationsNeedIt) {
  constexpr int kInventoryTab = 7;
  constexpr int kNegativeStockItem = 1;
  alertsShown.clear();
  ASSERT_EQ(ApplyPreferenceChange(kInventoryTab, kNegativeStockItem, 1), 1);
  EXPECT_EQ(alertsShown, std::vector<std::int16_t>{704}) << "switching on explains the option";
  EXPECT_EQ(GetPreferenceFlag(kPrefNegativeStock), 1);

  ASSERT_TRUE(BeginUpdate());
  std::int32_t item = 0;
  NewRecord(kRecordTypeItem, kKindItemRecord, &item);
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeItem, item, item::kSize);
  PutField<std::int16_t>(r, item::kInventoried, 1);
  ReleaseRecord(kRecordTypeItem, item);
  std::int32_t layer = 0;
  NewRecord(kRecordTypeCostLayer, kKindCostLayer, &layer);
  r = UseRecordAtLeast(kRecordTypeCostLayer, layer, cost_layer::kSize);
  PutField<std::int32_t>(r, cost_layer::kItem, item);
  PutField<std::int32_t>(r, cost_layer::kOutgoingLine, 5);
  ReleaseRecord(kRecordTypeCostLayer, layer);
  const std::int32_t stock = MoveItemLocationQuantity(0, item, 1, 2, 0, 35);
  EndUpdate();

  struct Step {
    bool clearLayer, clearStock;
    std::int32_t result;
  } steps[] = {{false, false, 0}, {true, false, 0}, {false, true, 1}};
  for (const Step& step : steps) {
    ASSERT_TRUE(BeginUpdate());
    if (step.clearLayer) DeleteRecord(kRecordTypeCostLayer, layer);
    if (step.clearStock) DeleteRecord(kRecordTypeItemLocation, stock);
    EndUpdate();
    alertsShown.clear();
    ProgramFailureFlag = 0;
    EXPECT_EQ(ApplyPreferenceChange(kInventoryTab, kNegativeStockItem, 0), step.result);
    EXPECT_EQ(alertsShown.size(), step.result == 0 ? 1u : 0u) << "a refusal says why";
    EXPECT_EQ(GetPreferenceFlag(kPrefNegativeStock), 1 - step.result);
  }
}

// A layer of an item sold before it was in stock, on a sale of the date.
void SaleWaitingForItsCost(DayNumber date) {
  ASSERT_TRUE(BeginUpdate());
  std::int32_t document = 0;
  NewRecord(kRecordTypeDocument, 22, &document);
  PutField<std::int32_t>(UseRecordAtLeast(kRecordTypeDocument, document, 200), 120, static_cast<std::int32_t>(date));
  ReleaseRecord(kRecordTypeDocument, document);
  std::int32_t line = 0;
  NewRecord(kRecordTypeDocumentLine, 24, &line);
  PutField<std::int32_t>(UseRecordAtLeast(kRecordTypeDocumentLine, line, 200), sale_line::kDocument, document);
  ReleaseRecord(kRecordTypeDocumentLine, line);
  std::int32_t layer = 0;
  NewRecord(kRecordTypeCostLayer, kKindCostLayer, &layer);
  PutField<std::int32_t>(UseRecordAtLeast(kRecordTypeCostLayer, layer, cost_layer::kSize), cost_layer::kOutgoingLine,
                         line);
  ReleaseRecord(kRecordTypeCostLayer, layer);
  EndUpdate();
}

TEST_F(PreferenceSwitchesTest, LockingPeriodsWithSalesStillWaitingForTheirCostAsksFirst) {
  constexpr int kLockTab = 8;
  constexpr int kLockItem = 2;
  SaleWaitingForItsCost(DayNumberOf(2024, 3, 10));
  ASSERT_EQ(ApplyPreferenceChange(kLockTab, kLockItem, 0), 1) << "switching off asks nothing";
  const struct {
    const char* what;
    bool switchOn;  // else a lock date is typed
    DayNumber date;
    std::int16_t answer;
    bool asked, stored;
  } steps[] = {
      {"with locking off a date after the sale asks nothing", false, DayNumberOf(2024, 3, 11), 2, false, true},
      {"switching on over the sale asks; cancelled", true, 0, 2, true, false},
      {"switching on, confirmed", true, 0, 1, true, true},
      {"a lock date before the sale asks nothing", false, DayNumberOf(2024, 3, 9), 2, false, true},
      {"a lock date after the sale asks; cancelled", false, DayNumberOf(2024, 3, 11), 2, true, false},
      {"the same date, confirmed", false, DayNumberOf(2024, 3, 11), 1, true, true},
  };
  for (const auto& s : steps) {
    const std::int32_t lockBefore = GetLockPeriodDate();
    alertsShown.clear();
    alertAnswer = s.answer;
    ProgramFailureFlag = 0;
    const bool stored =
        s.switchOn ? ApplyPreferenceChange(kLockTab, kLockItem, 1) == 1 : ChangeLockDate(s.date);
    alertAnswer = 1;
    EXPECT_EQ(stored, s.stored) << s.what;
    EXPECT_EQ(alertsShown == std::vector<std::int16_t>{694}, s.asked) << s.what;
    if (s.switchOn) {
      EXPECT_EQ(GetPreferenceFlag(kPrefLockPeriods), s.stored ? 1 : 0) << s.what;
    } else {
      EXPECT_EQ(GetLockPeriodDate(), s.stored ? static_cast<std::int32_t>(s.date) : lockBefore) << s.what;
    }
  }
}

// Switching other users' changes on refreshes every window, which missed
// them meanwhile; switching it off does not. The journal-kind option closes
// the windows that show entries by their journal, each way.
TEST_F(PreferenceSwitchesTest, SwitchesPostTheRefreshesAndClosingsOfWhatTheyChange) {
  const auto posted = [](std::int16_t queue, std::int32_t first, std::int32_t second) {
    for (std::int32_t i = 0; i < CountAppEvents(queue); ++i) {
      const AppEvent e = GetAppEvent(queue, i);
      if (e.first == first && e.second == second) return true;
    }
    return false;
  };
  struct Case {
    const char* what;
    int tab, item;
    std::int32_t value;
    std::int16_t queue;
    std::int32_t first, second;
    bool expected;
  } const cases[] = {
      {"other users' changes on: refresh all", 1, 1, 1, kMenuCommandQueue, 208, 1, true},
      {"other users' changes off: no refresh", 1, 1, 0, kMenuCommandQueue, 208, 1, false},
      {"journal kinds on: Find Transactions closes", 4, 4, 1, kCloseKindQueue, 57, 0, true},
      {"journal kinds on: the transaction journal closes", 4, 4, 1, kCloseKindQueue, 56, 0, true},
      {"journal kinds off: Find Transactions closes", 4, 4, 0, kCloseKindQueue, 57, 0, true},
      {"journal kinds off: the transaction journal closes", 4, 4, 0, kCloseKindQueue, 56, 0, true},
  };
  for (const Case& c : cases) {
    ApplyPreferenceChange(c.tab, c.item, c.value == 0 ? 1 : 0);
    ClearAppEventQueues();
    ASSERT_EQ(ApplyPreferenceChange(c.tab, c.item, c.value), 1) << c.what;
    EXPECT_EQ(GetPreferenceItemState(c.tab, c.item), c.value) << c.what;
    EXPECT_EQ(posted(c.queue, c.first, c.second), c.expected) << c.what;
  }
  ClearAppEventQueues();
}

}  // namespace
}  // namespace datatest
