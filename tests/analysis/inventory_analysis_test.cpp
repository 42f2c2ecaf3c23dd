// The inventory analysis on a small company with one location: an item's
// quantities in its selling and buying units (a unit factor of nothing
// taken as one), what open sales and purchase orders still have to deliver
// or receive of it, and the window going from the items to an item's
// orders and back; with two locations added, the period dialog's show-all
// box listing every pair; a chosen item deleted meanwhile.
#include <gtest/gtest.h>

#include <vector>

#include "analysis/analysis_periods.h"
#include "analysis/analysis_window_fixture.h"
#include "analysis/inventory_analysis.h"
#include "analysis/inventory_analysis_window.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "core/alerts.h"
#include "core/string_lists.h"
#include "inventory/item_locations.h"
#include "objects/item_record.h"
#include "objects/record_texts.h"
#include "objects/record_fields.h"
#include "objects/record_lists.h"
#include "objects/sale_purchase_records.h"
#include "reports/report_list_test_support.h"

namespace {

using reportlisttest::Make;

class InventoryAnalysisTest : public analysistest::AnalysisWindowTest {
 protected:
  void SetUp() override {
    SetUpWindows(RegisterInventoryAnalysisWindow);
    InventoryAnalysisNow() = InventoryAnalysisState{};
    ASSERT_TRUE(BeginUpdate());
    shelf_ = Item(10, -2, 4, 3, 2);
    board_ = Item(5, -1, 1, 0, 0);
    sale_ = Order(kKindSale, {{shelf_, 5, 1}, {board_, 9, 0}, {shelf_, 2.5, 0}});
    purchase_ = Order(kKindPurchase, {{shelf_, 4, 1}});
    Order(kKindSale, {{board_, 1, 0}});
    EndUpdate();
  }
  void TearDown() override {
    InventoryAnalysisNow() = InventoryAnalysisState{};
    FreeAllRecordLists();
    AnalysisWindowTest::TearDown();
  }

  static std::int32_t Item(double onHand, double committed, double onOrder, std::int16_t selling,
                           std::int16_t buying) {
    return Make(kRecordTypeItem, kKindItemRecord, item::kSize, [=](std::uint8_t* r) {
      PutField<double>(r, item::kOnHand, onHand);
      PutField<double>(r, item::kCommittedQuantity, committed);
      PutField<double>(r, item::kOnOrderQuantity, onOrder);
      PutField<std::int16_t>(r, item::kItemsPerSellingUnit, selling);
      PutField<std::int16_t>(r, item::kItemsPerBuyingUnit, buying);
    });
  }
  struct Line {
    std::int32_t item;
    double ordered, delivered;
  };
  static std::int32_t Order(std::int16_t side, const std::vector<Line>& lines) {
    const std::int32_t id = Make(kRecordTypeDocument, side, sale::kSize,
                                 [](std::uint8_t* r) { PutField<std::int16_t>(r, sale::kStatus, 1); });
    for (const Line& l : lines) {
      Make(kRecordTypeDocumentLine, side == kKindSale ? kKindSaleLine : kKindPurchaseLine, sale_line::kSize,
           [&](std::uint8_t* r) {
             PutField<std::int32_t>(r, sale_line::kDocument, id);
             PutField<std::int32_t>(r, sale_line::kItem, l.item);
             PutField<double>(r, sale_line::kOrderedQuantity, l.ordered);
             PutField<double>(r, sale_line::kPreviouslyReceived, l.delivered);
           });
    }
    return id;
  }
  static std::vector<std::int32_t> Shown() {
    const std::int32_t* block = RecordListBlock(kInventoryAnalysisRows);
    return block == nullptr ? std::vector<std::int32_t>{}
                            : std::vector<std::int32_t>(block, block + RecordListCount(kInventoryAnalysisRows));
  }

