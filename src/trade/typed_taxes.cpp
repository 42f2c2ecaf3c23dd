// Typed taxes on sales and purchases (typed_taxes.h).
#include "trade/typed_taxes.h"

#include "core/rounding.h"
#include "objects/record_fields.h"
#include "objects/tax_codes.h"
#include "objects/tax_summary_window.h"
#include "trade/sales_lines.h"
#include "windows/event_queues.h"

namespace {

double R2(double x) { return RoundToDecimals(2, x); }

std::size_t EntryCount(const TaxSummary& summary) { return summary.size() / kTaxLineEntrySize; }

std::int32_t Code(const std::uint8_t* e) { return GetField<std::int32_t>(e, tax_entry::kCode); }
bool InUse(const std::uint8_t* e) { return Code(e) != 0 && GetField<std::int32_t>(e, tax_entry::kUseCount) > 0; }
bool Typed(const std::uint8_t* e) { return InUse(e) && GetField<std::int32_t>(e, tax_entry::kEdited) != 0; }
std::int16_t Type(const std::uint8_t* e) { return GetField<std::int16_t>(e, tax_entry::kCodeType); }

// The tax of the entries that enter the total: neither consolidated codes
// (their components carry their tax) nor codes whose tax is not charged.
double SummaryTaxTotal(const TaxSummary& summary) {
  double total = 0;
  for (std::size_t i = 0; i < EntryCount(summary); ++i) {
    const std::uint8_t* e = summary.data() + i * kTaxLineEntrySize;
    if (!InUse(e) || Type(e) == tax_code::kConsolidated || Type(e) == tax_code::kNoTax) continue;
    total = R2(total + GetField<double>(e, tax_entry::kTax));
  }
  return total;
}

// A tax-inclusive document keeps its lines' amounts with tax: a typed
// code's amount with tax is what its lines hold, the rest untaxed.
void KeepInclusiveAmounts(SalePurchaseDocument* d) {
  TaxSummary& summary = d->header.TaxSummary;
  const std::vector<TaxableLine> lines = SalesDocument_TaxableLines(*d);
  for (std::size_t i = 0; i < EntryCount(summary); ++i) {
    std::uint8_t* e = summary.data() + i * kTaxLineEntrySize;
    if (!Typed(e) || Type(e) == tax_code::kConsolidated) continue;
    double inclusive = 0;
    bool direct = false;
    for (const TaxableLine& line : lines) {
      if (line.code != Code(e)) continue;
      inclusive = R2(inclusive + line.inclusive);
      direct = true;
    }
    if (!direct) continue;
    const double untaxed = R2(inclusive - GetField<double>(e, tax_entry::kTax));
    PutField<double>(e, tax_entry::kInclusive, inclusive);
    PutField<double>(e, tax_entry::kTaxable, untaxed);
    PutField<double>(e, tax_entry::kBase, untaxed);
  }
}

SalePurchaseDocument* taxDocument = nullptr;
void (*callerChanged)() = nullptr;

}  // namespace

void SalePurchase_ApplyTypedTaxes(SalePurchaseDocument* d) {
  if (d->header.TaxInclusive != 0) KeepInclusiveAmounts(d);
  d->header.TaxTotal = SummaryTaxTotal(d->header.TaxSummary);
  SalesDocument_TotalsFromSummary(d);
}

bool SalePurchase_HasTypedTaxes(const SalePurchaseDocument& d) {
  const TaxSummary& summary = d.header.TaxSummary;
  for (std::size_t i = 0; i < EntryCount(summary); ++i) {
    if (Typed(summary.data() + i * kTaxLineEntrySize)) return true;
  }
  return false;
}

void SalePurchase_RecalcKeepingTypedTaxes(SalePurchaseDocument* d) {
  const TaxSummary before = d->header.TaxSummary;
  SalesDocument_RecalcTotals(d);
  TaxSummary& after = d->header.TaxSummary;
  bool any = false;
  // A copy of the document counts no uses yet: the typed mark is enough.
  for (std::size_t i = 0; i < EntryCount(before); ++i) {
    const std::uint8_t* typed = before.data() + i * kTaxLineEntrySize;
    if (Code(typed) == 0 || GetField<std::int32_t>(typed, tax_entry::kEdited) == 0) continue;
    const std::int32_t index = TaxSummary_FindCode(after, Code(typed));
    if (index < 0) continue;
    std::uint8_t* e = after.data() + static_cast<std::size_t>(index) * kTaxLineEntrySize;
    if (!InUse(e)) continue;
    const double tax = GetField<double>(typed, tax_entry::kTax);
    const double difference = R2(tax - GetField<double>(e, tax_entry::kTax));
    PutField<double>(e, tax_entry::kTax, tax);
    PutField<double>(e, tax_entry::kInclusive, R2(GetField<double>(e, tax_entry::kInclusive) + difference));
    PutField<std::int32_t>(e, tax_entry::kEdited, 1);
    any = true;
  }
  if (any) SalePurchase_ApplyTypedTaxes(d);
}

void SalePurchase_OpenTaxWindow(SalePurchaseDocument* document, std::int32_t callerKind, bool editable,
                                void (*changed)()) {
  taxDocument = document;
  callerChanged = changed;
  TaxWindowHandOver handOver;
  handOver.summary = &document->header.TaxSummary;
  handOver.links = &document->header.TaxCodeLinks;
  handOver.editable = editable;
  handOver.purchasesSide = document->header.IsPurchase != 0;
  handOver.apply = [] { SalePurchase_ApplyTypedTaxes(taxDocument); };
  handOver.changed = [] {
    if (callerChanged != nullptr) callerChanged();
  };
  handOver.recalculate = [] { SalesDocument_RecalcTotals(taxDocument); };
  SetTaxWindowHandOver(handOver);
  PostAppEvent(kOpenKindForValueQueue, kTaxSummaryKind, callerKind);
}
