// The changes that move money on a sale or purchase being entered: a line's
// item, quantity, price, discount, amount, account and taxable mark, the
// card, and the recalculation of the tax summary and the totals. Each keeps
// a line's amount, price and discount consistent in the document's price
// basis (tax-inclusive or not), so the window, and anything else that fills
// lines, calls these instead of writing line fields.
//
// Side 0 is sales, 1 purchases. Amounts and quantities carry the side's
// sign (negated on a purchase); the callers pass them that way. Every
// division is guarded: a zero items-per-unit count or quantity gives 0, so
// no amount, price or base amount is ever infinite or not a number.
#pragma once

#include <cstdint>
#include <vector>

#include "objects/line_tax.h"
#include "objects/sale_purchase_document.h"

// Whether the document counts received quantities (a purchase receiving
// items, or an order whose receipt is posted): its lines are priced by
// what was received rather than by their quantity.
bool SalesDocument_CountsReceived(const SalePurchaseDocument& document);
double SalesLine_PricingQuantity(const SalePurchaseDocument& document, const SalePurchaseLine& line);

// The price that gives amount b for quantity q at discount d: p when q is 0
// or d is 100, and when not forced also while p already gives b; otherwise
// round4(b x 100 / ((100 - d) x q)).
double SalesLine_SolvePrice(double b, double q, double d, double p, bool forced);

// The item's selling price for the card at quantity q: the base selling
// price; with q not 0 and a card price level n, that level's first price,
// then its price of each quantity break below |q| (the last such wins).
double Item_PriceForCard(std::int32_t item, std::int32_t card, double q);

// The line's base amount: what it would come to at its item's reference
// price (purchase cost, average cost, base price or a price level), else
// the default rounded to cents.
void SalesLine_SetBaseAmount(SalePurchaseLine* line, const SalePurchaseDocument& document, double defaultValue,
                             bool useItem);

// The line's price and amount in the document's basis.
double SalesLine_ShownPrice(const SalePurchaseDocument& document, const SalePurchaseLine& line);
double SalesLine_ShownAmount(const SalePurchaseDocument& document, const SalePurchaseLine& line);

// Line changes; each answers whether the line changed. The line index must
// name a line of the document.
bool SalesLine_SetAmount(SalePurchaseDocument* document, std::size_t line, double amount);
bool SalesLine_SetQuantity(SalePurchaseDocument* document, std::size_t line, double quantity);
bool SalesLine_SetPrice(SalePurchaseDocument* document, std::size_t line, double price);
bool SalesLine_SetDiscount(SalePurchaseDocument* document, std::size_t line, double percent);
bool SalesLine_SetItem(SalePurchaseDocument* document, std::size_t line, std::int32_t item);
bool SalesLine_SetAccount(SalePurchaseDocument* document, std::size_t line, std::int32_t account);
// Taxable lines take the document's tax code, the others code 1.
bool SalesLine_SetTaxable(SalePurchaseDocument* document, std::size_t line, bool taxable);
// Recomputes a line's amount from its price, quantity and discount after
// the pricing quantity went from q0 to q1.
void SalesLine_AmountFromQuantity(SalePurchaseDocument* document, std::size_t line, double q0, double q1);
// A purchase line's received quantity set outright: nothing is left to
// receive now and the amount follows the received quantity.
void SalesLine_SetPreviouslyReceived(SalePurchaseDocument* document, std::size_t line, double quantity);

// The document's tax code; taxable lines and a taxed freight follow it.
void SalesDocument_SetTaxCode(SalePurchaseDocument* document, std::int32_t code);
// The freight in the document's basis, with the side's sign.
void SalesDocument_SetFreight(SalePurchaseDocument* document, double freight);
// Takes the card's terms, tax codes, discount and prices (sales).
void SalesDocument_ApplyCard(SalePurchaseDocument* document, std::int32_t card);

// Rebuilds the tax summary from the lines and the freight, shares its tax
// out to them, and sets the subtotal, tax total and balance due. Subtotal
// lines carry no amount of their own: they show the sums above them.
void SalesDocument_RecalcTotals(SalePurchaseDocument* document);
// The lines' and freight's taxes shared out of the summary as it stands,
// and the amounts and totals that follow from them (the tax total is the
// caller's).
void SalesDocument_TotalsFromSummary(SalePurchaseDocument* document);
// The freight, then each line, as the tax calculation sees them.
std::vector<TaxableLine> SalesDocument_TaxableLines(const SalePurchaseDocument& document);

// Line kinds: an ordinary line, a header line (text that heads a group of
// lines) and a subtotal line.
constexpr std::int16_t kLineKindOrdinary = 0;
constexpr std::int16_t kLineKindHeader = 1;
constexpr std::int16_t kLineKindSubtotal = 2;
// Each subtotal line takes the sums of the amounts (with and without tax)
// of the lines above it, back to the previous subtotal line.
void Lines_ComputeSubtotals(std::vector<SalePurchaseLine>* lines);
// Deletes a line, its money first; the last line is replaced by an empty
// one, so a document always keeps a line.
void SalesLines_Delete(SalePurchaseDocument* document, std::size_t line);
// Inserts an empty line of the kind before the line; a subtotal line
// carries the text.
void SalesLines_Insert(SalePurchaseDocument* document, std::size_t line, std::int16_t kind,
                       const char* subtotalText);
