// Random slips billed in parts against a model of their own. The model
// keeps every figure in whole cents (units in hundredths, rates in
// ten-thousandths) and knows only the slip rules: amount = units x rate to
// the cent, half away from zero; what is left = total less billed; fully
// billed when nothing of either is left, non-chargeable slips always
// status 1. Steps: partial billings with adjustments, sales recorded (by
// the sale's writer, each of one customer), given up, reversed (and the
// reversal recorded or given up) and deleted, slips
// deleted, which only those no billing names allow, and new hours put into
// slips from the timesheet. After
// each step every slip's billed units and amount equal the sums of its
// billing records, the records of each sale and pending mark equal the
// model's, every status follows the rule and list 135 holds exactly the
// customers with an open slip. At the end of each seed the file verifies
// clean.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <vector>

#include "cards/card_creation.h"
#include "core/dates.h"
#include "data/company_file_state.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/updates.h"
#include "objects/objects_fixture.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_list_cases.h"
#include "objects/document_numbers.h"
#include "objects/linked_accounts.h"
#include "objects/record_lists.h"
#include "objects/sale_purchase_records.h"
#include "timebilling/activity_slip_record.h"
#include "timebilling/record_list_slips.h"
#include "timebilling/slip_billing.h"
#include "timebilling/slip_records.h"
#include "timebilling/timesheet_entries.h"
#include "trade/sale_purchase_recording.h"
#include "trade/sale_purchase_reversal.h"
#include "trade/sales_window_reversal.h"

namespace {

using timebillingtest::SlipValue;

constexpr std::int16_t kCustomersWithSlips = 135;

std::int64_t AmountCents(std::int64_t unitHundredths, std::int64_t rateTenThousandths) {
  const std::int64_t millionths = unitHundredths * rateTenThousandths;
  const std::int64_t whole = (std::llabs(millionths) + 5000) / 10000;
  return millionths < 0 ? -whole : whole;
}

struct ModelSlip {
  std::int32_t id = 0;
  std::int32_t customer = 0;
  bool chargeable = true;
  std::int64_t units = 0, rate = 0;  // hundredths, ten-thousandths
  std::int64_t adjustmentUnits = 0, adjustmentAmount = 0, unitsBilled = 0, amountBilled = 0;  // hundredths, cents
  std::int64_t UnitsLeft() const { return units + adjustmentUnits - unitsBilled; }
  std::int64_t AmountLeft() const { return AmountCents(units, rate) + adjustmentAmount - amountBilled; }
  std::int16_t Status() const {
    if (!chargeable) return 1;
    return UnitsLeft() == 0 && AmountLeft() == 0 ? 2 : 0;
  }
};

struct ModelBilling {
  std::int32_t slip, owner;  // the sale, or the pending mark
  std::int64_t units, amount;
};

class SlipBillingModel : public timebillingtest::TimeBillingTest, public testing::WithParamInterface<unsigned> {
 protected:
  void SetUp() override {
    TimeBillingTest::SetUp();
    InstallRecordListCases();
    InstallSlipListCases();
    timebillingtest::CreatedCompany::GiveCompanyWhatCreationGives();
    ASSERT_TRUE(BeginUpdate());
    const std::int32_t assets = setuptest::AddAccount(0, 0, 0, true, 0, "Assets");
    SetCompanyLinkedAccount(6, setuptest::AddAccount(assets, 1, 0, false, 1200, "Trade Debtors"));
    income_ = setuptest::AddAccount(setuptest::AddAccount(0, 0, 3, true, 0, "Income"), 1, 3, false, 4100, "Fees");
    EndUpdate();
  }
  void TearDown() override {
    FreeAllRecordLists();
    TimeBillingTest::TearDown();
  }

  static std::int32_t MakeCard(std::int32_t typeNumber, const std::string& name) {
    EXPECT_TRUE(BeginUpdate());
    std::int32_t id = 0;
    CreateCard(&id, typeNumber, name.c_str(), "", false, false, false);
    EndUpdate();
    EXPECT_NE(id, 0) << name;
    return id;
  }