  std::int32_t shelf_ = 0, board_ = 0, sale_ = 0, purchase_ = 0;
};

TEST_F(InventoryAnalysisTest, AnItemsQuantitiesAreInItsSellingAndBuyingUnits) {
  struct Case {
    const char* what;
    std::int32_t item;
    double onHand, committed, onOrder, available;
  } const cases[] = {
      // Committed 2 of 3 a selling unit, on order 4 of 2 a buying unit.
      {"the shelf", shelf_, 10, 6, 8, 12},
      {"the board, without unit factors", board_, 5, 1, 1, 5},
  };
  for (const Case& c : cases) {
    const InventoryQuantities q = InventoryAnalysis_ItemQuantities(c.item);
    ASSERT_TRUE(q.shown) << c.what;
    EXPECT_DOUBLE_EQ(q.onHand, c.onHand) << c.what;
    EXPECT_DOUBLE_EQ(q.committed, c.committed) << c.what;
    EXPECT_DOUBLE_EQ(q.onOrder, c.onOrder) << c.what;
    EXPECT_DOUBLE_EQ(q.available, c.available) << c.what;
  }
  EXPECT_FALSE(InventoryAnalysis_ItemQuantities(999).shown);
}

TEST_F(InventoryAnalysisTest, AnOrderStillHasToDeliverOrReceiveItsLinesOutstandingQuantities) {
  EXPECT_DOUBLE_EQ(InventoryAnalysis_OrderQuantity(sale_, shelf_), 19.5) << "(4 + 2.5) selling units of 3";
  EXPECT_DOUBLE_EQ(InventoryAnalysis_OrderQuantity(sale_, board_), 9);
  EXPECT_DOUBLE_EQ(InventoryAnalysis_OrderQuantity(purchase_, shelf_), 6) << "3 buying units of 2";
  EXPECT_DOUBLE_EQ(InventoryAnalysis_OrderQuantity(purchase_, board_), 0);
}

TEST_F(InventoryAnalysisTest, TheWindowGoesFromTheItemsToAnItemsOrdersAndBack) {
  OpenKind(kInventoryAnalysisKind);
  auto* window = dynamic_cast<InventoryAnalysisWindow*>(GetKindController(kInventoryAnalysisKind));
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(Shown(), (std::vector<std::int32_t>{shelf_, board_}));
  EXPECT_FALSE(window->SelectView(1)) << "one location has no locations view";
  EXPECT_FALSE(window->SelectView(2)) << "no item chosen yet";
  window->OnOpenWithRecord(shelf_, 1);
  EXPECT_EQ(InventoryAnalysisNow().view, 2);
  EXPECT_EQ(Shown(), (std::vector<std::int32_t>{sale_, purchase_})) << "the sales orders, then the purchase orders";
  EXPECT_TRUE(window->SelectView(0));
  EXPECT_EQ(InventoryAnalysisNow().item, 0) << "leaving the orders forgets the item";
  EXPECT_EQ(Shown(), (std::vector<std::int32_t>{shelf_, board_}));
}

// With several locations, Options opens the period dialog on the show-all
// flag and its OK lists every location under every item, or again only
// where an item is kept; with one location it is not offered.
TEST_F(InventoryAnalysisTest, TheDialogsShowAllBoxListsEveryLocationUnderEveryItem) {
  OpenKind(kInventoryAnalysisKind);
  auto* window = dynamic_cast<InventoryAnalysisWindow*>(GetKindController(kInventoryAnalysisKind));
  ASSERT_NE(window, nullptr);
  window->OpenOptions();
  EXPECT_NE(AnalysisPeriodSelection.kind, kInventoryAnalysisKind) << "one location has nothing to show all of";
  CloseAllWindows();
  ASSERT_TRUE(BeginUpdate());
  std::int32_t locations[2] = {};
  const char* const codes[2] = {"BACK", "FRONT"};
  for (int k = 0; k < 2; ++k) {
    locations[k] = Make(kRecordTypeLocation, 124, 72,
                        [&](std::uint8_t* r) { PutFieldText(r, location::kCode, codes[k], location::kCodeLength); });
  }
  Make(kRecordTypeItemLocation, kKindItemLocation, item_location::kSize, [&](std::uint8_t* r) {
    PutField<std::int32_t>(r, item_location::kItem, shelf_);
    PutField<std::int32_t>(r, item_location::kLocation, locations[0]);
  });
  EndUpdate();
  ASSERT_TRUE(HasSeveralLocations());
  OpenKind(kInventoryAnalysisKind);
  window = dynamic_cast<InventoryAnalysisWindow*>(GetKindController(kInventoryAnalysisKind));
  ASSERT_NE(window, nullptr);
  const std::vector<std::int32_t> kept = {shelf_, -locations[0]};
  EXPECT_EQ(Shown(), kept);
  AnalysisPeriodSelection = AnalysisPeriodSelectionRecord{};
  window->OpenOptions();
  EXPECT_EQ(AnalysisPeriodSelection.kind, kInventoryAnalysisKind);
  EXPECT_EQ(AnalysisPeriodSelection.committed.view, 0) << "the box starts clear";
  AnalysisPeriodSelection.committed.view = 1;
  window->OnOpenWithRecord(0, 1);
  EXPECT_TRUE(InventoryAnalysisNow().showAll);
  EXPECT_EQ(Shown(), (std::vector<std::int32_t>{shelf_, -locations[0], -locations[1], board_, -locations[0],
                                                -locations[1]}));
  AnalysisPeriodSelection.committed.view = 0;
  window->OnOpenWithRecord(0, 1);
  EXPECT_EQ(Shown(), kept);
}

// The item whose orders the window shows, deleted meanwhile, is said when
// the window checks its records, and the window closes.
TEST_F(InventoryAnalysisTest, AChosenItemDeletedMeanwhileIsSaidAndTheWindowCloses) {
  window_test::Alerts().clear();
  SetAlertResponder(window_test::RecordAlert);
  OpenKind(kInventoryAnalysisKind);
  auto* window = dynamic_cast<InventoryAnalysisWindow*>(GetKindController(kInventoryAnalysisKind));
  ASSERT_NE(window, nullptr);
  window->OnOpenWithRecord(board_, 1);
  window->OnRefresh();
  ProcessAppEvents();
  EXPECT_TRUE(window_test::Alerts().empty());
  ASSERT_GE(FindWindowSlot(kInventoryAnalysisKind), 0);
  ASSERT_TRUE(BeginUpdate());
  DeleteRecord(kRecordTypeItem, board_);
  EndUpdate();
  CurrentWindow = FindWindowSlot(kInventoryAnalysisKind);
  window->OnRefresh();
  for (int i = 0; i < 3; ++i) ProcessAppEvents();
  ASSERT_EQ(window_test::Alerts().size(), 1u);
  EXPECT_NE(std::string(GetParamText(0).c_str()).find(GetIndString(5161, 23).c_str()), std::string::npos);
  EXPECT_LT(FindWindowSlot(kInventoryAnalysisKind), 0);
  SetAlertResponder(nullptr);
}

// Print, from the window's button, asks for the item status of every
// inventoried item in the items view, and of the chosen item alone while
// its orders are shown.
TEST_F(InventoryAnalysisTest, PrintOrdersTheItemStatusOfEveryItemOrOfTheChosenOne) {
  OpenKind(kInventoryAnalysisKind);
  auto* window = dynamic_cast<InventoryAnalysisWindow*>(GetKindController(kInventoryAnalysisKind));
  ASSERT_NE(window, nullptr);
  CapturePrintOrders();
  std::vector<ReportPrintOrder>& orders = PrintOrders();
  const auto print = [&] {
    orders.clear();
    window->OnItemHit(FindChildWindowById(0x401F, FindWindowSlot(kInventoryAnalysisKind)));
    return orders.size() == 1 ? orders[0] : ReportPrintOrder{};
  };
  struct Case {
    std::int32_t chosen;  // 0: the items view
  } const cases[] = {{0}, {shelf_}, {board_}, {0}};
  for (const Case& c : cases) {
    if (c.chosen != 0) {
      window->OnOpenWithRecord(c.chosen, 1);
    } else {
      ASSERT_TRUE(window->SelectView(0));
    }
    const ReportPrintOrder o = print();
    EXPECT_EQ(o.reportId, 249) << "item " << c.chosen;
    EXPECT_EQ(o.group, 5);
    EXPECT_EQ(o.listNumber, 421);
    EXPECT_EQ(o.filterRecord, c.chosen) << "item " << c.chosen;
    EXPECT_EQ(o.filterSlot, c.chosen != 0 ? 0 : -1) << "item " << c.chosen;
  }
}

}  // namespace
