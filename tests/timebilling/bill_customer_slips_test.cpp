// Billing a customer's slips onto a time-billing sale: the rules that keep
// a row's units and money in step, the column totals, and the sale lines
// and slips after billing, against a model in whole cents and hundredths
// of units that shares nothing with the code.
#include "timebilling/bill_customer_slips.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <tuple>
#include <vector>

#include "cards/card_creation.h"
#include "data/record_access.h"
#include "data/text_records.h"
#include "data/updates.h"
#include "ledger/job_field.h"
#include "objects/record_fields.h"
#include "objects/tax_codes.h"
#include "timebilling/activity_record.h"
#include "timebilling/activity_slip_record.h"
#include "timebilling/slip_records.h"

namespace {

using timebillingtest::ActivityValues;
using timebillingtest::MakeActivity;
using timebillingtest::MakeSlip;
using timebillingtest::SetSlipValue;
using timebillingtest::SlipValue;
using timebillingtest::SlipValues;

constexpr double kCent = 1e-9;

// Half away from zero of n / d, both whole numbers.
std::int64_t Divide(std::int64_t n, std::int64_t d) {
  if (d < 0) n = -n, d = -d;
  return n >= 0 ? (2 * n + d) / (2 * d) : -((-2 * n + d) / (2 * d));
}

class BillCustomerSlips : public timebillingtest::TimeBillingTest {
 protected:
  void SetUp() override {
    TimeBillingTest::SetUp();
    ASSERT_TRUE(BeginUpdate());
    ASSERT_EQ(CreateTaxCode("N-T", tax_code::kNoTax), kTaxCodeNotTaxable);
    salesTax_ = CreateTaxCode("ST", 2);
    SetTaxCodeRate(salesTax_, 8.25);
    CreateCard(&customer_, 1, "Harbor Design", "", false, false, false);
    CreateCard(&employee_, 3, "Lee", "", false, false, false);
    std::uint8_t* c = UseRecordAtLeast(kRecordTypeCard, customer_, card::kSize);
    PutField<std::int32_t>(c, card::kTaxCode, salesTax_);
    ReleaseRecord(kRecordTypeCard, customer_);
    std::uint8_t* e = UseRecordAtLeast(kRecordTypeCard, employee_, card::kSize);
    PutField<double>(e, card::kRate216, 30.5);
    ReleaseRecord(kRecordTypeCard, employee_);
    EndUpdate();
  }
  std::int32_t Activity(bool taxed, bool hourly = true) {
    ActivityValues v;
    v.hourly = hourly;
    const std::int32_t id = MakeActivity(v);
    EXPECT_TRUE(BeginUpdate());
    std::uint8_t* a = UseRecordAtLeast(kRecordTypeItem, id, activity::kSize);
    PutField<std::int32_t>(a, activity::kTaxCode, taxed ? salesTax_ : kTaxCodeNotTaxable);
    ReleaseRecord(kRecordTypeItem, id);
    EndUpdate();
    return id;
  }
  std::int32_t Slip(std::int32_t activity, double units, double rate, std::int32_t job = 0) {
    SlipValues v;
    v.activity = activity;
    v.units = units;
    v.rate = rate;
    v.customer = customer_;
    v.employee = employee_;
    const std::int32_t id = MakeSlip(v);
    SetSlipValue<std::int32_t>(id, activity_slip::kJob, job);
    return id;
  }
  SalePurchaseDocument Sale() const {
    SalePurchaseDocument sale;
    sale.header.CardId = customer_;
    sale.header.TaxCodeId = salesTax_;
    sale.lines.emplace_back();
    return sale;
  }
  std::int32_t salesTax_ = 0, customer_ = 0, employee_ = 0;
};

TEST_F(BillCustomerSlips, TypingABillOrAdjustmentKeepsUnitsAndMoneyInStep) {
  // Slip: 3 units at 33.3333 (amount 100.00), 1 unit and 34.00 billed
  // before: 2 units and 66.00 left, though 2 x 33.3333 is 66.67.
  const std::int32_t slip = Slip(Activity(false), 3, 33.3333);
  SetSlipValue<double>(slip, activity_slip::kUnitsBilled, 1);
  SetSlipValue<double>(slip, activity_slip::kAmountBilled, 34);
  const std::int32_t free = Slip(Activity(false), 2, 0);
  struct Case {
    const char* what;
    std::int32_t slip;
    bool adjust, units;
    double typed;
    SlipBillRow before, after;
  } const cases[] = {
      {"all units left bill all money left", slip, false, true, 2, {}, {2, 0, 66, 0}},
      {"all units left with the adjustment", slip, false, true, 3, {0, 1, 0, 10}, {3, 1, 76, 10}},
      {"other units bill at the rate", slip, false, true, 1, {}, {1, 0, 33.33, 0}},
      {"all money left bills all units left", slip, false, false, 66, {}, {2, 0, 66, 0}},
      {"other money over the rate", slip, false, false, 50, {}, {1.5, 0, 50, 0}},
      {"a rate of 0 leaves the units", free, false, false, 25, {0.75, 0, 0, 0}, {0.75, 0, 25, 0}},
      {"adjusting units by what is billed beyond", slip, true, true, 1, {3, 0, 80, 0}, {3, 1, 80, 14}},
      {"adjusting units otherwise at the rate", slip, true, true, 0.5, {2, 0, 66, 0}, {2, 0.5, 66, 16.67}},
      {"adjusting money by what is billed beyond", slip, true, false, 14, {3, 0, 80, 0}, {3, 1, 80, 14}},
      {"adjusting money otherwise over the rate", slip, true, false, -33.33, {}, {0, -1, 0, -33.33}},
  };
  for (const Case& c : cases) {
    SlipBillRow row = c.before;
    const SlipBillFacts facts = BillSlips_Facts(c.slip);
    if (c.adjust) {
      BillSlips_CommitAdjust(&row, facts, c.typed, c.units);
    } else {
      BillSlips_CommitBill(&row, facts, c.typed, c.units);
    }
    EXPECT_NEAR(row.billUnits, c.after.billUnits, kCent) << c.what;
    EXPECT_NEAR(row.adjustUnits, c.after.adjustUnits, kCent) << c.what;
    EXPECT_NEAR(row.billAmount, c.after.billAmount, kCent) << c.what;
    EXPECT_NEAR(row.adjustAmount, c.after.adjustAmount, kCent) << c.what;
  }
}

TEST_F(BillCustomerSlips, StartingABillFillsOnlyAnEmptyRowAndTheTotalsFollowTheMode) {
  const std::int32_t taxed = Slip(Activity(true), 4, 50);
  const std::int32_t plain = Slip(Activity(false), 2, 40);
  std::vector<SlipBillRow> rows = BillSlips_RebuildRows({taxed, plain}, {}, customer_);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].taxCode, salesTax_);
  EXPECT_EQ(rows[1].taxCode, kTaxCodeNotTaxable);

  rows[0].adjustUnits = 1, rows[0].adjustAmount = 40;
  BillSlips_BeginBill(&rows[0], BillSlips_Facts(taxed), true);
  EXPECT_NEAR(rows[0].billUnits, 5, kCent);
  EXPECT_NEAR(rows[0].billAmount, 240, kCent);
  EXPECT_NEAR(rows[0].tax, 19.8, kCent);
  rows[1].billAmount = 10;
  BillSlips_BeginBill(&rows[1], BillSlips_Facts(plain), false);
  EXPECT_NEAR(rows[1].billAmount, 10, kCent) << "a row that bills something stays";

  const SlipBillTotals money = BillSlips_OpenTotals(rows, false);
  EXPECT_NEAR(money.left, 280, kCent);
  EXPECT_NEAR(money.bill, 250, kCent);
  EXPECT_NEAR(money.adjust, 40, kCent);
  EXPECT_NEAR(money.stays, 70, kCent);
  EXPECT_NEAR(money.tax, 19.8, kCent);
  const SlipBillTotals units = BillSlips_OpenTotals(rows, true);
  EXPECT_NEAR(units.left, 6, kCent);
  EXPECT_NEAR(units.bill, 5, kCent);
  EXPECT_NEAR(units.stays, 2, kCent);
  EXPECT_EQ(units.tax, 0);

  const std::vector<SlipBillRow> kept = BillSlips_RebuildRows({plain, Slip(Activity(true), 1, 5)}, rows, customer_);
  EXPECT_NEAR(kept[0].billAmount, 10, kCent) << "a slip listed before keeps its row";
  EXPECT_EQ(kept[1].billUnits + kept[1].billAmount, 0);

  BillSlips_SelectAll(&rows);
  EXPECT_NEAR(rows[0].billAmount, 200, kCent);
  EXPECT_EQ(rows[0].adjustUnits, 0);
  EXPECT_NEAR(rows[0].tax, 16.5, kCent);
  BillSlips_ClearAll(&rows);
  EXPECT_EQ(rows[0].billAmount + rows[0].billUnits + rows[0].tax, 0);
}

