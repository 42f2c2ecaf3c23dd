// Billing activity slips through time-billing sales, on slips written in
// the slip record's layout: a slip billed in full without a billing table,
// through its row of the table (once only), adjustments alone, a table
// without the slip's row, billings handed to the recorded sale of their
// own user only, the lines of billed rows recorded with their billings,
// and removal, or deleting the sale, giving the slips back what they took.
#include "timebilling/slip_billing.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "data/company_file_state.h"
#include "data/keys.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/updates.h"
#include "objects/posting_fixture.h"
#include "objects/record_fields.h"
#include "timebilling/activity_record.h"
#include "timebilling/bill_customer_slips.h"
#include "timebilling/record_list_slips.h"
#include "timebilling/slip_records.h"
#include "trade/item_documents_fixture.h"
#include "trade/sale_purchase_recording.h"
#include "trade/sales_lines.h"
#include "trade/sale_purchase_reversal.h"
#include "trade/sales_window_reversal.h"

namespace {

// Tests here call the billing functions directly, with no sale recorded, and judge them by reading
// the stored slip and billing records back. The helpers read raw records by byte offset, so a
// check sees what was stored and not a cached copy in the test.
class SlipBilling : public objectstest::ObjectsTest {
 protected:
  // A slip of a chargeable activity, units at the rate, for the card (0
  // for none).
  static std::int32_t MakeSlip(double units, double rate, std::int32_t card) {
    timebillingtest::SlipValues v;
    v.activity = timebillingtest::MakeActivity();
    v.units = units;
    v.rate = rate;
    v.customer = card;
    return timebillingtest::MakeSlip(v);
  }

  // T must match the stored width of the field at the offset: double for units and amounts,
  // std::int16_t for the status. The value is copied out before the release, so no pointer into
  // the record is used afterwards.
  template <typename T>
  static T Slip(std::int32_t id, int offset) {
    const std::uint8_t* s = UseRecord(kRecordTypeActivitySlip, id);
    const T value = GetField<T>(s, offset);
    ReleaseRecord(kRecordTypeActivitySlip, id);
    return value;
  }

  // The sale field has two meanings: the number of the sale that took the billing, or, while the
  // billing is pending, the negated id of the user who made it.
  struct Billing {
    std::int32_t sale;
    double units, amount;
  };
  // Lists the billing records in the order the navigation gives them. Tests lean on that order:
  // they take back() as the billing made last and all[0] as the one made first.
  static std::vector<Billing> Billings() {
    std::vector<Billing> all;
    // A record id of 0 ends the walk, so an empty list gives an empty vector.
    for (std::int32_t id = FirstRecordId(kRecordTypeSlipBilling, 1); id != 0;
         id = NextRecordId(kRecordTypeSlipBilling, 1)) {
      const std::uint8_t* b = UseRecord(kRecordTypeSlipBilling, id);
      all.push_back({GetField<std::int32_t>(b, slip_billing::kSale), GetField<double>(b, slip_billing::kUnits),
                     GetField<double>(b, slip_billing::kAmount)});
      ReleaseRecord(kRecordTypeSlipBilling, id);
    }
    return all;
  }

