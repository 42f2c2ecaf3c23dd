// Set Item Prices as a bookkeeper uses it: the items that are sold with
// their costs, a price typed for one, a calculation confirmed in the
// dialog for the selected items and for all, and the dialog refusing a
// multiple of 0 and a margin of 100 and keeping a choice without a value
// open; rows marked by a drag and by button 11, and the keys that move
// from row to row.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/port_text_style.h"
#include "data/record_access.h"
#include "ledger/chart_fixture.h"
#include "inventory/price_calculation_dialog.h"
#include "inventory/set_item_prices_window.h"
#include "objects/item_record.h"
#include "objects/record_fields.h"
#include "objects/record_list_setup.h"
#include "objects/record_lists.h"
#include "objects/print_order_capture.h"
#include "win/controls.h"
#include "win/headless.h"
#include "win/input.h"
#include "windows/control_drawing.h"
#include "windows/event_queues.h"
#include "windows/field_keys.h"
#include "windows/focus_navigation.h"
#include "windows/grid_cells.h"
#include "windows/posted_commands.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_closing.h"
#include "windows/window_test_support.h"

namespace ledgertest {
namespace {

std::vector<std::int16_t>& Alerts() {
  static std::vector<std::int16_t> alerts;
  return alerts;
}
std::int16_t RecordAlert(std::int16_t alertId) {
  Alerts().push_back(alertId);
  return 1;
}

class SetItemPricesTest : public ChartTest {
 protected:
  void SetUp() override {
    ChartTest::SetUp();
    win::headless::Reset();
    SetUpDefaultFonts("MS Sans Serif", 8, "MS Sans Serif", 8, "MS Sans Serif", 8, false);
    InitStandardColours();
    ResetWindowTable();
    ClearFieldLinkIndex();
    InstallRecordListServices();
    FreeAllRecordLists();
    RegisterSetItemPricesClass();
    RegisterPriceCalculationDialogClass();
    WindowProcRegistry_Construct();
    InstallDialogManager();
    window_test::MakeFrame();
    Alerts().clear();
    SetAlertResponder(RecordAlert);
    CurrentPriceCalculation() = PriceCalculation{};
    CurrentPriceChoice() = PriceCalculationChoice{false, false};
    ASSERT_TRUE(BeginUpdate());
    cheap_ = MakeItem("A-1", 4.5, true);
    dear_ = MakeItem("B-1", 25, true);
    kept_ = MakeItem("C-1", 9, false);
    EndUpdate();
    ClearAppEventQueues();
  }
  void TearDown() override {
    SetAlertResponder(nullptr);
    window_test::CloseKindWindows();
    FreeAllRecordLists();
    ChartTest::TearDown();
  }
  // A bought item with its purchase price per item; sold or not.
  static std::int32_t MakeItem(const char* number, double purchasePrice, bool sold) {
    std::int32_t id = 0;
    NewRecord(kRecordTypeItem, kKindItemRecord, &id);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeItem, id, item::kSize);
    PutField<std::int16_t>(r, item::kSold, sold ? 1 : 0);
    PutField<std::int16_t>(r, item::kBought, 1);
    PutField<std::int16_t>(r, item::kItemsPerBuyingUnit, 1);
    PutField<std::int16_t>(r, item::kItemsPerSellingUnit, 1);
    PutField<double>(r, item::kLastPurchasePrice, purchasePrice);
    std::snprintf(reinterpret_cast<char*>(r + item::kNumber), item::kTextLength, "%s", number);
    MarkRecordChanged(item::kFieldWhole, id);
    ReleaseRecord(kRecordTypeItem, id);
    return id;
  }
  static double Price(std::int32_t id) {
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypeItem, id, item::kSize);
    const double price = GetField<double>(r, item::kBasePrice);
    ReleaseRecord(kRecordTypeItem, id);
    return price;
  }
  // As the main loop does, every message and every round of events
  // starts with the failure flag clear: a click on a cell starts the price
  // edit in the field hit, and the click's own start that follows is
  // refused, which leaves the flag set until the next input.
  static void Settle() {
    for (int i = 0; i < 3; ++i) {
      win::MSG msg;
      while (win::PeekMessage(&msg, nullptr, 0, 0, win::PM_REMOVE)) {
        ProgramFailureFlag = 0;
        if (PreTranslateAppMessage(&msg) == kKeySwallow) continue;
        win::TranslateMessage(&msg);
        win::DispatchMessage(&msg);
      }
      ProgramFailureFlag = 0;
      ProcessAppEvents();
    }
  }
  static void Focus(std::int32_t kind) { CurrentWindow = FindWindowSlot(kind); }
  static SetItemPricesWindow* Open() {
    PostOpenWindowOfKind(kSetItemPricesWindowKind);
    Settle();
    Focus(kSetItemPricesWindowKind);
    return dynamic_cast<SetItemPricesWindow*>(GetKindController(kSetItemPricesWindowKind));
  }
  static void TypeAndTab(std::int32_t kind, const std::string& text) {
    Focus(kind);
    if (AppWindowSlot* slot = CurrentSlot(); slot != nullptr && slot->editHwnd != nullptr) {
      win::SendMessage(slot->editHwnd, win::EM_SETSEL, 0, -1);
      win::headless::PressKey(win::VK_BACK);
    }
    win::headless::TypeText(text);
    win::headless::PressKey(win::VK_TAB);
    Settle();
    Focus(kind);
  }
  static void Click(std::int32_t kind, std::int32_t id) {
    Focus(kind);
    win::HWND control = FindChildWindowById(id, CurrentWindow);
    ASSERT_NE(control, nullptr);
    ClickControl(control);
    Settle();
    Focus(kind);
  }
  static std::int32_t EditField(std::int32_t kind) {
    Focus(kind);
    return CurrentSlot() != nullptr ? CurrentSlot()->editFieldId : 0;
  }

