// The bill customer slips window as a person uses it: a customer's open
// slips billed wholly and in part and adjusted through the typed cells,
// the totals under the list, and OK handing the billing rows to the sales
// window (a stand-in here that appends them to a sale), checked against
// figures worked out in whole cents. Pictures of the window go to
// ZORV_SCREENSHOTS.
#include "timebilling/bill_customer_slips_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "timebilling/time_billing_windows.h"
#include "windows/grid_cells.h"

namespace {

using namespace bill_slips_cell;
using timebillingtest::Shown;
using timebillingtest::SlipValue;

SalePurchaseDocument standInSale;

// The sales window stands in: it takes the handed rows onto its sale.
void RegisterBillSlipsAndSaleStandIn() {
  RegisterBillCustomerSlipsWindow();
  RegisterKindProc(1, 26, [](std::int32_t) {
    HandedSlipBilling handed;
    if (!BillSlips_TakeHanded(&handed)) return;
    standInSale.header.CardId = handed.customer;
    EXPECT_TRUE(BeginUpdate());
    BillSlips_AppendLines(&standInSale, &handed.rows, handed.options);
    EndUpdate();
  });
}

class BillCustomerSlipsWindowTest : public timebillingtest::TimeBillingWindowTest {
 protected:
  void SetUp() override {
    TimeBillingWindowTest::SetUp();
    SetUpWindows(RegisterBillSlipsAndSaleStandIn);
    cast_ = timebillingtest::MakeSlipCast();
    standInSale = SalePurchaseDocument{};
    standInSale.lines.emplace_back();
    ClearAppEventQueues();
  }
  std::int32_t Slip(double units) const {
    timebillingtest::SlipValues v;
    v.activity = cast_.consulting;
    v.customer = cast_.customer;
    v.employee = cast_.employee;
    v.units = units;
    v.rate = 75;
    return timebillingtest::MakeSlip(v);
  }
  void OpenFor(std::int32_t customer) {
    kind_ = kBillCustomerSlipsKind;
    PostAppEvent(kOpenKindForValueQueue, kBillCustomerSlipsKind, customer);
    Settle();
    Focus();
  }
  static BillCustomerSlipsWindow* Window() {
    return dynamic_cast<BillCustomerSlipsWindow*>(GetKindController(kBillCustomerSlipsKind));
  }
  static std::int32_t Cell(std::int32_t slip, std::int32_t cell) {
    const std::vector<SlipBillRow>& rows = Window()->Rows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (rows[i].slip == slip) return kGridFirstCellId + static_cast<std::int32_t>(i) * kBillSlipsCellsPerRow + cell;
    }
    ADD_FAILURE() << "no row for slip " << slip;
    return 0;
  }
  std::string Text(std::int32_t field) const {
    Focus();
    return Window()->FieldText(field).c_str();
  }
  timebillingtest::SlipCast cast_;
};