  // One row of the sale's table for the slip.
  struct Row {
    // Starts zeroed, so bytes the constructor doesn't set read as 0.
    std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(kBillingRowSize, 0);
    // Argument order follows the row's layout: four doubles at offsets 0, 8, 16 and 24, with units
    // and amount each followed by its adjustment, then the slip's id at kBillingRowSlip.
    Row(std::int32_t slip, double unitsNow, double adjustmentUnits, double amountNow, double adjustmentAmount) {
      PutField<double>(bytes.data(), 0, unitsNow);
      PutField<double>(bytes.data(), 8, adjustmentUnits);
      PutField<double>(bytes.data(), 16, amountNow);
      PutField<double>(bytes.data(), 24, adjustmentAmount);
      PutField<std::int32_t>(bytes.data(), kBillingRowSlip, slip);
    }
    // The table points into this row's own bytes and owns nothing, so the row must outlive it. It
    // also means that what billing writes to the row can be read back from bytes.
    SlipBillingTable Table() { return SlipBillingTable{bytes.data(), 1}; }
  };
};

// A null table means the whole slip: 2 units at 50 give 2 units and 100 billed. An empty table is
// a different case and bills nothing, as a later test shows.
TEST_F(SlipBilling, ASlipBilledWithoutATableIsBilledInFullWithoutARecord) {
  const std::int32_t slip = MakeSlip(2, 50, 0);
  ActivitySlip_Bill(slip, nullptr);
  EXPECT_DOUBLE_EQ(Slip<double>(slip, activity_slip::kUnitsBilled), 2);
  EXPECT_DOUBLE_EQ(Slip<double>(slip, activity_slip::kAmountBilled), 100);
  EXPECT_EQ(Slip<std::int16_t>(slip, activity_slip::kStatus), activity_slip::kStatusBilled);
  EXPECT_TRUE(Billings().empty());
}

// The first four numbers are written to the table row; the next three and the status are what the
// slip must hold afterwards. The record flag says whether a billing record is expected as well.
struct RowCase {
  const char* what;
  double unitsNow, adjustmentUnits, amountNow, adjustmentAmount;
  double unitsBilled, amountBilled, adjustmentUnitsAfter;
  std::int16_t status;
  bool record;
};

// Each slip is worth 2 units at 50, so 100. Billing 1 unit for 50 leaves it to bill, while 2 units
// for 100 close it. An adjustment of 1 unit alone changes the adjustment units but neither the
// billed figures nor the count of billings.
TEST_F(SlipBilling, ARowBillsWhatItSaysOnceAndMakesAPendingRecordForUnitsOrAmount) {
  const RowCase cases[] = {
      {"part of the slip", 1, 0, 50, 0, 1, 50, 0, activity_slip::kStatusToBill, true},
      {"all of the slip", 2, 0, 100, 0, 2, 100, 0, activity_slip::kStatusBilled, true},
      {"an adjustment alone", 0, 1, 0, 0, 0, 0, 1, activity_slip::kStatusToBill, false},
  };
  for (const RowCase& c : cases) {
    const std::int32_t slip = MakeSlip(2, 50, 0);
    // Billings from earlier cases stay in the file, so each case compares with the count taken
    // just before it.
    const std::size_t before = Billings().size();
    Row row(slip, c.unitsNow, c.adjustmentUnits, c.amountNow, c.adjustmentAmount);
    SlipBillingTable table = row.Table();
    ActivitySlip_Bill(slip, &table);
    ActivitySlip_Bill(slip, &table);  // the row is spent: nothing more
    EXPECT_DOUBLE_EQ(Slip<double>(slip, activity_slip::kUnitsBilled), c.unitsBilled) << c.what;
    EXPECT_DOUBLE_EQ(Slip<double>(slip, activity_slip::kAmountBilled), c.amountBilled) << c.what;
    EXPECT_DOUBLE_EQ(Slip<double>(slip, activity_slip::kAdjustmentUnits), c.adjustmentUnitsAfter) << c.what;
    EXPECT_EQ(Slip<std::int16_t>(slip, activity_slip::kStatus), c.status) << c.what;
    const std::vector<Billing> after = Billings();
    ASSERT_EQ(after.size(), before + (c.record ? 1 : 0)) << c.what;
    if (c.record) {
      EXPECT_EQ(after.back().sale, -CompanyFile.userId) << c.what << ": pending for the user";
      EXPECT_DOUBLE_EQ(after.back().units, c.unitsNow) << c.what;
      EXPECT_DOUBLE_EQ(after.back().amount, c.amountNow) << c.what;
    }
    // Billing sets the four figures in the caller's row to 0. That is why the second call above
    // finds nothing left to add to the slip or to record.
    for (const int offset : {0, 8, 16, 24}) EXPECT_EQ(GetField<double>(row.bytes.data(), offset), 0) << c.what;
  }
}

TEST_F(SlipBilling, ATableWithoutTheSlipsRowBillsNothing) {
  const std::int32_t slip = MakeSlip(2, 50, 0);
  // The only row names another slip id, so its 1 unit and 50 must not reach this slip.
  Row other(slip + 100, 1, 0, 50, 0);
  SlipBillingTable table = other.Table();
  ActivitySlip_Bill(slip, &table);
  // With a count of 0 the null row pointer must not be read.
  SlipBillingTable empty{nullptr, 0};
  ActivitySlip_Bill(slip, &empty);
  EXPECT_DOUBLE_EQ(Slip<double>(slip, activity_slip::kUnitsBilled), 0);
  EXPECT_DOUBLE_EQ(Slip<double>(slip, activity_slip::kAmountBilled), 0);
  EXPECT_TRUE(Billings().empty());
}

TEST_F(SlipBilling, RecordingTakesOnlyItsUsersBillingsAndRemovingGivesTheSlipsBack) {
  const std::int32_t mine = MakeSlip(2, 50, 0);
  const std::int32_t theirs = MakeSlip(3, 10, 0);
  Row row(mine, 2, 0, 100, 0);
  SlipBillingTable table = row.Table();
  ActivitySlip_Bill(mine, &table);
  EXPECT_EQ(Slip<std::int16_t>(mine, activity_slip::kStatus), activity_slip::kStatusBilled);
  const std::int32_t me = CompanyFile.userId;
  // A billing is marked with the user id current when it is made, so the id is switched only
  // around this one call. It is put back before the assignment, which picks pending billings by
  // the current user.
  CompanyFile.userId = me + 1;  // another user entering a sale of their own
  Row other(theirs, 1, 0, 10, 0);
  SlipBillingTable otherTable = other.Table();
  ActivitySlip_Bill(theirs, &otherTable);
  CompanyFile.userId = me;

  // No sale 500 is recorded here; the assignment only replaces the pending mark with the number it
  // is given.
  SlipBillings_AssignToSale(500);
  std::vector<Billing> all = Billings();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].sale, 500);
  EXPECT_EQ(all[1].sale, -(me + 1)) << "the other user's billing stays pending";

  // With false, the removed billing's units and amount are taken off its slip again: 2 less 2 and
  // 100 less 100, which reopens the slip.
  SlipBillings_Remove(500, false);
  EXPECT_DOUBLE_EQ(Slip<double>(mine, activity_slip::kUnitsBilled), 0);
  EXPECT_DOUBLE_EQ(Slip<double>(mine, activity_slip::kAmountBilled), 0);
  EXPECT_EQ(Slip<std::int16_t>(mine, activity_slip::kStatus), activity_slip::kStatusToBill);
  ASSERT_EQ(Billings().size(), 1u);

  // With true, the billing record goes but the slip keeps its billed figures, so 1 unit stays
  // billed with no record behind it.
  SlipBillings_Remove(-(me + 1), true);
  EXPECT_TRUE(Billings().empty());
  EXPECT_DOUBLE_EQ(Slip<double>(theirs, activity_slip::kUnitsBilled), 1) << "kept as it was";
}

}  // namespace