  std::int32_t cheap_ = 0;
  std::int32_t dear_ = 0;
  std::int32_t kept_ = 0;
};

TEST_F(SetItemPricesTest, ATypedPriceAndACalculationForTheSelectedAndForAllItems) {
  SetItemPricesWindow* w = Open();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->RowCount(), 2) << "only the items that are sold";
  EXPECT_EQ(w->ShownText(ListCellOfRow(9, kPriceColumns, 1, kPriceColumnCost)), sys::CString("25.0000"));
  EXPECT_EQ(EditField(kSetItemPricesWindowKind), ListCellOfRow(9, kPriceColumns, 0, kPriceColumnPrice));
  TypeAndTab(kSetItemPricesWindowKind, "7.25");
  EXPECT_DOUBLE_EQ(Price(cheap_), 7.25);

  // Reprice Selected with nothing selected is refused.
  PostAppEvent(kOpenKindQueue, kPriceDialogKind);
  Settle();
  ASSERT_TRUE(IsKindOpen(kPriceDialogKind));
  EXPECT_EQ(EditField(kPriceDialogKind), kPriceMultipleField);
  TypeAndTab(kPriceDialogKind, "0");
  EXPECT_EQ(Alerts().size(), 1u) << "a multiple of 0 is refused";
  TypeAndTab(kPriceDialogKind, "0.05");
  EXPECT_EQ(CurrentPriceCalculation().rounding, kRoundMultiple);
  Click(kPriceDialogKind, kPriceDialogSelectedButton);
  EXPECT_TRUE(IsKindOpen(kPriceDialogKind)) << "the margin has no value yet";
  EXPECT_EQ(EditField(kPriceDialogKind), kPriceMarginField);
  TypeAndTab(kPriceDialogKind, "100");
  EXPECT_EQ(Alerts().size(), 2u) << "a margin of 100 is refused";
  Focus(kPriceDialogKind);
  ASSERT_NE(CurrentSlot()->editFieldId, 0);
  TypeAndTab(kPriceDialogKind, "20");
  Click(kPriceDialogKind, kPriceDialogSelectedButton);
  Settle();
  EXPECT_FALSE(IsKindOpen(kPriceDialogKind));
  EXPECT_EQ(Alerts().size(), 3u) << "no item is selected";
  EXPECT_DOUBLE_EQ(Price(dear_), 0);

  Focus(kSetItemPricesWindowKind);
  w->ToggleSelected(dear_);
  PostAppEvent(kOpenKindQueue, kPriceDialogKind);
  Settle();
  Click(kPriceDialogKind, kPriceDialogSelectedButton);
  Settle();
  EXPECT_DOUBLE_EQ(Price(dear_), 31.25) << "25 at a margin of 20";
  EXPECT_DOUBLE_EQ(Price(cheap_), 7.25) << "not selected";

  PostAppEvent(kOpenKindQueue, kPriceDialogKind);
  Settle();
  Click(kPriceDialogKind, kPriceDialogAllButton);
  Settle();
  EXPECT_DOUBLE_EQ(Price(cheap_), 5.65) << "4.50 / 0.8 = 5.625 to the nearest 0.05";
  EXPECT_DOUBLE_EQ(Price(kept_), 0) << "an item that is not sold keeps its price";
}

win::POINT AtCell(std::int32_t cellId, std::int32_t dy) {
  const win::RECT r = GetFieldRectById(cellId, CurrentWindow);
  win::POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2 + dy};
  win::ClientToScreen(AppWindows[CurrentWindow].hwnd, &p);
  return p;
}

