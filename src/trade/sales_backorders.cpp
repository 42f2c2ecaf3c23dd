// Back orders of an invoice (sales_backorders.h).
#include "trade/sales_backorders.h"

#include <cmath>

#include "core/failure.h"
#include "core/rounding.h"
#include "data/key_walks.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "objects/document_numbers.h"
#include "objects/record_fields.h"
#include "trade/sale_purchase_saving.h"
#include "trade/sale_purchase_update.h"
#include "trade/sales_lines.h"

namespace {

// FindSetOrder searches this index with a six-byte key, the set id in the first four bytes and the
// status in the last two.
constexpr std::int16_t kDocumentSetIndex = 6;
constexpr std::int16_t kPrefSalesOrderKeepsNumber = 766;
constexpr std::int16_t kPrefPurchaseOrderKeepsNumber = 765;
constexpr std::int32_t kStoredOrderMode = 5;
constexpr std::int16_t kLineKindDropped = 4;
constexpr std::int16_t kReceiptOpen = 1;
constexpr std::int16_t kReceiptPartlyReceived = 2;

// Quantities are rounded to three places before they are compared or stored, so that binary
// remainders of sums such as 0.1 + 0.2 do not count as a difference.
double R3(double x) { return RoundToDecimals(3, x); }

// Wider than the test in Lines_AnyBackorder, which takes the item layout alone.
bool ItemLayout(std::int32_t layout) { return layout == kLayoutItem || layout == kLayoutTimeBilling; }

// The open order of the set, other than the document itself; 0 when none.
std::int32_t FindSetOrder(std::int32_t setId, std::int32_t documentId) {
  // Set id 0 stands for no set, so documents without one are not taken as belonging together.
  if (setId == 0) return 0;
  std::uint8_t key[6];
  PutField<std::int32_t>(key, 0, setId);
  PutField<std::int16_t>(key, 4, kStatusOrder);
  const std::int32_t found = GetRecordRefByKey(kRecordTypeDocument, kDocumentSetIndex, key, 6, kRelationEqual);
  // A stored document that is itself the set's order turns up here too, and it must not be taken
  // for the order of its own back orders.
  return found != documentId ? found : 0;
}

// A line as a new line of an order: no record of its own yet.
void ForgetRecords(SalePurchaseLine* line) {
  line->LineRecordId = line->PreviousLineRecordId = line->ReversedLineRecordId = 0;
  line->RecordedLocationId = 0;
  // SalesLine_SetQuantity works out a purchase invoice's back order from QuantityAsLoaded, so a
  // line without a stored record starts it at 0.
  line->QuantityAsLoaded = line->PreviouslyReceivedAsLoaded = 0;
}

// A received quantity beyond the line's quantity (both with the side's sign).
bool ReceivedBeyondQuantity(const SalePurchaseDocument& d, const SalePurchaseLine& l) {
  if (l.PreviouslyReceived == 0) return false;
  const std::int32_t side = d.header.IsPurchase;
  // Purchases hold negative quantities, so the side's sign is taken off first: -5 ordered and -7
  // received compare as 5 < 7, which is true.
  return R3(NegateIf(side, l.Quantity)) < R3(NegateIf(side, l.PreviouslyReceived));
}

// A purchase whose order was partly received keeps receiving items.
bool StillReceiving(const SalePurchaseDocument& d) {
  const SalePurchaseHeader& h = d.header;
  if (h.IsPurchase == 0 || (h.StageAsLoaded != kStageOrder && h.StageAsLoaded != kStageReceiveItems)) return false;
  for (const SalePurchaseLine& l : d.lines) {
    // Absolute values serve because purchase quantities are negative: -10 with -4 received is
    // still open, -10 with -10 is not.
    if (l.PreviouslyReceived != 0 && std::fabs(l.PreviouslyReceived) < std::fabs(l.Quantity)) return true;
  }
  return false;
}

// An invoice without a number gets the next one even when the preference would keep its own. The
// next number is marked used before the order is written.
std::string NextOrderNumber(const SalePurchaseDocument& invoice) {
  const SalePurchaseHeader& h = invoice.header;
  const std::int16_t keeps = h.IsPurchase != 0 ? kPrefPurchaseOrderKeepsNumber : kPrefSalesOrderKeepsNumber;
  if (GetPreferenceFlag(keeps) != 0 && h.DocumentNumber[0] != '\0') return h.DocumentNumber;
  const std::string next = SalePurchaseNumber_Next(h.IsPurchase);
  SalePurchaseNumber_MarkUsed(h.IsPurchase, next.c_str());
  return next;
}

// Appends the invoice's back-ordered lines to the stored order and writes
// it again over itself.
std::int32_t AddToOrder(std::int32_t orderId, const SalePurchaseDocument& invoice) {
  SalePurchaseDocument order;
  TransactionCurrency currency;
  // The 0 given here becomes the failure flag in Backorders_Record.
  if (!SalePurchase_LoadDocument(orderId, &order, &currency)) return 0;
  for (const SalePurchaseLine& l : invoice.lines) {
    if (l.BackorderQuantity == 0) continue;
    SalePurchaseLine added = l;
    ForgetRecords(&added);
    // The line keeps its item, price and discount but starts from quantity 0, so
    // SalesLine_AmountFromQuantity works out the base amount anew instead of scaling the invoice
    // line's. A sale line of quantity 3 at 10.00 with back order 2 joins the order as quantity 2,
    // amount 20.00.
    added.Quantity = added.Amount = added.AmountIncludingTax = added.PreviouslyReceived = 0;
    added.BackorderQuantity = 0;
    order.lines.push_back(added);
    SalesLine_SetQuantity(&order, order.lines.size() - 1, l.BackorderQuantity);
  }
  SalesDocument_RecalcTotals(&order);
  const std::int32_t id = SalePurchase_Update(orderId, &order, kStatusOrder, kStoredOrderMode, currency);
  SalePurchase_FreeDocument(&order);
  return id;
}

}  // namespace

