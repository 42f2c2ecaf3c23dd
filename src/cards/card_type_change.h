// Card type change: a card keeps its identity (id, name, card ID,
// addresses, contact log) while what belongs to its old type is cleared and
// the new type's fields take the company defaults. Refused while records
// depend on the card as what it is.
#pragma once

#include <cstdint>

// The reference checks, each refusal with its message and the failure
// flag; the linked-card question is asked only with ask set.
bool CanChangeCardType(std::int32_t card, bool ask);
// The questions about history that a change loses; false when the user
// kept the card as it is.
bool AskTypeChangeQuestions(std::int32_t card);
// The change itself, inside the caller's update; type indexes 0 to 3.
void Card_ChangeType(std::int32_t card, std::int32_t newIndex);
// The whole change as a person asks for it: checks and questions before
// the update, then the change in one update. True when the type changed.
bool ChangeCardType(std::int32_t card, std::int32_t newIndex);

// The layout (offset 246) and the side's links when the type changes.
std::int16_t Card_AdjustLayoutForType(std::int32_t card, std::int16_t oldLayout, std::int16_t newLayout,
                                      std::int32_t oldIndex, std::int32_t newIndex);
void Card_ClearTypeRates(std::int32_t card, std::int32_t oldIndex, std::int32_t newIndex);
void Card_ClearAddressContacts(std::uint8_t* card);
void Card_SetShort318(std::int32_t card, std::int16_t value);
void Card_SetLayout246(std::int32_t card, std::int16_t value);
