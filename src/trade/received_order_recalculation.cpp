// Recalculating a received order after the cost-layer conversion
// (received_order_recalculation.h).
#include "trade/received_order_recalculation.h"

#include "core/rounding.h"
#include "data/record_access.h"
#include "data/tax_summary.h"
#include "objects/record_fields.h"
#include "objects/sale_purchase_document.h"
#include "trade/sales_lines.h"

namespace {

constexpr std::int32_t kFieldWholeLine = kRecordTypeDocumentLine * 525;
constexpr std::int32_t kFieldWholeDocument = kRecordTypeDocument * 525;

void WriteLineAmounts(const SalePurchaseDocument& d) {
  const bool inclusive = d.header.TaxInclusive != 0;
  for (const SalePurchaseLine& l : d.lines) {
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeDocumentLine, l.LineRecordId, sale_line::kSize);
    if (r == nullptr) continue;
    PutField<double>(r, inclusive ? sale_line::kAmountIncludingTax : sale_line::kAmount,
                     inclusive ? l.AmountIncludingTax : l.Amount);
    PutField<double>(r, inclusive ? sale_line::kPriceIncludingTax : sale_line::kUnitPrice,
                     inclusive ? l.PriceIncludingTax : l.Price);
    MarkRecordChanged(kFieldWholeLine, l.LineRecordId);
    ReleaseRecord(kRecordTypeDocumentLine, l.LineRecordId);
  }
}

// The totals, and the balance due moved by as much as the total moved, so
// that a deposit taken on the order still counts.
void WriteTotals(const SalePurchaseHeader& h, std::int32_t documentId) {
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeDocument, documentId, sale::kSize);
  if (r == nullptr) return;
  const double before = GetField<double>(r, sale::kSubtotal) + GetField<double>(r, sale::kTaxTotal) +
                        GetField<double>(r, sale::kFreight);
  const double after = RoundToDecimals(2, h.Subtotal + h.TaxTotal + h.Freight);
  PutField<double>(r, sale::kSubtotal, h.Subtotal);
  PutField<double>(r, sale::kTaxTotal, h.TaxTotal);
  PutField<double>(r, sale::kFreight, h.Freight);
  PutField<double>(r, sale::kBalanceDue, RoundToDecimals(2, GetField<double>(r, sale::kBalanceDue) + after - before));
  MarkRecordChanged(kFieldWholeDocument, documentId);
  ReleaseRecord(kRecordTypeDocument, documentId);
  const TaxSummaryArray entries{h.TaxSummary.data(), static_cast<std::int32_t>(h.TaxSummary.size() / kTaxLineEntrySize)};
  const ComponentPairs pairs{h.TaxCodeLinks.data(), static_cast<std::int32_t>(h.TaxCodeLinks.size() / kComponentPairSize)};
  RebuildAmountHistory(kRecordTypeDocument, documentId, &entries, &pairs);
}

}  // namespace

void SalePurchase_RecalculateReceivedOrder(std::int32_t documentId) {
  SalePurchaseDocument d;
  if (!SalePurchase_LoadDocument(documentId, &d, nullptr)) return;
  SalesDocument_RecalcTotals(&d);
  WriteLineAmounts(d);
  WriteTotals(d.header, documentId);
}