TEST_F(BillCustomerSlipsWindowTest, TypedBillsAndAdjustmentsBecomeTheSalesLinesAndTheSlipsBillings) {
  // Slips of 4, 2.5, 3 and 1 hours at 75.00: 300.00, 187.50, 225.00, 75.00.
  const std::int32_t part = Slip(4);
  const std::int32_t whole = Slip(2.5);
  const std::int32_t adjusted = Slip(3);
  const std::int32_t untouched = Slip(1);
  timebillingtest::SlipValues other;
  other.activity = cast_.consulting;
  other.customer = cast_.customer;
  other.units = 5;
  other.rate = 75;
  other.status = activity_slip::kStatusBilled;
  timebillingtest::MakeSlip(other);
  OpenFor(cast_.customer);
  ASSERT_NE(Window(), nullptr);
  ASSERT_EQ(Window()->Rows().size(), 4U) << "only the customer's open slips";
  EXPECT_EQ(Text(Cell(part, kLeft)), "$300.00");
  EXPECT_EQ(Text(Cell(part, kBill)), "") << "nothing billed shows empty";

  TypeInto(Cell(part, kBill), "120");
  TypeInto(Cell(whole, kBill), "187.50");
  TypeInto(Cell(adjusted, kAdjust), "-25");
  EXPECT_EQ(Text(Cell(part, kStays)), "$180.00");
  EXPECT_EQ(Text(Cell(adjusted, kStays)), "$200.00");
  // In cents: left 78750, billed 12000 + 18750, adjusted -2500.
  EXPECT_EQ(Text(kLeftTotal), "$787.50");
  EXPECT_EQ(Text(kBillTotal), "$307.50");
  EXPECT_EQ(Text(kAdjustTotal), "($25.00)");
  EXPECT_EQ(Text(kStaysTotal), "$455.00");
  EXPECT_TRUE(win::headless::SaveWindowPNG(AppWindows[FindWindowSlot(kBillCustomerSlipsKind)].hwnd,
                                           window_test::PicturePath("bill_customer_slips.png").c_str()));

  Click(kBillSlipsOkButton);
  Settle();
  EXPECT_FALSE(IsKindOpen(kBillCustomerSlipsKind)) << "OK closes the window";
  EXPECT_EQ(standInSale.header.CardId, cast_.customer);
  ASSERT_EQ(standInSale.lines.size(), 2U) << "the adjusted and untouched slips give no line";
  struct Line {
    std::int32_t slipCents, units100;
  };
  const Line expected[] = {{12000, 160}, {18750, 250}};
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_NEAR(standInSale.lines[i].Amount, expected[i].slipCents / 100.0, 0.001) << i;
    EXPECT_NEAR(standInSale.lines[i].Quantity, expected[i].units100 / 100.0, 0.001) << i;
    EXPECT_NEAR(standInSale.lines[i].Price, 75, 0.0001) << i;
    EXPECT_EQ(standInSale.lines[i].ItemId, cast_.consulting) << i;
  }
  struct SlipAfter {
    std::int32_t slip;
    std::int32_t billedCents, billedUnits100, adjustCents, adjustUnits100;
    std::int16_t status;
  };
  const SlipAfter after[] = {
      {part, 12000, 160, 0, 0, activity_slip::kStatusToBill},
      {whole, 18750, 250, 0, 0, activity_slip::kStatusBilled},
      {adjusted, 0, 0, -2500, -33, activity_slip::kStatusToBill},
      {untouched, 0, 0, 0, 0, activity_slip::kStatusToBill},
  };
  for (const SlipAfter& a : after) {
    EXPECT_NEAR(SlipValue<double>(a.slip, activity_slip::kAmountBilled), a.billedCents / 100.0, 0.001) << a.slip;
    EXPECT_NEAR(SlipValue<double>(a.slip, activity_slip::kUnitsBilled), a.billedUnits100 / 100.0, 0.001) << a.slip;
    EXPECT_NEAR(SlipValue<double>(a.slip, activity_slip::kAdjustmentAmount), a.adjustCents / 100.0, 0.001) << a.slip;
    EXPECT_NEAR(SlipValue<double>(a.slip, activity_slip::kAdjustmentUnits), a.adjustUnits100 / 100.0, 0.001) << a.slip;
    EXPECT_EQ(SlipValue<std::int16_t>(a.slip, activity_slip::kStatus), a.status) << a.slip;
  }
}

// Select All bills every row wholly; Clear All bills nothing again.
TEST_F(BillCustomerSlipsWindowTest, SelectAllBillsEveryRowWhollyAndClearAllNothing) {
  Slip(4);
  Slip(0.5);
  OpenFor(cast_.customer);
  ASSERT_NE(Window(), nullptr);
  Click(kBillSlipsSelectAllButton);
  EXPECT_EQ(Text(kBillTotal), "$337.50");
  EXPECT_EQ(Text(kStaysTotal), "$0.00");
  Click(kBillSlipsClearAllButton);
  EXPECT_EQ(Text(kBillTotal), "$0.00");
  EXPECT_EQ(Text(kStaysTotal), "$337.50");
}

// While the window bills one customer, opening it for another says so and
// changes nothing; opening it for the same customer keeps the typed rows.
TEST_F(BillCustomerSlipsWindowTest, OpeningForAnotherCustomerIsRefusedWhileTheWindowIsOpen) {
  const std::int32_t slip = Slip(2);
  std::int32_t other = 0;
  ASSERT_TRUE(BeginUpdate());
  CreateCard(&other, 1, "Baker Supply", "", false, false, false);
  EndUpdate();
  OpenFor(cast_.customer);
  ASSERT_NE(Window(), nullptr);
  TypeInto(Cell(slip, kBill), "50");
  Shown().clear();
  for (const std::int32_t customer : {other, cast_.customer}) {
    SCOPED_TRACE(customer);
    OpenFor(customer);
    EXPECT_EQ(Shown().size(), customer == other ? 1U : 0U);
    EXPECT_EQ(Window()->Customer(), cast_.customer);
    EXPECT_EQ(Text(Cell(slip, kBill)), "$50.00");
    Shown().clear();
  }
}

}  // namespace