// A press on a row's mark held down over the rows below gives each the
// clicked row's new state, and the row it ends on becomes current;
// button 11 toggles the current row; the arrow keys make the row they
// reach current.
TEST_F(SetItemPricesTest, ADragMarksTheRowsItCrossesAndButton11TogglesTheCurrentRow) {
  ASSERT_TRUE(BeginUpdate());
  std::vector<std::int32_t> items = {cheap_, dear_};
  for (int i = 0; i < 14; ++i) {
    const std::string number = "D-" + std::to_string(10 + i);
    items.push_back(MakeItem(number.c_str(), 3, true));
  }
  EndUpdate();
  SetItemPricesWindow* w = Open();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->RowCount(), 16);
  w->ToggleSelected(items[2]);
  const std::int32_t mark = ListCellOfRow(9, kPriceColumns, 0, kPriceColumnMark);
  const std::int32_t row = GetFieldRectById(ListCellOfRow(9, kPriceColumns, 1, 0), CurrentWindow).top -
                           GetFieldRectById(mark, CurrentWindow).top;
  win::headless::InjectMouseMove(AtCell(mark, 0));
  win::headless::InjectMouseButton(win::VK_LBUTTON, true);
  win::headless::InjectMouseMove(AtCell(mark, row), 20);
  win::headless::InjectMouseMove(AtCell(mark, 2 * row), 40);
  win::headless::InjectMouseMove(AtCell(mark, 3 * row), 60);
  win::headless::InjectMouseButton(win::VK_LBUTTON, false, 80);
  Settle();
  Focus(kSetItemPricesWindowKind);
  for (std::size_t i = 0; i < items.size(); ++i) EXPECT_EQ(w->IsSelected(items[i]), i <= 3) << i;
  EXPECT_EQ(w->CurrentItem(), items[3]) << "the row the drag ended on";
  EXPECT_EQ(EditField(kSetItemPricesWindowKind), ListCellOfRow(9, kPriceColumns, 3, kPriceColumnPrice));

  // Held still on a marked row, the press clears that row alone.
  win::headless::AdvanceClock(1000);  // not a double click
  win::headless::Click(AtCell(mark, row));
  Settle();
  Focus(kSetItemPricesWindowKind);
  EXPECT_FALSE(w->IsSelected(items[1]));
  EXPECT_TRUE(w->IsSelected(items[0]));
  EXPECT_TRUE(w->IsSelected(items[2]));

  Click(kSetItemPricesWindowKind, kPricesToggleButton);
  EXPECT_TRUE(w->IsSelected(items[1])) << "button 11 toggles the current row";
  Click(kSetItemPricesWindowKind, kPricesToggleButton);
  EXPECT_FALSE(w->IsSelected(items[1]));

  // The Down key takes the price edit to the next row, whose item becomes
  // the current one that button 11 toggles.
  ASSERT_TRUE(w->EditPrice(0));
  TypeAndTab(kSetItemPricesWindowKind, "7.25");
  ASSERT_DOUBLE_EQ(Price(items[0]), 7.25);
  ASSERT_TRUE(w->EditPrice(0));
  win::headless::PressKey(win::VK_DOWN);
  Settle();
  Focus(kSetItemPricesWindowKind);
  EXPECT_EQ(w->CurrentItem(), items[1]);
  EXPECT_EQ(EditField(kSetItemPricesWindowKind), ListCellOfRow(9, kPriceColumns, 1, kPriceColumnPrice));
  Click(kSetItemPricesWindowKind, kPricesToggleButton);
  EXPECT_TRUE(w->IsSelected(items[1]));
}

// Whether the open edit lies outside the window's contents.
bool EditIsOutOfSight() {
  const AppWindowSlot* slot = CurrentSlot();
  win::RECT edit{};
  win::GetWindowRect(slot->editHwnd, &edit);
  win::MapWindowPoints(nullptr, slot->hwnd, reinterpret_cast<win::POINT*>(&edit), 2);
  win::RECT client{};
  win::GetClientRect(slot->hwnd, &client);
  const bool outside = edit.bottom <= client.top || edit.top >= client.bottom || edit.right <= client.left ||
                       edit.left >= client.right;
  return win::IsWindowVisible(slot->editHwnd) != 0 && outside;
}