  // The time-billing sale of the customer, recorded by the sale's writer
  // with one untaxed line of the activity, as billing puts it there: the
  // units and amount given (hundredths, cents). 0 when it was not recorded.
  std::int32_t RecordSale(std::int32_t customer, std::int32_t activity, std::int64_t units, std::int64_t cents) const {
    SalePurchaseDocument sale;
    SalePurchaseHeader& h = sale.header;
    h.CardId = customer;
    h.Date = DayNumberOf(2026, 12, 14);
    h.SourceKind = 26;
    h.Layout = kLayoutTimeBilling;
    h.DocumentStage = kStageInvoice;
    h.TaxCodeId = kTaxCodeNotTaxable;
    h.Subtotal = h.BalanceDue = cents / 100.0;
    std::strcpy(h.DocumentNumber, SalePurchaseNumber_Next(0).c_str());
    SalePurchaseLine& line = sale.lines.emplace_back();
    line.ItemId = activity;
    line.Quantity = units / 100.0;
    line.Amount = line.AmountIncludingTax = cents / 100.0;
    line.TaxCodeId = kTaxCodeNotTaxable;
    std::int32_t id = 0;
    return SalePurchase_Record(&sale, TransactionCurrency{}, &id) == kRecorded ? id : 0;
  }

  // Every billing record of the file, by owner then slip.
  static std::vector<ModelBilling> StoredBillings() {
    std::vector<ModelBilling> all;
    for (std::int32_t id = FirstRecordId(kRecordTypeSlipBilling, 1); id != 0;
         id = NextRecordId(kRecordTypeSlipBilling, 1)) {
      const std::uint8_t* b = UseRecord(kRecordTypeSlipBilling, id);
      all.push_back({GetField<std::int32_t>(b, slip_billing::kSlip), GetField<std::int32_t>(b, slip_billing::kSale),
                     std::llround(GetField<double>(b, slip_billing::kUnits) * 100),
                     std::llround(GetField<double>(b, slip_billing::kAmount) * 100)});
      ReleaseRecord(kRecordTypeSlipBilling, id);
    }
    return all;
  }