TEST_F(BillCustomerSlips, BilledTotalsInUnitsCountOnlyHourlySlips) {
  const std::int32_t hourly = Slip(Activity(false, true), 2, 60);
  const std::int32_t perUnit = Slip(Activity(false, false), 5, 10);
  for (const std::int32_t s : {hourly, perUnit}) {
    SetSlipValue<double>(s, activity_slip::kAdjustmentAmount, 5);
    SetSlipValue<double>(s, activity_slip::kAmountBilled, s == hourly ? 125 : 55);
    SetSlipValue<double>(s, activity_slip::kUnitsBilled, s == hourly ? 2 : 5);
  }
  const BilledSlipTotals units = BillSlips_BilledTotals({hourly, perUnit}, true);
  EXPECT_NEAR(units.hourly[0], 2, kCent);
  EXPECT_NEAR(units.hourly[2], 2, kCent);
  EXPECT_EQ(units.other[0] + units.other[2], 0);
  const BilledSlipTotals money = BillSlips_BilledTotals({hourly, perUnit}, false);
  EXPECT_NEAR(money.hourly[0], 120, kCent);
  EXPECT_NEAR(money.hourly[1], 5, kCent);
  EXPECT_NEAR(money.other[2], 55, kCent);
}

// Open and billed slips of two employees and two jobs, and slips of
// another customer, listed through each filter.
TEST_F(BillCustomerSlips, TheFiltersListTheCustomersSlipsOfTheViewInDateOrJobOrder) {
  std::int32_t other = 0, otherCustomer = 0;
  ASSERT_TRUE(BeginUpdate());
  CreateCard(&other, 3, "Moss", "", false, false, false);
  CreateCard(&otherCustomer, 1, "Quay Books", "", false, false, false);
  EndUpdate();
  const std::int32_t jobB = CreateJobFromNumber("B7");
  const std::int32_t jobA = CreateJobFromNumber("A9");
  const std::int32_t activity = Activity(false);
  const std::int16_t open = activity_slip::kStatusToBill, billed = activity_slip::kStatusBilled;
  struct Made {
    std::int32_t employee, job, day;
    std::int16_t status;
    std::int32_t customer;
  };
  // Slips 0-5 are the customer's; 6 another customer's.
  const Made made[] = {
      {employee_, jobB, 40, open, 0}, {other, jobA, 10, open, 0},   {employee_, 0, 30, open, 0},
      {employee_, jobA, 20, open, 0}, {other, jobB, 50, billed, 0}, {employee_, jobA, 60, billed, 0},
      {employee_, jobA, 15, open, 1},
  };
  std::vector<std::int32_t> slips;
  for (const Made& m : made) {
    SlipValues v;
    v.activity = activity;
    v.units = 1;
    v.customer = m.customer != 0 ? otherCustomer : customer_;
    v.employee = m.employee;
    v.status = m.status;
    slips.push_back(MakeSlip(v));
    SetSlipValue<std::int32_t>(slips.back(), activity_slip::kJob, m.job);
    SetSlipValue<std::int32_t>(slips.back(), activity_slip::kDate, 80000 + m.day);
  }
  struct Case {
    const char* what;
    std::int16_t status;
    std::int32_t employee;  // -1 every employee
    std::int32_t job;       // -1 every job
    bool byJob;
    std::vector<int> expected;
  } const cases[] = {
      {"every slip open, by date", open, -1, -1, false, {1, 3, 2, 0}},
      {"every slip open, by job number (none first)", open, -1, -1, true, {2, 1, 3, 0}},
      {"one job, by date", open, -1, jobA, false, {1, 3}},
      {"one job ignores the job order", open, -1, jobA, true, {1, 3}},
      {"one employee, by date", open, employee_, -1, false, {3, 2, 0}},
      {"one employee, by job number", open, employee_, -1, true, {2, 3, 0}},
      {"one employee and one job", open, employee_, jobB, false, {0}},
      {"one job chosen but none entered lists nothing", open, -1, 0, false, {}},
      {"the billed slips", billed, -1, -1, false, {4, 5}},
      {"the billed slips of one employee", billed, other, -1, false, {4}},
  };
  for (const Case& c : cases) {
    SlipBillFilter f;
    f.status = c.status;
    f.customer = customer_;
    f.oneEmployee = c.employee != -1;
    f.employee = f.oneEmployee ? c.employee : 0;
    f.oneJob = c.job != -1;
    f.job = f.oneJob ? c.job : 0;
    f.byJob = c.byJob;
    std::vector<std::int32_t> expected;
    for (const int i : c.expected) expected.push_back(slips[i]);
    EXPECT_EQ(BillSlips_ListSlips(f), expected) << c.what;
  }
}