namespace {

// Uses the item documents fixture for its accounts, customer and journal, so that billings can be
// followed through sales that are really recorded.
class SlipBillingSale : public tradetest::ItemDocumentsTest {};

// Deleting a recorded time-billing sale gives its slips back what it billed.
TEST_F(SlipBillingSale, DeletingTheSaleGivesItsSlipsBack) {
  timebillingtest::SlipValues v;
  v.activity = timebillingtest::MakeActivity();
  v.units = 2;
  v.rate = 50;
  const std::int32_t slip = timebillingtest::MakeSlip(v);
  std::vector<std::uint8_t> row(kBillingRowSize, 0);
  // The row bills 2 units (offset 0) for 100 (offset 16), the whole slip; the adjustments stay 0.
  PutField<double>(row.data(), 0, 2);
  PutField<double>(row.data(), 16, 100);
  PutField<std::int32_t>(row.data(), kBillingRowSlip, slip);
  SlipBillingTable table{row.data(), 1};
  ActivitySlip_Bill(slip, &table);

  SalePurchaseDocument d = NewDocument(false, kStageInvoice);
  d.header.Layout = kLayoutTimeBilling;
  SalePurchaseLine line;
  line.AccountId = accounts_[kIncome];
  line.Amount = 100;
  d.lines.push_back(line);
  // Set by hand to match the single line of 100, as this test doesn't call
  // SalesDocument_RecalcTotals.
  d.header.Subtotal = 100;
  std::int32_t sale = 0;
  ASSERT_EQ(SalePurchase_Record(&d, TransactionCurrency{}, &sale), kRecorded);
  // Must follow the recording, since the sale's id is known only then. Until this call the billing
  // carries the user's pending mark.
  SlipBillings_AssignToSale(sale);
  EXPECT_EQ(Read<std::int16_t>(kRecordTypeActivitySlip, slip, activity_slip::kStatus), activity_slip::kStatusBilled);

  // The deletion is expected to remove the billings itself; the test makes no call to
  // SlipBillings_Remove.
  ASSERT_TRUE(SalePurchase_RecordDeletion(sale));
  EXPECT_DOUBLE_EQ(Read<double>(kRecordTypeActivitySlip, slip, activity_slip::kUnitsBilled), 0);
  EXPECT_DOUBLE_EQ(Read<double>(kRecordTypeActivitySlip, slip, activity_slip::kAmountBilled), 0);
  EXPECT_EQ(Read<std::int16_t>(kRecordTypeActivitySlip, slip, activity_slip::kStatus), activity_slip::kStatusToBill);
  EXPECT_EQ(GetRecordCount(kRecordTypeSlipBilling), 0);
}

}  // namespace