bool Lines_AnyBackorder(const SalePurchaseDocument& d) {
  if (d.header.Layout != kLayoutItem) return false;
  for (const SalePurchaseLine& l : d.lines) {
    if (l.BackorderQuantity != 0) return true;
  }
  return false;
}

// Back orders do not count, so an invoice whose item lines are wholly back-ordered passes. An
// empty list gives true.
bool Lines_AllEmpty(const std::vector<SalePurchaseLine>& lines) {
  for (const SalePurchaseLine& l : lines) {
    if (l.Quantity != 0 || l.Amount != 0) return false;
  }
  return true;
}

void Backorders_MakeUninvoiced(SalePurchaseDocument* d) {
  d->header.Uninvoiced = 1;
  // The stage must change before the quantities. On a purchase still at the invoice stage,
  // SalesLine_SetQuantity would set the received quantity to the new quantity and could give the
  // line a back order again.
  d->header.DocumentStage = kStageOrder;
  for (std::size_t i = 0; i < d->lines.size(); ++i) {
    // Quantity 3 with back order 2 becomes 5 with none.
    const double backorder = d->lines[i].BackorderQuantity;
    d->lines[i].BackorderQuantity = 0;
    if (backorder != 0) SalesLine_SetQuantity(d, i, R3(d->lines[i].Quantity + backorder));
  }
}

void Backorders_FoldIntoInvoice(SalePurchaseDocument* d) {
  if (!ItemLayout(d->header.Layout)) return;
  for (SalePurchaseLine& l : d->lines) {
    if (l.BackorderQuantity == 0) continue;
    l.BackorderQuantity = 0;
    // A line that delivers part now stays: quantity 3 with back order 2 is kept as 3. With
    // quantity 0 it loses its item and is marked for the drop below.
    if (l.Quantity == 0) {
      l.ItemId = 0;
      l.LineKind = kLineKindDropped;
    }
  }
  SalePurchase_DropUnusedLines(false, d->header.Layout, &d->lines);
}

