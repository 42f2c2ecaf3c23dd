// The preference switches that do more than store a bit: multiple
// currencies wait for the sales and purchases linked accounts, switching
// categories off asks once, then deletes every category, and stock may
// stop going below zero only once no cost layer is open and no location is
// below zero; a refusal or a cancelled question changes nothing.
#include <gtest/gtest.h>

#include "data/preferences.h"
#include "data/updates.h"
#include "ledger/category_object.h"
#include "objects/cost_layer_record.h"
#include "objects/currency_cache.h"
#include "objects/item_costs.h"
#include "objects/item_locations.h"
#include "objects/item_record.h"
#include "objects/record_fields.h"
#include "objects/multi_currency.h"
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

}  // namespace
}  // namespace datatest
