// The texts and marks a card's 1099 record keeps beside its amounts: the
// texts of slots 14 and 15 (strings 2 and 3 of the record's text record,
// named at 264) and four marks (bits 0 to 3 of the flag word at 268).
// The writers run inside the caller's update.
#pragma once

#include <cstdint>
#include <string>

constexpr std::int32_t kCard1099Marks = 4;

// The card's 1099 record, 0 when it has none.
std::int32_t Card_1099RecordId(std::int32_t card);
// Slot 14 or 15; empty for another slot or without a record.
std::string Card_1099SlotText(std::int32_t card, std::int32_t slot);
// False when the text is unchanged or the card has no 1099 record.
bool Card_Store1099SlotText(std::int32_t card, std::int32_t slot, const std::string& text);
// Mark 1 to 4; false without a record.
bool Card_1099Mark(std::int32_t card, std::int32_t mark);
void Card_Toggle1099Mark(std::int32_t card, std::int32_t mark);
