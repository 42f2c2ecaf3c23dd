// The running totals that posting and reversing a sale or purchase keep for
// the card, item and analysis windows: the card's payment counters, the
// card's sales amounts per fiscal year and period, the item's quantities,
// amounts and costs per fiscal year and period, and the list notices that
// tell every open window a sale or purchase changed.
//
// Year offsets run from -4 to 2 (1 the current fiscal year, 0 the previous);
// an addition for any other offset, or for card or item 0, does nothing. A
// history record left with every figure 0 is deleted (inventory history,
// kind 127, never is). Every addition runs inside the caller's update.
#pragma once

#include <cstdint>

struct SalePurchaseHeader;
struct TransactionCurrency;

// Adds a and b to the card's two payment counters.
void Card_AddPaymentCounts(std::int32_t cardId, std::int32_t a, std::int32_t b);
// Adds a sale's amount to the card's period; a vendor's history holds the
// amount negated and sends no analysis notice.
void CardHistory_Add(std::int32_t cardId, std::int32_t yearOffset, std::int32_t period, double amount);
// Adds a sale's or purchase's amount to its card's period and to its
// salesperson's, converted at the document's rate to the cent when multiple
// currencies are on and the salesperson keeps another currency than the card.
void SalePurchase_AddCardHistories(const SalePurchaseHeader& h, const TransactionCurrency& currency,
                                   std::int32_t yearOffset, std::int32_t period, double amount);
// Deletes the record when its thirteen amounts are all 0.
void CardHistory_DeleteIfEmpty(std::int32_t historyId);
// Adds to the item's sales (kind 9) or purchases (kind 58) history; the
// amount is converted to the local currency, and a purchase's quantity and
// amount are negated (its cost is not). A null currency is the local one.
void ItemHistory_Add(std::int16_t kind, std::int32_t itemId, std::int32_t yearOffset, std::int32_t period,
                     double quantity, double cost, double amount, const TransactionCurrency* currency);
void ItemHistory_DeleteIfEmpty(std::int32_t historyId);
// Adds a recorded sale's or purchase's amounts to its cards' history and
// its item lines to the items' history at the year and period its date now
// falls in, as its recording does: what a year change asks for a document
// whose year had no history before it. An uninvoiced document adds nothing;
// a document that cannot be read sets the failure flag.
void SalePurchase_AddHistoryAtItsPeriod(std::int32_t documentId);
// Lets the year change call the routine above.
void InstallDocumentHistoryHook();
// Tells the lists and windows that show sales or purchases, their cards
// and their statuses that the stored document changed.
void SalePurchase_NotifyChanged(std::int32_t documentId);