namespace {

// The lines the bill customer slips rows give a time-billing sale record,
// and the recorded sale takes the slips' billings: a slip billed in full
// is billed, one billed in part stays to bill.
TEST_F(SlipBillingSale, TheBilledRowsLinesRecordAndTheSaleTakesTheirBillings) {
  timebillingtest::SlipValues v;
  v.activity = timebillingtest::MakeActivity();
  v.customer = customer_;
  v.units = 3;
  v.rate = 45.5;
  const std::int32_t whole = timebillingtest::MakeSlip(v);
  // Only the units change, so both slips share the activity, customer and rate: 3 units are worth
  // 136.5 and 4 units 182.
  v.units = 4;
  const std::int32_t part = timebillingtest::MakeSlip(v);
  ASSERT_TRUE(BeginUpdate());
  std::uint8_t* activity = UseRecordAtLeast(kRecordTypeItem, v.activity, activity::kSize);
  // The lines carry no account of their own, so the activity needs an income account for the sale
  // to post to.
  PutField<std::int32_t>(activity, activity::kIncomeAccount, accounts_[kIncome]);
  ReleaseRecord(kRecordTypeItem, v.activity);
  EndUpdate();
  std::vector<SlipBillRow> rows = BillSlips_RebuildRows({whole, part}, {}, customer_);
  BillSlips_BeginBill(&rows[0], BillSlips_Facts(whole), false);
  // Bills 1.5 of the 4 units: 1.5 times 45.5 is 68.25, which leaves 2.5 units to bill.
  BillSlips_CommitBill(&rows[1], BillSlips_Facts(part), 1.5, true);

  SalePurchaseDocument d = NewDocument(false, kStageInvoice);
  d.header.Layout = kLayoutTimeBilling;
  ASSERT_EQ(BillSlips_AppendLines(&d, &rows, {}), 2);
  EXPECT_EQ(d.lines[1].AccountId, 0) << "a line names its activity, not an account as well";
  SalesDocument_RecalcTotals(&d);
  EXPECT_DOUBLE_EQ(d.header.Subtotal, 136.5 + 68.25);
  std::int32_t sale = 0;
  ASSERT_EQ(SalePurchase_Record(&d, TransactionCurrency{}, &sale), kRecorded);
  SlipBillings_AssignToSale(sale);
  // The journal figures are in hundredths, with income negative: 136.50 and 68.25 together give
  // -20475.
  EXPECT_EQ(Journal()[accounts_[kIncome]], -(13650 + 6825)) << "the lines post to the activity's income account";

  EXPECT_EQ(Read<std::int16_t>(kRecordTypeActivitySlip, whole, activity_slip::kStatus), activity_slip::kStatusBilled);
  EXPECT_EQ(Read<std::int16_t>(kRecordTypeActivitySlip, part, activity_slip::kStatus), activity_slip::kStatusToBill);
  EXPECT_DOUBLE_EQ(Read<double>(kRecordTypeActivitySlip, part, activity_slip::kUnitsBilled), 1.5);
  EXPECT_DOUBLE_EQ(Read<double>(kRecordTypeActivitySlip, part, activity_slip::kAmountBilled), 68.25);
  EXPECT_EQ(GetRecordCount(kRecordTypeSlipBilling), 2);
  // Checks each billing, so one left with its pending mark would fail here.
  for (std::int32_t id = FirstRecordId(kRecordTypeSlipBilling, 1); id != 0;
       id = NextRecordId(kRecordTypeSlipBilling, 1)) {
    EXPECT_EQ(Read<std::int32_t>(kRecordTypeSlipBilling, id, slip_billing::kSale), sale);
  }
}

}  // namespace