// While the row of the price in edit is scrolled out of view the edit
// waits out of sight on field 199 with what was typed, scrolling back puts
// it on the row again, and typing or a move key first brings the row back;
// the price always goes to the item it was typed for.
TEST_F(SetItemPricesTest, ThePriceEditStaysWithItsItemWhileTheRowIsScrolledAway) {
  ASSERT_TRUE(BeginUpdate());
  std::vector<std::int32_t> items = {cheap_, dear_};
  for (int i = 0; i < 14; ++i) {
    const std::string number = "D-" + std::to_string(10 + i);
    items.push_back(MakeItem(number.c_str(), 3, true));
  }
  EndUpdate();
  SetItemPricesWindow* w = Open();
  ASSERT_NE(w, nullptr);
  const std::int32_t firstPrice = ListCellOfRow(9, kPriceColumns, 0, kPriceColumnPrice);
  win::RECT bar{};
  win::GetWindowRect(FocusOrderChild(9, CurrentWindow), &bar);
  const auto pageBy = [&](bool down) {
    win::headless::AdvanceClock(1000);
    win::headless::Click(win::POINT{(bar.left + bar.right) / 2, down ? bar.bottom - 24 : bar.top + 24});
    Settle();
    Focus(kSetItemPricesWindowKind);
  };
  const auto typeText = [](const char* text) {
    win::SendMessage(CurrentSlot()->editHwnd, win::EM_SETSEL, 0, -1);
    win::headless::TypeText(text);
    Settle();
    Focus(kSetItemPricesWindowKind);
  };

  ASSERT_TRUE(w->EditPrice(0));
  typeText("7.25");
  pageBy(true);
  ASSERT_GT(ListTopRow(9), 0) << "the list scrolled";
  EXPECT_EQ(EditField(kSetItemPricesWindowKind), kOutOfViewPriceField);
  EXPECT_TRUE(EditIsOutOfSight()) << "no cell shows the edit beside another row";
  EXPECT_EQ(w->CurrentItem(), items[0]);
  pageBy(false);
  EXPECT_EQ(ListTopRow(9), 0);
  EXPECT_EQ(EditField(kSetItemPricesWindowKind), firstPrice) << "back on its row";
  EXPECT_FALSE(EditIsOutOfSight());
  pageBy(true);
  Click(kSetItemPricesWindowKind, kPricesToggleButton);
  EXPECT_TRUE(w->IsSelected(items[0])) << "button 11 still toggles the current row";
  w->CommitCurrentField(1);
  EXPECT_DOUBLE_EQ(Price(items[0]), 7.25) << "what was typed goes to its item";
  EXPECT_DOUBLE_EQ(Price(items[ListTopRow(9)]), 0) << "not to the row shown where the edit was";

  // Typing with the row away brings it back, and the price is the item's.
  ASSERT_TRUE(w->EditPrice(1));
  pageBy(true);
  ASSERT_EQ(EditField(kSetItemPricesWindowKind), kOutOfViewPriceField);
  typeText("8.5");
  EXPECT_EQ(ListTopRow(9), 1);
  EXPECT_EQ(EditField(kSetItemPricesWindowKind), firstPrice);
  TypeAndTab(kSetItemPricesWindowKind, "8.5");
  EXPECT_DOUBLE_EQ(Price(items[1]), 8.5);

  // The Down key with the row away moves from the item's row to the next.
  ASSERT_TRUE(w->EditPrice(0));
  pageBy(true);
  win::headless::PressKey(win::VK_DOWN);
  Settle();
  Focus(kSetItemPricesWindowKind);
  EXPECT_EQ(w->CurrentItem(), items[1]);
  EXPECT_EQ(EditField(kSetItemPricesWindowKind), ListCellOfRow(9, kPriceColumns, 1, kPriceColumnPrice));
  w->CommitCurrentField(1);
  for (std::size_t i = 2; i < items.size(); ++i) EXPECT_DOUBLE_EQ(Price(items[i]), 0) << i;
}

}  // namespace
// Print commits a typed price and asks for the File menu's Print, whose
// print procedure orders the item prices report with the cost on the
// basis the window shows: average cost, then purchase or last cost.
TEST_F(SetItemPricesTest, PrintAsksForTheItemPricesReportAtTheChosenCostBasis) {
  objectstest::PrintOrderCapture capture;
  ASSERT_NE(Open(), nullptr);
  for (const std::int32_t basis : {kPricesAverageRadio, kPricesPurchaseRadio}) {
    Click(kSetItemPricesWindowKind, basis);
    capture.Commands().clear();
    Click(kSetItemPricesWindowKind, kPricesPrintButton);
    EXPECT_EQ(capture.Commands(), std::vector<std::int32_t>{capture.kFilePrint}) << basis;
    DispatchKindTable19(kSetItemPricesWindowKind);
  }
  const std::vector<ReportPrintOrder>& orders = capture.Orders();
  ASSERT_EQ(orders.size(), 2u);
  for (std::size_t i = 0; i < orders.size(); ++i) {
    const ReportPrintOrder& o = orders[i];
    EXPECT_EQ(std::make_tuple(o.reportId, o.group, o.subKey, o.listNumber), std::make_tuple(37, 5, 0, 354)) << i;
    EXPECT_EQ(o.costChoice, static_cast<std::int32_t>(i)) << "0 average cost, 1 last cost";
  }
}

}  // namespace ledgertest
