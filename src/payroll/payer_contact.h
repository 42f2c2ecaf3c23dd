// The payer's contact details the 1096 prints: strings 8 to 13 of the
// company's second text record (contact name, telephone area code and
// number, fax area code and number, e-mail address), text n from 1 to 6.
#pragma once

#include <cstdint>
#include <string>

constexpr std::int32_t kPayerContactTexts = 6;

// The longest each text may be.
std::int32_t PayerContactTextLength(std::int32_t n);
std::string PayerContactText(std::int32_t n);
// Stores a changed text inside its own update and marks its record field
// changed; false when the text is the stored one or the update fails.
bool StorePayerContactText(std::int32_t n, const std::string& text);
