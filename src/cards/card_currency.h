// A card's currency changes only while nothing has been recorded with it;
// the history check, the change with the updates that make every window
// follow it, and the clearing of references to a card or list entry.
#pragma once

#include <cstdint>

// History codes: 0 none, 1 journal lines, 2 pay or time lines, 3 and 4
// recurring entries, 5 sales, 6 purchases, -1 refused with its own message.
std::int32_t Card_HistoryCode(std::int32_t card, bool alert);
// True when the card has no history; with alert the reason is shown.
bool Card_HasNoHistory(std::int32_t card, bool alert);
bool Card_HasRunningSlip(std::int32_t card);
// Stores the new currency of a card in use (0 for the local one) with its
// consequences; the history check has passed. Inside an update.
bool Card_ChangeCurrency(std::uint8_t* card, std::int32_t currency);
// The whole change: the check and its questions first, then one update.
bool ChangeCardCurrency(std::int32_t card, std::int32_t currency);
void ClearListEntry208FromCards(std::int32_t entry);
void ClearListEntry204FromCards(std::int32_t entry);