SalePurchaseDocument Backorders_MakeOrder(const SalePurchaseDocument& invoice) {
  SalePurchaseDocument order = SalePurchase_CopyDocument(invoice, false);
  SalePurchaseHeader& h = order.header;
  const bool receiving = StillReceiving(invoice);
  h.DocumentStage = receiving ? kStageReceiveItems : kStageOrder;
  h.StageAsLoaded = h.DocumentStage;
  // SalesDocument_CountsReceived looks at the stage and at this code, so both must stand before a
  // quantity is set below: they decide whether lines are priced by quantity or by what was
  // received.
  if (h.IsPurchase != 0) h.ReceiptCode = receiving ? kReceiptPartlyReceived : kReceiptOpen;
  h.Uninvoiced = 1;
  h.OptionFlag1 = 0;
  h.AmountApplied = h.PaidToday = 0;
  h.HasJournalLines = 0;
  h.AuditSnapshot.reset();
  h.PaymentMemoText.clear();
  h.PayeeAddressText.clear();
  h.PaymentNumber[0] = '\0';
  SalesDocument_SetFreight(&order, 0);
  // SalesDocument_SetFreight enters only the basis the document uses and derives the other, so
  // both are then set to 0 outright.
  h.Freight = h.FreightIncludingTax = 0;
  for (std::size_t i = 0; i < order.lines.size(); ++i) {
    SalePurchaseLine& l = order.lines[i];
    ForgetRecords(&l);
    const double backorder = l.BackorderQuantity;
    l.BackorderQuantity = 0;
    if (backorder != 0) {
      SalesLine_SetQuantity(&order, i, backorder);
    } else {
      // A line without a back order loses its item, quantity, prices and amount, which leaves it
      // to the drop after the loop.
      SalesLine_SetItem(&order, i, 0);
    }
  }
  SalePurchase_DropUnusedLines(true, h.Layout, &order.lines);
  SalesDocument_RecalcTotals(&order);
  return order;
}

std::int32_t Backorders_Record(const SalePurchaseDocument& invoice, std::int32_t storedId, std::int32_t setId,
                               const TransactionCurrency& currency) {
  if (!Lines_AnyBackorder(invoice)) return 0;
  // An invoice recorded for the first time has no stored id and gets a new order without a search.
  const std::int32_t existing = storedId != 0 ? FindSetOrder(setId, storedId) : 0;
  std::int32_t id = 0;
  if (existing != 0) {
    id = AddToOrder(existing, invoice);
  } else {
    SalePurchaseDocument order = Backorders_MakeOrder(invoice);
    // The shared set id is what lets FindSetOrder find this order when the invoice is recorded
    // again.
    order.header.SetId = setId;
    const std::string number = NextOrderNumber(invoice);
    SalePurchase_CopyText(order.header.DocumentNumber, kDocumentNumberSize, number.c_str(), kDocumentNumberSize - 1);
    id = SalePurchase_Save(&order, currency);
    SalePurchase_FreeDocument(&order);
  }
  if (id == 0) ProgramFailureFlag = 1;
  // A failure flagged earlier in the caller's update also gives 0, even when the order itself was
  // written.
  return ProgramFailureFlag == 0 ? id : 0;
}

void Lines_RaiseQuantityToReceived(SalePurchaseDocument* d) {
  for (std::size_t i = 0; i < d->lines.size(); ++i) {
    // With -5 ordered and -7 received the quantity becomes -7. When the document is priced by
    // receipts, SalesLine_SetQuantity leaves the amount alone, as the amount does not depend on
    // the ordered quantity.
    if (ReceivedBeyondQuantity(*d, d->lines[i])) SalesLine_SetQuantity(d, i, d->lines[i].PreviouslyReceived);
  }
  SalesDocument_RecalcTotals(d);
}

// The excess is gone from the lines afterwards, so BackorderCopy_Make has to be given the document
// as it was before this call.
void Lines_CapReceivedAtQuantity(SalePurchaseDocument* d) {
  bool dropped = false;
  for (std::size_t i = 0; i < d->lines.size(); ++i) {
    if (!ReceivedBeyondQuantity(*d, d->lines[i])) continue;
    SalesLine_SetPreviouslyReceived(d, i, d->lines[i].Quantity);
    // A line with no ordered quantity held nothing but excess, so once capped at 0 it has no
    // reason to stay.
    if (R3(d->lines[i].Quantity) == 0) {
      d->lines[i].LineKind = kLineKindDropped;
      dropped = true;
    }
  }
  if (dropped) SalePurchase_DropUnusedLines(false, kLayoutItem, &d->lines);
  SalesDocument_RecalcTotals(d);
}

