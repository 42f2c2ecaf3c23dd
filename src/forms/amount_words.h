// The amount in words for the amount line of a check: whole units in words
// (in figures from 100,000 up), the cents as a fraction, a negative mark, and
// with multiple currencies the currency's name in place of the placeholder.
#pragma once

#include <cstdint>
#include <string>

// Currency id -1 is the current window's currency, 0 the local currency;
// with multiple currencies off the local currency is used. With
// withCurrencyName the first placeholder (item 20 of list 20082, or that item
// less its last character) becomes the currency's name. At most 255 bytes;
// empty for an amount that is not a number.
std::string AmountToWords(double amount, std::int32_t currencyId, bool withCurrencyName);

// The currency a form's amount is written in: -1 the current window's, 0 the
// local one, and the local one whenever multiple currencies are off.
std::int32_t FormAmountCurrency(std::int32_t currencyId);
// Replaces the first occurrence of the currency placeholder in the text (or
// of the placeholder less its last character) by the currency's name.
void PutCurrencyName(std::string& text, std::int32_t currency);
