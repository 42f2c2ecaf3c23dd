// The record-list updates that tell every list and window showing cards of
// a created, changed or deleted card, and the check-window events a
// deletion sends to the windows that may hold the card.
#pragma once

#include <cstdint>

// With byType 0 only the lists of all cards; else the lists of the card's
// type too (the card is read).
void NotifyCardListsChanged(std::int32_t card, std::int32_t byType);
// The three currency lists of card type number b (1 to 4; 0 all cards).
void NotifyCardCurrencyLists(std::int32_t currency, std::int32_t b);
// The updates of a created card: those of NotifyCardListsChanged with the
// lists creation adds.
void Card_AnnounceListChanges(std::int32_t card, std::int32_t byType);

// Posts a list update with one or two packed parameters (4-byte values).
void PostCardList(std::int16_t list, std::int16_t id1 = 0, std::int32_t v1 = 0, std::int16_t id2 = 0,
                  std::int32_t v2 = 0);
// Sends the check-window event to windows of the kind with the parameter.
void CheckCardWindows(std::int16_t kind, std::int16_t parameter, std::int32_t value);
