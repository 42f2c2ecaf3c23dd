// The e-mail addresses kept on a card's addresses (item 12 of each
// address's text record), for the e-mail window and the batch e-mailing of
// forms: the address of one address number, and the pop-up list of all
// five, each behind its label (string list 5300, items 7 to 11).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr std::int16_t kEmailTextList = 5300;
constexpr std::int16_t kAddressEmailItem = 12;

// Empty when the card, the address (1 to 5) or the text is missing.
std::string EmailOfCardAddress(std::int32_t card, std::int32_t addressNumber, std::int32_t formType);
// Label and address for address numbers 1 to 5, each cut to width
// characters when width is above 0; empty texts are left out.
std::vector<std::string> BuildEmailAddressChoices(std::int32_t card, std::int32_t width);
