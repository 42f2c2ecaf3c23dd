// Line tax calculation and allocation (line_tax.h).
#include "objects/line_tax.h"

#include <cmath>

#include "core/rounding.h"
#include "data/record_layout.h"
#include "objects/record_fields.h"
#include "objects/tax_codes.h"

namespace {

// Works out the tax of a transaction's lines in a summary held as one byte vector of fixed-size
// entries, one per tax code, and then divides each code's tax among the lines that use it.
// Computing has to come first, because the allocation reads the taxes, taxable amounts and use
// counts it leaves in the entries. Both steps must be given the same inclusive setting and the
// same lines. Pointers into the vector are held while other entries are looked up, so the summary
// must not be resized during either step.
double R2(double x) { return RoundToDecimals(2, x); }

// Gives nullptr for a code that has no entry. The callers then skip the line or component, which
// adds no tax and raises no error.
std::uint8_t* EntryAt(TaxSummary* summary, std::int32_t code) {
  const std::int32_t i = TaxSummary_FindCode(*summary, code);
  return i < 0 ? nullptr : summary->data() + static_cast<std::size_t>(i) * kTaxLineEntrySize;
}

std::int32_t EntryCount(const TaxSummary& summary) {
  return static_cast<std::int32_t>(summary.size() / kTaxLineEntrySize);
}

std::uint8_t* EntryIndex(TaxSummary* summary, std::int32_t i) {
  return summary->data() + static_cast<std::size_t>(i) * kTaxLineEntrySize;
}

double Get(const std::uint8_t* e, int field) { return GetField<double>(e, field); }
void Put(std::uint8_t* e, int field, double value) { PutField<double>(e, field, value); }
void Add2(std::uint8_t* e, int field, double value) { Put(e, field, R2(Get(e, field) + value)); }
std::int32_t Count(const std::uint8_t* e, int field) { return GetField<std::int32_t>(e, field); }
std::int16_t Type(const std::uint8_t* e) { return GetField<std::int16_t>(e, tax_entry::kCodeType); }
std::int32_t Code(const std::uint8_t* e) { return GetField<std::int32_t>(e, tax_entry::kCode); }

// Calls visit for each component code of a consolidated code's pairs, in
// pair order.
template <typename Visit>
void ForEachComponent(const TaxCodeLinks& links, std::int32_t code, Visit visit) {
  const std::int32_t pairs = static_cast<std::int32_t>(links.size() / kComponentPairSize);
  // The pairs of one code must lie next to each other: the walk starts at the first and stops at
  // the first pair of another code. A negative start means the code has no pairs, and nothing is
  // visited.
  for (std::int32_t p = TaxLinks_FindFirst(links, code); p >= 0 && p < pairs; ++p) {
    if (GetField<std::int32_t>(links.data(), p * kComponentPairSize) != code) break;
    visit(GetField<std::int32_t>(links.data(), p * kComponentPairSize + 4));
  }
}

// The same with type-5 components after all others, each group in pair
// order; visit gets the component's entry (components without one are
// skipped).
template <typename Visit>
void ForEachComponentCompoundingLast(TaxSummary* summary, const TaxCodeLinks& links, std::int32_t code, Visit visit) {
  // The compounding components wait for the second pass because their share builds on the tax of
  // the others, which must be known by then.
  for (bool compoundingPass : {false, true}) {
    ForEachComponent(links, code, [&](std::int32_t k) {
      std::uint8_t* c = EntryAt(summary, k);
      if (c != nullptr && (Type(c) == tax_code::kCompounding) == compoundingPass) visit(k, c);
    });
  }
}

// The allocation count is not cleared here; LineTaxes_Allocate does that at its own start.
void ResetEntries(TaxSummary* summary) {
  for (std::int32_t i = 0; i < EntryCount(*summary); ++i) {
    std::uint8_t* e = EntryIndex(summary, i);
    for (int field : {tax_entry::kBase, tax_entry::kTaxable, tax_entry::kTax, tax_entry::kAllocatedTax,
                      tax_entry::kAllocatedAmount, tax_entry::kInclusive}) {
      Put(e, field, 0);
    }
    PutField<std::int32_t>(e, tax_entry::kUseCount, 0);
    PutField<std::int32_t>(e, tax_entry::kEdited, 0);
  }
}

double ExclusiveTaxes(TaxSummary* summary, const TaxCodeLinks& links, const std::vector<TaxableLine>& lines) {
  for (const TaxableLine& line : lines) {
    if (line.code <= 0) continue;
    std::uint8_t* e = EntryAt(summary, line.code);
    if (e == nullptr) continue;
    const double g = R2(line.taxable);
    const double h = R2(line.base);
    if (g != 0) {
      Add2(e, tax_entry::kBase, h);
      Add2(e, tax_entry::kTaxable, g);
      // The components are taxed on the line's amounts themselves. The consolidated entry gathers
      // the same amounts, but the tax loop below skips it, so the tax is not counted twice.
      ForEachComponent(links, line.code, [&](std::int32_t k) {
        if (std::uint8_t* c = EntryAt(summary, k)) {
          Add2(c, tax_entry::kBase, h);
          Add2(c, tax_entry::kTaxable, g);
        }
      });
    }
    // A line whose taxable amount rounds to 0 is still counted. The allocation also counts it, and
    // the two counts must agree for the last use to be recognised.
    TaxSummary_CountUse(summary, line.code, links);
  }
  double total = 0;
  for (std::int32_t i = 0; i < EntryCount(*summary); ++i) {
    std::uint8_t* e = EntryIndex(summary, i);
    const double rate = Get(e, tax_entry::kRate);
    const double taxable = Get(e, tax_entry::kTaxable);
    if (Type(e) == tax_code::kConsolidated || rate == 0 || taxable == 0) continue;
    // The entry's rate is a percentage: 10 on a taxable 200.00 gives 20.00.
    const double t = R2(rate * taxable / 100);
    Add2(e, tax_entry::kTax, t);
    if (Type(e) != tax_code::kNoTax) total += t;
  }
  return R2(total);
}

// Shares a consolidated entry's tax among its components (type 5 last,
// compounding on the type-3 tax); the last receiving one takes the rest.
void ShareConsolidatedTax(TaxSummary* summary, const TaxCodeLinks& links, std::uint8_t* x) {
  const std::int32_t code = Code(x);
  // The combined rate is a fraction, while the components store percentages, hence the division by
  // 100 below. With three 5 percent components, a combined rate of 0.15 and a tax of 0.10, each
  // share rounds to 0.03 and the last component also takes the remaining 0.01.
  const double v = TaxSummary_GetRate(TaxSummaryRates{summary, &links}, code);
  const double xTax = Get(x, tax_entry::kTax);
  double remaining = xTax;
  double baseTax = 0;
  double baseRate = 0;
  std::uint8_t* last = nullptr;
  // Entries may not move while x is read: the summary is not resized here.
  ForEachComponentCompoundingLast(summary, links, code, [&](std::int32_t, std::uint8_t* c) {
    Add2(c, tax_entry::kBase, Get(x, tax_entry::kBase));
    Add2(c, tax_entry::kTaxable, Get(x, tax_entry::kTaxable));
    // The base and taxable amounts have already been added, so a no-tax component still shows
    // them. A combined rate that rounds to 0 also stops here, before it is used as a divisor.
    if (RoundToDecimals(4, v) == 0 || Type(c) == tax_code::kNoTax) return;
    const double rate = Get(c, tax_entry::kRate) / 100;
    double s = 0;
    if (Type(c) == tax_code::kCompounding) {
      Add2(c, tax_entry::kTaxable, baseTax);
      // With a 5 percent base component, a 10 percent compounding one and a combined rate of
      // 0.155, a tax of 15.50 splits into 5.00 and 1.05 * 0.10 * 15.50 / 0.155 = 10.50.
      s = R2((1 + baseRate) * rate * xTax / v);
    } else {
      s = R2(rate * xTax / v);
      if (Type(c) == tax_code::kCompoundBase) {
        baseTax = R2(baseTax + s);
        baseRate += rate;
      }
    }
    remaining = R2(remaining - s);
    Add2(c, tax_entry::kTax, s);
    Put(c, tax_entry::kInclusive, R2(Get(c, tax_entry::kTax) + Get(c, tax_entry::kBase)));
    last = c;
  });
  if (last != nullptr && remaining != 0) {
    Add2(last, tax_entry::kTax, remaining);
    Put(last, tax_entry::kInclusive, R2(Get(last, tax_entry::kTax) + Get(last, tax_entry::kBase)));
  }
}

double InclusiveTaxes(TaxSummary* summary, const TaxCodeLinks& links, const std::vector<TaxableLine>& lines) {
  for (const TaxableLine& line : lines) {
    if (line.code <= 0) continue;
    std::uint8_t* e = EntryAt(summary, line.code);
    if (e == nullptr) continue;
    const double m = R2(line.inclusive);
    if (m != 0) Add2(e, tax_entry::kInclusive, m);
    TaxSummary_CountUse(summary, line.code, links);
  }
  const TaxSummaryRates rates{summary, &links};
  for (std::int32_t i = 0; i < EntryCount(*summary); ++i) {
    std::uint8_t* e = EntryIndex(summary, i);
    if (Code(e) == 0 || Count(e, tax_entry::kUseCount) < 1) continue;
    const double w = TaxSummary_GetRate(rates, Code(e));
    const double inclusive = Get(e, tax_entry::kInclusive);
    // Takes the tax out of the inclusive amount: 115.00 at a rate of 0.15 gives 15.00 tax and
    // leaves 100.00 as base. A rate of -1 would divide by zero and gives no tax.
    const double tax = w + 1 == 0 ? 0 : R2(inclusive * w / (w + 1));
    Put(e, tax_entry::kTax, tax);
    Put(e, tax_entry::kBase, R2(inclusive - tax));
    Put(e, tax_entry::kTaxable, R2(inclusive - tax));
  }
  // This needs a loop of its own after the one above. That loop overwrites each used entry's tax
  // and base, so a share given to a component further down the summary would be lost.
  for (std::int32_t i = 0; i < EntryCount(*summary); ++i) {
    std::uint8_t* e = EntryIndex(summary, i);
    if (Type(e) == tax_code::kConsolidated && Count(e, tax_entry::kUseCount) >= 1) ShareConsolidatedTax(summary, links, e);
  }
  double total = 0;
  for (std::int32_t i = 0; i < EntryCount(*summary); ++i) {
    std::uint8_t* e = EntryIndex(summary, i);
    if (Count(e, tax_entry::kUseCount) < 1) continue;
    if (Type(e) == tax_code::kNoTax) {
      // No-tax entries get their tax anew from the taxable amount and stay out of the total.
      // Consolidated entries stay out too, because their components already carry the tax.
      Put(e, tax_entry::kTax, R2(Get(e, tax_entry::kTaxable) * Get(e, tax_entry::kRate) / 100));
    } else if (Type(e) != tax_code::kConsolidated) {
      total += Get(e, tax_entry::kTax);
    }
  }
  return R2(total);
}

void AddShare(double* array, std::int16_t type, double e) {
  if (e == 0 || type < 0 || type >= kTaxTypeCount) return;
  array[type] = R2(array[type] + e);
  if (type != tax_code::kNoTax) array[0] = R2(array[0] + e);
}

}  // namespace