namespace {

// Reversing a recorded time-billing sale takes its billing back as a
// pending billing of the negated amounts, so the slip is to bill again;
// giving the reversal up bills it once more.
TEST_F(SlipBillingSale, AReversalTakesTheSalesBillingsBackUntilItIsGivenUp) {
  timebillingtest::SlipValues v;
  v.activity = timebillingtest::MakeActivity();
  v.units = 2;
  v.rate = 50;
  const std::int32_t slip = timebillingtest::MakeSlip(v);
  std::vector<std::uint8_t> row(kBillingRowSize, 0);
  PutField<double>(row.data(), 0, 2);
  PutField<double>(row.data(), 16, 100);
  PutField<std::int32_t>(row.data(), kBillingRowSlip, slip);
  SlipBillingTable table{row.data(), 1};
  ActivitySlip_Bill(slip, &table);
  EXPECT_EQ(Read<std::int16_t>(kRecordTypeActivitySlip, slip, activity_slip::kStatus), activity_slip::kStatusBilled);

  SalePurchaseDocument d = NewDocument(false, kStageInvoice);
  d.header.Layout = kLayoutTimeBilling;
  SalePurchaseLine line;
  line.AccountId = accounts_[kIncome];
  line.Amount = 100;
  d.lines.push_back(line);
  d.header.Subtotal = 100;
  std::int32_t sale = 0;
  ASSERT_EQ(SalePurchase_Record(&d, TransactionCurrency{}, &sale), kRecorded);
  SlipBillings_AssignToSale(sale);

  SalePurchaseDocument shown, reversal;
  ASSERT_TRUE(SalePurchase_LoadDocument(sale, &shown, nullptr));
  // Making the reversal is enough to reopen the slip, before the reversal is recorded: 2 units
  // plus -2 and 100 plus -100 both come to 0.
  ASSERT_TRUE(SalePurchase_MakeReversal(sale, shown, "Reversal", &reversal));
  EXPECT_DOUBLE_EQ(Read<double>(kRecordTypeActivitySlip, slip, activity_slip::kUnitsBilled), 0);
  EXPECT_DOUBLE_EQ(Read<double>(kRecordTypeActivitySlip, slip, activity_slip::kAmountBilled), 0);
  EXPECT_EQ(Read<std::int16_t>(kRecordTypeActivitySlip, slip, activity_slip::kStatus), activity_slip::kStatusToBill);
  EXPECT_EQ(GetRecordCount(kRecordTypeSlipBilling), 2) << "the sale's billing and its pending negation";

  // Removing a negated billing with false adds its figures back: 0 less -2 is 2 units, and 0 less
  // -100 is 100. The sale's own billing carries the sale's id and not the pending mark, so it
  // stays.
  SlipBillings_Remove(SlipBillings_PendingMark(), false);  // the reversal given up
  EXPECT_DOUBLE_EQ(Read<double>(kRecordTypeActivitySlip, slip, activity_slip::kUnitsBilled), 2);
  EXPECT_DOUBLE_EQ(Read<double>(kRecordTypeActivitySlip, slip, activity_slip::kAmountBilled), 100);
  EXPECT_EQ(Read<std::int16_t>(kRecordTypeActivitySlip, slip, activity_slip::kStatus), activity_slip::kStatusBilled);
  EXPECT_EQ(GetRecordCount(kRecordTypeSlipBilling), 1);
}

}  // namespace
