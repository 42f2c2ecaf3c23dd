// Billing a customer's slips onto a time-billing sale (bill_customer_slips.h).
#include "timebilling/bill_customer_slips.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "core/rounding.h"
#include "data/keys.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "objects/display_names.h"
#include "objects/record_fields.h"
#include "objects/tax_codes.h"
#include "timebilling/activity_record.h"
#include "timebilling/activity_slip_record.h"
#include "timebilling/record_list_slips.h"
#include "timebilling/slip_billing.h"

namespace {

// Byte offsets of the four doubles in a billing row, eight bytes apart. They must match the layout
// ActivitySlip_Bill reads from the table.
constexpr int kRowUnitsNow = 0;
constexpr int kRowAdjustmentUnits = 8;
constexpr int kRowAmountNow = 16;
constexpr int kRowAdjustmentAmount = 24;

// Units, amounts, taxes and costs are rounded to two decimals after each step, which keeps binary
// drift out of sums and lets the commit functions compare values with ==. Only unit prices keep
// four decimals.
double R2(double x) { return RoundToDecimals(2, x); }
double R4(double x) { return RoundToDecimals(4, x); }

// The slip's values the sale lines take.
struct SlipLineFacts {
  // Stays false when the slip is zero or can't be read, so a caller can tell a missing slip from
  // one whose fields are all zero.
  bool readable = false;
  std::int32_t card = 0, employee = 0, activity = 0, job = 0, notes = 0, date = 0;
  double rate = 0;
};

// Copies the fields out while the record is held, then releases it. The early return needs no
// release because no record was obtained.
SlipLineFacts ReadSlipLine(std::int32_t slip) {
  SlipLineFacts f;
  const std::uint8_t* s = slip != 0 ? UseRecordAtLeast(kRecordTypeActivitySlip, slip, activity_slip::kSize) : nullptr;
  if (s == nullptr) return f;
  f.readable = true;
  f.card = GetField<std::int32_t>(s, activity_slip::kCard);
  f.employee = GetField<std::int32_t>(s, activity_slip::kEmployee);
  f.activity = GetField<std::int32_t>(s, activity_slip::kActivity);
  f.job = GetField<std::int32_t>(s, activity_slip::kJob);
  f.notes = GetField<std::int32_t>(s, activity_slip::kNotes);
  f.date = GetField<std::int32_t>(s, activity_slip::kDate);
  f.rate = GetField<double>(s, activity_slip::kRate);
  ReleaseRecord(kRecordTypeActivitySlip, slip);
  return f;
}

// Reads one field of a record and releases it again. An id of zero or an unreadable record gives
// T's zero value, so callers can't tell that from a stored zero.
template <typename T>
T RecordValue(std::int16_t type, std::int32_t id, int offset, int size) {
  const std::uint8_t* r = id != 0 ? UseRecordAtLeast(type, id, size) : nullptr;
  if (r == nullptr) return T{};
  const T value = GetField<T>(r, offset);
  ReleaseRecord(type, id);
  return value;
}

// The rate comes from the employee's card, not from the slip: 1.5 units at a card rate of 25 cost
// 37.5. With no employee the cost is 0.
double EmployeeCost(std::int32_t employee, double units) {
  return R2(RecordValue<double>(kRecordTypeCard, employee, card::kRate216, card::kSize) * units);
}

// Tax is worked on the billed amount alone, so adjustments don't change it: 200 billed at an
// effective rate of 10 gives 20.
double RowTax(const SlipBillRow& row) {
  if (row.taxCode == 0 || row.billAmount == 0) return 0;
  return R2(row.billAmount * GetEffectiveTaxRate(row.taxCode) / 100);
}

// Writes what the row bills and adjusts to its slip.
void ApplyRow(const SlipBillRow& row) {
  // Zero-filled, so bytes of the row not set below go out as zeros. The table only points at this
  // local buffer, which has to live until ActivitySlip_Bill returns.
  std::array<std::uint8_t, kBillingRowSize> bytes{};
  PutField<double>(bytes.data(), kRowUnitsNow, row.billUnits);
  PutField<double>(bytes.data(), kRowAdjustmentUnits, row.adjustUnits);
  PutField<double>(bytes.data(), kRowAmountNow, row.billAmount);
  PutField<double>(bytes.data(), kRowAdjustmentAmount, row.adjustAmount);
  PutField<std::int32_t>(bytes.data(), kBillingRowSlip, row.slip);
  SlipBillingTable table{bytes.data(), 1};
  ActivitySlip_Bill(row.slip, &table);
}

// Divides the rows between the two writers: BillSlips_AppendLines takes those that bill something,
// along with their adjustments, and BillSlips_ApplyAdjustOnlyRows takes those that only adjust. An
// adjustment alone does not count as billing.
bool Bills(const SlipBillRow& row) { return row.billUnits != 0 || row.billAmount != 0; }

// One sale line: a slip, or a group of slips sharing activity, job, rate
// and tax code.
struct SlipLineGroup {
  std::int32_t activity = 0, job = 0, date = 0, taxCode = 1;
  double rate = 0, units = 0, amount = 0, tax = 0, cost = 0;
  std::string text;
};

bool SameGroup(const SlipLineGroup& g, const SlipLineFacts& f, std::int32_t taxCode) {
  return f.activity == g.activity && f.job == g.job && f.rate == g.rate && taxCode == g.taxCode;
}

// Adds one slip to the line's running sums and also writes the billing to the slip at once, so
// call it just once per row. The caller sets the group's activity, job, rate and tax code
// beforehand. The date ends up as that of the last slip added.
void AddToGroup(SlipLineGroup* g, const SlipBillRow& row, const SlipLineFacts& f, const SlipLineTextOptions& options) {
  g->date = f.date;
  g->units = R2(g->units + row.billUnits);
  g->amount = R2(g->amount + row.billAmount);
  g->tax = R2(g->tax + row.tax);
  g->cost = R2(g->cost + EmployeeCost(f.employee, row.billUnits));
  GetSlipLineText(f.activity, f.notes, options, &g->text);
  ApplyRow(row);
}

// The price is derived from the amount, so a typed amount shows up in it: 100 over 3 units gives
// 33.3333. Zero units would divide by zero, so the slip's rate is used instead.
double PriceOf(double amount, double units, double rate) { return units != 0 ? R4(amount / units) : rate; }

void AppendLine(SalePurchaseDocument* d, const SlipLineGroup& g) {
  // A blank last line is filled in rather than left as a gap above the new one. Only the last line
  // is checked.
  if (d->lines.empty() || !Line_IsEmpty(d->lines.back())) d->lines.emplace_back();
  SalePurchaseLine& line = d->lines.back();
  line.HasTaxInclusiveValues = d->header.TaxInclusive;
  line.LineDate = g.date;
  line.ItemId = g.activity;
  line.JobId = g.job;
  line.Quantity = g.units;
  line.Price = PriceOf(g.amount, g.units, g.rate);
  line.Amount = g.amount;
  // With 4 units, an amount of 100 and tax of 10, this is 110 and the price including tax below is
  // 27.5.
  line.AmountIncludingTax = R2(g.amount + g.tax);
  line.PriceIncludingTax = PriceOf(line.AmountIncludingTax, g.units, g.rate);
  line.CostOfGoods = g.cost;
  line.TaxCodeId = g.taxCode;
  line.DescriptionText = g.text;
}

// A taxable row takes the sale's own tax code, not the row's. Within one sale, slips are therefore
// kept apart by tax only when one is taxable and the other is not.
std::int32_t LineTaxCode(const SalePurchaseDocument& d, const SlipBillRow& row) {
  return row.taxCode == kTaxCodeNotTaxable ? kTaxCodeNotTaxable : d.header.TaxCodeId;
}

// The index of file 32 a filter walks and the length of its key prefix:
// status and customer, then the employee and the job where one is chosen.
struct SlipWalk {
  std::int16_t index = 0;
  int length = 0;
};

// The lengths count key bytes: 2 for status and 4 for customer make 6, and an employee or a job
// adds 4 each, up to 14. They must agree with the key built in BillSlips_ListSlips. Sorting by job
// picks an index that goes on to the job after the prefix.
SlipWalk WalkFor(const SlipBillFilter& f) {
  using namespace activity_slip;
  if (f.oneEmployee) return f.oneJob ? SlipWalk{kIndexStatusCustomerEmployeeJob, 14}
                           : SlipWalk{f.byJob ? kIndexStatusCustomerEmployeeJob : kIndexStatusCustomer, 10};
  if (f.oneJob) return {kIndexStatusCustomerJob, 10};
  return {f.byJob ? kIndexStatusCustomerJob : kIndexStatusCustomerDate, 6};
}

// Orders by the job's text, not its record id. The text is compared character by character, and
// slips without a job have an empty text and come first.
void SortByJobNumber(std::vector<std::int32_t>* slips) {
  std::vector<std::pair<std::string, std::int32_t>> keyed;
  keyed.reserve(slips->size());
  for (const std::int32_t slip : *slips) {
    const std::int32_t job = RecordValue<std::int32_t>(kRecordTypeActivitySlip, slip, activity_slip::kJob, activity_slip::kSize);
    keyed.emplace_back(job != 0 ? Job_GetText(job).c_str() : "", slip);
  }
  // The stable sort keeps slips of the same job in the order the index walk delivered them.
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (std::size_t i = 0; i < keyed.size(); ++i) (*slips)[i] = keyed[i].second;
}

}  // namespace