double LineTaxes_Compute(TaxSummary* summary, const TaxCodeLinks& links, const std::vector<TaxableLine>& lines,
                         bool inclusive) {
  if (summary == nullptr) return 0;
  ResetEntries(summary);
  return inclusive ? InclusiveTaxes(summary, links, lines) : ExclusiveTaxes(summary, links, lines);
}

void TaxSummary_AllocateLineTax(TaxSummary* summary, const TaxCodeLinks& links, std::int32_t code, double b,
                                double* array, bool inclusive) {
  if (code < 1) return;
  std::uint8_t* e = EntryAt(summary, code);
  if (e == nullptr || Count(e, tax_entry::kUseCount) == 0) return;
  // Each call counts as one use, and for a consolidated code the recursion below counts its
  // components too. Comparing this with the use count is how the last use is recognised.
  const std::int32_t allocations = Count(e, tax_entry::kAllocationCount) + 1;
  PutField<std::int32_t>(e, tax_entry::kAllocationCount, allocations);
  if (Type(e) == tax_code::kConsolidated) {
    const std::uint8_t* x = e;
    ForEachComponentCompoundingLast(summary, links, code, [&](std::int32_t k, const std::uint8_t* c) {
      double amount = b;
      if (inclusive && Get(x, tax_entry::kInclusive) != 0 && Get(c, tax_entry::kTaxable) != 0) {
        // Turns the line's inclusive amount into the amount inclusive of this component alone,
        // because the recursive call takes the component's tax out again. With a consolidated base
        // of 100.00, inclusive 113.00, and a component of 100.00 taxable, 105.00 inclusive, a line
        // of 56.50 becomes 50.00 and then 52.50.
        amount = b * Get(x, tax_entry::kBase) / Get(x, tax_entry::kInclusive) * Get(c, tax_entry::kInclusive) /
                 Get(c, tax_entry::kTaxable);
      }
      if (!inclusive && Type(c) == tax_code::kCompounding) amount += array[tax_code::kCompoundBase];
      TaxSummary_AllocateLineTax(summary, links, k, amount, array, inclusive);
    });
    return;
  }
  const double tax = Get(e, tax_entry::kTax);
  const double allocatedTax = Get(e, tax_entry::kAllocatedTax);
  double share = 0;
  if (allocations < Count(e, tax_entry::kUseCount)) {
    if (inclusive) {
      const double whole = R2(tax + Get(e, tax_entry::kTaxable));
      if (whole != 0) {
        // Reduces the inclusive amount to its taxable part, since the share below is worked out on
        // taxable amounts. When tax and taxable cancel to 0, the stored base and inclusive amounts
        // give the proportion instead.
        b = b * Get(e, tax_entry::kTaxable) / whole;
      } else if (Get(e, tax_entry::kInclusive) != 0) {
        b = b * Get(e, tax_entry::kBase) / Get(e, tax_entry::kInclusive);
      }
    }
    const double taxable = R2(Get(e, tax_entry::kTaxable));
    const double g = taxable == 0 ? 0 : tax / taxable;
    // Rounds the tax of all amounts so far and subtracts what was already given. For lines of
    // 0.33, 0.33 and 0.34 with a tax of 0.10, the first gets 0.03, the second 0.07 - 0.03 = 0.04,
    // and the last use below the remaining 0.03.
    share = R2(R2((b + Get(e, tax_entry::kAllocatedAmount)) * g) - allocatedTax);
    Put(e, tax_entry::kAllocatedTax, R2(allocatedTax + share));
    Add2(e, tax_entry::kAllocatedAmount, b);
  } else {
    // The last use takes whatever is left. A call beyond the counted uses gets 0, because by then
    // the whole tax has been given.
    share = R2(tax - allocatedTax);
    Put(e, tax_entry::kAllocatedTax, R2(allocatedTax + share));
  }
  AddShare(array, Type(e), share);
}

void LineTaxes_Allocate(TaxSummary* summary, const TaxCodeLinks& links, std::vector<TaxableLine>* lines,
                        bool inclusive) {
  if (summary == nullptr || lines == nullptr) return;
  // Clearing the running figures lets the allocation be repeated on the same computed summary; old
  // counts would make the first line look like the last use.
  for (std::int32_t i = 0; i < EntryCount(*summary); ++i) {
    std::uint8_t* e = EntryIndex(summary, i);
    Put(e, tax_entry::kAllocatedTax, 0);
    Put(e, tax_entry::kAllocatedAmount, 0);
    PutField<std::int32_t>(e, tax_entry::kAllocationCount, 0);
  }
  for (TaxableLine& line : *lines) {
    for (double& t : line.tax) t = 0;
    TaxSummary_AllocateLineTax(summary, links, line.code, inclusive ? line.inclusive : line.taxable, line.tax,
                               inclusive);
  }
}
