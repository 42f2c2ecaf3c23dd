// Back orders of a sale or purchase invoice: the quantity of an item line
// that is not delivered now and is ordered instead. Recording the invoice
// writes its back orders as an order of their own that shares the
// invoice's set id (or adds them to the order that already carries the
// stored invoice's back orders); an invoice whose lines are all back
// orders is recorded as that order instead. The stock shortage window
// hands back orders to the open sale in items, which the lines take in
// their selling units.
#pragma once

#include <cstdint>
#include <vector>

#include "objects/sale_purchase_document.h"
#include "objects/transaction_currency.h"

// Whether a document of the item layout has a line with a back order.
bool Lines_AnyBackorder(const SalePurchaseDocument& document);
// Whether every line's quantity and amount are 0.
bool Lines_AllEmpty(const std::vector<SalePurchaseLine>& lines);

// An invoice of back orders only becomes their order: each line's back
// order joins its quantity.
void Backorders_MakeUninvoiced(SalePurchaseDocument* invoice);
// The invoice as recorded: back orders leave its lines, and a line that
// delivers nothing now leaves the invoice.
void Backorders_FoldIntoInvoice(SalePurchaseDocument* invoice);

// The order of an invoice's back orders: a copy whose lines are the
// back-ordered ones, each with its back order as its quantity (amounts
// follow), without freight, payment or amounts applied.
SalePurchaseDocument Backorders_MakeOrder(const SalePurchaseDocument& invoice);

// Writes the invoice's back orders inside the caller's update, with set id
// setId: added to the set's open order when the stored invoice (storedId)
// already has one, else as a new order. Its number is the side's next
// unless company preference 766 (sales) or 765 (purchases) gives it the
// invoice's. Gives the order's id, 0 when nothing is back-ordered or
// writing failed (the failure flag then set).
std::int32_t Backorders_Record(const SalePurchaseDocument& invoice, std::int32_t storedId, std::int32_t setId,
                               const TransactionCurrency& currency);

// A purchase receiving more than its order asks for: either the ordered
// quantities rise to what was received, or the order keeps its quantities
// as received and what came beyond them is recorded as a purchase of its
// own. Both work on lines whose received quantity exceeds the quantity.
void Lines_RaiseQuantityToReceived(SalePurchaseDocument* document);
void Lines_CapReceivedAtQuantity(SalePurchaseDocument* document);
// The purchase of what a document received beyond its quantities: each
// such line with the excess as its quantity, received in full; the other
// lines left out; no record of its own yet and no number.
SalePurchaseDocument BackorderCopy_Make(const SalePurchaseDocument& received);
// Writes that purchase inside the caller's update under the side's next
// number, which it marks used; gives its id (0 when writing failed).
std::int32_t BackorderCopy_Record(const SalePurchaseDocument& received, const TransactionCurrency& currency);

// A back order handed over from the stock shortage window: a quantity of
// items of an item at a location, and the item's items per selling unit.
struct BackorderEntry {
  double quantity = 0;
  std::int32_t item = 0;
  std::int32_t location = 0;
  std::int32_t unitCount = 1;
};
// Takes each entry's quantity out of the lines that sell its item at its
// location, from the last line up, onto their back orders. A line that
// covers what remains moves the least quantity to 3 places whose items
// cover it; a unit count of 0 or less counts as 1.
void Lines_MoveToBackorder(SalePurchaseDocument* document, const std::vector<BackorderEntry>& entries);