std::vector<std::int32_t> BillSlips_ListSlips(const SlipBillFilter& filter) {
  std::vector<std::int32_t> slips;
  // One job was asked for but none is chosen, so the list is empty rather than showing slips
  // without a job.
  if (filter.oneJob && filter.job == 0) return slips;
  std::uint8_t key[14] = {};
  std::memcpy(key, &filter.status, 2);
  std::memcpy(key + 2, &filter.customer, 4);
  int at = 6;
  // The employee goes before the job, so the job lands at byte 10 when an employee is chosen and
  // at byte 6 otherwise.
  if (filter.oneEmployee) {
    std::memcpy(key + at, &filter.employee, 4);
    at += 4;
  }
  if (filter.oneJob) std::memcpy(key + at, &filter.job, 4);
  const SlipWalk walk = WalkFor(filter);
  std::int32_t id = FindRecordId(kRecordTypeActivitySlip, walk.index, key, walk.length, kRelationEqual);
  while (id != 0) {
    slips.push_back(id);
    id = NextMatchingRecordId(kRecordTypeActivitySlip, walk.index, key, walk.length, kRelationEqual);
  }
  // With a single job chosen, all slips share it and there is nothing to sort.
  if (filter.byJob && !filter.oneJob) SortByJobNumber(&slips);
  return slips;
}

