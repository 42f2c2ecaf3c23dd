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

#include "data/text_records.h"
#include "ledger/job_field.h"
#include "objects/lookup_fields.h"
#include "timebilling/activity_slip_window.h"
#include "timebilling/time_billing_windows.h"
#include "windows/grid_cells.h"

namespace {

using namespace bill_slips_cell;
using timebillingtest::Shown;
using timebillingtest::SlipValue;

SalePurchaseDocument standInSale;
std::int32_t slipOpened = 0, cardOpened = 0, jobOpened = 0;

// The sales window stands in: it takes the handed rows onto its sale; the
// slip window only notes the slip it is opened for.
void RegisterBillSlipsAndSaleStandIn() {
  RegisterBillCustomerSlipsWindow();
  RegisterKindProc(1, kActivitySlipKind, [](std::int32_t slip) { slipOpened = slip; });
  RegisterKindProc(1, 40, [](std::int32_t card) { cardOpened = card; });
  RegisterKindProc(1, 13, [](std::int32_t job) { jobOpened = job; });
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
    slipOpened = cardOpened = jobOpened = 0;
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
  // A slip of the employee and job on the day, at 75.00 an hour.
  std::int32_t SlipOn(std::int32_t employee, std::int32_t job, std::int32_t day, double units = 1) const {
    timebillingtest::SlipValues v;
    v.activity = cast_.consulting;
    v.customer = cast_.customer;
    v.employee = employee;
    v.units = units;
    v.rate = 75;
    const std::int32_t slip = timebillingtest::MakeSlip(v);
    timebillingtest::SetSlipValue<std::int32_t>(slip, activity_slip::kJob, job);
    timebillingtest::SetSlipValue<std::int32_t>(slip, activity_slip::kDate, 80000 + day);
    return slip;
  }
  void Choose(std::int32_t field, std::int32_t record, const std::string& text) {
    Focus();
    ProgramFailureFlag = 0;
    ASSERT_NE(Window()->BeginEditField(field), 0) << field;
    SetHandedLookupRecord(record);
    Type(text);
  }
  void ClickCell(std::int32_t field) const {
    Focus();
    win::RECT r = GetFieldRectById(field, CurrentWindow);
    ClientRectToScreen(AppWindows[CurrentWindow].hwnd, &r);
    win::headless::Click(win::POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    Settle();
    Focus();
  }
  static std::vector<std::int32_t> ShownSlips() {
    std::vector<std::int32_t> slips;
    for (const SlipBillRow& row : Window()->Rows()) slips.push_back(row.slip);
    return slips;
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
  // Slips of 4, 2.5, 1 and 3 hours at 75.00: 300.00, 187.50, 75.00, 225.00.
  // Tab leads from a bill to its adjustment, and from an adjustment to the
  // next row's bill, which it fills: the adjusted row comes last.
  const std::int32_t part = Slip(4);
  const std::int32_t whole = Slip(2.5);
  const std::int32_t untouched = Slip(1);
  const std::int32_t adjusted = Slip(3);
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
  EXPECT_EQ(EditingField(), Cell(part, kAdjust)) << "Tab goes on from the bill to the adjustment";
  TypeInto(Cell(whole, kBill), "187.50");
  TypeInto(Cell(whole, kAdjust), "");
  EXPECT_EQ(EditingField(), Cell(untouched, kBill));
  EXPECT_EQ(Text(Cell(untouched, kBill)), "$75.00") << "a bill begun by Tab fills its row";
  TypeInto(Cell(untouched, kBill), "0");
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

// Units mode shows and takes units: the units left billed whole bill the
// money left, whatever the rate gives; the tax column stays empty.
TEST_F(BillCustomerSlipsWindowTest, InUnitsTheRowsShowAndBillUnitsAndTheMoneyFollows) {
  // 3 hours at 33.3333 (100.00), of which 1 hour was billed for 34.00:
  // 2 hours and 66.00 left, though 2 x 33.3333 is 66.67.
  const std::int32_t slip = Slip(3);
  timebillingtest::SetSlipValue<double>(slip, activity_slip::kRate, 33.3333);
  timebillingtest::SetSlipValue<double>(slip, activity_slip::kUnitsBilled, 1);
  timebillingtest::SetSlipValue<double>(slip, activity_slip::kAmountBilled, 34);
  const std::int32_t other = Slip(0.5);
  OpenFor(cast_.customer);
  ASSERT_NE(Window(), nullptr);
  Click(kBillSlipsUnits);
  ASSERT_TRUE(Window()->InUnits());
  EXPECT_EQ(Text(Cell(slip, kLeft)), "2.00");
  EXPECT_EQ(Text(Cell(slip, kBill)), "0.00");
  TypeInto(Cell(slip, kBill), "2");
  TypeInto(Cell(other, kBill), "0.25");
  struct Shown {
    std::int32_t field;
    const char* units;
    const char* money;
  } const shown[] = {
      {Cell(slip, kBill), "2.00", "$66.00"},   {Cell(slip, kStays), "0.00", "$0.00"},
      {Cell(other, kBill), "0.25", "$18.75"},  {Cell(other, kStays), "0.25", "$18.75"},
      {Cell(slip, kTax), "", "$0.00"},         {kLeftTotal, "2.50", "$103.50"},
      {kBillTotal, "2.25", "$84.75"},          {kStaysTotal, "0.25", "$18.75"},
      {kTaxTotal, "", "$0.00"},
  };
  for (const Shown& s : shown) EXPECT_EQ(Text(s.field), s.units) << s.field;
  Click(kBillSlipsAmounts);
  ASSERT_FALSE(Window()->InUnits());
  for (const Shown& s : shown) EXPECT_EQ(Text(s.field), s.money) << s.field;
  Click(kBillSlipsOkButton);
  Settle();
  ASSERT_EQ(standInSale.lines.size(), 2U);
  EXPECT_NEAR(standInSale.lines[0].Quantity, 2, 0.001);
  EXPECT_NEAR(standInSale.lines[0].Amount, 66, 0.001);
  EXPECT_NEAR(standInSale.lines[1].Amount, 18.75, 0.001);
}

// The radio buttons choose one employee (typed in its field) or one job,
// whose arrows open them; the box orders by job number; the open slips'
// typing survives for the slips still listed.
TEST_F(BillCustomerSlipsWindowTest, TheEmployeeAndJobFiltersAndTheJobOrderChooseTheRows) {
  std::int32_t moss = 0;
  ASSERT_TRUE(BeginUpdate());
  CreateCard(&moss, 3, "Moss Ellery", "", false, false, false);
  EndUpdate();
  const std::int32_t jobB = CreateJobFromNumber("B7");
  const std::int32_t jobA = CreateJobFromNumber("A9");
  const std::int32_t ruthB = SlipOn(cast_.employee, jobB, 10);
  const std::int32_t mossA = SlipOn(moss, jobA, 20);
  const std::int32_t ruthA = SlipOn(cast_.employee, jobA, 30);
  OpenFor(cast_.customer);
  ASSERT_NE(Window(), nullptr);
  EXPECT_EQ(ShownSlips(), (std::vector<std::int32_t>{ruthB, mossA, ruthA})) << "by date";

  Click(kBillSlipsOrderByJob);
  EXPECT_EQ(ShownSlips(), (std::vector<std::int32_t>{mossA, ruthA, ruthB})) << "by job number";
  Click(kBillSlipsOneEmployee);
  EXPECT_TRUE(Window()->Filter().oneEmployee);
  EXPECT_EQ(EditingField(), kBillSlipsEmployeeField);
  EXPECT_TRUE(ShownSlips().empty()) << "no employee chosen yet";
  Choose(kBillSlipsEmployeeField, cast_.employee, "Ruth");
  EXPECT_EQ(ShownSlips(), (std::vector<std::int32_t>{ruthA, ruthB}));
  EXPECT_EQ(Text(kBillSlipsEmployeeField), "Ruth Ames");
  TypeInto(Cell(ruthA, kBill), "20");
  Choose(kBillSlipsJobField, jobA, "A9");
  EXPECT_TRUE(Window()->Filter().oneJob) << "a job typed chooses one job";
  EXPECT_EQ(ShownSlips(), (std::vector<std::int32_t>{ruthA}));
  EXPECT_EQ(Text(Cell(ruthA, kBill)), "$20.00") << "a slip still listed keeps its row";
  Click(kBillSlipsEveryJob);
  Click(kBillSlipsOneJob);
  EXPECT_TRUE(ShownSlips().empty()) << "one job but none entered";
  Choose(kBillSlipsJobField, jobA, "A9");
  ClickCell(kBillSlipsEmployeeZoom);
  ClickCell(kBillSlipsJobZoom);
  EXPECT_EQ(cardOpened, cast_.employee) << "the employee's arrow opens the card";
  EXPECT_EQ(jobOpened, jobA) << "the job's arrow opens the job";
  Click(kBillSlipsEveryEmployee);
  EXPECT_EQ(ShownSlips(), (std::vector<std::int32_t>{mossA, ruthA}));
  EXPECT_EQ(Text(kBillSlipsEmployeeField), "") << "every employee forgets the one";
  Click(kBillSlipsEveryJob);
  Click(kBillSlipsOrderByJob);
  EXPECT_EQ(ShownSlips(), (std::vector<std::int32_t>{ruthB, mossA, ruthA}));
}

// The billed slips' tab lists the slips billed wholly, with the totals of
// the hourly slips and of the others; in units only the hourly ones count.
TEST_F(BillCustomerSlipsWindowTest, TheBilledTabShowsTheBilledSlipsAndTotalsTheHourlyOnesApart) {
  timebillingtest::ActivityValues byUnit;
  byUnit.identifier = "PRINT";
  byUnit.hourly = false;
  byUnit.rate = 2;
  const std::int32_t printing = timebillingtest::MakeActivity(byUnit);
  const std::int32_t open = Slip(1);
  timebillingtest::SlipValues v;
  v.customer = cast_.customer;
  v.status = activity_slip::kStatusBilled;
  v.activity = cast_.consulting;
  v.units = 2;
  v.rate = 75;
  v.adjustmentAmount = -10;
  v.adjustmentUnits = -0.13;
  const std::int32_t hours = timebillingtest::MakeSlip(v);
  timebillingtest::SetSlipValue<double>(hours, activity_slip::kUnitsBilled, 1.87);
  timebillingtest::SetSlipValue<double>(hours, activity_slip::kAmountBilled, 140);
  v.activity = printing;
  v.units = 40;
  v.rate = 2;
  v.adjustmentAmount = v.adjustmentUnits = 0;
  const std::int32_t pages = timebillingtest::MakeSlip(v);
  timebillingtest::SetSlipValue<double>(pages, activity_slip::kUnitsBilled, 40);
  timebillingtest::SetSlipValue<double>(pages, activity_slip::kAmountBilled, 80);
  OpenFor(cast_.customer);
  ASSERT_NE(Window(), nullptr);
  EXPECT_EQ(ShownSlips(), (std::vector<std::int32_t>{open}));
  Click(kBillSlipsBilledTab);
  EXPECT_EQ(ShownSlips(), (std::vector<std::int32_t>{hours, pages}));
  struct Shown {
    std::int32_t field;
    const char* money;
    const char* units;
  } const shown[] = {
      {Cell(hours, kLeft), "$150.00", "2.00"},   {Cell(hours, kBill), "($10.00)", "-0.13"},
      {Cell(hours, kAdjust), "$140.00", "1.87"}, {Cell(pages, kLeft), "$80.00", "40.00"},
      {Cell(hours, kStays), "", ""},             {kBilledHourlyTotal, "$150.00", "2.00"},
      {kBilledHourlyTotal + 1, "($10.00)", "-0.13"}, {kBilledHourlyTotal + 2, "$140.00", "1.87"},
      {kBilledOtherTotal, "$80.00", ""},          {kBilledOtherTotal + 2, "$80.00", ""},
      {kLeftTotal, "", ""},
  };
  for (const Shown& s : shown) EXPECT_EQ(Text(s.field), s.money) << s.field;
  Click(kBillSlipsUnits);
  for (const Shown& s : shown) EXPECT_EQ(Text(s.field), s.units) << s.field;
  EXPECT_TRUE(win::headless::SaveWindowPNG(AppWindows[FindWindowSlot(kBillCustomerSlipsKind)].hwnd,
                                           window_test::PicturePath("bill_customer_slips_billed.png").c_str()));
  Click(kBillSlipsOpenTab);
  EXPECT_EQ(ShownSlips(), (std::vector<std::int32_t>{open}));
}

// The boxes summarise the billed slips and describe them by their notes
// on the sale; a row's arrow opens its slip.
TEST_F(BillCustomerSlipsWindowTest, TheBoxesSummariseAndDescribeByNotesAndTheArrowOpensTheSlip) {
  const std::int32_t first = Slip(1);
  const std::int32_t second = Slip(2);
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t notes[] = {SetType2Text(1, kRecordTypeActivitySlip, first, 0, "Survey"),
                                SetType2Text(1, kRecordTypeActivitySlip, second, 0, "Report")};
  EndUpdate();
  timebillingtest::SetSlipValue<std::int32_t>(first, activity_slip::kNotes, notes[0]);
  timebillingtest::SetSlipValue<std::int32_t>(second, activity_slip::kNotes, notes[1]);
  OpenFor(cast_.customer);
  ASSERT_NE(Window(), nullptr);
  ClickCell(kGridFirstCellId + kBillSlipsCellsPerRow + kArrow);
  EXPECT_EQ(slipOpened, second);
  Focus();
  Click(kBillSlipsSummarise);
  Click(kBillSlipsDescribeByNotes);
  Click(kBillSlipsSelectAllButton);
  Click(kBillSlipsOkButton);
  Settle();
  ASSERT_EQ(standInSale.lines.size(), 1U);
  EXPECT_NEAR(standInSale.lines[0].Quantity, 3, 0.001);
  EXPECT_NEAR(standInSale.lines[0].Amount, 225, 0.001);
  EXPECT_EQ(standInSale.lines[0].DescriptionText, "Survey\r\nReport");
}

// Print asks for the Bill Customer Slips report of the customer, of the
// slips to bill or the billed as the tab shows, over dates that take in
// today and every slip listed.
TEST_F(BillCustomerSlipsWindowTest, PrintAsksForTheCustomersReportOfTheTabsSlips) {
  const DayNumber today = TodayDayNumber;
  TodayDayNumber = DayNumberOf(2026, 3, 15);
  const std::int32_t early = Slip(1);
  timebillingtest::SetSlipValue<std::int32_t>(early, activity_slip::kDate, TodayDayNumber - 40);
  const std::int32_t later = Slip(2);
  timebillingtest::SetSlipValue<std::int32_t>(later, activity_slip::kDate, TodayDayNumber + 3);
  timebillingtest::CaughtPrintOrders caught;
  const std::vector<ReportPrintOrder>& printed = caught.Orders();
  OpenFor(cast_.customer);
  ASSERT_NE(Window(), nullptr);
  Click(kBillSlipsPrintButton);
  Click(kBillSlipsBilledTab);
  Click(kBillSlipsPrintButton);
  const DayNumber printedOn = TodayDayNumber;
  TodayDayNumber = today;
  ASSERT_EQ(printed.size(), 2U);
  struct Want {
    std::int32_t billingChoice;
    DayNumber from, to;
  } const want[] = {{1, printedOn - 40, printedOn + 3}, {2, printedOn, printedOn}};
  for (std::size_t i = 0; i < 2; ++i) {
    const ReportPrintOrder& o = printed[i];
    EXPECT_EQ(o.reportId, 125) << i;
    EXPECT_EQ(o.group, 8) << i;
    EXPECT_EQ(o.listNumber, 394) << i;
    EXPECT_EQ(o.yearChoice, want[i].billingChoice) << i;
    EXPECT_EQ(o.filterSlot, 0) << i;
    EXPECT_EQ(o.filterRecord, cast_.customer) << i;
    EXPECT_TRUE(o.datesSet) << i;
    EXPECT_EQ(o.fromDate, want[i].from) << i;
    EXPECT_EQ(o.toDate, want[i].to) << i;
  }
}

}  // namespace
