// Historical sales and purchases: the invoices and bills still open on the
// day a company starts keeping its books here, each entered as one amount.
// A historical document is an ordinary sale or purchase in the service
// layout with one line on the side's linked account (receivables for a
// sale, payables for a purchase) carrying the total typed with its tax;
// it is checked, recorded and posted as any sale or purchase, and its
// posting nets to nothing on that account while the card's balance takes
// the total.
//
// Before a new one is entered, the open documents of the side are compared
// with the linked account's opening balance: equal, they already account
// for it; above it, they exceed it.
#pragma once

#include <cstdint>
#include <vector>

#include "objects/sale_purchase_document.h"
#include "objects/transaction_currency.h"

constexpr std::int32_t kHistoricalSaleKind = 8;
constexpr std::int32_t kHistoricalPurchaseKind = 9;
constexpr std::int16_t kHistoricalTexts = 2101;
// Alerts of the totals: 2100 + side when the open documents equal the
// linked account's opening balance, 2102 + side when they exceed it.
constexpr std::int16_t kHistoricalBalancedAlert = 2100;
constexpr std::int16_t kHistoricalExceededAlert = 2102;

// A new historical document of the side (0 sale, 1 purchase) for the card,
// dated as given: the card's terms and tax code, the side's memo and the
// one line on the side's linked account in the currency.
SalePurchaseDocument HistoricalDocument_New(std::int32_t side, std::int32_t card, std::int32_t date,
                                            std::int32_t currency);
// The total as typed (a purchase's as a positive amount): the line's amount
// with its tax, kept with the side's sign, and the document's taxes and
// totals worked out again.
void HistoricalDocument_SetTotal(SalePurchaseDocument* document, double typed);
// The total as the window shows it: subtotal and tax with the side's sign.
double HistoricalDocument_ShownTotal(const SalePurchaseDocument& document);

// The open documents of the side against the linked account (0 for the
// local currency): their balances due (open ones and credits, in the
// currency), with the side's sign; the account's opening balance, its sign
// reversed for an account kept as a credit; and the difference.
struct HistoricalTotals {
  double documents = 0;
  double openingBalance = 0;
  double difference = 0;
};
HistoricalTotals Historical_Totals(std::int32_t side, std::int32_t currency);
// The cards of the side (customers or vendors) kept in the currency (0 for
// the local one) against the same account: the total of their balances,
// with the side's sign, the opening balance and the difference.
HistoricalTotals Historical_CardTotals(std::int32_t side, std::int32_t currency);
// A card's balance as its record keeps it, rounded to cents.
double Historical_CardBalance(std::int32_t card);
// The alert the totals call for before a new historical document: 2100 +
// side at 0, 2102 + side above it, none (0) below.
std::int16_t Historical_TotalsAlert(std::int32_t side, double difference);

// The customers (side 0) or vendors (side 1) kept in the currency (0 for
// the local one), in the order of their names.
std::vector<std::int32_t> Historical_CardsOfCurrency(std::int32_t side, std::int32_t currency);
// Whether the card exists and is a customer (side 0) or a vendor (side 1).
bool Historical_IsCardOfSide(std::int32_t card, std::int32_t side);

// The card and currency the historical sales or purchases window hands to
// the entry window it opens; the entry window takes them and clears them.
struct HistoricalHandOver {
  std::int32_t card = 0;
  std::int32_t currency = 0;
};
HistoricalHandOver& Historical_HandOver(std::int32_t side);
HistoricalHandOver Historical_TakeHandOver(std::int32_t side);