SlipBillFacts BillSlips_Facts(std::int32_t slip) {
  SlipBillFacts f;
  const std::uint8_t* s = slip != 0 ? UseRecordAtLeast(kRecordTypeActivitySlip, slip, activity_slip::kSize) : nullptr;
  if (s == nullptr) return f;
  // Worked out from the record's bytes, so it has to come before the release.
  const SlipLeftToBill left = ActivitySlip_LeftToBill(s);
  f.readable = true;
  f.rate = GetField<double>(s, activity_slip::kRate);
  f.unitsLeft = left.units;
  f.amountLeft = left.amount;
  ReleaseRecord(kRecordTypeActivitySlip, slip);
  return f;
}

// The activity decides whether the slip is taxable, and the customer's card decides with which
// code. The slip's activity number serves as the item record's id.
std::int32_t BillSlips_RowTaxCode(std::int32_t slip, std::int32_t customer) {
  const std::int32_t activity =
      RecordValue<std::int32_t>(kRecordTypeActivitySlip, slip, activity_slip::kActivity, activity_slip::kSize);
  const std::int32_t code = RecordValue<std::int32_t>(kRecordTypeItem, activity, activity::kTaxCode, activity::kSize);
  if (code <= kTaxCodeNotTaxable) return kTaxCodeNotTaxable;
  return RecordValue<std::int32_t>(kRecordTypeCard, customer, card::kTaxCode, card::kSize);
}

// Keeps what was typed for slips that are still listed when the filter or order changes. Rows
// follow the order of the new list, and those of slips no longer in it are dropped.
std::vector<SlipBillRow> BillSlips_RebuildRows(const std::vector<std::int32_t>& slips,
                                               const std::vector<SlipBillRow>& before, std::int32_t customer) {
  std::vector<SlipBillRow> rows;
  rows.reserve(slips.size());
  for (const std::int32_t slip : slips) {
    const auto kept = std::find_if(before.begin(), before.end(), [slip](const SlipBillRow& r) { return r.slip == slip; });
    if (kept != before.end()) {
      rows.push_back(*kept);
      continue;
    }
    SlipBillRow row;
    row.slip = slip;
    row.taxCode = BillSlips_RowTaxCode(slip, customer);
    rows.push_back(row);
  }
  return rows;
}

