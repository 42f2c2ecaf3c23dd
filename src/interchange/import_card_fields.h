// What the importers that name a card by its record id or card ID share:
// the record id field, a card's type and the card of a card ID.
#pragma once

#include <cstdint>
#include <string>

#include "sys/cstring.h"

// A record id of up to 10 digits above 0; false for any other text.
bool TakeImportRecordId(sys::CString text, std::int32_t* id);
// The card's type (15 customer, 16 vendor, 17 employee); 0 for none.
std::int16_t ImportCardType(std::int32_t card);
// The first card with the card ID, of the type unless it is 0; 0 for none.
std::int32_t ImportCardOfId(const std::string& cardId, std::int16_t type);