  std::int32_t income_ = 0;
};

std::map<std::pair<std::int32_t, std::int32_t>, std::pair<std::int64_t, std::int64_t>> Sums(
    const std::vector<ModelBilling>& billings) {
  std::map<std::pair<std::int32_t, std::int32_t>, std::pair<std::int64_t, std::int64_t>> sums;
  for (const ModelBilling& b : billings) {
    auto& s = sums[{b.owner, b.slip}];
    s.first += b.units;
    s.second += b.amount;
  }
  return sums;
}

TEST_P(SlipBillingModel, BilledTotalsStatusesAndOpenCustomersFollowTheModel) {
  std::mt19937 random(GetParam());
  auto Pick = [&](std::int64_t low, std::int64_t high) {
    return std::uniform_int_distribution<std::int64_t>(low, high)(random);
  };
  std::vector<std::int32_t> customers;
  for (int n = 0; n < 4; ++n) customers.push_back(MakeCard(1, "Customer " + std::to_string(n)));
  const std::int32_t employee = MakeCard(3, "Lee");
  timebillingtest::ActivityValues hourly, byUnit, free;
  hourly.incomeAccount = byUnit.incomeAccount = income_;
  byUnit.hourly = false;
  free.chargeable = false;
  const std::int32_t activities[] = {timebillingtest::MakeActivity(hourly), timebillingtest::MakeActivity(byUnit)};
  const std::int32_t freeActivity = timebillingtest::MakeActivity(free);

  std::vector<ModelSlip> slips;
  for (int n = 0; n < 24; ++n) {
    ModelSlip m;
    m.chargeable = n % 6 != 5;
    m.customer = customers[static_cast<std::size_t>(Pick(0, 3))];
    m.units = Pick(1, 4000);
    m.rate = m.chargeable ? Pick(0, 2000000) : 0;
    if (m.chargeable && Pick(0, 3) == 0) m.adjustmentUnits = Pick(-m.units, 200);
    if (m.chargeable && Pick(0, 3) == 0) m.adjustmentAmount = Pick(-AmountCents(m.units, m.rate), 5000);
    timebillingtest::SlipValues v;
    v.activity = m.chargeable ? activities[n % 2] : freeActivity;
    v.units = m.units / 100.0;
    v.rate = m.rate / 10000.0;
    v.customer = m.customer;
    v.employee = employee;
    v.adjustmentUnits = m.adjustmentUnits / 100.0;
    v.adjustmentAmount = m.adjustmentAmount / 100.0;
    v.status = m.Status();
    m.id = timebillingtest::MakeSlip(v);
    slips.push_back(m);
  }

  const std::int32_t mark = SlipBillings_PendingMark();
  std::vector<ModelBilling> model;
  std::vector<std::int32_t> recordedSales;
  // A sale is of one customer: while billings are pending, only that
  // customer's slips are billed.
  auto PendingCustomer = [&]() -> std::int32_t {
    for (const ModelBilling& b : model) {
      if (b.owner != mark) continue;
      for (const ModelSlip& m : slips) {
        if (m.id == b.slip) return m.customer;
      }
    }
    return 0;
  };
  // The pending billings go onto a sale recorded for their customer.
  auto RecordPending = [&]() -> std::int32_t {
    std::int64_t units = 0, cents = 0;
    for (const ModelBilling& b : model) {
      if (b.owner != mark) continue;
      units += b.units;
      cents += b.amount;
    }
    const std::int32_t sale = RecordSale(PendingCustomer(), activities[0], units, cents);
    if (sale == 0) return 0;
    SlipBillings_AssignToSale(sale);
    for (ModelBilling& b : model) {
      if (b.owner == mark) b.owner = sale;
    }
    return sale;
  };
  auto Give = [&](std::int32_t owner) {  // the owner's billings go, the slips take them back
    for (const ModelBilling& b : model) {
      if (b.owner != owner) continue;
      for (ModelSlip& m : slips) {
        if (m.id != b.slip) continue;
        m.unitsBilled -= b.units;
        m.amountBilled -= b.amount;
      }
    }
    model.erase(std::remove_if(model.begin(), model.end(), [&](const ModelBilling& b) { return b.owner == owner; }),
                model.end());
  };

  std::map<std::string, int> done;
  for (int step = 0; step < 160; ++step) {
    const std::int64_t what = Pick(0, 11);
    std::string did;
    if (what <= 5) {
      const std::int32_t customer = PendingCustomer();
      std::vector<ModelSlip*> open;
      for (ModelSlip& m : slips) {
        if (m.Status() == 0 && (customer == 0 || m.customer == customer)) open.push_back(&m);
      }
      if (open.empty()) continue;
      ModelSlip& m = *open[static_cast<std::size_t>(Pick(0, static_cast<std::int64_t>(open.size()) - 1))];
      // All that is left, a part of each, or all of one and a part of the other.
      const std::int64_t mode = Pick(0, 3);
      const bool exact = mode == 0;
      auto Part = [&](std::int64_t left) { return Pick(std::min<std::int64_t>(0, left), std::max<std::int64_t>(0, left)); };
      const std::int64_t unitsNow = mode == 0 || mode == 2 ? m.UnitsLeft() : Part(m.UnitsLeft());
      const std::int64_t amountNow = mode == 0 || mode == 3 ? m.AmountLeft() : Part(m.AmountLeft());
      const std::int64_t adjustUnits = !exact && Pick(0, 4) == 0 ? Pick(-50, 50) : 0;
      const std::int64_t adjustAmount = !exact && Pick(0, 4) == 0 ? Pick(-500, 500) : 0;
      std::vector<std::uint8_t> row(kBillingRowSize, 0);
      PutField<double>(row.data(), 0, unitsNow / 100.0);
      PutField<double>(row.data(), 8, adjustUnits / 100.0);
      PutField<double>(row.data(), 16, amountNow / 100.0);
      PutField<double>(row.data(), 24, adjustAmount / 100.0);
      PutField<std::int32_t>(row.data(), kBillingRowSlip, m.id);
      SlipBillingTable table{row.data(), 1};
      ActivitySlip_Bill(m.id, &table);
      if (unitsNow != 0 || amountNow != 0) model.push_back({m.id, mark, unitsNow, amountNow});
      m.unitsBilled += unitsNow;
      m.amountBilled += amountNow;
      m.adjustmentUnits += adjustUnits;
      m.adjustmentAmount += adjustAmount;
      did = "billed slip " + std::to_string(m.id);
      ++done["a billing"];
    } else if (what == 6 && PendingCustomer() != 0) {
      const std::int32_t sale = RecordPending();
      ASSERT_NE(sale, 0) << "step " << step;
      recordedSales.push_back(sale);
      did = "recorded sale " + std::to_string(sale);
      ++done["a sale recorded"];
    } else if (what == 7) {
      SlipBillings_Remove(mark, false);
      Give(mark);
      did = "gave the sale up";
    } else if (what == 8 && !recordedSales.empty()) {
      // The reversal is a sale of its own, recorded or given up, after the
      // sale being entered is recorded.
      if (PendingCustomer() != 0) {
        const std::int32_t entered = RecordPending();
        ASSERT_NE(entered, 0) << "step " << step;
        recordedSales.push_back(entered);
      }
      const std::size_t at = static_cast<std::size_t>(Pick(0, static_cast<std::int64_t>(recordedSales.size()) - 1));
      const std::int32_t sale = recordedSales[at];
      SalePurchaseDocument shown, reversal;
      ASSERT_TRUE(SalePurchase_LoadDocument(sale, &shown, nullptr));
      ASSERT_TRUE(SalePurchase_MakeReversal(sale, shown, "Reversal ", &reversal));
      std::vector<ModelBilling> negated;
      for (const ModelBilling& b : model) {
        if (b.owner == sale) negated.push_back({b.slip, mark, -b.units, -b.amount});
      }
      for (const ModelBilling& b : negated) {
        for (ModelSlip& m : slips) {
          if (m.id == b.slip) {
            m.unitsBilled += b.units;
            m.amountBilled += b.amount;
          }
        }
      }
      model.insert(model.end(), negated.begin(), negated.end());
      recordedSales.erase(recordedSales.begin() + static_cast<std::ptrdiff_t>(at));
      did = "reversed sale " + std::to_string(sale);
      if (Pick(0, 1) == 0) {
        std::strcpy(reversal.header.DocumentNumber, SalePurchaseNumber_Next(0).c_str());
        std::int32_t id = 0;
        ASSERT_EQ(SalePurchase_Record(&reversal, TransactionCurrency{}, &id), kRecorded) << "step " << step;
        SlipBillings_AssignToSale(id);
        for (ModelBilling& b : model) {
          if (b.owner == mark) b.owner = id;
        }
        did += ", the reversal recorded";
        ++done["a reversal recorded"];
      } else {
        SlipBillings_Remove(mark, false);
        Give(mark);
        did += ", the reversal given up";
        ++done["a reversal given up"];
      }
    } else if (what == 9 && !recordedSales.empty()) {
      const std::int32_t sale = recordedSales.back();
      ASSERT_TRUE(SalePurchase_RecordDeletion(sale)) << "step " << step;
      Give(sale);
      recordedSales.pop_back();
      did = "deleted sale " + std::to_string(sale);
      ++done["a sale deleted"];
    } else if (what == 10 && !slips.empty()) {
      // A slip that a billing names, pending or on a sale, stays.
      const std::size_t at = static_cast<std::size_t>(Pick(0, static_cast<std::int64_t>(slips.size()) - 1));
      const std::int32_t id = slips[at].id;
      const bool billed = std::any_of(model.begin(), model.end(), [id](const ModelBilling& b) { return b.slip == id; });
      ProgramFailureFlag = 0;
      const bool may = CanDeleteActivitySlip(id, 0, false);
      ProgramFailureFlag = 0;
      ASSERT_EQ(may, !billed) << "step " << step << ": slip " << id;
      if (may) {
        ASSERT_TRUE(BeginUpdate());
        DeleteActivitySlip(id, false);
        EndUpdate();
        slips.erase(slips.begin() + static_cast<std::ptrdiff_t>(at));
      }
      EXPECT_EQ(GetKey(kRecordTypeActivitySlip, id) != 0, billed) << "step " << step << ": slip " << id;
      did = (may ? "deleted slip " : "kept billed slip ") + std::to_string(id);
    } else if (what == 11 && !slips.empty()) {
      // The timesheet puts new hours into a slip, billed or not; 0 hours
      // delete one that no billing names and leave a billed one as it was.
      const std::size_t at = static_cast<std::size_t>(Pick(0, static_cast<std::int64_t>(slips.size()) - 1));
      ModelSlip& m = slips[at];
      const std::int32_t id = m.id;
      const bool billed = std::any_of(model.begin(), model.end(), [id](const ModelBilling& b) { return b.slip == id; });
      const std::int64_t units = Pick(0, 3) == 0 ? 0 : Pick(1, 4000);
      ProgramFailureFlag = 0;
      ASSERT_TRUE(BeginUpdate());
      Timesheet_ChangeHours(id, units / 100.0);
      EndUpdate();
      ProgramFailureFlag = 0;
      if (units != 0) {
        m.units = units;
      } else if (!billed) {
        slips.erase(slips.begin() + static_cast<std::ptrdiff_t>(at));
      }
      did = "hours of slip " + std::to_string(id) + " to " + std::to_string(units);
    } else {
      continue;
    }

    const auto stored = Sums(StoredBillings());
    ASSERT_EQ(stored, Sums(model)) << "step " << step << ", " << did;
    std::set<std::int32_t> open;
    for (const ModelSlip& m : slips) {
      std::int64_t units = 0, amount = 0;
      for (const auto& [key, sum] : stored) {
        if (key.second != m.id) continue;
        units += sum.first;
        amount += sum.second;
      }
      EXPECT_EQ(std::llround(SlipValue<double>(m.id, activity_slip::kUnitsBilled) * 100), units)
          << "step " << step << ", " << did << ": slip " << m.id;
      EXPECT_EQ(std::llround(SlipValue<double>(m.id, activity_slip::kAmountBilled) * 100), amount)
          << "step " << step << ", " << did << ": slip " << m.id;
      EXPECT_DOUBLE_EQ(SlipValue<double>(m.id, activity_slip::kUnitsBilled), m.unitsBilled / 100.0);
      EXPECT_DOUBLE_EQ(SlipValue<double>(m.id, activity_slip::kAmountBilled), m.amountBilled / 100.0);
      ASSERT_EQ(SlipValue<std::int16_t>(m.id, activity_slip::kStatus), m.Status())
          << "step " << step << ", " << did << ": slip " << m.id << " left " << m.UnitsLeft() << " units, "
          << m.AmountLeft() << " cents";
      if (m.Status() == 0) open.insert(m.customer);
    }
    BuildRecordList(kCustomersWithSlips);
    const std::set<std::int32_t> listed(RecordListBlock(kCustomersWithSlips),
                                        RecordListBlock(kCustomersWithSlips) + RecordListCount(kCustomersWithSlips));
    EXPECT_EQ(listed, open) << "step " << step << ", " << did;
  }
  for (const char* kind : {"a billing", "a sale recorded", "a reversal recorded", "a reversal given up", "a sale deleted"}) {
    EXPECT_GT(done[kind], 0) << "the model never made " << kind;
  }
  // The sales, their lines and postings, the slips and their billings that
  // the steps left verify clean.
  EXPECT_EQ(timebillingtest::FileProblems({kRecordTypeCard, kRecordTypeItem, kRecordTypeDocument, kRecordTypeDocumentLine, kRecordTypeJournal, kRecordTypeActivitySlip, kRecordTypeSlipBilling}), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Seeds, SlipBillingModel, testing::Values(87u, 187u, 287u, 387u));

}  // namespace