void BillSlips_BeginBill(SlipBillRow* row, const SlipBillFacts& slip, bool units) {
  if ((units ? row->billUnits : row->billAmount) != 0) return;
  row->billUnits = R2(slip.unitsLeft + row->adjustUnits);
  row->billAmount = R2(slip.amountLeft + row->adjustAmount);
  row->tax = RowTax(*row);
}

void BillSlips_CommitBill(SlipBillRow* row, const SlipBillFacts& slip, double typed, bool units) {
  const double value = R2(typed);
  const double allUnits = R2(slip.unitsLeft + row->adjustUnits);
  const double allAmount = R2(slip.amountLeft + row->adjustAmount);
  if (units) {
    row->billUnits = value;
    // Billing all the units takes the whole remaining amount, so no cents stay behind. With 3
    // units and 100.00 left at a rate of 33.33, typing 3 bills 100.00, not 99.99. Typing 2 bills
    // 66.66.
    row->billAmount = value == allUnits ? allAmount : R2(slip.rate * value);
  } else {
    row->billAmount = value;
    if (value == allAmount) {
      row->billUnits = allUnits;
    } else if (slip.rate != 0) {
      // An amount of 100 at a rate of 40 becomes 2.5 units. With a rate of zero the units stay as
      // they were.
      row->billUnits = R2(value / slip.rate);
    }
  }
  row->tax = RowTax(*row);
}

void BillSlips_CommitAdjust(SlipBillRow* row, const SlipBillFacts& slip, double typed, bool units) {
  const double value = R2(typed);
  // How far the bill goes past what the slip has left. An adjustment of exactly this size makes
  // the slip come out even in both units and amount.
  const double unitsBeyond = R2(row->billUnits - slip.unitsLeft);
  const double amountBeyond = R2(row->billAmount - slip.amountLeft);
  if (units) {
    row->adjustUnits = value;
    // With 3 units and 120 left, and 3.5 units and 150 billed, typing 0.5 adjusts the amount by
    // 30. The rate of 40 would give only 20 and leave 10 over.
    row->adjustAmount = value == unitsBeyond ? amountBeyond : R2(slip.rate * value);
  } else {
    row->adjustAmount = value;
    if (value == amountBeyond) {
      row->adjustUnits = unitsBeyond;
    } else if (slip.rate != 0) {
      row->adjustUnits = R2(value / slip.rate);
    }
  }
}

// Replaces whatever was typed, adjustments included, with each slip's full remainder. Taxes are
// recomputed last because they depend on the new amounts.
void BillSlips_SelectAll(std::vector<SlipBillRow>* rows) {
  for (SlipBillRow& row : *rows) {
    const SlipBillFacts f = BillSlips_Facts(row.slip);
    row.billUnits = f.unitsLeft;
    row.billAmount = f.amountLeft;
    row.adjustUnits = row.adjustAmount = 0;
  }
  BillSlips_ComputeTaxes(rows);
}

void BillSlips_ClearAll(std::vector<SlipBillRow>* rows) {
  for (SlipBillRow& row : *rows) row.billUnits = row.billAmount = row.adjustUnits = row.adjustAmount = 0;
  BillSlips_ComputeTaxes(rows);
}

void BillSlips_ComputeTaxes(std::vector<SlipBillRow>* rows) {
  for (SlipBillRow& row : *rows) row.tax = RowTax(row);
}

// Reads each slip again for what it has left, while billed and adjusted values come from the rows
// as typed.
SlipBillTotals BillSlips_OpenTotals(const std::vector<SlipBillRow>& rows, bool units) {
  SlipBillTotals t;
  for (const SlipBillRow& row : rows) {
    const SlipBillFacts f = BillSlips_Facts(row.slip);
    const double left = units ? f.unitsLeft : f.amountLeft;
    const double bill = units ? row.billUnits : row.billAmount;
    const double adjust = units ? row.adjustUnits : row.adjustAmount;
    t.left = R2(t.left + left);
    t.bill = R2(t.bill + bill);
    t.adjust = R2(t.adjust + adjust);
    // What remains on the slips afterwards: 5 left, 6 billed and 1 adjusted stays at 0.
    t.stays = R2(t.stays + left - bill + adjust);
    if (!units) t.tax = R2(t.tax + row.tax);
  }
  return t;
}

