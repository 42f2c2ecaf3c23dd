// Applying a card's credits (customer credits, status 3 sales; vendor
// debits, status 3 purchases) to its open documents: each credit settles
// the open documents in key order until it is used up, one settlement
// transaction per pair, posted on the side's trade account with
// application kind 4 so that both balances fall.
//
// Failures: a card whose currency has no trade account posts nothing and
// sets the failure flag; Payments_ApplyCardCredits then stops after the
// current credit, ends its update (aborted) and still says what it did.
#pragma once

#include <cstdint>

#include "core/dates.h"

constexpr std::int16_t kSettlementTexts = 20005;

// Posts one settlement of the credit against the document inside the
// caller's update; combined is R(document balance + credit balance).
// Gives the settlement's first journal line, 0 when nothing was posted.
std::int32_t Payments_ApplyCredit(std::int32_t side, std::int32_t credit, std::int32_t document, double combined,
                                  DayNumber date);
// Applies every credit of the card to its open documents in one update,
// dated the session date; alerts 20009/25 + side when something was
// settled, 20009/30 + side when nothing was. Gives the number of
// settlements posted.
std::int32_t Payments_ApplyCardCredits(std::int32_t side, std::int32_t card);
// The card's credits totalled in the user's sign (positive).
double Card_CreditTotal(std::int32_t side, std::int32_t card);

// A card just chosen for a payment of the side: with preference 744
// (sales) or 745 (purchases), when it has orders or open documents and
// credits, offers them: applied to its open documents, or shown in the
// side's register on the card's credits; a card with only orders is told
// and may see them. True when credits were applied.
bool Payments_OfferCardCredits(std::int32_t side, std::int32_t card);
