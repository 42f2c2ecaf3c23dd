// What the sales and purchases windows take from a card and from a record
// chosen in a lookup list: the ship-to text of a card, the caution on a
// line account that is the receivables or payables account itself, and
// whether a card has open quotes or orders to offer.
#pragma once

#include <cstdint>
#include <string>

// The ship-to text: a name part and an address part joined by a line
// break when both have text. On a purchase, address number 1 is the
// company's own name and address; another number n is the card's address
// n - 1. On a sale, number 0 is the card's second address when it has
// text, else its first; another number n is the card's address n. The
// name is the card's full name, when asked. *used gets the address number
// the text shows.
std::string SalesWindow_ShipToText(std::int32_t side, std::int32_t addressNumber, bool withName, std::int32_t card,
                                   std::int32_t* used);

// A line account chosen on the side that is the receivables (linked
// account 6) or payables (12) account of the currency asks first; false
// when the user cancelled.
bool SalesWindow_ConfirmLineAccount(std::int32_t account, std::int32_t currency);

// Whether the card has a quote or an order that a new transaction offers
// once the card is chosen. A sale without time billing counts any quote or
// order not in the time-billing layout; otherwise an order whose items
// were not all received (receipt code other than 4) counts, and a quote
// only while the card has no order at all.
bool Card_HasOpenQuoteOrOrder(std::int32_t side, std::int32_t card, bool timeBilling);