SalePurchaseDocument BackorderCopy_Make(const SalePurchaseDocument& received) {
  SalePurchaseDocument copy = SalePurchase_CopyDocument(received, true);
  copy.header.Uninvoiced = 1;  // items received and still to be billed
  copy.header.DocumentNumber[0] = '\0';
  copy.header.SetId = 0;  // a set of its own: the order's back orders stay found by the order's set
  copy.header.HasJournalLines = 0;
  copy.header.AuditSnapshot.reset();
  for (std::size_t i = 0; i < copy.lines.size(); ++i) {
    SalePurchaseLine& l = copy.lines[i];
    if (ReceivedBeyondQuantity(copy, l)) {
      // The excess keeps the side's sign: -7 received of -5 gives -2.
      const double excess = R3(l.PreviouslyReceived - l.Quantity);
      l.Quantity = excess;
      // SalesLine_SetPreviouslyReceived does nothing for an unchanged value. With quantity 0 and
      // -7 received the excess is -7 again, and without this reset the line would not be priced
      // anew.
      l.PreviouslyReceived = 0;
      SalesLine_SetPreviouslyReceived(&copy, i, excess);
    } else {
      l.LineKind = kLineKindDropped;
    }
    ForgetRecords(&copy.lines[i]);
  }
  SalePurchase_DropUnusedLines(false, kLayoutItem, &copy.lines);
  SalesDocument_RecalcTotals(&copy);
  return copy;
}

std::int32_t BackorderCopy_Record(const SalePurchaseDocument& received, const TransactionCurrency& currency) {
  SalePurchaseDocument copy = BackorderCopy_Make(received);
  // The preferences that let an order keep the invoice's number play no part here.
  const std::string number = SalePurchaseNumber_Next(copy.header.IsPurchase);
  SalePurchaseNumber_MarkUsed(copy.header.IsPurchase, number.c_str());
  SalePurchase_CopyText(copy.header.DocumentNumber, kDocumentNumberSize, number.c_str(), kDocumentNumberSize - 1);
  const std::int32_t id = SalePurchase_Save(&copy, currency);
  SalePurchase_FreeDocument(&copy);
  if (id == 0) ProgramFailureFlag = 1;
  return ProgramFailureFlag == 0 ? id : 0;
}

void Lines_MoveToBackorder(SalePurchaseDocument* d, const std::vector<BackorderEntry>& entries) {
  for (const BackorderEntry& e : entries) {
    const double unit = e.unitCount > 0 ? e.unitCount : 1;
    double remaining = R3(e.quantity);
    for (std::size_t i = d->lines.size(); i-- > 0 && remaining > 0;) {
      const SalePurchaseLine& l = d->lines[i];
      // Lines of quantity 0 or less have nothing to give up and are passed over.
      if (l.ItemId != e.item || l.LocationId != e.location || l.Quantity <= 0) continue;
      double moved = l.Quantity;
      if (R3(l.Quantity * unit) > remaining) {
        // Rounding may fall short of the items needed, so the quantity climbs by 0.001 until it
        // covers them. For 10 items in units of 12, 0.833 gives 9.996 and 0.834 gives 10.008, so
        // 0.834 is moved.
        moved = R3(remaining / unit);
        while (R3(moved * unit) < remaining) moved = R3(moved + 0.001);
        remaining = 0;
      } else {
        // The whole line moves and the search goes on upwards: 2 units of 12 against 30 items
        // leave 6 to find.
        remaining = R3(remaining - R3(l.Quantity * unit));
      }
      // The moved quantity adds to a back order the line already has. SalesLine_SetQuantity then
      // lowers the quantity and reprices what is left.
      d->lines[i].BackorderQuantity = R3(l.BackorderQuantity + moved);
      SalesLine_SetQuantity(d, i, R3(l.Quantity - moved));
    }
  }
}