TEST_F(BillCustomerSlips, AnAdjustmentAloneChangesTheSlipAndGivesNoLine) {
  const std::int32_t slip = Slip(Activity(false), 2, 40);
  std::vector<SlipBillRow> rows = BillSlips_RebuildRows({slip}, {}, customer_);
  rows[0].adjustUnits = -0.5, rows[0].adjustAmount = -20;
  BillSlips_ApplyAdjustOnlyRows(&rows);
  SalePurchaseDocument sale = Sale();
  EXPECT_EQ(BillSlips_AppendLines(&sale, &rows, {}), 0);
  EXPECT_EQ(sale.lines.size(), 1u);
  EXPECT_NEAR(SlipValue<double>(slip, activity_slip::kAdjustmentUnits), -0.5, kCent);
  EXPECT_NEAR(SlipValue<double>(slip, activity_slip::kAdjustmentAmount), -20, kCent);
  EXPECT_EQ(SlipValue<double>(slip, activity_slip::kUnitsBilled), 0);
}

TEST_F(BillCustomerSlips, SummarisedSlipsWithNotesShareALineAndItsJoinedNotes) {
  const std::int32_t design = Activity(true);
  const std::int32_t a = Slip(design, 1, 33.3333, 7);
  const std::int32_t b = Slip(design, 2, 33.3333, 7);
  const std::int32_t otherJob = Slip(design, 1, 33.3333, 8);
  const std::string longNote(250, 'x');
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t notes[] = {SetType2Text(1, kRecordTypeActivitySlip, a, 0, "Sketches"),
                                SetType2Text(1, kRecordTypeActivitySlip, b, 0, "Plans"),
                                SetType2Text(1, kRecordTypeActivitySlip, otherJob, 0, longNote.c_str())};
  EndUpdate();
  SetSlipValue<std::int32_t>(a, activity_slip::kNotes, notes[0]);
  SetSlipValue<std::int32_t>(b, activity_slip::kNotes, notes[1]);
  SetSlipValue<std::int32_t>(otherJob, activity_slip::kNotes, notes[2]);
  std::vector<SlipBillRow> rows = BillSlips_RebuildRows({a, otherJob, b}, {}, customer_);
  BillSlips_SelectAll(&rows);
  SalePurchaseDocument sale = Sale();
  ASSERT_EQ(BillSlips_AppendLines(&sale, &rows, {true, true}), 2);
  ASSERT_EQ(sale.lines.size(), 2u);
  const SalePurchaseLine& group = sale.lines[0];
  EXPECT_NEAR(group.Quantity, 3, kCent);
  EXPECT_NEAR(group.Amount, 100, kCent) << "33.33 + 66.67";
  EXPECT_NEAR(group.Price, 33.3333, kCent);
  EXPECT_EQ(group.JobId, 7);
  EXPECT_EQ(group.TaxCodeId, salesTax_);
  EXPECT_EQ(group.DescriptionText, "Sketches\r\nPlans");
  EXPECT_EQ(sale.lines[1].DescriptionText, longNote);
  for (const std::int32_t s : {a, b, otherJob}) {
    EXPECT_EQ(SlipValue<std::int16_t>(s, activity_slip::kStatus), activity_slip::kStatusBilled);
  }
}