BilledSlipTotals BillSlips_BilledTotals(const std::vector<std::int32_t>& slips, bool units) {
  BilledSlipTotals t;
  for (const std::int32_t slip : slips) {
    const std::uint8_t* s = UseRecordAtLeast(kRecordTypeActivitySlip, slip, activity_slip::kSize);
    if (s == nullptr) continue;
    const bool hourly = IsHourlyActivity(GetField<std::int32_t>(s, activity_slip::kActivity));
    // The slip's value, adjustment and billed part, in that order. In money the first is units
    // times rate.
    const double values[3] = {
        units ? GetField<double>(s, activity_slip::kUnits)
              : R2(GetField<double>(s, activity_slip::kUnits) * GetField<double>(s, activity_slip::kRate)),
        GetField<double>(s, units ? activity_slip::kAdjustmentUnits : activity_slip::kAdjustmentAmount),
        GetField<double>(s, units ? activity_slip::kUnitsBilled : activity_slip::kAmountBilled)};
    ReleaseRecord(kRecordTypeActivitySlip, slip);
    // Only hourly activities have their units summed, so the other group stays at zero when units
    // are asked for. The record is already released here, so skipping leaves nothing held.
    if (units && !hourly) continue;
    double* sums = hourly ? t.hourly : t.other;
    for (int i = 0; i < 3; ++i) sums[i] = R2(sums[i] + values[i]);
  }
  return t;
}

void BillSlips_ApplyAdjustOnlyRows(std::vector<SlipBillRow>* rows) {
  for (SlipBillRow& row : *rows) {
    if (Bills(row) || (row.adjustUnits == 0 && row.adjustAmount == 0)) continue;
    ApplyRow(row);
    // Cleared once written, so a second call does not adjust the slip again.
    row.adjustUnits = row.adjustAmount = 0;
  }
}

// Makes one sale line per slip, or one per group when summarising, and writes each billed row to
// its slip on the way. The result counts lines, not slips.
std::int32_t BillSlips_AppendLines(SalePurchaseDocument* sale, std::vector<SlipBillRow>* rows,
                                   const SlipLineTextOptions& options) {
  std::vector<const SlipBillRow*> billing;
  for (const SlipBillRow& row : *rows) {
    if (Bills(row)) billing.push_back(&row);
  }
  std::int32_t added = 0;
  while (!billing.empty()) {
    // Refers to the row itself, not to the pointer in the list, so it stays valid after the erase.
    const SlipBillRow& first = *billing.front();
    billing.erase(billing.begin());
    const SlipLineFacts f = ReadSlipLine(first.slip);
    if (!f.readable || f.card != sale->header.CardId) continue;
    SlipLineGroup g;
    g.activity = f.activity;
    g.job = f.job;
    g.rate = f.rate;
    g.taxCode = LineTaxCode(*sale, first);
    AddToGroup(&g, first, f, options);
    // Collects matching slips from anywhere in the rest of the list, not just neighbours: rows A,
    // B, A become one line for both A slips, then one for B. Without summarising the loop never
    // runs.
    for (auto it = billing.begin(); options.summarise && it != billing.end();) {
      const SlipLineFacts other = ReadSlipLine((*it)->slip);
      if (!other.readable || other.card != sale->header.CardId || !SameGroup(g, other, LineTaxCode(*sale, **it))) {
        ++it;
        continue;
      }
      AddToGroup(&g, **it, other, options);
      it = billing.erase(it);
    }
    AppendLine(sale, g);
    ++added;
  }
  // Done only after the loop, since the list above points into these rows. Slip and tax code are
  // kept, and the cleared values stop a repeated call from billing the same work twice.
  for (SlipBillRow& row : *rows) {
    if (Bills(row)) row = SlipBillRow{0, 0, 0, 0, 0, row.slip, row.taxCode};
  }
  return added;
}