// The model: a slip in hundredths of units, ten-thousandths of the rate
// and cents.
struct ModelSlip {
  std::int32_t id = 0, activity = 0, job = 0;
  std::int64_t units = 0, rate = 0, adjustUnits = 0, adjustCents = 0, billedUnits = 0, billedCents = 0;
  bool taxed = false;
  std::int64_t Cents() const { return Divide(units * rate, 10000); }
  std::int64_t UnitsLeft() const { return units + adjustUnits - billedUnits; }
  std::int64_t CentsLeft() const { return Cents() + adjustCents - billedCents; }
};

struct ModelLine {
  std::int32_t activity = 0, job = 0;
  std::int64_t rate = 0, units = 0, cents = 0, tax = 0, cost = 0;
  bool taxed = false;
};

TEST_F(BillCustomerSlips, RandomSlipsBilledWhollyOrInPartGiveTheModelsLinesAndSlips) {
  std::mt19937 random(8711);
  const std::int32_t activities[] = {Activity(true), Activity(false), Activity(true, false)};
  for (int round = 0; round < 12; ++round) {
    const bool summarise = round % 2 == 1;
    std::vector<ModelSlip> model;
    std::vector<std::int32_t> ids;
    const int count = 3 + static_cast<int>(random() % 6);
    for (int i = 0; i < count; ++i) {
      ModelSlip m;
      const int which = static_cast<int>(random() % 3);
      m.activity = activities[which];
      m.taxed = which != 1;
      m.job = static_cast<std::int32_t>(random() % 2);
      m.units = 25 * (1 + static_cast<std::int64_t>(random() % 40));
      m.rate = random() % 2 == 0 ? 755000 : 100000 + static_cast<std::int64_t>(random() % 1900000);
      m.adjustUnits = random() % 3 == 0 ? 25 : 0;
      m.adjustCents = m.adjustUnits != 0 ? Divide(m.adjustUnits * m.rate, 10000) : 0;
      m.id = Slip(m.activity, m.units / 100.0, m.rate / 10000.0, m.job);
      SetSlipValue<double>(m.id, activity_slip::kAdjustmentUnits, m.adjustUnits / 100.0);
      SetSlipValue<double>(m.id, activity_slip::kAdjustmentAmount, m.adjustCents / 100.0);
      model.push_back(m);
      ids.push_back(m.id);
    }
    std::vector<SlipBillRow> rows = BillSlips_RebuildRows(ids, {}, customer_);
    std::vector<std::int64_t> billUnits(model.size()), billCents(model.size());
    for (std::size_t i = 0; i < model.size(); ++i) {
      const ModelSlip& m = model[i];
      const SlipBillFacts facts = BillSlips_Facts(m.id);
      switch (random() % 4) {
        case 0:  // everything left
          BillSlips_BeginBill(&rows[i], facts, true);
          billUnits[i] = m.UnitsLeft(), billCents[i] = m.CentsLeft();
          break;
        case 1: {  // part of the units
          const std::int64_t typed = std::max<std::int64_t>(25, m.UnitsLeft() / 2);
          BillSlips_CommitBill(&rows[i], facts, typed / 100.0, true);
          billUnits[i] = typed;
          billCents[i] = typed == m.UnitsLeft() ? m.CentsLeft() : Divide(typed * m.rate, 10000);
          break;
        }
        case 2: {  // part of the money
          const std::int64_t typed = std::max<std::int64_t>(1, m.CentsLeft() / 3);
          BillSlips_CommitBill(&rows[i], facts, typed / 100.0, false);
          billCents[i] = typed;
          billUnits[i] = typed == m.CentsLeft() ? m.UnitsLeft() : Divide(typed * 10000, m.rate);
          break;
        }
        default:  // nothing
          break;
      }
    }
    BillSlips_ComputeTaxes(&rows);
    SalePurchaseDocument sale = Sale();
    BillSlips_AppendLines(&sale, &rows, {summarise, false});

    std::vector<ModelLine> lines;
    for (std::size_t i = 0; i < model.size(); ++i) {
      if (billUnits[i] == 0 && billCents[i] == 0) continue;
      const ModelSlip& m = model[i];
      ModelLine* line = nullptr;
      for (ModelLine& l : lines) {
        if (summarise && l.activity == m.activity && l.job == m.job && l.rate == m.rate && l.taxed == m.taxed) {
          line = &l;
        }
      }
      if (line == nullptr) {
        lines.push_back({m.activity, m.job, m.rate, 0, 0, 0, 0, m.taxed});
        line = &lines.back();
      }
      line->units += billUnits[i];
      line->cents += billCents[i];
      line->tax += m.taxed ? Divide(billCents[i] * 825, 10000) : 0;
      line->cost += Divide(billUnits[i] * 3050, 100);
    }
    ASSERT_EQ(sale.lines.size(), std::max<std::size_t>(1, lines.size())) << "round " << round;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const ModelLine& l = lines[i];
      const SalePurchaseLine& got = sale.lines[i];
      const std::int64_t price = l.units != 0 ? Divide(l.cents * 10000, l.units) : l.rate;
      EXPECT_EQ(got.ItemId, l.activity) << round << "/" << i;
      EXPECT_EQ(got.JobId, l.job) << round << "/" << i;
      EXPECT_NEAR(got.Quantity, l.units / 100.0, kCent) << round << "/" << i;
      EXPECT_NEAR(got.Amount, l.cents / 100.0, kCent) << round << "/" << i;
      EXPECT_NEAR(got.Price, price / 10000.0, kCent) << round << "/" << i;
      EXPECT_NEAR(got.AmountIncludingTax, (l.cents + l.tax) / 100.0, kCent) << round << "/" << i;
      EXPECT_NEAR(got.CostOfGoods, l.cost / 100.0, kCent) << round << "/" << i;
      EXPECT_EQ(got.TaxCodeId, l.taxed ? salesTax_ : kTaxCodeNotTaxable) << round << "/" << i;
    }
    for (std::size_t i = 0; i < model.size(); ++i) {
      ModelSlip m = model[i];
      m.billedUnits += billUnits[i];
      m.billedCents += billCents[i];
      EXPECT_NEAR(SlipValue<double>(m.id, activity_slip::kUnitsBilled), m.billedUnits / 100.0, kCent);
      EXPECT_NEAR(SlipValue<double>(m.id, activity_slip::kAmountBilled), m.billedCents / 100.0, kCent);
      const bool done = m.UnitsLeft() == 0 && m.CentsLeft() == 0;
      EXPECT_EQ(SlipValue<std::int16_t>(m.id, activity_slip::kStatus),
                done ? activity_slip::kStatusBilled : activity_slip::kStatusToBill)
          << round << "/" << i;
    }
  }
}

}  // namespace
